#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"
#include "model/activity.h"

class CommandContext;

// Inserts one new activity with relationships that join it to existing activities.
class CreateRelatedActivityCommand : public wxCommand {
public:
    CreateRelatedActivityCommand(Activity const& activity,
                                 std::vector<IndirectRelationship> const& relationships,
                                 CommandContext* context);

    std::vector<IndirectRelationship> const& relationships() const { return m_relationships; }

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    Activity m_activity;
    // Shrinks by every relationship the schedule refused; those a type rule refused stay and are tried again.
    std::vector<IndirectRelationship> m_relationships;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
