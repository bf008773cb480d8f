// What each field of the activity editor recomputes when the user changes it: the handler builds a trial of
// the edited activity with the same assembly the commit uses and writes the trial's values into the fields
// that depend on the change, so the pane always shows what a commit would store.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <glog/logging.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/messagebox.h"
#include "editing/activityfieldtext.h"
#include "editing/editactivity.h"
#include "editing/editingview.h"
#include "editing/storablefield.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "model/utils.h"

namespace pt = boost::posix_time;

namespace {

// Answers a not-a-date-time when the field holds no valid date, so callers test the field's
// validity before they rely on the day.
pt::ptime pickerDay(DateField const* picker)
{
    wxDateTime const value = picker->GetValue();
    return value.IsValid() ? day_of(ptime_from_wx(value)) : pt::ptime(pt::not_a_date_time);
}

} // namespace

// ---- The shared refresh steps

void EditActivity::refreshFinish(Activity const& trial)
{
    // Days are compared through the activity's last instant, not its finish: one that ends at
    // midnight opening 5 March has its last instant on 4 March, and 4 March is what the field
    // shows. When the days agree nothing is written, and a finish the user picked keeps its mark
    // as the user's.
    if (finishValid() && pickerDay(m_finish) == day_of(trial.getCurrentLast()))
        return;
    writeFinishDay(trial.getCurrentLast());
    // The finish shown is now a computed one. Were the flag left set, onRemaining would take it
    // for the user's and stop moving it.
    m_finishUserModified = false;
    updateFinishLabel();
    // The Start is judged against the Finish, so a new finish can turn the start label valid or
    // invalid as well.
    updateStartLabel();
}

void EditActivity::refreshDuration(Activity const& trial)
{
    // Text that already reads as the trial's duration is left as typed, so a different spelling of
    // the same value is not rewritten under the user's hands.
    if (originalDurationValid() && getOriginalDuration() == trial.getOriginalDuration())
        return;
    // ChangeValue sends no text event and clears the control's modified flag: no handler runs in
    // answer, and the number counts as computed, not typed.
    m_originalDuration->ChangeValue(controlFormatOriginalDuration(trial.getOriginalDuration()));
    updateOriginalDurationLabel();
}

// With notify the new text goes out as a text event, as if typed, and onRemaining then brings the
// percentage and the billed amount up to date. onDuration and onType rely on that for the billed
// amount, since neither calls refreshBilled. The other callers pass false and refresh what they
// need themselves.
void EditActivity::refreshRemaining(Activity const& trial, bool notify)
{
    if (remainingDurationValid() && getRemainingDuration() == trial.getRemainingDuration())
        return;
    wxString const text = controlFormatRemainingDuration(trial.getRemainingDuration());
    if (notify)
        m_remainingDuration->SetValue(text);
    else
        m_remainingDuration->ChangeValue(text);
    updateRemainingDurationLabel();
}

void EditActivity::refreshPercent(Activity const& trial)
{
    // The trial's percentage is taken in the kind chosen beside the field; comparing or writing
    // another kind would put a number under the wrong heading.
    percent_t const percent = percentOfKind(trial);
    // A difference of up to 0.001 counts as rounding in the shown text: a field value of 33.3330
    // against a computed 33.3335 stays as it is, so a typed percentage is not replaced by its own
    // rounding.
    if (percentCompleteValid() && std::abs(getPercentComplete().value() - percent.value()) <= 0.001)
        return;
    m_percentComplete->ChangeValue(controlFormatPercentComplete(percent));
    updatePercentCompleteLabel();
}

void EditActivity::refreshBilled(Activity const& trial)
{
    // With the box unticked the amount is an explicit one, which no computed value may overwrite.
    if (!m_billedCalculated->IsChecked())
        return;
    m_billed->ChangeValue(controlFormatBilled(trial.getBilled()));
    updateBilledLabel();
}

void EditActivity::refreshStartBox(Activity const& trial)
{
    // Setting a check box from code sends no event, so onStartActual does not run and
    // m_startActualUserModified keeps its value: the tick counts as a consequence of another
    // field, not as the user's.
    if (hasActualStart() == trial.hasActualStart())
        return;
    m_startActual->SetValue(trial.hasActualStart());
    updateStartLabel();
}

