/*
 * Replaces an assignment with two steps, the removal of the old one and then the addition of the
 * new one, so the old one is out of the library when the new one arrives. Undo runs them reversed:
 * the new one is removed, then the old one added.
 */
#include "commands/resourceassignmentmanipcommand.h"

ResourceAssignmentManipCommand::ResourceAssignmentManipCommand(CommandContext* context,
                                                               ResourceAssignment const& oldAssignment,
                                                               ResourceAssignment const& newAssignment)
    : wxCommand(true, "Resource Manipulation"),
      m_context(context), m_steps{AssignmentStep{AssignmentRecord::of(oldAssignment), false},
                                  AssignmentStep{AssignmentRecord::of(newAssignment), true}}
{
}

bool ResourceAssignmentManipCommand::Do()
{
    return runAssignmentSteps(m_context, m_schedule, m_steps, "resource assignment manipulation command do");
}

bool ResourceAssignmentManipCommand::Undo()
{
    return runAssignmentSteps(m_context, m_schedule, reversedAssignmentSteps(m_steps),
                              "resource assignment manipulation command undo");
}
