/*
 * Tests how a manager keeps calendars and counts days with them. Calendars are listed in the
 * manager, one serves as the default, and an activity either has an assignment of its own or falls
 * back to that default. The first tests follow adding, assigning, removing and clearing, with the
 * use counts that go with them. The later ones build a small schedule in June 2015 on a five-day
 * week and work out calendar days, working days, crew days and the completed fraction. Calendars
 * count as the same when they are the same object, not when their names match.
 */
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;
using CalendarPtr = ActivityManager::CalendarPtr;

// 1 June 2015 is a Monday.
pt::ptime calendarsJune(int day)
{
    return pt::ptime(gr::date(2015, 6, day));
}

// The period runs from midnight to the next midnight, end excluded. The day may be 29 at most,
// since day + 1 must still be a date in June.
pt::time_period wholeDay(int day)
{
    return pt::time_period(calendarsJune(day), calendarsJune(day + 1));
}

// Reduces a list to its names in list order, so that one comparison shows content, order and
// repeated names.
std::vector<std::string> managerCalendarNames(std::vector<CalendarPtr> const& calendars)
{
    std::vector<std::string> result;
    for (auto const& calendar : calendars)
        result.push_back(calendar->name());
    return result;
}

std::vector<wxString> ids(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

// Members are built from top to bottom: the clock before the manager, and m_standard before the
// three handles picked from it. The calendars are not in the manager yet; a test that needs them
// there calls addStandardCalendars first.
class ActivityManagerCalendarsTest : public ::testing::Test {
protected:
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2015, 6, 1), pt::hours(9))};
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(Days);
    std::vector<CalendarPtr> m_standard = ActivityManager::standardCalendars();
    CalendarPtr m_fiveDay = m_standard[0];
    CalendarPtr m_sixDay = m_standard[1];
    CalendarPtr m_sevenDay = m_standard[2];

    // Listing calendars and choosing the default are separate steps. The list order of 5, 6 and 7
    // Day matters to the test that removes the default.
    void addStandardCalendars()
    {
        for (auto const& calendar : m_standard)
            ASSERT_TRUE(m_manager->addCalendar(calendar));
        m_manager->setDefaultCalendar(m_fiveDay);
    }

    Activity* add(wxString const& id) { return m_manager->createActivity(Activity(id)); }
};

TEST_F(ActivityManagerCalendarsTest, StandardCalendarsAreFiveSixAndSevenDayWeeks)
{
    EXPECT_EQ(managerCalendarNames(m_standard), (std::vector<std::string>{"5 Day", "6 Day", "7 Day"}));
    // Saturday 6 and Sunday 7 June.
    EXPECT_TRUE(m_fiveDay->interrupted(wholeDay(6), Days));
    EXPECT_FALSE(m_sixDay->interrupted(wholeDay(6), Days));
    EXPECT_FALSE(m_sevenDay->interrupted(wholeDay(6), Days));
    EXPECT_TRUE(m_fiveDay->interrupted(wholeDay(7), Days));
    EXPECT_TRUE(m_sixDay->interrupted(wholeDay(7), Days));
    EXPECT_FALSE(m_sevenDay->interrupted(wholeDay(7), Days));
    EXPECT_FALSE(m_fiveDay->interrupted(wholeDay(5), Days));

    // Every call makes new calendars: editing one project's must not change another's.
    EXPECT_NE(ActivityManager::standardCalendars()[0], m_fiveDay);
}

