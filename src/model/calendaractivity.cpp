#include "model/calendaractivity.h"

#include <stdexcept>
#include <utility>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/activity.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;

namespace {

// NaN is refused along with the values outside the range.
bool outOfRange(percent_t percent)
{
    return !(percent.value() >= 0.0 && percent.value() <= 1.0);
}

// An edit is a chain of steps that each leave start, finish and durations agreeing only with the steps
// before them: when the calendar gives up half way, put the activity back as it was. The copy keeps the
// uuid, and assignment leaves the activity's own relationship lists alone.
template <typename Edit> void allOrNothing(Activity& activity, Edit const& edit)
{
    Activity const before(activity);
    try {
        edit();
    } catch (...) {
        activity = before;
        throw;
    }
}

} // namespace

CalendarActivity::CalendarActivity(Activity* activity, std::shared_ptr<schedule::Calendar> calendar)
    : m_activity(activity), m_calendar(calendar ? std::move(calendar) : schedule::BlankCalendar)
{
    if (!m_activity)
        throw std::invalid_argument("CalendarActivity needs an activity");
}

// ---- Durations and dates

void CalendarActivity::setOriginalDuration(BaseSpan const& duration, ActivityDateDurationLock lock)
{
    allOrNothing(*m_activity, [&] { storeOriginalDuration(duration, lock); });
}

void CalendarActivity::setCurrentStart(pt::ptime const& start, ActivityDateDurationLock lock)
{
    allOrNothing(*m_activity, [&] {
        m_activity->setCurrentStart(start);
        if (m_activity->hasActualStart())
            m_activity->setActualStart(m_activity->getCurrentStart());
        if (lock != DurationLocked && m_activity->isUnstarted())
            storeOriginalDuration(currentWorkingSpan(), StartLocked);
        if (lock != FinishLocked && !m_activity->hasActualFinish())
            finishFromStart();
        refreshDurationAtCompletion();
    });
}

void CalendarActivity::setCurrentFinish(pt::ptime const& finish, ActivityDateDurationLock lock)
{
    allOrNothing(*m_activity, [&] {
        m_activity->setCurrentFinish(finish);
        // Activity::setActualFinish moves a milestone's single actual date and a Task's actual last alike.
        if (m_activity->hasActualFinish())
            m_activity->setActualFinish(m_activity->getCurrentFinish());
        if (lock != DurationLocked && m_activity->isUnstarted())
            storeOriginalDuration(currentWorkingSpan(), FinishLocked);
        if (lock != StartLocked && !m_activity->hasActualStart())
            startFromFinish();
        refreshDurationAtCompletion();
    });
}

void CalendarActivity::storeOriginalDuration(BaseSpan const& duration, ActivityDateDurationLock lock)
{
    // A start dragged past the finish gives a negative working span; no duration may end before it begins.
    if (m_activity->isSingleDated())
        m_activity->setOriginalDuration(BaseSpan(0, m_activity->getBaseUnit()));
    else
        m_activity->setOriginalDuration(duration.count < 0 ? BaseSpan(0, duration.unit) : duration);

    if (lock != StartLocked && !m_activity->hasActualStart())
        startFromFinish();
    if (lock != FinishLocked && !m_activity->hasActualFinish())
        finishFromStart();

    if (m_activity->isUnstarted()) {
        BaseSpan const original = m_activity->getOriginalDuration();
        // Activity::setRemainingDuration completes a Task that is left with nothing to do; planning a Task
        // at zero length is no progress report, so its remaining duration keeps reading the original.
        if (original.count != 0 || m_activity->getType() != Activity::Task)
            m_activity->setRemainingDuration(original);
    }
    refreshDurationAtCompletion();
}

void CalendarActivity::startFromFinish()
{
    BaseSpan const original = m_activity->getOriginalDuration();
    pt::ptime const finish = m_activity->getCurrentFinish();
    // Moving back by nothing is no move: the calendar would otherwise carry a zero-length activity forward
    // to the next working day, past its own finish.
    if (original.count == 0) {
        m_activity->setCurrentStart(finish);
        return;
    }
    m_activity->setCurrentStart(
        m_calendar->virtualSpanToStartDate(finish, BaseSpan(-original.count, original.unit)));
}

void CalendarActivity::finishFromStart()
{
    m_activity->setCurrentFinish(m_calendar->virtualSpanToFinishDate(m_activity->getCurrentStart(),
                                                                     m_activity->getOriginalDuration()));
}

BaseSpan CalendarActivity::currentWorkingSpan() const
{
    schedule::BaseUnit const unit = m_activity->getBaseUnit();
    pt::ptime const start = m_activity->getCurrentStart();
    pt::ptime const finish = m_activity->getCurrentFinish();
    if (start.is_special() || finish.is_special())
        return BaseSpan(0, unit);
    return m_calendar->virtualWithinPeriod(schedule::RealBasePeriod(start, finish, unit));
}

void CalendarActivity::refreshDurationAtCompletion()
{
    m_activity->setDurationAtCompletion(m_activity->isUnstarted() ? m_activity->getOriginalDuration()
                                                                  : currentWorkingSpan());
}

// ---- Progress

bool CalendarActivity::setRemainingDuration(BaseSpan const& remaining)
{
    m_activity->setRemainingDuration(remaining);
    // The activity's own rules again, for what they leave out: a Hammock with nothing left is complete too.
    if (m_activity->hasActualFinish()) {
        m_activity->setRemainingDuration(BaseSpan(0, m_activity->getBaseUnit()));
        return true;
    }
    if (remaining.count < 0) {
        LOG(ERROR) << "Attempt to set a negative remaining duration.";
        return false;
    }
    if (m_activity->getRemainingDuration().count == 0 && !m_activity->isSingleDated())
        m_activity->setFinishActual(m_activity->getCurrentFinish());
    if (!m_activity->isBilledExplicit())
        m_activity->setCost(m_activity->getBudget());
    return true;
}

bool CalendarActivity::setAtCompletionPercentComplete(percent_t percent)
{
    if (m_activity->hasActualFinish()) {
        m_activity->setRemainingDuration(BaseSpan(0, m_activity->getBaseUnit()));
        return true;
    }
    if (outOfRange(percent)) {
        LOG(WARNING) << "Out of range At Completion Percent Complete: " << percent;
        return false;
    }
    BaseSpan const done = currentWorkingSpan() * percent;
    BaseSpan const atCompletion = m_activity->getDurationAtCompletion();
    // False when a stale duration at completion is shorter than the work done: nothing is stored then.
    return m_activity->setRemainingDuration(BaseSpan(atCompletion.count - done.count, atCompletion.unit));
}

bool CalendarActivity::setOriginalDurationPercentComplete(percent_t percent)
{
    if (m_activity->hasActualFinish()) {
        m_activity->setRemainingDuration(BaseSpan(0, m_activity->getBaseUnit()));
        return true;
    }
    if (outOfRange(percent)) {
        LOG(WARNING) << "Out of range Original Duration Percent Complete: " << percent;
        return false;
    }
    BaseSpan const original = m_activity->getOriginalDuration();
    BaseSpan const done = original * percent;
    return m_activity->setRemainingDuration(BaseSpan(original.count - done.count, original.unit));
}
