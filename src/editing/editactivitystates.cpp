// The rules of the activity editor's fields: how a model value is shown, how a field reads back, when it is
// acceptable, when it differs from the activity as loaded, whether the user changed it, and how its label
// shows that (red: not acceptable; bold: changed by the user; italic: changed by another field).

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/activityvalues.h"
#include "controls/datefield.h"
#include "editing/activityfieldtext.h"
#include "editing/editactivity.h"
#include "editing/editingview.h"
#include "editing/tasknotesdlg.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/costaccount.h"
#include "model/showntext.h"
#include "model/utils.h"
#include "model/workingtime.h"

namespace pt = boost::posix_time;

namespace {

// The picker's day at midnight; not-a-date-time when it holds none.
pt::ptime pickedDay(DateField const* picker)
{
    // An empty picker gives an invalid wxDateTime, which is turned into not-a-date-time here
    // instead of being converted. Callers that add a time of day test for this first.
    wxDateTime const value = picker->GetValue();
    if (!value.IsValid())
        return pt::not_a_date_time;
    return day_of(ptime_from_wx(value));
}

bool holdsDate(DateField const* picker)
{
    return picker->GetValue().IsValid();
}

} // namespace

// ---- Label looks

void EditActivity::setLabelValid(wxStaticText* label)
{
    label->SetForegroundColour(m_labelColour);
    label->Refresh();
}

void EditActivity::setLabelInvalid(wxStaticText* label)
{
    label->SetForegroundColour(m_labelColourInvalid);
    label->Refresh();
}

namespace {

// Shared by the three font setters. The panel is laid out again after a change because bold or
// italic text can need a different width than the label had before.
void giveFont(wxWindow* panel, wxStaticText* label, wxFont const& font)
{
    // Stopping here when the font is already right spares the whole panel a layout and a repaint;
    // updateLabels goes through thirteen labels in a row, and usually few of them change.
    if (label->GetFont() == font)
        return;
    label->SetFont(font);
    panel->Layout();
    panel->Refresh();
}

} // namespace

void EditActivity::setLabelChanged(wxStaticText* label)
{
    giveFont(this, label, m_labelFontBold);
}

void EditActivity::setLabelIndirectlyChanged(wxStaticText* label)
{
    giveFont(this, label, m_labelFontItalic);
}

void EditActivity::setLabelNormal(wxStaticText* label)
{
    giveFont(this, label, m_labelFont);
}

// Colour and font are chosen independently, so a label can be red and bold at once. For the font,
// the user's own change wins over an indirect one: with both flags set the label is bold, not
// italic.
void EditActivity::updateLabel(wxStaticText* label, bool valid, bool changed, bool indirectlyChanged)
{
    if (valid)
        setLabelValid(label);
    else
        setLabelInvalid(label);
    if (changed)
        setLabelChanged(label);
    else if (indirectlyChanged)
        setLabelIndirectlyChanged(label);
    else
        setLabelNormal(label);
}

// ---- Formats

wxString EditActivity::controlFormatId(wxString const& id)
{
    return id;
}

wxString EditActivity::controlFormatDescription(wxString const& description)
{
    // Too long to be laid out and edited in the box: shown cut, and the box is read-only for it.
    return editableWhole(description) ? description : shownText(description, kEditableTextLength);
}

wxString EditActivity::controlFormatOriginalDuration(schedule::BaseSpan const& duration)
{
    return duration_text(duration);
}

wxString EditActivity::controlFormatRemainingDuration(schedule::BaseSpan const& duration)
{
    return duration_text(duration);
}

// The time of day is kept here, unlike in controlFormatFinish, which cuts its value down to the
// day.
pt::ptime EditActivity::controlFormatStart(pt::ptime const& start)
{
    return start;
}

// Takes the activity's last moment, not its finish, so what is passed in must come from the same
// notion of "last" that getCurrentLast and finishModified use.
pt::ptime EditActivity::controlFormatFinish(pt::ptime const& last)
{
    return day_of(last);
}

bool EditActivity::controlFormatStartActual(bool actual)
{
    return actual;
}

bool EditActivity::controlFormatFinishActual(bool actual)
{
    return actual;
}

wxString EditActivity::controlFormatPercentComplete(percent_t percent)
{
    return percent_text(percent);
}

