// The whole-day run: the scheduling run of scheduleActivities on day numbers in flat arrays, for schedules
// whose dates are all whole days (see ActivityManager::RunScratch). Each step below is the general pass's
// rule for that case, in the general pass's order, asking the calendars the same questions.
#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/schedulescratch.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Calendar;

namespace {

std::atomic<bool> g_wholeDayRuns{true};
std::atomic<std::size_t> g_wholeDayRunsTaken{0};

// Something outside the whole-day case met during the run: the general passes take over.
struct LeaveDays {};

constexpr std::int64_t kDayTicks = Calendar::kQuickDayTicks;

std::int32_t negatedCount(std::int32_t count)
{
    // As the general passes negate a span: the least count has no negation.
    return count == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                             : -count;
}

bool isStartLink(Relationship::Type type)
{
    return type == Relationship::StartToStart || type == Relationship::FinishToStart;
}

// The calendars of a run, asked in day numbers from the project start. What the calendar's own flat counts
// already hold is read here, through a copy of the counts' bounds in day numbers; every other question goes
// to the calendar itself, whose answer must be a midnight within the years.
class DayCalendars {
public:
    DayCalendars(std::vector<Calendar const*> const& calendars, pt::ptime const& epoch)
        : m_calendars(calendars), m_epoch(Calendar::ticksOf(epoch)), m_views(calendars.size())
    {
        static pt::ptime const first(boost::gregorian::date(1400, 1, 1));
        static pt::ptime const end = pt::ptime(boost::gregorian::date(9999, 12, 31)) + pt::hours(24);
        m_firstDay = (Calendar::ticksOf(first) - m_epoch) / kDayTicks;
        m_endDay = (Calendar::ticksOf(end) - m_epoch) / kDayTicks;
        for (std::size_t c = 0; c < calendars.size(); ++c)
            refresh(c);
    }

    pt::ptime timeOf(std::int32_t day) const
    {
        return Calendar::timeOfTicks(m_epoch + std::int64_t(day) * kDayTicks);
    }

    // A start or finish: a midnight from the first instant of the years up to, not including, their end.
    std::int32_t dayOf(pt::ptime const& t) const
    {
        if (t.is_special())
            throw LeaveDays();
        std::int64_t const ticks = Calendar::ticksOf(t) - m_epoch;
        std::int64_t const day = ticks / kDayTicks;
        if (day * kDayTicks != ticks)
            throw LeaveDays();
        return within(day);
    }

    // virtualSpanToStartDate in days.
    __attribute__((always_inline)) std::int32_t spanToStart(std::int32_t c, std::int32_t day,
                                                            std::int32_t count)
    {
        View const& v = m_views[static_cast<std::size_t>(c)];
        if (day >= v.low && day < v.high && count <= Calendar::kQuickShortCount &&
            count >= -Calendar::kQuickShortCount) {
            // A short count from inside the bounds stays within the years.
            if (v.plain)
                return day + count;
            auto const k = static_cast<std::uint64_t>(std::int64_t(day) - v.first);
            if (k < v.days) {
                auto const ordinal =
                    static_cast<std::uint64_t>(std::int64_t(v.before[k]) + count - v.firstOrdinal);
                if (ordinal < v.ordinals)
                    return v.dayOfOrdinal[ordinal] + v.shift;
            }
        }
        return askSpanToStart(c, day, count);
    }

    // virtualSpanToFinishDate in days.
    __attribute__((always_inline)) std::int32_t spanToFinish(std::int32_t c, std::int32_t day,
                                                             std::int32_t count)
    {
        if (count == 0)
            return day;
        if (count > -Calendar::kQuickShortCount && count <= Calendar::kQuickShortCount + 1)
            return within(std::int64_t(spanToStart(c, day, count - 1)) + 1);
        std::int32_t const answer = dayOf(m_calendars[static_cast<std::size_t>(c)]->virtualSpanToFinishDate(
            timeOf(day), BaseSpan(count, schedule::Days)));
        refresh(static_cast<std::size_t>(c));
        return answer;
    }

