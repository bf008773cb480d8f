#pragma once

// The About box: the product picture, the notices shipped with the program and the running version.

#include <wx/dialog.h>

class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class AboutQuorval : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(AboutQuorval);
    wxDECLARE_EVENT_TABLE();

public:
    AboutQuorval() = default;
    AboutQuorval(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                 wxSize const& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    void CreateControls();

    // The file the Info page shows.
    static wxString licenseFile();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxStaticBitmap* m_picture = nullptr;
    wxTextCtrl* m_licenseText = nullptr;
    wxStaticText* m_version = nullptr;
};
