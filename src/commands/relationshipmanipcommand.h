#pragma once

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"

class CommandContext;

// Replaces one relationship by another (a new type or lag). A replacement the schedule refuses (the pair
// already has one of that type, or it would close a loop) leaves the old relationship and fails.
class RelationshipManipCommand : public wxCommand {
public:
    RelationshipManipCommand(Relationship const& oldRelationship, Relationship const& newRelationship,
                             CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    IndirectRelationship m_new;
    IndirectRelationship m_old;
    // The new relationship as the schedule stores it.
    IndirectRelationship m_created;
    BoundSchedule m_schedule;
};
