// The activity editor on a real view: the rules of its fields, which fields it shows and enables, what each
// field's change recomputes, and how its commits, keys and reloads treat the user's edits.

#include <functional>
#include <tuple>

#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "columns/attributecolumns.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"
#include "controls/datefield.h"
#include "commands/activitymanipcommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/activityfieldtext.h"
#include "editing/editablecolumns.h"
#include "editing/editactivity.h"
#include "editing/tasknotesdlg.h"
#include "editorfixture.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "tests/support/logcapture.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"
#include "view/viewdialogs.h"

namespace pt = boost::posix_time;

namespace {

// Runs the editor inside the real view of an opened plan, and reads its state from its labels and
// controls as a user would see it.
class EditActivityTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        openPlan();
    }
    // The three label helpers read separate marks. Red is a value the editor refuses, bold is a
    // change by the user, and italic is a value recalculated from another field. A refused entry
    // is red and bold at once.
    bool red(wxStaticText* label) const { return label->GetForegroundColour() == wxColour(255, 0, 0); }
    bool bold(wxStaticText* label) const { return label->GetFont().GetWeight() == wxFONTWEIGHT_BOLD; }
    bool italic(wxStaticText* label) const { return label->GetFont().GetStyle() == wxFONTSTYLE_ITALIC; }
    pt::ptime pickerDay(DateField* picker) const { return ptime_from_wx(picker->GetValue()); }
    // Asks the sizer that holds the window, since the fields are shown and hidden as items of
    // their row. A window outside a sizer answers for itself.
    bool shown(wxWindow* window) const
    {
        return window->GetContainingSizer() != nullptr ? window->GetContainingSizer()->IsShown(window)
                                                       : window->IsShown();
    }
    Storepoint& storepoint() const { return *m_document->PM()->getActiveLayout()->SP(); }
    // The row after the activity in the view's display order.
    Activity const* rowAfter(wxString const& id) const
    {
        std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
        // The bound is written as n + 1 < size because the size is unsigned: size - 1 would wrap
        // around for an empty list. The last row and an unknown ID both give null.
        for (std::size_t n = 0; n + 1 < rows.size(); ++n) {
            if (rows[n]->getId() == id)
                return rows[n + 1];
        }
        return nullptr;
    }
};

// ---- Field states

TEST_F(EditActivityTest, NothingSelectedShowsABlankDisabledPane)
{
    selectNone();
    EditActivity& e = editor();
    EXPECT_FALSE(e.isLoaded());
    EXPECT_FALSE(e.isModified());
    EXPECT_FALSE(e.IsEnabled());
    // Goes over all child windows instead of a list of names, so a control added later is covered
    // too.
    for (wxWindow* child : e.GetChildren())
        EXPECT_FALSE(child->IsEnabled()) << child->GetName();
    EXPECT_FALSE(shown(e.m_start));
    EXPECT_TRUE(shown(e.m_startPlaceholder));
    EXPECT_FALSE(shown(e.m_finish));
    EXPECT_TRUE(shown(e.m_finishPlaceholder));
    EXPECT_FALSE(shown(e.m_constraintDate));
    // Each placeholder takes its picker's place in the row and at least the picker's size, and shows no date.
    for (auto const& [picker, placeholder, row] :
         {std::make_tuple(e.m_start, e.m_startPlaceholder, e.m_startSizer),
          std::make_tuple(e.m_finish, e.m_finishPlaceholder, e.m_finishSizer)}) {
        EXPECT_NE(row->GetItem(placeholder), nullptr);
        EXPECT_EQ(placeholder->GetMinSize(), picker->GetEffectiveMinSize());
        EXPECT_GE(placeholder->GetSize().GetWidth(), picker->GetEffectiveMinSize().GetWidth());
        EXPECT_EQ(placeholder->GetCount(), 0u);
    }
    // The duration fields keep their place in the blank pane. They are hidden for milestones, not
    // for want of an activity.
    EXPECT_TRUE(shown(e.m_originalDuration));
    EXPECT_TRUE(e.m_id->GetValue().empty());
    EXPECT_EQ(e.m_type->GetCount(), 0u);
    EXPECT_FALSE(notes().m_notes->IsEnabled());
    EXPECT_FALSE(notes().m_save->IsEnabled());
    // There is no activity to store this in, so the typing must not count as an edit or mark the
    // label.
    type(e.m_description, "typed while blank");
    EXPECT_FALSE(e.isModified());
    EXPECT_FALSE(bold(e.m_descriptionLabel));
}

TEST_F(EditActivityTest, SeveralSelectedShowTheBlankPaneWithThePlaceholders)
{
    select("A1000");
    // Starts from a loaded pane, so the checks below see the pickers replaced and not just absent
    // from the beginning.
    ASSERT_TRUE(shown(editor().m_start));
    auto const selection = m_view->getActivitySelection();
    // The selection is changed in place, so the view has to be told through syncActivitySelection
    // before the editor follows.
    selection->insert(activity("A1010"));
    m_view->syncActivitySelection();
    EditActivity& e = editor();
    EXPECT_FALSE(e.isLoaded());
    EXPECT_FALSE(e.IsEnabled());
    EXPECT_TRUE(e.m_id->GetValue().empty());
    EXPECT_FALSE(shown(e.m_start));
    EXPECT_TRUE(shown(e.m_startPlaceholder));
    EXPECT_FALSE(shown(e.m_finish));
    EXPECT_TRUE(shown(e.m_finishPlaceholder));
    // Back to one activity: its dates come back in place of the placeholders.
    select("A1010");
    EXPECT_TRUE(shown(editor().m_start));
    EXPECT_FALSE(shown(editor().m_startPlaceholder));
    EXPECT_FALSE(shown(editor().m_finishPlaceholder));
}

// A1050 starts at 08:00, but its picker holds only a day. Comparing the two directly would report
// a change right after loading, and leaving the activity would then store something nobody typed.
TEST_F(EditActivityTest, ALoadedActivityIsUnchangedWhateverItsTimeOfDay)
{
    select("A1050");
    EditActivity& e = editor();
    EXPECT_TRUE(e.isLoaded());
    EXPECT_EQ(e.m_id->GetValue(), "A1050");
    EXPECT_EQ(pickerDay(e.m_start), january(15));
    // The picker shows 15 January, while the editor's start is 08:00 on that day: the time comes
    // from the loaded activity.
    EXPECT_EQ(e.getCurrentStart(), january(15, 8));
    EXPECT_EQ(e.m_calendar->GetStringSelection(), "7 Day");
    EXPECT_EQ(e.m_constraintType->GetStringSelection(), "Must start on");
    EXPECT_TRUE(shown(e.m_constraintDate));
    EXPECT_EQ(e.m_percentKind->GetStringSelection(), "At Completion");
    EXPECT_EQ(notes().GetNotes(), "Bring the level");
    // Started at 08:00: the picker's day is not a change.
    EXPECT_FALSE(e.isModified());
    EXPECT_TRUE(e.m_enter->IsEnabled());
    EXPECT_TRUE(e.m_cancel->IsEnabled());
    EXPECT_TRUE(notes().m_notes->IsEnabled());
    EXPECT_TRUE(notes().m_save->IsEnabled());
    for (wxStaticText* label :
         {e.m_idLabel, e.m_startLabel, e.m_finishLabel, e.m_constraintLabel, e.m_calendarLabel})
        EXPECT_FALSE(bold(label) || italic(label) || red(label));

    // Enter with nothing changed commits nothing.
    press(e.m_enter);
    // An empty commit must not leave an undo step behind.
    EXPECT_FALSE(history().CanUndo());

    // A picked day keeps the time of day the activity had.
    pick(e.m_start, january(16));
    EXPECT_TRUE(bold(e.m_startLabel));
    press(e.m_enter);
    EXPECT_EQ(activity("A1050")->getCurrentStart(), january(16, 8));
    // Only the start was picked, so the constraint keeps its date of 15 January even though it is
    // of the "Must start on" kind.
    EXPECT_EQ(activity("A1050")->getConstraint().date, january(15, 8));
}

