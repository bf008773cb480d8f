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
// already hold is read here; every other question goes to the calendar itself, whose answer must be a
// midnight within the years.
class DayCalendars {
public:
    DayCalendars(std::vector<Calendar const*> const& calendars, pt::ptime const& epoch)
        : m_calendars(calendars), m_epoch(Calendar::ticksOf(epoch))
    {
        static pt::ptime const first(boost::gregorian::date(1400, 1, 1));
        static pt::ptime const end = pt::ptime(boost::gregorian::date(9999, 12, 31)) + pt::hours(24);
        m_firstDay = (Calendar::ticksOf(first) - m_epoch) / kDayTicks;
        m_endDay = (Calendar::ticksOf(end) - m_epoch) / kDayTicks;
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
    std::int32_t spanToStart(std::int32_t c, std::int32_t day, std::int32_t count) const
    {
        Calendar::QuickCounts const& q = m_calendars[static_cast<std::size_t>(c)]->quickCounts();
        if ((q.plain || q.counted) && count <= Calendar::kQuickShortCount &&
            count >= -Calendar::kQuickShortCount) {
            std::int64_t const raw = m_epoch + std::int64_t(day) * kDayTicks;
            if (raw >= q.innerFirst && raw < q.innerEnd) {
                // Both the epoch and the calendar's origin are midnights.
                std::int64_t const shift = (q.origin - m_epoch) / kDayTicks;
                std::int64_t const own = day - shift;
                if (own >= -Calendar::kQuickCountedDays && own <= Calendar::kQuickCountedDays) {
                    if (q.plain)
                        return within(std::int64_t(day) + count);
                    std::int64_t const k = own - q.first;
                    if (k >= 0 && k < q.days) {
                        std::int64_t const ordinal = std::int64_t(q.before[k]) + count - q.firstOrdinal;
                        if (ordinal >= 0 && ordinal < q.ordinals)
                            return within(q.dayOfOrdinal[ordinal] + shift);
                    }
                }
            }
        }
        return dayOf(m_calendars[static_cast<std::size_t>(c)]->virtualSpanToStartDate(
            timeOf(day), BaseSpan(count, schedule::Days)));
    }

    // virtualSpanToFinishDate in days.
    std::int32_t spanToFinish(std::int32_t c, std::int32_t day, std::int32_t count) const
    {
        if (count == 0)
            return day;
        if (count > -Calendar::kQuickShortCount && count <= Calendar::kQuickShortCount + 1)
            return within(std::int64_t(spanToStart(c, day, count - 1)) + 1);
        return dayOf(m_calendars[static_cast<std::size_t>(c)]->virtualSpanToFinishDate(
            timeOf(day), BaseSpan(count, schedule::Days)));
    }

    // workingUnitsBetween in days.
    std::int32_t workingDays(std::int32_t c, std::int32_t from, std::int32_t to) const
    {
        Calendar::QuickCounts const& q = m_calendars[static_cast<std::size_t>(c)]->quickCounts();
        if (q.plain || q.counted) {
            std::int64_t const rawFrom = m_epoch + std::int64_t(from) * kDayTicks;
            std::int64_t const rawTo = m_epoch + std::int64_t(to) * kDayTicks;
            if (rawFrom >= q.innerFirst && rawFrom < q.innerEnd && rawTo >= q.innerFirst &&
                rawTo < q.innerEnd) {
                std::int64_t const shift = (q.origin - m_epoch) / kDayTicks;
                std::int64_t const a = from - shift;
                std::int64_t const b = to - shift;
                if (a >= -Calendar::kQuickCountedDays && a <= Calendar::kQuickCountedDays &&
                    b >= -Calendar::kQuickCountedDays && b <= Calendar::kQuickCountedDays) {
                    if (q.plain)
                        return to - from;
                    if (a - q.first >= 0 && a - q.first < q.days && b - q.first >= 0 && b - q.first < q.days)
                        return q.before[b - q.first] - q.before[a - q.first];
                }
            }
        }
        BaseSpan const span = m_calendars[static_cast<std::size_t>(c)]->workingUnitsBetween(
            timeOf(from), timeOf(to), schedule::Days);
        return span.count;
    }

private:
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
    bool const useDataDate = options.dataDate();
    if (!wholeDayRunsAllowed() || n == 0 || n > std::size_t(std::numeric_limits<std::int32_t>::max()) ||
        manager.m_baseUnit != schedule::Days || projectStart.is_special() ||
        projectStart.time_of_day().ticks() != 0 ||
        (useDataDate && (dataDate.is_special() || dataDate.time_of_day().ticks() != 0)))
        return false;
    bool const interruptible = options.durationMode == DurationMode::Interruptible;

    // ---- Records, loaded as the reset loads them.
    records.resize(n);
    calendars.clear();
    std::int64_t const dataDays =
        useDataDate ? (Calendar::ticksOf(dataDate) - Calendar::ticksOf(projectStart)) / kDayTicks : 0;
    if (dataDays > std::numeric_limits<std::int32_t>::max() / 2 ||
        dataDays < std::numeric_limits<std::int32_t>::min() / 2)
        return false;
    auto const dataDay = static_cast<std::int32_t>(dataDays);
    std::int32_t const resetDay = useDataDate ? dataDay : 0;
    for (std::size_t i = 0; i < n; ++i) {
        Activity* const activity = activities[i];
        if (i + 16 < n) {
            char const* const ahead = reinterpret_cast<char const*>(activities[i + 16]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 191);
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

    DayCalendars const days(calendars, projectStart);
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
                progress(count, total, earlyDatesPhase());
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
                DayLate const& successorLate = lates[s];
                std::int32_t const sc = successor.calendar;
                std::int32_t early = successor.earlyFinish;
                std::int32_t late = successorLate.lateFinish;
                if (isStartLink(edge.type)) {
                    std::int32_t const remaining = negatedCount(successor.duration);
                    early = days.spanToStart(sc, successor.earlyFinish, remaining);
                    late = days.spanToStart(sc, successorLate.lateFinish, remaining);
                }
                std::int32_t const successorFloat = days.workingDays(c, early, late);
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
                progress(forwardCount + count, total, lateDatesPhase());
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
    for (std::size_t i = 0; i < n; ++i) {
        Activity* const activity = activities[i];
        if (i + 8 < n) {
            char const* const ahead = reinterpret_cast<char const*>(activities[i + 8]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 191);
        }
        DayRecord const& node = records[i];
        DayLate const& late = lates[i];
        DayFloats const& own = floats[i];
        pt::ptime const earlyStart = days.timeOf(node.earlyStart);
        pt::ptime const earlyFinish = days.timeOf(node.earlyFinish);
        pt::ptime const lateStart = days.timeOf(own.lateStart);
        pt::ptime const lateFinish = days.timeOf(late.lateFinish);
        storeRunPeriod(activity->m_earlyStart, activity->m_earlyLast, earlyStart, earlyFinish, false);
        storeRunPeriod(activity->m_lateStart, activity->m_lateLast, lateStart, lateFinish, false);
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
        if (i == 0 || node.earlyStart < earliest)
            earliest = node.earlyStart;
        if (i == 0 || latest < node.earlyFinish)
            latest = node.earlyFinish;
    }
    manager.m_earliestStart = days.timeOf(earliest);
    manager.m_latestFinish = days.timeOf(latest);
    manager.m_extentsStale = false;
    LOG(INFO) << "Schedule complexity: " << forwardCount;
    ++g_wholeDayRunsTaken;
    return true;
}
