/*
 * Deletes a list of relationships and creates them again on Undo. The requested list is never
 * changed, while Do notes in a second list the ones it really removed, and Undo works from that
 * one alone. A repeated Do goes through the whole request again.
 */
#include "commands/relationshipdeletecommand.h"

#include <glog/logging.h>

#include "commands/relationshipretyping.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* relationshipDeleteCommandName = "relationship delete command";

} // namespace

RelationshipDeleteCommand::RelationshipDeleteCommand(std::vector<Relationship> const& relationships,
                                                     CommandContext* context)
    : wxCommand(true, "Delete Relationship(s)"), m_relationships(indirect(relationships)), m_context(context)
{
}

bool RelationshipDeleteCommand::Do()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid data in relationship delete command Do";
        m_valid = false;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, relationshipDeleteCommandName);
    if (!schedule)
        return false;
    // Do runs again on redo, and entries left from the earlier run would be listed twice.
    m_deleted.clear();
    for (IndirectRelationship const& relationship : m_relationships) {
        // A relationship that could not be deleted is left out, so that Undo does not create one
        // this command never removed.
        if (deleteIndirect(*schedule.manager, relationship))
            m_deleted.push_back(relationship);
    }
    // Nothing deleted, nothing to undo.
    if (m_deleted.empty())
        return false;
    modifyAndUpdate(m_context, 0x180D, "relationship delete command do");
    m_valid = true;
    return true;
}

bool RelationshipDeleteCommand::Undo()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid data in relationship delete command Undo";
        m_valid = false;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, relationshipDeleteCommandName);
    if (!schedule)
        return false;
    for (IndirectRelationship const& relationship : m_deleted)
        createIndirect(*schedule.manager, relationship);
    modifyAndUpdate(m_context, 0x180D, "relationship delete command undo");
    m_valid = true;
    return true;
}