    // workingUnitsBetween in days.
    __attribute__((always_inline)) std::int32_t workingDays(std::int32_t c, std::int32_t from,
                                                            std::int32_t to)
    {
        View const& v = m_views[static_cast<std::size_t>(c)];
        if (from >= v.low && from < v.high && to >= v.low && to < v.high) {
            if (v.plain)
                return to - from;
            auto const a = static_cast<std::uint64_t>(std::int64_t(from) - v.first);
            auto const b = static_cast<std::uint64_t>(std::int64_t(to) - v.first);
            if (a < v.days && b < v.days)
                return v.before[b] - v.before[a];
        }
        return askWorkingDays(c, from, to);
    }

private:
    // The questions the flat counts do not answer, asked of the calendar, which may widen its counts. Kept
    // out of line: the answers from the counts above are taken in the passes' loops.
    __attribute__((noinline)) std::int32_t askSpanToStart(std::int32_t c, std::int32_t day,
                                                          std::int32_t count)
    {
        std::int32_t const answer = dayOf(m_calendars[static_cast<std::size_t>(c)]->virtualSpanToStartDate(
            timeOf(day), BaseSpan(count, schedule::Days)));
        refresh(static_cast<std::size_t>(c));
        return answer;
    }

    __attribute__((noinline)) std::int32_t askWorkingDays(std::int32_t c, std::int32_t from, std::int32_t to)
    {
        BaseSpan const span = m_calendars[static_cast<std::size_t>(c)]->workingUnitsBetween(
            timeOf(from), timeOf(to), schedule::Days);
        refresh(static_cast<std::size_t>(c));
        return span.count;
    }

    // A calendar's counts in day numbers of the run: the days [low, high) that its inline answers take
    // (inside the inner bounds of the years and the days its counts can reach), and its flat counts from day
    // `first` on. Neither plain nor counted: every question goes to the calendar.
    struct View {
        bool plain = false;
        std::int64_t low = 0;
        std::int64_t high = 0;
        std::int64_t shift = 0;
        std::int64_t first = 0;
        std::uint64_t days = 0;
        std::int32_t const* before = nullptr;
        std::int64_t firstOrdinal = 0;
        std::uint64_t ordinals = 0;
        std::int32_t const* dayOfOrdinal = nullptr;
    };

    void refresh(std::size_t c)
    {
        Calendar::QuickCounts const& q = m_calendars[c]->quickCounts();
        View v;
        if (q.plain || q.counted) {
            // Both the epoch and the calendar's origin are midnights, and so are the inner bounds.
            v.plain = q.plain;
            v.shift = (q.origin - m_epoch) / kDayTicks;
            v.low = std::max((q.innerFirst - m_epoch) / kDayTicks, v.shift - Calendar::kQuickCountedDays);
            v.high = std::min((q.innerEnd - m_epoch) / kDayTicks, v.shift + Calendar::kQuickCountedDays + 1);
            v.first = std::int64_t(q.first) + v.shift;
            v.days = q.counted ? static_cast<std::uint64_t>(q.days) : 0;
            v.before = q.before;
            v.firstOrdinal = q.firstOrdinal;
            v.ordinals = q.counted ? static_cast<std::uint64_t>(q.ordinals) : 0;
            v.dayOfOrdinal = q.dayOfOrdinal;
        }
        if (v.low >= v.high)
            v = View();
        m_views[c] = v;
    }

    std::int32_t within(std::int64_t day) const
    {
        if (day < m_firstDay || day >= m_endDay)
            throw LeaveDays();
        return static_cast<std::int32_t>(day);
    }

    std::vector<Calendar const*> const& m_calendars;
    std::int64_t m_epoch;
    std::int64_t m_firstDay = 0;
    std::int64_t m_endDay = 0;
    std::vector<View> m_views;
};

} // namespace

void allowWholeDayRuns(bool allowed)
{
    g_wholeDayRuns = allowed;
}

bool wholeDayRunsAllowed()
{
    return g_wholeDayRuns;
}

std::size_t wholeDayRunsTaken()
{
    return g_wholeDayRunsTaken;
}

