#include "libschedule/src/baseunit.h"

#include <cctype>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/optional.hpp>

#include "libschedule/src/dateof.h"

namespace schedule {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

gr::date const pos_infin_date(boost::date_time::pos_infin);

namespace {

char const* const kUnitWords[BaseUnitCount] = {"second", "minute", "hour", "day", "week", "month", "year"};
char const* const kUnitTexts[BaseUnitCount] = {"Seconds", "Minutes", "Hours", "Days",
                                               "Weeks",   "Months",  "Years"};

std::int64_t const kMicrosPerUnit[] = {1000000LL, 60000000LL, 3600000000LL, 86400000000LL, 7 * 86400000000LL};

// The instants a date-time can hold: the years 1400 to 9999.
pt::ptime const kFirstInstant(gr::date(1400, 1, 1));
pt::ptime const kEndOfInstants = pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24);

[[noreturn]] void outOfRange()
{
    throw std::out_of_range("Year is out of valid range: 1400..9999");
}

// Whether stepping the months from d's month lands in the years 1400 to 9999.
bool monthInYears(gr::date const& d, std::int64_t months)
{
    std::int64_t const target = std::int64_t(d.year()) * 12 + (d.month() - 1) + months;
    return target >= 1400 * 12 && target <= 9999 * 12 + 11;
}

// t moved by the span, or nothing where the move would leave the instants a date-time holds: a time may
// stand at the end of 31 December 9999 (an exclusive finish), none after it. Months and years step from t's
// date, which a time outside the years does not have.
boost::optional<pt::ptime> movedWithinInstants(pt::ptime const& t, BaseSpan const& span)
{
    switch (span.unit) {
    case Seconds:
    case Minutes:
    case Hours:
    case Days:
    case Weeks: {
        std::int64_t micros = 0;
        if (__builtin_mul_overflow(std::int64_t(span.count), kMicrosPerUnit[span.unit], &micros))
            return boost::none;
        // Checked in microseconds: a date-time past the years would not say so until it is written.
        std::int64_t const before = (t - kFirstInstant).total_microseconds();
        std::int64_t const room = (kEndOfInstants - kFirstInstant).total_microseconds();
        if (micros > room - before || micros < -before)
            return boost::none;
        return t + pt::microseconds(micros);
    }
    case Months:
    case Years: {
        std::int64_t const months = (span.unit == Years ? 12 : 1) * std::int64_t(span.count);
        if (t < kFirstInstant || t >= kEndOfInstants)
            return boost::none;
        gr::date const d = t.date();
        if (!monthInYears(d, months))
            return boost::none;
        return pt::ptime(addMonths(d, static_cast<int>(months)), t.time_of_day());
    }
    }
    throw std::range_error("invalid base unit type");
}

// Largest k >= 0 such that stepping k months from a (forward when forward is true, else back) does not pass
// b.
std::int32_t wholeMonthSteps(gr::date const& a, gr::date const& b, bool forward, int monthsPerStep)
{
    auto passes = [&](int k) {
        int const months = (forward ? k : -k) * monthsPerStep;
        // A step out of the years the dates hold passes every date they hold.
        if (!monthInYears(a, months))
            return true;
        gr::date const d = addMonths(a, months);
        return forward ? d > b : d < b;
    };
    int const monthsApart = (int(b.year()) - int(a.year())) * 12 + (int(b.month()) - int(a.month()));
    int k = (forward ? monthsApart : -monthsApart) / monthsPerStep;
    if (k < 0)
        k = 0;
    while (k > 0 && passes(k))
        --k;
    while (!passes(k + 1))
        ++k;
    return k;
}

std::int32_t monthsBetween(pt::ptime const& a, pt::ptime const& b, int monthsPerStep)
{
    gr::date const da = a.date();
    gr::date const db = b.date();
    if (da == db)
        return 0;
    if (da < db)
        return wholeMonthSteps(da, db, true, monthsPerStep);
    return -wholeMonthSteps(da, db, false, monthsPerStep);
}

} // namespace

gr::date addMonths(gr::date const& d, int months)
{
    if (months == 0)
        return d;
    return d + gr::months(months);
}

RealBasePeriod::RealBasePeriod(pt::ptime const& b, pt::ptime const& e, BaseUnit u)
    : begin(b), end(e), unit(u), count(unitsBetween(b, e, u))
{
}

std::int32_t RealBasePeriod::unitsBetween(pt::ptime const& a, pt::ptime const& b, BaseUnit unit)
{
    switch (unit) {
    case Seconds:
    case Minutes:
    case Hours:
        return static_cast<std::int32_t>((b - a).total_microseconds() / kMicrosPerUnit[unit]);
    case Days:
        return static_cast<std::int32_t>((dateOf(b) - dateOf(a)).days());
    case Weeks:
        return static_cast<std::int32_t>((dateOf(b) - dateOf(a)).days() / 7);
    case Months:
        return unitsBetweenMonths(a, b);
    case Years:
        return unitsBetweenYears(a, b);
    }
    throw std::runtime_error("invalid base unit type specified");
}

std::int32_t RealBasePeriod::unitsBetweenMonths(pt::ptime const& a, pt::ptime const& b)
{
    return monthsBetween(a, b, 1);
}

std::int32_t RealBasePeriod::unitsBetweenYears(pt::ptime const& a, pt::ptime const& b)
{
    return monthsBetween(a, b, 12);
}

