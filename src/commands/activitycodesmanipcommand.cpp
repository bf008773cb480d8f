/*
 * Applies one batch of edits to a schedule's activity codes and takes it back as a whole. Do
 * copies the codes and the assignment table, then deletes, renames, adds and orders, in that
 * sequence. Undo does not reverse the edits one by one: it clears the assignments, puts the copied
 * code list back and assigns again from the copied table, so it depends on the snapshot of the
 * last Do. Both finish through afterChange, which brings the layout, the editor and the views up
 * to date.
 */
#include "commands/activitycodesmanipcommand.h"

#include <map>
#include <set>

#include "commands/commandcontext.h"
#include "layout/layout.h"

namespace {

constexpr char const* activityCodesManipulationCommandName = "activity codes manipulation command";

} // namespace

ActivityCodesManipCommand::ActivityCodesManipCommand(
    CommandContext* context, NameMap const& renamedCodes, ValueRenames const& renamedValues,
    Names const& deletedCodes, NamesByCode const& deletedValues, Names const& newCodes,
    NamesByCode const& newValues, Descriptions const& codeDescriptions,
    ValueDescriptions const& valueDescriptions, NamesByCode const& valueOrdering)
    : wxCommand(true, "Activity Codes modification"), m_context(context), m_renamedCodes(renamedCodes),
      m_renamedValues(renamedValues), m_deletedCodes(deletedCodes), m_deletedValues(deletedValues),
      m_newCodes(newCodes), m_newValues(newValues), m_codeDescriptions(codeDescriptions),
      m_valueDescriptions(valueDescriptions), m_valueOrdering(valueOrdering)
{
}

bool ActivityCodesManipCommand::changesSomething(ActivityManager const& manager) const
{
    // A pair that maps a name to itself is no change: Area to Area is passed over, Area to Zone
    // counts.
    for (auto const& rename : m_renamedCodes) {
        if (rename.first != rename.second)
            return true;
    }
    for (auto const& code : m_renamedValues) {
        for (auto const& rename : code.second) {
            if (rename.first != rename.second)
                return true;
        }
    }
    if (!m_deletedCodes.empty() || !m_newCodes.empty())
        return true;
    // A code can be listed with no values at all, so a map that is not empty proves nothing yet.
    for (auto const& code : m_deletedValues) {
        if (!code.second.empty())
            return true;
    }
    for (auto const& code : m_newValues) {
        if (!code.second.empty())
            return true;
    }
    ActivityManager::CodeOrdering current;
    manager.getActivityCodeValueOrdering(current);
    for (auto const& ordering : m_valueOrdering) {
        // An ordering for a code the schedule lacks is passed over here; if the code is new or
        // renamed, the tests above have already returned true.
        auto const found = current.find(ordering.first);
        if (found != current.end() && found->second != ordering.second)
            return true;
    }
    // The descriptions are not compared, so a difference in them alone makes no step.
    return false;
}

bool ActivityCodesManipCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, activityCodesManipulationCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // The dialog submits even when nothing changed; such a step is not recorded.
    if (!changesSomething(manager))
        return false;
    // The snapshot has to precede the first edit. It holds copies of the codes, not the shared
    // pointers, so the edits below cannot reach it; clearing it first lets a redo start afresh.
    m_savedCodes.clear();
    for (auto const& code : manager.getActivityCodes())
        m_savedCodes.push_back(*code);
    m_savedAssignments = manager.getAllActivityCodeAssignments();

    // Runs before the renames, so codes and values are named here as they were before them. It
    // also frees names: with B deleted first, A can be renamed to B.
    for (auto const& code : m_deletedValues) {
        for (wxString const& value : code.second)
            manager.deleteActivityCodeValue(code.first, value);
    }
    for (wxString const& code : m_deletedCodes)
        manager.deleteActivityCode(code);
    manager.renameActivityCodes(ActivityManager::RenameMap(m_renamedCodes.begin(), m_renamedCodes.end()));
    // The codes already carry their new names, so the outer key must be the new one: after Area
    // becomes Zone, its value renames belong under Zone.
    for (auto const& code : m_renamedValues)
        manager.renameActivityCodeValues(code.first,
                                         ActivityManager::RenameMap(code.second.begin(), code.second.end()));
    for (wxString const& code : m_newCodes)
        manager.addNewCode(code);
    // Follows the new codes, because a value may belong to a code added just above.
    for (auto const& code : m_newValues) {
        for (wxString const& value : code.second)
            manager.addNewValue(code.first, value);
    }
    // Comes last, since the ordering may name values that were only now renamed or added.
    manager.setActivityCodeValueOrdering(
        ActivityManager::CodeOrdering(m_valueOrdering.begin(), m_valueOrdering.end()));
    afterChange(schedule, "activity codes manipulation command do");
    return true;
}

bool ActivityCodesManipCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, activityCodesManipulationCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // Every ID that holds an assignment now or held one before, in a fixed order.
    std::set<wxString> ids;
    for (wxString const& id : manager.getAllActivityCodeAssignments().ids())
        ids.insert(id);
    for (wxString const& id : m_savedAssignments.ids())
        ids.insert(id);
    // The IDs assigned now matter as much as the saved ones: an activity that gained its first
    // value after the snapshot must end with none.
    for (wxString const& id : ids)
        manager.unassignAllCodes(id);
    manager.setActivityCodes(m_savedCodes);
    for (wxString const& id : ids) {
        CodeAssignmentTable::Row const* saved = m_savedAssignments.row(id);
        // An activity without a saved row stays unassigned, and one no longer in the schedule is
        // skipped.
        if (saved == nullptr || !manager.hasActivity(id))
            continue;
        ActivityManager::CodeValueMap values;
        // A row holds numbers of the saved table, so the names must be read from that table and
        // not from the manager's present one.
        for (auto const& [code, value] : *saved)
            values.emplace(m_savedAssignments.codeName(code), m_savedAssignments.valueName(value));
        manager.assignCodes(id, values);
    }
    afterChange(schedule, "activity codes manipulation command undo");
    return true;
}

void ActivityCodesManipCommand::afterChange(Schedule const& schedule, char const* reason)
{
    m_context->modify(true);
    schedule.layout->syncCodes();
    // The activity editor and the panes are left alone when another schedule is on show.
    if (schedule.isShown()) {
        m_context->syncActivityEditorCodes(true);
        m_context->refitPanes();
    }
    m_context->updateAllViews(0x180C, reason);
}
