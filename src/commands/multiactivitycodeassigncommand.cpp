/*
 * Gives a set of code values to a list of activities and restores their earlier codes on Undo. Do
 * works in two passes: the first records each activity's codes and looks for a difference, the
 * second assigns. Undo relies on m_previous for the old codes and on m_created for the values that
 * the assignment added.
 */
#include "commands/multiactivitycodeassigncommand.h"

#include "commands/commandcontext.h"
#include "model/activitycode.h"

namespace {

constexpr char const* multipleActivityCodeAssignmentCommandName = "multiple activity code assignment command";

// Tells whether the assigned codes already include each wanted value; codes outside values are
// ignored.
bool holdsAll(ActivityManager::CodeValueMap const& assigned, ActivityManager::CodeValueMap const& values)
{
    for (auto const& value : values) {
        auto const found = assigned.find(value.first);
        // A code missing from the map counts as unassigned, so asking for the unassigned value on
        // such a code is no change.
        wxString const current = found == assigned.end() ? ActivityCode::s_unassignedString : found->second;
        if (current != value.second)
            return false;
    }
    return true;
}

} // namespace

MultiActivityCodeAssignCommand::MultiActivityCodeAssignCommand(std::vector<Activity const*> const& activities,
                                                               CodeValues const& codeToValue,
                                                               CommandContext* context)
    : wxCommand(true, "Activity code assignment"), m_context(context),
      m_values(codeToValue.begin(), codeToValue.end())
{
    // IDs are kept instead of the pointers, which other commands can make stale by re-creating
    // activities.
    for (Activity const* activity : activities)
        m_ids.push_back(activity->getId());
}

bool MultiActivityCodeAssignCommand::Do()
{
    m_previous.clear();
    m_created.clear();
    Schedule const schedule = m_schedule.resolve(m_context, multipleActivityCodeAssignmentCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    bool changes = false;
    for (wxString const& id : m_ids) {
        // This pass finishes before the first assignment, so an ID listed twice still records its
        // original codes.
        m_previous[id] = manager.getAssignedCodes(id);
        changes = changes || (manager.hasActivity(id) && !holdsAll(m_previous[id], m_values));
    }
    // Nothing would change, so false keeps an empty step off the undo list.
    if (!changes)
        return false;
    bool first = true;
    for (wxString const& id : m_ids) {
        ActivityManager::CodeValueMap const created = manager.assignActivityCodes(id, m_values);
        // Each activity gets the same values, so those new to their codes are taken from the first
        // call's result.
        if (first)
            m_created = created;
        first = false;
    }
    modifyAndUpdate(m_context, 0x590C, "multiple activity code assignment command do");
    return true;
}

bool MultiActivityCodeAssignCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, multipleActivityCodeAssignmentCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    for (auto const& previous : m_previous) {
        // Clearing first matters: a code the activity did not have before is absent from the saved
        // map, and assigning alone would leave it in place.
        manager.unassignAllCodes(previous.first);
        manager.assignActivityCodes(previous.first, previous.second);
    }
    // The added values are deleted after the activities have gone back to their old ones.
    for (auto const& created : m_created)
        manager.deleteActivityCodeValue(created.first, created.second);
    modifyAndUpdate(m_context, 0x590C, "multiple activity code assignment command undo");
    return true;
}
