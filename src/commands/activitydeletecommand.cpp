#include "commands/activitydeletecommand.h"

#include <algorithm>
#include <unordered_set>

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
    // A set beside the list: a Select All hands over every activity of a big schedule.
    std::unordered_set<wxString, ActivityManager::WxStringHash> given;
    given.reserve(activities.size());
    m_ids.reserve(activities.size());
    for (Activity const* activity : activities) {
        if (activity && given.insert(activity->getId()).second)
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
    // In the schedule's own order: deleting every activity and creating them again in this order gives the
    // schedule back in the order it had, whatever order the caller listed them in.
    std::sort(found.begin(), found.end(), [&manager](Activity const* a, Activity const* b) {
        return manager.findActivity(a) < manager.findActivity(b);
    });
    if (found.empty()) {
        LOG(INFO) << "Activity delete command finds none of its activities";
        return false;
    }
    // A relationship between two deleted activities is listed by both; keeping it once spares Undo a refusal.
    // Compared as they stand (one schedule holds one activity per ID), before any becomes its record of IDs.
    std::vector<Relationship> const listed = manager.getActivityRelationships(found);
    std::unordered_set<Relationship, RelationshipHash> seen;
    seen.reserve(listed.size());
    m_relationships.reserve(listed.size());
    for (Relationship const& relationship : listed) {
        if (seen.insert(relationship).second)
            m_relationships.emplace_back(relationship);
    }
    // Reserved whole: the records hold strings and maps that a growing vector would copy over and over.
    m_codes.reserve(found.size());
    m_assignments.reserve(std::min(found.size(), manager.resourceLibrary().assignmentCount()));
    for (Activity const* activity : found) {
        ActivityManager::CodeValueMap codes = manager.getAssignedCodes(activity->getId());
        if (!codes.empty())
            m_codes.emplace_back(activity->getId(), std::move(codes));
        if (!manager.usesDefaultCalendar(activity))
            m_calendars.emplace_back(activity->getId(), manager.assignedCalendar(activity));
        for (ResourceAssignment const& assignment : manager.resourceLibrary().assignments(activity))
            m_assignments.push_back(AssignmentRecord::of(assignment));
    }
    // All at once, so that the cost accounts, the selection and the view hear one removal; the activities
    // come back whole and are kept as they are instead of as copies.
    m_deleted = manager.deleteActivities(found);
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
    for (std::unique_ptr<Activity>& deleted : m_deleted) {
        Activity const* const created = manager.createActivity(deleted);
        if (created && schedule.isShown())
            m_context->selectActivity(created);
    }
    // Those the schedule took belong to it now; one it refused (its ID or uuid taken meanwhile) stays out.
    m_deleted.clear();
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
