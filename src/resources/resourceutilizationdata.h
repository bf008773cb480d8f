#pragma once

#include <cstddef>
#include <deque>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"

class ActivityManager;
class ResourceAssignment;

// One resource's allocation at one time unit: a contiguous run of equal-unit periods (bins), each with the
// allocation total of the period and the resource's limit for it. Filled once by a graph rebuild (and by
// assignments added afterwards), then thrown away.
class ResourceUtilizationData {
public:
    // The manager is the schedule the assignments' activities live in (the active storepoint's); it gives
    // each activity its calendar and must outlive the data.
    ResourceUtilizationData(schedule::BaseUnit unit, ActivityManager const* manager);
    ResourceUtilizationData(ResourceUtilizationData const&) = delete;
    ResourceUtilizationData& operator=(ResourceUtilizationData const&) = delete;

    // Spreads one assignment over the bins, adding bins at either end as needed. An activity without a
    // current start or finish adds nothing. Calendar errors propagate; bins added before them stay.
    void insert(ResourceAssignment const& assignment);

    // Unchecked: callers keep i below size().
    double& operator[](std::size_t i) { return m_allocations[i]; }
    double operator[](std::size_t i) const { return m_allocations[i]; }
    double& at(std::size_t i) { return m_allocations[i]; }
    double at(std::size_t i) const { return m_allocations[i]; }
    double& maximumAt(std::size_t i) { return m_maximumLimits[i]; }
    double maximumAt(std::size_t i) const { return m_maximumLimits[i]; }

    // Start of bin 0; not-a-date-time while there are no bins.
    boost::posix_time::ptime const& start() const { return m_start; }
    schedule::BaseUnit unit() const { return m_unit; }
    std::size_t size() const { return m_allocations.size(); }
    bool empty() const { return m_allocations.empty(); }
    // Start of bin i (i may equal size(): the end of the last bin).
    boost::posix_time::ptime binStart(std::size_t i) const;
    double maximumAllocation() const { return m_maximumAllocation; }
    double highestLimit() const { return m_highestLimit; }
    // -1 while there are no bins.
    double lowestLimit() const { return m_lowestLimit; }

private:
    void addLimit(double limit);

    boost::posix_time::ptime m_start;
    schedule::BaseUnit m_unit;
    ActivityManager const* m_manager;
    std::deque<double> m_allocations;
    std::deque<double> m_maximumLimits;
    double m_maximumAllocation = 0;
    double m_highestLimit = 0;
    double m_lowestLimit = -1;
};

// The start of the period of the unit that contains t: whole seconds, minutes or hours; midnight of the day,
// of the Monday on or before it, of the first of the month or of 1 January. Special times, and units outside
// the enumeration, give t back.
boost::posix_time::ptime snapStart(schedule::BaseUnit unit, boost::posix_time::ptime const& t);
