// The mouse wheel over the drop-downs of the activity editor and of the panes, turned through the display as
// a user turns it while scrolling the window, on a display tall enough that no pane scrolls (1280x1024, the
// window 1280x990): the drop-down under the pointer keeps its value, and the click on another activity that
// follows enters nothing. Each drop-down is turned both ways, with the keyboard in the table. The month
// calendar of the Calendar Creator keeps its month and its day under the wheel in the same way.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/calctrl.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/generic/calctrlg.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "../view/chartfixture.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "onscreen.h"
#include "projectsettings/calendarcreator.h"
#include "realinput.h"
#include "view/activitycodeselector.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/tablewindows.h"

namespace {

template <typename Kind> void descendantsOf(wxWindow* window, std::vector<Kind*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* const kind = dynamic_cast<Kind*>(child); kind != nullptr && child->IsShownOnScreen())
            found.push_back(kind);
        descendantsOf(child, found);
    }
}

// What the drop-down shows.
wxString shownValue(wxWindow* control)
{
    if (auto* const combo = dynamic_cast<wxComboBox*>(control))
        return combo->GetValue();
    if (auto* const choice = dynamic_cast<wxChoice*>(control))
        return choice->GetStringSelection();
    return wxString();
}

class ValueWheelJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/ValueWheel.qvx";
        ProjectManager project;
        chart::build(project, {15, 4, 3}, {{0, 1, Relationship::FinishToStart}});
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        ASSERT_TRUE(activities.addNewCode("Phase"));
        ASSERT_TRUE(activities.assignCode("A1000", "Phase", "Design"));
        ASSERT_TRUE(activities.assignCode("A1010", "Phase", "Build"));
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "A1000"));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        m_window = dynamic_cast<wxFrame*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(m_window, nullptr);
        m_size = m_window->GetRect();
        wxRect const area = wxDisplay(m_window).GetClientArea();
        m_window->SetSize(wxRect(area.GetTopLeft(), wxSize(1280, 990)));
        // View > Activity Codes and Resource Assignments.
        command(1084);
        command(1071);
        realinput::focusTopLevel(m_window);
        realinput::settle(30);
        ASSERT_TRUE(m_view->isDockPaneShown(pane_code_selector));
        ASSERT_TRUE(m_view->isDockPaneShown(pane_resources));
    }
    void TearDown() override
    {
        if (m_window != nullptr) {
            m_window->SetSize(m_size);
            realinput::settle(5);
        }
        ProjectJourney::TearDown();
    }

    // A click on the activity's ID in the table, as the user selects it.
    void clickActivity(char const* id)
    {
        std::shared_ptr<Column> column;
        for (auto const& shown : m_view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<IdColumn const*>(shown->column.get()) != nullptr)
                column = shown->column;
        }
        ASSERT_TRUE(column);
        wxUIActionSimulator mouse;
        mouse.MouseMove(journey::tableCell(m_view, id, column));
        realinput::settle(5);
        mouse.MouseClick();
        realinput::settle(30);
        std::vector<Activity const*> const selected = m_view->selectedActivities();
        ASSERT_EQ(selected.size(), 1u);
        ASSERT_EQ(selected.front()->getId(), id);
    }

    std::vector<wxString> m_messages;
    wxFrame* m_window = nullptr;
    wxRect m_size;
};

