#pragma once

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activity.h"
#include "model/activitymanager.h"

class CommandContext;

// Inserts one new activity and makes it the only selected one.
class ActivityCreateCommand : public wxCommand {
public:
    ActivityCreateCommand(Activity const& activity, CommandContext* context);
    // Values of codes the schedule has, assigned with the activity and taken away with it.
    void setCodeValues(ActivityManager::CodeValueMap const& codes) { m_codes = codes; }

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    Activity m_activity;
    ActivityManager::CodeValueMap m_codes;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