wxString EditActivity::controlFormatType(Activity::Type type)
{
    auto const found = s_activityTypeToString.find(type);
    return found != s_activityTypeToString.end() ? found->second : wxString();
}

wxString EditActivity::controlFormatConstraintType(Constraint const& constraint)
{
    auto const found = s_constraintTypeToString.find(constraint.type);
    return found != s_constraintTypeToString.end() ? found->second : wxString();
}

// A constraint type outside FinishNoEarlier..StartNoLater, or one without a real date, shows
// today, so the picker gets a usable day either way. The range test depends on the order of the
// constraint types in their enum.
pt::ptime EditActivity::controlFormatConstraintDate(Constraint const& constraint)
{
    if (constraint.type >= FinishNoEarlier && constraint.type <= StartNoLater &&
        !constraint.date.is_special())
        return constraint.date;
    return ptime_from_wx(wxDateTime::Today());
}

// The text doubles as the reference that updateCalendarLabel compares with the selected entry, so
// it must match the list's entries exactly. A calendar named Site gives "Default (Site)" when used
// as the default and "Site" when assigned directly; with no calendar the name part is empty.
wxString EditActivity::controlFormatCalendar(bool useDefault,
                                             std::shared_ptr<schedule::Calendar> const& calendar)
{
    wxString const name = calendar ? wxString::FromUTF8(calendar->name()) : wxString();
    return useDefault ? "Default (" + name + ")" : name;
}

wxString EditActivity::controlFormatAssignedCostAccount(boost::uuids::uuid const& account,
                                                        ActivityManager const& manager)
{
    // A nil account, a schedule without an account tree and an account that is not in the tree all
    // show as empty text. Whether an empty text is acceptable is decided by costAccountValid, not
    // here.
    if (account.is_nil() || !manager.getRootCostAccount())
        return wxString();
    std::shared_ptr<CostAccount> const found = manager.getRootCostAccount()->findAccount(account);
    return found ? found->getName() : wxString();
}

wxString EditActivity::controlFormatCost(currency_t cost)
{
    return amount_text(cost);
}

wxString EditActivity::controlFormatBilled(currency_t billed)
{
    return amount_text(billed);
}

// The check box says "calculated" while the activity stores "explicit", so the value is inverted
// here and inverted back in isBilledExplicit.
bool EditActivity::controlFormatBilledCalculated(bool explicitAmount)
{
    return !explicitAmount;
}

// ---- Readers

wxString EditActivity::getId() const
{
    return m_id->GetValue();
}

wxString EditActivity::getDescription() const
{
    return m_description->GetValue();
}

namespace {

// Text that can't be read, or a count outside the permitted range, becomes a span of 0. A caller
// can't tell that from a typed 0 and has to ask durationValid. The range check has to come before
// the count is narrowed to 32 bits.
schedule::BaseSpan spanOf(wxTextCtrl const* field, schedule::BaseUnit unit)
{
    std::int64_t count = 0;
    if (!read_duration_text(field->GetValue(), count) || !is_duration_count(count))
        count = 0;
    return schedule::BaseSpan(static_cast<std::int32_t>(count), unit);
}

bool durationValid(wxTextCtrl const* field)
{
    std::int64_t count = 0;
    return read_duration_text(field->GetValue(), count) && is_duration_count(count);
}

// Unreadable text gives a default amount instead of an error; costValid and billedValid are what
// tell the two apart.
currency_t amountOf(wxTextCtrl const* field)
{
    currency_t amount;
    return read_amount_text(field->GetValue(), amount) ? amount : currency_t();
}

} // namespace

schedule::BaseSpan EditActivity::getOriginalDuration() const
{
    return spanOf(m_originalDuration, m_activity.getBaseUnit());
}

schedule::BaseSpan EditActivity::getRemainingDuration() const
{
    return spanOf(m_remainingDuration, m_activity.getBaseUnit());
}

// The picker supplies just the day, so the separately held time of day is added back. With 8 hours
// held, picking 3 March gives 3 March 08:00. An empty picker passes not-a-date-time on without
// adding anything.
pt::ptime EditActivity::getCurrentStart() const
{
    pt::ptime const day = pickedDay(m_start);
    return day.is_special() ? day : day + m_startTimeOfDay;
}

