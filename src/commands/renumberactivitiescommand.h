#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class ActivityManager;
class CommandContext;
class LayoutData;

// Gives many activities new IDs at once, also when the new IDs are a permutation of the old ones: every
// activity first moves to a fresh temporary ID. The network lines of every layout that shows the storepoint
// follow the activities to their new IDs.
class RenumberActivitiesCommand : public wxCommand {
public:
    using IdMap = std::unordered_map<boost::uuids::uuid, wxString, boost::hash<boost::uuids::uuid>>;
    using LineMap = std::unordered_map<wxString, int, boost::hash<wxString>>;

    RenumberActivitiesCommand(CommandContext* context, IdMap newIds);

    // The two-pass renaming; entries whose uuid names no activity are skipped.
    void renumber(ActivityManager& manager, IdMap const& ids) const;

    bool Do() override;
    bool Undo() override;

private:
    struct Lines {
        std::weak_ptr<LayoutData> layout;
        LineMap before;
        LineMap after;
    };

    bool apply(IdMap const& ids, bool forward, char const* reason);

    CommandContext* m_context;
    IdMap m_newIds;
    IdMap m_oldIds;
    std::vector<Lines> m_lines;
    BoundSchedule m_schedule;
};
