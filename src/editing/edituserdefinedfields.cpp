#include "editing/edituserdefinedfields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/msgdlg.h>
#include <wx/numformatter.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "columns/codecolumns.h"
#include "commands/activityudfmanipcommand.h"
#include "commands/commandcontext.h"
#include "commands/udflibraryaddcommand.h"
#include "controls/datefield.h"
#include "controls/datefieldeditor.h"
#include "controls/decimaltext.h"
#include "controls/lowpanescroll.h"
#include "controls/refusedtext.h"
#include "document/messagebox.h"
#include "document/projectcommandprocessor.h"
#include "document/projectmanager.h"
#include "editing/activityfieldtext.h"
#include "editing/adduserdefinedfield.h"
#include "editing/editingpanehost.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"

namespace {

// The attribute of a Duration row that keeps the unit its count is read in.
char const duration_unit_attribute[] = "DurationUnit";

// The shortest text of at most `digits` significant digits that reads back as the value; the value to
// that many digits when none does. A row shows amounts and percentages to 15 digits, so that an amount in
// thousandths shows all of them and a percentage computed from its fraction shows no binary noise, and
// numbers to the 17 that restore every double. The digits are written out as a plain decimal ("48500", not
// "4.85e+04"), as the user types them; only magnitudes no one types keep the exponent form.
wxString number_text(double value, int digits)
{
    char text[400];
    int precision = 1;
    for (; precision <= digits; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    precision = std::min(precision, digits);
    double const magnitude = std::fabs(value);
    if (std::isfinite(value) && magnitude < 1e15 && (magnitude >= 1e-6 || magnitude == 0.0)) {
        // The exponent of the value as rounded to those digits (9.96 to two digits is 10).
        char scientific[64];
        std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, value);
        char const* const mark = std::strchr(scientific, 'e');
        int const exponent = mark != nullptr ? std::atoi(mark + 1) : 0;
        std::snprintf(text, sizeof text, "%.*f", std::max(0, precision - 1 - exponent), value);
    }
    wxString shown = wxString::FromAscii(text);
    wxChar const separator = wxNumberFormatter::GetDecimalSeparator();
    if (separator != '.')
        shown.Replace(".", wxString(separator));
    return shown;
}

// A float row that shows its value to full precision instead of the grid's few digits; a row of money shows
// the program's money text ("$12,000.50"), and the amount with its cents while it is edited ("12000.50").
class ExactFloatProperty : public wxFloatProperty {
public:
    ExactFloatProperty(wxString const& label, int digits, bool money = false)
        : wxFloatProperty(label, wxPG_LABEL, 0.0), m_digits(digits), m_money(money)
    {
    }
    wxString ValueToString(wxVariant& value, int argFlags) const override
    {
        if (value.IsNull())
            return wxString();
        double const units = value.GetDouble();
        double const thousandths = std::round(units * 1000.0);
        if (!m_money || !(std::fabs(thousandths) < 9.2e18))
            return number_text(units, m_digits);
        currency_t const amount(static_cast<std::int64_t>(thousandths));
        if ((argFlags & wxPG_EDITABLE_VALUE) == 0)
            return formatMoney(amount, false);
        wxString typed = amount_text(amount);
        wxChar const separator = wxNumberFormatter::GetDecimalSeparator();
        if (separator != '.')
            typed.Replace(".", wxString(separator));
        return typed;
    }

    // A blank cell clears the field, as Clear Field does: nothing to read or check. The number is read as the
    // program reads numbers everywhere (a decimal comma where the user writes one); typing that reads as no
    // number is kept as typed so that the grid refuses it in the program's words instead of dropping it.
    bool StringToValue(wxVariant& variant, wxString const& text, int argFlags) const override
    {
        wxString const typed = text.Strip(wxString::both);
        if (typed.empty()) {
            variant.MakeNull();
            return true;
        }
        boost::optional<double> const number = readDecimalNumber(typed);
        if (!number) {
            if ((argFlags & wxPG_EDITABLE_VALUE) == 0)
                return false;
            variant = wxVariant(typed);
            return true;
        }
        if (!variant.IsNull() && variant.GetType() == "double" && variant.GetDouble() == *number)
            return false;
        variant = *number;
        return true;
    }
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& info) const override
    {
        return value.IsNull() || (value.GetType() == "double" && wxFloatProperty::ValidateValue(value, info));
    }
    // The toolkit's validator refuses a blank cell without a word; a text that does not read is refused by
    // the grid, in the program's words.
    wxValidator* DoGetValidator() const override { return nullptr; }

private:
    int m_digits;
    bool m_money;
};

// A Duration row's count; a blank cell clears the field.
class CountProperty : public wxIntProperty {
public:
    explicit CountProperty(wxString const& label) : wxIntProperty(label, wxPG_LABEL, 0L) {}
    // Typing that reads as no whole number is kept as typed, for the grid to refuse in the program's words.
    bool StringToValue(wxVariant& variant, wxString const& text, int argFlags) const override
    {
        wxString const typed = text.Strip(wxString::both);
        if (typed.empty()) {
            variant.MakeNull();
            return true;
        }
        if (wxIntProperty::StringToValue(variant, typed, argFlags))
            return true;
        long long count = 0;
        if ((argFlags & wxPG_EDITABLE_VALUE) == 0 || (typed.ToLongLong(&count) && !variant.IsNull()))
            return false;
        variant = wxVariant(typed);
        return true;
    }
    bool ValidateValue(wxVariant& value, wxPGValidationInfo& info) const override
    {
        return value.IsNull() || (value.GetType() != "string" && wxIntProperty::ValidateValue(value, info));
    }
    wxValidator* DoGetValidator() const override { return nullptr; }
};

