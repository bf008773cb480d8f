/*
 * Builds its window in two steps, as wxWidgets dialogs do: Create() makes the native window, then
 * CreateControls() fills it, and the long constructor simply runs Create(). The links start as
 * placeholders, so setUpdateUrl() has to be called before the dialog is shown. setWhatsNewUrl() is
 * called only when there is news to link to, and reveals a link that otherwise stays hidden.
 */
#include "app/updateavailable.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "style/bitmapmanager.h"

// Creation by class name goes through the default constructor, which makes no window; Create()
// must follow it.
wxIMPLEMENT_DYNAMIC_CLASS(UpdateAvailableDialog, wxDialog);

UpdateAvailableDialog::UpdateAvailableDialog() = default;

UpdateAvailableDialog::UpdateAvailableDialog(wxWindow* parent, int id, wxString const& caption,
                                             wxPoint const& pos, wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

UpdateAvailableDialog::~UpdateAvailableDialog() = default;

bool UpdateAvailableDialog::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                                   wxSize const& size, long style)
{
    // Keeps command events from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    // Fits the dialog to its contents and makes that its smallest size; centring comes afterwards
    // because it depends on the final size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void UpdateAvailableDialog::CreateControls()
{
    // Dialog units follow the font, so the border grows with the text.
    int const border = ConvertDialogToPixels(wxSize(3, 0)).GetWidth();
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC,
                              _("An update to Quorval Project Manager is available for download.")),
             0, wxALL, border);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxEXPAND, 0);
    row->Add(new wxStaticBitmap(this, wxID_STATIC, GetBitmapResource("drive_download_png")), 0,
             wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, border);
    m_fileLink = new wxHyperlinkCtrl(this, ID_FILE_LINK, _("[filename]"), wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, wxHL_DEFAULT_STYLE);
    row->Add(m_fileLink, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // This spacer takes the spare width of the row and so pushes the second link to the right
    // edge.
    row->Add(4, 4, 1, wxALL, border);
    m_whatsNewLink = new wxHyperlinkCtrl(this, ID_WHATS_NEW, _("What's New"), wxEmptyString,
                                         wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    m_whatsNewLink->Hide();
    row->Add(m_whatsNewLink, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The 349 pixels set a least width for the dialog however short the texts are, and the spacer
    // also takes up spare height.
    top->Add(349, 4, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    top->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
             wxEXPAND, 0);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
}

void UpdateAvailableDialog::setUpdateUrl(wxString const& url, wxString const& label)
{
    m_fileLink->SetLabel(label);
    m_fileLink->SetURL(url);
}

void UpdateAvailableDialog::setWhatsNewUrl(wxString const& url)
{
    m_whatsNewLink->SetURL(url);
    m_whatsNewLink->Show();
    // The link took no room while hidden, so the row is laid out again and the dialog then resized
    // to hold it.
    Layout();
    GetSizer()->Fit(this);
}

wxBitmap UpdateAvailableDialog::GetBitmapResource(wxString const& name)
{
    return theBitmapManager.getBitmap(name);
}

wxIcon UpdateAvailableDialog::GetIconResource(wxString const&)
{
    // The dialog has no icons of its own, so each name gets the null icon.
    return wxNullIcon;
}
