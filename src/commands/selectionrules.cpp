/*
 * Moves the view's selection when commands create an activity or take it away. The two selection
 * functions do nothing unless the schedule is shown, so a command on another schedule leaves the
 * selection alone. createAndSelectOnly creates first and then relies on selectOnly.
 */
#include "commands/selectionrules.h"

#include <algorithm>
#include <vector>

#include <glog/logging.h>

#include "commands/boundschedule.h"
#include "commands/commandcontext.h"
#include "model/activity.h"
#include "model/activitymanager.h"

void moveSelectionOffCreated(CommandContext* context, Schedule const& schedule, wxString const& id)
{
    if (!schedule.isShown())
        return;
    std::vector<Activity const*> all;
    schedule.manager->getAllActivities(all);
    if (all.size() < 2) {
        context->clearSelection();
        return;
    }
    auto const found = std::find_if(all.begin(), all.end(),
                                    [&id](Activity const* activity) { return activity->getId() == id; });
    // The step back to found - 1 needs a predecessor. With activities A, B and C, the ID of C
    // selects B, while the ID of A or an unknown one changes nothing.
    if (found == all.end() || found == all.begin())
        return;
    context->clearSelection();
    context->selectActivity(*(found - 1));
}

void selectOnly(CommandContext* context, Schedule const& schedule, wxString const& id)
{
    if (!schedule.isShown() || !schedule.manager->hasActivity(id))
        return;
    context->clearSelection();
    context->selectActivity(*schedule.manager->getActivityPtr(id));
}

bool createAndSelectOnly(CommandContext* context, Schedule const& schedule, Activity const& activity,
                         char const* command)
{
    if (schedule.manager->hasActivity(activity.getId())) {
        LOG(ERROR) << "Activity " << activity.getId().utf8_string() << " already exists in " << command
                   << " Do";
        return false;
    }
    if (!schedule.manager->createActivity(activity)) {
        LOG(ERROR) << "Could not create activity in " << command << " Do";
        return false;
    }
    // When the schedule is not shown this does nothing, and the creation still counts as a
    // success.
    selectOnly(context, schedule, activity.getId());
    return true;
}
