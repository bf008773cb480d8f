// The calendar that drops down from a date field of a dialog, walked with the keys through the display as a
// user presses them, in every dialog of the menus that has a date: Escape in the open calendar closes only the
// calendar (the dialog and what was typed into it stay), Tab closes it, a day clicked after Page Up is chosen
// and closes it, and Escape with no calendar open still cancels the dialog.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/calctrl.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/datefield.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "manage/beginupdate.h"
#include "manage/findcalendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "onscreen.h"
#include "projectsettings/calendarcreator.h"
#include "projectsettings/calendarrecurrence.h"
#include "projectsettings/projectinfo.h"
#include "projectsettings/updateonscheddlg.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;

// A click on the day in the shown month of the calendar, where the user sees it.
void clickDay(wxCalendarCtrlBase* calendar, wxDateTime const& day)
{
    wxSize const size = calendar->GetClientSize();
    wxPoint sum;
    int found = 0;
    for (int y = 0; y < size.y; y += 2) {
        for (int x = 0; x < size.x; x += 2) {
            wxDateTime at;
            if (calendar->HitTest(wxPoint(x, y), &at) == wxCAL_HITTEST_DAY && at.IsSameDate(day)) {
                sum += wxPoint(x, y);
                ++found;
            }
        }
    }
    ASSERT_GT(found, 0) << "the calendar does not show " << day.FormatISODate();
    wxUIActionSimulator mouse;
    mouse.MouseMove(calendar->ClientToScreen(wxPoint(sum.x / found, sum.y / found)));
    realinput::settle(5);
    mouse.MouseClick();
    realinput::settle();
}

// What a user does with the calendar of the field, key by key, ending with Escape in the field itself; the
// dialog must be open at the start.
void walkTheCalendar(wxDialog* dialog, DateField* field)
{
    realinput::focusTopLevel(dialog);
    ASSERT_TRUE(field->IsShownOnScreen() && field->IsEnabled());
    ASSERT_TRUE(realinput::focus(field->entry()));
    wxString const before = field->text();

    // Escape in the open calendar closes the calendar only.
    realinput::press(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(field->calendarShown());
    realinput::press(WXK_DOWN);
    realinput::press(WXK_ESCAPE);
    EXPECT_FALSE(field->calendarShown());
    ASSERT_TRUE(dialog->IsShown()) << "Escape in the calendar closed the dialog";
    EXPECT_EQ(field->text(), before);
    EXPECT_TRUE(realinput::keyboardIn(field->entry())) << "the keyboard did not come back to the field";

    // Tab in the open calendar closes it with the field as it was.
    realinput::press(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(field->calendarShown());
    realinput::press(WXK_TAB);
    EXPECT_FALSE(field->calendarShown()) << "Tab did nothing";
    EXPECT_EQ(field->text(), before);
    ASSERT_TRUE(dialog->IsShown());

    // Page Up, then a click on a day of the month shown: the day is chosen and the calendar closes.
    ASSERT_TRUE(realinput::focus(field->entry()));
    realinput::press(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(field->calendarShown());
    realinput::press(WXK_PAGEUP);
    ASSERT_TRUE(field->calendarShown());
    auto* const calendar = dynamic_cast<wxCalendarCtrlBase*>(field->calendar());
    ASSERT_NE(calendar, nullptr);
    wxDateTime const highlighted = calendar->GetDate();
    wxDateTime const day(highlighted.GetDay() == 10 ? 11 : 10, highlighted.GetMonth(), highlighted.GetYear());
    ASSERT_NO_FATAL_FAILURE(clickDay(calendar, day));
    EXPECT_FALSE(field->calendarShown()) << "the pick left the calendar open";
    EXPECT_EQ(field->text(), day.Format(field->format()));
    if (field->calendarShown())
        field->hideCalendar();
    ASSERT_TRUE(dialog->IsShown());

    // With no calendar open, Escape cancels the dialog.
    ASSERT_TRUE(realinput::focus(field->entry()));
    realinput::press(WXK_ESCAPE);
    EXPECT_FALSE(dialog->IsShown()) << "Escape in the field did not cancel the dialog";
}

// Activities 10 and 20, 10 leading to 20.
class DatePopupJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/DatePopup.qvx";
        ProjectManager project;
        project.m_title = "Date pop-up";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        Activity const* previous = nullptr;
        for (char const* id : {"10", "20"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            Activity const* const created = manager.createActivity(activity);
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart), false);
            previous = created;
        }
        pt::ptime const monday(boost::gregorian::date(2027, 3, 1));
        storepoint->setProjectStart(monday);
        storepoint->setDataDate(monday);
        storepoint->setProposedDataDate(monday);
        ASSERT_TRUE(manager.scheduleActivities(monday, SchedulingOptions()));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(open());
        realinput::focusTopLevel(m_view->m_frame);
    }

    std::vector<wxString> m_messages;
};

