#pragma once

#include <wx/cmdproc.h>

#include "commands/looseimagereplacement.h"

class CommandContext;
class LooseImage;

// Resizes a loose image; Undo puts back the image as it was under the same id.
class LooseImageSizeCommand : public wxCommand {
public:
    LooseImageSizeCommand(LooseImage const& newImage, int id, CommandContext* context);

    bool Do() override
    {
        return m_replacement.apply(true, "Invalid loose image size command", "loose image size command do");
    }
    bool Undo() override
    {
        return m_replacement.apply(false, "Invalid loose image size command",
                                   "loose image size command undo");
    }

private:
    LooseImageReplacement m_replacement;
};
