// Journeys through the real main window around the undo history: Undo and Redo chosen while the activity
// editor holds typed, uncommitted edits; the dates shown with Auto Scheduling on after a calendar change in
// the editor, a paste, an inserted activity and switching it on over a stale schedule, each compared with
// what Schedule Now gives; the Undo of a calendar change after the calendar was removed, saved and reopened;
// and Cancel Update after an update was ended, a second one begun and both steps undone.
#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "../support/fakeclipboard.h"
#include "../support/mouseevents.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/pastedialog.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "manage/beginupdate.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/calendarcreator.h"
#include "tests/commands/projectstate.h"
#include "tests/support/choosetext.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/tablewindows.h"
#include "view/viewclipboard.h"
#include "visualizer/mouseregion.h"

namespace {

using journey::click;
using journey::press;

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

struct PasteAsOfferedInHistory : wxExpectModalBase<PasteDialog, PasteAsOfferedInHistory> {
    int OnInvoked(PasteDialog*) const override { return wxID_OK; }
};

// Begin Update: the data date moved on a week, the storepoint the dialog proposes.
struct BeginAWeekLater : wxExpectModalBase<BeginUpdateDlg, BeginAWeekLater> {
    int OnInvoked(BeginUpdateDlg* dialog) const override
    {
        dialog->picker()->SetValue(wx_from_ptime(pt::ptime(gr::date(2024, 6, 10))));
        return wxID_OK;
    }
};

void chooseInHistory(wxChoice* choice, wxString const& text)
{
    chooseText(choice, text);
}

// What a file does not carry back as it was held: the late-path dates, which are the scheduling run's.
ProjectState historyAsFileKeepsIt(ProjectState state)
{
    static std::regex const latePath(" path=.*? od=");
    for (auto& entry : state)
        entry.second = std::regex_replace(entry.second, latePath, " od=");
    return state;
}

// Lets the toolkit deliver what the display sent.
void spin(int turns)
{
    for (int turn = 0; turn < turns; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

class HistoryJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous =
            setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
                m_captions.push_back(caption);
                m_texts.push_back(text);
                return static_cast<int>(wxYES);
            });
        m_previousClipboard = set_view_clipboard(&m_clipboard);
        m_path = testHome() + "/History.qvx";
        // From Monday 3 June 2024: A1000, seven days on the seven-day calendar (it ends on Sunday 9 June),
        // then A1010, two days on the six-day calendar, then A1020, two days on the default five-day one.
        ProjectManager project;
        project.m_title = "History";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));
        pt::ptime const start(gr::date(2024, 6, 3));
        storepoint->setProjectStart(start);
        storepoint->setDataDate(start);
        storepoint->setProposedDataDate(start);
        struct Planned {
            char const* id;
            int days;
            char const* calendar;
        };
        Activity const* previous = nullptr;
        int step = 0;
        for (Planned const& planned :
             {Planned{"A1000", 7, "7 Day"}, Planned{"A1010", 2, "6 Day"}, Planned{"A1020", 2, nullptr}}) {
            Activity activity(planned.id, schedule::Days);
            activity.setDescription(wxString::Format("Step %d", step++));
            activity.setOriginalDuration(schedule::BaseSpan(planned.days, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(planned.days, schedule::Days));
            Activity const* const created = manager.createActivity(activity);
            if (planned.calendar != nullptr)
                manager.assignCalendar(created, manager.lookupCalendar(planned.calendar));
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart),
                                           false);
            previous = created;
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        command(ProjectView::ID_SCHEDULE_NOW);
        ASSERT_TRUE(m_document->Save());
        m_fixture = captureProject(*m_document->PM());
    }
    void TearDown() override
    {
        journey::closeProject(m_document);
        set_view_clipboard(m_previousClipboard);
        setMessageBoxHandler(m_previous);
    }

    void open()
    {
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        wxGetApp().ProcessPendingEvents();
    }
    // Saves, closes and opens the project again; answers what it held before closing.
    ProjectState saveAndReopen()
    {
        EXPECT_TRUE(m_document->Save());
        ProjectState const saved = historyAsFileKeepsIt(captureProject(*m_document->PM()));
        journey::closeProject(m_document);
        m_document = nullptr;
        open();
        return saved;
    }
    // A menu item of the project frame, as the user picks it.
    Activity const* activity(char const* id) const
    {
        boost::optional<Activity const*> const found = manager().getActivityPtr(id);
        return found ? *found : nullptr;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    EditActivity& editor() const { return *m_view->m_editActivity; }

    // A click on the activity's ID cell in the table.
    void pick(char const* id)
    {
        ListControlView& table = *m_view->m_listView;
        table.renderOffscreen();
        std::shared_ptr<Column> idColumn;
        for (auto const& column : m_view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<IdColumn const*>(column->column.get()) != nullptr)
                idColumn = column->column;
        }
        ASSERT_TRUE(idColumn);
        for (MouseRegion* region : table.regions().regions()) {
            auto* const cell =
                region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
            if (cell == nullptr || cell->m_column != idColumn || cell->m_activity->getId() != id)
                continue;
            drect const r = cell->rect();
            dpoint const p = table.userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
            for (wxMouseEvent event : {mouse::press(static_cast<int>(p.x), static_cast<int>(p.y)),
                                       mouse::release(static_cast<int>(p.x), static_cast<int>(p.y))}) {
                event.SetEventObject(&table);
                table.GetEventHandler()->ProcessEvent(event);
            }
            ASSERT_EQ(m_view->selectedActivities(), std::vector<Activity const*>{activity(id)});
            return;
        }
        FAIL() << "no cell of " << id;
    }
    // Keys pressed on the keyboard, one at a time, into a field of the editor: after its text, or over it.
    void typeInto(wxTextCtrl* field, std::string const& keys, bool over = false)
    {
        wxTopLevelWindow* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(top, nullptr);
        top->Raise();
        // No window manager runs on the test display: the main window takes the keyboard focus itself.
        gdk_window_focus(gtk_widget_get_window(top->GetHandle()), GDK_CURRENT_TIME);
        field->SetFocus();
        for (int turn = 0; turn < 200 && wxWindow::FindFocus() != field; ++turn)
            spin(1);
        ASSERT_EQ(wxWindow::FindFocus(), field);
        if (over)
            field->SelectAll();
        else
            field->SetInsertionPointEnd();
        wxUIActionSimulator keyboard;
        for (char key : keys) {
            wxString const before = field->GetValue();
            ASSERT_TRUE(keyboard.Text(std::string(1, key).c_str()));
            for (int turn = 0; turn < 300 && field->GetValue() == before; ++turn)
                spin(1);
            ASSERT_NE(field->GetValue(), before) << "the key " << key << " did not arrive";
        }
    }
    // The project as shown now equals the project after Schedule Now: nothing left for it to move.
    void expectScheduled(char const* when)
    {
        ProjectState const shown = captureProject(*m_document->PM());
        command(ProjectView::ID_SCHEDULE_NOW);
        EXPECT_TRUE(sameState(captureProject(*m_document->PM()), shown)) << when;
    }
    std::string calendarOf(char const* id) const
    {
        Activity const* const found = activity(id);
        return found == nullptr ? std::string("(gone)") : manager().assignedCalendar(found)->name();
    }
    bool calendarListed(char const* id) const
    {
        auto const& calendars = manager().getCalendars();
        return std::find(calendars.begin(), calendars.end(), manager().assignedCalendar(activity(id))) !=
               calendars.end();
    }

    ProjectState m_fixture;
    std::vector<wxString> m_captions;
    std::vector<wxString> m_texts;
    FakeClipboard m_clipboard;
    wxClipboardBase* m_previousClipboard = nullptr;
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 6, 3), pt::hours(9))};
};

