/*
 * Declares an undoable command that keeps its work as a step for the shared runner in
 * resourceassignmentsteps.h.
 */
#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/resourceassignmentsteps.h"

class CommandContext;

// Adds one resource assignment.
class ResourceAssignCommand : public wxCommand {
public:
    ResourceAssignCommand(CommandContext* context, ResourceAssignment const& assignment);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    // Filled at construction; Do reads the first element.
    std::vector<AssignmentStep> m_steps;
    BoundSchedule m_schedule;
};
