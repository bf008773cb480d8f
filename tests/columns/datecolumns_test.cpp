/*
 * Checks the eight date columns: their cells, group rows, variance cells, writes and sort order.
 * Tests build activities with helpers such as scheduledTask and singleDate, add them to the
 * fixture's manager where dates are moved or counted on a calendar, and compare the returned
 * CellData through expectCell. An activity stores its finish as an exclusive end, while a cell
 * carries the instant one microsecond earlier, so a finish of 7 March reads 03/06/15. The order of
 * dateColumns is shared by the enum, the labels and the cell tables.
 */
#include "columns/datecolumns.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "columns/identitycolumns.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;

// 2 March 2015 is a Monday.
pt::ptime march(int day, int hour = 0, int minute = 0)
{
    // It follows that 7, 14 and 21 March are Saturdays, so a finish at those midnights closes a
    // Friday's work.
    return pt::ptime(gr::date(2015, 3, day), pt::hours(hour) + pt::minutes(minute));
}

pt::ptime february(int day)
{
    return pt::ptime(gr::date(2015, 2, day));
}

pt::ptime const noDate(pt::not_a_date_time);

std::shared_ptr<schedule::Calendar> weekdays(std::string const& name,
                                             std::vector<gr::greg_weekday> const& off)
{
    auto calendar = std::make_shared<schedule::Calendar>(name);
    // off lists the days without work, so naming all seven leaves a calendar with no working time.
    for (gr::greg_weekday const day : off)
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(day));
    return calendar;
}

std::shared_ptr<schedule::Calendar> fiveDay()
{
    return weekdays("5 Day", {gr::Saturday, gr::Sunday});
}

// The eight columns in the order of the cell matrix below.
std::vector<std::shared_ptr<Column>> dateColumns()
{
    // The enum and the label table index by this order, so a column moved here must move there
    // too.
    return {std::make_shared<CurrentStartColumn>(), std::make_shared<CurrentFinishColumn>(),
            std::make_shared<ActualStartColumn>(),  std::make_shared<ActualFinishColumn>(),
            std::make_shared<EarlyStartColumn>(),   std::make_shared<EarlyFinishColumn>(),
            std::make_shared<LateStartColumn>(),    std::make_shared<LateFinishColumn>()};
}

enum { CS, CF, AS, AF, ES, EF, LS, LF };

// A Task planned over the first week of March (finish: Saturday 00:00, so it works up to Friday), with the
// same early dates and late dates two days later.
Activity scheduledTask(wxString const& id = "T", schedule::BaseUnit unit = schedule::Days)
{
    Activity task(id, unit);
    task.setCurrentStart(march(2));
    task.setCurrentFinish(march(7));
    // Five working days match the dates: Monday 2 to Friday 6 March, and for the late dates
    // Wednesday 4 to Tuesday 10 March with the weekend left out.
    task.setOriginalDuration(BaseSpan(5, schedule::Days));
    task.setDurationAtCompletion(BaseSpan(5, schedule::Days));
    task.setEarlyStart(march(2));
    task.setEarlyFinish(march(7));
    task.setLateStart(march(4));
    task.setLateFinish(march(11));
    return task;
}

// A milestone or flag on one date, planned and computed alike.
Activity singleDate(Activity::Type type, pt::ptime const& date, bool scheduled = true)
{
    Activity activity("M");
    activity.setType(type);
    // A start type gets a current start and the others a current finish; the other date stays
    // unset. The computed dates, by contrast, are all set even for a single-date kind, so the
    // empty early start of a finish milestone comes from its kind and not from a missing date.
    if (Activity::isStartType(type))
        activity.setCurrentStart(date);
    else
        activity.setCurrentFinish(date);
    if (scheduled) {
        activity.setEarlyStart(date);
        activity.setEarlyFinish(date);
        activity.setLateStart(date);
        activity.setLateFinish(date);
    }
    return activity;
}

void expectEmpty(CellData const& cell, std::string const& where)
{
    EXPECT_TRUE(cell.text.empty()) << where << ": " << cell.text;
    EXPECT_FALSE(cell.value.is_initialized()) << where;
    EXPECT_FALSE(cell.dimmed) << where;
    EXPECT_EQ(cell.alignment, HAlign::Left) << where;
}

