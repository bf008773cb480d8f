#pragma once

#include <memory>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activity.h"

class CommandContext;
class CostAccount;

// Installs the cost-account tree the dialog edited and writes back the activities it changed; Undo puts back
// the previous tree and every activity it wrote as it was when the command was built.
class CostAccountManipCommand : public wxCommand {
public:
    // The activities are the dialog's changed copies; Undo puts back only those.
    CostAccountManipCommand(CommandContext* context, std::shared_ptr<CostAccount> const& root,
                            std::vector<Activity> activities);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    std::shared_ptr<CostAccount> m_oldRoot;
    std::shared_ptr<CostAccount> m_newRoot;
    std::vector<Activity> m_oldActivities;
    std::vector<Activity> m_newActivities;
    BoundSchedule m_schedule;
};
