/*
 * Checks three table columns that show an activity's original duration, its duration at completion
 * and the work already done. The helpers build activities on fixed days of June 2015. Tests that
 * use no fixture pass null storepoints, because single cells, variances and sorting are expected
 * to work from the activities alone. Group rows and writes have to place work on a calendar, so
 * their tests use a fixture whose storepoint has a Monday to Friday default calendar. There,
 * activities must first be added to the manager, and the pointer it returns is what goes to the
 * columns.
 */
#include "columns/durationcolumns.h"

#include <cstdint>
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

// 1 June 2015 is a Monday; the storepoint's default calendar works Monday to Friday.
pt::ptime june(int day)
{
    // No time of day is given, so this is midnight at the start of the day. A finish at june(4)
    // therefore means that work ends with 3 June.
    return pt::ptime(gr::date(2015, 6, day));
}

BaseSpan days(int count)
{
    return BaseSpan(count, Days);
}

// Takes the days off, not the working days: an empty list gives a calendar that works all seven
// days, and a list of all seven gives one without any work.
std::shared_ptr<schedule::Calendar> calendarWithout(std::vector<gr::greg_weekday> const& offDays)
{
    auto calendar = std::make_shared<schedule::Calendar>("Test");
    for (gr::greg_weekday const& day : offDays)
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(day));
    return calendar;
}

// An unstarted Task planned from the start of one day to the end of another, its durations the working
// days between.
Activity task(char const* id, int firstDay, int lastDay, int duration)
{
    Activity activity(id);
    activity.setCurrentStart(june(firstDay));
    // The finish is exclusive, hence the midnight after the last day: a task from day 1 to day 3
    // runs from june(1) to june(4).
    activity.setCurrentFinish(june(lastDay + 1));
    // The duration is stored as passed and not checked against the dates, so callers must leave
    // out the weekend themselves: 4 to 9 June is 4 days, not 6.
    activity.setOriginalDuration(days(duration));
    activity.setDurationAtCompletion(days(duration));
    // Remaining equals the duration at completion, which leaves an actual duration of 0 until a
    // test lowers it.
    activity.setRemainingDuration(days(duration));
    return activity;
}

// Reduces a list of activities to their IDs in the same order, so that a sort result can be
// compared with a literal list and a failure prints readable names.
std::vector<wxString> durationIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

std::vector<std::shared_ptr<Column>> durationColumns()
{
    return {std::make_shared<OriginalDurationColumn>(), std::make_shared<DurationAtCompletionColumn>(),
            std::make_shared<ActualDurationColumn>()};
}

// Owns a storepoint and its activity manager, with Saturday and Sunday off by default. Tests that
// need another calendar assign it to the single activity.
class DurationColumnsTest : public ::testing::Test {
protected:
    DurationColumnsTest() { m_manager.setDefaultCalendar(calendarWithout({gr::Saturday, gr::Sunday})); }

    // Returns the manager's activity, which is the one to pass on to assignCalendar and the
    // columns. The null check does not stop the test, so a failed creation is reported here and
    // the null pointer still returned.
    Activity* add(Activity const& activity)
    {
        Activity* const added = m_manager.createActivity(activity);
        EXPECT_NE(added, nullptr);
        return added;
    }

    // Must be declared before m_manager: members are initialised in this order, and the reference
    // below is bound through this pointer.
    std::shared_ptr<Storepoint> m_storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    ActivityManager& m_manager = *m_storepoint->activityManager();
};

TEST(DurationColumnsLabelsTest, LabelsFlagsAndValueType)
{
    struct {
        std::shared_ptr<Column> column;
        char const* label;
        // 13 is 12 with the lowest bit added, so Original Duration differs from the other two in
        // exactly that bit.
        unsigned flags;
    } const cases[] = {
        {std::make_shared<OriginalDurationColumn>(), "Original Duration", 13},
        {std::make_shared<DurationAtCompletionColumn>(), "Duration At Completion", 12},
        {std::make_shared<ActualDurationColumn>(), "Actual Duration", 12},
    };
    for (auto const& c : cases) {
        EXPECT_STREQ(c.column->defaultLabel(), c.label);
        EXPECT_EQ(c.column->flags, c.flags) << c.label;
        // Every span column exchanges values with every other.
        EXPECT_TRUE(c.column->typeApplies(std::make_shared<OriginalDurationColumn>())) << c.label;
        // The copy must be a separate object of the same kind, which is seen from its address,
        // label and flags.
        std::shared_ptr<Column> const copy = c.column->deserializeCopy();
        EXPECT_NE(copy.get(), c.column.get());
        EXPECT_STREQ(copy->defaultLabel(), c.label);
        EXPECT_EQ(copy->flags, c.flags);
    }
}

