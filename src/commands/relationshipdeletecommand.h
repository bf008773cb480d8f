#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"

class CommandContext;

// Deletes relationships; Undo creates again those the Do deleted.
class RelationshipDeleteCommand : public wxCommand {
public:
    RelationshipDeleteCommand(std::vector<Relationship> const& relationships, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid = true;
    std::vector<IndirectRelationship> m_relationships;
    // Those the last Do found and deleted.
    std::vector<IndirectRelationship> m_deleted;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
