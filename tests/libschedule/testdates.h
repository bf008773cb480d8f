#pragma once

#include <boost/date_time/posix_time/posix_time.hpp>

namespace testdates {

// A date-time from its fields; tests read better with the date spelled out.
inline boost::posix_time::ptime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return boost::posix_time::ptime(boost::gregorian::date(y, m, d),
                                    boost::posix_time::time_duration(hh, mm, ss));
}

inline boost::gregorian::date day(int y, int m, int d)
{
    return boost::gregorian::date(y, m, d);
}

// The whole day as a period.
inline boost::posix_time::time_period wholeDay(int y, int m, int d)
{
    return boost::posix_time::time_period(at(y, m, d), boost::posix_time::hours(24));
}

inline boost::posix_time::ptime lastMicrosecond(int y, int m, int d)
{
    return at(y, m, d) + boost::posix_time::hours(24) - boost::posix_time::microseconds(1);
}

} // namespace testdates
