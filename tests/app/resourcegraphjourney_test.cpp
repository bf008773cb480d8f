// The resource graph below the chart on a small display, as a user lays out the window: the graph shown
// with Ctrl+G and a resource picked in its list, the divider between table and chart dragged narrower, then
// every other pane of the View menu shown beside the chart. In the bar chart the graph's list stands under
// the table and the graph under the chart; in the bar chart and in the network view alike a click reaches
// the graph's "Configure..." button (the wheel over the list side scrolls to it) and opens its dialog.
// The graph's own divider dragged moves the table's with it, so that the graph's month lines stay under the
// chart's, as the user sees them on the screen. In the network view, with every pane shown, the graph above
// leaves its list below the header and a row, and the button whole.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include "../support/grabwindow.h"
#include "../view/chartfixture.h"
#include "apptest.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "layout/sightlinesettings.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "resources/configureresourcegraph.h"
#include "resources/resourceutilizationwindow.h"
#include "view/barsplitter.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

namespace {

using journey::placeOf;

// What of the window shows on the display.
wxRect shownOnDisplay(wxWindow const* window)
{
    return journey::shownPart(window, wxDisplay(window).GetClientArea());
}

// The colour of the chart's month lines in the journey's project: no other drawing of the chart or the graph
// uses it.
wxColour const kMonthLines(255, 0, 255);

// Where the month lines stand across the window, as the display shows them: the screen x of each column of
// the window's pixels in the lines' colour over at least a quarter of its height.
std::vector<int> monthLinesOn(wxWindow* window)
{
    std::vector<int> found;
    cairo_surface_t* const surface = grab_window(window);
    if (surface == nullptr)
        return found;
    int const width = cairo_image_surface_get_width(surface);
    int const height = cairo_image_surface_get_height(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    auto near = [](int one, int other) { return std::abs(one - other) < 48; };
    int const left = window->ClientToScreen(wxPoint(0, 0)).x;
    for (int x = 0; x < width; ++x) {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            std::uint32_t const pixel = *reinterpret_cast<std::uint32_t const*>(data + y * stride + x * 4);
            if (near((pixel >> 16) & 0xff, kMonthLines.Red()) &&
                near((pixel >> 8) & 0xff, kMonthLines.Green()) && near(pixel & 0xff, kMonthLines.Blue()))
                ++count;
        }
        if (count * 4 >= height)
            found.push_back(left + x);
    }
    cairo_surface_destroy(surface);
    return found;
}

std::string listed(std::vector<int> const& xs)
{
    std::string text;
    for (int x : xs)
        text += " " + std::to_string(x);
    return text.empty() ? " none" : text;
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
        // The chart's month lines, solid, in a colour of their own.
        SightlineSettings lines = project.getActiveLayout()->sightlineSettings();
        lines.majorShown = false;
        lines.minorShown = true;
        lines.minorUnit = schedule::Months;
        lines.minorSpread = 1;
        lines.minorLineType = "Solid";
        lines.minorColour = kMonthLines;
        project.getActiveLayout()->setSightlineSettings(lines);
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

    // The user shows the resource graph with Ctrl+G from the table and picks Crew in its list.
    void showCrewsGraph()
    {
        realinput::focusTopLevel(m_window);
        ASSERT_TRUE(realinput::focus(m_view->m_listView));
        realinput::press('G', wxMOD_CONTROL);
        ASSERT_TRUE(m_view->resourceGraphShown());
        journey::selectOnly(m_pane->list(), "Crew");
        ASSERT_TRUE(m_pane->getSelectedResource());
        realinput::settle(20);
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
    ASSERT_NO_FATAL_FAILURE(showCrewsGraph());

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

// The user drags the graph's own divider, narrower and back wider: the table's divider follows it, and the
// month lines the graph draws stand under the chart's on the screen.
TEST_F(ResourceGraphJourney, DraggingTheGraphsDividerMovesTheTablesAndKeepsTheMonthLinesUnderTheCharts)
{
    ASSERT_NO_FATAL_FAILURE(showCrewsGraph());

    BarSplitter& divider = *m_view->m_barSplitter;
    for (int by : {-120, 60}) {
        SCOPED_TRACE(by < 0 ? "narrower" : "wider");
        int const before = m_pane->GetSashPosition();
        int const middle = before + m_pane->GetSashSize() / 2;
        wxPoint const from = m_pane->ClientToScreen(wxPoint(middle, m_pane->GetClientSize().y / 2));
        realinput::drag(from, from + wxSize(by, 0));
        realinput::settle(30);
        ASSERT_NEAR(m_pane->GetSashPosition(), before + by, 2) << "the graph's divider was not dragged";
        EXPECT_EQ(divider.GetSashPosition(), m_pane->GetSashPosition())
            << "the table's divider " << placeOf(m_view->m_listView) << " did not follow the graph's "
            << placeOf(m_pane->listSide());

        std::vector<int> const chart = monthLinesOn(m_view->m_visualWindow);
        std::vector<int> const graph = monthLinesOn(m_pane->graphWindow());
        ASSERT_FALSE(graph.empty()) << "the graph " << placeOf(m_pane->graphWindow())
                                    << " shows no month line";
        for (int x : graph) {
            bool const under =
                std::any_of(chart.begin(), chart.end(), [x](int line) { return std::abs(line - x) <= 2; });
            EXPECT_TRUE(under) << "the graph's month line at x " << x
                               << " stands under none of the chart's:" << listed(chart)
                               << " (the graph's:" << listed(graph) << ")";
        }
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

// The network view with the graph and every pane shown, the view switched before the panes are shown and
// after: the graph stands above its list and lets the wheel over the list side bring the list's header and a
// row, and the "Configure..." button, whole into view.
TEST_F(ResourceGraphJourney, InTheNetworkViewTheGraphLeavesItsListAndButtonWholeWithEveryPaneShown)
{
    ASSERT_NO_FATAL_FAILURE(showCrewsGraph());
    // Activity Codes F3, Predecessors F5, Successors F6, Task Notes F8, then Resource Assignments and User
    // Defined Fields from the View menu: shown, and hidden again by the same keys and items.
    auto toggleEveryPane = [this] {
        for (int key : {WXK_F3, WXK_F5, WXK_F6, WXK_F8})
            realinput::press(key);
        for (int item : {1071, 1075})
            command(item);
        realinput::settle(30);
    };
    auto toNetwork = [this] {
        realinput::press('D', wxMOD_CONTROL);
        realinput::settle(30);
        ASSERT_EQ(m_view->getLayoutStyle(), NETWORK_VIEW);
    };

    wxRect const area = wxDisplay(m_window).GetClientArea();
    wxWindow* const side = m_pane->listSide();
    wxListView* const list = m_pane->list();
    wxButton* const button = m_pane->configureButton();
    // The wheel over the list side, towards the window, until it shows or twelve notches are turned.
    auto wheelUntil = [&](wxWindow* window, auto shows) {
        for (int notch = 0; notch < 12 && !shows() && !shownOnDisplay(side).IsEmpty(); ++notch) {
            wxRect const shown = shownOnDisplay(side);
            realinput::wheel(wxPoint(shown.x + shown.width / 2, shown.y + shown.height / 2),
                             window->GetScreenRect().GetBottom() > shown.GetBottom() ? 1 : -1);
        }
    };
    for (bool const panesFirst : {false, true}) {
        SCOPED_TRACE(panesFirst ? "the panes shown, then the network view"
                                : "the network view, then the panes");
        if (panesFirst) {
            toggleEveryPane();
            ASSERT_NO_FATAL_FAILURE(toNetwork());
        } else {
            ASSERT_NO_FATAL_FAILURE(toNetwork());
            toggleEveryPane();
        }
        ASSERT_TRUE(m_view->isDockPaneShown(pane_user_defined));

        wxRect const graph = shownOnDisplay(m_pane->graphSide());
        SCOPED_TRACE("the graph " + placeOf(m_pane->graphSide()) + ", its list side " + placeOf(side));
        EXPECT_FALSE(graph.IsEmpty()) << "the graph does not show";
        EXPECT_FALSE(graph.Intersects(side->GetScreenRect())) << "the graph lies over its list";
        // The list's header (its first child window) and a row.
        wxRect row;
        ASSERT_TRUE(list->GetItemRect(0, row));
        ASSERT_FALSE(list->GetChildren().empty());
        int const header = list->GetChildren().front()->GetSize().GetHeight();
        auto listShows = [&] {
            wxRect const shown = shownOnDisplay(list);
            return shown.GetHeight() >= header + row.GetHeight() && shown.y == list->GetScreenRect().y;
        };
        wheelUntil(list, listShows);
        EXPECT_TRUE(listShows()) << placeOf(list) << " shows less than its header and a row (shown "
                                 << shownOnDisplay(list).GetHeight() << " px)";
        auto buttonShows = [&] { return shownOnDisplay(button) == button->GetScreenRect(); };
        wheelUntil(button, buttonShows);
        EXPECT_TRUE(buttonShows()) << placeOf(button) << " does not show whole";
        EXPECT_TRUE(area.Contains(m_window->GetScreenRect())) << "the window lies beyond the work area";

        // Back to the bar chart, the panes hidden.
        if (!panesFirst) {
            realinput::press('B', wxMOD_CONTROL);
            toggleEveryPane();
            ASSERT_FALSE(m_view->isDockPaneShown(pane_user_defined));
        }
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
