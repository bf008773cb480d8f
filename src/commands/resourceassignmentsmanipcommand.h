#pragma once

#include <utility>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/resourceassignmentsteps.h"

class CommandContext;

// What the assignment pane changed: assignments removed, added and replaced, all or none of them.
class ResourceAssignmentsManipCommand : public wxCommand {
public:
    ResourceAssignmentsManipCommand(
        CommandContext* context, std::vector<ResourceAssignment> const& added,
        std::vector<ResourceAssignment> const& removed,
        std::vector<std::pair<ResourceAssignment, ResourceAssignment>> const& changed);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    std::vector<AssignmentStep> m_steps;
    BoundSchedule m_schedule;
};
