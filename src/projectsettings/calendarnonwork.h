#pragma once

// The non-work edits of the calendar creator's month view, on a calendar the dialog owns: one day toggled,
// whole weekdays switched, the repeating rule that covers a day, and which days of a month work.

#include <array>
#include <memory>
#include <vector>

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace schedule {
class Calendar;
class NonWork;
} // namespace schedule

// The day from 00:00 up to the next midnight.
boost::posix_time::time_period day_period(boost::gregorian::date const& day);

// Whether any rule makes part of the day non-work.
bool is_non_work_day(schedule::Calendar const& calendar, boost::gregorian::date const& day);

// A non-work day becomes working by losing every rule of whole days that touches it, each rule whole (a
// repeating rule loses all its days, a weekday rule its weekday in every week), while the working hours stay;
// a working day becomes non-work by a rule of
// its own for that one day.
void toggle_non_work_day(schedule::Calendar& calendar, boost::gregorian::date const& day);

// Per weekday (0 Sunday .. 6 Saturday): false when a weekday rule makes it non-work.
std::array<bool, 7> working_weekdays(schedule::Calendar const& calendar);
// Adds the weekday rule (a calendar keeps one of each), or removes the first rule of that weekday.
void set_weekday_non_work(schedule::Calendar& calendar, int weekday, bool nonWork);

// The rule the recurrence editor edits for a day: the first rule in the calendar's order, other than a
// weekday rule, that touches the day; null when none does.
std::shared_ptr<schedule::NonWork> recurrence_covering(schedule::Calendar const& calendar,
                                                       boost::gregorian::date const& day);
// The rule the editor starts from on a day no rule covers: monthly on that day of the month, from that day
// on, without end, snapping to the end of the month.
std::shared_ptr<schedule::NonWork> new_monthly_recurrence(boost::gregorian::date const& day);

// For day n of the month (n from 1), entry n - 1: true when the calendar makes the day non-work.
std::vector<bool> month_non_work_days(schedule::Calendar const& calendar, int year, int month);
