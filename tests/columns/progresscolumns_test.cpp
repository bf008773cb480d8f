/*
 * Checks the float, remaining duration and percent complete columns through their single cells,
 * variances, group rows, writes and sorts. Small builders make activities on June 2015 dates, and
 * the expect helpers compare a cell's text, typed value, dimming or alignment with one of four
 * outcomes: empty, N/A, a span or a percent. Cell, variance and sort tests work on local
 * activities with null context arguments. Group row and write tests use a fixture whose storepoint
 * owns a default calendar, because counting working days across a weekend depends on it.
 * Activities must be added to that storepoint's manager before they are grouped or written to.
 */
#include "columns/progresscolumns.h"

#include <cmath>
#include <limits>
#include <string>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;
using schedule::Hours;

// 1 June 2015 is a Monday; the storepoint's calendar works Monday to Friday.
pt::ptime progressJune(int day)
{
    // The result is midnight at the start of the day. The date constructor throws for a day that
    // June does not have, so callers must stay within 1 to 30, including those that add one to
    // reach a finish.
    return pt::ptime(gr::date(2015, 6, day));
}

BaseSpan progressDays(int count)
{
    return BaseSpan(count, Days);
}

// An unstarted Task planned from the start of one day to the end of another.
Activity progressTask(char const* id, int firstDay, int lastDay, int duration)
{
    Activity activity(id);
    activity.setCurrentStart(progressJune(firstDay));
    // The finish is the midnight after the last day, so a task over days 1 to 3 finishes at 4 June
    // 00:00 and covers three full days.
    activity.setCurrentFinish(progressJune(lastDay + 1));
    // The duration is given by the caller and not worked out from the dates, so it must leave out
    // weekends by hand: days 1 to 8 hold six working days, as 6 and 7 June are a Saturday and a
    // Sunday.
    activity.setOriginalDuration(progressDays(duration));
    activity.setDurationAtCompletion(progressDays(duration));
    activity.setRemainingDuration(progressDays(duration));
    return activity;
}

// Takes a copy, so the activity passed in stays unstarted. The original and at completion
// durations are left alone, which lets a test work out the percent from them: five days with two
// remaining is 60 % complete.
Activity started(Activity activity, int remaining)
{
    activity.setActualStart(activity.getCurrentStart());
    activity.setRemainingDuration(progressDays(remaining));
    return activity;
}

// Sets both actual dates to the planned ones and does not touch the remaining duration. The tests
// that expect 0 days left on a complete activity therefore rely on the activity itself to report
// that, not on this helper.
Activity complete(Activity activity)
{
    activity.setActualStart(activity.getCurrentStart());
    activity.setActualFinish(activity.getCurrentFinish());
    return activity;
}

// The kind is changed after the task is built, so flags, milestones and hammocks here still carry
// dates from 1 to 3 June and three days of duration. An empty or N/A cell then comes from the kind
// or the progress, not from absent data.
Activity progressOfType(char const* id, Activity::Type type)
{
    Activity activity = progressTask(id, 1, 3, 3);
    activity.setType(type);
    return activity;
}

Activity withTotalFloat(Activity activity, int count)
{
    activity.setTotalFloat(progressDays(count));
    return activity;
}

// Null entries become the text "null", so an expected order can also state where a sort places
// null pointers.
std::vector<wxString> progressIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity ? activity->getId() : wxString("null"));
    return result;
}

// An empty cell has no text, no value and no dimming. The last check is what separates it from a
// cell that is not applicable, which has no value either but is dimmed.
void expectProgressEmpty(CellData const& cell, std::string const& what)
{
    EXPECT_TRUE(cell.text.empty()) << what << ": " << cell.text;
    EXPECT_FALSE(cell.value.is_initialized()) << what;
    EXPECT_FALSE(cell.dimmed) << what;
}

void expectNotApplicable(CellData const& cell, std::string const& what)
{
    EXPECT_EQ(cell.text, "N/A") << what;
    EXPECT_FALSE(cell.value.is_initialized()) << what;
    EXPECT_TRUE(cell.dimmed) << what;
    EXPECT_EQ(cell.alignment, HAlign::Right) << what;
}

