/*
 * Writes one activity's value in a column to the other selected activities. Column, source ID and
 * target IDs are fixed at construction, and Do and Undo find the live activities again through the
 * manager. Do records its writes in m_records, which Undo uses to reverse them.
 */
#include "commands/fillcellcommand.h"

#include <glog/logging.h>

#include "columns/attributecolumns.h"
#include "columns/column.h"
#include "commands/calendarrestore.h"
#include "commands/commandcontext.h"

namespace {

constexpr char const* fillCellCommandName = "fill cell command";

wxString nameFor(std::shared_ptr<Column> const& column)
{
    return column ? wxString("Fill Cell (") + wxString::FromUTF8(column->defaultLabel()) + ")"
                  : wxString("Fill Cell");
}

} // namespace

FillCellCommand::FillCellCommand(CommandContext* context)
    : wxCommand(true, nameFor(context ? context->focusedColumn() : nullptr)), m_sourceId("-1"),
      m_context(context)
{
    Activity const* const source = context ? context->focusedActivity() : nullptr;
    m_column = context ? context->focusedColumn() : nullptr;
    // Context, column and focused activity are all required; without one of them the source ID
    // stays "-1" and no targets are collected.
    m_valid = context && m_column && source;
    if (!m_valid)
        return;
    m_schedule.resolve(context, fillCellCommandName);
    m_sourceId = source->getId();
    for (Activity const* activity : context->selectedActivities()) {
        // The source is left out of the targets: with A focused and A, B and C selected, the list
        // holds B and C.
        if (activity->getId() != m_sourceId)
            m_targetIds.push_back(activity->getId());
    }
}

bool FillCellCommand::supportedColumn() const
{
    return m_column && receivesCellValues(*m_column);
}

bool FillCellCommand::Do()
{
    // A column that cannot receive values is turned down quietly, ahead of the validity test that
    // logs an error. A missing column falls through to that test.
    if (m_column && !supportedColumn())
        return false;
    if (!m_valid) {
        LOG(ERROR) << "Invalid fill cell command";
        return false;
    }
    m_records.clear();
    Schedule const schedule = m_schedule.resolve(m_context, fillCellCommandName);
    // A missing source ends the command, as there is no value to copy, whereas a missing target is
    // merely skipped in the loop.
    if (!schedule || !schedule.manager->hasActivity(m_sourceId))
        return false;
    ActivityManager& manager = *schedule.manager;
    // This pointer is looked up once and read for each target; no write in the loop is aimed at
    // the source, since its ID is not in the list.
    Activity const* const source = *manager.getActivityPtr(m_sourceId);
    bool const typeColumn = dynamic_cast<ActivityTypeColumn const*>(m_column.get()) != nullptr;
    for (wxString const& id : m_targetIds) {
        if (!manager.hasActivity(id))
            continue;
        m_records.writeTarget(manager, *manager.getActivityPtr(id), typeColumn, [&](Activity& working) {
            m_column->apply(source, &working, schedule.storepoint, schedule.layout);
        });
    }
    // A fill that changes nothing has still run its writes, so they are reversed here before the
    // command reports false and is dropped from the history.
    if (!m_records.changedSomething(manager)) {
        CalendarRestore calendars(manager);
        m_records.undo(manager, calendars);
        return false;
    }
    modifyAndUpdate(m_context, 0x180D, "fill cell command do");
    return true;
}

bool FillCellCommand::Undo()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid fill cell command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, fillCellCommandName);
    if (!schedule)
        return false;
    // The calendar object must outlive the replay of the records, because it is asked to tell the
    // context about them at the end.
    CalendarRestore calendars(*schedule.manager);
    m_records.undo(*schedule.manager, calendars);
    modifyAndUpdate(m_context, 0x180D, "fill cell command undo");
    calendars.tell(m_context);
    return true;
}