// Each drop-down turned one notch down (and, on another round, up) with the pointer on it, then another
// activity clicked: the drop-down shows what it showed, the activity and the project are as they were.
TEST_F(ValueWheelJourney, TheWheelOverADropDownWithoutTheKeyboardChangesNothing)
{
    struct Case {
        char const* name;
        std::function<wxWindow*()> control;
    };
    EditActivity* const editor = m_view->m_editActivity;
    auto const codeBox = [this]() -> wxWindow* {
        std::vector<CodeCombo*> boxes;
        descendantsOf(m_view->codeSelector(), boxes);
        return boxes.empty() ? nullptr : boxes.front();
    };
    auto const accrual = [this]() -> wxWindow* {
        std::vector<wxChoice*> choices;
        descendantsOf(m_view->dockManager().GetPane(pane_resources).window, choices);
        return choices.empty() ? nullptr : choices.front();
    };
    std::vector<Case> const cases = {
        {"the editor's Type", [editor] { return editor->FindWindow(EditActivity::ID_TYPE); }},
        {"the editor's Calendar", [editor] { return editor->FindWindow(EditActivity::ID_CALENDAR); }},
        {"the editor's constraint",
         [editor] { return editor->FindWindow(EditActivity::ID_CONSTRAINT_TYPE); }},
        {"the Activity Code Editor's value", codeBox},
        {"the Resources pane's Accrue At", accrual},
    };
    wxCommandProcessor* const history = m_document->GetCommandProcessor();
    for (Case const& c : cases) {
        for (int const notch : {1, -1}) {
            SCOPED_TRACE(std::string(c.name) + (notch > 0 ? ", a notch down" : ", a notch up"));
            ASSERT_NO_FATAL_FAILURE(clickActivity("A1000"));
            wxWindow* const control = c.control();
            ASSERT_NE(control, nullptr) << "not shown";
            ASSERT_TRUE(control->IsShownOnScreen());
            ASSERT_GT(dynamic_cast<wxItemContainerImmutable*>(control)->GetCount(), 1u)
                << "nothing to step to";
            ASSERT_FALSE(realinput::keyboardIn(control));
            wxString const shown = shownValue(control);
            std::size_t const steps = history->GetCommands().GetCount();
            wxRect const place = control->GetScreenRect();
            realinput::wheel(wxPoint(place.x + place.width / 2, place.y + place.height / 2), notch);
            EXPECT_EQ(shownValue(control).utf8_string(), shown.utf8_string());
            ASSERT_NO_FATAL_FAILURE(clickActivity("A1010"));
            EXPECT_EQ(history->GetCommands().GetCount(), steps) << "the click entered a change";
            EXPECT_FALSE(m_document->IsModified());
            Activity const* const task = *manager().getActivityPtr("A1000");
            EXPECT_EQ(task->getType(), Activity::Task);
            EXPECT_EQ(task->getOriginalDuration().count, 15);
            EXPECT_EQ(task->getConstraint().type, AsSoonAsPossible);
            EXPECT_EQ(manager().resourceLibrary().assignments(task).front().accrual(),
                      ResourceAssignment::Start);
        }
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

// Info > Calendars…, a calendar picked in the list: one notch each way over the month calendar, which has not
// the keyboard, leaves it on the day it showed (the day the button under it acts on).
TEST_F(ValueWheelJourney, TheWheelOverTheCalendarCreatorsMonthChangesNothing)
{
    wxTEST_DIALOG(
        command(ProjectView::ID_INFO_CALENDARS), OnScreen<CalendarCreator>([](CalendarCreator* dialog) {
            realinput::focusTopLevel(dialog);
            wxGenericCalendarCtrl* const month = dialog->m_month;
            // The user picks the calendar to edit in the list.
            wxListCtrl* const list = dialog->m_list;
            EXPECT_GT(list->GetItemCount(), 0);
            list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            realinput::settle();
            EXPECT_TRUE(month->IsEnabled());
            EXPECT_TRUE(realinput::focus(list));
            EXPECT_FALSE(realinput::keyboardIn(month));
            wxDateTime const shown = month->GetDate();
            wxRect const place = month->GetScreenRect();
            for (int const notch : {1, -1}) {
                SCOPED_TRACE(notch > 0 ? "a notch down" : "a notch up");
                realinput::wheel(wxPoint(place.x + place.width / 2, place.y + place.height / 2), notch);
                EXPECT_EQ(month->GetDate().FormatISODate().utf8_string(),
                          shown.FormatISODate().utf8_string());
            }
            return static_cast<int>(wxID_CANCEL);
        }));
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
