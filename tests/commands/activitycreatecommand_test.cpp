#include "commands/activitycreatecommand.h"

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "commands/activitydeletecommand.h"
#include "commands/createrelatedactivitycommand.h"
#include "model/activitymanager.h"
#include "model/codeassignments.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

using ActivityCreateCommandTest = CommandTest;

Activity newActivity(wxString const& id)
{
    Activity activity(id);
    activity.setDescription("New");
    activity.setCurrentStart(at(2024, 7, 2, 8));
    activity.setCurrentFinish(at(2024, 7, 2, 17));
    return activity;
}

TEST_F(ActivityCreateCommandTest, CreateSelectsTheNewActivityAndUndoMovesTheSelectionBeforeIt)
{
    m_context.selectActivity(activity("A100"));
    expectExactRoundTrip(new ActivityCreateCommand(newActivity("A105"), &m_context));
    EXPECT_EQ(m_context.hints.front().flags, 0x580Cu);
    EXPECT_EQ(m_context.hints.front().reason, "activity create command do");
    EXPECT_EQ(m_context.hints.back().flags, 0x180Cu);
    // A105 comes last in the enumeration, after A170.
    EXPECT_EQ(m_context.selectedIds(), std::vector<std::string>{"A170"});
    ASSERT_TRUE(redo());
    EXPECT_EQ(m_context.selectedIds(), std::vector<std::string>{"A105"});
}

