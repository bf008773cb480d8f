// Filling the activity editor's controls from the loaded activity (or blanking them), showing the fields the
// activity's type has, enabling what the progress allows, and the Enter and Cancel buttons.

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "editing/activityfieldtext.h"
#include "editing/editactivity.h"
#include "editing/editingview.h"
#include "editing/tasknotesdlg.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/showntext.h"
#include "model/utils.h"

namespace pt = boost::posix_time;

namespace {

// Goes through the sizer that directly holds the window, because wxSizer::Show looks no deeper
// than its own items unless asked to recurse. A window that sits in no sizer is shown or hidden
// directly. Neither way lays anything out, so the caller has to do that afterwards.
void showIn(wxWindow* window, bool show)
{
    if (wxSizer* const sizer = window->GetContainingSizer())
        sizer->Show(window, show);
    else
        window->Show(show);
}

// is_special() is true for the infinities as well as for not_a_date_time, so none of these reaches
// the conversion to wxDateTime.
void showPicked(DateField* picker, pt::ptime const& day)
{
    // A picker always holds a valid date: a date the activity does not have shows as today.
    picker->SetValue(day.is_special() ? wxDateTime::Today() : wx_from_ptime(day_of(day)));
}

} // namespace

// ---- Visibility

bool EditActivity::originalDurationVisible() const
{
    // With no activity loaded the answer is fixed, and getType() is not asked: duration, start and
    // finish stay visible as blank fields, while constraintDateVisible() answers false.
    if (!m_loaded)
        return true;
    Activity::Type const type = getType();
    return type == Activity::Task || type == Activity::Hammock;
}

bool EditActivity::startVisible() const
{
    return !m_loaded || !Activity::isFinishType(getType());
}

bool EditActivity::finishVisible() const
{
    return !m_loaded || !Activity::isStartType(getType());
}

bool EditActivity::constraintDateVisible() const
{
    if (!m_loaded)
        return false;
    // The comparison relies on the order of the constraint enum: constraints that show no date
    // have to come before FinishNoEarlier, and those that need one from there on. A constraint
    // that is not valid keeps its date on view, so the user can still reach it.
    return !constraintValid() || getConstraint().type >= FinishNoEarlier;
}

void EditActivity::updateControlVisibility()
{
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_idLabel), static_cast<wxWindow*>(m_id),
          static_cast<wxWindow*>(m_descriptionLabel), static_cast<wxWindow*>(m_description)})
        showIn(window, true);
    showIn(m_originalDurationLabel, originalDurationVisible());
    showIn(m_originalDuration, originalDurationVisible());
    showIn(m_startLabel, startVisible());
    // The picker and its placeholder exclude each other. A DateField cannot be empty, so with
    // nothing loaded the placeholder takes its place; for a type without a start both are hidden.
    // The finish pair below works the same way.
    showIn(m_start, startVisible() && m_loaded);
    showIn(m_startPlaceholder, startVisible() && !m_loaded);
    showIn(m_startActual, startActualVisible());
    showIn(m_finishLabel, finishVisible());
    showIn(m_finish, finishVisible() && m_loaded);
    showIn(m_finishPlaceholder, finishVisible() && !m_loaded);
    showIn(m_finishActual, finishActualVisible());
    showIn(m_constraintLabel, true);
    showIn(m_constraintType, true);
    showIn(m_constraintDate, constraintDateVisible());
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_remainingDurationLabel), static_cast<wxWindow*>(m_remainingDuration),
          static_cast<wxWindow*>(m_onSchedule)})
        showIn(window, remainingDurationVisible());
    for (wxWindow* window : {static_cast<wxWindow*>(m_typeLabel), static_cast<wxWindow*>(m_type),
                             static_cast<wxWindow*>(m_calendarLabel), static_cast<wxWindow*>(m_calendar)})
        showIn(window, true);
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_percentCompleteLabel), static_cast<wxWindow*>(m_percentComplete),
          static_cast<wxWindow*>(m_percentKind)})
        showIn(window, percentCompleteVisible());
    for (wxWindow* window : {static_cast<wxWindow*>(m_accountLabel), static_cast<wxWindow*>(m_account),
                             static_cast<wxWindow*>(m_accountButton), static_cast<wxWindow*>(m_budgetLabel),
                             static_cast<wxWindow*>(m_budget), static_cast<wxWindow*>(m_billedLabel),
                             static_cast<wxWindow*>(m_billed), static_cast<wxWindow*>(m_billedCalculated)})
        showIn(window, true);
    // The calls above only switch items on and off. Layout() moves the remaining ones together,
    // and fitToFields() then adapts the minimum size to the set now visible.
    Layout();
    fitToFields();
}

