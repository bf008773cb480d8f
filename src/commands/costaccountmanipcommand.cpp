#include "commands/costaccountmanipcommand.h"

#include <wx/intl.h>

#include "commands/commandcontext.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"

namespace {

constexpr char const* commandName = "cost account manipulation command";

} // namespace

CostAccountManipCommand::CostAccountManipCommand(CommandContext* context,
                                                 std::shared_ptr<CostAccount> const& root,
                                                 std::vector<Activity> const& activities)
    : wxCommand(true, wxGetTranslation("Cost Account Change(s)")), m_context(context), m_newRoot(root),
      m_newActivities(activities)
{
    Schedule const schedule = m_schedule.resolve(context, commandName);
    if (!schedule)
        return;
    m_oldRoot = schedule.manager->getRootCostAccount();
    for (auto it = schedule.manager->activitiesBegin(); it != schedule.manager->activitiesEnd(); ++it)
        m_oldActivities.push_back(**it);
}

bool CostAccountManipCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, commandName);
    if (!schedule)
        return false;
    schedule.manager->setRootCostAccount(m_newRoot);
    for (Activity const& activity : m_newActivities)
        schedule.manager->setActivity(activity, "-1");
    modifyAndUpdate(m_context, 0x1804, "cost account manipulation command do");
    return true;
}

bool CostAccountManipCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, commandName);
    if (!schedule)
        return false;
    schedule.manager->setRootCostAccount(m_oldRoot);
    for (auto activity = m_oldActivities.rbegin(); activity != m_oldActivities.rend(); ++activity)
        schedule.manager->setActivity(*activity, "-1");
    modifyAndUpdate(m_context, 0x1804, "cost account manipulation command undo");
    return true;
}
