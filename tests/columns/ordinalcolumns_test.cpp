/*
 * Checks the columns that show a date as a number counted from the project start, in two families.
 * Calendar ordinals count elapsed units and carry a period of dates; working ordinals count
 * working time on the activity's own calendar and carry a span. The fixture supplies the project
 * start, a five-day default calendar and a seven-day one. Calendar cells are mostly read from
 * local activities, while the activities whose working ordinals are shown or written first go into
 * the manager, which holds the calendars. Apply tests then send ordinals back and check the dates
 * that result.
 */
#include "columns/ordinalcolumns.h"

#include <functional>
#include <string>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::RealBasePeriod;

// The project starts on Monday 2 March 2015.
pt::ptime ordinalMarch(int day, int hour = 0)
{
    // A finish is written as the midnight that ends its last day, so ordinalMarch(7) as a finish
    // means the end of Friday the 6th. As a start the same instant is the beginning of Saturday.
    return pt::ptime(gr::date(2015, 3, day), pt::hours(hour));
}

// For dates before the project start. February 2015 has 28 days, so the 27th is the Friday and the
// 28th the Saturday just before it.
pt::ptime ordinalFebruary(int day)
{
    return pt::ptime(gr::date(2015, 2, day));
}

// Ordinal 0 falls on this day. It is a Monday, so the first five working days are the 2nd to the
// 6th.
pt::ptime const projectStart = ordinalMarch(2);

// A Task with its current, early and late dates over one span.
Activity ordinalTask(wxString const& id, pt::ptime const& start, pt::ptime const& finish,
              schedule::BaseUnit unit = schedule::Days)
{
    // The unit is more than decoration: calendar ordinals are counted in it, as the case with
    // weeks shows.
    Activity activity(id, unit);
    activity.setCurrentStart(start);
    activity.setCurrentFinish(finish);
    // Five days whatever start and finish are passed, so the stored duration need not match the
    // span between them. Tests that write an ordinal rely on this length when the other end moves.
    activity.setOriginalDuration(BaseSpan(5, schedule::Days));
    activity.setDurationAtCompletion(BaseSpan(5, schedule::Days));
    // Early and late dates repeat the current ones, so one pair of arguments serves all the
    // columns that read them. Actual dates stay unset until a test adds them.
    activity.setEarlyStart(start);
    activity.setEarlyFinish(finish);
    activity.setLateStart(start);
    activity.setLateFinish(finish);
    return activity;
}

// All but the actual dates are filled in, so a blank or N/A cell comes from the type and not from
// a missing date.
Activity ofType(Activity::Type type)
{
    Activity activity = ordinalTask("K", ordinalMarch(2), ordinalMarch(7));
    activity.setType(type);
    return activity;
}

// Has current dates but no early or late ones, as before the first scheduling run. Early and late
// columns then show Unscheduled.
Activity neverScheduled()
{
    Activity activity("N");
    activity.setCurrentStart(ordinalMarch(2));
    activity.setCurrentFinish(ordinalMarch(7));
    return activity;
}

// The result points into the given vector, which must outlive it and must not grow or be reordered
// meanwhile.
std::vector<Activity const*> pointers(std::vector<Activity> const& activities)
{
    std::vector<Activity const*> result;
    for (Activity const& activity : activities)
        result.push_back(&activity);
    return result;
}

