/*
 * Wraps a LooseImageReplacement as an undoable command, with Do applying the new image and Undo
 * the old one.
 */
#pragma once

#include <wx/cmdproc.h>

#include "commands/looseimagereplacement.h"

class CommandContext;
class LooseImage;

// Moves a loose image; Undo puts back the image as it was under the same id.
class LooseImageManipCommand : public wxCommand {
public:
    LooseImageManipCommand(LooseImage const& newImage, int id, CommandContext* context);
    // For a caller that already holds the old image: the layout is not read here, so a wrong id
    // shows up only when Do runs.
    LooseImageManipCommand(LooseImage const& newImage, int id, LooseImage const& oldImage,
                           CommandContext* context);

    bool Do() override
    {
        return m_replacement.apply(true, "Invalid loose image manip command",
                                   "loose image manipulation command do");
    }
    bool Undo() override
    {
        return m_replacement.apply(false, "Invalid loose image manip command",
                                   "loose image manipulation command undo");
    }

private:
    LooseImageReplacement m_replacement;
};
