/*
 * Converts dates, lengths and money between the model's types and the integers of the Microsoft
 * Project file library's records. Lengths go through a WorkingTime, which says how many seconds of
 * work a day, week or month stands for: one direction multiplies a count by its unit, the other
 * picks a unit that divides the lengths exactly and then divides. Dates out of range become
 * not-a-date-time, while span counts and money for the file are held at their limits. The
 * functions share no state beyond constants.
 */
#include "exchange/mppvalues.h"

#include <limits>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace qvlexch {

namespace {

pt::ptime const kEpoch(gr::date(1970, 1, 1));
// The seconds from 1970 of the first and last instants a date-time can hold (1400-01-01, 9999-12-31).
constexpr std::int64_t kEarliest = -17987443200LL;
constexpr std::int64_t kLatest = 253402300799LL;

// A plain cast would wrap: 2147483648 would come out as a large negative count instead of
// 2147483647.
std::int32_t clampCount(std::int64_t count)
{
    if (count > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (count < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(count);
}

} // namespace

WorkingTime WorkingTime::of(std::int64_t secondsPerDay, std::int64_t secondsPerWeek,
                            std::int32_t daysPerMonth)
{
    WorkingTime working;
    if (secondsPerDay >= 60)
        working.secondsPerDay = secondsPerDay;
    // The day has to be settled first, because the week is checked against it and derived from it.
    // A day of 36000 seconds with a week of 0 gives a week of 180000, five such days.
    working.secondsPerWeek =
        secondsPerWeek >= working.secondsPerDay ? secondsPerWeek : working.secondsPerDay * 5;
    working.daysPerMonth = daysPerMonth > 0 ? daysPerMonth : 20;
    return working;
}

std::int64_t fileTime(pt::ptime const& time)
{
    if (time.is_special())
        return 0;
    return (time - kEpoch).total_seconds();
}

pt::ptime modelTime(std::int64_t seconds)
{
    if (seconds == 0 || seconds < kEarliest || seconds > kLatest)
        return pt::ptime(pt::not_a_date_time);
    // Whole days first: a time_duration of seconds alone would not reach past 2038 on every platform.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a step back: -1 gives 0 days and
    // -1 seconds, which becomes day -1 and 86399 seconds, or 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return pt::ptime(kEpoch.date() + gr::days(static_cast<long>(days)), pt::seconds(static_cast<long>(rest)));
}

// With the default working time a month is 576000 seconds (20 days of 8 hours) and a year 7488000
// (52 weeks of 40 hours). Other functions divide by this result, so the working time must have no
// zero lengths.
std::int64_t unitSeconds(schedule::BaseUnit unit, WorkingTime const& working)
{
    switch (unit) {
    case schedule::Seconds:
        return 1;
    case schedule::Minutes:
        return 60;
    case schedule::Hours:
        return 3600;
    case schedule::Days:
        return working.secondsPerDay;
    case schedule::Weeks:
        return working.secondsPerWeek;
    case schedule::Months:
        return working.secondsPerDay * working.daysPerMonth;
    case schedule::Years:
        return working.secondsPerWeek * 52;
    }
    return working.secondsPerDay;
}

std::int64_t workingSeconds(schedule::BaseSpan const& span, WorkingTime const& working)
{
    return static_cast<std::int64_t>(span.count) * unitSeconds(span.unit, working);
}

schedule::BaseUnit wholeUnit(std::initializer_list<std::int64_t> seconds, WorkingTime const& working,
                             schedule::BaseUnit preferred)
{
    auto holds = [&](schedule::BaseUnit unit) {
        if (unit == schedule::Hours && !working.wholeHours)
            return false;
        std::int64_t const size = unitSeconds(unit, working);
        for (std::int64_t s : seconds) {
            if (s % size != 0)
                return false;
        }
        return true;
    };
    // Lengths of 28800 and 14400 on an 8-hour day fail as days, since 14400 leaves a remainder,
    // and fit as hours, or as minutes where hours are ruled out. Zero fits each unit.
    if (holds(preferred))
        return preferred;
    for (schedule::BaseUnit unit : {schedule::Days, schedule::Hours, schedule::Minutes}) {
        if (holds(unit))
            return unit;
    }
    return schedule::Seconds;
}

schedule::BaseSpan workingSpan(std::int64_t seconds, schedule::BaseUnit unit, WorkingTime const& working)
{
    // What does not fill a unit is lost: 43200 seconds in days of 28800 gives 1 day. Choosing the
    // unit with wholeUnit first keeps the length exact.
    return schedule::BaseSpan(clampCount(seconds / unitSeconds(unit, working)), unit);
}

std::int64_t fileMoney(currency_t amount)
{
    std::int64_t const value = amount.value();
    // Tested before multiplying, because signed overflow is undefined and could not be detected
    // afterwards.
    if (value > std::numeric_limits<std::int64_t>::max() / 10)
        return std::numeric_limits<std::int64_t>::max();
    if (value < std::numeric_limits<std::int64_t>::min() / 10)
        return std::numeric_limits<std::int64_t>::min();
    return value * 10;
}

currency_t modelMoney(std::int64_t tenThousandths)
{
    return currency_t(tenThousandths / 10);
}

} // namespace qvlexch