// Returns true if the minimum size had to change. SetSizeHints() stores the new minimum, so a
// second call with the same fields showing finds it equal and returns false without touching the
// window.
bool EditActivity::fitToFields()
{
    wxSize const needed = m_topSizer->GetMinSize();
    if (GetMinSize() == needed)
        return false;
    SetSizeHints(needed);
    return true;
}

// ---- Enabling

void EditActivity::updateControlStates()
{
    // Both the view and its notes window can be absent; the lambda then does nothing, and the
    // editor's own controls are handled as usual.
    TaskNotes* const notes = view != nullptr ? view->taskNotes() : nullptr;
    auto const enableNotes = [notes](bool enable) {
        if (notes == nullptr)
            return;
        for (wxWindow* control :
             {static_cast<wxWindow*>(notes->m_notes), static_cast<wxWindow*>(notes->m_save),
              static_cast<wxWindow*>(notes->m_discard)}) {
            if (control != nullptr)
                control->Enable(enable);
        }
    };
    if (!m_loaded) {
        Disable();
        for (wxWindow* child : GetChildren())
            child->Disable();
        enableNotes(false);
        m_enter->Disable();
        m_cancel->Disable();
        return;
    }
    Enable();
    // The controls that the progress enables are set below, once: enabled here and disabled there again,
    // each would cost the toolkit two changes of state at every load.
    for (wxWindow* child : GetChildren()) {
        if (child != m_onSchedule && child != m_percentComplete && child != m_remainingDuration)
            child->Enable();
    }
    enableNotes(true);
    updatePercentCompleteControl();
    updateRemainingDurationControl();
    updateConstraintControl();
}

// Repeats the part of updateControlStates() that depends on progress, type and constraint, leaving
// the other controls alone. It does not test m_loaded itself.
void EditActivity::updateControls()
{
    updatePercentCompleteControl();
    updateRemainingDurationControl();
    updateConstraintControl();
}

void EditActivity::updatePercentCompleteControl()
{
    // Set before the early return below, so that single-dated types get the right state here too.
    m_onSchedule->Enable(!hasActualFinish());
    if (Activity::isSingleDated(getType())) {
        m_percentComplete->Disable();
        return;
    }
    // At-completion percent can be typed only between actual start and actual finish, whereas
    // physical percent is open at any stage. A task not yet started is therefore disabled with the
    // at-completion kind and enabled with PERCENT_PHYSICAL; a finished one behaves the same.
    bool const inProgress = hasActualStart() && !hasActualFinish();
    m_percentComplete->Enable(inProgress || m_percentKind->GetSelection() == PERCENT_PHYSICAL);
}

void EditActivity::updateRemainingDurationControl()
{
    Activity::Type const type = getType();
    m_remainingDuration->Enable((type == Activity::Task || type == Activity::Hammock) && hasActualStart() &&
                                !hasActualFinish());
}

// Unlike its two neighbours this shows or hides rather than enables. The result is that of
// wxSizer::Show, which tells whether the sizer holds the control, not whether the date is now
// visible. No layout is done here.
bool EditActivity::updateConstraintControl()
{
    return m_constraintSizer->Show(m_constraintDate, constraintDateVisible());
}

void EditActivity::updateButtons()
{
    if (!m_loaded)
        return;
    bool const modified = isModified();
    // Enter needs a change that is also valid; Cancel needs just a change, so a bad entry can
    // still be dropped.
    m_enter->Enable(modified && isValid());
    m_cancel->Enable(modified);
}

// ---- Filling

void EditActivity::setKeepingWidth(wxChoice* choice)
{
    // The size is read before Clear() and pinned as the minimum, since an empty choice would
    // otherwise ask for less room and the row would shrink at the next layout.
    wxSize const size = choice->GetSize();
    choice->Clear();
    choice->SetMinSize(size);
}

// Refills the choice only if its entries differ, which spares the control a rebuild at each load.
// Either way nothing is selected afterwards, so callers read the old selection beforehand and set
// one again.
void EditActivity::listChoices(wxChoice* choice, std::vector<wxString> const& entries)
{
    // Comparing the counts first keeps GetString(n) within range. For A, B against A, C the loop
    // stops after n = 1 and the list is rebuilt.
    bool same = choice->GetCount() == entries.size();
    for (unsigned n = 0; same && n < entries.size(); ++n)
        same = choice->GetString(n) == entries[n];
    if (same) {
        choice->SetSelection(wxNOT_FOUND);
        return;
    }
    choice->Clear();
    for (wxString const& entry : entries)
        choice->Append(entry);
}

