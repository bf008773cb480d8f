#include "controls/datefieldeditor.h"

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"

namespace {

// The property grid owns the editor and deletes it when the toolkit shuts down.
wxPGEditor* g_dateFieldEditor = nullptr;

wxDateTime dateOfRow(wxPGProperty* property)
{
    wxVariant const held = property->GetValue();
    return held.IsType(wxPG_VARIANT_TYPE_DATETIME) ? held.GetDateTime() : wxDateTime(wxInvalidDateTime);
}

bool rowAllowsNone(wxPGProperty* property)
{
    wxVariant const none = property->GetAttribute("AllowNone");
    return !none.IsNull() && none.GetBool();
}

} // namespace

DateFieldEditor::~DateFieldEditor()
{
    if (g_dateFieldEditor == static_cast<wxPGEditor*>(this))
        g_dateFieldEditor = nullptr;
}

wxString DateFieldEditor::GetName() const
{
    return "DateField";
}

wxPGWindowList DateFieldEditor::CreateControls(wxPropertyGrid* grid, wxPGProperty* property,
                                               wxPoint const& pos, wxSize const& size) const
{
    long const options = DateField::Borderless | (rowAllowsNone(property) ? DateField::AllowNone : 0);
    auto* const field = new DateField(grid->GetPanel(), wxID_ANY, dateOfRow(property), options, pos, size);
    // The cell is as wide as the column: the field fills it.
    field->SetMinSize(wxSize(-1, -1));
    field->SetSize(pos.x, pos.y, size.GetWidth(), size.GetHeight());
    return field;
}

void DateFieldEditor::UpdateControl(wxPGProperty* property, wxWindow* control) const
{
    if (auto* const field = wxDynamicCast(control, DateField))
        field->SetValue(dateOfRow(property));
}

bool DateFieldEditor::OnEvent(wxPropertyGrid* grid, wxPGProperty*, wxWindow*, wxEvent& event) const
{
    wxEventType const type = event.GetEventType();
    if (type == wxEVT_TEXT) {
        // Typing only marks the row as edited: it is handed over when the user ends it.
        grid->EditorsValueWasModified();
        return false;
    }
    if (type == wxEVT_TEXT_ENTER)
        return grid->IsEditorsValueModified();
    // A day picked in the calendar is a whole date, chosen.
    if (type == DATE_FIELD_CHANGED && static_cast<wxCommandEvent&>(event).GetInt() == DateField::Picked) {
        grid->EditorsValueWasModified();
        return true;
    }
    return false;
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

void DateFieldEditor::SetValueToUnspecified(wxPGProperty*, wxWindow* control) const
{
    if (auto* const field = wxDynamicCast(control, DateField))
        field->SetValue(wxInvalidDateTime);
}

wxPGEditor* dateFieldEditor()
{
    if (g_dateFieldEditor == nullptr)
        g_dateFieldEditor = wxPropertyGrid::RegisterEditorClass(new DateFieldEditor);
    return g_dateFieldEditor;
}
