#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/assignmentrecord.h"
#include "commands/boundschedule.h"

class CommandContext;
class Resource;
class ResourceLibrary;

// What the resource library dialog changed: resources added, removed and edited. Edited resources exchange
// their field values with a holder of the new values, so assignments keep pointing at the same objects.
class ResourcesManipCommand : public wxCommand {
public:
    using ResourcePtr = std::shared_ptr<Resource>;

    ResourcesManipCommand(CommandContext* context, std::unordered_set<ResourcePtr> const& added,
                          std::unordered_set<ResourcePtr> const& removed,
                          std::unordered_map<ResourcePtr, ResourcePtr> const& edited);

    bool Do() override;
    bool Undo() override;

private:
    void exchangeEdited(ResourceLibrary const& library);
    bool fitsLibrary(ResourceLibrary const& library, bool undoing) const;

    CommandContext* m_context;
    // Kept in name order (then uuid), so that the library changes in the same order in every run.
    std::vector<ResourcePtr> m_added;
    std::vector<ResourcePtr> m_removed;
    std::vector<std::pair<ResourcePtr, ResourcePtr>> m_edited;
    std::map<Resource const*, std::vector<AssignmentRecord>> m_savedAssignments;
    BoundSchedule m_schedule;
};
