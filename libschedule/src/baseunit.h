#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/posix_time/ptime.hpp>

namespace schedule {

// The calendar unit in which a duration, lag, float or working position is counted.
enum BaseUnit : std::int32_t {
    Seconds = 0,
    Minutes = 1,
    Hours = 2,
    Days = 3,
    Weeks = 4,
    Months = 5,
    Years = 6
};

constexpr int BaseUnitCount = 7;

inline bool isValidBaseUnit(BaseUnit unit)
{
    return unit >= Seconds && unit <= Years;
}

// The open end of a rule or a period that never ends.
extern boost::gregorian::date const pos_infin_date;

// A signed length in one unit. Spans of different units never compare equal: 3 days is not 72 hours.
struct BaseSpan {
    std::int32_t count = 0;
    BaseUnit unit = Days;

    BaseSpan() = default;
    BaseSpan(std::int32_t c, BaseUnit u) : count(c), unit(u) {}

    bool operator==(BaseSpan const& other) const { return count == other.count && unit == other.unit; }
    bool operator!=(BaseSpan const& other) const { return !(*this == other); }
};

// A position counted in working units of a calendar: 0 is the first working unit at or after a reference
// time, 1 the next, -1 the one before the first.
struct BasePoint {
    std::int32_t ordinal = 0;
    BaseUnit unit = Days;

    BasePoint() = default;
    BasePoint(std::int32_t o, BaseUnit u) : ordinal(o), unit(u) {}
    // A span can stand wherever a point is asked for; its count reads as the ordinal.
    BasePoint(BaseSpan const& span) : ordinal(span.count), unit(span.unit) {}
};

// A range of working positions, the end excluded.
struct BasePeriod {
    std::int32_t begin = 0;
    std::int32_t end = 0;
    BaseUnit unit = Days;
};

// A real-time interval measured in one unit. The count is always unitsBetween(begin, end, unit).
struct RealBasePeriod {
    boost::posix_time::ptime begin;
    boost::posix_time::ptime end;
    BaseUnit unit = Days;
    std::int32_t count = 0;

    RealBasePeriod() = default;
    // Fills the count from the two times.
    RealBasePeriod(boost::posix_time::ptime const& b, boost::posix_time::ptime const& e, BaseUnit u);

    // Whole units from a to b in plain calendar time, truncated toward zero. Days count calendar dates, so
    // 23:00 to 01:00 of the next day is one day.
    static std::int32_t unitsBetween(boost::posix_time::ptime const& a, boost::posix_time::ptime const& b,
                                     BaseUnit unit);
    static std::int32_t unitsBetweenMonths(boost::posix_time::ptime const& a,
                                           boost::posix_time::ptime const& b);
    static std::int32_t unitsBetweenYears(boost::posix_time::ptime const& a,
                                          boost::posix_time::ptime const& b);
};

// The display word of a unit: "day", "Days", ...; "[invalid type]" for a value outside the enumeration.
std::string formattedBaseUnit(BaseUnit unit, bool lowerCase, int count);

// Month stepping as the date library does it: the day of month is kept from d and clamped to the target
// month, and a d on the last day of its month lands on the last day of every target month.
boost::gregorian::date addMonths(boost::gregorian::date const& d, int months);

std::ostream& operator<<(std::ostream& os, BaseUnit unit);
std::istream& operator>>(std::istream& is, BaseUnit& unit);
std::ostream& operator<<(std::ostream& os, BaseSpan const& span);
std::istream& operator>>(std::istream& is, BaseSpan& span);
std::ostream& operator<<(std::ostream& os, BasePoint const& point);

// Calendar-time arithmetic without any working calendar: days are 24 hours, months and years step by the
// month rule above and keep the time of day.
boost::posix_time::ptime operator+(boost::posix_time::ptime const& t, BaseSpan const& span);
boost::posix_time::ptime operator-(boost::posix_time::ptime const& t, BaseSpan const& span);
boost::posix_time::ptime& operator+=(boost::posix_time::ptime& t, BaseSpan const& span);
boost::posix_time::ptime& operator-=(boost::posix_time::ptime& t, BaseSpan const& span);

// The first and the last instant a date-time holds: midnight of 1 January 1400 and the last microsecond of
// 31 December 9999.
boost::posix_time::ptime firstInstant();
boost::posix_time::ptime lastInstant();

// Moves t by the span as operator+ does and answers true; where the move would pass the first or the last
// instant, holds t at that end instead and answers false. Whatever walks the chart's time in steps (its
// units, grid lines and shading, the timescale's cells, the graph's bins, a printed range) steps with this,
// so that every walk stops at the ends of the dates rather than failing in a paint. A special t stays as it
// is and moves nowhere (false).
bool stepWithinDates(boost::posix_time::ptime& t, BaseSpan const& span);
// t moved by the span, held at the end of the dates it would pass.
boost::posix_time::ptime steppedWithinDates(boost::posix_time::ptime t, BaseSpan const& span);
// The span the other way; the least count, which has no opposite, gives the greatest.
BaseSpan opposite(BaseSpan const& span);

// The start of the unit of calendar time that holds t: its whole second, minute or hour, its midnight, the
// Monday of its week, the first of its month or of its year; the grids, cells and bins of a chart step from
// it. The days of 1400 before its first Monday lie in a week that began in 1399, which no date names: theirs
// is that first Monday, so that every week still starts on a Monday. Special times, and units outside the
// enumeration, give t back.
boost::posix_time::ptime unitStart(BaseUnit unit, boost::posix_time::ptime const& t);

} // namespace schedule