// The pane the cells of the grid belong to.
EditUserDefinedFieldsDialog* paneOf(wxPropertyGrid const* grid)
{
    return grid != nullptr ? dynamic_cast<EditUserDefinedFieldsDialog*>(grid->GetParent()) : nullptr;
}

// Whether the pane holds typing for the row, which its cell shows in place of the row's value.
bool showsTyping(wxPGProperty const* row)
{
    EditUserDefinedFieldsDialog const* const pane = paneOf(row->GetGrid());
    return pane != nullptr && pane->typingOf(row);
}

// The cell's text shows the pane's typing for the row, and tells the pane when the keyboard leaves it.
void keepTypingIn(wxTextCtrl* text, EditUserDefinedFieldsDialog* pane, wxPGProperty const* row)
{
    if (boost::optional<wxString> const typed = pane->typingOf(row))
        text->ChangeValue(*typed);
    text->Bind(wxEVT_KILL_FOCUS, [pane](wxFocusEvent& event) {
        event.Skip();
        pane->keyboardLeft();
    });
}

// What the cells of the pane share: the grid never takes a value from a cell on its own (the pane enters
// the typing), and what the grid puts into a cell on its own (the row's text as the keyboard leaves the cell
// or comes back to it, an empty text for a row without a value) gives way to the typing, which stays shown.
template <typename Editor> class KeepsTyping : public Editor {
public:
    void SetControlStringValue(wxPGProperty* row, wxWindow* control, wxString const& text) const override
    {
        if (showsTyping(row))
            this->UpdateControl(row, control);
        else
            Editor::SetControlStringValue(row, control, text);
    }
    void SetValueToUnspecified(wxPGProperty* row, wxWindow* control) const override
    {
        if (showsTyping(row))
            this->UpdateControl(row, control);
        else
            Editor::SetValueToUnspecified(row, control);
    }
    bool GetValueFromControl(wxVariant&, wxPGProperty*, wxWindow*) const override { return false; }
};

// The cell of a row that takes typing. What is typed is the pane's to keep (cellTyped), to enter (Enter, or
// the project's next step) and to give up (Escape): the grid never takes it from the cell on its own, so that
// the keyboard's going elsewhere neither enters it nor drops it. The cell shows the pane's typing for its
// row, else the row's value as it is typed.
class FieldCellEditor : public KeepsTyping<wxPGTextCtrlEditor> {
public:
    wxString GetName() const override { return "FieldCell"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* row, wxPoint const& pos,
                                  wxSize const& size) const override
    {
        wxPGWindowList made = wxPGTextCtrlEditor::CreateControls(grid, row, pos, size);
        auto* const text = dynamic_cast<wxTextCtrl*>(made.GetPrimary());
        EditUserDefinedFieldsDialog* const pane = paneOf(grid);
        if (text != nullptr && pane != nullptr)
            keepTypingIn(text, pane, row);
        return made;
    }
    void UpdateControl(wxPGProperty* row, wxWindow* control) const override
    {
        auto* const text = dynamic_cast<wxTextCtrl*>(control);
        EditUserDefinedFieldsDialog const* const pane = paneOf(row->GetGrid());
        if (text == nullptr || pane == nullptr) {
            wxPGTextCtrlEditor::UpdateControl(row, control);
            return;
        }
        // The value as it is typed ("12000.50", not "$12,000.50"), so that the cell holds what it takes.
        boost::optional<wxString> const typed = pane->typingOf(row);
        text->ChangeValue(typed ? *typed : row->GetValueAsString(wxPG_EDITABLE_VALUE));
    }
    // The keyboard coming back to the cell selects what it holds.
    void OnFocus(wxPGProperty* row, wxWindow* control) const override
    {
        auto* const text = dynamic_cast<wxTextCtrl*>(control);
        if (text == nullptr || !showsTyping(row)) {
            wxPGTextCtrlEditor::OnFocus(row, control);
            return;
        }
        UpdateControl(row, control);
        text->SelectAll();
    }
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* row, wxWindow* control, wxEvent& event) const override
    {
        EditUserDefinedFieldsDialog* const pane = paneOf(grid);
        auto const* const text = dynamic_cast<wxTextCtrl const*>(control);
        if (pane == nullptr || text == nullptr)
            return false;
        if (event.GetEventType() == wxEVT_TEXT)
            pane->cellTyped(row, text->GetValue());
        else if (event.GetEventType() == wxEVT_TEXT_ENTER)
            pane->enterTyping();
        return false;
    }
};

// The cell of a date row: a date field, whose text is the pane's as in the other cells (its entry, a window of
// its own, tells the pane what is typed and Enter); a day picked in its calendar is a whole date chosen,
// entered at once.
class FieldDateEditor : public KeepsTyping<DateFieldEditor> {
public:
    wxString GetName() const override { return "FieldDate"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* row, wxPoint const& pos,
                                  wxSize const& size) const override
    {
        wxPGWindowList made = DateFieldEditor::CreateControls(grid, row, pos, size);
        auto* const field = wxDynamicCast(made.GetPrimary(), DateField);
        EditUserDefinedFieldsDialog* const pane = paneOf(grid);
        if (field == nullptr || pane == nullptr)
            return made;
        wxTextCtrl* const entry = field->entry();
        keepTypingIn(entry, pane, row);
        entry->Bind(wxEVT_TEXT, [pane, grid, field](wxCommandEvent& event) {
            event.Skip();
            if (wxPGProperty* const shown = grid->GetSelection())
                pane->cellTyped(shown, field->text());
        });
        entry->Bind(wxEVT_TEXT_ENTER, [pane](wxCommandEvent& event) {
            event.Skip();
            pane->enterTyping();
        });
        return made;
    }
    void UpdateControl(wxPGProperty* row, wxWindow* control) const override
    {
        auto* const field = wxDynamicCast(control, DateField);
        EditUserDefinedFieldsDialog const* const pane = paneOf(row->GetGrid());
        boost::optional<wxString> const typed = pane != nullptr ? pane->typingOf(row) : boost::none;
        if (field != nullptr && typed)
            field->entry()->ChangeValue(*typed);
        else
            DateFieldEditor::UpdateControl(row, control);
    }
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* row, wxWindow* control, wxEvent& event) const override
    {
        EditUserDefinedFieldsDialog* const pane = paneOf(grid);
        auto* const field = wxDynamicCast(control, DateField);
        if (pane != nullptr && field != nullptr && event.GetEventType() == DATE_FIELD_CHANGED &&
            static_cast<wxCommandEvent&>(event).GetInt() == DateField::Picked) {
            pane->cellTyped(row, field->text());
            pane->enterTyping();
        }
        return false;
    }
};

