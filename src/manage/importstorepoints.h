#pragma once

// Copies storepoints of another project file into the open project: the file is read into a temporary
// project, the user ticks the storepoints to copy, and each copy joins the open project under a new
// identity, its creation time kept apart from every other storepoint's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "document/projectserializer.h"
#include "manage/storepointlist.h"

class ProjectManager;
class Storepoint;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxWindow;

// Reads a project file into the (empty) project. False, with the reason logged, when the file cannot be
// opened or read, also when the reader throws; the project then holds whatever was read and must be
// discarded.
bool read_other_project(ProjectManager& other, wxString const& path, ProjectSerializer::IdToUuid ids,
                        ProjectSerializer::Progress const& progress);

// read_other_project behind an application-modal "Loading Project" progress dialog over parent, as the
// Import buttons of the layout and storepoint managers read the file the user chose.
bool read_other_project_with_progress(wxWindow* parent, ProjectManager& other, wxString const& path,
                                      ProjectSerializer::IdToUuid ids);

// The message naming a file that could not be read.
wxString unreadable_file_message(wxString const& path);

// Adds copies of the chosen storepoints, in the order given, to the project: new random identities, a parent
// link kept only to a parent copied with them, and a creation time moved a microsecond earlier, with a log
// line, as often as another storepoint holds it. A creation time that is no ordinary time takes the clock's.
// The copies, in order.
std::vector<std::shared_ptr<Storepoint>> import_storepoints(ProjectManager& project,
                                                            std::vector<std::shared_ptr<Storepoint>> const& chosen);

class ImportStorepointsDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ImportStorepointsDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_PROJECT = 10001, ID_FILE = 10002, ID_STOREPOINTS = 10003 };

    ImportStorepointsDlg();
    ImportStorepointsDlg(ProjectManager* project, wxString const& path, wxWindow* parent, wxWindowID id = 10000,
                         wxString const& caption = _("Import Storepoints"), wxPoint const& pos = wxDefaultPosition,
                         wxSize const& size = wxSize(267, 185),
                         long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void OnStorepointsHeaderLeftClick(wxListEvent& event);
    void OnStorepointChecked(wxListEvent& event);
    void OnStorepointUnchecked(wxListEvent& event);

    void populateStorepointList();
    void syncButtons();

    // The ticked storepoints of the temporary project, each once, in the order the list shows them.
    std::vector<std::shared_ptr<Storepoint>> importList() const;

    wxStaticText* projectLabel() const { return m_project; }
    wxStaticText* fileLabel() const { return m_file; }
    wxListCtrl* list() const { return m_list; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    ProjectManager* m_other = nullptr;
    wxString m_path;
    StorepointOrder m_order = initial_storepoint_order();
    wxStaticText* m_project = nullptr;
    wxStaticText* m_file = nullptr;
    wxListCtrl* m_list = nullptr;
};
