/*
 * Checks an activity in two halves: first how its text ID is stored, split and ordered, then how
 * dates, durations, progress, costs, type and links react to one another. Much of the second half
 * starts from the five-day task of plannedTask, applies setters in a deliberate order and reads
 * derived values back. Actual dates, remaining duration and percent complete describe one progress
 * state, so setting one can move the others. Refusals show in return values, unchanged state or
 * captured glog output.
 */
#include "model/activity.h"

#include <stdexcept>

#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

#include "tests/support/logcapture.h"

namespace {

TEST(ActivityIdTest, ConstructorKeepsTheIdAndRefusesAnEmptyOne)
{
    Activity const activity("A1000");
    EXPECT_EQ(activity.getId(), "A1000");
    EXPECT_EQ(activity.getIdComponents(), ActivityIdComponents::split("A1000"));
    // The braces matter: with parentheses the statement would parse as the declaration of a
    // function named wxString, and nothing would be constructed or thrown.
    EXPECT_THROW(Activity{wxString()}, std::runtime_error);
}

TEST(ActivityIdTest, SetIdReplacesTextAndComponents)
{
    Activity activity("A10");
    EXPECT_FALSE(activity.setId(wxString()));
    EXPECT_EQ(activity.getId(), "A10");
    EXPECT_EQ(activity.getIdComponents(), ActivityIdComponents::split("A10"));

    EXPECT_TRUE(activity.setId("B020"));
    EXPECT_EQ(activity.getId(), "B020");
    // The text keeps its leading zero while the components hold the number's value, so B020 and
    // B20 differ as IDs but have equal components.
    EXPECT_EQ(activity.getIdComponents(), ActivityIdComponents::split("B20"));
}

// Order comes from the components rather than the characters: 2 sorts before 10, and a number run
// sorts before a text run. A10 and A010 have equal components, so neither is less than the other.
TEST(ActivityIdTest, ActivitiesSortByTheirIdComponents)
{
    EXPECT_TRUE(Activity("A2") < Activity("A10"));
    EXPECT_FALSE(Activity("A10") < Activity("A2"));
    EXPECT_TRUE(Activity("10") < Activity("A"));
    EXPECT_FALSE(Activity("A10") < Activity("A010"));
}

// A digit run at the end of the ID is preferred, so PH2-030 yields 30 and not 2. Without one the
// first run is used and what follows it is dropped. Nine digits at most keep the number within 32
// bits: A1234567890 leaves its leading 1 in the prefix, while with a trailing B the tenth digit is
// lost.
TEST(ActivityIdTest, SplitIdCutsPrefixAndNumber)
{
    struct {
        char const* id;
        char const* prefix;
        unsigned number;
    } const cases[] = {
        {"123", "", 123},
        {"X-12-Y", "X-", 12},
        {"A12B", "A", 12},
        {"PH2-030", "PH2-", 30},
        // Only the last nine digits of a long trailing run count.
        {"A1234567890", "A1", 234567890},
        // Otherwise the first run, at most nine digits of it.
        {"A1234567890B", "A", 123456789},
        {"\xc3\x89tape 7", "\xc3\x89tape ", 7},
    };
    for (auto const& c : cases) {
        wxString prefix = "untouched";
        unsigned number = 99;
        EXPECT_TRUE(Activity::splitId(wxString::FromUTF8(c.id), prefix, number)) << c.id;
        EXPECT_EQ(prefix, wxString::FromUTF8(c.prefix)) << c.id;
        EXPECT_EQ(number, c.number) << c.id;
    }
}

// On failure both output arguments keep what the caller put in, so a caller that ignores the
// result goes on with its old values.
TEST(ActivityIdTest, SplitIdRefusesIdsWithoutDigits)
{
    LogCapture log;
    wxString prefix = "untouched";
    unsigned number = 99;
    EXPECT_FALSE(Activity::splitId("ABC", prefix, number));
    EXPECT_EQ(prefix, "untouched");
    EXPECT_EQ(number, 99u);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid activity id \"ABC\" in Activity::splitId"));
}