// Delete an activity, pick another, type into its description without Enter, Undo. The typing is committed
// first and the Undo takes it back, outside the step of any other command: the Delete before it stays, Redo
// brings the typing again, and two more Undos bring the project back as it was.
TEST_F(HistoryJourney, UndoWhileTheEditorHoldsTypedEditsKeepsTheHistoryWhole)
{
    pick("A1000");
    m_view->m_listView->SetFocus();
    command(ProjectView::ID_EDIT_DELETE);
    ASSERT_EQ(activity("A1000"), nullptr);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);

    pick("A1010");
    typeInto(editor().m_description, "xyz");
    EXPECT_EQ(editor().m_description->GetValue(), "Step 1xyz");
    EXPECT_TRUE(editor().isModified());
    EXPECT_EQ(activity("A1010")->getDescription(), "Step 1");

    command(wxID_UNDO);
    EXPECT_EQ(activity("A1000"), nullptr);
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    EXPECT_EQ(activity("A1010")->getDescription(), "Step 1");
    EXPECT_FALSE(editor().isModified());
    command(wxID_REDO);
    EXPECT_EQ(activity("A1010")->getDescription(), "Step 1xyz");

    command(wxID_UNDO);
    command(wxID_UNDO);
    ASSERT_NE(activity("A1000"), nullptr);
    ASSERT_EQ(history().GetCurrentCommand(), nullptr);
    EXPECT_TRUE(sameState(m_fixture, captureProject(*m_document->PM())));
    // Nothing is left to undo; Redo deletes again and Undo brings the activity back once more.
    command(wxID_UNDO);
    EXPECT_TRUE(sameState(m_fixture, captureProject(*m_document->PM())));
    command(wxID_REDO);
    EXPECT_EQ(activity("A1000"), nullptr);
    command(wxID_UNDO);
    ASSERT_NE(activity("A1000"), nullptr);
    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(historyAsFileKeepsIt(m_fixture), saved));
    EXPECT_TRUE(sameState(saved, historyAsFileKeepsIt(captureProject(*m_document->PM()))));
}

