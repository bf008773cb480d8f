/*
 * Keeps an edit panel and one loose text of the active layout in step, both ways. syncFromData
 * carries the selected text into the boxes; a change in the text box or a new font comes back
 * through syncFromControls, which writes straight into the layout and refreshes the views. Undo is
 * kept apart from that: a snapshot is taken when a text becomes the tracked one, and
 * finishTracking compares it with the layout's text and submits one command if they differ. The
 * view's selection must change before syncFromData runs, because that call decides both the end of
 * the old tracking and the start of the new.
 */
#include "view/loosetextedit.h"

#include <glog/logging.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/fontbutton.h"
#include "commands/loosetextdeletecommand.h"
#include "commands/loosetextmanipcommand.h"
#include "document/projectdocument.h"
#include "layout/layout.h"
#include "layout/looseimage.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(LooseTextEdit, wxPanel);

// Text events are matched by id: the font description box is made with wxID_ANY, so filling it
// does not reach onTextUpdated.
wxBEGIN_EVENT_TABLE(LooseTextEdit, wxPanel)
    EVT_TEXT(LooseTextEdit::ID_TEXT, LooseTextEdit::onTextUpdated)
    EVT_BUTTON(LooseTextEdit::ID_FONT, LooseTextEdit::onFontButtonClicked)
    EVT_BUTTON(LooseTextEdit::ID_DELETE, LooseTextEdit::onDeleteClicked)
    EVT_CLOSE(LooseTextEdit::onClose)
wxEND_EVENT_TABLE()

LooseTextEdit::LooseTextEdit()
{
    // wxIMPLEMENT_DYNAMIC_CLASS creates objects through the default constructor, so one must
    // exist; an object made this way has no view and no controls.
    wxFAIL_MSG("The text editor needs its view");
}

