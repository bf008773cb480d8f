// The scheduling run: reset, Retained Logic bridges, forward pass, hammocks, backward pass and the
// synchronisation of current dates.
//
// The passes visit activities in topological order: an activity is finished in the forward pass once every
// relationship into it has been applied, and in the backward pass once every relationship out of it has.
// Each relationship is thus applied exactly once per pass, with its other end already final. The update
// rules only ever move dates later (forward) and floats lower (backward) after an activity's first visit,
// so applying them once per relationship in this order reaches the same dates as propagating changes until
// nothing moves, in linear time, whatever the order of the activities; an activity on or behind a loop is
// never finished, which is how loops are found.
//
// During a run the passes work on packed records of the activities (ScheduleNode) and on the relationships
// as ranges of edges per record; the records go back to their activities when the run synchronises. The
// per-link operations that the rest of the program calls load, apply and store the same records, so each
// rule is written once.
#include "model/activitymanager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/notifier.h"
#include "model/schedulenode.h"
#include "model/schedulescratch.h"
#include "model/showntext.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;

namespace {

bool isScheduleTimeSet(pt::ptime const& t)
{
    return !t.is_special();
}

bool startsLink(Relationship::Type type)
{
    return type == Relationship::StartToStart || type == Relationship::FinishToStart;
}

// Activities live apart on the heap; the walks over them ask for the lines they will read a few steps ahead.
inline void prefetchActivity(Activity const* activity)
{
    // What the run reads and writes of an activity lies in its first 192 bytes (the calendar's slot
    // included): three lines, or four where the activity does not start a line.
    char const* const base = reinterpret_cast<char const*>(activity);
    __builtin_prefetch(base);
    __builtin_prefetch(base + 64);
    __builtin_prefetch(base + 128);
    __builtin_prefetch(base + 191);
}

// Far enough ahead that the lines arrive while the activities between are worked on.
constexpr std::size_t kActivitiesAhead = 16;

template <class List> void prefetchAhead(List const& list, std::size_t i)
{
    if (i + kActivitiesAhead < list.size())
        prefetchActivity(list[i + kActivitiesAhead]);
}

inline void prefetchNode(ScheduleNode const& node)
{
    char const* const base = reinterpret_cast<char const*>(&node);
    for (std::size_t offset = 0; offset < sizeof(ScheduleNode); offset += 64)
        __builtin_prefetch(base + offset);
}

// The forward pass reads and writes only the first line of a record.
inline void prefetchNodeForward(ScheduleNode const& node)
{
    __builtin_prefetch(&node);
}

// Whether a link still acts on its successor, as Relationship::isSuccessorActive says, on a record.
bool successorActive(Relationship::Type type, ScheduleNode const& successor, OutOfSequenceLogic logic)
{
    if (type < Relationship::StartToStart || type > Relationship::FinishToFinish) {
        LOG(ERROR) << "Invalid relationship type in isSuccessorActive()";
        return false;
    }
    switch (logic) {
    case OutOfSequenceLogic::RetainedLogic:
        return !successor.hasActualFinish;
    case OutOfSequenceLogic::ProgressOverride:
        if (startsLink(type))
            return !successor.hasActualStart;
        return !successor.hasActualFinish;
    }
    LOG(ERROR) << "Invalid OutOfSequenceLogic in isSuccessorActive()";
    return false;
}

BaseSpan negated(BaseSpan span)
{
    // The least count has no negation; the next one is as far out of the years a date can hold.
    span.count = span.count == std::numeric_limits<std::int32_t>::min()
                     ? std::numeric_limits<std::int32_t>::max()
                     : -span.count;
    return span;
}

// Under Status on Current the passes schedule what is left, otherwise the plan.
// The instants a file can hold: a start, or the exclusive finish, within the years 1400 to 9999.
pt::ptime const kFirstInstant(boost::gregorian::date(1400, 1, 1));
pt::ptime const kEndOfInstants = pt::ptime(boost::gregorian::date(9999, 12, 31)) + pt::hours(24);

bool withinYears(pt::ptime const& t)
{
    return t.is_special() || (t >= kFirstInstant && t < kEndOfInstants);
}

// The date library's refusal of a year, as the user hears it of an activity.
std::string outsideTheYears(std::out_of_range const& error)
{
    LOG(WARNING) << "Date out of range while scheduling: " << error.what();
    return "its dates would lie outside the years 1400 to 9999";
}

bool remainingWork(SchedulingOptions const& options)
{
    return options.method == SchedulingMethod::StatusOnCurrent;
}

BaseSpan unitsBetween(schedule::Calendar const& calendar, pt::ptime const& from, pt::ptime const& to,
                      schedule::BaseUnit unit)
{
    return calendar.workingUnitsBetween(from, to, unit);
}

class PhaseTimer {
public:
    void log(char const* phase)
    {
        auto const now = std::chrono::steady_clock::now();
        LOG(INFO) << phase << std::chrono::duration_cast<std::chrono::milliseconds>(now - m_phase).count()
                  << "ms";
        m_phase = now;
    }
    void logTotal()
    {
        auto const now = std::chrono::steady_clock::now();
        LOG(INFO) << "Time to schedule: "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count() << "ms";
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_phase = m_start;
};

// Built once: the callback takes the phase by reference, and a fresh string per call would cost an
// allocation.
std::string const kEarlyDatesPhase = "Scheduling (Early Dates)";
std::string const kLateDatesPhase = "Scheduling (Late Dates)";
std::string const kLateOutOfYears = "its late dates would lie outside the years 1400 to 9999";

char const* const kLoopMessage = "A loop has been detected in your schedule at the activity\n"
                                 "you intended to be the project's starting activity. Due to\n"
                                 "the nature of this loop, the relationship causing the loop\n"
                                 "can't be determined. Realtime scheduling has been turned\n"
                                 "off if it was on. You can turn it back on in the Schedule menu.";

} // namespace

std::string const& earlyDatesPhase()
{
    return kEarlyDatesPhase;
}

std::string const& lateDatesPhase()
{
    return kLateDatesPhase;
}

// ---- Records

ScheduleNode ScheduleNode::of(Activity& activity, schedule::Calendar const* calendar, bool remainingWork)
{
    ScheduleNode node;
    node.activity = &activity;
    node.calendar = calendar;
    node.type = activity.getType();
    node.unit = activity.getBaseUnit();
    node.earlyStart = activity.getEarlyStart();
    node.earlyFinish = activity.getEarlyFinish();
    node.actualStart = activity.getActualStart();
    node.actualFinish = activity.getActualFinish();
    node.hasActualStart = activity.hasActualStart();
    node.hasActualFinish = activity.hasActualFinish();
    node.constraint = activity.getConstraint().type;
    node.constraintDate = activity.getConstraint().date;
    node.duration = remainingWork ? activity.getRemainingDuration() : activity.getOriginalDuration();
    node.remaining = activity.getRemainingDuration();
    node.lateStart = activity.getLateStart();
    node.lateFinish = activity.getLateFinish();
    node.latePathStart = activity.getLatePathStart();
    node.latePathFinish = activity.getLatePathFinish();
    node.freeFloat = activity.getFreeFloat();
    node.totalFloat = activity.getTotalFloat();
    node.pathFloat = activity.getPathFloat();
    node.forwardVisits = activity.getForwardVisits();
    node.backwardVisits = activity.getBackwardVisits();
    node.negativePath = activity.isNegativePath();
    return node;
}

void ScheduleNode::storeTo(Activity& target) const
{
    target.setEarlyStart(earlyStart);
    target.setEarlyFinish(earlyFinish);
    target.setLateStart(lateStart);
    target.setLateFinish(lateFinish);
    target.setLatePathStart(latePathStart);
    target.setLatePathFinish(latePathFinish);
    target.setFreeFloat(freeFloat);
    target.setTotalFloat(totalFloat);
    target.setPathFloat(pathFloat);
    target.setNegativePath(negativePath);
    target.forwardVisits() = forwardVisits;
    target.backwardVisits() = backwardVisits;
}

schedule::Calendar const* ActivityManager::calendarFor(Activity const* activity) const
{
    if (!usesDefaultCalendar(activity))
        return activity->m_calendarSlot.calendar.get();
    return m_defaultCalendar ? m_defaultCalendar.get() : schedule::BlankCalendar.get();
}

void ActivityManager::prepareRunNode(std::size_t index, bool remainingWork)
{
    Activity* const activity = m_activities[index];
    activity->setRunIndex(static_cast<std::int32_t>(index));
    m_nodes[index] = ScheduleNode::of(*activity, calendarFor(activity), remainingWork);
}

void ActivityManager::buildEdges()
{
    std::size_t const n = m_activities.size();
    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    RunScratch& scratch = *m_runScratch;
    // The edges of the last run stand while no activity, relationship or assignment changed since and no
    // Retained Logic bridge joins them: reading every activity's links again is a walk of cache misses.
    bool const bridged = !m_retainedLogicRelationships.empty();
    if (!bridged && scratch.edgesKept && scratch.edgesVersion == m_structureVersion &&
        m_edgeBegin.size() == n + 1)
        return;
    scratch.edgesKept = false;
    m_edgeBegin.assign(n + 1, 0);
    // The list keeps its room from the run before: counting the relationships first would be one more walk
    // over every activity, each a cache miss. The first run asks for room for a few links an activity at
    // once, rather than copying the list into ever larger ones: room it does not fill is never touched.
    m_edges.clear();
    if (m_edges.capacity() < 4 * n)
        m_edges.reserve(4 * n);
    for (std::size_t i = 0; i < n; ++i) {
        Activity const* const activity = m_activities[i];
        // Three hops lead to a successor's number, each a miss of its own on the heap: the activity's list,
        // the list's relationships, the successors themselves. Each is asked for a few steps before the next
        // hop reads it.
        if (i + 16 < n)
            __builtin_prefetch(&m_activities[i + 16]->getSuccessors());
        if (i + 8 < n) {
            std::vector<Relationship> const& ahead = m_activities[i + 8]->getSuccessors();
            if (!ahead.empty()) {
                __builtin_prefetch(ahead.data());
                __builtin_prefetch(reinterpret_cast<char const*>(ahead.data() + ahead.size()) - 1);
            }
        }
        if (i + 4 < n) {
            for (Relationship const& link : m_activities[i + 4]->getSuccessors())
                __builtin_prefetch(&link.m_successor->m_runIndex);
        }
        for (Relationship const& link : activity->getSuccessors())
            m_edges.push_back(ScheduleEdge{link.m_successor->getRunIndex(), link.m_type, link.m_lag});
        if (bridged && m_retainedLogicRelationships.hasPredecessor(activity)) {
            for (Relationship const& bridge : m_retainedLogicRelationships.byPredecessor(activity))
                m_edges.push_back(
                    ScheduleEdge{bridge.m_successor->getRunIndex(), bridge.m_type, bridge.m_lag});
        }
        m_edgeBegin[i + 1] = static_cast<std::int32_t>(m_edges.size());
    }
    scratch.edgesKept = !bridged;
    scratch.edgesVersion = m_structureVersion;
    scratch.orderKept = false;
    scratch.edgesInDays = std::all_of(m_edges.begin(), m_edges.end(), [](ScheduleEdge const& edge) {
        return edge.type >= Relationship::StartToStart && edge.type <= Relationship::FinishToFinish &&
               edge.lag.unit == schedule::Days;
    });
}

std::vector<std::int32_t> ActivityManager::incomingLinkCounts() const
{
    std::vector<std::int32_t> counts(m_activities.size(), 0);
    for (ScheduleEdge const& edge : m_edges)
        ++counts[static_cast<std::size_t>(edge.to)];
    return counts;
}

// ---- The run

bool ActivityManager::prepareFirstRun()
{
    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    return m_runScratch->prepareInDays(*this);
}

bool ActivityManager::scheduleActivities(pt::ptime const& dataDate, SchedulingOptions const& options,
                                         ProgressCallback const& progress)
{
    PhaseTimer timer;
    m_outOfYears.clear();
    std::vector<Activity*> hammocks;
    // The hammocks whose dates went back to their activities before the run stopped.
    std::size_t hammocksStored = 0;
    // The reset dates and counters go only into the run's records; a run that stops gives them to the
    // activities it has not dated, as if it had reset those activities first.
    auto const resetUndated = [&] {
        std::unordered_set<Activity const*> const dated(
            hammocks.begin(), hammocks.begin() + static_cast<std::ptrdiff_t>(hammocksStored));
        for (Activity* activity : m_activities) {
            if (dated.count(activity) == 0)
                resetActivitySchedulingData(activity, dataDate, options);
        }
    };
    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    if (m_runScratch->runInDays(*this, dataDate, options, progress)) {
        timer.logTotal();
        return true;
    }
    try {
        scheduleResetData(dataDate, options, hammocks);
        timer.log("Time to schedule (reset data): ");
        scheduleRetainLogic(options);
        timer.log("Time to schedule (retain logic): ");
        scheduleForwardPass(dataDate, options, progress);
        timer.log("Time to schedule (forward pass): ");

        // The forward pass finished every record it could and took the latest early finish on the way; only
        // when some record was left over does this walk look for the unreached activities.
        bool failed = false;
        if (m_runOrder.size() != m_activities.size()) {
            for (std::size_t i = 0; i < m_activities.size(); ++i) {
                ScheduleNode const& node = m_nodes[i];
                if (node.type == Activity::Hammock || node.forwardVisits != 0)
                    continue;
                Activity const* const activity = node.activity;
                wxString hit;
                for (Relationship const& link : activity->getPredecessors()) {
                    if (m_nodes[static_cast<std::size_t>(link.m_predecessor->getRunIndex())].forwardVisits !=
                        0)
                        hit += link.m_predecessor->getId() + " ";
                }
                if (!hit.empty())
                    hit = "; hit predecessors: " + hit;
                LOG(ERROR) << "Unhit Activity: " << activity->getId().utf8_string() << " ("
                           << activity->getPredecessors().size() << " predecessors; "
                           << activity->getSuccessors().size() << " successors" << hit.utf8_string() << ")";
                failed = true;
            }
        }
        // The hammocks' dates go straight to their activities; a run that cannot finish puts them back.
        std::vector<std::pair<pt::ptime, pt::ptime>> hammocksBefore;
        hammocksBefore.reserve(hammocks.size());
        for (Activity const* hammock : hammocks)
            hammocksBefore.emplace_back(hammock->getEarlyStart(), hammock->getEarlyFinish());
        for (Activity* hammock : hammocks) {
            try {
                scheduleHammockActivity(hammock, dataDate, options);
            } catch (std::out_of_range const& error) {
                noteOutOfYears(m_nodes[static_cast<std::size_t>(hammock->getRunIndex())], outsideTheYears(error));
            } catch (schedule::CalendarRangeError const& error) {
                noteOutOfYears(m_nodes[static_cast<std::size_t>(hammock->getRunIndex())], error.what());
            }
            ++hammocksStored;
        }

        if (failed) {
            // Early dates, counters and hammocks are this run's; late dates, floats and current dates stay.
            for (ScheduleNode const& node : m_nodes) {
                node.activity->setEarlyStart(node.earlyStart);
                node.activity->setEarlyFinish(node.earlyFinish);
                node.activity->forwardVisits() = node.forwardVisits;
                node.activity->backwardVisits() = node.backwardVisits;
                node.activity->setNegativePath(node.negativePath);
            }
            m_nodesLive = false;
            m_outOfYears.clear();
            modelNotifier().showMessage("Loop Detected", kLoopMessage);
            LOG(ERROR) << "Loop detected while scheduling";
            return false;
        }
        scheduleBackwardPass(dataDate, options, progress);
        timer.log("Time to schedule (backward pass): ");
        if (!m_outOfYears.empty()) {
            // Some activities cannot be dated: the run's results stay in its records, and every activity
            // keeps the last whole schedule rather than a mix of this run's dates, the last run's and dates
            // standing in for the ones that cannot be had.
            for (std::size_t i = 0; i < hammocks.size(); ++i) {
                hammocks[i]->setEarlyStart(hammocksBefore[i].first);
                hammocks[i]->setEarlyFinish(hammocksBefore[i].second);
            }
            // The next whole-day run reads the activities afresh, as after a write-back.
            if (m_runScratch)
                m_runScratch->forgetLoad();
            timer.logTotal();
            return reportOutOfYears();
        }
        scheduleSynchronizeData();
        timer.logTotal();
        return reportOutOfYears();
    } catch (std::out_of_range const& error) {
        // A date computation that no single activity could be blamed for: the run ends cleanly all the same.
        resetUndated();
        m_nodesLive = false;
        m_outOfYears.clear();
        LOG(ERROR) << "Scheduling stopped: " << error.what();
        modelNotifier().showMessage("Scheduling Error", wxString::FromUTF8(error.what()) +
                                                            "\nThe schedule has not been computed.");
        return false;
    } catch (schedule::CalendarError const& error) {
        resetUndated();
        m_outOfYears.clear();
        m_nodesLive = false;
        // A calendar that cannot place the work (every day off, or dates beyond what it can count): say which
        // and leave the schedule alone.
        LOG(ERROR) << "Scheduling stopped: " << error.what();
        modelNotifier().showMessage("Scheduling Error", wxString::FromUTF8(error.what()) +
                                                            "\nThe schedule has not been computed.");
        return false;
    }
}

void ActivityManager::scheduleResetData(pt::ptime const& dataDate, SchedulingOptions const& options,
                                        std::vector<Activity*>& hammocks)
{
    m_latestEarlyFinish = pt::ptime(pt::not_a_date_time);
    // What resetActivitySchedulingData gives an activity, given to its record.
    pt::ptime const resetStart = options.dataDate() ? dataDate : m_projectStart;
    // The run's records are loaded in the same walk, each written once where it stays: sizing the list first
    // would write every record twice, and on the first run after an open that cost as much as the passes.
    m_nodes.clear();
    if (m_nodes.capacity() < m_activities.size())
        m_nodes.reserve(m_activities.size());
    m_runOrder.clear();
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        Activity* const activity = m_activities[i];
        prefetchAhead(m_activities, i);
        // Only read here, unless the activity moved in the list: lines left clean need no writing back to
        // memory before the results are written.
        if (activity->getRunIndex() != static_cast<std::int32_t>(i))
            activity->setRunIndex(static_cast<std::int32_t>(i));
        m_nodes.push_back(ScheduleNode::of(*activity, calendarFor(activity), remainingWork(options)));
        ScheduleNode& node = m_nodes.back();
        node.setEarlyStart(resetStart);
        node.forwardVisits = 0;
        node.backwardVisits = 0;
        node.negativePath = false;
        if (activity->getType() == Activity::Hammock)
            hammocks.push_back(activity);
    }
    m_nodesLive = true;
    loadRunProjects();
    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    m_runScratch->recordsFresh = true;
    m_retainedLogicRelationships.clear();
    m_ignoredRelationships.clear();
}

