#pragma once

// Copies filters of another project file: the file is read into a temporary project, the user picks
// filters of its library, and copies are handed back in that library's order.

#include <vector>

#include <wx/dialog.h>

#include "layout/activityfilter.h"

class ProjectManager;
class wxListBox;
class wxTextCtrl;

class ImportFiltersWnd : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ImportFiltersWnd);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_FILE = 10001, ID_OPEN = 10002, ID_FILTERS = 10003 };

    ImportFiltersWnd();
    ImportFiltersWnd(ProjectManager* project, wxWindow* parent, wxWindowID id = 10000,
                     wxString const& caption = _("Import Filters"), wxPoint const& pos = wxDefaultPosition,
                     wxSize const& size = wxSize(267, 185), long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    // Copies of the chosen filters, in the other library's order; always true.
    bool getFilters(std::vector<ActivityFilter>& out) const;
    // Replaces the loaded filters with the library of the project file at the path. False, with nothing
    // loaded, when the file cannot be opened or read as a project.
    bool deserialize(wxString const& path);

    void OnIfwBtnopenClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    std::vector<ActivityFilter> const& loadedFilters() const { return m_loaded; }
    wxTextCtrl* fileText() const { return m_fileText; }
    wxListBox* filterList() const { return m_filterList; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    std::vector<ActivityFilter> m_loaded;
    std::vector<ActivityFilter> m_chosen;
    wxTextCtrl* m_fileText = nullptr;
    wxListBox* m_filterList = nullptr;
};
