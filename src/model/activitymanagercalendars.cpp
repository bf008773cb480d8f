// The activity manager's calendars (the list, the default calendar, which activity has its own) and the
// schedule statistics counted on them.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// Names are matched as stored: byte for byte, case and blanks included.
class calendar_name_pred {
public:
    explicit calendar_name_pred(std::string name) : m_name(std::move(name)) {}

    bool operator()(std::shared_ptr<schedule::Calendar> const& calendar) const
    {
        return calendar && calendar->name() == m_name;
    }

private:
    std::string m_name;
};

std::shared_ptr<schedule::Calendar> weekdaysOff(std::string const& name,
                                                std::initializer_list<gr::greg_weekday> weekdays)
{
    auto calendar = std::make_shared<schedule::Calendar>(name);
    for (auto const weekday : weekdays)
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(weekday));
    return calendar;
}

// Whole calendar days from a to b; nothing to count when either end is no real time.
int daysBetween(pt::ptime const& a, pt::ptime const& b)
{
    if (a.is_special() || b.is_special())
        return 0;
    return schedule::RealBasePeriod::unitsBetween(a, b, schedule::Days);
}

} // namespace

// ---- Calendar list

bool ActivityManager::addCalendar(CalendarPtr const& calendar)
{
    if (!calendar) {
        LOG(ERROR) << "Attempt to add a null calendar to activity manager";
        return false;
    }
    if (std::find(m_calendars.begin(), m_calendars.end(), calendar) != m_calendars.end()) {
        LOG(ERROR) << "Attempt to add calendar '" << calendar->name() << "' to activity manager twice";
        return false;
    }
    m_calendars.push_back(calendar);
    return true;
}

bool ActivityManager::removeCalendar(CalendarPtr const& calendar)
{
    auto const found = std::find(m_calendars.begin(), m_calendars.end(), calendar);
    if (!calendar || found == m_calendars.end()) {
        LOG(ERROR) << "Attempt to remove calendar '" << (calendar ? calendar->name() : std::string())
                   << "' but activity manager does not have this calendar";
        return false;
    }
    m_calendars.erase(found);
    ++m_structureVersion;
    for (Activity const* activity : m_activities) {
        if (!usesDefaultCalendar(activity) && activity->m_calendarSlot.calendar == calendar)
            activity->m_calendarSlot = {};
    }
    m_calendarUseCounts.erase(calendar);
    // The activities that just lost their own calendar fall back on the default, which must not be the
    // calendar that is gone.
    if (m_defaultCalendar == calendar)
        m_defaultCalendar = m_calendars.empty() ? schedule::BlankCalendar : m_calendars.front();
    return true;
}

bool ActivityManager::hasCalendar(CalendarPtr const& calendar) const
{
    return calendar && std::find(m_calendars.begin(), m_calendars.end(), calendar) != m_calendars.end();
}

void ActivityManager::clearCalendars()
{
    m_calendars.clear();
    m_defaultCalendar.reset();
    ++m_structureVersion;
    for (Activity const* activity : m_activities) {
        if (!usesDefaultCalendar(activity))
            activity->m_calendarSlot = {};
    }
    m_calendarUseCounts.clear();
}

ActivityManager::CalendarPtr ActivityManager::lookupCalendar(std::string const& name) const
{
    auto const found = std::find_if(m_calendars.begin(), m_calendars.end(), calendar_name_pred(name));
    return found == m_calendars.end() ? CalendarPtr() : *found;
}

std::vector<ActivityManager::CalendarPtr> ActivityManager::standardCalendars()
{
    return {weekdaysOff("5 Day", {gr::Sunday, gr::Saturday}), weekdaysOff("6 Day", {gr::Sunday}),
            weekdaysOff("7 Day", {})};
}

// ---- Default calendar and assignments

bool ActivityManager::setDefaultCalendar(CalendarPtr const& calendar)
{
    m_defaultCalendar = calendar;
    return true;
}

bool ActivityManager::unassignCalendar(Activity const* activity)
{
    if (usesDefaultCalendar(activity))
        return false;
    // The count stays listed at 0: the calendar is still one the manager has counted.
    auto const count = m_calendarUseCounts.find(activity->m_calendarSlot.calendar);
    if (count != m_calendarUseCounts.end() && count->second > 0)
        --count->second;
    activity->m_calendarSlot = {};
    ++m_structureVersion;
    return true;
}

bool ActivityManager::usesDefaultCalendar(Activity const* activity) const
{
    return activity == nullptr || activity->m_calendarSlot.manager != this;
}

