#pragma once

// Help > Send Feedback: the user's comments, an optional e-mail address, and whether to include the
// program's logs and copies of the open projects. Send is the OK button.

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class SendFeedbackDlg : public wxDialog {
public:
    enum {
        ID_FEEDBACK_DIALOG = 10000,
        ID_COMMENTS = 10001,
        ID_INCLUDE_LOGS = 10002,
        ID_INCLUDE_PROJECTS = 10003,
        ID_EMAIL = 10004
    };

    SendFeedbackDlg();
    SendFeedbackDlg(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                    long style);
    ~SendFeedbackDlg() override;

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxTextCtrl* m_comments = nullptr;
    wxTextCtrl* m_email = nullptr;
    wxCheckBox* m_includeLogs = nullptr;
    wxCheckBox* m_includeProjects = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(SendFeedbackDlg);
};
