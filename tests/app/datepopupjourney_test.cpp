// The calendar that drops down from a date field of a dialog, walked with the keys through the display as a
// user presses them, in every dialog of the menus that has a date: Escape in the open calendar closes only the
// calendar (the dialog and what was typed into it stay), Tab and Shift+Tab close it and move on to the next or
// previous control as they do from the closed field, Enter on a day and a day clicked after Page Up choose it
// and leave the keyboard in the field, and Escape with no calendar open still cancels the dialog.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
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
    realinput::handled();
    mouse.MouseClick();
    realinput::handled();
}

// The window the keyboard is in, as the display says: the innermost window whose native part holds the
// focus of the dialog. (The toolkit's own answer lags behind for a control made of several native parts, such
// as a choice, and after a pop-up.)
wxWindow* keyboardWindow(wxWindow* top)
{
    GtkWidget* const focused = gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    if (focused == nullptr)
        return nullptr;
    wxWindow* found = nullptr;
    std::function<void(wxWindow*)> const walk = [&](wxWindow* window) {
        for (wxWindow* const child : window->GetChildren()) {
            GtkWidget* const widget = child->GetHandle();
            if (widget != nullptr && (widget == focused || gtk_widget_is_ancestor(focused, widget))) {
                found = child;
                walk(child);
                return;
            }
        }
    };
    walk(top);
    return found;
}

// The name of the window's class, for a message.
std::string className(wxWindow const* window)
{
    return window != nullptr ? wxString(window->GetClassInfo()->GetClassName()).utf8_string() : "nothing";
}

