#pragma once

// Whether a calendar has working time at all, where a calendar is made (the calendar creator, an import): one
// without any cannot place an activity's work, and every scheduling run on it stops.

#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"

struct Constraint;

namespace schedule {
class Calendar;
}

// False when no working day lies within the reach of the calendar's searches (a hundred years) from the date
// on: every weekday non-work, or a daily rule without end. A date that is no date counts from today.
bool has_working_time(schedule::Calendar const& calendar, boost::posix_time::ptime const& from);

// Why the calendar cannot place work of the duration at the constraint's date (from it for a start, up to it
// for a finish) within the years 1400 to 9999, as the scheduling run would have to; empty when it can, and for
// a constraint without a date.
std::string constraint_date_problem(schedule::Calendar const& calendar, Constraint const& constraint,
                                    schedule::BaseSpan const& duration);

// Why the calendar cannot count work of the duration from the start to a finish within the years 1400 to
// 9999, as the activity's finish and every scheduling run must (a duration that reads as a number may still
// be far more working days than the years hold); empty when it can, and for a start that is no date.
std::string work_span_problem(schedule::Calendar const& calendar, boost::posix_time::ptime const& start,
                              schedule::BaseSpan const& duration);
