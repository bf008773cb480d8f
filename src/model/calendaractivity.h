#pragma once

#include <cstdint>
#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"
#include "model/common.h"

class Activity;

namespace schedule {
class Calendar;
}

// What an edit of dates or durations holds fixed while the other values follow on the calendar.
enum ActivityDateDurationLock : std::int32_t {
    // The finish follows the start and the duration.
    StartLocked = 0,
    // The start follows the finish and the duration.
    FinishLocked = 1,
    // The duration is kept and the activity moves.
    DurationLocked = 2,
};

// One activity bound to its working calendar for the length of an edit, so that a new date, duration or
// progress value brings the others along in working time. Build it on the stack with the calendar the
// activity manager assigns to the activity. Dates and durations of an activity that has started or
// finished are never recomputed from the calendar on the side that is already actual.
//
// Every setter that moves a date converts on the calendar and so lets schedule::NoWorkingTimeError
// through when the calendar has no working time at all (every weekday off). The activity is then left as
// it was before the call, and the caller decides what to tell the user.
class CalendarActivity {
public:
    // A null calendar stands for the calendar without non-work: a manager may have no default calendar yet.
    // Throws std::invalid_argument for a null activity.
    CalendarActivity(Activity* activity, std::shared_ptr<schedule::Calendar> calendar);

    Activity* activity() const { return m_activity; }
    std::shared_ptr<schedule::Calendar> const& calendar() const { return m_calendar; }

    // Milestones and flags always store a duration of 0. A negative duration is taken as 0.
    void setOriginalDuration(schedule::BaseSpan const& duration, ActivityDateDurationLock lock);
    void setCurrentStart(boost::posix_time::ptime const& start, ActivityDateDurationLock lock);
    void setCurrentFinish(boost::posix_time::ptime const& finish, ActivityDateDurationLock lock);

    // As Activity::setRemainingDuration, and a started Hammock with nothing left is complete as well.
    bool setRemainingDuration(schedule::BaseSpan const& remaining);
    // Fractions outside 0 to 1 are refused with a warning and change nothing.
    bool setAtCompletionPercentComplete(percent_t percent);
    bool setOriginalDurationPercentComplete(percent_t percent);

private:
    // setOriginalDuration without the roll-back, for the date setters that end up storing a duration.
    void storeOriginalDuration(schedule::BaseSpan const& duration, ActivityDateDurationLock lock);
    // Working units from the current start to the current finish, in the activity's unit.
    schedule::BaseSpan currentWorkingSpan() const;
    void refreshDurationAtCompletion();
    // The current start as the current finish less the original duration in working time.
    void startFromFinish();
    // The current finish as the current start plus the original duration in working time.
    void finishFromStart();

    Activity* m_activity;
    std::shared_ptr<schedule::Calendar> m_calendar;
};
