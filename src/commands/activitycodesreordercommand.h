#pragma once

#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"

class CommandContext;

// Puts the storepoint's activity codes into the order of the given names (each code taken once; codes the
// names leave out keep their order after the named ones), keeping every code's values and every activity's
// assignments. Undo puts back the order it found. An order that is already the codes' own is no step.
class ActivityCodesReorderCommand : public wxCommand {
public:
    ActivityCodesReorderCommand(CommandContext* context, std::vector<wxString> const& order);

    bool Do() override;
    bool Undo() override;

private:
    // Replaces the code list and assigns every activity its values again, since the list is rebuilt.
    void replaceCodes(ActivityManager& manager, std::vector<ActivityCode> const& codes) const;
    void afterChange(Schedule const& schedule, char const* reason);

    CommandContext* m_context;
    std::vector<wxString> m_order;
    std::vector<ActivityCode> m_savedCodes;
    CodeAssignmentTable m_savedAssignments;
    BoundSchedule m_schedule;
};
