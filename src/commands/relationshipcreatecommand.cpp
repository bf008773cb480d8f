/*
 * Adds a list of relationships to the schedule as one undoable step. The constructor keeps them by
 * activity ID, and Do turns each back into a direct relationship, checks it against the type
 * rules, reverses it where needed and offers it to the activity manager. The manager's answer
 * decides whether the entry stays in the list. Undo deletes what is left there, and a repeated Do
 * starts from that shortened list.
 */
#include "commands/relationshipcreatecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/relationshiprules.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* relationshipCreateCommandName = "relationship create command";

// Called only for answers other than 4, which means the relationship was created. Anything but 0
// and 2 is reported as a loop.
wxString refusalText(int answer)
{
    switch (answer) {
    case 0:
        return "You cannot relate an activity to itself";
    case 2:
        return "The specified relationship already exists";
    default:
        return "The specified relationship would create a loop in the schedule which makes scheduling "
               "impossible";
    }
}

} // namespace

// Without a context the list stays empty and the command is invalid, so Do and Undo both return
// false.
RelationshipCreateCommand::RelationshipCreateCommand(std::vector<Relationship> const& relationships,
                                                     CommandContext* context, bool messages)
    : wxCommand(true, "New Relationship(s)"), m_valid(context != nullptr), m_messages(messages),
      m_context(context)
{
    if (m_valid)
        m_relationships = indirect(relationships);
}

bool RelationshipCreateCommand::Do()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid data in relationship create command";
        return false;
    }
    if (m_relationships.empty())
        return false;
    Schedule const schedule = m_schedule.resolve(m_context, relationshipCreateCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // The loop header does not advance: erase returns the next entry, and only an accepted
    // relationship moves the iterator on itself.
    for (auto entry = m_relationships.begin(); entry != m_relationships.end();) {
        boost::optional<Relationship> const direct = entry->resolve(manager);
        if (!direct) {
            if (m_messages)
                m_context->showMessage(
                    "One of the activities specified in this new relationship is not a valid activity",
                    "Could not create relationship", CommandContext::MessageParent::Frame);
            entry = m_relationships.erase(entry);
            continue;
        }
        // The rules see the relationship in the direction it was given, before any reversal.
        if (boost::optional<wxString> const refusal =
                relationshipRuleRefusal(*direct, FlagSentence::WithFullStop)) {
            m_context->showMessage(*refusal, "Cannot Create Relationship",
                                   CommandContext::MessageParent::None);
            entry = m_relationships.erase(entry);
            continue;
        }
        Relationship const relationship = reverseHammockPredecessor(*direct);
        int const answer = manager.createRelationship(relationship, true);
        if (answer != 4) {
            if (m_messages)
                m_context->showMessage(refusalText(answer), "Could not create relationship",
                                       CommandContext::MessageParent::Frame);
            entry = m_relationships.erase(entry);
            continue;
        }
        *entry = IndirectRelationship(asStored(relationship));
        ++entry;
    }
    // When every entry was refused the schedule is unchanged, and returning false keeps the
    // command processor from storing a step with nothing to undo.
    if (m_relationships.empty())
        return false;
    modifyAndUpdate(m_context, 0x180D, "relationship create command do");
    return true;
}

bool RelationshipCreateCommand::Undo()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid data in relationship create command Undo";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, relationshipCreateCommandName);
    if (!schedule)
        return false;
    // The entries were rewritten in stored form by Do, so a reversed relationship is deleted in
    // its reversed direction.
    for (IndirectRelationship const& relationship : m_relationships)
        schedule.manager->deleteRelationship(relationship.toDirect(*schedule.manager));
    modifyAndUpdate(m_context, 0x180D, "relationship create command undo");
    return true;
}