void ActivityManager::resetActivitySchedulingData(Activity* activity, pt::ptime const& dataDate,
                                                  SchedulingOptions const& options)
{
    activity->setEarlyStart(options.dataDate() ? dataDate : m_projectStart);
    activity->forwardVisits() = 0;
    activity->backwardVisits() = 0;
    activity->setNegativePath(false);
}

void ActivityManager::scheduleRetainLogic(SchedulingOptions const& options)
{
    if (options.method != SchedulingMethod::StatusOnCurrent ||
        options.outOfSequenceLogic != OutOfSequenceLogic::RetainedLogic)
        return;
    std::vector<std::pair<Relationship const*, Relationship const*>> pending;
    std::unordered_set<Relationship const*> visited;
    for (Activity const* activity : m_activities) {
        pending.clear();
        visited.clear();
        for (Relationship const& link : activity->getSuccessors()) {
            if (link.isPredecessorActive() && !link.isSuccessorActive(OutOfSequenceLogic::RetainedLogic))
                pending.emplace_back(&link, &link);
        }
        while (!pending.empty()) {
            auto const [first, current] = pending.back();
            pending.pop_back();
            if (current->isSuccessorActive(OutOfSequenceLogic::RetainedLogic)) {
                Relationship bridge = *first;
                bridge.m_successor = current->m_successor;
                if (m_retainedLogicRelationships.insert(bridge)) {
                    m_ignoredRelationships[*first].insert(bridge);
                    m_ignoredRelationships[*current].insert(bridge);
                }
                continue;
            }
            for (Relationship const& next : current->m_successor->getSuccessors()) {
                if (visited.insert(&next).second)
                    pending.emplace_back(first, &next);
            }
        }
    }
}

