// The main window on a low display: as the start opens it and once a project opens in it, it lies within the
// display's work area, centred on it (on displays of 1280x600, 800x600 and 640x480, each a CTest entry of its
// own). On the 600-pixel display, with the panes above the chart shown through the View menu, the window's
// lowest height stays within the work area, the status bar is on the display, the table and the chart show
// at least a row, and no control of a pane lies over another. On a larger display the same must hold all the
// more.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "../view/chartfixture.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"

namespace {

std::string placeOf(wxWindow const* window)
{
    wxRect const r = window->GetScreenRect();
    return (window->GetClassInfo()->GetClassName() + wxString(" '") + window->GetLabel() +
            wxString::Format("' %d,%d %dx%d", r.x, r.y, r.width, r.height))
        .utf8_string();
}

// Pairs of shown children of one parent (and of their children in turn) whose rectangles meet.
void findOverlaps(wxWindow* window, std::vector<std::string>& found)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel() && child->IsShown() && child->GetSize().GetWidth() > 0 &&
            child->GetSize().GetHeight() > 0)
            shown.push_back(child);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                found.push_back(placeOf(shown[i]) + " over " + placeOf(shown[j]));
        }
        findOverlaps(shown[i], found);
    }
}

std::string asLines(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += "\n  " + line;
    return text;
}

// The main window as this start opened it, then with a project opened in it: within the work area of its
// display and centred on it.
TEST(SmallDisplayStart, TheMainWindowOpensWithinTheWorkAreaAndAProjectOpenedLaterKeepsItThere)
{
    wxFrame* const window = wxGetApp().m_mainFrame;
    ASSERT_NE(window, nullptr);
    wxRect const area = wxDisplay(window).GetClientArea();
    wxRect const first = window->GetScreenRect();
    EXPECT_TRUE(area.Contains(first)) << "the main window " << placeOf(window) << " lies beyond the work area "
                                      << area.x << "," << area.y << " " << area.width << "x" << area.height;
    EXPECT_NEAR(first.x - area.x, area.GetRight() - first.GetRight(), 1) << "not centred across the work area";
    EXPECT_NEAR(first.y - area.y, area.GetBottom() - first.GetBottom(), 1) << "not centred on the work area";

    std::vector<wxString> messages;
    MessageBoxHandler const previous = journey::keepMessages(messages);
    std::string const path = testHome() + "/OpenedLater.qvx";
    {
        ProjectManager project;
        chart::build(project, {5, 4, 3}, {{0, 1, Relationship::FinishToStart}});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    ProjectDocument* document = nullptr;
    ProjectView* view = nullptr;
    journey::openProject(path, document, view);
    realinput::settle(20);
    EXPECT_TRUE(area.Contains(window->GetScreenRect()))
        << "with a project open the main window " << placeOf(window) << " lies beyond the work area";
    EXPECT_LE(window->GetMinSize().GetHeight(), area.GetHeight()) << "the window's lowest height";
    EXPECT_LE(window->GetMinSize().GetWidth(), area.GetWidth()) << "the window's least width";
    journey::closeProject(document);
    setMessageBoxHandler(previous);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

class SmallDisplayJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/SmallDisplay.qvx";
        ProjectManager project;
        chart::build(project, {5, 4, 3, 2},
                     {{0, 1, Relationship::FinishToStart}, {1, 2, Relationship::FinishToStart}});
        // The four codes a new project has, which wrap onto rows of their own in a narrow window.
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        for (wxString const code : {"Project", "Phase", "Responsibility", "Area/Location"})
            activities.addNewCode(code);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        m_window = dynamic_cast<wxFrame*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(m_window, nullptr);
        m_size = m_window->GetRect();
        pick("A1010");
    }
    void TearDown() override
    {
        if (m_window != nullptr) {
            m_window->SetSize(m_size);
            realinput::settle(5);
        }
        ProjectJourney::TearDown();
    }

    std::vector<wxString> m_messages;
    wxFrame* m_window = nullptr;
    wxRect m_size;
};

