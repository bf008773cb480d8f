#pragma once

#include <utility>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"

class CommandContext;

// Many replacements and deletions of relationships in one step, as the relationship editor submits them.
// Undo takes back exactly the steps that took effect, so a replacement the schedule refused never costs a
// relationship that was there before.
class BulkRelationshipManipCommand : public wxCommand {
public:
    BulkRelationshipManipCommand(CommandContext* context,
                                 std::vector<std::pair<Relationship, Relationship>> const& changes,
                                 std::vector<Relationship> const& deletions);

    bool Do() override;
    bool Undo() override;

private:
    struct Change {
        IndirectRelationship old;
        IndirectRelationship replacement;
        bool deleted = false;
        bool created = false;
    };

    CommandContext* m_context;
    std::vector<Change> m_changes;
    std::vector<IndirectRelationship> m_deletions;
    std::vector<bool> m_deleted;
    BoundSchedule m_schedule;
};
