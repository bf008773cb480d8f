#pragma once

// The property grid's date editor with a date field in place of the toolkit's picker: a partial or wrong
// text changes nothing while it is typed, and when it is committed the property receives the text itself
// (a string, not a date), which the owner refuses with dateFieldProblem(). Otherwise it edits a date
// property as the toolkit's date editor does.

#include <wx/propgrid/editors.h>

class DateFieldEditor : public wxPGEditor {
public:
    ~DateFieldEditor() override;

    wxString GetName() const override;
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, wxPoint const& pos,
                                  wxSize const& size) const override;
    void UpdateControl(wxPGProperty* property, wxWindow* control) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control, wxEvent& event) const override;
    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override;
    void SetValueToUnspecified(wxPGProperty* property, wxWindow* control) const override;
};

// The editor, registered with the property grid on first use.
wxPGEditor* dateFieldEditor();
