#include "controls/datefieldeditor.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "controls/datefield.h"

namespace {

// The property grid owns the editor and deletes it when the toolkit shuts down.
wxPGEditor* g_editor = nullptr;

wxDateTime heldDate(wxPGProperty* property)
{
    wxVariant const held = property->GetValue();
    return held.IsType(wxPG_VARIANT_TYPE_DATETIME) ? held.GetDateTime() : wxDateTime(wxInvalidDateTime);
}

} // namespace

DateFieldEditor::~DateFieldEditor()
{
    if (g_editor == static_cast<wxPGEditor*>(this))
        g_editor = nullptr;
}

wxString DateFieldEditor::GetName() const
{
    return "DateField";
}

wxPGWindowList DateFieldEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property, wxPoint const& pos,
                                               wxSize const& size) const
{
    auto* const dated = wxDynamicCast(property, wxDateProperty);
    long const style = dated != nullptr ? dated->GetDatePickerStyle() : wxDP_DROPDOWN | wxDP_SHOWCENTURY;
    auto* const field = new DateField();
    field->Create(grid->GetPanel(), wxID_ANY, heldDate(property), pos, size, style | wxNO_BORDER);
    return field;
}

void DateFieldEditor::UpdateControl(wxPGProperty* property, wxWindow* control) const
{
    if (auto* const field = wxDynamicCast(control, DateField))
        field->SetValue(heldDate(property));
}

bool DateFieldEditor::OnEvent(wxPropertyGrid*, wxPGProperty*, wxWindow*, wxEvent& event) const
{
    // The field lets only whole dates through.
    return event.GetEventType() == wxEVT_DATE_CHANGED;
}

bool DateFieldEditor::GetValueFromControl(wxVariant& variant, wxPGProperty*, wxWindow* control) const
{
    auto* const field = wxDynamicCast(control, DateField);
    if (field == nullptr)
        return false;
    if (field->acceptable())
        variant = field->GetValue();
    else
        variant = field->text();
    return true;
}

void DateFieldEditor::SetValueToUnspecified(wxPGProperty* property, wxWindow* control) const
{
    auto* const field = wxDynamicCast(control, DateField);
    auto* const dated = wxDynamicCast(property, wxDateProperty);
    if (field != nullptr && dated != nullptr && (dated->GetDatePickerStyle() & wxDP_ALLOWNONE) != 0)
        field->SetValue(wxInvalidDateTime);
}

wxPGEditor* dateFieldEditor()
{
    if (g_editor == nullptr)
        g_editor = wxPropertyGrid::RegisterEditorClass(new DateFieldEditor);
    return g_editor;
}
