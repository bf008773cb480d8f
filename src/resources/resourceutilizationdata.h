#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"

class Activity;
class ActivityManager;
class ResourceAssignment;
namespace schedule {
class Calendar;
}

// Whether each whole day works on each calendar, asked of the calendar once for one graph computation and shared
// by all its assignments (they overlap on most days). The calendars must not change meanwhile.
class WorkingDayAnswers {
public:
    // The calendar's interrupted() for the day-long period from the midnight, in Days.
    bool interrupted(schedule::Calendar const& calendar, boost::posix_time::ptime const& midnight);
    // The same for `count` days on end from the midnight, appended to `works` as 1 for a working day and 0 for
    // an interrupted one.
    void appendWorking(schedule::Calendar const& calendar, boost::posix_time::ptime const& midnight,
                       std::size_t count, std::vector<char>& works);

private:
    struct Known {
        schedule::Calendar const* calendar = nullptr;
        std::int64_t firstDay = 0;
        // 1 interrupted, 0 working, -1 not asked yet.
        std::deque<signed char> answers;
    };
    std::vector<Known> m_known;

    Known& known(schedule::Calendar const& calendar, std::int64_t day);
    bool interrupted(schedule::Calendar const& calendar, Known& known, std::int64_t day,
                     boost::posix_time::ptime const& midnight);

    // Answers the day at the index (the midnight), and the stretch after it, from the calendar's mask; false when the
    // calendar is better asked day by day.
    bool fillFromMask(schedule::Calendar const& calendar, Known& known, std::size_t index,
                      boost::posix_time::ptime const& midnight);
};

// What the series of one assignment share while a graph is built: the activity's calendar and dates, and the
// calendar's answers for the assignment's units, asked once whichever series asks first. The day, week, month
// and year series of a resource spread the same working units; without this each of them would put the same
// questions to the calendar again. Lives for one graph computation (the calendar must not change meanwhile).
class AssignmentSpread {
public:
    // What a spread reads of an assignment's activity: its calendar, current dates, unit and original duration,
    // and the assignment's total, which hangs on the activity's duration.
    struct Placement {
        Activity const* activity = nullptr;
        schedule::Calendar const* calendar = nullptr;
        boost::posix_time::ptime currentStart;
        boost::posix_time::ptime currentFinish;
        schedule::BaseUnit unit = schedule::Days;
        schedule::BaseSpan duration;
        double totalAllocation = 0;
    };
    // Reads them from the manager's activity (an empty placement without an activity, resource or manager).
    static Placement place(ResourceAssignment const& assignment, ActivityManager const* manager);

    // `days`, when given, shares the calendars' day answers with the other assignments of the computation.
    AssignmentSpread(ResourceAssignment const& assignment, ActivityManager const* manager,
                     WorkingDayAnswers* days = nullptr);
    // An empty spread to be pointed at one assignment after another (its tables keep their room).
    AssignmentSpread(ActivityManager const* manager, WorkingDayAnswers* days = nullptr);
    AssignmentSpread(AssignmentSpread const&) = delete;
    AssignmentSpread& operator=(AssignmentSpread const&) = delete;

    // Forgets the answers about the assignment before and takes this one (which must outlive its use).
    void reset(ResourceAssignment const& assignment);
    // The same with the activity's part read beforehand (`place` on the same assignment and manager).
    void reset(ResourceAssignment const& assignment, Placement const& placement);
    ResourceAssignment const& assignment() const { return *m_assignment; }
    // False for an activity without a calendar or without both current dates: it adds nothing.
    bool placed() const { return m_placed; }

private:
    friend class ResourceUtilizationData;

    boost::posix_time::ptime accrualEnd(boost::posix_time::ptime const& accrualStart, schedule::BasePoint const& span);
    // The k-th unit counted from one accrual start: whether its activity-unit test period works, and where its
    // spreading unit begins (with that moment's day number). Counted on demand, kept while the accrual start
    // and spreading unit stay the same (they do for every series of a prorated or start-accrued assignment).
    void countFrom(boost::posix_time::ptime const& accrualStart, schedule::BaseUnit spreadUnit);
    void extendTo(std::size_t k);

    ActivityManager const* m_manager;
    ResourceAssignment const* m_assignment = nullptr;
    WorkingDayAnswers* m_days;
    Placement m_place;
    bool m_placed = false;

    struct End {
        boost::posix_time::ptime start;
        schedule::BasePoint span;
        boost::posix_time::ptime end;
    };
    std::vector<End> m_ends;

    boost::posix_time::ptime m_countedFrom;
    schedule::BaseUnit m_spreadUnit = schedule::Days;
    std::vector<char> m_works;
    std::vector<boost::posix_time::ptime> m_unitStarts;
    std::vector<std::int64_t> m_unitDays;
    std::vector<std::int64_t> m_unitMonths;
    boost::posix_time::ptime m_testEnd;
};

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
    // current start or finish adds nothing. Calendar errors propagate; bins added before them stay. Work the
    // calendar cannot count in this series' units within the years the dates hold adds nothing.
    void insert(ResourceAssignment const& assignment);
    // The same, sharing the calendar's answers with the other series the spread is inserted into.
    void insert(AssignmentSpread& spread);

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
    // The body of insert(), which may meet the ends of the dates.
    void spreadOver(AssignmentSpread& spread);
    void addLimit(double limit);
    // Keeps the start's day and month numbers, by which bins are counted, in step with the start.
    void startMoved();
    // Whole units from the start to t, as the date arithmetic counts them. `month`, when given, caches t's
    // month number (-1 while unknown).
    std::int32_t unitsFromStart(boost::posix_time::ptime const& t, schedule::BaseUnit unit,
                                std::int64_t* month = nullptr) const;

    boost::posix_time::ptime m_start;
    // The end of the last bin (start plus the bin count in units).
    boost::posix_time::ptime m_end;
    std::int64_t m_startDay = 0;
    // -1 unless the start is midnight on the first of a month.
    std::int64_t m_startMonth = -1;
    schedule::BaseUnit m_unit;
    ActivityManager const* m_manager;
    std::deque<double> m_allocations;
    std::deque<double> m_maximumLimits;
    double m_maximumAllocation = 0;
    double m_highestLimit = 0;
    double m_lowestLimit = -1;
};

// Spreads each assignment over every series, as a graph rebuild does. The assignments' activities lie scattered
// in memory: their dates and calendars are read in one pass first, where those reads overlap, rather than one
// by one between the calendar work of the spreading.
void spreadAssignments(std::vector<ResourceAssignment const*> const& assignments,
                       std::vector<ResourceUtilizationData*> const& series, ActivityManager const* manager);

// The start of the period of the unit that contains t: whole seconds, minutes or hours; midnight of the day,
// of the Monday on or before it, of the first of the month or of 1 January. Special times, and units outside
// the enumeration, give t back.
boost::posix_time::ptime snapStart(schedule::BaseUnit unit, boost::posix_time::ptime const& t);
