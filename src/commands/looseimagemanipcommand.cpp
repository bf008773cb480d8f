/*
 * Builds the image change in two ways: one constructor lets the replacement read the old image
 * from the layout, the other takes it from the caller.
 */
#include "commands/looseimagemanipcommand.h"

LooseImageManipCommand::LooseImageManipCommand(LooseImage const& newImage, int id, CommandContext* context)
    : wxCommand(true, "Change image"),
      m_replacement(newImage, id, context, "loose image manipulation command")
{
}

LooseImageManipCommand::LooseImageManipCommand(LooseImage const& newImage, int id, LooseImage const& oldImage,
                                               CommandContext* context)
    : wxCommand(true, "Change image"), m_replacement(newImage, id, oldImage, context)
{
}