// Compares what splitId yields, prefix first and number second, so text after the number plays no
// part: X-12-Y against X-13 is 12 against 13. ABC and ABD both count as an empty prefix with 0 and
// are therefore equivalent.
TEST(ActivityIdTest, IdLessThanOrdersByPrefixThenNumber)
{
    struct {
        char const* a;
        char const* b;
        bool less;
    } const cases[] = {
        {"A9", "A10", true},
        {"A10", "A9", false},
        {"B1", "A99", false},
        {"A99", "B1", true},
        {"A010", "A10", false},
        {"X-12-Y", "X-13", true},
        // Without digits the prefix is empty and the number 0.
        {"ABC", "ABD", false},
        {"ABD", "ABC", false},
        {"ABC", "A1", true},
        {"A1", "ABC", false},
        {"ABC", "0", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Activity::idLessThan(c.a, c.b), c.less) << c.a << " < " << c.b;
    EXPECT_TRUE(Activity::idLessThan("A", 9, "A", 10));
    EXPECT_FALSE(Activity::idLessThan("B", 1, "A", 99));
}

TEST(ActivityUserDefinedTest, ValuesAreKeptPerFieldAndCopied)
{
    boost::uuids::random_generator generator;
    boost::uuids::uuid const flag = generator();
    boost::uuids::uuid const note = generator();

    Activity activity("A1");
    EXPECT_FALSE(activity.userDefinedData(flag));
    activity.setUserDefinedData(flag, true);
    activity.setUserDefinedData(note, std::string("check"));

    Activity const copy(activity);
    // ASSERT rather than EXPECT, because the next lines dereference the result and must not run on
    // an empty one.
    ASSERT_TRUE(copy.userDefinedData(flag));
    EXPECT_EQ(boost::get<bool>(*copy.userDefinedData(flag)), true);
    EXPECT_EQ(boost::get<std::string>(*copy.userDefinedData(note)), "check");

    EXPECT_TRUE(activity.eraseUserDefinedData(flag));
    EXPECT_FALSE(activity.eraseUserDefinedData(flag));
    EXPECT_FALSE(activity.userDefinedData(flag));
    EXPECT_TRUE(copy.userDefinedData(flag)) << "the copy is independent";
}

} // namespace

// ---- Dates, durations, progress and costs

#include <boost/date_time/posix_time/posix_time.hpp>

#include "libschedule/src/clock.h"

namespace {

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Days;

pt::ptime at(int y, int m, int d, int hh = 0)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::hours(hh));
}

// The special value Boost uses for no date; passing it to setCurrentStart or setActualStart clears
// that date.
pt::ptime const none(pt::not_a_date_time);

// A five-day task planned from Monday 1 June 2015 to the end of Friday.
Activity plannedTask(Activity::Type type = Activity::Task)
{
    Activity activity("A10", Days);
    activity.setType(type);
    activity.setOriginalDuration(BaseSpan(5, Days));
    activity.setDurationAtCompletion(BaseSpan(5, Days));
    activity.setCurrentStart(at(2015, 6, 1));
    // Finishes are exclusive: midnight at the start of Saturday 6 June is the end of Friday, which
    // makes 1 to 6 June five days.
    activity.setCurrentFinish(at(2015, 6, 6));
    return activity;
}

// The clock is pinned before the activity is constructed, since the creation time is taken from
// it. The expected time has no fraction, so the clock's 250 fractional ticks are cut off and
// 09:30:15 remains.
TEST(ActivityTest, NewActivityDefaults)
{
    schedule::ScopedClock clock(
        pt::ptime(boost::gregorian::date(2015, 6, 1), pt::time_duration(9, 30, 15, 250)));
    Activity const activity("A1", schedule::Hours);
    EXPECT_EQ(activity.getOriginalDuration(), BaseSpan(1, schedule::Hours));
    EXPECT_EQ(activity.getDurationAtCompletion(), BaseSpan(1, schedule::Hours));
    EXPECT_EQ(activity.getRemainingDuration(), BaseSpan(1, schedule::Hours));
    EXPECT_EQ(activity.getTotalFloat(), BaseSpan(1, schedule::Hours));
    EXPECT_TRUE(activity.isUnstarted());
    EXPECT_EQ(activity.getAtCompletionPercentComplete(), percent_t(0.0));
    EXPECT_EQ(activity.getBilled(), currency_t(0));
    EXPECT_EQ(activity.getType(), Activity::Task);
    EXPECT_EQ(activity.getConstraint(), Constraint());
    EXPECT_TRUE(activity.getCostAccount().is_nil());
    EXPECT_FALSE(activity.getUuid().is_nil());
    EXPECT_EQ(activity.getCreationTime(), at(2015, 6, 1, 9) + pt::minutes(30) + pt::seconds(15));
    EXPECT_TRUE(activity.getCurrentStart().is_not_a_date_time());
    EXPECT_TRUE(activity.getCurrentFinish().is_not_a_date_time());
}

