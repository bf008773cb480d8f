#pragma once

#include <cstdint>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"
#include "model/activity.h"

namespace schedule {
class Calendar;
}

// What the scheduling passes read and write of one activity, packed together for the length of a run: the
// passes visit activities in an order that has nothing to do with where they live in memory, and a dense
// array of these costs a fraction of the cache misses that the activities themselves would.
struct ScheduleNode {
    boost::posix_time::ptime earlyStart;
    boost::posix_time::ptime earlyFinish;
    boost::posix_time::ptime actualStart;
    boost::posix_time::ptime actualFinish;
    boost::posix_time::ptime constraintDate;
    boost::posix_time::ptime lateStart;
    boost::posix_time::ptime lateFinish;
    boost::posix_time::ptime latePathStart;
    boost::posix_time::ptime latePathFinish;
    // The start a successor's remaining work implies, early and late, once known in the backward pass.
    boost::posix_time::ptime drivenEarly;
    boost::posix_time::ptime drivenLate;
    schedule::BaseSpan duration;
    schedule::BaseSpan remaining;
    schedule::BaseSpan freeFloat;
    schedule::BaseSpan totalFloat;
    schedule::BaseSpan pathFloat;
    schedule::Calendar const* calendar = nullptr;
    Activity* activity = nullptr;
    std::int32_t forwardVisits = 0;
    std::int32_t backwardVisits = 0;
    ConstraintType constraint = AsSoonAsPossible;
    Activity::Type type = Activity::Task;
    schedule::BaseUnit unit = schedule::Days;
    bool hasActualStart = false;
    bool hasActualFinish = false;
    bool negativePath = false;

    // The activity's state, with the duration the passes schedule under these options.
    static ScheduleNode of(Activity& activity, schedule::Calendar const* calendar, bool remainingWork);
    // Writes the computed dates, floats and counters back.
    void storeTo(Activity& activity) const;

    bool singleDated() const { return Activity::isSingleDated(type); }
    // The same rules as the activity's own setters: a milestone or flag keeps one date.
    void setEarlyStart(boost::posix_time::ptime const& t)
    {
        earlyStart = t;
        if (singleDated())
            earlyFinish = t;
    }
    void setEarlyFinish(boost::posix_time::ptime const& t)
    {
        earlyFinish = t;
        if (singleDated())
            earlyStart = t;
    }
    void setLateStart(boost::posix_time::ptime const& t)
    {
        lateStart = t;
        if (singleDated())
            lateFinish = t;
    }
    void setLateFinish(boost::posix_time::ptime const& t)
    {
        lateFinish = t;
        if (singleDated())
            lateStart = t;
    }
    void setLatePathStart(boost::posix_time::ptime const& t)
    {
        latePathStart = t;
        if (singleDated())
            latePathFinish = t;
    }
    void setLatePathFinish(boost::posix_time::ptime const& t)
    {
        latePathFinish = t;
        if (singleDated())
            latePathStart = t;
    }
};

// One relationship or Retained Logic bridge of a run, from the activity whose range holds it.
struct ScheduleEdge {
    std::int32_t to = 0;
    Relationship::Type type = Relationship::NoType;
    schedule::BaseSpan lag;
};
