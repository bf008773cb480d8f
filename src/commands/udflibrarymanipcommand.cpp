/*
 * Swaps the schedule's whole field library for an edited one and back again. Do fills m_old and
 * m_erased, which Undo then consumes, so Undo relies on a Do that succeeded before it.
 */
#include "commands/udflibrarymanipcommand.h"

#include "commands/commandcontext.h"
#include "model/activitymanager.h"

UdfLibraryManipCommand::UdfLibraryManipCommand(UserDefinedFieldLibrary const& library,
                                               CommandContext* context)
    : wxCommand(true, "User Defined Library Change"), m_new(library), m_context(context)
{
}

bool UdfLibraryManipCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, "udf library manip command");
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // Returning false for an unchanged library keeps an empty step out of the undo history.
    if (manager.getUserDefinedFieldsLibrary() == m_new)
        return false;
    // Must be copied before the replacement, which overwrites it.
    m_old = manager.getUserDefinedFieldsLibrary();
    m_erased = manager.replaceUserDefinedFieldsLibrary(m_new);
    if (schedule.isShown())
        m_context->syncUserDefinedFields();
    modifyAndUpdate(m_context, 0x1804, "udf library manipulation command");
    return true;
}

bool UdfLibraryManipCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, "udf library manip command");
    if (!schedule)
        return false;
    // Fields this change added lose nothing here: their values came with later commands, undone before.
    schedule.manager->setUserDefinedFieldsLibrary(m_old);
    // The old library is already back here, so the values return to fields it holds again.
    schedule.manager->restoreUserDefinedData(m_erased);
    m_erased.clear();
    if (schedule.isShown())
        m_context->syncUserDefinedFields();
    modifyAndUpdate(m_context, 0x1804, "udf library manipulation command");
    return true;
}