// The ASSERT lines guard the dereference and the std::get after them. They return from this helper
// alone, so the calling test goes on with its next case; they also require the helper to return
// void.
void expectSpan(CellData const& cell, int count, std::string const& what)
{
    EXPECT_EQ(cell.text, std::to_string(count)) << what;
    ASSERT_TRUE(cell.value.is_initialized()) << what;
    ASSERT_TRUE(std::holds_alternative<BaseSpan>(*cell.value)) << what;
    EXPECT_EQ(std::get<BaseSpan>(*cell.value), progressDays(count)) << what;
    EXPECT_EQ(cell.alignment, HAlign::Right) << what;
    EXPECT_FALSE(cell.dimmed) << what;
}

// The text is a rounded whole percent while the value keeps the full fraction, so the two are
// checked apart: 0.456 is shown as "46%". The small tolerance allows for fractions that come from
// divisions, such as 1/6 - 5/6.
void expectPercent(CellData const& cell, char const* text, double fraction, std::string const& what)
{
    EXPECT_EQ(cell.text, text) << what;
    ASSERT_TRUE(cell.value.is_initialized()) << what;
    ASSERT_TRUE(std::holds_alternative<percent_t>(*cell.value)) << what;
    EXPECT_NEAR(std::get<percent_t>(*cell.value).value(), fraction, 1e-12) << what;
    EXPECT_EQ(cell.alignment, HAlign::Right) << what;
}

std::vector<std::shared_ptr<Column>> floatColumns()
{
    return {std::make_shared<FreeFloatColumn>(), std::make_shared<TotalFloatColumn>(),
            std::make_shared<PathFloatColumn>()};
}

std::vector<std::shared_ptr<Column>> percentColumns()
{
    return {std::make_shared<AtCompletionPercentCompleteColumn>(),
            std::make_shared<OriginalDurationPercentCompleteColumn>(),
            std::make_shared<PhysicalPercentCompleteColumn>()};
}

class ProgressColumnsTest : public ::testing::Test {
protected:
    // Default member initializers run before this body, so m_manager is already bound here. The
    // activities in these tests are given no calendar of their own, and the expected group counts
    // rest on this default one.
    ProgressColumnsTest()
    {
        auto calendar = std::make_shared<schedule::Calendar>("5 Day");
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
        m_manager.setDefaultCalendar(calendar);
    }

    // A check of the ASSERT kind cannot be used here, since it needs a function returning void. A
    // failed creation is therefore reported but still returns null to the test. Tests must group
    // the returned pointer, not the activity they passed in.
    Activity const* add(Activity const& activity)
    {
        Activity const* const added = m_manager.createActivity(activity);
        EXPECT_NE(added, nullptr);
        return added;
    }

    // Supplies the fixture's storepoint, without which the float and remaining duration rows stay
    // empty. Tests of that case call getCombinedCell directly.
    CellData group(Column const& column, std::vector<Activity const*> const& members) const
    {
        return column.getCombinedCell(members, m_storepoint, nullptr);
    }

    // The declaration order matters: m_manager is bound through m_storepoint, so the storepoint
    // must be initialized first.
    std::shared_ptr<Storepoint> m_storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    ActivityManager& m_manager = *m_storepoint->activityManager();
};

TEST(ProgressColumnsLabelsTest, LabelsFlagsAndValueTypes)
{
    // The span field says which of the two value types a column holds. One remaining duration
    // column and one physical percent column act as probes, and each case must apply to exactly
    // one of them.
    struct {
        std::shared_ptr<Column> column;
        char const* label;
        unsigned flags;
        bool span;
    } const cases[] = {
        {std::make_shared<FreeFloatColumn>(), "Free Float", 12, true},
        {std::make_shared<TotalFloatColumn>(), "Total Float", 12, true},
        {std::make_shared<PathFloatColumn>(), "Path Float", 12, true},
        {std::make_shared<RemainingDurationColumn>(), "Remaining Duration", 13, true},
        {std::make_shared<AtCompletionPercentCompleteColumn>(), "At Completion Percent Complete", 13, false},
        {std::make_shared<OriginalDurationPercentCompleteColumn>(), "Original Duration Percent Complete", 13,
         false},
        {std::make_shared<PhysicalPercentCompleteColumn>(), "Physical Percent Complete", 13, false},
    };
    auto const spanColumn = std::make_shared<RemainingDurationColumn>();
    auto const percentColumn = std::make_shared<PhysicalPercentCompleteColumn>();
    for (auto const& c : cases) {
        EXPECT_STREQ(c.column->defaultLabel(), c.label);
        EXPECT_EQ(c.column->flags, c.flags) << c.label;
        EXPECT_EQ(c.column->typeApplies(spanColumn), c.span) << c.label;
        EXPECT_EQ(c.column->typeApplies(percentColumn), !c.span) << c.label;
        // The copy must be a separate object of the same kind, so the pointers have to differ
        // while label and flags agree.
        std::shared_ptr<Column> const copy = c.column->deserializeCopy();
        EXPECT_NE(copy.get(), c.column.get());
        EXPECT_STREQ(copy->defaultLabel(), c.label);
        EXPECT_EQ(copy->flags, c.flags);
    }
}

