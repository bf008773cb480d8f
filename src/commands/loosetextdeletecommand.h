#pragma once

#include <memory>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;
class LooseText;

// Deletes a loose text; Undo brings it back under its id and selects it.
class LooseTextDeleteCommand : public wxCommand {
public:
    LooseTextDeleteCommand(int id, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid = false;
    int m_id;
    std::shared_ptr<LooseText> m_text;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
