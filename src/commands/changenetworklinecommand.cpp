/*
 * Moves activities to given lines of the layout's network diagram and moves them back. The three
 * constructors bring their input into one form, a list of IDs with a list of lines beside it, and
 * hand it to record(), which reads the present lines as the old ones. Do and Undo both run through
 * apply(), which resolves the schedule anew and writes either the new or the old lines. A command
 * marked invalid at any stage refuses both.
 */
#include "commands/changenetworklinecommand.h"

#include <algorithm>

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "layout/layout.h"
#include "model/activity.h"

namespace {

constexpr char const* changeNetworkLineCommandName = "change network line command";
// The old line of an activity that had none.
constexpr int noLine = -3;

} // namespace

ChangeNetworkLineCommand::ChangeNetworkLineCommand(Activity const* activity, int line,
                                                   CommandContext* context)
    : wxCommand(true, "Change activity line number"), m_context(context)
{
    // Line -1 passes this test although Do later treats it as no move; from -2 down the command is
    // invalid. record() is then skipped, so the lists stay empty.
    if (line < -1 || !activity) {
        m_valid = false;
        return;
    }
    record({activity->getId()}, {line});
}

ChangeNetworkLineCommand::ChangeNetworkLineCommand(std::vector<Activity const*> const& activities, int line,
                                                   CommandContext* context)
    : wxCommand(true, "Change multiple activity line numbers"), m_context(context)
{
    if (line < -1) {
        m_valid = false;
        return;
    }
    std::vector<wxString> ids;
    for (Activity const* activity : activities)
        ids.push_back(activity->getId());
    record(ids, std::vector<int>(ids.size(), line));
}

ChangeNetworkLineCommand::ChangeNetworkLineCommand(LineMap const& lines, CommandContext* context)
    : wxCommand(true, "Change multiple activity line numbers"), m_context(context)
{
    std::vector<std::pair<wxString, int>> sorted(lines.begin(), lines.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<wxString> ids;
    std::vector<int> newLines;
    for (auto const& entry : sorted) {
        ids.push_back(entry.first);
        newLines.push_back(entry.second);
    }
    record(ids, newLines);
    // Unlike the other constructors, this one rejects a request without effect at once. New lines
    // {2, 5} over old lines {2, 5} are invalid, while the same lines over {2, noLine} are kept.
    if (m_valid && (m_ids.empty() || m_newLines == m_oldLines))
        m_valid = false;
}

void ChangeNetworkLineCommand::record(std::vector<wxString> const& ids, std::vector<int> const& lines)
{
    Schedule const schedule = m_schedule.resolve(m_context, changeNetworkLineCommandName);
    if (!schedule) {
        m_valid = false;
        return;
    }
    // From here m_ids, m_newLines and m_oldLines belong together by index; the loop below adds
    // exactly one old line per ID, found or not.
    m_ids = ids;
    m_newLines = lines;
    // Only read: an activity without a line keeps having none until Do, and has none again after Undo, so
    // that building a command never changes the layout outside the history.
    for (wxString const& id : ids) {
        auto const found = schedule.layout->networkLines.find(id);
        m_oldLines.push_back(found == schedule.layout->networkLines.end() ? noLine : found->second);
    }
}

bool ChangeNetworkLineCommand::apply(bool forward)
{
    Schedule const schedule = m_schedule.resolve(m_context, changeNetworkLineCommandName);
    if (!schedule)
        return false;
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        // Writing noLine back would store -3 as if it were a line, so the entry is erased instead.
        // An activity taken from none to 4 loses its entry on Undo; one taken from 2 to 4 gets 2
        // again.
        if (!forward && m_oldLines[i] == noLine)
            schedule.layout->eraseNetworkLines({m_ids[i]});
        else
            schedule.layout->setNetworkLine(m_ids[i], forward ? m_newLines[i] : m_oldLines[i]);
    }
    modifyAndUpdate(m_context, 0x180C,
                    forward ? "change network line command do" : "change network line command undo");
    return true;
}

bool ChangeNetworkLineCommand::Do()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid data in change network line command Do";
        m_valid = false;
        return false;
    }
    // Moving nothing anywhere (every line the same, or the ignored line -1) is not recorded.
    bool changes = false;
    // One real move is enough to run the whole command: new lines {3, 3} over old lines {3, 1}
    // count as a change because of the second entry.
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        changes = changes || (m_newLines[i] >= 0 && m_newLines[i] != m_oldLines[i]);
    if (!changes)
        return false;
    return apply(true);
}

bool ChangeNetworkLineCommand::Undo()
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid data in change network line command Undo";
        m_valid = false;
        return false;
    }
    return apply(false);
}