// Gives the IDs in list order for comparing sort results.
std::vector<wxString> ordinalIds(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

// The members are built in the order they are declared, and the constructor then connects them.
// Each test gets its own set, so clearing the project start in one does not affect another.
class OrdinalColumnsTest : public ::testing::Test {
protected:
    OrdinalColumnsTest()
    {
        // Saturday and Sunday become days off on this calendar only. The seven-day calendar gets
        // none and so counts each day.
        m_fiveDay->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
        m_fiveDay->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
        m_manager.addCalendar(m_fiveDay);
        m_manager.addCalendar(m_sevenDay);
        // Activities without a calendar of their own are counted on the five-day week, which most
        // of the expected numbers below assume.
        m_manager.setDefaultCalendar(m_fiveDay);
        m_storepoint->setProjectStart(projectStart);
    }

    // Returns the manager's activity. Later changes and checks must go through this pointer, since
    // the argument is only its model.
    Activity* add(Activity const& activity) { return m_manager.createActivity(activity); }

    // Works for activities outside the manager as well, which is enough for the calendar ordinals
    // tested with it.
    CellData cell(Column const& column, Activity const& activity) const
    {
        return column.getCell(&activity, m_storepoint, m_layout);
    }

    std::shared_ptr<Storepoint> m_storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    // Declared after the storepoint because it is bound to that storepoint's manager. Swapping the
    // two would read a pointer that is not yet set.
    ActivityManager& m_manager = *m_storepoint->activityManager();
    std::shared_ptr<schedule::Calendar> m_fiveDay = std::make_shared<schedule::Calendar>("5 Day");
    std::shared_ptr<schedule::Calendar> m_sevenDay = std::make_shared<schedule::Calendar>("7 Day");
    std::shared_ptr<LayoutData> m_layout = std::make_shared<LayoutData>("Layout", nullptr);
};

// Ordered as current, actual, early and late, with start before finish in each. The label test
// relies on these positions and on the editable columns being the first four.
std::vector<std::shared_ptr<Column>> calendarOrdinalColumns()
{
    return {std::make_shared<CurrentStartCalendarOrdinalColumn>(),
            std::make_shared<CurrentFinishCalendarOrdinalColumn>(),
            std::make_shared<ActualStartCalendarOrdinalColumn>(),
            std::make_shared<ActualFinishCalendarOrdinalColumn>(),
            std::make_shared<EarlyStartCalendarOrdinalColumn>(),
            std::make_shared<EarlyFinishCalendarOrdinalColumn>(),
            std::make_shared<LateStartCalendarOrdinalColumn>(),
            std::make_shared<LateFinishCalendarOrdinalColumn>()};
}

// Same order as the calendar list, so an index names the same date in both families.
std::vector<std::shared_ptr<Column>> workingOrdinalColumns()
{
    return {std::make_shared<CurrentStartWorkingOrdinalColumn>(),
            std::make_shared<CurrentFinishWorkingOrdinalColumn>(),
            std::make_shared<ActualStartWorkingOrdinalColumn>(),
            std::make_shared<ActualFinishWorkingOrdinalColumn>(),
            std::make_shared<EarlyStartWorkingOrdinalColumn>(),
            std::make_shared<EarlyFinishWorkingOrdinalColumn>(),
            std::make_shared<LateStartWorkingOrdinalColumn>(),
            std::make_shared<LateFinishWorkingOrdinalColumn>()};
}

TEST_F(OrdinalColumnsTest, LabelsFlagsAndValueTypes)
{
    char const* const dates[] = {"Current Start", "Current Finish", "Actual Start", "Actual Finish",
                                 "Early Start",   "Early Finish",   "Late Start",   "Late Finish"};
    auto const calendar = calendarOrdinalColumns();
    auto const working = workingOrdinalColumns();
    for (std::size_t i = 0; i < 8; ++i) {
        // The std::string on the right makes this a comparison of characters, although the label
        // itself is a C string.
        EXPECT_EQ(calendar[i]->defaultLabel(), std::string(dates[i]) + " Calendar Ordinal");
        EXPECT_EQ(working[i]->defaultLabel(), std::string(dates[i]) + " Working Ordinal");
        // Current and actual dates can be edited, early and late ones cannot. The two numbers
        // differ in just that one bit.
        EXPECT_EQ(calendar[i]->flags, i < 4 ? 13 : 12) << dates[i];
        EXPECT_EQ(working[i]->flags, i < 4 ? 13 : 12) << dates[i];
        // Calendar ordinals exchange dates only among themselves; working ordinals are spans like durations.
        EXPECT_TRUE(calendar[i]->typeApplies(calendar[7 - i]));
        // Index 7 - i pairs each column with a different one of its family, such as current start
        // with late finish, because i and 7 - i are never equal. The refusals are tried against
        // the other family, and for calendar ordinals also against a plain date column.
        EXPECT_FALSE(calendar[i]->typeApplies(working[i]));
        EXPECT_FALSE(calendar[i]->typeApplies(std::make_shared<CurrentStartColumn>()));
        EXPECT_TRUE(working[i]->typeApplies(working[7 - i]));
        EXPECT_FALSE(working[i]->typeApplies(calendar[i]));
        EXPECT_STREQ(working[i]->deserializeCopy()->defaultLabel(), working[i]->defaultLabel());
        EXPECT_STREQ(calendar[i]->deserializeCopy()->defaultLabel(), calendar[i]->defaultLabel());
    }
}

// ---- Calendar ordinals

TEST_F(OrdinalColumnsTest, CalendarOrdinalsCountCalendarUnitsFromTheProjectStart)
{
    // Actual and current start are the same instant, twelve days after 2 March, so the ordinal
    // reads 12 with the letter A.
    Activity started = ordinalTask("A", ordinalMarch(14), ordinalMarch(20));
    started.setActualStart(ordinalMarch(14));
    // Days are counted by date and not by hours: 17:00 on the first day is still 0, and the day
    // before is -1. In weeks, ten days make one full week, so 1. The finish at midnight on 12
    // March belongs to the 11th, nine days after the 2nd. A start column on a finish milestone has
    // nothing to show and stays blank.
    struct {
        char const* name;
        Activity activity;
        std::shared_ptr<Column> column;
        char const* text;
    } const cases[] = {
        {"on the project start's day", ordinalTask("A", ordinalMarch(2, 17), ordinalMarch(7)),
         std::make_shared<CurrentStartCalendarOrdinalColumn>(), "0"},
        {"the next day", ordinalTask("A", ordinalMarch(3), ordinalMarch(7)), std::make_shared<CurrentStartCalendarOrdinalColumn>(),
         "1"},
        {"the day before", ordinalTask("A", ordinalMarch(1), ordinalMarch(7)),
         std::make_shared<CurrentStartCalendarOrdinalColumn>(), "-1"},
        {"weeks, ten days on", ordinalTask("A", ordinalMarch(12), ordinalMarch(20), schedule::Weeks),
         std::make_shared<CurrentStartCalendarOrdinalColumn>(), "1"},
        {"a finish counts its last instant", ordinalTask("A", ordinalMarch(2), ordinalMarch(12)),
         std::make_shared<CurrentFinishCalendarOrdinalColumn>(), "9"},
        {"actual mark", started, std::make_shared<CurrentStartCalendarOrdinalColumn>(), "12A"},
        {"early start", ordinalTask("A", ordinalMarch(4), ordinalMarch(7)), std::make_shared<EarlyStartCalendarOrdinalColumn>(),
         "2"},
        {"never scheduled", neverScheduled(), std::make_shared<LateFinishCalendarOrdinalColumn>(),
         "Unscheduled"},
        {"hammock", ofType(Activity::Hammock), std::make_shared<LateStartCalendarOrdinalColumn>(), "N/A"},
        {"finish milestone", ofType(Activity::FinishMilestone),
         std::make_shared<CurrentStartCalendarOrdinalColumn>(), ""},
    };
    for (auto const& c : cases) {
        CellData const shown = cell(*c.column, c.activity);
        EXPECT_EQ(shown.text, c.text) << c.name;
        // Three kinds of cell are told apart: a placeholder is dimmed and has no value, a blank is
        // neither dimmed nor valued, and an ordinal has a value and normal text.
        bool const placeholder = shown.text == "Unscheduled" || shown.text == "N/A";
        EXPECT_EQ(shown.dimmed, placeholder) << c.name;
        EXPECT_EQ(shown.value.is_initialized(), !placeholder && !shown.text.empty()) << c.name;
    }

    Activity const activity = ordinalTask("A", ordinalMarch(12, 8), ordinalMarch(20));
    CellData const shown = cell(CurrentStartCalendarOrdinalColumn(), activity);
    ASSERT_TRUE(shown.value.is_initialized());
    // The period keeps the exact instant, 08:00 included, while its count is the whole number
    // shown. That is how a copy can pass on the date and not just the 10.
    RealBasePeriod const value = std::get<RealBasePeriod>(*shown.value);
    EXPECT_EQ(value.begin, projectStart);
    EXPECT_EQ(value.end, ordinalMarch(12, 8));
    EXPECT_EQ(value.unit, schedule::Days);
    EXPECT_EQ(value.count, 10);
    EXPECT_EQ(shown.alignment, HAlign::Right);
}

TEST_F(OrdinalColumnsTest, CalendarOrdinalGroupsVariancesAndMissingProjectStart)
{
    // The starts are the 5th and the 3rd, and the earliest gives 1. The finishes are the 7th and
    // the 12th, and the latest ends with the 11th, giving 9. The two results come from the same
    // activity, B, although it is not the first in the group.
    std::vector<Activity> group = {ordinalTask("A", ordinalMarch(5), ordinalMarch(7)), ordinalTask("B", ordinalMarch(3), ordinalMarch(12))};
    CurrentStartCalendarOrdinalColumn const start;
    CurrentFinishCalendarOrdinalColumn const finish;
    EXPECT_EQ(start.getCombinedCell(pointers(group), m_storepoint, m_layout).text, "1");
    EXPECT_EQ(finish.getCombinedCell(pointers(group), m_storepoint, m_layout).text, "9");
    EXPECT_TRUE(start.getCombinedCell({}, m_storepoint, m_layout).text.empty());

    // Two calendar days from Friday to Sunday, although neither weekend day works.
    Activity const active = ordinalTask("A", ordinalMarch(6), ordinalMarch(7));
    Activity const compared = ordinalTask("A", ordinalMarch(8), ordinalMarch(9));
    // The period runs from the active date to the compared one, so a later compared start gives a
    // positive number.
    CellData const variance = start.getVarianceCell(&active, m_storepoint, &compared, m_storepoint, m_layout);
    EXPECT_EQ(variance.text, "2");
    RealBasePeriod const value = std::get<RealBasePeriod>(*variance.value);
    EXPECT_EQ(value.begin, ordinalMarch(6));
    EXPECT_EQ(value.end, ordinalMarch(8));
    EXPECT_EQ(value.count, 2);

    // Comes after the group checks because it changes the storepoint for the rest of the test.
    // Cells lose text and value with nothing to count from, but Unscheduled still shows, and the
    // variance stays 2 since it only needs the two dates.
    m_storepoint->setProjectStart(pt::ptime(pt::not_a_date_time));
    EXPECT_TRUE(cell(start, active).text.empty());
    EXPECT_FALSE(cell(start, active).value.is_initialized());
    EXPECT_EQ(cell(EarlyStartCalendarOrdinalColumn(), neverScheduled()).text, "Unscheduled");
    EXPECT_EQ(start.getVarianceCell(&active, m_storepoint, &compared, m_storepoint, m_layout).text, "2");
}

// A calendar-ordinal cell hands over its date, so the receiving activity gets the same date, and a finish
// arrives without losing a microsecond on each copy.
TEST_F(OrdinalColumnsTest, CalendarOrdinalCellsCopyTheirDates)
{
    // With both actual dates set as well, each of the eight columns finds a date to copy, so a
    // refusal comes from the column and not from an empty source.
    Activity complete = ordinalTask("A", ordinalMarch(10), ordinalMarch(17));
    complete.setActualStart(ordinalMarch(10));
    complete.setActualFinish(ordinalMarch(17));
    Activity* source = add(complete);
    for (auto const& column : calendarOrdinalColumns()) {
        // Each column gets a new target, with its label in the ID to keep the IDs apart, so an
        // earlier copy cannot make a later one look like no change.
        Activity* target = add(ordinalTask(wxString("B") + column->defaultLabel(), ordinalMarch(2), ordinalMarch(7)));
        bool const writable = column->flags & Column::Writable;
        EXPECT_EQ(column->apply(source, target, m_storepoint, m_layout), writable) << column->defaultLabel();
        // A bare date or span is refused even by the columns that can be edited. Only the form
        // that copies from one activity to another writes here.
        EXPECT_FALSE(column->apply(target, m_storepoint, CellValue(ordinalMarch(10)))) << column->defaultLabel();
        EXPECT_FALSE(column->apply(target, m_storepoint, CellValue(BaseSpan(5, schedule::Days))));
    }
    Activity* target = add(ordinalTask("C", ordinalMarch(2), ordinalMarch(7)));
    // Moving the start to Tuesday the 10th carries the finish along: five working days, 10 to 13
    // and 16 March, end at midnight on the 17th. The loop below starts from that finish.
    ASSERT_TRUE(CurrentStartCalendarOrdinalColumn().apply(source, target, m_storepoint, m_layout));
    EXPECT_EQ(target->getCurrentStart(), ordinalMarch(10));
    // Each round copies from the previous target, so an error would add up. Handing over the last
    // instant in place of the midnight would lose a microsecond per copy and fail on the first
    // round.
    for (int copy = 0; copy < 3; ++copy) {
        Activity* next = add(ordinalTask(wxString::Format("D%d", copy), ordinalMarch(2), ordinalMarch(7)));
        ASSERT_TRUE(CurrentFinishCalendarOrdinalColumn().apply(target, next, m_storepoint, m_layout));
        EXPECT_EQ(next->getCurrentFinish(), ordinalMarch(17)) << copy;
        target = next;
    }
    // Copying an activity's finish onto itself changes nothing and must say so.
    EXPECT_FALSE(CurrentFinishCalendarOrdinalColumn().apply(target, target, m_storepoint, m_layout));
}

TEST_F(OrdinalColumnsTest, CalendarOrdinalsSortByInstantsWithinAUnit)
{
    // LATE and EARLY both show 1, yet 14:00 and 08:00 must still be put in order. The third
    // activity has no early start and stays last in both directions, so descending is not a plain
    // reversal.
    std::vector<Activity> activities = {ordinalTask("LATE", ordinalMarch(3, 14), ordinalMarch(7)),
                                        ordinalTask("EARLY", ordinalMarch(3, 8), ordinalMarch(7)), neverScheduled()};
    activities[2].setEarlyStart(pt::ptime(pt::not_a_date_time));
    for (bool ascending : {true, false}) {
        auto order = pointers(activities);
        EarlyStartCalendarOrdinalColumn().sort(order, ascending, m_storepoint, m_layout);
        EXPECT_EQ(ordinalIds(order), ascending ? std::vector<wxString>({"EARLY", "LATE", "N"})
                                        : std::vector<wxString>({"LATE", "EARLY", "N"}));
    }
    EXPECT_TRUE(activity_early_start_calendar_ordinal_less(&activities[1], &activities[0]));
}

// ---- Working ordinals on a five-day week

TEST_F(OrdinalColumnsTest, WorkingOrdinalCells)
{
    Activity actual = ordinalTask("A", ordinalMarch(2), ordinalMarch(7));
    actual.setActualStart(ordinalMarch(2));
    // Moving the current start to 08:00 on the same day is enough to lose the A, because the mark
    // needs the current start to equal the actual one.
    Activity moved = actual;
    moved.setCurrentStart(ordinalMarch(2, 8));
    // A start counts the working time between it and the project start. Monday the 9th has five
    // working days before it, and so has Saturday the 7th. Backwards, Friday 27 February is one
    // working day away, but from that Saturday or Sunday no work lies between, so both show 0. A
    // finish counts its last working day: ending with Friday gives 4, ending with Thursday 3.
    struct {
        char const* name;
        Activity activity;
        std::shared_ptr<Column> column;
        char const* text;
    } const cases[] = {
        {"Monday", ordinalTask("A", ordinalMarch(2), ordinalMarch(7)), std::make_shared<CurrentStartWorkingOrdinalColumn>(), "0"},
        {"Friday", ordinalTask("A", ordinalMarch(6), ordinalMarch(7)), std::make_shared<CurrentStartWorkingOrdinalColumn>(), "4"},
        {"next Monday", ordinalTask("A", ordinalMarch(9), ordinalMarch(14)), std::make_shared<CurrentStartWorkingOrdinalColumn>(),
         "5"},
        {"Saturday", ordinalTask("A", ordinalMarch(7), ordinalMarch(14)), std::make_shared<CurrentStartWorkingOrdinalColumn>(),
         "5"},
        {"Friday before", ordinalTask("A", ordinalFebruary(27), ordinalMarch(7)),
         std::make_shared<CurrentStartWorkingOrdinalColumn>(), "-1"},
        {"Saturday before", ordinalTask("A", ordinalFebruary(28), ordinalMarch(7)),
         std::make_shared<CurrentStartWorkingOrdinalColumn>(), "0"},
        {"Sunday before", ordinalTask("A", ordinalMarch(1), ordinalMarch(7)), std::make_shared<CurrentStartWorkingOrdinalColumn>(),
         "0"},
        {"ends with Friday", ordinalTask("A", ordinalMarch(2), ordinalMarch(7)),
         std::make_shared<CurrentFinishWorkingOrdinalColumn>(), "4"},
        {"ends with Thursday", ordinalTask("A", ordinalMarch(2), ordinalMarch(6)),
         std::make_shared<CurrentFinishWorkingOrdinalColumn>(), "3"},
        {"actual", actual, std::make_shared<CurrentStartWorkingOrdinalColumn>(), "0A"},
        {"no longer actual", moved, std::make_shared<CurrentStartWorkingOrdinalColumn>(), "0"},
        {"never scheduled", neverScheduled(), std::make_shared<EarlyFinishWorkingOrdinalColumn>(),
         "Unscheduled"},
        {"start flag", ofType(Activity::StartFlag), std::make_shared<LateStartWorkingOrdinalColumn>(), "N/A"},
        {"finish flag", ofType(Activity::FinishFlag), std::make_shared<LateFinishWorkingOrdinalColumn>(),
         "N/A"},
        {"finish milestone", ofType(Activity::FinishMilestone),
         std::make_shared<CurrentStartWorkingOrdinalColumn>(), ""},
    };
    for (auto const& c : cases) {
        // Added to the manager so that the default calendar applies to it.
        Activity* activity = add(c.activity);
        CellData const shown = c.column->getCell(activity, m_storepoint, m_layout);
        EXPECT_EQ(shown.text, c.text) << c.name;
        bool const placeholder = shown.text == "Unscheduled" || shown.text == "N/A";
        EXPECT_EQ(shown.dimmed, placeholder) << c.name;
        if (!placeholder && !shown.text.empty()) {
            ASSERT_TRUE(shown.value.is_initialized()) << c.name;
            // std::stoi stops at the first character that is not a digit, so the text 0A gives 0
            // and the rows with an actual mark need no separate number.
            EXPECT_EQ(std::get<BaseSpan>(*shown.value), BaseSpan(std::stoi(c.text), schedule::Days))
                << c.name;
        }
        // Many rows use the same ID, so each activity has to leave the manager before the next one
        // is added.
        m_manager.deleteActivity(activity);
    }
}

TEST_F(OrdinalColumnsTest, WorkingOrdinalsFollowEachActivitysCalendar)
{
    // Both start on Monday the 9th. The five-day week leaves out one weekend and counts 5, the
    // seven-day week counts 7.
    Activity* fiveDay = add(ordinalTask("A", ordinalMarch(9), ordinalMarch(14)));
    Activity* sevenDay = add(ordinalTask("B", ordinalMarch(9), ordinalMarch(14)));
    m_manager.assignCalendar(sevenDay, m_sevenDay);
    CurrentStartWorkingOrdinalColumn const column;
    EXPECT_EQ(column.getCell(fiveDay, m_storepoint, m_layout).text, "5");
    EXPECT_EQ(column.getCell(sevenDay, m_storepoint, m_layout).text, "7");

    // The dates are equal, so only the ordinals can decide: 5 goes before 7 and the given order is
    // swapped. A sort by date would have left it alone.
    std::vector<Activity const*> order = {sevenDay, fiveDay};
    column.sort(order, true, m_storepoint, m_layout);
    EXPECT_EQ(ordinalIds(order), std::vector<wxString>({"A", "B"}));
    EXPECT_TRUE(activity_current_start_working_ordinal_less(m_storepoint, fiveDay, sevenDay));
    // Asked both ways round, because a comparison that said true for both would not be a valid
    // order for sorting.
    EXPECT_FALSE(activity_current_start_working_ordinal_less(m_storepoint, sevenDay, fiveDay));

    // Without a project start there is nothing to count from.
    m_storepoint->setProjectStart(pt::ptime(pt::not_a_date_time));
    CellData const shown = column.getCell(fiveDay, m_storepoint, m_layout);
    EXPECT_TRUE(shown.text.empty());
    EXPECT_FALSE(shown.value.is_initialized());
}

TEST_F(OrdinalColumnsTest, WorkingOrdinalSortKeepsTiesAndPutsUnsetDatesLast)
{
    // Both times on 3 March count as working day 1, so they tie and PM stays ahead of AM as given.
    // This differs from the calendar ordinals, which order by the instant within a day.
    Activity* afternoon = add(ordinalTask("PM", ordinalMarch(3, 14), ordinalMarch(7)));
    Activity* morning = add(ordinalTask("AM", ordinalMarch(3, 8), ordinalMarch(7)));
    Activity* unscheduled = add(neverScheduled());
    Activity* earlier = add(ordinalTask("E", ordinalMarch(2), ordinalMarch(7)));
    EarlyStartWorkingOrdinalColumn const column;
    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {{true, {"E", "PM", "AM", "N"}}, {false, {"PM", "AM", "E", "N"}}};
    for (auto const& c : cases) {
        // The unscheduled activity is put in the middle, so it has to be moved to the end
        // whichever way the rest is sorted.
        std::vector<Activity const*> order = {afternoon, unscheduled, morning, earlier};
        column.sort(order, c.ascending, m_storepoint, m_layout);
        EXPECT_EQ(ordinalIds(order), c.expected) << c.ascending;
    }
}

TEST_F(OrdinalColumnsTest, WorkingOrdinalGroupsAreEmptyAndVariancesCountWorkingDays)
{
    std::vector<Activity> group = {ordinalTask("A", ordinalMarch(2), ordinalMarch(7)), ordinalTask("B", ordinalMarch(3), ordinalMarch(7))};
    // The starts alone would give 0 and 1, yet no working-ordinal column offers a summary for the
    // group.
    for (auto const& column : workingOrdinalColumns())
        EXPECT_TRUE(column->getCombinedCell(pointers(group), m_storepoint, m_layout).text.empty());

    // From Friday to Tuesday: Friday and Monday work. The compared storepoint's project start plays no part.
    auto other = std::make_shared<Storepoint>("Other", nullptr, false);
    // This start lies after the compared date. If the variance subtracted two ordinals, each taken
    // from its own storepoint's start, the result would not be 2.
    other->setProjectStart(ordinalMarch(20));
    Activity* active = add(ordinalTask("A", ordinalMarch(6), ordinalMarch(7)));
    Activity const compared = ordinalTask("A", ordinalMarch(10), ordinalMarch(11));
    CellData const variance =
        CurrentStartWorkingOrdinalColumn().getVarianceCell(active, m_storepoint, &compared, other, m_layout);
    EXPECT_EQ(variance.text, "2");
    EXPECT_EQ(std::get<BaseSpan>(*variance.value), BaseSpan(2, schedule::Days));
    // The plain date column must give the same number, so switching between a date and its ordinal
    // does not change the variance shown.
    EXPECT_EQ(CurrentStartColumn().getVarianceCell(active, m_storepoint, &compared, other, m_layout).text,
              "2");
}

TEST_F(OrdinalColumnsTest, WorkingOrdinalsWriteBackOnTheCalendar)
{
    // The steps in this test build on one another: each starts from the dates the step before has
    // left.
    Activity* activity = add(ordinalTask("A", ordinalMarch(3), ordinalMarch(10)));
    ASSERT_TRUE(CurrentStartWorkingOrdinalColumn().apply(activity, m_storepoint,
                                                         CellValue(BaseSpan(5, schedule::Days))));
    // Five working days after Monday the 2nd is Monday the 9th. The length of five days is kept,
    // so the finish moves to the end of Friday the 13th, written as midnight on the 14th.
    EXPECT_EQ(activity->getCurrentStart(), ordinalMarch(9));
    EXPECT_EQ(activity->getCurrentFinish(), ordinalMarch(14));
    EXPECT_EQ(activity->getOriginalDuration(), BaseSpan(5, schedule::Days));

    ASSERT_TRUE(CurrentFinishWorkingOrdinalColumn().apply(activity, m_storepoint,
                                                          CellValue(BaseSpan(4, schedule::Days))));
    // Ordinal 4 names Friday the 6th, and a finish includes that whole day, so it lands on
    // midnight of the 7th. The start follows back by five working days to the 2nd.
    EXPECT_EQ(activity->getCurrentFinish(), ordinalMarch(7));
    EXPECT_EQ(activity->getCurrentStart(), ordinalMarch(2));

    // The finish cell written back, or copied on, leaves the finish where it was.
    CurrentFinishWorkingOrdinalColumn const finish;
    // Reading the finish as 4 and writing 4 back has to return the same midnight. An error of one
    // day or one microsecond would count as a change and return true.
    EXPECT_FALSE(finish.apply(activity, activity, m_storepoint, m_layout));
    EXPECT_EQ(activity->getCurrentFinish(), ordinalMarch(7));
    Activity* other = add(ordinalTask("B", ordinalMarch(16), ordinalMarch(21)));
    EXPECT_TRUE(finish.apply(activity, other, m_storepoint, m_layout));
    // The other activity ended two weeks later and takes over the same finish.
    EXPECT_EQ(other->getCurrentFinish(), ordinalMarch(7));

    ASSERT_TRUE(ActualStartWorkingOrdinalColumn().apply(activity, m_storepoint,
                                                        CellValue(BaseSpan(1, schedule::Days))));
    // Ordinal 1 is the second working day. Only the actual start is checked here; the last line of
    // the test shows that the current start stayed on the 2nd.
    EXPECT_EQ(activity->getActualStart(), ordinalMarch(3));

    // Working ordinals accept a span only. A plain date is refused, and so is the period that a
    // calendar ordinal carries, although both would point to a valid day.
    boost::optional<CellValue> const refused[] = {
        boost::none, CellValue(ordinalMarch(9)), CellValue(RealBasePeriod(projectStart, ordinalMarch(9), schedule::Days))};
    for (auto const& value : refused)
        EXPECT_FALSE(CurrentStartWorkingOrdinalColumn().apply(activity, m_storepoint, value));
    // The value has the right type here, so the refusal is due to the early start not being
    // editable.
    EXPECT_FALSE(EarlyStartWorkingOrdinalColumn().apply(activity, m_storepoint,
                                                        CellValue(BaseSpan(5, schedule::Days))));
    // Checked after all the refusals together: one of them writing in spite of its false result
    // would have moved the start to the 9th.
    EXPECT_EQ(activity->getCurrentStart(), ordinalMarch(2));
}

} // namespace
