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

// The pane's grid: a value it refuses is explained by the pane in the program's words, after which the cell
// keeps the keyboard so that the next typing mends it; keys that would act on the table's whole selection
// (Select All, Invert Selection, Fill Cell, Delete) stay in the pane.
class FieldsGrid : public wxPropertyGrid {
public:
    FieldsGrid(EditUserDefinedFieldsDialog* pane, wxWindowID id, wxSize const& size, long style)
        : wxPropertyGrid(pane, id, wxDefaultPosition, size, style), m_pane(pane)
    {
        SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_SHOW_MESSAGE);
        // A row clicked on its label opens its cell without the keyboard, where the typing that follows the
        // click would go nowhere: the cell of a row chosen with the mouse takes the keyboard wherever the row
        // was clicked. The arrow keys still walk the rows without opening them for typing.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            m_clicked = true;
            event.Skip();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            m_clicked = false;
            event.Skip();
        });
        Bind(wxEVT_PG_SELECTED, &FieldsGrid::onSelected, this);
        // The grid would enter the typing of its open cell on its own once the keyboard has left it (found at
        // its next idle time, or as the grid itself loses the keyboard); the pane's view decides instead.
        Bind(wxEVT_IDLE, &FieldsGrid::onIdle, this);
        Bind(wxEVT_KILL_FOCUS, &FieldsGrid::onKillFocus, this);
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
        if ((behaviour & messages) != 0) {
            // The box takes the keyboard, which the grid would take for the user leaving the cell (it would
            // enter the typing again, refuse it once more without a word and forget it) and, when the
            // keyboard comes back, for a cell opened anew (it would show the row's value over the typing).
            // The grid ignores the keyboard's moves while the box is up, as it does while Enter is handled.
            bool const handlingEditor = HasInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT);
            SetInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT);
            m_pane->explainRefusal(property);
            if (!handlingEditor)
                ClearInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT);
        }
        if (wxWindow* const cell = GetEditorControl()) {
            auto* const date = wxDynamicCast(cell, DateField);
            wxWindow* const entry = date != nullptr ? date->entry() : cell;
            entry->SetFocus();
            if (auto* const text = dynamic_cast<wxTextCtrl*>(entry))
                text->SelectAll();
        }
        return mayLeave;
    }

private:
    // The keyboard has gone from the grid to `focus` with typing in the open cell, and the grid has not
    // followed it yet. (The window the grid last saw the keyboard in may be gone: it is only compared.)
    bool leftWithTyping(wxWindow* focus)
    {
        if (IsDescendant(focus)) {
            m_hadKeyboard = true;
            m_leftAsked = false;
            return false;
        }
        if (HasInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT))
            return false;
        if (!m_hadKeyboard || focus == m_curFocused || GetSelection() == nullptr ||
            !IsEditorsValueModified()) {
            m_hadKeyboard = false;
            return false;
        }
        return true;
    }
    // The pane's view is asked once per leaving; whatever it answers, the grid does not enter the typing on
    // its own. Entered, the cell holds nothing more to enter, and the grid follows the keyboard at its next
    // idle time as usual; refused, the keyboard is back in the cell; left, the typing stays in the cell.
    void leave(wxEvent& event)
    {
        if (!m_leftAsked) {
            m_leftAsked = true;
            m_pane->keyboardLeft();
        }
        bool const handlingEditor = HasInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT);
        SetInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT);
        if (event.GetEventType() == wxEVT_IDLE)
            wxPropertyGrid::OnIdle(static_cast<wxIdleEvent&>(event));
        if (!handlingEditor)
            ClearInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT);
    }
    void onIdle(wxIdleEvent& event)
    {
        if (!leftWithTyping(wxWindow::FindFocus())) {
            event.Skip();
            return;
        }
        leave(event);
    }
    void onKillFocus(wxFocusEvent& event)
    {
        if (!leftWithTyping(event.GetWindow())) {
            event.Skip();
            return;
        }
        leave(event);
    }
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
    // The keyboard was in the grid when last looked at, and what followed its leaving is not settled yet.
    bool m_hadKeyboard = false;
    // The pane's view was asked about the typing since the keyboard last left the grid.
    bool m_leftAsked = false;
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
        row->SetEditor(dateFieldEditor());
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
    if (row != nullptr)
        row->SetAutoUnspecified(true);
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
    std::vector<Activity const*> shown;
    ActivityManager const* const activities = manager();
    if (activities == nullptr)
        return shown;
    shown.reserve(m_shown.size());
    for (boost::uuids::uuid const& id : m_shown) {
        boost::optional<Activity const*> const found = activities->getActivity(id);
        if (found && *found != nullptr)
            shown.push_back(*found);
    }
    return shown;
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
    for (UserDefinedField const& field : fields) {
        if (wxPGProperty* const row = make_row(field)) {
            m_grid->Append(row);
            if (field.type() == UserDefinedType::Duration)
                setDurationUnit(row, projectUnit());
        }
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
    // Only a row's cell takes typing.
    if (m_grid->GetSelection() != nullptr && m_grid->IsEditorsValueModified())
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
    bool entered = false;
    if (commandUnderWay(processor)) {
        // An Undo or Redo moved the selection; the history takes no command in the middle of that step.
        LOG(WARNING)
            << "User Defined Fields: the typing was dropped: the selection moved while a command was "
               "done or undone";
    } else {
        m_leaving = true;
        entered = enterTyping() != TypingEntry::Refused;
        m_leaving = false;
    }
    // Typing left in the cell would go to the activities selected now.
    if (!entered)
        m_grid->ClearSelection(false);
}

