/*
 * Edits one activity filter in place through a list with a row per criterion. The constructor
 * saves a copy of the filter, builds the fixed controls and then turns the stored criteria into
 * rows; later events on row controls write straight into the caller's filter. A row and its
 * criterion are tied only by position, so adding, replacing or removing one must keep both
 * sequences in step, and a row without a criterion is the one still being created. OK applies the
 * name and matching mode, while Cancel assigns the saved copy back.
 */
#include "manage/editfilterwnd.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "manage/filtercriteria.h"
#include "manage/managehelp.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "view/projectview.h"

namespace {

// These names identify the columns when row controls are inserted or destroyed. They stay
// untranslated, unlike the headings given in CreateControls, where the last two show as "Value"
// and "Value End".
wxString const columnField = "Field";
wxString const columnEquality = "Equality";
wxString const columnValue1 = "Value 1";
wxString const columnValue2 = "Value 2";

// Gives the stored value for a new date criterion and for a fresh range end, so that what is
// stored agrees with a new picker, which shows today before the user touches it.
boost::posix_time::ptime today_at_midnight()
{
    return boost::posix_time::ptime(schedule::today());
}

void fill_choice(wxChoice* choice, std::vector<wxString> const& texts)
{
    choice->Clear();
    for (wxString const& text : texts)
        choice->Append(text);
}

void select_text(wxChoice* choice, wxString const& text)
{
    // The comparison is case-sensitive, and a text that is not in the list leaves the choice as it
    // was, which is unselected when it has just been filled.
    int const index = choice->FindString(text, true);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
}

// Shows the stored date; one the picker cannot show (none, infinite, out of its range) leaves it on today,
// and the criterion keeps its value until the user picks.
void show_date(DateField* picker, boost::posix_time::ptime const& value)
{
    if (value.is_special())
        return;
    // A failed conversion is logged and swallowed here, so one odd date does not keep the other
    // rows from being built.
    try {
        wxDateTime const shown = wx_from_ptime(value);
        if (shown.IsValid())
            picker->SetValue(shown);
    } catch (std::exception const& error) {
        LOG(WARNING) << "A filter date cannot be shown: " << error.what();
    }
}

// The first date field among the window's descendants whose text is no date.
DateField* first_wrong_date(wxWindow* window)
{
    // Searches depth first in child order. The recursion is needed because row controls sit inside
    // the criteria list, which is itself inside the static box, and so are not direct children of
    // the dialog.
    for (wxWindow* const child : window->GetChildren()) {
        auto* const field = wxDynamicCast(child, DateField);
        if (field != nullptr && !field->holdsDate())
            return field;
        // A date field is judged as a whole by holdsDate, so its own inner windows are not
        // searched.
        if (field == nullptr) {
            if (DateField* const inner = first_wrong_date(child))
                return inner;
        }
    }
    return nullptr;
}

// A filter's name and matching mode are set only by construction: the filter is rebuilt with copies of its
// criteria in the same order, which rows find by position.
void reshape_filter(ActivityFilter& filter, wxString const& name, bool matchesAll)
{
    std::vector<Criteria const*> criteria;
    // The cast selects the overload that hands out pointers to const, as the criteria are only
    // read here.
    static_cast<ActivityFilter const&>(filter).getAllCriteria(criteria);
    ActivityFilter reshaped(name, matchesAll);
    for (Criteria const* const criterion : criteria)
        reshaped.addCriteria(criterion);
    // The old filter is overwritten last: the criterion pointers come from it, and the radio
    // handlers pass in its own name. Pointers fetched from the filter before this call must not be
    // used after it.
    filter = std::move(reshaped);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(EditFilterWnd, wxDialog);

// Only the controls with fixed ids are listed here. Row controls come and go while the dialog
// runs, so their handlers are bound one by one as each control is made.
wxBEGIN_EVENT_TABLE(EditFilterWnd, wxDialog)
    EVT_RADIOBUTTON(EditFilterWnd::ID_MATCH_ALL, EditFilterWnd::OnEfwRdoallSelected)
    EVT_RADIOBUTTON(EditFilterWnd::ID_MATCH_ANY, EditFilterWnd::OnEfwRdomanySelected)
    EVT_BUTTON(EditFilterWnd::ID_ADD_NEW, EditFilterWnd::OnEfwBtnnewClick)
    EVT_BUTTON(EditFilterWnd::ID_REMOVE, EditFilterWnd::OnEfwBtnremoveClick)
    EVT_BUTTON(wxID_HELP, EditFilterWnd::OnHelpClick)
    EVT_BUTTON(wxID_OK, EditFilterWnd::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, EditFilterWnd::OnCancelClick)
wxEND_EVENT_TABLE()

EditFilterWnd::EditFilterWnd() = default;

// The filter must not be null, as it is copied at once. The copy is taken before setData runs,
// because setData may already drop criteria and Cancel has to bring those back too.
EditFilterWnd::EditFilterWnd(ProjectView* view, ActivityFilter* filter, wxWindow* parent, wxWindowID id,
                             wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
    : m_view(view), m_filter(filter), m_savedFilter(*filter)
{
    Create(parent, id, caption, pos, size, style);
    setData();
}

bool EditFilterWnd::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                           wxSize const& size, long style)
{
    // The controls are built by the callback, and setData writes into them, so Create has to come
    // before setData.
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

void EditFilterWnd::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const nameRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(nameRow, 0, wxALL | wxEXPAND, 5);
    nameRow->Add(new wxStaticText(this, wxID_STATIC, _("Name")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The width of 167 is in dialog units and scales with the font; only the converted x is used,
    // and -1 leaves the height to the control.
    m_nameText = new wxTextCtrl(this, ID_NAME, wxEmptyString, wxDefaultPosition,
                                wxSize(ConvertDialogToPixels(wxSize(167, -1)).x, -1));
    nameRow->Add(m_nameText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* const matchRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(matchRow, 0, wxALL, 5);
    // wxRB_GROUP starts a new radio group and the next button joins it by not having the flag,
    // which makes the two exclude each other.
    m_matchAllRadio = new wxRadioButton(this, ID_MATCH_ALL, _("Matches All"), wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP);
    m_matchAllRadio->SetValue(true);
    matchRow->Add(m_matchAllRadio, 0, wxALL, 5);
    m_matchAnyRadio = new wxRadioButton(this, ID_MATCH_ANY, _("Matches Any"));
    matchRow->Add(m_matchAnyRadio, 0, wxALL, 5);

    auto* const criteriaBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Criteria"));
    top->Add(criteriaBox, 1, wxALL | wxEXPAND, 5);
    auto* const buttons = new wxBoxSizer(wxHORIZONTAL);
    criteriaBox->Add(buttons, 0, wxALL, 5);
    // Controls placed in the static box's sizer take the box as their parent, not the dialog.
    buttons->Add(new wxButton(criteriaBox->GetStaticBox(), ID_ADD_NEW, _("Add New")), 0, wxALL, 5);
    buttons->Add(new wxButton(criteriaBox->GetStaticBox(), ID_REMOVE, _("Remove")), 0, wxALL, 5);
    m_criteriaList = new FieldListCtrl(criteriaBox->GetStaticBox(), ID_CRITERIA, wxDefaultPosition,
                                       ConvertDialogToPixels(wxSize(367, 77)), wxBORDER_THEME | wxTAB_TRAVERSAL);
    criteriaBox->Add(m_criteriaList, 1, wxALL | wxEXPAND, 5);
    std::vector<FieldListCtrl::ColumnDefinition> columns(4);
    columns[0] = {columnField, _("Field"), false, 1, 1, -1};
    columns[1] = {columnEquality, _("Equality"), false, 3, 3, -1};
    columns[2] = {columnValue1, _("Value"), true, 3, 3, -1};
    columns[3] = {columnValue2, _("Value End"), true, 3, 3, -1};
    m_criteriaList->setColumns(columns);

    auto* const bottom = new wxBoxSizer(wxHORIZONTAL);
    top->Add(bottom, 0, wxALL | wxEXPAND, 5);
    bottom->Add(new wxButton(this, wxID_HELP, _("&Help")), 0, wxALL, 5);
    bottom->AddStretchSpacer();
    auto* const ok = new wxButton(this, wxID_OK, _("OK"));
    // Makes Enter press OK, so confirming by keyboard goes through the same date check as a click.
    ok->SetDefault();
    bottom->Add(ok, 0, wxALL, 5);
    bottom->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
}

// Walks from the view through the project and its active layout to the storepoint, and gives null
// as soon as one step is missing. The result is a plain pointer that keeps nothing alive, so
// callers use it at once and do not store it.
ActivityManager const* EditFilterWnd::manager() const
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    auto const layout = project != nullptr ? project->getActiveLayout() : nullptr;
    Storepoint* const storepoint = layout ? layout->SP() : nullptr;
    return storepoint != nullptr ? storepoint->activityManager().get() : nullptr;
}

// Fills the dialog from the filter and drops the criteria for which no row can be built. It adds
// rows without clearing earlier ones, so it is meant to run once, after the controls exist.
void EditFilterWnd::setData()
{
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    m_nameText->ChangeValue(m_filter->getName());
    m_matchAllRadio->SetValue(m_filter->getMatchesAll());
    m_matchAnyRadio->SetValue(!m_filter->getMatchesAll());

    std::vector<Criteria*> criteria;
    m_filter->getAllCriteria(criteria);
    std::vector<Criteria*> kept;
    for (Criteria* const criterion : criteria) {
        if (addCriteriaRow(criterion)) {
            kept.push_back(criterion);
            continue;
        }
        showMessageBox(_("An invalid Activity Code has been detected, the criteria will be erased"),
                       _("Invalid Activity Code Criteria"), wxOK, this);
    }
    // Rows and criteria must match by position again. With criteria A, B and C where B is refused,
    // the list has the rows A and C, so the filter must hold A and C as well; otherwise row 1
    // would edit B.
    m_filter->setAllCriteria(kept);
    m_criteriaList->Layout();
}

// Picks the row builder by the criterion's kind. Whatever is not one of the four named kinds is
// treated as an activity code, the only kind whose builder can refuse.
bool EditFilterWnd::addCriteriaRow(Criteria* criteria)
{
    switch (criteria->getType()) {
    case CriteriaType::String:
        return setStringData(criteria);
    case CriteriaType::Number:
        return setNumberData(criteria);
    case CriteriaType::DateTime:
        return setDateData(criteria);
    case CriteriaType::Calendar:
        return setCalendarData(criteria);
    default:
        return setActivityCodeData(criteria);
    }
}

// Hands the new row back through the reference and selects it. As Remove works on the selected
// row, a row just added can be taken away again at once.
void EditFilterWnd::addRowAndSelect(FieldListCtrl::Row*& row)
{
    row = m_criteriaList->addRow();
    m_criteriaList->setSelection(row->id());
}

// Builds the row from left to right: field, operator, value. The second value control is made only
// when the stored operator is a range, the same rule changeRangeOperator keeps when the operator
// changes later.
bool EditFilterWnd::setStringData(Criteria* criteria)
{
    FieldListCtrl::Row* row = nullptr;
    addRowAndSelect(row);
    makeFieldChoice(row, criteria->getField());
    makeEqualityChoice(row, CriteriaType::String, criteria->getEquality());
    makeValueControl(row, criteria, false);
    if (is_range_operator(criteria->getEquality()))
        makeValueControl(row, criteria, true);
    return true;
}

bool EditFilterWnd::setNumberData(Criteria* criteria)
{
    FieldListCtrl::Row* row = nullptr;
    addRowAndSelect(row);
    makeFieldChoice(row, criteria->getField());
    makeEqualityChoice(row, CriteriaType::Number, criteria->getEquality());
    makeValueControl(row, criteria, false);
    if (is_range_operator(criteria->getEquality()))
        makeValueControl(row, criteria, true);
    return true;
}

bool EditFilterWnd::setDateData(Criteria* criteria)
{
    FieldListCtrl::Row* row = nullptr;
    addRowAndSelect(row);
    makeFieldChoice(row, criteria->getField());
    makeEqualityChoice(row, CriteriaType::DateTime, criteria->getEquality());
    makeValueControl(row, criteria, false);
    if (is_range_operator(criteria->getEquality()))
        makeValueControl(row, criteria, true);
    return true;
}

// Calendar criteria have a single value, so no range check is made and the second value column
// stays empty.
bool EditFilterWnd::setCalendarData(Criteria* criteria)
{
    FieldListCtrl::Row* row = nullptr;
    addRowAndSelect(row);
    makeFieldChoice(row, criteria->getField());
    makeEqualityChoice(row, CriteriaType::Calendar, criteria->getEquality());
    makeValueControl(row, criteria, false);
    return true;
}

// The field is checked against the offered ones before a row is added, so a refusal leaves no
// half-built row behind. Upper and lower case are treated as equal in this check.
bool EditFilterWnd::setActivityCodeData(Criteria* criteria)
{
    std::vector<wxString> const fields = filter_field_choices(manager());
    bool const offered = std::any_of(fields.begin(), fields.end(), [&criteria](wxString const& field) {
        return field.IsSameAs(criteria->getField(), false);
    });
    if (!offered)
        return false;
    FieldListCtrl::Row* row = nullptr;
    addRowAndSelect(row);
    makeFieldChoice(row, criteria->getField());
    makeEqualityChoice(row, CriteriaType::ActivityCode, criteria->getEquality());
    makeValueControl(row, criteria, false);
    return true;
}

void EditFilterWnd::fillFieldChoice(wxChoice* choice) { fill_choice(choice, filter_field_choices(manager())); }

void EditFilterWnd::fillEqualityString(wxChoice* choice)
{
    fill_choice(choice, filter_operators(CriteriaType::String));
}

void EditFilterWnd::fillEqualityNumber(wxChoice* choice)
{
    fill_choice(choice, filter_operators(CriteriaType::Number));
}

void EditFilterWnd::fillEqualityDate(wxChoice* choice)
{
    fill_choice(choice, filter_operators(CriteriaType::DateTime));
}

void EditFilterWnd::fillEqualityCalendar(wxChoice* choice)
{
    fill_choice(choice, filter_operators(CriteriaType::Calendar));
}

// Calendar names are held as UTF-8 and converted for display. Null entries are skipped, and
// without a schedule the list simply stays empty.
void EditFilterWnd::fillValueCalendar(wxChoice* choice)
{
    choice->Clear();
    if (ActivityManager const* const schedule = manager())
        for (auto const& calendar : schedule->getCalendars())
            if (calendar)
                choice->Append(wxString::FromUTF8(calendar->name()));
}

// Ids run 20000, 20001, 20002 and so on and are not reused within one dialog. Handlers are not
// unbound when a control is destroyed, so a reused id would send a new control's events to the old
// control's handler as well.
int EditFilterWnd::nextId() { return m_nextControlId++; }

wxChoice* EditFilterWnd::makeFieldChoice(FieldListCtrl::Row* row, wxString const& field)
{
    int const id = nextId();
    auto* const choice = new wxChoice(row->controlParent(), id);
    fillFieldChoice(choice);
    // The row made by Add New passes an empty field. Nothing is selected then, and the row gets
    // its criterion only once the user picks a field.
    if (!field.empty())
        select_text(choice, field);
    Bind(wxEVT_CHOICE, &EditFilterWnd::OnFieldSelection, this, id);
    row->insertColumnControl(columnField, choice);
    return choice;
}

// Fills the operator list for the kind and binds the matching handler. String, number and date
// operators may be ranges and can add or remove the second value control; the other kinds only
// store the chosen text.
void EditFilterWnd::makeEqualityChoice(FieldListCtrl::Row* row, CriteriaType kind, wxString const& equality)
{
    int const id = nextId();
    auto* const choice = new wxChoice(row->controlParent(), id);
    switch (kind) {
    case CriteriaType::String:
        fillEqualityString(choice);
        Bind(wxEVT_CHOICE, &EditFilterWnd::OnStringEqualitySelect, this, id);
        break;
    case CriteriaType::Number:
        fillEqualityNumber(choice);
        Bind(wxEVT_CHOICE, &EditFilterWnd::OnNumberEqualitySelect, this, id);
        break;
    case CriteriaType::DateTime:
        fillEqualityDate(choice);
        Bind(wxEVT_CHOICE, &EditFilterWnd::OnDateEqualitySelect, this, id);
        break;
    case CriteriaType::Calendar:
        fillEqualityCalendar(choice);
        Bind(wxEVT_CHOICE, &EditFilterWnd::OnCalendarEqualitySelect, this, id);
        break;
    // Activity codes are offered the same operators as calendars.
    default:
        fillEqualityCalendar(choice);
        Bind(wxEVT_CHOICE, &EditFilterWnd::onActivityCodeEqualitySelect, this, id);
        break;
    }
    select_text(choice, equality);
    row->insertColumnControl(columnEquality, choice);
}

// The criterion's kind decides both the control and the class it is cast to, so getType must agree
// with the object's real class. The control gets its starting value before its handler is bound,
// so filling it does not write back into the criterion. A second control is asked for only with
// range operators.
void EditFilterWnd::makeValueControl(FieldListCtrl::Row* row, Criteria* criteria, bool second)
{
    int const id = nextId();
    wxWindow* const parent = row->controlParent();
    wxControl* control = nullptr;
    switch (criteria->getType()) {
    case CriteriaType::String: {
        auto const* const text = static_cast<StringCriteria const*>(criteria);
        control = new wxTextCtrl(parent, id, second ? text->getValue2() : text->getValue1());
        Bind(wxEVT_TEXT, second ? &EditFilterWnd::OnValTwoStrTextUpdate : &EditFilterWnd::OnValOneStrTextUpdate,
             this, id);
        break;
    }
    case CriteriaType::Number: {
        auto const* const number = static_cast<NumberCriteria const*>(criteria);
        control = new wxTextCtrl(parent, id,
                                 format_filter_number(second ? number->getValue2() : number->getValue1()));
        Bind(wxEVT_TEXT, second ? &EditFilterWnd::OnNumberValTwoUpdate : &EditFilterWnd::OnNumberValOneUpdate, this,
             id);
        break;
    }
    case CriteriaType::DateTime: {
        auto const* const date = static_cast<DateTimeCriteria const*>(criteria);
        auto* const picker =
            new DateField(parent, id, wxDefaultDateTime, 0, wxDefaultPosition, wxDefaultSize, "datectrl");
        // The picker is created without a date, so it is left on today when show_date finds
        // nothing it can show.
        show_date(picker, second ? date->getValue2() : date->getValue1());
        control = picker;
        Bind(DATE_FIELD_CHANGED, second ? &EditFilterWnd::OnDateVal2Click : &EditFilterWnd::OnDateVal1Click,
             this, id);
        break;
    }
    case CriteriaType::Calendar: {
        auto* const choice = new wxChoice(parent, id);
        fillValueCalendar(choice);
        wxString const& name = static_cast<CalendarCriteria const*>(criteria)->getCalendar();
        if (!name.empty())
            select_text(choice, name);
        control = choice;
        Bind(wxEVT_CHOICE, &EditFilterWnd::OnCalendarVal1Select, this, id);
        break;
    }
    default: {
        auto* const choice = new wxChoice(parent, id);
        // The offered values come from the first activity code whose code equals the criterion's
        // field. Without a schedule or a matching code the choice stays empty.
        if (ActivityManager const* const schedule = manager())
            for (auto const& code : schedule->getActivityCodes())
                if (code && code->getCode() == criteria->getField()) {
                    for (wxString const& value : code->getValues())
                        choice->Append(value);
                    break;
                }
        wxString const& value = static_cast<ActivityCodeCriteria const*>(criteria)->getValue();
        if (!value.empty())
            select_text(choice, value);
        control = choice;
        Bind(wxEVT_CHOICE, &EditFilterWnd::onActivityCodeVal1Select, this, id);
        break;
    }
    }
    row->insertColumnControl(second ? columnValue2 : columnValue1, control);
}

// Goes from the control that sent the event to its row, from the row to its position, and from
// there to the criterion at the same position. With three criteria, row 2 gives the last one,
// while a pending row at position 3 gives null. The criteria are fetched on each call because
// rebuilding the filter replaces them.
Criteria* EditFilterWnd::criteriaOf(wxEvent const& event, FieldListCtrl::Row** row)
{
    auto* const control = wxDynamicCast(event.GetEventObject(), wxControl);
    if (control == nullptr)
        return nullptr;
    FieldListCtrl::Position const position = m_criteriaList->locateControl(control);
    // The row is reported even when it has no criterion yet; it is left untouched only when the
    // event came from something that is no control.
    if (row != nullptr)
        *row = m_criteriaList->row(position.rowId);
    unsigned const index = m_criteriaList->rowIndex(position.rowId);
    std::vector<Criteria*> criteria;
    m_filter->getAllCriteria(criteria);
    return index < criteria.size() ? criteria[index] : nullptr;
}

void EditFilterWnd::OnEfwRdoallSelected(wxCommandEvent& event)
{
    // Uses the name stored in the filter, not the text box, because a typed name is taken over
    // only on OK.
    reshape_filter(*m_filter, m_filter->getName(), true);
    event.Skip();
}

void EditFilterWnd::OnEfwRdomanySelected(wxCommandEvent& event)
{
    reshape_filter(*m_filter, m_filter->getName(), false);
    event.Skip();
}

void EditFilterWnd::OnEfwBtnnewClick(wxCommandEvent& event)
{
    // Only one row may wait for its field at a time. With two criteria and pending rows at
    // positions 2 and 3, completing row 3 first would put its criterion at position 2, and rows
    // and criteria would no longer match.
    if (m_creatingCriteria) {
        showMessageBox(_("Please Finish creating the last Criteria"), _("Already Creating a Criteria"), wxOK, this);
        return;
    }
    m_creatingCriteria = true;
    FieldListCtrl::Row* row = nullptr;
    addRowAndSelect(row);
    wxChoice* const choice = makeFieldChoice(row, wxString());
    choice->SetFocus();
    m_criteriaList->Layout();
    event.Skip();
}

void EditFilterWnd::OnEfwBtnremoveClick(wxCommandEvent& event)
{
    event.Skip();
    if (!m_criteriaList->hasSelection())
        return;
    // The position has to be read while the row still exists, so the filter is changed first and
    // the row removed last.
    unsigned const index = m_criteriaList->rowIndex(m_criteriaList->selectedId());
    std::vector<Criteria*> criteria;
    m_filter->getAllCriteria(criteria);
    if (index < criteria.size()) {
        criteria.erase(criteria.begin() + index);
        m_filter->setAllCriteria(criteria);
    } else {
        // A position past the last criterion means the pending row: there is nothing to take out
        // of the filter, and Add New becomes available again.
        m_creatingCriteria = false;
    }
    m_criteriaList->removeSelected();
}

// Gives the row a new criterion for the chosen field, whether the row was pending or already had
// one. An earlier criterion is dropped with its operator and values, and the operator and value
// controls are made anew to suit the new kind.
void EditFilterWnd::OnFieldSelection(wxCommandEvent& event)
{
    event.Skip();
    auto* const choice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (choice == nullptr || choice->GetSelection() == wxNOT_FOUND)
        return;
    FieldListCtrl::Position const position = m_criteriaList->locateControl(choice);
    FieldListCtrl::Row* const row = m_criteriaList->row(position.rowId);
    unsigned const index = m_criteriaList->rowIndex(position.rowId);
    std::vector<Criteria*> criteria;
    m_filter->getAllCriteria(criteria);
    // The old criterion leaves only the local list here; the filter itself changes when the
    // finished list is set below.
    if (index < criteria.size())
        criteria.erase(criteria.begin() + index);
    else
        m_creatingCriteria = false;

    std::unique_ptr<Criteria> fresh = new_filter_criteria(choice->GetString(choice->GetSelection()), today_at_midnight());
    makeEqualityChoice(row, fresh->getType(), fresh->getEquality());
    if (fresh->getType() == CriteriaType::DateTime) {
        // A new date criterion's picker starts without a preset date: it shows today.
        int const id = nextId();
        auto* const picker = new DateField(row->controlParent(), id, wxDefaultDateTime, 0, wxDefaultPosition,
                                           wxDefaultSize, "datectrl");
        Bind(DATE_FIELD_CHANGED, &EditFilterWnd::OnDateVal1Click, this, id);
        row->insertColumnControl(columnValue1, picker);
    } else if (fresh->getType() == CriteriaType::String) {
        // The criterion holds a single space, the box starts empty.
        int const id = nextId();
        Bind(wxEVT_TEXT, &EditFilterWnd::OnValOneStrTextUpdate, this, id);
        row->insertColumnControl(columnValue1, new wxTextCtrl(row->controlParent(), id, wxEmptyString));
    } else {
        makeValueControl(row, fresh.get(), false);
    }
    // A second value control left from the earlier criterion would show and edit a range end that
    // the row's new criterion did not supply.
    row->destroyColumnControl(columnValue2);

    // The filter adopts the criterion through setAllCriteria, which keeps the pointers it is handed.
    Criteria* const adopted = fresh.release();
    // The new criterion takes the row's own position. If row 1 of three changes, the erase leaves
    // two and the insert goes in at 1; for a pending row at position 3 nothing was erased and it
    // goes in at 3, the end. The cap keeps the iterator within the list.
    criteria.insert(criteria.begin() + std::min<std::size_t>(index, criteria.size()), adopted);
    m_filter->setAllCriteria(criteria);
    m_criteriaList->Layout();
}

// Adds or removes the second value control when the operator crosses between range and single
// value. A change from one range operator to another, or between two single-value ones, leaves the
// controls and the values alone.
void EditFilterWnd::changeRangeOperator(wxCommandEvent& event)
{
    event.Skip();
    auto* const choice = wxDynamicCast(event.GetEventObject(), wxChoice);
    FieldListCtrl::Row* row = nullptr;
    Criteria* const criteria = criteriaOf(event, &row);
    if (choice == nullptr || criteria == nullptr || choice->GetSelection() == wxNOT_FOUND)
        return;
    wxString const chosen = choice->GetString(choice->GetSelection());
    bool const wasRange = is_range_operator(criteria->getEquality());
    bool const isRange = is_range_operator(chosen);
    if (wasRange && !isRange) {
        // Only the control goes; the criterion's second value is left as it is and is reset if a
        // range is chosen again.
        row->destroyColumnControl(columnValue2);
    } else if (!wasRange && isRange) {
        // The upper end starts afresh whatever it held.
        switch (criteria->getType()) {
        // The value is reset before the control is made, because makeValueControl shows what the
        // criterion holds.
        case CriteriaType::String:
            static_cast<StringCriteria*>(criteria)->setValue2(wxString());
            makeValueControl(row, criteria, true);
            break;
        case CriteriaType::Number:
            static_cast<NumberCriteria*>(criteria)->setValue2(0.0);
            makeValueControl(row, criteria, true);
            break;
        // Only the string, number and date handlers call this method, so what remains here is a
        // date.
        default: {
            static_cast<DateTimeCriteria*>(criteria)->setValue2(today_at_midnight());
            int const id = nextId();
            auto* const picker = new DateField(row->controlParent(), id, wxDefaultDateTime, 0,
                                               wxDefaultPosition, wxDefaultSize, "datectrl");
            Bind(DATE_FIELD_CHANGED, &EditFilterWnd::OnDateVal2Click, this, id);
            row->insertColumnControl(columnValue2, picker);
            break;
        }
        }
        m_criteriaList->Layout();
    }
    // The new operator is stored last, since the comparison above needs the one in force before
    // the change.
    criteria->setEquality(chosen);
}

void EditFilterWnd::OnStringEqualitySelect(wxCommandEvent& event) { changeRangeOperator(event); }

void EditFilterWnd::OnNumberEqualitySelect(wxCommandEvent& event) { changeRangeOperator(event); }

void EditFilterWnd::OnDateEqualitySelect(wxCommandEvent& event) { changeRangeOperator(event); }

// These operators take one value, so no control is added or removed and only the operator is
// stored.
void EditFilterWnd::OnCalendarEqualitySelect(wxCommandEvent& event)
{
    event.Skip();
    auto* const choice = wxDynamicCast(event.GetEventObject(), wxChoice);
    if (Criteria* const criteria = criteriaOf(event); criteria != nullptr && choice != nullptr &&
                                                      choice->GetSelection() != wxNOT_FOUND)
        criteria->setEquality(choice->GetString(choice->GetSelection()));
}

void EditFilterWnd::onActivityCodeEqualitySelect(wxCommandEvent& event) { OnCalendarEqualitySelect(event); }

// Runs on each edit of the text. The kind is checked before the cast, because choosing another
// field can put a criterion of a different class at this row's position.
void EditFilterWnd::OnValOneStrTextUpdate(wxCommandEvent& event)
{
    event.Skip();
    if (Criteria* const criteria = criteriaOf(event); criteria != nullptr && criteria->getType() == CriteriaType::String)
        static_cast<StringCriteria*>(criteria)->setValue1(event.GetString());
}

void EditFilterWnd::OnValTwoStrTextUpdate(wxCommandEvent& event)
{
    event.Skip();
    if (Criteria* const criteria = criteriaOf(event); criteria != nullptr && criteria->getType() == CriteriaType::String)
        static_cast<StringCriteria*>(criteria)->setValue2(event.GetString());
}

void EditFilterWnd::OnNumberValOneUpdate(wxCommandEvent& event)
{
    event.Skip();
    Criteria* const criteria = criteriaOf(event);
    if (criteria == nullptr || criteria->getType() != CriteriaType::Number)
        return;
    // Text that does not read as a number, such as a half-typed one, changes nothing: the
    // criterion keeps the last number that could be read.
    if (auto const value = read_filter_number(event.GetString()))
        static_cast<NumberCriteria*>(criteria)->setValue1(*value);
}

void EditFilterWnd::OnNumberValTwoUpdate(wxCommandEvent& event)
{
    event.Skip();
    Criteria* const criteria = criteriaOf(event);
    if (criteria == nullptr || criteria->getType() != CriteriaType::Number)
        return;
    if (auto const value = read_filter_number(event.GetString()))
        static_cast<NumberCriteria*>(criteria)->setValue2(*value);
}

void EditFilterWnd::OnDateVal1Click(wxCommandEvent& event)
{
    event.Skip();
    Criteria* const criteria = criteriaOf(event);
    wxDateTime const date = DateField::dateOf(event);
    // An invalid date is not stored, so the criterion keeps its earlier value while the field
    // shows the wrong text; OnOkClick then refuses to close until it is corrected.
    if (criteria != nullptr && criteria->getType() == CriteriaType::DateTime && date.IsValid())
        static_cast<DateTimeCriteria*>(criteria)->setValue1(ptime_from_wx(date));
}

void EditFilterWnd::OnDateVal2Click(wxCommandEvent& event)
{
    event.Skip();
    Criteria* const criteria = criteriaOf(event);
    wxDateTime const date = DateField::dateOf(event);
    if (criteria != nullptr && criteria->getType() == CriteriaType::DateTime && date.IsValid())
        static_cast<DateTimeCriteria*>(criteria)->setValue2(ptime_from_wx(date));
}

// Stores the calendar by its name, the same text fillValueCalendar put in the list and select_text
// looks for when the row is built again.
void EditFilterWnd::OnCalendarVal1Select(wxCommandEvent& event)
{
    event.Skip();
    auto* const choice = wxDynamicCast(event.GetEventObject(), wxChoice);
    Criteria* const criteria = criteriaOf(event);
    if (choice != nullptr && criteria != nullptr && criteria->getType() == CriteriaType::Calendar &&
        choice->GetSelection() != wxNOT_FOUND)
        static_cast<CalendarCriteria*>(criteria)->setCalendar(choice->GetString(choice->GetSelection()));
}

void EditFilterWnd::onActivityCodeVal1Select(wxCommandEvent& event)
{
    event.Skip();
    auto* const choice = wxDynamicCast(event.GetEventObject(), wxChoice);
    Criteria* const criteria = criteriaOf(event);
    // As the list holds the values of one activity code, only the value is stored here; the code
    // itself is the criterion's field.
    if (choice != nullptr && criteria != nullptr && criteria->getType() == CriteriaType::ActivityCode &&
        choice->GetSelection() != wxNOT_FOUND)
        static_cast<ActivityCodeCriteria*>(criteria)->setValue(choice->GetString(choice->GetSelection()));
}

void EditFilterWnd::OnHelpClick(wxCommandEvent& event)
{
    show_manage_help(1020);
    event.Skip();
}

// Checks the date fields, then applies the name and the matching mode. The criteria need no
// copying, as each edit has already reached the filter, and a row still waiting for its field adds
// nothing.
void EditFilterWnd::OnOkClick(wxCommandEvent& event)
{
    if (DateField* const wrong = first_wrong_date(this)) {
        showMessageBox(wrong->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        wrong->SetFocus();
        // Returning without Skip keeps the dialog open, because wxDialog's own handling of OK,
        // which closes it, does not run. The focus is already on the field to correct.
        return;
    }
    reshape_filter(*m_filter, m_nameText->GetValue(), m_matchAllRadio->GetValue());
    event.Skip();
}

// Undoes all edits at once, including criteria dropped while the dialog was opening. Closing the
// window by its title bar comes here too, since wxDialog turns that into a Cancel command.
void EditFilterWnd::OnCancelClick(wxCommandEvent& event)
{
    *m_filter = m_savedFilter;
    // Passes the event on to wxDialog, which ends the dialog with the cancel result.
    event.Skip();
}