// The editors, registered with the property grid on first use; the grid deletes them as the toolkit ends.
wxPGEditor* fieldCellEditor()
{
    static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new FieldCellEditor);
    return editor;
}

wxPGEditor* fieldDateEditor()
{
    static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new FieldDateEditor);
    return editor;
}

// The pane's grid: a value set on a row that the pane refuses is explained in the program's words; keys that
// would act on the table's whole selection (Select All, Invert Selection, Fill Cell, Delete) stay in the pane.
class FieldsGrid : public wxPropertyGrid {
public:
    FieldsGrid(EditUserDefinedFieldsDialog* pane, wxWindowID id, wxSize const& size, long style)
        : wxPropertyGrid(pane, id, wxDefaultPosition, size, style), m_pane(pane)
    {
        SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_SHOW_MESSAGE);
        // A row clicked on its label opens its cell without the keyboard, where the typing that follows the
        // click would go nowhere: the cell of a row chosen with the mouse takes the keyboard wherever the row
        // was clicked. The arrow keys still walk the rows without opening them for typing. A click on another
        // row than the one typed into is a step away from the typing: it is entered first, and a refusal
        // keeps the row.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            wxPGProperty const* const clicked = HitTest(event.GetPosition()).GetProperty();
            if (clicked != nullptr && !m_pane->typingOf(clicked) && m_pane->holdsTyping() &&
                m_pane->enterTyping() == TypingEntry::Refused)
                return;
            m_clicked = true;
            event.Skip();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            m_clicked = false;
            event.Skip();
        });
        Bind(wxEVT_PG_SELECTED, &FieldsGrid::onSelected, this);
    }

protected:
    bool DoOnValidationFailure(wxPGProperty* property, wxVariant& invalidValue) override
    {
        wxPGValidationInfo& info = GetValidationInfo();
        wxPGVFBFlags const behaviour = info.GetFailureBehavior();
        int const messages = wxPG_VFB_SHOW_MESSAGE | wxPG_VFB_SHOW_MESSAGEBOX | wxPG_VFB_SHOW_MESSAGE_ON_STATUSBAR;
        info.SetFailureBehavior(static_cast<wxPGVFBFlags>(behaviour & ~messages));
        bool const mayLeave = wxPropertyGrid::DoOnValidationFailure(property, invalidValue);
        info.SetFailureBehavior(behaviour);
        if ((behaviour & messages) != 0)
            m_pane->explainRefusal(property);
        return mayLeave;
    }

private:
    void onSelected(wxPropertyGridEvent& event)
    {
        event.Skip();
        wxPGProperty* const row = event.GetProperty();
        wxWindow* const cell = GetEditorControl();
        if (!m_clicked || row == nullptr || row != GetSelection() || cell == nullptr || IsEditorFocused())
            return;
        auto* const date = wxDynamicCast(cell, DateField);
        (date != nullptr ? date->entry() : cell)->SetFocus();
    }

    EditUserDefinedFieldsDialog* m_pane;
    // A left button went down on the grid and has not come up yet.
    bool m_clicked = false;
};

// The keys of the Edit menu that act on every selected activity.
bool acts_on_whole_selection(wxKeyEvent const& key)
{
    int const code = key.GetKeyCode();
    int const modifiers = key.GetModifiers();
    if (modifiers == wxMOD_CONTROL)
        return code == 'A' || code == 'I' || code == 'E';
    return modifiers == wxMOD_NONE && (code == WXK_DELETE || code == WXK_NUMPAD_DELETE);
}

wxPGProperty* make_row(UserDefinedField const& field)
{
    wxString const label = wxString::FromUTF8(field.name());
    wxPGProperty* row = nullptr;
    switch (field.type()) {
    case UserDefinedType::Text:
        row = new wxStringProperty(label, wxPG_LABEL, wxString());
        break;
    case UserDefinedType::Date:
        row = new wxDateProperty(label, wxPG_LABEL, wxDateTime::Now());
        row->SetAttribute(wxPG_DATE_FORMAT, DateField::longForm());
        row->SetAttribute("AllowNone", true);
        row->SetEditor(fieldDateEditor());
        break;
    case UserDefinedType::Duration:
        row = new CountProperty(label);
        break;
    case UserDefinedType::Percent:
        row = new ExactFloatProperty(label, 15);
        break;
    case UserDefinedType::Currency:
        row = new ExactFloatProperty(label, 15, true);
        break;
    case UserDefinedType::Boolean:
        row = new wxBoolProperty(label, wxPG_LABEL, false);
        break;
    case UserDefinedType::Number:
        row = new ExactFloatProperty(label, 17);
        break;
    }
    if (row == nullptr)
        return nullptr;
    row->SetAutoUnspecified(true);
    // A flag is ticked, not typed.
    if (field.type() != UserDefinedType::Date && field.type() != UserDefinedType::Boolean)
        row->SetEditor(fieldCellEditor());
    return row;
}

} // namespace

// ---- Values and rows

wxVariant data_to_wxvariant::operator()(std::string const& text) const { return wxVariant(wxString::FromUTF8(text)); }