TEST_F(ActivityManagerCalendarsTest, ListRefusesTheSameObjectTwiceAndLooksUpExactNames)
{
    addStandardCalendars();
    LogCapture logs;
    EXPECT_FALSE(m_manager->addCalendar(m_fiveDay));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Attempt to add calendar '5 Day' to activity manager twice"));
    EXPECT_FALSE(m_manager->addCalendar(nullptr));

    // A different object with a name already in use is accepted, so names need not be unique.
    // Lookup then answers with the one listed first.
    auto const namesake = std::make_shared<schedule::Calendar>("5 Day");
    EXPECT_TRUE(m_manager->addCalendar(namesake));
    EXPECT_EQ(managerCalendarNames(m_manager->getCalendars()),
              (std::vector<std::string>{"5 Day", "6 Day", "7 Day", "5 Day"}));
    EXPECT_EQ(m_manager->lookupCalendar("5 Day"), m_fiveDay);
    EXPECT_EQ(m_manager->lookupCalendar("6 Day"), m_sixDay);
    // Case and trailing blanks count in a lookup.
    EXPECT_EQ(m_manager->lookupCalendar("5 day"), nullptr);
    EXPECT_EQ(m_manager->lookupCalendar("5 Day "), nullptr);

    auto const foreign = std::make_shared<schedule::Calendar>("Night");
    EXPECT_FALSE(m_manager->removeCalendar(foreign));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR,
                      "Attempt to remove calendar 'Night' but activity manager does not have this calendar"));
    EXPECT_EQ(m_manager->getCalendars().size(), 4u);

    // A default calendar need not be listed.
    EXPECT_TRUE(m_manager->setDefaultCalendar(foreign));
    EXPECT_EQ(m_manager->getDefaultCalendar(), foreign);
    // Being the default does not add a calendar to the list, which keeps its four entries.
    EXPECT_EQ(m_manager->getCalendars().size(), 4u);
}

TEST_F(ActivityManagerCalendarsTest, AssignmentsAreCountedListedInIdOrderAndUndone)
{
    addStandardCalendars();
    Activity* a10 = add("A10");
    Activity* a2 = add("A2");
    Activity* a100 = add("A100");
    Activity* b1 = add("B1");
    for (Activity* activity : {a10, a2, a100})
        ASSERT_TRUE(m_manager->assignCalendar(activity, m_sevenDay));

    // IDs are ordered by their number. Text order would give A10, A100, A2, and the order of
    // assignment A10, A2, A100.
    EXPECT_EQ(ids(m_manager->assignedActivities(m_sevenDay)), (std::vector<wxString>{"A2", "A10", "A100"}));
    EXPECT_EQ(m_manager->calendarUseCount(m_sevenDay), 3u);
    EXPECT_EQ(m_manager->calendarUseCount(m_sixDay), 0u);
    EXPECT_FALSE(m_manager->usesDefaultCalendar(a2));
    EXPECT_TRUE(m_manager->usesDefaultCalendar(b1));

    // B1 has no assignment to undo, so the answer is false and the count stays at 3.
    EXPECT_FALSE(m_manager->unassignCalendar(b1));
    EXPECT_EQ(m_manager->calendarUseCount(m_sevenDay), 3u);
    EXPECT_TRUE(m_manager->unassignCalendar(a10));
    // A second undo must not count down again: 3 went to 2 and stays there.
    EXPECT_FALSE(m_manager->unassignCalendar(a10));
    EXPECT_EQ(m_manager->calendarUseCount(m_sevenDay), 2u);
    EXPECT_TRUE(m_manager->usesDefaultCalendar(a10));
    EXPECT_EQ(ids(m_manager->assignedActivities(m_sevenDay)), (std::vector<wxString>{"A2", "A100"}));

    // Assigning again moves the count to the new calendar; the same calendar again changes nothing.
    ASSERT_TRUE(m_manager->assignCalendar(a2, m_sixDay));
    ASSERT_TRUE(m_manager->assignCalendar(a2, m_sixDay));
    // A2 has left and A100 remains. Repeating the 6 Day assignment must not raise that calendar's
    // count to 2.
    EXPECT_EQ(m_manager->calendarUseCount(m_sevenDay), 1u);
    EXPECT_EQ(m_manager->calendarUseCount(m_sixDay), 1u);
    EXPECT_EQ(m_manager->assignedCalendar(a2), m_sixDay);
}