void EditActivity::refreshFinishBox(Activity const& trial)
{
    // Works as refreshStartBox does, for the finish: m_finishActualUserModified is left alone.
    if (hasActualFinish() == trial.hasActualFinish())
        return;
    m_finishActual->SetValue(trial.hasActualFinish());
    updateFinishLabel();
}

// ---- The handlers

void EditActivity::onId(wxCommandEvent&)
{
    // Comes before the label and the buttons, which judge whatever text the field holds after this
    // call.
    keepStorableField(m_id, m_activity.getId(), CleanedText::Id, this);
    updateIdLabel();
    updateButtons();
}

void EditActivity::onDescription(wxCommandEvent&)
{
    // The ID passed is that of the activity as loaded, not the text of the ID field, which may
    // itself be in the middle of an edit.
    keepStorableField(m_description, m_activity.getId(), CleanedText::Description, this);
    updateDescriptionLabel();
    updateButtons();
}

void EditActivity::onDuration(wxCommandEvent&)
{
    // While the text does not read as a duration the dependent fields keep their last values, and
    // only the label and the buttons react.
    if (originalDurationValid()) {
        // The activity's own duration typed back, with no other field typed that moves its dates, changes
        // nothing: the fields it moves show the activity again. (An activity not scheduled since its duration
        // changed keeps the finish it has until the schedule runs; computing one here would leave the editor
        // holding a finish nobody typed.)
        bool const asLoaded =
            getOriginalDuration() == m_activity.getOriginalDuration() && !m_startUserModified &&
            !m_finishUserModified && !startActualModified() && !finishActualModified() && !typeModified() &&
            !calendarModified() && !m_percentComplete->IsModified() && !m_remainingDuration->IsModified();
        // Typing 12 over a loaded 10 moves the finish; typing 10 again takes the loaded activity
        // itself as the trial, and its own finish comes back. This works because the refresh steps
        // leave the finish and the remaining duration unmarked as user edits; otherwise the first
        // keystroke's own refresh would make the test above fail.
        Activity const trial = asLoaded ? m_activity : buildActivity();
        // A Task or Hammock given no duration becomes a Start Milestone in the assembly.
        if (trial.getOriginalDuration().count == 0) {
            // Selecting from code sends no event, so onType does not run: the type does not count
            // as the user's choice, and the visibility of the controls is not worked out again
            // while the duration is being typed.
            m_type->SetStringSelection(s_activityTypeToString[Activity::StartMilestone]);
            updateTypeLabel();
        }
        // The finish goes first: the event that refreshRemaining sends makes onRemaining build a
        // trial of its own from the fields as they stand at that moment.
        refreshFinish(trial);
        refreshRemaining(trial, true);
        refreshPercent(trial);
    }
    updateOriginalDurationLabel();
    updateButtons();
}

void EditActivity::onStart(wxCommandEvent& event)
{
    // Set for a date still being typed too, since the label and tellWrongDate use the flag to tell
    // which date is the user's.
    m_startUserModified = true;
    // A date being typed is judged when its entry ends (Enter, Tab, the focus leaving): a part of it that
    // reads as a date of another century must not move the other fields.
    if (event.GetInt() != DateField::Typed && startValid()) {
        // The finish field is not rewritten when the start moves; the durations and the billed
        // amount take up the change instead.
        Activity const trial = buildActivity();
        refreshDuration(trial);
        refreshRemaining(trial, false);
        refreshBilled(trial);
        // An activity scheduled as soon as possible has no constraint date of its own, so that
        // field follows the start. m_constraintUserModified stays untouched, as the user did not
        // change the constraint.
        if (getConstraint().type == AsSoonAsPossible)
            writeConstraintDate(getCurrentStart());
    }
    updateFinishLabel();
    // Both date labels are judged again, whichever date moved, because each is checked against the
    // other. This also runs for a date still being typed, which the block above skips.
    updateStartLabel();
    updateButtons();
}

void EditActivity::onStartActual(wxCommandEvent&)
{
    m_startActualUserModified = true;
    Activity const trial = buildActivity();
    refreshRemaining(trial, false);
    refreshBilled(trial);
    // Only the other box takes the trial's answer; the one the user clicked stays as clicked.
    // onFinishActual does the same the other way round.
    refreshFinishBox(trial);
    // These two look at the state after refreshFinishBox, so that they see both boxes settled.
    updatePercentCompleteControl();
    updateRemainingDurationControl();
    updateStartLabel();
    updateButtons();
}