pt::ptime EditActivity::getCurrentFinish() const
{
    pt::ptime const day = pickedDay(m_finish);
    return day.is_special() ? day : day + m_finishTimeOfDay;
}

// Converts the edited finish to the activity's last moment, the form in which finishModified and
// updateFinishLabel compare it with the loaded one.
pt::ptime EditActivity::getCurrentLast() const
{
    return Activity::lastOf(getCurrentFinish());
}

bool EditActivity::hasActualStart() const
{
    return m_startActual->IsChecked();
}

bool EditActivity::hasActualFinish() const
{
    return m_finishActual->IsChecked();
}

// Unreadable text reads as a default percentage, and a readable one is returned even if it lies
// outside 0 to 1; percentCompleteValid has to be asked before the result is relied on.
percent_t EditActivity::getPercentComplete() const
{
    percent_t fraction;
    return read_percent_text(m_percentComplete->GetValue(), fraction) ? fraction : percent_t();
}

// A selection that names no known type falls back to Task. typeValid reports that case, so the
// fallback alone must not be taken for the user's choice.
Activity::Type EditActivity::getType() const
{
    auto const found = s_stringToActivityType.find(m_type->GetStringSelection());
    return found != s_stringToActivityType.end() ? found->second : Activity::Task;
}

// Builds a complete constraint whatever the controls hold: an unknown type becomes
// AsSoonAsPossible and an empty date becomes today. Such a result can equal the loaded constraint
// by chance, so check constraintValid before drawing conclusions from it.
Constraint EditActivity::getConstraint() const
{
    Constraint constraint;
    auto const found = s_stringToConstraintType.find(m_constraintType->GetStringSelection());
    constraint.type = found != s_stringToConstraintType.end() ? found->second : AsSoonAsPossible;
    pt::ptime const day = pickedDay(m_constraintDate);
    constraint.date = day.is_special() ? ptime_from_wx(wxDateTime::Today()) : day + m_constraintTimeOfDay;
    return constraint;
}

bool EditActivity::getCalendarUseDefault() const
{
    // The first entry of the list stands for using the default calendar. No selection gives -1 and
    // therefore counts as not using the default.
    return m_calendar->GetSelection() == 0;
}

// The list entries hold weak references, so the result is null when the calendar no longer exists,
// as well as when nothing is selected or the index lies beyond m_calendarEntries.
std::shared_ptr<schedule::Calendar> EditActivity::getCalendar() const
{
    int const chosen = m_calendar->GetSelection();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= m_calendarEntries.size())
        return nullptr;
    return m_calendarEntries[static_cast<std::size_t>(chosen)].lock();
}

currency_t EditActivity::getCost() const
{
    return amountOf(m_budget);
}

currency_t EditActivity::getBilled() const
{
    return amountOf(m_billed);
}

bool EditActivity::isBilledExplicit() const
{
    return !m_billedCalculated->IsChecked();
}

// ---- Validity

bool EditActivity::idValid() const
{
    wxString const id = getId();
    // An empty ID cannot be stored: the activity would keep its old one behind the user's back.
    if (id.empty())
        return false;
    // The activity's own ID has to pass before the schedule is asked, because hasActivity would
    // find this very activity and report its unchanged ID as taken.
    if (id == m_activity.getId())
        return true;
    ActivityManager const* const schedule = manager();
    // Without a schedule there is nothing to clash with, so a non-empty ID is accepted.
    return schedule == nullptr || !schedule->hasActivity(id);
}

// Returns the text of the problem, empty when there is none. Unreadable or out-of-range text also
// gives an empty result, since durationValid already covers it; the two checks must be used
// together.
wxString EditActivity::durationProblem(wxTextCtrl const* field) const
{
    // The loaded duration is the schedule's already; only a duration the user types is asked about.
    std::int64_t count = 0;
    if (!field->IsModified() || !read_duration_text(field->GetValue(), count) || !is_duration_count(count))
        return wxString();
    std::shared_ptr<schedule::Calendar> const calendar = dateCalendar();
    if (!calendar)
        return wxString();
    // The span is checked from the start in the field if that is valid, otherwise from the loaded
    // start, so a bad start date does not also distort the verdict on the duration.
    pt::ptime const start = startValid() ? getCurrentStart() : m_activity.getCurrentStart();
    return wxString::FromUTF8(work_span_problem(
        *calendar, start, schedule::BaseSpan(static_cast<std::int32_t>(count), m_activity.getBaseUnit())));
}

