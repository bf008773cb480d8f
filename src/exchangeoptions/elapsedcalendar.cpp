#include "exchangeoptions/elapsedcalendar.h"

#include <algorithm>

#include "libschedule/src/calendar.h"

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
    return number[0] != '0' && number.size() <= 9 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoi(number) >= 2;
}

} // namespace qvlexch
