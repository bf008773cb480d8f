#pragma once

#include <memory>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;
class LooseImage;

// Inserts a loose image on the network diagram and selects it. An image that is not valid is refused, so
// the command never selects, or on Undo deletes, an image it did not add.
class LooseImageCreateCommand : public wxCommand {
public:
    LooseImageCreateCommand(LooseImage const& image, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    int m_id = -1;
    int m_previousSelection = -1;
    std::unique_ptr<LooseImage> m_image;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
