#include "commands/activitydeletecommand.h"

#include <algorithm>

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/relationshipretyping.h"
#include "model/resources.h"

namespace {

constexpr char const* commandName = "activity delete command";

} // namespace

ActivityDeleteCommand::ActivityDeleteCommand(std::vector<Activity const*> const& activities,
                                             CommandContext* context)
    : wxCommand(true, "Delete Activities"), m_context(context)
{
    for (Activity const* activity : activities) {
        if (activity && std::find(m_ids.begin(), m_ids.end(), activity->getId()) == m_ids.end())
            m_ids.push_back(activity->getId());
    }
}

bool ActivityDeleteCommand::Do()
{
    m_deleted.clear();
    m_relationships.clear();
    m_codes.clear();
    m_calendars.clear();
    m_assignments.clear();
    if (!m_context)
        return false;
    Schedule const schedule = m_schedule.resolve(m_context, commandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;

    std::vector<Activity const*> found;
    for (wxString const& id : m_ids) {
        if (manager.hasActivity(id))
            found.push_back(*manager.getActivityPtr(id));
    }
    if (found.empty()) {
        LOG(INFO) << "Activity delete command finds none of its activities";
        return false;
    }
    // A relationship between two deleted activities is listed by both; keeping it once spares Undo a refusal.
    for (IndirectRelationship const& relationship : indirect(manager.getActivityRelationships(found))) {
        if (std::find(m_relationships.begin(), m_relationships.end(), relationship) == m_relationships.end())
            m_relationships.push_back(relationship);
    }
    m_codes = manager.getActivityCodeAssignments(found);
    for (Activity const* activity : found) {
        m_deleted.push_back(*activity);
        if (!manager.usesDefaultCalendar(activity))
            m_calendars.emplace_back(activity->getId(), manager.assignedCalendar(activity));
        for (ResourceAssignment const& assignment : manager.resourceLibrary().assignments(activity))
            m_assignments.push_back(AssignmentRecord::of(assignment));
        manager.deleteActivity(activity->getId());
    }
    modifyAndUpdate(m_context, 0x180D, "activity delete command do");
    return true;
}

bool ActivityDeleteCommand::Undo()
{
    if (!m_context) {
        LOG(ERROR) << "Null view in delete command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, commandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    for (Activity const& snapshot : m_deleted) {
        Activity const* const created = manager.createActivity(snapshot);
        if (created && schedule.isShown())
            m_context->selectActivity(created);
    }
    for (AssignmentRecord const& record : m_assignments) {
        if (boost::optional<ResourceAssignment> const assignment = record.live(manager))
            manager.resourceLibrary().addAssignment(*assignment);
    }
    for (auto const& entry : m_codes) {
        manager.unassignAllCodes(entry.first);
        manager.assignActivityCodes(entry.first, entry.second);
    }
    std::vector<ActivityManager::CalendarPtr> const& calendars = manager.getCalendars();
    for (auto const& entry : m_calendars) {
        // A calendar removed from the schedule meanwhile is not brought back through an activity.
        if (manager.hasActivity(entry.first) &&
            std::find(calendars.begin(), calendars.end(), entry.second) != calendars.end())
            manager.assignCalendar(*manager.getActivityPtr(entry.first), entry.second);
    }
    for (IndirectRelationship const& relationship : m_relationships)
        createIndirect(manager, relationship);
    modifyAndUpdate(m_context, 0x180D, "activity delete command undo");
    return true;
}