// Types one text into one field at a time and checks the verdict, the label marks and the buttons
// together.
TEST_F(EditActivityTest, FieldsRefuseWhatTheyCannotStore)
{
    struct Case {
        char const* field;
        // Control and label are given as functions of the editor, so that the table can be built
        // before an editor is at hand and each case applies them to the current one.
        std::function<wxTextCtrl*(EditActivity&)> control;
        std::function<wxStaticText*(EditActivity&)> label;
        char const* text;
        bool valid;
    };
    auto const id = [](EditActivity& e) { return e.m_id; };
    auto const idLabel = [](EditActivity& e) { return e.m_idLabel; };
    auto const duration = [](EditActivity& e) { return e.m_originalDuration; };
    auto const durationLabel = [](EditActivity& e) { return e.m_originalDurationLabel; };
    auto const remaining = [](EditActivity& e) { return e.m_remainingDuration; };
    auto const remainingLabel = [](EditActivity& e) { return e.m_remainingDurationLabel; };
    auto const percent = [](EditActivity& e) { return e.m_percentComplete; };
    auto const percentLabel = [](EditActivity& e) { return e.m_percentCompleteLabel; };
    auto const budget = [](EditActivity& e) { return e.m_budget; };
    auto const budgetLabel = [](EditActivity& e) { return e.m_budgetLabel; };
    auto const billed = [](EditActivity& e) { return e.m_billed; };
    auto const billedLabel = [](EditActivity& e) { return e.m_billedLabel; };
    // The cases mark the borders of each format. "A1020" belongs to another activity. "4294967296"
    // is 2 to the power of 32, so it would wrap to 0 in 32 bits, and the longer number exceeds 64
    // bits. A percentage may end in one "%" without a space. An amount may be negative, a duration
    // may not, and neither the comma nor a currency sign is accepted.
    std::vector<Case> const cases = {
        {"ID", id, idLabel, "", false},
        {"ID", id, idLabel, "A1020", false},
        {"ID", id, idLabel, "B7", true},
        {"OD", duration, durationLabel, "-1", false},
        {"OD", duration, durationLabel, "0", true},
        {"OD", duration, durationLabel, "7", true},
        {"OD", duration, durationLabel, "1.5", false},
        {"OD", duration, durationLabel, "", false},
        {"OD", duration, durationLabel, " 7", false},
        {"OD", duration, durationLabel, "4294967296", false},
        {"OD", duration, durationLabel, "99999999999999999999", false},
        {"RD", remaining, remainingLabel, "-1", false},
        {"RD", remaining, remainingLabel, "3", true},
        {"PC", percent, percentLabel, "100", true},
        {"PC", percent, percentLabel, "75%", true},
        {"PC", percent, percentLabel, "12.5", true},
        {"PC", percent, percentLabel, "101", false},
        {"PC", percent, percentLabel, "50 %", false},
        {"PC", percent, percentLabel, "50%%", false},
        {"PC", percent, percentLabel, "-5", false},
        {"Budget", budget, budgetLabel, "12.50", true},
        {"Budget", budget, budgetLabel, "-3", true},
        {"Budget", budget, budgetLabel, "12,50", false},
        {"Budget", budget, budgetLabel, "$5", false},
        {"Budget", budget, budgetLabel, " 5", false},
        {"Cost to date", billed, billedLabel, "7.25", true},
        {"Cost to date", billed, billedLabel, "seven", false},
    };
    for (Case const& c : cases) {
        // A1010 is used because its percentage and remaining duration are open for typing, which
        // those of an activity not yet started are not.
        select("A1010");
        EditActivity& e = editor();
        type(c.control(e), c.text);
        EXPECT_EQ(e.isValid(), c.valid) << c.field << " '" << c.text << "'";
        EXPECT_EQ(red(c.label(e)), !c.valid) << c.field << " '" << c.text << "'";
        EXPECT_TRUE(bold(c.label(e))) << c.field << " '" << c.text << "'";
        // A refused value blocks Enter but not Cancel, so the user can still get out.
        EXPECT_EQ(e.m_enter->IsEnabled(), c.valid) << c.field << " '" << c.text << "'";
        EXPECT_TRUE(e.m_cancel->IsEnabled()) << c.field << " '" << c.text << "'";
        // Drops the typing, so that the next case starts from the loaded values and an accepted
        // one is not committed.
        e.cancel();
    }
    // Typing the loaded text back ends the change.
    select("A1010");
    type(editor().m_id, "B7");
    // A change is measured against the loaded value and not by whether something was typed, so the
    // bold mark goes again.
    type(editor().m_id, "A1010");
    EXPECT_FALSE(bold(editor().m_idLabel));
    EXPECT_FALSE(editor().isModified());
}

// A1000 shows 12 January as its finish. A start on the 13th is one day past it and still accepted;
// the 14th is refused and marks both dates, since either could be the wrong one.
TEST_F(EditActivityTest, DatesMayOverlapByOneUnitExceptForMilestones)
{
    select("A1000");
    EditActivity& e = editor();
    pick(e.m_start, january(13));
    EXPECT_TRUE(e.startValid());
    pick(e.m_start, january(14));
    EXPECT_FALSE(e.startValid());
    EXPECT_TRUE(red(e.m_startLabel));
    EXPECT_TRUE(red(e.m_finishLabel));
    choose(e.m_type, "Finish Milestone");
    // The same two dates pass once the type is a finish milestone, whose start is not shown.
    EXPECT_TRUE(e.startValid());
}

