/*
 * Handles lengths that run by the clock instead of by working hours. It converts seconds to spans,
 * finds or creates the around-the-clock calendar, recognises tasks that work on it, and words the
 * import notices about such tasks and lags.
 */
#include "exchange/elapsedtime.h"

#include "exchange/calendarhours.h"
#include "exchangeoptions/importnotices.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"

namespace qvlexch {

WorkingTime const& clockTime()
{
    static WorkingTime const clock = WorkingTime::of(86400, 7 * 86400, 30);
    return clock;
}

schedule::BaseSpan elapsedSpan(std::int64_t seconds)
{
    // The unit is picked from the length itself: 172800 seconds are 2 whole days, while 5400
    // seconds fill neither whole days nor whole hours and become 90 minutes.
    return workingSpan(seconds, wholeUnit({seconds}, clockTime()), clockTime());
}

std::shared_ptr<schedule::Calendar> elapsedCalendarOf(ActivityManager& manager)
{
    // One of that name with rules of its own (another program's) keeps them, and the import's takes the next
    // free name.
    std::string name = elapsedCalendarName(1);
    auto calendar = manager.lookupCalendar(name);
    // Stops at a calendar that fits or at an unused name. If "24 Hours" has rules and "24 Hours 2"
    // does not exist, the loop ends with no calendar and `name` holding "24 Hours 2", which the
    // new calendar then takes.
    for (int number = 2; calendar && !elapsedCalendar(*calendar); ++number) {
        name = elapsedCalendarName(number);
        calendar = manager.lookupCalendar(name);
    }
    if (!calendar) {
        calendar = std::make_shared<schedule::Calendar>(name);
        manager.addCalendar(calendar);
    }
    return calendar;
}

bool runsOnElapsedCalendar(ActivityManager const& manager, Activity const& activity)
{
    if (activity.getType() != Activity::Task)
        return false;
    auto const calendar = manager.assignedCalendar(&activity);
    return calendar && !manager.usesDefaultCalendar(&activity) && elapsedCalendar(*calendar);
}

std::string elapsedCalendarNotice(std::string const& calendarName)
{
    return "Tasks of elapsed time put on calendar '" + calendarName +
           "', which works around the clock every day, so that their lengths run through nights, weekends "
           "and holidays as in the file";
}

void noteElapsedLag(ImportNotices& notices, ActivityManager const& manager, Relationship const& relationship,
                    std::string const& link)
{
    auto const calendar = manager.assignedCalendar(relationship.getSuccessor());
    // A successor without an assigned calendar is noted as well; just a calendar with no time off
    // needs no notice.
    if (calendar && calendar->nonWork().empty())
        return;
    schedule::BaseSpan const lag = relationship.getLag();
    notices.addWhole("Links whose lag is elapsed time, counted in working time of their successor's calendar",
                     link + " (" + std::to_string(lag.count) + " " +
                         schedule::formattedBaseUnit(lag.unit, true, lag.count) + ")");
}

} // namespace qvlexch
