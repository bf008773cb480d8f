// The activity editor's panel: its rows of fields, the assembly of the edited activity, the commit, loading
// from the selection, the keys and the focus taken from a table column.

#include <algorithm>

#include <glog/logging.h>
#include <wx/accel.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "columns/column.h"
#include "commands/activitymanipcommand.h"
#include "commands/activityvalues.h"
#include "controls/datefield.h"
#include "controls/refusedtext.h"
#include "document/messagebox.h"
#include "document/projectcommandprocessor.h"
#include "editing/editablecolumns.h"
#include "editing/editactivity.h"
#include "editing/editingview.h"
#include "editing/tasknotesdlg.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "style/bitmapmanager.h"

// Lets the user edit one activity at a time: load() copies the single selected activity into
// m_activity and refreshes the fields, and submit() has buildActivity() lay the changed fields
// over that copy and hands the result to an ActivityManipCommand, so a commit passes through the
// command history. modelActivity() finds the live activity again by uuid, since the copy may have
// fallen behind the model. Keys, the Enter button and a change of selection lead to submit(),
// whose outcome (Nothing, Done or Refused) steers what follows. m_loaded tells whether a real
// activity is shown, m_committing holds off reloads while a command runs, and m_tabField marks the
// field whose Tab belongs to the table.
extern BitmapManager theBitmapManager;

// Both directions of the shown texts, shared by the panels and filled while the rows are built:
// the type maps in createRow3(), the constraint maps in createRow2(). The reverse maps are keyed
// by translated text, so two values must not be translated alike.
boost::container::flat_map<Activity::Type, wxString> EditActivity::s_activityTypeToString;
boost::container::flat_map<wxString, Activity::Type> EditActivity::s_stringToActivityType;
boost::container::flat_map<ConstraintType, wxString> EditActivity::s_constraintTypeToString;
boost::container::flat_map<wxString, ConstraintType> EditActivity::s_stringToConstraintType;

// clang-format off
wxBEGIN_EVENT_TABLE(EditActivity, wxScrolledWindow)
    EVT_TEXT(EditActivity::ID_ID, EditActivity::onId)
    EVT_TEXT(EditActivity::ID_DESCRIPTION, EditActivity::onDescription)
    EVT_TEXT(EditActivity::ID_ORIGINAL_DURATION, EditActivity::onDuration)
    EVT_DATE_FIELD_CHANGED(EditActivity::ID_START, EditActivity::onStart)
    EVT_CHECKBOX(EditActivity::ID_START_ACTUAL, EditActivity::onStartActual)
    EVT_DATE_FIELD_CHANGED(EditActivity::ID_FINISH, EditActivity::onFinish)
    EVT_CHECKBOX(EditActivity::ID_FINISH_ACTUAL, EditActivity::onFinishActual)
    EVT_TEXT(EditActivity::ID_PERCENT_COMPLETE, EditActivity::onPercentComplete)
    EVT_CHOICE(EditActivity::ID_PERCENT_KIND, EditActivity::onPercentCompleteType)
    EVT_BUTTON(EditActivity::ID_ON_SCHEDULE, EditActivity::onOnSchedule)
    EVT_TEXT(EditActivity::ID_REMAINING_DURATION, EditActivity::onRemaining)
    EVT_CHOICE(EditActivity::ID_TYPE, EditActivity::onType)
    EVT_DATE_FIELD_CHANGED(EditActivity::ID_CONSTRAINT_DATE, EditActivity::onConstraintDate)
    EVT_TEXT(EditActivity::ID_START, EditActivity::onDateTyped)
    EVT_TEXT(EditActivity::ID_FINISH, EditActivity::onDateTyped)
    EVT_TEXT(EditActivity::ID_CONSTRAINT_DATE, EditActivity::onDateTyped)
    EVT_CHOICE(EditActivity::ID_CONSTRAINT_TYPE, EditActivity::onConstraintType)
    EVT_CHOICE(EditActivity::ID_CALENDAR, EditActivity::onCalendar)
    EVT_BUTTON(EditActivity::ID_ACCOUNT_BUTTON, EditActivity::onCostAccount)
    EVT_TEXT(EditActivity::ID_BUDGET, EditActivity::onBudget)
    EVT_TEXT(EditActivity::ID_BILLED, EditActivity::onBilled)
    EVT_CHECKBOX(EditActivity::ID_BILLED_CALCULATED, EditActivity::onBilledCalculated)
    EVT_CHAR(EditActivity::onKeyDown)
    EVT_TEXT_ENTER(wxID_ANY, EditActivity::onTextEnter)
    EVT_BUTTON(EditActivity::ID_ENTER, EditActivity::OnEnter)
    EVT_BUTTON(EditActivity::ID_CANCEL, EditActivity::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace
{

    constexpr int kGap = 7;

    wxStaticText* makeLabel(wxWindow * parent, wxString const& text)
    {
        return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    }

    // A text field alone in a box sizer that fills its cell.
    wxBoxSizer* alone(wxWindow * field)
    {
        auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(field, 1, wxALIGN_CENTER_VERTICAL);
        return sizer;
    }

    // The field's text event, as typing raises it, so that its change handler runs once.
    void sendTextChanged(wxTextCtrl * field)
    {
        // ChangeValue() sets text without raising an event, so code that types on the user's
        // behalf calls this afterwards. The field's own id goes into the event because the event
        // table picks the handler by id. ProcessEvent() is synchronous: the handler has run when
        // this returns.
        wxCommandEvent changed(wxEVT_TEXT, field->GetId());
        changed.SetEventObject(field);
        changed.SetString(field->GetValue());
        field->GetEventHandler()->ProcessEvent(changed);
    }

    // The validator filters characters as they are typed; whether the finished text reads as a
    // value is asked separately, through the ...Valid() methods that buildActivity() consults.
    wxTextCtrl* numericField(wxWindow * parent, int id, int width)
    {
        return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1),
                              wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NUMERIC));
    }

    // An amount field at least as wide as an amount of millions with its cents in the field's font, so that
    // the whole amount can be read.
    wxTextCtrl* amountField(wxWindow* parent, int id, int width)
    {
        wxTextCtrl* const field = numericField(parent, id, width);
        // Measures a sample text in the field's actual font and adds the control's own borders. If
        // that comes to 80 pixels and the caller asked for 55, the field becomes 80 wide; if it
        // comes to 50, the 55 stand.
        int const whole = field->GetSizeFromTextSize(field->GetTextExtent("-00000000.00 ")).GetWidth();
        if (whole > width)
            field->SetInitialSize(wxSize(whole, -1));
        return field;
    }

} // namespace