// The percentage shown is rounded, so comparing texts would miss small changes. What counts is
// whether storing the entry would alter the activity.
TEST_F(EditActivityTest, APercentIsChangedWhenStoringItChangesTheActivity)
{
    select("A1010");
    EditActivity& e = editor();
    // A copy, not a pointer: the activity itself is changed by the commit below, and its first
    // remaining duration is needed afterwards.
    Activity const loaded = *activity("A1010");
    ASSERT_EQ(e.m_percentComplete->GetValue(), "40%");
    // The other kind of percentage has its own value: 40% at completion stands beside 0% physical.
    choose(e.m_percentKind, "Physical");
    EXPECT_EQ(e.m_percentComplete->GetValue(), "0%");
    // The percentage the activity has, typed again, stores nothing new.
    type(e.m_percentComplete, "0");
    EXPECT_FALSE(e.isModified());
    // Within a point of the percentage shown, yet another value to store.
    type(e.m_percentComplete, "0.4");
    EXPECT_TRUE(e.isModified());
    press(e.m_enter);
    // 0.4 percent is stored as the fraction 0.004, although the field showed "0%" before.
    EXPECT_DOUBLE_EQ(activity("A1010")->getPhysicalPercentComplete().value(), 0.004);

    select("A1010");
    // The expected result is computed on a copy with the activity's own calendar, so the test does
    // not need to spell out how 40.4 percent divides the duration.
    Activity expected(*activity("A1010"));
    CalendarActivity(&expected, schedule().assignedCalendar(activity("A1010")))
        .setAtCompletionPercentComplete(percent_t(0.404));
    // Guards the test itself: if 40.4 percent gave the same remaining duration as 40, the
    // comparison at the end would prove nothing.
    ASSERT_NE(expected.getRemainingDuration(), loaded.getRemainingDuration());
    type(editor().m_percentComplete, "40.4");
    EXPECT_TRUE(editor().isModified());
    press(editor().m_enter);
    EXPECT_EQ(activity("A1010")->getRemainingDuration(), expected.getRemainingDuration());
}

// ---- Showing and enabling

TEST_F(EditActivityTest, FieldsFollowTheTypeAndTheProgress)
{
    // Each row gives an activity and what the pane should show and enable for it. The durations,
    // the percentage and the On Schedule button share one flag because they appear and disappear
    // together.
    struct Case {
        char const* id;
        bool durations;
        bool start;
        bool finish;
        bool constraintDate;
        bool percentEnabled;
        bool remainingEnabled;
        bool onSchedule;
    };
    // A1000 has not started, so its percentage and remaining duration are closed; A1010 is the one
    // row that opens them. A1020 is the one row that closes On Schedule. A1030 lacks a finish and
    // A1040 a start, and both lack durations. A1050 is the one row with a constraint date.
    for (Case const& c : std::vector<Case>{{"A1000", true, true, true, false, false, false, true},
                                           {"A1010", true, true, true, false, true, true, true},
                                           {"A1020", true, true, true, false, false, false, false},
                                           {"A1030", false, true, false, false, false, false, true},
                                           {"A1040", false, false, true, false, false, false, true},
                                           {"A1050", true, true, true, true, false, false, true}}) {
        select(c.id);
        EditActivity& e = editor();
        // The casts give the list a single element type, which a braced list needs before a loop
        // can run over it.
        for (wxWindow* window :
             {static_cast<wxWindow*>(e.m_originalDuration), static_cast<wxWindow*>(e.m_remainingDuration),
              static_cast<wxWindow*>(e.m_percentComplete), static_cast<wxWindow*>(e.m_onSchedule)})
            EXPECT_EQ(shown(window), c.durations) << c.id;
        EXPECT_EQ(shown(e.m_start), c.start) << c.id;
        EXPECT_EQ(shown(e.m_startActual), c.start) << c.id;
        EXPECT_EQ(shown(e.m_finish), c.finish) << c.id;
        // The placeholders belong to the blank pane. A milestone's missing date leaves no box in
        // its place.
        EXPECT_FALSE(shown(e.m_startPlaceholder)) << c.id;
        EXPECT_FALSE(shown(e.m_finishPlaceholder)) << c.id;
        EXPECT_EQ(shown(e.m_constraintDate), c.constraintDate) << c.id;
        EXPECT_EQ(e.m_percentComplete->IsEnabled(), c.percentEnabled) << c.id;
        EXPECT_EQ(e.m_remainingDuration->IsEnabled(), c.remainingEnabled) << c.id;
        EXPECT_EQ(e.m_onSchedule->IsEnabled(), c.onSchedule) << c.id;
    }
    // A physical percentage may be typed before the activity starts.
    select("A1000");
    choose(editor().m_percentKind, "Physical");
    EXPECT_TRUE(editor().m_percentComplete->IsEnabled());
    // The type chosen, not yet committed, decides.
    choose(editor().m_type, "Finish Milestone");
    // The model still holds a task here, so the fields must follow the type in the choice and not
    // the stored one.
    EXPECT_FALSE(shown(editor().m_start));
    EXPECT_FALSE(shown(editor().m_originalDuration));
    choose(editor().m_constraintType, "Must finish on");
    EXPECT_TRUE(shown(editor().m_constraintDate));
}

// What the pane shows of an activity: every control's text or choice with its list, whether each is
// enabled and shown.
std::vector<std::string> pane_shown(EditActivity& e)
{
    std::vector<std::string> shown;
    // Both snapshots of a comparison go through the children in the same order, so equal positions
    // mean the same control.
    for (wxWindow* window : e.GetChildren()) {
        std::string text = wxString(window->GetClassInfo()->GetClassName()).utf8_string() +
                           (window->IsEnabled() ? " on" : " off") + (window->IsShown() ? " shown" : " hidden");
        if (auto* const field = dynamic_cast<wxTextCtrl*>(window))
            text += " [" + field->GetValue().utf8_string() + "]";
        if (auto* const choice = dynamic_cast<wxChoice*>(window)) {
            // The chosen position is written as a number, which is -1 when nothing is chosen. The
            // whole list follows, so a list left over from the previous activity shows up even if
            // the same position is chosen.
            text += " chosen " + std::to_string(choice->GetSelection()) + " of";
            for (unsigned n = 0; n < choice->GetCount(); ++n)
                text += " [" + choice->GetString(n).utf8_string() + "]";
        }
        if (auto* const box = dynamic_cast<wxCheckBox*>(window))
            text += box->GetValue() ? " ticked" : " clear";
        if (auto* const picker = dynamic_cast<DateField*>(window))
            text += " " + picker->GetValue().FormatISODate().utf8_string();
        // A window can be shown by itself and still be left out of its row, so the sizer's answer
        // is recorded as well.
        if (auto const* const sizer = window->GetContainingSizer())
            text += sizer->IsShown(window) ? " laid out" : " left out";
        shown.push_back(text);
    }
    return shown;
}

