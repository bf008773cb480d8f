#include "document/projectcommandprocessor.h"

#include <glog/logging.h>

namespace {

class Running {
public:
    explicit Running(int& depth) : m_depth(depth) { ++m_depth; }
    ~Running() { --m_depth; }
    Running(Running const&) = delete;
    Running& operator=(Running const&) = delete;

private:
    int& m_depth;
};

} // namespace

bool ProjectCommandProcessor::mayStart(char const* what, wxString const& name) const
{
    if (!isRunning())
        return true;
    LOG(ERROR) << what << " \"" << name.utf8_string()
               << "\" refused: another command is being done or undone";
    return false;
}

bool ProjectCommandProcessor::Submit(wxCommand* command, bool storeIt)
{
    if (command != nullptr && !mayStart("Command", command->GetName())) {
        // The caller has handed the command over, whatever becomes of it.
        delete command;
        return false;
    }
    bool const done = wxCommandProcessor::Submit(command, storeIt);
    // A change the history does not keep cannot be undone to the saved state.
    if (done && !storeIt)
        changedBeside();
    return done;
}

void ProjectCommandProcessor::noteSaved()
{
    m_savedAt = GetCurrentCommand();
    m_savedKnown = true;
}

bool ProjectCommandProcessor::atSavedState() const
{
    return m_savedKnown && GetCurrentCommand() == m_savedAt;
}

void ProjectCommandProcessor::afterStep()
{
    if (m_backAtSave && atSavedState())
        m_backAtSave();
}

void ProjectCommandProcessor::Store(wxCommand* command)
{
    // The new command replaces those after the current one, and pushes the oldest out of a full history:
    // the saved state at one of those can no longer be reached.
    int current = 0;
    int saved = m_savedAt == nullptr ? 0 : -1;
    int position = 0;
    for (wxList::compatibility_iterator node = m_commands.GetFirst(); node; node = node->GetNext()) {
        ++position;
        if (node == m_currentCommand)
            current = position;
        if (node->GetData() == m_savedAt)
            saved = position;
    }
    if (saved < 0 || saved > current) {
        m_savedKnown = false;
    } else if (m_maxNoCommands >= 0 && current >= m_maxNoCommands) {
        if (saved == 0)
            m_savedKnown = false;
        else if (saved == 1)
            m_savedAt = nullptr;
    }
    wxCommandProcessor::Store(command);
}

void ProjectCommandProcessor::ClearCommands()
{
    // The state now is the one before every command from here on.
    if (atSavedState())
        m_savedAt = nullptr;
    else
        m_savedKnown = false;
    wxCommandProcessor::ClearCommands();
}

bool ProjectCommandProcessor::commitTypingFirst()
{
    if (!m_beforeStep || isRunning())
        return true;
    if (m_beforeStep())
        return true;
    LOG(WARNING) << "Typing that cannot be entered is pending: the step waits until it is mended";
    return false;
}

bool ProjectCommandProcessor::Undo()
{
    if (!commitTypingFirst())
        return false;
    wxCommand const* const command = GetCurrentCommand();
    if (command != nullptr && !mayStart("Undo of", command->GetName()))
        return false;
    bool const undone = wxCommandProcessor::Undo();
    if (undone)
        afterStep();
    return undone;
}

bool ProjectCommandProcessor::Redo()
{
    if (!commitTypingFirst())
        return false;
    wxList::compatibility_iterator const next =
        m_currentCommand ? m_currentCommand->GetNext() : m_commands.GetFirst();
    wxCommand const* const command = next ? static_cast<wxCommand const*>(next->GetData()) : nullptr;
    if (command != nullptr && !mayStart("Redo of", command->GetName()))
        return false;
    bool const redone = wxCommandProcessor::Redo();
    if (redone)
        afterStep();
    return redone;
}

bool ProjectCommandProcessor::DoCommand(wxCommand& command)
{
    Running const running(m_running);
    // Counted whatever the outcome: a command that fails may have changed the project on its way, so that
    // no place of the history is known to be the saved state any longer, unless it found nothing to change.
    ++m_steps;
    bool const done = wxCommandProcessor::DoCommand(command);
    auto const* const unchanged = dynamic_cast<FindsNothingToChange const*>(&command);
    if (!done && (unchanged == nullptr || !unchanged->foundNothingToChange()))
        changedBeside();
    return done;
}

bool ProjectCommandProcessor::UndoCommand(wxCommand& command)
{
    Running const running(m_running);
    ++m_steps;
    bool const undone = wxCommandProcessor::UndoCommand(command);
    if (!undone)
        changedBeside();
    return undone;
}

bool commandUnderWay(wxCommandProcessor const* processor)
{
    auto const* const history = dynamic_cast<ProjectCommandProcessor const*>(processor);
    return history != nullptr && history->isRunning();
}
