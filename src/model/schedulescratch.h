#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "model/activitymanager.h"
#include "model/largepageallocator.h"

// Whether runs may take the whole-day path where it applies (on unless a test compares it with the general
// path).
void allowWholeDayRuns(bool allowed);
bool wholeDayRunsAllowed();
// How many runs took the whole-day path so far (for the tests that compare it with the general path).
std::size_t wholeDayRunsTaken();

// The names of the passes' phases, as the progress callback receives them.
std::string const& earlyDatesPhase();
std::string const& lateDatesPhase();

// Writes a value only where it differs from the one held: a re-run mostly gives the values the activities
// already hold, and lines left clean cost no writing back to memory.
template <class T> void storeRunValue(T& field, T const& value)
{
    if (!(field == value))
        field = value;
}

// What an activity's start setter and then its finish setter leave in a start and last instant: the start
// given (or, for a milestone or flag, the finish) and the last instant before the finish.
inline void storeRunPeriod(boost::posix_time::ptime& start, boost::posix_time::ptime& last,
                           boost::posix_time::ptime const& newStart,
                           boost::posix_time::ptime const& newFinish, bool single)
{
    storeRunValue(last, Activity::lastOf(newFinish));
    storeRunValue(start, single ? newFinish : newStart);
}

// Working storage of the scheduling passes, kept between runs so that a run does not allocate and fault in
// fresh pages for lists the size of the schedule each time.
struct ActivityManager::RunScratch {
    RunList<std::int32_t> waiting;
    RunList<std::int32_t> ready;
    RunList<char> finished;
    // Whether every record is as loaded, with no driven dates kept from a backward pass.
    bool recordsFresh = false;
    // The version of the network (ActivityManager::m_structureVersion) that the edges were built from; they
    // are kept while it stands. Edges that hold Retained Logic bridges belong to their run only.
    std::uint64_t edgesVersion = 0;
    bool edgesKept = false;
    // Whether every edge is of a known type with a lag in days, as the whole-day run needs.
    bool edgesInDays = false;

    // ---- The whole-day run
    //
    // The schedule the engine mostly meets: tasks in days, without actual dates, constraints or hammocks, on
    // calendars that count whole days, from a project start (and data date) at midnight. Its dates are then
    // whole days, which this run keeps as day numbers from the project start in flat arrays, applying the
    // same rules in the same order with the same calendar questions as the general passes, and writing the
    // same results back. Whatever it meets outside that case (or a calendar that cannot answer) sends the
    // run to the general passes before anything is written.
    //
    // The order in which the forward pass finishes the records depends on the edges alone: kept with them.
    // The passes number the records by their place in it, so that both walk their records and edges in
    // memory order: `position` gives each activity's place, and the edges are copied in that order, each
    // to the place of its successor.
    RunList<std::int32_t> order;
    RunList<std::int32_t> position;
    std::size_t rootCount = 0;
    bool orderKept = false;
    struct DayEdge {
        std::int32_t to = 0;
        std::int32_t type = 0;
        std::int32_t lag = 0;
    };
    RunList<DayEdge> dayEdges;
    RunList<std::int32_t> dayEdgeBegin;
    // What the run reads of each activity, in the list's order.
    struct DayInput {
        std::int32_t duration = 0;
        std::int32_t calendar = 0;
    };
    RunList<DayInput> inputs;
    // What the forward pass reads of a record reached through an edge, together.
    struct DayRecord {
        std::int32_t earlyStart = 0;
        std::int32_t earlyFinish = 0;
        std::int32_t duration = 0;
        std::int32_t calendar = 0;
        std::int32_t forwardVisits = 0;
        // The run whose reset the record holds (see recordsRun).
        std::uint32_t run = 0;
    };
    RunList<DayRecord> records;
    // The number of the run under way, for its records.
    std::uint32_t recordsRun = 0;
    // What the backward pass reads of a successor, together.
    struct DayLate {
        std::int32_t lateFinish = 0;
        std::int32_t pathFloat = 0;
        // Kept for the links at the record's start once it is final: the start its remaining work implies,
        // early and late, and the float between them on the calendar of the last predecessor that asked.
        std::int32_t drivenEarly = 0;
        std::int32_t drivenLate = 0;
        std::int32_t drivenFloatCalendar = -1;
        std::int32_t drivenFloat = 0;
        bool negativePath = false;
        bool drivenKnown = false;
    };
    RunList<DayLate> lates;
    // The parts of a record's results, as the writing back takes them: the early (and current) dates, the
    // late dates, the late path dates, the floats with the negative-path flag and the duration at
    // completion, the visit counts.
    static constexpr std::uint8_t kEarlyPart = 1;
    static constexpr std::uint8_t kLatePart = 2;
    static constexpr std::uint8_t kLatePathPart = 4;
    static constexpr std::uint8_t kFloatPart = 8;
    static constexpr std::uint8_t kVisitPart = 16;
    static constexpr std::uint8_t kEveryPart = 31;
    // What a whole-day run wrote into each activity, as day numbers from the project start; the next run
    // compares each activity with it while loading, and where the activity still holds it and the new
    // results equal it, leaves the activity untouched.
    struct DayResults {
        std::int32_t earlyStart = 0;
        std::int32_t earlyFinish = 0;
        std::int32_t lateStart = 0;
        std::int32_t lateFinish = 0;
        std::int32_t latePathStart = 0;
        std::int32_t latePathFinish = 0;
        std::int32_t freeFloat = 0;
        std::int32_t totalFloat = 0;
        std::int32_t pathFloat = 0;
        std::int32_t durationAtCompletion = 0;
        std::int32_t forwardVisits = 0;
        std::int32_t backwardVisits = 0;
        std::int32_t negativePath = 0;

