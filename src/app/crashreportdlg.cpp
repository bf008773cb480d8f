/*
 * Builds the window that asks for a report after a fatal error. It sends nothing itself: the
 * button pressed and the contents of the three public controls are all it leaves for its caller.
 * The controls exist only after Create has succeeded, which the long constructor calls itself and
 * the default constructor leaves to the caller.
 */
#include "app/crashreportdlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The macro lets wxWidgets create the dialog by its class name, for which it needs the default
// constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CrashReportDlg, wxDialog);

CrashReportDlg::CrashReportDlg() = default;

CrashReportDlg::CrashReportDlg(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                               wxSize const& size, long style)
{
    // The result is dropped here: when the window cannot be created, the three control pointers
    // stay null.
    Create(parent, id, caption, pos, size, style);
}

CrashReportDlg::~CrashReportDlg() = default;

bool CrashReportDlg::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                            wxSize const& size, long style)
{
    // Command events stop at this dialog instead of travelling on to the parent's handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    // Fits the window to its controls and makes that the smallest size, so it has to follow
    // CreateControls and come before the centring.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void CrashReportDlg::CreateControls()
{
    // Dialog units follow the font: with characters 8 pixels wide on average, 3 units give 6
    // pixels and 300 give 600.
    int const border = ConvertDialogToPixels(wxSize(3, 0)).GetWidth();
    int const wrap = ConvertDialogToPixels(wxSize(300, 0)).GetWidth();
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* about = new wxStaticText(
        this, wxID_STATIC,
        _("Quorval has experienced an unrecoverable error and needs to shut down.") + "\n\n" +
            _("Quorval automatically saves a backup copy of the schedule you are working on periodically. "
              "You can find these backups by opening Quorval again and going to Help > Show Auto-Saves...") +
            "\n\n" +
            _("You can help prevent this from occurring in the future by sending Quorval Project Management a "
              "report of what was happening when the error occurred. Every report we receive is examined in "
              "detail with the highest priority to prevent the error from happening in the future.") +
            "\n\n" +
            _("In addition to your description below, the report also contains a snapshot of the state of the "
              "system when the error occurred as well as any version information and product identification it "
              "can find."));
    // Without the wrap each paragraph would be one line, and the sizer would make the dialog as
    // wide as the longest.
    about->Wrap(wrap);
    top->Add(about, 0, wxEXPAND | wxALL, border);
    auto* ask = new wxStaticText(this, wxID_STATIC,
                                 _("Please tell us what you were doing when the error occurred and any other "
                                   "information that could be helpful in reproducing this error:"));
    ask->Wrap(wrap);
    top->Add(ask, 0, wxEXPAND | wxALL, border);
    m_includeProjects =
        new wxCheckBox(this, ID_INCLUDE_PROJECTS,
                       _("Include copies of the projects that were open when the crash occurred"));
    // Project copies are asked for only when the user ticks the box.
    m_includeProjects->SetValue(false);
    top->Add(m_includeProjects, 0, wxALL, border);
    m_notes = new wxTextCtrl(this, ID_NOTES, wxEmptyString, wxDefaultPosition,
                             wxSize(-1, ConvertDialogToPixels(wxSize(0, 92)).GetHeight()), wxTE_MULTILINE);
    // The one item of the column with a proportion, so the notes take all extra height.
    top->Add(m_notes, 1, wxEXPAND | wxALL, border);
    auto* emailRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(emailRow, 0, wxEXPAND | wxALL, border);
    emailRow->Add(
        new wxStaticText(this, wxID_STATIC, _("Email to contact you about this crash report (optional):")), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_email = new wxTextCtrl(this, ID_EMAIL, wxEmptyString);
    emailRow->Add(m_email, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Send Report")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Exit without sending")));
    // AddButton only notes the buttons by their ids; Realize puts them into the sizer in the
    // platform's order, so it must come last.
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
}

wxBitmap CrashReportDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon CrashReportDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
