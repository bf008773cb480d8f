// Journeys through the real main window with schedules the calendars cannot compute: a project whose only
// calendar has no working day opens, draws and is mended in the calendar creator; a constraint date the
// calendar cannot count from is refused where it is typed, and a run that meets one in a file keeps the last
// whole schedule and says, in one message, which activities and why.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "editing/editactivity.h"
#include "folderjourney.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "projectsettings/calendarcreator.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

class ScheduleProblemsJourney : public FolderJourney {
protected:
    ScheduleProblemsJourney() : FolderJourney("schedule-problems") {}

    void SetUp() override
    {
        FolderJourney::SetUp();
        m_previous = journey::keepMessages(m_messages);
    }
    void TearDown() override
    {
        FolderJourney::TearDown();
        setMessageBoxHandler(m_previous);
    }

    // The fixture copied into the journey's folder and opened there as File > Open opens it.
    void open(std::string const& fixture)
    {
        std::string const copy = path(fixture);
        ASSERT_TRUE(wxCopyFile(std::string(QUORVAL_TEST_DATA_DIR) + "/" + fixture, copy, true));
        ASSERT_NO_FATAL_FAILURE(journey::openProject(wxString::FromUTF8(copy), m_document, m_view));
        wxTheApp->Yield(true);
    }
    // The window painted as the display asks it, then the chart, the table and its header drawn offscreen
    // as their paints draw them.
    void paint()
    {
        m_view->m_frame->Refresh();
        m_view->m_frame->Update();
        wxTheApp->Yield(true);
        EXPECT_NO_THROW(m_view->m_visualWindow->renderOffscreen());
        EXPECT_NO_THROW(m_view->m_listView->renderOffscreen());
        EXPECT_NO_THROW(m_view->m_listHeader->renderOffscreen());
    }
    void command(int id)
    {
        journey::command(m_view, id);
        wxTheApp->Yield(true);
    }
    ActivityManager& manager() const { return journey::activities(m_document); }
    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    std::vector<wxString> take()
    {
        std::vector<wxString> taken;
        taken.swap(m_messages);
        return taken;
    }

    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
};

std::string joined(std::vector<wxString> const& messages)
{
    std::string text;
    for (wxString const& message : messages)
        text += message.utf8_string() + "\n---\n";
    return text;
}