void ActivityManager::ensureRunNodes(SchedulingOptions const& options)
{
    // A pass called on its own (not after the reset) loads the records it needs.
    if (m_nodesLive && m_nodes.size() == m_activities.size())
        return;
    m_nodes.resize(m_activities.size());
    for (std::size_t i = 0; i < m_activities.size(); ++i)
        prepareRunNode(i, remainingWork(options));
    m_nodesLive = true;
    loadRunProjects();
    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    m_runScratch->recordsFresh = true;
    m_runOrder.clear();
}

// ---- Forward pass

void ActivityManager::scheduleForwardPass(pt::ptime const& dataDate, SchedulingOptions const& options,
                                          ProgressCallback const& progress)
{
    ensureRunNodes(options);
    buildEdges();
    std::size_t const n = m_nodes.size();
    m_progressTotal = m_forwardComplexity + m_backwardComplexity;
    int const total = m_progressTotal;
    int count = 0;

    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    // Relationships into each record still to be applied; a record is final when none is left.
    RunList<std::int32_t>& waiting = m_runScratch->waiting;
    waiting.assign(n, 0);
    for (ScheduleEdge const& edge : m_edges)
        ++waiting[static_cast<std::size_t>(edge.to)];
    // Records whose incoming relationships are all applied, in the order they became so; the order changes
    // no date.
    RunList<std::int32_t>& ready = m_runScratch->ready;
    ready.clear();
    ready.reserve(n);
    std::size_t head = 0;
    // Without Retained Logic bridges an activity has predecessors exactly when links wait to reach it, which
    // spares a look into every activity.
    bool const bridged = !m_retainedLogicRelationships.empty();
    for (std::size_t i = 0; i < n; ++i) {
        if (bridged ? !m_nodes[i].activity->getPredecessors().empty() : waiting[i] != 0)
            continue;
        nodeForwardWithinYears(m_nodes[i], nullptr, Relationship::NoType, BaseSpan(0, schedule::Days),
                               dataDate, options);
        if (waiting[i] == 0)
            ready.push_back(static_cast<std::int32_t>(i));
    }

    RunList<char>& final = m_runScratch->finished;
    final.assign(n, 0);
    m_runOrder.clear();
    while (head < ready.size()) {
        std::size_t const index = static_cast<std::size_t>(ready[head++]);
        // Three hops lead from a record in the list to the records it reaches: its range of edges, the edges,
        // the records. Each is asked for a few steps before the next hop reads it.
        if (head + 15 < ready.size())
            __builtin_prefetch(&m_edgeBegin[static_cast<std::size_t>(ready[head + 15])]);
        if (head + 7 < ready.size())
            __builtin_prefetch(m_edges.data() + m_edgeBegin[static_cast<std::size_t>(ready[head + 7])]);
        if (head + 3 < ready.size()) {
            std::size_t const ahead = static_cast<std::size_t>(ready[head + 3]);
            prefetchNodeForward(m_nodes[ahead]);
            for (std::int32_t e = m_edgeBegin[ahead]; e < m_edgeBegin[ahead + 1]; ++e)
                prefetchNodeForward(
                    m_nodes[static_cast<std::size_t>(m_edges[static_cast<std::size_t>(e)].to)]);
        }
        ScheduleNode const& node = m_nodes[index];
        final[index] = 1;
        m_runOrder.push_back(static_cast<std::int32_t>(index));
        if (node.type != Activity::Hammock &&
            (m_latestEarlyFinish.is_not_a_date_time() || m_latestEarlyFinish < node.earlyFinish))
            m_latestEarlyFinish = node.earlyFinish;
        for (std::int32_t e = m_edgeBegin[index]; e < m_edgeBegin[index + 1]; ++e) {
            ScheduleEdge const& edge = m_edges[static_cast<std::size_t>(e)];
            std::size_t const to = static_cast<std::size_t>(edge.to);
            nodeForwardWithinYears(m_nodes[to], &node, edge.type, edge.lag, dataDate, options);
            ++count;
            progress(count, total, kEarlyDatesPhase);
            if (--waiting[to] == 0)
                ready.push_back(edge.to);
        }
    }
    // A record on or behind a loop was reached by some links but never finished: it counts as unreached.
    for (std::size_t i = 0; i < n; ++i) {
        if (!final[i])
            m_nodes[i].forwardVisits = 0;
    }
    m_forwardComplexity = count;
    LOG(INFO) << "Schedule complexity: " << count;
}