// Keeps m_calendarEntries parallel to the choice: entry 0 is the schedule's default calendar, and
// entries from 1 on follow getCalendars(). Selection code relies on equal indexes, so both are
// filled, or emptied, together.
void EditActivity::populateCalendars()
{
    m_calendarEntries.clear();
    ActivityManager const* const schedule = manager();
    if (schedule == nullptr) {
        m_calendar->Clear();
        return;
    }
    std::vector<wxString> names{controlFormatCalendar(true, schedule->getDefaultCalendar())};
    m_calendarEntries.push_back(schedule->getDefaultCalendar());
    for (auto const& calendar : schedule->getCalendars()) {
        names.push_back(controlFormatCalendar(false, calendar));
        m_calendarEntries.push_back(calendar);
    }
    listChoices(m_calendar, names);
}

void EditActivity::writeStart(pt::ptime const& instant)
{
    showPicked(m_start, instant);
}

void EditActivity::writeFinishDay(pt::ptime const& last)
{
    showPicked(m_finish, controlFormatFinish(last));
}

void EditActivity::writeConstraintDate(pt::ptime const& instant)
{
    showPicked(m_constraintDate, instant);
    // The picker takes just the day, so the rest of the instant is kept beside it. For 3 May 08:00
    // the picker shows 3 May and 8 hours are stored; a special value stores zero.
    m_constraintTimeOfDay = instant.is_special() ? pt::time_duration() : instant - day_of(instant);
}

