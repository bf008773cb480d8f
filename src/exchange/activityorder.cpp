/*
 * Collects the manager's activities and sorts them by ID, with the ID text deciding between IDs
 * that compare equal.
 */
#include "exchange/activityorder.h"

#include <algorithm>

#include "columns/identitycolumns.h"
#include "model/activity.h"
#include "model/activitymanager.h"

namespace qvlexch {

std::vector<Activity const*> activitiesInIdOrder(ActivityManager const& manager)
{
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    std::sort(activities.begin(), activities.end(), [](Activity const* a, Activity const* b) {
        if (activity_id_less(a, b))
            return true;
        if (activity_id_less(b, a))
            return false;
        // std::sort is not stable, so a tie left here could make the order vary.
        return a->getId() < b->getId();
    });
    return activities;
}

} // namespace qvlexch