// "" is the empty cell, "~text" a dimmed placeholder, anything else a right-aligned date or count cell.
void expectCell(CellData const& cell, std::string const& expected, std::string const& where)
{
    // Has to come first, because an empty cell differs from the rest in its alignment as well as
    // its text.
    if (expected.empty()) {
        expectEmpty(cell, where);
        return;
    }
    bool const placeholder = expected[0] == '~';
    EXPECT_EQ(cell.text, wxString(placeholder ? expected.substr(1) : expected)) << where;
    EXPECT_EQ(cell.dimmed, placeholder) << where;
    // A placeholder such as ~N/A is shown without a value, so code that passes cell values on
    // finds nothing to write.
    EXPECT_EQ(cell.value.is_initialized(), !placeholder) << where;
    EXPECT_FALSE(cell.bold) << where;
    EXPECT_EQ(cell.alignment, HAlign::Right) << where;
}

class DateColumnsTest : public ::testing::Test {
protected:
    DateColumnsTest()
    {
        // The calendar is added before it becomes the default. Member initialisers have run by
        // now, in declaration order: m_storepoint exists before m_manager refers into it.
        m_manager.addCalendar(m_fiveDay);
        m_manager.setDefaultCalendar(m_fiveDay);
    }

    Activity* add(Activity const& activity) { return m_manager.createActivity(activity); }

    std::shared_ptr<Storepoint> m_storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    ActivityManager& m_manager = *m_storepoint->activityManager();
    std::shared_ptr<schedule::Calendar> m_fiveDay = fiveDay();
    std::shared_ptr<LayoutData> m_layout = std::make_shared<LayoutData>("Layout", nullptr);
};

TEST_F(DateColumnsTest, LabelsFlagsAndValueType)
{
    char const* const labels[] = {"Current Start", "Current Finish", "Actual Start", "Actual Finish",
                                  "Early Start",   "Early Finish",   "Late Start",   "Late Finish"};
    auto const columns = dateColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column const& column = *columns[i];
        EXPECT_STREQ(column.defaultLabel(), labels[i]);
        // The four current and actual columns have one flag bit more than the early and late ones:
        // 13 = 12 + 1.
        EXPECT_EQ(column.flags, i < 4 ? 13 : 12) << labels[i];
        // The partner is three places on, wrapped round: column 6 meets (6 + 3) % 8 = 1. The eight
        // kinds differ but share one value type, so each accepts its partner.
        EXPECT_TRUE(column.typeApplies(columns[(i + 3) % columns.size()])) << labels[i];
        EXPECT_FALSE(column.typeApplies(std::make_shared<IdColumn>())) << labels[i];
        std::shared_ptr<Column> const copy = column.deserializeCopy();
        EXPECT_NE(copy.get(), &column);
        EXPECT_STREQ(copy->defaultLabel(), labels[i]);
        EXPECT_EQ(copy->flags, column.flags);
    }
}