// Works in two ways once an activity is loaded: with m_keepUserEdits unset every field is taken
// from the model, and with it set the fields the user changed are left alone. The lists are
// refilled before their selections are restored.
void EditActivity::updateControlData()
{
    TaskNotes* const notes = view != nullptr ? view->taskNotes() : nullptr;
    if (!m_loaded) {
        for (wxTextCtrl* field : {m_id, m_description, m_originalDuration})
            field->ChangeValue(wxString());
        m_description->SetEditable(true);
        m_startActual->SetValue(false);
        m_finishActual->SetValue(false);
        m_percentComplete->ChangeValue(wxString());
        m_remainingDuration->ChangeValue(wxString());
        setKeepingWidth(m_type);
        m_constraintDate->SetValue(wxDateTime::Today());
        setKeepingWidth(m_constraintType);
        setKeepingWidth(m_calendar);
        m_calendarEntries.clear();
        m_budget->ChangeValue(wxString());
        m_billed->ChangeValue(wxString());
        m_billedCalculated->SetValue(true);
        m_account->ChangeValue(wxString());
        updateLabels();
        if (notes != nullptr)
            notes->SetNotes(wxString());
        return;
    }

    // A load of the same activity keeps what the user changed (keep); the rest follows the model.
    auto const keep = [this](bool userModified) { return m_keepUserEdits && userModified; };
    // ChangeValue() sends no text event and clears the control's modified mark. A field that is
    // kept is not written, so it stays marked and is kept by the next such load as well.
    auto const write = [&keep](wxTextCtrl* field, wxString const& text) {
        if (!keep(field->IsModified()))
            field->ChangeValue(text);
    };
    // These have to be read before listChoices() and populateCalendars() run, as both drop the
    // selection and the latter also replaces m_calendarEntries.
    wxString const shownType = m_type->GetStringSelection();
    wxString const shownConstraint = m_constraintType->GetStringSelection();
    std::shared_ptr<schedule::Calendar> const shownCalendar = getCalendar();
    bool const shownDefault = getCalendarUseDefault();
    int const shownKind = m_percentKind->GetSelection();
    Activity const& activity = m_activity;
    ActivityManager const* const schedule = manager();

    std::vector<wxString> types;
    for (auto const& entry : s_activityTypeToString)
        types.push_back(entry.second);
    listChoices(m_type, types);
    populateCalendars();
    write(m_id, controlFormatId(activity.getId()));
    write(m_description, controlFormatDescription(activity.getDescription()));
    // A description shown cut is not edited here: what the box holds would replace the whole of it.
    m_description->SetEditable(editableWhole(activity.getDescription()));
    write(m_originalDuration, controlFormatOriginalDuration(activity.getOriginalDuration()));

    pt::ptime const start = activity.getCurrentStart();
    // Follows the model even when the user's day in the picker is kept.
    m_startTimeOfDay = start.is_special() ? pt::time_duration() : start - day_of(start);
    if (!keep(m_startUserModified)) {
        writeStart(controlFormatStart(start));
        m_startUserModified = false;
    }
    if (!keep(m_startActualUserModified)) {
        m_startActual->SetValue(controlFormatStartActual(activity.hasActualStart()));
        m_startActualUserModified = false;
    }
    pt::ptime const last = activity.getCurrentLast();
    // Measured from the day of the last instant, not from the day of the finish: a finish at the
    // midnight that ends the day counts as 24 hours, not as 0 hours of the following day. Without
    // a date, the end of the day is used.
    m_finishTimeOfDay = last.is_special() ? pt::hours(24) : Activity::finishOf(last) - day_of(last);
    if (!keep(m_finishUserModified)) {
        writeFinishDay(last);
        m_finishUserModified = false;
    }
    if (!keep(m_finishActualUserModified))
        m_finishActual->SetValue(controlFormatFinishActual(activity.hasActualFinish()));
    bool const percentKept = keep(m_percentComplete->IsModified());
    write(m_percentComplete, controlFormatPercentComplete(activity.getAtCompletionPercentComplete()));
    write(m_remainingDuration, controlFormatRemainingDuration(activity.getRemainingDuration()));

    if (keep(m_typeUserModified)) {
        m_type->SetStringSelection(shownType);
    } else {
        m_type->SetStringSelection(controlFormatType(activity.getType()));
        m_typeUserModified = false;
    }
    populateConstraintType();
    // The refilled list may lack the constraint the user had picked; the model's constraint and
    // date then replace it. When the choice is kept, the date picker and m_constraintTimeOfDay are
    // left untouched with it.
    if (keep(m_constraintUserModified) && m_constraintType->FindString(shownConstraint) != wxNOT_FOUND) {
        m_constraintType->SetStringSelection(shownConstraint);
    } else {
        m_constraintType->SetStringSelection(controlFormatConstraintType(activity.getConstraint()));
        writeConstraintDate(controlFormatConstraintDate(activity.getConstraint()));
        m_constraintUserModified = false;
    }
    // The kind belongs to the number. A kept 40 typed as physical percent stays physical, while a
    // number written from the model is an at-completion percent and needs that kind beside it.
    m_percentKind->SetSelection(percentKept ? shownKind : PERCENT_AT_COMPLETION);

    int chosenCalendar = wxNOT_FOUND;
    if (keep(m_calendarUserModified)) {
        for (std::size_t n = 0; n < m_calendarEntries.size() && chosenCalendar == wxNOT_FOUND; ++n) {
            // A calendar can be chosen as the default or by itself, so the object alone is not
            // enough: the default choice matches entry 0 only, and an explicit one matches from
            // entry 1 on.
            if ((n == 0) == shownDefault && m_calendarEntries[n].lock() == shownCalendar)
                chosenCalendar = static_cast<int>(n);
        }
    }
    // Reached when the user's choice is not kept, or when the kept calendar is no longer listed;
    // the mark is then cleared and the model decides.
    if (chosenCalendar == wxNOT_FOUND) {
        m_calendarUserModified = false;
        Activity const* const stored = modelActivity();
        if (schedule != nullptr && stored != nullptr && !schedule->usesDefaultCalendar(stored)) {
            wxString const name = controlFormatCalendar(false, schedule->assignedCalendar(stored));
            // Matches by the displayed name and starts at 1, because entry 0 stands for using the
            // default and not for an assigned calendar.
            for (unsigned n = 1; n < m_calendar->GetCount() && chosenCalendar == wxNOT_FOUND; ++n) {
                if (m_calendar->GetString(n) == name)
                    chosenCalendar = static_cast<int>(n);
            }
        }
        // No assigned calendar found means the default entry. With an empty list the value stays
        // wxNOT_FOUND, which leaves nothing selected.
        if (chosenCalendar == wxNOT_FOUND && m_calendar->GetCount() > 0)
            chosenCalendar = 0;
    }
    m_calendar->SetSelection(chosenCalendar);

    write(m_budget, controlFormatCost(activity.getBudget()));
    write(m_billed, controlFormatBilled(activity.getBilled()));
    if (!keep(m_billedCalculatedUserModified)) {
        m_billedCalculated->SetValue(controlFormatBilledCalculated(activity.isBilledExplicit()));
        m_billedCalculatedUserModified = false;
    }
    if (!keep(m_costAccountUserModified))
        m_assignedCostAccount = activity.getCostAccount();
    // The text is derived from m_assignedCostAccount at every load, kept or not, so the box itself
    // needs no modified test.
    m_account->ChangeValue(schedule != nullptr
                               ? controlFormatAssignedCostAccount(m_assignedCostAccount, *schedule)
                               : wxString());
    updateLabels();
    updateButtons();
    // A load that keeps edits leaves the notes window entirely alone, whether or not its text was
    // changed.
    if (notes != nullptr && !m_keepUserEdits)
        notes->SetNotes(activity.getNotes());
}