bool ActivityManager::nodeForwardWithinYears(ScheduleNode& node, ScheduleNode const* predecessor,
                                             Relationship::Type type, BaseSpan const& lag,
                                             pt::ptime const& dataDate, SchedulingOptions const& options)
{
    pt::ptime const start = node.earlyStart;
    pt::ptime const finish = node.earlyFinish;
    std::int32_t const visits = node.forwardVisits;
    std::string why;
    try {
        bool const changed = nodeForward(node, predecessor, type, lag, dataDate, options);
        if (withinYears(node.earlyStart) && withinYears(node.earlyFinish))
            return changed;
        why = "its early dates would lie outside the years 1400 to 9999";
    } catch (std::out_of_range const& error) {
        why = outsideTheYears(error);
    } catch (schedule::CalendarRangeError const& error) {
        why = error.what();
    }
    noteOutOfYears(node, why);
    // The link is refused: the record keeps what it had, or the project start when it had nothing usable.
    node.earlyStart = withinYears(start) && !start.is_special() ? start : m_projectStart;
    node.earlyFinish =
        withinYears(finish) && !finish.is_special() && finish >= node.earlyStart ? finish : node.earlyStart;
    node.forwardVisits = std::max(visits, 1);
    return false;
}

void ActivityManager::noteOutOfYears(ScheduleNode const& node, std::string const& why)
{
    std::size_t const index = static_cast<std::size_t>(&node - m_nodes.data());
    if (m_outOfYears.emplace(index, why).second)
        LOG(ERROR) << "Activity " << node.activity->getId().utf8_string() << " not scheduled: " << why;
}

bool ActivityManager::reportOutOfYears()
{
    if (m_outOfYears.empty())
        return true;
    // One message: each activity with the reason, the first few of them.
    constexpr std::size_t kListed = 10;
    wxString lines;
    std::size_t listed = 0;
    for (auto const& entry : m_outOfYears) {
        if (listed++ == kListed) {
            lines += wxString::Format("\n... and %zu more", m_outOfYears.size() - kListed);
            break;
        }
        lines += "\n" + shownText(m_nodes[entry.first].activity->getId()) + ": " + wxString::FromUTF8(entry.second);
    }
    // Records still live were never written back: the activities hold the last whole schedule. Otherwise the
    // write-back itself met dates it could not count, and wrote the rest.
    bool const whole = m_nodesLive;
    m_nodesLive = false;
    wxString const count = m_outOfYears.size() == 1
                               ? wxString("1 activity cannot be scheduled")
                               : wxString::Format("%zu activities cannot be scheduled", m_outOfYears.size());
    wxString const outcome = whole ? "The schedule has not been computed: " + count + ":"
                                   : "The dates of " + count.BeforeFirst(' ') +
                                         (m_outOfYears.size() == 1 ? " activity" : " activities") +
                                         " would lie outside the years 1400 to 9999; they keep dates within "
                                         "them and the rest of the schedule was computed:";
    wxString const kept = whole ? "\nEvery activity keeps the dates of the last schedule." : wxString();
    modelNotifier().showMessage("Scheduling Error", outcome + lines + kept);
    m_outOfYears.clear();
    return false;
}

bool ActivityManager::nodeForward(ScheduleNode& node, ScheduleNode const* predecessor,
                                  Relationship::Type type, BaseSpan const& lag, pt::ptime const& dataDate,
                                  SchedulingOptions const& options)
{
    std::int32_t const visits = node.forwardVisits;
    if (node.type == Activity::Hammock)
        return false;
    schedule::Calendar const& calendar = *node.calendar;
    BaseSpan const duration = node.duration;

    // A mandatory constraint fixes the dates on the first visit; logic does not move them afterwards.
    bool const mandatory = node.constraint == MustStartOn || node.constraint == MustFinishOn;
    if (options.constraints() && mandatory && isScheduleTimeSet(node.constraintDate) && !node.hasActualStart &&
        !node.hasActualFinish) {
        if (visits != 0)
            return false;
        if (node.constraint == MustStartOn) {
            node.setEarlyStart(calendar.dateToNextWorkableStartDate(node.constraintDate, m_baseUnit));
            node.setEarlyFinish(calendar.virtualSpanToFinishDate(node.constraintDate, duration));
        } else {
            pt::ptime const finish = calendar.dateToNextWorkableFinishDate(node.constraintDate, m_baseUnit);
            if (options.durationMode == DurationMode::Contiguous)
                node.setEarlyStart(calendar.virtualSpanToStartDate(finish, negated(duration)));
            node.setEarlyFinish(finish);
        }
        ++node.forwardVisits;
        return true;
    }

    pt::ptime candidate;
    if (predecessor == nullptr) {
        candidate = m_projectStart;
    } else {
        switch (type) {
        case Relationship::StartToStart:
            candidate = calendar.virtualSpanToStartDate(predecessor->earlyStart, lag);
            break;
        case Relationship::FinishToStart:
            candidate = calendar.virtualSpanToStartDate(predecessor->earlyFinish, lag);
            break;
        case Relationship::StartToFinish:
        case Relationship::FinishToFinish: {
            pt::ptime const reference =
                type == Relationship::StartToFinish ? predecessor->earlyStart : predecessor->earlyFinish;
            pt::ptime const finish = calendar.virtualSpanToFinishDate(reference, lag);
            candidate = Activity::isFinishType(node.type)
                            ? calendar.virtualSpanToFinishDate(finish, negated(duration))
                            : calendar.virtualSpanToStartDate(finish, negated(duration));
            break;
        }
        default:
            candidate = pt::ptime(pt::not_a_date_time);
            break;
        }
    }
    bool changed = nodeForwardDetails(node, type, candidate, dataDate, options);

    if (node.earlyStart < m_projectStart && !node.hasActualStart && !node.hasActualFinish) {
        pt::ptime const start = calendar.dateToNextWorkableStartDate(m_projectStart, node.unit);
        node.setEarlyStart(start);
        node.setEarlyFinish(calendar.virtualSpanToFinishDate(start, duration));
        changed = true;
    }
    if (visits == 0 && (node.hasActualStart || node.hasActualFinish))
        changed = true;
    return changed;
}