// What a user does with the calendar of the field, key by key, ending with Escape in the field itself; the
// dialog must be open at the start. Where the dialog has a text typed before, it must stay as typed.
void walkTheCalendar(wxDialog* dialog, DateField* field, wxTextCtrl const* typed = nullptr,
                     wxString const& typedText = wxString(), wxWindow const* expectedNext = nullptr,
                     wxWindow const* expectedPrevious = nullptr)
{
    realinput::focusTopLevel(dialog);
    ASSERT_TRUE(field->IsShownOnScreen() && field->IsEnabled());
    ASSERT_TRUE(realinput::focus(field->entry()));
    wxString const before = field->text();

    // A key typed goes to the control the keyboard went to, not into the date.
    auto const keyReaches = [field, &before](wxWindow* control) {
        auto* const text = dynamic_cast<wxTextCtrl*>(control);
        if (text == nullptr || !text->IsEditable())
            return;
        wxString const had = text->GetValue();
        realinput::press('1');
        EXPECT_NE(text->GetValue(), had) << "the key did not reach the " << className(text);
        EXPECT_EQ(field->text(), before) << "the key went into the date";
        text->ChangeValue(had);
    };

    // Where Tab and Shift+Tab take the keyboard from the field with no calendar open.
    realinput::press(WXK_TAB);
    wxWindow* const next = keyboardWindow(dialog);
    ASSERT_TRUE(next != nullptr && next != field && !field->IsDescendant(next))
        << "Tab stayed in the field, in a " << className(next);
    {
        SCOPED_TRACE("Tab from the closed field");
        keyReaches(next);
    }
    ASSERT_TRUE(realinput::focus(field->entry()));
    realinput::press(WXK_TAB, wxMOD_SHIFT);
    wxWindow* const previous = keyboardWindow(dialog);
    ASSERT_TRUE(previous != nullptr && previous != field && !field->IsDescendant(previous))
        << "Shift+Tab stayed in the field, in a " << className(previous);
    {
        SCOPED_TRACE("Shift+Tab from the closed field");
        keyReaches(previous);
    }
    if (expectedNext != nullptr) {
        EXPECT_EQ(next, expectedNext) << "Tab went to a " << className(next);
    }
    if (expectedPrevious != nullptr) {
        EXPECT_EQ(previous, expectedPrevious) << "Shift+Tab went to a " << className(previous);
    }
    ASSERT_TRUE(realinput::focus(field->entry()));

    // Escape in the open calendar closes the calendar only.
    realinput::press(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(field->calendarShown());
    realinput::press(WXK_DOWN);
    realinput::press(WXK_ESCAPE);
    EXPECT_FALSE(field->calendarShown());
    ASSERT_TRUE(dialog->IsShown()) << "Escape in the calendar closed the dialog";
    EXPECT_EQ(field->text(), before);
    EXPECT_TRUE(realinput::keyboardIn(field->entry())) << "the keyboard did not come back to the field";

    // Tab in the open calendar closes it with the field as it was and moves on as Tab from the field does;
    // Shift+Tab moves back.
    for (bool const back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        ASSERT_TRUE(realinput::focus(field->entry()));
        realinput::press(WXK_DOWN, wxMOD_ALT);
        ASSERT_TRUE(field->calendarShown());
        realinput::press(WXK_DOWN);
        realinput::press(WXK_TAB, back ? wxMOD_SHIFT : 0);
        EXPECT_FALSE(field->calendarShown()) << "Tab did nothing";
        EXPECT_EQ(field->text(), before);
        ASSERT_TRUE(dialog->IsShown());
        realinput::settleUntil([&] { return keyboardWindow(dialog) == (back ? previous : next); }, 100);
        wxWindow* const now = keyboardWindow(dialog);
        EXPECT_EQ(now, back ? previous : next)
            << "the keyboard is in a " << className(now) << (field->IsDescendant(now) ? " of the date field" : "")
            << ", not in the " << className(back ? previous : next) << " (the toolkit says "
            << className(wxWindow::FindFocus()) << ")";
        wxWindow* const toolkit = wxWindow::FindFocus();
        EXPECT_FALSE(toolkit != nullptr && (toolkit == field || field->IsDescendant(toolkit)))
            << "the toolkit still has the keyboard in the date field";
        keyReaches(back ? previous : next);
        if (typed != nullptr) {
            EXPECT_EQ(typed->GetValue(), typedText);
        }
    }

    // Enter on the highlighted day chooses it; the keyboard stays in the field.
    ASSERT_TRUE(realinput::focus(field->entry()));
    realinput::press(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(field->calendarShown());
    realinput::press(WXK_DOWN);
    realinput::press(WXK_RETURN);
    EXPECT_FALSE(field->calendarShown()) << "Enter left the calendar open";
    ASSERT_TRUE(dialog->IsShown()) << "Enter in the calendar ended the dialog";
    EXPECT_NE(field->text(), before) << "Enter chose nothing";
    EXPECT_TRUE(realinput::keyboardIn(field->entry())) << "the keyboard left the field after Enter";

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
    EXPECT_TRUE(realinput::keyboardIn(field->entry())) << "the keyboard left the field after the click";
    if (field->calendarShown())
        field->hideCalendar();
    ASSERT_TRUE(dialog->IsShown());
    if (typed != nullptr) {
        EXPECT_EQ(typed->GetValue(), typedText);
    }

    // With no calendar open, Escape cancels the dialog.
    ASSERT_TRUE(realinput::focus(field->entry()));
    realinput::press(WXK_ESCAPE);
    EXPECT_FALSE(dialog->IsShown()) << "Escape in the field did not cancel the dialog";
}

// Activities 10 and 20, 10 leading to 20; the dialog whose calendar is walked is the test's parameter.
class DatePopupJourney : public ProjectJourney, public ::testing::WithParamInterface<int> {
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

// Each dialog with a date field, its own test, so that the dialogs' walks run side by side.
constexpr int kDatePopupDialogs = 6;

TEST_P(DatePopupJourney, EscapeInTheCalendarOfADialogClosesOnlyTheCalendar)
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
             // Ctrl+N, a title, then the calendar of Project Start.
             wxTEST_DIALOG(realinput::press('n', wxMOD_CONTROL), OnScreen<NewProject>([](NewProject* dialog) {
                               realinput::focusTopLevel(dialog);
                               EXPECT_TRUE(realinput::focus(dialog->m_title));
                               realinput::type("Harbour wall");
                               realinput::click(dialog->m_projectStart->entry());
                               walkTheCalendar(dialog, dialog->m_projectStart, dialog->m_title, "Harbour wall",
                                               dialog->m_calendar, dialog->m_description);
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
                               realinput::handled();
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
    static_assert(std::size(dialogs) == kDatePopupDialogs);
    Dialog const& dialog = dialogs[GetParam()];
    SCOPED_TRACE(dialog.name);
    dialog.walk();
    realinput::handled();
    // The dialog was cancelled: no project was made and nothing changed.
    EXPECT_EQ(wxGetApp().m_docManager->GetDocumentsVector().size(), documents);
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DatePopupJourney, ::testing::Range(0, kDatePopupDialogs));

} // namespace
