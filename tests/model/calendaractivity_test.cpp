/*
 * Checks how an edit made through CalendarActivity to one date, duration or progress value moves
 * the other fields of an Activity, counted in the working days of a calendar. The small helpers
 * give dates, spans, a five-day calendar and a sample task. A typical test wraps a pointer to such
 * a task, makes an edit and reads the result from the task itself, since the wrapper writes
 * through that pointer. The main table crosses kinds of edit with locks and progress states; the
 * later tests cover times of day, milestones, zero lengths, unset dates, a calendar with no
 * working time, and progress set by remaining duration or percentage.
 */
#include "model/calendaractivity.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;

// 1 June 2015 is a Monday: the 1st to 5th and 8th to 12th are working days of a five-day week.
pt::ptime june(int day, int hour = 0)
{
    // With no hour given the result is midnight at the start of the day, which is also the end of
    // the day before. A finish is therefore written as the day after the last one worked: june(4)
    // ends work done on the 1st to the 3rd.
    return pt::ptime(gr::date(2015, 6, day), pt::hours(hour));
}

// Needed for starts pushed back before June. Five working days that end at june(4) are the 3rd,
// 2nd and 1st of June, then Friday 29 and Thursday 28 May, so the start is may(28).
pt::ptime may(int day)
{
    return pt::ptime(gr::date(2015, 5, day));
}

BaseSpan days(int count)
{
    return BaseSpan(count, Days);
}

// Saturday and Sunday are the only non-working days added, so expected dates can be counted by
// hand on the five weekdays. Each call builds a new calendar.
std::shared_ptr<schedule::Calendar> fiveDayCalendar()
{
    auto calendar = std::make_shared<schedule::Calendar>("5 Day");
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    return calendar;
}

// weekTask turns these states into actual dates: none for Unstarted, a start for InProgress, a
// start and a finish for Complete.
enum class Progress { Unstarted, InProgress, Complete };

// A five-day Task over the first working week of June (finish: the end of Friday, Saturday 00:00), 3 days
// stored as remaining, so that a remaining duration that follows the original is seen to move.
Activity weekTask(Progress progress, pt::ptime const& finish = june(6))
{
    Activity task("A10");
    task.setCurrentStart(june(1));
    task.setCurrentFinish(finish);
    // Both durations stay at 5 whatever finish is passed. The table's june(8) is Monday 00:00,
    // which adds a weekend but no working day to the span, so 5 still fits it.
    task.setOriginalDuration(days(5));
    task.setDurationAtCompletion(days(5));
    task.setRemainingDuration(days(3));
    if (progress != Progress::Unstarted)
        task.setActualStart(june(1));
    // The actual finish is fixed at june(6) and does not follow the finish parameter. A Complete
    // task should be built with the default finish, or its current and actual finish will differ.
    if (progress == Progress::Complete)
        task.setActualFinish(june(6));
    return task;
}

// GoogleTest constructs a new fixture for each test, so a calendar changed in one test would not
// affect the next.
class CalendarActivityTest : public ::testing::Test {
protected:
    std::shared_ptr<schedule::Calendar> m_calendar = fiveDayCalendar();
};

