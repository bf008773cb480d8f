#pragma once

#include <string>

namespace schedule {
class Calendar;
}

namespace qvlexch {

// The calendar the activities of elapsed lengths (which run through nights, weekends and holidays) work on:
// without a single rule, it works every hour of every day. Where a calendar of that name has rules of its
// own, the next free name follows it: "24 Hours 2", "24 Hours 3" ...
inline constexpr char const* kElapsedCalendarName = "24 Hours";
// The name of that calendar with the number, 1 giving the name alone.
std::string elapsedCalendarName(int number);
// Whether the calendar is such a calendar: of such a name, and without a rule. The exports write it as one
// that works around the clock, and the lengths of its activities as elapsed time where the format has it.
bool elapsedCalendar(schedule::Calendar const& calendar);

} // namespace qvlexch