// A milestone is a single instant, so setting its start or its finish moves both, and a duration
// of 5 is held at 0. An actual start alone makes it finished and 100 percent complete.
TEST(ActivityTest, MilestonesKeepOneDateAndNoDuration)
{
    Activity milestone("M1", Days);
    milestone.setType(Activity::StartMilestone);
    milestone.setOriginalDuration(BaseSpan(5, Days));
    milestone.setCurrentStart(at(2015, 6, 3));
    EXPECT_EQ(milestone.getCurrentFinish(), at(2015, 6, 3));
    // The last instant is one microsecond before the exclusive finish, so for a milestone it falls
    // before the start.
    EXPECT_EQ(milestone.getCurrentLast(), at(2015, 6, 3) - pt::microseconds(1));
    EXPECT_EQ(milestone.getOriginalDuration(), BaseSpan(0, Days));
    milestone.setEarlyFinish(at(2015, 6, 4));
    EXPECT_EQ(milestone.getEarlyStart(), at(2015, 6, 4));

    Activity finish("M2", Days);
    finish.setType(Activity::FinishMilestone);
    finish.setActualStart(at(2015, 6, 5));
    EXPECT_TRUE(finish.hasActualFinish());
    EXPECT_TRUE(finish.hasActualStart());
    EXPECT_EQ(finish.getAtCompletionPercentComplete(), percent_t(1.0));

    // A task keeps its start when its finish moves, and the other way round.
    Activity task = plannedTask();
    task.setCurrentFinish(at(2015, 6, 9));
    EXPECT_EQ(task.getCurrentStart(), at(2015, 6, 1));
    task.setCurrentStart(none);
    EXPECT_TRUE(task.getCurrentStart().is_not_a_date_time());
    EXPECT_EQ(task.getCurrentFinish(), at(2015, 6, 9));
}

// Each step depends on the state the previous one left. Removing the actual start removes the
// actual finish as well, because a task cannot be finished without having started.
TEST(ActivityTest, ActualDatesMoveThroughTheProgressStates)
{
    Activity task = plannedTask();
    task.setActualStart(at(2015, 6, 1));
    EXPECT_TRUE(task.hasActualStart());
    EXPECT_FALSE(task.hasActualFinish());
    task.setRemainingDuration(BaseSpan(3, Days));
    EXPECT_EQ(task.getRemainingDuration(), BaseSpan(3, Days));
    EXPECT_EQ(task.getActualDuration(), BaseSpan(2, Days));

    task.setActualFinish(at(2015, 6, 5));
    EXPECT_EQ(task.getRemainingDuration(), BaseSpan(0, Days));
    EXPECT_EQ(task.getAtCompletionPercentComplete(), percent_t(1.0));
    // The reported remaining duration is 0 while the task is finished, but the stored three days
    // survive, and setFinishEarly brings them back.
    EXPECT_EQ(task.getStoredRemainingDuration(), BaseSpan(3, Days));
    task.setFinishEarly();
    EXPECT_FALSE(task.hasActualFinish());
    EXPECT_EQ(task.getRemainingDuration(), BaseSpan(3, Days));

    task.setActualFinish(at(2015, 6, 5));
    task.setActualStart(none);
    EXPECT_TRUE(task.isUnstarted());
    EXPECT_TRUE(task.getActualFinish().is_not_a_date_time());

    task.setActualStart(at(2015, 6, 1));
    task.setStartEarly();
    EXPECT_TRUE(task.isUnstarted());

    // Finishing an unstarted task starts it at its current start.
    task.setFinishActual(at(2015, 6, 6));
    EXPECT_EQ(task.getActualStart(), at(2015, 6, 1));
    EXPECT_EQ(task.getActualFinish(), at(2015, 6, 6));
}

