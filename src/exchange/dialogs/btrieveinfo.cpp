/*
 * Shows a small notice with a text, a web link and an OK button. The constructor with arguments
 * runs Create, which makes the window, has CreateControls fill it and only then fits and centres
 * it. The default constructor makes no window, so Create must follow it.
 */
#include "exchange/dialogs/btrieveinfo.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

char const* const BtrieveInfoDialog::PageAddress = "https://www.quorval.example/support/importing-suretrak-p3";

wxIMPLEMENT_DYNAMIC_CLASS(BtrieveInfoDialog, wxDialog);

wxBEGIN_EVENT_TABLE(BtrieveInfoDialog, wxDialog)
wxEND_EVENT_TABLE()

BtrieveInfoDialog::BtrieveInfoDialog(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                                     wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool BtrieveInfoDialog::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                               wxSize const& size, long style)
{
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    // Fitting needs the finished sizer: it sizes the window to its contents and makes that the
    // minimum. Centring comes afterwards so that it works with the final size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void BtrieveInfoDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* text = new wxStaticText(
        this, wxID_STATIC,
        _("A working Btrieve database engine could not be found.") + "\n\n" +
            _("Btrieve must be installed in order to import from SureTrak or P3. You can read more about what "
              "Btrieve is and where to get it on our website:"));
    // The width is in dialog units, so the line length follows the dialog's font. Unwrapped, each
    // paragraph would be one long line that widens the window.
    text->Wrap(ConvertDialogToPixels(wxSize(200, 0)).x);
    top->Add(text, 0, wxALIGN_LEFT | wxALL, 3);
    auto* link = new wxHyperlinkCtrl(this, wxID_ANY, _("Importing from SureTrak and P3"), PageAddress,
                                     wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    top->Add(link, 0, wxALIGN_LEFT | wxALL, 3);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW);
    auto* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxGROW | wxALL, 3);
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    // Realize lays the buttons out in the platform's order, so it must follow AddButton.
    buttons->Realize();
}

wxBitmap BtrieveInfoDialog::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon BtrieveInfoDialog::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
