#pragma once

// Every few minutes each modified open project is written as a new numbered copy into the auto-save
// folder, and only the newest copies of each project are kept. The documents themselves (their files,
// names and modified marks) are never touched. The copies a crash makes lie in the same folder under a name
// of their own, and stay until the user removes them; so does a copy that the user opened and saved. A
// project is copied again only once it changed since its last copy, so that the kept copies are as many
// states of the work. The copies' names come from copynames.h.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>
#include <wx/timer.h>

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

    // The newest copy this program wrote of each open document that still has unsaved changes.
    struct KeptCopy {
        // The document's file, or the title of a project never saved.
        wxString document;
        wxString copy;
    };
    std::vector<KeptCopy> newestCopies() const;

private:
    void tellFailure(wxString const& what);

    ApplicationShell* m_shell;
    std::function<void()> m_afterRun;
    // The newest copy of each open document, and how far the document's changes had come when it was made.
    struct Newest {
        wxString copy;
        std::uint64_t changes = 0;
    };
    std::map<wxDocument const*, Newest> m_newest;
    bool m_failureTold = false;
};
