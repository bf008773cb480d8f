/*
 * Drives a real project view through its menu commands and checks the result in the layout, the
 * menus, the splitters and the log. The tests on ViewCommandsTest start with openProject, which
 * writes a small project to disk, opens it and keeps the opened document's active layout; command
 * then sends menu events to the view. Log checks rely on a LogCapture made before the action,
 * because the view announces its updates as info lines. Further tests check the splitter's pure
 * arithmetic, the docking rules of DockManager on a bare frame, and where a floating pane opens.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/splitter.h>

#include "../support/logcapture.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

// Looks at info severity only, so the same text logged as a warning or error does not count.
bool logged(LogCapture const& log, std::string const& text)
{
    return log.contains(google::GLOG_INFO, text);
}

class ViewCommandsTest : public ViewFixture {
protected:
    // Builds a project in memory, saves it and opens the file, so whatever a test needs in the
    // project must be set before the call to open. The default row height of 15 is the base of the
    // fractions in the zoom test.
    void openProject(int activities = 3, int rowHeight = 15)
    {
        ProjectManager project;
        fill_project(project, activities);
        project.getActiveLayout()->customRowSize = rowHeight;
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
        // The layout comes from the opened document: the local project was only the source of the
        // file, and changes to its layout would not reach the view.
        m_layout = m_document->PM()->getActiveLayout();
    }
    // Goes through the view's event handling instead of calling a handler, so the binding of the
    // id is tested too. ProcessEvent is synchronous: the command's direct effects can be checked
    // as soon as this returns.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }

    std::shared_ptr<LayoutData> m_layout;
};

// Zoom moves in steps that leave a row a whole number of units high. From a 15 unit row, zooming
// in gives 17 and then 19, hence 17/15 and 19/15, while one step out from actual size gives 14/15.
// At the bounds 0.2 and 4.0 a further step leaves the zoom as it is.
TEST_F(ViewCommandsTest, ZoomStepsKeepWholeDeviceUnitsPerRow)
{
    openProject();
    LogCapture log;
    command(ProjectView::ID_ZOOM_IN);
    EXPECT_DOUBLE_EQ(m_layout->getRealZoomLevel(), 17.0 / 15.0);
    command(ProjectView::ID_ZOOM_IN);
    EXPECT_DOUBLE_EQ(m_layout->getRealZoomLevel(), 19.0 / 15.0);
    EXPECT_TRUE(logged(log, "Beginning update (zoom in)"));
    EXPECT_TRUE(m_layout->isModified());
    command(ProjectView::ID_ZOOM_ACTUAL);
    EXPECT_DOUBLE_EQ(m_layout->getRealZoomLevel(), 1.0);
    command(ProjectView::ID_ZOOM_OUT);
    EXPECT_DOUBLE_EQ(m_layout->getRealZoomLevel(), 14.0 / 15.0);
    EXPECT_TRUE(logged(log, "Beginning update (zoom out)"));

    // The layout keeps the zoom within its bounds.
    m_layout->setZoomLevel(0.2);
    command(ProjectView::ID_ZOOM_OUT);
    EXPECT_DOUBLE_EQ(m_layout->getRealZoomLevel(), 0.2);
    m_layout->setZoomLevel(4.0);
    command(ProjectView::ID_ZOOM_IN);
    EXPECT_DOUBLE_EQ(m_layout->getRealZoomLevel(), 4.0);
}

// The drawing mode is stored in the view whatever the chart kind, but inNetworkDrawingMode and
// inNetworkEditMode also depend on the layout showing the network.
TEST_F(ViewCommandsTest, TheNetworkModesClearTheSelection)
{
    openProject();
    auto const selection = m_view->getActivitySelection();
    // Something has to be selected first, or the later check for an empty selection would pass
    // without the command doing anything.
    selection->insert(*m_layout->SP()->activityManager()->activitiesBegin());
    command(ProjectView::ID_NETWORK_DRAW_TEXT);
    EXPECT_FALSE(m_view->m_networkEditMode);
    EXPECT_EQ(m_view->m_drawingKind, 2);
    EXPECT_TRUE(selection->empty());
    // A bar-chart layout ignores the mode.
    EXPECT_FALSE(m_view->inNetworkDrawingMode());
    // Set directly on the layout, without the view command, so that only the answer of the mode
    // queries changes and the mode chosen above stays.
    m_layout->currentView = NETWORK_VIEW;
    EXPECT_TRUE(m_view->inNetworkDrawingMode());
    EXPECT_FALSE(m_view->inNetworkEditMode());
    command(ProjectView::ID_NETWORK_EDIT);
    EXPECT_TRUE(m_view->inNetworkEditMode());
}

// With nothing selected, clearing must stay silent; with a loose image selected it sends the hint,
// resets the id to -1 and disables the delete entry again.
TEST_F(ViewCommandsTest, ClearingSelectedObjectsSendsAHintOnlyWhenSomethingWasSelected)
{
    openProject();
    {
        // This capture lives in its own block, so the quiet first call is judged apart from the
        // second one below.
        LogCapture log;
        m_view->clearSelectedObjects();
        EXPECT_FALSE(logged(log, "Beginning update (clear selected objects)"));
    }
    EXPECT_EQ(m_view->setSelectedLooseImage(4), -1);
    EXPECT_TRUE(m_view->m_editMenu->IsEnabled(ProjectView::ID_EDIT_DELETE));
    EXPECT_EQ(m_view->getSelectedLooseImageId(), 4);
    LogCapture log;
    m_view->clearSelectedObjects();
    EXPECT_TRUE(logged(log, "Beginning update (clear selected objects)"));
    EXPECT_EQ(m_view->getSelectedLooseImageId(), -1);
    EXPECT_FALSE(m_view->m_editMenu->IsEnabled(ProjectView::ID_EDIT_DELETE));
    EXPECT_FALSE(m_view->hasSelectedLooseText());
}

TEST_F(ViewCommandsTest, ActivitiesWithoutALineTakeLinesBelowTheOthers)
{
    openProject(7);
    // The count of commands before any assignment; an unchanged count shows that the calls on a
    // bar chart submitted nothing to the command processor.
    std::size_t const done = m_document->GetCommandProcessor()->GetCommands().GetCount();
    // Puts the starting lines back before each assignment, since the one before has filled in the
    // -1 entries. The layout is changed behind the view's back, so the view is then told to
    // reorganise.
    auto const lines = [&] {
        m_layout->replaceNetworkLines({{"A1000", 1}, {"A1010", 2}, {"A1020", 3}, {"A1030", 4},
                                       {"A1040", -1}, {"A1050", -1}, {"A1060", -1}});
        ProjectViewUpdateHints reorganise(UH_REORGANIZE | UH_REFRESH_ALL, "lines");
        m_view->OnUpdate(nullptr, &reorganise);
    };
    // Reads the layout afresh at each call, so it sees the lines after the latest command. An id
    // with no entry makes at() throw, which fails the test.
    auto const line = [&](char const* id) { return m_layout->networkLines.at(id); };

    // A bar chart has no lines to give out.
    lines();
    m_view->assignAllNetworkLinesFlat();
    m_view->assignAllNetworkLinesNewLines();
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), done);
    EXPECT_EQ(line("A1040"), -1);

    command(ProjectView::ID_VIEW_NETWORK);
    lines();
    command(ProjectView::ID_NETWORK_ASSIGN_FLAT);
    EXPECT_EQ(line("A1040"), 5);
    EXPECT_EQ(line("A1050"), 5);
    EXPECT_EQ(line("A1060"), 5);
    EXPECT_EQ(line("A1030"), 4);

    lines();
    command(ProjectView::ID_NETWORK_ASSIGN_NEW_LINES);
    EXPECT_EQ(line("A1040"), 5);
    EXPECT_EQ(line("A1050"), 6);
    EXPECT_EQ(line("A1060"), 7);

    // Collapsing moves the selection onto its lowest line.
    auto const schedule = m_document->PM()->getActiveLayout()->SP()->activityManager();
    auto const selection = m_view->getActivitySelection();
    selection->insert(*schedule->getActivityPtr("A1030"));
    selection->insert(*schedule->getActivityPtr("A1060"));
    command(ProjectView::ID_COLLAPSE_NETWORK_LINES);
    EXPECT_EQ(line("A1030"), 4);
    EXPECT_EQ(line("A1060"), 4);
}

// Going to the network unsplits the bar splitter and enables the text and collapse entries; going
// back restores the split with the list panel as first window and disables them.
TEST_F(ViewCommandsTest, SwitchingTheChartKindAppliesTheLayout)
{
    openProject();
    // Cleared first, so that the modified flag checked at the end can only come from the
    // switching. The layout becomes modified while the document does not.
    m_layout->setModified(false);
    LogCapture log;
    command(ProjectView::ID_VIEW_NETWORK);
    EXPECT_EQ(m_layout->currentView, NETWORK_VIEW);
    EXPECT_FALSE(m_view->m_barSplitter->IsSplit());
    EXPECT_TRUE(m_view->m_insertMenu->IsEnabled(ProjectView::ID_INSERT_TEXT));
    EXPECT_TRUE(m_view->m_editMenu->IsEnabled(ProjectView::ID_COLLAPSE_NETWORK_LINES));
    EXPECT_TRUE(logged(log, "Entering View > Network"));
    EXPECT_TRUE(logged(log, "Beginning update (update layout no creation)"));
    command(ProjectView::ID_VIEW_BARCHART);
    EXPECT_EQ(m_layout->currentView, BAR_CHART_VIEW);
    EXPECT_TRUE(m_view->m_barSplitter->IsSplit());
    EXPECT_EQ(m_view->m_barSplitter->GetWindow1(), static_cast<wxWindow*>(m_view->m_listPanel));
    EXPECT_FALSE(m_view->m_insertMenu->IsEnabled(ProjectView::ID_INSERT_TEXT));
    EXPECT_FALSE(m_view->m_editMenu->IsEnabled(ProjectView::ID_COLLAPSE_NETWORK_LINES));
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_FALSE(m_document->IsModified());
}

// Display settings belong to the layout, so toggling them marks the layout as modified and leaves
// the document unmodified. Hiding completed activities changes which rows exist, hence the extra
// reorganise line in the log.
TEST_F(ViewCommandsTest, DisplayTogglesChangeTheLayoutAndReorganiseWhenActivitiesHide)
{
    openProject();
    LogCapture log;
    command(ProjectView::ID_VIEW_HIDE_COMPLETED);
    EXPECT_TRUE(m_layout->workRemaining());
    EXPECT_TRUE(logged(log, "Beginning update (view > toggle hide completed activities)"));
    EXPECT_TRUE(logged(log, "  Reorganize"));
    command(ProjectView::ID_VIEW_HIDE_COMPLETED);
    EXPECT_FALSE(m_layout->workRemaining());
    EXPECT_TRUE(m_layout->isModified());
    command(ProjectView::ID_VIEW_HIDE_NONCRITICAL);
    EXPECT_TRUE(m_layout->showOnlyCritical());
    // The starting value is read, not assumed, so the check holds whichever way the layout has it
    // at first.
    bool const shown = m_layout->showRelationships;
    command(ProjectView::ID_VIEW_RELATIONSHIPS);
    EXPECT_EQ(m_layout->showRelationships, !shown);
    EXPECT_TRUE(logged(log, "Beginning update (view > toggle relationships)"));
    EXPECT_TRUE(logged(log, "Leaving View > Toggle Relationships"));
    command(ProjectView::ID_VIEW_NONDRIVING);
    EXPECT_TRUE(logged(log, "Leaving View > Toggle Non-Driving Relationships"));
    EXPECT_FALSE(m_document->IsModified());
}

// Hiding the graph stores the sash position as a share of the height, and showing it applies that
// share to the height at that time: 600 of 800 gives 0.75, and 0.75 of 1000 gives 750.
TEST_F(ViewCommandsTest, TheResourceGraphKeepsItsShareOfTheHeight)
{
    openProject();
    // A plain panel takes the place of the resource window. It must be a child of the outer
    // splitter to be split into it, and starts hidden as the graph is not shown yet.
    auto* const graph = new wxPanel(m_view->m_outerSplitter);
    graph->Hide();
    m_view->m_resourceWindow = graph;
    wxSplitterWindow* const outer = m_view->m_outerSplitter;
    m_view->showResourceUtilizationGraph(true);
    ASSERT_TRUE(outer->IsSplit());
    EXPECT_TRUE(m_view->resourceGraphShown());
    EXPECT_TRUE(m_view->m_viewMenu->IsChecked(ProjectView::ID_VIEW_RESOURCE_GRAPH));
    outer->SetSize(outer->GetSize().GetWidth(), 800);
    outer->SetSashPosition(600);
    // The ratio is taken at this point, so the size and sash have to be set before the call and
    // the new height after it.
    m_view->showResourceUtilizationGraph(false);
    EXPECT_FALSE(outer->IsSplit());
    EXPECT_DOUBLE_EQ(m_view->m_resourceGraphRatio, 0.75);
    EXPECT_FALSE(m_layout->resourceGraphShown);
    outer->SetSize(outer->GetSize().GetWidth(), 1000);
    m_view->showResourceUtilizationGraph(true);
    EXPECT_EQ(outer->GetSashPosition(), 750);
}

TEST_F(ViewCommandsTest, TheSashKeepsTheTableWidthInLayoutUnits)
{
    openProject();
    BarSplitter* const splitter = m_view->m_barSplitter;
    ASSERT_TRUE(splitter->IsSplit());
    int const width = m_layout->columns()->getWidth();
    // Three times the table's width leaves room for the sash beyond the table and at zoom 2, so
    // the limits seen below come from the table and not from the window.
    splitter->SetSize(width * 3, 400);

    // A drag past the last column stops at the table's edge, and every change tells the view.
    LogCapture log;
    splitter->SetSashPosition(width + 100);
    // Moving the sash in code is not a drag by the user, so the event that ends a drag is sent by
    // hand.
    wxSplitterEvent dragged(wxEVT_SPLITTER_SASH_POS_CHANGED, splitter);
    dragged.SetSashPosition(width + 100);
    splitter->ProcessWindowEvent(dragged);
    EXPECT_EQ(splitter->GetSashPosition(), width - 1);
    EXPECT_TRUE(logged(log, "Beginning update (sash position changed)"));

    // At zoom 2 the same columns take twice the pixels, and back at 1 the same again.
    splitter->setSashUserSpacePosition(width / 2);
    EXPECT_EQ(splitter->GetSashPosition(), width / 2);
    m_layout->setZoomLevel(2.0);
    splitter->recalculateSashPosition();
    // The halving above is an integer division, so doubling it gives the full width only when the
    // table's width is even.
    EXPECT_EQ(splitter->GetSashPosition(), width);
    m_layout->setZoomLevel(1.0);
    splitter->recalculateSashPosition();
    EXPECT_EQ(splitter->GetSashPosition(), width / 2);
    EXPECT_EQ(m_view->getBarSashPosition(), width / 2);
}

// The splitter has to remember the position in user units and not work it out again from the
// pixels. With a table 300 wide, position 151 at zoom 0.75 is pixel 113, and 113 / 0.75 rounds
// down to 150, one short of where the user left it.
TEST_F(ViewCommandsTest, ZoomActualPutsTheDividerBackWhereTheUserLeftIt)
{
    openProject();
    BarSplitter* const splitter = m_view->m_barSplitter;
    ASSERT_TRUE(splitter->IsSplit());
    int const width = m_layout->columns()->getWidth();
    // The whole table shown; zooms in past a window too narrow for it, and out to sizes that round.
    struct Case {
        int windowWidth;
        int userPosition;
        double zoom;
    };
    for (Case const& c : {Case{width * 3, width - 1, 2.0}, Case{width + width / 2, width - 1, 2.0},
                          Case{width * 3, width - 1, 0.5}, Case{width * 3, width / 2 + 1, 0.75},
                          Case{width * 3, width / 3, 1.5}}) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " " + std::to_string(c.userPosition) + " " +
                     std::to_string(c.zoom));
        // The size comes before the position, because a window too small would limit the sash. In
        // the second case the window is one and a half tables wide: enough at zoom 1, too narrow
        // at zoom 2.
        splitter->SetSize(c.windowWidth, 400);
        m_layout->setZoomLevel(1.0);
        splitter->setSashUserSpacePosition(c.userPosition);
        // The round trip means nothing unless the sash really starts at the asked position, so a
        // miss ends the test here.
        ASSERT_EQ(splitter->GetSashPosition(), c.userPosition);
        m_layout->setZoomLevel(c.zoom);
        splitter->recalculateSashPosition();
        // Never past the zoomed table's edge.
        EXPECT_LE(splitter->GetSashPosition(), BarSplitter::maximumPosition(width, c.zoom, 1.0));
        m_layout->setZoomLevel(1.0);
        splitter->recalculateSashPosition();
        EXPECT_EQ(splitter->GetSashPosition(), c.userPosition);
        EXPECT_EQ(splitter->sashUserSpacePosition(), c.userPosition);
    }
}

// When the column widths change, a sash at the table's edge moves with the edge, and one inside
// the table stays put unless the edge shrinks past it. With 20 less than the width and a column 40
// narrower, the new edge is 41 below the old width, so the sash has to move to it.
TEST_F(ViewCommandsTest, TheSashFollowsATableItShowedWholeAndLeavesANarrowerOneAlone)
{
    openProject();
    BarSplitter* const splitter = m_view->m_barSplitter;
    ASSERT_TRUE(splitter->IsSplit());
    // Shared with the layout, so writing its width changes the table that the view shows.
    std::shared_ptr<ColumnLayout> const description = m_layout->columns()->getColumns().at(1);
    int const descriptionWidth = description->width;
    int const width = m_layout->columns()->getWidth();
    // The sash before the change, in user units (past the table's edge means at it); the change of the
    // description column's width, as a stretch of its header makes it.
    struct Case {
        char const* name;
        int windowWidth;
        int userPosition;
        double zoom;
        int growth;
        int expected; // -1: at the changed table's edge; -2: unmoved
    };
    for (Case const& c : {Case{"whole, grows", width * 3, width, 1.0, 40, -1},
                          Case{"whole, shrinks", width * 3, width, 1.0, -40, -1},
                          Case{"whole at zoom 2, grows", width * 3, width, 2.0, 40, -1},
                          Case{"whole at zoom 0.75, grows", width * 3, width, 0.75, 40, -1},
                          Case{"narrower, grows", width * 3, width / 2, 1.0, 40, -2},
                          Case{"narrower, shrinks", width * 3, width / 2, 1.0, -40, -2},
                          Case{"narrower, shrinks past it", width * 3, width - 20, 1.0, -40, -1}}) {
        SCOPED_TRACE(c.name);
        splitter->SetSize(c.windowWidth, 400);
        m_layout->setZoomLevel(c.zoom);
        splitter->setSashUserSpacePosition(c.userPosition);
        // Read back in pixels after the zoom and any limit are applied; this is what an unmoved
        // sash is compared with.
        int const before = splitter->GetSashPosition();
        description->width = descriptionWidth + c.growth;
        m_view->updateAllViews(UH_REFRESH_COLUMNS | UH_SYNC_SCROLLBARS, "column header stretch");
        int const edge = splitter->maximumDeviceSpacePosition();
        // Works out the edge a second time from plain numbers, so the splitter must have picked up
        // the new column width. For a 300 wide table grown by 40 at zoom 2 that is 679.
        EXPECT_EQ(edge, BarSplitter::maximumPosition(width + c.growth, c.zoom, 1.0));
        EXPECT_EQ(splitter->GetSashPosition(), c.expected == -1 ? edge : before);
        // The original width and zoom are put back and announced, so that the next case starts
        // from the same table.
        description->width = descriptionWidth;
        m_layout->setZoomLevel(1.0);
        m_view->updateAllViews(UH_REFRESH_COLUMNS | UH_SYNC_SCROLLBARS, "column header stretch");
    }

    // A window wide enough for the table but not for the wider one: the sash goes as far as the window lets.
    splitter->SetSize(width + 60, 400);
    splitter->setSashUserSpacePosition(width);
    ASSERT_EQ(splitter->GetSashPosition(), width - 1);
    // The table's edge is now at width + 99 but the window ends at width + 60, so the sash must
    // land between its old place and the edge.
    description->width = descriptionWidth + 100;
    m_view->updateAllViews(UH_REFRESH_COLUMNS | UH_SYNC_SCROLLBARS, "column header stretch");
    EXPECT_GT(splitter->GetSashPosition(), width - 1);
    EXPECT_LT(splitter->GetSashPosition(), splitter->maximumDeviceSpacePosition());
}

// The last position is one pixel inside the scaled width: 300 at zoom 2 gives 599, and an empty
// table gives -1. Conversions round down both ways, so 301 pixels at zoom 2 are 150 units and 301
// units at zoom 1.5 are 451 pixels.
TEST(BarSplitterArithmeticTest, TheTableAtTheZoomLessOnePixel)
{
    EXPECT_EQ(BarSplitter::maximumPosition(300, 1.0, 1.0), 299);
    EXPECT_EQ(BarSplitter::maximumPosition(300, 2.0, 1.0), 599);
    EXPECT_EQ(BarSplitter::maximumPosition(0, 1.0, 1.0), -1);
    EXPECT_EQ(BarSplitter::userSpacePosition(600, 2.0, 1.0), 300);
    EXPECT_EQ(BarSplitter::userSpacePosition(301, 2.0, 1.0), 150);
    EXPECT_EQ(BarSplitter::deviceSpacePosition(300, 2.0, 1.0), 600);
    EXPECT_EQ(BarSplitter::deviceSpacePosition(301, 1.5, 1.0), 451);
}

// A frame with the code selector, the activity editor and the predecessors docked as a view starts them.
class DockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "docks", wxDefaultPosition, wxSize(1000, 800));
        // The manager needs its window before panes are added, and lays them out only at the
        // Update call at the end.
        m_manager.SetManagedWindow(m_frame);
        m_manager.AddPane(new wxPanel(m_frame), wxAuiPaneInfo().Name(pane_view).CenterPane());
        for (DockPaneSetup const& pane : dockPaneSetups()) {
            wxString const name = pane.name;
            // Shown explicitly, because apart from the editor the pane setups start hidden.
            if (name == pane_code_selector || name == pane_activity_editor || name == pane_predecessors)
                m_manager.AddPane(new wxPanel(m_frame), dockPaneInfo(pane).Show(true));
        }
        // Counts the calls, so a test can tell an accepted move of the code selector from a
        // refused one.
        m_manager.m_codeSelectorMoved = [this] { ++m_moved; };
        m_frame->Show();
        m_manager.Update();
    }
    void TearDown() override
    {
        // The manager hooks into the frame's event handling and, as a member, outlives it, so it
        // has to let go before the frame is destroyed.
        m_manager.UnInit();
        m_frame->Destroy();
    }
    // A drop of a pane onto the dock row another pane sits in.
    bool drop(wxString const& moved, wxString const& onto)
    {
        wxAuiPaneInfo& pane = m_manager.GetPane(moved);
        wxAuiPaneInfo const& place = m_manager.GetPane(onto);
        // Both are copies: the manager's own pane entries stay as they are, and one test can try
        // several drops from the same arrangement.
        wxAuiPaneInfo target = pane;
        wxAuiPaneInfo position = pane;
        position.Direction(place.dock_direction).Layer(place.dock_layer).Row(place.dock_row).Position(1);
        return m_manager.ProcessDockResult(target, position);
    }

    wxFrame* m_frame = nullptr;
    DockManager m_manager;
    int m_moved = 0;
};

// The rule works in both directions: nothing joins the row of the code selector or the editor, and
// the code selector cannot join another pane's row. A refused drop must not report a move.
TEST_F(DockTest, TheCodeSelectorAndTheEditorKeepTheirRowsToThemselves)
{
    EXPECT_FALSE(drop(pane_predecessors, pane_code_selector));
    EXPECT_FALSE(drop(pane_predecessors, pane_activity_editor));
    EXPECT_FALSE(drop(pane_code_selector, pane_predecessors));
    EXPECT_EQ(m_moved, 0);

    // An empty side takes the code selector, which then rebuilds its controls.
    wxAuiPaneInfo target = m_manager.GetPane(pane_code_selector);
    wxAuiPaneInfo position = target;
    position.Left().Layer(0).Row(0).Position(0);
    EXPECT_TRUE(m_manager.ProcessDockResult(target, position));
    // An accepted drop writes the new place into target, so this checks more than the return
    // value.
    EXPECT_EQ(target.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(m_moved, 1);
}

// Relies on the order of the setups: index 1 is the editor, the only pane shown at the start, and
// index 4 is a pane that starts floating.
TEST(DockPaneSetupTest, TheEditorDocksOnlyAtTheBottom)
{
    wxAuiPaneInfo const editor = dockPaneInfo(dockPaneSetups()[1]);
    EXPECT_EQ(editor.name, "ae");
    EXPECT_EQ(editor.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_FALSE(editor.IsLeftDockable());
    EXPECT_FALSE(editor.IsRightDockable());
    EXPECT_TRUE(editor.IsShown());
    EXPECT_TRUE(editor.HasPinButton());
    for (std::size_t n = 0; n < dockPaneSetups().size(); ++n) {
        if (n != 1) {
            EXPECT_FALSE(dockPaneInfo(dockPaneSetups()[n]).IsShown()) << dockPaneSetups()[n].name;
        }
    }
    EXPECT_TRUE(dockPaneInfo(dockPaneSetups()[4]).IsFloating());
}

// A floating pane opens beside the point, on the side where it fits, within the area as far as it fits there.
TEST(DockPaneSetupTest, AFloatingPaneOpensBesideItsPointWithinTheArea)
{
    wxRect const area(100, 50, 800, 600);
    wxSize const pane(250, 160);
    struct Case {
        char const* where;
        wxPoint point;
        wxPoint expected;
    };
    // The pane keeps 16 pixels from the point. From x 300 it opens at 316; from x 800 it would end
    // at 1066, past the area's right edge at 900, so it goes to the left: 800 - 16 - 250 = 534.
    // Likewise from y 600 it goes above: 600 - 16 - 160 = 424.
    Case const cases[] = {
        {"room below and to the right", {300, 200}, {316, 216}},
        {"near the right edge", {800, 200}, {534, 216}},
        {"near the bottom", {300, 600}, {316, 424}},
        {"near both", {850, 620}, {584, 444}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(floatingPaneBeside(area, c.point, pane), c.expected) << c.where;
        EXPECT_TRUE(area.Contains(wxRect(floatingPaneBeside(area, c.point, pane), pane))) << c.where;
    }
    // Room on neither side of the point: as far inside as it goes.
    EXPECT_EQ(floatingPaneBeside(wxRect(100, 50, 300, 200), wxPoint(250, 150), pane), wxPoint(150, 90));
    // Larger than the area: its top left corner stays inside.
    EXPECT_EQ(floatingPaneBeside(wxRect(0, 0, 200, 100), wxPoint(100, 50), pane), wxPoint(0, 0));
}

} // namespace
