/*
 * Removes an image from the layout and can bring it back from a private copy. The constructor
 * takes that copy while the image still exists, and m_valid records whether it succeeded. Do and
 * Undo both refuse to run without it. The id can change on Undo, so m_id is the link between one
 * run and the next.
 */
#include "commands/looseimagedeletecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/looseids.h"
#include "layout/layout.h"
#include "layout/looseimage.h"

namespace {

constexpr char const* looseImageDeleteCommandName = "loose image delete command";

} // namespace

LooseImageDeleteCommand::LooseImageDeleteCommand(int id, CommandContext* context)
    : wxCommand(true, "Delete image"), m_id(id), m_context(context)
{
    Schedule const schedule = m_schedule.resolve(context, looseImageDeleteCommandName);
    // getLooseImage gives null for an id the layout does not have; the command then stays invalid
    // and m_image empty.
    if (std::shared_ptr<LooseImage> const image = schedule ? schedule.layout->getLooseImage(id) : nullptr) {
        m_image = std::make_unique<LooseImage>(*image);
        m_valid = true;
    }
}

bool LooseImageDeleteCommand::Do()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid loose image delete command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseImageDeleteCommandName);
    // The image may have gone since the command was built, so its presence is tested again before
    // the selection is touched.
    if (!schedule || !schedule.layout->getLooseImage(m_id))
        return false;
    if (schedule.isLayoutShown())
        m_context->deselectLooseImage();
    schedule.layout->deleteLooseImage(m_id);
    updateAndModify(m_context, 0x100, "loose image delete command do");
    return true;
}

bool LooseImageDeleteCommand::Undo()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid loose image delete command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseImageDeleteCommandName);
    if (!schedule)
        return false;
    int const id = restoreLooseImage(*schedule.layout, m_id, *m_image);
    if (id < 0)
        return false;
    // If the old id was taken, the image came back under another one, and a redo must delete that
    // one.
    m_id = id;
    if (schedule.isLayoutShown())
        m_context->setSelectedLooseImage(m_id);
    updateAndModify(m_context, 0x100, "loose image delete command undo");
    return true;
}