TEST_F(ActivityCreateCommandTest, CreateWithATakenIdFailsAndNeverDeletesTheActivityThere)
{
    ProjectState const before = state();
    LogCapture logs;
    EXPECT_FALSE(submit(new ActivityCreateCommand(newActivity("A100"), &m_context)));
    EXPECT_FALSE(m_processor.CanUndo());
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_FALSE(submit(new ActivityCreateCommand(newActivity("-1"), &m_context)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid data in activity create command Do"));
}

TEST_F(ActivityCreateCommandTest, CreateRelatedIsNamedByItsRelationships)
{
    CreateRelatedActivityCommand unrelated(newActivity("B1"), {}, &m_context);
    EXPECT_EQ(unrelated.GetName(), "Create Activity");
    CreateRelatedActivityCommand related(
        newActivity("B1"), {IndirectRelationship(Relationship::FinishToStart, "A100", "B1", {})}, &m_context);
    EXPECT_EQ(related.GetName(), "Create Related Activity");
}

TEST_F(ActivityCreateCommandTest, CreateRelatedToAFlagShowsTheRuleAndStillCreates)
{
    Activity flag = copyOf("A170");
    flag.setType(Activity::StartFlag);
    ASSERT_TRUE(manager().setActivity(flag, "-1"));
    ProjectState const before = state();
    auto* command = new CreateRelatedActivityCommand(
        newActivity("B1"), {IndirectRelationship(Relationship::FinishToStart, "A170", "B1", {})}, &m_context);
    ASSERT_TRUE(submit(command));
    ASSERT_EQ(m_context.messages.size(), 1u);
    EXPECT_EQ(m_context.messages[0], "Activity A170 is a flag activity and may not have successors");
    EXPECT_EQ(m_context.captions[0], "Cannot create relationship");
    EXPECT_TRUE(hasActivity("B1"));
    EXPECT_EQ(relationshipsOf("B1"), "");
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(ActivityCreateCommandTest, CreateRelatedToAHammockReversesTheRelationship)
{
    ProjectState const before = state();
    ASSERT_TRUE(submit(new CreateRelatedActivityCommand(
        newActivity("B1"),
        {IndirectRelationship(Relationship::FinishToStart, "A150", "B1",
                              schedule::BaseSpan(2, schedule::Days)),
         IndirectRelationship(Relationship::FinishToStart, "A100", "B1", {})},
        &m_context)));
    EXPECT_EQ(relationshipsOf("B1"), "A100 FS B1, B1 SF A150");
    std::vector<std::string> hints;
    for (auto const& hint : m_context.hints)
        hints.push_back(hint.reason);
    EXPECT_EQ(hints, (std::vector<std::string>{"create related activity command do",
                                               "create related activity command do"}));
    EXPECT_EQ(m_context.hints[1].flags, 0x180Du);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(ActivityCreateCommandTest, DeleteThenUndoRestoresRelationshipsCodesCalendarsAndResources)
{
    m_context.selectActivity(activity("A170"));
    ProjectState const before = state();
    ASSERT_TRUE(submit(
        new ActivityDeleteCommand({activity("A100"), activity("A110"), activity("A140")}, &m_context)));
    EXPECT_FALSE(hasActivity("A110"));
    EXPECT_EQ(m_context.hints.back().flags, 0x180Du);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_EQ(m_context.selectedIds(), (std::vector<std::string>{"A170", "A100", "A110", "A140"}));
    ASSERT_TRUE(redo());
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

// Every activity at once, handed over in reverse with one twice, or in the schedule's own order as Select
// All hands them over: Undo gives the schedule back field by field and in the order it enumerated its
// activities, so that a save after the Undo writes the file as it was.
TEST_F(ActivityCreateCommandTest, DeleteOfEveryActivityThenUndoRestoresTheScheduleInItsOrder)
{
    auto order = [this] {
        std::vector<std::string> ids;
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
            ids.push_back((*it)->getId().utf8_string());
        return ids;
    };
    for (bool const reversed : {true, false}) {
        SCOPED_TRACE(reversed ? "reversed, one twice" : "in the schedule's order");
        std::vector<std::string> const before = order();
        ASSERT_GT(before.size(), 3u);
        ProjectState const state0 = state();
        std::vector<Activity const*> all;
        for (std::string const& id : before)
            all.push_back(activity(id));
        if (reversed) {
            std::reverse(all.begin(), all.end());
            all.push_back(activity(before.front()));
        }
        ASSERT_TRUE(submit(new ActivityDeleteCommand(all, &m_context)));
        EXPECT_EQ(manager().getActivityCount(), 0u);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo());
            EXPECT_TRUE(sameState(state0, state()));
            EXPECT_EQ(order(), before);
            ASSERT_TRUE(redo());
            EXPECT_EQ(manager().getActivityCount(), 0u);
        }
        ASSERT_TRUE(undo());
    }
}

// Every activity handed over in the schedule's order, then one renamed before the command is done (to an ID
// as long that differs in its last letter, or to a shorter one that starts the same): the command deletes
// only the activities still under the IDs it was given.
TEST_F(ActivityCreateCommandTest, DeleteGoesByTheIdsGivenWhenAnActivityWasRenamedSince)
{
    for (auto const& rename : {std::make_pair("A120", "A12X"), std::make_pair("A110", "A11")}) {
        SCOPED_TRACE(rename.second);
        std::vector<Activity const*> all;
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
            all.push_back(*it);
        auto* command = new ActivityDeleteCommand(all, &m_context);
        Activity changed = *activity(rename.first);
        ASSERT_TRUE(changed.setId(rename.second));
        ASSERT_TRUE(manager().setActivity(changed, rename.first));
        ProjectState const before = state();
        ASSERT_TRUE(submit(command));
        EXPECT_TRUE(hasActivity(rename.second));
        EXPECT_EQ(manager().getActivityCount(), 1u);
        ASSERT_TRUE(undo());
        EXPECT_TRUE(sameState(before, state()));
        EXPECT_EQ(manager().getActivityCount(), all.size());
    }
}

// Undo gives each activity its codes back code by code in the order of the codes' names, whatever order they
// were given in (A110 took Phase before Area), and a code's values in the order they were numbered.
TEST_F(ActivityCreateCommandTest, DeleteThenUndoListsEachActivitysCodesInTheOrderOfTheirNames)
{
    manager().addNewValue("Area", "East");
    manager().assignCode("A120", "Phase", "Build");
    manager().assignCode("A120", "Area", "East");
    manager().assignCode("A130", "Area", "North");
    manager().assignCode("A130", "Phase", "Design");
    auto codes = [this](char const* id) {
        std::vector<std::string> listed;
        CodeAssignmentTable const& table = manager().getAllActivityCodeAssignments();
        if (CodeAssignmentTable::Row const* const row = table.row(id))
            for (auto const& pair : *row)
                listed.push_back((table.codeName(pair.first) + "=" + table.valueName(pair.second)).utf8_string());
        return listed;
    };
    std::vector<Activity const*> all;
    for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
        all.push_back(*it);
    ASSERT_TRUE(submit(new ActivityDeleteCommand(all, &m_context)));
    ASSERT_TRUE(undo());
    EXPECT_EQ(codes("A100"), (std::vector<std::string>{"Phase=Design"}));
    EXPECT_EQ(codes("A110"), (std::vector<std::string>{"Area=North", "Phase=Build"}));
    EXPECT_EQ(codes("A120"), (std::vector<std::string>{"Area=East", "Phase=Build"}));
    EXPECT_EQ(codes("A130"), (std::vector<std::string>{"Area=North", "Phase=Design"}));
    EXPECT_EQ(codes("A140"), (std::vector<std::string>{"Area=South"}));
}

TEST_F(ActivityCreateCommandTest, DeleteUndoNeverBringsBackAnActivityItDidNotDelete)
{
    auto* command = new ActivityDeleteCommand({activity("A100"), activity("A170")}, &m_context);
    Activity const* const gone = activity("A170");
    ASSERT_TRUE(manager().deleteActivity(gone));
    ProjectState const before = state();
    ASSERT_TRUE(submit(command));
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_FALSE(hasActivity("A170"));
}


// Deleting many at once: the cost accounts drop exactly the deleted activities' figures while they are gone,
// and Undo gives back the activities, relationships, codes, assignments, account totals and selection.
TEST_F(ActivityCreateCommandTest, DeleteOfManyKeepsCostAccountTotalsAndUndoRestoresThemAndTheSelection)
{
    struct Case {
        std::vector<std::string> deleted;
    };
    Case const cases[] = {
        {{"A100"}},                                         // the only activity of the child account
        {{"A110", "A120", "A130", "A160"}},                 // only activities of the root account
        {{"A170", "A100", "A150", "A140", "A110", "A130"}}, // both accounts, related among themselves
    };
    auto totals = [this] {
        CostAccount const& root = *manager().getRootCostAccount();
        CostAccount const& civil = *root.children().front();
        return std::vector<std::int64_t>{root.totalBudget().value(), root.totalBilled().value(),
                                         root.totalRemainingBudget().value(), civil.totalBudget().value()};
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.deleted));
        m_context.clearSelection();
        m_context.selectActivity(activity("A160"));
        m_context.selectActivity(activity("A100"));
        std::vector<std::string> const selected = m_context.selectedIds();
        ProjectState const before = state();
        std::vector<std::int64_t> const totalsBefore = totals();
        std::vector<Activity const*> given;
        std::int64_t deletedBudget = 0;
        for (std::string const& id : c.deleted) {
            given.push_back(activity(id));
            deletedBudget += activity(id)->getBudget().value();
        }
        ASSERT_TRUE(submit(new ActivityDeleteCommand(given, &m_context)));
        for (std::string const& id : c.deleted)
            EXPECT_FALSE(hasActivity(id)) << id;
        EXPECT_EQ(totals()[0], totalsBefore[0] - deletedBudget);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(undo());
            EXPECT_TRUE(sameState(before, state()));
            EXPECT_EQ(totals(), totalsBefore);
            std::vector<std::string> restored = m_context.selectedIds();
            ASSERT_GE(restored.size(), selected.size());
            for (std::string const& id : selected)
                EXPECT_NE(std::find(restored.begin(), restored.end(), id), restored.end()) << id;
            if (round == 0) {
                ASSERT_TRUE(redo());
            }
        }
    }
}

