#pragma once

// The activity editor: the docked pane in which the user edits the fields of the one selected activity. It
// keeps a copy of the activity as loaded, recomputes the dependent fields while the user types (a new
// duration moves the finish), shows each field's state on its label (red: not acceptable; bold: changed by
// the user; italic: changed by another field) and commits every change at once as one undoable command. It
// never changes the model itself.
//
// The code is split by concern: the panel, its rows, keys and commit (editactivitypanel.cpp), the rules of
// each field (editactivitystates.cpp), filling, showing and enabling the controls (editactivityrefresh.cpp)
// and what each field's change recomputes (editactivityinterplay.cpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/scrolwin.h>

#include "controls/datefield.h"
#include "document/pendingtyping.h"
#include "model/activity.h"

class ActivityManager;
class Column;
enum class ActivityEditorField;
class EditingView;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGridBagSizer;
class wxStaticText;
class wxTextCtrl;

namespace schedule {
class Calendar;
}

class EditActivity : public wxScrolledWindow, public PendingTypingPane {
    wxDECLARE_EVENT_TABLE();

public:
    // The ids of the fields, which the event table binds.
    // The entries of the percent kind choice, by position.
    enum PercentKind { PERCENT_ORIGINAL = 0, PERCENT_PHYSICAL = 1, PERCENT_AT_COMPLETION = 2 };

    enum {
        ID_ID = 0,
        ID_DESCRIPTION = 1,
        ID_ORIGINAL_DURATION = 2,
        ID_START = 3,
        ID_START_ACTUAL = 4,
        ID_FINISH = 5,
        ID_FINISH_ACTUAL = 6,
        ID_PERCENT_COMPLETE = 7,
        ID_PERCENT_KIND = 8,
        ID_ON_SCHEDULE = 9,
        ID_REMAINING_DURATION = 10,
        ID_TYPE = 11,
        ID_CONSTRAINT_DATE = 12,
        ID_CONSTRAINT_TYPE = 13,
        ID_CALENDAR = 14,
        ID_BUDGET = 15,
        ID_BILLED = 16,
        ID_BILLED_CALCULATED = 17,
        ID_ACCOUNT = 20,
        ID_ACCOUNT_BUTTON = 21,
        ID_ENTER = 24,
        ID_CANCEL = 25,
    };

    // Builds the pane; the view's first selection sync fills it.
    EditActivity(wxWindow* parent, EditingView* view);
    ~EditActivity() override;

    // ---- What the view calls
    // Loads the selected activity when exactly one is selected, and blanks the pane otherwise. When the
    // selection has moved away from the activity being edited, its pending edits are committed first; when
    // the same activity is loaded again (an undo, another pane's command), the fields the user changed keep
    // the user's values.
    void setToSelection();
    // The one way to commit: every path that is about to move the selection (typing into or clicking the
    // table, clicking the chart, the keys of this pane) calls it first. Submits the pending edits as one
    // "Activity Change" command and reloads. Answers true when nothing is left uncommitted (committed, or
    // nothing to commit) and false when the edits were refused (a field is not acceptable, the activity or
    // its chosen calendar is gone, the model refused them); refused edits stay in the pane.
    bool commit();
    // Why commit() was refused, in words for the user, when the edits stay in the pane to be mended.
    wxString notEnteredText() const;
    // commit() as the view asks every pane that holds typing (the table's cells typed into and the task
    // notes included): a refusal is said as Enter says it, and the keyboard goes back to the refused text.
    TypingEntry enterTyping() override;
    // At an end that cannot ask: the fields that read are entered without those that do not, which are
    // named in `leftOut` and stay as typed.
    TypingEntry enterWhatCanBeEntered(std::vector<TypingLeftOut>& leftOut) override;
    void nameTyping(std::vector<TypingLeftOut>& leftOut) const override;
    void keyboardBack() override;
    bool holdsTyping() const override { return isModified(); }
    // commit(), then the keyboard focus to the activity table (unless the activity is gone).
    void enter();
    // Drops the edits and gives the focus to the activity table.
    void cancel();
    // Moves the focus to the field that edits the table column and, with a key, starts the edit with it. A
    // key that no field can take (the editor has none for the column, or does not offer it for this
    // activity) is refused with a message, once for a column until the pane loads again.
    void setColumnFocus(std::shared_ptr<Column> const& column, wxKeyEvent* key);
    // What Tab and Shift+Tab (back) do in the field that setColumnFocus gave the keyboard, while that field
    // keeps it: the table stores the cell and moves on instead of the focus going to the next field.
    void setTabHandler(std::function<void(bool back)> handler) { m_onTab = std::move(handler); }
    // Shows a match in the description: the characters from x to y.
    void setDescriptionTextSelection(wxPoint range);
    // Insert > Related Activity and Unrelated Activity: a new activity of one base unit after the focused
    // one.
    void OnNewRelated(wxCommandEvent& event);
    void OnNewUnrelated(wxCommandEvent& event);

