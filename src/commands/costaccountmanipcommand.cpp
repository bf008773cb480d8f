/*
 * Swaps the project's root cost account and overwrites a set of activities with edited copies. The
 * constructor takes the old state from the live schedule, so it must run before the edits reach
 * the manager. Do and Undo are mirror images that install a root, write activities and then update
 * the views.
 */
#include "commands/costaccountmanipcommand.h"

#include <utility>

#include <wx/intl.h>

#include "commands/commandcontext.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"

namespace {

constexpr char const* costAccountManipulationCommandName = "cost account manipulation command";

} // namespace

CostAccountManipCommand::CostAccountManipCommand(CommandContext* context,
                                                 std::shared_ptr<CostAccount> const& root,
                                                 std::vector<Activity> activities)
    : wxCommand(true, wxGetTranslation("Cost Account Change(s)")), m_context(context), m_newRoot(root),
      m_newActivities(std::move(activities))
{
    Schedule const schedule = m_schedule.resolve(context, costAccountManipulationCommandName);
    if (!schedule)
        return;
    // Do replaces this root in the manager, so the shared pointer held here is what keeps the old
    // tree available to Undo.
    m_oldRoot = schedule.manager->getRootCostAccount();
    // Copying only what Do overwrites keeps a command over a large project small.
    m_oldActivities.reserve(m_newActivities.size());
    for (Activity const& activity : m_newActivities) {
        // An ID the manager does not know adds no old copy, so the old list can be shorter than
        // the new one and the two must not be matched by index. The double dereference unwraps the
        // optional, then copies the activity itself.
        if (auto live = schedule.manager->getActivityPtr(activity.getId()))
            m_oldActivities.push_back(**live);
    }
}

bool CostAccountManipCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, costAccountManipulationCommandName);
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
    Schedule const schedule = m_schedule.resolve(m_context, costAccountManipulationCommandName);
    if (!schedule)
        return false;
    schedule.manager->setRootCostAccount(m_oldRoot);
    // Activities go back in the reverse of the order in which Do wrote them.
    for (auto activity = m_oldActivities.rbegin(); activity != m_oldActivities.rend(); ++activity)
        schedule.manager->setActivity(*activity, "-1");
    modifyAndUpdate(m_context, 0x1804, "cost account manipulation command undo");
    return true;
}