// A step from one activity to the next keeps the lists of the type, constraint and calendar choices where
// they hold, and enables each control once: the pane shows what it shows when it loads the activity from
// blank. Twins of the unstarted task differ from it in one field each (the last in two).
TEST_F(EditActivityTest, StepsBetweenActivitiesShowWhatALoadFromBlankShows)
{
    // "change" edits the copy before it joins the schedule. "after" is for what needs the stored
    // activity, such as assigning a calendar to it.
    struct Twin {
        char const* id;
        std::function<void(Activity&)> change;
        std::function<void(ActivityManager&, Activity const*)> after;
    };
    Twin const twins[] = {
        {"A1001", [](Activity& a) { a.setConstraint(Constraint{StartNoEarlier, january(9)}); }, nullptr},
        {"A1002", [](Activity&) {},
         [](ActivityManager& m, Activity const* a) { m.assignCalendar(a, m.lookupCalendar("7 Day")); }},
        {"A1003", [](Activity& a) { a.setType(Activity::Hammock); }, nullptr},
        {"A1004", [](Activity& a) { a.setActualStart(january(8)); }, nullptr},
        {"A1005", [](Activity& a) { a.setCost(currency_t(2500000)); }, nullptr},
        // A constraint its type does not offer (as an import may bring): none is chosen.
        {"A1006",
         [](Activity& a) {
             a.setType(Activity::StartMilestone);
             a.setConstraint(Constraint{FinishNoLater, january(20)});
         },
         nullptr},
    };
    std::vector<wxString> ids{"A1000", "A1010", "A1020", "A1030", "A1040", "A1050"};
    for (Twin const& twin : twins) {
        Activity copy = *activity("A1000");
        // The copy still has the identity of A1000, so it gets a new UUID and a new ID before the
        // schedule takes it.
        copy.setUuid(boost::uuids::random_generator()());
        ASSERT_TRUE(copy.setId(twin.id));
        twin.change(copy);
        Activity const* const made = schedule().createActivity(copy);
        ASSERT_NE(made, nullptr);
        // A twin given nullptr here has an empty function, which tests as false; calling it would
        // throw.
        if (twin.after)
            twin.after(schedule(), made);
        ids.push_back(twin.id);
    }
    // The reference: the pane is emptied first, so nothing of an earlier activity can remain when
    // this one loads.
    auto const fromBlank = [&](wxString const& id) {
        selectNone();
        select(id);
        return pane_shown(editor());
    };
    // Counted after the twins were made. A difference at the end means that a step between two
    // activities committed something.
    std::size_t const commands = history().GetCommands().GetCount();
    // Six activities of the plan and six twins make twelve, so 132 ordered pairs are stepped
    // through. The direction matters, as a list kept from one side may be wrong on the other.
    for (wxString const& from : ids) {
        for (wxString const& to : ids) {
            // A step to the activity shown keeps what the pane holds.
            if (from == to)
                continue;
            SCOPED_TRACE((from + " to " + to).utf8_string());
            select(from);
            select(to);
            // The snapshot has to be taken before fromBlank, which loads the same pane anew and
            // would overwrite it.
            std::vector<std::string> const stepped = pane_shown(editor());
            std::vector<std::string> const blank = fromBlank(to);
            // Must hold before the loop, which uses one index for both lists.
            ASSERT_EQ(stepped.size(), blank.size());
            for (std::size_t n = 0; n < stepped.size(); ++n)
                EXPECT_EQ(stepped[n], blank[n]) << "control " << n;
        }
    }
    EXPECT_EQ(history().GetCommands().GetCount(), commands) << "a step stored what the pane showed";
    // The twin with its own calendar shows it, and the unstarted task the default one again.
    select("A1002");
    EXPECT_EQ(editor().m_calendar->GetStringSelection(), "7 Day");
    select("A1000");
    // Entry 0 of the list is the default calendar.
    EXPECT_EQ(editor().m_calendar->GetSelection(), 0);
    select("A1001");
    EXPECT_EQ(editor().m_constraintType->GetStringSelection(), "Start no earlier");
}

// ---- What a change recomputes

TEST_F(EditActivityTest, ANewDurationMovesTheFinishAndUndoRestoresIt)
{
    // A1000 takes five days from 8 January on a calendar without weekend work, so it runs from the
    // 8th to the 12th.
    select("A1000");
    EditActivity& e = editor();
    EXPECT_EQ(pickerDay(e.m_finish), january(12));
    type(e.m_originalDuration, "10");
    // Ten working days from the 8th leave out the weekend of the 13th and 14th and end on the
    // 19th. The label is italic because the finish was calculated, while the duration the user
    // typed is bold.
    EXPECT_EQ(pickerDay(e.m_finish), january(19));
    EXPECT_TRUE(italic(e.m_finishLabel));
    EXPECT_TRUE(bold(e.m_originalDurationLabel));
    press(e.m_enter);
    // The model keeps the finish as the midnight that ends the last day, so the 19th in the picker
    // is the 20th here.
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), january(20));
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity Change");
    EXPECT_TRUE(m_document->IsModified());
    history().Undo();
    EXPECT_EQ(activity("A1000")->getOriginalDuration().count, 5);
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), january(13));
    // The pane follows the undo.
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "5");

    // A typed finish gives the duration and stays the user's change.
    select("A1000");
    // The calculation also runs the other way: the 8th to the 12th and the 15th and 16th make
    // seven days. Now the finish is bold and the duration italic.
    pick(editor().m_finish, january(16));
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "7");
    EXPECT_TRUE(bold(editor().m_finishLabel));
    EXPECT_TRUE(italic(editor().m_originalDurationLabel));
}

// An activity whose duration changed while the schedule did not run keeps its old finish. Its duration typed
// back as it is changes nothing: the editor shows the finish the activity has and holds no typing. Another
// duration moves the finish, and the activity's own again puts it back.
TEST_F(EditActivityTest, TheActivitysOwnDurationTypedBackChangesNothing)
{
    // Both durations are set to ten days on a copy, which the command then stores as it is. No
    // scheduling follows, so the finish stays at five days' worth.
    Activity longer(*activity("A1000"));
    longer.setOriginalDuration(schedule::BaseSpan(10, schedule::Days));
    longer.setRemainingDuration(schedule::BaseSpan(10, schedule::Days));
    // The command processor takes ownership of a submitted command and deletes it, hence the plain
    // new.
    auto* const change = new ActivityManipCommand(activity("A1000"), m_view->editingContext());
    change->setNewActivityData(longer);
    ASSERT_TRUE(history().Submit(change));
    select("A1000");
    EditActivity& e = editor();
    ASSERT_EQ(e.m_originalDuration->GetValue(), "10");
    EXPECT_EQ(pickerDay(e.m_finish), january(12)) << "the schedule ran";

    // Calculating afresh would move the finish to the 19th. The text equals the loaded one, so the
    // stored finish of the 12th must stay.
    type(e.m_originalDuration, "10");
    EXPECT_EQ(pickerDay(e.m_finish), january(12));
    EXPECT_FALSE(e.isModified());
    EXPECT_FALSE(e.holdsTyping());

    type(e.m_originalDuration, "11");
    // Eleven working days from the 8th pass two weekends and end on Monday the 22nd.
    EXPECT_EQ(pickerDay(e.m_finish), january(22));
    EXPECT_TRUE(e.isModified());
    type(e.m_originalDuration, "10");
    // Back to the loaded duration, the finish returns to the loaded 12th and not to the 19th that
    // ten days would give.
    EXPECT_EQ(pickerDay(e.m_finish), january(12));
    EXPECT_FALSE(e.isModified());
}

