/*
 * Takes one resource assignment away and can put it back, with the work held as a one-step list.
 * Do checks that the assignment is there before it runs the step; Undo runs the same list
 * reversed, so both directions go through runAssignmentSteps and the same bound schedule.
 */
#include "commands/resourceunassigncommand.h"

#include <glog/logging.h>

#include "model/activitymanager.h"

ResourceUnassignCommand::ResourceUnassignCommand(CommandContext* context,
                                                 ResourceAssignment const& assignment)
    : wxCommand(true, "Resource unassignment"),
      m_context(context), m_steps{AssignmentStep{AssignmentRecord::of(assignment), false}}
{
}

bool ResourceUnassignCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, "resource unassignment command");
    if (!schedule)
        return false;
    AssignmentRecord const& record = m_steps.front().assignment;
    // The activity is tested first because the second operand dereferences the pointer looked up
    // for it.
    if (!schedule.manager->hasActivity(record.activityId) ||
        !schedule.manager->resourceLibrary().hasAssignment(
            *schedule.manager->getActivityPtr(record.activityId), record.resource)) {
        LOG(ERROR) << "Activity does not have assignment for this resource";
        return false;
    }
    return runAssignmentSteps(m_context, m_schedule, m_steps, "resource unassignment command do");
}

bool ResourceUnassignCommand::Undo()
{
    return runAssignmentSteps(m_context, m_schedule, reversedAssignmentSteps(m_steps),
                              "resource unassignment command undo");
}
