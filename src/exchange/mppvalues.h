#pragma once

#include <cstdint>
#include <initializer_list>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"
#include "model/common.h"

// Values crossing between the model and the Microsoft Project file library's records. The library keeps
// dates as wall-clock seconds since 1970 counted as if in UTC, money in ten-thousandths and lengths in
// seconds; the model keeps wall-clock date-times, thousandths and spans counted in a unit. No conversion
// here goes through the machine's time zone, so a file reads and writes the same dates anywhere.
namespace qvlexch {

// The working time a file measures its lengths in: a day of so many seconds, a week of so many.
struct WorkingTime {
    std::int64_t secondsPerDay = 8 * 3600;
    std::int64_t secondsPerWeek = 40 * 3600;
    std::int32_t daysPerMonth = 20;
    // Where the working day starts and ends, as seconds from midnight.
    std::int64_t dayStart = 8 * 3600;
    std::int64_t dayFinish = 17 * 3600;
    // Whether the day's working times begin and end on whole hours. Where they do not, the schedule would
    // not count an hour that works only in part (12:00 to 13:00 around a lunch from 12:00 to 12:30), so
    // lengths shorter than a day count in minutes there.
    bool wholeHours = true;

    // A file without a length of day (or with one shorter than a minute) is taken as 8 hours a day, so
    // that no length is ever divided by zero.
    static WorkingTime of(std::int64_t secondsPerDay, std::int64_t secondsPerWeek, std::int32_t daysPerMonth);
};

// The creating program a Microsoft Project file of ours names: the MPX import knows its own files by it.
inline constexpr char const* kProgramName = "Quorval Project Manager";

// 0 for not-a-date-time and the infinities, which the library reads as "no date".
std::int64_t fileTime(boost::posix_time::ptime const& time);
// 0 and times a date-time cannot hold (before 1400 or after 9999) give not-a-date-time.
boost::posix_time::ptime modelTime(std::int64_t seconds);

// The span as seconds of working time: days and longer units through the working time, hours, minutes and
// seconds as they are.
std::int64_t workingSeconds(schedule::BaseSpan const& span, WorkingTime const& working);
// The seconds one unit stands for in working time.
std::int64_t unitSeconds(schedule::BaseUnit unit, WorkingTime const& working);
// The largest of days, hours, minutes and seconds in which each of the lengths is a whole count; the
// preferred unit first, when it holds them all. Hours only on a day of whole hours.
schedule::BaseUnit wholeUnit(std::initializer_list<std::int64_t> seconds, WorkingTime const& working,
                             schedule::BaseUnit preferred = schedule::Days);
// Seconds of working time counted in the unit (truncated toward zero), held at the bounds of a span's count.
schedule::BaseSpan workingSpan(std::int64_t seconds, schedule::BaseUnit unit, WorkingTime const& working);

// Thousandths to ten-thousandths and back; the way back truncates toward zero.
std::int64_t fileMoney(currency_t amount);
currency_t modelMoney(std::int64_t tenThousandths);

} // namespace qvlexch