TEST_F(EditActivityTest, NoDurationMakesAStartMilestone)
{
    select("A1000");
    type(editor().m_originalDuration, "0");
    EXPECT_EQ(editor().m_type->GetStringSelection(), "Start Milestone");
    // The type followed from the duration, so it is marked as calculated and not as the user's
    // choice. It is still stored with the commit.
    EXPECT_TRUE(italic(editor().m_typeLabel));
    EXPECT_FALSE(bold(editor().m_typeLabel));
    press(editor().m_enter);
    EXPECT_EQ(activity("A1000")->getType(), Activity::StartMilestone);
}

// Types the same three remaining days under different scheduling options; only the day they are
// counted from changes.
TEST_F(EditActivityTest, TheRemainingWorkCountsFromTheDataDateWhenTheOptionsSaySo)
{
    struct Case {
        SchedulingMethod method;
        bool useDataDate;
        pt::ptime finishDay;
    };
    // Three days that end on the 19th are the 17th to the 19th, and three that end on the 10th are
    // the 8th to the 10th. StatusOnCurrent counts from the later day even with useDataDate off,
    // while StatusOnMaster does so only with it on.
    for (Case const& c : {Case{SchedulingMethod::StatusOnCurrent, false, january(19)},
                          Case{SchedulingMethod::StatusOnMaster, true, january(19)},
                          Case{SchedulingMethod::StatusOnMaster, false, january(10)}}) {
        // A reference to the layout's own options, so the settings outlast the case; each case
        // therefore sets both fields.
        SchedulingOptions& options = m_document->PM()->getActiveLayout()->schedulingOptions();
        options.method = c.method;
        options.useDataDate = c.useDataDate;
        select("A1010");
        type(editor().m_remainingDuration, "3");
        EXPECT_EQ(pickerDay(editor().m_finish), c.finishDay) << static_cast<int>(c.method) << c.useDataDate;
        EXPECT_TRUE(italic(editor().m_finishLabel));
        // Without this the typed duration would be pending when the next case selects the
        // activity.
        editor().cancel();
    }
}

TEST_F(EditActivityTest, OnScheduleProgressesToTheProposedDataDate)
{
    // The footings end before the data date: done, both boxes ticked, committed at once.
    select("A1000");
    press(editor().m_onSchedule);
    // No Enter was pressed: the button itself has committed, and the Undo below takes the progress
    // back for the next part.
    ASSERT_TRUE(history().CanUndo());
    EXPECT_TRUE(activity("A1000")->hasActualStart());
    EXPECT_TRUE(activity("A1000")->hasActualFinish());
    EXPECT_EQ(activity("A1000")->getRemainingDuration().count, 0);
    history().Undo();

    // Starting after the proposed data date: the whole span remains and nothing is ticked.
    storepoint().setProposedDataDate(january(1));
    select("A1000");
    press(editor().m_onSchedule);
    // The work starts on the 8th, after the proposed date of the 1st, so none of the five days is
    // done.
    EXPECT_EQ(editor().m_remainingDuration->GetValue(), "5");
    EXPECT_FALSE(editor().m_startActual->IsChecked());
    EXPECT_FALSE(activity("A1000")->hasActualStart());

    // Without a proposed data date there is nothing to progress to.
    storepoint().setProposedDataDate(pt::ptime(pt::not_a_date_time));
    select("A1000");
    // The commands are counted because CanUndo() could not tell a new step from one that was there
    // before.
    int const before = static_cast<int>(history().GetCommands().GetCount());
    press(editor().m_onSchedule);
    EXPECT_EQ(static_cast<int>(history().GetCommands().GetCount()), before);
    EXPECT_FALSE(editor().isModified());
}

TEST_F(EditActivityTest, ConstraintsTakeDefaultsAndFollowTheType)
{
    select("A1000");
    EditActivity& e = editor();
    choose(e.m_constraintType, "Must finish on");
    // With no earlier constraint date, a finish constraint takes the finish shown as its default,
    // and a start constraint takes the start, here the 8th.
    EXPECT_EQ(pickerDay(e.m_constraintDate), january(12));
    EXPECT_TRUE(shown(e.m_constraintDate));
    choose(e.m_constraintType, "Start no earlier");
    EXPECT_EQ(pickerDay(e.m_constraintDate), january(8));

    // A finish type offers no start constraint: the choice falls back to none.
    select("A1050");
    choose(editor().m_type, "Finish Milestone");
    EXPECT_EQ(editor().m_constraintType->GetStringSelection(), "None");
    // The user changed the type and not the constraint, yet losing the constraint counts as the
    // user's change: it is marked bold, not italic.
    EXPECT_TRUE(editor().m_constraintUserModified);
    EXPECT_TRUE(bold(editor().m_constraintLabel));
    EXPECT_FALSE(shown(editor().m_constraintDate));
    EXPECT_EQ(editor().m_constraintType->FindString("Must start on"), wxNOT_FOUND);

    // An activity that had a dated constraint keeps its date.
    select("A1050");
    choose(editor().m_constraintType, "Must finish on");
    EXPECT_EQ(pickerDay(editor().m_constraintDate), january(15));
    press(editor().m_enter);
    EXPECT_EQ(activity("A1050")->getConstraint().type, MustFinishOn);
    // The picker gave only the day. The time of 08:00 comes from the date the constraint had
    // before, as with a picked start.
    EXPECT_EQ(activity("A1050")->getConstraint().date, january(15, 8));
}

// Follows the amount through both of its modes: calculated from the budget while the box is
// ticked, and explicit once the user types one.
TEST_F(EditActivityTest, TheCostToDateIsCalculatedFromTheBudgetAndPercent)
{
    select("A1000");
    EditActivity& e = editor();
    EXPECT_EQ(e.m_budget->GetValue(), "1000.00");
    EXPECT_TRUE(e.m_billedCalculated->IsChecked());
    // Clearing the box and ticking it again later makes the editor calculate the amount at the
    // moment of the tick.
    tick(e.m_billedCalculated, false);
    choose(e.m_percentKind, "Physical");
    type(e.m_percentComplete, "25");
    tick(e.m_billedCalculated, true);
    // 25 percent of 1000.00 is 250.00.
    EXPECT_EQ(e.m_billed->GetValue(), "250.00");
    type(e.m_billed, "300");
    // Typing an amount clears the box, since a typed figure and a calculated one cannot both hold.
    EXPECT_FALSE(e.m_billedCalculated->IsChecked());
    press(e.m_enter);
    // currency_t counts thousandths, so 300.00 is 300000.
    EXPECT_EQ(activity("A1000")->getBilled(), currency_t(300000));
    EXPECT_TRUE(activity("A1000")->isBilledExplicit());
    EXPECT_EQ(activity("A1000")->getPhysicalPercentComplete(), percent_t(0.25));
}

// ---- Commits and keys

