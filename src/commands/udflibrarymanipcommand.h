#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activitymanager.h"
#include "model/userdefinedlibrary.h"

class CommandContext;

// Replaces the storepoint's library of activity fields by an edited copy. Installing it erases the values of
// removed fields from every activity; Undo puts the old library back and gives each activity the values it
// lost, so that every activity is as it was.
class UdfLibraryManipCommand : public wxCommand {
public:
    UdfLibraryManipCommand(UserDefinedFieldLibrary const& library, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    UserDefinedFieldLibrary m_new;
    UserDefinedFieldLibrary m_old;
    // What Do took from the activities; a record of the values alone, not of whole activities.
    std::vector<ActivityManager::ErasedUserDefinedValue> m_erased;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