bool EditActivity::originalDurationValid() const
{
    return durationValid(m_originalDuration) && durationProblem(m_originalDuration).empty();
}

bool EditActivity::startValid() const
{
    // Both pickers must hold a day even for a single-dated type, because this test comes before
    // the one on the type.
    if (!holdsDate(m_start) || !holdsDate(m_finish))
        return false;
    if (Activity::isSingleDated(getType()))
        return true;
    // The start may lie up to one base unit after the finish. With a unit of one day, start 5 May
    // and finish 4 May pass (5 <= 4 + 1), while finish 3 May fails (5 > 3 + 1). Times of day play
    // no part, since both sides are picked days.
    return pickedDay(m_start) <= pickedDay(m_finish) + schedule::BaseSpan(1, m_activity.getBaseUnit());
}

// Start and finish are judged as a pair, so when they conflict both labels turn red together.
bool EditActivity::finishValid() const
{
    return startValid();
}

// The text must read as a number and its fraction must lie from 0 to 1, both ends included; a
// fraction of 1.5 is refused though it can be read.
bool EditActivity::percentCompleteValid() const
{
    percent_t fraction;
    return read_percent_text(m_percentComplete->GetValue(), fraction) && fraction.value() >= 0.0 &&
           fraction.value() <= 1.0;
}

bool EditActivity::remainingDurationValid() const
{
    return durationValid(m_remainingDuration) && durationProblem(m_remainingDuration).empty();
}

bool EditActivity::typeValid() const
{
    return s_stringToActivityType.count(m_type->GetStringSelection()) != 0;
}

// The cheap tests on the type and the date come first; the calendar is consulted last, when both
// are usable.
bool EditActivity::constraintValid() const
{
    return s_stringToConstraintType.count(m_constraintType->GetStringSelection()) != 0 &&
           holdsDate(m_constraintDate) && constraintDateProblem().empty();
}

wxString EditActivity::constraintDateProblem() const
{
    // The loaded constraint is the schedule's already; only a date the user gives is asked about.
    if (!m_constraintUserModified || s_stringToConstraintType.count(m_constraintType->GetStringSelection()) == 0 ||
        !holdsDate(m_constraintDate))
        return wxString();
    std::shared_ptr<schedule::Calendar> const calendar = dateCalendar();
    if (!calendar)
        return wxString();
    // The check needs a duration as well as a date. If the duration field is not valid, the loaded
    // duration stands in for it, so that its error is not reported as a constraint problem too.
    schedule::BaseSpan const duration =
        originalDurationValid() ? getOriginalDuration() : m_activity.getOriginalDuration();
    return wxString::FromUTF8(constraint_date_problem(*calendar, getConstraint(), duration));
}

bool EditActivity::calendarValid() const
{
    int const chosen = m_calendar->GetSelection();
    // No selection is accepted, but a selected entry whose calendar is gone is not, and neither is
    // any selection when there is no schedule to check it against.
    if (chosen == wxNOT_FOUND)
        return true;
    std::shared_ptr<schedule::Calendar> const calendar = getCalendar();
    ActivityManager const* const schedule = manager();
    if (!calendar || schedule == nullptr)
        return false;
    // A calendar deleted since the list was filled can no longer be assigned.
    auto const& calendars = schedule->getCalendars();
    // The default calendar is tested on its own, so it is accepted whether or not it appears in
    // the list of calendars.
    return calendar == schedule->getDefaultCalendar() ||
           std::find(calendars.begin(), calendars.end(), calendar) != calendars.end();
}

bool EditActivity::costAccountValid() const
{
    // No account at all is what a schedule without accounts has.
    if (m_assignedCostAccount.is_nil())
        return true;
    ActivityManager const* const schedule = manager();
    return schedule != nullptr && schedule->getRootCostAccount() &&
           schedule->getRootCostAccount()->findAccount(m_assignedCostAccount);
}