TEST_F(EditActivityTest, ReturnCommitsAndMovesControlReturnStays)
{
    select("A1000");
    // The following row is noted before the edit, so the expectation does not depend on what the
    // commit does to the rows.
    Activity const* const next = rowAfter("A1000");
    ASSERT_NE(next, nullptr);
    type(editor().m_description, "Pour footings and slab");
    // The last argument holds Control down: the edit is stored and the selection stays.
    key(editor().m_description, WXK_RETURN, true);
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour footings and slab");
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), activity("A1000"));

    type(editor().m_description, "Pour footings");
    key(editor().m_description, WXK_RETURN);
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour footings");
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), next);
    EXPECT_EQ(editor().m_id->GetValue(), next->getId());
    // One step for each of the two edits; moving to the next row adds none.
    EXPECT_EQ(history().GetCommands().GetCount(), 2u);
}

TEST_F(EditActivityTest, AReturnTheEditorRefusesDoesNotMove)
{
    select("A1000");
    // A negative duration is refused, so neither Return nor Down may leave. Moving on would either
    // lose the typing or store a bad value.
    type(editor().m_originalDuration, "-4");
    key(editor().m_originalDuration, WXK_RETURN);
    key(editor().m_originalDuration, WXK_DOWN);
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), activity("A1000"));
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "-4");
    EXPECT_FALSE(history().CanUndo());
    // Nothing changed: the keys move.
    editor().cancel();
    // With the edits cancelled nothing is pending, so the arrow keys move at once and create no
    // command.
    key(editor().m_description, WXK_DOWN);
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), rowAfter("A1000"));
    key(editor().m_description, WXK_UP);
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), activity("A1000"));
    // An accepted edit: Down stores it as one step, then moves.
    type(editor().m_description, "Set out the footings");
    key(editor().m_description, WXK_DOWN);
    EXPECT_EQ(activity("A1000")->getDescription(), "Set out the footings");
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), rowAfter("A1000"));
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
}

TEST_F(EditActivityTest, ReturnOnTheLastRowAddsAnActivity)
{
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_FALSE(rows.empty());
    // Kept as text, because the list of rows is out of date once an activity has been added.
    wxString const last = rows.back()->getId();
    select(last);
    type(editor().m_description, "Last");
    key(editor().m_description, WXK_RETURN);
    EXPECT_EQ(activity(last)->getDescription(), "Last");
    // The plan has six activities, A1000 to A1050, and Return on the last row adds the seventh. It
    // also becomes the focused one and is loaded into the editor.
    EXPECT_EQ(schedule().activityCount(), 7u);
    Activity const* const added = m_view->getActivitySelection()->getFocused();
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->getId(), last);
    EXPECT_EQ(editor().m_id->GetValue(), added->getId());
}

TEST_F(EditActivityTest, EscapeAndCancelDropTheEdits)
{
    select("A1000");
    type(editor().m_description, "Gone");
    key(editor().m_description, WXK_ESCAPE);
    EXPECT_EQ(editor().m_description->GetValue(), "Pour footings");
    type(editor().m_description, "Gone again");
    press(editor().m_cancel);
    EXPECT_EQ(editor().m_description->GetValue(), "Pour footings");
    // Both ways of dropping an edit leave the history empty: the old text comes from the model and
    // not from an undo.
    EXPECT_FALSE(history().CanUndo());
}

TEST_F(EditActivityTest, EditsAreCommittedBeforeTheSelectionLeavesAndKeptWhenTheActivityReloads)
{
    // Another pane's command reloads the same activity: the typed fields stay, the others follow the model.
    select("A1000");
    type(editor().m_description, "Typed");
    type(notes().m_notes, "Typed notes");
    // Stands in for another pane: a copy of the stored activity with only its cost changed, so it
    // knows nothing of the typing still pending in the editor.
    Activity changed(*activity("A1000"));
    changed.setCost(currency_t(2000000));
    auto* const command = new ActivityManipCommand(activity("A1000"), m_view);
    command->setNewActivityData(changed);
    ASSERT_TRUE(history().Submit(command, true));
    EXPECT_EQ(editor().m_description->GetValue(), "Typed");
    EXPECT_TRUE(bold(editor().m_descriptionLabel));
    EXPECT_EQ(notes().GetNotes(), "Typed notes");
    // The budget was not typed into, so it takes the new value from the model while the
    // description and notes keep the typing.
    EXPECT_EQ(editor().m_budget->GetValue(), "2000.00");

    // Any other way of moving the selection commits first, with the other pane's change kept.
    select("A1010");
    EXPECT_EQ(activity("A1000")->getDescription(), "Typed");
    EXPECT_EQ(activity("A1000")->getNotes(), "Typed notes");
    // The commit may write only what the user edited. Storing the whole activity as it was first
    // loaded would take the budget back to 1000.00.
    EXPECT_EQ(activity("A1000")->getBudget(), currency_t(2000000));
    EXPECT_EQ(editor().m_id->GetValue(), "A1010");
    // One step for the other pane's command and one for the commit, which holds description and
    // notes together.
    EXPECT_EQ(history().GetCommands().GetCount(), 2u);
}

// Undo with typing pending commits the typing first and takes back that step, not the rename before it; the
// rename undone afterwards, a commit finds the activity by the ID it has again.
TEST_F(EditActivityTest, ACommitFindsTheActivityAfterAnUndoneRename)
{
    select("A1000");
    wxString const described = activity("A1000")->getDescription();
    type(editor().m_id, "B1");
    press(editor().m_enter);
    ASSERT_NE(activity("B1"), nullptr);
    type(editor().m_description, "After the rename");
    // The typing becomes a second step after the rename, and this Undo takes that one back. The
    // activity is therefore still "B1" with its old description.
    history().Undo();
    ASSERT_NE(activity("B1"), nullptr);
    EXPECT_EQ(activity("B1")->getDescription(), described);
    // The typed text was not lost by the Undo: it is a step of its own and can be redone.
    history().Redo();
    EXPECT_EQ(activity("B1")->getDescription(), "After the rename");
    history().Undo();
    // The second of the two undoes the rename, so the activity answers to "A1000" again. An editor
    // still holding "B1" would find nothing to commit to.
    history().Undo();
    ASSERT_NE(activity("A1000"), nullptr);
    type(editor().m_description, "After the rename");
    press(editor().m_enter);
    EXPECT_EQ(activity("A1000")->getDescription(), "After the rename");
    EXPECT_EQ(activity("B1"), nullptr);
}

