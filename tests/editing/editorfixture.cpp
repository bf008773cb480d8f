/*
 * Builds a small plan in memory, opens it in a project view and turns a test's actions into events
 * on the view's controls. openPlan() has to come first, because the selection helpers and the
 * accessors go through m_view and m_document. The accessors look their object up on each call, so
 * they stay right after an undo or a reopened document. The input helpers run the handlers before
 * they return, so a test can check the outcome on its next line.
 */
#include "editorfixture.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/editactivity.h"
#include "editing/tasknotesdlg.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "tests/support/choosetext.h"
#include "view/activityselection.h"
#include "view/projectview.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// With the default hour this is the midnight that begins the day, so work that fills the 8th to
// the 12th finishes at january(13).
pt::ptime january(int day, int hour)
{
    return pt::ptime(gr::date(2024, 1, day), pt::hours(hour));
}

void make_plan(ProjectManager& project)
{
    project.m_title = "Plan";
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    storepoint->setProjectStart(january(8));
    storepoint->setDataDate(january(17));
    ActivityManager& manager = *storepoint->activityManager();
    auto const accounts = std::make_shared<CostAccount>("Total Project", storepoint->activityManager());
    accounts->children().push_back(std::make_shared<CostAccount>("Concrete", storepoint->activityManager()));
    manager.setRootCostAccount(accounts);
    // The start and duration go through the default calendar, so the finish falls on working time.
    // The start is set first and then locked while the duration is applied, which leaves the
    // finish to move: 5 days from the 8th end at january(13). The remaining duration starts out
    // equal to the full one, as for unstarted work; started activities overwrite it below.
    auto const add = [&](wxString const& id, wxString const& description, Activity::Type type, int days,
                         pt::ptime const& start) {
        Activity activity(id, schedule::Days);
        activity.setDescription(description);
        activity.setType(type);
        CalendarActivity dated(&activity, manager.getDefaultCalendar());
        dated.setCurrentStart(start, StartLocked);
        dated.setOriginalDuration(schedule::BaseSpan(days, schedule::Days), StartLocked);
        activity.setRemainingDuration(schedule::BaseSpan(days, schedule::Days));
        return activity;
    };
    Activity footings = add("A1000", "Pour footings", Activity::Task, 5, january(8));
    // The amount is in thousandths: 1000000 is a budget of 1000.00.
    footings.setCost(currency_t(1000000));
    manager.createActivity(footings);

    Activity walls = add("A1010", "Frame walls", Activity::Task, 10, january(8));
    walls.setActualStart(january(8));
    walls.setRemainingDuration(schedule::BaseSpan(6, schedule::Days));
    manager.createActivity(walls);

    Activity roof = add("A1020", "Roof", Activity::Task, 4, january(8));
    roof.setActualStart(january(8));
    // Four days from the 8th fill the 8th to the 11th, so the finish is the midnight that begins
    // the 12th.
    roof.setActualFinish(january(12));
    roof.setRemainingDuration(schedule::BaseSpan(0, schedule::Days));
    manager.createActivity(roof);

    manager.createActivity(add("A1030", "Handover", Activity::StartMilestone, 0, january(22)));
    manager.createActivity(add("A1040", "Permit", Activity::FinishFlag, 0, january(12)));

    Activity inspect = add("A1050", "Inspect", Activity::Task, 2, january(15, 8));
    inspect.setConstraint(Constraint{MustStartOn, january(15, 8)});
    inspect.setNotes("Bring the level");
    // The calendar is assigned through the pointer the manager returns, since the local object is
    // gone when this function ends.
    Activity const* const stored = manager.createActivity(inspect);
    manager.assignCalendar(stored, manager.lookupCalendar("7 Day"));

    // A code has to exist before its values, and the values before the assignments below. A1030,
    // A1040 and A1050 stay without a code, and no activity gets "South".
    for (auto const& [code, values] :
         {std::pair<wxString, std::vector<wxString>>{"Phase", {"Design", "Build"}},
          {"Area", {"North", "South"}}}) {
        manager.addNewCode(code);
        for (wxString const& value : values)
            manager.addNewValue(code, value);
    }
    manager.assignCode("A1000", "Phase", "Design");
    manager.assignCode("A1010", "Phase", "Build");
    manager.assignCode("A1020", "Phase", "Build");
    manager.assignCode("A1000", "Area", "North");
}

// The base is set up first, so this handler is the one left in place. It reads m_answer when a box
// opens, so a test can change the answer between two boxes.
void EditorFixture::SetUp()
{
    ViewFixture::SetUp();
    setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
        m_messages.push_back(caption + ": " + text);
        return m_answer;
    });
}

// A failed assertion here only leaves this function; the calling test goes on.
void EditorFixture::openPlan()
{
    ProjectManager project;
    make_plan(project);
    ASSERT_NE(open(project), nullptr);
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_view->m_editActivity, nullptr);
}

// The id must be in the plan, as an unknown one would put a null pointer into the selection. The
// view is synchronised last, once the selection is complete.
void EditorFixture::select(wxString const& id)
{
    auto const selection = m_view->getActivitySelection();
    selection->clear();
    selection->insert(activity(id));
    m_view->syncActivitySelection();
}

void EditorFixture::selectNone()
{
    m_view->getActivitySelection()->clear();
    m_view->syncActivitySelection();
}

Activity const* EditorFixture::activity(wxString const& id) const
{
    auto const found = schedule().getActivityPtr(id);
    return found ? *found : nullptr;
}

ActivityManager& EditorFixture::schedule() const
{
    return *m_document->PM()->getActiveLayout()->SP()->activityManager();
}

EditActivity& EditorFixture::editor() const
{
    return *m_view->m_editActivity;
}

TaskNotes& EditorFixture::notes() const
{
    return *m_view->m_taskNotes;
}

wxCommandProcessor& EditorFixture::history() const
{
    return *m_document->GetCommandProcessor();
}

// Replaces the whole text. ChangeValue() sends no event and clears the field's modified flag, so
// MarkDirty() has to follow it, and the single wxEVT_TEXT is sent by hand.
void EditorFixture::type(wxTextCtrl* field, wxString const& text)
{
    field->ChangeValue(text);
    field->MarkDirty();
    wxCommandEvent event(wxEVT_TEXT, field->GetId());
    event.SetEventObject(field);
    event.SetString(text);
    field->GetEventHandler()->ProcessEvent(event);
}

void EditorFixture::choose(wxChoice* choice, wxString const& text)
{
    chooseText(choice, text);
}

// SetValue() raises no event, so the one a click would cause is sent here, with the new state in
// its integer as IsChecked() reads it.
void EditorFixture::tick(wxCheckBox* box, bool ticked)
{
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

void EditorFixture::pick(DateField* picker, pt::ptime const& day)
{
    picker->pick(wx_from_ptime(day));
}

void EditorFixture::press(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Sends the key-down alone, with no character event, so a printable key adds no text to a field.
// Unlike the command events above, a key event does not travel up to the parent windows.
void EditorFixture::key(wxWindow* window, int code, bool control)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.m_controlDown = control;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}
