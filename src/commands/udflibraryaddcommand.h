#pragma once

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/userdefined.h"

class CommandContext;

// Adds one field to the library of activity fields.
class UdfLibraryAddCommand : public wxCommand {
public:
    UdfLibraryAddCommand(UserDefinedField const& field, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    UserDefinedField m_field;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
