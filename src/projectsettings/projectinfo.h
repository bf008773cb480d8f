#pragma once

// The Project Info dialog: the project's name, description and compression, and the active storepoint's
// project start, data date and ID increment, written straight into the project on OK.

#include <wx/datetime.h>
#include <wx/dialog.h>

#include "controls/datefield.h"

class ProjectView;
class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class ProjectInfo : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ProjectInfo);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_NAME = 10001,
        ID_DESCRIPTION = 10002,
        ID_PROJECT_START = 10003,
        ID_FINISH = 10004,
        ID_DATA_DATE = 10005,
        ID_ID_INCREMENT = 10006,
        ID_COMPRESSED = 10007,
    };

    ProjectInfo() { Init(); }
    ProjectInfo(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    void Init();
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }

    wxTextCtrl* m_name = nullptr;
    DateField* m_projectStart = nullptr;
    wxStaticText* m_finish = nullptr;
    DateField* m_dataDate = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxSpinCtrl* m_idIncrement = nullptr;
    wxCheckBox* m_compressed = nullptr;

private:
    void load();
    void onDatePicked(wxCommandEvent& event);

    ProjectView* m_view = nullptr;
    // A storepoint without a real project start or data date (an old or damaged file) shows today in the
    // picker; the stored value stays until the user picks a date.
    wxDateTime m_shownStart;
    wxDateTime m_shownDataDate;
    bool m_startPicked = false;
    bool m_dataDatePicked = false;
};