TEST_F(DatePopupJourney, EscapeInTheCalendarOfADialogClosesOnlyTheCalendar)
{
    pick("20");
    std::size_t const documents = wxGetApp().m_docManager->GetDocumentsVector().size();
    struct Dialog {
        char const* name;
        std::function<void()> walk;
    };
    Dialog const dialogs[] = {
        {"File > New",
         [this] {
             wxTEST_DIALOG(command(wxID_NEW), OnScreen<NewProject>([](NewProject* dialog) {
                               realinput::focusTopLevel(dialog);
                               EXPECT_TRUE(realinput::focus(dialog->m_title));
                               realinput::type("Harbour wall");
                               walkTheCalendar(dialog, dialog->m_projectStart);
                               return static_cast<int>(wxID_CANCEL);
                           }));
         }},
        {"Info > Calendars > Repeat... (By Date)",
         [this] {
             wxTEST_DIALOG(command(1142), OnScreen<CalendarCreator>([](CalendarCreator* calendars) {
                               wxListCtrl* const list = calendars->m_list;
                               EXPECT_GT(list->GetItemCount(), 0);
                               list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                               realinput::settle();
                               wxTEST_DIALOG(journey::sendButton(*calendars, CalendarCreator::ID_REPEAT),
                                             OnScreen<CalendarRecurrence>([](CalendarRecurrence* dialog) {
                                                 realinput::focusTopLevel(dialog);
                                                 realinput::click(dialog->m_byDate);
                                                 EXPECT_TRUE(dialog->m_byDate->GetValue());
                                                 walkTheCalendar(dialog, dialog->m_until);
                                                 return static_cast<int>(wxID_CANCEL);
                                             }));
                               return static_cast<int>(wxID_CANCEL);
                           }));
         }},
        {"File > Project Info",
         [this] {
             wxTEST_DIALOG(command(1031), OnScreen<ProjectInfo>([](ProjectInfo* dialog) {
                               walkTheCalendar(dialog, dialog->m_dataDate);
                               return static_cast<int>(wxID_CANCEL);
                           }));
         }},
        {"Schedule > Begin Update",
         [this] {
             wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), OnScreen<BeginUpdateDlg>([](BeginUpdateDlg* dialog) {
                               walkTheCalendar(dialog, dialog->picker());
                               return static_cast<int>(wxID_CANCEL);
                           }));
         }},
        {"Schedule > Update on Schedule",
         [this] {
             wxTEST_DIALOG(command(ProjectView::ID_UPDATE_ON_SCHEDULE),
                           OnScreen<UpdateOnSchedDlg>([](UpdateOnSchedDlg* dialog) {
                               walkTheCalendar(dialog, dialog->m_picker);
                               return static_cast<int>(wxID_CANCEL);
                           }));
         }},
        {"Predecessors > Lag to",
         [this] {
             PredSuccPanel* const pane = m_view->predecessorsPanel();
             ASSERT_NE(pane, nullptr);
             ASSERT_EQ(pane->m_grid->GetNumberRows() > 0, true);
             pane->m_grid->SetGridCursor(0, PredSuccPanel::COL_LAG);
             wxTEST_DIALOG(journey::sendButton(*pane, PredSuccPanel::ID_LAG_TO),
                           OnScreen<FindCalendar>([](FindCalendar* dialog) {
                               walkTheCalendar(dialog, dialog->picker());
                               return static_cast<int>(wxID_CANCEL);
                           }));
         }},
    };
    for (Dialog const& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        dialog.walk();
        realinput::settle();
    }
    // Every dialog was cancelled: no project was made and nothing changed.
    EXPECT_EQ(wxGetApp().m_docManager->GetDocumentsVector().size(), documents);
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

} // namespace