TEST(ProgressColumnsCellTest, FloatCellsByProgressAndKind)
{
    Activity const negative = withTotalFloat(progressTask("A1", 1, 3, 3), -3);
    Activity const done = complete(progressTask("A2", 1, 3, 3));
    Activity const doneHammock = complete(progressOfType("H2", Activity::Hammock));
    // A kind outside those the columns handle gives an empty cell, not N/A, which is kept for
    // flags and hammocks.
    Activity const unknownKind = progressOfType("X1", static_cast<Activity::Type>(17));

    expectSpan(TotalFloatColumn().getCell(&negative, nullptr, nullptr), -3, "negative total float");
    for (auto const& column : floatColumns()) {
        std::string const label = column->defaultLabel();
        // Only the total float was set on this task. The free and path floats are as a new
        // activity holds them, and they are expected to read as one day.
        expectSpan(column->getCell(&negative, nullptr, nullptr), label == "Total Float" ? -3 : 1, label);
        expectProgressEmpty(column->getCell(&done, nullptr, nullptr), label + " of a complete task");
        // The completeness test comes first.
        expectProgressEmpty(column->getCell(&doneHammock, nullptr, nullptr), label + " of a complete hammock");
        expectProgressEmpty(column->getCell(&unknownKind, nullptr, nullptr), label + " of an unknown kind");
        // Start flags, finish flags and hammocks have no float to show, so all three columns
        // answer N/A. The milestone below does have one and shows its number like a task.
        for (Activity::Type type : {Activity::StartFlag, Activity::FinishFlag, Activity::Hammock}) {
            Activity const noFloat = progressOfType("F1", type);
            expectNotApplicable(column->getCell(&noFloat, nullptr, nullptr),
                                label + " of kind " + std::to_string(int(type)));
        }
        Activity const milestone = progressOfType("M1", Activity::StartMilestone);
        EXPECT_EQ(column->getCell(&milestone, nullptr, nullptr).text, "1") << label;
    }
}

// The variance is this activity's stored total float minus the other's, so 4 against 1 gives 3 and
// the reversed pair gives -3. Both sides must be complete before the cell goes empty, unlike the
// plain cell, which is empty as soon as its one activity is complete.
TEST(ProgressColumnsCellTest, FloatVariance)
{
    Activity const four = withTotalFloat(progressTask("A1", 1, 3, 3), 4);
    Activity const one = withTotalFloat(progressTask("A1", 1, 3, 3), 1);
    Activity const doneOne = complete(one);
    Activity const doneFour = complete(four);
    // The flag has the same float as the task named one, so the N/A results below come from its
    // kind and not from a missing number. A flag on either side is enough.
    Activity const flag = withTotalFloat(progressOfType("A1", Activity::FinishFlag), 1);
    TotalFloatColumn const column;

    expectSpan(column.getVarianceCell(&four, nullptr, &one, nullptr, nullptr), 3, "incomplete pair");
    expectSpan(column.getVarianceCell(&one, nullptr, &four, nullptr, nullptr), -3, "reversed");
    // One complete side still has its stored float.
    expectSpan(column.getVarianceCell(&four, nullptr, &doneOne, nullptr, nullptr), 3, "one complete");
    expectProgressEmpty(column.getVarianceCell(&doneFour, nullptr, &doneOne, nullptr, nullptr), "both complete");
    expectNotApplicable(column.getVarianceCell(&four, nullptr, &flag, nullptr, nullptr), "other a flag");
    expectNotApplicable(column.getVarianceCell(&flag, nullptr, &four, nullptr, nullptr), "this a flag");
}