void EditUserDefinedFieldsDialog::submitValue(UserDefinedField const& field,
                                              boost::optional<UserDefinedValue> const& value)
{
    CommandContext* const context = m_view != nullptr ? m_view->paneCommandContext() : nullptr;
    wxCommandProcessor* const processor = m_view != nullptr ? m_view->paneCommandProcessor() : nullptr;
    if (context == nullptr || processor == nullptr)
        throw std::runtime_error("no document to change");
    // The rows show the activities of the last sync; rows added since (a new field) show the selection.
    std::vector<Activity const*> const activities = m_shown.empty() ? selection() : shownActivities();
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
            submitValue(field, entry.value);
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
        // The grid could not read the text as a value of the row at all.
        auto const* const cell = dynamic_cast<wxTextCtrl const*>(m_grid->GetEditorControl());
        wxString const typed = cell != nullptr ? cell->GetValue() : wxString();
        wxString const name = row != nullptr ? row->GetLabel() : wxString();
        UserDefinedField const* const field = fieldOf(row);
        if (field != nullptr && field->type() == UserDefinedType::Duration)
            why = wxString::Format(_("\"%s\" is not a whole number. The field \"%s\" keeps its value."), typed,
                                   name);
        else
            why = wxString::Format(_("\"%s\" is not a number. The field \"%s\" keeps its value."), typed, name);
        LOG(WARNING) << "User-defined field '" << name.utf8_string() << "' keeps its value: " << why.utf8_string();
    }
    wxWindow* const parent = m_view != nullptr ? m_view->paneDialogParent() : nullptr;
    if (m_leaving) {
        CallAfter([why, parent] {
            showMessageBox(why, _("User Defined Fields"), wxOK | wxCENTRE | wxICON_WARNING, parent);
        });
        return;
    }
    showMessageBox(why, _("User Defined Fields"), wxOK | wxCENTRE | wxICON_WARNING, parent);
}

TypingEntry EditUserDefinedFieldsDialog::enterWhatCanBeEntered(std::vector<TypingLeftOut>& leftOut)
{
    wxPGProperty const* const row = m_grid->GetSelection();
    wxWindow* const cell = m_grid->GetEditorControl();
    auto* const date = wxDynamicCast(cell, DateField);
    auto const* const text = dynamic_cast<wxTextCtrl const*>(date != nullptr ? date->entry() : cell);
    wxString const typed = text != nullptr ? text->GetValue() : wxString();
    TypingEntry const entry = enterTyping();
    if (entry == TypingEntry::Refused && row != nullptr)
        leftOut.push_back({m_selectionLabel->GetLabel(), row->GetLabel(), typed});
    return entry;
}

void EditUserDefinedFieldsDialog::keyboardLeft()
{
    if (m_view != nullptr)
        m_view->typingPaneLeft(*this);
}

TypingEntry EditUserDefinedFieldsDialog::enterTyping()
{
    if (m_grid->GetSelection() == nullptr || !m_grid->IsEditorsValueModified())
        return TypingEntry::NothingPending;
    return m_grid->CommitChangesFromEditor() ? TypingEntry::Entered : TypingEntry::Refused;
}

void EditUserDefinedFieldsDialog::onCharHook(wxKeyEvent& event)
{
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
    if (event.GetKeyCode() == 'A')
        cell->SelectAll();
    else if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE)
        event.Skip();
}

void EditUserDefinedFieldsDialog::OnClearFieldClick(wxCommandEvent&)
{
    UserDefinedField const* const found = fieldOf(m_grid->GetSelection());
    if (found == nullptr)
        return;
    UserDefinedField const field = *found;
    try {
        submitValue(field, boost::none);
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