bool ActivityManager::nodeForwardDetails(ScheduleNode& node, Relationship::Type linkType,
                                         pt::ptime const& candidate, pt::ptime const& dataDate,
                                         SchedulingOptions const& options)
{
    schedule::Calendar const& calendar = *node.calendar;
    std::int32_t const visits = node.forwardVisits;
    BaseSpan const duration = node.duration;

    pt::ptime floor(pt::neg_infin);
    if (options.constraints() && visits == 0 && isScheduleTimeSet(node.constraintDate)) {
        if (node.constraint == FinishNoEarlier) {
            pt::ptime const finish = calendar.dateToNextWorkableFinishDate(node.constraintDate, m_baseUnit);
            floor = node.singleDated() ? finish : calendar.virtualSpanToStartDate(finish, negated(duration));
        } else if (node.constraint == StartNoEarlier) {
            floor = calendar.dateToNextWorkableStartDate(node.constraintDate, m_baseUnit);
        }
    }
    pt::ptime const start = candidate < floor ? floor : candidate;

    if (options.actuals() && node.hasActualStart && node.hasActualFinish) {
        node.setEarlyStart(node.actualStart);
        node.setEarlyFinish(node.actualFinish);
        ++node.forwardVisits;
        return visits == 0;
    }
    pt::ptime const& ownDataDate = runDataDate(node, dataDate);
    if (options.actuals() && node.hasActualStart) {
        node.setEarlyStart(node.actualStart);
        pt::ptime from = node.earlyStart;
        if (options.dataDate() && from < ownDataDate)
            from = ownDataDate;
        // Under Retained Logic an unfinished predecessor still holds back the remaining work.
        if (options.outOfSequenceLogic == OutOfSequenceLogic::RetainedLogic && from < start)
            from = start;
        pt::ptime const finish = calendar.virtualSpanToFinishDate(from, duration);
        ++node.forwardVisits;
        if (node.earlyFinish < finish || visits == 0) {
            node.setEarlyFinish(finish);
            return true;
        }
        return false;
    }

    pt::ptime from = start;
    // Work held back by the data date starts when its calendar next works, not on a holiday that date is.
    if (options.dataDate() && !(ownDataDate < from))
        from = calendar.dateToNextWorkableStartDate(ownDataDate, m_baseUnit);
    if (visits != 0 && !(node.earlyStart < from)) {
        ++node.forwardVisits;
        return false;
    }
    // Interruptible work is only stretched by links at its finish, not pulled out as a whole.
    if (options.durationMode != DurationMode::Interruptible || startsLink(linkType))
        node.setEarlyStart(from);
    pt::ptime const finish = calendar.virtualSpanToFinishDate(from, duration);
    if (node.earlyFinish < finish || visits == 0)
        node.setEarlyFinish(finish);
    ++node.forwardVisits;
    return true;
}

// The rules above for single links, on the activities themselves.

bool ActivityManager::updateActivityForward(Relationship const& link, pt::ptime const& dataDate,
                                            SchedulingOptions const& options)
{
    Activity* const activity = mutableActivity(link.m_successor);
    if (activity == nullptr)
        return false;
    ScheduleNode node = ScheduleNode::of(*activity, calendarFor(activity), remainingWork(options));
    bool changed = false;
    if (link.m_predecessor == nullptr) {
        changed = nodeForward(node, nullptr, link.m_type, link.m_lag, dataDate, options);
    } else {
        Activity* const predecessorActivity = mutableActivity(link.m_predecessor);
        if (predecessorActivity == nullptr)
            return false;
        ScheduleNode const predecessor =
            ScheduleNode::of(*predecessorActivity, calendarFor(predecessorActivity), remainingWork(options));
        changed = nodeForward(node, &predecessor, link.m_type, link.m_lag, dataDate, options);
    }
    node.storeTo(*activity);
    return changed;
}

bool ActivityManager::updateActivityForwardDetails(Relationship const& link,
                                                   schedule::Calendar const& calendar,
                                                   pt::ptime const& candidate, pt::ptime const& dataDate,
                                                   SchedulingOptions const& options)
{
    Activity* const activity = mutableActivity(link.m_successor);
    if (activity == nullptr)
        return false;
    ScheduleNode node = ScheduleNode::of(*activity, &calendar, remainingWork(options));
    bool const changed = nodeForwardDetails(node, link.m_type, candidate, dataDate, options);
    node.storeTo(*activity);
    return changed;
}

// ---- Hammocks

void ActivityManager::nodeHammock(ScheduleNode& hammock,
                                  std::function<ScheduleNode const*(Activity const*)> const& predecessorOf,
                                  pt::ptime const& dataDate, SchedulingOptions const& options)
{
    schedule::Calendar const& calendar = *hammock.calendar;
    pt::ptime start;
    pt::ptime finish;
    bool started = false;
    bool finished = false;
    auto earlier = [&](pt::ptime const& t) {
        if (isScheduleTimeSet(t) && (!started || t < start)) {
            start = t;
            started = true;
        }
    };
    auto later = [&](pt::ptime const& t) {
        if (isScheduleTimeSet(t) && (!finished || finish < t)) {
            finish = t;
            finished = true;
        }
    };
    for (Relationship const& link : hammock.activity->getPredecessors()) {
        ScheduleNode const* predecessor = predecessorOf(link.m_predecessor);
        if (predecessor == nullptr)
            continue;
        switch (link.m_type) {
        case Relationship::StartToStart:
            earlier(calendar.virtualSpanToStartDate(predecessor->earlyStart, link.m_lag));
            break;
        case Relationship::FinishToStart:
            earlier(calendar.virtualSpanToStartDate(predecessor->earlyFinish, link.m_lag));
            break;
        case Relationship::StartToFinish:
            later(calendar.virtualSpanToFinishDate(predecessor->earlyStart, link.m_lag));
            break;
        case Relationship::FinishToFinish:
            later(calendar.virtualSpanToFinishDate(predecessor->earlyFinish, link.m_lag));
            break;
        default:
            break;
        }
    }
    if (!started)
        start = calendar.dateToNextWorkableStartDate(
            remainingWork(options) ? runDataDate(hammock, dataDate) : m_projectStart, m_baseUnit);
    if (!finished)
        finish = start;
    hammock.setEarlyStart(std::min(start, finish));
    hammock.setEarlyFinish(std::max(start, finish));
    BaseSpan const span = unitsBetween(calendar, hammock.earlyStart, hammock.earlyFinish, m_baseUnit);
    hammock.activity->setOriginalDuration(span);
    hammock.activity->setRemainingDuration(span);
}

bool ActivityManager::scheduleHammockActivity(Activity* hammock, pt::ptime const& dataDate,
                                              SchedulingOptions const& options)
{
    std::int32_t const index = hammock->getRunIndex();
    bool const live = m_nodesLive && index >= 0 && static_cast<std::size_t>(index) < m_nodes.size() &&
                      m_nodes[static_cast<std::size_t>(index)].activity == hammock;
    if (live) {
        nodeHammock(
            m_nodes[static_cast<std::size_t>(index)],
            [this](Activity const* predecessor) {
                return &m_nodes[static_cast<std::size_t>(predecessor->getRunIndex())];
            },
            dataDate, options);
        hammock->setEarlyStart(m_nodes[static_cast<std::size_t>(index)].earlyStart);
        hammock->setEarlyFinish(m_nodes[static_cast<std::size_t>(index)].earlyFinish);
        return true;
    }
    std::vector<ScheduleNode> predecessors;
    predecessors.reserve(hammock->getPredecessors().size());
    for (Relationship const& link : hammock->getPredecessors()) {
        if (Activity* activity = mutableActivity(link.m_predecessor))
            predecessors.push_back(
                ScheduleNode::of(*activity, calendarFor(activity), remainingWork(options)));
    }
    ScheduleNode node = ScheduleNode::of(*hammock, calendarFor(hammock), remainingWork(options));
    nodeHammock(
        node,
        [&](Activity const* predecessor) -> ScheduleNode const* {
            for (ScheduleNode const& candidate : predecessors) {
                if (candidate.activity == predecessor)
                    return &candidate;
            }
            return nullptr;
        },
        dataDate, options);
    hammock->setEarlyStart(node.earlyStart);
    hammock->setEarlyFinish(node.earlyFinish);
    return true;
}

// ---- Backward pass

