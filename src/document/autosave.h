#pragma once

// Every few minutes each modified open project is written as a new numbered copy into the auto-save
// folder, and only the newest copies of each project are kept. The documents themselves (their files,
// names and modified marks) are never touched. The copies a crash makes lie in the same folder under a name
// of their own, and stay until the user removes them; so does a copy that the user opened and saved. A
// project is copied again only once it changed since its last copy, so that the kept copies are as many
// states of the work. A project whose changes the user lets go (No to the question on closing) takes the
// copies of them along. The copies' names, their numbers and how each is written come from copynames.h.

#include <functional>
#include <utility>

#include <wx/string.h>
#include <wx/timer.h>

#include "document/copynames.h"

class ApplicationShell;
class wxDocument;

class AutoSaveTimer : public wxTimer {
public:
    explicit AutoSaveTimer(ApplicationShell* shell) : m_shell(shell) {}
    ~AutoSaveTimer() override;

    void Notify() override;
    // One run over the documents of the shell's document manager, with the shell's settings. A copy that
    // cannot be written is told to the user once (and logged every time), until a copy is written again.
    void saveOpenProjects();
    // Called after every run that wrote or tried to write.
    void setAfterRun(std::function<void()> afterRun) { m_afterRun = std::move(afterRun); }

    // The newest copy this program wrote of each open document.
    copynames::DocumentCopies const& copies() const { return m_copies; }
    // The user let the document's unsaved changes go: the copies this program wrote of it go too, once those
    // who keep track of the newest copies have heard that it has none. A file open as a project stays, and
    // so does every copy of another open document.
    void discardCopies(wxDocument const* document);

private:
    void tellFailure(wxString const& what);

    ApplicationShell* m_shell;
    std::function<void()> m_afterRun;
    copynames::DocumentCopies m_copies;
    bool m_failureTold = false;
};