TEST(DurationColumnsCellTest, EachColumnShowsItsOwnDurationAsACountWithItsUnitUnlessDays)
{
    // Five days planned, six at completion, two of them left.
    Activity started = task("A10", 1, 8, 5);
    started.setDurationAtCompletion(days(6));
    started.setActualStart(june(1));
    // Actual duration is the duration at completion less the remaining one, here 6 - 2 = 4. The
    // three numbers 5, 6 and 4 differ, so a column reading the wrong field would be noticed.
    started.setRemainingDuration(days(2));
    Activity milestone("M1");
    milestone.setType(Activity::FinishMilestone);
    // Lengths of other units than days say their unit, so that 36 hours beside 12 days do not read as days.
    Activity cure("A20", Hours);
    cure.setOriginalDuration(BaseSpan(36, Hours));
    cure.setDurationAtCompletion(BaseSpan(36, Hours));
    Activity check("A30", schedule::Minutes);
    check.setOriginalDuration(BaseSpan(90, schedule::Minutes));

    struct {
        std::shared_ptr<Column> column;
        Activity const* activity;
        char const* text;
        BaseSpan span;
    } const cases[] = {
        {std::make_shared<OriginalDurationColumn>(), &started, "5", days(5)},
        {std::make_shared<DurationAtCompletionColumn>(), &started, "6", days(6)},
        {std::make_shared<ActualDurationColumn>(), &started, "4", days(4)},
        {std::make_shared<OriginalDurationColumn>(), &milestone, "0", days(0)},
        {std::make_shared<ActualDurationColumn>(), &milestone, "0", days(0)},
        {std::make_shared<OriginalDurationColumn>(), &cure, "36 h", BaseSpan(36, Hours)},
        {std::make_shared<DurationAtCompletionColumn>(), &cure, "36 h", BaseSpan(36, Hours)},
        {std::make_shared<OriginalDurationColumn>(), &check, "90 min", BaseSpan(90, schedule::Minutes)},
    };
    for (auto const& c : cases) {
        // The storepoint is null: the text and value of a single row need no calendar.
        CellData const cell = c.column->getCell(c.activity, nullptr, nullptr);
        EXPECT_EQ(cell.text, c.text) << c.column->defaultLabel();
        // Has to be an ASSERT, since the next check dereferences the optional.
        ASSERT_TRUE(cell.value.is_initialized());
        EXPECT_EQ(std::get<BaseSpan>(*cell.value), c.span) << c.column->defaultLabel();
        EXPECT_EQ(cell.alignment, HAlign::Right);
        EXPECT_FALSE(cell.dimmed);
    }
}

TEST(DurationColumnsCellTest, VarianceIsThisActivitysCountLessTheOthers)
{
    Activity const five = task("A10", 1, 5, 5);
    Activity const three = task("A10", 1, 3, 3);
    Activity hours("A10", Hours);
    hours.setOriginalDuration(BaseSpan(5, Hours));
    Activity zeroHours("A10", Hours);
    zeroHours.setOriginalDuration(BaseSpan(0, Hours));

    struct {
        Activity const* activity;
        Activity const* other;
        char const* text;
        // None stands for a cell that must have neither text nor value.
        boost::optional<BaseSpan> value;
    } const cases[] = {
        {&five, &three, "2", days(2)},
        {&three, &five, "-2", days(-2)},
        // 5 hours less 3 days is not 2 of anything.
        {&hours, &three, "", boost::none},
        // Nothing less 3 days is -3 days, in any unit.
        {&zeroHours, &three, "-3", days(-3)},
    };
    OriginalDurationColumn const column;
    for (auto const& c : cases) {
        // The first activity is the minuend: 5 days against 3 gives 2, and swapped it gives -2.
        CellData const cell = column.getVarianceCell(c.activity, nullptr, c.other, nullptr, nullptr);
        EXPECT_EQ(cell.text, c.text);
        if (c.value) {
            ASSERT_TRUE(cell.value.is_initialized());
            EXPECT_EQ(std::get<BaseSpan>(*cell.value), *c.value);
            EXPECT_EQ(cell.alignment, HAlign::Right);
        } else {
            EXPECT_FALSE(cell.value.is_initialized());
        }
    }
}

