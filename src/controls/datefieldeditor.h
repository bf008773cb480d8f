#pragma once

// The property grid's editor of a date row, a date field in the cell: nothing typed is judged or stored
// while it is being typed; Enter, or leaving the row, hands the text to the row, and a day picked in the
// field's calendar at once. A text that is no date reaches the owner as a text (a string, not a date),
// which the owner refuses with DateField::refusal(); refused typing stays in the cell until the user mends
// it or gives it up with Escape, which shows the row's date again. A row whose attribute "AllowNone" is true
// takes an empty text as no date. The field keeps the size of its cell.

#include <wx/propgrid/editors.h>

class DateFieldEditor : public wxPGEditor {
public:
    ~DateFieldEditor() override;

    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, wxPoint const& pos,
                                  wxSize const& size) const override;
    void UpdateControl(wxPGProperty* property, wxWindow* control) const override;
    void SetControlStringValue(wxPGProperty* property, wxWindow* control,
                               wxString const& text) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                 wxEvent& event) const override;
    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override;
    void SetValueToUnspecified(wxPGProperty* property, wxWindow* control) const override;
};

// The editor, registered with the property grid on first use.
wxPGEditor* dateFieldEditor();
