#pragma once

// Shows the layouts of another project file and lets the user tick those to copy into the open project. The
// dialog changes nothing in either project; its caller takes the ticked layouts.

#include <memory>
#include <vector>

#include <wx/dialog.h>

class LayoutData;
class ProjectManager;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

class ImportLayoutsDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ImportLayoutsDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_PROJECT = 10014, ID_FILE = 10015, ID_LAYOUTS = 10013 };

    ImportLayoutsDlg();
    ImportLayoutsDlg(ProjectManager* project, wxString const& path, wxWindow* parent, wxWindowID id = 10012,
                     wxString const& caption = _("Import Layouts"), wxPoint const& pos = wxDefaultPosition,
                     wxSize const& size = wxSize(267, 185),
                     long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void Init();
    void CreateControls();

    void OnLayoutChecked(wxListEvent& event);
    void OnLayoutUnchecked(wxListEvent& event);

    void populateLayoutList();
    void syncButtons();

    // The ticked layouts of the other project, each once, in the order the list shows them.
    std::vector<std::shared_ptr<LayoutData>> importList() const;

    wxStaticText* projectLabel() const { return m_project; }
    wxStaticText* fileLabel() const { return m_file; }
    wxListCtrl* list() const { return m_list; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    ProjectManager* m_other = nullptr;
    wxString m_path;
    wxStaticText* m_project = nullptr;
    wxStaticText* m_file = nullptr;
    wxListCtrl* m_list = nullptr;
};
