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
    return wxCommandProcessor::Submit(command, storeIt);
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
    return wxCommandProcessor::Undo();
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
    return wxCommandProcessor::Redo();
}

bool ProjectCommandProcessor::DoCommand(wxCommand& command)
{
    Running const running(m_running);
    // Counted whatever the outcome: a command that fails may have changed the project on its way.
    ++m_steps;
    return wxCommandProcessor::DoCommand(command);
}

bool ProjectCommandProcessor::UndoCommand(wxCommand& command)
{
    Running const running(m_running);
    ++m_steps;
    return wxCommandProcessor::UndoCommand(command);
}

bool commandUnderWay(wxCommandProcessor const* processor)
{
    auto const* const history = dynamic_cast<ProjectCommandProcessor const*>(processor);
    return history != nullptr && history->isRunning();
}