// Deleting a few activities asks the library for each one's assignments, deleting many walks its list once,
// and deleting all of them empties it at once unless someone listens: whichever way, Undo gives every
// assignment back, the deleted ones after those that stayed, activity by activity in the schedule's order and
// each activity's in the order they were made.
TEST_F(ActivityCreateCommandTest, DeleteThenUndoGivesAssignmentsBackInOneOrderWhateverShareIsDeleted)
{
    ResourceLibrary& library = manager().resourceLibrary();
    std::vector<std::shared_ptr<Resource>> const resources = library.resources();
    ASSERT_GE(resources.size(), 2u);
    for (int n = 0; n < 40; ++n)
        ASSERT_NE(manager().createActivity(newActivity(wxString::Format("B%d", 1000 + n))), nullptr);
    // Made out of the schedule's order, some activities with two.
    for (int k = 0; k < 60; ++k) {
        int const n = (k * 17) % 40;
        library.addAssignment(ResourceAssignment(activity(wxString::Format("B%d", 1000 + n)), resources[k % 2],
                                                 ResourceAssignment::Total, 1.0 + k, ResourceAssignment::Start));
    }
    auto listed = [&library] {
        std::vector<std::pair<Activity const*, double>> out;
        library.forEachAssignment(
            [&out](ResourceAssignment const& a) { out.emplace_back(a.activity(), a.allocation()); });
        return out;
    };
    auto place = [this](Activity const* a) { return manager().findActivity(a) - manager().activitiesBegin(); };
    struct Case {
        char const* name;
        int first, count;
        bool everything, listening;
    };
    Case const cases[] = {
        {"a few", 3, 3, false, false},
        {"most", 0, 36, false, false},
        {"most, heard", 0, 36, false, true},
        {"every activity", 0, 0, true, false},
        {"every activity, heard", 0, 0, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Activity const*> given;
        if (c.everything) {
            manager().getAllActivities(given);
        } else {
            for (int n = c.first; n < c.first + c.count; ++n)
                given.push_back(activity(wxString::Format("B%d", 1000 + (n * 7) % 40)));
            given.push_back(activity("A100"));
        }
        std::vector<std::pair<Activity const*, double>> const before = listed();
        // What stays keeps its order; the deleted follow by their activities' places, each activity's in turn.
        std::vector<std::pair<Activity const*, double>> expected, moved;
        for (auto const& entry : before) {
            bool const deleted = std::find(given.begin(), given.end(), entry.first) != given.end();
            (deleted ? moved : expected).push_back(entry);
        }
        std::stable_sort(moved.begin(), moved.end(),
                         [&](auto const& a, auto const& b) { return place(a.first) < place(b.first); });
        expected.insert(expected.end(), moved.begin(), moved.end());
        int heard = 0;
        boost::signals2::scoped_connection const listener =
            c.listening ? library.subscribeAssignmentRemoved([&heard](ResourceAssignment) { ++heard; })
                        : boost::signals2::connection();
        ProjectState const state0 = state();
        ASSERT_TRUE(submit(new ActivityDeleteCommand(given, &m_context)));
        EXPECT_EQ(heard, c.listening ? static_cast<int>(moved.size()) : 0);
        EXPECT_EQ(library.assignmentCount(), before.size() - moved.size());
        ASSERT_TRUE(undo());
        EXPECT_TRUE(sameState(state0, state()));
        EXPECT_EQ(listed(), expected);
        ASSERT_TRUE(redo());
        ASSERT_TRUE(undo());
        EXPECT_EQ(listed(), expected);
    }
}

} // namespace
