#pragma once

#include <memory>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;
class LooseText;

// Inserts a loose text on the network diagram and selects it. A redo makes it again under the same id.
class LooseTextCreateCommand : public wxCommand {
public:
    LooseTextCreateCommand(LooseText const& text, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    int m_id = -1;
    int m_previousSelection = -1;
    std::shared_ptr<LooseText> m_text;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
