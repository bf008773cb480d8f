#pragma once

#include <vector>

#include <boost/date_time/gregorian/greg_date.hpp>

namespace schedule {
class Calendar;
class NonWork;
} // namespace schedule

namespace qvlexch {

// The days from first up to, not including, end on which the rule is non-work, in date order.
std::vector<boost::gregorian::date> ruleDays(schedule::NonWork const& rule,
                                             boost::gregorian::date const& first,
                                             boost::gregorian::date const& end);

// The days in that range that the calendar's dated rules (all but its standing weekly days off) make
// non-work, in date order, each once.
std::vector<boost::gregorian::date> holidays(schedule::Calendar const& calendar,
                                             boost::gregorian::date const& first,
                                             boost::gregorian::date const& end);

// Whether the rule is one of the calendar's standing weekly days off.
bool isWeeklyDayOff(schedule::NonWork const& rule);

} // namespace qvlexch