TEST(DurationColumnsCellTest, VarianceThatDoesNotFitACountIsEmpty)
{
    Activity high("A1");
    // The largest 32-bit count less -1 is 2147483648, one more than the type can hold. The cell
    // must stay empty instead of showing a wrapped negative number.
    high.setOriginalDuration(days(std::numeric_limits<std::int32_t>::max()));
    Activity low("A1");
    low.setOriginalDuration(days(-1));
    CellData const cell = OriginalDurationColumn().getVarianceCell(&high, nullptr, &low, nullptr, nullptr);
    EXPECT_TRUE(cell.text.empty());
    EXPECT_FALSE(cell.value.is_initialized());
}

// Each working day covered by at least one member counts once.
TEST_F(DurationColumnsTest, GroupRowCountsTheWorkingDaysOfTheUnionOfTheMembersSpans)
{
    Activity* const monToWed = add(task("A1", 1, 3, 3));
    Activity* const monToWedAgain = add(task("A2", 1, 3, 3));
    Activity* const tuesday = add(task("A3", 2, 2, 1));
    // Together with Monday to Wednesday this gives 3 + 1 = 4. Counting from the earliest start to
    // the latest finish would give 5, as it would include Thursday.
    Activity* const friday = add(task("A4", 5, 5, 1));
    // Thursday to Tuesday: the weekend is not work.
    Activity* const overWeekend = add(task("A5", 4, 9, 4));

    struct {
        std::vector<Activity const*> group;
        int count;
    } const cases[] = {
        {{monToWed}, 3},
        {{monToWed, monToWedAgain}, 3},
        {{monToWed, tuesday}, 3},
        // Thursday lies between them and belongs to neither.
        {{monToWed, friday}, 4},
        {{friday, monToWed}, 4},
        {{overWeekend}, 4},
        {{monToWed, overWeekend}, 7},
    };
    for (auto const& column : durationColumns()) {
        // These members are unstarted, so their actual durations are 0 and the expected counts do
        // not hold for that column. It has its own group test.
        if (dynamic_cast<ActualDurationColumn const*>(column.get()))
            continue;
        for (auto const& c : cases) {
            CellData const cell = column->getCombinedCell(c.group, m_storepoint, nullptr);
            // Taking the first ID for the message relies on every group above having at least one
            // member.
            EXPECT_EQ(cell.text, std::to_string(c.count)) << column->defaultLabel() << " " << durationIds(c.group)[0];
            ASSERT_TRUE(cell.value.is_initialized());
            EXPECT_EQ(std::get<BaseSpan>(*cell.value), days(c.count));
            EXPECT_EQ(cell.alignment, HAlign::Right);
        }
    }
}

TEST_F(DurationColumnsTest, GroupRowLaysEachMemberOnItsOwnCalendar)
{
    // Friday plus two days on a seven-day calendar works through the weekend.
    Activity* const weekendWorker = add(task("A1", 5, 6, 2));
    ASSERT_TRUE(m_manager.assignCalendar(weekendWorker, calendarWithout({})));
    Activity* const monday = add(task("A2", 8, 8, 1));
    // Friday 5, Saturday 6 and Monday 8 make 3. Laid on the default calendar, the first task would
    // take Friday and Monday, and the union would be only 2.
    CellData const cell =
        OriginalDurationColumn().getCombinedCell({weekendWorker, monday}, m_storepoint, nullptr);
    EXPECT_EQ(cell.text, "3");
}

TEST_F(DurationColumnsTest, ActualDurationGroupRowLaysTheWorkDoneFromTheCurrentStart)
{
    Activity started = task("A1", 1, 5, 5);
    started.setActualStart(june(1));
    // 5 - 3 = 2 days are done, laid from Monday 1 June. The unstarted member spans the same week
    // but contributes no work, so the row shows 2 and not 5.
    started.setRemainingDuration(days(3));
    Activity* const member = add(started);
    Activity* const unstarted = add(task("A2", 1, 5, 5));
    CellData const cell = ActualDurationColumn().getCombinedCell({member, unstarted}, m_storepoint, nullptr);
    EXPECT_EQ(cell.text, "2");
}