// Paste, Undo, pick another activity, type into its description without Enter, Redo: the typing is committed
// first and becomes the newest step (the undone paste has nothing left to redo), and one Undo takes it back.
TEST_F(HistoryJourney, RedoWhileTheEditorHoldsTypedEditsKeepsTheHistoryWhole)
{
    pick("A1000");
    command(1039);
    wxTEST_DIALOG(command(1040), PasteAsOfferedInHistory());
    ASSERT_EQ(manager().getActivityCount(), 4u);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    command(wxID_UNDO);
    ASSERT_EQ(manager().getActivityCount(), 3u);

    pick("A1010");
    typeInto(editor().m_description, "xyz");
    EXPECT_TRUE(editor().isModified());

    command(wxID_REDO);
    EXPECT_EQ(manager().getActivityCount(), 3u);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    ASSERT_NE(history().GetCurrentCommand(), nullptr);
    EXPECT_FALSE(history().CanRedo());
    EXPECT_EQ(activity("A1010")->getDescription(), "Step 1xyz");

    command(wxID_UNDO);
    EXPECT_TRUE(sameState(m_fixture, captureProject(*m_document->PM())));
    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(saved, historyAsFileKeepsIt(captureProject(*m_document->PM()))));
}

// With Auto Scheduling on, every change leaves the dates Schedule Now would give: a calendar chosen in the
// editor, its Undo, a paste and an inserted activity. Switching it on over a schedule edited while it was off
// brings the dates up to date at once.
TEST_F(HistoryJourney, AutoSchedulingShowsTheDatesScheduleNowGives)
{
    // Edited with Auto Scheduling off, A1000 takes ten days and the dates after it stay behind.
    pick("A1000");
    typeInto(editor().m_originalDuration, "10", true);
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "10");
    click(editor().m_enter);
    ASSERT_EQ(activity("A1000")->getOriginalDuration().count, 10);
    pt::ptime const behind = activity("A1010")->getCurrentStart();

    command(ProjectView::ID_AUTO_SCHEDULING);
    ASSERT_TRUE(m_view->realTimeScheduling());
    EXPECT_NE(activity("A1010")->getCurrentStart(), behind)
        << "switching Auto Scheduling on scheduled nothing";
    expectScheduled("switched on");

    // Seven days on five working days a week: the finish leaves Sunday 9 June behind.
    command(wxID_UNDO);
    expectScheduled("duration undone");
    ASSERT_EQ(activity("A1000")->getCurrentFinish(), pt::ptime(gr::date(2024, 6, 10)));
    pick("A1000");
    chooseInHistory(editor().m_calendar, "5 Day");
    click(editor().m_enter);
    ASSERT_EQ(calendarOf("A1000"), "5 Day");
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), pt::ptime(gr::date(2024, 6, 12)));
    expectScheduled("calendar chosen");
    command(wxID_UNDO);
    ASSERT_EQ(calendarOf("A1000"), "7 Day");
    expectScheduled("calendar undone");

    pick("A1020");
    command(1039);
    wxTEST_DIALOG(command(1040), PasteAsOfferedInHistory());
    ASSERT_EQ(manager().getActivityCount(), 4u);
    expectScheduled("pasted");

    pick("A1010");
    command(1085);
    ASSERT_EQ(manager().getActivityCount(), 5u);
    expectScheduled("inserted");
    EXPECT_TRUE(m_view->realTimeScheduling());
}