// Which cell every kind and progress state shows in each of the eight columns.
TEST_F(DateColumnsTest, CellMatrix)
{
    auto started = [] {
        Activity a = scheduledTask("S");
        a.setActualStart(march(2));
        return a;
    };
    auto complete = [] {
        Activity a = scheduledTask("C");
        a.setActualStart(march(2));
        a.setActualFinish(march(7));
        return a;
    };
    auto hammock = [&] {
        Activity a = complete();
        a.setType(Activity::Hammock);
        return a;
    };
    auto neverScheduled = [] {
        Activity a("N");
        a.setCurrentStart(march(2));
        a.setCurrentFinish(march(7));
        return a;
    };
    // A type value beyond the enumerators gives eight empty cells, even though current, early and
    // late dates are set; the same goes for a unit out of range.
    auto outOfRangeType = [] {
        Activity a = scheduledTask("X");
        a.setType(static_cast<Activity::Type>(17));
        return a;
    };
    struct {
        char const* name;
        std::function<Activity()> make;
        // One entry per column, from CS to LF. For the scheduled task the stored finish of 7 March
        // reads 03/06/15 and the late finish of 11 March reads 03/10/15. Once a task has started,
        // its early and late start cells fall empty while both finishes stay; once it is complete,
        // those are empty too. Current cells carry an A where the actual date agrees.
        std::array<std::string, 8> cells;
    } const cases[] = {
        {"scheduled task",
         [] { return scheduledTask(); },
         {"03/02/15", "03/06/15", "", "", "03/02/15", "03/06/15", "03/04/15", "03/10/15"}},
        {"never scheduled",
         neverScheduled,
         {"03/02/15", "03/06/15", "", "", "~Unscheduled", "~Unscheduled", "~Unscheduled", "~Unscheduled"}},
        {"started", started, {"03/02/15A", "03/06/15", "03/02/15", "", "", "03/06/15", "", "03/10/15"}},
        {"complete", complete, {"03/02/15A", "03/06/15A", "03/02/15", "03/06/15", "", "", "", ""}},
        {"complete hammock",
         hammock,
         {"03/02/15A", "03/06/15A", "03/02/15", "03/06/15", "", "", "~N/A", "~N/A"}},
        {"finish milestone",
         [] { return singleDate(Activity::FinishMilestone, march(7)); },
         {"", "03/06/15", "", "", "", "03/06/15", "", "03/06/15"}},
        {"start milestone",
         [] { return singleDate(Activity::StartMilestone, march(2)); },
         {"03/02/15", "", "", "", "03/02/15", "", "03/02/15", ""}},
        {"unscheduled start flag",
         [] { return singleDate(Activity::StartFlag, march(2), false); },
         {"03/02/15", "", "", "", "~Unscheduled", "", "~N/A", "~N/A"}},
        {"unscheduled finish flag",
         [] { return singleDate(Activity::FinishFlag, march(7), false); },
         {"", "03/06/15", "", "", "", "~Unscheduled", "~N/A", "~N/A"}},
        {"no dates at all",
         [] { return Activity("U"); },
         {"", "", "", "", "~Unscheduled", "~Unscheduled", "~Unscheduled", "~Unscheduled"}},
        {"type out of range", outOfRangeType, {"", "", "", "", "", "", "", ""}},
        {"unit out of range",
         [] { return scheduledTask("X", static_cast<schedule::BaseUnit>(9)); },
         {"", "", "", "", "", "", "", ""}},
    };
    auto const columns = dateColumns();
    for (auto const& c : cases) {
        Activity const activity = c.make();
        for (std::size_t i = 0; i < columns.size(); ++i)
            expectCell(columns[i]->getCell(&activity, m_storepoint, m_layout), c.cells[i],
                       std::string(c.name) + " / " + columns[i]->defaultLabel());
    }
}

TEST_F(DateColumnsTest, FinishCellsCarryTheLastInstantAndTheActualMarkFollowsTheActualDate)
{
    Activity task = scheduledTask();
    CellData const finish = CurrentFinishColumn().getCell(&task, m_storepoint, m_layout);
    ASSERT_TRUE(finish.value.is_initialized());
    // The stored end is 7 March 00:00, and one microsecond less is still Friday 6 March, so the
    // text and the value agree on the day.
    EXPECT_EQ(std::get<pt::ptime>(*finish.value), march(7) - pt::microseconds(1));

    task.setActualStart(march(2));
    EXPECT_EQ(CurrentStartColumn().getCell(&task, m_storepoint, m_layout).text, "03/02/15A");
    // Moving the current start away from the actual one drops the mark, although the actual start
    // is still set.
    task.setCurrentStart(march(3));
    CellData const moved = CurrentStartColumn().getCell(&task, m_storepoint, m_layout);
    EXPECT_EQ(moved.text, "03/03/15");
    EXPECT_EQ(std::get<pt::ptime>(*moved.value), march(3));
}

TEST_F(DateColumnsTest, DatesFollowTheLayoutsFormatAndTheActivitysUnit)
{
    DateFormat format;
    format.setDateOrder(DateOrder::DMY);
    format.setFourDigitYear(true);
    format.setDateSeperator(".");
    m_layout->setDateFormat(format);
    Activity const days = scheduledTask();
    EXPECT_EQ(CurrentStartColumn().getCell(&days, m_storepoint, m_layout).text, "02.03.2015");
    // Without a layout the default format applies.
    EXPECT_EQ(CurrentStartColumn().getCell(&days, m_storepoint, nullptr).text, "03/02/15");
}