std::vector<std::int32_t> const& ActivityManager::topologicalOrder()
{
    if (m_runOrder.size() == m_activities.size() && m_nodesLive)
        return m_runOrder;
    // No forward pass has ordered the records yet: order them the same way without dating them.
    buildEdges();
    std::vector<std::int32_t> waiting = incomingLinkCounts();
    m_runOrder.clear();
    std::vector<std::int32_t> ready;
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        if (waiting[i] == 0)
            ready.push_back(static_cast<std::int32_t>(i));
    }
    for (std::size_t head = 0; head < ready.size(); ++head) {
        std::size_t const index = static_cast<std::size_t>(ready[head]);
        m_runOrder.push_back(ready[head]);
        for (std::int32_t e = m_edgeBegin[index]; e < m_edgeBegin[index + 1]; ++e) {
            std::int32_t const to = m_edges[static_cast<std::size_t>(e)].to;
            if (--waiting[static_cast<std::size_t>(to)] == 0)
                ready.push_back(to);
        }
    }
    return m_runOrder;
}

void ActivityManager::scheduleBackwardPass(pt::ptime const& dataDate, SchedulingOptions const& options,
                                           ProgressCallback const& progress)
{
    // A record whose late dates cannot be had keeps its early ones as late dates.
    auto const lateOutOfYears = [this](ScheduleNode& node, std::string const& why) {
        noteOutOfYears(node, why);
        node.lateStart = node.earlyStart;
        node.lateFinish = node.earlyFinish;
    };
    ensureRunNodes(options);
    std::vector<std::int32_t> const& order = topologicalOrder();
    int const total = m_progressTotal;
    int count = 0;
    // Records loaded for this run know no driven dates yet; a second backward pass over the same records
    // forgets those of the first.
    if (!m_runScratch)
        m_runScratch = std::make_unique<RunScratch>();
    if (!m_runScratch->recordsFresh) {
        for (ScheduleNode& node : m_nodes) {
            node.drivenEarly = pt::ptime(pt::not_a_date_time);
            node.drivenFloatCalendar = nullptr;
            node.drivenLatest = pt::ptime(pt::not_a_date_time);
        }
    }
    m_runScratch->recordsFresh = false;
    m_keepDrivenDates = true;
    findRunProjectFinishes();
    // A record's late dates are final once its own step is done: they are checked there, while the record
    // is at hand, unless some record is not in the order (behind a loop) and only a walk over all finds it.
    bool const checkEachStep = order.size() == m_nodes.size();

    // Successors before predecessors: each link is applied once, its successor's floats already final.
    for (std::size_t step = 0; step < order.size(); ++step) {
        std::size_t const index = static_cast<std::size_t>(order[order.size() - 1 - step]);
        // The same three hops as in the forward pass, asked for ahead.
        if (step + 16 < order.size())
            __builtin_prefetch(&m_edgeBegin[static_cast<std::size_t>(order[order.size() - 17 - step])]);
        if (step + 8 < order.size())
            __builtin_prefetch(m_edges.data() +
                               m_edgeBegin[static_cast<std::size_t>(order[order.size() - 9 - step])]);
        if (step + 3 < order.size()) {
            std::size_t const ahead = static_cast<std::size_t>(order[order.size() - 4 - step]);
            prefetchNode(m_nodes[ahead]);
            for (std::int32_t e = m_edgeBegin[ahead]; e < m_edgeBegin[ahead + 1]; ++e)
                prefetchNode(m_nodes[static_cast<std::size_t>(m_edges[static_cast<std::size_t>(e)].to)]);
        }
        ScheduleNode& node = m_nodes[index];
        auto const visit = [&] {
            // Hammocks are no predecessors and get no floats.
            if (node.type == Activity::Hammock)
                return;

            std::int32_t const first = m_edgeBegin[index];
            std::int32_t const last = m_edgeBegin[index + 1];
            bool hasLinks = false;
            for (std::int32_t e = first; e < last && !hasLinks; ++e)
                hasLinks = m_nodes[static_cast<std::size_t>(m_edges[static_cast<std::size_t>(e)].to)].type !=
                           Activity::Hammock;

            bool changed = false;
            if (!hasLinks) {
                nodeBackwardRoot(node, dataDate, options, changed);
                return;
            }
            // As Late As Possible moves the activity once, by the least free float its successors leave it.
            if (node.constraint == AsLateAsPossible) {
                bool any = false;
                std::int32_t least = 0;
                for (std::int32_t e = first; e < last; ++e) {
                    ScheduleEdge const& edge = m_edges[static_cast<std::size_t>(e)];
                    ScheduleNode& successor = m_nodes[static_cast<std::size_t>(edge.to)];
                    if (successor.type == Activity::Hammock)
                        return;
                    if (auto const free = nodeLinkFreeFloat(node, successor, edge.type, edge.lag, options)) {
                        least = any ? std::min(least, *free) : *free;
                        any = true;
                    }
                }
                if (any) {
                    pt::ptime const later =
                        node.calendar->virtualSpanToStartDate(node.earlyStart, BaseSpan(least, node.unit));
                    nodeForwardDetails(node, Relationship::NoType, later, dataDate, options);
                }
            }
            for (std::int32_t e = first; e < last; ++e) {
                ScheduleEdge const& edge = m_edges[static_cast<std::size_t>(e)];
                ScheduleNode& successor = m_nodes[static_cast<std::size_t>(edge.to)];
                if (successor.type == Activity::Hammock)
                    return;
                nodeBackwardLink(node, successor, edge.type, edge.lag, dataDate, options, false, changed);
                ++count;
                progress(m_forwardComplexity + count, total, kLateDatesPhase);
            }
        };
        try {
            visit();
        } catch (std::out_of_range const& error) {
            lateOutOfYears(node, outsideTheYears(error));
        } catch (schedule::CalendarRangeError const& error) {
            lateOutOfYears(node, error.what());
        }
        if (checkEachStep && (!withinYears(node.lateStart) || !withinYears(node.lateFinish)))
            lateOutOfYears(node, kLateOutOfYears);
    }
    if (!checkEachStep) {
        for (ScheduleNode& node : m_nodes) {
            if (!withinYears(node.lateStart) || !withinYears(node.lateFinish))
                lateOutOfYears(node, kLateOutOfYears);
        }
    }
    m_keepDrivenDates = false;
    m_backwardComplexity = count;
}

void ActivityManager::nodeStoreTotalFloat(ScheduleNode& node, BaseSpan const& total)
{
    node.totalFloat = total;
    node.setLateStart(node.calendar->virtualSpanToStartDate(node.earlyStart, total));
    node.setLateFinish(node.calendar->virtualSpanToFinishDate(node.earlyFinish, total));
}

void ActivityManager::nodeStorePathFloat(ScheduleNode& node, BaseSpan const& path, bool ok, bool firstVisit,
                                         bool& changed)
{
    auto store = [&] {
        node.pathFloat = path;
        // The late-path dates often equal the late dates: reuse them rather than convert again.
        if (path == node.totalFloat) {
            node.latePathStart = node.lateStart;
            node.latePathFinish = node.lateFinish;
        } else {
            node.setLatePathStart(node.calendar->virtualSpanToStartDate(node.earlyStart, path));
            node.setLatePathFinish(node.calendar->virtualSpanToFinishDate(node.earlyFinish, path));
        }
        changed = true;
    };
    if (firstVisit) {
        store();
        node.negativePath = !ok;
    } else if (ok) {
        // A path through a non-negative gap replaces one that came only through negative gaps.
        if (path.count < node.pathFloat.count || node.negativePath) {
            store();
            node.negativePath = false;
        }
    } else if (path.count < node.pathFloat.count && node.negativePath) {
        store();
    }
}

