#pragma once

#include <memory>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;
class LooseText;

// Replaces a loose text (moved, or edited in the text editor). A change the layout refuses fails.
class LooseTextManipCommand : public wxCommand {
public:
    // The old text is the layout's; without a text of that id the command is invalid.
    LooseTextManipCommand(LooseText const& newText, int id, CommandContext* context);
    LooseTextManipCommand(LooseText const& newText, int id, LooseText const& oldText,
                          CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    bool apply(std::shared_ptr<LooseText> const& text, char const* reason);

    bool m_valid = false;
    int m_id;
    std::shared_ptr<LooseText> m_old;
    std::shared_ptr<LooseText> m_new;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