TEST_F(SmallDisplayJourney, TheWindowWithEveryPaneAboveTheChartFitsTheDisplay)
{
    wxRect const area = wxDisplay(m_window).GetClientArea();
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    // View > Activity Codes, Predecessors, Successors and Resource Assignments.
    for (int toggle : {1084, 1069, 1070, 1071})
        command(toggle);
    for (char const* pane : {pane_code_selector, pane_predecessors, pane_successors, pane_resources})
        ASSERT_TRUE(m_view->isDockPaneShown(pane)) << pane;
    pick("A1010");

    struct Height {
        int height;
        char const* name;
    };
    // The window 800 pixels wide, dragged as low as it goes, then made as high as the display.
    for (Height const size :
         {Height{1, "as low as it goes"}, Height{area.GetHeight(), "as high as the display"}}) {
        SCOPED_TRACE(size.name);
        m_window->SetSize(wxRect(area.GetTopLeft(), wxSize(800, size.height)));
        realinput::settle(20);

        EXPECT_LE(m_window->GetMinSize().GetHeight(), area.GetHeight()) << "the window's lowest height";
        EXPECT_TRUE(area.Contains(m_window->GetScreenRect()))
            << "the window " << placeOf(m_window) << " lies beyond the work area";
        // The project's status bar, at the bottom of its tab.
        wxStatusBar* const status = m_view->m_frame->GetStatusBar();
        ASSERT_NE(status, nullptr);
        wxRect const shown = area.Intersect(m_window->GetScreenRect());
        EXPECT_TRUE(status->IsShown() && shown.Contains(status->GetScreenRect()))
            << "the status bar " << placeOf(status) << " is off the display or the window";

        int const row = static_cast<int>(m_document->PM()->barOrganization().rowBlock());
        ASSERT_GT(row, 0);
        EXPECT_GE(m_view->m_listView->GetClientSize().GetHeight(), row) << "the table shows no row";
        EXPECT_GE(m_view->m_visualWindow->GetClientSize().GetHeight(), row) << "the chart shows no row";

        for (char const* name :
             {pane_code_selector, pane_predecessors, pane_successors, pane_resources, pane_activity_editor}) {
            SCOPED_TRACE(name);
            wxWindow* const pane = m_view->dockManager().GetPane(name).window;
            ASSERT_NE(pane, nullptr);
            EXPECT_GT(pane->GetSize().GetHeight(), 0) << "the pane is not shown";
            std::vector<std::string> overlaps;
            findOverlaps(pane, overlaps);
            EXPECT_TRUE(overlaps.empty()) << "controls lie over each other:" << asLines(overlaps);
        }
        // The panes of a list and buttons show them whole, or scroll up and down to them.
        for (char const* name : {pane_predecessors, pane_successors, pane_resources}) {
            SCOPED_TRACE(name);
            auto* const pane = wxDynamicCast(m_view->dockManager().GetPane(name).window, wxScrolledWindow);
            ASSERT_NE(pane, nullptr) << "the pane cannot scroll";
            wxSize reach = pane->GetClientSize();
            if (pane->GetScrollRange(wxVERTICAL) > pane->GetScrollThumb(wxVERTICAL))
                reach.SetHeight(std::max(reach.GetHeight(), pane->GetVirtualSize().GetHeight()));
            std::vector<std::string> cut;
            for (wxWindow* child : pane->GetChildren()) {
                wxRect rect = child->GetRect();
                rect.SetPosition(pane->CalcUnscrolledPosition(rect.GetPosition()));
                if (child->IsShown() && !wxRect(reach).Contains(rect))
                    cut.push_back(placeOf(child));
            }
            EXPECT_TRUE(cut.empty()) << "the pane " << placeOf(pane) << " cuts:" << asLines(cut);
            // The user scrolls to each button in turn: its middle comes into the pane's view, where a click
            // reaches it.
            int unitX = 0, unitY = 0;
            pane->GetScrollPixelsPerUnit(&unitX, &unitY);
            for (wxWindow* child : pane->GetChildren()) {
                auto* const button = wxDynamicCast(child, wxButton);
                if (button == nullptr || !button->IsShown())
                    continue;
                int const middle = pane->CalcUnscrolledPosition(button->GetRect().GetPosition()).y +
                                   button->GetSize().GetHeight() / 2;
                if (unitY > 0)
                    pane->Scroll(wxDefaultCoord,
                                 std::max(0, middle - pane->GetClientSize().GetHeight() / 2) / unitY);
                realinput::settle(2);
                wxRect const rect = button->GetRect();
                wxPoint const centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
                EXPECT_TRUE(wxRect(pane->GetClientSize()).Contains(centre))
                    << placeOf(button) << " cannot be scrolled to in " << placeOf(pane);
            }
            pane->Scroll(0, 0);
        }
    }
}

} // namespace