TEST(ProgressColumnsCellTest, RemainingAndPercentCells)
{
    // Five days at completion with two left give 1 - 2/5 = 0.6, the 60 % expected below.
    Activity const inProgress = started(progressTask("A1", 1, 5, 5), 2);
    Activity const done = complete(progressTask("A2", 1, 5, 5));
    Activity physical = progressTask("A3", 1, 5, 5);
    physical.setPhysicalPercentComplete(percent_t(0.456));

    expectSpan(RemainingDurationColumn().getCell(&inProgress, nullptr, nullptr), 2, "in progress");
    expectSpan(RemainingDurationColumn().getCell(&done, nullptr, nullptr), 0, "complete");
    expectPercent(AtCompletionPercentCompleteColumn().getCell(&inProgress, nullptr, nullptr), "60%", 0.6,
                  "at completion");
    expectPercent(OriginalDurationPercentCompleteColumn().getCell(&done, nullptr, nullptr), "100%", 1.0,
                  "original");
    expectPercent(PhysicalPercentCompleteColumn().getCell(&physical, nullptr, nullptr), "46%", 0.456,
                  "physical");

    // A fraction that is no number has nothing to show.
    physical.setPhysicalPercentComplete(percent_t(std::numeric_limits<double>::quiet_NaN()));
    expectProgressEmpty(PhysicalPercentCompleteColumn().getCell(&physical, nullptr, nullptr), "physical NaN");
}

TEST(ProgressColumnsCellTest, RemainingAndPercentVariances)
{
    Activity const five = started(progressTask("A1", 1, 8, 6), 5);
    Activity const three = started(progressTask("A1", 1, 8, 6), 3);
    // This variance is a plain difference of days, 5 - 3 = 2. Both tasks run over a weekend from 1
    // to 8 June, which leaves six working days.
    expectSpan(RemainingDurationColumn().getVarianceCell(&five, nullptr, &three, nullptr, nullptr), 2,
               "remaining");

    Activity half = progressTask("A1", 1, 3, 3);
    half.setPhysicalPercentComplete(percent_t(0.5));
    Activity threeQuarters = progressTask("A1", 1, 3, 3);
    // Variances of percents are differences in percentage points, 0.5 - 0.75 = -0.25, and not a
    // ratio of the two.
    threeQuarters.setPhysicalPercentComplete(percent_t(0.75));
    expectPercent(
        PhysicalPercentCompleteColumn().getVarianceCell(&half, nullptr, &threeQuarters, nullptr, nullptr),
        "-25%", -0.25, "physical");

    // Six days at completion: one left of six against five of six.
    Activity const nearlyDone = started(progressTask("A1", 1, 8, 6), 1);
    Activity const justBegun = started(progressTask("A1", 1, 8, 6), 5);
    // The activity with five of six days left is 1/6 complete and the other 5/6, so the difference
    // is -4/6, rounded to -67 % in the text.
    CellData const atCompletion = AtCompletionPercentCompleteColumn().getVarianceCell(
        &justBegun, nullptr, &nearlyDone, nullptr, nullptr);
    expectPercent(atCompletion, "-67%", 1.0 / 6.0 - 5.0 / 6.0, "at completion");
}

// A task working Monday to Wednesday, and groups of such tasks, on a Monday-to-Friday calendar.
TEST_F(ProgressColumnsTest, FloatGroupRowCountsTheWorkingUnitsBetweenTheWorkAndTheEndOfTheFloat)
{
    Activity const* const twoDays = add(withTotalFloat(progressTask("A1", 1, 3, 3), 2));
    // Thursday, Friday, the next Monday and Tuesday: the weekend is not counted.
    Activity const* const fourDays = add(withTotalFloat(progressTask("A2", 1, 3, 3), 4));
    // Its work ends on Tuesday with no float. Grouped with the task that works to Wednesday and
    // floats over Thursday, Friday and Monday, it must not lower the count of 3.
    Activity const* const monTueNoFloat = add(withTotalFloat(progressTask("A3", 1, 2, 2), 0));
    Activity const* const threeDays = add(withTotalFloat(progressTask("A4", 1, 3, 3), 3));
    // Negative float does not count against the group: together with the two tasks without float,
    // the row shows a span of 0, neither a negative number nor an empty cell.
    Activity const* const negative = add(withTotalFloat(progressTask("A5", 1, 2, 2), -2));
    Activity const* const wedNoFloat = add(withTotalFloat(progressTask("A6", 1, 3, 3), 0));

    struct {
        char const* name;
        std::vector<Activity const*> members;
        int count;
    } const cases[] = {
        {"float on Thursday and Friday", {twoDays}, 2},
        {"float over the weekend", {fourDays}, 4},
        {"the larger float of two", {monTueNoFloat, threeDays}, 3},
        {"no float past the work", {monTueNoFloat, negative, wedNoFloat}, 0},
    };
    TotalFloatColumn const column;
    for (auto const& c : cases)
        expectSpan(group(column, c.members), c.count, c.name);

    Activity path = progressTask("A7", 1, 3, 3);
    // The work ends on Wednesday, so a path float of two days covers Thursday and Friday. The
    // column must read this float and not the total float, which this test leaves unset.
    path.setPathFloat(progressDays(2));
    expectSpan(group(PathFloatColumn(), {add(path)}), 2, "path float");
    // Free float belongs to single activities.
    expectProgressEmpty(group(FreeFloatColumn(), {twoDays}), "free float");
}

