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
    if (manager.getUserDefinedFieldsLibrary() == m_new)
        return false;
    m_activities.clear();
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        m_activities.push_back(**it);
    m_old = manager.getUserDefinedFieldsLibrary();
    manager.setUserDefinedFieldsLibrary(m_new);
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
    for (Activity const& activity : m_activities)
        schedule.manager->setActivity(activity, "-1");
    schedule.manager->setUserDefinedFieldsLibrary(m_old);
    if (schedule.isShown())
        m_context->syncUserDefinedFields();
    modifyAndUpdate(m_context, 0x1804, "udf library manipulation command");
    return true;
}