// An assignment is the manager's, not a value of the activity: a copy of the activity carries none, copying
// values over an assigned activity keeps its own, another manager asked about it sees none, and a deleted
// activity's calendar is counted off.
TEST_F(ActivityManagerCalendarsTest, AssignmentsBelongToTheManagerNotTheActivity)
{
    addStandardCalendars();
    Activity* assigned = add("A10");
    Activity* plain = add("A20");
    ASSERT_TRUE(m_manager->assignCalendar(assigned, m_sevenDay));

    Activity copy(*assigned);
    // The manager finds an assignment by the object, so a copy with the same ID has none and gets
    // the default.
    EXPECT_TRUE(m_manager->usesDefaultCalendar(&copy));
    EXPECT_EQ(m_manager->assignedCalendar(&copy), m_fiveDay);
    copy.setDescription("Edited");
    *assigned = copy;
    EXPECT_EQ(assigned->getDescription(), "Edited");
    // The values were replaced but the object is the same, so its assignment holds.
    EXPECT_EQ(m_manager->assignedCalendar(assigned), m_sevenDay);
    *plain = Activity(*plain);
    EXPECT_TRUE(m_manager->usesDefaultCalendar(plain));

    auto other = std::make_shared<ActivityManager>(Days);
    ASSERT_TRUE(other->addCalendar(m_sixDay));
    other->setDefaultCalendar(m_sixDay);
    // The other manager holds no assignment for this activity and answers with its own default.
    // Its refusal to unassign leaves the first manager's entry alone.
    EXPECT_TRUE(other->usesDefaultCalendar(assigned));
    EXPECT_EQ(other->assignedCalendar(assigned), m_sixDay);
    EXPECT_FALSE(other->unassignCalendar(assigned));
    EXPECT_EQ(m_manager->assignedCalendar(assigned), m_sevenDay);
    EXPECT_TRUE(m_manager->usesDefaultCalendar(nullptr));

    // Deletion has to count the calendar off, or 7 Day would stay in use by an activity that is
    // gone.
    ASSERT_TRUE(m_manager->deleteActivity(assigned));
    EXPECT_EQ(m_manager->calendarUseCount(m_sevenDay), 0u);
    EXPECT_TRUE(m_manager->assignedActivities(m_sevenDay).empty());
}

// Activities on the removed calendar count as having no assignment afterwards, not as assigned to
// the calendar that happens to be the default.
TEST_F(ActivityManagerCalendarsTest, RemovingACalendarHandsItsActivitiesToTheDefault)
{
    addStandardCalendars();
    std::vector<Activity*> const activities{add("A10"), add("A20"), add("A30")};
    for (Activity* activity : activities)
        ASSERT_TRUE(m_manager->assignCalendar(activity, m_sixDay));

    EXPECT_TRUE(m_manager->removeCalendar(m_sixDay));
    EXPECT_EQ(managerCalendarNames(m_manager->getCalendars()), (std::vector<std::string>{"5 Day", "7 Day"}));
    for (Activity* activity : activities) {
        EXPECT_TRUE(m_manager->usesDefaultCalendar(activity));
        EXPECT_EQ(m_manager->assignedCalendar(activity), m_fiveDay);
    }
    // The fixture still holds the removed calendar, so its count can be asked for: it is 0, not an
    // error.
    EXPECT_EQ(m_manager->calendarUseCount(m_sixDay), 0u);
    EXPECT_TRUE(m_manager->assignedActivities(m_sixDay).empty());
    EXPECT_EQ(m_manager->getDefaultCalendar(), m_fiveDay);
}

TEST_F(ActivityManagerCalendarsTest, RemovingTheDefaultCalendarLeavesAValidOne)
{
    addStandardCalendars();
    Activity* a10 = add("A10");

    EXPECT_TRUE(m_manager->removeCalendar(m_fiveDay));
    // The first calendar left in the list takes over: with 5 Day gone that is 6 Day. A10 has no
    // assignment of its own and moves with the default.
    EXPECT_EQ(m_manager->getDefaultCalendar(), m_sixDay);
    EXPECT_EQ(m_manager->assignedCalendar(a10), m_sixDay);

    // Removing a calendar that is not the default leaves the default as it is.
    EXPECT_TRUE(m_manager->removeCalendar(m_sevenDay));
    EXPECT_EQ(m_manager->getDefaultCalendar(), m_sixDay);
    EXPECT_TRUE(m_manager->removeCalendar(m_sixDay));
    // With the list empty, BlankCalendar steps in, so removals do not leave a null default.
    EXPECT_EQ(m_manager->getDefaultCalendar(), schedule::BlankCalendar);
    EXPECT_EQ(m_manager->assignedCalendar(a10), schedule::BlankCalendar);
}