// Validity here means just that the text can be read; no range is imposed on the amount at this
// point.
bool EditActivity::costValid() const
{
    currency_t amount;
    return read_amount_text(m_budget->GetValue(), amount);
}

bool EditActivity::billedValid() const
{
    currency_t amount;
    return read_amount_text(m_billed->GetValue(), amount);
}

// ---- Differences from the activity as loaded

namespace {

// A picked day against a loaded date: the same day counts as unchanged, since the picker keeps the loaded
// time of day. A loaded date that is not a date differs only once the user picked one.
bool differs(pt::ptime const& edited, pt::ptime const& loaded, bool picked)
{
    if (loaded.is_special())
        return picked;
    // An emptied picker yields not-a-date-time, which is unequal to a real loaded date and so
    // counts as a difference.
    return edited != loaded;
}

} // namespace

bool EditActivity::idModified() const
{
    return getId() != m_activity.getId();
}

bool EditActivity::descriptionModified() const
{
    // Compares with the description as shown, not as stored. A long description stands cut in the
    // box, and comparing it with the full text would report a change the user never made.
    return getDescription() != controlFormatDescription(m_activity.getDescription());
}

bool EditActivity::originalDurationModified() const
{
    // Unreadable text reads as 0 here and would match a loaded duration of 0. isModified avoids
    // that by checking isValid first.
    return getOriginalDuration() != m_activity.getOriginalDuration();
}

bool EditActivity::startModified() const
{
    return differs(getCurrentStart(), m_activity.getCurrentStart(), m_startUserModified);
}

bool EditActivity::startActualModified() const
{
    return hasActualStart() != m_activity.hasActualStart();
}

bool EditActivity::finishModified() const
{
    return differs(getCurrentLast(), m_activity.getCurrentLast(), m_finishUserModified);
}

bool EditActivity::finishActualModified() const
{
    return hasActualFinish() != m_activity.hasActualFinish();
}

bool EditActivity::percentCompleteModified() const
{
    // A percentage the user did not type is not stored; one the user typed is modified when storing it
    // changes the activity, however close it reads to the percentage shown.
    if (!m_percentComplete->IsModified())
        return false;
    // The typed percentage is applied to a copy, so the loaded activity stays as it is and remains
    // the reference for the comparison at the end.
    Activity trial(m_activity);
    CalendarActivity dated(&trial, dateCalendar());
    // Each kind of percentage is stored through its own setter. Two of them go through the
    // calendar wrapper, which works on the same copy, so all results end up in trial.
    switch (m_percentKind->GetSelection()) {
    case PERCENT_ORIGINAL:
        dated.setOriginalDurationPercentComplete(getPercentComplete());
        break;
    case PERCENT_PHYSICAL:
        trial.setPhysicalPercentComplete(getPercentComplete());
        break;
    case PERCENT_AT_COMPLETION:
        dated.setAtCompletionPercentComplete(getPercentComplete());
        break;
    default:
        // With no known kind selected there is no setter to try, so the typed text is simply taken
        // as a change.
        return true;
    }
    return !sameActivityValues(trial, m_activity);
}

bool EditActivity::remainingDurationModified() const
{
    return getRemainingDuration() != m_activity.getRemainingDuration();
}

bool EditActivity::typeModified() const
{
    return getType() != m_activity.getType();
}

bool EditActivity::constraintModified() const
{
    Constraint const edited = getConstraint();
    Constraint const& loaded = m_activity.getConstraint();
    if (edited.type != loaded.type)
        return true;
    // For types ordered before FinishNoEarlier the date is ignored, because getConstraint fills
    // one in regardless. The picker could show today for such a type without that being a change.
    return edited.type >= FinishNoEarlier && edited.date != loaded.date;
}

