#include "libschedule/src/baseunit.h"

#include <cctype>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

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

pt::ptime stepMonths(pt::ptime const& t, std::int64_t months)
{
    if (t.is_special())
        throw std::out_of_range("month arithmetic on a special date-time");
    // More months than the years hold would overflow the month count.
    if (months > 12 * 9000 || months < -12 * 9000)
        outOfRange();
    return pt::ptime(addMonths(t.date(), static_cast<int>(months)), t.time_of_day());
}

// Largest k >= 0 such that stepping k months from a (forward when forward is true, else back) does not pass
// b.
std::int32_t wholeMonthSteps(gr::date const& a, gr::date const& b, bool forward, int monthsPerStep)
{
    auto passes = [&](int k) {
        gr::date const d = addMonths(a, (forward ? k : -k) * monthsPerStep);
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
    switch (span.unit) {
    case Seconds:
    case Minutes:
    case Hours:
    case Days:
    case Weeks: {
        if (t.is_special())
            return t;
        std::int64_t micros = 0;
        if (__builtin_mul_overflow(std::int64_t(span.count), kMicrosPerUnit[span.unit], &micros))
            outOfRange();
        // Checked in microseconds: a date-time past the years would not say so until it is written.
        std::int64_t const before = (t - kFirstInstant).total_microseconds();
        std::int64_t const room = (kEndOfInstants - kFirstInstant).total_microseconds();
        if (micros > room - before || micros < -before)
            outOfRange();
        return t + pt::microseconds(micros);
    }
    case Months:
        return stepMonths(t, span.count);
    case Years:
        return stepMonths(t, 12 * std::int64_t(span.count));
    }
    throw std::range_error("invalid base unit type");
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

} // namespace schedule
