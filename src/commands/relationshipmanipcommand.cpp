/*
 * Swaps one relationship for another as an undoable step. Do first checks the replacement without
 * touching the schedule, then deletes the old relationship and creates the new one, and puts the
 * old one back if the creation is refused. It also records the form in which the schedule keeps
 * the new relationship, and Undo depends on that record from a successful Do to find what it must
 * delete before it restores the old one.
 */
#include "commands/relationshipmanipcommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/relationshipretyping.h"
#include "commands/relationshiprules.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* relationshipManipCommandName = "relationship manip command";

} // namespace

RelationshipManipCommand::RelationshipManipCommand(Relationship const& oldRelationship,
                                                   Relationship const& newRelationship,
                                                   CommandContext* context)
    : wxCommand(true, "Change Relationship"), m_context(context), m_new(newRelationship),
      m_old(oldRelationship)
{
}

bool RelationshipManipCommand::Do()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid view in relationship manip command Do";
        return false;
    }
    // An unchanged relationship fails the command, which keeps an empty step out of the wxWidgets
    // undo history.
    if (m_new == m_old)
        return false;
    Schedule const schedule = m_schedule.resolve(m_context, relationshipManipCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    boost::optional<Relationship> const replacement = m_new.resolve(manager);
    if (!replacement)
        return false;
    if (boost::optional<wxString> const refusal =
            relationshipRuleRefusal(*replacement, FlagSentence::WithoutFullStop)) {
        m_context->showMessage(*refusal, "Cannot create relationship", CommandContext::MessageParent::None);
        return false;
    }
    // The old relationship must go first: a change of lag alone keeps the type, and the pair
    // cannot hold two of one type.
    if (!deleteIndirect(manager, m_old)) {
        LOG(ERROR) << "The relationship to change is not in the schedule in relationship manip command Do";
        return false;
    }
    // FS from hammock H to B is stored as SF from B to H, so Undo has to delete that form.
    m_created = IndirectRelationship(asStored(*replacement));
    if (!createIndirect(manager, m_new)) {
        LOG(ERROR) << "The changed relationship was refused in relationship manip command Do";
        createIndirect(manager, m_old);
        return false;
    }
    modifyAndUpdate(m_context, 0x180D, "relationship manipulation command do");
    return true;
}

bool RelationshipManipCommand::Undo()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid view in relationship manip command Undo";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, relationshipManipCommandName);
    if (!schedule)
        return false;
    deleteIndirect(*schedule.manager, m_created);
    createIndirect(*schedule.manager, m_old);
    modifyAndUpdate(m_context, 0x180D, "relationship manipulation command undo");
    return true;
}