// Percent complete is the share of the duration at completion that no longer remains: with 10 days
// and 4 remaining, (10 - 4) / 10 = 0.6. More remaining than the total gives 0 instead of a
// negative value, and an unstarted zero-length task also gives 0.
TEST(ActivityTest, PercentCompleteFollowsTheRemainingDuration)
{
    struct Case {
        int atCompletion;
        int remaining; // -1: not started
        double expected;
    } const cases[] = {{10, 4, 0.6}, {10, 12, 0.0}, {10, 0, 1.0}, {0, -1, 0.0}, {4, 1, 0.75}, {4, -1, 0.0}};
    for (auto const& c : cases) {
        Activity task("A1", Days);
        task.setOriginalDuration(BaseSpan(c.atCompletion, Days));
        task.setDurationAtCompletion(BaseSpan(c.atCompletion, Days));
        task.setCurrentFinish(at(2015, 6, 20));
        if (c.remaining >= 0) {
            task.setActualStart(at(2015, 6, 1));
            task.setRemainingDuration(BaseSpan(c.remaining, Days));
        }
        EXPECT_DOUBLE_EQ(task.getAtCompletionPercentComplete().value(), c.expected)
            << c.atCompletion << " / " << c.remaining;
    }

    Activity task = plannedTask();
    task.setActualStart(at(2015, 6, 1));
    EXPECT_TRUE(task.setAtCompletionPercentComplete(percent_t(0.5)));
    // Half of five days is 2.5; the remaining duration comes out as the whole number 2.
    EXPECT_EQ(task.getRemainingDuration(), BaseSpan(2, Days));
    {
        LogCapture logs;
        // A value above 1 is reported in the log and not through the result, and the remaining
        // duration stays at 2.
        EXPECT_TRUE(task.setAtCompletionPercentComplete(percent_t(1.5)));
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Activity A10: Invalid percent value ( 1.500000 )."));
        EXPECT_EQ(task.getRemainingDuration(), BaseSpan(2, Days));
    }
    // Measured against the original duration: 20 percent of five days done leaves four. Going from
    // 2 back to 4 shows that progress may be lowered.
    EXPECT_TRUE(task.setOriginalDurationPercentComplete(percent_t(0.2)));
    EXPECT_EQ(task.getRemainingDuration(), BaseSpan(4, Days));
}