TEST_F(ProgressColumnsTest, RemainingGroupRowCountsEachDayWithWorkLeftOnce)
{
    // Tuesday and Wednesday, unstarted: its remaining duration is its original duration.
    Activity const* const tueWed = add(progressTask("A1", 2, 3, 2));
    // With two days left of Monday to Wednesday, the work left falls on the last two, Tuesday and
    // Wednesday. Those are the days of the task above, so the pair counts 2 and not 4.
    Activity const* const monToWedTwoLeft = add(started(progressTask("A2", 1, 3, 3), 2));
    // Finishing at the end of a Monday, two days left: the Friday before and the Monday.
    Activity const* const overWeekend = add(started(progressTask("A3", 3, 8, 4), 2));
    Activity const* const done = add(complete(progressTask("A4", 1, 3, 3)));
    Activity const* const alsoDone = add(complete(progressTask("A5", 1, 5, 5)));

    // Each distinct day counts once. In the case of three members, Tuesday and Wednesday join
    // Friday and the next Monday to make 4, and the complete task adds nothing. A group of
    // complete tasks shows 0, since nothing left is still a known count.
    struct {
        char const* name;
        std::vector<Activity const*> members;
        int count;
    } const cases[] = {
        {"one member", {tueWed}, 2},           {"the same days twice", {tueWed, monToWedTwoLeft}, 2},
        {"over a weekend", {overWeekend}, 2},  {"three members", {tueWed, overWeekend, done}, 4},
        {"nothing left", {done, alsoDone}, 0},
    };
    RemainingDurationColumn const column;
    for (auto const& c : cases)
        expectSpan(group(column, c.members), c.count, c.name);
}

TEST_F(ProgressColumnsTest, MaskGroupRowsThatCannotBeCountedAreEmpty)
{
    Activity const* const days3 = add(withTotalFloat(progressTask("A1", 1, 3, 3), 2));
    // This task is measured in hours and has its own dates, so the mixed group below is emptied by
    // the clash of units and not by missing dates.
    Activity hoursTask("A2", Hours);
    hoursTask.setCurrentStart(progressJune(1));
    hoursTask.setCurrentFinish(progressJune(1) + pt::hours(5));
    Activity const* const hours5 = add(hoursTask);
    Activity const* const unscheduled = add(Activity("A3"));

    // Free float is not in this list because its group row stays empty even for members that could
    // be counted.
    for (auto const& column : {std::shared_ptr<Column>(std::make_shared<TotalFloatColumn>()),
                               std::shared_ptr<Column>(std::make_shared<PathFloatColumn>()),
                               std::shared_ptr<Column>(std::make_shared<RemainingDurationColumn>())}) {
        std::string const label = column->defaultLabel();
        expectProgressEmpty(column->getCombinedCell({}, m_storepoint, nullptr), label + ": empty group");
        expectProgressEmpty(column->getCombinedCell({days3, hours5}, m_storepoint, nullptr), label + ": mixed units");
        expectProgressEmpty(column->getCombinedCell({days3}, nullptr, nullptr), label + ": no storepoint");
        expectProgressEmpty(column->getCombinedCell({unscheduled}, m_storepoint, nullptr), label + ": unscheduled");
    }
    // A member without dates is passed over when another can be counted; the row is empty only
    // when no member is left to count, as in the unscheduled case above.
    expectSpan(group(TotalFloatColumn(), {unscheduled, days3}), 2, "an unscheduled member adds nothing");
}

