#pragma once

// The New Project dialog: the title, description, start and default calendar of a project being created.

#include <wx/dialog.h>

#include "controls/datefield.h"

class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

class NewProject : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(NewProject);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_TITLE = 10001, ID_DESCRIPTION = 10002, ID_CALENDAR = 10003, ID_START = 10004 };

    NewProject() = default;
    // Sets the project start to today at 00:00.
    NewProject(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos = wxDefaultPosition,
               wxSize const& size = wxSize(267, 185), long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxSize(267, 185), long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);
    // Whether the dialog holds anything of the user's: a title or description, or another start or calendar
    // than it came up with. A project made of that is work the user would lose on close.
    bool holdsTyping() const;

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_description = nullptr;
    DateField* m_projectStart = nullptr;
    wxChoice* m_calendar = nullptr;
};
