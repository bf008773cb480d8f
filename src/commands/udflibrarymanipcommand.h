#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activity.h"
#include "model/userdefinedlibrary.h"

class CommandContext;

// Replaces the storepoint's library of activity fields by an edited copy. Installing it erases the values of
// removed fields from every activity; Undo writes every activity back, so those values return.
class UdfLibraryManipCommand : public wxCommand {
public:
    UdfLibraryManipCommand(UserDefinedFieldLibrary const& library, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    UserDefinedFieldLibrary m_new;
    UserDefinedFieldLibrary m_old;
    std::vector<Activity> m_activities;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
