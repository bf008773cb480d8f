/*
 * Puts a loose text or image into a layout under a wanted id where possible, and otherwise hands
 * it to the layout's own add method.
 */
#include "commands/looseids.h"

#include <memory>

#include "layout/layout.h"
#include "layout/looseimage.h"

int restoreLooseText(LayoutData& layout, int id, LooseText const& text)
{
    // A negative id means none was given yet, as on a create command's first Do.
    if (id < 0 || layout.hasLooseText(id) || !text.isValid())
        return layout.addLooseText(text);
    layout.looseTexts()[id] = std::make_shared<LooseText>(text);
    layout.setModified(true);
    return id;
}

int restoreLooseImage(LayoutData& layout, int id, LooseImage const& image)
{
    if (id < 0 || layout.getLooseImage(id) || !image.isValid())
        return layout.addLooseImage(image);
    layout.looseImages()[id] = std::make_shared<LooseImage>(image);
    layout.setModified(true);
    return id;
}
