#pragma once

// The list of recent projects behind File > Recent Projects and the dashboard. A project is listed once, by
// its full path with every link and "." or ".." resolved, whatever spelling opened it (a name relative to
// the folder the program started in, a path through a linked folder), and the menu shows every entry by
// that full path. Each change is written to the list's configuration file at once, so that a program that
// never reaches a clean exit (a crash, a kill, a power cut) still leaves the list as the user last saw it.
// The copies the program keeps in its own folders (auto-save and crash copies) are no projects of the
// user's: they never enter the list, and a list that holds one from an older release loses it when read.

#include <string>
#include <vector>

#include <wx/docview.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>

class wxConfigBase;

class RecentProjects : public wxFileHistory {
public:
    RecentProjects();

    // Where each change of the list is written; null keeps the list in memory only.
    void keepIn(wxConfigBase* config) { m_config = config; }
    // The folders whose files are the program's own copies, never listed.
    void setCopyFolders(std::vector<wxString> const& folders);

    void AddFileToHistory(wxString const& file) override;
    void RemoveFileFromHistory(size_t index) override;
    // Reads the list and brings what an older release wrote (relative names, one project under two
    // spellings) to one full path per project. Each path is read as it was written: "$HOME" or "$(" in a
    // folder's name is part of the name, never an environment variable put in.
    void Load(wxConfigBase const& config) override;

    // The one spelling of a project file's path: absolute, links and dots resolved while the file exists,
    // else the absolute path with its dots resolved.
    static wxString canonicalPath(wxString const& file);

private:
    void keep();
    bool isCopy(wxString const& canonicalFile) const;

    wxConfigBase* m_config = nullptr;
    std::vector<wxString> m_copyFolders;
    // While one change is made of several steps, only its end is written.
    int m_changing = 0;
};

// The list's configuration file. Each program writes it whole as a new file renamed over the name, so that
// the name always holds a complete list: two programs that write it at the same moment (two started at once
// in a new home, each filling the empty list with the samples) each put a whole list there, where the
// toolkit's own write removes the file before it renames its new one and fails, in its own error box, when
// the other program removed it just before. A write that would put the same text there again writes nothing.
class RecentProjectsFile : public wxFileConfig {
public:
    explicit RecentProjectsFile(wxString const& path);
    ~RecentProjectsFile() override;

    bool Flush(bool currentOnly = false) override;

private:
    wxString m_path;
    // The text the file held when read, or was last given.
    std::string m_written;
};

// The document manager whose file history is the list of recent projects above.
class QuorvalDocManager : public wxDocManager {
public:
    QuorvalDocManager();

    RecentProjects* recentProjects() { return static_cast<RecentProjects*>(GetFileHistory()); }

    // File > Open's chooser: the projects' files, or all files, where a project saved under a name without
    // the extension is found; a chosen file that holds no project is said to be none.
    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path, long flags,
                                      bool save = false) override;
    // A file opened without the chooser (the command line, the dashboard, the recent list) that holds no
    // project and is not named as one is said to be none in the same words, over the main window, instead
    // of the toolkit's note that it knows no format of the file.
    wxDocument* CreateDocument(wxString const& path, long flags = 0) override;

protected:
    wxFileHistory* OnCreateFileHistory() override { return new RecentProjects; }

private:
    // The project template for the file; null, with the user told what the file is, for one that holds
    // no project.
    wxDocTemplate* projectTemplateOf(wxString const& path);
};
