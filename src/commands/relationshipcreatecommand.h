#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"

class CommandContext;

// Creates relationships under the milestone and flag rules, turning around those that start at a hammock.
// Refused ones are dropped, so after a Do the list holds exactly what the schedule gained, as it holds it.
class RelationshipCreateCommand : public wxCommand {
public:
    // With messages set, the schedule's refusals are shown too; the type rules' refusals always are.
    RelationshipCreateCommand(std::vector<Relationship> const& relationships, CommandContext* context,
                              bool messages);

    std::vector<IndirectRelationship> const& relationships() const { return m_relationships; }

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    bool m_messages;
    std::vector<IndirectRelationship> m_relationships;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
