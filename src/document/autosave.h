#pragma once

// Every few minutes each modified open project is written as a new numbered copy into the auto-save
// folder, and only the newest copies of each project are kept. The documents themselves (their files,
// names and modified marks) are never touched. The copies a crash makes lie in the same folder under a name
// of their own, and stay until the user decides about them; so does a copy that the user opened and saved.
// A project is copied again only once it changed since its last copy, so that the kept copies are as many
// states of the work. What the program keeps is what may still be needed: a project whose changes the user
// lets go (No to the question on closing), or whose work is in its file when it closes, takes its copies
// along; a recovered project whose work is saved, or let go, takes the older copies the ended program wrote
// of it along, and once saved the copy it was opened from too. The copies a start offered that the user did
// not take up go once the project's file is newer than they are, at a save of the project or its clean
// close: their work was saved since, or let go for a newer file; a declined copy newer than the file holds
// work no file has, and stays. No copy that a running program's record, or a record the next start is to
// offer, names is ever removed. The copies' names, their numbers and how each is written come from
// copynames.h.

#include <functional>
#include <set>
#include <utility>
#include <vector>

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
    // The copies that the records of running programs (this one among them), and the records of ended
    // programs that no start has offered yet, name: no pruning removes them.
    void setStillNamed(std::function<std::set<wxString>()> named) { m_named = std::move(named); }
    // The copies of a project's file (by the name its copies go by, and the file) that a start offered and
    // the user did not take up, as the records of the ends say; and what follows each time such copies may
    // have gone (the records that name none left go too).
    void
    setDeclined(std::function<std::vector<wxString>(wxString const& name, wxString const& file)> declined,
                std::function<void()> afterRelease)
    {
        m_declined = std::move(declined);
        m_afterRelease = std::move(afterRelease);
    }

    // The newest copy this program wrote of each open document.
    copynames::DocumentCopies const& copies() const { return m_copies; }
    // The user let the document's unsaved changes go: the copies this program wrote of it go too, once those
    // who keep track of the newest copies have heard that it has none. A file open as a project stays, and
    // so does every copy of another open document.
    void discardCopies(wxDocument const* document);
    // The document closes: when its work is in its file or was let go (it is not modified), its copies are
    // needed no more and go as discarded ones do, and so do the declined copies older than its file; a
    // document that closes with unsaved work keeps them.
    void documentClosed(wxDocument const* document);
    // The document's work was written to its file: the declined copies older than the file go.
    void documentSaved(wxDocument const* document);
    // Copies that a start offered and that are needed no more go, as the declined ones of a saved project do
    // (`why` for the log): none that an open document has open or that a record still names.
    void releaseCopies(std::vector<wxString> const& copies, char const* why);
    // After the open documents changed: a recovered project whose work is now saved takes the copy it was
    // opened from along, and the older copies the ended program wrote of it; a project saved under another
    // name takes the copies along that were written under the name it had.
    void followDocuments();

private:
    void tellFailure(wxString const& what);
    // The copies that records still name, by their normalised paths.
    std::set<wxString> stillNamed() const;
    // Once a recovered document's work is saved or let go, the copies of the same project that the ended
    // program wrote up to the copy it was opened from go; once it is saved, that copy too.
    void releaseRecoveredCopy(wxDocument const* document);
    // The copies a start offered of the project the document holds, and the user did not take up, go when
    // they are older than the project's file; none while the document holds unsaved work, or is no project
    // open from its own file.
    void releaseDeclinedCopies(wxDocument const* document);
    // Removes the copies, but none that an open document other than `leaving` has open as its file or that a
    // record still names.
    void removeCopies(std::vector<wxString> const& copies, wxDocument const* leaving, char const* why);

    ApplicationShell* m_shell;
    std::function<void()> m_afterRun;
    std::function<std::set<wxString>()> m_named;
    std::function<std::vector<wxString>(wxString const& name, wxString const& file)> m_declined;
    std::function<void()> m_afterRelease;
    copynames::DocumentCopies m_copies;
    bool m_failureTold = false;
};