TEST_F(EditActivityTest, DatesUseTheChosenCalendarAndADeletedOneIsRefused)
{
    select("A1000");
    choose(editor().m_calendar, "7 Day");
    type(editor().m_originalDuration, "7");
    // Seven days from the 8th on a calendar that works every day end on the 14th; with free
    // weekends it would be the 16th. The calendar chosen in the pane counts before it is stored.
    EXPECT_EQ(pickerDay(editor().m_finish), january(14));
    press(editor().m_enter);
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), january(15));
    EXPECT_EQ(schedule().assignedCalendar(activity("A1000"))->name(), "7 Day");
    history().Undo();
    // Undo has to restore the use of the default calendar itself, not assign the calendar that
    // happens to be the default.
    EXPECT_TRUE(schedule().usesDefaultCalendar(activity("A1000")));

    select("A1000");
    choose(editor().m_calendar, "6 Day");
    // Removed straight from the schedule while the pane still has it chosen, so the editor must
    // look the calendar up again instead of relying on its list.
    ASSERT_TRUE(schedule().removeCalendar(schedule().lookupCalendar("6 Day")));
    type(editor().m_description, "On six days");
    EXPECT_FALSE(editor().calendarValid());
    EXPECT_FALSE(editor().m_enter->IsEnabled());
    // The refusal holds for a direct call too, not just through the disabled button. The
    // description typed alongside is not stored either, as a commit is all or nothing.
    EXPECT_FALSE(editor().commit());
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour footings");
}

TEST_F(EditActivityTest, DeletingTheShownActivityEmptiesThePaneWithoutComplaint)
{
    // A1050 runs on its own calendar, which the pane shows; once the activity is gone nothing was edited,
    // so nothing may be committed, refused or reported as missing.
    select("A1050");
    ASSERT_EQ(editor().m_id->GetValue(), "A1050");
    // The answer for the question that deleting asks. It is set beforehand because the event below
    // runs through to the end.
    m_answer = wxYES;
    // Starts before the deletion, so the errors and warnings of the whole sequence are caught.
    LogCapture log;
    wxCommandEvent remove(wxEVT_MENU, ProjectView::ID_EDIT_DELETE);
    m_view->ProcessEvent(remove);
    ASSERT_FALSE(schedule().hasActivity("A1050"));
    EXPECT_FALSE(editor().isLoaded());
    // The deletion is the only step. A second one would mean the pane had committed something for
    // the activity that was going.
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
    // Comparing with an empty list, and not just its size, prints the messages when the check
    // fails.
    EXPECT_EQ(log.messages(google::GLOG_ERROR), std::vector<std::string>{});
    EXPECT_EQ(log.messages(google::GLOG_WARNING), std::vector<std::string>{});
    // Moving the selection on does not paint the windows a first time with the row that goes.
    EXPECT_EQ(log.count("Refresh all windows"), 1u);

    history().Undo();
    ASSERT_NE(activity("A1050"), nullptr);
    EXPECT_EQ(editor().m_id->GetValue(), "A1050");
    // The calendar is assigned beside the activity and not stored in it, so its return with the
    // Undo is checked separately.
    EXPECT_EQ(schedule().assignedCalendar(activity("A1050"))->name(), "7 Day");
    EXPECT_EQ(log.messages(google::GLOG_ERROR), std::vector<std::string>{});
}

TEST_F(EditActivityTest, DeleteCommitsTheTypedEditsBeforeTheActivityGoes)
{
    select("A1000");
    type(editor().m_description, "Typed");
    m_answer = wxYES;
    wxCommandEvent remove(wxEVT_MENU, ProjectView::ID_EDIT_DELETE);
    m_view->ProcessEvent(remove);
    ASSERT_FALSE(schedule().hasActivity("A1000"));
    // Typing and deletion are two steps in that order, so the first Undo brings the activity back
    // with the typed text and the second takes the text back.
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    history().Undo();
    ASSERT_NE(activity("A1000"), nullptr);
    EXPECT_EQ(activity("A1000")->getDescription(), "Typed");
    history().Undo();
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour footings");
}

TEST_F(EditActivityTest, TheNotesTravelWithTheCommit)
{
    select("A1050");
    type(notes().m_notes, "Bring the level and the laser");
    // The notes have a pane of their own, but their typing counts as an edit of the activity and
    // is stored by the same commit as the other fields.
    EXPECT_TRUE(editor().isModified());
    press(notes().m_save);
    EXPECT_EQ(activity("A1050")->getNotes(), "Bring the level and the laser");
    EXPECT_FALSE(notes().m_discard->IsEnabled() && notes().GetNotes() != "Bring the level and the laser");
    history().Undo();
    EXPECT_EQ(activity("A1050")->getNotes(), "Bring the level");
    EXPECT_EQ(notes().GetNotes(), "Bring the level");
}

// The cost-account picker as the resources library installs it: answers with the account it is given.
class PickAccount : public ResourceDialogs {
public:
    // An empty "chosen" plays the user who cancels: the answer is false and the account passed in
    // stays as it was. The counter shows that the picker was asked even then.
    bool assignCostAccount(ProjectView&, wxString const&, boost::uuids::uuid& account) override
    {
        ++asked;
        if (!chosen)
            return false;
        account = *chosen;
        return true;
    }
    // The remaining dialogs are not used here and answer that nothing was changed or created.
    bool editResourceLibrary(ProjectView&, wxWindow*) override { return false; }
    bool editCostAccounts(ProjectView&, wxWindow*) override { return false; }
    ResourceAssignmentPane* createAssignmentPane(ProjectView&, wxWindow*) override { return nullptr; }
    ResourceGraphPane* createUtilizationPane(ProjectView&, wxWindow*) override { return nullptr; }
    boost::optional<boost::uuids::uuid> chosen;
    int asked = 0;
};

TEST_F(EditActivityTest, TheCostAccountComesFromThePicker)
{
    select("A1000");
    std::shared_ptr<CostAccount> const root = schedule().getRootCostAccount();
    ASSERT_TRUE(root);
    // The activity begins on the root account, so the later change to a child account and the Undo
    // can be told apart.
    ASSERT_EQ(activity("A1000")->getCostAccount(), root->getUuid());
    EXPECT_EQ(editor().m_account->GetValue(), "Total Project");
    // Not installed: the user is told.
    press(editor().m_accountButton);
    EXPECT_EQ(m_messages.back(), "Assign to Cost Account: The cost account dialogs are not installed.");

    PickAccount picker;
    // The picker is a local object reached through a shared pointer, so the pointer is cleared
    // again before the test ends.
    viewDialogs().resources = &picker;
    press(editor().m_accountButton);
    // The cancelled picker must leave no edit behind.
    EXPECT_FALSE(editor().isModified());
    picker.chosen = root->children().front()->getUuid();
    press(editor().m_accountButton);
    EXPECT_EQ(picker.asked, 2);
    EXPECT_EQ(editor().m_account->GetValue(), "Concrete");
    EXPECT_TRUE(bold(editor().m_accountLabel));
    press(editor().m_enter);
    EXPECT_EQ(activity("A1000")->getCostAccount(), root->children().front()->getUuid());
    history().Undo();
    EXPECT_EQ(activity("A1000")->getCostAccount(), root->getUuid());
    viewDialogs().resources = nullptr;
}

