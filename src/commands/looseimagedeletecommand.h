#pragma once

#include <memory>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;
class LooseImage;

// Deletes a loose image; Undo brings it back under its id and selects it.
class LooseImageDeleteCommand : public wxCommand {
public:
    LooseImageDeleteCommand(int id, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid = false;
    int m_id;
    std::unique_ptr<LooseImage> m_image;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
