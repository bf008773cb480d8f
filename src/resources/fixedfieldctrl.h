#pragma once

// One figure of a group of linked figures with a radio button that marks it as the fixed one: the fixed
// figure is editable on white, the others of its group are read-only on grey. Controls are linked with
// bindSibling; the control keeps at most one radio of a group on by itself. Its radio and text events travel
// on to the parents, which compute between the figures.

#include <unordered_set>

#include <wx/control.h>

class wxRadioButton;
class wxTextCtrl;

class FixedFieldCtrl : public wxControl {
    wxDECLARE_DYNAMIC_CLASS(FixedFieldCtrl);
    wxDECLARE_EVENT_TABLE();

public:
    FixedFieldCtrl() = default;
    FixedFieldCtrl(wxWindow* parent, int id, int radioId, int textId, wxPoint const& pos = wxDefaultPosition,
                   wxSize const& size = wxDefaultSize, long style = 0,
                   wxValidator const& validator = wxDefaultValidator, wxString const& name = "fixedField");
    ~FixedFieldCtrl() override = default;

    bool Create(wxWindow* parent, int id, int radioId, int textId, wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxDefaultSize, long style = 0,
                wxValidator const& validator = wxDefaultValidator, wxString const& name = "fixedField");

    void OnRadio(wxCommandEvent& event);
    // Makes this the fixed figure of its group without sending any event.
    void select();
    // Links two controls into one group (both ways); false for itself or a link already made.
    bool bindSibling(FixedFieldCtrl* other);
    // Sets the text without a change notification.
    void setValue(wxString const& value);

    // Colours the control and its radio; the text keeps its fixed or variable colouring.
    bool SetBackgroundColour(wxColour const& colour) override;
    bool HasTransparentBackground() override { return true; }

    wxRadioButton* radio() const { return m_radio; }
    wxTextCtrl* text() const { return m_text; }
    bool isFixed() const;

private:
    // Turns the radio off, which the toolkit's own call cannot do on every platform.
    void release();

    wxRadioButton* m_radio = nullptr;
    wxTextCtrl* m_text = nullptr;
    // GTK never turns a lone radio button off: a hidden partner in its group takes the check instead.
    wxRadioButton* m_off = nullptr;
    std::unordered_set<FixedFieldCtrl*> m_siblings;
};