wxVariant data_to_wxvariant::operator()(boost::posix_time::ptime const& time) const
{
    return wxVariant(wx_from_ptime(time));
}

wxVariant data_to_wxvariant::operator()(schedule::BaseSpan const& span) const
{
    return wxVariant(static_cast<long>(span.count));
}

wxVariant data_to_wxvariant::operator()(percent_t const& percent) const { return wxVariant(percent.value() * 100.0); }

wxVariant data_to_wxvariant::operator()(currency_t const& amount) const
{
    return wxVariant(static_cast<double>(amount.value()) / 1000.0);
}

wxVariant data_to_wxvariant::operator()(bool flag) const { return wxVariant(flag); }

wxVariant data_to_wxvariant::operator()(double number) const { return wxVariant(number); }

bool activity_user_data_not_equal::operator()(Activity const* a, Activity const* b) const
{
    boost::optional<UserDefinedValue> const first = a->userDefinedData(m_field);
    boost::optional<UserDefinedValue> const second = b->userDefinedData(m_field);
    if (!first && !second)
        return false;
    if (!first || !second)
        return true;
    return boost::apply_visitor(data_not_equal(), *first, *second);
}

UserDefinedEntry user_defined_entry(UserDefinedType type, wxVariant const& entered, schedule::BaseUnit unit)
{
    UserDefinedEntry entry;
    if (entered.IsNull())
        return entry;
    switch (type) {
    case UserDefinedType::Text: {
        std::string const text = entered.GetString().utf8_string();
        // An empty text is no value: it clears the field.
        if (!text.empty())
            entry.value = UserDefinedValue(text);
        break;
    }
    case UserDefinedType::Date: {
        // The date editor hands over a text it cannot read as a date.
        if (entered.GetType() != "datetime") {
            entry.refusal = DateField::refusal(entered.GetString());
            break;
        }
        wxDateTime const date = entered.GetDateTime();
        if (date.IsValid() && !DateField::inRange(date))
            entry.refusal = DateField::refusal(date.Format(DateField::longForm()));
        else if (date.IsValid())
            entry.value = UserDefinedValue(ptime_from_wx(date));
        break;
    }
    case UserDefinedType::Duration: {
        wxLongLong_t count = 0;
        if (entered.GetType() == "longlong")
            count = entered.GetLongLong().GetValue();
        else
            count = entered.GetLong();
        if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max())
            entry.refusal = wxString::Format(_("The duration %lld is too long to be stored."),
                                                     static_cast<long long>(count));
        else
            entry.value = UserDefinedValue(schedule::BaseSpan(static_cast<std::int32_t>(count), unit));
        break;
    }
    case UserDefinedType::Percent: {
        double const percent = entered.GetDouble();
        if (!std::isfinite(percent))
            entry.refusal = _("A percentage must be a number.");
        else
            entry.value = UserDefinedValue(percent_t(percent / 100.0));
        break;
    }
    case UserDefinedType::Currency: {
        double const thousandths = entered.GetDouble() * 1000.0;
        // Amounts are whole thousandths, truncated toward zero; a product that lies within rounding error
        // of a whole thousandth (1.005 x 1000 is 1004.9999...) is that thousandth.
        double whole = std::round(thousandths);
        if (std::abs(thousandths - whole) > 1e-6 * std::max(1.0, std::abs(thousandths)))
            whole = std::trunc(thousandths);
        if (!std::isfinite(whole) || std::abs(whole) >= 9.2e18)
            entry.refusal = _("The amount is too large to be stored.");
        else
            entry.value = UserDefinedValue(currency_t(static_cast<std::int64_t>(whole)));
        break;
    }
    case UserDefinedType::Boolean:
        entry.value = UserDefinedValue(entered.GetBool());
        break;
    case UserDefinedType::Number: {
        double const number = entered.GetDouble();
        if (!std::isfinite(number))
            entry.refusal = _("A number field holds finite numbers only.");
        else
            entry.value = UserDefinedValue(number);
        break;
    }
    }
    return entry;
}

UserDefinedEntry user_defined_typed_entry(UserDefinedType type, wxString const& typed, schedule::BaseUnit unit,
                                          wxString const& name)
{
    UserDefinedEntry entry;
    // A text is taken as typed, blanks and all; a blank cell of any other type clears the field.
    if (type == UserDefinedType::Text)
        return user_defined_entry(type, typed.empty() ? wxVariant() : wxVariant(typed), unit);
    wxString const text = wxString(typed).Strip(wxString::both);
    if (text.empty())
        return entry;
    switch (type) {
    case UserDefinedType::Date: {
        wxDateTime const date = DateField::readDate(text);
        if (!date.IsValid()) {
            entry.refusal = DateField::refusal(typed);
            return entry;
        }
        return user_defined_entry(type, wxVariant(date), unit);
    }
    case UserDefinedType::Duration: {
        long long count = 0;
        if (!text.ToLongLong(&count)) {
            entry.refusal = wxString::Format(_("\"%s\" is not a whole number. The field \"%s\" keeps its value."),
                                             typed, name);
            return entry;
        }
        return user_defined_entry(type, wxVariant(wxLongLong(count)), unit);
    }
    case UserDefinedType::Percent:
    case UserDefinedType::Currency:
    case UserDefinedType::Number: {
        boost::optional<double> const number = readDecimalNumber(text);
        if (!number) {
            entry.refusal =
                wxString::Format(_("\"%s\" is not a number. The field \"%s\" keeps its value."), typed, name);
            return entry;
        }
        return user_defined_entry(type, wxVariant(*number), unit);
    }
    case UserDefinedType::Text:
    case UserDefinedType::Boolean:
        break;
    }
    return entry;
}

// ---- The pane

