/*
 * Declares the undoable command for unassigning a single resource.
 */
#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/resourceassignmentsteps.h"

class CommandContext;

// Removes one resource assignment.
class ResourceUnassignCommand : public wxCommand {
public:
    ResourceUnassignCommand(CommandContext* context, ResourceAssignment const& assignment);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    // Holds one step from construction on; Do reads it with front().
    std::vector<AssignmentStep> m_steps;
    BoundSchedule m_schedule;
};
