#pragma once

// The undo history of one open project.

#include <cstdint>
#include <functional>

#include <wx/cmdproc.h>

// A command whose Do can find, before it changes anything, that the project already holds what it would make:
// its Do then answers false having left the project as it was, and the history need not doubt its saved state.
class FindsNothingToChange {
public:
    virtual ~FindsNothingToChange() = default;
    // Whether the last Do answered false because there was nothing to change.
    virtual bool foundNothingToChange() const = 0;
};

// Commands are done, undone and redone one at a time. A command handed in while another one's Do or Undo runs
// (a pane that commits its edits when that step moves the selection) would enter the history in the middle of
// the step, and the step would then go on from a place in the history that is no longer its own: it is
// refused, and so is an Undo or Redo asked for meanwhile.
class ProjectCommandProcessor : public wxCommandProcessor {
public:
    bool Undo() override;
    bool Redo() override;

    // True while a command's Do or Undo runs.
    bool isRunning() const { return m_running > 0; }
    // What comes before an Undo or a Redo: the view enters what the user has typed into its panes and not
    // entered yet, so that the step acts on that typing (an Undo takes it back, where Redo brings it again)
    // and none of it goes without a trace. An answer of false (typing that cannot be taken, said and left in
    // its field to be mended) refuses the step. Null: nothing comes first.
    void setBeforeStep(std::function<bool()> hook) { m_beforeStep = std::move(hook); }
    // The pending typing of the panes entered (nothing while a command's Do or Undo runs); false when it was
    // refused.
    bool commitTypingFirst();
    // How many commands were done, undone or redone: a project changed when this number did.
    std::uint64_t steps() const { return m_steps; }

    // The project was saved as the history stands now.
    void noteSaved();
    // The project was changed beside the history (by no command): no place of the history is the state
    // last saved any longer.
    void changedBeside() { m_savedKnown = false; }
    // Whether the history stands where it stood at the last save, with nothing changed beside it since.
    bool atSavedState() const;
    // What follows an Undo or a Redo that brought the history back to the state last saved.
    void setBackAtSave(std::function<void()> hook) { m_backAtSave = std::move(hook); }

    bool Submit(wxCommand* command, bool storeIt = true) override;
    void ClearCommands() override;

protected:
    bool DoCommand(wxCommand& command) override;
    bool UndoCommand(wxCommand& command) override;
    void Store(wxCommand* command) override;

private:
    // False, logged, while a step runs.
    bool mayStart(char const* what, wxString const& name) const;
    void afterStep();

    int m_running = 0;
    std::uint64_t m_steps = 0;
    std::function<bool()> m_beforeStep;
    // The command that was the current one at the last save (null: none, the state before every command
    // the history holds), while that state can still be reached by undoing or redoing.
    wxCommand const* m_savedAt = nullptr;
    bool m_savedKnown = true;
    std::function<void()> m_backAtSave;
};

// Whether the history is in the middle of a command's Do or Undo; false for a history of another kind.
bool commandUnderWay(wxCommandProcessor const* processor);
