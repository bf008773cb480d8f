// The main window on a display 600 pixels high, with every pane above the chart shown: the window's lowest
// height stays within the display's work area, the status bar is on the display, the table and the chart
// show at least a row, and no control of a pane lies over another. Runs on a display of its own (see the
// CTest command), 1280 by 600.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include "../view/chartfixture.h"
#include "apptest.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "view/customchildframe.h"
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

class SmallScreenJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler(journey::keepMessages(m_messages));
        m_path = testHome() + "/SmallScreen.qvx";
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

TEST_F(SmallScreenJourney, EveryPaneAboveTheChartFitsAWindowAsHighAsTheDisplay)
{
    wxRect const area = wxDisplay(0u).GetClientArea();
    ASSERT_LE(area.GetHeight(), 600) << "the journey needs a display 600 pixels high";
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    // View > Activity Codes, Predecessors, Successors and Resource Assignments.
    for (int toggle : {1084, 1069, 1070, 1071})
        command(toggle);
    for (char const* pane : {pane_code_selector, pane_predecessors, pane_successors, pane_resources})
        ASSERT_TRUE(m_view->isDockPaneShown(pane)) << pane;
    pick("A1010");

    struct Size {
        int height;
        char const* name;
    };
    // The user drags the window as low as it goes, then makes it as high as the display.
    for (Size const size : {Size{1, "as low as it goes"}, Size{area.GetHeight(), "as high as the display"}}) {
        SCOPED_TRACE(size.name);
        m_window->SetSize(wxRect(area.GetTopLeft(), wxSize(800, size.height)));
        realinput::settle(20);
        m_view->refitPanes();
        realinput::settle(20);

        EXPECT_LE(m_window->GetMinSize().GetHeight(), area.GetHeight()) << "the window's lowest height";
        EXPECT_LE(m_window->GetSize().GetHeight(), area.GetHeight());
        wxStatusBar* const status = m_window->GetStatusBar();
        ASSERT_NE(status, nullptr);
        EXPECT_LE(status->GetScreenRect().GetBottom(), area.GetBottom())
            << "the status bar is off the display";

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
    }
}

} // namespace
