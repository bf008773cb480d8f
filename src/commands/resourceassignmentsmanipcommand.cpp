/*
 * Turns three lists of assignment changes into one list of steps, which Do runs forward and Undo
 * runs reversed through the shared runner. A step that fails makes the runner take back those
 * before it.
 */
#include "commands/resourceassignmentsmanipcommand.h"

ResourceAssignmentsManipCommand::ResourceAssignmentsManipCommand(
    CommandContext* context, std::vector<ResourceAssignment> const& added,
    std::vector<ResourceAssignment> const& removed,
    std::vector<std::pair<ResourceAssignment, ResourceAssignment>> const& changed)
    : wxCommand(true, "Modify resource assignments"), m_context(context)
{
    for (ResourceAssignment const& assignment : removed)
        m_steps.push_back(AssignmentStep{AssignmentRecord::of(assignment), false});
    for (ResourceAssignment const& assignment : added)
        m_steps.push_back(AssignmentStep{AssignmentRecord::of(assignment), true});
    // A replaced assignment becomes a removal directly followed by an addition.
    for (auto const& change : changed) {
        m_steps.push_back(AssignmentStep{AssignmentRecord::of(change.first), false});
        m_steps.push_back(AssignmentStep{AssignmentRecord::of(change.second), true});
    }
}

bool ResourceAssignmentsManipCommand::Do()
{
    // An empty list would count as success in the runner and mark the document modified for
    // nothing.
    if (m_steps.empty())
        return false;
    return runAssignmentSteps(m_context, m_schedule, m_steps, "resource assignments manipulation command do");
}

bool ResourceAssignmentsManipCommand::Undo()
{
    return runAssignmentSteps(m_context, m_schedule, reversedAssignmentSteps(m_steps),
                              "resource assignments manipulation command undo");
}
