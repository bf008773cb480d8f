/*
 * Hands the resized image to the shared replacement, which reads the old one from the layout.
 */
#include "commands/looseimagesizecommand.h"

LooseImageSizeCommand::LooseImageSizeCommand(LooseImage const& newImage, int id, CommandContext* context)
    : wxCommand(true, "Resize Image"), m_replacement(newImage, id, context, "loose image size command")
{
}