        // The parts (kEarlyPart ...) in which these results differ from the other.
        std::uint8_t differingParts(DayResults const& other) const
        {
            return std::uint8_t(
                (earlyStart != other.earlyStart || earlyFinish != other.earlyFinish ? kEarlyPart : 0) |
                (lateStart != other.lateStart || lateFinish != other.lateFinish ? kLatePart : 0) |
                (latePathStart != other.latePathStart || latePathFinish != other.latePathFinish
                     ? kLatePathPart
                     : 0) |
                (freeFloat != other.freeFloat || totalFloat != other.totalFloat ||
                         pathFloat != other.pathFloat || negativePath != other.negativePath ||
                         durationAtCompletion != other.durationAtCompletion
                     ? kFloatPart
                     : 0) |
                (forwardVisits != other.forwardVisits || backwardVisits != other.backwardVisits ? kVisitPart
                                                                                                : 0));
        }
        bool operator==(DayResults const& other) const
        {
            return earlyStart == other.earlyStart && earlyFinish == other.earlyFinish &&
                   lateStart == other.lateStart && lateFinish == other.lateFinish &&
                   latePathStart == other.latePathStart && latePathFinish == other.latePathFinish &&
                   freeFloat == other.freeFloat && totalFloat == other.totalFloat &&
                   pathFloat == other.pathFloat && durationAtCompletion == other.durationAtCompletion &&
                   forwardVisits == other.forwardVisits && backwardVisits == other.backwardVisits &&
                   negativePath == other.negativePath;
        }
    };
    RunList<DayResults> held;
    // The activities (by their place in the list) whose results this run changes.
    RunList<std::int32_t> changed;
    // Per activity: the parts of its results to write, while it is in `changed`; zero otherwise.
    RunList<std::uint8_t> changedMarks;
    // Per activity of this run: whether it held its entry of `held` when loaded.
    RunList<std::uint8_t> holding;
    // Whether the inputs, the calendars and `held` are those the last whole-day
    // run loaded and wrote, with every activity left holding its entry of `held`. An activity whose change
    // mark is below that run's number (see Activity::noteChange) still holds them: the next run reads only
    // the activities marked since, while the network, the project start and the default calendar stand.
    bool loaded = false;
    std::uint64_t loadedRun = 0;
    std::uint64_t loadedVersion = 0;
    boost::posix_time::ptime loadedEpoch;
    std::shared_ptr<schedule::Calendar> loadedDefault;
    void forgetLoad() { loaded = false; }
    std::vector<schedule::Calendar const*> calendars;
    // For each calendar of the run, the day it next works at or after the data date.
    std::vector<std::int32_t> dataStarts;

    // The day number that stands for a date not set: the late path dates of an activity just read, which
    // the project file does not keep. No run gives it.
    static constexpr std::int32_t kNoDay = std::numeric_limits<std::int32_t>::min();
    // Whether the activity holds exactly what `results` says, for a project that starts at `epoch` (in the
    // calendars' ticks): what a whole-day run that gave them writes, or what an open read.
    static bool holds(Activity const& activity, DayResults const& results, std::int64_t epoch);
    // The results the activity holds, as day numbers from `epoch`; false where some date is no midnight a
    // run can count or some span is not in days.
    static bool resultsOf(Activity const& activity, std::int64_t epoch, DayResults& results);
    // Whether the project is one whole-day runs may take: whole-day runs allowed, some activities, days as
    // the base unit, a project start at midnight.
    static bool projectInDays(ActivityManager const& manager);
    // The run's edges, without Retained Logic bridges (there are no actual dates); false where some edge is
    // not of a known type with a lag in days.
    bool buildDayEdges(ActivityManager& manager);
    // The loading of every activity (or, unless `reload`, of those changed since the last load) into the
    // inputs, calendars and holding marks; false where the run must take the general passes.
    bool loadRecords(ActivityManager& manager, bool reload, bool unchanged, std::int64_t epoch);
    // The order, places and edges in day numbers, kept while the edges stand; false on a loop.
    bool placeRecords(ActivityManager const& manager);
    // Every record in its place, as loaded.
    void resetRecords();

    // For a schedule just read: builds what the first whole-day run would build before its passes, and
    // notes which activities hold which results, as a run notes what it wrote. The activities' values stay
    // as read. True where every activity holds whole-day results, so that the first run reads none again;
    // false where some does not (the first run then reads every activity) or where the schedule is not one
    // for the whole-day run (what is left is built by a run).
    bool prepareInDays(ActivityManager& manager);
    // Runs the schedule in whole days, as scheduleActivities does; false, having written nothing, where the
    // run must take the general passes.
    bool runInDays(ActivityManager& manager, boost::posix_time::ptime const& dataDate,
                   SchedulingOptions const& options, ProgressCallback const& progress);
};
