#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/resourceassignmentsteps.h"

class CommandContext;

// Replaces one resource assignment by another; a replacement that does not fit leaves the old one in place.
class ResourceAssignmentManipCommand : public wxCommand {
public:
    ResourceAssignmentManipCommand(CommandContext* context, ResourceAssignment const& oldAssignment,
                                   ResourceAssignment const& newAssignment);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    std::vector<AssignmentStep> m_steps;
    BoundSchedule m_schedule;
};