TEST_F(ProgressColumnsTest, DurationWeightedPercentGroupRows)
{
    // Durations at completion 10, 10 and 0 with 5, 0 and 0 left: 75 %, whatever the milestones.
    Activity const* const halfDone = add(started(progressTask("A1", 1, 12, 10), 5));
    Activity const* const done = add(complete(progressTask("A2", 1, 12, 10)));
    Activity const* const empty = add(progressTask("A3", 1, 1, 0));
    Activity const* const milestone = add(progressOfType("M1", Activity::FinishMilestone));
    Activity finishedMilestone = progressOfType("M2", Activity::FinishMilestone);
    // Only the actual finish is set, with no actual start, and that is enough for the milestone to
    // count as complete.
    finishedMilestone.setActualFinish(progressJune(4));
    Activity const* const milestoneDone = add(finishedMilestone);
    // Three days planned, four left: more work left than planned.
    Activity const* const overrun = add(started(progressTask("A4", 1, 5, 3), 4));
    Activity hoursTask("A5", Hours);
    hoursTask.setOriginalDuration(BaseSpan(5, Hours));
    hoursTask.setDurationAtCompletion(BaseSpan(5, Hours));
    Activity const* const hours = add(hoursTask);

    // Milestones matter only in a group made up of them, where the percent is the share that is
    // complete: one of two gives 50 %. In the overrun case, 1 - 4/3 is about -33 %, so the result
    // is not held at zero.
    struct {
        char const* name;
        std::shared_ptr<Column> column;
        std::vector<Activity const*> members;
        char const* text;
        double fraction;
    } const cases[] = {
        {"three tasks",
         std::make_shared<AtCompletionPercentCompleteColumn>(),
         {halfDone, done, empty, milestone},
         "75%",
         0.75},
        {"one of two milestones",
         std::make_shared<AtCompletionPercentCompleteColumn>(),
         {milestone, milestoneDone},
         "50%",
         0.5},
        {"no milestone complete",
         std::make_shared<OriginalDurationPercentCompleteColumn>(),
         {milestone, milestone},
         "0%",
         0.0},
        {"more left than planned",
         std::make_shared<OriginalDurationPercentCompleteColumn>(),
         {overrun},
         "-33%",
         1.0 - 4.0 / 3.0},
    };
    for (auto const& c : cases)
        expectPercent(group(*c.column, c.members), c.text, c.fraction, c.name);

    // Days and hours cannot be added up.
    for (auto const& column : percentColumns()) {
        // The physical percent is left out of the mixed units check because its group row does not
        // add durations, so differing units do not stop it.
        if (dynamic_cast<PhysicalPercentCompleteColumn const*>(column.get()) == nullptr)
            expectProgressEmpty(group(*column, {halfDone, hours}),
                        std::string(column->defaultLabel()) + ": mixed units");
        expectProgressEmpty(group(*column, {}), std::string(column->defaultLabel()) + ": empty group");
    }
}

// The mean is (0.2 + 0.5) / 2 = 0.35. The durations of 3 and 10 days differ on purpose: weighing
// by them would give 5.6 / 13, about 43 %, so the two rules cannot be confused.
TEST_F(ProgressColumnsTest, PhysicalPercentGroupRowIsThePlainMean)
{
    Activity low = progressTask("A1", 1, 3, 3);
    low.setPhysicalPercentComplete(percent_t(0.2));
    Activity high = progressTask("A2", 1, 12, 10);
    high.setPhysicalPercentComplete(percent_t(0.5));
    // Not weighed by duration: 35 %, not 45 %.
    expectPercent(group(PhysicalPercentCompleteColumn(), {add(low), add(high)}), "35%", 0.35, "mean");
}

TEST_F(ProgressColumnsTest, FloatColumnsTakeNoValue)
{
    Activity* const activity = m_manager.createActivity(withTotalFloat(progressTask("A1", 1, 3, 3), 2));
    for (auto const& column : floatColumns()) {
        // No value, a span of the right type and a percent are all refused, so the refusal does
        // not depend on what is offered.
        for (boost::optional<CellValue> const& value :
             {boost::optional<CellValue>(), boost::optional<CellValue>(CellValue(progressDays(5))),
              boost::optional<CellValue>(CellValue(percent_t(0.5)))})
            EXPECT_FALSE(column->apply(activity, m_storepoint, value)) << column->defaultLabel();
    }
    EXPECT_EQ(activity->getTotalFloat(), progressDays(2));
}

