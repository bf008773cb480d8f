/*
 * Copies values from the focused column to a target column within each selected activity, and
 * takes them back. The constructor fixes the source column and the IDs of the selection, so later
 * changes of focus or selection do not alter what Do works on. Do looks the activities up again by
 * ID and writes through m_records, which Undo then plays back.
 */
#include "commands/copycellstocommand.h"

#include <glog/logging.h>

#include "columns/attributecolumns.h"
#include "columns/column.h"
#include "commands/calendarrestore.h"
#include "commands/commandcontext.h"

namespace {

constexpr char const* copyCellsToCommandName = "copy cells to command";

wxString label(std::shared_ptr<Column> const& column)
{
    return column ? wxString::FromUTF8(column->defaultLabel()) : wxString();
}

} // namespace

CopyCellsToCommand::CopyCellsToCommand(std::shared_ptr<Column> const& target, CommandContext* context)
    : wxCommand(true, "Copy " + label(context ? context->focusedColumn() : nullptr) + " to " + label(target)),
      m_source(context ? context->focusedColumn() : nullptr), m_target(target), m_context(context)
{
    m_valid = context && supportedColumns(m_source, m_target);
    if (!m_valid)
        return;
    m_schedule.resolve(context, copyCellsToCommandName);
    for (Activity const* activity : context->selectedActivities())
        m_ids.push_back(activity->getId());
}

bool CopyCellsToCommand::supportedColumns(std::shared_ptr<Column> const& source,
                                          std::shared_ptr<Column> const& target)
{
    // The null tests must come first, since the two calls after them dereference the columns.
    return source && target && target->typeApplies(source) && receivesCellValues(*target);
}

bool CopyCellsToCommand::Do()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid copy cells to command";
        return false;
    }
    // Do also serves as redo, so records of an earlier run are dropped before new ones are made.
    m_records.clear();
    Schedule const schedule = m_schedule.resolve(m_context, copyCellsToCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    bool const typeColumn = dynamic_cast<ActivityTypeColumn const*>(m_target.get()) != nullptr;
    for (wxString const& id : m_ids) {
        // An activity that has gone since the command was built is passed over, and the rest are
        // still written.
        if (!manager.hasActivity(id))
            continue;
        m_records.writeTarget(manager, *manager.getActivityPtr(id), typeColumn, [&](Activity& working) {
            m_source->apply(&working, schedule.storepoint, schedule.layout, m_target);
        });
    }
    // The writes have been made by now. They are taken back before returning false, because the
    // command processor does not keep a command whose Do fails, and no Undo would follow.
    if (!m_records.changedSomething(manager)) {
        CalendarRestore calendars(manager);
        m_records.undo(manager, calendars);
        return false;
    }
    modifyAndUpdate(m_context, 0x180D, "copy cells to command do");
    return true;
}

bool CopyCellsToCommand::Undo()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid copy cells to command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, copyCellsToCommandName);
    if (!schedule)
        return false;
    // One CalendarRestore serves the whole Undo: the records work with it first, and it reports to
    // the context only after the views were updated.
    CalendarRestore calendars(*schedule.manager);
    m_records.undo(*schedule.manager, calendars);
    modifyAndUpdate(m_context, 0x180D, "copy cells to command undo");
    calendars.tell(m_context);
    return true;
}