std::vector<Activity const*> ActivityManager::assignedActivities(CalendarPtr const& calendar) const
{
    std::vector<Activity const*> activities;
    for (Activity const* activity : m_activities) {
        if (!usesDefaultCalendar(activity) && activity->m_calendarSlot.calendar == calendar)
            activities.push_back(activity);
    }
    // IDs whose components compare equal (A01, A1) still get one order, by their text.
    std::sort(activities.begin(), activities.end(), [](Activity const* a, Activity const* b) {
        if (*a < *b)
            return true;
        if (*b < *a)
            return false;
        return a->getId() < b->getId();
    });
    return activities;
}

unsigned ActivityManager::calendarUseCount(CalendarPtr const& calendar) const
{
    auto const found = m_calendarUseCounts.find(calendar);
    return found == m_calendarUseCounts.end() ? 0u : found->second;
}

bool ActivityManager::isNonWorkOnAllActiveCalendars(pt::time_period const& period,
                                                    schedule::BaseUnit unit) const
{
    // Without a default calendar the activities that have none of their own work every day.
    CalendarPtr const& fallback = m_defaultCalendar ? m_defaultCalendar : schedule::BlankCalendar;
    if (!fallback->interrupted(period, unit))
        return false;
    for (auto const& use : m_calendarUseCounts) {
        if (use.second > 0 && use.first && !use.first->interrupted(period, unit))
            return false;
    }
    return true;
}

// ---- Statistics

namespace {

// Working days of the calendar over the whole calendar days from begin to end.
int workingDays(schedule::Calendar const& calendar, pt::ptime const& begin, pt::ptime const& end)
{
    if (begin.is_special() || end.is_special())
        return 0;
    std::int32_t const days = schedule::RealBasePeriod::unitsBetween(begin, end, schedule::Days);
    schedule::RealBasePeriod period;
    period.begin = begin;
    period.end = begin + schedule::BaseSpan(days, schedule::Days);
    period.unit = schedule::Days;
    period.count = days;
    return calendar.virtualWithinPeriod(period).count;
}

} // namespace

int ActivityManager::getTotalCalendarDays() const
{
    return daysBetween(m_projectStart, getLatestDate());
}

int ActivityManager::getTotalWorkDays() const
{
    return workingDays(m_defaultCalendar ? *m_defaultCalendar : *schedule::BlankCalendar, m_projectStart,
                       getLatestDate());
}

int ActivityManager::getCalendarDaysRemaining(pt::ptime const& from) const
{
    pt::ptime const latest = getLatestDate();
    if (from.is_special() || latest < from)
        return 0;
    return daysBetween(from, latest);
}

int ActivityManager::getWorkDaysRemaining(pt::ptime const& from) const
{
    pt::ptime const latest = getLatestDate();
    if (from.is_special() || latest < from)
        return 0;
    return workingDays(m_defaultCalendar ? *m_defaultCalendar : *schedule::BlankCalendar, from, latest);
}

int ActivityManager::getTotalActivities() const
{
    return static_cast<int>(m_activities.size());
}

int ActivityManager::getNumCompletedActivities() const
{
    return static_cast<int>(
        std::count_if(m_activities.begin(), m_activities.end(), [](Activity const* activity) {
            return activity->hasActualStart() && activity->hasActualFinish();
        }));
}

int ActivityManager::getNumActivitiesInProgress() const
{
    return static_cast<int>(
        std::count_if(m_activities.begin(), m_activities.end(), [](Activity const* activity) {
            return activity->hasActualStart() && !activity->hasActualFinish();
        }));
}

int ActivityManager::getManDays() const
{
    std::uint32_t sum = 0;
    for (Activity const* activity : m_activities) {
        pt::ptime const start = activity->getCurrentStart();
        // A month or year step of an unset date throws; an undated activity has no crew days to give. The
        // duration laid in calendar time from a start in the last days of 9999 counts up to their end.
        if (!start.is_special())
            sum += static_cast<std::uint32_t>(
                daysBetween(start, schedule::steppedWithinDates(start, activity->getOriginalDuration())));
    }
    return static_cast<int>(sum);
}

int ActivityManager::getRemainingManDays() const
{
    std::uint32_t sum = 0;
    for (Activity const* activity : m_activities) {
        pt::ptime const finish = activity->getCurrentFinish();
        if (!finish.is_special())
            sum += static_cast<std::uint32_t>(daysBetween(
                schedule::steppedWithinDates(finish, schedule::opposite(activity->getRemainingDuration())),
                finish));
    }
    return static_cast<int>(sum);
}

double ActivityManager::getPercentComplete() const
{
    double const crewDays = getManDays();
    // No crew days at all (no activities, or only milestones) is nothing done, rather than 0 / 0.
    if (crewDays == 0.0)
        return 0.0;
    double const done = 1.0 - getRemainingManDays() / crewDays;
    return std::max(0.0, std::min(1.0, done));
}