TEST_F(DurationColumnsTest, GroupRowsThatCannotBeCountedAreEmpty)
{
    Activity* const days3 = add(task("A1", 1, 3, 3));
    Activity hoursTask("A2", Hours);
    hoursTask.setCurrentStart(june(1));
    hoursTask.setCurrentFinish(june(1) + pt::hours(5));
    hoursTask.setOriginalDuration(BaseSpan(5, Hours));
    Activity* const hours5 = add(hoursTask);
    // Has neither start nor finish, unlike the activities made by task().
    Activity* const unscheduled = add(Activity("A3"));

    struct {
        char const* name;
        std::vector<Activity const*> group;
        std::shared_ptr<Storepoint> storepoint;
    } const cases[] = {
        {"empty group", {}, m_storepoint},
        {"mixed units", {days3, hours5}, m_storepoint},
        {"no storepoint", {days3}, nullptr},
        {"nobody scheduled", {unscheduled}, m_storepoint},
    };
    for (auto const& column : durationColumns()) {
        for (auto const& c : cases) {
            CellData const cell = column->getCombinedCell(c.group, c.storepoint, nullptr);
            EXPECT_TRUE(cell.text.empty()) << column->defaultLabel() << ": " << c.name;
            EXPECT_FALSE(cell.value.is_initialized()) << column->defaultLabel() << ": " << c.name;
        }
    }
    // An unscheduled member has no place on a calendar and adds nothing.
    EXPECT_EQ(OriginalDurationColumn().getCombinedCell({unscheduled, days3}, m_storepoint, nullptr).text,
              "3");
}

