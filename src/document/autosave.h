#pragma once

// Every few minutes each modified open project is written as a new numbered copy into the auto-save
// folder, and only the newest copies of each project are kept. The documents themselves (their files,
// names and modified marks) are never touched. The copies a crash makes lie in the same folder under a name
// of their own, and stay until the user removes them; so does a copy that the user opened and saved.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

    // The name under which a document's copies are kept: its file name with a short key of its full path
    // before the extension ("Plan-1a2b3c4d.qvx"), so that two projects of the same name in different folders
    // never share copies; a document never saved goes by its title and a key of its own, made when the
    // document was ("unnamed1-n5e6f7a8b.qvx"), so that the "unnamed1" of a later start never takes them.
    static wxString autoSaveName(wxDocument const& document);
    // A fresh key for a document never saved: different for every document of every run of the program.
    static std::uint32_t newDocumentKey();

    // What made a copy: the timer, which keeps only the newest, or a crash, whose copies stay.
    enum class CopyKind { Timer, Crash };
    // The name of a copy: "<name>.autosave<number>[.<extension>]" for the timer's,
    // "<name>.crash<number>[...]" for a crash's, of the name `autoSaveName` gives.
    static wxString copyName(wxString const& name, std::uint32_t number, CopyKind kind = CopyKind::Timer);

    // The copies of one kind in a folder by the name of their project: the whole file name must be a
    // `copyName` of that kind.
    using CopyTable = std::map<wxString, std::set<std::uint32_t>>;
    static CopyTable scanFolder(wxString const& folder, CopyKind kind = CopyKind::Timer);
    // The project name and number of a file name that is a `copyName` of that kind.
    static std::optional<std::pair<wxString, std::uint32_t>> parseCopyName(wxString const& fileName,
                                                                          CopyKind kind);
    // Gives the finished file `file` the first copy name of `name` of that kind in `folder` that nothing has,
    // from `number` on: a link never replaces an existing file. Answers the copy's path, or an empty text
    // when no name could be taken; `file` itself stays.
    static std::string linkAsCopy(std::string const& file, wxString const& folder, wxString const& name,
                                  std::uint32_t number, CopyKind kind);

private:
    void tellFailure(wxString const& what);

    ApplicationShell* m_shell;
    std::function<void()> m_afterRun;
    std::map<wxDocument const*, wxString> m_newest;
    bool m_failureTold = false;
};