std::pair<BaseSpan, BaseSpan> ActivityManager::nodeBackwardRoot(ScheduleNode& node, pt::ptime const& dataDate,
                                                                SchedulingOptions const& options,
                                                                bool& changed)
{
    schedule::Calendar const& calendar = *node.calendar;
    pt::ptime const& projectFinish = runProjectFinish(node);
    if (node.constraint == AsLateAsPossible) {
        pt::ptime const later = calendar.virtualSpanToStartDate(projectFinish, negated(node.duration));
        nodeForwardDetails(node, Relationship::NoType, later, dataDate, options);
    }
    BaseSpan const free = unitsBetween(calendar, node.earlyFinish, projectFinish, node.unit);
    BaseSpan total = free;
    BaseSpan const path = free;

    // Late-side constraints limit the total float whatever the forward pass made of constraints.
    if (isScheduleTimeSet(node.constraintDate)) {
        boost::optional<BaseSpan> limit;
        if (node.constraint == FinishNoLater || node.constraint == MustFinishOn)
            limit = unitsBetween(calendar, node.earlyFinish, node.constraintDate + BaseSpan(1, m_baseUnit),
                                 node.unit);
        else if (node.constraint == MustStartOn || node.constraint == StartNoLater)
            limit = unitsBetween(calendar, node.earlyStart, node.constraintDate, node.unit);
        if (limit && limit->count < total.count)
            total = *limit;
    }

    bool const firstVisit = node.backwardVisits == 0;
    if (firstVisit || free.count < node.freeFloat.count) {
        node.freeFloat = free;
        changed = true;
    }
    if (firstVisit || total.count < node.totalFloat.count) {
        nodeStoreTotalFloat(node, total);
        changed = true;
    }
    nodeStorePathFloat(node, path, free.count >= 0, firstVisit, changed);
    ++node.backwardVisits;
    if (node.type == Activity::Hammock)
        changed = false;
    return {total, path};
}

void ActivityManager::drivenDates(ScheduleNode& successor, pt::ptime& early, pt::ptime& late)
{
    if (m_keepDrivenDates && !successor.drivenEarly.is_not_a_date_time()) {
        early = successor.drivenEarly;
        late = successor.drivenLate;
        return;
    }
    BaseSpan const remaining = negated(successor.remaining);
    early = successor.calendar->virtualSpanToStartDate(successor.earlyFinish, remaining);
    late = successor.calendar->virtualSpanToStartDate(successor.lateFinish, remaining);
    if (m_keepDrivenDates) {
        successor.drivenEarly = early;
        successor.drivenLate = late;
    }
}

boost::optional<std::int32_t> ActivityManager::nodeLinkFreeFloat(ScheduleNode const& predecessor,
                                                                 ScheduleNode& successor,
                                                                 Relationship::Type type, BaseSpan const& lag,
                                                                 SchedulingOptions const& options)
{
    if (options.method == SchedulingMethod::StatusOnCurrent &&
        !successorActive(type, successor, options.outOfSequenceLogic))
        return boost::none;
    pt::ptime early;
    pt::ptime late;
    pt::ptime driving;
    switch (type) {
    case Relationship::StartToStart:
    case Relationship::FinishToStart:
        drivenDates(successor, early, late);
        driving = type == Relationship::StartToStart ? predecessor.earlyStart : predecessor.earlyFinish;
        break;
    case Relationship::StartToFinish:
    case Relationship::FinishToFinish:
        early = successor.earlyFinish;
        driving = type == Relationship::StartToFinish ? predecessor.earlyStart : predecessor.earlyFinish;
        break;
    default:
        return boost::none;
    }
    pt::ptime const latest = successor.calendar->virtualSpanToStartDate(early, negated(lag));
    return unitsBetween(*predecessor.calendar, driving, latest, predecessor.unit).count;
}

std::pair<BaseSpan, BaseSpan>
ActivityManager::nodeBackwardLink(ScheduleNode& predecessor, ScheduleNode& successor, Relationship::Type type,
                                  BaseSpan const& lag, pt::ptime const& dataDate,
                                  SchedulingOptions const& options, bool moveLate, bool& changed)
{
    // Under Status on Current a link into work that no longer waits for it leaves its predecessor at the end.
    if (options.method == SchedulingMethod::StatusOnCurrent &&
        !successorActive(type, successor, options.outOfSequenceLogic))
        return nodeBackwardRoot(predecessor, dataDate, options, changed);

    schedule::Calendar const& calendar = *predecessor.calendar;
    schedule::Calendar const& successorCalendar = *successor.calendar;
    pt::ptime early;
    pt::ptime late;
    switch (type) {
    case Relationship::StartToStart:
    case Relationship::FinishToStart:
        drivenDates(successor, early, late);
        break;
    case Relationship::StartToFinish:
    case Relationship::FinishToFinish:
        early = successor.earlyFinish;
        late = successor.lateFinish;
        break;
    default:
        LOG(ERROR) << "Invalid relationship type in updateActivityBackward()";
        early = late = pt::ptime(pt::not_a_date_time);
        break;
    }
    auto drivingDate = [&] {
        if (type == Relationship::StartToStart || type == Relationship::StartToFinish)
            return predecessor.earlyStart;
        if (type == Relationship::FinishToStart || type == Relationship::FinishToFinish)
            return predecessor.earlyFinish;
        return pt::ptime(pt::not_a_date_time);
    };

    // A successor's links at its start all read the same driven dates: within the pass, what they give on
    // the predecessor's calendar and with the link's lag is kept on the successor for its next such link.
    bool const keep =
        m_keepDrivenDates && (type == Relationship::StartToStart || type == Relationship::FinishToStart);
    BaseSpan successorFloat;
    if (keep && successor.drivenFloatCalendar == &calendar) {
        successorFloat = successor.drivenFloat;
    } else {
        successorFloat = unitsBetween(calendar, early, late, successor.unit);
        if (keep) {
            successor.drivenFloatCalendar = &calendar;
            successor.drivenFloat = successorFloat;
        }
    }
    pt::ptime latest;
    if (keep && !successor.drivenLatest.is_not_a_date_time() && successor.drivenLatestLag == lag) {
        latest = successor.drivenLatest;
    } else {
        latest = successorCalendar.virtualSpanToStartDate(early, negated(lag));
        if (keep) {
            successor.drivenLatestLag = lag;
            successor.drivenLatest = latest;
        }
    }
    BaseSpan free = unitsBetween(calendar, drivingDate(), latest, predecessor.unit);
    auto gapOf = [&](BaseSpan const& f) {
        if (&successorCalendar == &calendar)
            return f;
        BaseSpan const onSuccessor = unitsBetween(successorCalendar, drivingDate(), latest, predecessor.unit);
        return onSuccessor.count < f.count ? onSuccessor : f;
    };
    BaseSpan gap = gapOf(free);
    if (moveLate && predecessor.constraint == AsLateAsPossible) {
        pt::ptime const later = calendar.virtualSpanToStartDate(predecessor.earlyStart, free);
        nodeForwardDetails(predecessor, Relationship::NoType, later, dataDate, options);
        free = unitsBetween(calendar, drivingDate(), latest, predecessor.unit);
        gap = gapOf(free);
    }

    bool const firstVisit = predecessor.backwardVisits == 0;
    if (firstVisit || free.count < predecessor.freeFloat.count) {
        predecessor.freeFloat = free;
        changed = true;
    }
    BaseSpan total(free.count + successorFloat.count, free.unit);
    BaseSpan path(successor.pathFloat.count + gap.count, gap.unit);
    if (firstVisit) {
        // Nothing can wait beyond the early finish of the predecessor's project. In a schedule of several
        // projects late dates follow links across projects as they follow any other: a link into a project
        // that finishes later, or into an activity whose late dates already follow one there, takes the
        // predecessor along.
        pt::ptime projectFinish = runProjectFinish(predecessor);
        if (!m_runProjects.empty()) {
            for (pt::ptime const& reach : {runProjectFinish(successor), successor.lateFinish}) {
                if (!reach.is_special() && projectFinish < reach)
                    projectFinish = reach;
            }
        }
        auto toProjectFinish = [&] {
            return unitsBetween(calendar, predecessor.earlyFinish, projectFinish, predecessor.unit);
        };
        auto beyondProjectFinish = [&](BaseSpan const& span) {
            return projectFinish < calendar.virtualSpanToFinishDate(predecessor.earlyFinish, span);
        };
        // The late finish the total float gives is the date the test reads: kept for the store below while
        // the total float stands.
        pt::ptime const totalFinish = calendar.virtualSpanToFinishDate(predecessor.earlyFinish, total);
        bool const totalBeyond = projectFinish < totalFinish;
        bool const pathBeyond = path == total ? totalBeyond : beyondProjectFinish(path);
        bool const totalKept = !totalBeyond;
        if (totalBeyond)
            total = toProjectFinish();
        if (pathBeyond)
            path = toProjectFinish();
        if (isScheduleTimeSet(predecessor.constraintDate)) {
            boost::optional<BaseSpan> limit;
            if (predecessor.constraint == FinishNoLater || predecessor.constraint == MustFinishOn)
                limit = unitsBetween(calendar, pt::ptime(Activity::lastOf(predecessor.earlyFinish).date()),
                                     predecessor.constraintDate, predecessor.unit);
            else if (predecessor.constraint == MustStartOn || predecessor.constraint == StartNoLater)
                limit = unitsBetween(calendar, predecessor.earlyStart, predecessor.constraintDate,
                                     predecessor.unit);
            if (limit && limit->count < total.count)
                total = *limit;
        }
        if (totalKept && total == BaseSpan(free.count + successorFloat.count, free.unit)) {
            predecessor.totalFloat = total;
            predecessor.setLateStart(calendar.virtualSpanToStartDate(predecessor.earlyStart, total));
            predecessor.setLateFinish(totalFinish);
        } else {
            nodeStoreTotalFloat(predecessor, total);
        }
        changed = true;
    } else if (total.count < predecessor.totalFloat.count) {
        nodeStoreTotalFloat(predecessor, total);
        changed = true;
    }
    bool const ok = gap.count >= 0 && !successor.negativePath;
    nodeStorePathFloat(predecessor, path, ok, firstVisit, changed);
    ++predecessor.backwardVisits;
    if (predecessor.type == Activity::Hammock)
        changed = false;
    return {total, path};
}

