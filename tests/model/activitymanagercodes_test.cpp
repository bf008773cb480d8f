/*
 * Tests how ActivityManager keeps activity codes, their ordered values and the assignment of
 * values to activities. Assignments can be read both ways: from an activity to its values, and
 * from a code and value to the activities carrying it. Any operation that assigns, renames or
 * deletes has to change both directions together, so the fixture recomputes the second from the
 * first and compares them after such steps. The last two tests use CodeAssignmentTable directly,
 * to show that its faster calls give the same outcome as the simple ones.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "tests/support/logcapture.h"

namespace {

using CodeValueMap = ActivityManager::CodeValueMap;
using Assignments = std::map<wxString, CodeValueMap>;
using Pair = std::pair<wxString, wxString>;
using IdSet = std::unordered_set<wxString, ActivityManager::WxStringHash>;

// Keeps the order it is given, so comparing the result also checks the order of the answer.
std::vector<wxString> idsOf(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> ids;
    for (Activity const* activity : activities)
        ids.push_back(activity->getId());
    return ids;
}

class ActivityManagerCodesTest : public ::testing::Test {
protected:
    // Created out of ID order, so that answers "in ID order" have something to sort.
    ActivityManagerCodesTest() { reset({"A30", "A10", "A40", "A20"}); }

    // A fresh manager with these activities and the codes Phase and Area, both without values.
    void reset(std::vector<char const*> const& ids)
    {
        // Tests with a table of cases call this for each case, so nothing assigned in one can
        // reach the next. The old manager survives if a test still holds it.
        manager = std::make_shared<ActivityManager>(schedule::Days);
        for (char const* id : ids)
            manager->createActivity(Activity(id));
        // Phase comes before Area on purpose of order: codes are listed as they were added, not by
        // name, and the expected name lists rely on it.
        manager->addNewCode("Phase");
        manager->addNewCode("Area");
    }

    // Works through sorted maps: activities by ID, and for each of them Area before Phase. Values
    // a code lacks are added on the way, so this order also decides the order of the values.
    void assign(Assignments const& assignments)
    {
        for (auto const& activity : assignments) {
            for (auto const& code : activity.second)
                manager->assignCode(activity.first, code.first, code.second);
        }
    }

    // The assignments of every activity that has one.
    Assignments assignments() const
    {
        // Asks about the activities the manager holds, so a value left behind for an ID without an
        // activity does not show up here.
        IdSet ids;
        for (auto it = manager->activitiesBegin(); it != manager->activitiesEnd(); ++it)
            ids.insert((*it)->getId());
        Assignments result = manager->getActivityCodeAssignments(ids);
        // Entries without a value are removed, so expected lists need not mention unassigned
        // activities. The loop takes the next position from erase, because the erased iterator is
        // no longer valid.
        for (auto it = result.begin(); it != result.end();)
            it = it->second.empty() ? result.erase(it) : std::next(it);
        return result;
    }

    // The reverse index must name exactly the activities whose assignment says so: checked for every pair
    // that is assigned or is a value of a code, and for the pairs a test names because they were just
    // emptied or renamed away.
    void expectIndexMatchesAssignments(std::vector<Pair> pairs = {}) const
    {
        // Gathers pairs from the assignments themselves, which also covers values whose code has
        // left the list of codes. A pair may be collected more than once; that merely repeats a
        // check.
        for (wxString const& id : manager->getAllActivityCodeAssignments().ids()) {
            for (auto const& code : manager->getAssignedCodes(id))
                pairs.emplace_back(code.first, code.second);
        }
        for (auto const& code : manager->getActivityCodes()) {
            // The none value can be assigned but is not among the values of a code, so the loop
            // over the values would miss it.
            pairs.emplace_back(code->getCode(), ActivityCode::s_noneString);
            for (auto const& value : code->getValues())
                pairs.emplace_back(code->getCode(), value);
        }
        for (auto const& pair : pairs) {
            // The expected list is built by asking every activity, without using the index, so a
            // fault in the index cannot hide itself.
            std::vector<wxString> expected;
            for (auto it = manager->activitiesBegin(); it != manager->activitiesEnd(); ++it) {
                if (manager->isCodeValueAssigned((*it)->getId(), pair.first, pair.second))
                    expected.push_back((*it)->getId());
            }
            // String order agrees with the order of activities because these IDs have equal
            // length. With A2 and A10 the two would differ, as activities sort A2 first.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(idsOf(manager->getMatchingCodedActivities(pair)), expected)
                << pair.first << "=" << pair.second;
        }
    }

    std::vector<wxString> codeNames() const
    {
        std::vector<wxString> names;
        manager->getActivityCodesOrdering(names);
        return names;
    }

    std::shared_ptr<ActivityManager> manager;
};

// The steps build on each other, so their order matters. A false result is not a refusal by
// itself: the second step returns false because Design already exists, and still assigns it.
// Refused steps are recognised by their error text and by the stored value staying as it was.
TEST_F(ActivityManagerCodesTest, AssignCodeStepByStep)
{
    struct {
        char const* id;
        char const* code;
        char const* value;
        bool result;
        char const* stored;
        std::vector<wxString> phaseValues;
        char const* error;
    } const steps[] = {
        {"A10", "Phase", "Design", true, "Design", {"Design"}, nullptr},
        {"A20", "Phase", "Design", false, "Design", {"Design"}, nullptr},
        {"A10", "Phase", "<none>", true, "<none>", {"Design"}, nullptr},
        {"A20", "Phase", "<unassigned>", true, "<unassigned>", {"Design"}, nullptr},
        {"A10",
         "Phase",
         "",
         false,
         "<none>",
         {"Design"},
         "Attempt to assign an empty value of activity code 'Phase' to activity 'A10'"},
        {"A30", "Phase", "Build", true, "Build", {"Design", "Build"}, nullptr},
        {"A30", "Phase", "Design", false, "Design", {"Design", "Build"}, nullptr},
        {"A99",
         "Phase",
         "Test",
         false,
         "<unassigned>",
         {"Design", "Build"},
         "Attempt to assign an activity code to a non-existant activity 'A99'"},
        {"A30",
         "Stage",
         "Test",
         false,
         "<unassigned>",
         {"Design", "Build"},
         "Attempt to assign activity (A30) to a non-existant activity code (Stage.Test)"},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(std::string(step.id) + " " + step.code + "=" + step.value);
        LogCapture logs;
        // True for a value new to the code and for the two special values, false for a value the
        // code already has and for a refused call.
        EXPECT_EQ(manager->assignCode(step.id, step.code, step.value), step.result);
        EXPECT_EQ(manager->getAssignedCodeValue(step.id, step.code), step.stored);
        // The none value counts as assigned; the unassigned value means that nothing is stored.
        EXPECT_EQ(manager->isCodeAssigned(step.id, step.code), wxString(step.stored) != "<unassigned>");
        // A value stays in the list when its last carrier moves on: Design is still there after
        // the third and fourth steps have taken it from everybody.
        EXPECT_EQ(manager->getActCode("Phase").getValues(), step.phaseValues);
        if (step.error) {
            EXPECT_TRUE(logs.contains(google::GLOG_ERROR, step.error));
        } else {
            // Steps that are accepted must not log anything.
            EXPECT_EQ(logs.size(), 0u);
        }
        expectIndexMatchesAssignments();
    }
    EXPECT_EQ(assignments(), (Assignments{{"A10", {{"Phase", "<none>"}}}, {"A30", {{"Phase", "Design"}}}}));
}

// Assigning in bulk must leave what assigning one by one leaves: each step is made both ways, on this
// manager in bulk and on a twin one activity at a time.
TEST_F(ActivityManagerCodesTest, AssignCodeInBulkAsOneByOne)
{
    // The twin takes over the manager made by the constructor before reset puts a new one in its
    // place. Both then start from the same activities and codes.
    std::shared_ptr<ActivityManager> twin = manager;
    reset({"A30", "A10", "A40", "A20"});
    // Here after is the full state of assignments once the step is done, so it also shows
    // activities the step must leave alone.
    struct {
        std::vector<char const*> ids;
        char const* code;
        char const* value;
        bool result;
        Assignments after;
        std::vector<wxString> phaseValues;
        char const* error;
    } const steps[] = {
        // A new value, added to the code once.
        {{"A10", "A20"},
         "Phase",
         "Design",
         true,
         {{"A10", {{"Phase", "Design"}}}, {"A20", {{"Phase", "Design"}}}},
         {"Design"},
         nullptr},
        // A value the code has.
        {{"A30", "A20"},
         "Phase",
         "Design",
         false,
         {{"A10", {{"Phase", "Design"}}}, {"A20", {{"Phase", "Design"}}}, {"A30", {{"Phase", "Design"}}}},
         {"Design"},
         nullptr},
        // Activities holding another value of the code, or one of another code, next to one holding none.
        {{"A10", "A40"},
         "Area",
         "North",
         true,
         {{"A10", {{"Area", "North"}, {"Phase", "Design"}}},
          {"A20", {{"Phase", "Design"}}},
          {"A30", {{"Phase", "Design"}}},
          {"A40", {{"Area", "North"}}}},
         {"Design"},
         nullptr},
        {{"A40", "A10"},
         "Phase",
         "Build",
         true,
         {{"A10", {{"Area", "North"}, {"Phase", "Build"}}},
          {"A20", {{"Phase", "Design"}}},
          {"A30", {{"Phase", "Design"}}},
          {"A40", {{"Area", "North"}, {"Phase", "Build"}}}},
         {"Design", "Build"},
         nullptr},
        // An unknown activity is refused on its own; the others are assigned.
        {{"A99", "A20"},
         "Phase",
         "<none>",
         true,
         {{"A10", {{"Area", "North"}, {"Phase", "Build"}}},
          {"A20", {{"Phase", "<none>"}}},
          {"A30", {{"Phase", "Design"}}},
          {"A40", {{"Area", "North"}, {"Phase", "Build"}}}},
         {"Design", "Build"},
         "Attempt to assign an activity code to a non-existant activity 'A99'"},
        {{"A30", "A10"},
         "Phase",
         "<unassigned>",
         true,
         {{"A10", {{"Area", "North"}}},
          {"A20", {{"Phase", "<none>"}}},
          {"A40", {{"Area", "North"}, {"Phase", "Build"}}}},
         {"Design", "Build"},
         nullptr},
        {{"A30"},
         "Stage",
         "Test",
         false,
         {{"A10", {{"Area", "North"}}},
          {"A20", {{"Phase", "<none>"}}},
          {"A40", {{"Area", "North"}, {"Phase", "Build"}}}},
         {"Design", "Build"},
         "Attempt to assign activity (1 activity) to a non-existant activity code (Stage.Test)"},
        {{"A40"},
         "Phase",
         "",
         false,
         {{"A10", {{"Area", "North"}}},
          {"A20", {{"Phase", "<none>"}}},
          {"A40", {{"Area", "North"}, {"Phase", "Build"}}}},
         {"Design", "Build"},
         "Attempt to assign an empty value of activity code 'Phase' to activity '1 activity'"},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(std::string(step.code) + "=" + step.value);
        LogCapture logs;
        std::vector<CodeAssignmentTable::Slot> group;
        for (char const* id : step.ids) {
            // An ID without an activity yields no slot and is left out of the group. In the step
            // with A99 and A20 the group holds A20 alone, and the bulk call proceeds with it.
            if (boost::optional<CodeAssignmentTable::Slot> const slot = manager->codeAssignee(id))
                group.push_back(*slot);
        }
        EXPECT_EQ(manager->assignCode(group, step.code, step.value), step.result);
        // The bulk result is compared with the first single call for a known activity. Later calls
        // may differ: assigning Design to A10 adds the value and returns true, after which A20
        // finds it present and returns false.
        bool first = true;
        for (char const* id : step.ids) {
            bool const single = twin->assignCode(id, step.code, step.value);
            if (twin->hasActivity(id) && first) {
                EXPECT_EQ(single, step.result);
                first = false;
            }
        }
        EXPECT_EQ(assignments(), step.after);
        EXPECT_EQ(manager->getActCode("Phase").getValues(), step.phaseValues);
        EXPECT_EQ(twin->getActCode("Phase").getValues(), step.phaseValues);
        if (step.error) {
            // The capture covers both ways of assigning. The messages that count activities in
            // place of naming one come from the bulk call.
            EXPECT_TRUE(logs.contains(google::GLOG_ERROR, step.error));
        }
        expectIndexMatchesAssignments();
        // The helpers read the member manager, so the twin is swapped in to be checked by them and
        // then swapped back for the next step.
        std::swap(manager, twin);
        EXPECT_EQ(assignments(), step.after);
        expectIndexMatchesAssignments();
        std::swap(manager, twin);
    }
}

// Unlike assignCode, the result tells whether the assignment was made: it is true both for Design,
// which exists, and for Build, which is added. The code is checked before the activity, so A99
// with Stage reports the code.
TEST_F(ActivityManagerCodesTest, SetActivityCodeChecksCodeAndActivity)
{
    manager->addNewValue("Phase", "Design");
    struct {
        char const* id;
        char const* code;
        char const* value;
        bool result;
        char const* error;
    } const cases[] = {
        {"A10", "Phase", "Design", true, nullptr},
        {"A20", "Phase", "Build", true, nullptr},
        {"A10", "Stage", "Design", false, "Attempt to assign activity 'A10' to non-existant code 'Stage'"},
        {"A99", "Stage", "Design", false, "Attempt to assign activity 'A99' to non-existant code 'Stage'"},
        {"A99", "Phase", "Design", false, "Attempt to assign non-existant activity 'A99' to code 'Phase'"},
        {"A30", "Phase", "", false,
         "Attempt to assign an empty value of activity code 'Phase' to activity 'A30'"},
    };
    for (auto const& c : cases) {
        LogCapture logs;
        EXPECT_EQ(manager->setActivityCode(c.id, c.code, c.value), c.result) << c.id << " " << c.code;
        if (c.error) {
            EXPECT_TRUE(logs.contains(google::GLOG_ERROR, c.error)) << c.error;
        }
    }
    EXPECT_EQ(assignments(), (Assignments{{"A10", {{"Phase", "Design"}}}, {"A20", {{"Phase", "Build"}}}}));
    expectIndexMatchesAssignments();
}

TEST_F(ActivityManagerCodesTest, AssignActivityCodesReportsOnlyTheValuesItCreated)
{
    // Design exists beforehand, so the first call below reports just Area=North as created.
    manager->addNewValue("Phase", "Design");
    LogCapture logs;
    EXPECT_EQ(manager->assignActivityCodes("A10", {{"Phase", "Design"}, {"Area", "North"}}),
              (CodeValueMap{{"Area", "North"}}));
    // North was created by the call before and none is not a value of the code, so nothing is
    // reported although both are assigned.
    EXPECT_EQ(manager->assignActivityCodes("A20", {{"Phase", "<none>"}, {"Area", "North"}}), CodeValueMap());
    // This call reports the none value as well, as assignCode returns true for it. The unknown
    // code Zone is logged and left out, and the other two are still assigned.
    EXPECT_EQ(manager->assignCodes("A30", {{"Phase", "<none>"}, {"Area", "South"}, {"Zone", "East"}}),
              (CodeValueMap{{"Phase", "<none>"}, {"Area", "South"}}));

    EXPECT_TRUE(manager->assignActivityCode("A40", "Phase", "Build"));
    EXPECT_FALSE(manager->assignActivityCode("A30", "Phase", "Build"));
    // Returns false, where assignCode would return true for the same value, because no value was
    // created. It does take North away from A20, which is why A20 ends with Phase alone.
    EXPECT_FALSE(manager->assignActivityCode("A20", "Area", "<unassigned>"));
    // Only the unknown code of the plain assignCodes call above is worth a line.
    EXPECT_EQ(logs.size(), 1u);

    EXPECT_EQ(assignments(), (Assignments{{"A10", {{"Phase", "Design"}, {"Area", "North"}}},
                                          {"A20", {{"Phase", "<none>"}}},
                                          {"A30", {{"Phase", "Build"}, {"Area", "South"}}},
                                          {"A40", {{"Phase", "Build"}}}}));
    // Values are listed in the order they were first assigned or added, not by name.
    EXPECT_EQ(manager->getActivityCodeValues("Phase"), (std::vector<wxString>{"Design", "Build"}));
    EXPECT_EQ(manager->getActivityCodeValues("Area"), (std::vector<wxString>{"North", "South"}));
    expectIndexMatchesAssignments();
}

TEST_F(ActivityManagerCodesTest, AssignmentQueriesAndUnassigning)
{
    assign({{"A10", {{"Phase", "Design"}, {"Area", "North"}}}, {"A20", {{"Phase", "Build"}}}});

    EXPECT_EQ(manager->getAssignedCodes("A10"), (CodeValueMap{{"Area", "North"}, {"Phase", "Design"}}));
    // The second argument restricts the answer to the named codes. Zone does not exist and is
    // simply absent from the result.
    EXPECT_EQ(manager->getAssignedCodes("A10", {"Phase", "Zone"}), (CodeValueMap{{"Phase", "Design"}}));
    EXPECT_TRUE(manager->getAssignedCodes("A40").empty());
    EXPECT_EQ(manager->getAssignedCodeValue("A40", "Phase"), "<unassigned>");
    EXPECT_TRUE(manager->isCodeValueAssigned("A10", "Phase", "Design"));
    EXPECT_FALSE(manager->isCodeValueAssigned("A10", "Phase", "design"));
    EXPECT_FALSE(manager->isCodeValueAssigned("A40", "Phase", "Design"));

    // A40 has no assignments and gets no entry, rather than an empty one.
    EXPECT_EQ(manager->getActivityCodeAssignments(IdSet{"A20", "A40"}),
              (Assignments{{"A20", {{"Phase", "Build"}}}}));
    std::vector<Activity const*> const activities = {*manager->getActivityPtr("A10"),
                                                     *manager->getActivityPtr("A30")};
    EXPECT_EQ(manager->getActivityCodeAssignments(activities),
              (Assignments{{"A10", {{"Area", "North"}, {"Phase", "Design"}}}}));

    manager->unassignCode("A10", "Phase");
    // Taking away a code that is no longer assigned, or never was, changes nothing.
    manager->unassignCode("A10", "Phase");
    manager->unassignCode("A40", "Area");
    EXPECT_EQ(manager->getAssignedCodes("A10"), (CodeValueMap{{"Area", "North"}}));
    expectIndexMatchesAssignments({{"Phase", "Design"}});

    // A10 joins A20 under Build and is then cleared of everything. A20 has to remain in the index
    // entry the two shared.
    manager->assignCode("A10", "Phase", "Build");
    manager->unassignAllCodes("A10");
    EXPECT_TRUE(manager->getAssignedCodes("A10").empty());
    EXPECT_EQ(idsOf(manager->getMatchingCodedActivities(Pair("Phase", "Build"))),
              std::vector<wxString>{"A20"});
    expectIndexMatchesAssignments({{"Area", "North"}});
}

TEST_F(ActivityManagerCodesTest, MatchingNeedsEveryCriterion)
{
    assign({{"A10", {{"Phase", "Design"}, {"Area", "North"}}},
            {"A20", {{"Phase", "Design"}, {"Area", "South"}}},
            {"A30", {{"Phase", "Design"}, {"Area", "North"}}},
            {"A40", {{"Phase", "Test"}, {"Area", "North"}}}});
    // East becomes a value that nobody carries, which differs from West below, a value the code
    // does not have at all.
    manager->addNewValue("Area", "East");
    // Leaves an index entry behind with nobody in it.
    manager->assignCode("A40", "Phase", "Build");

    // Activities must satisfy all pairs: Design gives A10, A20 and A30, North gives A10, A30 and
    // A40, and what they share is A10 and A30. No criteria match no activity, rather than all of
    // them. Unknown codes and values give an empty answer too.
    struct {
        CodeValueMap criteria;
        std::vector<wxString> ids;
    } const cases[] = {
        {{}, {}},
        {{{"Phase", "Design"}}, {"A10", "A20", "A30"}},
        {{{"Phase", "Design"}, {"Area", "North"}}, {"A10", "A30"}},
        {{{"Phase", "Build"}, {"Area", "North"}}, {"A40"}},
        {{{"Phase", "Design"}, {"Area", "West"}}, {}},
        // The pair nobody carries sorts first, then last: the answer is empty either way.
        {{{"Area", "East"}, {"Phase", "Design"}}, {}},
        {{{"Area", "North"}, {"Phase", "Test"}}, {}},
        {{{"Area", "North"}, {"Zone", "Q"}}, {}},
    };
    for (auto const& c : cases) {
        std::string label;
        for (auto const& criterion : c.criteria)
            label += criterion.first.utf8_string() + "=" + criterion.second.utf8_string() + " ";
        EXPECT_EQ(idsOf(manager->getMatchingCodedActivities(c.criteria)), c.ids) << label;
        // The yes-or-no question has to agree with the list, including for empty criteria.
        EXPECT_EQ(manager->hasMatchingCodedActivities(c.criteria), !c.ids.empty()) << label;
    }
    EXPECT_EQ(idsOf(manager->getMatchingCodedActivities(Pair("Area", "North"))),
              (std::vector<wxString>{"A10", "A30", "A40"}));
    EXPECT_TRUE(manager->getMatchingCodedActivities(Pair("Area", "East")).empty());
}

TEST_F(ActivityManagerCodesTest, MatchingSkipsIdsWithoutAnActivity)
{
    assign({{"A10", {{"Phase", "Design"}}}});
    // Clearing the activities leaves the assignments for the file reader to refill.
    manager->clearActivities();
    LogCapture logs;
    // The index still names A10, but there is no activity to point to. The overload for one pair
    // and the one for several both have to leave it out.
    EXPECT_TRUE(manager->getMatchingCodedActivities(Pair("Phase", "Design")).empty());
    EXPECT_TRUE(manager->getMatchingCodedActivities(CodeValueMap{{"Phase", "Design"}}).empty());
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Invalid activity 'A10' while looking up matching coded activities."));
}

TEST_F(ActivityManagerCodesTest, CodeListOperations)
{
    LogCapture logs;
    EXPECT_FALSE(manager->addNewCode("Phase"));
    EXPECT_FALSE(manager->addNewCode(ActivityCode("Area")));
    EXPECT_TRUE(
        logs.contains(google::GLOG_WARNING, "Attempt to add activity code which already exists: Phase"));
    EXPECT_TRUE(
        logs.contains(google::GLOG_WARNING, "Attempt to add activity code which already exists: Area"));
    // Counted before the refused calls below add their own errors to the same capture, so it
    // proves that each refused code logged one line.
    EXPECT_EQ(logs.size(), 2u);
    // Code names are matched with regard to case.
    EXPECT_FALSE(manager->hasActivityCode("phase"));

    EXPECT_THROW(manager->getActCode("Stage"), std::runtime_error);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid code requested"));
    EXPECT_FALSE(manager->addNewValue("Stage", "Design"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Attempt to add value 'Design' to non-existant activity code 'Stage'"));
    EXPECT_TRUE(manager->getActivityCodeValues("Stage").empty());
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Code \"Stage\" not found while trying to retrieve values"));
    // The handle for an unknown code is empty, so callers can test for it without an exception.
    EXPECT_TRUE(manager->getInternalActivityCode("Stage").expired());

    ActivityCode edited("Phase");
    edited.addValue("Design");
    edited.addValue("Build");
    auto const field = boost::uuids::random_generator()();
    edited.setUserDefinedValueData("Build", field, UserDefinedValue(true));
    // Replaces the stored code of the same name, values and user-defined data included. A name the
    // manager does not know is refused instead of being added.
    EXPECT_TRUE(manager->setActCode(edited));
    EXPECT_FALSE(manager->setActCode(ActivityCode("Stage")));
    // This reference is used until the list of codes is replaced further down, and not after that.
    ActivityCode& stored = manager->getActCode("Phase");
    EXPECT_EQ(stored.getValues(), edited.getValues());
    EXPECT_TRUE(stored.userDefinedValueData("Build", field) == UserDefinedValue(true));
    // The handle must lead to the very object that getActCode returns, not to a copy of it.
    EXPECT_EQ(manager->getInternalActivityCode("Phase").lock().get(), &stored);

    std::vector<wxString> names{"before"};
    ActivityManager::CodeOrdering values{{"Phase", {"Old"}}};
    // The call appends to what the containers already hold: "before" and "Old" stay in front of
    // the stored names and values.
    manager->getActivityCodes(names, values);
    EXPECT_EQ(names, (std::vector<wxString>{"before", "Phase", "Area"}));
    // Area has no values and so no entry.
    EXPECT_EQ(values, (ActivityManager::CodeOrdering{{"Phase", {"Old", "Design", "Build"}}}));

    // Design and Build change places, while the entry for the unknown code Stage is ignored.
    manager->setActivityCodeValueOrdering({{"Phase", {"Build", "Design"}}, {"Stage", {"X"}}});
    ActivityManager::CodeOrdering ordering;
    manager->getActivityCodeValueOrdering(ordering);
    EXPECT_EQ(ordering, (ActivityManager::CodeOrdering{{"Phase", {"Build", "Design"}}}));
    // Positions count from zero, and the object behind the earlier reference has been reordered in
    // place.
    EXPECT_EQ(stored.valuePosition("Build"), 0);

    // Replacing the list leaves the assignments alone.
    manager->assignCode("A10", "Phase", "Design");
    // The new Phase has no values, yet A10 keeps Design. An assigned value therefore need not be
    // in the list of its code.
    EXPECT_TRUE(manager->setActivityCodes({ActivityCode("Zone"), ActivityCode("Phase")}));
    EXPECT_EQ(codeNames(), (std::vector<wxString>{"Zone", "Phase"}));
    EXPECT_TRUE(manager->getActivityCodeValues("Phase").empty());
    EXPECT_EQ(manager->getAssignedCodeValue("A10", "Phase"), "Design");
}

TEST_F(ActivityManagerCodesTest, DeletingACodeRemovesItsAssignments)
{
    manager->addNewCode("Zone");
    assign({{"A10", {{"Phase", "Design"}, {"Area", "North"}}}, {"A20", {{"Phase", "<none>"}}}});
    // The removed code is returned with its values, and its assignments go with it, those with the
    // none value included.
    ActivityCode const removed = manager->deleteActivityCode("Phase");
    EXPECT_EQ(removed.getCode(), "Phase");
    EXPECT_EQ(removed.getValues(), std::vector<wxString>{"Design"});
    EXPECT_EQ(codeNames(), (std::vector<wxString>{"Area", "Zone"}));
    EXPECT_EQ(assignments(), (Assignments{{"A10", {{"Area", "North"}}}}));
    // The pairs are named because Phase is gone from the list of codes and from the assignments,
    // so the helper would not find them by itself.
    expectIndexMatchesAssignments({{"Phase", "Design"}, {"Phase", "<none>"}});

    // Assignments can outlive their code when the list is replaced; deleting the name still clears them.
    manager->assignCode("A30", "Zone", "East");
    manager->setActivityCodes({ActivityCode("Area")});
    // Zone is not in the list any more, so a code without a name comes back. The assignment of A30
    // is cleared all the same.
    EXPECT_EQ(manager->deleteActivityCode("Zone").getCode(), "");
    EXPECT_EQ(assignments(), (Assignments{{"A10", {{"Area", "North"}}}}));
    expectIndexMatchesAssignments({{"Zone", "East"}});
}

TEST_F(ActivityManagerCodesTest, DeletingAValueUnassignsItEverywhere)
{
    assign({{"A10", {{"Phase", "Design"}}},
            {"A20", {{"Phase", "Design"}, {"Area", "North"}}},
            {"A30", {{"Phase", "Build"}}}});
    // The value is taken from A10 and A20, whose other codes stay. A10 had nothing else and so
    // disappears from the assignments.
    EXPECT_EQ(manager->deleteActivityCodeValue("Phase", "Design"), "Design");
    EXPECT_EQ(manager->getActivityCodeValues("Phase"), std::vector<wxString>{"Build"});
    EXPECT_TRUE(manager->getMatchingCodedActivities(Pair("Phase", "Design")).empty());
    EXPECT_EQ(assignments(), (Assignments{{"A20", {{"Area", "North"}}}, {"A30", {{"Phase", "Build"}}}}));
    expectIndexMatchesAssignments({{"Phase", "Design"}});

    // An unknown code gives an empty string and must not touch a value of the same name under
    // Phase.
    EXPECT_EQ(manager->deleteActivityCodeValue("Stage", "Build"), "");
    EXPECT_EQ(manager->getAssignedCodeValue("A30", "Phase"), "Build");
}

// The request maps old names to new ones, and the answer maps new names back to old ones for the
// renames that were made. A renamed code keeps its place in the list: after Phase and Area trade
// names, the first code is called Area.
TEST_F(ActivityManagerCodesTest, RenamingCodesMovesTheirAssignments)
{
    Assignments const start = {{"A10", {{"Phase", "Design"}, {"Area", "North"}}},
                               {"A20", {{"Phase", "<none>"}}}};
    // The exchange of Phase and Area shows that renames take effect together. Done one after the
    // other, the assignments of both codes would meet under one name and could not be told apart
    // again. In the last case the rename to Stage is fine by itself but is dropped along with the
    // empty name.
    struct {
        ActivityManager::RenameMap renames;
        ActivityManager::RenameMap result;
        std::vector<wxString> names;
        Assignments assignments;
    } const cases[] = {
        {{{"Phase", "Stage"}},
         {{"Stage", "Phase"}},
         {"Stage", "Area"},
         {{"A10", {{"Stage", "Design"}, {"Area", "North"}}}, {"A20", {{"Stage", "<none>"}}}}},
        {{{"Phase", "Area"}, {"Area", "Phase"}},
         {{"Area", "Phase"}, {"Phase", "Area"}},
         {"Area", "Phase"},
         {{"A10", {{"Area", "Design"}, {"Phase", "North"}}}, {"A20", {{"Area", "<none>"}}}}},
        {{{"Zone", "Stage"}, {"Area", "Area"}}, {}, {"Phase", "Area"}, start},
        // Refused as a whole: two codes would share a name, or one would have none.
        {{{"Phase", "Area"}}, {}, {"Phase", "Area"}, start},
        {{{"Phase", "Stage"}, {"Area", "Stage"}}, {}, {"Phase", "Area"}, start},
        {{{"Phase", "Stage"}, {"Area", ""}}, {}, {"Phase", "Area"}, start},
    };
    for (auto const& c : cases) {
        reset({"A10", "A20"});
        assign(start);

        EXPECT_EQ(manager->renameActivityCodes(c.renames), c.result);
        EXPECT_EQ(codeNames(), c.names);
        EXPECT_EQ(assignments(), c.assignments);
        // These are pairs under the old names. After a rename to Stage the index must list nobody
        // for Phase, while after a refused rename the carriers must still be there.
        expectIndexMatchesAssignments({{"Phase", "Design"}, {"Phase", "<none>"}, {"Area", "North"}});
    }
}

TEST_F(ActivityManagerCodesTest, RenamingValuesMovesTheirAssignments)
{
    // Area also has a value called Design, which must stay as it is when Design is renamed under
    // Phase.
    Assignments const start = {{"A10", {{"Phase", "Design"}, {"Area", "Design"}}},
                               {"A20", {{"Phase", "Build"}}},
                               {"A30", {{"Phase", "<none>"}}}};
    // When Design and Build are exchanged, A10 goes from Design to Build and A20 from Build to
    // Design, with nobody moved twice. The none value of A30 is not affected by any of the
    // renames.
    struct {
        char const* code;
        ActivityManager::RenameMap renames;
        ActivityManager::RenameMap result;
        Assignments assignments;
    } const cases[] = {
        {"Phase",
         {{"Design", "Plan"}},
         {{"Plan", "Design"}},
         {{"A10", {{"Phase", "Plan"}, {"Area", "Design"}}},
          {"A20", {{"Phase", "Build"}}},
          {"A30", {{"Phase", "<none>"}}}}},
        {"Phase",
         {{"Design", "Build"}, {"Build", "Design"}},
         {{"Build", "Design"}, {"Design", "Build"}},
         {{"A10", {{"Phase", "Build"}, {"Area", "Design"}}},
          {"A20", {{"Phase", "Design"}}},
          {"A30", {{"Phase", "<none>"}}}}},
        // A refused rename, a name that is no value, or an unknown code moves nobody.
        {"Phase", {{"Design", "Build"}}, {}, start},
        {"Phase", {{"<none>", "Plan"}}, {}, start},
        {"Stage", {{"Design", "Plan"}}, {}, start},
    };
    for (auto const& c : cases) {
        reset({"A10", "A20", "A30"});
        assign(start);

        EXPECT_EQ(manager->renameActivityCodeValues(c.code, c.renames), c.result);
        EXPECT_EQ(assignments(), c.assignments);
        // Plan is named for the refused cases as well, where nobody may be listed under it.
        expectIndexMatchesAssignments({{"Phase", "Design"}, {"Phase", "Build"}, {"Phase", "Plan"}});
    }
}

// A walk that remembers where it found the last row finds the same rows as a search for each ID, whatever
// order it asks in: in row order, backwards, with IDs that have no row, and with a guess from another walk.
TEST(CodeAssignmentTableTest, WalkFindsTheRowsASearchFinds)
{
    CodeAssignmentTable table;
    table.assign("A10", "Phase", "Plan");
    table.assign("A20", "Phase", "Build");
    table.assign("A20", "Area", "North");
    // Gives A30 a row without any assignment, so the walks also meet a row that exists but is
    // empty.
    table.idSlot("A30");
    table.assign("A40", "Area", "South");
    // B1 and A99 have no row, and the last walk asks for the same ID twice in a row.
    std::vector<std::vector<wxString>> const walks = {
        {"A10", "A20", "A30", "A40"},
        {"A40", "A30", "A20", "A10"},
        {"A10", "B1", "A20", "A99", "A40", "A10"},
        {"A30", "A30", "A20", "A20"},
    };
    // The table has four rows, so 4 and 100 lie beyond its end. Such a guess must lead to an
    // ordinary search, not to a read outside the table.
    for (CodeAssignmentTable::Slot const start : {0u, 2u, 4u, 100u}) {
        for (auto const& walk : walks) {
            // Kept across the whole walk, so that each lookup begins with the guess the one before
            // left behind.
            CodeAssignmentTable::Slot next = start;
            for (wxString const& id : walk)
                EXPECT_EQ(table.row(id, next), table.row(id)) << id << " from " << start;
        }
    }
}


// Dropping many IDs' values in one call leaves the table exactly as dropping them one by one: the rows, the
// IDs each pair lists, and the entries of pairs nobody carries any more. The lists cover leaving IDs in
// and out of row order, twice, with empty rows, and numbers no ID has.
TEST(CodeAssignmentTableTest, DroppingManyIdsAtOnceMatchesDroppingEach)
{
    // Rows are numbered in the order the IDs first reach the table, so fill has to introduce them
    // in the order of this list. The comparison below uses a slot as an index into it.
    std::vector<wxString> const ids = {"A10", "A20", "A30", "A40", "A50"};
    auto fill = [&ids](CodeAssignmentTable& table) {
        table.assign("A10", "Phase", "Plan");
        table.assign("A20", "Phase", "Build");
        table.assign("A20", "Area", "North");
        table.idSlot("A30");
        table.assign("A40", "Phase", "Plan");
        table.assign("A40", "Area", "North");
        table.assign("A50", "Phase", "Plan");
        // A50 and the others already have their rows by now, so this must not add or renumber any.
        for (wxString const& id : ids)
            table.idSlot(id);
    };
    std::vector<Pair> const pairs = {{"Phase", "Plan"}, {"Phase", "Build"}, {"Area", "North"}};
    // With {3, 0}, A40 and A10 leave: Phase=Plan is then carried by A50 alone and Area=North by
    // A20 alone. With {1, 1, 3}, A20 and A40 leave and nobody carries Area=North or Phase=Build
    // any more.
    std::vector<std::vector<CodeAssignmentTable::Slot>> const leaving = {
        {}, {0}, {3, 0}, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 1, 3}, {2}, {0, 99}};
    for (auto const& gone : leaving) {
        CodeAssignmentTable batch;
        CodeAssignmentTable single;
        fill(batch);
        fill(single);
        batch.unassignAll(gone);
        for (CodeAssignmentTable::Slot const slot : gone) {
            // The single call takes an ID, so a number such as 99 has no counterpart here. For the
            // tables to agree, the batch call has to pass over it.
            if (slot < ids.size())
                single.unassignAll(ids[slot]);
        }
        std::string const what = ::testing::PrintToString(gone);
        for (wxString const& id : ids) {
            // Dropping the values empties a row but does not remove it, so the slots of the other
            // IDs stay valid. The check also guards the dereference that follows.
            ASSERT_NE(batch.row(id), nullptr) << id << " after " << what;
            EXPECT_EQ(*batch.row(id), *single.row(id)) << id << " after " << what;
        }
        for (Pair const& pair : pairs) {
            EXPECT_EQ(batch.carriers(pair.first, pair.second), single.carriers(pair.first, pair.second))
                << pair.first << "=" << pair.second << " after " << what;
            // An empty list of carriers can come from an emptied entry or from none at all. This
            // tells the two apart, so both ways must leave the same entries behind.
            EXPECT_EQ(batch.hasEntry(pair.first, pair.second), single.hasEntry(pair.first, pair.second));
        }
    }
}

} // namespace