bool ActivityManager::RunScratch::runInDays(ActivityManager& manager, pt::ptime const& dataDate,
                                            SchedulingOptions const& options,
                                            ProgressCallback const& progress)
{
    std::vector<Activity*> const& activities = manager.m_activities;
    std::size_t const n = activities.size();
    pt::ptime const& projectStart = manager.m_projectStart;
    // Changes from here on are marked with this run's number; what the last run loaded stands only if this
    // one ends well.
    std::uint64_t const run = Activity::beginRun();
    bool const reload = !loaded || loadedVersion != manager.m_structureVersion || loadedEpoch != projectStart ||
                        loadedDefault != manager.m_defaultCalendar || records.size() != n ||
                        holding.size() != n || held.size() != n;
    bool const unchanged = !reload && Activity::latestChange() < loadedRun;
    loaded = false;
    loadedDefault.reset();
    bool const useDataDate = options.dataDate();
    if (!wholeDayRunsAllowed() || n == 0 || n > std::size_t(std::numeric_limits<std::int32_t>::max()) ||
        manager.m_baseUnit != schedule::Days || projectStart.is_special() ||
        projectStart.time_of_day().ticks() != 0 ||
        (useDataDate && (dataDate.is_special() || dataDate.time_of_day().ticks() != 0)))
        return false;
    bool const interruptible = options.durationMode == DurationMode::Interruptible;

    // ---- Records, loaded as the reset loads them.
    records.resize(n);
    // The calendars of the records kept stand with them.
    if (reload)
        calendars.clear();
    std::int64_t const dataDays =
        useDataDate ? (Calendar::ticksOf(dataDate) - Calendar::ticksOf(projectStart)) / kDayTicks : 0;
    if (dataDays > std::numeric_limits<std::int32_t>::max() / 2 ||
        dataDays < std::numeric_limits<std::int32_t>::min() / 2)
        return false;
    auto const dataDay = static_cast<std::int32_t>(dataDays);
    std::int32_t const resetDay = useDataDate ? dataDay : 0;
    std::int64_t const epoch = Calendar::ticksOf(projectStart);
    // Whether the activity holds exactly what a run that gave `results` writes.
    auto const holds = [epoch](Activity const& a, DayResults const& results) {
        auto const at = [epoch](std::int32_t day) { return epoch + std::int64_t(day) * kDayTicks; };
        auto const same = [](pt::ptime const& t, std::int64_t ticks) {
            return Calendar::ticksOf(t) == ticks;
        };
        std::int64_t const start = at(results.earlyStart);
        // The last instant before a finish, as the activity keeps it.
        std::int64_t const last = at(results.earlyFinish) - 1;
        return same(a.m_earlyStart, start) && same(a.m_earlyLast, last) && same(a.m_currentStart, start) &&
               same(a.m_currentLast, last) && same(a.m_lateStart, at(results.lateStart)) &&
               same(a.m_lateLast, at(results.lateFinish) - 1) &&
               same(a.m_latePathStart, at(results.latePathStart)) &&
               same(a.m_latePathLast, at(results.latePathFinish) - 1) &&
               a.m_freeFloat == BaseSpan(results.freeFloat, schedule::Days) &&
               a.m_totalFloat == BaseSpan(results.totalFloat, schedule::Days) &&
               a.m_pathFloat == BaseSpan(results.pathFloat, schedule::Days) &&
               a.m_durationAtCompletion == BaseSpan(results.durationAtCompletion, schedule::Days) &&
               a.m_negativePath == (results.negativePath != 0) &&
               a.m_forwardVisits == results.forwardVisits && a.m_backwardVisits == results.backwardVisits;
    };
    holding.resize(n);
    if (unchanged) {
        // No activity anywhere changed since the last run loaded them.
        for (std::size_t i = 0; i < n; ++i)
            records[i].earlyStart = resetDay;
        std::fill(holding.begin(), holding.end(), std::uint8_t(1));
    }
    for (std::size_t i = 0; !unchanged && i < n; ++i) {
        Activity* const activity = activities[i];
        if (!reload) {
            // Only the change marks are read, ahead; a marked activity is loaded as on a first run.
            if (i + 16 < n)
                __builtin_prefetch(activities[i + 16]);
            if (!activity->changedSince(loadedRun)) {
                records[i].earlyStart = resetDay;
                holding[i] = 1;
                continue;
            }
        } else if (i + 16 < n) {
            char const* const ahead = reinterpret_cast<char const*>(activities[i + 16]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 199);
        }
        if (activity->getRunIndex() != static_cast<std::int32_t>(i))
            activity->setRunIndex(static_cast<std::int32_t>(i));
        // A task without an actual start has its original duration left, whatever the method.
        if (activity->getType() != Activity::Task || activity->getBaseUnit() != schedule::Days ||
            !activity->getActualStart().is_special() || activity->getConstraint().type != AsSoonAsPossible ||
            activity->getStoredOriginalDuration().unit != schedule::Days)
            return false;
        Calendar const* const calendar = manager.calendarFor(activity);
        std::size_t c = 0;
        while (c < calendars.size() && calendars[c] != calendar)
            ++c;
        if (c == calendars.size()) {
            if (c == 64)
                return false;
            calendars.push_back(calendar);
        }
        holding[i] = i < held.size() && holds(*activity, held[i]);
        DayRecord& record = records[i];
        record.earlyStart = resetDay;
        record.duration = activity->getStoredOriginalDuration().count;
        record.calendar = static_cast<std::int32_t>(c);
    }
    // No actual dates: no Retained Logic bridges, as the general run would find.
    manager.m_retainedLogicRelationships.clear();
    manager.m_ignoredRelationships.clear();
    manager.buildEdges();
    if (!edgesInDays)
        return false;
    std::vector<std::int32_t> const& edgeBegin = manager.m_edgeBegin;
    std::vector<ScheduleEdge> const& edges = manager.m_edges;

    // ---- The order the forward pass finishes the records in: first those without predecessors, in the
    // list's order, then each as its last incoming edge is applied.
    if (!orderKept || order.size() != n) {
        waiting.assign(n, 0);
        for (ScheduleEdge const& edge : edges)
            ++waiting[static_cast<std::size_t>(edge.to)];
        order.clear();
        order.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (waiting[i] == 0)
                order.push_back(static_cast<std::int32_t>(i));
        }
        rootCount = order.size();
        for (std::size_t head = 0; head < order.size(); ++head) {
            auto const index = static_cast<std::size_t>(order[head]);
            for (std::int32_t e = edgeBegin[index]; e < edgeBegin[index + 1]; ++e) {
                std::int32_t const to = edges[static_cast<std::size_t>(e)].to;
                if (--waiting[static_cast<std::size_t>(to)] == 0)
                    order.push_back(to);
            }
        }
        orderKept = true;
    }
    // A loop: the general run reports it.
    if (order.size() != n)
        return false;

    DayCalendars days(calendars, projectStart);
    // Calls of the callback that does nothing are left out: nothing could tell them apart.
    auto const* const ignored = progress.target<bool (*)(int, int, std::string const&)>();
    bool const reporting = ignored == nullptr || *ignored != &ActivityManager::ignoreProgress;
    std::string const& earlyPhase = earlyDatesPhase();
    std::string const& latePhase = lateDatesPhase();
    int const total = manager.m_forwardComplexity + manager.m_backwardComplexity;
    int count = 0;
    int forwardCount = 0;
    std::int32_t latestEarlyFinish = 0;
    try {
        // ---- Forward pass.
        forwardVisits.assign(n, 0);
        auto const forwardDetails = [&](std::size_t s, Relationship::Type type, std::int32_t candidate) {
            DayRecord& node = records[s];
            std::int32_t const visits = forwardVisits[s];
            std::int32_t from = candidate;
            if (useDataDate && from < dataDay)
                from = dataDay;
            if (visits != 0 && !(node.earlyStart < from)) {
                ++forwardVisits[s];
                return;
            }
            if (!interruptible || isStartLink(type))
                node.earlyStart = from;
            std::int32_t const finish = days.spanToFinish(node.calendar, from, node.duration);
            if (node.earlyFinish < finish || visits == 0)
                node.earlyFinish = finish;
            ++forwardVisits[s];
        };
        auto const projectStartFloor = [&](std::size_t s) {
            DayRecord& node = records[s];
            if (node.earlyStart < 0) {
                std::int32_t const start = days.spanToStart(node.calendar, 0, 0);
                node.earlyStart = start;
                node.earlyFinish = days.spanToFinish(node.calendar, start, node.duration);
            }
        };
        for (std::size_t r = 0; r < rootCount; ++r) {
            auto const s = static_cast<std::size_t>(order[r]);
            forwardDetails(s, Relationship::NoType, 0);
            projectStartFloor(s);
        }
        for (std::size_t head = 0; head < n; ++head) {
            auto const index = static_cast<std::size_t>(order[head]);
            if (head + 8 < n)
                __builtin_prefetch(edges.data() + edgeBegin[static_cast<std::size_t>(order[head + 8])]);
            if (head + 3 < n) {
                auto const ahead = static_cast<std::size_t>(order[head + 3]);
                for (std::int32_t e = edgeBegin[ahead]; e < edgeBegin[ahead + 1]; ++e)
                    __builtin_prefetch(
                        &records[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].to)]);
            }
            DayRecord const predecessor = records[index];
            if (head == 0 || latestEarlyFinish < predecessor.earlyFinish)
                latestEarlyFinish = predecessor.earlyFinish;
            for (std::int32_t e = edgeBegin[index]; e < edgeBegin[index + 1]; ++e) {
                ScheduleEdge const& edge = edges[static_cast<std::size_t>(e)];
                auto const s = static_cast<std::size_t>(edge.to);
                std::int32_t const c = records[s].calendar;
                std::int32_t candidate = 0;
                switch (edge.type) {
                case Relationship::StartToStart:
                    candidate = days.spanToStart(c, predecessor.earlyStart, edge.lag.count);
                    break;
                case Relationship::FinishToStart:
                    candidate = days.spanToStart(c, predecessor.earlyFinish, edge.lag.count);
                    break;
                default: {
                    std::int32_t const reference = edge.type == Relationship::StartToFinish
                                                       ? predecessor.earlyStart
                                                       : predecessor.earlyFinish;
                    std::int32_t const finish = days.spanToFinish(c, reference, edge.lag.count);
                    candidate = days.spanToStart(c, finish, negatedCount(records[s].duration));
                    break;
                }
                }
                forwardDetails(s, edge.type, candidate);
                projectStartFloor(s);
                ++count;
                if (reporting)
                    progress(count, total, earlyPhase);
            }
        }
        forwardCount = count;

        // ---- Backward pass, successors before predecessors.
        lates.resize(n);
        floats.resize(n);
        backwardVisits.assign(n, 0);
        auto const storeTotal = [&](std::size_t i, std::int32_t totalFloat) {
            DayRecord const& node = records[i];
            floats[i].totalFloat = totalFloat;
            floats[i].lateStart = days.spanToStart(node.calendar, node.earlyStart, totalFloat);
            lates[i].lateFinish = days.spanToFinish(node.calendar, node.earlyFinish, totalFloat);
        };
        auto const storePath = [&](std::size_t i, std::int32_t path, bool ok, bool firstVisit) {
            DayRecord const& node = records[i];
            DayFloats& own = floats[i];
            DayLate& late = lates[i];
            auto const store = [&] {
                late.pathFloat = path;
                if (path == own.totalFloat) {
                    own.latePathStart = own.lateStart;
                    own.latePathFinish = late.lateFinish;
                } else {
                    own.latePathStart = days.spanToStart(node.calendar, node.earlyStart, path);
                    own.latePathFinish = days.spanToFinish(node.calendar, node.earlyFinish, path);
                }
            };
            if (firstVisit) {
                store();
                late.negativePath = !ok;
            } else if (ok) {
                if (path < late.pathFloat || late.negativePath) {
                    store();
                    late.negativePath = false;
                }
            } else if (path < late.pathFloat && late.negativePath) {
                store();
            }
        };
        count = 0;
        for (std::size_t step = n; step-- > 0;) {
            auto const index = static_cast<std::size_t>(order[step]);
            if (step >= 8)
                __builtin_prefetch(edges.data() + edgeBegin[static_cast<std::size_t>(order[step - 8])]);
            if (step >= 3) {
                auto const ahead = static_cast<std::size_t>(order[step - 3]);
                for (std::int32_t e = edgeBegin[ahead]; e < edgeBegin[ahead + 1]; ++e) {
                    auto const to = static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].to);
                    __builtin_prefetch(&records[to]);
                    __builtin_prefetch(&lates[to]);
                }
            }
            DayRecord const node = records[index];
            std::int32_t const c = node.calendar;
            lates[index].drivenKnown = 0;
            lates[index].drivenFloatCalendar = -1;
            std::int32_t const first = edgeBegin[index];
            std::int32_t const last = edgeBegin[index + 1];
            if (first == last) {
                std::int32_t const free = days.workingDays(c, node.earlyFinish, latestEarlyFinish);
                floats[index].freeFloat = free;
                storeTotal(index, free);
                storePath(index, free, free >= 0, true);
                ++backwardVisits[index];
                continue;
            }
            for (std::int32_t e = first; e < last; ++e) {
                ScheduleEdge const& edge = edges[static_cast<std::size_t>(e)];
                auto const s = static_cast<std::size_t>(edge.to);
                DayRecord const& successor = records[s];
                DayLate& successorLate = lates[s];
                std::int32_t const sc = successor.calendar;
                std::int32_t early = successor.earlyFinish;
                std::int32_t late = successorLate.lateFinish;
                std::int32_t successorFloat = 0;
                if (isStartLink(edge.type)) {
                    // The start the successor's remaining work implies, early and late, and the float between
                    // them on this calendar: the same for every link at its start, so kept on it.
                    if (!successorLate.drivenKnown) {
                        std::int32_t const remaining = negatedCount(successor.duration);
                        successorLate.drivenEarly = days.spanToStart(sc, successor.earlyFinish, remaining);
                        successorLate.drivenLate = days.spanToStart(sc, successorLate.lateFinish, remaining);
                        successorLate.drivenKnown = 1;
                    }
                    early = successorLate.drivenEarly;
                    late = successorLate.drivenLate;
                    if (successorLate.drivenFloatCalendar != c) {
                        successorLate.drivenFloat = days.workingDays(c, early, late);
                        successorLate.drivenFloatCalendar = c;
                    }
                    successorFloat = successorLate.drivenFloat;
                } else {
                    successorFloat = days.workingDays(c, early, late);
                }
                std::int32_t const latest = days.spanToStart(sc, early, negatedCount(edge.lag.count));
                std::int32_t const driving =
                    edge.type == Relationship::StartToStart || edge.type == Relationship::StartToFinish
                        ? node.earlyStart
                        : node.earlyFinish;
                std::int32_t const free = days.workingDays(c, driving, latest);
                std::int32_t gap = free;
                if (sc != c) {
                    std::int32_t const onSuccessor = days.workingDays(sc, driving, latest);
                    if (onSuccessor < gap)
                        gap = onSuccessor;
                }
                bool const firstVisit = backwardVisits[index] == 0;
                DayFloats& own = floats[index];
                if (firstVisit || free < own.freeFloat)
                    own.freeFloat = free;
                std::int32_t totalFloat = free + successorFloat;
                std::int32_t path = successorLate.pathFloat + gap;
                if (firstVisit) {
                    std::int32_t const totalFinish = days.spanToFinish(c, node.earlyFinish, totalFloat);
                    bool const totalBeyond = latestEarlyFinish < totalFinish;
                    bool const pathBeyond =
                        path == totalFloat ? totalBeyond
                                           : latestEarlyFinish < days.spanToFinish(c, node.earlyFinish, path);
                    if (totalBeyond)
                        totalFloat = days.workingDays(c, node.earlyFinish, latestEarlyFinish);
                    if (pathBeyond)
                        path = days.workingDays(c, node.earlyFinish, latestEarlyFinish);
                    if (!totalBeyond && totalFloat == free + successorFloat) {
                        own.totalFloat = totalFloat;
                        own.lateStart = days.spanToStart(c, node.earlyStart, totalFloat);
                        lates[index].lateFinish = totalFinish;
                    } else {
                        storeTotal(index, totalFloat);
                    }
                } else if (totalFloat < own.totalFloat) {
                    storeTotal(index, totalFloat);
                }
                storePath(index, path, gap >= 0 && !successorLate.negativePath, firstVisit);
                ++backwardVisits[index];
                ++count;
                if (reporting)
                    progress(forwardCount + count, total, latePhase);
            }
        }
        // The duration at completion of every record, before anything is written.
        for (std::size_t i = 0; i < n; ++i)
            floats[i].durationAtCompletion =
                days.workingDays(records[i].calendar, records[i].earlyStart, records[i].earlyFinish);
    } catch (LeaveDays const&) {
        return false;
    } catch (schedule::CalendarError const&) {
        return false;
    } catch (std::exception const&) {
        return false;
    }

    // ---- The results, written where they changed, as the synchronisation writes them.
    manager.m_latestEarlyFinish = days.timeOf(latestEarlyFinish);
    manager.m_forwardComplexity = forwardCount;
    manager.m_backwardComplexity = count;
    manager.m_progressTotal = total;
    manager.m_runOrder = order;
    manager.m_outOfYears.clear();
    manager.m_keepDrivenDates = false;
    manager.m_nodesLive = false;
    std::int32_t earliest = 0;
    std::int32_t latest = 0;
    held.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An activity that did not hold the last results is about to be written: asked for ahead.
        if (i + 8 < n && !holding[i + 8]) {
            char const* const ahead = reinterpret_cast<char const*>(activities[i + 8]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 199);
        }
        DayRecord const& node = records[i];
        DayLate const& late = lates[i];
        DayFloats const& own = floats[i];
        if (i == 0 || node.earlyStart < earliest)
            earliest = node.earlyStart;
        if (i == 0 || latest < node.earlyFinish)
            latest = node.earlyFinish;
        DayResults const results{
            node.earlyStart,   node.earlyFinish,         own.lateStart,    late.lateFinish,
            own.latePathStart, own.latePathFinish,       own.freeFloat,    own.totalFloat,
            late.pathFloat,    own.durationAtCompletion, forwardVisits[i], backwardVisits[i],
            late.negativePath};
        if (holding[i] && results == held[i])
            continue;
        held[i] = results;
        Activity* const activity = activities[i];
        pt::ptime const earlyStart = days.timeOf(node.earlyStart);
        pt::ptime const earlyFinish = days.timeOf(node.earlyFinish);
        storeRunPeriod(activity->m_earlyStart, activity->m_earlyLast, earlyStart, earlyFinish, false);
        storeRunPeriod(activity->m_lateStart, activity->m_lateLast, days.timeOf(own.lateStart),
                       days.timeOf(late.lateFinish), false);
        storeRunPeriod(activity->m_latePathStart, activity->m_latePathLast, days.timeOf(own.latePathStart),
                       days.timeOf(own.latePathFinish), false);
        storeRunValue(activity->m_freeFloat, BaseSpan(own.freeFloat, schedule::Days));
        storeRunValue(activity->m_totalFloat, BaseSpan(own.totalFloat, schedule::Days));
        storeRunValue(activity->m_pathFloat, BaseSpan(late.pathFloat, schedule::Days));
        storeRunValue(activity->m_negativePath, late.negativePath != 0);
        storeRunValue(activity->m_forwardVisits, forwardVisits[i]);
        storeRunValue(activity->m_backwardVisits, backwardVisits[i]);
        // The current dates are the early ones.
        storeRunPeriod(activity->m_currentStart, activity->m_currentLast, earlyStart, earlyFinish, false);
        storeRunValue(activity->m_durationAtCompletion, BaseSpan(own.durationAtCompletion, schedule::Days));
    }
    manager.m_earliestStart = days.timeOf(earliest);
    manager.m_latestFinish = days.timeOf(latest);
    manager.m_extentsStale = false;
    loaded = true;
    loadedRun = run;
    loadedVersion = manager.m_structureVersion;
    loadedEpoch = projectStart;
    loadedDefault = manager.m_defaultCalendar;
    LOG(INFO) << "Schedule complexity: " << forwardCount;
    ++g_wholeDayRunsTaken;
    return true;
}