// A write that changes nothing reports false, so that the command records no empty undo step.
TEST_F(ProgressColumnsTest, RemainingDurationWrites)
{
    Activity* const activity = m_manager.createActivity(started(progressTask("A1", 1, 5, 5), 3));
    RemainingDurationColumn const column;

    EXPECT_TRUE(column.apply(activity, m_storepoint, CellValue(progressDays(2))));
    EXPECT_EQ(activity->getRemainingDuration(), progressDays(2));

    // These cases run in turn on one activity and share the two days written above. Each must
    // leave that value as it is, so a case that changed it would also disturb the ones after it.
    struct {
        char const* name;
        boost::optional<CellValue> value;
    } const refused[] = {
        {"the same value", CellValue(progressDays(2))},
        // The setter refuses a negative duration with its log line.
        {"a negative span", CellValue(progressDays(-2))},
        {"another unit", CellValue(BaseSpan(2, Hours))},
        {"a percent", CellValue(percent_t(0.5))},
        {"no value", boost::none},
    };
    for (auto const& c : refused) {
        EXPECT_FALSE(column.apply(activity, m_storepoint, c.value)) << c.name;
        EXPECT_EQ(activity->getRemainingDuration(), progressDays(2)) << c.name;
        // A refused write must not finish the activity as a side effect.
        EXPECT_FALSE(activity->hasActualFinish()) << c.name;
    }

    // A complete activity keeps nothing left, whatever it is given.
    Activity* const done = m_manager.createActivity(complete(progressTask("A2", 1, 5, 5)));
    EXPECT_FALSE(column.apply(done, m_storepoint, CellValue(progressDays(4))));
    EXPECT_EQ(done->getRemainingDuration(), progressDays(0));

    // An unstarted activity keeps reading its original duration as the work left: nothing it shows changes.
    Activity* const unstarted = m_manager.createActivity(progressTask("A3", 1, 5, 5));
    EXPECT_FALSE(column.apply(unstarted, m_storepoint, CellValue(progressDays(3))));
    EXPECT_EQ(unstarted->getRemainingDuration(), progressDays(5));
}

TEST_F(ProgressColumnsTest, PercentWrites)
{
    Activity* const activity = m_manager.createActivity(started(progressTask("A1", 1, 4, 4), 4));
    AtCompletionPercentCompleteColumn const atCompletion;
    // Writing a percent changes the remaining duration: half of four days leaves 2. The write of
    // 75 % of the original four days further down leaves 1.
    EXPECT_TRUE(atCompletion.apply(activity, m_storepoint, CellValue(percent_t(0.5))));
    EXPECT_EQ(activity->getRemainingDuration(), progressDays(2));
    EXPECT_FALSE(atCompletion.apply(activity, m_storepoint, CellValue(percent_t(0.5)))) << "the same value";

    OriginalDurationPercentCompleteColumn const original;
    EXPECT_TRUE(original.apply(activity, m_storepoint, CellValue(percent_t(0.75))));
    EXPECT_EQ(activity->getRemainingDuration(), progressDays(1));

    // Out of range: the setter logs the value and changes nothing, so nothing is reported changed.
    Activity* const unstarted = m_manager.createActivity(progressTask("A2", 1, 4, 4));
    // The casts give both list entries the same pointer type, which the braced list needs to be
    // deduced.
    for (Column const* column :
         {static_cast<Column const*>(&atCompletion), static_cast<Column const*>(&original)}) {
        EXPECT_FALSE(column->apply(unstarted, m_storepoint, CellValue(percent_t(1.5))))
            << column->defaultLabel();
        EXPECT_TRUE(unstarted->isUnstarted());
        // Reads the stored value on purpose. The plain getter answers with the original duration
        // while an activity is unstarted, so it would show four days even if the write had gone
        // through.
        EXPECT_EQ(unstarted->getStoredRemainingDuration(), progressDays(4));
    }

    // The physical percent is the user's to state, in any range.
    PhysicalPercentCompleteColumn const physical;
    EXPECT_TRUE(physical.apply(unstarted, m_storepoint, CellValue(percent_t(1.5))));
    EXPECT_DOUBLE_EQ(unstarted->getPhysicalPercentComplete().value(), 1.5);
    EXPECT_FALSE(physical.apply(unstarted, m_storepoint, CellValue(percent_t(1.5))));

    // A fraction that is no number is no percent, for any of the three; nor is a span.
    for (auto const& column : percentColumns()) {
        // NaN compares unequal even to itself, so a mere comparison with the stored value would
        // report a change on each write. It has to be turned away before that.
        EXPECT_FALSE(column->apply(unstarted, m_storepoint,
                                   CellValue(percent_t(std::numeric_limits<double>::quiet_NaN()))))
            << column->defaultLabel();
        EXPECT_FALSE(column->apply(unstarted, m_storepoint, CellValue(progressDays(1)))) << column->defaultLabel();
        EXPECT_FALSE(column->apply(unstarted, m_storepoint, boost::none)) << column->defaultLabel();
    }
    // The refused writes leave the 150 % from before the loop in place, and the remaining duration
    // still at its four days.
    EXPECT_DOUBLE_EQ(unstarted->getPhysicalPercentComplete().value(), 1.5);
    EXPECT_EQ(unstarted->getStoredRemainingDuration(), progressDays(4));
}

