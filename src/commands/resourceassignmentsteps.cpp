/*
 * Runs lists of assignment additions and removals against the resource library as a unit.
 * runAssignmentSteps resolves the schedule, applies the list and announces the change once it has
 * succeeded. The same reversal serves the commands' Undo and the taking back of a list that failed
 * halfway.
 */
#include "commands/resourceassignmentsteps.h"

#include <glog/logging.h>

#include "commands/boundschedule.h"
#include "model/activitymanager.h"

namespace {

bool applyStep(ActivityManager& manager, AssignmentStep const& step)
{
    // The record is turned into an assignment on the manager's present activity at each step.
    boost::optional<ResourceAssignment> const assignment = step.assignment.live(manager);
    if (!assignment) {
        LOG(ERROR) << "No activity " << step.assignment.activityId.utf8_string()
                   << " for a resource assignment";
        return false;
    }
    ResourceLibrary& library = manager.resourceLibrary();
    if (step.add) {
        if (!library.addAssignment(*assignment)) {
            LOG(ERROR) << "Could not add resource assignment";
            return false;
        }
    } else if (!library.removeAssignment(*assignment)) {
        LOG(ERROR) << "Could not remove resource assignment";
        return false;
    }
    return true;
}

} // namespace

std::vector<AssignmentStep> reversedAssignmentSteps(std::vector<AssignmentStep> const& steps)
{
    // Both the order and each direction flip: remove A, add B becomes remove B, add A.
    std::vector<AssignmentStep> reversed;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        reversed.push_back(AssignmentStep{step->assignment, !step->add});
    return reversed;
}

bool applyAssignmentSteps(ActivityManager& manager, std::vector<AssignmentStep> const& steps)
{
    std::vector<AssignmentStep> applied;
    for (AssignmentStep const& step : steps) {
        if (!applyStep(manager, step)) {
            for (AssignmentStep const& back : reversedAssignmentSteps(applied))
                applyStep(manager, back);
            return false;
        }
        // Recorded after success, so the failing step itself is not among those taken back.
        applied.push_back(step);
    }
    return true;
}

bool runAssignmentSteps(CommandContext* context, BoundSchedule& bound,
                        std::vector<AssignmentStep> const& steps, char const* reason)
{
    // The reason also serves as the command name for resolving the schedule.
    Schedule const schedule = bound.resolve(context, reason);
    if (!schedule || !applyAssignmentSteps(*schedule.manager, steps))
        return false;
    modifyAndUpdate(context, 0x1804, reason);
    return true;
}