bool EditActivity::calendarModified() const
{
    ActivityManager const* const schedule = manager();
    Activity const* const activity = modelActivity();
    // Gone from the schedule (deleted while shown): its calendar can no longer be asked, and the choice
    // shown is the one loaded unless the user picked another.
    if (schedule != nullptr && activity == nullptr && m_loaded)
        return m_calendarUserModified;
    // Without a schedule, or without the activity in it, the default calendar is taken as the one
    // in use.
    bool const usesDefault =
        schedule == nullptr || activity == nullptr || schedule->usesDefaultCalendar(activity);
    bool const useDefault = getCalendarUseDefault();
    if (usesDefault && useDefault)
        return false;
    if (usesDefault != useDefault)
        return true;
    std::shared_ptr<schedule::Calendar> const chosen = getCalendar();
    // Reached only when neither side uses the default, which implies that schedule and activity
    // are both non-null. Moving this above the two tests on usesDefault would lose that guarantee.
    std::shared_ptr<schedule::Calendar> const assigned = schedule->assignedCalendar(activity);
    if (!chosen || !assigned)
        return true;
    return chosen->name() != assigned->name();
}

bool EditActivity::costAccountModified() const
{
    return m_assignedCostAccount != m_activity.getCostAccount();
}

bool EditActivity::costModified() const
{
    return getCost() != m_activity.getBudget();
}

bool EditActivity::billedModified() const
{
    return getBilled() != m_activity.getBilled();
}

bool EditActivity::billedCalculatedModified() const
{
    // Equality means a change here, because the box and the flag are opposites: a ticked
    // "calculated" box against a loaded explicit amount is modified.
    return m_billedCalculated->IsChecked() == m_activity.isBilledExplicit();
}

bool EditActivity::idUserModified() const
{
    return m_id->IsModified();
}

bool EditActivity::descriptionUserModified() const
{
    return m_description->IsModified();
}

bool EditActivity::originalDurationUserModified() const
{
    return m_originalDuration->IsModified();
}

bool EditActivity::percentCompleteUserModified() const
{
    return m_percentComplete->IsModified();
}

bool EditActivity::remainingDurationUserModified() const
{
    return m_remainingDuration->IsModified();
}

bool EditActivity::costUserModified() const
{
    return m_budget->IsModified();
}

bool EditActivity::billedUserModified() const
{
    return m_billed->IsModified();
}

// ---- Labels

namespace {

// The label rule of a text field: typing the loaded text back ends the user's change.
struct TextLabel {
    bool changed;
    bool indirectlyChanged;
};

// The reference must come from the same controlFormat function that fills the field. Loaded "5"
// and typed "6" gives changed, hence bold; "6" set by the program leaves IsModified false and
// gives just the indirect change, hence italic.
TextLabel textLabel(wxTextCtrl* field, wxString const& reference)
{
    bool const same = field->GetValue() == reference;
    // The edit mark has to be dropped before IsModified is read below; otherwise a field typed
    // back to its loaded text would stay bold.
    if (same)
        field->DiscardEdits();
    return {field->IsModified(), !same};
}

} // namespace

// Returns true when no activity is loaded, after resetting the label to its plain look. Callers
// must ask this first and stop on true, since the rest of each update compares with m_activity.
bool EditActivity::labelShowsNoActivity(wxStaticText* label)
{
    if (m_loaded)
        return false;
    setLabelValid(label);
    setLabelNormal(label);
    return true;
}

void EditActivity::updateIdLabel()
{
    if (labelShowsNoActivity(m_idLabel))
        return;
    TextLabel const state = textLabel(m_id, controlFormatId(m_activity.getId()));
    updateLabel(m_idLabel, idValid(), state.changed, state.indirectlyChanged);
}

void EditActivity::updateDescriptionLabel()
{
    if (labelShowsNoActivity(m_descriptionLabel))
        return;
    TextLabel const state = textLabel(m_description, controlFormatDescription(m_activity.getDescription()));
    // A description has no rule to break, so its label never turns red.
    updateLabel(m_descriptionLabel, true, state.changed, state.indirectlyChanged);
}

void EditActivity::updateOriginalDurationLabel()
{
    if (labelShowsNoActivity(m_originalDurationLabel))
        return;
    TextLabel const state =
        textLabel(m_originalDuration, controlFormatOriginalDuration(m_activity.getOriginalDuration()));
    // originalDurationValid must run after textLabel: once the loaded text is typed back, the edit
    // mark is gone and durationProblem no longer questions the duration against the calendar.
    updateLabel(m_originalDurationLabel, originalDurationValid(), state.changed, state.indirectlyChanged);
}

