#pragma once

#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/optional.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"
#include "model/activity.h"
#include "model/activitymanager.h"

class CommandContext;

// Inserts one new activity with relationships that join it to existing activities, optionally with the code
// values it takes over and its place in the network diagram, so that one Undo takes all of it back.
class CreateRelatedActivityCommand : public wxCommand {
public:
    // Where the new activity goes among the network lines of the bound layout. With a reference: on the
    // reference's line, or, with insertLine, on a new line opened just below it (the lines below move down
    // one). Then line -1 puts it one below the highest line in use, 0 or more on that line, and any other
    // negative value keeps what the reference chose.
    struct NetworkPlacement {
        boost::optional<wxString> referenceId;
        bool insertLine = false;
        int line = -2;
    };

    CreateRelatedActivityCommand(Activity const& activity,
                                 std::vector<IndirectRelationship> const& relationships,
                                 CommandContext* context);

    std::vector<IndirectRelationship> const& relationships() const { return m_relationships; }
    // Values of codes the schedule has; assigned right after the activity is created.
    void setCodeValues(ActivityManager::CodeValueMap const& codes) { m_codes = codes; }
    void setNetworkPlacement(NetworkPlacement const& placement) { m_placement = placement; }

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    Activity m_activity;
    // Shrinks by every relationship the schedule refused; those a type rule refused stay and are tried again.
    std::vector<IndirectRelationship> m_relationships;
    ActivityManager::CodeValueMap m_codes;
    boost::optional<NetworkPlacement> m_placement;
    // The bound layout's lines before the placement, put back whole by Undo.
    std::unordered_map<wxString, int, boost::hash<wxString>> m_savedLines;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