void EditActivity::onFinish(wxCommandEvent& event)
{
    m_finishUserModified = true;
    // As in onStart, a date still being typed moves nothing. Once it is whole, the start stays and
    // the durations follow; the percentage is refreshed here as well.
    if (event.GetInt() != DateField::Typed && finishValid()) {
        Activity const trial = buildActivity();
        refreshDuration(trial);
        refreshRemaining(trial, false);
        refreshBilled(trial);
        refreshPercent(trial);
    }
    updateStartLabel();
    updateFinishLabel();
    updateButtons();
}

void EditActivity::onFinishActual(wxCommandEvent&)
{
    m_finishActualUserModified = true;
    Activity const trial = buildActivity();
    refreshRemaining(trial, false);
    refreshBilled(trial);
    refreshStartBox(trial);
    // Unlike refreshFinish this leaves m_finishUserModified as it was, so a finish the user picked
    // before ticking the box still counts as the user's.
    if (!finishValid() || pickerDay(m_finish) != day_of(trial.getCurrentLast()))
        writeFinishDay(trial.getCurrentLast());
    updatePercentCompleteControl();
    updateRemainingDurationControl();
    updateStartLabel();
    updateFinishLabel();
    updateButtons();
}

void EditActivity::onPercentComplete(wxCommandEvent&)
{
    if (percentCompleteValid()) {
        Activity const trial = buildActivity();
        // The durations are compared only when both read as numbers.
        if (hasActualStart() && !hasActualFinish() && remainingDurationValid() && originalDurationValid() &&
            getRemainingDuration().count > getOriginalDuration().count) {
            // Reached for an activity in progress whose remaining duration exceeds the original,
            // say 12 against 10. The test reads the remaining duration still in the field, so it
            // has to come before refreshRemaining replaces that number.
            writeFinishDay(trial.getCurrentLast());
            m_finishUserModified = false;
            updateFinishLabel();
            updateStartLabel();
        }
        refreshRemaining(trial, false);
        refreshBilled(trial);
    }
    updatePercentCompleteLabel();
    updateButtons();
}

void EditActivity::onPercentCompleteType(wxCommandEvent& event)
{
    if (percentCompleteValid()) {
        Activity const trial = buildActivity();
        // ChangeValue clears the modified flag, so it is noted first and put back afterwards: a
        // typed percentage remains the user's, and merely switching the kind does not turn an
        // untouched one into an edit. With nothing typed, an activity at 40 original and 25
        // physical shows 25 once the physical kind is chosen.
        bool const typed = m_percentComplete->IsModified();
        m_percentComplete->ChangeValue(controlFormatPercentComplete(percentOfKind(trial)));
        if (typed)
            m_percentComplete->MarkDirty();
        else
            m_percentComplete->DiscardEdits();
        // Called with the field and its flag already settled, because this handler builds a second
        // trial from them to refresh the remaining duration, the finish and the billed amount.
        onPercentComplete(event);
    }
    updatePercentCompleteControl();
}

