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
#include "model/activitymanager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/notifier.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;

namespace {

bool isSet(pt::ptime const& t)
{
    return !t.is_special();
}

// Activities live apart on the heap; the passes ask for the lines they will read a few steps ahead.
inline void prefetchActivity(Activity const* activity)
{
    char const* const base = reinterpret_cast<char const*>(activity);
    __builtin_prefetch(base);
    __builtin_prefetch(base + 64);
    __builtin_prefetch(base + 128);
    __builtin_prefetch(base + 192);
}

template <class List> void prefetchAhead(List const& list, std::size_t i)
{
    if (i + 8 < list.size())
        prefetchActivity(list[i + 8]);
}

BaseSpan negated(BaseSpan span)
{
    span.count = -span.count;
    return span;
}

// The duration the passes schedule: what is left under Status on Current, the plan otherwise.
BaseSpan passDuration(Activity const& activity, SchedulingOptions const& options)
{
    return options.method == SchedulingMethod::StatusOnCurrent ? activity.getRemainingDuration()
                                                               : activity.getOriginalDuration();
}

bool startsLink(Relationship::Type type)
{
    return type == Relationship::StartToStart || type == Relationship::FinishToStart;
}

bool hasConstraintDate(Activity const& activity)
{
    return isSet(activity.getConstraint().date);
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

char const* const kLoopMessage = "A loop has been detected in your schedule at the activity\n"
                                 "you intended to be the project's starting activity. Due to\n"
                                 "the nature of this loop, the relationship causing the loop\n"
                                 "can't be determined. Realtime scheduling has been turned\n"
                                 "off if it was on. You can turn it back on in the Schedule menu.";

} // namespace

// ---- Run scratch

void ActivityManager::prepareRun()
{
    m_runSlots.resize(m_activities.size());
    for (std::size_t i = 0; i < m_activities.size(); ++i)
        prepareRunSlot(i);
}

void ActivityManager::prepareRunSlot(std::size_t index)
{
    Activity* const activity = m_activities[index];
    activity->setRunIndex(static_cast<std::int32_t>(index));
    schedule::Calendar const* calendar =
        m_defaultCalendar ? m_defaultCalendar.get() : schedule::BlankCalendar.get();
    if (!m_calendarAssignments.empty()) {
        auto const found = m_calendarAssignments.find(activity);
        if (found != m_calendarAssignments.end())
            calendar = found->second.get();
    }
    m_runSlots[index] = RunSlot{activity, calendar};
}

ActivityManager::RunSlot ActivityManager::slowRunSlot(Activity const* activity) const
{
    // Outside a run (or for an activity added since): find it the slow way.
    CalendarPtr const calendar = assignedCalendar(activity);
    return RunSlot{mutableActivity(activity), calendar ? calendar.get() : schedule::BlankCalendar.get()};
}

schedule::Calendar const& ActivityManager::calendarOf(Activity const* activity) const
{
    return *runSlot(activity).calendar;
}

// ---- The run

bool ActivityManager::scheduleActivities(pt::ptime const& dataDate, SchedulingOptions const& options,
                                         ProgressCallback const& progress)
{
    PhaseTimer timer;
    try {
        std::vector<Activity*> hammocks;
        scheduleResetData(dataDate, options, hammocks);
        timer.log("Time to schedule (reset data): ");
        scheduleRetainLogic(options);
        timer.log("Time to schedule (retain logic): ");
        scheduleForwardPass(dataDate, options, progress);
        timer.log("Time to schedule (forward pass): ");

        // The forward pass finished every activity it could and took the latest early finish on the way; only
        // when some activity was left over does the walk below look for the unreached ones.
        bool failed = false;
        for (Activity const* activity : m_activities) {
            if (m_runOrder.size() == m_activities.size())
                break; // everything was reached
            if (activity->getType() == Activity::Hammock || activity->getForwardVisits() != 0)
                continue;
            wxString hit;
            for (Relationship const& link : activity->getPredecessors()) {
                if (link.m_predecessor->getForwardVisits() != 0)
                    hit += link.m_predecessor->getId() + " ";
            }
            if (!hit.empty())
                hit = "; hit predecessors: " + hit;
            LOG(ERROR) << "Unhit Activity: " << activity->getId().utf8_string() << " ("
                       << activity->getPredecessors().size() << " predecessors; "
                       << activity->getSuccessors().size() << " successors" << hit.utf8_string() << ")";
            failed = true;
        }
        for (Activity* hammock : hammocks)
            scheduleHammockActivity(hammock, dataDate, options);

        if (failed) {
            modelNotifier().showMessage("Loop Detected", kLoopMessage);
            LOG(ERROR) << "Loop detected while scheduling";
            return false;
        }
        scheduleBackwardPass(dataDate, options, progress);
        timer.log("Time to schedule (backward pass): ");
        scheduleSynchronizeData();
        timer.logTotal();
        return true;
    } catch (schedule::NoWorkingTimeError const& error) {
        // A calendar whose every day is off cannot place work at all; say which and leave the schedule alone.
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
    // The run's scratch is prepared in the same walk.
    m_runSlots.resize(m_activities.size());
    m_runOrder.clear();
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        Activity* const activity = m_activities[i];
        prefetchAhead(m_activities, i);
        prepareRunSlot(i);
        resetActivitySchedulingData(activity, dataDate, options);
        if (activity->getType() == Activity::Hammock)
            hammocks.push_back(activity);
    }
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

// ---- Forward pass

void ActivityManager::scheduleForwardPass(pt::ptime const& dataDate, SchedulingOptions const& options,
                                          ProgressCallback const& progress)
{
    if (m_runSlots.size() != m_activities.size())
        prepareRun();
    std::size_t const n = m_activities.size();
    m_progressTotal = m_forwardComplexity + m_backwardComplexity;
    int const total = m_progressTotal;
    int count = 0;

    // Relationships into each activity still to be applied; an activity is final when none is left.
    std::vector<std::int32_t> waiting = incomingLinkCounts();

    // Activities whose incoming relationships are all applied, in the order they became so. A queue rather
    // than a stack gives the prefetches below time to arrive; the order does not change any date.
    std::vector<Activity*> ready;
    ready.reserve(n);
    std::size_t head = 0;
    std::vector<char> final(n, 0);
    for (Activity* activity : m_activities) {
        if (!activity->getPredecessors().empty())
            continue;
        updateActivityForward(Relationship(nullptr, activity), dataDate, options);
        if (waiting[activity->getRunIndex()] == 0)
            ready.push_back(activity);
    }

    auto apply = [&](Relationship const& link) {
        updateActivityForward(link, dataDate, options);
        ++count;
        progress(count, total, kEarlyDatesPhase);
        std::int32_t const successor = link.m_successor->getRunIndex();
        if (--waiting[successor] == 0)
            ready.push_back(m_runSlots[successor].activity);
    };
    m_runOrder.clear();
    while (head < ready.size()) {
        Activity* const activity = ready[head++];
        if (head + 4 < ready.size()) {
            for (Relationship const& link : ready[head + 4]->getSuccessors())
                prefetchActivity(link.m_successor);
        }
        if (head + 8 < ready.size())
            prefetchActivity(ready[head + 8]);
        final[activity->getRunIndex()] = 1;
        m_runOrder.push_back(activity);
        if (activity->getType() != Activity::Hammock &&
            (m_latestEarlyFinish.is_not_a_date_time() || m_latestEarlyFinish < activity->getEarlyFinish()))
            m_latestEarlyFinish = activity->getEarlyFinish();
        for (Relationship const& link : activity->getSuccessors())
            apply(link);
        if (!m_retainedLogicRelationships.empty() && m_retainedLogicRelationships.hasPredecessor(activity)) {
            for (Relationship const& bridge : m_retainedLogicRelationships.byPredecessor(activity))
                apply(bridge);
        }
    }
    // An activity on or behind a loop was reached by some links but never finished: it counts as unreached.
    for (std::size_t i = 0; i < n; ++i) {
        if (!final[i])
            m_activities[i]->forwardVisits() = 0;
    }
    m_forwardComplexity = count;
    LOG(INFO) << "Schedule complexity: " << count;
}

bool ActivityManager::updateActivityForward(Relationship const& link, pt::ptime const& dataDate,
                                            SchedulingOptions const& options)
{
    RunSlot const slot = runSlot(link.m_successor);
    Activity& activity = *slot.activity;
    schedule::Calendar const& calendar = *slot.calendar;
    std::int32_t const visits = activity.getForwardVisits();
    if (activity.getType() == Activity::Hammock)
        return false;
    BaseSpan const duration = passDuration(activity, options);
    Constraint const& constraint = activity.getConstraint();

    // A mandatory constraint fixes the dates on the first visit; logic does not move them afterwards.
    bool const mandatory = constraint.type == MustStartOn || constraint.type == MustFinishOn;
    if (options.constraints() && mandatory && hasConstraintDate(activity) && !activity.hasActualStart() &&
        !activity.hasActualFinish()) {
        if (visits != 0)
            return false;
        if (constraint.type == MustStartOn) {
            activity.setEarlyStart(calendar.dateToNextWorkableStartDate(constraint.date, m_baseUnit));
            activity.setEarlyFinish(calendar.virtualSpanToFinishDate(constraint.date, duration));
        } else {
            pt::ptime const finish = calendar.dateToNextWorkableFinishDate(constraint.date, m_baseUnit);
            if (options.durationMode == DurationMode::Contiguous)
                activity.setEarlyStart(calendar.virtualSpanToStartDate(finish, negated(duration)));
            activity.setEarlyFinish(finish);
        }
        ++activity.forwardVisits();
        return true;
    }

    pt::ptime candidate;
    Activity const* predecessor = link.m_predecessor;
    if (predecessor == nullptr) {
        candidate = m_projectStart;
    } else {
        switch (link.m_type) {
        case Relationship::StartToStart:
            candidate = calendar.virtualSpanToStartDate(predecessor->getEarlyStart(), link.m_lag);
            break;
        case Relationship::FinishToStart:
            candidate = calendar.virtualSpanToStartDate(predecessor->getEarlyFinish(), link.m_lag);
            break;
        case Relationship::StartToFinish:
        case Relationship::FinishToFinish: {
            pt::ptime const reference = link.m_type == Relationship::StartToFinish
                                            ? predecessor->getEarlyStart()
                                            : predecessor->getEarlyFinish();
            pt::ptime const finish = calendar.virtualSpanToFinishDate(reference, link.m_lag);
            candidate = Activity::isFinishType(activity.getType())
                            ? calendar.virtualSpanToFinishDate(finish, negated(duration))
                            : calendar.virtualSpanToStartDate(finish, negated(duration));
            break;
        }
        default:
            candidate = pt::ptime(pt::not_a_date_time);
            break;
        }
    }
    bool changed = forwardDetails(activity, calendar, link.m_type, candidate, dataDate, options);

    if (activity.getEarlyStart() < m_projectStart && !activity.hasActualStart() &&
        !activity.hasActualFinish()) {
        pt::ptime const start = calendar.dateToNextWorkableStartDate(m_projectStart, activity.getBaseUnit());
        activity.setEarlyStart(start);
        activity.setEarlyFinish(calendar.virtualSpanToFinishDate(start, duration));
        changed = true;
    }
    if (visits == 0 && (activity.hasActualStart() || activity.hasActualFinish()))
        changed = true;
    return changed;
}

bool ActivityManager::updateActivityForwardDetails(Relationship const& link,
                                                   schedule::Calendar const& calendar,
                                                   pt::ptime const& candidate, pt::ptime const& dataDate,
                                                   SchedulingOptions const& options)
{
    return forwardDetails(*runSlot(link.m_successor).activity, calendar, link.m_type, candidate, dataDate,
                          options);
}

bool ActivityManager::forwardDetails(Activity& activity, schedule::Calendar const& calendar,
                                     Relationship::Type linkType, pt::ptime const& candidate,
                                     pt::ptime const& dataDate, SchedulingOptions const& options)
{
    std::int32_t const visits = activity.getForwardVisits();
    BaseSpan const duration = passDuration(activity, options);
    Constraint const& constraint = activity.getConstraint();

    pt::ptime floor(pt::neg_infin);
    if (options.constraints() && visits == 0 && hasConstraintDate(activity)) {
        if (constraint.type == FinishNoEarlier) {
            pt::ptime const finish = calendar.dateToNextWorkableFinishDate(constraint.date, m_baseUnit);
            floor = activity.isSingleDated() ? finish
                                             : calendar.virtualSpanToStartDate(finish, negated(duration));
        } else if (constraint.type == StartNoEarlier) {
            floor = calendar.dateToNextWorkableStartDate(constraint.date, m_baseUnit);
        }
    }
    pt::ptime const start = candidate < floor ? floor : candidate;

    if (options.actuals() && activity.hasActualStart() && activity.hasActualFinish()) {
        activity.setEarlyStart(activity.getActualStart());
        activity.setEarlyFinish(activity.getActualFinish());
        ++activity.forwardVisits();
        return visits == 0;
    }
    if (options.actuals() && activity.hasActualStart()) {
        activity.setEarlyStart(activity.getActualStart());
        pt::ptime from = activity.getEarlyStart();
        if (options.dataDate() && from < dataDate)
            from = dataDate;
        // Under Retained Logic an unfinished predecessor still holds back the remaining work.
        if (options.outOfSequenceLogic == OutOfSequenceLogic::RetainedLogic && from < start)
            from = start;
        pt::ptime const finish = calendar.virtualSpanToFinishDate(from, duration);
        ++activity.forwardVisits();
        if (activity.getEarlyFinish() < finish || visits == 0) {
            activity.setEarlyFinish(finish);
            return true;
        }
        return false;
    }

    pt::ptime from = start;
    if (options.dataDate() && from < dataDate)
        from = dataDate;
    if (visits != 0 && !(activity.getEarlyStart() < from)) {
        ++activity.forwardVisits();
        return false;
    }
    // Interruptible work is only stretched by links at its finish, not pulled out as a whole.
    if (options.durationMode != DurationMode::Interruptible || startsLink(linkType))
        activity.setEarlyStart(from);
    pt::ptime const finish = calendar.virtualSpanToFinishDate(from, duration);
    if (activity.getEarlyFinish() < finish || visits == 0)
        activity.setEarlyFinish(finish);
    ++activity.forwardVisits();
    return true;
}

// ---- Hammocks

bool ActivityManager::scheduleHammockActivity(Activity* hammock, pt::ptime const& dataDate,
                                              SchedulingOptions const& options)
{
    schedule::Calendar const& calendar = calendarOf(hammock);
    pt::ptime start(pt::max_date_time);
    pt::ptime finish(pt::min_date_time);
    bool started = false;
    bool finished = false;
    auto earlier = [&](pt::ptime const& t) {
        if (isSet(t) && (!started || t < start))
            start = t;
        started = started || isSet(t);
    };
    auto later = [&](pt::ptime const& t) {
        if (isSet(t) && (!finished || finish < t))
            finish = t;
        finished = finished || isSet(t);
    };
    for (Relationship const& link : hammock->getPredecessors()) {
        Activity const* predecessor = link.m_predecessor;
        switch (link.m_type) {
        case Relationship::StartToStart:
            earlier(calendar.virtualSpanToStartDate(predecessor->getEarlyStart(), link.m_lag));
            break;
        case Relationship::FinishToStart:
            earlier(calendar.virtualSpanToStartDate(predecessor->getEarlyFinish(), link.m_lag));
            break;
        case Relationship::StartToFinish:
            later(calendar.virtualSpanToFinishDate(predecessor->getEarlyStart(), link.m_lag));
            break;
        case Relationship::FinishToFinish:
            later(calendar.virtualSpanToFinishDate(predecessor->getEarlyFinish(), link.m_lag));
            break;
        default:
            break;
        }
    }
    if (!started) {
        pt::ptime const from =
            options.method == SchedulingMethod::StatusOnCurrent ? dataDate : m_projectStart;
        start = calendar.dateToNextWorkableStartDate(from, m_baseUnit);
    }
    if (!finished)
        finish = start;
    hammock->setEarlyStart(std::min(start, finish));
    hammock->setEarlyFinish(std::max(start, finish));
    BaseSpan const span =
        unitsBetween(calendar, hammock->getEarlyStart(), hammock->getEarlyFinish(), m_baseUnit);
    hammock->setOriginalDuration(span);
    hammock->setRemainingDuration(span);
    return true;
}

std::vector<std::int32_t> ActivityManager::incomingLinkCounts() const
{
    std::vector<std::int32_t> counts(m_activities.size(), 0);
    for (Activity const* activity : m_activities) {
        for (Relationship const& link : activity->getSuccessors())
            ++counts[static_cast<std::size_t>(link.m_successor->getRunIndex())];
    }
    for (Relationship const& bridge : m_retainedLogicRelationships)
        ++counts[static_cast<std::size_t>(bridge.m_successor->getRunIndex())];
    return counts;
}

// ---- Backward pass

std::vector<Activity*> const& ActivityManager::topologicalOrder()
{
    if (m_runSlots.size() != m_activities.size())
        prepareRun();
    if (m_runOrder.size() == m_activities.size())
        return m_runOrder;
    // No forward pass has ordered the activities yet: order them the same way without dating them.
    std::vector<std::int32_t> waiting = incomingLinkCounts();
    std::vector<Activity*> ready;
    for (Activity* activity : m_activities) {
        if (waiting[activity->getRunIndex()] == 0)
            ready.push_back(activity);
    }
    std::vector<Activity*>& order = m_runOrder;
    order.clear();
    while (!ready.empty()) {
        Activity* const activity = ready.back();
        ready.pop_back();
        order.push_back(activity);
        auto release = [&](Relationship const& link) {
            if (--waiting[link.m_successor->getRunIndex()] == 0)
                ready.push_back(m_runSlots[link.m_successor->getRunIndex()].activity);
        };
        for (Relationship const& link : activity->getSuccessors())
            release(link);
        if (m_retainedLogicRelationships.hasPredecessor(activity)) {
            for (Relationship const& bridge : m_retainedLogicRelationships.byPredecessor(activity))
                release(bridge);
        }
    }
    return order;
}

void ActivityManager::scheduleBackwardPass(pt::ptime const& dataDate, SchedulingOptions const& options,
                                           ProgressCallback const& progress)
{
    std::vector<Activity*> const& order = topologicalOrder();
    int const total = m_progressTotal;
    int count = 0;
    m_drivenDates.assign(m_runSlots.size(), DrivenDates());
    m_keepDrivenDates = true;

    // Successors before predecessors: each link is applied once, its successor's floats already final.
    std::vector<Relationship const*> links;
    std::vector<Relationship> bridges;
    for (std::size_t step = 0; step < order.size(); ++step) {
        Activity* const activity = order[order.size() - 1 - step];
        if (step + 8 < order.size())
            prefetchActivity(order[order.size() - 9 - step]);
        if (step + 4 < order.size()) {
            for (Relationship const& link : order[order.size() - 5 - step]->getSuccessors())
                prefetchActivity(link.m_successor);
        }
        // Hammocks are no predecessors and get no floats.
        if (activity->getType() == Activity::Hammock)
            continue;
        schedule::Calendar const& calendar = *m_runSlots[activity->getRunIndex()].calendar;

        links.clear();
        for (Relationship const& link : activity->getSuccessors()) {
            if (link.m_successor->getType() != Activity::Hammock)
                links.push_back(&link);
        }
        if (!m_retainedLogicRelationships.empty() && m_retainedLogicRelationships.hasPredecessor(activity)) {
            bridges = m_retainedLogicRelationships.byPredecessor(activity);
            for (Relationship const& bridge : bridges)
                links.push_back(&bridge);
        }

        bool changed = false;
        if (links.empty()) {
            updateActivityBackwardRoot(activity, calendar, dataDate, options, changed);
            continue;
        }
        // As Late As Possible moves the activity once, by the least free float its successors leave it.
        if (activity->getConstraint().type == AsLateAsPossible) {
            bool any = false;
            std::int32_t least = 0;
            for (Relationship const* link : links) {
                if (auto const free = linkFreeFloat(*link, calendar, options)) {
                    least = any ? std::min(least, *free) : *free;
                    any = true;
                }
            }
            if (any) {
                pt::ptime const later = calendar.virtualSpanToStartDate(
                    activity->getEarlyStart(), BaseSpan(least, activity->getBaseUnit()));
                updateActivityForwardDetails(Relationship(nullptr, activity), calendar, later, dataDate,
                                             options);
            }
        }
        for (Relationship const* link : links) {
            updateActivityBackwardLink(*link, calendar, dataDate, options, false, changed);
            ++count;
            progress(m_forwardComplexity + count, total, kLateDatesPhase);
        }
    }
    m_keepDrivenDates = false;
    m_backwardComplexity = count;
}

void ActivityManager::storeTotalFloat(Activity& activity, schedule::Calendar const& calendar,
                                      BaseSpan const& total)
{
    activity.setTotalFloat(total);
    activity.setLateStart(calendar.virtualSpanToStartDate(activity.getEarlyStart(), total));
    activity.setLateFinish(calendar.virtualSpanToFinishDate(activity.getEarlyFinish(), total));
}

void ActivityManager::storePathFloat(Activity& activity, schedule::Calendar const& calendar,
                                     BaseSpan const& path, bool ok, bool firstVisit, bool& changed)
{
    auto store = [&] {
        activity.setPathFloat(path);
        activity.setLatePathStart(calendar.virtualSpanToStartDate(activity.getEarlyStart(), path));
        activity.setLatePathFinish(calendar.virtualSpanToFinishDate(activity.getEarlyFinish(), path));
        changed = true;
    };
    if (firstVisit) {
        store();
        activity.setNegativePath(!ok);
    } else if (ok) {
        // A path through a non-negative gap replaces one that came only through negative gaps.
        if (path.count < activity.getPathFloat().count || activity.isNegativePath()) {
            store();
            activity.setNegativePath(false);
        }
    } else if (path.count < activity.getPathFloat().count && activity.isNegativePath()) {
        store();
    }
}

std::pair<BaseSpan, BaseSpan> ActivityManager::updateActivityBackwardRoot(Activity* activity,
                                                                          schedule::Calendar const& calendar,
                                                                          pt::ptime const& dataDate,
                                                                          SchedulingOptions const& options,
                                                                          bool& changed)
{
    Activity& a = *activity;
    BaseSpan const duration = passDuration(a, options);
    if (a.getConstraint().type == AsLateAsPossible) {
        pt::ptime const later = calendar.virtualSpanToStartDate(m_latestEarlyFinish, negated(duration));
        updateActivityForwardDetails(Relationship(nullptr, activity), calendar, later, dataDate, options);
    }
    BaseSpan const free = unitsBetween(calendar, a.getEarlyFinish(), m_latestEarlyFinish, a.getBaseUnit());
    BaseSpan total = free;
    BaseSpan const path = free;

    // Late-side constraints limit the total float whatever the forward pass made of constraints.
    Constraint const& constraint = a.getConstraint();
    if (hasConstraintDate(a)) {
        boost::optional<BaseSpan> limit;
        if (constraint.type == FinishNoLater || constraint.type == MustFinishOn)
            limit = unitsBetween(calendar, a.getEarlyFinish(), constraint.date + BaseSpan(1, m_baseUnit),
                                 a.getBaseUnit());
        else if (constraint.type == MustStartOn || constraint.type == StartNoLater)
            limit = unitsBetween(calendar, a.getEarlyStart(), constraint.date, a.getBaseUnit());
        if (limit && limit->count < total.count)
            total = *limit;
    }

    bool const firstVisit = a.getBackwardVisits() == 0;
    if (firstVisit || free.count < a.getFreeFloat().count) {
        a.setFreeFloat(free);
        changed = true;
    }
    if (firstVisit || total.count < a.getTotalFloat().count) {
        storeTotalFloat(a, calendar, total);
        changed = true;
    }
    storePathFloat(a, calendar, path, free.count >= 0, firstVisit, changed);
    ++a.backwardVisits();
    if (a.getType() == Activity::Hammock)
        changed = false;
    return {total, path};
}

boost::optional<std::int32_t> ActivityManager::linkFreeFloat(Relationship const& link,
                                                             schedule::Calendar const& calendar,
                                                             SchedulingOptions const& options) const
{
    if (options.method == SchedulingMethod::StatusOnCurrent &&
        !link.isSuccessorActive(options.outOfSequenceLogic))
        return boost::none;
    Activity const& predecessor = *link.m_predecessor;
    Activity const& successor = *link.m_successor;
    schedule::Calendar const& successorCalendar = calendarOf(&successor);
    pt::ptime driven;
    pt::ptime driving;
    switch (link.m_type) {
    case Relationship::StartToStart:
    case Relationship::FinishToStart:
        driven = successorCalendar.virtualSpanToStartDate(successor.getEarlyFinish(),
                                                          negated(successor.getRemainingDuration()));
        driving = link.m_type == Relationship::StartToStart ? predecessor.getEarlyStart()
                                                            : predecessor.getEarlyFinish();
        break;
    case Relationship::StartToFinish:
    case Relationship::FinishToFinish:
        driven = successor.getEarlyFinish();
        driving = link.m_type == Relationship::StartToFinish ? predecessor.getEarlyStart()
                                                             : predecessor.getEarlyFinish();
        break;
    default:
        return boost::none;
    }
    pt::ptime const latest = successorCalendar.virtualSpanToStartDate(driven, negated(link.m_lag));
    return unitsBetween(calendar, driving, latest, predecessor.getBaseUnit()).count;
}

std::pair<BaseSpan, BaseSpan> ActivityManager::updateActivityBackward(Relationship const& link,
                                                                      schedule::Calendar const& calendar,
                                                                      pt::ptime const& dataDate,
                                                                      SchedulingOptions const& options,
                                                                      bool& changed)
{
    return updateActivityBackwardLink(link, calendar, dataDate, options, true, changed);
}

std::pair<BaseSpan, BaseSpan> ActivityManager::updateActivityBackwardLink(Relationship const& link,
                                                                          schedule::Calendar const& calendar,
                                                                          pt::ptime const& dataDate,
                                                                          SchedulingOptions const& options,
                                                                          bool moveLate, bool& changed)
{
    RunSlot const predecessorSlot = runSlot(link.m_predecessor);
    Activity& predecessor = *predecessorSlot.activity;
    // Under Status on Current a link into work that no longer waits for it leaves its predecessor at the end.
    if (options.method == SchedulingMethod::StatusOnCurrent &&
        !link.isSuccessorActive(options.outOfSequenceLogic))
        return updateActivityBackwardRoot(&predecessor, calendar, dataDate, options, changed);

    Activity const& successor = *link.m_successor;
    RunSlot const successorSlot = runSlot(&successor);
    schedule::Calendar const& successorCalendar = *successorSlot.calendar;
    pt::ptime early;
    pt::ptime late;
    switch (link.m_type) {
    case Relationship::StartToStart:
    case Relationship::FinishToStart: {
        DrivenDates* const known =
            m_keepDrivenDates && successorSlot.activity == m_runSlots[successor.getRunIndex()].activity
                ? &m_drivenDates[static_cast<std::size_t>(successor.getRunIndex())]
                : nullptr;
        if (known && !known->early.is_not_a_date_time()) {
            early = known->early;
            late = known->late;
        } else {
            BaseSpan const remaining = negated(successor.getRemainingDuration());
            early = successorCalendar.virtualSpanToStartDate(successor.getEarlyFinish(), remaining);
            late = successorCalendar.virtualSpanToStartDate(successor.getLateFinish(), remaining);
            if (known)
                *known = DrivenDates{early, late};
        }
        break;
    }
    case Relationship::StartToFinish:
    case Relationship::FinishToFinish:
        early = successor.getEarlyFinish();
        late = successor.getLateFinish();
        break;
    default:
        LOG(ERROR) << "Invalid relationship type in updateActivityBackward()";
        early = late = pt::ptime(pt::not_a_date_time);
        break;
    }
    auto drivingDate = [&] {
        if (link.m_type == Relationship::StartToStart || link.m_type == Relationship::StartToFinish)
            return predecessor.getEarlyStart();
        if (link.m_type == Relationship::FinishToStart || link.m_type == Relationship::FinishToFinish)
            return predecessor.getEarlyFinish();
        return pt::ptime(pt::not_a_date_time);
    };

    BaseSpan const successorFloat = unitsBetween(calendar, early, late, successor.getBaseUnit());
    pt::ptime const latest = successorCalendar.virtualSpanToStartDate(early, negated(link.m_lag));
    BaseSpan free = unitsBetween(calendar, drivingDate(), latest, predecessor.getBaseUnit());
    auto gapOf = [&](BaseSpan const& f) {
        BaseSpan const onSuccessor =
            unitsBetween(successorCalendar, drivingDate(), latest, predecessor.getBaseUnit());
        return onSuccessor.count < f.count ? onSuccessor : f;
    };
    BaseSpan gap = gapOf(free);
    if (moveLate && predecessor.getConstraint().type == AsLateAsPossible) {
        pt::ptime const later = calendar.virtualSpanToStartDate(predecessor.getEarlyStart(), free);
        updateActivityForwardDetails(Relationship(nullptr, &predecessor), calendar, later, dataDate, options);
        free = unitsBetween(calendar, drivingDate(), latest, predecessor.getBaseUnit());
        gap = gapOf(free);
    }

    bool const firstVisit = predecessor.getBackwardVisits() == 0;
    if (firstVisit || free.count < predecessor.getFreeFloat().count) {
        predecessor.setFreeFloat(free);
        changed = true;
    }
    BaseSpan total(free.count + successorFloat.count, free.unit);
    BaseSpan path(successor.getPathFloat().count + gap.count, gap.unit);
    if (firstVisit) {
        // Nothing can wait beyond the project's early finish.
        BaseSpan const toProjectFinish = unitsBetween(calendar, predecessor.getEarlyFinish(),
                                                      m_latestEarlyFinish, predecessor.getBaseUnit());
        if (m_latestEarlyFinish < calendar.virtualSpanToFinishDate(predecessor.getEarlyFinish(), total))
            total = toProjectFinish;
        if (m_latestEarlyFinish < calendar.virtualSpanToFinishDate(predecessor.getEarlyFinish(), path))
            path = toProjectFinish;
        Constraint const& constraint = predecessor.getConstraint();
        if (hasConstraintDate(predecessor)) {
            boost::optional<BaseSpan> limit;
            if (constraint.type == FinishNoLater || constraint.type == MustFinishOn)
                limit = unitsBetween(calendar, pt::ptime(predecessor.getEarlyLast().date()), constraint.date,
                                     predecessor.getBaseUnit());
            else if (constraint.type == MustStartOn || constraint.type == StartNoLater)
                limit = unitsBetween(calendar, predecessor.getEarlyStart(), constraint.date,
                                     predecessor.getBaseUnit());
            if (limit && limit->count < total.count)
                total = *limit;
        }
        storeTotalFloat(predecessor, calendar, total);
        changed = true;
    } else if (total.count < predecessor.getTotalFloat().count) {
        storeTotalFloat(predecessor, calendar, total);
        changed = true;
    }
    bool const ok = gap.count >= 0 && !successor.isNegativePath();
    storePathFloat(predecessor, calendar, path, ok, firstVisit, changed);
    ++predecessor.backwardVisits();
    if (predecessor.getType() == Activity::Hammock)
        changed = false;
    return {total, path};
}

// ---- Synchronisation

void ActivityManager::scheduleSynchronizeData()
{
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        Activity* const activity = m_activities[i];
        prefetchAhead(m_activities, i);
        activity->setCurrentStart(activity->getEarlyStart());
        activity->setCurrentFinish(activity->getEarlyFinish());
        activity->setDurationAtCompletion(unitsBetween(calendarOf(activity), activity->getCurrentStart(),
                                                       activity->getCurrentFinish(),
                                                       activity->getBaseUnit()));
    }
    recalculateExtents();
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
    resetActivitySchedulingData(activity, dataDate, options);
    if (predecessors.empty()) {
        updateActivityForward(Relationship(nullptr, activity), dataDate, options);
    } else {
        for (Relationship link : predecessors) {
            link.m_successor = activity;
            updateActivityForward(link, dataDate, options);
        }
    }
    schedule::Calendar const& calendar = calendarOf(activity);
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
