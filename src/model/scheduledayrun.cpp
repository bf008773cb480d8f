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

    // virtualSpanToStartDate in days, where the counts hold the answer.
    static __attribute__((always_inline)) bool quickSpanToStart(View const& v, std::int32_t day,
                                                                std::int32_t count, std::int32_t& answer)
    {
        if (day >= v.low && day < v.high && count <= Calendar::kQuickShortCount &&
            count >= -Calendar::kQuickShortCount) {
            // A short count from inside the bounds stays within the years.
            if (v.plain) {
                answer = day + count;
                return true;
            }
            auto const k = static_cast<std::uint64_t>(std::int64_t(day) - v.first);
            if (k < v.days) {
                auto const ordinal =
                    static_cast<std::uint64_t>(std::int64_t(v.before[k]) + count - v.firstOrdinal);
                if (ordinal < v.ordinals) {
                    answer = static_cast<std::int32_t>(v.dayOfOrdinal[ordinal] + v.shift);
                    return true;
                }
            }
        }
        return false;
    }

    // workingUnitsBetween in days, where the counts hold the answer.
    static __attribute__((always_inline)) bool quickWorkingDays(View const& v, std::int32_t from,
                                                                std::int32_t to, std::int32_t& answer)
    {
        if (from >= v.low && from < v.high && to >= v.low && to < v.high) {
            if (v.plain) {
                answer = to - from;
                return true;
            }
            auto const a = static_cast<std::uint64_t>(std::int64_t(from) - v.first);
            auto const b = static_cast<std::uint64_t>(std::int64_t(to) - v.first);
            if (a < v.days && b < v.days) {
                answer = v.before[b] - v.before[a];
                return true;
            }
        }
        return false;
    }

    // virtualSpanToStartDate in days.
    __attribute__((always_inline)) std::int32_t spanToStart(std::int32_t c, std::int32_t day,
                                                            std::int32_t count)
    {
        std::int32_t answer;
        if (quickSpanToStart(m_views[static_cast<std::size_t>(c)], day, count, answer))
            return answer;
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
        return askSpanToFinish(c, day, count);
    }

    // workingUnitsBetween in days.
    __attribute__((always_inline)) std::int32_t workingDays(std::int32_t c, std::int32_t from,
                                                            std::int32_t to)
    {
        std::int32_t answer;
        if (quickWorkingDays(m_views[static_cast<std::size_t>(c)], from, to, answer))
            return answer;
        return askWorkingDays(c, from, to);
    }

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

    __attribute__((noinline)) std::int32_t askSpanToFinish(std::int32_t c, std::int32_t day,
                                                           std::int32_t count)
    {
        std::int32_t const answer = dayOf(m_calendars[static_cast<std::size_t>(c)]->virtualSpanToFinishDate(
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

    View const& view(std::size_t c) const { return m_views[c]; }
    std::int64_t firstDay() const { return m_firstDay; }
    std::int64_t endDay() const { return m_endDay; }

    std::int32_t within(std::int64_t day) const
    {
        if (day < m_firstDay || day >= m_endDay)
            throw LeaveDays();
        return static_cast<std::int32_t>(day);
    }

private:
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

    std::vector<Calendar const*> const& m_calendars;
    std::int64_t m_epoch;
    std::int64_t m_firstDay = 0;
    std::int64_t m_endDay = 0;
    std::vector<View> m_views;
};

// The calendars of a run whose records all share one: the same answers as DayCalendars gives for it, with
// the counts' bounds held here instead of looked up by the record's calendar at every question.
class OneDayCalendar {
public:
    explicit OneDayCalendar(DayCalendars& all)
        : m_all(all), m_view(all.view(0)), m_firstDay(all.firstDay()), m_endDay(all.endDay())
    {
    }

    __attribute__((always_inline)) std::int32_t spanToStart(std::int32_t, std::int32_t day,
                                                            std::int32_t count)
    {
        std::int32_t answer;
        if (DayCalendars::quickSpanToStart(m_view, day, count, answer))
            return answer;
        answer = m_all.askSpanToStart(0, day, count);
        m_view = m_all.view(0);
        return answer;
    }

    __attribute__((always_inline)) std::int32_t spanToFinish(std::int32_t, std::int32_t day,
                                                             std::int32_t count)
    {
        if (count == 0)
            return day;
        if (count > -Calendar::kQuickShortCount && count <= Calendar::kQuickShortCount + 1) {
            std::int64_t const finish = std::int64_t(spanToStart(0, day, count - 1)) + 1;
            if (finish < m_firstDay || finish >= m_endDay)
                throw LeaveDays();
            return static_cast<std::int32_t>(finish);
        }
        std::int32_t const answer = m_all.askSpanToFinish(0, day, count);
        m_view = m_all.view(0);
        return answer;
    }

    __attribute__((always_inline)) std::int32_t workingDays(std::int32_t, std::int32_t from, std::int32_t to)
    {
        std::int32_t answer;
        if (DayCalendars::quickWorkingDays(m_view, from, to, answer))
            return answer;
        answer = m_all.askWorkingDays(0, from, to);
        m_view = m_all.view(0);
        return answer;
    }

private:
    DayCalendars& m_all;
    DayCalendars::View m_view;
    std::int64_t m_firstDay;
    std::int64_t m_endDay;
};

} // namespace

bool ActivityManager::RunScratch::holds(Activity const& a, DayResults const& results, std::int64_t epoch)
{
    auto const at = [epoch](std::int32_t day) { return epoch + std::int64_t(day) * kDayTicks; };
    auto const same = [](pt::ptime const& t, std::int64_t ticks) { return Calendar::ticksOf(t) == ticks; };
    std::int64_t const start = at(results.earlyStart);
    // The last instant before a finish, as the activity keeps it.
    std::int64_t const last = at(results.earlyFinish) - 1;
    bool const latePath =
        results.latePathStart == kNoDay
            ? a.m_latePathStart.is_not_a_date_time() && a.m_latePathLast.is_not_a_date_time()
            : same(a.m_latePathStart, at(results.latePathStart)) &&
                  same(a.m_latePathLast, at(results.latePathFinish) - 1);
    return same(a.m_earlyStart, start) && same(a.m_earlyLast, last) && same(a.m_currentStart, start) &&
           same(a.m_currentLast, last) && same(a.m_lateStart, at(results.lateStart)) &&
           same(a.m_lateLast, at(results.lateFinish) - 1) && latePath &&
           a.m_freeFloat == BaseSpan(results.freeFloat, schedule::Days) &&
           a.m_totalFloat == BaseSpan(results.totalFloat, schedule::Days) &&
           a.m_pathFloat == BaseSpan(results.pathFloat, schedule::Days) &&
           a.m_durationAtCompletion == BaseSpan(results.durationAtCompletion, schedule::Days) &&
           a.m_negativePath == (results.negativePath != 0) && a.m_forwardVisits == results.forwardVisits &&
           a.m_backwardVisits == results.backwardVisits;
}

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

bool ActivityManager::RunScratch::loadRecords(ActivityManager& manager, bool reload, bool unchanged,
                                              std::int64_t epoch)
{
    std::vector<Activity*> const& activities = manager.m_activities;
    std::size_t const n = activities.size();
    inputs.resize(n);
    // The calendars of the records kept stand with them.
    if (reload)
        calendars.clear();
    holding.resize(n);
    // No activity anywhere changed since the last run loaded them.
    if (unchanged)
        std::fill(holding.begin(), holding.end(), std::uint8_t(1));
    for (std::size_t i = 0; !unchanged && i < n; ++i) {
        Activity* const activity = activities[i];
        if (!reload) {
            // Only the change marks are read, ahead; a marked activity is loaded as on a first run.
            if (i + 16 < n)
                __builtin_prefetch(activities[i + 16]);
            if (!activity->changedSince(loadedRun)) {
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
        holding[i] = i < held.size() && holds(*activity, held[i], epoch);
        inputs[i] = DayInput{activity->getStoredOriginalDuration().count, static_cast<std::int32_t>(c)};
        // The records of an unchanged network keep their places.
        if (!reload && records.size() == n && position.size() == n) {
            DayRecord& record = records[static_cast<std::size_t>(position[i])];
            record.duration = inputs[i].duration;
            record.calendar = inputs[i].calendar;
        }
    }
    return true;
}

bool ActivityManager::RunScratch::projectInDays(ActivityManager const& manager)
{
    std::size_t const n = manager.m_activities.size();
    pt::ptime const& projectStart = manager.m_projectStart;
    return wholeDayRunsAllowed() && n != 0 && n <= std::size_t(std::numeric_limits<std::int32_t>::max()) &&
           manager.m_baseUnit == schedule::Days && !projectStart.is_special() &&
           projectStart.time_of_day().ticks() == 0;
}

bool ActivityManager::RunScratch::buildDayEdges(ActivityManager& manager)
{
    // No actual dates: no Retained Logic bridges, as the general run would find.
    manager.m_retainedLogicRelationships.clear();
    manager.m_ignoredRelationships.clear();
    manager.buildEdges();
    return edgesInDays;
}

bool ActivityManager::RunScratch::placeRecords(ActivityManager const& manager)
{
    std::size_t const n = manager.m_activities.size();
    RunList<std::int32_t> const& edgeBegin = manager.m_edgeBegin;
    RunList<ScheduleEdge> const& edges = manager.m_edges;
    // First those without predecessors, in the list's order, then each as its last incoming edge is applied.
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
        // A loop: the general run reports it.
        if (order.size() != n)
            return false;
        position.resize(n);
        for (std::size_t p = 0; p < n; ++p)
            position[static_cast<std::size_t>(order[p])] = static_cast<std::int32_t>(p);
        dayEdges.clear();
        dayEdges.reserve(edges.size());
        dayEdgeBegin.resize(n + 1);
        dayEdgeBegin[0] = 0;
        for (std::size_t p = 0; p < n; ++p) {
            auto const index = static_cast<std::size_t>(order[p]);
            for (std::int32_t e = edgeBegin[index]; e < edgeBegin[index + 1]; ++e) {
                ScheduleEdge const& edge = edges[static_cast<std::size_t>(e)];
                dayEdges.push_back(
                    DayEdge{position[static_cast<std::size_t>(edge.to)], edge.type, edge.lag.count});
            }
            dayEdgeBegin[p + 1] = static_cast<std::int32_t>(dayEdges.size());
        }
        orderKept = true;
    }
    return order.size() == n;
}

void ActivityManager::RunScratch::resetRecords()
{
    std::size_t const n = order.size();
    records.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        DayInput const& input = inputs[static_cast<std::size_t>(order[p])];
        records[p] = DayRecord{0, 0, input.duration, input.calendar, 0, 0};
    }
}

bool ActivityManager::RunScratch::resultsOf(Activity const& a, std::int64_t epoch, DayResults& results)
{
    // A day number from a start, or from the last instant before a finish; false where the time is no
    // midnight of a day a run can count.
    auto const day = [epoch](pt::ptime const& t, std::int64_t shift, std::int32_t& out) {
        if (t.is_special())
            return false;
        std::int64_t const ticks = Calendar::ticksOf(t) + shift - epoch;
        if (ticks % kDayTicks != 0)
            return false;
        std::int64_t const days = ticks / kDayTicks;
        if (days > std::numeric_limits<std::int32_t>::max() / 2 ||
            days < std::numeric_limits<std::int32_t>::min() / 2)
            return false;
        out = static_cast<std::int32_t>(days);
        return true;
    };
    auto const count = [](BaseSpan const& span, std::int32_t& out) {
        out = span.count;
        return span.unit == schedule::Days;
    };
    results.negativePath = a.m_negativePath ? 1 : 0;
    results.forwardVisits = a.m_forwardVisits;
    results.backwardVisits = a.m_backwardVisits;
    // The late path dates that an open leaves unset.
    bool const noLatePath = a.m_latePathStart.is_not_a_date_time() && a.m_latePathLast.is_not_a_date_time();
    if (noLatePath) {
        results.latePathStart = kNoDay;
        results.latePathFinish = kNoDay;
    }
    return day(a.m_earlyStart, 0, results.earlyStart) && day(a.m_earlyLast, 1, results.earlyFinish) &&
           day(a.m_lateStart, 0, results.lateStart) && day(a.m_lateLast, 1, results.lateFinish) &&
           (noLatePath || (day(a.m_latePathStart, 0, results.latePathStart) &&
                           day(a.m_latePathLast, 1, results.latePathFinish))) &&
           count(a.m_freeFloat, results.freeFloat) && count(a.m_totalFloat, results.totalFloat) &&
           count(a.m_pathFloat, results.pathFloat) &&
           count(a.m_durationAtCompletion, results.durationAtCompletion);
}

bool ActivityManager::RunScratch::prepareInDays(ActivityManager& manager)
{
    std::vector<Activity*> const& activities = manager.m_activities;
    std::size_t const n = activities.size();
    pt::ptime const& projectStart = manager.m_projectStart;
    std::uint64_t const run = Activity::beginRun();
    loaded = false;
    loadedDefault.reset();
    if (!projectInDays(manager))
        return false;
    std::int64_t const epoch = Calendar::ticksOf(projectStart);
    // Nothing is known to be held yet.
    held.clear();
    if (!loadRecords(manager, true, false, epoch) || !buildDayEdges(manager) || !placeRecords(manager))
        return false;
    resetRecords();
    lates.resize(n);
    held.resize(n);
    // The lists the first run fills, with their pages taken here rather than at its first touch of each.
    changed.assign(n, 0);
    changed.clear();
    changedMarks.assign(n, 0);
    if (manager.m_runOrder.empty()) {
        manager.m_runOrder.assign(n, 0);
        manager.m_runOrder.clear();
    }
    // Each activity that holds whole-day results is noted as holding them, as a run notes what it wrote; the
    // next run writes only where its results differ (on the first run after an open, at least what the file
    // does not keep: the late path dates and the visit counts).
    bool every = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 16 < n) {
            char const* const ahead = reinterpret_cast<char const*>(activities[i + 16]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
            __builtin_prefetch(ahead + 199);
        }
        Activity const& activity = *activities[i];
        DayResults results;
        holding[i] = resultsOf(activity, epoch, results) && holds(activity, results, epoch) ? 1 : 0;
        held[i] = results;
        every = every && holding[i] != 0;
    }
    // As a run leaves it: the next run reads only the activities changed since, while the network, the
    // project start and the default calendar stand. Where some activity holds no whole-day results, the
    // next run reads every activity again, comparing each with what was noted here.
    loaded = every;
    loadedRun = run;
    loadedVersion = manager.m_structureVersion;
    loadedEpoch = projectStart;
    loadedDefault = manager.m_defaultCalendar;
    return every;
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
    bool const reload = !loaded || loadedVersion != manager.m_structureVersion ||
                        loadedEpoch != projectStart || loadedDefault != manager.m_defaultCalendar ||
                        inputs.size() != n || holding.size() != n || held.size() != n;
    bool const unchanged = !reload && Activity::latestChange() < loadedRun;
    loaded = false;
    loadedDefault.reset();
    bool const useDataDate = options.dataDate();
    // Projects of their own data dates and finishes are the general passes' (model/scheduleprojects.h).
    if (!projectInDays(manager) || manager.holdsSeveralProjects() ||
        (useDataDate && (dataDate.is_special() || dataDate.time_of_day().ticks() != 0)))
        return false;
    bool const interruptible = options.durationMode == DurationMode::Interruptible;

    std::int64_t const dataDays =
        useDataDate ? (Calendar::ticksOf(dataDate) - Calendar::ticksOf(projectStart)) / kDayTicks : 0;
    if (dataDays > std::numeric_limits<std::int32_t>::max() / 2 ||
        dataDays < std::numeric_limits<std::int32_t>::min() / 2)
        return false;
    auto const dataDay = static_cast<std::int32_t>(dataDays);
    std::int32_t const resetDay = useDataDate ? dataDay : 0;
    std::int64_t const epoch = Calendar::ticksOf(projectStart);
    // ---- Records, loaded as the reset loads them.
    if (!loadRecords(manager, reload, unchanged, epoch))
        return false;
    if (!buildDayEdges(manager))
        return false;
    // ---- The order the forward pass finishes the records in.
    bool placed = !reload && orderKept && order.size() == n && records.size() == n;
    if (!placeRecords(manager))
        return false;

    DayCalendars allDays(calendars, projectStart);
    // A run that stops leaves every mark clear, as one that ends does once it has written.
    auto const forgetChanges = [this] {
        for (std::int32_t const a : changed)
            changedMarks[static_cast<std::size_t>(a)] = 0;
        changed.clear();
    };
    // Calls of the callback that does nothing are left out: nothing could tell them apart.
    auto const* const ignored = progress.target<bool (*)(int, int, std::string const&)>();
    bool const reporting = ignored == nullptr || *ignored != &ActivityManager::ignoreProgress;
    std::string const& earlyPhase = earlyDatesPhase();
    std::string const& latePhase = lateDatesPhase();
    int const total = manager.m_forwardComplexity + manager.m_backwardComplexity;
    int count = 0;
    int forwardCount = 0;
    std::int32_t latestEarlyFinish = 0;
    std::int32_t earliest = 0;
    std::int32_t latest = 0;
    // The passes, on the calendars of the run: one shared by every record is asked without looking it up.
    auto const passes = [&](auto& days) {
        // ---- Forward pass, over the records in their places.
        // A record takes this run's reset when first reached: those of the run before are told apart by
        // their run number.
        if (++recordsRun == 0) {
            recordsRun = 1;
            placed = false;
        }
        if (!placed)
            resetRecords();
        // Where work held back by the data date starts on each calendar: the day the calendar next works.
        dataStarts.resize(calendars.size());
        for (std::size_t c = 0; useDataDate && c < calendars.size(); ++c)
            dataStarts[c] = days.spanToStart(static_cast<std::int32_t>(c), dataDay, 0);
        auto const forwardDetails = [&](std::size_t s, Relationship::Type type, std::int32_t candidate)
            __attribute__((always_inline))
        {
            DayRecord& node = records[s];
            bool const fresh = node.run != recordsRun;
            std::int32_t const visits = fresh ? 0 : node.forwardVisits;
            if (fresh) {
                node.run = recordsRun;
                node.earlyStart = resetDay;
            }
            std::int32_t from = candidate;
            if (useDataDate && from <= dataDay)
                from = dataStarts[static_cast<std::size_t>(node.calendar)];
            if (visits != 0 && !(node.earlyStart < from)) {
                node.forwardVisits = visits + 1;
                return;
            }
            if (!interruptible || isStartLink(type))
                node.earlyStart = from;
            std::int32_t const finish = days.spanToFinish(node.calendar, from, node.duration);
            if (node.earlyFinish < finish || visits == 0)
                node.earlyFinish = finish;
            node.forwardVisits = visits + 1;
        };
        auto const projectStartFloor = [&](std::size_t s) __attribute__((always_inline))
        {
            DayRecord& node = records[s];
            if (node.earlyStart < 0) {
                std::int32_t const start = days.spanToStart(node.calendar, 0, 0);
                node.earlyStart = start;
                node.earlyFinish = days.spanToFinish(node.calendar, start, node.duration);
            }
        };
        for (std::size_t r = 0; r < rootCount; ++r) {
            forwardDetails(r, Relationship::NoType, 0);
            projectStartFloor(r);
        }
        for (std::size_t index = 0; index < n; ++index) {
            DayRecord const predecessor = records[index];
            if (index == 0 || latestEarlyFinish < predecessor.earlyFinish)
                latestEarlyFinish = predecessor.earlyFinish;
            for (std::int32_t e = dayEdgeBegin[index]; e < dayEdgeBegin[index + 1]; ++e) {
                DayEdge const& edge = dayEdges[static_cast<std::size_t>(e)];
                auto const s = static_cast<std::size_t>(edge.to);
                auto const type = static_cast<Relationship::Type>(edge.type);
                std::int32_t const c = records[s].calendar;
                std::int32_t candidate = 0;
                switch (type) {
                case Relationship::StartToStart:
                    candidate = days.spanToStart(c, predecessor.earlyStart, edge.lag);
                    break;
                case Relationship::FinishToStart:
                    candidate = days.spanToStart(c, predecessor.earlyFinish, edge.lag);
                    break;
                default: {
                    std::int32_t const reference = type == Relationship::StartToFinish
                                                       ? predecessor.earlyStart
                                                       : predecessor.earlyFinish;
                    std::int32_t const finish = days.spanToFinish(c, reference, edge.lag);
                    candidate = days.spanToStart(c, finish, negatedCount(records[s].duration));
                    break;
                }
                }
                forwardDetails(s, type, candidate);
                projectStartFloor(s);
                ++count;
                if (reporting)
                    progress(count, total, earlyPhase);
            }
        }
        forwardCount = count;

        // ---- Backward pass, successors before predecessors.
        lates.resize(n);
        held.resize(n);
        changed.clear();
        // Clear but for the activities of a run that is writing (see forgetChanges).
        changedMarks.resize(n);
        count = 0;
        for (std::size_t index = n; index-- > 0;) {
            // What the activity held, compared below, lies in the list's order: asked for ahead.
            if (index >= 16) {
                char const* const ahead =
                    reinterpret_cast<char const*>(&held[static_cast<std::size_t>(order[index - 16])]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + sizeof(DayResults) - 1);
            }
            DayRecord const node = records[index];
            std::int32_t const c = node.calendar;
            // The record's own results, held here until its links are done: only its own visit writes them.
            std::int32_t freeFloat = 0;
            std::int32_t totalFloat = 0;
            std::int32_t lateStart = 0;
            std::int32_t lateFinish = 0;
            std::int32_t pathFloat = 0;
            std::int32_t latePathStart = 0;
            std::int32_t latePathFinish = 0;
            bool negativePath = false;
            auto const storeTotal = [&](std::int32_t value) __attribute__((always_inline))
            {
                totalFloat = value;
                lateStart = days.spanToStart(c, node.earlyStart, value);
                lateFinish = days.spanToFinish(c, node.earlyFinish, value);
            };
            auto const storePath = [&](std::int32_t path) __attribute__((always_inline))
            {
                pathFloat = path;
                if (path == totalFloat) {
                    latePathStart = lateStart;
                    latePathFinish = lateFinish;
                } else {
                    latePathStart = days.spanToStart(c, node.earlyStart, path);
                    latePathFinish = days.spanToFinish(c, node.earlyFinish, path);
                }
            };
            std::int32_t const first = dayEdgeBegin[index];
            std::int32_t const last = dayEdgeBegin[index + 1];
            std::int32_t visits = last - first;
            if (first == last) {
                std::int32_t const free = days.workingDays(c, node.earlyFinish, latestEarlyFinish);
                freeFloat = free;
                storeTotal(free);
                storePath(free);
                negativePath = !(free >= 0);
                visits = 1;
            }
            for (std::int32_t e = first; e < last; ++e) {
                DayEdge const& edge = dayEdges[static_cast<std::size_t>(e)];
                auto const s = static_cast<std::size_t>(edge.to);
                auto const type = static_cast<Relationship::Type>(edge.type);
                DayRecord const& successor = records[s];
                DayLate& successorLate = lates[s];
                std::int32_t const sc = successor.calendar;
                std::int32_t early = successor.earlyFinish;
                std::int32_t late = successorLate.lateFinish;
                std::int32_t successorFloat = 0;
                if (isStartLink(type)) {
                    // The start the successor's remaining work implies, early and late, and the float between
                    // them on this calendar: the same for every link at its start, so kept on it.
                    if (!successorLate.drivenKnown) {
                        std::int32_t const remaining = negatedCount(successor.duration);
                        successorLate.drivenEarly = days.spanToStart(sc, successor.earlyFinish, remaining);
                        successorLate.drivenLate = days.spanToStart(sc, successorLate.lateFinish, remaining);
                        successorLate.drivenKnown = true;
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
                std::int32_t const latest = days.spanToStart(sc, early, negatedCount(edge.lag));
                std::int32_t const driving =
                    type == Relationship::StartToStart || type == Relationship::StartToFinish
                        ? node.earlyStart
                        : node.earlyFinish;
                std::int32_t const free = days.workingDays(c, driving, latest);
                std::int32_t gap = free;
                if (sc != c) {
                    std::int32_t const onSuccessor = days.workingDays(sc, driving, latest);
                    if (onSuccessor < gap)
                        gap = onSuccessor;
                }
                std::int32_t throughLink = free + successorFloat;
                std::int32_t path = successorLate.pathFloat + gap;
                bool const ok = gap >= 0 && !successorLate.negativePath;
                if (e == first) {
                    freeFloat = free;
                    std::int32_t const totalFinish = days.spanToFinish(c, node.earlyFinish, throughLink);
                    bool const totalBeyond = latestEarlyFinish < totalFinish;
                    bool const pathBeyond =
                        path == throughLink
                            ? totalBeyond
                            : latestEarlyFinish < days.spanToFinish(c, node.earlyFinish, path);
                    if (totalBeyond)
                        throughLink = days.workingDays(c, node.earlyFinish, latestEarlyFinish);
                    if (pathBeyond)
                        path = days.workingDays(c, node.earlyFinish, latestEarlyFinish);
                    if (!totalBeyond && throughLink == free + successorFloat) {
                        totalFloat = throughLink;
                        lateStart = days.spanToStart(c, node.earlyStart, throughLink);
                        lateFinish = totalFinish;
                    } else {
                        storeTotal(throughLink);
                    }
                    storePath(path);
                    negativePath = !ok;
                } else {
                    if (free < freeFloat)
                        freeFloat = free;
                    if (throughLink < totalFloat)
                        storeTotal(throughLink);
                    if (ok) {
                        if (path < pathFloat || negativePath) {
                            storePath(path);
                            negativePath = false;
                        }
                    } else if (path < pathFloat && negativePath) {
                        storePath(path);
                    }
                }
                ++count;
                if (reporting)
                    progress(forwardCount + count, total, latePhase);
            }
            // The record's results, its duration at completion with them: written to its activity after the
            // passes, unless the activity holds them already.
            DayResults const out{node.earlyStart,    node.earlyFinish,
                                 lateStart,          lateFinish,
                                 latePathStart,      latePathFinish,
                                 freeFloat,          totalFloat,
                                 pathFloat,          days.workingDays(c, node.earlyStart, node.earlyFinish),
                                 node.forwardVisits, visits,
                                 negativePath};
            if (index == n - 1 || out.earlyStart < earliest)
                earliest = out.earlyStart;
            if (index == n - 1 || latest < out.earlyFinish)
                latest = out.earlyFinish;
            auto const a = static_cast<std::size_t>(order[index]);
            if (!holding[a] || !(out == held[a])) {
                changedMarks[a] = holding[a] ? held[a].differingParts(out) : kEveryPart;
                held[a] = out;
                changed.push_back(static_cast<std::int32_t>(a));
            }
            DayLate& mine = lates[index];
            mine.lateFinish = lateFinish;
            mine.pathFloat = pathFloat;
            mine.negativePath = negativePath;
            mine.drivenKnown = false;
            mine.drivenFloatCalendar = -1;
        }
    };
    try {
        if (calendars.size() == 1) {
            OneDayCalendar one(allDays);
            passes(one);
        } else {
            passes(allDays);
        }
    } catch (LeaveDays const&) {
        forgetChanges();
        return false;
    } catch (schedule::CalendarError const&) {
        forgetChanges();
        return false;
    } catch (std::exception const&) {
        forgetChanges();
        return false;
    }

    // ---- The results, written where they changed, as the synchronisation writes them.
    // Many changed (as on the first run after an open, which writes what the file does not keep): written in
    // the list's order, which is about the order of the activities in memory, rather than in the passes'.
    if (changed.size() > n / 16) {
        changed.clear();
        for (std::size_t i = 0; i < n; ++i) {
            if (changedMarks[i] != 0)
                changed.push_back(static_cast<std::int32_t>(i));
        }
    }
    manager.m_latestEarlyFinish = allDays.timeOf(latestEarlyFinish);
    manager.m_forwardComplexity = forwardCount;
    manager.m_backwardComplexity = count;
    manager.m_progressTotal = total;
    manager.m_runOrder.assign(order.begin(), order.end());
    manager.m_outOfYears.clear();
    manager.m_keepDrivenDates = false;
    manager.m_nodesLive = false;
    for (std::size_t k = 0; k < changed.size(); ++k) {
        // The parts of the activities to write, asked for ahead.
        if (k + 8 < changed.size()) {
            auto const j = static_cast<std::size_t>(changed[k + 8]);
            Activity const* const ahead = activities[j];
            std::uint8_t const aheadParts = changedMarks[j];
            if (aheadParts & kEarlyPart) {
                __builtin_prefetch(&ahead->m_earlyStart);
                __builtin_prefetch(&ahead->m_currentLast);
            }
            if (aheadParts & kLatePart)
                __builtin_prefetch(&ahead->m_lateLast);
            if (aheadParts & kLatePathPart)
                __builtin_prefetch(&ahead->m_latePathLast);
            if (aheadParts & kFloatPart) {
                __builtin_prefetch(&ahead->m_freeFloat);
                __builtin_prefetch(&ahead->m_durationAtCompletion);
            }
            // The negative-path flag lies beside the visit counts.
            if (aheadParts & (kVisitPart | kFloatPart))
                __builtin_prefetch(&ahead->m_forwardVisits);
        }
        auto const i = static_cast<std::size_t>(changed[k]);
        DayResults const& own = held[i];
        Activity* const activity = activities[i];
        // An activity that held the run before's results takes only the parts that differ: the rest it holds.
        std::uint8_t const parts = changedMarks[i];
        if (parts & kEarlyPart) {
            pt::ptime const earlyStart = allDays.timeOf(own.earlyStart);
            pt::ptime const earlyFinish = allDays.timeOf(own.earlyFinish);
            storeRunPeriod(activity->m_earlyStart, activity->m_earlyLast, earlyStart, earlyFinish, false);
            // The current dates are the early ones.
            storeRunPeriod(activity->m_currentStart, activity->m_currentLast, earlyStart, earlyFinish, false);
        }
        if (parts & kLatePart)
            storeRunPeriod(activity->m_lateStart, activity->m_lateLast, allDays.timeOf(own.lateStart),
                           allDays.timeOf(own.lateFinish), false);
        if (parts & kLatePathPart)
            storeRunPeriod(activity->m_latePathStart, activity->m_latePathLast,
                           allDays.timeOf(own.latePathStart), allDays.timeOf(own.latePathFinish), false);
        if (parts & kFloatPart) {
            storeRunValue(activity->m_freeFloat, BaseSpan(own.freeFloat, schedule::Days));
            storeRunValue(activity->m_totalFloat, BaseSpan(own.totalFloat, schedule::Days));
            storeRunValue(activity->m_pathFloat, BaseSpan(own.pathFloat, schedule::Days));
            storeRunValue(activity->m_negativePath, own.negativePath != 0);
            storeRunValue(activity->m_durationAtCompletion,
                          BaseSpan(own.durationAtCompletion, schedule::Days));
        }
        if (parts & kVisitPart) {
            storeRunValue(activity->m_forwardVisits, own.forwardVisits);
            storeRunValue(activity->m_backwardVisits, own.backwardVisits);
        }
        changedMarks[i] = 0;
    }
    manager.m_earliestStart = allDays.timeOf(earliest);
    manager.m_latestFinish = allDays.timeOf(latest);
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
