#pragma once

#include <string>
#include <vector>

class ActivityManager;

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

// The calendars an export writes as working around the clock on their working days, a day of 24 hours from
// 00:00: those without working times of their own (every rule takes whole days, so that the schedule counts
// an hour on them as an hour of the clock) whose tasks all count the clock's hours: the calendar of elapsed
// lengths, and any whose tasks count hours, minutes or seconds and none whole days (a calendar that works
// around the clock, read from another program's file or made so). Any other calendar of whole days stands
// for the standard day, as its tasks of days do.
class ClockCalendars {
public:
    ClockCalendars() = default;
    explicit ClockCalendars(ActivityManager const& manager);

    bool contains(schedule::Calendar const* calendar) const;

private:
    // Sorted.
    std::vector<schedule::Calendar const*> m_calendars;
};

} // namespace qvlexch
