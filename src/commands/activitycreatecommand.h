#pragma once

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activity.h"

class CommandContext;

// Inserts one new activity and makes it the only selected one.
class ActivityCreateCommand : public wxCommand {
public:
    ActivityCreateCommand(Activity const& activity, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    Activity m_activity;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
