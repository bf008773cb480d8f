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

// The field of a cell keeps the cell's size whatever font the grid gives it (bold, once the row has been
// changed): fitted to the font, it would spread over the rows below, and a click meant for one of them
// would land in the date instead, with the keys typed after it.
class CellDateField : public DateField {
public:
    CellDateField(wxWindow* parent, wxDateTime const& date, long options, wxPoint const& pos,
                  wxSize const& size)
        : DateField(parent, wxID_ANY, date, options, pos, size)
    {
        keepSize(pos, size);
    }

    bool SetFont(wxFont const& font) override
    {
        wxRect const cell = GetRect();
        bool const changed = DateField::SetFont(font);
        keepSize(cell.GetPosition(), cell.GetSize());
        return changed;
    }

private:
    void keepSize(wxPoint const& pos, wxSize const& size)
    {
        SetMinSize(wxSize(-1, -1));
        SetSize(pos.x, pos.y, size.GetWidth(), size.GetHeight());
        Layout();
    }
};

// Whether the cell holds typing that the row has not taken: the grid still counts it as being edited, and
// it names no date or another one than the row's.
bool holdsUntakenTyping(wxPGProperty* property, DateField const* field)
{
    wxPropertyGrid const* const grid = property->GetGrid();
    if (grid == nullptr || !grid->IsEditorsValueModified() || grid->GetEditorControl() != field)
        return false;
    wxDateTime const typed = field->GetValue();
    wxDateTime const row = dateOfRow(property);
    if (!typed.IsValid())
        return !field->acceptable() || row.IsValid();
    return !row.IsValid() || !typed.IsSameDate(row);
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
    // The cell is as wide as the column: the field fills it.
    auto* const field = new CellDateField(grid->GetPanel(), dateOfRow(property), options, pos, size);
    // The grid hears the keys of the field, not those of the text inside it: Escape is handed on, so that it
    // gives up the typing there as in every other cell.
    field->entry()->Bind(wxEVT_KEY_DOWN, [field](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        wxKeyEvent escape(event);
        escape.SetEventObject(field);
        escape.SetId(field->GetId());
        if (!field->GetEventHandler()->ProcessEvent(escape))
            event.Skip();
    });
    return field;
}

void DateFieldEditor::UpdateControl(wxPGProperty* property, wxWindow* control) const
{
    auto* const field = wxDynamicCast(control, DateField);
    // A refused entry leaves the row as it was and has the grid show the row again: the typing stays, for
    // the user to mend or to give up with Escape.
    if (field != nullptr && !holdsUntakenTyping(property, field))
        field->SetValue(dateOfRow(property));
}

void DateFieldEditor::SetControlStringValue(wxPGProperty* property, wxWindow* control, wxString const&) const
{
    // Escape: the typing is given up and the row's date shown again.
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