TEST(ProgressColumnsSortTest, FloatsSortByTheStoredCountWhateverTheCellShows)
{
    // The cells of the flag and the hammock show N/A and that of the complete task is empty, yet
    // the stored floats 5, 1 and 3 decide where they go.
    Activity const flag = withTotalFloat(progressOfType("FLAG", Activity::StartFlag), 5);
    Activity const hammock = withTotalFloat(progressOfType("HAMMOCK", Activity::Hammock), 1);
    Activity const done = withTotalFloat(complete(progressTask("DONE", 1, 3, 3)), 3);
    Activity const task3 = withTotalFloat(progressTask("TASK", 1, 3, 3), 3);

    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        {true, {"HAMMOCK", "DONE", "TASK", "FLAG"}},
        // Equal floats keep their order in both directions.
        {false, {"FLAG", "DONE", "TASK", "HAMMOCK"}},
    };
    for (auto const& c : cases) {
        std::vector<Activity const*> activities{&flag, &done, &hammock, &task3};
        // The sort has to be stable in each direction, so descending order is not the ascending
        // one reversed: DONE stays before TASK, as in the input.
        TotalFloatColumn().sort(activities, c.ascending, nullptr, nullptr);
        EXPECT_EQ(progressIds(activities), c.expected) << "ascending " << c.ascending;
    }
}

TEST(ProgressColumnsSortTest, RemainingAndPercentSorts)
{
    Activity const twoLeft = started(progressTask("TWO", 1, 5, 5), 2);
    Activity const fourLeft = started(progressTask("FOUR", 1, 5, 5), 4);
    Activity const twoLeftToo = started(progressTask("TWO2", 1, 5, 5), 2);

    std::vector<Activity const*> activities{&fourLeft, &twoLeft, &twoLeftToo};
    // The three sorts work on the same vector, each starting from the order the last one left. Two
    // of five days left is 60 % complete and four left is 20 %, so ascending by days left and
    // descending by percent give the same order.
    RemainingDurationColumn().sort(activities, true, nullptr, nullptr);
    EXPECT_EQ(progressIds(activities), (std::vector<wxString>{"TWO", "TWO2", "FOUR"}));
    AtCompletionPercentCompleteColumn().sort(activities, false, nullptr, nullptr);
    EXPECT_EQ(progressIds(activities), (std::vector<wxString>{"TWO", "TWO2", "FOUR"}));
    AtCompletionPercentCompleteColumn().sort(activities, true, nullptr, nullptr);
    EXPECT_EQ(progressIds(activities), (std::vector<wxString>{"FOUR", "TWO", "TWO2"}));
}

TEST(ProgressColumnsSortTest, PercentThatIsNoNumberSortsLastInBothDirections)
{
    Activity low("LOW");
    low.setPhysicalPercentComplete(percent_t(0.1));
    Activity high("HIGH");
    high.setPhysicalPercentComplete(percent_t(0.9));
    Activity broken("NAN");
    broken.setPhysicalPercentComplete(percent_t(std::numeric_limits<double>::quiet_NaN()));

    // A plain reversal of the ascending order would bring NaN and null to the front when
    // descending. Both must stay at the end, with null after NaN.
    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        {true, {"LOW", "HIGH", "NAN", "null"}},
        {false, {"HIGH", "LOW", "NAN", "null"}},
    };
    for (auto const& c : cases) {
        std::vector<Activity const*> activities{&broken, nullptr, &high, &low};
        PhysicalPercentCompleteColumn().sort(activities, c.ascending, nullptr, nullptr);
        EXPECT_EQ(progressIds(activities), c.expected) << "ascending " << c.ascending;
    }
    // The comparison ranks a number before NaN and never NaN before a number. With the built-in
    // operator both would be false, NaN would seem equal to each number, and the ordering would no
    // longer be consistent.
    EXPECT_TRUE(activity_physical_percent_complete_less(&high, &broken));
    EXPECT_FALSE(activity_physical_percent_complete_less(&broken, &low));
}

} // namespace
