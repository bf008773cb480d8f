/*
 * Shows one repeating non-work rule in a dialog and builds a new rule from the controls on OK. The
 * constructor turns the given rule into RecurrenceSettings, creates the controls and fills them;
 * from then on the controls hold the state, and the event handlers only refresh labels, visibility
 * and enabling to match. OK reads the controls back into settings, checks them and replaces
 * m_rule, which the caller then reads through rule(). The controls must exist before anything
 * fills, updates or reads them.
 */
#include "projectsettings/calendarrecurrence.h"

#include <glog/logging.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/icon.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "libschedule/src/baseunit.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/utils.h"
#include "projectsettings/calendarnonwork.h"

namespace pt = boost::posix_time;

wxIMPLEMENT_DYNAMIC_CLASS(CalendarRecurrence, wxDialog);

// Both buttons of the day group, and all three of the end group, have an entry, since each choice
// changes which fields can be used. Cancel has none and takes wxDialog's own handling, which
// leaves m_rule as it was loaded.
wxBEGIN_EVENT_TABLE(CalendarRecurrence, wxDialog)
    EVT_CHOICE(CalendarRecurrence::ID_FREQUENCY, CalendarRecurrence::OnTypeSelected)
    EVT_SPINCTRL(CalendarRecurrence::ID_INTERVAL, CalendarRecurrence::OnIntervalUpdated)
    EVT_RADIOBUTTON(CalendarRecurrence::ID_DAY_OF_MONTH, CalendarRecurrence::OnMonthlyDaySelected)
    EVT_RADIOBUTTON(CalendarRecurrence::ID_DAY_OF_WEEK, CalendarRecurrence::OnMonthlyWeekSelected)
    EVT_RADIOBUTTON(CalendarRecurrence::ID_NEVER, CalendarRecurrence::OnEndNeverSelected)
    EVT_RADIOBUTTON(CalendarRecurrence::ID_AFTER, CalendarRecurrence::OnEndCountSelected)
    EVT_RADIOBUTTON(CalendarRecurrence::ID_BY_DATE, CalendarRecurrence::OnEndOnDateSelected)
    EVT_BUTTON(wxID_OK, CalendarRecurrence::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

// Monthly shares its result with any value that matches no case, so a choice without a selection
// (-1) also gives Months.
schedule::BaseUnit unitOf(int frequency)
{
    switch (static_cast<RecurrenceFrequency>(frequency)) {
    case RecurrenceFrequency::Daily:
        return schedule::Days;
    case RecurrenceFrequency::Weekly:
        return schedule::Weeks;
    case RecurrenceFrequency::Yearly:
        return schedule::Years;
    case RecurrenceFrequency::Monthly:
        break;
    }
    return schedule::Months;
}

} // namespace

// Builds no window: Create must follow before any method that touches the controls.
CalendarRecurrence::CalendarRecurrence()
{
    Init();
}

// The settings are worked out before the window exists, and the controls are filled after it does.
// On both paths m_rule ends up set, either to a clone or to a fresh monthly rule.
CalendarRecurrence::CalendarRecurrence(std::shared_ptr<schedule::NonWork> rule, wxWindow* parent,
                                       wxWindowID id, wxString const& caption, wxPoint const& pos,
                                       wxSize const& size, long style)
{
    Init();
    boost::gregorian::date const today = schedule::today();
    boost::optional<RecurrenceSettings> settings;
    if (rule) {
        settings = recurrence_settings_of(*rule, today);
        // The clone keeps the dialog's rule apart from the caller's.
        if (settings)
            m_rule = rule->clone();
        else
            LOG(ERROR) << "The non-work recurrence dialog cannot edit this kind of rule; it starts a new "
                          "monthly rule";
    }
    if (!settings) {
        // The new rule is read back through the same function as a given one, so the code below
        // has one kind of input. This relies on recurrence_settings_of accepting a monthly rule,
        // as the result is used without another test.
        m_rule = new_monthly_recurrence(today);
        settings = recurrence_settings_of(*m_rule, today);
    }
    // Kept for the life of the dialog, because settings() starts from it.
    m_loaded = *settings;
    // Create runs CreateControls, so fill can only come after it.
    Create(parent, id, caption, pos, size, style);
    fill(m_loaded);
}

// Sets each control pointer to null, the state before CreateControls assigns them.
void CalendarRecurrence::Init()
{
    m_frequency = nullptr;
    m_optionsBox = nullptr;
    m_interval = nullptr;
    m_unit = nullptr;
    m_dayModePanel = nullptr;
    m_dayOfMonth = nullptr;
    m_snap = nullptr;
    m_dayOfWeek = nullptr;
    m_which = nullptr;
    m_weekday = nullptr;
    m_never = nullptr;
    m_after = nullptr;
    m_occurrences = nullptr;
    m_byDate = nullptr;
    m_until = nullptr;
}

