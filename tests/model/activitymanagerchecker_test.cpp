/*
 * Exercises the schedule checker of ActivityManager and the explanations that excuse its findings.
 * A test builds a small schedule through the fixture helpers, calls runCPMChecker with limits and
 * a predicate naming the critical activities, and then looks in two places. The pass, fail or
 * explained verdicts come back in CPMResults, while the lists of findings and the in-use flags of
 * explanations stay in the manager and are read from there. A later run renews the findings but
 * leaves flags that are already set, so the order of runs and reads matters. The last tests work
 * on the store of explanations without a run.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/cpmparams.h"
#include "model/cpmresults.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;
using Ids = std::vector<wxString>;

// The clock is declared before the manager, so it is already fixed when the manager is built and
// is released after it.
class CheckerTest : public ::testing::Test {
protected:
    // Returns the manager's own activity, not the local one. The other helpers need that pointer,
    // because setExplanation refuses an object the manager does not hold, even one with the same
    // ID.
    Activity* add(wxString const& id, Activity::Type type = Activity::Task)
    {
        Activity activity(id, Days);
        activity.setType(type);
        return m_manager->createActivity(activity);
    }

    // Writes changed values back through a copy, the way the editors do.
    void edit(Activity const* activity, std::function<void(Activity&)> const& change)
    {
        // The stored activity is const here, so changes reach it through setActivity alone. A
        // failing ASSERT in this helper leaves the helper, not the test that called it.
        Activity copy = *activity;
        change(copy);
        ASSERT_TRUE(m_manager->setActivity(copy, "-1"));
    }

    // The link also changes what is open: the successor no longer counts as an open start, nor the
    // predecessor as an open finish. Tests that expect few open ends depend on this.
    void link(Activity const* predecessor, Activity const* successor, int lag = 0)
    {
        Relationship relationship(predecessor, successor, Relationship::FinishToStart);
        relationship.m_lag = BaseSpan(lag, Days);
        ASSERT_EQ(m_manager->createRelationship(relationship, true), 4);
    }

    // The text is the same for all activities, since the checks tell explanations apart by
    // activity and type.
    void explain(Activity const* activity, ExplanationType type)
    {
        ASSERT_TRUE(m_manager->setExplanation(activity, Explanation("Agreed with the client", type)));
    }

    // The predicate holds the set by reference. That works because the set, even the default empty
    // one, lives until run returns and the manager calls the predicate during the run.
    CPMResults run(CPMParams const& limits = CPMParams(), std::set<wxString> const& critical = {})
    {
        CPMResults results;
        m_manager->runCPMChecker(limits, results, [&critical](Activity const* activity) {
            return critical.count(activity->getId()) != 0;
        });
        return results;
    }

    // Nothing is sorted here, unlike in inUse: the order in which checkerFindings lists the
    // activities is part of what the tests compare.
    Ids findings(ExplanationType type) const { return ids(m_manager->checkerFindings(type)); }

    Ids inUse(ExplanationType type) const
    {
        // The table is keyed by activity, and its own order is not relied on. Sorting with the
        // operator of Activity gives the order the expected lists use, in which A2 comes before
        // A10; plain string order would put A10 first.
        std::vector<Activity const*> used;
        for (auto const& entry : m_manager->explanationTable(type)) {
            if (entry.second.m_inUse)
                used.push_back(entry.first);
        }
        std::sort(used.begin(), used.end(), [](Activity const* a, Activity const* b) { return *a < *b; });
        return ids(used);
    }

    static Ids ids(std::vector<Activity const*> const& activities)
    {
        Ids result;
        for (Activity const* activity : activities)
            result.push_back(activity->getId());
        return result;
    }

    // Monday 1 June 2015, 09:00:00.75.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2015, 6, 1), pt::hours(9) + pt::milliseconds(750))};
    // Table-driven tests put a new manager here for each case. Pointers returned by add belong to
    // the manager that made them and must not be carried over to the next.
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(Days);
};

// ---- The checks that tolerate a number of offenders

struct CountedCheck {
    // Pointers to members let one test body serve all the counted checks: it sets the limit and
    // reads the result through them.
    ExplanationType type;
    CPMResultType CPMResults::*result;
    std::int32_t CPMParams::*limit;
};

// The three entries of a row must belong to the same check. Otherwise the test would set the limit
// of one check and judge the result of another.
CountedCheck const kCountedChecks[] = {
    {OpenStartExplanation, &CPMResults::m_openStarts, &CPMParams::m_openStarts},
    {OpenFinishExplanation, &CPMResults::m_openFinishes, &CPMParams::m_openFinishes},
    {NonExemptConstraintExplanation, &CPMResults::m_constraints, &CPMParams::m_constraints},
};

// Three offenders meet a limit that varies by case. With limit 1 and explanations for A10 and A30,
// the walk passes A2, which has none, then spends the one of A10 (two offenders left) and the one
// of A30 (one left). One is within the limit, so the result is Explained, although A2 is still
// listed as a finding.
TEST_F(CheckerTest, CountedChecksListEveryOffenderAndSpendExplanationsInIdOrderUpToTheLimit)
{
    // The list explained names the activities given an explanation of the checked type, used those
    // whose explanation must end up in use, and left those that must remain as findings. Offenders
    // without an explanation remain there even when the check passes, as in the first case.
    struct Case {
        char const* name;
        std::int32_t limit;
        Ids explained;
        CPMResultType result;
        Ids used;
        Ids left;
    } const cases[] = {
        {"within the limit", 3, {}, CPMResultType::Passed, {}, {"A2", "A10", "A30"}},
        // Not twice the limit: two offenders break a limit of one.
        {"one over the limit", 2, {}, CPMResultType::Failed, {}, {"A2", "A10", "A30"}},
        {"too few explanations", 1, {"A30"}, CPMResultType::Failed, {"A30"}, {"A2", "A10"}},
        {"just enough explanations", 1, {"A10", "A30"}, CPMResultType::Explained, {"A10", "A30"}, {"A2"}},
        // The walk stops once within the limit; an explanation left unused still clears its finding.
        {"more than enough", 1, {"A2", "A10", "A30"}, CPMResultType::Explained, {"A2", "A10"}, {}},
        {"explained although within", 3, {"A10"}, CPMResultType::Passed, {}, {"A2", "A30"}},
    };
    for (auto const& check : kCountedChecks) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(Explanation::typeToString(check.type).utf8_string()) + ", " + c.name);
            // The same IDs are created again for each case, and in-use flags outlast a run, so a
            // manager kept from the case before would spoil the next.
            m_manager = std::make_shared<ActivityManager>(Days);
            // Unrelated and constrained: each is an open start, an open finish and a constraint. Added out of
            // ID order, which must not show.
            for (char const* id : {"A30", "A2", "A10"}) {
                edit(add(id), [](Activity& a) {
                    a.setConstraint(Constraint{MustStartOn, pt::ptime(gr::date(2015, 6, 1))});
                });
            }
            for (wxString const& id : c.explained)
                explain(m_manager->getActivityPtr(id).value(), check.type);
            // An explanation of another kind answers none of these findings.
            explain(m_manager->getActivityPtr("A2").value(), ExcessiveDurationExplanation);

            CPMParams limits;
            // Member access binds tighter than the pointer-to-member operator, so this reads
            // check.limit first and then applies it to limits. The other limits keep their
            // defaults.
            limits.*check.limit = c.limit;
            CPMResults const results = run(limits);

            // The other two counted checks judge the same activities against default limits, so
            // just the result under test is compared.
            EXPECT_EQ(results.*check.result, c.result);
            EXPECT_EQ(inUse(check.type), c.used);
            EXPECT_EQ(findings(check.type), c.left);
            EXPECT_TRUE(inUse(ExcessiveDurationExplanation).empty());
        }
    }
}

// ---- The excess checks

TEST_F(CheckerTest, ExcessIsStrictlyMoreThanTheLimit)
{
    // Takes the setter as a pointer to member, so that an activity gets one long value and nothing
    // else. The lists below can then also show that an excess is not reported under another kind.
    auto withSpan = [this](wxString const& id, void (Activity::*set)(BaseSpan const&), int count) {
        edit(add(id), [set, count](Activity& a) { (a.*set)(BaseSpan(count, Days)); });
    };
    // The run below uses the default limits, so these pairs pin them down: 45 days is still
    // accepted and 46 is a finding.
    withSpan("D45", &Activity::setOriginalDuration, 45);
    withSpan("D46", &Activity::setOriginalDuration, 46);
    withSpan("F45", &Activity::setFreeFloat, 45);
    withSpan("F46", &Activity::setFreeFloat, 46);
    withSpan("T45", &Activity::setTotalFloat, 45);
    withSpan("T46", &Activity::setTotalFloat, 46);
    // For lags the border is at 30 days: L30 stays clean with 30, while L31 is found for 31 and
    // 40.
    Activity* l30 = add("L30");
    Activity* l31 = add("L31");
    link(l30, add("S1"), 30);
    // Two long lags out of one activity are still one finding.
    link(l31, add("S2"), 31);
    link(l31, add("S3"), 40);
    // A long lag into an activity is its predecessor's finding, not its own.
    link(add("P1"), m_manager->getActivityPtr("L30").value(), 50);

    CPMResults const results = run();

    EXPECT_EQ(findings(ExcessiveDurationExplanation), (Ids{"D46"}));
    EXPECT_EQ(findings(ExcessiveFreeFloatExplanation), (Ids{"F46"}));
    EXPECT_EQ(findings(ExcessiveTotalFloatExplanation), (Ids{"T46"}));
    EXPECT_EQ(findings(ExcessiveLagExplanation), (Ids{"L31", "P1"}));
    EXPECT_EQ(results.m_excessDuration, CPMResultType::Failed);
    EXPECT_EQ(results.m_excessFreeFloat, CPMResultType::Failed);
    EXPECT_EQ(results.m_excessTotalFloat, CPMResultType::Failed);
    EXPECT_EQ(results.m_excessLag, CPMResultType::Failed);
    EXPECT_FALSE(results.m_passed);
}

// Gives both activities every kind of excess they can have and explains all of it, so the run
// passes with Explained results. A third, unexplained activity then turns the second run into a
// failure.
TEST_F(CheckerTest, ExplainedExcessFindingsLeaveTheListsAndTheRunPasses)
{
    Activity* a1 = add("A1");
    Activity* a2 = add("A2");
    link(a1, a2, 31);
    for (Activity const* activity : {a1, a2}) {
        edit(activity, [](Activity& a) {
            a.setOriginalDuration(BaseSpan(46, Days));
            a.setFreeFloat(BaseSpan(46, Days));
            a.setTotalFloat(BaseSpan(46, Days));
        });
        for (ExplanationType type :
             {ExcessiveDurationExplanation, ExcessiveFreeFloatExplanation, ExcessiveTotalFloatExplanation})
            explain(activity, type);
    }
    // The lag finding belongs to the predecessor, so A1 alone needs this explanation.
    explain(a1, ExcessiveLagExplanation);
    CPMParams limits;
    // One critical activity out of two is 50 percent, which the default maximum would refuse. The
    // wide range keeps the critical share from deciding the outcome.
    limits.m_minimumPercentCritical = 0;
    limits.m_maximumPercentCritical = 100;

    CPMResults const results = run(limits, {"A1"});

    // The clock stands at 09:00:00.75, so the date in the results has lost its fraction of a
    // second.
    EXPECT_EQ(results.m_date, pt::ptime(gr::date(2015, 6, 1), pt::hours(9)));
    EXPECT_EQ(results.m_params, limits);
    EXPECT_TRUE(results.m_passed);
    EXPECT_EQ(results.m_openStarts, CPMResultType::Passed);
    EXPECT_EQ(results.m_openFinishes, CPMResultType::Passed);
    EXPECT_EQ(results.m_constraints, CPMResultType::Passed);
    EXPECT_EQ(results.m_percentCritical, CPMResultType::Passed);
    for (auto const& [type, result] :
         {std::make_pair(ExcessiveDurationExplanation, results.m_excessDuration),
          std::make_pair(ExcessiveFreeFloatExplanation, results.m_excessFreeFloat),
          std::make_pair(ExcessiveTotalFloatExplanation, results.m_excessTotalFloat),
          std::make_pair(ExcessiveLagExplanation, results.m_excessLag)}) {
        SCOPED_TRACE(Explanation::typeToString(type).utf8_string());
        EXPECT_EQ(result, CPMResultType::Explained);
        EXPECT_TRUE(findings(type).empty());
    }
    EXPECT_EQ(inUse(ExcessiveDurationExplanation), (Ids{"A1", "A2"}));
    EXPECT_EQ(inUse(ExcessiveLagExplanation), (Ids{"A1"}));
    // Open ends are listed although their checks passed: the lists name offenders without an
    // explanation, whatever the limit allows.
    EXPECT_EQ(findings(OpenStartExplanation), (Ids{"A1"}));
    EXPECT_EQ(findings(OpenFinishExplanation), (Ids{"A2"}));

    // One unexplained finding fails the run; the flags set before stay set.
    link(a2, add("A3"));
    edit(m_manager->getActivityPtr("A3").value(),
         [](Activity& a) { a.setOriginalDuration(BaseSpan(46, Days)); });
    // A1 is now one critical activity of three, about 33.3 percent and still inside the limits,
    // and the new link adds no lag. What fails this run is the duration of A3.
    CPMResults const again = run(limits, {"A1"});
    EXPECT_EQ(again.m_excessDuration, CPMResultType::Failed);
    EXPECT_FALSE(again.m_passed);
    EXPECT_EQ(findings(ExcessiveDurationExplanation), (Ids{"A3"}));
    EXPECT_EQ(inUse(ExcessiveLagExplanation), (Ids{"A1"}));
}

// ---- Which activities are judged, and the critical share

TEST_F(CheckerTest, FlagsAndHammocksAreNotJudgedButCountInTheWhole)
{
    add("A1");
    add("M1", Activity::StartMilestone);
    add("M2", Activity::FinishMilestone);
    add("SF1", Activity::StartFlag);
    add("FF1", Activity::FinishFlag);
    // The hammock gets values and a constraint that would make a task a finding, so the empty
    // lists below show that it was passed over.
    edit(add("H1", Activity::Hammock), [](Activity& a) {
        a.setOriginalDuration(BaseSpan(100, Days));
        a.setTotalFloat(BaseSpan(100, Days));
        a.setConstraint(Constraint{MustStartOn, pt::ptime(gr::date(2015, 6, 1))});
    });

    // Records which activities the predicate is asked about and in what order, which run cannot
    // show.
    std::vector<wxString> asked;
    CPMResults results;
    m_manager->runCPMChecker(CPMParams(), results, [&asked](Activity const* activity) {
        asked.push_back(activity->getId());
        return true;
    });

    EXPECT_EQ(asked, (Ids{"A1", "M1", "M2"}));
    // Three activities are judged and all are called critical, but the whole is six, flags and
    // hammock included: 3 of 6 is 50 percent, not 100.
    EXPECT_DOUBLE_EQ(m_manager->getPercentCritical(), 50.0);
    EXPECT_EQ(findings(OpenStartExplanation), (Ids{"A1", "M1", "M2"}));
    EXPECT_EQ(findings(OpenFinishExplanation), (Ids{"A1", "M1", "M2"}));
    EXPECT_TRUE(findings(NonExemptConstraintExplanation).empty());
    EXPECT_TRUE(findings(ExcessiveDurationExplanation).empty());
    EXPECT_TRUE(findings(ExcessiveTotalFloatExplanation).empty());
}

// Both ends are excluded: 10 percent fails a minimum of 10. The maximum keeps its default, which
// lets 20 percent pass and refuses 25. For an empty schedule the share is 0, which fails a minimum
// of 10 and passes one of -1.
TEST_F(CheckerTest, PercentCriticalMustLieStrictlyBetweenTheLimits)
{
    struct Case {
        int activities;
        int critical;
        std::int32_t minimum;
        double percent;
        CPMResultType result;
    } const cases[] = {
        {10, 2, 10, 20.0, CPMResultType::Passed},
        {10, 1, 10, 10.0, CPMResultType::Failed},
        {4, 1, 10, 25.0, CPMResultType::Failed},
        {10, 3, 10, 30.0, CPMResultType::Failed},
        // An empty schedule has no critical share rather than an undefined one.
        {0, 0, 10, 0.0, CPMResultType::Failed},
        {0, 0, -1, 0.0, CPMResultType::Passed},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.critical << " of " << c.activities << ", minimum " << c.minimum);
        m_manager = std::make_shared<ActivityManager>(Days);
        std::set<wxString> critical;
        for (int i = 1; i <= c.activities; ++i) {
            add(wxString::Format("A%d", i));
            if (i <= c.critical)
                critical.insert(wxString::Format("A%d", i));
        }
        CPMParams limits;
        limits.m_minimumPercentCritical = c.minimum;

        CPMResults const results = run(limits, critical);

        EXPECT_DOUBLE_EQ(m_manager->getPercentCritical(), c.percent);
        EXPECT_EQ(results.m_percentCritical, c.result);
    }
}

TEST_F(CheckerTest, EmptyPredicateThrowsBeforeAnythingChanges)
{
    add("A1");
    // This first run leaves a finding behind, so that the failed call below has something it could
    // destroy.
    run();
    ASSERT_EQ(findings(OpenStartExplanation), (Ids{"A1"}));

    CPMResults results;
    EXPECT_THROW(m_manager->runCPMChecker(CPMParams(), results, std::function<bool(Activity const*)>()),
                 std::bad_function_call);
    // The exception has to come before the manager clears its lists or writes to the results. Were
    // the empty predicate noticed at its first use, part of this state could already be gone.
    EXPECT_EQ(results, CPMResults());
    EXPECT_EQ(findings(OpenStartExplanation), (Ids{"A1"}));
}

// ---- Explanations

TEST_F(CheckerTest, ExplanationsAreKeptOnePerActivityAndType)
{
    Activity* a1 = add("A1");
    ASSERT_TRUE(m_manager->setExplanation(a1, Explanation("Site access", OpenStartExplanation)));
    EXPECT_TRUE(m_manager->hasExplanation(OpenStartExplanation, a1));
    EXPECT_FALSE(m_manager->hasExplanation(OpenFinishExplanation, a1));
    // No check reports such findings, so nothing of them is left unexplained.
    EXPECT_TRUE(m_manager->hasExplanation(NoExplanation, a1));
    EXPECT_TRUE(m_manager->hasExplanation(ExplanationType(8), a1));

    // A second explanation for the same activity and type replaces the first, so the count stays
    // at one. The in-use flag is stored as given.
    Explanation second("Access from the north gate", OpenStartExplanation);
    second.m_inUse = true;
    ASSERT_TRUE(m_manager->setExplanation(a1, second));
    EXPECT_EQ(m_manager->getExplanation(OpenStartExplanation, a1), second);
    EXPECT_EQ(m_manager->getExplanationCount(), 1u);

    // Clears the flag and keeps the explanation: the next line can still fetch it without an
    // exception.
    m_manager->resetExpInUse();
    EXPECT_FALSE(m_manager->getExplanation(OpenStartExplanation, a1).m_inUse);
}

// The logged and the thrown text can differ in their first letter, so the table holds both.
TEST_F(CheckerTest, GetExplanationLogsAndThrowsForWhatItCannotAnswer)
{
    Activity* a1 = add("A1");
    explain(a1, OpenStartExplanation);
    struct Case {
        ExplanationType type;
        Activity const* activity;
        char const* logged;
        char const* thrown;
    } const cases[] = {
        {OpenStartExplanation, nullptr, "Attempt to get explanation for null activity",
         "Attempt to get explanation for null activity"},
        {NoExplanation, a1, "Invalid explanation type requested", "invalid explanation type requested"},
        {ExplanationType(8), a1, "Invalid explanation type requested", "invalid explanation type requested"},
        {OpenFinishExplanation, a1, "No explanation for requested activity",
         "no explanation for requested activity"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.logged);
        // A new capture for each case, so that a message logged by an earlier one cannot satisfy
        // the check below.
        LogCapture logs;
        try {
            m_manager->getExplanation(c.type, c.activity);
            // Without this line, a call that returned normally would let the case pass unnoticed
            // on the exception.
            ADD_FAILURE() << "no exception";
        } catch (std::runtime_error const& error) {
            EXPECT_STREQ(error.what(), c.thrown);
        }
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR, c.logged));
    }
}

TEST_F(CheckerTest, SetExplanationRefusesUnknownTypesAndActivitiesItDoesNotHold)
{
    Activity* a1 = add("A1");
    // Has the ID of a1 but is another object. A check that compared IDs alone would accept it.
    Activity const stranger("A1", Days);
    LogCapture logs;
    EXPECT_FALSE(m_manager->setExplanation(a1, Explanation("text", NoExplanation)));
    EXPECT_FALSE(m_manager->setExplanation(a1, Explanation("text", ExplanationType(8))));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unknown explanation type in setExplanation"));
    // Keys the manager never forgets on deletion would dangle.
    EXPECT_FALSE(m_manager->setExplanation(nullptr, Explanation("text", OpenStartExplanation)));
    EXPECT_FALSE(m_manager->setExplanation(&stranger, Explanation("text", OpenStartExplanation)));
    EXPECT_EQ(m_manager->getExplanationCount(), 0u);
}

TEST_F(CheckerTest, CombinedExplanationsHoldEveryTableAndCanBeWrittenBack)
{
    Activity* a1 = add("A1");
    Activity* a2 = add("A2");
    // Walks the types by number, which needs their values to be consecutive. It adds seven
    // explanations for A1, and the one for A2 makes eight.
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type)
        explain(a1, ExplanationType(type));
    explain(a2, ExcessiveLagExplanation);
    EXPECT_EQ(m_manager->getExplanationCount(), 8u);

    auto combined = m_manager->getCombinedExplanations();
    ASSERT_EQ(combined.size(), 8u);
    // Pairs of ID and type are unique in a set, so eight entries here prove that no table was
    // copied twice in place of another.
    std::set<std::pair<wxString, ExplanationType>> entries;
    for (auto const& entry : combined)
        entries.emplace(entry.first->getId(), entry.second.m_type);
    EXPECT_EQ(entries.size(), 8u);
    EXPECT_EQ(combined.count(a1), 7u);

    // The review dialog hands back its edited set: one removed, one changed, one unknown kind dropped.
    combined.erase(combined.find(a2));
    // A1 has seven entries under the same key, so the one to change is found by its type.
    auto const constraint = std::find_if(combined.begin(), combined.end(), [](auto const& entry) {
        return entry.second.m_type == NonExemptConstraintExplanation;
    });
    constraint->second.m_text = "Fixed delivery date";
    combined.emplace(a2, Explanation("text", NoExplanation));
    LogCapture logs;
    // The given set replaces what was stored rather than adding to it. Eight entries less the
    // erased one leave seven, and the entry of unknown type is logged and not counted.
    m_manager->setAllExplanation(combined);
    EXPECT_EQ(m_manager->getExplanationCount(), 7u);
    EXPECT_FALSE(m_manager->hasExplanation(ExcessiveLagExplanation, a2));
    EXPECT_EQ(m_manager->getExplanation(NonExemptConstraintExplanation, a1).m_text, "Fixed delivery date");
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unknown explanation type in setExplanation"));

    m_manager->setAllExplanation({});
    EXPECT_EQ(m_manager->getExplanationCount(), 0u);
    EXPECT_FALSE(m_manager->hasExplanation(OpenStartExplanation, a1));
}

} // namespace
