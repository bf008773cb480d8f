/*
 * Copies a schedule's results out of its manager and later tells whether the manager still has the
 * same ones. The constructor takes the relationships in either scope and the activities' values
 * only for Everything; heldBy and sameRelationships then compare the two halves separately. Both
 * walks over the activities fetch memory ahead.
 */
#include "model/scheduleresults.h"

#include <algorithm>
#include <cstddef>

#include "model/activity.h"

namespace {

// How far ahead a walk over the activities fetches the next ones, each a cache miss of its own.
constexpr std::size_t kAhead = 16;

void prefetchResults(ActivityManager const& manager, std::size_t n)
{
    // The last kAhead activities have nothing to fetch: with 20 activities, only n from 0 to 3
    // gets past this test.
    if (n + kAhead < manager.activityCount()) {
        // The results lie together, over the first lines of the activity.
        char const* const ahead = reinterpret_cast<char const*>(manager.activitiesBegin()[n + kAhead]);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        __builtin_prefetch(ahead + 128);
    }
}

} // namespace

ScheduleResults::Held::Held(Activity const& a)
    : activity(&a), earlyStart(a.getEarlyStart()), earlyLast(a.getEarlyLast()), lateStart(a.getLateStart()),
      lateLast(a.getLateLast()), latePathStart(a.getLatePathStart()), latePathLast(a.getLatePathLast()),
      currentStart(a.getCurrentStart()), currentLast(a.getCurrentLast()), freeFloat(a.getFreeFloat()),
      totalFloat(a.getTotalFloat()), pathFloat(a.getPathFloat()),
      durationAtCompletion(a.getStoredDurationAtCompletion()), negativePath(a.isNegativePath())
{
}

// The activity's address counts too, so the same dates on another activity, or in another order,
// are a difference.
bool ScheduleResults::Held::operator==(Held const& o) const
{
    return activity == o.activity && earlyStart == o.earlyStart && earlyLast == o.earlyLast &&
           lateStart == o.lateStart && lateLast == o.lateLast && latePathStart == o.latePathStart &&
           latePathLast == o.latePathLast && currentStart == o.currentStart && currentLast == o.currentLast &&
           freeFloat == o.freeFloat && totalFloat == o.totalFloat && pathFloat == o.pathFloat &&
           durationAtCompletion == o.durationAtCompletion && negativePath == o.negativePath;
}

ScheduleResults::ScheduleResults(ActivityManager const& manager, Scope scope)
    : m_retained(manager.retainedLogicRelationships().begin(), manager.retainedLogicRelationships().end()),
      m_ignored(manager.ignoredRelationships())
{
    // m_activities stays empty here, so heldBy then holds only for a manager without activities.
    if (scope != Everything)
        return;
    m_activities.reserve(manager.activityCount());
    for (std::size_t n = 0; n < manager.activityCount(); ++n) {
        prefetchResults(manager, n);
        m_activities.emplace_back(*manager.activitiesBegin()[n]);
    }
}

bool ScheduleResults::heldBy(ActivityManager const& manager) const
{
    // Equal counts also keep the index into the manager's list within bounds below.
    if (m_activities.size() != manager.activityCount())
        return false;
    for (std::size_t n = 0; n < m_activities.size(); ++n) {
        prefetchResults(manager, n);
        if (!(m_activities[n] == Held(*manager.activitiesBegin()[n])))
            return false;
    }
    return true;
}

bool ScheduleResults::sameRelationships(ActivityManager const& manager) const
{
    RetainedLogicRelationships const& retained = manager.retainedLogicRelationships();
    // The sizes go first because this form of std::equal reads as many elements from the second
    // range as the first one has.
    return retained.size() == m_retained.size() &&
           std::equal(m_retained.begin(), m_retained.end(), retained.begin()) &&
           m_ignored == manager.ignoredRelationships();
}