EditActivity::EditActivity(wxWindow* parent, EditingView* editingView)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                       "panel"),
      view(editingView), m_activity("-1", schedule::Days), m_assignedCostAccount()
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    if (wxAcceleratorTable const* const keys = view != nullptr ? view->editingAccelerators() : nullptr)
        SetAcceleratorTable(*keys);
    m_topSizer = new wxBoxSizer(wxHORIZONTAL);
    m_gridSizer = new wxGridBagSizer(3, 5);
    // Grid cells with nothing in them take no room of their own, so the gaps in the rows do not
    // widen the pane.
    m_gridSizer->SetEmptyCellSize(wxSize(0, 0));
    createRow1();
    createRow2();
    createRow3();
    createRow4();
    m_topSizer->Add(m_gridSizer, 1, wxEXPAND | wxALL, 5);
    createButtons();
    // Column 5 holds the constraint and the right end of the description and of the amounts; it
    // receives the width left over when the pane grows.
    m_gridSizer->AddGrowableCol(5);
    SetSizerAndFit(m_topSizer);

    m_labelFont = m_idLabel->GetFont();
    m_labelFontBold = m_labelFont.Bold();
    m_labelFontItalic = m_labelFont.Italic();
    m_labelColour = m_idLabel->GetForegroundColour();
    m_labelColourInvalid = wxColour(255, 0, 0, 255);

    // The keys commit and move from every field the user types into.
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_id, m_description, m_originalDuration, m_remainingDuration, m_percentComplete, m_budget,
             m_billed, m_startActual, m_finishActual, m_billedCalculated, m_type, m_constraintType,
             m_constraintDate}) {
        // Key and focus events are not command events, so they do not travel up from a control to
        // the panel. Each control has to be bound by itself; a new field left out of this list
        // would miss Enter, Escape, the arrows and the table's Tab.
        control->Bind(wxEVT_KEY_DOWN, &EditActivity::onKeyDown, this);
        control->Bind(wxEVT_KILL_FOCUS, &EditActivity::onFieldFocusLost, this);
    }
    // A date field's keys and focus are its entry's, not the field's.
    for (DateField* const field : {m_start, m_finish, m_constraintDate}) {
        if (wxTextCtrl* const entry = field->entry()) {
            entry->Bind(wxEVT_KEY_DOWN, &EditActivity::onKeyDown, this);
            entry->Bind(wxEVT_KILL_FOCUS, &EditActivity::onFieldFocusLost, this);
        }
    }
    // Registered last, when the fields and bindings are in place, so that a call coming back from
    // the view finds a complete pane.
    if (view != nullptr)
        view->registerTypingPane(this);
}

EditActivity::~EditActivity() = default;

// Reserves the width the label needs in bold, plus 5 pixels, whatever font it has now. Switching a
// label to m_labelFontBold then does not widen its column and shift the fields beside it. The
// minimum height is left as it was.
void EditActivity::setMinimumLabelSize(wxStaticText* label)
{
    wxFont const bold = label->GetFont().Bold();
    int width = 0;
    int height = 0;
    label->GetTextExtent(label->GetLabel(), &width, &height, nullptr, nullptr, &bold);
    label->SetMinSize(wxSize(width + 5, label->GetMinSize().GetHeight()));
}

