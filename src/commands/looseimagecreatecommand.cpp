/*
 * Adds a copy of an image to the layout and takes it out again. Do stores the id it obtained in
 * m_id, which Undo deletes and a redo asks for again. The selection is touched only while the
 * layout is shown.
 */
#include "commands/looseimagecreatecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/looseids.h"
#include "layout/layout.h"
#include "layout/looseimage.h"

namespace {

constexpr char const* looseImageCreateCommandName = "loose image create command";

} // namespace

LooseImageCreateCommand::LooseImageCreateCommand(LooseImage const& image, CommandContext* context)
    : wxCommand(true, "Insert image"), m_image(std::make_unique<LooseImage>(image)), m_context(context)
{
}

bool LooseImageCreateCommand::Do()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid loose image create command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseImageCreateCommandName);
    if (!schedule)
        return false;
    // On the first Do m_id is -1, so the layout picks the id; a redo passes the id from the run
    // before.
    m_id = restoreLooseImage(*schedule.layout, m_id, *m_image);
    if (m_id < 0)
        return false;
    // With the layout hidden this stays -1, which tells Undo that there is no selection to bring
    // back.
    m_previousSelection = schedule.isLayoutShown() ? m_context->setSelectedLooseImage(m_id) : -1;
    updateAndModify(m_context, 0x100, "loose image create command do");
    return true;
}

bool LooseImageCreateCommand::Undo()
{
    if (!m_context) {
        LOG(ERROR) << "Invalid loose image create command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseImageCreateCommandName);
    if (!schedule)
        return false;
    // The selection goes first, so that it does not point at an image that is already deleted.
    if (schedule.isLayoutShown())
        m_context->deselectLooseImage();
    schedule.layout->deleteLooseImage(m_id);
    if (schedule.isLayoutShown() && m_previousSelection != -1)
        m_context->setSelectedLooseImage(m_previousSelection);
    updateAndModify(m_context, 0x100, "loose image create command undo");
    return true;
}