TEST_F(EditActivityTest, TypingIntoATableColumnStartsTheEdit)
{
    select("A1000");
    auto const layout = m_document->PM()->getActiveLayout();
    std::shared_ptr<Column> duration;
    // The column is looked up by its label in the active layout; the assertion after the loop
    // catches a layout without it.
    for (auto const& column : layout->columns()->getColumns()) {
        if (wxString(column->column->defaultLabel()) == "Original Duration")
            duration = column->column;
    }
    ASSERT_TRUE(duration);
    wxKeyEvent key(wxEVT_CHAR);
    // Both codes are set, as a real character event has them, so it makes no difference which one
    // the editor reads.
    key.m_uniChar = '8';
    key.m_keyCode = '8';
    m_view->setColumn(duration, &key);
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "8");
    // The text was set by the program, but it has to count as the user's typing, or the edit would
    // not be treated as one.
    EXPECT_TRUE(editor().m_originalDuration->IsModified());
    // Eight working days from the 8th are the 8th to the 12th and the 15th to the 17th.
    EXPECT_EQ(pickerDay(editor().m_finish), january(17));
}

// One table says which field edits a column: typing into the column starts the edit there, and Tab in that
// field goes to the table's handler once, while the field keeps the keyboard.
TEST_F(EditActivityTest, EveryEditableColumnLeadsToItsFieldAndTabThereGoesToTheTable)
{
    struct Case {
        std::shared_ptr<Column> column;
        ActivityEditorField field;
        std::function<wxWindow*(EditActivity&)> control;
        wxString typed; // what the field holds after the key '7'; empty where the key is not used
        bool told;      // the key is refused with a message
    };
    // Turns a pointer to a member into a function that returns the control, so text fields, dates
    // and choices fit in one table column.
    auto const text = [](wxTextCtrl* EditActivity::*member) {
        return [member](EditActivity& e) -> wxWindow* { return e.*member; };
    };
    // A date field is made of parts. Its entry is the one that takes the keyboard, so typing and
    // Tab are tested there.
    auto const date = [](DateField* EditActivity::*member) {
        return [member](EditActivity& e) -> wxWindow* { return (e.*member)->entry(); };
    };
    std::vector<Case> const cases = {
        {std::make_shared<IdColumn>(), ActivityEditorField::Id, text(&EditActivity::m_id), "7", false},
        {std::make_shared<DescriptionColumn>(), ActivityEditorField::Description,
         text(&EditActivity::m_description), "7", false},
        {std::make_shared<OriginalDurationColumn>(), ActivityEditorField::OriginalDuration,
         text(&EditActivity::m_originalDuration), "7", false},
        {std::make_shared<BudgetedCostColumn>(), ActivityEditorField::Budget, text(&EditActivity::m_budget),
         "7", false},
        {std::make_shared<CostToDateColumn>(), ActivityEditorField::CostToDate, text(&EditActivity::m_billed),
         "7", false},
        {std::make_shared<ActivityTypeColumn>(), ActivityEditorField::Type,
         [](EditActivity& e) -> wxWindow* { return e.m_type; }, "", false},
        {std::make_shared<RemainingDurationColumn>(), ActivityEditorField::RemainingDuration,
         text(&EditActivity::m_remainingDuration), "7", false},
        // The percent of an activity not started is not typed in: the key is used only by an enabled field,
        // and the user hears that it was not.
        {std::make_shared<OriginalDurationPercentCompleteColumn>(),
         ActivityEditorField::OriginalPercentComplete, text(&EditActivity::m_percentComplete), "", true},
        {std::make_shared<AtCompletionPercentCompleteColumn>(),
         ActivityEditorField::AtCompletionPercentComplete, text(&EditActivity::m_percentComplete), "", true},
        {std::make_shared<PhysicalPercentCompleteColumn>(), ActivityEditorField::PhysicalPercentComplete,
         text(&EditActivity::m_percentComplete), "7", false},
        {std::make_shared<CurrentStartColumn>(), ActivityEditorField::Start, date(&EditActivity::m_start),
         "7", false},
        {std::make_shared<CurrentFinishColumn>(), ActivityEditorField::Finish, date(&EditActivity::m_finish),
         "7", false},
        {std::make_shared<TotalFloatColumn>(), ActivityEditorField::None, nullptr, "", true},
    };
    // Holds one entry for each time the table's handler is called, and the entry tells whether Tab
    // went backwards.
    std::vector<bool> tabs;
    editor().setTabHandler([&tabs](bool back) { tabs.push_back(back); });
    auto const pressTab = [](wxWindow* field, bool back) {
        wxKeyEvent tab(wxEVT_KEY_DOWN);
        tab.m_keyCode = WXK_TAB;
        // Shift makes the Tab go backwards, which the handler receives as true.
        tab.m_shiftDown = back;
        tab.SetEventObject(field);
        field->ProcessWindowEvent(tab);
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.column->defaultLabel());
        select("A1000");
        EXPECT_EQ(activity_editor_field(*c.column), c.field);
        // The yes-or-no question has to agree with the table: a column can be edited exactly when
        // it leads to a field.
        EXPECT_EQ(activity_editor_edits(*c.column), c.field != ActivityEditorField::None);
        wxKeyEvent key(wxEVT_CHAR);
        key.m_uniChar = '7';
        key.m_keyCode = '7';
        tabs.clear();
        m_messages.clear();
        // Plays the table handing over a key typed into the column. This also arms the field's
        // next Tab to go back to the table.
        editor().setColumnFocus(c.column, &key);
        EXPECT_EQ(m_messages.size(), c.told ? 1u : 0u);
        // Total Float has no field. The key changes nothing, and as no edit began from the table,
        // Tab in the editor is not handed over.
        if (!c.control) {
            EXPECT_FALSE(editor().isModified());
            pressTab(editor().m_id, false);
            EXPECT_TRUE(tabs.empty());
            continue;
        }
        wxWindow* const field = c.control(editor());
        // Null for the type choice, which holds no text to compare.
        auto* const typed = dynamic_cast<wxTextCtrl*>(field);
        if (typed != nullptr && !c.typed.empty()) {
            EXPECT_EQ(typed->GetValue(), c.typed);
            EXPECT_TRUE(typed->IsModified());
        }
        // Another field's Tab is its own.
        if (field != editor().m_id) {
            pressTab(editor().m_id, false);
            EXPECT_TRUE(tabs.empty());
        }
        if (c.field == ActivityEditorField::Start || c.field == ActivityEditorField::Finish) {
            // "7" is no date: Tab says so and leaves the keyboard with it, as Enter does.
            m_messages.clear();
            pressTab(field, true);
            EXPECT_TRUE(tabs.empty());
            EXPECT_EQ(m_messages.size(), 1u);
            // The unfinished "7" has to go, or it would still be pending when the next case
            // selects the activity.
            editor().cancel();
            continue;
        }
        pressTab(field, true);
        // Checked before tabs[0] is read: exactly one call, so the Tab was not handled twice.
        ASSERT_EQ(tabs.size(), 1u);
        EXPECT_TRUE(tabs[0]);
        // Once handed over, the field's Tab is the field's again.
        pressTab(field, false);
        EXPECT_EQ(tabs.size(), 1u);
        editor().cancel();
    }
}

} // namespace