void EditActivity::onOnSchedule(wxCommandEvent&)
{
    Storepoint const* const storepoint = view->editedStorepoint();
    // A default ptime is not-a-date-time, which is special, so a missing storepoint leaves by the
    // same return as a storepoint without a date.
    pt::ptime const dataDate = storepoint != nullptr ? storepoint->proposedDataDate() : pt::ptime();
    // Without a date to progress to there is nothing to compute.
    if (dataDate.is_special() || !startValid())
        return;
    std::shared_ptr<schedule::Calendar> const calendar = dateCalendar();
    schedule::BaseUnit const unit = m_activity.getBaseUnit();
    pt::ptime const start = getCurrentStart();
    pt::ptime const finish = getCurrentFinish();
    // Without a calendar the plain number of base units between the two instants is counted, so
    // the button still works when there is none to ask.
    auto const working = [&calendar, unit](pt::ptime const& from, pt::ptime const& to) {
        if (!calendar)
            return schedule::BaseSpan(schedule::RealBasePeriod::unitsBetween(from, to, unit), unit);
        return calendar->virtualWithinPeriod(schedule::RealBasePeriod(from, to, unit));
    };
    // Stays zero when the finish lies before the data date. Counted in days without a calendar, an
    // activity from 3 to 13 March at midnight has a total of 10; a data date of 7 March leaves 6,
    // and one of 20 March leaves 0.
    schedule::BaseSpan remaining(0, unit);
    try {
        schedule::BaseSpan const total = working(start, finish);
        if (!(finish < dataDate)) {
            remaining = working(dataDate, finish);
            if (remaining.count < 0)
                remaining = schedule::BaseSpan(0, unit);
        }
        // A data date before the start would count time outside the activity: for 3 to 13 March
        // and a data date of 1 March the count is 12, which is cut to the total of 10.
        if (total.count < remaining.count)
            remaining = total;
    } catch (std::exception const& e) {
        LOG(WARNING) << "On Schedule: the working time of " << m_activity.getId().utf8_string()
                     << " could not be counted: " << e.what();
        // No field has been written up to here, so a failed count leaves the pane as it was.
        return;
    }
    m_remainingDuration->ChangeValue(controlFormatRemainingDuration(remaining));
    // ChangeValue has just cleared the modified flag. Setting it again makes the computed number
    // count as an entry of the user's, as if it had been typed.
    m_remainingDuration->MarkDirty();
    updateRemainingDurationLabel();

    Activity const trial = buildActivity();
    if (remainingDurationValid())
        refreshPercent(trial);
    refreshBilled(trial);
    // Less work left than the original duration means the activity has begun: 6 left of 10 ticks
    // the actual start, 10 left of 10 does not. The flag is set by hand because ticking the box
    // from code does not run onStartActual.
    if (originalDurationValid() && remaining != getOriginalDuration() && !hasActualStart()) {
        m_startActual->SetValue(true);
        m_startActualUserModified = true;
        updateStartLabel();
        updatePercentCompleteControl();
        updateRemainingDurationControl();
    }
    // Nothing left to do means the activity is finished. Its start box may have been ticked just
    // above, and the two controls are updated again for the new state.
    if (remaining.count == 0) {
        m_finishActual->SetValue(true);
        m_finishActualUserModified = true;
        updateFinishLabel();
        updatePercentCompleteControl();
        updateRemainingDurationControl();
    }
    updateButtons();
    // This button commits at once, whereas the other handlers here leave their edits pending. It
    // comes last, when all fields and flags are settled.
    enter();
}

void EditActivity::onRemaining(wxCommandEvent&)
{
    if (remainingDurationValid()) {
        Activity const trial = buildActivity();
        // Only an activity in progress gets its finish moved by its remaining duration, and a
        // finish the user picked is kept.
        if (hasActualStart() && !hasActualFinish() && !m_finishUserModified) {
            writeFinishDay(trial.getCurrentLast());
            m_finishUserModified = false;
            updateFinishLabel();
            updateStartLabel();
        }
        // Both follow from the remaining duration, and no event is sent back to this handler: each
        // writes with ChangeValue.
        refreshPercent(trial);
        refreshBilled(trial);
    }
    updateRemainingDurationLabel();
    updateButtons();
}

void EditActivity::onType(wxCommandEvent&)
{
    m_typeUserModified = true;
    if (typeValid()) {
        Activity const trial = buildActivity();
        refreshStartBox(trial);
        refreshFinishBox(trial);
        refreshFinish(trial);
        refreshDuration(trial);
        // Sends the text event, so that onRemaining refreshes the percentage and the billed
        // amount, which this handler does not do itself.
        refreshRemaining(trial, true);
        // Kept as text rather than as a position, because the entries are listed anew for the type
        // and the same position may then hold another constraint.
        wxString const shown = m_constraintType->GetStringSelection();
        populateConstraintType();
        if (m_constraintType->FindString(shown) != wxNOT_FOUND) {
            m_constraintType->SetStringSelection(shown);
        } else {
            m_constraintType->SetStringSelection(s_constraintTypeToString[AsSoonAsPossible]);
            // Selecting from code sends no event, so the handler is called by hand with an empty
            // one, which it does not read. It also marks the constraint as changed by the user,
            // since the new type has replaced the one chosen before.
            wxCommandEvent none(wxEVT_NULL, 0);
            onConstraintType(none);
        }
    }
    updateControlVisibility();
    updateTypeLabel();
    updateButtons();
}

