/*
 * Swaps the image under one id between two private copies. The constructors fill m_old and m_new,
 * and apply installs one of them, so repeated undo and redo need no further bookkeeping. The
 * copies do not change after construction.
 */
#include "commands/looseimagereplacement.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "layout/layout.h"
#include "layout/looseimage.h"

LooseImageReplacement::LooseImageReplacement(LooseImage const& newImage, int id, CommandContext* context,
                                             char const* command)
    : m_id(id), m_new(std::make_unique<LooseImage>(newImage)), m_context(context)
{
    Schedule const schedule = m_schedule.resolve(context, command);
    // The old image is copied, so later changes to the layout's own object do not alter what Undo
    // restores.
    if (std::shared_ptr<LooseImage> const image = schedule ? schedule.layout->getLooseImage(id) : nullptr) {
        m_old = std::make_unique<LooseImage>(*image);
        m_valid = true;
    }
}

LooseImageReplacement::LooseImageReplacement(LooseImage const& newImage, int id, LooseImage const& oldImage,
                                             CommandContext* context)
    : m_valid(true), m_id(id), m_old(std::make_unique<LooseImage>(oldImage)),
      m_new(std::make_unique<LooseImage>(newImage)), m_context(context)
{
}

// Defined here because the header only forward-declares LooseImage, and unique_ptr needs the
// complete type to delete it.
LooseImageReplacement::~LooseImageReplacement() = default;

bool LooseImageReplacement::apply(bool forward, char const* invalidText, char const* reason)
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << invalidText;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, invalidText);
    // m_old may be null only when m_valid is false, which was ruled out above.
    if (!schedule || !schedule.layout->setLooseImage(m_id, forward ? *m_new : *m_old))
        return false;
    updateAndModify(m_context, 0x100, reason);
    return true;
}
