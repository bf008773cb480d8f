#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/greg_date.hpp>

#include "exchange/mppvalues.h"

namespace schedule {
class Calendar;
}

namespace qvlexch {

// The working times of one day, as seconds from its midnight, in order.
using DayTimes = std::vector<std::pair<std::int64_t, std::int64_t>>;

// A calendar's working week as another program keeps it: the working times of each weekday and the lengths
// of a working day and week that durations are counted in.
struct CalendarWeek {
    // Sunday first; a day without times does not work.
    std::array<DayTimes, 7> days;
    // The length of the most common working day, the sum of the week, and where that day starts and ends.
    WorkingTime working;
};

// The working day and week of the week's working times: the length of the day most weekdays work (of two as
// common, the longer), the sum of the week, and where the first weekday from Monday that works that day
// starts and ends, and whether every working time falls on whole hours. A week without times gives the 8-hour
// day of a 40-hour week.
WorkingTime weekWorkingTime(std::array<DayTimes, 7> const& days);

// Makes the calendar work the week's times (Sunday first) on its working days where they are not the
// standard day that a calendar of whole working days stands for: a calendar of the standard day keeps
// whole-day rules only. Times are taken to the minute. Returns whether the calendar was given working times.
bool keepWorkingTimes(schedule::Calendar& calendar, std::array<DayTimes, 7> const& week);

// The day a calendar of whole working days is given: 08:00 to 12:00 and 13:00 to 17:00.
DayTimes standardDayTimes();

// The times of a working day of so many seconds: from 08:00, with the hour from 12:00 off once it runs past
// noon (the standard day for 8 hours), ending at midnight where it would run past it; the whole day for 24
// hours or more.
DayTimes dayTimesOf(std::int64_t seconds);

// Makes a calendar of whole working days work a day of so many seconds (the standard day's times for 8
// hours, as such a calendar stands for them) on its working days: a calendar without times of its own counts
// an hour as an hour of the clock, so that hours counted in working days of another program would run
// through nights. A calendar with times of its own keeps them, as one given a day of 24 hours does. Day
// counts do not change. Returns whether the calendar was given the times.
bool workDayOf(schedule::Calendar& calendar, std::int64_t seconds = 8 * 3600);

// The week of the calendar. Its standing weekly days off do not work; each other weekday takes the hours of
// its first occurrence from `from` on that works at all, so a holiday does not hide it. A calendar whose
// rules all take whole days has no hours of its own: its working days take the whole day where it works
// around the clock (see ClockCalendars), the standard day otherwise. At most `maxTimes` working times are
// kept per day; the last one then reaches to the day's last working minute.
CalendarWeek calendarWeek(schedule::Calendar const& calendar, boost::gregorian::date const& from,
                          std::size_t maxTimes = 5, bool aroundTheClock = false);

} // namespace qvlexch
