#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace schedule {

// The date of a time, as its date() gives it, from the day count alone: date() works out the year, month
// and day and builds the date back from them, on paths that calendar walks take once a day for each rule.
inline boost::gregorian::date dateOf(boost::posix_time::ptime const& t)
{
    if (t.is_special())
        return t.date();
    static boost::gregorian::date const firstDay(1400, 1, 1);
    static boost::posix_time::ptime const firstInstant(firstDay);
    // No real time lies before the library's first day, so that the division needs no flooring.
    return firstDay + boost::gregorian::days((t - firstInstant).total_microseconds() / 86400000000LL);
}

} // namespace schedule
