// The resource graph below the chart on a small display, as a user lays out the window: the graph shown
// with Ctrl+G and a resource picked in its list, the divider between table and chart dragged narrower, then
// every other pane of the View menu shown beside the chart. In the bar chart the graph's list stands under
// the table and the graph under the chart; in the bar chart and in the network view alike a click reaches
// the graph's "Configure..." button (the wheel over the list side scrolls to it) and opens its dialog.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include "../view/chartfixture.h"
#include "apptest.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "resources/configureresourcegraph.h"
#include "resources/resourceutilizationwindow.h"
#include "view/barsplitter.h"
#include "view/projectview.h"

namespace {

using journey::placeOf;

// What of the window shows on the display.
wxRect shownOnDisplay(wxWindow const* window)
{
    return journey::shownPart(window, wxDisplay(window).GetClientArea());
}

// The settings dialog the button opens, cancelled.
struct ConfigureCancelled : wxExpectModalBase<ConfigureResourceGraph, ConfigureCancelled> {
    int OnInvoked(ConfigureResourceGraph*) const override { return wxID_CANCEL; }
};

class ResourceGraphJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/ResourceGraph.qvx";
        ProjectManager project;
        chart::build(project, {5, 4, 3, 2},
                     {{0, 1, Relationship::FinishToStart}, {1, 2, Relationship::FinishToStart}});
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "A1010"));
        // More resources than the list shows at once, each with work to draw.
        ResourceLibrary& resources = activities.resourceLibrary();
        for (char const* name : {"Concrete", "Crane", "Electricians", "Painters", "Welders"}) {
            resources.addResource(std::make_shared<Resource>(
                name, Resource::Labor, "men", 4.0, schedule::Hours, 8.0, currency_t(0), currency_t(0)));
            ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*activities.getActivityPtr("A1020"),
                                                                   resources[name], ResourceAssignment::Total,
                                                                   24.0, ResourceAssignment::Start)));
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        m_window = dynamic_cast<wxFrame*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(m_window, nullptr);
        m_pane = dynamic_cast<ResourceUtilizationWindow*>(m_view->m_resourceWindow);
        ASSERT_NE(m_pane, nullptr);
    }

    // The user turns the wheel over the graph's list side, towards the button, until its middle shows there,
    // and clicks it: the settings dialog opens, and is cancelled.
    void clickConfigure()
    {
        wxWindow* const side = m_pane->listSide();
        wxButton* const button = m_pane->configureButton();
        auto middle = [&] {
            wxRect const rect = button->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        };
        auto reached = [&] {
            return shownOnDisplay(side).Contains(middle()) && shownOnDisplay(button).Contains(middle());
        };
        for (int notch = 0; notch < 12 && !reached() && !shownOnDisplay(side).IsEmpty(); ++notch) {
            wxRect const shown = shownOnDisplay(side);
            realinput::wheel(wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2),
                             middle().y > shown.GetBottom() ? 1 : -1);
        }
        ASSERT_TRUE(reached()) << placeOf(button) << " cannot be reached in " << placeOf(side) << " beside "
                               << placeOf(m_pane->graphSide());
        wxTEST_DIALOG(realinput::clickAt(middle()), ConfigureCancelled());
    }

    std::vector<wxString> m_messages;
    wxFrame* m_window = nullptr;
    ResourceUtilizationWindow* m_pane = nullptr;
};

TEST_F(ResourceGraphJourney, TheGraphsListAndConfigureButtonStayReachableWithEveryPaneShownBesideTheChart)
{
    realinput::focusTopLevel(m_window);
    ASSERT_TRUE(realinput::focus(m_view->m_listView));
    realinput::press('G', wxMOD_CONTROL);
    ASSERT_TRUE(m_view->resourceGraphShown());
    journey::selectOnly(m_pane->list(), "Crew");
    ASSERT_TRUE(m_pane->getSelectedResource());

    // The divider between table and chart dragged by its middle to a narrower table.
    BarSplitter& divider = *m_view->m_barSplitter;
    int const middle = divider.GetSashPosition() + divider.GetSashSize() / 2;
    wxPoint const from = divider.ClientToScreen(wxPoint(middle, divider.GetClientSize().y / 2));
    realinput::drag(from, from - wxSize(divider.GetSashPosition() - 150, 0));
    ASSERT_NEAR(divider.GetSashPosition(), 150, 2) << "the divider was not dragged";
    ASSERT_EQ(m_pane->GetSashPosition(), divider.GetSashPosition()) << "the graph did not follow the table";

    // Activity Codes F3, Predecessors F5, Successors F6, Task Notes F8, then Resource Assignments and User
    // Defined Fields from the View menu.
    for (int key : {WXK_F3, WXK_F5, WXK_F6, WXK_F8})
        realinput::press(key);
    for (int item : {1071, 1075})
        command(item);
    realinput::settle(30);

    // The graph's list under the table, the graph under the chart.
    EXPECT_EQ(m_pane->GetSashPosition(), divider.GetSashPosition())
        << placeOf(m_pane->listSide()) << " is not under the table " << placeOf(m_view->m_listView);
    EXPECT_EQ(m_pane->graphWindow()->GetScreenPosition().x, m_view->m_visualWindow->GetScreenPosition().x)
        << placeOf(m_pane->graphWindow()) << " is not under the chart " << placeOf(m_view->m_visualWindow);
    {
        SCOPED_TRACE("bar chart");
        clickConfigure();
    }
    command(ProjectView::ID_VIEW_NETWORK);
    realinput::settle(30);
    {
        SCOPED_TRACE("network");
        clickConfigure();
    }
    command(ProjectView::ID_VIEW_BARCHART);
    realinput::settle(30);
    EXPECT_EQ(m_pane->GetSashPosition(), divider.GetSashPosition()) << "back in the bar chart";
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