TEST_F(ActivityManagerCalendarsTest, ClearCalendarsForgetsEverything)
{
    addStandardCalendars();
    Activity* a10 = add("A10");
    ASSERT_TRUE(m_manager->assignCalendar(a10, m_sevenDay));

    m_manager->clearCalendars();
    EXPECT_TRUE(m_manager->getCalendars().empty());
    // Unlike removing the calendars one by one, clearing leaves a null default, which callers have
    // to expect.
    EXPECT_EQ(m_manager->getDefaultCalendar(), nullptr);
    // Using the default means having no assignment, even while there is no default to use.
    EXPECT_TRUE(m_manager->usesDefaultCalendar(a10));
    EXPECT_EQ(m_manager->calendarUseCount(m_sevenDay), 0u);
    EXPECT_EQ(m_manager->lookupCalendar("7 Day"), nullptr);
}

TEST_F(ActivityManagerCalendarsTest, NonWorkOnAllActiveCalendars)
{
    addStandardCalendars();
    Activity* a10 = add("A10");
    // Being listed is not enough to count as active: 6 Day and 7 Day work on Saturday, but A10 is
    // on the 5 Day default, so the day is off.
    EXPECT_TRUE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(6), Days));
    EXPECT_FALSE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(5), Days));

    ASSERT_TRUE(m_manager->assignCalendar(a10, m_sevenDay));
    // One activity on a calendar that works on Saturday is enough to make it a working day.
    EXPECT_FALSE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(6), Days));
    ASSERT_TRUE(m_manager->assignCalendar(a10, m_sixDay));
    EXPECT_FALSE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(6), Days));
    // Sunday is off on 5 Day and on 6 Day alike.
    EXPECT_TRUE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(7), Days));

    // A calendar nobody uses any more, counted at 0, no longer keeps the day open.
    ASSERT_TRUE(m_manager->assignCalendar(a10, m_sevenDay));
    ASSERT_TRUE(m_manager->unassignCalendar(a10));
    EXPECT_TRUE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(6), Days));

    // Without a default calendar the activities on it work every day.
    m_manager->clearCalendars();
    EXPECT_FALSE(m_manager->isNonWorkOnAllActiveCalendars(wholeDay(6), Days));
}

// Schedule statistics over three weeks of June on a five-day week.
class ActivityManagerStatisticsTest : public ActivityManagerCalendarsTest {
protected:
    // Finishes are the midnight after the last day worked: 6 June at 0:00 closes Friday 5 June, so
    // 1 to 6 June makes five days. The manager makes its own activities from the values, so these
    // local ones may end with the function.
    void SetUp() override
    {
        addStandardCalendars();
        // Complete: the first working week.
        Activity a10("A10");
        a10.setCurrentStart(calendarsJune(1));
        a10.setCurrentFinish(calendarsJune(6));
        a10.setOriginalDuration(BaseSpan(5, Days));
        a10.setActualStart(calendarsJune(1));
        a10.setActualFinish(calendarsJune(6));
        // In progress: the second week, 4 days left, which reach back to Tuesday 9.
        Activity a20("A20");
        a20.setCurrentStart(calendarsJune(8));
        a20.setCurrentFinish(calendarsJune(13));
        a20.setOriginalDuration(BaseSpan(5, Days));
        a20.setActualStart(calendarsJune(8));
        a20.setRemainingDuration(BaseSpan(4, Days));
        // Unstarted: the closing milestone on Monday 15, the latest date.
        Activity a30("A30");
        a30.setType(Activity::FinishMilestone);
        a30.setCurrentFinish(calendarsJune(15));
        for (Activity const* activity : {&a10, &a20, &a30})
            ASSERT_NE(m_manager->createActivity(*activity), nullptr);
    }
};

