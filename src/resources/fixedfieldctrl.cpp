/*
 * Builds a radio button and a text field side by side and makes the radios of separately created
 * controls exclude each other. Each control holds the set of its siblings; when its radio goes on,
 * OnRadio unlocks its own text and releases, locks and greys the siblings. A click and a call to
 * select both end in that handler. Until one of them happens, the texts keep the state Create gave
 * them.
 */
#include "resources/fixedfieldctrl.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

wxColour const variableBackground(240, 240, 240, 255);

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(FixedFieldCtrl, wxControl);

wxBEGIN_EVENT_TABLE(FixedFieldCtrl, wxControl)
wxEND_EVENT_TABLE()

FixedFieldCtrl::FixedFieldCtrl(wxWindow* parent, int id, int radioId, int textId, wxPoint const& pos,
                               wxSize const& size, long style, wxValidator const& validator,
                               wxString const& name)
{
    Create(parent, id, radioId, textId, pos, size, style, validator, name);
}

bool FixedFieldCtrl::Create(wxWindow* parent, int id, int radioId, int textId, wxPoint const& pos,
                            wxSize const& size, long style, wxValidator const& validator, wxString const& name)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE | wxTRANSPARENT_WINDOW, validator, name))
        return false;
    auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
#ifdef __WXGTK__
    m_radio = new wxRadioButton(this, radioId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                wxDefaultValidator, "radioButton");
    // Without wxRB_GROUP this button joins the group the visible one began; switching it on makes
    // the control start out not fixed.
    m_off = new wxRadioButton(this, wxID_ANY, wxEmptyString);
    m_off->Hide();
    m_off->SetValue(true);
#else
    // A wxRB_SINGLE button belongs to no group, so it can be switched off by code and the toolkit
    // does not clear the siblings.
    m_radio = new wxRadioButton(this, radioId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_SINGLE,
                                wxDefaultValidator, "radioButton");
#endif
    m_radio->SetToolTip(_("Locks this field making the others variable"));
    sizer->Add(m_radio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_text = new wxTextCtrl(this, textId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "text");
    sizer->Add(m_text, 0, wxALIGN_CENTER_VERTICAL);
    m_radio->Bind(wxEVT_RADIOBUTTON, &FixedFieldCtrl::OnRadio, this);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Layout();
    return true;
}

bool FixedFieldCtrl::isFixed() const
{
    return m_radio != nullptr && m_radio->GetValue();
}

// Skipping the event lets it travel on, so parents receive it after the siblings have been
// released.
void FixedFieldCtrl::OnRadio(wxCommandEvent& event)
{
    if (isFixed()) {
        m_text->SetEditable(true);
        m_text->SetBackgroundColour(*wxWHITE);
        for (FixedFieldCtrl* const sibling : m_siblings) {
            sibling->release();
            sibling->m_text->SetEditable(false);
            sibling->m_text->SetBackgroundColour(variableBackground);
        }
    }
    event.Skip();
}

void FixedFieldCtrl::release()
{
    if (m_off != nullptr)
        m_off->SetValue(true);
    else
        m_radio->SetValue(false);
}

void FixedFieldCtrl::select()
{
    m_radio->SetValue(true);
    // SetValue sends no event, so the handler is called directly with a throwaway one; skipping
    // that has no effect outside.
    wxCommandEvent none;
    OnRadio(none);
}

// Links join pairs and are not passed on: three controls a, b and c need a-b, a-c and b-c.
bool FixedFieldCtrl::bindSibling(FixedFieldCtrl* other)
{
    if (other == nullptr || other == this || m_siblings.count(other) != 0)
        return false;
    // Inserted before the call back, which in turn calls this method again; that inner call finds
    // the link and returns false, ending the recursion.
    m_siblings.insert(other);
    other->bindSibling(this);
    return true;
}

void FixedFieldCtrl::setValue(wxString const& value)
{
    m_text->ChangeValue(value);
}

bool FixedFieldCtrl::SetBackgroundColour(wxColour const& colour)
{
    wxWindow::SetBackgroundColour(colour);
    // The colour can be set before Create has made the radio.
    if (m_radio != nullptr)
        m_radio->SetBackgroundColour(colour);
    return true;
}