// A1010 moved from "6 Day" to "7 Day" in the editor, "6 Day" removed in Info > Calendars, then Undo: the
// activity is never put back on the calendar that is gone. It keeps "7 Day", the user is told, and the file
// keeps it too.
TEST_F(HistoryJourney, UndoNeverGivesBackARemovedCalendar)
{
    pick("A1010");
    chooseInHistory(editor().m_calendar, "7 Day");
    click(editor().m_enter);
    ASSERT_EQ(calendarOf("A1010"), "7 Day");
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);

    wxTEST_DIALOG(command(ProjectView::ID_INFO_CALENDARS),
                  Drive<CalendarCreator>([](CalendarCreator* dialog) {
                      long const item = dialog->m_list->FindItem(-1, "6 Day");
                      EXPECT_GE(item, 0);
                      dialog->m_list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                      press(dialog, CalendarCreator::ID_REMOVE);
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    ASSERT_EQ(manager().lookupCalendar("6 Day"), nullptr);
    m_captions.clear();

    command(wxID_UNDO);
    EXPECT_TRUE(calendarListed("A1010")) << "A1010 is on the removed calendar " << calendarOf("A1010");
    EXPECT_EQ(calendarOf("A1010"), "7 Day");
    EXPECT_EQ(m_captions, std::vector<wxString>{"Calendar Removed"});
    EXPECT_TRUE(!m_texts.empty() && m_texts.back().Find("A1010") != wxNOT_FOUND);

    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(saved, historyAsFileKeepsIt(captureProject(*m_document->PM()))));
    EXPECT_EQ(calendarOf("A1010"), "7 Day");
    EXPECT_EQ(manager().lookupCalendar("6 Day"), nullptr);
}

// Begin Update, End Update, Begin Update, Undo, Undo, Cancel Update: the update that the two Undos left
// running is the first one, and Cancel Update cancels it.
TEST_F(HistoryJourney, CancelUpdateCancelsTheUpdateTheUndosLeftRunning)
{
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), BeginAWeekLater());
    ASSERT_TRUE(m_document->PM()->isUpdateMode());
    command(ProjectView::ID_END_UPDATE);
    ASSERT_FALSE(m_document->PM()->isUpdateMode());
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), BeginAWeekLater());
    ASSERT_TRUE(m_document->PM()->isUpdateMode());
    ASSERT_EQ(history().GetCommands().GetCount(), 3u);
    command(wxID_UNDO);
    command(wxID_UNDO);
    ASSERT_TRUE(m_document->PM()->isUpdateMode());
    EXPECT_TRUE(m_view->m_scheduleMenu->IsEnabled(ProjectView::ID_CANCEL_UPDATE));

    command(ProjectView::ID_CANCEL_UPDATE);
    EXPECT_FALSE(m_document->PM()->isUpdateMode());
    EXPECT_TRUE(m_view->m_scheduleMenu->IsEnabled(ProjectView::ID_BEGIN_UPDATE));
    EXPECT_FALSE(m_view->m_scheduleMenu->IsEnabled(ProjectView::ID_CANCEL_UPDATE));
    EXPECT_TRUE(sameState(m_fixture, captureProject(*m_document->PM())));
    // The update's steps can no longer be redone; the first Begin Update can.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_FALSE(history().CanUndo());
    EXPECT_TRUE(history().CanRedo());
    EXPECT_EQ(static_cast<wxCommand*>(history().GetCommands().GetFirst()->GetData())->GetName(),
              "Begin Update");

    ProjectState const saved = saveAndReopen();
    EXPECT_FALSE(m_document->PM()->isUpdateMode());
    EXPECT_TRUE(sameState(saved, historyAsFileKeepsIt(captureProject(*m_document->PM()))));
}

} // namespace
