/*
 * Turns a calendar's non-work rules into lists of dates. holidays asks ruleDays for the days of
 * each rule that isWeeklyDayOff does not claim, then merges them into one list.
 */
#include "exchange/calendardays.h"

#include <algorithm>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace qvlexch {

std::vector<gr::date> ruleDays(schedule::NonWork const& rule, gr::date const& first, gr::date const& end)
{
    std::vector<gr::date> days;
    // Special dates such as not_a_date_time bound no range; they, and a range that is empty or
    // reversed, give no days.
    if (first.is_special() || end.is_special() || !(first < end))
        return days;
    for (pt::time_period const& day :
         rule.nonWorkingWithin(pt::time_period(pt::ptime(first), pt::ptime(end))))
        days.push_back(day.begin().date());
    return days;
}

std::vector<gr::date> holidays(schedule::Calendar const& calendar, gr::date const& first, gr::date const& end)
{
    std::vector<gr::date> days;
    for (auto const& rule : calendar.nonWork()) {
        if (!rule || isWeeklyDayOff(*rule))
            continue;
        std::vector<gr::date> const own = ruleDays(*rule, first, end);
        days.insert(days.end(), own.begin(), own.end());
    }
    // Two rules may name the same day, and unique removes only neighbours, so the sort must come
    // first.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

bool isWeeklyDayOff(schedule::NonWork const& rule)
{
    return dynamic_cast<schedule::InternalWeekly const*>(&rule) != nullptr;
}

} // namespace qvlexch
