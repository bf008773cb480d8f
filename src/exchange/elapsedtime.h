#pragma once

// Lengths of elapsed time, which run through nights, weekends and holidays as the clock does: the time they
// are counted in, the calendar their activities work on in the schedule, and the words the imports tell them
// in. Every format that reads or writes such lengths goes through here.

#include <cstdint>
#include <memory>
#include <string>

#include "exchange/mppvalues.h"
#include "libschedule/src/baseunit.h"

class Activity;
class ActivityManager;
class Relationship;

namespace schedule {
class Calendar;
}

namespace qvlexch {

class ImportNotices;

// The clock's time: a day of 24 hours, a week of seven days and a month of 30.
WorkingTime const& clockTime();

// Seconds of the clock as days where they make whole days, as hours, minutes or seconds otherwise.
schedule::BaseSpan elapsedSpan(std::int64_t seconds);

// The calendar that works around the clock every day: the manager's "24 Hours" when it has no rule of its
// own, or a new one, added under the first free name ("24 Hours 2", ...) when a calendar of that name has
// rules.
std::shared_ptr<schedule::Calendar> elapsedCalendarOf(ActivityManager& manager);

// Whether the activity's lengths run in elapsed time: a task that works on such a calendar of its own (the
// default calendar counts working time, whatever its name).
bool runsOnElapsedCalendar(ActivityManager const& manager, Activity const& activity);

// The notice of the activities an import put on that calendar.
std::string elapsedCalendarNotice(std::string const& calendarName);

// Names the link made with a lag of elapsed time (as `link` names it: "A10 to A20") when its successor's
// calendar has time off: a lag runs on that calendar, so there it counts working time.
void noteElapsedLag(ImportNotices& notices, ActivityManager const& manager, Relationship const& relationship,
                    std::string const& link);

} // namespace qvlexch