bool CalendarRecurrence::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

// The values given to the controls here are only starting values; the constructor that takes a
// rule overwrites them through fill. Controls inside a box are created as children of that box,
// not of the dialog.
void CalendarRecurrence::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const frequencyRow = new wxBoxSizer(wxHORIZONTAL);
    frequencyRow->Add(new wxStaticText(this, wxID_STATIC, _("Frequency:")), 0,
                      wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The order is a contract: the selected position is cast to and from RecurrenceFrequency and
    // also indexes the box labels in updateNonWorkType. Position 0 is daily, 1 weekly, 2 monthly
    // and 3 yearly.
    wxArrayString frequencies;
    frequencies.Add(_("Daily"));
    frequencies.Add(_("Weekly"));
    frequencies.Add(_("Monthly"));
    frequencies.Add(_("Yearly"));
    m_frequency = new wxChoice(this, ID_FREQUENCY, wxDefaultPosition, wxDefaultSize, frequencies);
    m_frequency->SetSelection(static_cast<int>(RecurrenceFrequency::Monthly));
    frequencyRow->Add(m_frequency, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(frequencyRow, 0, wxGROW | wxALL, 5);

    m_optionsBox = new wxStaticBox(this, wxID_ANY, _("Monthly Options"));
    auto* const options = new wxStaticBoxSizer(m_optionsBox, wxVERTICAL);
    auto* const intervalRow = new wxBoxSizer(wxHORIZONTAL);
    intervalRow->Add(new wxStaticText(m_optionsBox, wxID_STATIC, _("Repeat Every:")), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The minimum of 1 keeps the interval from being zero or negative, so its cast to unsigned in
    // settings() keeps the value.
    m_interval =
        new wxSpinCtrl(m_optionsBox, ID_INTERVAL, "1", wxDefaultPosition,
                       m_optionsBox->ConvertDialogToPixels(wxSize(37, -1)), wxSP_ARROW_KEYS, 1, 9999, 1);
    intervalRow->Add(m_interval, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_unit = new wxStaticText(m_optionsBox, wxID_STATIC, _("Month"));
    intervalRow->Add(m_unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    options->Add(intervalRow, 0, wxGROW | wxALL, 0);

    // The day choices sit on a panel of their own so that one Show call hides or shows them
    // together.
    m_dayModePanel = new wxPanel(m_optionsBox, wxID_ANY);
    auto* const dayMode = new wxBoxSizer(wxVERTICAL);
    m_dayModePanel->SetSizer(dayMode);
    auto* const dayRow = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that the Day of the Week button below joins by not having the
    // flag, so choosing one clears the other.
    m_dayOfMonth = new wxRadioButton(m_dayModePanel, ID_DAY_OF_MONTH, _("Day of the Month"),
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    dayRow->Add(m_dayOfMonth, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_snap = new wxCheckBox(m_dayModePanel, ID_SNAP, _("Snap to the end of the month."));
    dayRow->Add(m_snap, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    dayMode->Add(dayRow, 0, wxGROW, 0);
    auto* const weekRow = new wxBoxSizer(wxHORIZONTAL);
    m_dayOfWeek = new wxRadioButton(m_dayModePanel, ID_DAY_OF_WEEK, _("Day of the Week"));
    weekRow->Add(m_dayOfWeek, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxArrayString which;
    // The position goes straight into the settings as which, so Last is 4; reordering the texts
    // would change the meaning of loaded settings.
    for (char const* text : {"First", "Second", "Third", "Fourth", "Last"})
        which.Add(wxGetTranslation(text));
    m_which = new wxChoice(m_dayModePanel, ID_WHICH, wxDefaultPosition, wxDefaultSize, which);
    m_which->SetSelection(0);
    weekRow->Add(m_which, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxArrayString weekdays;
    // Sunday comes first because the position is the weekday number in the settings: Sunday 0,
    // Saturday 6.
    for (char const* text : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        weekdays.Add(wxGetTranslation(text));
    m_weekday = new wxChoice(m_dayModePanel, ID_WEEKDAY, wxDefaultPosition, wxDefaultSize, weekdays);
    m_weekday->SetSelection(1);
    weekRow->Add(m_weekday, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    dayMode->Add(weekRow, 0, wxGROW, 0);
    options->Add(m_dayModePanel, 0, wxGROW | wxALL, 0);
    top->Add(options, 0, wxGROW | wxALL, 5);

    auto* const endBox = new wxStaticBox(this, wxID_ANY, _("Expiration"));
    auto* const end = new wxStaticBoxSizer(endBox, wxVERTICAL);
    end->Add(new wxStaticText(endBox, wxID_STATIC, _("Ends:")), 0, wxALL, 5);
    // A second wxRB_GROUP, joined by After and By Date, keeps the choice of end independent of the
    // choice of day.
    m_never = new wxRadioButton(endBox, ID_NEVER, _("Never"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    end->Add(m_never, 0, wxALL, 5);
    auto* const afterRow = new wxBoxSizer(wxHORIZONTAL);
    m_after = new wxRadioButton(endBox, ID_AFTER, _("After"));
    afterRow->Add(m_after, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_occurrences =
        new wxSpinCtrl(endBox, ID_OCCURRENCES, "10", wxDefaultPosition,
                       endBox->ConvertDialogToPixels(wxSize(37, -1)), wxSP_ARROW_KEYS, 1, 9999, 10);
    afterRow->Add(m_occurrences, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    afterRow->Add(new wxStaticText(endBox, wxID_STATIC, _("Occurences")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                  5);
    end->Add(afterRow, 0, wxGROW, 0);
    auto* const dateRow = new wxBoxSizer(wxHORIZONTAL);
    m_byDate = new wxRadioButton(endBox, ID_BY_DATE, _("By Date:"));
    dateRow->Add(m_byDate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_until = new DateField(endBox, ID_UNTIL, wx_from_ptime(pt::ptime(schedule::today())), 0,
                            wxDefaultPosition, wxDefaultSize, "datectrl");
    dateRow->Add(m_until, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    end->Add(dateRow, 0, wxGROW, 0);
    top->Add(end, 0, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Realize puts the added buttons in the platform's usual order, so it has to come after the
    // last AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);
}

// Setting values from code sends none of the events that a user's click would, so the three update
// calls at the end bring labels, visibility and enabling into line. They read the controls and
// must therefore come last.
void CalendarRecurrence::fill(RecurrenceSettings const& settings)
{
    m_frequency->SetSelection(static_cast<int>(settings.frequency));
    m_interval->SetValue(static_cast<int>(settings.interval));
    m_which->SetSelection(settings.which);
    m_weekday->SetSelection(settings.weekday);
    m_snap->SetValue(settings.snapToEndOfMonth);
    // Only the chosen button is set; its group clears the other one.
    if (settings.dayOfWeek)
        m_dayOfWeek->SetValue(true);
    else
        m_dayOfMonth->SetValue(true);
    m_occurrences->SetValue(static_cast<int>(settings.occurrences));
    m_until->SetValue(wx_from_ptime(pt::ptime(settings.until)));
    switch (settings.end) {
    case RecurrenceEnd::AfterCount:
        m_after->SetValue(true);
        break;
    case RecurrenceEnd::ByDate:
        m_byDate->SetValue(true);
        break;
    case RecurrenceEnd::Never:
        m_never->SetValue(true);
        break;
    }
    updateNonWorkType();
    updateMonthlyMode();
    updateEndMode();
}

// Starts from the loaded settings and overwrites what the controls show, so whatever has no
// control keeps its loaded value. Values in disabled or hidden fields are read as well, which
// makes the flags dayOfWeek and end decide which of them count.
RecurrenceSettings CalendarRecurrence::settings() const
{
    RecurrenceSettings settings = m_loaded;
    settings.frequency = static_cast<RecurrenceFrequency>(m_frequency->GetSelection());
    settings.interval = static_cast<unsigned>(m_interval->GetValue());
    settings.dayOfWeek = m_dayOfWeek->GetValue();
    // Read whether or not the box can be used: a rule on the n-th weekday keeps its setting.
    settings.snapToEndOfMonth = m_snap->GetValue();
    settings.which = m_which->GetSelection();
    settings.weekday = m_weekday->GetSelection();
    // Never is the fallback when neither of the other two buttons is on.
    settings.end = m_after->GetValue()    ? RecurrenceEnd::AfterCount
                   : m_byDate->GetValue() ? RecurrenceEnd::ByDate
                                          : RecurrenceEnd::Never;
    settings.occurrences = static_cast<unsigned>(m_occurrences->GetValue());
    // A field without a usable date gives a special time, whose date would be no real day; the
    // loaded date stays in that case.
    pt::ptime const until = ptime_from_wx(m_until->GetValue());
    if (!until.is_special())
        settings.until = until.date();
    return settings;
}

// Adapts the options box to the frequency, and runs both after filling and after each change of
// the choice.
void CalendarRecurrence::updateNonWorkType()
{
    static char const* const boxLabels[] = {"Daily Options", "Weekly Options", "Monthly Options",
                                            "Yearly Options"};
    int const frequency = m_frequency->GetSelection();
    // No selection is -1, which would index outside the four labels.
    if (frequency < 0 || frequency > 3)
        return;
    m_optionsBox->SetLabel(wxGetTranslation(boxLabels[frequency]));
    // Yearly rules also pick a day of the month or an n-th weekday, so they share the monthly
    // panel; daily and weekly ones hide it.
    bool const monthly = frequency == static_cast<int>(RecurrenceFrequency::Monthly) ||
                         frequency == static_cast<int>(RecurrenceFrequency::Yearly);
    m_dayModePanel->Show(monthly);
    updateIntervalUnits();
    // Showing or hiding the panel changes the space needed: Layout places the controls again, then
    // Fit resizes the dialog around them.
    Layout();
    if (GetSizer() != nullptr)
        GetSizer()->Fit(this);
}

void CalendarRecurrence::updateIntervalUnits()
{
    // The unit's name depends on the frequency and on the number, so this runs when either
    // changes.
    std::string const unit =
        schedule::formattedBaseUnit(unitOf(m_frequency->GetSelection()), false, m_interval->GetValue());
    m_unit->SetLabel(wxGetTranslation(wxString::FromUTF8(unit)));
}

// The two day buttons exclude each other, so testing one is enough: the snap box belongs to the
// day of the month, the two lists to the day of the week.
void CalendarRecurrence::updateMonthlyMode()
{
    bool const byDay = m_dayOfMonth->GetValue();
    m_snap->Enable(byDay);
    m_which->Enable(!byDay);
    m_weekday->Enable(!byDay);
}

// With Never chosen both fields are disabled, but they keep their values, so going back to After
// or By Date brings the earlier entry back.
void CalendarRecurrence::updateEndMode()
{
    m_occurrences->Enable(m_after->GetValue());
    m_until->Enable(m_byDate->GetValue());
}

void CalendarRecurrence::OnTypeSelected(wxCommandEvent& event)
{
    updateNonWorkType();
    event.Skip();
}

void CalendarRecurrence::OnIntervalUpdated(wxSpinEvent& event)
{
    updateIntervalUnits();
    event.Skip();
}

// The update reads the buttons themselves, so this handler and the one for the week button can do
// the same thing.
void CalendarRecurrence::OnMonthlyDaySelected(wxCommandEvent& event)
{
    updateMonthlyMode();
    event.Skip();
}

void CalendarRecurrence::OnMonthlyWeekSelected(wxCommandEvent& event)
{
    updateMonthlyMode();
    event.Skip();
}

void CalendarRecurrence::OnEndNeverSelected(wxCommandEvent& event)
{
    updateEndMode();
    event.Skip();
}

void CalendarRecurrence::OnEndCountSelected(wxCommandEvent& event)
{
    updateEndMode();
    event.Skip();
}

void CalendarRecurrence::OnEndOnDateSelected(wxCommandEvent& event)
{
    updateEndMode();
    event.Skip();
}

// Closing is left to wxDialog's own OK handling, which runs only if the event is skipped. Each
// refusal returns without Skip and so keeps the dialog open with the entries intact.
void CalendarRecurrence::OnOkClick(wxCommandEvent& event)
{
    // The date is checked only when By Date is chosen, so an unusable text in the disabled field
    // does not block the other two ends.
    if (m_byDate->GetValue() && !m_until->holdsDate()) {
        showMessageBox(m_until->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        m_until->SetFocus();
        return;
    }
    RecurrenceSettings const chosen = settings();
    // A daily rule with interval 1 and no end would make every day from its start non-work;
    // interval 2 leaves every other day free.
    if (recurrence_needs_expiration(chosen)) {
        showMessageBox(
            _("Daily non-work types with an interval of 1 are required to have an expiration.\nWithout an "
              "expiration, it is impossible for any activities with this calendar assigned to them to "
              "finish."),
            _("Invalid Non-Work"), wxOK | wxICON_ERROR, this);
        return;
    }
    // The new rule must be in place before Skip lets the dialog close, because the caller reads
    // rule() afterwards.
    m_rule = build_recurrence(chosen);
    event.Skip();
}

wxBitmap CalendarRecurrence::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon CalendarRecurrence::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
