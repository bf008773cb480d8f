#include "commands/resourcesmanipcommand.h"

#include <algorithm>

#include "commands/commandcontext.h"
#include "model/activitymanager.h"
#include "model/resources.h"

namespace {

constexpr char const* commandName = "resources manipulation command";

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
    std::sort(m_added.begin(), m_added.end(), byName);
    std::sort(m_removed.begin(), m_removed.end(), byName);
    std::sort(m_edited.begin(), m_edited.end(),
              [](auto const& a, auto const& b) { return byName(a.first, b.first); });
}

void ResourcesManipCommand::exchangeEdited()
{
    for (auto const& edit : m_edited) {
        Resource const former(*edit.first);
        *edit.first = *edit.second;
        *edit.second = former;
    }
}

bool ResourcesManipCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, commandName);
    if (!schedule)
        return false;
    bool const changes = !m_added.empty() || !m_removed.empty() ||
                         std::any_of(m_edited.begin(), m_edited.end(),
                                     [](auto const& edit) { return *edit.first != *edit.second; });
    if (!changes)
        return false;
    ResourceLibrary& library = schedule.manager->resourceLibrary();
    m_savedAssignments.clear();
    for (ResourcePtr const& resource : m_removed) {
        for (ResourceAssignment const& assignment : library.assignments(resource))
            m_savedAssignments[resource.get()].push_back(AssignmentRecord::of(assignment));
        library.deleteResource(resource);
    }
    for (ResourcePtr const& resource : m_added)
        library.addResource(resource);
    exchangeEdited();
    modifyAndUpdate(m_context, 0x1804, "resources manipulation command do");
    return true;
}

bool ResourcesManipCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, commandName);
    if (!schedule)
        return false;
    ResourceLibrary& library = schedule.manager->resourceLibrary();
    exchangeEdited();
    for (ResourcePtr const& resource : m_added)
        library.deleteResource(resource);
    for (ResourcePtr const& resource : m_removed) {
        library.addResource(resource);
        for (AssignmentRecord const& record : m_savedAssignments[resource.get()]) {
            if (boost::optional<ResourceAssignment> const assignment = record.live(*schedule.manager))
                library.addAssignment(*assignment);
        }
    }
    modifyAndUpdate(m_context, 0x1804, "resources manipulation command undo");
    return true;
}
