/*
 * Adds a copy of a text to the layout, selects it, and reverses both steps. The id from Do is kept
 * in m_id for Undo and for a redo. When the layout is shown, Do also remembers the earlier
 * selection, and Undo uses it to decide between selecting that text again and closing the text
 * pane.
 */
#include "commands/loosetextcreatecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/looseids.h"
#include "layout/layout.h"
#include "layout/looseimage.h"

namespace {

constexpr char const* looseTextCreateCommandName = "loose text create command";

} // namespace

LooseTextCreateCommand::LooseTextCreateCommand(LooseText const& text, CommandContext* context)
    : wxCommand(true, "Insert text"), m_text(std::make_shared<LooseText>(text)), m_context(context)
{
}

bool LooseTextCreateCommand::Do()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid loose text create command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseTextCreateCommandName);
    if (!schedule)
        return false;
    // The first Do passes -1 and gets a new id; a redo passes the id it had before.
    m_id = restoreLooseText(*schedule.layout, m_id, *m_text);
    if (m_id < 0) {
        LOG(ERROR) << "The layout refused the text of the loose text create command";
        return false;
    }
    if (schedule.isLayoutShown()) {
        // The earlier selection has to be read before the next line replaces it.
        m_previousSelection = m_context->selectedLooseText();
        m_context->setSelectedLooseText(m_id);
    }
    updateAndModify(m_context, 0x100, "loose text create command do");
    return true;
}

bool LooseTextCreateCommand::Undo()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid loose text create command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseTextCreateCommandName);
    if (!schedule)
        return false;
    bool const shown = schedule.isLayoutShown();
    // Deselecting comes before the deletion, so the selection does not name a text that is gone.
    if (shown)
        m_context->setSelectedLooseText(-1);
    schedule.layout->deleteLooseText(m_id);
    if (shown) {
        // Nothing was selected before the insert, so the pane is closed. The call is a toggle,
        // hence the test that the pane is shown: without it a closed pane would open.
        if (m_previousSelection != -1)
            m_context->setSelectedLooseText(m_previousSelection);
        else if (m_context->isDockPaneShown("loosetext"))
            m_context->toggleDockPane("loosetext");
    }
    updateAndModify(m_context, 0x100, "loose text create command undo");
    return true;
}
