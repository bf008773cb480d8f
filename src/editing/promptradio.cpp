/*
 * Asks a question with radio buttons and hands back the index of the answer. Get builds the
 * dialog, whose constructor creates the window and its controls, and runs it through a replaceable
 * runner. OnOkClick stores the selected index before the dialog closes, and Get then reads it from
 * the dialog.
 */
#include "editing/promptradio.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(PromptRadio, wxDialog);

wxBEGIN_EVENT_TABLE(PromptRadio, wxDialog)
    EVT_BUTTON(wxID_OK, PromptRadio::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

int show_modal(PromptRadio& dialog) { return dialog.ShowModal(); }

} // namespace

PromptRadioRunner& promptRadioRunner()
{
    // One runner is shared by the whole program and returned by reference, so assigning to the
    // result changes how later calls of Get run.
    static PromptRadioRunner runner = &show_modal;
    return runner;
}

PromptRadio::PromptRadio(wxArrayString const& choices, wxWindow* parent, wxString const& message, int id,
                         wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
    : m_text(message), m_choices(choices)
{
    wxASSERT_MSG(m_choices.size() >= 2, "Radio prompt requires at least 2 choices to choose from.");
    Create(parent, id, caption, pos, size, style);
}

bool PromptRadio::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                         wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Keeps command events of the controls from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer() != nullptr) {
        // The contents decide the final size, replacing the one passed in, and SetSizeHints makes
        // it the minimum.
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre();
    return true;
}

void PromptRadio::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const inner = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 1, wxGROW | wxALL, border);
    m_message = new wxStaticText(this, wxID_STATIC, _("Choice:"));
    inner->Add(m_message, 0, wxALL, border);
    m_choiceSizer = new wxBoxSizer(wxVERTICAL);
    inner->Add(m_choiceSizer, 1, wxGROW | wxALL, border);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    inner->Add(buttons, 0, wxGROW | wxALL, border);
    m_message->SetLabel(m_text);
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        // wxRB_GROUP on the first button starts the group that the rest join, so selecting one
        // clears the others. IDs follow the index: the third choice gets 11002.
        auto* const button = new wxRadioButton(this, ID_FIRST_CHOICE + static_cast<int>(i), m_choices[i],
                                               wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        m_choiceSizer->Add(button, 0, wxGROW | wxALL, 3);
        m_radios[static_cast<int>(i)] = button;
    }
    // The map is ordered by index, so this selects choice 0; with no choices there is nothing to
    // select and OK leaves -1.
    if (!m_radios.empty())
        m_radios.begin()->second->SetValue(true);
}

wxRadioButton* PromptRadio::radio(int index) const
{
    auto const it = m_radios.find(index);
    return it == m_radios.end() ? nullptr : it->second;
}

void PromptRadio::OnOkClick(wxCommandEvent& event)
{
    m_chosen = -1;
    for (auto const& [index, button] : m_radios) {
        if (button->GetValue()) {
            m_chosen = index;
            break;
        }
    }
    // Passes the click on to wxDialog's own handling, which ends the dialog with wxID_OK; without
    // this OK would not close it.
    event.Skip();
}

int PromptRadio::Get(wxString const& message, wxString const& caption, int& choice, wxArrayString const& choices,
                     wxWindow* parent)
{
    PromptRadio dialog(choices, parent, message, 10002, caption);
    int result = promptRadioRunner()(dialog);
    choice = dialog.chosen();
    // Callers use the choice as an index: without one there is no answer, whatever button ended the dialog.
    if (result != wxID_OK || choice < 0) {
        result = wxID_CANCEL;
        choice = -1;
    }
    return result;
}