    // ---- The panel (editactivitypanel.cpp)
    // The edited activity: the activity as loaded with the changed fields applied through the model's own
    // setters, on the chosen calendar.
    Activity buildActivity() const;
    void populateConstraintType();
    void setMinimumLabelSize(wxStaticText* label);
    void createRow1();
    void createRow2();
    void createRow3();
    void createRow4();
    void createButtons();
    void OnEnter(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onFieldFocusLost(wxFocusEvent& event);
    void onTextEnter(wxCommandEvent& event);

    // ---- Field states (editactivitystates.cpp)
    void setLabelValid(wxStaticText* label);
    void setLabelInvalid(wxStaticText* label);
    void setLabelChanged(wxStaticText* label);
    void setLabelIndirectlyChanged(wxStaticText* label);
    void setLabelNormal(wxStaticText* label);
    void updateLabel(wxStaticText* label, bool valid, bool changed, bool indirectlyChanged);

    static wxString controlFormatId(wxString const& id);
    static wxString controlFormatDescription(wxString const& description);
    static wxString controlFormatOriginalDuration(schedule::BaseSpan const& duration);
    static wxString controlFormatRemainingDuration(schedule::BaseSpan const& duration);
    static boost::posix_time::ptime controlFormatStart(boost::posix_time::ptime const& start);
    static boost::posix_time::ptime controlFormatFinish(boost::posix_time::ptime const& last);
    static bool controlFormatStartActual(bool actual);
    static bool controlFormatFinishActual(bool actual);
    static wxString controlFormatPercentComplete(percent_t percent);
    static wxString controlFormatType(Activity::Type type);
    static wxString controlFormatConstraintType(Constraint const& constraint);
    static boost::posix_time::ptime controlFormatConstraintDate(Constraint const& constraint);
    static wxString controlFormatCalendar(bool useDefault,
                                          std::shared_ptr<schedule::Calendar> const& calendar);
    static wxString controlFormatAssignedCostAccount(boost::uuids::uuid const& account,
                                                     ActivityManager const& manager);
    static wxString controlFormatCost(currency_t cost);
    static wxString controlFormatBilled(currency_t billed);
    static bool controlFormatBilledCalculated(bool explicitAmount);

    wxString getId() const;
    wxString getDescription() const;
    schedule::BaseSpan getOriginalDuration() const;
    schedule::BaseSpan getRemainingDuration() const;
    // The picked day at the loaded start's time of day.
    boost::posix_time::ptime getCurrentStart() const;
    // The picked day at the loaded finish's time of day (the end of the day for a finish at midnight).
    boost::posix_time::ptime getCurrentFinish() const;
    boost::posix_time::ptime getCurrentLast() const;
    bool hasActualStart() const;
    bool hasActualFinish() const;
    percent_t getPercentComplete() const;
    Activity::Type getType() const;
    Constraint getConstraint() const;
    bool getCalendarUseDefault() const;
    // The calendar of the chosen entry; empty when it has been deleted since the list was filled.
    std::shared_ptr<schedule::Calendar> getCalendar() const;
    currency_t getCost() const;
    currency_t getBilled() const;
    bool isBilledExplicit() const;
    boost::uuids::uuid const& getAssignedCostAccount() const { return m_assignedCostAccount; }

    bool idValid() const;
    bool descriptionValid() const { return true; }
    bool originalDurationValid() const;
    bool startValid() const;
    bool startActualValid() const { return true; }
    bool finishValid() const;
    bool finishActualValid() const { return true; }
    bool percentCompleteValid() const;
    bool remainingDurationValid() const;
    bool typeValid() const;
    bool constraintValid() const;
    // Why the constraint's date, whole as typed, cannot be scheduled from (the calendar cannot place the
    // activity's work there); empty when it can.
    wxString constraintDateProblem() const;
    // Why the duration typed into the field (Original or Remaining Duration), though it reads, cannot be
    // scheduled: the calendar cannot count that much work from the activity's start; empty when it can, when
    // the text does not read, and for the duration as loaded.
    wxString durationProblem(wxTextCtrl const* field) const;
    bool calendarValid() const;
    bool costAccountValid() const;
    bool costValid() const;
    bool billedValid() const;
    bool billedCalculatedValid() const { return true; }

    bool idModified() const;
    bool descriptionModified() const;
    bool originalDurationModified() const;
    bool startModified() const;
    bool startActualModified() const;
    bool finishModified() const;
    bool finishActualModified() const;
    bool percentCompleteModified() const;
    bool remainingDurationModified() const;
    bool typeModified() const;
    bool constraintModified() const;
    bool calendarModified() const;
    bool costAccountModified() const;
    bool costModified() const;
    bool billedModified() const;
    bool billedCalculatedModified() const;

    bool idUserModified() const;
    bool descriptionUserModified() const;
    bool originalDurationUserModified() const;
    bool startUserModified() const { return m_startUserModified; }
    bool startActualUserModified() const { return m_startActualUserModified; }
    bool finishUserModified() const { return m_finishUserModified; }
    bool finishActualUserModified() const { return m_finishActualUserModified; }
    bool percentCompleteUserModified() const;
    bool remainingDurationUserModified() const;
    bool typeUserModified() const { return m_typeUserModified; }
    bool constraintUserModified() const { return m_constraintUserModified; }
    bool calendarUserModified() const { return m_calendarUserModified; }
    bool costAccountUserModified() const { return m_costAccountUserModified; }
    bool costUserModified() const;
    bool billedUserModified() const;
    bool billedCalculatedUserModified() const { return m_billedCalculatedUserModified; }

    void updateIdLabel();
    void updateDescriptionLabel();
    void updateOriginalDurationLabel();
    void updateStartLabel();
    void updateFinishLabel();
    void updatePercentCompleteLabel();
    void updateRemainingDurationLabel();
    void updateTypeLabel();
    void updateConstraintLabel();
    void updateCalendarLabel();
    void updateCostAccountLabel();
    void updateCostLabel();
    void updateBilledLabel();
    void updateLabels();

    bool isValid() const;
    bool isModified() const;
    // Whether the pane shows one activity (its last load found exactly one selected).
    bool isLoaded() const { return m_loaded; }
    Activity const& loadedActivity() const { return m_activity; }

    // ---- Refresh (editactivityrefresh.cpp)
    void updateControlVisibility();
    // Takes the size its fields need now as the pane's least size: the toolkit measures a field again, and
    // higher, once its window is on the screen. True when that size changed.
    bool fitToFields();
    void updateControlStates();
    void updateControls();
    void updatePercentCompleteControl();
    void updateRemainingDurationControl();
    bool updateConstraintControl();
    void updateControlData();
    void populateCalendars();
    void updateButtons();
    bool idVisible() const { return true; }
    bool descriptionVisible() const { return true; }
    bool originalDurationVisible() const;
    bool startVisible() const;
    bool startActualVisible() const { return startVisible(); }
    bool finishVisible() const;
    bool finishActualVisible() const { return finishVisible(); }
    bool percentCompleteVisible() const { return originalDurationVisible(); }
    bool remainingDurationVisible() const { return originalDurationVisible(); }
    bool typeVisible() const { return true; }
    bool constraintVisible() const { return true; }
    bool calendarVisible() const { return true; }
    bool costAccountVisible() const { return true; }
    bool costVisible() const { return true; }
    bool billedVisible() const { return true; }
    bool billedCalculatedVisible() const { return true; }
    bool constraintDateVisible() const;

    // ---- Field interplay (editactivityinterplay.cpp)
    void onId(wxCommandEvent& event);
    void onDescription(wxCommandEvent& event);
    void onDuration(wxCommandEvent& event);
    void onStart(wxCommandEvent& event);
    void onStartActual(wxCommandEvent& event);
    void onFinish(wxCommandEvent& event);
    void onFinishActual(wxCommandEvent& event);
    void onPercentComplete(wxCommandEvent& event);
    void onPercentCompleteType(wxCommandEvent& event);
    void onOnSchedule(wxCommandEvent& event);
    void onRemaining(wxCommandEvent& event);
    void onType(wxCommandEvent& event);
    void onConstraintDate(wxCommandEvent& event);
    // Typing into a date field: a text that is no whole date yet makes the field invalid at once; a whole
    // date comes as a date change.
    void onDateTyped(wxCommandEvent& event);
    // After a refused commit: tells why a date cannot be taken (a text that is no date, a Start later than
    // the Finish, a constraint date the calendar cannot reach) and answers the field at fault, which the
    // user mends next; null when no date is at fault.
    DateField* tellWrongDate();
    // The same for every field: a date as above, else the first text field whose text cannot be taken (an
    // ID that is empty or taken, a duration, percentage or amount that does not read). Answers the text the
    // user types into to mend it; null when no field is at fault.
    wxTextCtrl* tellRefusal();
    // Every field whose text cannot be taken, as tellRefusal finds them, with what it holds.
    std::vector<TypingLeftOut> refusedFields() const;
    // The field of that label as a typing the pane holds.
    TypingLeftOut fieldTyping(wxStaticText const* label, wxString const& text) const;
    void onConstraintType(wxCommandEvent& event);
    void onCalendar(wxCommandEvent& event);
    void onCostAccount(wxCommandEvent& event);
    void onBudget(wxCommandEvent& event);
    void onBilled(wxCommandEvent& event);
    void onBilledCalculated(wxCommandEvent& event);

    // The texts of the Type and Constraint choices; rewritten by every construction of an editor.
    static boost::container::flat_map<Activity::Type, wxString> s_activityTypeToString;
    static boost::container::flat_map<wxString, Activity::Type> s_stringToActivityType;
    static boost::container::flat_map<ConstraintType, wxString> s_constraintTypeToString;
    static boost::container::flat_map<wxString, ConstraintType> s_stringToConstraintType;

    // ---- The controls (children of the pane; read by the view and by tests)
    EditingView* view;
    wxBoxSizer* m_topSizer = nullptr;
    wxGridBagSizer* m_gridSizer = nullptr;
    wxStaticText* m_idLabel = nullptr;
    wxTextCtrl* m_id = nullptr;
    wxStaticText* m_descriptionLabel = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxStaticText* m_originalDurationLabel = nullptr;
    wxTextCtrl* m_originalDuration = nullptr;
    wxStaticText* m_startLabel = nullptr;
    wxBoxSizer* m_startSizer = nullptr;
    DateField* m_start = nullptr;
    bool m_startUserModified = false;
    wxChoice* m_startPlaceholder = nullptr;
    wxCheckBox* m_startActual = nullptr;
    bool m_startActualUserModified = false;
    wxStaticText* m_finishLabel = nullptr;
    wxBoxSizer* m_finishSizer = nullptr;
    DateField* m_finish = nullptr;
    bool m_finishUserModified = false;
    wxChoice* m_finishPlaceholder = nullptr;
    wxCheckBox* m_finishActual = nullptr;
    bool m_finishActualUserModified = false;
    wxStaticText* m_percentCompleteLabel = nullptr;
    wxTextCtrl* m_percentComplete = nullptr;
    wxChoice* m_percentKind = nullptr;
    wxButton* m_onSchedule = nullptr;
    wxStaticText* m_remainingDurationLabel = nullptr;
    wxTextCtrl* m_remainingDuration = nullptr;
    wxStaticText* m_typeLabel = nullptr;
    wxChoice* m_type = nullptr;
    bool m_typeUserModified = false;
    wxStaticText* m_constraintLabel = nullptr;
    wxBoxSizer* m_constraintSizer = nullptr;
    bool m_constraintUserModified = false;
    wxChoice* m_constraintType = nullptr;
    DateField* m_constraintDate = nullptr;
    wxStaticText* m_calendarLabel = nullptr;
    bool m_calendarUserModified = false;
    wxChoice* m_calendar = nullptr;
    wxStaticText* m_accountLabel = nullptr;
    wxBoxSizer* m_accountSizer = nullptr;
    bool m_costAccountUserModified = false;
    wxTextCtrl* m_account = nullptr;
    wxBitmapButton* m_accountButton = nullptr;
    wxStaticText* m_budgetLabel = nullptr;
    wxBoxSizer* m_budgetSizer = nullptr;
    wxTextCtrl* m_budget = nullptr;
    wxStaticText* m_billedLabel = nullptr;
    wxTextCtrl* m_billed = nullptr;
    wxCheckBox* m_billedCalculated = nullptr;
    bool m_billedCalculatedUserModified = false;
    wxButton* m_enter = nullptr;
    wxButton* m_cancel = nullptr;
    wxFont m_labelFont;
    wxFont m_labelFontBold;
    wxFont m_labelFontItalic;
    wxColour m_labelColour;
    wxColour m_labelColourInvalid;

private:
    // The outcome of a commit.
    enum class Commit { Done, Nothing, Refused };
    // With `fieldsThatRead`, the fields that cannot be taken are left out instead of refusing the whole
    // edit, and stay as typed.
    Commit submit(bool fieldsThatRead = false);
    // Loads the selection: keepUserEdits keeps the fields the user changed when the same activity is
    // loaded again.
    void load(bool keepUserEdits);
    // The field that edits a table column: a date column's is the date field that shows what its cell
    // shows (a milestone has one date); null when the editor has none.
    wxWindow* columnField(ActivityEditorField field) const;
    // Whether a key typed into the column's cell can go to its field now.
    bool takesTyping(ActivityEditorField field) const;
    void refuseTyping(Column const& column, bool noField);
    // Why the pending edits cannot be committed, the fields named and joined by "; "; empty when no field
    // says why.
    wxString refusalReasons() const;
    // What a refused commit left behind, in words for the user: the activity and the fields not kept.
    wxString notKeptText() const;
    // The storepoint's activity manager; null while the view shows none.
    ActivityManager* manager() const;
    // The model's activity being edited, found by its uuid (an ID may have been renamed meanwhile).
    Activity const* modelActivity() const;
    // The calendar the dates are computed on: the one chosen in the pane.
    std::shared_ptr<schedule::Calendar> dateCalendar() const;
    // What a trial of the edited activity computes for a number field that does not read cannot be asked.
    bool percentAndDurationsReadable() const;
    void writeStart(boost::posix_time::ptime const& instant);
    void writeFinishDay(boost::posix_time::ptime const& last);
    void writeConstraintDate(boost::posix_time::ptime const& instant);
    // The shared refresh steps of the change handlers, given the trial activity.
    void refreshFinish(Activity const& trial);
    void refreshDuration(Activity const& trial);
    void refreshRemaining(Activity const& trial, bool notify);
    void refreshPercent(Activity const& trial);
    void refreshBilled(Activity const& trial);
    void refreshStartBox(Activity const& trial);
    void refreshFinishBox(Activity const& trial);
    percent_t percentOfKind(Activity const& activity) const;
    // With zero or several activities selected a label shows the valid colour and the normal font.
    bool labelShowsNoActivity(wxStaticText* label);
    void setKeepingWidth(wxChoice* choice);
    // Gives the choice these entries and no selection, as clearing it and appending them does; a choice that
    // holds them already is left with them, which spares the toolkit rebuilding its list at every load.
    static void listChoices(wxChoice* choice, std::vector<wxString> const& entries);

    Activity m_activity;
    boost::uuids::uuid m_assignedCostAccount;
    // Whether the last load found exactly one selected activity.
    bool m_loaded = false;
    // The field the table's typing went to, while it keeps the keyboard, and what Tab does there.
    wxWindow* m_tabField = nullptr;
    // The field the keyboard left last.
    wxWindow* m_keyboardLeftFrom = nullptr;
    std::function<void(bool back)> m_onTab;
    // The column whose typing was refused last: the message is not repeated for every key.
    Column const* m_refusedColumn = nullptr;
    // The time of day of the loaded start, and of the loaded finish counted from the day of its last instant
    // (a whole day for a finish at midnight), which picked days keep.
    boost::posix_time::time_duration m_startTimeOfDay;
    boost::posix_time::time_duration m_finishTimeOfDay;
    // The time of day of the constraint date, kept when the user picks another day.
    boost::posix_time::time_duration m_constraintTimeOfDay;
    // The calendars of the Calendar choice, by position; entry 0 is the default calendar.
    std::vector<std::weak_ptr<schedule::Calendar>> m_calendarEntries;
    // A commit under way: a selection sync its command sends is taken up by the commit's own reload.
    bool m_committing = false;
    bool m_reloadPending = false;
    // While a load keeps the fields the user changed (the same activity loaded again).
    bool m_keepUserEdits = false;
};
