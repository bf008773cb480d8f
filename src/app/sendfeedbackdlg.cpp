/*
 * Builds the feedback form in code and leaves its answers in public control pointers, which the
 * caller reads once ShowModal() has returned wxID_OK. Create() makes the window first and fills it
 * through CreateControls(), so the pointers stay null until it has run; the default constructor
 * leaves that call to its user.
 */
#include "app/sendfeedbackdlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(SendFeedbackDlg, wxDialog);

SendFeedbackDlg::SendFeedbackDlg() = default;

SendFeedbackDlg::SendFeedbackDlg(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                                 wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

SendFeedbackDlg::~SendFeedbackDlg() = default;

bool SendFeedbackDlg::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                             wxSize const& size, long style)
{
    // Command events from the controls stop at the dialog instead of travelling on to the parent
    // window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    // Fits the window to its controls and makes that its smallest size, so the size passed in
    // gives way. Centring follows because it depends on the final size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void SendFeedbackDlg::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).GetWidth();
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Comments:")), 0, wxALL, border);
    m_comments = new wxTextCtrl(this, ID_COMMENTS, wxEmptyString, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(250, 100)), wxTE_MULTILINE);
    // The only item with a vertical share of 1, so the comments box takes all the height gained by
    // resizing.
    top->Add(m_comments, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    auto* emailRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(emailRow, 0, wxEXPAND, 0);
    emailRow->Add(new wxStaticText(this, wxID_STATIC, _("Email (optional):")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_email = new wxTextCtrl(this, ID_EMAIL, wxEmptyString, wxDefaultPosition,
                             wxSize(ConvertDialogToPixels(wxSize(150, 0)).GetWidth(), -1));
    emailRow->Add(m_email, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_includeLogs = new wxCheckBox(this, ID_INCLUDE_LOGS, _("Include application logs"));
    m_includeLogs->SetValue(true);
    top->Add(m_includeLogs, 0, wxALL, border);
    m_includeProjects = new wxCheckBox(this, ID_INCLUDE_PROJECTS, _("Include currently open projects"));
    // Copies of projects go out only when the user ticks this, while logs are ticked from the
    // start.
    m_includeProjects->SetValue(false);
    top->Add(m_includeProjects, 0, wxALL, border);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Send")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // AddButton() only notes each button by its id; this call puts them into the sizer in the
    // platform's order.
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
}

wxBitmap SendFeedbackDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon SendFeedbackDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