void EditActivity::onConstraintDate(wxCommandEvent&)
{
    m_constraintUserModified = true;
    // The pane is laid out again only when the call reports that it is needed.
    if (updateConstraintControl())
        Layout();
    updateConstraintLabel();
    updateButtons();
}

void EditActivity::onDateTyped(wxCommandEvent& event)
{
    // Any id other than the start's and the finish's is taken for the constraint date, so a
    // further date field bound to this handler would need a case of its own.
    DateField* const field = event.GetId() == ID_START    ? m_start
                             : event.GetId() == ID_FINISH ? m_finish
                                                          : m_constraintDate;
    // Only the user's typing counts: the pane writes its fields too.
    wxWindow* const focus = wxWindow::FindFocus();
    // The keyboard may be in a child window of the date field, such as its text entry, so a focus
    // inside the field counts like one on it.
    if (field == nullptr || focus == nullptr || (focus != field && !field->IsDescendant(focus)))
        return;
    // Only the flag, the labels and the buttons change here. No trial is built, so the dependent
    // fields wait for a whole date.
    if (field == m_start) {
        m_startUserModified = true;
        updateFinishLabel();
        updateStartLabel();
    } else if (field == m_finish) {
        m_finishUserModified = true;
        updateStartLabel();
        updateFinishLabel();
    } else {
        m_constraintUserModified = true;
        updateConstraintLabel();
    }
    updateButtons();
}

wxString EditActivity::refusalReasons() const
{
    std::vector<wxString> reasons;
    struct DateRow {
        DateField const* field;
        wxStaticText const* label;
    };
    for (DateRow const row : {DateRow{m_start, m_startLabel}, DateRow{m_finish, m_finishLabel},
                              DateRow{m_constraintDate, m_constraintLabel}}) {
        if (row.field->holdsDate())
            continue;
        wxString typed = row.field->text();
        // Blanks alone count as an empty field and give "holds no date" rather than a quotation of
        // nothing.
        typed.Trim(true).Trim(false);
        reasons.push_back(
            typed.empty() ? wxString::Format(_("%s holds no date"), row.label->GetLabel())
                          : wxString::Format(_("\"%s\" in %s is not a date"), typed, row.label->GetLabel()));
    }
    // The order is judged only when both fields hold dates; otherwise a missing date, reported
    // above, would bring a misleading second reason.
    if (m_start->holdsDate() && m_finish->holdsDate() && !startValid())
        reasons.push_back(_("the Start is later than the Finish"));
    if (wxString const problem = constraintDateProblem(); !problem.empty())
        reasons.push_back(wxString::Format(_("%s cannot be scheduled from: %s"), m_constraintLabel->GetLabel(),
                                           problem));
    struct Rule {
        bool valid;
        wxStaticText const* label;
    };
    // These share one plain wording. The type, the calendar and the cost account are named here
    // but not in tellRefusal, which answers a text field to type into.
    for (Rule const rule :
         {Rule{idValid(), m_idLabel}, Rule{originalDurationValid(), m_originalDurationLabel},
          Rule{remainingDurationValid(), m_remainingDurationLabel},
          Rule{percentCompleteValid(), m_percentCompleteLabel}, Rule{typeValid(), m_typeLabel},
          Rule{calendarValid(), m_calendarLabel}, Rule{costAccountValid(), m_accountLabel},
          Rule{costValid(), m_budgetLabel}, Rule{billedValid(), m_billedLabel}}) {
        if (!rule.valid)
            reasons.push_back(wxString::Format(_("%s is not acceptable"), rule.label->GetLabel()));
    }
    wxString joined;
    for (wxString const& reason : reasons)
        joined += (joined.empty() ? "" : "; ") + reason;
    return joined;
}

wxString EditActivity::notKeptText() const
{
    wxString const id = m_activity.getId();
    wxString const reasons = refusalReasons();
    // No field is at fault when the refusal came from elsewhere, for example because the activity
    // is gone, so the sentence gives no reason.
    if (reasons.empty())
        return wxString::Format(_("The changes to activity %s could not be stored and were not kept."), id);
    return wxString::Format(_("The changes to activity %s were not kept: %s."), id, reasons);
}

