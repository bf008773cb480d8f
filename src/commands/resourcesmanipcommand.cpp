/*
 * Removes, edits and adds resources in one undoable step. Do and Undo both check the whole change
 * against the library before touching it, then delete what leaves, exchange the contents of the
 * edited resources and add what arrives. Do records the assignments of the resources it removes,
 * and Undo uses those records to restore them. The edited pairs change sides with each run, so the
 * same exchange serves both directions.
 */
#include "commands/resourcesmanipcommand.h"

#include <algorithm>
#include <set>

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "model/activitymanager.h"
#include "model/resources.h"

namespace {

constexpr char const* resourcesManipulationCommandName = "resources manipulation command";

// The uuid settles equal names, so the order is definite.
bool byName(std::shared_ptr<Resource> const& a, std::shared_ptr<Resource> const& b)
{
    if (a->getName() != b->getName())
        return a->getName() < b->getName();
    return a->getUuid() < b->getUuid();
}

} // namespace

ResourcesManipCommand::ResourcesManipCommand(CommandContext* context,
                                             std::unordered_set<ResourcePtr> const& added,
                                             std::unordered_set<ResourcePtr> const& removed,
                                             std::unordered_map<ResourcePtr, ResourcePtr> const& edited)
    : wxCommand(true, "Resources modification"), m_context(context), m_added(added.begin(), added.end()),
      m_removed(removed.begin(), removed.end()), m_edited(edited.begin(), edited.end())
{
    // The sets and the map come in hash order; sorting makes the steps run in a repeatable order.
    std::sort(m_added.begin(), m_added.end(), byName);
    std::sort(m_removed.begin(), m_removed.end(), byName);
    std::sort(m_edited.begin(), m_edited.end(),
              [](auto const& a, auto const& b) { return byName(a.first, b.first); });
}

// The library's own Resource objects stay in place and swap contents with their partners, so a
// second call restores the first state.
void ResourcesManipCommand::exchangeEdited(ResourceLibrary const& library)
{
    // Every edited resource first leaves its name for one nobody holds, so that two resources exchanging
    // names, or one taking the name another gives up, never meet a name still in use.
    std::vector<Resource> formers;
    // Copied before the renaming below, so that the formers keep their real names.
    formers.reserve(m_edited.size());
    for (auto const& edit : m_edited)
        formers.push_back(*edit.first);
    unsigned serial = 0;
    for (auto const& edit : m_edited) {
        wxString parked;
        // The serial runs on across resources and skips names in use: Crane may get the suffix 0
        // and Crew the suffix 1.
        do
            parked = wxString::Format("%s\x1f%u", edit.first->getName(), serial++);
        while (library[parked]);
        edit.first->setName(parked);
    }
    for (std::size_t i = 0; i < m_edited.size(); ++i) {
        *m_edited[i].first = *m_edited[i].second;
        *m_edited[i].second = formers[i];
    }
}

bool ResourcesManipCommand::fitsLibrary(ResourceLibrary const& library, bool undoing) const
{
    // The names the library holds once the change is done (or undone) must stay unique, and every resource
    // that goes or changes must be the library's own; otherwise nothing is changed at all.
    std::vector<ResourcePtr> const& leaving = undoing ? m_added : m_removed;
    // Undoing swaps the roles of added and removed. The edited pairs need no such switch: first is
    // the library's resource and second the contents to come, in either direction.
    std::vector<ResourcePtr> const& arriving = undoing ? m_removed : m_added;
    std::set<Resource const*> replaced;
    for (ResourcePtr const& resource : leaving) {
        if (!resource || library[resource->getName()] != resource)
            return false;
        replaced.insert(resource.get());
    }
    for (auto const& edit : m_edited) {
        // The insert fails for a resource that is also leaving or is edited twice.
        if (!edit.first || !edit.second || library[edit.first->getName()] != edit.first ||
            !replaced.insert(edit.first.get()).second)
            return false;
    }
    std::set<wxString> names;
    // Names of untouched resources are taken. If Crane and Crew swap names, neither is in this set
    // and both new names fit; if Crane alone becomes Crew, Crew is still here and the change is
    // refused.
    for (ResourcePtr const& resource : library.resources()) {
        if (replaced.count(resource.get()) == 0)
            names.insert(resource->getName());
    }
    for (auto const& edit : m_edited) {
        if (!names.insert(edit.second->getName()).second)
            return false;
    }
    for (ResourcePtr const& resource : arriving) {
        if (!resource || !names.insert(resource->getName()).second)
            return false;
    }
    return true;
}

bool ResourcesManipCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, resourcesManipulationCommandName);
    if (!schedule)
        return false;
    bool const changes = !m_added.empty() || !m_removed.empty() ||
                         std::any_of(m_edited.begin(), m_edited.end(),
                                     [](auto const& edit) { return *edit.first != *edit.second; });
    if (!changes)
        return false;
    ResourceLibrary& library = schedule.manager->resourceLibrary();
    if (!fitsLibrary(library, false)) {
        LOG(ERROR) << "The resource changes do not fit the resource library; nothing was changed";
        return false;
    }
    // A repeated Do records the assignments afresh, as they are at that time.
    m_savedAssignments.clear();
    for (ResourcePtr const& resource : m_removed) {
        // Read before the resource is deleted. The raw pointer is a valid key because m_removed
        // keeps the resource alive.
        for (ResourceAssignment const& assignment : library.assignments(resource))
            m_savedAssignments[resource.get()].push_back(AssignmentRecord::of(assignment));
        library.deleteResource(resource);
    }
    // Runs after the deletions and before the additions, so an edited resource can take a removed
    // one's name and an added one can take a name given up by an edit.
    exchangeEdited(library);
    for (ResourcePtr const& resource : m_added)
        library.addResource(resource);
    modifyAndUpdate(m_context, 0x1804, "resources manipulation command do");
    return true;
}

bool ResourcesManipCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, resourcesManipulationCommandName);
    if (!schedule)
        return false;
    ResourceLibrary& library = schedule.manager->resourceLibrary();
    if (!fitsLibrary(library, true)) {
        LOG(ERROR) << "The resource changes cannot be undone on this resource library; nothing was changed";
        return false;
    }
    // Added resources leave first, as an edited or removed one may need its name back.
    for (ResourcePtr const& resource : m_added)
        library.deleteResource(resource);
    exchangeEdited(library);
    for (ResourcePtr const& resource : m_removed) {
        // The resource has to be in the library again before its assignments follow.
        library.addResource(resource);
        for (AssignmentRecord const& record : m_savedAssignments[resource.get()]) {
            // A record that yields no assignment on the present schedule is skipped, and the rest
            // are still restored.
            if (boost::optional<ResourceAssignment> const assignment = record.live(*schedule.manager))
                library.addAssignment(*assignment);
        }
    }
    modifyAndUpdate(m_context, 0x1804, "resources manipulation command undo");
    return true;
}
