/*
 * Adds one resource assignment by way of the shared assignment steps. The constructor stores a
 * single adding step; Do turns down a resource the activity already has and then runs the step,
 * and Undo runs its reverse, a removal.
 */
#include "commands/resourceassigncommand.h"

#include <glog/logging.h>

#include "model/activitymanager.h"

ResourceAssignCommand::ResourceAssignCommand(CommandContext* context, ResourceAssignment const& assignment)
    : wxCommand(true, "Resource assignment"),
      m_context(context), m_steps{AssignmentStep{AssignmentRecord::of(assignment), true}}
{
}

bool ResourceAssignCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, "resource assignment command");
    if (!schedule)
        return false;
    AssignmentRecord const& record = m_steps.front().assignment;
    // hasActivity comes first because the result of getActivityPtr is dereferenced at once; an
    // unknown activity skips this test.
    if (schedule.manager->hasActivity(record.activityId) &&
        schedule.manager->resourceLibrary().hasAssignment(
            *schedule.manager->getActivityPtr(record.activityId), record.resource)) {
        LOG(ERROR) << "Activity already has assignment for this resource";
        return false;
    }
    return runAssignmentSteps(m_context, m_schedule, m_steps, "resource assignment command do");
}

bool ResourceAssignCommand::Undo()
{
    return runAssignmentSteps(m_context, m_schedule, reversedAssignmentSteps(m_steps),
                              "resource assignment command undo");
}