// The four rows share one grid of nine columns, 0 to 8, with labels mostly in the even columns and
// fields to their right. Here the description spans columns 3 to 5 and the duration 7 and 8, so a
// field moved in one row has to be checked against the others. Controls are created in the order
// in which Tab visits them.
void EditActivity::createRow1()
{
    int const labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    int const fieldFlags = wxEXPAND | wxALIGN_CENTER_VERTICAL;

    m_idLabel = makeLabel(this, _("ID"));
    setMinimumLabelSize(m_idLabel);
    m_gridSizer->Add(m_idLabel, wxGBPosition(0, 0), wxDefaultSpan, labelFlags);
    m_id = new wxTextCtrl(this, ID_ID, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_gridSizer->Add(alone(m_id), wxGBPosition(0, 1), wxDefaultSpan, fieldFlags);

    m_descriptionLabel = makeLabel(this, _("Description"));
    setMinimumLabelSize(m_descriptionLabel);
    m_gridSizer->Add(m_descriptionLabel, wxGBPosition(0, 2), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER);
    m_gridSizer->Add(alone(m_description), wxGBPosition(0, 3), wxGBSpan(1, 3), fieldFlags);

    m_originalDurationLabel = makeLabel(this, _("Original Duration"));
    setMinimumLabelSize(m_originalDurationLabel);
    m_gridSizer->Add(m_originalDurationLabel, wxGBPosition(0, 6), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_originalDuration = numericField(this, ID_ORIGINAL_DURATION, 40);
    m_gridSizer->Add(alone(m_originalDuration), wxGBPosition(0, 7), wxGBSpan(1, 2), fieldFlags);
}

void EditActivity::createRow2()
{
    int const labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    int const fieldFlags = wxEXPAND | wxALIGN_CENTER_VERTICAL;
    auto const dateRow = [this](DateField*& picker, wxChoice*& placeholder, wxCheckBox*& actual, int id,
                                int actualId) {
        auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
        picker = new DateField(this, id, wxDefaultDateTime);
        sizer->Add(picker, 0, wxALIGN_CENTER_VERTICAL);
        // A picker always shows some date: the empty choice stands in its place while no activity is shown.
        placeholder = new wxChoice(this, wxID_ANY);
        placeholder->SetMinSize(picker->GetEffectiveMinSize());
        placeholder->Hide();
        sizer->Add(placeholder, 0, wxALIGN_CENTER_VERTICAL);
        actual = new wxCheckBox(this, actualId, _("Actual"));
        sizer->Add(actual, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
        return sizer;
    };

    m_startLabel = makeLabel(this, _("Start"));
    setMinimumLabelSize(m_startLabel);
    m_gridSizer->Add(m_startLabel, wxGBPosition(1, 0), wxDefaultSpan, labelFlags);
    m_startSizer = dateRow(m_start, m_startPlaceholder, m_startActual, ID_START, ID_START_ACTUAL);
    m_gridSizer->Add(m_startSizer, wxGBPosition(1, 1), wxDefaultSpan, fieldFlags);

    m_finishLabel = makeLabel(this, _("Finish"));
    setMinimumLabelSize(m_finishLabel);
    m_gridSizer->Add(m_finishLabel, wxGBPosition(1, 2), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_finishSizer = dateRow(m_finish, m_finishPlaceholder, m_finishActual, ID_FINISH, ID_FINISH_ACTUAL);
    m_gridSizer->Add(m_finishSizer, wxGBPosition(1, 3), wxDefaultSpan, fieldFlags);

    m_constraintLabel = makeLabel(this, _("Constraint"));
    setMinimumLabelSize(m_constraintLabel);
    m_gridSizer->Add(m_constraintLabel, wxGBPosition(1, 4), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_constraintSizer = new wxBoxSizer(wxHORIZONTAL);
    m_constraintType = new wxChoice(this, ID_CONSTRAINT_TYPE);
    m_constraintSizer->Add(m_constraintType, 0, wxALIGN_CENTER_VERTICAL);
    m_constraintDate = new DateField(this, ID_CONSTRAINT_DATE, wxDateTime::Today());
    m_constraintSizer->Add(m_constraintDate, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    m_gridSizer->Add(m_constraintSizer, wxGBPosition(1, 5), wxDefaultSpan, fieldFlags);
    // Indexed by the enumerator's value, so the texts must stand in the order of ConstraintType,
    // with AsSoonAsPossible (shown as "None") at 0 and StartNoLater last. An enumerator added or
    // moved needs the same change here, or the loop below pairs values with the wrong texts or
    // reads past the array.
    wxString const constraintTexts[] = {
        _("None"),          _("As late as possible"), _("Finish no earlier"), _("Finish no later"),
        _("Must start on"), _("Must finish on"),      _("Start no earlier"),  _("Start no later")};
    for (int type = AsSoonAsPossible; type <= StartNoLater; ++type) {
        s_constraintTypeToString[ConstraintType(type)] = constraintTexts[type];
        s_stringToConstraintType[constraintTexts[type]] = ConstraintType(type);
    }
    // Runs before createRow3() has made m_type. That works because m_loaded is false during
    // construction, so populateConstraintType() does not ask for the type.
    populateConstraintType();

    m_remainingDurationLabel = makeLabel(this, _("Remaining Duration"));
    setMinimumLabelSize(m_remainingDurationLabel);
    m_gridSizer->Add(m_remainingDurationLabel, wxGBPosition(1, 6), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_remainingDuration = numericField(this, ID_REMAINING_DURATION, 40);
    m_gridSizer->Add(alone(m_remainingDuration), wxGBPosition(1, 7), wxDefaultSpan, fieldFlags);
    m_onSchedule =
        new wxButton(this, ID_ON_SCHEDULE, _("On Schedule"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_onSchedule->SetToolTip(_("Marks this activity as being complete up to the current Data Date"));
    m_gridSizer->Add(m_onSchedule, wxGBPosition(1, 8), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
}

void EditActivity::createRow3()
{
    int const labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;

    m_typeLabel = makeLabel(this, _("Type"));
    setMinimumLabelSize(m_typeLabel);
    m_gridSizer->Add(m_typeLabel, wxGBPosition(2, 0), wxDefaultSpan, labelFlags);
    m_type = new wxChoice(this, ID_TYPE);
    m_gridSizer->Add(m_type, wxGBPosition(2, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    // One text for each value from Task to Hammock, in that order, as the loop below uses the
    // type's value as the index.
    wxString const typeTexts[] = {_("Task"),       _("Start Milestone"), _("Finish Milestone"),
                                  _("Start Flag"), _("Finish Flag"),     _("Hammock")};
    for (int type = Activity::Task; type <= Activity::Hammock; ++type)
        s_activityTypeToString[Activity::Type(type)] = typeTexts[type];
    // A flat_map is walked in the order of its keys, so the list shows the types in enumerator
    // order, whatever their translations.
    for (auto const& [type, text] : s_activityTypeToString) {
        s_stringToActivityType[text] = type;
        m_type->Append(text);
    }

    m_calendarLabel = makeLabel(this, _("Calendar"));
    setMinimumLabelSize(m_calendarLabel);
    m_gridSizer->Add(m_calendarLabel, wxGBPosition(2, 2), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_calendar = new wxChoice(this, ID_CALENDAR);
    m_gridSizer->Add(m_calendar, wxGBPosition(2, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);

    m_percentCompleteLabel = makeLabel(this, _("Percent Complete"));
    setMinimumLabelSize(m_percentCompleteLabel);
    m_gridSizer->Add(m_percentCompleteLabel, wxGBPosition(2, 6), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_percentComplete = numericField(this, ID_PERCENT_COMPLETE, 45);
    m_gridSizer->Add(m_percentComplete, wxGBPosition(2, 7), wxDefaultSpan,
                     wxEXPAND | wxALIGN_CENTER_VERTICAL);
    m_percentKind = new wxChoice(this, ID_PERCENT_KIND);
    // The order must match the PercentKind values: buildActivity() compares the selected position
    // with PERCENT_ORIGINAL, PERCENT_PHYSICAL and PERCENT_AT_COMPLETION, and setColumnFocus()
    // selects a position by them.
    for (wxString const& kind : {_("Original"), _("Physical"), _("At Completion")})
        m_percentKind->Append(kind);
    m_gridSizer->Add(m_percentKind, wxGBPosition(2, 8), wxDefaultSpan, wxEXPAND | wxALIGN_CENTER_VERTICAL);
}

void EditActivity::createRow4()
{
    int const labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    int const fieldFlags = wxEXPAND | wxALIGN_CENTER_VERTICAL;

    m_accountLabel = makeLabel(this, _("Account"));
    setMinimumLabelSize(m_accountLabel);
    m_gridSizer->Add(m_accountLabel, wxGBPosition(3, 0), wxDefaultSpan, labelFlags | wxLEFT, kGap);
    m_accountSizer = new wxBoxSizer(wxHORIZONTAL);
    // Read-only, so the account is not typed: the button beside the field opens the choice, and
    // the result reaches the activity through m_assignedCostAccount.
    m_account = new wxTextCtrl(this, ID_ACCOUNT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER | wxTE_READONLY);
    m_accountSizer->Add(m_account, 1, wxALIGN_CENTER_VERTICAL);
    m_accountButton = new wxBitmapButton(this, ID_ACCOUNT_BUTTON, theBitmapManager.getBitmap("money_png"),
                                         wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    m_accountButton->SetBitmapDisabled(theBitmapManager.getBitmap("money_disabled_png"));
    m_accountSizer->Add(m_accountButton, 0, wxALIGN_CENTER_VERTICAL);
    m_gridSizer->Add(m_accountSizer, wxGBPosition(3, 1), wxDefaultSpan, fieldFlags);

    m_budgetLabel = makeLabel(this, _("Budget"));
    setMinimumLabelSize(m_budgetLabel);
    m_gridSizer->Add(m_budgetLabel, wxGBPosition(3, 2), wxDefaultSpan, labelFlags);
    m_budgetSizer = new wxBoxSizer(wxHORIZONTAL);
    m_budget = amountField(this, ID_BUDGET, 55);
    m_budgetSizer->Add(m_budget, 0, wxALIGN_CENTER_VERTICAL);
    m_billedLabel = makeLabel(this, _("Cost To Date"));
    setMinimumLabelSize(m_billedLabel);
    m_budgetSizer->Add(m_billedLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    m_billed = amountField(this, ID_BILLED, 55);
    m_budgetSizer->Add(m_billed, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    m_billedCalculated = new wxCheckBox(this, ID_BILLED_CALCULATED, _("Calculated"));
    m_budgetSizer->Add(m_billedCalculated, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    // Over the columns of the finish and the whole constraint above it: spanning the finish and the
    // constraint's label alone, the amounts widened that label's column and pushed the durations and the
    // percent past the right edge of a window of the first size.
    m_gridSizer->Add(m_budgetSizer, wxGBPosition(3, 3), wxGBSpan(1, 3), fieldFlags);
}

// Shares grid row 3 with the amounts, in columns 6 to 8, so it relies on createRow4() ending its
// budget group at column 5. The stretch spacer pushes both buttons to the right edge.
void EditActivity::createButtons()
{
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer(1);
    m_enter = new wxButton(this, ID_ENTER, _("Enter"));
    m_enter->SetDefault();
    row->Add(m_enter, 0, wxEXPAND | wxALL, 3);
    m_cancel = new wxButton(this, ID_CANCEL, _("Cancel"));
    row->Add(m_cancel, 0, wxEXPAND | wxALL, 3);
    m_gridSizer->Add(row, wxGBPosition(3, 6), wxGBSpan(1, 3), wxEXPAND);
}

// Offers the constraints that suit the shown type: a start type gets no finish constraints and a
// finish type no start constraints, while the other types, or an empty pane, get all eight. The
// list has an order of its own, so a position in it is not a ConstraintType value; the way back is
// by text, through s_stringToConstraintType.
void EditActivity::populateConstraintType()
{
    std::vector<ConstraintType> offered = {AsSoonAsPossible, AsLateAsPossible, StartNoEarlier, StartNoLater,
                                           FinishNoEarlier,  FinishNoLater,    MustStartOn,    MustFinishOn};
    if (m_loaded) {
        Activity::Type const type = getType();
        if (Activity::isStartType(type))
            offered = {AsSoonAsPossible, AsLateAsPossible, StartNoEarlier, StartNoLater, MustStartOn};
        else if (Activity::isFinishType(type))
            offered = {AsSoonAsPossible, AsLateAsPossible, FinishNoEarlier, FinishNoLater, MustFinishOn};
    }
    std::vector<wxString> texts;
    for (ConstraintType type : offered)
        texts.push_back(s_constraintTypeToString[type]);
    listChoices(m_constraintType, texts);
}

// ---- The model behind the pane

ActivityManager* EditActivity::manager() const
{
    // Asked anew on each call and not kept, because the view may have turned to another
    // storepoint. Callers must be ready for null, which means no view or no edited storepoint.
    Storepoint* const storepoint = view != nullptr ? view->editedStorepoint() : nullptr;
    return storepoint != nullptr ? storepoint->activityManager().get() : nullptr;
}

// Returns the live activity that m_activity was copied from, or null when nothing is loaded or it
// has left the schedule. The pointer belongs to the schedule; a command may change or remove what
// it points to, so ask again after one has run.
Activity const* EditActivity::modelActivity() const
{
    ActivityManager const* const schedule = manager();
    if (schedule == nullptr || !m_loaded)
        return nullptr;
    // The shown activity may have been deleted while the pane held it (an Edit > Delete of the selection),
    // and asking the schedule for a missing uuid logs a fault; so it is found by its ID when that still names
    // it, and otherwise (renamed since, or gone) by walking the schedule for its uuid.
    boost::uuids::uuid const& uuid = m_activity.getUuid();
    if (schedule->hasActivity(m_activity.getId())) {
        Activity const* const byId = *schedule->getActivityPtr(m_activity.getId());
        // The ID alone is not enough, as it may have passed to another activity. Say the pane
        // loaded A100, which was then renamed A200 while a new activity took A100: the uuids
        // differ here, and the walk below finds A200.
        if (byId->getUuid() == uuid)
            return byId;
    }
    auto const found = std::find_if(schedule->activitiesBegin(), schedule->activitiesEnd(),
                                    [&uuid](Activity const* activity) { return activity->getUuid() == uuid; });
    return found != schedule->activitiesEnd() ? *found : nullptr;
}

// Chooses the calendar by which edited dates are reckoned. The pane's own choice comes first,
// though it is not committed yet, so that dates and calendar entered together agree. Without a
// usable choice it is the activity's assigned calendar, and without an activity the schedule's
// default. Null comes back when there is no schedule.
std::shared_ptr<schedule::Calendar> EditActivity::dateCalendar() const
{
    ActivityManager const* const schedule = manager();
    if (schedule == nullptr)
        return nullptr;
    if (m_calendar->GetSelection() != wxNOT_FOUND) {
        if (getCalendarUseDefault())
            return schedule->getDefaultCalendar();
        if (auto chosen = getCalendar())
            return chosen;
    }
    Activity const* const activity = modelActivity();
    return activity != nullptr ? schedule->assignedCalendar(activity) : schedule->getDefaultCalendar();
}

// ---- The assembly

Activity EditActivity::buildActivity() const
{
    // Starts from the loaded copy and lays over it those fields that both read as valid and were
    // changed by the user, so an untouched or unreadable field leaves the loaded value alone. The
    // steps build on one another, which makes their order part of the result. The pane and the
    // model are not changed.
    Activity result(m_activity);
    ActivityManager const* const schedule = manager();
    std::shared_ptr<schedule::Calendar> const calendar = dateCalendar();
    // Works on result through its address, so what is set through dated shows up in result at once
    // and the two can be mixed below. It must not outlive result.
    CalendarActivity dated(&result, calendar);
    // A calendar without working time cannot place a date: that step keeps the loaded values.
    auto const guarded = [&result](char const* step, auto&& apply) {
        try {
            apply();
        } catch (std::exception const& e) {
            LOG(WARNING) << "Activity editor: the " << step << " of " << result.getId().utf8_string()
                         << " could not be applied: " << e.what();
        }
    };

    // IsModified() is the text control's own dirty flag: typing or MarkDirty() raises it, and
    // setting the text from code clears it. The check boxes, dates and choices are tracked by the
    // ...UserModified members instead.
    if (idValid() && m_id->IsModified())
        result.setId(getId());
    if (m_description->IsModified())
        result.setDescription(getDescription());
    // Whether the start is actual or early is settled before the dates are moved, so the date step
    // below works on the state the user chose. The same holds for the finish.
    if (startValid() && m_startActualUserModified) {
        if (hasActualStart())
            result.setStartActual(getCurrentStart());
        else
            result.setStartEarly();
    }
    if (finishValid() && m_finishActualUserModified) {
        if (hasActualFinish())
            result.setFinishActual(getCurrentFinish());
        else
            result.setFinishEarly();
    }
    // Both dates have to read, even if one alone was changed, since moving one is reckoned against
    // the other.
    if (startValid() && finishValid()) {
        guarded("dates", [&] {
            // With both dates typed, the start goes in first under DurationLocked and the finish
            // second under StartLocked, so the typed finish has the last word and the length
            // follows from the two. In the opposite order the start step would come after the
            // typed finish and could move it. A single typed date is set with the other one
            // locked.
            if (m_startUserModified && m_finishUserModified) {
                dated.setCurrentStart(getCurrentStart(), DurationLocked);
                dated.setCurrentFinish(getCurrentFinish(), StartLocked);
            } else if (m_startUserModified) {
                dated.setCurrentStart(getCurrentStart(), FinishLocked);
            } else if (m_finishUserModified) {
                dated.setCurrentFinish(getCurrentFinish(), StartLocked);
            }
        });
    }
    if (originalDurationValid() && m_originalDuration->IsModified()) {
        Activity::Type const type = result.getType();
        // A duration of 0 typed for a task or a hammock turns it into a start milestone and sets
        // no duration. Typed for the other types, the same 0 goes to setOriginalDuration().
        if ((type == Activity::Task || type == Activity::Hammock) && getOriginalDuration().count == 0)
            result.setType(Activity::StartMilestone);
        else
            guarded("original duration",
                    [&] { dated.setOriginalDuration(getOriginalDuration(), StartLocked); });
    }
    // Remaining duration and percent both state progress, so if the user changed both, the
    // remaining duration wins and the percent is left out, whichever kind is selected.
    bool const remainingApplies = remainingDurationValid() && m_remainingDuration->IsModified();
    if (percentCompleteValid() && m_percentComplete->IsModified() && !remainingApplies) {
        // The two duration percents go through the calendar wrapper; the physical one is simply
        // stored in the activity. With no kind selected the typed percent is not applied.
        switch (m_percentKind->GetSelection()) {
        case PERCENT_AT_COMPLETION:
            dated.setAtCompletionPercentComplete(getPercentComplete());
            break;
        case PERCENT_ORIGINAL:
            dated.setOriginalDurationPercentComplete(getPercentComplete());
            break;
        case PERCENT_PHYSICAL:
            result.setPhysicalPercentComplete(getPercentComplete());
            break;
        default:
            break;
        }
    }
    if (remainingApplies) {
        dated.setRemainingDuration(getRemainingDuration());
        // For work that has started and not finished, a new remaining duration also moves the
        // finish, unless the user typed a finish. It is counted from the start or from the data
        // date, whichever is later. With a start of 1 March, a data date of 10 March and 5 days
        // remaining, the count begins on 10 March; with a data date of 20 February it begins on 1
        // March.
        if (hasActualStart() && !hasActualFinish() && !m_finishUserModified && startValid()) {
            boost::posix_time::ptime base = getCurrentStart();
            std::shared_ptr<LayoutData> const layout = view->editedLayout();
            Storepoint const* const storepoint = view->editedStorepoint();
            // The data date counts only if the layout's scheduling options ask for it; otherwise
            // the remaining work is counted from the start.
            if (layout && storepoint != nullptr && layout->schedulingOptions().dataDate()) {
                boost::posix_time::ptime const dataDate =
                    view->inUpdateMode() ? storepoint->proposedDataDate() : storepoint->dataDate();
                // A data date that is not set is a special value in Boost's date library and must
                // not take part in the comparison.
                if (!dataDate.is_special() && dataDate > base)
                    base = dataDate;
            }
            guarded("remaining work", [&] {
                // With a calendar the remaining duration is laid out over its working time;
                // without one it is added as plain elapsed time.
                boost::posix_time::ptime const finish =
                    calendar ? calendar->virtualSpanToFinishDate(base, getRemainingDuration())
                             : base + getRemainingDuration();
                dated.setCurrentFinish(finish, StartLocked);
            });
        }
    }
    if (constraintValid() && m_constraintUserModified)
        result.setConstraint(getConstraint());
    // Stands after the duration step so that a type the user picked has the last word: with 0
    // typed as duration and Finish Milestone chosen, the result is a finish milestone, not the
    // start milestone set above.
    if (typeValid() && m_typeUserModified)
        result.setType(getType());
    if (costValid() && m_budget->IsModified())
        result.setCost(getCost());
    // The amount and its "Calculated" box are stored together, so ticking or clearing the box is
    // enough to store them, even if the amount was not touched.
    if (billedValid() && (m_billed->IsModified() || m_billedCalculatedUserModified))
        result.setBilled(getBilled(), isBilledExplicit());
    // The pane keeps what identifies the account and not a pointer to it; the account is looked up
    // in the schedule's present tree at the moment of the commit.
    if (costAccountValid() && m_costAccountUserModified && schedule != nullptr &&
        schedule->getRootCostAccount())
        result.assignCostAccount(schedule->getRootCostAccount()->findAccount(m_assignedCostAccount));
    // Notes have no validity or change test here: whatever the notes window holds is taken. It
    // must therefore hold this activity's notes whenever an activity is assembled, which load()
    // looks after when edits are kept.
    if (TaskNotes* const notes = view != nullptr ? view->taskNotes() : nullptr)
        result.setNotes(notes->GetNotes());
    return result;
}

// ---- Commit, cancel and load

EditActivity::Commit EditActivity::submit(bool fieldsThatRead)
{
    // The one path by which edits reach the model. Nothing means there was nothing to store or the
    // model already matched, Done that the command went through, and Refused that the edits are
    // still unsaved. With fieldsThatRead set, fields that do not read no longer stop the rest from
    // being stored. No message is shown here; callers tell the user.
    if (!IsEnabled() || !m_loaded || !isModified())
        return Commit::Nothing;
    if (!isValid() && !fieldsThatRead)
        return Commit::Refused;
    Activity const* const activity = modelActivity();
    if (activity == nullptr) {
        LOG(ERROR) << "Invalid activity during enter()";
        return Commit::Refused;
    }
    Activity edited = buildActivity();
    // The loaded copy may carry an ID that an undone rename has given back since; an ID the user did not
    // type is the activity's current one.
    if (!m_id->IsModified() && edited.getId() != activity->getId())
        edited.setId(activity->getId());
    // The calendar is not among the activity's own values, so it is read from the pane separately
    // and given to the command beside them.
    bool const useDefault = getCalendarUseDefault();
    std::shared_ptr<schedule::Calendar> const calendar = getCalendar();
    auto* const command = new ActivityManipCommand(activity, view->editingContext());
    command->setNewActivityData(edited);
    command->setNewCalendar(useDefault, calendar);

    // Changing the model makes the view sync its panes while Submit() is still running. With this
    // flag up, load() notes the request and returns, so the fields are not refilled in the middle
    // of the command. The pending note is then dropped, because the code below decides itself
    // whether to load.
    m_committing = true;
    // As with wxCommandProcessor, Submit() takes the command over, so it is not deleted here and
    // must not be used afterwards.
    bool const done = view->editingCommandProcessor()->Submit(command, true);
    m_committing = false;
    m_reloadPending = false;
    if (!done) {
        // The command records nothing when the model already holds these values.
        Activity const* const now = modelActivity();
        ActivityManager const* const schedule = manager();
        // A false from Submit() can mean a refusal or that there was nothing to change, and this
        // comparison tells the two apart. With no calendar chosen, the calendar counts as
        // unchanged. An activity that follows the default calendar X is not the same as one given
        // X by name, so that case does not count as a match.
        bool const same = now != nullptr && sameActivityValues(*now, edited) &&
                          (useDefault ? schedule->usesDefaultCalendar(now)
                                      : !calendar || (!schedule->usesDefaultCalendar(now) &&
                                                      schedule->assignedCalendar(now) == calendar));
        if (!same) {
            LOG(ERROR) << "The edit of activity " << activity->getId().utf8_string() << " was refused";
            return Commit::Refused;
        }
        // The values match the model already, so loading again drops the change marks and the pane
        // stops reporting itself as modified.
        if (!fieldsThatRead)
            load(false);
        return Commit::Nothing;
    }
    // Left out, the fields that do not read keep what was typed.
    if (!fieldsThatRead)
        load(false);
    return Commit::Done;
}

// Having nothing to store counts as success; false means that edits are still waiting in the pane.
bool EditActivity::commit()
{
    return submit() != Commit::Refused;
}

// Stores the edits and, unlike submit(), tells the user about a refusal. tellRefusal() names the
// field and returns its text control; when it returns null there is no text to go back to, and a
// general warning is shown instead. After a Refused the message has been given, so callers need
// not add one.
TypingEntry EditActivity::enterTyping()
{
    switch (submit()) {
    case Commit::Nothing:
        return TypingEntry::NothingPending;
    case Commit::Done:
        return TypingEntry::Entered;
    case Commit::Refused:
        break;
    }
    // The box has given the keyboard back by now: it goes to the refused text, all of it selected.
    if (wxTextCtrl* const refused = tellRefusal())
        returnToRefusedText(refused);
    else
        showMessageBox(notEnteredText(), _("Changes Not Entered"), wxOK | wxICON_WARNING, this);
    return TypingEntry::Refused;
}

// For callers who would rather store a part than nothing. If the edits all read, or there are
// none, this is plain enterTyping(). Otherwise the fields that do not read are appended to
// leftOut, keeping what it already holds, and the rest is submitted. The answer is Refused even
// when the rest was stored, because something was left out; this path opens no message itself.
TypingEntry EditActivity::enterWhatCanBeEntered(std::vector<TypingLeftOut>& leftOut)
{
    if (!IsEnabled() || !m_loaded || !isModified() || isValid())
        return enterTyping();
    std::vector<TypingLeftOut> const refused = refusedFields();
    leftOut.insert(leftOut.end(), refused.begin(), refused.end());
    if (submit(true) == Commit::Refused)
        LOG(WARNING) << "Activity editor: the edits of " << m_activity.getId().utf8_string()
                     << " that read could not be entered either";
    return TypingEntry::Refused;
}

void EditActivity::enter()
{
    // Found out before submit(). If the edited activity has left the schedule, the focus stays in
    // the pane with the typed text; in the other cases it goes to the table, after a refusal too.
    bool const gone = m_loaded && isModified() && modelActivity() == nullptr;
    submit();
    if (!gone && view != nullptr)
        view->focusActivityTable();
}

void EditActivity::cancel()
{
    // Loading without keeping edits is what undoes the typing: the fields are filled again from
    // the selected activity.
    load(false);
    if (view != nullptr)
        view->focusActivityTable();
}

void EditActivity::OnEnter(wxCommandEvent&)
{
    enter();
}

void EditActivity::OnCancel(wxCommandEvent&)
{
    // Unlike Escape, which goes through cancel(), the button leaves the focus where it is.
    load(false);
}

void EditActivity::setToSelection()
{
    load(true);
}

// Fills the pane from the selection. Unsaved edits, if they are to be kept, meet one of three
// fates: they stay when the same activity is still selected, they are dropped when another command
// is under way, and otherwise they are committed to the activity they were typed for before the
// new one is shown. Without keepUserEdits they are discarded.
void EditActivity::load(bool keepUserEdits)
{
    if (m_committing) {
        m_reloadPending = true;
        return;
    }
    // Exactly one selected activity can be edited; none or several empty the pane. It is asked
    // again further down and not remembered, since a commit in between can change the selection.
    auto const selected = [this]() -> Activity const* {
        if (view == nullptr || view->selectedActivityCount() != 1)
            return nullptr;
        return view->focusedSelectedActivity();
    };
    bool keep = false;
    if (keepUserEdits && m_loaded && isModified()) {
        Activity const* const target = selected();
        // Compared by uuid, so an activity renamed by Undo still counts as the same one and keeps
        // the user's edits.
        if (target != nullptr && target->getUuid() == m_activity.getUuid()) {
            keep = true;
        } else if (view != nullptr && commandUnderWay(view->editingCommandProcessor())) {
            // An Undo or Redo (or another pane's command) moved the selection. The history takes no command
            // in the middle of that step, and one committed after it would cut away what Redo offers: the
            // edits go, as any reload drops them.
            LOG(WARNING) << "Activity editor: the edits of " << m_activity.getId().utf8_string()
                         << " were dropped: the selection moved while a command was done or undone";
        } else if (submit() == Commit::Refused) {
            // The selection has left the activity; edits that cannot be stored go with it, and the user hears
            // which. The message waits until the selection has settled: a modal box inside its sync would let
            // another sync meet the same edits.
            LOG(WARNING) << "Activity editor: the edits of " << m_activity.getId().utf8_string()
                         << " could not be committed and were dropped";
            // The text is made now and captured by value: when CallAfter() runs the box from the
            // event loop, the pane already shows another activity and could no longer say what was
            // lost.
            wxString const notKept = notKeptText();
            CallAfter([this, notKept] {
                showMessageBox(notKept, _("Changes Not Kept"), wxOK | wxICON_WARNING, this);
            });
        } else {
            // The commit loaded the pane again, from the selection as it is now.
            return;
        }
    }

    Activity const* const target = selected();
    wxString const typedNotes =
        keep && view->taskNotes() != nullptr ? view->taskNotes()->GetNotes() : wxString();
    // Must be worked out before m_activity is replaced below, as it compares the typed notes with
    // the ones first loaded. Afterwards the old text is gone, and a change made in the model would
    // look like typing.
    bool const notesTyped = keep && typedNotes != m_activity.getNotes();
    m_loaded = target != nullptr;
    m_activity = target != nullptr ? *target : Activity("-1", schedule::Days);
    // Raised just for the updateControlData() call that follows, so that this refresh can spare
    // the fields the user has changed, and lowered again straight after it.
    m_keepUserEdits = keep;
    // A fresh load lets refuseTyping() speak again for a column it has already reported.
    m_refusedColumn = nullptr;
    updateControlData();
    m_keepUserEdits = false;
    if (keep && view->taskNotes() != nullptr) {
        // Typed notes stay in their window, with the model's new text handed over beside them;
        // untouched notes are replaced by the model's text.
        if (notesTyped)
            view->taskNotes()->keepTypedNotes(m_activity.getNotes());
        else
            view->taskNotes()->SetNotes(m_activity.getNotes());
    }
    updateControlVisibility();
    updateControlStates();
    if (keep)
        updateButtons();
    Layout();
    // No Update here: on GTK it paints every window of the frame with a pending refresh, and the view
    // refreshes the chart and the table itself after a selection sync; the pane is painted with them.
    if (GetParent() != nullptr)
        GetParent()->Layout();
}

// ---- Keys

void EditActivity::onKeyDown(wxKeyEvent& event)
{
    // Serves the key bindings of the single controls as well as onTextEnter(). A case that does
    // not call event.Skip() swallows the key, so keys meant for the control itself have to be
    // skipped on.
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        bool lastLine = false;
        Activity const* const focused = view->focusedSelectedActivity();
        if (view->getLayoutStyle() == BAR_CHART_VIEW && view->selectedActivityCount() > 0 &&
            focused != nullptr) {
            Organization const& organization = view->getOrganization();
            lastLine = organization.findActivityVerticalLine(focused) ==
                       static_cast<int>(organization.getVerticalLineCount()) - 1;
        }
        bool const stored = commit();
        // tellRefusal() is asked only after a refusal, as it shows a message. If it returns no
        // text to mend, the code below runs: the table gets the focus and the selection stays.
        if (wxTextCtrl* const refused = stored ? nullptr : tellRefusal()) {
            // The keyboard stays with the refused text, all of it selected, for the next typing to mend; the
            // box that said why has given the keyboard back by now.
            returnToRefusedText(refused);
            break;
        }
        view->focusActivityTable();
        // A refused commit keeps the user on the activity, with the edit in its field.
        if (stored && !event.ControlDown())
            view->selectNextActivity(lastLine);
        break;
    }
    case WXK_ESCAPE:
        cancel();
        break;
    case WXK_TAB:
    case WXK_NUMPAD_TAB:
        // Tab goes to the table's callback only while the keyboard is still in the field that
        // setColumnFocus() opened. In other fields, or with Ctrl or Alt held, it is skipped on and
        // moves through the pane as usual.
        if (m_onTab && m_tabField != nullptr && event.GetEventObject() == m_tabField &&
            !event.ControlDown() && !event.AltDown()) {
            // Remembered because the message box takes the focus, and onFieldFocusLost() then
            // clears m_tabField. It is put back only if the refused text is in this same field; if
            // another field is at fault, Tab there is an ordinary Tab.
            wxWindow* const typedInto = m_tabField;
            if (m_loaded && isModified() && !isValid()) {
                // As after Enter: the refusal is said and the keyboard stays with the refused text. The box
                // took the keyboard for a moment; Tab in the mended field still stores it and moves on.
                if (wxTextCtrl* const refused = tellRefusal()) {
                    returnToRefusedText(refused);
                    if (refused == typedInto)
                        m_tabField = typedInto;
                    break;
                }
            }
            // Cleared before the callback and not after it, so that a value set while the callback
            // runs, for instance by setColumnFocus() for the next cell, is kept.
            m_tabField = nullptr;
            m_onTab(event.ShiftDown());
        } else {
            event.Skip();
        }
        break;
    case WXK_UP:
    case WXK_DOWN:
        // With Alt the arrows belong to the field: Alt+Down drops a date field's calendar down.
        if (event.AltDown()) {
            // Skipping hands the key on to the control, which deals with it itself.
            event.Skip();
        } else if (enterTyping() != TypingEntry::Refused) {
            // Moves on when the edits were stored or there were none. After a refusal the
            // selection stays, and enterTyping() has already shown the message and placed the
            // keyboard.
            if (event.GetKeyCode() == WXK_UP)
                view->selectPreviousActivity();
            else
                view->selectNextActivity(true);
        }
        break;
    default:
        event.Skip();
    }
}

// Returns the keyboard to the control it last left, and only while edits are pending and that
// control can still be seen; otherwise the focus stays where it is.
void EditActivity::keyboardBack()
{
    if (isModified() && m_keyboardLeftFrom != nullptr && m_keyboardLeftFrom->IsShownOnScreen())
        m_keyboardLeftFrom->SetFocus();
}

void EditActivity::onFieldFocusLost(wxFocusEvent& event)
{
    // Focus events must be passed on, since the native control needs them for its own work, such
    // as hiding the caret.
    event.Skip();
    m_keyboardLeftFrom = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The table's claim on Tab ends as soon as its field loses the keyboard. Clicking back into
    // the field later does not renew it.
    if (event.GetEventObject() == m_tabField)
        m_tabField = nullptr;
}

// Turns a text control's Enter event into a Return key without modifiers, so both ways of pressing
// Enter follow the same path and this one acts as plain Enter, moving to the next activity.
void EditActivity::onTextEnter(wxCommandEvent&)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_RETURN;
    onKeyDown(key);
}

// ---- Focus from the table

wxWindow* EditActivity::columnField(ActivityEditorField field) const
{
    // Maps a table column to the control that edits it, or null when there is none. The three
    // percent columns share one field.
    switch (field) {
    case ActivityEditorField::Id:
        return m_id;
    case ActivityEditorField::Description:
        return m_description;
    case ActivityEditorField::OriginalDuration:
        return m_originalDuration;
    case ActivityEditorField::Budget:
        return m_budget;
    case ActivityEditorField::CostToDate:
        return m_billed;
    case ActivityEditorField::Type:
        return m_type;
    case ActivityEditorField::RemainingDuration:
        return m_remainingDuration;
    case ActivityEditorField::OriginalPercentComplete:
    case ActivityEditorField::AtCompletionPercentComplete:
    case ActivityEditorField::PhysicalPercentComplete:
        return m_percentComplete;
    case ActivityEditorField::Start:
        // A type that shows a single date leads both date columns to the visible one. These two
        // cases must go on returning a DateField, because setColumnFocus() casts the result to
        // that type.
        return startVisible() ? m_start : m_finish;
    case ActivityEditorField::Finish:
        return finishVisible() ? m_finish : m_start;
    case ActivityEditorField::None:
        break;
    }
    return nullptr;
}

// True if a key typed into the table cell may go to this field. With the percent field disabled,
// this gives false for the original and at-completion columns but true for the physical one, since
// setColumnFocus() enables the field for that column.
bool EditActivity::takesTyping(ActivityEditorField field) const
{
    wxWindow const* const window = columnField(field);
    if (window == nullptr || !window->IsShown())
        return false;
    // The percents other than the physical one, which opens its field itself, are typed only into an open
    // field; the other fields take the key as they are.
    bool const percent = field == ActivityEditorField::OriginalPercentComplete ||
                         field == ActivityEditorField::AtCompletionPercentComplete;
    return !percent || window->IsEnabled();
}

void EditActivity::refuseTyping(Column const& column, bool noField)
{
    // One message per column: further keys in the same cell stay silent until another column is
    // refused or load() resets the mark.
    if (m_refusedColumn == &column)
        return;
    // Set before the box opens, so that keys arriving while it is up do not raise a second one.
    m_refusedColumn = &column;
    wxString const name = wxGetTranslation(column.defaultLabel());
    wxString const text =
        noField
            ? wxString::Format(_("%s cannot be typed into: the activity editor has no field for it."), name)
            : wxString::Format(_("%s of %s cannot be typed into: the activity editor does not offer it for "
                                 "this activity."),
                               name, m_activity.getId());
    showMessageBox(text, _("Cannot Be Typed Into"), wxOK | wxICON_INFORMATION, this);
}

// Brings the keyboard from a table cell into the matching field. A key, if given, replaces the
// field's text and counts as typing; without one the field is only focused. A null column leads to
// no field and clears m_tabField.
void EditActivity::setColumnFocus(std::shared_ptr<Column> const& column, wxKeyEvent* key)
{
    Column const* const kind = column.get();
    ActivityEditorField const edits =
        kind != nullptr ? activity_editor_field(*kind) : ActivityEditorField::None;
    // A key typed into a cell that no field takes would be lost without a word; the user hears of it. A
    // field that is not shown is not touched at all; a closed one (the percent of an activity not started)
    // still takes the focus. The type list takes the focus only, whatever the key.
    bool const refused = kind != nullptr && key != nullptr && key->GetUnicodeKey() != WXK_NONE &&
                         edits != ActivityEditorField::Type && !takesTyping(edits);
    // A refusal comes at one of two moments. With no field, or a hidden one, the message is given
    // here and the focus is left alone; with a visible but closed field the focus moves first and
    // the message follows at the end.
    if (refused && (columnField(edits) == nullptr || !columnField(edits)->IsShown())) {
        refuseTyping(*kind, edits == ActivityEditorField::None);
        return;
    }
    auto const typeIn = [key](wxTextCtrl* field) {
        if (key == nullptr || key->GetUnicodeKey() == WXK_NONE)
            return;
        // The order of these calls matters. ChangeValue() replaces the whole text and clears the
        // dirty flag, so MarkDirty() must follow, or buildActivity() would pass over the field;
        // the change handler runs after both. The caret goes to the end so that typing continues:
        // 7 and then 5 gives 75.
        field->ChangeValue(wxString(key->GetUnicodeKey()));
        field->MarkDirty();
        sendTextChanged(field);
        field->SetInsertionPointEnd();
    };
    auto const selectFocusType = [&typeIn](wxTextCtrl* field) {
        field->SetSelection(-1, -1);
        field->SetFocus();
        typeIn(field);
    };
    auto const typePercent = [&](PercentKind percentKind) {
        m_percentComplete->SetSelection(-1, -1);
        m_percentComplete->SetFocus();
        if (key != nullptr && m_percentComplete->IsEnabled()) {
            // The kind is selected before the text goes in, so the change handler already sees the
            // percent under the right kind. Without a key, or with the field closed, the kind is
            // left as it was.
            m_percentKind->SetSelection(percentKind);
            typeIn(m_percentComplete);
        }
    };
    wxWindow* taken = nullptr;
    switch (edits) {
    case ActivityEditorField::Id:
        taken = m_id;
        selectFocusType(m_id);
        break;
    case ActivityEditorField::Description:
        taken = m_description;
        selectFocusType(m_description);
        break;
    case ActivityEditorField::OriginalDuration:
        taken = m_originalDuration;
        m_originalDuration->SetFocus();
        m_originalDuration->SetSelection(-1, -1);
        typeIn(m_originalDuration);
        break;
    case ActivityEditorField::Budget:
        taken = m_budget;
        selectFocusType(m_budget);
        break;
    case ActivityEditorField::CostToDate:
        taken = m_billed;
        selectFocusType(m_billed);
        break;
    case ActivityEditorField::Type:
        taken = m_type;
        m_type->SetFocus();
        break;
    case ActivityEditorField::RemainingDuration:
        taken = m_remainingDuration;
        selectFocusType(m_remainingDuration);
        break;
    case ActivityEditorField::OriginalPercentComplete:
        taken = m_percentComplete;
        typePercent(PERCENT_ORIGINAL);
        break;
    case ActivityEditorField::AtCompletionPercentComplete:
        taken = m_percentComplete;
        typePercent(PERCENT_AT_COMPLETION);
        break;
    case ActivityEditorField::PhysicalPercentComplete:
        taken = m_percentComplete;
        m_percentComplete->SetSelection(-1, -1);
        m_percentComplete->SetFocus();
        // This column selects its kind and opens the field even when no key was typed, unlike the
        // other two percents. Both happen before the text goes in, so the handler meets the right
        // kind.
        m_percentKind->SetSelection(PERCENT_PHYSICAL);
        m_percentComplete->Enable();
        if (key != nullptr && key->GetUnicodeKey() != WXK_NONE) {
            m_percentComplete->ChangeValue(wxString(key->GetUnicodeKey()));
            m_percentComplete->MarkDirty();
            sendTextChanged(m_percentComplete);
            m_percentComplete->SetFocus();
            m_percentComplete->SetInsertionPointEnd();
        }
        break;
    case ActivityEditorField::Start:
    case ActivityEditorField::Finish: {
        wxTextCtrl* const entry = static_cast<DateField*>(columnField(edits))->entry();
        // The entry inside the date field, not the date field itself: it is the entry that sends
        // the key and focus events, and m_tabField is compared with their sender.
        taken = entry;
        selectFocusType(entry);
        break;
    }
    case ActivityEditorField::None:
        break;
    }
    if (refused)
        refuseTyping(*kind, false);
    // Tab in the field that took the typing belongs to the table, while the field keeps the keyboard.
    m_tabField = taken;
}

void EditActivity::OnNewRelated(wxCommandEvent&)
{
    // Passing not_a_date_time leaves the date open, and the new activity gets a span of one day.
    view->createActivity(true, false, -1, nullptr, true, false, false, nullptr,
                         boost::posix_time::ptime(boost::posix_time::not_a_date_time),
                         schedule::BaseSpan(1, schedule::Days));
}

void EditActivity::OnNewUnrelated(wxCommandEvent&)
{
    // Differs from OnNewRelated() in its first argument and in the second, which depends on
    // whether the network view is shown.
    view->createActivity(false, view->getLayoutStyle() == NETWORK_VIEW, -1, nullptr, true, false, false,
                         nullptr, boost::posix_time::ptime(boost::posix_time::not_a_date_time),
                         schedule::BaseSpan(1, schedule::Days));
}

void EditActivity::setDescriptionTextSelection(wxPoint range)
{
    // The focus comes first, since taking it can change a text control's selection; the range set
    // afterwards stands. x is the first position and y the end.
    m_description->SetFocus();
    m_description->SetSelection(range.x, range.y);
}
