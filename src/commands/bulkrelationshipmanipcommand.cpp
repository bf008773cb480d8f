/*
 * Applies a list of relationship replacements and then a list of deletions, noting for each step
 * whether it took effect. Do fails if none did, and otherwise updates the views once for the whole
 * batch. Undo follows those notes in reverse: the deleted relationships are created again first,
 * then the replacements are unwound. Do has to run before Undo, because it sizes and fills the
 * flags Undo reads.
 */
#include "commands/bulkrelationshipmanipcommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/relationshipretyping.h"
#include "commands/relationshiprules.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* bulkRelationshipManipCommandName = "bulk relationship manip command";

} // namespace

BulkRelationshipManipCommand::BulkRelationshipManipCommand(
    CommandContext* context, std::vector<std::pair<Relationship, Relationship>> const& changes,
    std::vector<Relationship> const& deletions)
    : wxCommand(true, "Change Relationships"), m_context(context), m_deletions(indirect(deletions))
{
    for (auto const& change : changes)
        m_changes.push_back(Change{IndirectRelationship(change.first), IndirectRelationship(change.second)});
}

bool BulkRelationshipManipCommand::Do()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid view in bulk relationship manip command Do";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, bulkRelationshipManipCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    bool changed = false;
    for (Change& change : m_changes) {
        // The two outcomes are noted separately: if the old relationship is deleted but its
        // replacement is not created, Undo only puts the old one back.
        change.deleted = deleteIndirect(manager, change.old);
        boost::optional<Relationship> const replacement = change.replacement.resolve(manager);
        change.created = replacement && manager.createRelationship(*replacement, true) == 4;
        // Undo deletes by this record, so it has to match the relationship as stored, which may
        // differ from the one requested.
        if (change.created)
            change.replacement = IndirectRelationship(asStored(*replacement));
        changed = changed || change.deleted || change.created;
    }
    // Sized anew on each run, so flags from an earlier Do cannot mislead Undo.
    m_deleted.assign(m_deletions.size(), false);
    for (std::size_t i = 0; i < m_deletions.size(); ++i) {
        m_deleted[i] = deleteIndirect(manager, m_deletions[i]);
        changed = changed || m_deleted[i];
    }
    if (!changed)
        return false;
    modifyAndUpdate(m_context, 0x180D, "bulk relationship manipulation command do");
    return true;
}

bool BulkRelationshipManipCommand::Undo()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid view in bulk relationship manip command Undo";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, bulkRelationshipManipCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    for (std::size_t i = 0; i < m_deletions.size(); ++i) {
        if (m_deleted[i])
            createIndirect(manager, m_deletions[i]);
    }
    // Last first, so that a chain of changes through the same pair unwinds in the right order.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        // For A to B followed by B to C, the second change removes C and gives B back, and only
        // then can the first remove B and restore A.
        if (change->created)
            deleteIndirect(manager, change->replacement);
        if (change->deleted)
            createIndirect(manager, change->old);
    }
    modifyAndUpdate(m_context, 0x180D, "bulk relationship manipulation command undo");
    return true;
}
