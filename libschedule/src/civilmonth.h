#pragma once

#include <cstdint>

namespace schedule {

struct CivilMonth {
    std::int32_t year;
    // 1 to 12.
    std::int32_t month;
};

// The year and month of a day given by the date library's day number (day_number(): 1970-01-01 is 2440588),
// on the proleptic Gregorian calendar, by integer arithmetic: the answer of the date's year_month_day()
// without the table walk that makes it costly on paths that ask once per unit.
inline CivilMonth civilMonthOfDay(std::int64_t dayNumber)
{
    // Days counted in 400-year eras that begin on 1 March, so that the leap day ends each year.
    std::int64_t const z = dayNumber - 2440588 + 719468;
    std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t const dayOfEra = z - era * 146097;
    std::int64_t const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t const marchMonth = (5 * dayOfYear + 2) / 153;
    std::int32_t const month = static_cast<std::int32_t>(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
    std::int64_t const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilMonth{static_cast<std::int32_t>(year), month};
}

} // namespace schedule
