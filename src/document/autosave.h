#pragma once

// Every few minutes each modified open project is written as a new numbered copy into the auto-save
// folder, and only the newest copies of each project are kept. The documents themselves (their files,
// names and modified marks) are never touched.

#include <cstdint>
#include <map>
#include <set>

#include <wx/string.h>
#include <wx/timer.h>

class ApplicationShell;
class wxDocument;

class AutoSaveTimer : public wxTimer {
public:
    explicit AutoSaveTimer(ApplicationShell* shell) : m_shell(shell) {}
    ~AutoSaveTimer() override;

    void Notify() override;
    // One run over the documents of the shell's document manager, with the shell's settings.
    void saveOpenProjects();

    // The name under which a document's copies are kept: its file name with a short key of its full path
    // before the extension ("Plan-1a2b3c4d.qvx"), so that two projects of the same name in different folders
    // never share copies; a document never saved goes by its title ("unnamed1.qvx").
    static wxString autoSaveName(wxDocument const& document);

    // The copies in a folder by the name of their project: the whole file name must be
    // "<name>.autosave<number>[.<extension>]".
    using CopyTable = std::map<wxString, std::set<std::uint32_t>>;
    static CopyTable scanFolder(wxString const& folder);

private:
    ApplicationShell* m_shell;
};
