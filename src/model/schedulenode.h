#pragma once

#include <cstdint>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"
#include "model/activity.h"

namespace schedule {
class Calendar;
}

// An enumeration kept in one byte, read and written as the enumeration itself.
template <class Enum> class PackedEnum {
public:
    PackedEnum() = default;
    PackedEnum(Enum value) : m_value(static_cast<std::uint8_t>(value)) {}
    operator Enum() const { return static_cast<Enum>(m_value); }

private:
    std::uint8_t m_value = 0;
};

// What the scheduling passes read and write of one activity, packed together for the length of a run: the
// passes visit activities in an order that has nothing to do with where they live in memory, and a dense
// array of these costs a fraction of the cache misses that the activities themselves would. The first cache
// line holds what the forward pass reads and writes of a record reached through a relationship; the
// backward pass reads the rest, and what only activities with actual dates need comes last.
struct alignas(64) ScheduleNode {
    boost::posix_time::ptime earlyStart;
    boost::posix_time::ptime earlyFinish;
    boost::posix_time::ptime constraintDate;
    schedule::Calendar const* calendar = nullptr;
    schedule::BaseSpan duration;
    schedule::BaseSpan remaining;
    std::int32_t forwardVisits = 0;
    std::int32_t backwardVisits = 0;
    PackedEnum<ConstraintType> constraint = AsSoonAsPossible;
    PackedEnum<Activity::Type> type = Activity::Task;
    PackedEnum<schedule::BaseUnit> unit = schedule::Days;
    bool hasActualStart = false;
    bool hasActualFinish = false;
    bool negativePath = false;

    boost::posix_time::ptime lateStart;
    boost::posix_time::ptime lateFinish;
    boost::posix_time::ptime latePathStart;
    boost::posix_time::ptime latePathFinish;
    // The start a successor's remaining work implies, early and late, once known in the backward pass.
    boost::posix_time::ptime drivenEarly;
    boost::posix_time::ptime drivenLate;
    schedule::BaseSpan freeFloat;
    schedule::BaseSpan totalFloat;
    schedule::BaseSpan pathFloat;
    boost::posix_time::ptime actualStart;
    boost::posix_time::ptime actualFinish;
    Activity* activity = nullptr;
    // What the backward pass's links at this record's start read of it once it is final, kept for the next
    // such link: the float between its driven dates on the calendar of the link's predecessor (null when none
    // is kept), and the latest start a lag leaves the predecessor (not a date when none is kept).
    schedule::Calendar const* drivenFloatCalendar = nullptr;
    schedule::BaseSpan drivenFloat;
    schedule::BaseSpan drivenLatestLag;
    boost::posix_time::ptime drivenLatest;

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
