#pragma once

// The working hours of a calendar's weekdays as the calendar creator shows and edits them: each weekday's
// working times, kept in the calendar as the parts of a day that do not work.

#include <array>

#include <boost/optional.hpp>
#include <wx/string.h>

#include "libschedule/src/dailypart.h"

namespace schedule {
class Calendar;
}

// Sunday first: the working times of each weekday; empty for a day without parts, which works whole.
std::array<schedule::DayWorkingTimes, 7> calendar_week_hours(schedule::Calendar const& calendar);

// Replaces the calendar's parts of a day by those that make it work the week's times: parts of every day when
// all seven days work the same, else parts of each weekday. A day without times works whole. Other rules are
// left as they are.
void set_calendar_week_hours(schedule::Calendar& calendar, std::array<schedule::DayWorkingTimes, 7> const& week);

// "08:00-12:00, 13:00-17:00"; empty for a day that works whole.
wxString working_hours_text(schedule::DayWorkingTimes const& times);

// The times of a text like "08:00-12:00, 13:00-17:00": each a start and an end between 00:00 and 24:00 on
// whole minutes, the end after the start, the times in order without overlapping. An empty text is a day
// that works whole. None for anything else.
boost::optional<schedule::DayWorkingTimes> parse_working_hours(wxString const& text);

// The refusal of a text parse_working_hours does not take.
wxString working_hours_problem();
