#pragma once

// The dialog shown after a fatal error: what happened, a box for the user's notes and e-mail address, and
// whether to include the newest auto-save copies of the projects that were open. Send Report is the OK
// button, Exit without sending the Cancel button.

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class CrashReportDlg : public wxDialog {
public:
    enum { ID_CRASH_DIALOG = 10000, ID_NOTES = 10001, ID_EMAIL = 10002, ID_INCLUDE_PROJECTS = 10003 };

    CrashReportDlg();
    CrashReportDlg(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                   long style);
    ~CrashReportDlg() override;

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxCheckBox* m_includeProjects = nullptr;
    wxTextCtrl* m_notes = nullptr;
    wxTextCtrl* m_email = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(CrashReportDlg);
};
