/*
 * Opens filled projects in a real view and checks that its windows agree on where they are
 * scrolled, how they are zoomed and what they draw. The layout holds a scroll position for each
 * chart kind; tests write it there through the canvas or send scroll and key events, then compare
 * the canvas, the table, the column header and the timescale. A stored position or zoom is usually
 * followed by updateAllViews with UH_SYNC_SCROLLBARS, which brings the canvas to it. The
 * copy-target and tier tests need no view and call their functions directly.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/copycolumns.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "liborvek/src/stage.h"
#include "visualizer/mouseregion.h"
#include "visualizer/timescale.h"
#include "viewfixture.h"

namespace {

// Base of the tests that need a view. Nothing is opened in advance, so a test calls openProject,
// or opens its own project and sets m_layout, before it touches the view.
class ChartWindowsTest : public ViewFixture {
protected:
    // Builds a project with the given number of activities, opens it and gives the parent a fixed
    // client size, so that the number of visible rows and columns does not depend on a default
    // window size.
    void openProject(int activities)
    {
        ProjectManager project;
        fill_project(project, activities);
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
        // Taken from the document's own manager and not from the local project, which ends with
        // this function. Zooms and tier changes made through it are therefore those the open view
        // works with.
        m_layout = m_document->PM()->getActiveLayout();
    }
    std::shared_ptr<LayoutData> m_layout;
};

// Header and table must turn the same device x into the same user x. With the pane scrolled by 40,
// device 0 is user 40 in both, and hit regions are looked up in user coordinates after that
// conversion.
TEST_F(ChartWindowsTest, TableAndHeaderPaintAndHitTheSameColumnsWhenThePaneScrolls)
{
    openProject(5);
    // A table pane narrower than its columns, scrolled to the right by 40 pixels.
    m_view->m_barSplitter->setSashUserSpacePosition(150);
    settle();
    wxScrolledWindow* const pane = m_view->m_listPanel;
    pane->Scroll(40, 0);
    int scrolled = 0;
    pane->CalcUnscrolledPosition(0, 0, &scrolled, nullptr);
    ASSERT_EQ(scrolled, 40);
    ListHeaderWindow* const header = m_view->m_listHeader;
    ListControlView* const table = m_view->m_listView;
    EXPECT_DOUBLE_EQ(header->deviceToUser(dpoint{0, 0}).x, 40.0);
    EXPECT_DOUBLE_EQ(table->deviceToUser(dpoint{0, 0}).x, 40.0);
    EXPECT_DOUBLE_EQ(table->userToDevice(dpoint{40, 0}).x, 0.0);
    // Both windows are painted before their regions are searched, so that the lookups below work
    // on what was drawn at the scrolled position.
    header->renderOffscreen();
    table->renderOffscreen();

    auto const& first = m_layout->columns()->getColumns().front();
    // A device x five pixels into the second column. With a first column 100 wide this is 65,
    // which the scroll of 40 turns into user 105.
    int const secondLeft = first->width - 40 + 5;
    auto const* heading = dynamic_cast<MR_ColumnHeader*>(
        header->regions().findIntersectingRegion(header->deviceToUser(dpoint{double(secondLeft), 5}), MR_COLUMNHEADER));
    ASSERT_NE(heading, nullptr);
    int const rowY = static_cast<int>(m_document->PM()->barOrganization().getVerticalLineHeight(0) * 1.5);
    auto const* cell = dynamic_cast<MR_ColumnCell*>(
        table->regions().findIntersectingRegion(table->deviceToUser(dpoint{double(secondLeft), double(rowY)}), MR_COLUMNCELL));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(heading->m_column->column, cell->m_column);
    // Without this the test would also pass if both windows ignored the scroll and hit the first
    // column together.
    EXPECT_NE(heading->m_column, first);
}

// Bar chart and network each have a stored position. Storing one for the kind not on show must
// leave the visible chart alone until the view switches to it.
TEST_F(ChartWindowsTest, EachChartKindKeepsItsScrollPosition)
{
    openProject(200);
    // Columns four times as wide, so that the window shows few enough of them to scroll sideways.
    m_layout->setZoomLevel(4.0, BAR_CHART_VIEW);
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    // There are at least ten rows more than activities, so the canvas can scroll past the last
    // one.
    EXPECT_GE(canvas->GetRowCount(), 210u);
    canvas->setScrollUnitsVert(50, BAR_CHART_VIEW);
    canvas->setScrollUnitsHoriz(7, BAR_CHART_VIEW);
    // Stored while the bar chart is showing. It becomes visible only after the switch to the
    // network below, where the first row is 3.
    canvas->setScrollUnitsVert(3, NETWORK_VIEW);
    m_view->updateAllViews(UH_SYNC_SCROLLBARS, "restore");
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), 50u);
    EXPECT_EQ(canvas->GetVisibleColumnsBegin(), 7u);
    // The rows above the first visible one, each a bar-chart row high.
    int const row = canvas->OnGetRowHeight(0);
    // A plain product is enough here because the project has no bands and its rows are equally
    // high. A column is 15 pixels at zoom 1 and so 60 at zoom 4, which makes 420 pixels for 7
    // columns.
    EXPECT_EQ(canvas->getScrollPixelsVert(), 50 * row);
    EXPECT_EQ(canvas->getScrollPixelsHoriz(), 7 * 60);
    // User coordinates are the scrolled pixels divided by the zoom: 420 / 4 = 105 across, and the
    // row offset is divided by 4 in the same way.
    dpoint const corner = canvas->deviceToUser(dpoint{0, 0});
    EXPECT_DOUBLE_EQ(corner.x, 105.0);
    EXPECT_DOUBLE_EQ(corner.y, 50.0 * row / 4.0);

    wxCommandEvent network(wxEVT_MENU, ProjectView::ID_VIEW_NETWORK);
    m_view->ProcessEvent(network);
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), 3u);
    wxCommandEvent bars(wxEVT_MENU, ProjectView::ID_VIEW_BARCHART);
    m_view->ProcessEvent(bars);
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), 50u);
    EXPECT_EQ(canvas->getScrollUnitsVert(BAR_CHART_VIEW), 50u);
    // A stored row beyond the rows there are reads as the last one.
    canvas->setScrollUnitsVert(100000, BAR_CHART_VIEW);
    // The limit is applied on reading, without a view update in between: 100000 comes back as the
    // index of the last row.
    EXPECT_EQ(canvas->getScrollUnitsVert(BAR_CHART_VIEW), canvas->GetRowCount() - 1);
}

TEST_F(ChartWindowsTest, TheOffsetOfTheFirstRowFollowsEveryStepAndZoom)
{
    openProject(200);
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    // Adds up the row heights one by one as an independent answer to compare with the canvas's own
    // offset, which may come from sums it has kept.
    auto const walked = [canvas] {
        int total = 0;
        for (std::size_t row = 0; row < canvas->GetVisibleRowsBegin(); ++row)
            total += canvas->OnGetRowHeight(row);
        return total;
    };
    // Two lines down and one up end on row 1. The offset is compared after each event, so an error
    // that a later step would cancel still shows.
    for (auto type : {wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_LINEUP}) {
        wxScrollWinEvent step(type, 0, wxVERTICAL);
        step.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(step);
        EXPECT_EQ(canvas->getScrollPixelsVert(), walked());
    }
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), 1u);
    // With row 1 first, this is the height of row 0 alone, so doubling the zoom must double it
    // exactly.
    int const before = canvas->getScrollPixelsVert();
    // Rows twice as high at twice the zoom: the summed heights are not kept from the old zoom.
    m_layout->setZoomLevel(2.0, BAR_CHART_VIEW);
    m_view->updateAllViews(UH_SYNC_SCROLLBARS, "zoom");
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), 1u);
    EXPECT_EQ(canvas->getScrollPixelsVert(), walked());
    EXPECT_EQ(canvas->getScrollPixelsVert(), 2 * before);
}

// Bands of two levels, one rolled up, among 300 rows: whatever row the canvas is first scrolled to, deep
// down or back up, and after a zoom, the offset of the first row is the sum of the heights of the rows above.
TEST_F(ChartWindowsTest, TheOffsetOfAnyFirstRowIsTheSumOfTheRowsAboveAmongBands)
{
    {
        // The codes and the rolled-up band are set before the project is opened, so the view
        // starts with its bands in place. The block ends the local project, and later lines work
        // through the document.
        ProjectManager project;
        fill_project(project, 300);
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        manager.addNewCode("Phase");
        manager.addNewCode("Area");
        char const* const phases[] = {"Design", "Build", "Commission"};
        char const* const areas[] = {"North", "South"};
        for (int n = 0; n < 300; ++n) {
            // The ids run A1000, A1010 and so on. Number 8 is A1080 with phase Commission (8 % 3 =
            // 2) and area North (8 / 3 = 2, even). Number 7 gets an area but no phase, so
            // activities without a phase are covered too.
            wxString const id = wxString::Format("A%d", 1000 + n * 10);
            if (n % 7 != 0)
                manager.assignCode(id, "Phase", phases[n % 3]);
            manager.assignCode(id, "Area", areas[(n / 3) % 2]);
        }
        project.getActiveLayout()->syncCodes();
        project.getActiveLayout()->rollUp({{"Phase", "Build"}});
        ASSERT_NE(open(project), nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
        m_layout = m_document->PM()->getActiveLayout();
    }
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    // The loop below scrolls to row 200, so that row has to exist even with the activities of one
    // phase hidden.
    ASSERT_GT(m_document->PM()->barOrganization().rows().size(), 200u);
    auto const walked = [canvas] {
        int total = 0;
        for (std::size_t row = 0; row < canvas->GetVisibleRowsBegin(); ++row)
            total += canvas->OnGetRowHeight(row);
        return total;
    };
    for (double const zoom : {1.0, 1.5}) {
        m_layout->setZoomLevel(zoom, BAR_CHART_VIEW);
        m_view->updateAllViews(UH_SYNC_SCROLLBARS, "zoom");
        // The order matters: a short way down, a jump far down, back up, a step of one row, deeper
        // than before, and up to the top. Sums kept from one question must still answer the next,
        // whether it lies above or below.
        for (unsigned const first : {0u, 3u, 150u, 40u, 41u, 200u, 7u, 0u}) {
            canvas->setScrollUnitsVert(first, BAR_CHART_VIEW);
            m_view->updateAllViews(UH_SYNC_SCROLLBARS, "restore");
            EXPECT_EQ(canvas->GetVisibleRowsBegin(), first);
            EXPECT_EQ(canvas->getScrollPixelsVert(), walked()) << "zoom " << zoom << ", row " << first;
        }
    }
}

// Moves the focus with the arrow keys through the whole table and past its end, checking at every
// press that the chart's offset matches its first row.
TEST_F(ChartWindowsTest, ArrowStepsThatScrollKeepTheFirstRowOffsetUpToANewLastRow)
{
    openProject(60);
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    auto const walked = [canvas] {
        int total = 0;
        for (std::size_t row = 0; row < canvas->GetVisibleRowsBegin(); ++row)
            total += canvas->OnGetRowHeight(row);
        return total;
    };
    // Hands the key straight to the table's handlers, so the result does not depend on which
    // window has the keyboard focus.
    auto const press = [this](int key) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.SetEventObject(m_view->m_listView);
        m_view->m_listView->ProcessWindowEvent(event);
    };
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), 60u);
    // The arrow keys start from a focused activity and column. Both are set by hand here, as no
    // click has set them.
    m_view->getActivitySelection()->setFocused(rows.front());
    m_view->getActivitySelection()->insert(rows.front());
    m_view->getActivitySelection()->m_focusedColumn = m_layout->columns()->getColumns().front()->column;
    // Down to the last row: the chart follows the selection, and the offset of its first row stays the sum of
    // the rows above it at every step.
    bool scrolled = false;
    for (std::size_t step = 1; step < rows.size(); ++step) {
        press(WXK_DOWN);
        ASSERT_EQ(m_view->getActivitySelection()->getFocused(), rows[step]);
        // Remembers whether the first row ever moved. While it is 0 both the offset and the walked
        // sum are 0, and the comparison proves nothing.
        scrolled = scrolled || canvas->GetVisibleRowsBegin() > 0;
        ASSERT_EQ(canvas->getScrollPixelsVert(), walked()) << "after step " << step;
    }
    EXPECT_TRUE(scrolled);
    // Down on the last row adds a row below it; the rows are summed again and the chart still follows.
    press(WXK_DOWN);
    // Fetched again because the key press added an activity: the earlier list still has 60 entries
    // and lacks the new last row.
    std::vector<Activity const*> const grown = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(grown.size(), 61u);
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), grown.back());
    EXPECT_EQ(canvas->getScrollPixelsVert(), walked());
    for (int step = 0; step < 3; ++step) {
        press(WXK_UP);
        EXPECT_EQ(canvas->getScrollPixelsVert(), walked());
    }
    // Three steps up from index 60 end at index 57, which is 61 - 4.
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), grown[grown.size() - 4]);
}

// A scroll event on the canvas has to reach three places: the stored position in the layout, the
// table's vertical offset and, for a sideways scroll, the timescale.
TEST_F(ChartWindowsTest, AScrollOfTheCanvasStoresItsPositionAndMovesTheTable)
{
    openProject(200);
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    // Cleared first, so that the modified flag found below can only come from the scroll.
    m_layout->setModified(false);
    wxScrollWinEvent down(wxEVT_SCROLLWIN_THUMBRELEASE, 20, wxVERTICAL);
    down.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), 20u);
    EXPECT_EQ(canvas->getScrollUnitsVert(), 20u);
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_EQ(m_view->m_listView->getYScrollPosition(), 20 * canvas->OnGetRowHeight(0));

    wxScrollWinEvent right(wxEVT_SCROLLWIN_THUMBRELEASE, 12, wxHORIZONTAL);
    right.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(canvas->getScrollUnitsHoriz(), 12u);
    // At zoom 1 a column is 15 pixels, so 12 columns put the timescale at 180.
    EXPECT_DOUBLE_EQ(m_view->m_timescaleWindow->stage()->scrollX(), 12 * 15.0);

    // Rows that disappear pull the canvas up a line through a scroll of its own.
    canvas->setScrollUnitsVert(190);
    m_view->updateAllViews(UH_SYNC_SCROLLBARS, "restore");
    // As far down as the last page allows.
    std::size_t const first = canvas->GetVisibleRowsBegin();
    // Row 190 was asked for, but the canvas may stop earlier, so the test keeps the row really
    // reached. It must lie well below the 20 activities that remain after the deletion, or nothing
    // would have to move.
    ASSERT_GT(first, 150u);
    auto const manager = m_layout->SP()->activityManager();
    std::vector<Activity const*> all;
    // The pointers are gathered before the first deletion, so the loop does not walk the manager's
    // own sequence while it shrinks. The first 20 activities stay.
    manager->getAllActivities(all);
    for (std::size_t n = 20; n < all.size(); ++n)
        manager->deleteActivity(all[n]);
    m_view->updateAllViews(UH_REORGANIZE | UH_SYNC_SCROLLBARS, "deleted");
    EXPECT_LT(canvas->GetVisibleRowsBegin(), first);
}

// The table moves its image only when nothing but the canvas's vertical offset changed since its last whole
// paint; every other change has it drawn whole.
TEST_F(ChartWindowsTest, TheTableMovesItsImageOnlyForAVerticalScroll)
{
    openProject(200);
    m_view->m_barSplitter->setSashUserSpacePosition(150);
    settle();
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    ListControlView* const table = m_view->m_listView;
    wxSize const size = table->GetClientSize();
    auto stepDown = [canvas] {
        wxScrollWinEvent down(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
        down.SetEventObject(canvas);
        canvas->ProcessWindowEvent(down);
    };
    // A change that must force a whole paint, with the step that takes it back so the next case
    // starts from the same state.
    struct Change {
        char const* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    std::vector<Change> const changes = {
        {"the pane scrolled sideways", [this] { m_view->m_listPanel->Scroll(30, 0); },
         [this] { m_view->m_listPanel->Scroll(0, 0); }},
        {"a zoom", [this] { m_layout->setZoomLevel(1.5); }, [this] { m_layout->setZoomLevel(1.0); }},
        {"a smaller table", [table, size] { table->SetClientSize(size.GetWidth(), size.GetHeight() - 20); },
         [table, size] { table->SetClientSize(size); }},
        {"a repaint asked for", [table] { table->Refresh(); }, [] {}},
    };
    for (Change const& change : changes) {
        SCOPED_TRACE(change.name);
        // A whole paint sets the starting point. The first step down then shows that moving the
        // image works in this state, so a later refusal is due to the change and not to the setup.
        table->renderOffscreen();
        stepDown();
        EXPECT_TRUE(table->renderScrolled());
        unsigned const strips = table->stripPaints();
        // Another step is made before the change, so there is again a vertical scroll that could
        // have been served by moving the image. The refusal must also leave the strip count as it
        // was, meaning no strip was painted before giving up.
        stepDown();
        change.apply();
        EXPECT_FALSE(table->renderScrolled());
        EXPECT_EQ(table->stripPaints(), strips);
        change.undo();
    }
    // A step as high as the window is drawn whole.
    table->renderOffscreen();
    canvas->setScrollUnitsVert(static_cast<unsigned>(canvas->GetVisibleRowsBegin() + 100));
    // The position was only stored by the line before; this brings the canvas to it, so that
    // renderScrolled meets the large offset.
    canvas->syncScrolling(true);
    EXPECT_FALSE(table->renderScrolled());
}

TEST_F(ChartWindowsTest, AnEmptyScheduleStillScrollsAndTheImageOnlyGrows)
{
    openProject(0);
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    // With no activities there are still 11 rows, so first row, last row and row heights stay
    // defined.
    EXPECT_EQ(canvas->GetRowCount(), 11u);
    // At least one column more than fits whole: a width of 900 gives 900 / 15 + 1 = 61, so the
    // right edge is covered.
    EXPECT_GE(canvas->GetColumnCount(), static_cast<size_t>(canvas->GetClientSize().GetWidth() / 15 + 1));
    canvas->renderOffscreen();
    int const width = canvas->offscreen().width(), height = canvas->offscreen().height();
    EXPECT_EQ(width, canvas->GetClientSize().GetWidth());
    // Smaller in both directions: the image keeps its size and is not allocated again.
    canvas->SetSize(width - 100, height - 50);
    canvas->renderOffscreen();
    EXPECT_EQ(canvas->offscreen().width(), width);
    EXPECT_EQ(canvas->offscreen().height(), height);
    // Wider than the image but lower than it. Once one direction no longer fits, the image takes
    // the window's size in both, so its height drops by 50 here.
    canvas->SetSize(width + 20, height - 50);
    canvas->renderOffscreen();
    EXPECT_EQ(canvas->offscreen().width(), width + 20);
    EXPECT_EQ(canvas->offscreen().height(), height - 50);
}

TEST_F(ChartWindowsTest, ScrollingToAnActivityLeavesItInsideTheMargins)
{
    openProject(300);
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    auto const manager = m_layout->SP()->activityManager();
    Activity const* middle = *(manager->activitiesBegin() + 150);
    // Without centring, the chart need only move far enough to show the line. The checks are that
    // the line lies from the first visible row up to, but not including, the end row, and that the
    // stored position follows the canvas.
    m_view->scrollToActivity(middle, false);
    int const line = m_document->PM()->barOrganization().findActivityVerticalLine(middle);
    EXPECT_GT(static_cast<int>(canvas->GetVisibleRowsEnd()), line);
    EXPECT_LE(static_cast<int>(canvas->GetVisibleRowsBegin()), line);
    EXPECT_EQ(canvas->getScrollUnitsVert(), canvas->GetVisibleRowsBegin());
    // Centred, it is well inside: asking again moves nothing.
    m_view->scrollToActivity(middle, true);
    std::size_t const first = canvas->GetVisibleRowsBegin();
    m_view->scrollToActivity(middle, false);
    EXPECT_EQ(canvas->GetVisibleRowsBegin(), first);
}

// update_copy_columns returns the columns that can take the focused column's values, and compares
// that list with the one passed in to decide whether the menu is filled again.
TEST(CopyCellsTargetsTest, TheFocusedColumnIsNeverItsOwnTargetAndTheMenuChangesOnlyWithTheList)
{
    ProjectManager project;
    project.createBlankStorepoint("Storepoint 1", true);
    auto const layout = project.getActiveLayout();
    auto const& columns = layout->columns()->getColumns();
    ASSERT_GE(columns.size(), 3u);
    // A heading may hold a line break. A menu label is a single line, so the break must appear
    // there as a space.
    columns[1]->label = "Original\nDuration";
    std::shared_ptr<Column> const focused = columns[0]->column;
    CopyCellsSupport const all = [](std::shared_ptr<Column> const&, std::shared_ptr<Column> const&) { return true; };
    wxMenu menu;
    // The empty previous list differs from the result, so the menu is filled. Every column is
    // accepted here, and only the focused one is missing from the result.
    auto const targets = update_copy_columns(&menu, *layout, focused, {}, all);
    ASSERT_EQ(targets.size(), columns.size() - 1);
    EXPECT_EQ(targets.front(), columns[1]);
    EXPECT_EQ(menu.GetMenuItemCount(), targets.size());
    wxMenuItem* const item = menu.FindItem(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Original Duration");
    EXPECT_EQ(item->GetHelp(), wxString(columns[1]->column->defaultLabel()));

    // The same list leaves the items as they are.
    wxMenuItem* const before = menu.FindItemByPosition(0);
    // The previous result goes back in as the known list. Comparing the item's address shows that
    // the old item was kept and not replaced by an equal one.
    EXPECT_EQ(update_copy_columns(&menu, *layout, focused, targets, all), targets);
    EXPECT_EQ(menu.FindItemByPosition(0), before);
    // A column that cannot take the values is left out.
    CopyCellsSupport const notSecond = [&](std::shared_ptr<Column> const&, std::shared_ptr<Column> const& to) {
        return to != columns[1]->column;
    };
    auto const fewer = update_copy_columns(&menu, *layout, focused, targets, notSecond);
    EXPECT_EQ(fewer.size(), targets.size() - 1);
    EXPECT_EQ(menu.GetMenuItemCount(), fewer.size());
}

// The timescale strip of a view: its tiers, their labels and their colours.
TEST(TierTest, LabelsOfEveryUnit)
{
    namespace pt = boost::posix_time;
    namespace gr = boost::gregorian;
    // Hour, minute and second are single digits, which shows that labels carry no leading zero: 7,
    // 5 and 9.
    pt::ptime const t(gr::date(2014, 12, 29), pt::time_duration(7, 5, 9));
    EXPECT_EQ(TierActor::baseString(schedule::Seconds, t), "9");
    EXPECT_EQ(TierActor::baseString(schedule::Minutes, t), "5");
    EXPECT_EQ(TierActor::baseString(schedule::Hours, t), "7");
    EXPECT_EQ(TierActor::baseString(schedule::Days, t), "29");
    // The ISO week that starts on Monday 29 December 2014 is week 1 of 2015.
    EXPECT_EQ(TierActor::baseString(schedule::Weeks, t), "1");
    EXPECT_EQ(TierActor::baseString(schedule::Months, t), "Dec");
    EXPECT_EQ(TierActor::baseString(schedule::Years, t), "2014");
    // A unit outside the known ones and a time that is not a date both give an empty label.
    EXPECT_EQ(TierActor::baseString(static_cast<schedule::BaseUnit>(9), t), "");
    EXPECT_EQ(TierActor::baseString(schedule::Days, pt::ptime(pt::not_a_date_time)), "");
}

TEST(TierTest, CellsStartAtTheStartOfTheirUnit)
{
    namespace pt = boost::posix_time;
    namespace gr = boost::gregorian;
    pt::ptime const sunday(gr::date(2024, 3, 10), pt::time_duration(13, 45, 30));
    EXPECT_EQ(TierActor::snapStart(schedule::Hours, sunday), pt::ptime(gr::date(2024, 3, 10), pt::hours(13)));
    EXPECT_EQ(TierActor::snapStart(schedule::Days, sunday), pt::ptime(gr::date(2024, 3, 10)));
    // 10 March 2024 is a Sunday, the last day of a week that starts on Monday, so it goes back six
    // days to 4 March. A Monday stays on its own day and loses only the time.
    EXPECT_EQ(TierActor::snapStart(schedule::Weeks, sunday), pt::ptime(gr::date(2024, 3, 4)));
    EXPECT_EQ(TierActor::snapStart(schedule::Weeks, pt::ptime(gr::date(2024, 3, 4), pt::hours(9))),
              pt::ptime(gr::date(2024, 3, 4)));
    EXPECT_EQ(TierActor::snapStart(schedule::Months, sunday), pt::ptime(gr::date(2024, 3, 1)));
    EXPECT_EQ(TierActor::snapStart(schedule::Years, sunday), pt::ptime(gr::date(2024, 1, 1)));
    // An infinite time has no calendar fields to cut down and comes back unchanged.
    EXPECT_TRUE(TierActor::snapStart(schedule::Days, pt::ptime(pt::pos_infin)).is_pos_infinity());
}

TEST(TierTest, LinesAreTheBackgroundWithAnotherLightness)
{
    TierActor::Colours const colours = TierActor::tierColours(wxColour(236, 236, 236));
    // A grey keeps its channels equal; only the lightness moves.
    EXPECT_NEAR(colours.border.r, 0.825, 0.002);
    EXPECT_NEAR(colours.halo.r, 0.955, 0.002);
    EXPECT_NEAR(colours.minor.r, 0.875, 0.002);
    TierActor::Colours const white = TierActor::tierColours(wxColour(255, 255, 255));
    EXPECT_NEAR(white.border.r, 0.8, 0.002);
    EXPECT_NEAR(white.halo.r, 0.97, 0.002);
    EXPECT_NEAR(white.minor.r, 0.9, 0.002);
    TierActor::Colours const black = TierActor::tierColours(wxColour(0, 0, 0));
    EXPECT_NEAR(black.border.r, 0.2, 0.002);
    EXPECT_NEAR(black.minor.r, 0.1, 0.002);
}

// Tiers are hidden in the layout's timescale, and the strip takes the change over when
// updateFromTimescale is called.
TEST_F(ChartWindowsTest, TheStripIsAsHighAsItsShownTiers)
{
    openProject(1);
    TimescaleWindow* const strip = m_view->m_timescaleWindow;
    std::shared_ptr<Timescale> const timescale = m_layout->timescale();
    int const three = strip->recalculateMinimumHeight();
    timescale->top.shown = false;
    strip->updateFromTimescale();
    int const two = strip->GetSize().GetHeight();
    EXPECT_LT(two, three);
    // Index 0 still stands for the top tier when it is hidden and yields null; the tiers below do
    // not move up into its place.
    EXPECT_EQ(strip->tierActor(0), nullptr);
    timescale->middle.shown = false;
    timescale->bottom.shown = false;
    strip->updateFromTimescale();
    // With no tier shown the strip keeps a height of one pixel and does not shrink to zero.
    EXPECT_EQ(strip->GetSize().GetHeight(), 1);
    // The header beside it follows its height.
    settle();
    EXPECT_EQ(m_view->m_listHeader->GetMinSize().GetHeight(), 1);
}

} // namespace
