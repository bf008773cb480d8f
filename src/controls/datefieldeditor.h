#pragma once

// The property grid's editor of a date row, a date field in the cell: nothing typed is judged or stored
// while it is being typed; Enter, or leaving the row, hands the text to the row, and a day picked in the
// field's calendar at once. A text that is no date reaches the owner as a text (a string, not a date),
// which the owner refuses with DateField::refusal(). A row whose attribute "AllowNone" is true takes an
// empty text as no date.

#include <wx/propgrid/editors.h>

class DateFieldEditor : public wxPGEditor {
public:
    ~DateFieldEditor() override;

    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, wxPoint const& pos,
                                  wxSize const& size) const override;
    void UpdateControl(wxPGProperty* property, wxWindow* control) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                 wxEvent& event) const override;
    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override;
    void SetValueToUnspecified(wxPGProperty* property, wxWindow* control) const override;
};

// The editor, registered with the property grid on first use.
wxPGEditor* dateFieldEditor();
