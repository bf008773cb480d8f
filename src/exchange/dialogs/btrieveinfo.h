#pragma once

// The notice that the Btrieve database engine, which imports of SureTrak and P3 projects need, is missing,
// with a link to the page that says where to get it.

#include <wx/dialog.h>

class BtrieveInfoDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(BtrieveInfoDialog);
    wxDECLARE_EVENT_TABLE();

public:
    static char const* const PageAddress;

    BtrieveInfoDialog() = default;
    BtrieveInfoDialog(wxWindow* parent, int id = wxID_ANY, wxString const& caption = _("Btrieve"),
                      wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE);

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);
};
