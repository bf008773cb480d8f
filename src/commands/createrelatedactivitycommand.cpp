/*
 * Creates an activity, selects it, gives it codes and a network line, and then links it to others.
 * Do announces the new activity to the views before it adds relationships, and thins out
 * m_relationships as it goes, so that Undo and a later redo work from what is left. Undo runs
 * backwards through the same state: selection, relationships, activity, network lines.
 */
#include "commands/createrelatedactivitycommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/relationshiprules.h"
#include "commands/selectionrules.h"
#include "layout/layout.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* createRelatedActivityCommandName = "create related activity command";

void place(LayoutData& layout, wxString const& id,
           CreateRelatedActivityCommand::NetworkPlacement const& placement)
{
    if (placement.referenceId) {
        int const line = layout.getNetworkLine(*placement.referenceId);
        if (placement.insertLine) {
            layout.injectNetworkLines(line, 1, true);
            layout.setNetworkLine(id, line + 1);
        } else {
            layout.setNetworkLine(id, line);
        }
    }
    // This step runs after the reference step and can override it. The highest line is read only
    // now, so a line just inserted counts: if 9 is the highest, the activity goes to 10.
    if (placement.line == -1)
        layout.setNetworkLine(id, layout.getHighestNetworkLine() + 1);
    else
        layout.setNetworkLine(id, placement.line);
}

} // namespace

// Named as the Insert menu names the step: related when it joins the new activity to another.
CreateRelatedActivityCommand::CreateRelatedActivityCommand(
    Activity const& activity, std::vector<IndirectRelationship> const& relationships, CommandContext* context)
    : wxCommand(true, relationships.empty() ? "Create Activity" : "Create Related Activity"),
      m_valid(context && activity.getId() != "-1"), m_activity(m_valid ? activity : Activity("-1")),
      m_relationships(relationships), m_context(context)
{
}

bool CreateRelatedActivityCommand::Do()
{
    // The constructor stores an activity with ID "-1" in place of one it cannot use, and that ID
    // is refused here as well as m_valid.
    if (!m_valid || !m_context || m_activity.getId() == "-1") {
        LOG(ERROR) << "Invalid data in create related activity command Do";
        m_valid = false;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, createRelatedActivityCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // Codes, placement and relationships all refer to the activity by ID, so it has to exist
    // before them; if creation fails, none of them is attempted.
    if (!createAndSelectOnly(m_context, schedule, m_activity, createRelatedActivityCommandName))
        return false;
    for (auto const& codeValue : m_codes)
        manager.assignCode(m_activity.getId(), codeValue.first, codeValue.second);
    if (m_placement && schedule.layout) {
        // The whole map is saved, not just one entry, because inserting a line also shifts other
        // activities. It must be copied before place() runs, and each redo takes a fresh copy.
        m_savedLines = schedule.layout->networkLines;
        place(*schedule.layout, m_activity.getId(), *m_placement);
        schedule.layout->setModified(true);
    }
    modifyAndUpdate(m_context, 0x580C, "create related activity command do");

    // Erasing yields the next entry, so the iterator advances by hand only on the paths that keep
    // one. A relationship that fails does not fail the command, as the activity itself already
    // exists.
    for (auto entry = m_relationships.begin(); entry != m_relationships.end();) {
        boost::optional<Relationship> const direct = entry->resolve(manager);
        if (!direct) {
            entry = m_relationships.erase(entry);
            continue;
        }
        if (boost::optional<wxString> const refusal =
                relationshipRuleRefusal(*direct, FlagSentence::WithoutFullStop)) {
            m_context->showMessage(*refusal, "Cannot create relationship",
                                   CommandContext::MessageParent::None);
            ++entry;
            continue;
        }
        // The relationship actually created may differ from the one requested, so the entry is
        // overwritten with it below; Undo then resolves and deletes the one that was made.
        Relationship const relationship = reverseHammockPredecessor(*direct);
        if (manager.createRelationship(relationship, true) != 4) {
            entry = m_relationships.erase(entry);
            continue;
        }
        *entry = IndirectRelationship(relationship);
        ++entry;
    }
    modifyAndUpdate(m_context, 0x180D, "create related activity command do");
    m_valid = true;
    return true;
}

bool CreateRelatedActivityCommand::Undo()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid data in create related activity command Undo";
        m_valid = false;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, createRelatedActivityCommandName);
    if (!schedule)
        return false;
    // The selection is moved first, while the activity still exists, and relationships are deleted
    // before the activity because resolving them needs both ends.
    moveSelectionOffCreated(m_context, schedule, m_activity.getId());
    for (IndirectRelationship const& relationship : m_relationships) {
        if (boost::optional<Relationship> const direct = relationship.resolve(*schedule.manager))
            schedule.manager->deleteRelationship(*direct);
    }
    if (!schedule.manager->deleteActivity(m_activity.getId())) {
        LOG(ERROR) << "Could not delete activity in create related activity command Undo";
        m_valid = false;
        return false;
    }
    if (m_placement && schedule.layout) {
        schedule.layout->replaceNetworkLines(m_savedLines);
        schedule.layout->setModified(true);
    }
    modifyAndUpdate(m_context, 0x180C, "create related activity command undo");
    m_valid = true;
    modifyAndUpdate(m_context, 0x180D, "create related activity command undo");
    return true;
}