std::string formattedBaseUnit(BaseUnit unit, bool lowerCase, int count)
{
    if (!isValidBaseUnit(unit))
        return "[invalid type]";
    std::string word = kUnitWords[unit];
    word[0] = static_cast<char>(lowerCase ? std::tolower(static_cast<unsigned char>(word[0]))
                                          : std::toupper(static_cast<unsigned char>(word[0])));
    if (count != 1 && count != -1)
        word += 's';
    return word;
}

std::ostream& operator<<(std::ostream& os, BaseUnit unit)
{
    if (isValidBaseUnit(unit))
        os << kUnitTexts[unit];
    return os;
}

std::istream& operator>>(std::istream& is, BaseUnit& unit)
{
    std::string word;
    if (!(is >> std::ws >> word))
        return is;
    // ASCII's letter case, whatever the locale: a Turkish one would leave the I of MINUTES as it is.
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (int u = 0; u < BaseUnitCount; ++u) {
        if (word == formattedBaseUnit(BaseUnit(u), true, 0)) {
            unit = BaseUnit(u);
            return is;
        }
    }
    for (int u = 0; u < BaseUnitCount; ++u) {
        if (word == kUnitWords[u]) {
            unit = BaseUnit(u);
            return is;
        }
    }
    is.setstate(std::ios::failbit);
    return is;
}

std::ostream& operator<<(std::ostream& os, BaseSpan const& span)
{
    return os << span.count << ' ' << formattedBaseUnit(span.unit, true, span.count);
}

std::istream& operator>>(std::istream& is, BaseSpan& span)
{
    std::int32_t count = 0;
    if (!(is >> std::ws >> count))
        return is;
    // The separator written by the output operator, whatever it is.
    is.get();
    BaseUnit unit = Days;
    if (!(is >> unit))
        return is;
    span.count = count;
    span.unit = unit;
    return is;
}

std::ostream& operator<<(std::ostream& os, BasePoint const& point)
{
    return os << formattedBaseUnit(point.unit, true, 0) << ' ' << point.ordinal;
}

pt::ptime operator+(pt::ptime const& t, BaseSpan const& span)
{
    if (!isValidBaseUnit(span.unit))
        throw std::range_error("invalid base unit type");
    if (t.is_special()) {
        if (span.unit == Months || span.unit == Years)
            throw std::out_of_range("month arithmetic on a special date-time");
        return t;
    }
    boost::optional<pt::ptime> const moved = movedWithinInstants(t, span);
    if (!moved)
        outOfRange();
    return *moved;
}

pt::ptime operator-(pt::ptime const& t, BaseSpan const& span)
{
    if (!isValidBaseUnit(span.unit))
        throw std::range_error("invalid base unit type");
    // The negation of the least count does not fit; it is as far out of range as the count itself.
    if (span.count == std::numeric_limits<std::int32_t>::min())
        outOfRange();
    return t + BaseSpan(-span.count, span.unit);
}

pt::ptime& operator+=(pt::ptime& t, BaseSpan const& span)
{
    t = t + span;
    return t;
}

pt::ptime& operator-=(pt::ptime& t, BaseSpan const& span)
{
    t = t - span;
    return t;
}

pt::ptime firstInstant()
{
    return kFirstInstant;
}

pt::ptime lastInstant()
{
    return kEndOfInstants - pt::microseconds(1);
}

bool stepWithinDates(pt::ptime& t, BaseSpan const& span)
{
    if (!isValidBaseUnit(span.unit))
        throw std::range_error("invalid base unit type");
    if (t.is_special())
        return false;
    pt::ptime const last = lastInstant();
    boost::optional<pt::ptime> const moved = movedWithinInstants(t, span);
    if (!moved) {
        // Held at the end it moved towards; a time outside the dates that has no date to step months from
        // is held at the end nearest to it.
        if (span.count < 0)
            t = t > last ? last : kFirstInstant;
        else
            t = t < kFirstInstant ? kFirstInstant : last;
        return false;
    }
    // A move by days may land on the end of 9999, which no date names.
    if (*moved > last) {
        t = last;
        return false;
    }
    t = *moved;
    return true;
}

pt::ptime steppedWithinDates(pt::ptime t, BaseSpan const& span)
{
    stepWithinDates(t, span);
    return t;
}

BaseSpan opposite(BaseSpan const& span)
{
    std::int32_t const count = span.count == std::numeric_limits<std::int32_t>::min()
                                   ? std::numeric_limits<std::int32_t>::max()
                                   : -span.count;
    return BaseSpan(count, span.unit);
}

pt::ptime unitStart(BaseUnit unit, pt::ptime const& t)
{
    if (t.is_special())
        return t;
    gr::date const d = t.date();
    pt::time_duration const tod = t.time_of_day();
    switch (unit) {
    case Seconds:
        return pt::ptime(d, pt::time_duration(tod.hours(), tod.minutes(), tod.seconds()));
    case Minutes:
        return pt::ptime(d, pt::time_duration(tod.hours(), tod.minutes(), 0));
    case Hours:
        return pt::ptime(d, pt::time_duration(tod.hours(), 0, 0));
    case Days:
        return pt::ptime(d);
    case Weeks: {
        // Monday is 1 in the date library's numbering, Sunday 0.
        int const back = (d.day_of_week().as_number() + 6) % 7;
        pt::ptime monday(d);
        if (!stepWithinDates(monday, BaseSpan(-back, Days)))
            monday = pt::ptime(d) + pt::hours(24 * (7 - back));
        return monday;
    }
    case Months:
        return pt::ptime(gr::date(d.year(), d.month(), 1));
    case Years:
        return pt::ptime(gr::date(d.year(), 1, 1));
    }
    return t;
}

} // namespace schedule