LooseTextEdit::LooseTextEdit(ProjectView* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                             wxSize const& size, long style, wxString const& name)
    : wxPanel(parent, id, pos, size, style, name), m_view(view)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    m_fontSizer = new wxBoxSizer(wxHORIZONTAL);
    m_buttonSizer = new wxBoxSizer(wxHORIZONTAL);

    m_fontSizer->Add(new wxStaticText(this, wxID_ANY, _("Font")), 0,
                     wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    m_txtFont = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RICH);
    m_txtFont->SetEditable(false);
    m_fontSizer->Add(m_txtFont, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    m_btnFont = new FontButton(this, ID_FONT);
    m_fontSizer->Add(m_btnFont, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_mainSizer->Add(m_fontSizer, 0, wxEXPAND | wxALL, 0);

    m_txtText = new wxTextCtrl(this, ID_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_RICH | wxTE_NOHIDESEL | wxHSCROLL | wxTE_DONTWRAP);
    m_mainSizer->Add(m_txtText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    m_btnDelete = new wxButton(this, ID_DELETE, _("Delete"));
    m_buttonSizer->Add(m_btnDelete, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_buttonSizer->AddStretchSpacer(1);
    m_mainSizer->Add(m_buttonSizer, 0, wxEXPAND | wxALL, 0);

    // Key events do not travel up to the parent window as command events do, so the handler is
    // bound to the text box itself.
    m_txtText->Bind(wxEVT_KEY_DOWN, &LooseTextEdit::onKeyDown, this);
    // Has to come after the controls are made, since it fills both boxes and sets the font button.
    syncFromData();
    SetSizer(m_mainSizer);
}

LooseTextEdit::~LooseTextEdit() = default;

wxString LooseTextEdit::describeFont(wxFont const& font)
{
    wxString text = wxString::Format("%s - %d point", font.GetFaceName(), font.GetPointSize());
    if (font.GetUnderlined())
        text += " - Underlined";
    // Only the exact bold weight counts; a semi-bold font gets no suffix. A 10 point Arial, bold
    // and italic, reads "Arial - 10 point - Bold - Italic".
    if (font.GetWeight() == wxFONTWEIGHT_BOLD)
        text += " - Bold";
    if (font.GetStyle() == wxFONTSTYLE_ITALIC)
        text += " - Italic";
    return text;
}

bool LooseTextEdit::trackedTextIsCurrent() const
{
    if (m_editedIndex == -1 || !m_savedText || m_view == nullptr)
        return false;
    auto const layout = m_view->activeLayout();
    std::shared_ptr<LooseText> const tracked = m_editedObject.lock();
    // The weak pointers keep neither layout nor text alive: a destroyed text fails to lock, and
    // one still held elsewhere after its removal fails the comparison of objects below.
    if (!layout || layout != m_editedLayout.lock() || !tracked)
        return false;
    auto const found = layout->looseTexts().find(m_editedIndex);
    return found != layout->looseTexts().end() && found->second == tracked;
}

void LooseTextEdit::finishTracking()
{
    if (trackedTextIsCurrent()) {
        LooseText const current = m_view->activeLayout()->getLooseText(m_editedIndex);
        // The layout already holds the edited text, so the command is given both states, the
        // current one and the snapshot. Passing true to Submit puts it in the undo history, and
        // the command processor owns it from then on.
        if (!(current == *m_savedText)) {
            if (ProjectDocument* const document = m_view->projectDocument())
                document->GetCommandProcessor()->Submit(
                    new LooseTextManipCommand(current, m_editedIndex, *m_savedText, m_view), true);
        }
    }
    m_editedIndex = -1;
    m_savedText.reset();
    m_editedLayout.reset();
    m_editedObject.reset();
}

void LooseTextEdit::syncFromData()
{
    wxString description = " ";
    wxString body = " ";
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    int const selected = m_view != nullptr ? m_view->selectedLooseText() : -1;
    bool const shown = layout && selected != -1 && layout->hasLooseText(selected);

    // The tracking ends when the selection moves, and when the tracked text is no longer the one the layout
    // holds (deleted, its id given to a new text, or another layout shown).
    if (m_editedIndex != -1 && (m_editedIndex != selected || !trackedTextIsCurrent()))
        finishTracking();

    if (shown) {
        std::shared_ptr<LooseText> const text = layout->looseTexts().find(selected)->second;
        if (text->getFont() != nullptr && text->getFont()->IsOk()) {
            description = describeFont(*text->getFont());
            // The button never changes the font it holds; the font list owns it.
            m_btnFont->m_font = const_cast<wxFont*>(text->getFont());
        }
        m_btnFont->m_color = text->getColour();
        // The default style applies only to text added later, so it is set before fill() appends
        // the description, which then shows in the loose text's own colour.
        wxTextAttr style = m_txtFont->GetDefaultStyle();
        style.SetTextColour(text->getColour());
        m_txtFont->SetDefaultStyle(style);
        body = text->getText();
        // True only on the first call for a selection. Going from text 3 to text 5, finishTracking
        // has set the index to -1, so 5 is snapshotted here and its body selected for typing over.
        // Further calls for 5 only refill the boxes and leave snapshot and focus alone.
        if (m_editedIndex != selected) {
            m_editedIndex = selected;
            m_savedText = std::make_shared<LooseText>(*text);
            m_editedLayout = layout;
            m_editedObject = text;
            fill(description.empty() ? wxString(" ") : description, body.empty() ? wxString(" ") : body);
            m_txtText->SetInsertionPointEnd();
            m_txtText->SelectAll();
            m_txtText->SetFocus();
            return;
        }
    }
    fill(description.empty() ? wxString(" ") : description, body.empty() ? wxString(" ") : body);
}

void LooseTextEdit::fill(wxString const& description, wxString const& body)
{
    m_filling = true;
    m_txtFont->Clear();
    m_txtFont->AppendText(description);
    // ChangeValue sends no text event, unlike SetValue.
    m_txtText->ChangeValue(body);
    m_filling = false;
}

void LooseTextEdit::syncFromControls()
{
    if (m_view == nullptr)
        return;
    auto const layout = m_view->activeLayout();
    int const selected = m_view->selectedLooseText();
    if (!layout || selected == -1 || !layout->hasLooseText(selected))
        return;
    // Works on a copy, so whatever the text holds besides font, colour and body goes back
    // unchanged.
    LooseText text = layout->getLooseText(selected);
    if (m_btnFont->m_font != nullptr)
        text.setFont(m_btnFont->m_font);
    text.setColour(m_btnFont->m_color);
    text.setText(m_txtText->GetValue());
    layout->setLooseText(selected, text);
    m_view->updateAllViews(UH_REFRESH_VISUAL, "synchronizing loose text");
}

void LooseTextEdit::onTextUpdated(wxCommandEvent&)
{
    if (!m_filling)
        syncFromControls();
}

void LooseTextEdit::onFontButtonClicked(wxCommandEvent&)
{
    if (!m_btnFont->showFontDialog())
        return;
    // The order matters: the new font must be in the layout before syncFromData reads it back for
    // the description, or the button's choice would be overwritten by the old font.
    syncFromControls();
    syncFromData();
}

void LooseTextEdit::onDeleteClicked(wxCommandEvent&)
{
    if (m_view == nullptr)
        return;
    if (ProjectDocument* const document = m_view->projectDocument())
        document->GetCommandProcessor()->Submit(
            new LooseTextDeleteCommand(m_view->selectedLooseText(), m_view), true);
}

void LooseTextEdit::onKeyDown(wxKeyEvent& event)
{
    int const key = event.GetKeyCode();
    // Plain Enter closes the editor and, not being skipped, adds no line; with Ctrl or Shift held
    // it goes on to the text box.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ControlDown() && !event.ShiftDown()) {
        if (m_view != nullptr)
            m_view->showLooseTextEditor(false);
        return;
    }
    event.Skip();
}

void LooseTextEdit::onClose(wxCloseEvent& event)
{
    if (wxTheApp != nullptr && wxTheApp->GetTopWindow() != nullptr)
        wxTheApp->GetTopWindow()->SetFocus();
    event.Skip();
}