// Two billion still fits a 32-bit count, so the number itself is valid. As days it is over five
// million years, far past the year 9999 where Boost's dates end, and the row must give up instead
// of laying it out.
TEST_F(DurationColumnsTest, GroupRowOfAnAbsurdDurationIsEmptyRatherThanAHugeMask)
{
    Activity damaged = task("A1", 1, 3, 3);
    damaged.setOriginalDuration(days(2'000'000'000));
    Activity* const member = add(damaged);
    EXPECT_TRUE(OriginalDurationColumn().getCombinedCell({member}, m_storepoint, nullptr).text.empty());
}

TEST_F(DurationColumnsTest, OriginalDurationKeepsTheStartAndMovesTheFinishOnTheCalendar)
{
    Activity* const activity = add(task("A1", 1, 3, 3));
    OriginalDurationColumn const column;
    EXPECT_TRUE(column.apply(activity, m_storepoint, CellValue(days(5))));
    EXPECT_EQ(activity->getOriginalDuration(), days(5));
    EXPECT_EQ(activity->getCurrentStart(), june(1));
    // Five days from Monday end with Friday, so the finish is Saturday's midnight and is not
    // pushed on to Monday.
    EXPECT_EQ(activity->getCurrentFinish(), june(6));

    // Over the weekend.
    EXPECT_TRUE(column.apply(activity, m_storepoint, CellValue(days(7))));
    // Monday to Friday gives 5 days, and Monday 8 and Tuesday 9 June the other 2, so the finish is
    // the midnight after the 9th.
    EXPECT_EQ(activity->getCurrentFinish(), june(10));
    EXPECT_EQ(column.getCell(activity, m_storepoint, nullptr).text, "7");
}

// A write that changes nothing must say so, or the command would record an empty undo step.
TEST_F(DurationColumnsTest, OriginalDurationWriteThatChangesNothingIsNoChange)
{
    Activity* const activity = add(task("A1", 1, 3, 3));
    OriginalDurationColumn const column;
    EXPECT_FALSE(column.apply(activity, m_storepoint, CellValue(days(3))));
    // Fill Cell from an activity with the same duration.
    Activity* const same = add(task("A2", 8, 10, 3));
    // This overload takes the source first and the activity to change second. The two lie a week
    // apart, which shows that the durations are compared and not the dates.
    EXPECT_FALSE(column.apply(same, activity, m_storepoint, nullptr));
    Activity* const longer = add(task("A3", 1, 5, 5));
    EXPECT_TRUE(column.apply(longer, activity, m_storepoint, nullptr));
    // Only the duration is taken from the source; the finish follows from the target's own start,
    // 1 June plus 5 working days.
    EXPECT_EQ(activity->getCurrentFinish(), june(6));
}

TEST_F(DurationColumnsTest, OriginalDurationRefusesWhatItCannotTake)
{
    Activity* const activity = add(task("A1", 1, 3, 3));
    // A copy taken before any write, since the checks below need the old values while the activity
    // itself is passed to apply.
    Activity const before(*activity);
    struct {
        char const* name;
        boost::optional<CellValue> value;
        std::shared_ptr<Storepoint> storepoint;
    } const cases[] = {
        {"no value", boost::none, m_storepoint},
        {"a text", CellValue(wxString("5")), m_storepoint},
        {"a percent", CellValue(percent_t(0.5)), m_storepoint},
        // 5 hours read as the activity's unit would be 5 days.
        {"another unit", CellValue(BaseSpan(5, Hours)), m_storepoint},
        // Without the storepoint the activity's calendar is unknown.
        {"no storepoint", CellValue(days(5)), nullptr},
    };
    for (auto const& c : cases) {
        // A refusal must return false and also leave both duration and finish as they were, so
        // that the two cannot drift apart.
        EXPECT_FALSE(OriginalDurationColumn().apply(activity, c.storepoint, c.value)) << c.name;
        EXPECT_EQ(activity->getOriginalDuration(), before.getOriginalDuration()) << c.name;
        EXPECT_EQ(activity->getCurrentFinish(), before.getCurrentFinish()) << c.name;
    }
    // Both elements are converted to the base pointer because a braced list in a range-for needs a
    // single element type.
    for (auto const& column : {std::shared_ptr<Column>(std::make_shared<DurationAtCompletionColumn>()),
                               std::shared_ptr<Column>(std::make_shared<ActualDurationColumn>())}) {
        // The same value and storepoint are accepted by Original Duration, so the refusal comes
        // from the column: neither of these two can be written.
        EXPECT_FALSE(column->apply(activity, m_storepoint, CellValue(days(5)))) << column->defaultLabel();
        EXPECT_EQ(activity->getDurationAtCompletion(), days(3));
    }
}

// With all seven weekdays off there is no day on which 5 days of work could end. The write has to
// fail as a whole, or the new duration would stand beside the old finish.
TEST_F(DurationColumnsTest, OriginalDurationOnACalendarWithoutWorkIsRefusedAndChangesNothing)
{
    Activity* const activity = add(task("A1", 1, 3, 3));
    ASSERT_TRUE(m_manager.assignCalendar(
        activity, calendarWithout({gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday,
                                   gr::Saturday, gr::Sunday})));
    EXPECT_FALSE(OriginalDurationColumn().apply(activity, m_storepoint, CellValue(days(5))));
    EXPECT_EQ(activity->getOriginalDuration(), days(3));
    EXPECT_EQ(activity->getCurrentFinish(), june(4));
}

TEST(DurationColumnsSortTest, SortsByTheSignedCountInBothDirectionsTiesKeepingTheirOrder)
{
    Activity fiveHours("H5", Hours);
    fiveHours.setOriginalDuration(BaseSpan(5, Hours));
    Activity const threeDays = task("D3", 1, 3, 3);
    Activity const threeDaysToo = task("D3b", 1, 3, 3);
    Activity negative = task("N", 1, 3, 3);
    // A negative count must sort before 3; read as unsigned it would come last.
    negative.setOriginalDuration(days(-1));

    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {
        // Counts compared without their units: 3 days before 5 hours.
        {true, {"N", "D3", "D3b", "H5"}},
        {false, {"H5", "D3", "D3b", "N"}},
    };
    for (auto const& c : cases) {
        // Rebuilt for each direction because sort reorders the list in place. D3 stands before D3b
        // here and must do so in both results, so descending is not simply the ascending list
        // reversed.
        std::vector<Activity const*> activities{&fiveHours, &threeDays, &negative, &threeDaysToo};
        OriginalDurationColumn().sort(activities, c.ascending, nullptr, nullptr);
        EXPECT_EQ(durationIds(activities), c.expected) << "ascending " << c.ascending;
    }
}

TEST(DurationColumnsSortTest, ActualDurationSortsByTheWorkDoneNotTheDurationAtCompletion)
{
    Activity longButFresh = task("LONG", 1, 12, 10);
    longButFresh.setActualStart(june(1));
    // LONG has 10 - 9 = 1 day done and SHORT 3 - 1 = 2, so the order by work done is the opposite
    // of the order by duration at completion, 10 against 3.
    longButFresh.setRemainingDuration(days(9));
    Activity shortButDone = task("SHORT", 1, 3, 3);
    shortButDone.setActualStart(june(1));
    shortButDone.setRemainingDuration(days(1));

    std::vector<Activity const*> activities{&shortButDone, &longButFresh};
    ActualDurationColumn().sort(activities, true, nullptr, nullptr);
    EXPECT_EQ(durationIds(activities), (std::vector<wxString>{"LONG", "SHORT"}));
    // Sorts the list as the first sort left it, LONG before SHORT, so both sorts have to move
    // something to pass.
    DurationAtCompletionColumn().sort(activities, true, nullptr, nullptr);
    EXPECT_EQ(durationIds(activities), (std::vector<wxString>{"SHORT", "LONG"}));
}

} // namespace