// What each lock keeps, for every kind of edit and progress state.
TEST_F(CalendarActivityTest, LockTable)
{
    enum class Edit { Duration, Start, Finish };
    // Serves two columns: the unused date of a duration edit, and an actual start or finish that
    // the activity is expected not to have.
    pt::ptime const none(pt::not_a_date_time);
    struct {
        char const* name;
        Progress progress;
        pt::ptime baseFinish;
        Edit edit;
        // The lock names what should hold, but progress can overrule it. Moving the start to
        // june(2) with StartLocked shortens an unstarted task to 4 days and keeps its finish,
        // while a task in progress keeps 5 days and finishes at june(9).
        ActivityDateDurationLock lock;
        // Read for Duration edits only; rows that edit a date put 0 here.
        int duration;
        pt::ptime date;
        pt::ptime start;
        pt::ptime finish;
        int original;
        // Kept apart from the original duration because the two part once work has begun.
        // Finishing an in-progress task at june(10) gives 7 days at completion, the 1st to 5th
        // plus the 8th and 9th, while the original stays 5.
        int atCompletion;
        // For an unstarted task this follows a changed original duration, as 4 and 4 after a start
        // at june(2) with the finish locked. When the duration is locked and a date moves, the
        // stored 3 stays.
        int storedRemaining;
        pt::ptime actualStart;
        pt::ptime actualFinish;
    } const cases[] = {
        {"unstarted, duration, start locked", Progress::Unstarted, june(6), Edit::Duration, StartLocked, 3,
         none, june(1), june(4), 3, 3, 3, none, none},
        {"unstarted, duration, finish locked", Progress::Unstarted, june(6), Edit::Duration, FinishLocked, 3,
         none, june(3), june(6), 3, 3, 3, none, none},
        // A finish at the end of a Sunday: the start comes back from it, then the finish is recomputed.
        {"unstarted, duration, finish locked, weekend finish", Progress::Unstarted, june(8), Edit::Duration,
         FinishLocked, 3, none, june(3), june(8), 3, 3, 3, none, none},
        {"unstarted, duration, duration locked, weekend finish", Progress::Unstarted, june(8), Edit::Duration,
         DurationLocked, 3, none, june(3), june(6), 3, 3, 3, none, none},
        {"unstarted, start, start locked", Progress::Unstarted, june(6), Edit::Start, StartLocked, 0, june(2),
         june(2), june(6), 4, 4, 4, none, none},
        {"unstarted, start, finish locked", Progress::Unstarted, june(6), Edit::Start, FinishLocked, 0,
         june(2), june(2), june(6), 4, 4, 4, none, none},
        {"unstarted, start, duration locked", Progress::Unstarted, june(6), Edit::Start, DurationLocked, 0,
         june(2), june(2), june(9), 5, 5, 3, none, none},
        {"unstarted, finish, start locked", Progress::Unstarted, june(6), Edit::Finish, StartLocked, 0,
         june(4), june(1), june(4), 3, 3, 3, none, none},
        {"unstarted, finish, finish locked", Progress::Unstarted, june(6), Edit::Finish, FinishLocked, 0,
         june(4), june(1), june(4), 3, 3, 3, none, none},
        {"unstarted, finish, duration locked", Progress::Unstarted, june(6), Edit::Finish, DurationLocked, 0,
         june(4), may(28), june(4), 5, 5, 3, none, none},

        {"in progress, duration, start locked", Progress::InProgress, june(6), Edit::Duration, StartLocked, 3,
         none, june(1), june(4), 3, 3, 3, june(1), none},
        {"in progress, duration, finish locked", Progress::InProgress, june(6), Edit::Duration, FinishLocked,
         3, none, june(1), june(6), 3, 5, 3, june(1), none},
        {"in progress, duration, duration locked", Progress::InProgress, june(6), Edit::Duration,
         DurationLocked, 3, none, june(1), june(4), 3, 3, 3, june(1), none},
        {"in progress, start, start locked", Progress::InProgress, june(6), Edit::Start, StartLocked, 0,
         june(2), june(2), june(9), 5, 5, 3, june(2), none},
        {"in progress, start, finish locked", Progress::InProgress, june(6), Edit::Start, FinishLocked, 0,
         june(2), june(2), june(6), 5, 4, 3, june(2), none},
        {"in progress, start, duration locked", Progress::InProgress, june(6), Edit::Start, DurationLocked, 0,
         june(2), june(2), june(9), 5, 5, 3, june(2), none},
        {"in progress, finish, start locked", Progress::InProgress, june(6), Edit::Finish, StartLocked, 0,
         june(10), june(1), june(10), 5, 7, 3, june(1), none},
        {"in progress, finish, duration locked", Progress::InProgress, june(6), Edit::Finish, DurationLocked,
         0, june(4), june(1), june(4), 5, 3, 3, june(1), none},

        {"complete, duration, duration locked", Progress::Complete, june(6), Edit::Duration, DurationLocked,
         3, none, june(1), june(6), 3, 5, 3, june(1), june(6)},
        {"complete, start, duration locked", Progress::Complete, june(6), Edit::Start, DurationLocked, 0,
         june(2), june(2), june(6), 5, 4, 3, june(2), june(6)},
        {"complete, finish, duration locked", Progress::Complete, june(6), Edit::Finish, DurationLocked, 0,
         june(4), june(1), june(4), 5, 3, 3, june(1), june(4)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new task for each row keeps one edit from feeding the next, so rows can be added or
        // reordered freely.
        Activity task = weekTask(c.progress, c.baseFinish);
        CalendarActivity edit(&task, m_calendar);
        switch (c.edit) {
        case Edit::Duration:
            edit.setOriginalDuration(days(c.duration), c.lock);
            break;
        case Edit::Start:
            edit.setCurrentStart(c.date, c.lock);
            break;
        case Edit::Finish:
            edit.setCurrentFinish(c.date, c.lock);
            break;
        }
        EXPECT_EQ(task.getCurrentStart(), c.start);
        EXPECT_EQ(task.getCurrentFinish(), c.finish);
        EXPECT_EQ(task.getOriginalDuration(), days(c.original));
        EXPECT_EQ(task.getDurationAtCompletion(), days(c.atCompletion));
        // Reads the stored field, which the complete rows expect to remain at 3 days: editing
        // dates or the original duration does not clear it.
        EXPECT_EQ(task.getStoredRemainingDuration(), days(c.storedRemaining));
        // Rows holding none land in the first branch, where absence is tested instead of comparing
        // against a special value.
        if (c.actualStart.is_special())
            EXPECT_TRUE(task.getActualStart().is_not_a_date_time());
        else
            EXPECT_EQ(task.getActualStart(), c.actualStart);
        if (c.actualFinish.is_special())
            EXPECT_FALSE(task.hasActualFinish());
        else
            EXPECT_EQ(task.getActualFinish(), c.actualFinish);
    }
}

// A time of day does not split a day: a start at 08:00 or a finish at 17:00 counts its whole day.
// The locked end keeps its hour, while the computed end falls on midnight.
TEST_F(CalendarActivityTest, TimesOfDayConvertOnWholeWorkingDays)
{
    Activity task("A10");
    task.setCurrentStart(june(1, 8));
    task.setCurrentFinish(june(5, 17));
    task.setOriginalDuration(days(5));

    // The copy takes the first edit, so the second one below still starts from the untouched
    // five-day task.
    Activity held = task;
    CalendarActivity(&held, m_calendar).setOriginalDuration(days(3), StartLocked);
    EXPECT_EQ(held.getCurrentStart(), june(1, 8));
    // The days worked are the 1st, 2nd and 3rd, counted in full despite the 08:00 start, so the
    // finish is midnight at the end of the 3rd.
    EXPECT_EQ(held.getCurrentFinish(), june(4));

    CalendarActivity(&task, m_calendar).setOriginalDuration(days(3), FinishLocked);
    // Friday counts although the finish is 17:00, so three days back are Friday, Thursday and
    // Wednesday the 3rd.
    EXPECT_EQ(task.getCurrentStart(), june(3));
    EXPECT_EQ(task.getCurrentFinish(), june(5, 17));
    EXPECT_EQ(task.getRemainingDuration(), days(3));
    EXPECT_EQ(task.getDurationAtCompletion(), days(3));
}

TEST_F(CalendarActivityTest, MilestonesKeepOneInstantAndNoDuration)
{
    Activity start("M10");
    start.setType(Activity::StartMilestone);
    start.setCurrentStart(june(3));
    // The 4 days asked for must be dropped: a milestone stores a zero duration, and its start and
    // finish share one instant.
    CalendarActivity(&start, m_calendar).setOriginalDuration(days(4), StartLocked);
    EXPECT_EQ(start.getStoredOriginalDuration(), days(0));
    EXPECT_EQ(start.getCurrentStart(), june(3));
    EXPECT_EQ(start.getCurrentFinish(), june(3));
    EXPECT_EQ(start.getDurationAtCompletion(), days(0));

    // Dropped at the end of Friday, a finish milestone stays there rather than jumping to Monday.
    Activity finish("M20");
    finish.setType(Activity::FinishMilestone);
    // The same milestone goes through the three passes, so the first sets its dates and the later
    // ones set june(6) again under another lock.
    for (auto lock : {StartLocked, FinishLocked, DurationLocked}) {
        CalendarActivity(&finish, m_calendar).setCurrentFinish(june(6), lock);
        EXPECT_EQ(finish.getCurrentStart(), june(6)) << lock;
        EXPECT_EQ(finish.getCurrentFinish(), june(6)) << lock;
    }

    // A complete milestone carries its single actual date along.
    finish.setActualFinish(june(6));
    CalendarActivity(&finish, m_calendar).setCurrentFinish(june(10), DurationLocked);
    // Only the actual finish was set beforehand, yet the actual start must move with it, since a
    // milestone has a single date.
    EXPECT_EQ(finish.getActualStart(), june(10));
    EXPECT_EQ(finish.getActualFinish(), june(10));
}

TEST_F(CalendarActivityTest, ZeroLengthPlanningNeitherCompletesNorInvertsATask)
{
    Activity task = weekTask(Progress::Unstarted);
    CalendarActivity(&task, m_calendar).setOriginalDuration(days(0), FinishLocked);
    // With zero days to count back, the start lands on the locked finish itself, Saturday 00:00,
    // and is not moved on to Monday.
    EXPECT_EQ(task.getCurrentStart(), june(6));
    EXPECT_EQ(task.getCurrentFinish(), june(6));
    EXPECT_TRUE(task.isUnstarted());

    // A start dragged past the finish leaves a zero-length Task at the new start, not a negative one.
    Activity dragged = weekTask(Progress::Unstarted);
    // june(10) lies after the locked finish at june(6), so the lock gives way and the finish moves
    // to the new start.
    CalendarActivity(&dragged, m_calendar).setCurrentStart(june(10), FinishLocked);
    EXPECT_EQ(dragged.getOriginalDuration(), days(0));
    EXPECT_EQ(dragged.getCurrentStart(), june(10));
    EXPECT_EQ(dragged.getCurrentFinish(), june(10));
    EXPECT_TRUE(dragged.isUnstarted());

    Activity shortened = weekTask(Progress::Unstarted);
    // A negative duration is taken as zero, which puts the finish on the locked start at june(1).
    CalendarActivity(&shortened, m_calendar).setOriginalDuration(days(-2), StartLocked);
    EXPECT_EQ(shortened.getOriginalDuration(), days(0));
    EXPECT_EQ(shortened.getCurrentFinish(), june(1));
}

TEST_F(CalendarActivityTest, UndatedActivitiesAndMissingCalendars)
{
    // A new activity has no dates yet: they stay unset while the duration is stored.
    Activity fresh("A10");
    CalendarActivity(&fresh, m_calendar).setOriginalDuration(days(3), DurationLocked);
    EXPECT_TRUE(fresh.getCurrentStart().is_not_a_date_time());
    EXPECT_TRUE(fresh.getCurrentFinish().is_not_a_date_time());
    EXPECT_EQ(fresh.getOriginalDuration(), days(3));
    EXPECT_EQ(fresh.getDurationAtCompletion(), days(3));

    // Without a calendar every day is a working day.
    Activity task = weekTask(Progress::Unstarted);
    CalendarActivity blank(&task, nullptr);
    EXPECT_EQ(blank.calendar(), schedule::BlankCalendar);
    // Five days from Friday the 5th run through the weekend to Tuesday the 9th, giving june(10).
    // The five-day calendar would have given june(12).
    blank.setCurrentStart(june(5), DurationLocked);
    EXPECT_EQ(task.getCurrentFinish(), june(10));

    EXPECT_THROW(CalendarActivity(nullptr, m_calendar), std::invalid_argument);
}

TEST_F(CalendarActivityTest, CalendarWithoutWorkingTimeLeavesTheActivityAsItWas)
{
    // Closing all seven weekdays leaves no day to count, so a search for working time has to end
    // in an exception.
    auto closed = std::make_shared<schedule::Calendar>("Closed");
    for (auto weekday :
         {gr::Sunday, gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday, gr::Saturday})
        closed->addNonWork(std::make_shared<schedule::InternalWeekly>(weekday));

    Activity task = weekTask(Progress::InProgress);
    CalendarActivity edit(&task, closed);
    EXPECT_THROW(edit.setCurrentStart(june(2), DurationLocked), schedule::NoWorkingTimeError);
    EXPECT_THROW(edit.setOriginalDuration(days(3), StartLocked), schedule::NoWorkingTimeError);
    // Neither failed edit may leave a trace. New dates must be worked out before any field is
    // stored, or the start and actual start would already read june(2) here.
    EXPECT_EQ(task.getCurrentStart(), june(1));
    EXPECT_EQ(task.getActualStart(), june(1));
    EXPECT_EQ(task.getCurrentFinish(), june(6));
    EXPECT_EQ(task.getOriginalDuration(), days(5));
}

TEST_F(CalendarActivityTest, RemainingDurationCompletesTasksAndHammocks)
{
    Activity hammock = weekTask(Progress::InProgress);
    hammock.setType(Activity::Hammock);
    hammock.setCost(currency_t(1000000));
    Activity plain = hammock;

    // Called on the Activity directly, zero remaining is accepted but records no actual finish.
    // The copy shares the hammock's type and cost, so the wrapper accounts for the difference
    // below.
    EXPECT_TRUE(plain.setRemainingDuration(days(0)));
    EXPECT_FALSE(plain.hasActualFinish());

    EXPECT_TRUE(CalendarActivity(&hammock, m_calendar).setRemainingDuration(days(0)));
    EXPECT_TRUE(hammock.hasActualFinish());
    // The actual finish comes from the current finish, and completion also bills the full cost.
    EXPECT_EQ(hammock.getActualFinish(), june(6));
    EXPECT_EQ(hammock.getBilled(), currency_t(1000000));

    Activity task = weekTask(Progress::InProgress);
    CalendarActivity edit(&task, m_calendar);
    LogCapture logs;
    EXPECT_FALSE(edit.setRemainingDuration(days(-1)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempt to set a negative remaining duration."));
    // The refused value leaves the remaining duration at 3 rather than turning it into zero, which
    // would have completed the task.
    EXPECT_EQ(task.getRemainingDuration(), days(3));

    EXPECT_TRUE(edit.setRemainingDuration(days(2)));
    EXPECT_EQ(task.getRemainingDuration(), days(2));
    EXPECT_FALSE(task.hasActualFinish());

    // A complete activity has nothing left, whatever is asked.
    Activity complete = weekTask(Progress::Complete);
    EXPECT_TRUE(CalendarActivity(&complete, m_calendar).setRemainingDuration(days(4)));
    EXPECT_EQ(complete.getStoredRemainingDuration(), days(0));
}

TEST_F(CalendarActivityTest, PercentCompleteCountsOnTheCurrentPeriod)
{
    // At completion: work done is the working span of the current period times the fraction, taken from a
    // duration at completion that need not match that span.
    Activity task = weekTask(Progress::InProgress);
    // The span of june(1) to june(6) is 5 working days, and 5 × 0.4 = 2 are done, leaving 8 - 2 =
    // 6. Taking the fraction of the 8 days instead would give 3.2 done.
    task.setDurationAtCompletion(days(8));
    EXPECT_TRUE(CalendarActivity(&task, m_calendar).setAtCompletionPercentComplete(0.4));
    EXPECT_EQ(task.getRemainingDuration(), days(6));

    // Original duration: original less the rounded-down share done (5 - 2), not the share left (2).
    Activity other = weekTask(Progress::InProgress);
    EXPECT_TRUE(CalendarActivity(&other, m_calendar).setOriginalDurationPercentComplete(0.5));
    EXPECT_EQ(other.getRemainingDuration(), days(3));

    Activity complete = weekTask(Progress::Complete);
    // A percentage below 100 does not reopen a complete activity: the call succeeds, the remaining
    // duration becomes 0 and the actual finish stays.
    EXPECT_TRUE(CalendarActivity(&complete, m_calendar).setAtCompletionPercentComplete(0.3));
    EXPECT_EQ(complete.getStoredRemainingDuration(), days(0));
    EXPECT_TRUE(complete.hasActualFinish());
}

TEST_F(CalendarActivityTest, PercentOutsideTheRangeIsRefused)
{
    Activity task = weekTask(Progress::InProgress);
    CalendarActivity edit(&task, m_calendar);
    LogCapture logs;
    // Percentages are passed as fractions, so 1.2 means 120%, which is how the log message prints
    // it.
    EXPECT_FALSE(edit.setAtCompletionPercentComplete(1.2));
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Out of range At Completion Percent Complete: 120%"));
    EXPECT_FALSE(edit.setOriginalDurationPercentComplete(-0.1));
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Out of range Original Duration Percent Complete: -10%"));
    // Comparisons with NaN are false, so a check that only looks for values below 0 or above 1
    // would let it through. It has to be refused like the others.
    EXPECT_FALSE(edit.setAtCompletionPercentComplete(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(edit.setOriginalDurationPercentComplete(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(task.getRemainingDuration(), days(3));
}

} // namespace
