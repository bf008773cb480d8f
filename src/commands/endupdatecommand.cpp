/*
 * Closes update mode on the project and moves the storepoint's data date to the proposed one, with
 * the menus switched to match. Do stores what Undo needs to reopen the update.
 */
#include "commands/endupdatecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "model/storepoint.h"

namespace {

constexpr char const* endUpdateCommandName = "end update command";

} // namespace

EndUpdateCommand::EndUpdateCommand(CommandContext* context)
    : wxCommand(true, "End Update"), m_context(context)
{
}

bool EndUpdateCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, endUpdateCommandName);
    if (!schedule)
        return false;
    if (!schedule.project->isUpdateMode()) {
        LOG(ERROR) << "No update to end in end update command Do";
        return false;
    }
    // Snapshot and branch are read before endUpdate() closes the update, so that Undo can hand the
    // same pair back.
    m_snapshot = schedule.project->beginUpdateSnapshot();
    m_branch = schedule.project->updateBranchUuid();
    schedule.project->endUpdate();
    // The old date must be saved before the next statement overwrites it.
    m_previousDataDate = schedule.storepoint->dataDate();
    schedule.storepoint->setDataDate(schedule.storepoint->proposedDataDate());
    m_context->switchToDesignGUI();
    modifyAndUpdate(m_context, 0x1804, "end update command do");
    return true;
}

bool EndUpdateCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, endUpdateCommandName);
    if (!schedule)
        return false;
    // Setting the mode again also lets a redo pass the isUpdateMode() test in Do.
    schedule.project->setUpdateMode(true);
    schedule.project->setBeginUpdateSnapshot(m_snapshot, m_branch);
    // The command gives up its own share of the snapshot; a redo fetches it from the project
    // again.
    m_snapshot.reset();
    schedule.storepoint->setDataDate(m_previousDataDate);
    m_context->switchToUpdateGUI();
    modifyAndUpdate(m_context, 0x1804, "end update command undo");
    return true;
}
