/*
 * Lets the user pick a side, font and colour, and turns the answer into a NodeDateOptions when a
 * button closes the dialog. The constructor starts the controls from three static values, which
 * carry the choices from one dialog to the next. OnFont updates the remembered font and colour at
 * once and redraws the preview from them, whereas the side is remembered only by OnOK.
 */
#include "view/nodedateoptionsdialog.h"

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include "controls/fontbutton.h"

NodeDateOptions::Alignment NodeDateOptionsDialog::s_lastAlignment = NodeDateOptions::Left;
// Null until the first dialog is constructed, which sets a 9 point default; the font list can be
// used only once the toolkit is running.
wxFont const* NodeDateOptionsDialog::s_lastFont = nullptr;
wxColour NodeDateOptionsDialog::s_lastColor(0, 0, 0, 255);

wxBEGIN_EVENT_TABLE(NodeDateOptionsDialog, wxDialog)
    EVT_BUTTON(wxID_OK, NodeDateOptionsDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, NodeDateOptionsDialog::OnCancel)
    EVT_BUTTON(NodeDateOptionsDialog::ID_FONT, NodeDateOptionsDialog::OnFont)
wxEND_EVENT_TABLE()

NodeDateOptionsDialog::NodeDateOptionsDialog(wxWindow* parent, wxString const& title)
    : wxDialog(parent, wxID_ANY, title)
{
    if (s_lastFont == nullptr)
        s_lastFont = wxTheFontList->FindOrCreateFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                     wxFONTWEIGHT_NORMAL, false, wxEmptyString);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    wxString const sides[] = {"Left", "Top", "Bottom", "Right"};
    m_alignment = new wxRadioBox(this, wxID_ANY, _("Alignment"), wxDefaultPosition, wxDefaultSize, 4, sides, 1,
                                 wxRA_SPECIFY_ROWS);
    // The side is set and read back by its label, not its position, so the box's order is free,
    // but the labels must match the strings in alignmentString and alignment().
    m_alignment->SetStringSelection(alignmentString(s_lastAlignment));
    m_sizer->Add(m_alignment, 0, wxALL, 5);

    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    m_preview = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RICH);
    row->Add(m_preview, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_fontButton = new FontButton(this, ID_FONT);
    // The button needs a non-const font, so the remembered one is looked up again by its
    // attributes; the font list owns the result.
    m_fontButton->m_font = wxTheFontList->FindOrCreateFont(s_lastFont->GetPointSize(), s_lastFont->GetFamily(),
                                                           s_lastFont->GetStyle(), s_lastFont->GetWeight(),
                                                           s_lastFont->GetUnderlined(), s_lastFont->GetFaceName());
    m_fontButton->m_color = s_lastColor;
    row->Add(m_fontButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_sizer->Add(row, 0, wxEXPAND);
    syncFontPreview();

    m_sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
    m_sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(m_sizer);
}

NodeDateOptionsDialog::~NodeDateOptionsDialog() = default;

wxString NodeDateOptionsDialog::alignmentString(NodeDateOptions::Alignment alignment)
{
    switch (alignment) {
    case NodeDateOptions::Top:
        return "Top";
    case NodeDateOptions::Right:
        return "Right";
    case NodeDateOptions::Bottom:
        return "Bottom";
    default:
        return "Left";
    }
}

NodeDateOptions::Alignment NodeDateOptionsDialog::alignment() const
{
    wxString const text = m_alignment->GetStringSelection();
    if (text == "Right")
        return NodeDateOptions::Right;
    if (text == "Top")
        return NodeDateOptions::Top;
    if (text == "Bottom")
        return NodeDateOptions::Bottom;
    return NodeDateOptions::Left;
}

void NodeDateOptionsDialog::syncFontPreview()
{
    if (m_preview == nullptr || s_lastFont == nullptr)
        return;
    m_preview->Clear();
    // A copy, so that the smaller size does not reach the remembered font. A 20 point font is
    // drawn at 8 points but described as "(20 point)".
    wxFont shown(*s_lastFont);
    shown.SetPointSize(8);
    m_preview->SetDefaultStyle(wxTextAttr(s_lastColor, *wxWHITE, shown));
    m_preview->AppendText(s_lastFont->GetFaceName() + wxString::Format(" (%d point)", s_lastFont->GetPointSize()));
}

void NodeDateOptionsDialog::OnOK(wxCommandEvent& event)
{
    // The options are filled before Skip() passes the event to wxDialog, whose own handling closes
    // the dialog with the button's id.
    m_options.shown = true;
    m_options.alignment = alignment();
    m_options.font = m_fontButton->m_font;
    m_options.foregroundColour = m_fontButton->m_color;
    s_lastAlignment = alignment();
    event.Skip();
}

void NodeDateOptionsDialog::OnCancel(wxCommandEvent& event)
{
    m_options = HiddenNodeDate;
    event.Skip();
}

void NodeDateOptionsDialog::OnFont(wxCommandEvent&)
{
    if (!m_fontButton->showFontDialog())
        return;
    // Happens before OK, so a font accepted here is the next dialog's starting font even if this
    // one is cancelled.
    s_lastColor = m_fontButton->m_color;
    s_lastFont = m_fontButton->m_font;
    syncFontPreview();
}