TEST_F(ActivityManagerStatisticsTest, DaysCounts)
{
    ASSERT_EQ(m_manager->getProjectStart(), calendarsJune(1));
    ASSERT_EQ(m_manager->getLatestDate(), calendarsJune(15));
    // From 1 to 15 June are 14 days. The working weeks 1 to 5 and 8 to 12 June make 10, and the
    // milestone at midnight on the 15th adds none.
    EXPECT_EQ(m_manager->getTotalCalendarDays(), 14);
    EXPECT_EQ(m_manager->getTotalWorkDays(), 10);
    // From Wednesday 10: Wednesday to Friday work, then the weekend.
    EXPECT_EQ(m_manager->getCalendarDaysRemaining(calendarsJune(10)), 5);
    EXPECT_EQ(m_manager->getWorkDaysRemaining(calendarsJune(10)), 3);
    // A date past the end gives 0, not -1.
    EXPECT_EQ(m_manager->getCalendarDaysRemaining(calendarsJune(16)), 0);
    EXPECT_EQ(m_manager->getWorkDaysRemaining(calendarsJune(16)), 0);

    // Without a default calendar every day is a working day.
    m_manager->clearCalendars();
    // Weekends count now: 14 instead of 10 in total, and 5 instead of 3 from the 10th.
    EXPECT_EQ(m_manager->getTotalWorkDays(), 14);
    EXPECT_EQ(m_manager->getWorkDaysRemaining(calendarsJune(10)), 5);
}

TEST_F(ActivityManagerStatisticsTest, ActivityCountsAndCrewDays)
{
    // The milestone counts as an activity, but it is neither completed nor in progress.
    EXPECT_EQ(m_manager->getTotalActivities(), 3);
    EXPECT_EQ(m_manager->getNumCompletedActivities(), 1);
    EXPECT_EQ(m_manager->getNumActivitiesInProgress(), 1);
    // 5 + 5 from the original durations of A10 and A20; the milestone adds nothing. What remains
    // is the 4 of A20, since A10 is finished.
    EXPECT_EQ(m_manager->getManDays(), 10);
    EXPECT_EQ(m_manager->getRemainingManDays(), 4);
    // (10 - 4) / 10: the result is a fraction of 1, not a number up to 100.
    EXPECT_DOUBLE_EQ(m_manager->getPercentComplete(), 0.6);

    // More left than planned is nothing done, not a negative fraction.
    Activity late("A40");
    late.setCurrentStart(calendarsJune(8));
    late.setCurrentFinish(calendarsJune(30));
    late.setOriginalDuration(BaseSpan(1, Days));
    late.setActualStart(calendarsJune(8));
    late.setRemainingDuration(BaseSpan(20, Days));
    ASSERT_NE(m_manager->createActivity(late), nullptr);
    EXPECT_EQ(m_manager->getManDays(), 11);
    EXPECT_EQ(m_manager->getRemainingManDays(), 24);
    // 10 + 1 days are planned and 4 + 20 are left. (11 - 24) / 11 would be about -1.18, so the
    // result is held at 0.
    EXPECT_EQ(m_manager->getPercentComplete(), 0.0);
}

// With no activities there is no span to count and nothing to divide by, and the figures must
// still come out as 0.
TEST_F(ActivityManagerCalendarsTest, StatisticsOfAnEmptySchedule)
{
    addStandardCalendars();
    EXPECT_EQ(m_manager->getTotalCalendarDays(), 0);
    EXPECT_EQ(m_manager->getTotalWorkDays(), 0);
    EXPECT_EQ(m_manager->getCalendarDaysRemaining(calendarsJune(1)), 0);
    EXPECT_EQ(m_manager->getWorkDaysRemaining(calendarsJune(1)), 0);
    EXPECT_EQ(m_manager->getTotalActivities(), 0);
    EXPECT_EQ(m_manager->getPercentComplete(), 0.0);

    // Only milestones: no crew days, and no 0 / 0 either.
    Activity milestone("M10");
    milestone.setType(Activity::StartMilestone);
    milestone.setCurrentStart(calendarsJune(3));
    ASSERT_NE(m_manager->createActivity(milestone), nullptr);
    EXPECT_EQ(m_manager->getManDays(), 0);
    // 0 / 0 in floating point is NaN, which does not equal 0.0 and would fail here.
    EXPECT_EQ(m_manager->getPercentComplete(), 0.0);
}

} // namespace
