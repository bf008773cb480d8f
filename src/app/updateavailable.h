#pragma once

// The small modal dialog that announces a newer version when the start window is not in view: a sentence,
// the update's file name as a link to the download address, an optional "What's New" link and OK.

#include <wx/dialog.h>

class wxHyperlinkCtrl;

class UpdateAvailableDialog : public wxDialog {
public:
    enum { ID_FILE_LINK = 10001, ID_WHATS_NEW = 10002 };

    UpdateAvailableDialog();
    UpdateAvailableDialog(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                          wxSize const& size, long style);
    ~UpdateAvailableDialog() override;

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    // The file link shows the label and leads to the address.
    void setUpdateUrl(wxString const& url, wxString const& label);
    // Shows the "What's New" link, leading to the address, and refits the dialog.
    void setWhatsNewUrl(wxString const& url);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxHyperlinkCtrl* m_fileLink = nullptr;
    wxHyperlinkCtrl* m_whatsNewLink = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(UpdateAvailableDialog);
};