void EditActivity::updateStartLabel()
{
    if (labelShowsNoActivity(m_startLabel))
        return;
    // Picking the loaded day again ends the user's change. An empty picker is excluded, so that
    // clearing the date of an activity without a start is not mistaken for a return to the loaded
    // state.
    if (holdsDate(m_start) && getCurrentStart() == m_activity.getCurrentStart())
        m_startUserModified = false;
    if (hasActualStart() == m_activity.hasActualStart())
        m_startActualUserModified = false;
    // One label speaks for both the date and its "actual" box, so a change to either marks it.
    bool const indirectly = startModified() || startActualModified();
    updateLabel(m_startLabel, startValid(), m_startActualUserModified || m_startUserModified, indirectly);
}

void EditActivity::updateFinishLabel()
{
    if (labelShowsNoActivity(m_finishLabel))
        return;
    if (holdsDate(m_finish) && getCurrentLast() == m_activity.getCurrentLast())
        m_finishUserModified = false;
    if (hasActualFinish() == m_activity.hasActualFinish())
        m_finishActualUserModified = false;
    bool const indirectly = finishModified() || finishActualModified();
    updateLabel(m_finishLabel, finishValid(), m_finishActualUserModified || m_finishUserModified, indirectly);
}

void EditActivity::updatePercentCompleteLabel()
{
    if (labelShowsNoActivity(m_percentCompleteLabel))
        return;
    // The reference follows the selected kind of percentage, so switching the kind also changes
    // which loaded value the text is compared with.
    TextLabel const state =
        textLabel(m_percentComplete, controlFormatPercentComplete(percentOfKind(m_activity)));
    updateLabel(m_percentCompleteLabel, percentCompleteValid(), state.changed, state.indirectlyChanged);
}

void EditActivity::updateRemainingDurationLabel()
{
    if (labelShowsNoActivity(m_remainingDurationLabel))
        return;
    TextLabel const state =
        textLabel(m_remainingDuration, controlFormatRemainingDuration(m_activity.getRemainingDuration()));
    updateLabel(m_remainingDurationLabel, remainingDurationValid(), state.changed, state.indirectlyChanged);
}

void EditActivity::updateTypeLabel()
{
    if (labelShowsNoActivity(m_typeLabel))
        return;
    wxString const reference = controlFormatType(m_activity.getType());
    bool const same = m_type->GetStringSelection() == reference;
    if (same)
        m_typeUserModified = false;
    updateLabel(m_typeLabel, typeValid(), m_typeUserModified, !same);
}

void EditActivity::updateConstraintLabel()
{
    if (labelShowsNoActivity(m_constraintLabel))
        return;
    Constraint const& loaded = m_activity.getConstraint();
    // Unless the controls are valid, getConstraint may return its fallback type or today's date,
    // and a chance match would wrongly end the user's change.
    if (constraintValid()) {
        Constraint const edited = getConstraint();
        if (edited.type == loaded.type && (edited.type <= AsLateAsPossible || edited.date == loaded.date))
            m_constraintUserModified = false;
    }
    wxString const shownType = m_constraintType->GetStringSelection();
    // Starts as a difference, which stands when the picker holds another day than the loaded
    // constraint would show. On the same day the type decides; with no day at all, anything but
    // AsSoonAsPossible counts as different.
    bool indirectly = true;
    if (!holdsDate(m_constraintDate))
        indirectly = shownType != s_constraintTypeToString[AsSoonAsPossible];
    else if (day_of(controlFormatConstraintDate(loaded)) == pickedDay(m_constraintDate))
        indirectly = shownType != controlFormatConstraintType(loaded);
    updateLabel(m_constraintLabel, constraintValid(), m_constraintUserModified, indirectly);
}

void EditActivity::updateCalendarLabel()
{
    if (labelShowsNoActivity(m_calendarLabel))
        return;
    ActivityManager const* const schedule = manager();
    Activity const* const activity = modelActivity();
    bool const usesDefault =
        schedule == nullptr || activity == nullptr || schedule->usesDefaultCalendar(activity);
    // If the activity is no longer in the schedule, the default calendar serves as the reference,
    // in line with usesDefault being true in that case.
    std::shared_ptr<schedule::Calendar> const assigned =
        schedule == nullptr
            ? nullptr
            : (activity != nullptr ? schedule->assignedCalendar(activity) : schedule->getDefaultCalendar());
    if (getCalendarUseDefault() && usesDefault && getCalendar() == assigned)
        m_calendarUserModified = false;
    bool const indirectly = m_calendar->GetStringSelection() != controlFormatCalendar(usesDefault, assigned);
    updateLabel(m_calendarLabel, calendarValid(), m_calendarUserModified, indirectly);
}