// Run in one time zone and put the previous one back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(char const* zone)
    {
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. m_hadZone tells an unset TZ from an empty one, so the destructor knows whether
        // to set or to remove it.
        if (char const* previous = std::getenv("TZ")) {
            m_hadZone = true;
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        // The C library reads TZ again at this call; without it local time conversions could go on
        // using the former zone.
        tzset();
    }
    // Runs when a loop pass ends, also after a failed check or an exception, so no zone leaks into
    // later tests.
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(ScopedTimeZone const&) = delete;
    ScopedTimeZone& operator=(ScopedTimeZone const&) = delete;

private:
    bool m_hadZone = false;
    std::string m_previous;
};

// A cell shows the wall-clock time the model holds, whatever zone the machine is in: here on the day New
// York changes to summer time, and in zones whose offsets are not whole hours.
TEST_F(DateColumnsTest, CellTextIsTheSameInEveryTimeZone)
{
    for (char const* zone : {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Chatham"}) {
        ScopedTimeZone scoped(zone);
        Activity hours("H", schedule::Hours);
        hours.setCurrentStart(march(8, 0, 30));
        // In hours the finish of 15:00 shows as 02:59PM, again because the cell holds the instant
        // before the end. The start half an hour after midnight reads 12:30AM.
        hours.setCurrentFinish(march(8, 15));
        EXPECT_EQ(CurrentStartColumn().getCell(&hours, m_storepoint, m_layout).text, "03/08/15,12:30AM")
            << zone;
        EXPECT_EQ(CurrentFinishColumn().getCell(&hours, m_storepoint, m_layout).text, "03/08/15,02:59PM")
            << zone;
        Activity const days = scheduledTask();
        EXPECT_EQ(CurrentFinishColumn().getCell(&days, m_storepoint, m_layout).text, "03/06/15") << zone;
    }
}

TEST_F(DateColumnsTest, GroupRows)
{
    auto const columns = dateColumns();
    for (auto const& column : columns)
        expectEmpty(column->getCombinedCell({}, m_storepoint, m_layout), column->defaultLabel());

    auto completeTask = [](wxString const& id, pt::ptime const& start, pt::ptime const& finish) {
        Activity a = scheduledTask(id);
        a.setActualStart(start);
        a.setActualFinish(finish);
        return a;
    };
    auto actualAt = [](Activity a, pt::ptime const& start) {
        a.setActualStart(start);
        return a;
    };
    auto neverScheduled = Activity("N");
    // Has a current start alone, at 08:00 on 3 March. It lends the group its hours format while
    // the earlier 2 March of the other member supplies the date.
    Activity hours("H", schedule::Hours);
    hours.setCurrentStart(march(3, 8));
    Activity lateHammock = scheduledTask("HM");
    lateHammock.setType(Activity::Hammock);
    lateHammock.setLateStart(march(3));

    // A start column takes the earliest date and a finish column the latest. The finish milestone
    // at 2 March 00:00 counts as the instant before, hence 03/01/15 ahead of the task's 2 March,
    // whereas the start milestone on 20 March enters the finish row unchanged as 03/20/15. The A
    // mark needs an actual date from each member that holds the winning date: one of two equal
    // starts is not enough.
    struct {
        char const* name;
        std::vector<Activity> members;
        int column;
        std::string expected;
    } const cases[] = {
        {"complete: earliest actual start",
         {completeTask("A", march(3), march(7)), completeTask("B", march(2), march(10))},
         AS,
         "03/02/15"},
        {"complete: latest actual finish",
         {completeTask("A", march(3), march(7)), completeTask("B", march(2), march(10))},
         AF,
         "03/09/15"},
        {"complete: no early start",
         {completeTask("A", march(3), march(7)), completeTask("B", march(2), march(10))},
         ES,
         ""},
        {"complete: no late finish",
         {completeTask("A", march(3), march(7)), completeTask("B", march(2), march(10))},
         LF,
         ""},
        {"written in the first member's unit", {hours, scheduledTask()}, CS, "03/02/15,12:00AM"},
        {"unscheduled member first", {neverScheduled, scheduledTask()}, EF, "03/06/15"},
        {"unscheduled member last", {scheduledTask(), neverScheduled}, EF, "03/06/15"},
        {"only unscheduled members", {neverScheduled}, ES, ""},
        {"one of two equal starts actual",
         {actualAt(scheduledTask("A"), march(2)), scheduledTask("B")},
         CS,
         "03/02/15"},
        {"both equal starts actual",
         {actualAt(scheduledTask("A"), march(2)), actualAt(scheduledTask("B"), march(2))},
         CS,
         "03/02/15A"},
        {"an earlier plain start drops the mark",
         {actualAt(scheduledTask("A"), march(2)), singleDate(Activity::StartMilestone, march(1))},
         CS,
         "03/01/15"},
        {"a finish milestone's date counts for the start",
         {scheduledTask(), singleDate(Activity::FinishMilestone, march(2))},
         CS,
         "03/01/15"},
        {"a start milestone's date counts for the finish",
         {scheduledTask(), singleDate(Activity::StartMilestone, march(20))},
         CF,
         "03/20/15"},
        {"a hammock's late start counts", {scheduledTask(), lateHammock}, LS, "03/03/15"},
    };
    for (auto const& c : cases) {
        std::vector<Activity const*> members;
        for (Activity const& member : c.members)
            members.push_back(&member);
        expectCell(columns[c.column]->getCombinedCell(members, m_storepoint, m_layout), c.expected, c.name);
    }
}

TEST_F(DateColumnsTest, VarianceCountsWorkingUnitsOnTheActivitysCalendar)
{
    auto at = [](int column, pt::ptime const& date) {
        Activity a = scheduledTask();
        if (column == CS)
            a.setCurrentStart(date);
        else if (column == CF)
            a.setCurrentFinish(date);
        else if (column == ES)
            a.setEarlyStart(date);
        return a;
    };
    Activity const finishMilestone = singleDate(Activity::FinishMilestone, march(7));
    Activity const unscheduled("N");
    Activity hammock = scheduledTask("HM");
    hammock.setType(Activity::Hammock);

    // The count runs from the active date to the other one, so a later other date is positive.
    // From Friday 6 to Tuesday 10 March the working days are Friday and Monday, which makes 2;
    // from Monday 2 March back to Thursday 26 February it is -2. Where no count is possible, the
    // empty cell of a kind without that date wins over Unscheduled, and so does a hammock's N/A.
    struct {
        char const* name;
        Activity active;
        Activity other;
        int column;
        std::string expected;
    } const cases[] = {
        {"two working days later", at(CS, march(2)), at(CS, march(4)), CS, "2"},
        {"two working days earlier", at(CS, march(2)), at(CS, february(26)), CS, "-2"},
        {"the same day", at(CS, march(2)), at(CS, march(2)), CS, "0"},
        {"across a weekend", at(CS, march(6)), at(CS, march(10)), CS, "2"},
        // Finishes at Saturday and Monday midnight: no working day between them, although the last instants
        // lie on Friday and Sunday.
        {"between finishes", at(CF, march(7)), at(CF, march(9)), CF, "0"},
        {"early starts", at(ES, march(2)), at(ES, march(3)), ES, "1"},
        {"a finish milestone has no start", at(CS, march(2)), finishMilestone, CS, ""},
        {"unscheduled other", scheduledTask(), unscheduled, ES, "~Unscheduled"},
        {"hammock before unscheduled", hammock, unscheduled, LS, "~N/A"},
        {"kind before schedule", unscheduled, finishMilestone, ES, ""},
        {"late finish of a hammock", scheduledTask(), hammock, LF, "~N/A"},
    };
    auto const columns = dateColumns();
    for (auto const& c : cases) {
        Activity* active = add(c.active);
        CellData const cell =
            columns[c.column]->getVarianceCell(active, m_storepoint, &c.other, m_storepoint, m_layout);
        expectCell(cell, c.expected, c.name);
        // std::stoi would throw on an empty text or on ~N/A, so the number is compared for cells
        // that carry a value.
        if (cell.value) {
            EXPECT_EQ(std::get<BaseSpan>(*cell.value), BaseSpan(std::stoi(c.expected), schedule::Days))
                << c.name;
        }
        // Removed again, since the next case may add an activity with the same ID. active must not
        // be used past this call.
        m_manager.deleteActivity(active);
    }
}

TEST_F(DateColumnsTest, ApplyRefusesWhatItCannotTake)
{
    Activity* task = add(scheduledTask());
    Activity const before = *task;
    // No value at all, two values of other types, and two date-times that name no moment:
    // not-a-date and infinity. The last two pass a plain type check and have to be caught
    // separately.
    boost::optional<CellValue> const refused[] = {boost::none, CellValue(BaseSpan(3, schedule::Days)),
                                                  CellValue(wxString("03/10/15")), CellValue(noDate),
                                                  CellValue(pt::ptime(pt::pos_infin))};
    for (auto const& column : dateColumns()) {
        for (auto const& value : refused)
            EXPECT_FALSE(column->apply(task, m_storepoint, value)) << column->defaultLabel();
        if (!(column->flags & Column::Writable)) {
            EXPECT_FALSE(column->apply(task, m_storepoint, CellValue(march(10)))) << column->defaultLabel();
        }
        EXPECT_EQ(task->getCurrentStart(), before.getCurrentStart());
        EXPECT_EQ(task->getCurrentLast(), before.getCurrentLast());
        EXPECT_EQ(task->getActualStart(), before.getActualStart());
        EXPECT_EQ(task->getActualLast(), before.getActualLast());
        EXPECT_EQ(task->getEarlyStart(), before.getEarlyStart());
        EXPECT_EQ(task->getLateLast(), before.getLateLast());
    }
}

TEST_F(DateColumnsTest, ApplyMovesCurrentDatesInWorkingTimeAndSetsActualDates)
{
    Activity* task = add(scheduledTask());
    // Five working days from Tuesday 10 March end with Monday 16 March.
    EXPECT_TRUE(CurrentStartColumn().apply(task, m_storepoint, CellValue(march(10))));
    EXPECT_EQ(task->getCurrentStart(), march(10));
    // Moving the start carries the finish along by the duration, and the exclusive end of Monday
    // 16 March is 17 March 00:00.
    EXPECT_EQ(task->getCurrentFinish(), march(17));

    // A finish is written as the cells show it: the last instant of Friday 20 March.
    EXPECT_TRUE(CurrentFinishColumn().apply(task, m_storepoint, CellValue(march(21) - pt::microseconds(1))));
    EXPECT_EQ(task->getCurrentFinish(), march(21));
    // The other way round, a new finish pulls the start: five working days ending with Friday 20
    // March begin on Monday 16 March.
    EXPECT_EQ(task->getCurrentStart(), march(16));

    EXPECT_TRUE(ActualStartColumn().apply(task, m_storepoint, CellValue(march(16))));
    EXPECT_EQ(task->getActualStart(), march(16));
    EXPECT_TRUE(ActualFinishColumn().apply(task, m_storepoint, CellValue(march(21) - pt::microseconds(1))));
    EXPECT_EQ(task->getActualFinish(), march(21));
    EXPECT_TRUE(task->hasActualFinish());
}

// Fill Cell copies a finish cell from activity to activity: every copy must arrive with the same finish,
// not one a microsecond earlier per step.
TEST_F(DateColumnsTest, CopiedFinishesDoNotDrift)
{
    std::shared_ptr<Column> const finishColumns[] = {std::make_shared<CurrentFinishColumn>(),
                                                     std::make_shared<ActualFinishColumn>()};
    for (auto const& column : finishColumns) {
        // The std::string makes the comparison look at characters and not addresses. Both columns
        // share one manager, so the prefixes keep the IDs apart: C, C0, C1, C2 and A, A0, A1, A2.
        wxString const prefix = column->defaultLabel() == std::string("Current Finish") ? "C" : "A";
        Activity source = scheduledTask(prefix);
        source.setActualStart(march(2));
        source.setActualFinish(march(7));
        Activity* previous = add(source);
        // Each copy becomes the source of the next, so an error of one microsecond per step would
        // add up. The pointers from add must stay valid while more activities are created.
        for (int step = 0; step < 3; ++step) {
            Activity other = scheduledTask(prefix + wxString::Format("%d", step));
            other.setCurrentStart(march(9));
            // A finish of 14 March differs from the source's 7 March, so each write is a real
            // change and apply can report true.
            other.setCurrentFinish(march(14));
            other.setActualStart(march(2));
            other.setActualFinish(march(14));
            Activity* next = add(other);
            EXPECT_TRUE(column->apply(previous, next, m_storepoint, m_layout)) << column->defaultLabel();
            EXPECT_EQ(column->getCell(next, m_storepoint, m_layout).text,
                      column->getCell(previous, m_storepoint, m_layout).text);
            bool const current = column->defaultLabel() == std::string("Current Finish");
            // The texts above show whole days and would hide a lost microsecond; the stored finish
            // does not.
            EXPECT_EQ(current ? next->getCurrentFinish() : next->getActualFinish(), march(7)) << step;
            previous = next;
        }
        // Written back onto itself, a cell changes nothing, and says so.
        EXPECT_FALSE(column->apply(previous, previous, m_storepoint, m_layout)) << column->defaultLabel();
    }
}

TEST_F(DateColumnsTest, AWriteThatChangesNothingReportsFalse)
{
    Activity started = scheduledTask();
    started.setActualStart(march(2));
    Activity* task = add(started);
    // Writing the value already held returns false, just as a refusal does, so false does not have
    // to mean an error.
    EXPECT_FALSE(CurrentStartColumn().apply(task, m_storepoint, CellValue(march(2))));
    EXPECT_FALSE(ActualStartColumn().apply(task, m_storepoint, CellValue(march(2))));
    EXPECT_TRUE(ActualStartColumn().apply(task, m_storepoint, CellValue(march(3))));
}

TEST_F(DateColumnsTest, ACalendarWithoutWorkingTimeRefusesTheWriteAndKeepsTheActivity)
{
    auto const never = weekdays("Never", {gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday,
                                          gr::Saturday, gr::Sunday});
    m_manager.addCalendar(never);
    Activity* task = add(scheduledTask());
    m_manager.assignCalendar(task, never);
    // With no working day the five-day duration can never be placed, so the search for a new
    // finish has to give up. Both dates must keep their old values, not just the start.
    EXPECT_FALSE(CurrentStartColumn().apply(task, m_storepoint, CellValue(march(10))));
    EXPECT_EQ(task->getCurrentStart(), march(2));
    EXPECT_EQ(task->getCurrentFinish(), march(7));
    EXPECT_NO_THROW(CurrentStartColumn().getVarianceCell(task, m_storepoint, task, m_storepoint, m_layout));
}

TEST_F(DateColumnsTest, SortIsStableBothWaysWithUnsetDatesLast)
{
    auto early = [](wxString const& id, pt::ptime const& start) {
        Activity a(id);
        a.setEarlyStart(start);
        return a;
    };
    std::vector<Activity> const activities = {early("A", march(4)), early("B", noDate), early("C", march(2)),
                                              early("D", march(4)), early("E", noDate)};
    // Ascending gives C on 2 March, then A and D on 4 March in incoming order, then B and E
    // without a date. Descending swaps the two dates but neither the order of A and D nor the
    // place of the unset ones, so it is no plain reversal.
    struct {
        bool ascending;
        std::vector<wxString> expected;
    } const cases[] = {{true, {"C", "A", "D", "B", "E"}}, {false, {"A", "D", "C", "B", "E"}}};
    for (auto const& c : cases) {
        std::vector<Activity const*> order;
        for (Activity const& activity : activities)
            order.push_back(&activity);
        EarlyStartColumn().sort(order, c.ascending, m_storepoint, m_layout);
        std::vector<wxString> ids;
        for (Activity const* activity : order)
            ids.push_back(activity->getId());
        EXPECT_EQ(ids, c.expected) << "ascending " << c.ascending;
    }
    // activities holds A to E at indexes 0 to 4. An unset date counts as later than a set one, and
    // two unset or two equal dates are not less than each other; sorting needs that, as a
    // comparison true both ways would break its ordering.
    EXPECT_TRUE(activity_early_start_less(&activities[2], &activities[0]));
    EXPECT_TRUE(activity_early_start_less(&activities[0], &activities[1]));
    EXPECT_FALSE(activity_early_start_less(&activities[1], &activities[4]));
    EXPECT_FALSE(activity_early_start_less(&activities[0], &activities[3]));
}

} // namespace
