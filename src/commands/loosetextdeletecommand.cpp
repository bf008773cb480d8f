/*
 * Removes a text from the layout and restores it from a copy made at construction. Without a text
 * under the given id, the command stays invalid and both directions log an error and fail. Do and
 * Undo adjust the selection only when the layout is shown.
 */
#include "commands/loosetextdeletecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/looseids.h"
#include "layout/layout.h"
#include "layout/looseimage.h"

namespace {

constexpr char const* looseTextDeleteCommandName = "loose text delete command";

} // namespace

LooseTextDeleteCommand::LooseTextDeleteCommand(int id, CommandContext* context)
    : wxCommand(true, "Delete text"), m_id(id), m_context(context)
{
    Schedule const schedule = m_schedule.resolve(context, looseTextDeleteCommandName);
    // hasLooseText is asked first, so getLooseText is called just for an id that exists.
    if (schedule && schedule.layout->hasLooseText(id)) {
        m_text = std::make_shared<LooseText>(schedule.layout->getLooseText(id));
        m_valid = true;
    }
}

bool LooseTextDeleteCommand::Do()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid loose text delete command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseTextDeleteCommandName);
    // Other changes may have removed the text since construction; returning false here leaves both
    // layout and selection as they were.
    if (!schedule || !schedule.layout->hasLooseText(m_id))
        return false;
    // Clears the selection while the text still exists; -1 stands for no selection.
    if (schedule.isLayoutShown())
        m_context->setSelectedLooseText(-1);
    schedule.layout->deleteLooseText(m_id);
    updateAndModify(m_context, 0x100, "loose text delete command do");
    return true;
}

bool LooseTextDeleteCommand::Undo()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid loose text delete command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseTextDeleteCommandName);
    if (!schedule)
        return false;
    int const id = restoreLooseText(*schedule.layout, m_id, *m_text);
    if (id < 0)
        return false;
    // The text may have come back under a different id when its own was taken. Keeping the new id
    // lets a redo delete the right text.
    m_id = id;
    if (schedule.isLayoutShown())
        m_context->setSelectedLooseText(m_id);
    updateAndModify(m_context, 0x100, "loose text delete command undo");
    return true;
}