wxIMPLEMENT_DYNAMIC_CLASS(EditUserDefinedFieldsDialog, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(EditUserDefinedFieldsDialog, wxScrolledWindow)
    EVT_BUTTON(ID_CLEAR, EditUserDefinedFieldsDialog::OnClearFieldClick)
    EVT_BUTTON(ID_ADD, EditUserDefinedFieldsDialog::OnAddClick)
    EVT_BUTTON(ID_LIBRARY, EditUserDefinedFieldsDialog::OnLibraryClick)
    EVT_PG_CHANGING(ID_GRID, EditUserDefinedFieldsDialog::onPropertyChanging)
wxEND_EVENT_TABLE()

EditUserDefinedFieldsDialog::EditUserDefinedFieldsDialog(EditingPaneHost* view, wxWindow* parent, wxWindowID id,
                                                         wxString const& caption, wxPoint const& pos,
                                                         wxSize const& size, long style)
    : m_view(view)
{
    Create(parent, id, caption, pos, size, style);
    if (m_view != nullptr)
        m_view->registerTypingPane(this);
}

bool EditUserDefinedFieldsDialog::Create(wxWindow* parent, wxWindowID id, wxString const&, wxPoint const& pos,
                                         wxSize const& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxScrolledWindow::Create(parent, id, pos, size, style | wxVSCROLL, "panel");
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    scrollWhenLow(this);
    Centre();
    return true;
}

void EditUserDefinedFieldsDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    m_selectionLabel = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    top->Add(m_selectionLabel, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, border);
    m_grid = new FieldsGrid(this, ID_GRID, ConvertDialogToPixels(wxSize(133, 62)),
                            wxPG_BOLD_MODIFIED | wxPG_HIDE_MARGIN | wxBORDER_NONE);
    Bind(wxEVT_CHAR_HOOK, &EditUserDefinedFieldsDialog::onCharHook, this);
    // A low pane keeps two of the fields above the buttons; the grid scrolls the others.
    m_grid->SetMinSize(wxSize(m_grid->GetMinSize().GetWidth(), 2 * static_cast<int>(m_grid->GetRowHeight())));
    top->Add(m_grid, 1, wxGROW | wxLEFT | wxRIGHT, border);

    auto* const buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxGROW, 0);
    auto* const clear = new wxButton(this, ID_CLEAR, _("Clear Field"), wxDefaultPosition, wxDefaultSize,
                                     wxBU_EXACTFIT);
    auto* const add = new wxButton(this, ID_ADD, _("Add"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* const library = new wxButton(this, ID_LIBRARY, _("Library..."), wxDefaultPosition, wxDefaultSize,
                                       wxBU_EXACTFIT);
    if (ShowToolTips()) {
        clear->SetToolTip(_("Erase the value of the selected field leaving it unspecified"));
        add->SetToolTip(_("Add a new field"));
        library->SetToolTip(_("Access the User Defined Fields library"));
    }
    buttons->Add(clear, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->AddStretchSpacer();
    buttons->Add(add, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(library, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    wxFont bold = m_selectionLabel->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_selectionLabel->SetFont(bold);

    syncUserDefinedFields();
    syncActivitySelection();
}

wxBitmap EditUserDefinedFieldsDialog::GetBitmapResource(wxString const&) { return wxNullBitmap; }

wxIcon EditUserDefinedFieldsDialog::GetIconResource(wxString const&) { return wxNullIcon; }

ActivityManager* EditUserDefinedFieldsDialog::manager() const
{
    if (m_view == nullptr)
        return nullptr;
    auto const layout = m_view->paneLayout();
    if (!layout || layout->SP() == nullptr)
        return nullptr;
    return layout->SP()->activityManager().get();
}

std::vector<Activity const*> EditUserDefinedFieldsDialog::selection() const
{
    CommandContext* const context = m_view != nullptr ? m_view->paneCommandContext() : nullptr;
    return context != nullptr ? context->selectedActivities() : std::vector<Activity const*>();
}

std::vector<Activity const*> EditUserDefinedFieldsDialog::shownActivities() const
{
    return activitiesOf(m_shown);
}

std::vector<Activity const*> EditUserDefinedFieldsDialog::activitiesOf(std::vector<boost::uuids::uuid> const& ids) const
{
    std::vector<Activity const*> found;
    ActivityManager const* const activities = manager();
    if (activities == nullptr)
        return found;
    found.reserve(ids.size());
    for (boost::uuids::uuid const& id : ids) {
        boost::optional<Activity const*> const activity = activities->getActivity(id);
        if (activity && *activity != nullptr)
            found.push_back(*activity);
    }
    return found;
}

schedule::BaseUnit EditUserDefinedFieldsDialog::projectUnit() const
{
    CommandContext* const context = m_view != nullptr ? m_view->paneCommandContext() : nullptr;
    ProjectManager* const project = context != nullptr ? context->projectManager() : nullptr;
    return project != nullptr ? project->baseUnit() : schedule::Days;
}

UserDefinedField const* EditUserDefinedFieldsDialog::fieldOf(wxPGProperty const* row) const
{
    ActivityManager const* const activities = manager();
    if (row == nullptr || activities == nullptr)
        return nullptr;
    return activities->getUserDefinedFieldsLibrary().findByName(row->GetLabel().utf8_string());
}

schedule::BaseUnit EditUserDefinedFieldsDialog::durationUnit(wxPGProperty const* row) const
{
    wxVariant const unit = row != nullptr ? row->GetAttribute(duration_unit_attribute) : wxVariant();
    if (unit.IsNull())
        return projectUnit();
    auto const value = static_cast<schedule::BaseUnit>(unit.GetLong());
    return schedule::isValidBaseUnit(value) ? value : projectUnit();
}

void EditUserDefinedFieldsDialog::setDurationUnit(wxPGProperty* row, schedule::BaseUnit unit)
{
    row->SetAttribute(duration_unit_attribute, static_cast<long>(unit));
    row->SetAttribute(wxPG_ATTR_UNITS, wxString::FromUTF8(schedule::formattedBaseUnit(unit, true, 2)));
}

void EditUserDefinedFieldsDialog::syncUserDefinedFields()
{
    m_grid->Clear();
    ActivityManager const* const activities = manager();
    if (activities == nullptr)
        return;
    std::vector<UserDefinedField> fields(activities->getUserDefinedFieldsLibrary().begin(),
                                         activities->getUserDefinedFieldsLibrary().end());
    std::stable_sort(fields.begin(), fields.end(), udf_library_less);
    wxPGProperty* typedInto = nullptr;
    for (UserDefinedField const& field : fields) {
        if (wxPGProperty* const row = make_row(field)) {
            m_grid->Append(row);
            if (field.type() == UserDefinedType::Duration)
                setDurationUnit(row, projectUnit());
            if (m_typed && m_typed->field == field.id())
                typedInto = row;
        }
    }
    // The typing stays in the cell of its field, which the rows made anew show again; typing for a field
    // gone from the library is said and dropped at the project's next step.
    if (typedInto != nullptr) {
        m_typed->fieldName = typedInto->GetLabel();
        m_grid->SelectProperty(typedInto, false);
    }
}

void EditUserDefinedFieldsDialog::syncActivitySelection()
{
    CommandContext* const context = m_view != nullptr ? m_view->paneCommandContext() : nullptr;
    std::size_t const count = context != nullptr ? context->selectedActivityCount() : 0;
    // The members in order only when a field compares them: a large selection is not sorted for the label.
    std::vector<Activity const*> selected;
    bool fetched = false;
    auto members = [&]() -> std::vector<Activity const*> const& {
        if (!fetched) {
            selected = count != 0 ? selection() : std::vector<Activity const*>();
            fetched = true;
        }
        return selected;
    };
    if (m_typed)
        enterTypingBeforeLeaving(members());
    if (count == 1) {
        Activity const* const focused =
            context->focusedActivity() != nullptr ? context->focusedActivity() : members().front();
        m_selectionLabel->SetLabel(focused->getId());
        m_grid->Enable(true);
    } else if (count != 0) {
        m_selectionLabel->SetLabel(wxString::Format(_("%d activities"), static_cast<int>(count)));
        m_grid->Enable(true);
    } else {
        m_selectionLabel->SetLabel(wxEmptyString);
        m_grid->Enable(false);
    }

    for (wxPropertyGridIterator it = m_grid->GetIterator(); !it.AtEnd(); ++it) {
        wxPGProperty* const row = *it;
        UserDefinedField const* const field = fieldOf(row);
        boost::optional<UserDefinedValue> shared;
        if (field != nullptr && count != 0 && !members().empty()) {
            activity_user_data_not_equal const differ(field->id());
            bool const same = std::adjacent_find(selected.begin(), selected.end(), differ) == selected.end();
            if (same)
                shared = selected.front()->userDefinedData(field->id());
        }
        if (field != nullptr && field->type() == UserDefinedType::Duration) {
            schedule::BaseSpan const* const span = shared ? boost::get<schedule::BaseSpan>(&*shared) : nullptr;
            setDurationUnit(row, span != nullptr ? span->unit : projectUnit());
        }
        wxVariant shown;
        if (shared) {
            try {
                shown = boost::apply_visitor(data_to_wxvariant(), *shared);
            } catch (std::exception const& e) {
                LOG(WARNING) << "User-defined value not shown: " << e.what();
                shown = wxVariant();
            }
        }
        // Unspecified shows blank.
        row->SetValue(shown);
        row->SetModifiedStatus(false);
    }
    m_grid->RefreshGrid();
    // What an entry goes to; without rows nothing is typed, and nothing needs ordering.
    m_shown.clear();
    if (m_grid->GetRoot()->GetChildCount() != 0) {
        m_shown.reserve(members().size());
        for (Activity const* activity : members())
            m_shown.push_back(activity->getUuid());
    }
}

void EditUserDefinedFieldsDialog::enterTypingBeforeLeaving(std::vector<Activity const*> const& selected)
{
    if (selected == shownActivities())
        return;
    wxCommandProcessor const* const processor = m_view != nullptr ? m_view->paneCommandProcessor() : nullptr;
    if (commandUnderWay(processor)) {
        // An Undo or Redo moved the selection; the history takes no command in the middle of that step.
        LOG(WARNING) << "User Defined Fields: the typing \"" << m_typed->text.utf8_string()
                     << "\" was dropped: the selection moved while a command was done or undone";
        m_typed.drop();
        return;
    }
    m_leaving = true;
    bool const entered = enterTyping() != TypingEntry::Refused;
    m_leaving = false;
    // Typing left in the cell would go to the activities selected now: refused, it goes, and the user has
    // heard why.
    if (!entered) {
        m_typed.drop();
        m_grid->ClearSelection(false);
    }
}

void EditUserDefinedFieldsDialog::submitValue(UserDefinedField const& field,
                                              boost::optional<UserDefinedValue> const& value,
                                              std::vector<boost::uuids::uuid> const& typedFor)
{
    CommandContext* const context = m_view != nullptr ? m_view->paneCommandContext() : nullptr;
    wxCommandProcessor* const processor = m_view != nullptr ? m_view->paneCommandProcessor() : nullptr;
    if (context == nullptr || processor == nullptr)
        throw std::runtime_error("no document to change");
    // Typing goes to the activities it was typed for, those gone since left out; a value set on a row to
    // the activities of the last sync, or for rows added since (a new field) to the selection.
    std::vector<Activity const*> const activities = !typedFor.empty() ? activitiesOf(typedFor)
                                                    : m_shown.empty()  ? selection()
                                                                       : shownActivities();
    if (activities.empty())
        return;
    wxCommand* const command = value ? new ActivityUDFManipCommand(activities, field.id(), *value, context)
                                     : new ActivityUDFManipCommand(activities, field.id(), context);
    // A value every selected activity already holds makes no step; the row keeps showing it.
    processor->Submit(command, true);
}

void EditUserDefinedFieldsDialog::onPropertyChanging(wxPropertyGridEvent& event)
{
    wxPGProperty* const row = event.GetProperty();
    UserDefinedField const* const found = fieldOf(row);
    if (found == nullptr)
        return;
    UserDefinedField const field = *found;
    wxString why;
    try {
        UserDefinedEntry const entry = user_defined_entry(field.type(), event.GetValue(), durationUnit(row));
        if (entry.refusal.empty()) {
            submitValue(field, entry.value, {});
            return;
        }
        why = entry.refusal;
    } catch (std::exception const& e) {
        why = wxString::Format(_("The value could not be stored: %s"), wxString::FromUTF8(e.what()));
    }
    LOG(WARNING) << "User-defined field '" << field.name() << "' keeps its value: " << why.utf8_string();
    // The grid has the refusal explained (explainRefusal) and keeps the cell open for the next typing.
    m_refusal = why;
    event.Veto();
}

void EditUserDefinedFieldsDialog::explainRefusal(wxPGProperty* row)
{
    wxString why;
    std::swap(why, m_refusal);
    if (why.empty()) {
        wxString const name = row != nullptr ? row->GetLabel() : wxString();
        why = wxString::Format(_("The value could not be stored in the field \"%s\"."), name);
    }
    say(why);
}

void EditUserDefinedFieldsDialog::say(wxString const& why)
{
    LOG(WARNING) << "User Defined Fields: " << why.utf8_string();
    wxWindow* const parent = m_view != nullptr ? m_view->paneDialogParent() : nullptr;
    if (m_leaving) {
        // On the way to another selection: said once the selection has settled, as a box in the middle of
        // its sync would hold up the click that moved it.
        CallAfter([why, parent] {
            showMessageBox(why, _("User Defined Fields"), wxOK | wxCENTRE | wxICON_WARNING, parent);
        });
        return;
    }
    showMessageBox(why, _("User Defined Fields"), wxOK | wxCENTRE | wxICON_WARNING, parent);
}

boost::optional<wxString> EditUserDefinedFieldsDialog::typingOf(wxPGProperty const* row) const
{
    UserDefinedField const* const field = m_typed ? fieldOf(row) : nullptr;
    if (field == nullptr || field->id() != m_typed->field)
        return boost::none;
    return m_typed->text;
}

void EditUserDefinedFieldsDialog::cellTyped(wxPGProperty* row, wxString const& text)
{
    UserDefinedField const* const field = fieldOf(row);
    if (field == nullptr || m_typed.entering())
        return;
    // The cell shows the row's value again (or the typing given up): nothing is typed.
    if (!m_typed && text == row->GetValueAsString(wxPG_EDITABLE_VALUE))
        return;
    if (m_typed && m_typed->field == field->id()) {
        m_typed->text = text;
        return;
    }
    Typing typing;
    typing.field = field->id();
    typing.fieldName = row->GetLabel();
    typing.activity = m_selectionLabel->GetLabel();
    typing.activities = m_shown;
    if (typing.activities.empty()) {
        for (Activity const* activity : selection())
            typing.activities.push_back(activity->getUuid());
    }
    typing.text = text;
    m_typed.hold(typing);
}

bool EditUserDefinedFieldsDialog::keyboardInPane() const
{
    if (cellHasKeyboard())
        return true;
    for (wxWindow const* w = wxWindow::FindFocus(); w != nullptr && !w->IsTopLevel(); w = w->GetParent()) {
        if (w == this)
            return true;
    }
    return false;
}

bool EditUserDefinedFieldsDialog::cellHasKeyboard() const
{
    wxWindow const* const cell = m_grid->GetEditorControl();
    wxWindow* const focus = wxWindow::FindFocus();
    if (cell == nullptr || focus == nullptr)
        return false;
    auto const* const date = wxDynamicCast(cell, DateField);
    if (date != nullptr && date->ownsWindow(focus))
        return true;
    for (wxWindow const* w = focus; w != nullptr; w = w->GetParent()) {
        if (w == cell)
            return true;
    }
    return false;
}

void EditUserDefinedFieldsDialog::showTypingCell(bool withKeyboard)
{
    if (!m_typed)
        return;
    for (wxPropertyGridIterator it = m_grid->GetIterator(); !it.AtEnd(); ++it) {
        UserDefinedField const* const field = fieldOf(*it);
        if (field == nullptr || field->id() != m_typed->field)
            continue;
        if (m_grid->GetSelection() != *it)
            m_grid->SelectProperty(*it, false);
        else
            m_grid->RefreshEditor();
        break;
    }
    if (!withKeyboard)
        return;
    // Once the key or click that brought the refusal is over (the grid takes the keyboard after Enter).
    CallAfter([this] {
        wxWindow* const cell = m_typed ? m_grid->GetEditorControl() : nullptr;
        if (cell == nullptr || !typingOf(m_grid->GetSelection()))
            return;
        auto* const date = wxDynamicCast(cell, DateField);
        returnToRefusedText(dynamic_cast<wxTextCtrl*>(date != nullptr ? date->entry() : cell));
    });
}

void EditUserDefinedFieldsDialog::giveUpTyping()
{
    if (!m_typed)
        return;
    m_typed.drop();
    m_grid->RefreshEditor();
}

void EditUserDefinedFieldsDialog::keyboardBack()
{
    wxWindow* const cell = m_typed ? m_grid->GetEditorControl() : nullptr;
    if (cell == nullptr)
        return;
    auto* const date = wxDynamicCast(cell, DateField);
    wxWindow* const entry = date != nullptr ? date->entry() : cell;
    if (entry != nullptr)
        entry->SetFocus();
}

void EditUserDefinedFieldsDialog::nameTyping(std::vector<TypingLeftOut>& leftOut) const
{
    if (m_typed)
        leftOut.push_back({m_typed->activity, m_typed->fieldName, m_typed->text});
}

void EditUserDefinedFieldsDialog::keyboardLeft()
{
    // Within the pane (the grid after Enter, a row's label) the keyboard has not left the typing.
    m_typed.lookOnceMoved(*this, [this] {
        if (m_view != nullptr && !keyboardInPane())
            m_view->typingPaneLeft(*this);
    });
}

TypingEntry EditUserDefinedFieldsDialog::enterTyping()
{
    if (!m_typed)
        return TypingEntry::NothingPending;
    // Being entered already, by a step under way that is saying its refusal.
    if (m_typed.entering())
        return TypingEntry::Refused;
    HeldTyping<Typing>::Entering const entering(m_typed);
    Typing const typed = *m_typed;
    ActivityManager const* const activities = manager();
    UserDefinedField const* const found =
        activities != nullptr ? activities->getUserDefinedFieldsLibrary().findById(typed.field) : nullptr;
    if (found == nullptr) {
        m_typed.drop();
        say(wxString::Format(_("The field \"%s\" is no longer in the library: \"%s\", typed into it, is not "
                               "entered."),
                             typed.fieldName, typed.text));
        return TypingEntry::NothingPending;
    }
    UserDefinedField const field = *found;
    wxPGProperty const* const row = m_grid->GetPropertyByLabel(typed.fieldName);
    UserDefinedEntry entry;
    try {
        entry = user_defined_typed_entry(field.type(), typed.text, durationUnit(row), typed.fieldName);
    } catch (std::exception const& e) {
        entry.refusal = wxString::Format(_("The value could not be stored: %s"), wxString::FromUTF8(e.what()));
    }
    if (!entry.refusal.empty()) {
        LOG(WARNING) << "User-defined field '" << field.name() << "' keeps its value: " << entry.refusal.utf8_string();
        say(entry.refusal);
        // Back to the cell with the refused text, for the next typing to mend it.
        if (!m_leaving)
            showTypingCell(true);
        return TypingEntry::Refused;
    }
    // The cell shows what the field holds once the command has run.
    m_typed.drop();
    try {
        submitValue(field, entry.value, typed.activities);
    } catch (std::exception const& e) {
        LOG(WARNING) << "User-defined field '" << field.name() << "' keeps its value: " << e.what();
    }
    if (m_grid->GetSelection() != nullptr)
        m_grid->RefreshEditor();
    return TypingEntry::Entered;
}

void EditUserDefinedFieldsDialog::onCharHook(wxKeyEvent& event)
{
    int const code = event.GetKeyCode();
    // Escape gives the typing up wherever the keyboard is in the pane: in the cell, or on the grid around it
    // (where the pane's window put it back as the project came to the front again).
    if (m_typed && code == WXK_ESCAPE && !event.HasAnyModifiers() && keyboardInPane()) {
        giveUpTyping();
    } else if (m_typed && cellHasKeyboard() && !event.HasAnyModifiers()) {
        // A key that leaves the row for another enters the typing first, and stays in the cell when it is
        // refused.
        if ((code == WXK_UP || code == WXK_DOWN || code == WXK_PAGEUP || code == WXK_PAGEDOWN ||
             code == WXK_TAB || code == WXK_NUMPAD_UP || code == WXK_NUMPAD_DOWN) &&
            enterTyping() == TypingEntry::Refused)
            return;
    }
    if (!acts_on_whole_selection(event)) {
        event.Skip();
        return;
    }
    // In an open cell Ctrl+A selects its text and Delete deletes in it; nothing of them leaves the pane. The
    // text of a date cell is the entry of the date field.
    auto* const cell = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
    wxWindow const* const editor = m_grid->GetEditorControl();
    if (cell == nullptr || editor == nullptr || (cell != editor && cell->GetParent() != editor))
        return;
    if (code == 'A')
        cell->SelectAll();
    else if (code == WXK_DELETE || code == WXK_NUMPAD_DELETE)
        event.Skip();
}

void EditUserDefinedFieldsDialog::OnClearFieldClick(wxCommandEvent&)
{
    UserDefinedField const* const found = fieldOf(m_grid->GetSelection());
    if (found == nullptr)
        return;
    UserDefinedField const field = *found;
    try {
        submitValue(field, boost::none, {});
    } catch (std::exception const& e) {
        LOG(WARNING) << "Clearing user-defined field '" << field.name() << "' failed: " << e.what();
    }
}

void EditUserDefinedFieldsDialog::OnAddClick(wxCommandEvent&)
{
    AddUserDefinedFieldDialog dialog(this, 10005, _("Add User Defined Field"), wxDefaultPosition, wxSize(267, 185),
                                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The name as typed: blanks around it are the user's.
    UserDefinedField const field(dialog.m_nameCtrl->GetValue().utf8_string(), dialog.selectedType());
    ActivityManager const* const activities = manager();
    if (activities == nullptr || m_view == nullptr)
        return;
    if (activities->getUserDefinedFieldsLibrary().hasName(field.name())) {
        showMessageBox(_("A User Defined Field with that name already exists."), _("Message"), wxOK | wxCENTRE,
                       nullptr);
        return;
    }
    if (wxCommandProcessor* const processor = m_view->paneCommandProcessor())
        processor->Submit(new UdfLibraryAddCommand(field, m_view->paneCommandContext()), true);
}

void EditUserDefinedFieldsDialog::OnLibraryClick(wxCommandEvent&)
{
    if (m_view != nullptr)
        m_view->editUserDefinedFieldLibrary(this);
}