// A started task with nothing left to do is finished at its current finish, 6 June here. A hammock
// is not: it keeps 0 remaining and stays open.
TEST(ActivityTest, ZeroRemainingCompletesAStartedTaskOnly)
{
    Activity task = plannedTask();
    task.setActualStart(at(2015, 6, 1));
    EXPECT_TRUE(task.setRemainingDuration(BaseSpan(0, Days)));
    EXPECT_TRUE(task.hasActualFinish());
    EXPECT_EQ(task.getActualFinish(), at(2015, 6, 6));

    Activity hammock = plannedTask(Activity::Hammock);
    hammock.setActualStart(at(2015, 6, 1));
    EXPECT_TRUE(hammock.setRemainingDuration(BaseSpan(0, Days)));
    EXPECT_FALSE(hammock.hasActualFinish());
    EXPECT_EQ(hammock.getRemainingDuration(), BaseSpan(0, Days));

    // A task planned at zero length that has not started is no progress report: it stays unstarted, as
    // does one whose remaining duration is set to 0 before it starts.
    for (int original : {0, 5}) {
        Activity planned = plannedTask();
        planned.setOriginalDuration(BaseSpan(original, Days));
        EXPECT_TRUE(planned.setRemainingDuration(BaseSpan(0, Days)));
        EXPECT_FALSE(planned.hasActualStart()) << original;
        EXPECT_FALSE(planned.hasActualFinish()) << original;
        // Before the start the remaining duration reads as the original one, so the five-day task
        // still reports 5 after being set to 0.
        EXPECT_EQ(planned.getRemainingDuration(), BaseSpan(original, Days));
    }

    LogCapture logs;
    Activity open = plannedTask();
    EXPECT_FALSE(open.setRemainingDuration(BaseSpan(-1, Days)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempt to set a negative remaining duration."));
}

// Until an amount is entered, the cost to date is the budget times the progress: 1000000 * (10 -
// 5) / 10 = 500000.
TEST(ActivityTest, CostToDateFollowsTheBudgetUnlessEntered)
{
    Activity task = plannedTask();
    task.setDurationAtCompletion(BaseSpan(10, Days));
    task.setActualStart(at(2015, 6, 1));
    task.setRemainingDuration(BaseSpan(5, Days));
    EXPECT_TRUE(task.setCost(currency_t(1000000)));
    EXPECT_EQ(task.getBilled(), currency_t(500000));

    // The true flag marks the amount as entered, so neither a new budget nor new progress
    // recalculates it. Otherwise the later steps would give 1000000 at 50 percent and 1600000 at
    // 80 percent.
    task.setBilled(currency_t(123000), true);
    task.setCost(currency_t(2000000));
    EXPECT_EQ(task.getBilled(), currency_t(123000));
    task.setRemainingDuration(BaseSpan(2, Days));
    EXPECT_EQ(task.getBilled(), currency_t(123000));
}

// Converts between types with one date and types with two. Towards a milestone or flag the actual
// start wins, so a task done from 2 to 4 June ends up at 2 June; towards a task the single date
// serves as both start and finish.
TEST(ActivityTest, TypeChangesKeepTheProgressMeaningful)
{
    struct Case {
        Activity::Type from;
        pt::ptime actualStart;
        pt::ptime actualFinish;
        Activity::Type to;
        bool started;
        bool finished;
        pt::ptime expectedStart;
    } const cases[] = {
        // A started task that becomes a milestone is complete at its actual start.
        {Activity::Task, at(2015, 6, 2), none, Activity::StartMilestone, true, true, at(2015, 6, 2)},
        {Activity::Task, at(2015, 6, 2), at(2015, 6, 4), Activity::FinishFlag, true, true, at(2015, 6, 2)},
        {Activity::Task, none, none, Activity::FinishMilestone, false, false, none},
        // A started start milestone becomes a task that started and finished at that instant.
        {Activity::StartMilestone, at(2015, 6, 2), none, Activity::Task, true, true, at(2015, 6, 2)},
        {Activity::FinishMilestone, at(2015, 6, 3), none, Activity::Task, true, true, at(2015, 6, 3)},
        {Activity::FinishMilestone, none, none, Activity::Hammock, false, false, none},
    };
    for (auto const& c : cases) {
        Activity activity("A1", Days);
        // The starting type comes before the dates so that they are entered under its rules; the
        // change under test comes last.
        activity.setType(c.from);
        activity.setCurrentStart(at(2015, 6, 1));
        if (!c.actualStart.is_special())
            activity.setActualStart(c.actualStart);
        if (!c.actualFinish.is_special())
            activity.setActualFinish(c.actualFinish);
        activity.setType(c.to);
        EXPECT_EQ(activity.hasActualStart(), c.started) << c.from << " -> " << c.to;
        EXPECT_EQ(activity.hasActualFinish(), c.finished) << c.from << " -> " << c.to;
        if (c.started) {
            EXPECT_EQ(activity.getActualStart(), c.expectedStart) << c.from << " -> " << c.to;
        }
    }

    Activity milestone("M", Days);
    milestone.setType(Activity::StartMilestone);
    milestone.setOriginalDuration(BaseSpan(0, Days));
    milestone.setType(Activity::Task);
    // Leaving a milestone type turns the zero length into one unit instead of producing a task
    // without duration.
    EXPECT_EQ(milestone.getOriginalDuration(), BaseSpan(1, Days));
}

TEST(ActivityTest, NamesOfTypesAndConstraints)
{
    for (int type = Activity::Task; type <= Activity::Hammock; ++type)
        EXPECT_EQ(Activity::stringToActivityType(Activity::activityTypeToString(Activity::Type(type))), type);
    EXPECT_EQ(Activity::activityTypeToString(Activity::StartFlag), "StartFlag");
    // Names are matched by case, and an unknown one falls back to Task; unknown constraint names
    // fall back to AsSoonAsPossible in the same way.
    EXPECT_EQ(Activity::stringToActivityType("hammock"), Activity::Task);
    EXPECT_EQ(Activity::activityTypeToString(Activity::Type(9)), "");
    for (int type = AsSoonAsPossible; type <= StartNoLater; ++type)
        EXPECT_EQ(Constraint::stringToType(Constraint::typeToString(ConstraintType(type))), type);
    EXPECT_EQ(Constraint::typeToString(MustFinishOn), "MustFinishOn");
    EXPECT_EQ(Constraint::stringToType("Whenever"), AsSoonAsPossible);
}

// Copying carries the UUID and the data but no relationships. Assignment leaves the target's own
// links in place: a keeps its two successors although copy has none, and b stays without any.
TEST(ActivityTest, CopiesShareIdentityButNotLinks)
{
    Activity a = plannedTask();
    Activity b("B1", Days);
    Activity c("C1", Days);
    a.addSuccessorRelationship(Relationship(&a, &b, Relationship::FinishToStart));
    a.addPredecessorRelationship(Relationship(&c, &a, Relationship::FinishToStart));
    a.addSuccessorRelationship(Relationship(&a, &c, Relationship::StartToFinish));

    Activity const copy(a);
    EXPECT_EQ(copy.getUuid(), a.getUuid());
    EXPECT_TRUE(copy.getSuccessors().empty());
    EXPECT_EQ(copy.getCurrentFinish(), a.getCurrentFinish());

    b = a;
    EXPECT_EQ(b.getId(), "A10");
    EXPECT_TRUE(b.getSuccessors().empty());
    a = copy;
    EXPECT_EQ(a.getSuccessors().size(), 2u);

    std::vector<Relationship> starts;
    // Links are picked by the end of a they touch. The finish-to-start link from c and the
    // start-to-finish link to c meet a at its start, the predecessor link listed first; the link
    // to b leaves from its finish.
    a.getStartRelationships(starts);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].m_type, Relationship::FinishToStart);
    EXPECT_EQ(starts[1].m_type, Relationship::StartToFinish);
    std::vector<Relationship> finishes;
    a.getFinishRelationships(finishes);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].m_successor, &b);
}

} // namespace
