#include <algorithm>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"

namespace pt = boost::posix_time;

namespace {

// The working units from begin to end on the calendar, never fewer than none.
schedule::BaseSpan workBetween(schedule::Calendar const& calendar, pt::ptime const& begin,
                               pt::ptime const& end, schedule::BaseUnit unit)
{
    schedule::BaseSpan const span = calendar.virtualWithinPeriod(schedule::RealBasePeriod(begin, end, unit));
    return schedule::BaseSpan(std::max(span.count, 0), unit);
}

} // namespace

void ActivityManager::updateOnSchedule(pt::ptime const& date)
{
    // Without a date every comparison below would read as "due", and every activity would be marked done.
    if (date.is_special()) {
        LOG(ERROR) << "Attempt to update on schedule without a date.";
        return;
    }
    // With no calendar at all the work is plain calendar time, as on a calendar without rules.
    schedule::Calendar const plainTime("");

    // Each activity is updated on its own dates alone, so the order of the walk does not matter.
    for (Activity* activity : m_activities) {
        pt::ptime const start = activity->getCurrentStart();
        pt::ptime const finish = activity->getCurrentFinish();
        // Never scheduled: there is no plan to have kept.
        if (start.is_special() || finish.is_special())
            continue;
        if (date < start)
            continue;
        if (!activity->hasActualStart())
            activity->setStartActual(start);
        if (!(date < finish) && !activity->hasActualFinish())
            activity->setFinishActual(finish);
        if (!activity->hasActualStart() || activity->hasActualFinish())
            continue;

        CalendarPtr const assigned = assignedCalendar(activity);
        schedule::Calendar const& calendar = assigned ? *assigned : plainTime;
        schedule::BaseUnit const unit = activity->getBaseUnit();
        schedule::BaseSpan const whole = workBetween(calendar, start, finish, unit);
        schedule::BaseSpan const left =
            finish < date ? schedule::BaseSpan(0, unit) : workBetween(calendar, date, finish, unit);
        activity->setRemainingDuration(whole.count < left.count ? whole : left);
    }
}