wxString EditActivity::notEnteredText() const
{
    wxString const id = m_activity.getId();
    wxString const reasons = refusalReasons();
    if (reasons.empty())
        return wxString::Format(_("The changes to activity %s could not be stored."), id);
    return wxString::Format(_("The changes to activity %s cannot be entered: %s."), id, reasons);
}

// Shows at most one message per call, for the first fault found: a text that is no date, then the
// order of Start and Finish, then the constraint date. Hidden fields are passed over, since the
// caller sends the user to the field answered.
DateField* EditActivity::tellWrongDate()
{
    for (DateField* const field : {m_start, m_finish, m_constraintDate}) {
        if (field == nullptr || !field->IsShown() || field->holdsDate())
            continue;
        showMessageBox(field->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        return field;
    }
    if (m_start->IsShown() && m_finish->IsShown() && !startValid()) {
        // The date the user typed is the one at fault; the other is what the activity has.
        DateField* const typed = m_finishUserModified && !m_startUserModified ? m_finish : m_start;
        // The Finish is blamed only when it alone was changed; if both dates or neither were, the
        // Start is answered.
        showMessageBox(wxString::Format(_("The Start %s is later than the Finish %s: an activity cannot "
                                          "finish before it starts."),
                                        m_start->text(), m_finish->text()),
                       _("Invalid Date"), wxOK | wxICON_WARNING, this);
        return typed;
    }
    if (wxString const problem = constraintDateProblem(); !problem.empty() && m_constraintDate->IsShown()) {
        showMessageBox(wxString::Format(_("The constraint date %s cannot be scheduled from: %s."),
                                        m_constraintDate->text(), problem),
                       _("Invalid Date"), wxOK | wxICON_WARNING, this);
        return m_constraintDate;
    }
    return nullptr;
}

wxTextCtrl* EditActivity::tellRefusal()
{
    // Dates come first; the rules below are reached only when no date is at fault, so one refusal
    // brings one message.
    if (DateField* const date = tellWrongDate())
        return date->entry();
    enum class Kind { Id, Duration, Percent, Amount };
    struct Rule {
        bool valid;
        wxTextCtrl* field;
        wxStaticText const* label;
        Kind kind;
    };
    for (Rule const rule : {Rule{idValid(), m_id, m_idLabel, Kind::Id},
                            Rule{originalDurationValid(), m_originalDuration, m_originalDurationLabel,
                                 Kind::Duration},
                            Rule{remainingDurationValid(), m_remainingDuration, m_remainingDurationLabel,
                                 Kind::Duration},
                            Rule{percentCompleteValid(), m_percentComplete, m_percentCompleteLabel, Kind::Percent},
                            Rule{costValid(), m_budget, m_budgetLabel, Kind::Amount},
                            Rule{billedValid(), m_billed, m_billedLabel, Kind::Amount}}) {
        // A hidden or disabled field is passed over, as the user could not type into it to mend
        // it.
        if (rule.valid || rule.field == nullptr || !rule.field->IsShown() || !rule.field->IsEnabled())
            continue;
        wxString const typed = rule.field->GetValue();
        wxString const label = rule.label->GetLabel();
        wxString text;
        switch (rule.kind) {
        case Kind::Id:
            // An ID is refused for being empty or for being taken, so a text that is not empty
            // must be a taken one.
            text = typed.empty() ? _("An activity needs an ID: the ID cannot be empty.")
                                 : wxString::Format(_("The ID %s is taken by another activity."), typed);
            break;
        case Kind::Duration:
            // A duration fails in two ways: it reads but the calendar cannot schedule it, which
            // durationProblem explains, or it does not read at all, for which the problem is
            // empty.
            if (wxString const problem = durationProblem(rule.field); !problem.empty())
                text = duration_schedule_refusal_text(typed, label, problem);
            else
                text = duration_refusal_text(typed, label);
            break;
        case Kind::Percent:
            text = wxString::Format(
                _("\"%s\" in %s is not a percentage. Enter a number from 0 to 100, such as 50."), typed, label);
            break;
        case Kind::Amount:
            text = wxString::Format(_("\"%s\" in %s is not an amount. Enter a number such as 1200 or 1200.50."),
                                    typed, label);
            break;
        }
        showMessageBox(text, _("Invalid Value"), wxOK | wxICON_WARNING, this);
        return rule.field;
    }
    return nullptr;
}

TypingLeftOut EditActivity::fieldTyping(wxStaticText const* label, wxString const& text) const
{
    wxString name = label != nullptr ? label->GetLabel() : wxString();
    // Blanks at the end go first, so that a colon before them is found: "Budget: " becomes
    // "Budget". nameTyping compares these names to spot a field named twice, so they must come out
    // the same for the same label.
    name.Trim();
    if (name.EndsWith(":"))
        name.RemoveLast();
    return {m_activity.getId(), name, text};
}

void EditActivity::nameTyping(std::vector<TypingLeftOut>& leftOut) const
{
    if (!IsEnabled() || !m_loaded || !isModified())
        return;
    // Gathered apart from leftOut, which may already hold entries of other panes: a field of the
    // same name there must not make the duplicate test below drop one of this pane's.
    std::vector<TypingLeftOut> named;
    // Only controls that hold text are listed; the type, the calendar, the cost account and the
    // check boxes are not named.
    struct Typed {
        bool modified;
        wxTextCtrl const* field;
        wxStaticText const* label;
    };
    for (Typed const typed :
         {Typed{idModified(), m_id, m_idLabel},
          Typed{descriptionModified(), m_description, m_descriptionLabel},
          Typed{originalDurationModified(), m_originalDuration, m_originalDurationLabel},
          Typed{remainingDurationModified(), m_remainingDuration, m_remainingDurationLabel},
          Typed{percentCompleteModified(), m_percentComplete, m_percentCompleteLabel},
          Typed{costModified(), m_budget, m_budgetLabel}, Typed{billedModified(), m_billed, m_billedLabel}}) {
        if (typed.modified && typed.field != nullptr && typed.field->IsShown())
            named.push_back(fieldTyping(typed.label, typed.field->GetValue()));
    }
    struct Dated {
        bool modified;
        DateField const* field;
        wxStaticText const* label;
    };
    for (Dated const dated :
         {Dated{startModified(), m_start, m_startLabel}, Dated{finishModified(), m_finish, m_finishLabel},
          Dated{constraintModified(), m_constraintDate, m_constraintLabel}}) {
        if (dated.modified && dated.field != nullptr && dated.field->IsShown())
            named.push_back(fieldTyping(dated.label, dated.field->text()));
    }
    // A field that does not read is named as typed, once.
    for (TypingLeftOut const& refused : refusedFields()) {
        // A duration typed as "abc" is both changed and refused; it was named above, so it is not
        // added again.
        if (std::none_of(named.begin(), named.end(),
                         [&refused](TypingLeftOut const& one) { return one.field == refused.field; }))
            named.push_back(refused);
    }
    leftOut.insert(leftOut.end(), named.begin(), named.end());
}

std::vector<TypingLeftOut> EditActivity::refusedFields() const
{
    std::vector<TypingLeftOut> refused;
    auto const add = [this, &refused](wxStaticText const* label, wxString const& text) {
        refused.push_back(fieldTyping(label, text));
    };
    struct Dated {
        DateField const* field;
        wxStaticText const* label;
    };
    for (Dated const dated : {Dated{m_start, m_startLabel}, Dated{m_finish, m_finishLabel},
                              Dated{m_constraintDate, m_constraintLabel}}) {
        if (dated.field != nullptr && dated.field->IsShown() && !dated.field->holdsDate())
            add(dated.label, dated.field->text());
    }
    // Requires both dates to read, as otherwise a Start without a date, already added by the loop
    // above, could be added a second time.
    if (m_start->IsShown() && m_finish->IsShown() && m_start->holdsDate() && m_finish->holdsDate() &&
        !startValid()) {
        // The same choice as in tellWrongDate: the Finish only when it alone was changed. The two
        // must agree, or the user is told of one field and sent to the other.
        bool const finishTyped = m_finishUserModified && !m_startUserModified;
        add(finishTyped ? m_finishLabel : m_startLabel, finishTyped ? m_finish->text() : m_start->text());
    }
    struct Typed {
        bool valid;
        wxTextCtrl const* field;
        wxStaticText const* label;
    };
    for (Typed const typed :
         {Typed{idValid(), m_id, m_idLabel},
          Typed{originalDurationValid(), m_originalDuration, m_originalDurationLabel},
          Typed{remainingDurationValid(), m_remainingDuration, m_remainingDurationLabel},
          Typed{percentCompleteValid(), m_percentComplete, m_percentCompleteLabel},
          Typed{costValid(), m_budget, m_budgetLabel}, Typed{billedValid(), m_billed, m_billedLabel}}) {
        if (!typed.valid && typed.field != nullptr && typed.field->IsShown() && typed.field->IsEnabled())
            add(typed.label, typed.field->GetValue());
    }
    return refused;
}

void EditActivity::onConstraintType(wxCommandEvent&)
{
    m_constraintUserModified = true;
    // This is the loaded constraint, not the choice's previous entry. One loaded with a dated
    // constraint keeps its date through a change of type; only an activity loaded without one is
    // offered a date.
    ConstraintType const had = m_activity.getConstraint().type;
    if (constraintValid() && (had == AsSoonAsPossible || had == AsLateAsPossible)) {
        switch (getConstraint().type) {
        // Constraints on the finish are offered the activity's last day and the others its start:
        // for an activity from 3 to 7 March, FinishNoLater proposes 7 March and a start constraint
        // 3 March.
        case AsLateAsPossible:
        case FinishNoEarlier:
        case FinishNoLater:
        case MustFinishOn:
            writeConstraintDate(getCurrentLast());
            break;
        default:
            writeConstraintDate(getCurrentStart());
            break;
        }
    }
    if (updateConstraintControl())
        Layout();
    updateConstraintLabel();
    updateButtons();
}

void EditActivity::onCalendar(wxCommandEvent&)
{
    // No other field is recomputed here; the chosen calendar takes effect on them with the next
    // trial that another handler builds.
    m_calendarUserModified = true;
    updateCalendarLabel();
    updateButtons();
}

void EditActivity::onCostAccount(wxCommandEvent&)
{
    // The dialog works on a copy, so a cancelled choice, or the same account chosen again, leaves
    // the assigned account and its flag as they were.
    boost::uuids::uuid chosen = m_assignedCostAccount;
    if (view->chooseCostAccount(chosen) && chosen != m_assignedCostAccount) {
        m_costAccountUserModified = true;
        m_assignedCostAccount = chosen;
        ActivityManager const* const schedule = manager();
        m_account->SetValue(schedule != nullptr ? controlFormatAssignedCostAccount(chosen, *schedule)
                                                : wxString());
        m_budget->SetFocus();
    }
    updateCostAccountLabel();
    updateButtons();
}

void EditActivity::onBudget(wxCommandEvent&)
{
    // The billed amount follows only a budget that reads, and refreshBilled leaves an explicit
    // amount alone.
    if (costValid())
        refreshBilled(buildActivity());
    updateCostLabel();
    updateButtons();
}

void EditActivity::onBilled(wxCommandEvent&)
{
    // An amount the user types is an explicit one.
    if (billedValid() && std::llabs(getBilled().value() - m_activity.getBilled().value()) > 1)
        m_billedCalculated->SetValue(false);
    // By now the box is unticked if the amount is more than one unit off the loaded one: with a
    // loaded value of 120050, 120051 leaves the box alone and 120052 clears it. The margin keeps a
    // rounding difference from turning a calculated amount into an explicit one.
    updateBilledLabel();
    updateButtons();
}

void EditActivity::onBilledCalculated(wxCommandEvent& event)
{
    // Ticking the box computes the amount from the two fields directly, without a trial: a budget
    // of 1200 at 50 percent gives 600. Unticking it leaves the amount in the field, where it
    // stands as the explicit one.
    m_billedCalculatedUserModified = true;
    // The product needs both numbers; without them the field keeps its amount.
    if (event.GetInt() != 0 && costValid() && percentCompleteValid())
        m_billed->ChangeValue(controlFormatBilled(getCost() * getPercentComplete()));
    updateBilledLabel();
    updateButtons();
}
