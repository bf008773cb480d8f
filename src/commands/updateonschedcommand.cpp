/*
 * Moves a schedule's progress and both its data dates to a new date, and restores them from a
 * snapshot. The constructor takes that snapshot, so the command has to be built before anything it
 * should undo is changed. Do and Undo both end by updating all views and marking the document
 * modified.
 */
#include "commands/updateonschedcommand.h"

#include "commands/commandcontext.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

constexpr char const* updateOnScheduleCommandName = "update on schedule command";

} // namespace

UpdateOnSchedCommand::UpdateOnSchedCommand(CommandContext* context, boost::posix_time::ptime const& date)
    : wxCommand(true, "Update on Schedule"), m_context(context), m_newDataDate(date)
{
    Schedule const schedule = m_schedule.resolve(context, updateOnScheduleCommandName);
    if (!schedule)
        return;
    // The double dereference goes from iterator to activity, so whole activities are copied and
    // later changes in the manager do not reach them.
    for (auto it = schedule.manager->activitiesBegin(); it != schedule.manager->activitiesEnd(); ++it)
        m_oldActivities.push_back(**it);
    m_oldDataDate = schedule.storepoint->dataDate();
    m_oldProposedDataDate = schedule.storepoint->proposedDataDate();
}

bool UpdateOnSchedCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, updateOnScheduleCommandName);
    // A special date is not_a_date_time or an infinity; it is refused before anything is changed.
    if (!schedule || m_newDataDate.is_special())
        return false;
    schedule.manager->updateOnSchedule(m_newDataDate);
    schedule.storepoint->setDataDate(m_newDataDate);
    schedule.storepoint->setProposedDataDate(m_newDataDate);
    m_context->updateAllViewsDefault();
    m_context->modify(true);
    return true;
}

bool UpdateOnSchedCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, updateOnScheduleCommandName);
    if (!schedule)
        return false;
    for (Activity const& activity : m_oldActivities)
        schedule.manager->setActivity(activity, "-1");
    schedule.storepoint->setDataDate(m_oldDataDate);
    schedule.storepoint->setProposedDataDate(m_oldProposedDataDate);
    m_context->updateAllViewsDefault();
    m_context->modify(true);
    return true;
}