std::pair<BaseSpan, BaseSpan> ActivityManager::updateActivityBackwardRoot(Activity* activity,
                                                                          schedule::Calendar const& calendar,
                                                                          pt::ptime const& dataDate,
                                                                          SchedulingOptions const& options,
                                                                          bool& changed)
{
    ScheduleNode node = ScheduleNode::of(*activity, &calendar, remainingWork(options));
    auto const floats = nodeBackwardRoot(node, dataDate, options, changed);
    node.storeTo(*activity);
    return floats;
}

std::pair<BaseSpan, BaseSpan> ActivityManager::updateActivityBackward(Relationship const& link,
                                                                      schedule::Calendar const& calendar,
                                                                      pt::ptime const& dataDate,
                                                                      SchedulingOptions const& options,
                                                                      bool& changed)
{
    Activity* const predecessorActivity = mutableActivity(link.m_predecessor);
    Activity* const successorActivity = mutableActivity(link.m_successor);
    if (predecessorActivity == nullptr || successorActivity == nullptr)
        return {BaseSpan(0, m_baseUnit), BaseSpan(0, m_baseUnit)};
    ScheduleNode predecessor = ScheduleNode::of(*predecessorActivity, &calendar, remainingWork(options));
    ScheduleNode successor =
        ScheduleNode::of(*successorActivity, calendarFor(successorActivity), remainingWork(options));
    auto const floats =
        nodeBackwardLink(predecessor, successor, link.m_type, link.m_lag, dataDate, options, true, changed);
    predecessor.storeTo(*predecessorActivity);
    return floats;
}

// ---- Synchronisation

void ActivityManager::scheduleSynchronizeData()
{
    // The run's records go back to their activities on the way. Each field is written only where it
    // changed: a re-run mostly gives the dates the activities already hold, and lines left clean cost no
    // writing back to memory.
    bool const live = m_nodesLive && m_nodes.size() == m_activities.size();
    // Written below without the activities' change marks: the whole-day run reads every activity again.
    if (m_runScratch)
        m_runScratch->forgetLoad();
    auto const durationOutOfRange = [&](std::size_t i, char const* why) {
        if (live)
            noteOutOfYears(m_nodes[i], why);
        m_activities[i]->setDurationAtCompletion(BaseSpan(0, m_activities[i]->getBaseUnit()));
    };
    m_earliestStart = pt::ptime(pt::not_a_date_time);
    m_latestFinish = pt::ptime(pt::not_a_date_time);
    m_extentsStale = false;
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        Activity* const activity = m_activities[i];
        prefetchAhead(m_activities, i);
        schedule::Calendar const* calendar = nullptr;
        bool const single = activity->isSingleDated();
        if (live) {
            ScheduleNode const& node = m_nodes[i];
            // What storeTo leaves: the start setter, then the finish setter.
            storeRunPeriod(activity->m_earlyStart, activity->m_earlyLast, node.earlyStart, node.earlyFinish,
                           single);
            storeRunPeriod(activity->m_lateStart, activity->m_lateLast, node.lateStart, node.lateFinish,
                           single);
            storeRunPeriod(activity->m_latePathStart, activity->m_latePathLast, node.latePathStart,
                           node.latePathFinish, single);
            storeRunValue(activity->m_freeFloat, node.freeFloat);
            storeRunValue(activity->m_totalFloat, node.totalFloat);
            storeRunValue(activity->m_pathFloat, node.pathFloat);
            storeRunValue(activity->m_negativePath, node.negativePath);
            storeRunValue(activity->m_forwardVisits, node.forwardVisits);
            storeRunValue(activity->m_backwardVisits, node.backwardVisits);
            calendar = node.calendar;
        } else {
            calendar = calendarFor(activity);
        }
        // The current dates are the early ones, through the same setters.
        pt::ptime const earlyFinish = Activity::finishOf(activity->m_earlyLast);
        storeRunPeriod(activity->m_currentStart, activity->m_currentLast, activity->m_earlyStart, earlyFinish,
                       single);
        pt::ptime const& currentStart = activity->m_currentStart;
        pt::ptime const currentFinish = Activity::finishOf(activity->m_currentLast);
        try {
            storeRunValue(activity->m_durationAtCompletion,
                          unitsBetween(*calendar, currentStart, currentFinish, activity->getBaseUnit()));
        } catch (schedule::CalendarRangeError const& error) {
            // Dates too far apart to count in the activity's unit.
            durationOutOfRange(i, error.what());
        } catch (std::out_of_range const& error) {
            durationOutOfRange(i, outsideTheYears(error).c_str());
        }
        // As pushDates takes them into the extremes.
        if (!currentStart.is_not_a_date_time() &&
            (m_earliestStart.is_not_a_date_time() || currentStart < m_earliestStart))
            m_earliestStart = currentStart;
        if (!currentFinish.is_not_a_date_time() &&
            (m_latestFinish.is_not_a_date_time() || m_latestFinish < currentFinish))
            m_latestFinish = currentFinish;
    }
    m_nodesLive = false;
}

void ActivityManager::recalculateExtents()
{
    recountExtents();
}

bool ActivityManager::scheduleSingleActivity(Activity* activity,
                                             std::vector<Relationship> const& predecessors,
                                             std::vector<Relationship> const& successors,
                                             pt::ptime const& dataDate, SchedulingOptions const& options)
{
    m_nodesLive = false;
    resetActivitySchedulingData(activity, dataDate, options);
    if (predecessors.empty()) {
        updateActivityForward(Relationship(nullptr, activity), dataDate, options);
    } else {
        for (Relationship link : predecessors) {
            link.m_successor = activity;
            updateActivityForward(link, dataDate, options);
        }
    }
    schedule::Calendar const& calendar = *calendarFor(activity);
    bool changed = false;
    if (successors.empty()) {
        updateActivityBackwardRoot(activity, calendar, dataDate, options, changed);
    } else {
        for (Relationship link : successors) {
            link.m_predecessor = activity;
            updateActivityBackward(link, calendar, dataDate, options, changed);
        }
    }
    return true;
}
