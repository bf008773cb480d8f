/*
 * Adds a user-defined field to the schedule's library and removes it again on Undo. Both
 * directions resolve the schedule, change the library, synchronise the fields if that schedule is
 * shown, and report the modification last.
 */
#include "commands/udflibraryaddcommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "model/activitymanager.h"

UdfLibraryAddCommand::UdfLibraryAddCommand(UserDefinedField const& field, CommandContext* context)
    : wxCommand(true, "Add User Defined Field"), m_field(field), m_context(context)
{
}

bool UdfLibraryAddCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, "add udf command");
    if (!schedule)
        return false;
    // A field whose uuid or name the library holds is refused, and a refused addition is not recorded.
    if (!schedule.manager->addUserDefinedField(m_field)) {
        LOG(ERROR) << "User-defined field '" << m_field.name() << "' is already in the library";
        return false;
    }
    if (schedule.isShown())
        m_context->syncUserDefinedFields();
    modifyAndUpdate(m_context, 0x1804, "add udf command");
    return true;
}

bool UdfLibraryAddCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, "add udf command");
    if (!schedule)
        return false;
    // Do succeeds only when it really added the field, and the command processor keeps only
    // commands whose Do succeeded, so this does not remove a field that was there before.
    schedule.manager->removeUserDefinedField(m_field);
    if (schedule.isShown())
        m_context->syncUserDefinedFields();
    modifyAndUpdate(m_context, 0x1804, "add udf command");
    return true;
}
