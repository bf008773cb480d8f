#include <memory>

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

// 1 June 2015 is a Monday; a date alone is its midnight.
pt::ptime updateJune(int day)
{
    return pt::ptime(gr::date(2015, 6, day));
}

pt::ptime updateMay(int day)
{
    return pt::ptime(gr::date(2015, 5, day));
}

pt::ptime const noTime(pt::not_a_date_time);

class UpdateOnScheduleTest : public ::testing::Test {
protected:
    // A planned activity: current dates as a scheduling run leaves them, the whole duration still to do.
    Activity* add(wxString const& id, pt::ptime const& start, pt::ptime const& finish, int days,
                  Activity::Type type = Activity::Task)
    {
        Activity activity(id, Days);
        activity.setType(type);
        activity.setOriginalDuration(BaseSpan(days, Days));
        activity.setDurationAtCompletion(BaseSpan(days, Days));
        activity.setRemainingDuration(BaseSpan(days, Days));
        activity.setCurrentStart(start);
        activity.setCurrentFinish(finish);
        return m_manager->createActivity(activity);
    }

    schedule::ScopedClock m_clock{updateJune(1) + pt::hours(9)};
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(Days);
};

TEST_F(UpdateOnScheduleTest, ProgressIsRecordedAsPlannedUpToTheDate)
{
    auto const calendars = ActivityManager::standardCalendars();
    ASSERT_TRUE(m_manager->addCalendar(calendars[0]));
    ASSERT_TRUE(m_manager->setDefaultCalendar(calendars[0]));
    ASSERT_TRUE(m_manager->addCalendar(calendars[2]));

    // The five-day weeks from Monday 1 and Monday 8 June; a finish is the midnight after the last day.
    add("LATER", updateJune(8), updateJune(13), 5);
    add("STARTS", updateJune(4), updateJune(11), 5);
    add("MIDWAY", updateJune(1), updateJune(6), 5);
    add("DONE", updateMay(26), updateJune(2), 5);
    add("ENDS", updateJune(1), updateJune(4), 3);
    Activity* before = add("BEFORE", updateJune(1), updateJune(6), 5);
    Activity copy = *before;
    copy.setActualStart(updateMay(29));
    copy.setRemainingDuration(BaseSpan(4, Days));
    ASSERT_TRUE(m_manager->setActivity(copy, "-1"));
    // Every day of the week is work on its own calendar: Thursday to Sunday are left.
    ASSERT_TRUE(m_manager->assignCalendar(add("WEEK", updateJune(1), updateJune(8), 7), calendars[2]));
    add("MS1", updateJune(2), updateJune(2), 0, Activity::StartMilestone);
    add("MS2", updateJune(5), updateJune(5), 0, Activity::FinishMilestone);
    m_manager->createActivity(Activity("NEVER", Days));

    m_manager->updateOnSchedule(updateJune(4));

    struct Case {
        char const* id;
        pt::ptime actualStart;
        pt::ptime actualFinish;
        int remaining;
    } const cases[] = {
        {"LATER", noTime, noTime, 5},      {"STARTS", updateJune(4), noTime, 5},  {"MIDWAY", updateJune(1), noTime, 2},
        {"DONE", updateMay(26), updateJune(2), 0}, {"ENDS", updateJune(1), updateJune(4), 0}, {"BEFORE", updateMay(29), noTime, 2},
        {"WEEK", updateJune(1), noTime, 4},    {"MS1", updateJune(2), updateJune(2), 0},  {"MS2", noTime, noTime, 0},
        {"NEVER", noTime, noTime, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        Activity const* activity = m_manager->getActivityPtr(c.id).value();
        EXPECT_EQ(activity->getActualStart(), c.actualStart);
        EXPECT_EQ(activity->getActualFinish(), c.actualFinish);
        EXPECT_EQ(activity->getRemainingDuration(), BaseSpan(c.remaining, Days));
    }
}

TEST_F(UpdateOnScheduleTest, WorkLeftIsCountedFromTheDateOnTheActivitysCalendar)
{
    // Thursday 4 to Tuesday 9 June, five days of plain time when no calendar is set at all.
    Activity const* plain = add("PLAIN", updateJune(4), updateJune(9), 5);
    m_manager->updateOnSchedule(updateJune(6));
    // Saturday, Sunday and Monday.
    EXPECT_EQ(plain->getRemainingDuration(), BaseSpan(3, Days));

    // On a five-day week the same Saturday leaves Monday to Wednesday of a task ending on Thursday 11 June.
    auto const fiveDay = ActivityManager::standardCalendars()[0];
    ASSERT_TRUE(m_manager->addCalendar(fiveDay));
    ASSERT_TRUE(m_manager->setDefaultCalendar(fiveDay));
    Activity const* weekend = add("WEEKEND", updateJune(4), updateJune(11), 5);
    m_manager->updateOnSchedule(updateJune(6) + pt::hours(12));
    EXPECT_EQ(weekend->getRemainingDuration(), BaseSpan(3, Days));
}

TEST_F(UpdateOnScheduleTest, NoDateChangesNothing)
{
    Activity const* activity = add("A1", updateJune(1), updateJune(6), 5);
    LogCapture logs;
    m_manager->updateOnSchedule(noTime);
    EXPECT_FALSE(activity->hasActualStart());
    EXPECT_EQ(activity->getRemainingDuration(), BaseSpan(5, Days));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempt to update on schedule without a date."));
}

} // namespace
