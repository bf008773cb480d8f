/*
 * Adds one activity to the schedule with its code values, and deletes it again on Undo. Both
 * directions check the data, resolve the schedule, change it and only then update the views. A
 * failed check or deletion clears m_valid, after which both methods refuse to run.
 */
#include "commands/activitycreatecommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "commands/selectionrules.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* activityCreateCommandName = "activity create command";

} // namespace

// The ID "-1" marks an activity that cannot be created. m_activity is initialised from m_valid, so
// m_valid must stay declared before it.
ActivityCreateCommand::ActivityCreateCommand(Activity const& activity, CommandContext* context)
    : wxCommand(true, "New Activity"), m_valid(context && activity.getId() != "-1"),
      m_activity(m_valid ? activity : Activity("-1")), m_context(context)
{
}

bool ActivityCreateCommand::Do()
{
    if (!m_valid || !m_context || m_activity.getId() == "-1") {
        LOG(ERROR) << "Invalid data in activity create command Do";
        m_valid = false;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, activityCreateCommandName);
    if (!schedule)
        return false;
    if (!createAndSelectOnly(m_context, schedule, m_activity, activityCreateCommandName))
        return false;
    // The values are assigned by ID, so the activity has to be in the schedule first.
    for (auto const& codeValue : m_codes)
        schedule.manager->assignCode(m_activity.getId(), codeValue.first, codeValue.second);
    modifyAndUpdate(m_context, 0x580C, "activity create command do");
    return true;
}

bool ActivityCreateCommand::Undo()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid data in activity create command Undo";
        m_valid = false;
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, activityCreateCommandName);
    if (!schedule)
        return false;
    // Done while the activity still exists, so that the selection does not keep one that is about
    // to be deleted.
    moveSelectionOffCreated(m_context, schedule, m_activity.getId());
    if (!schedule.manager->deleteActivity(m_activity.getId())) {
        LOG(ERROR) << "Could not delete activity in activity create command Undo";
        m_valid = false;
        return false;
    }
    modifyAndUpdate(m_context, 0x180C, "activity create command undo");
    m_valid = true;
    return true;
}
