#include "controls/messageboxdialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace {

long boxButtons(long style)
{
    long const buttons = style & (wxOK | wxCANCEL | wxYES_NO | wxHELP | wxNO_DEFAULT | wxCANCEL_DEFAULT);
    return (buttons & (wxOK | wxYES_NO)) != 0 ? buttons : buttons | wxOK;
}

long boxIcon(long style)
{
    if ((style & wxICON_MASK) != 0)
        return style & wxICON_MASK;
    return (style & wxYES) != 0 ? wxICON_QUESTION : wxICON_INFORMATION;
}

} // namespace

MessageBoxDialog::MessageBoxDialog(wxWindow* parent, wxString const& message, wxString const& caption,
                                   long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const iconAndText = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap const icon = wxArtProvider::GetMessageBoxIcon(boxIcon(style));
    if (icon.IsOk())
        iconAndText->Add(new wxStaticBitmap(this, wxID_ANY, icon), wxSizerFlags().Top().Border(wxRIGHT, 20));
    // Lines wrap at about sixty characters, as in the toolkit's box.
    iconAndText->Add(CreateTextSizer(message, 60 * GetCharWidth()), wxSizerFlags(1).Center());
    top->Add(iconAndText, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, 10));
    long const buttons = boxButtons(style);
    if (wxSizer* const row = CreateSeparatedButtonSizer(buttons))
        top->Add(row, wxSizerFlags().Expand().Border(wxALL, 10));
    // Escape and the close button answer Cancel where there is one, No to a question without it (the safe
    // answer) and OK to a notice.
    if ((buttons & wxCANCEL) == 0)
        SetEscapeId((buttons & wxYES_NO) != 0 ? wxID_NO : wxID_OK);
    Bind(wxEVT_BUTTON, &MessageBoxDialog::onButton, this);
    // Once on the screen the box comes to the front with the keyboard: a window shown before it, or put on
    // the screen later by a window manager, must not hide the question that blocks it.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { Raise(); });
    });

    top->SetMinSize(wxSize(titleBarWidth(this, caption), -1));
    SetSizerAndFit(top);
    Centre(); // over the parent when there is one
}

int MessageBoxDialog::titleBarWidth(wxWindow const* window, wxString const& caption)
{
    wxFont font = window->GetFont();
    font.MakeBold();
    int width = 0;
    int height = 0;
    window->GetTextExtent(caption, &width, &height, nullptr, nullptr, &font);
    // Beside the title the window manager puts the window's menu, minimise, maximise and close buttons, each
    // a square about twice the title's height, and margins at both ends.
    return width + 5 * 2 * height;
}

int MessageBoxDialog::showAndAnswer()
{
    return answerFor(ShowModal());
}

int MessageBoxDialog::answerFor(int buttonId)
{
    switch (buttonId) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}

void MessageBoxDialog::onButton(wxCommandEvent& event)
{
    int const id = event.GetId();
    if (id == wxID_YES || id == wxID_NO || id == wxID_HELP) {
        EndModal(id);
        return;
    }
    event.Skip();
}
