/*
 * Decides which calendars count as running around the clock, by name and lack of rules or by the
 * units of the tasks on them. ClockCalendars gathers them once from the manager and then answers
 * lookups by address, so it must not outlive those calendars and does not notice later changes to
 * them.
 */
#include "exchangeoptions/elapsedcalendar.h"

#include <algorithm>
#include <map>
#include <utility>

#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"

namespace qvlexch {

std::string elapsedCalendarName(int number)
{
    return number <= 1 ? std::string(kElapsedCalendarName)
                       : std::string(kElapsedCalendarName) + " " + std::to_string(number);
}

bool elapsedCalendar(schedule::Calendar const& calendar)
{
    if (!calendar.nonWork().empty())
        return false;
    std::string const name = calendar.name();
    std::string const base = kElapsedCalendarName;
    if (name == base)
        return true;
    // "24 Hours 2" and on: the base, a space and a number from 2.
    if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + " ") != 0)
        return false;
    std::string const number = name.substr(base.size() + 1);
    // The size test above leaves at least one character here. Nine digits at most keep stoi within
    // int; "24 Hours 1" and "24 Hours 02" are refused, as elapsedCalendarName never makes them.
    return number[0] != '0' && number.size() <= 9 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoi(number) >= 2;
}

ClockCalendars::ClockCalendars(ActivityManager const& manager)
{
    // Each calendar of whole days with its tasks: whether one counts hours, whether one counts days.
    std::map<schedule::Calendar const*, std::pair<bool, bool>> counted;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        if ((*it)->getType() != Activity::Task)
            continue;
        auto const calendar = manager.assignedCalendar(*it);
        if (!calendar || !calendar->countsByWholeDays(schedule::Minutes))
            continue;
        // A new entry starts with both flags false; base units below Days set the first, the rest
        // the second.
        auto& [hours, days] = counted[calendar.get()];
        ((*it)->getBaseUnit() < schedule::Days ? hours : days) = true;
    }
    for (auto const& [calendar, units] : counted)
        if (units.first && !units.second)
            m_calendars.push_back(calendar);
    // These are added whatever their tasks count, even with no tasks at all.
    for (auto const& calendar : manager.getCalendars())
        if (calendar && elapsedCalendar(*calendar))
            m_calendars.push_back(calendar.get());
    // Both passes can find the same calendar, and contains needs the order for its binary search.
    std::sort(m_calendars.begin(), m_calendars.end());
    m_calendars.erase(std::unique(m_calendars.begin(), m_calendars.end()), m_calendars.end());
}

bool ClockCalendars::contains(schedule::Calendar const* calendar) const
{
    return calendar && std::binary_search(m_calendars.begin(), m_calendars.end(), calendar);
}

} // namespace qvlexch
