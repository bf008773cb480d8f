/*
 * Opens a gap in a layout's network lines and can put the earlier positions back. Do copies the
 * line map into m_saved and then lets the layout move the lines; Undo writes the saved entries
 * back by key. Both refuse a negative line or a count below one, judged once in the constructor.
 */
#include "commands/insertnetworklinescommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "layout/layout.h"

namespace {

constexpr char const* insertNetworkLinesCommandName = "insert network lines command";

} // namespace

InsertNetworkLinesCommand::InsertNetworkLinesCommand(int line, int count, bool below, CommandContext* context)
    : wxCommand(true, "Insert Line(s)"), m_valid(line >= 0 && count > 0), m_line(line), m_count(count),
      m_below(below), m_context(context)
{
}

bool InsertNetworkLinesCommand::Do()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid insert network lines command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, insertNetworkLinesCommandName);
    if (!schedule)
        return false;
    // This copy must come before the lines move. insert leaves a key that is already saved alone,
    // so a redo cannot overwrite the first snapshot.
    for (auto const& entry : schedule.layout->networkLines)
        m_saved.insert(entry);
    schedule.layout->injectNetworkLines(m_line, m_count, m_below);
    updateAndModify(m_context, 0x180C, "insert network lines command do");
    return true;
}

bool InsertNetworkLinesCommand::Undo()
{
    if (!m_valid) {
        LOG(ERROR) << "Invalid insert network lines command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, insertNetworkLinesCommandName);
    if (!schedule)
        return false;
    for (auto const& entry : m_saved)
        schedule.layout->setNetworkLine(entry.first, entry.second);
    updateAndModify(m_context, 0x180C, "insert network lines command undo");
    return true;
}