TEST_F(ScheduleProblemsJourney, AProjectWhoseOnlyCalendarHasNoWorkingDayDrawsAndIsMendedInTheCalendarCreator)
{
    ASSERT_NO_FATAL_FAILURE(open("no-working-day.qvx"));
    ASSERT_NO_FATAL_FAILURE(paint());
    // Schedule Now: the run is refused in one message that names the calendar, and the window still draws.
    take();
    command(ProjectView::ID_SCHEDULE_NOW);
    std::vector<wxString> const refused = take();
    ASSERT_EQ(refused.size(), 1u) << joined(refused);
    EXPECT_TRUE(refused[0].StartsWith("Scheduling Error: ")) << refused[0];
    EXPECT_NE(refused[0].Find("Calendar \"5 Day\" has no working time"), wxNOT_FOUND) << refused[0];
    ASSERT_NO_FATAL_FAILURE(paint());

    // The calendar creator will not take the calendar back without a working day, and says which it is.
    bool refusedOk = false;
    wxTEST_DIALOG(command(ProjectView::ID_INFO_CALENDARS), Drive<CalendarCreator>([&](CalendarCreator* dialog) {
                      journey::press(dialog, wxID_OK);
                      std::vector<wxString> const said = take();
                      refusedOk = said.size() == 1 && said[0].StartsWith("Cannot Modify Calendars: ") &&
                                  said[0].Contains("\"5 Day\"");
                      EXPECT_TRUE(refusedOk) << joined(said);
                      // Monday to Friday made working again.
                      dialog->m_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                      for (int day = 1; day <= 5; ++day) {
                          dialog->m_weekdays[static_cast<std::size_t>(day)]->SetValue(true);
                          journey::click(dialog->m_weekdays[static_cast<std::size_t>(day)], wxEVT_CHECKBOX);
                      }
                      journey::press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(refusedOk);
    EXPECT_TRUE(m_messages.empty()) << joined(m_messages);
    command(ProjectView::ID_SCHEDULE_NOW);
    EXPECT_TRUE(m_messages.empty()) << joined(m_messages);
    // From the data date, Monday 22 January 2024: three days, then two.
    EXPECT_EQ(activity("A10")->getCurrentStart(), pt::ptime(gr::date(2024, 1, 22)));
    EXPECT_EQ(activity("A20")->getCurrentStart(), pt::ptime(gr::date(2024, 1, 25)));
    ASSERT_NO_FATAL_FAILURE(paint());
}

// Whatever event handler a calendar stops, the program goes on: a command of the user's hears why, a change
// of size (as a paint) only logs.
TEST_F(ScheduleProblemsJourney, ACalendarErrorInAnEventHandlerDoesNotEndTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(open("no-working-day.qvx"));
    wxWindow* const window = m_view->m_visualWindow;
    auto const refuse = [](wxEvent&) { throw schedule::NoWorkingTimeError("Calendar \"5 Day\" has no working time"); };
    constexpr int kProbe = wxID_HIGHEST + 4711;
    window->Bind(wxEVT_MENU, refuse, kProbe);
    window->Bind(wxEVT_SIZE, refuse, kProbe);
    struct Case {
        char const* what;
        std::function<void()> send;
        std::size_t messages;
    } const cases[] = {
        {"a menu command",
         [&] {
             wxCommandEvent event(wxEVT_MENU, kProbe);
             event.SetEventObject(window);
             window->GetEventHandler()->ProcessEvent(event);
         },
         1},
        {"a change of size",
         [&] {
             wxSizeEvent event(window->GetSize(), kProbe);
             event.SetEventObject(window);
             window->GetEventHandler()->ProcessEvent(event);
         },
         0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        take();
        bool thrown = false;
        try {
            c.send();
        } catch (std::exception const&) {
            thrown = true;
        }
        EXPECT_FALSE(thrown);
        std::vector<wxString> const said = take();
        ASSERT_EQ(said.size(), c.messages) << joined(said);
        if (c.messages != 0) {
            EXPECT_NE(said[0].Find("Calendar \"5 Day\" has no working time"), wxNOT_FOUND) << said[0];
        }
    }
    window->Unbind(wxEVT_MENU, refuse, kProbe);
    window->Unbind(wxEVT_SIZE, refuse, kProbe);
}

TEST_F(ScheduleProblemsJourney, AConstraintDateTheCalendarCannotCountFromIsRefusedWhereItIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(open("far-constraint.qvx"));
    take();
    journey::pick(m_view, "A30");
    wxTheApp->Yield(true);
    EditActivity& editor = *m_view->m_editActivity;
    // Constraint "Start no earlier", as the list sends the choice, then 12/31/9999 typed into its date.
    wxChoice* const type = editor.m_constraintType;
    int const item = type->FindString(_("Start no earlier"));
    ASSERT_NE(item, wxNOT_FOUND);
    type->SetSelection(item);
    wxCommandEvent chosen(wxEVT_CHOICE, EditActivity::ID_CONSTRAINT_TYPE);
    chosen.SetEventObject(type);
    chosen.SetInt(item);
    type->GetEventHandler()->ProcessEvent(chosen);
    DateField* const date = editor.m_constraintDate;
    wxString const typed = wxDateTime(31, wxDateTime::Dec, 9999).Format(date->format());
    date->entry()->SetValue(typed);
    ASSERT_TRUE(date->holdsDate()) << typed;
    EXPECT_FALSE(editor.m_enter->IsEnabled());
    // Return in the field: refused with the calendar's reason, and the activity keeps its constraint.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, date->entry()->GetId());
    enter.SetEventObject(date->entry());
    date->entry()->GetEventHandler()->ProcessEvent(enter);
    wxTheApp->Yield(true);
    std::vector<wxString> const said = take();
    ASSERT_EQ(said.size(), 1u) << joined(said);
    EXPECT_TRUE(said[0].StartsWith("Invalid Date: ")) << said[0];
    EXPECT_NE(said[0].Find(typed), wxNOT_FOUND) << said[0];
    EXPECT_NE(said[0].Find("Calendar \"5 Day\""), wxNOT_FOUND) << said[0];
    EXPECT_NE(said[0].Find("1400 to 9999"), wxNOT_FOUND) << said[0];
    EXPECT_EQ(activity("A30")->getConstraint().type, AsSoonAsPossible);
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);

    // A date the calendar counts from is taken.
    date->entry()->SetValue(wxDateTime(5, wxDateTime::Feb, 2024).Format(date->format()));
    EXPECT_TRUE(editor.m_enter->IsEnabled());
    journey::press(&editor, EditActivity::ID_ENTER);
    wxTheApp->Yield(true);
    EXPECT_EQ(activity("A30")->getConstraint().type, StartNoEarlier);
    EXPECT_EQ(activity("A30")->getConstraint().date, pt::ptime(gr::date(2024, 2, 5)));
    for (wxString const& message : m_messages)
        EXPECT_FALSE(message.StartsWith("Invalid Date: ")) << message;
}

TEST_F(ScheduleProblemsJourney, ARunThatCannotDateAnActivityKeepsTheLastScheduleAndSaysWhichAndWhy)
{
    ASSERT_NO_FATAL_FAILURE(open("far-constraint.qvx"));
    take();
    std::map<std::string, journey::ScheduledDates> const before = journey::scheduledDates(manager());
    // The file's schedule, from an earlier data date.
    EXPECT_EQ(activity("A10")->getCurrentStart(), pt::ptime(gr::date(2024, 1, 15)));
    command(ProjectView::ID_SCHEDULE_NOW);
    std::vector<wxString> const said = take();
    ASSERT_EQ(said.size(), 1u) << joined(said);
    EXPECT_TRUE(said[0].StartsWith("Scheduling Error: The schedule has not been computed: ")) << said[0];
    EXPECT_NE(said[0].Find("\nA20: "), wxNOT_FOUND) << said[0];
    EXPECT_NE(said[0].Find("outside the years 1400 to 9999"), wxNOT_FOUND) << said[0];
    EXPECT_NE(said[0].Find("keeps the dates of the last schedule"), wxNOT_FOUND) << said[0];
    // Not one date moved: no mix of this run's dates, the last run's and stand-ins.
    std::map<std::string, journey::ScheduledDates> const after = journey::scheduledDates(manager());
    for (auto const& [id, dates] : before)
        EXPECT_EQ(after.at(id), dates) << id;
    ASSERT_NO_FATAL_FAILURE(paint());
}

} // namespace