void EditActivity::updateCostAccountLabel()
{
    if (labelShowsNoActivity(m_accountLabel))
        return;
    bool const same = m_assignedCostAccount == m_activity.getCostAccount();
    if (same)
        m_costAccountUserModified = false;
    updateLabel(m_accountLabel, costAccountValid(), m_costAccountUserModified, !same);
}

void EditActivity::updateCostLabel()
{
    if (labelShowsNoActivity(m_budgetLabel))
        return;
    TextLabel const state = textLabel(m_budget, controlFormatCost(m_activity.getBudget()));
    updateLabel(m_budgetLabel, costValid(), state.changed, state.indirectlyChanged);
}

void EditActivity::updateBilledLabel()
{
    if (labelShowsNoActivity(m_billedLabel))
        return;
    // The label covers two controls, the amount and the "calculated" box. Bold if the user changed
    // either, italic if either differs for another reason.
    bool const boxAgrees =
        m_billedCalculated->IsChecked() == controlFormatBilledCalculated(m_activity.isBilledExplicit());
    if (boxAgrees)
        m_billedCalculatedUserModified = false;
    TextLabel const state = textLabel(m_billed, controlFormatBilled(m_activity.getBilled()));
    updateLabel(m_billedLabel, billedValid(), state.changed || m_billedCalculatedUserModified,
                state.indirectlyChanged || !boxAgrees);
}

// More than a repaint: the updates also clear the user-change marks of fields that are back at
// their loaded values, and checks such as durationProblem and percentCompleteModified read those
// marks.
void EditActivity::updateLabels()
{
    updateIdLabel();
    updateDescriptionLabel();
    updateOriginalDurationLabel();
    updateStartLabel();
    updateFinishLabel();
    updatePercentCompleteLabel();
    updateRemainingDurationLabel();
    updateTypeLabel();
    updateConstraintLabel();
    updateCalendarLabel();
    updateCostAccountLabel();
    updateCostLabel();
    updateBilledLabel();
}

// ---- The whole pane

bool EditActivity::isValid() const
{
    return idValid() && originalDurationValid() && startValid() && finishValid() && percentCompleteValid() &&
           remainingDurationValid() && typeValid() && constraintValid() && costValid() && billedValid() &&
           costAccountValid() && calendarValid();
}

bool EditActivity::isModified() const
{
    if (!m_loaded)
        return false;
    // Invalid input counts as a change before any values are compared, because the readers replace
    // what they can't read. With a loaded cost of zero, a cost field holding "abc" would otherwise
    // look unchanged.
    if (!isValid())
        return true;
    if (idModified() || descriptionModified() || originalDurationModified() || startActualModified() ||
        startModified() || finishActualModified() || finishModified() || percentCompleteModified() ||
        remainingDurationModified() || typeModified() || constraintModified() || calendarModified() ||
        costModified() || billedModified() || billedCalculatedModified() || costAccountModified())
        return true;
    // The notes are held by the view's notes pane rather than by a field here; without a view or a
    // pane they are left out of the comparison.
    TaskNotes const* const notes = view != nullptr ? view->taskNotes() : nullptr;
    return notes != nullptr && notes->GetNotes() != m_activity.getNotes();
}

// The kinds listed must stay in step with the switch in percentCompleteModified, so that the value
// shown and the value stored are the same percentage. With no known kind selected the result is 0.
percent_t EditActivity::percentOfKind(Activity const& activity) const
{
    switch (m_percentKind->GetSelection()) {
    case PERCENT_ORIGINAL:
        return activity.getOriginalDurationPercentComplete();
    case PERCENT_PHYSICAL:
        return activity.getPhysicalPercentComplete();
    case PERCENT_AT_COMPLETION:
        return activity.getAtCompletionPercentComplete();
    default:
        return percent_t(0.0);
    }
}
