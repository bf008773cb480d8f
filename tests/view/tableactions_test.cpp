// The table's mouse actions on a real view: stretching and moving columns by their headers, and selecting
// rows by dragging over the cells, with the events the table and its header feed them.

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/logcapture.h"
#include "../support/mouseevents.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "interaction/mousehandler.h"
#include "interaction/tableactions.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/tablewindows.h"
#include "viewfixture.h"
#include "visualizer/mouseregion.h"

namespace {

class TableActionsTest : public ViewFixture {
protected:
    void openProject(int activities, bool bands = false)
    {
        ProjectManager project;
        fill_project(project, activities);
        if (bands) {
            // Two bands of code Phase: the first half Design, the rest Build.
            ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
            manager.addNewCode("Phase");
            manager.addNewValue("Phase", "Design");
            manager.addNewValue("Phase", "Build");
            for (int n = 0; n < activities; ++n)
                manager.setActivityCode(wxString::Format("A%d", 1000 + n * 10), "Phase",
                                        n < activities / 2 ? "Design" : "Build");
            project.getActiveLayout()->syncCodes();
        }
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
        m_layout = m_document->PM()->getActiveLayout();
        m_view->m_listHeader->renderOffscreen();
        m_view->m_listView->renderOffscreen();
    }
    ActivityManager& manager() { return *m_layout->SP()->activityManager(); }
    Activity const* activity(std::string const& id) { return *manager().getActivityPtr(wxString(id)); }
    ActivitySelection& selection() { return *m_view->getActivitySelection(); }
    // The header of the column as the header window hit-tests it at a device point; cloned for the event.
    std::unique_ptr<MR_ColumnHeader> headerAt(int x, int y)
    {
        ListHeaderWindow* const header = m_view->m_listHeader;
        MouseRegion* const found = header->regions().findIntersectingRegion(
            header->deviceToUser(dpoint{double(x), double(y)}), MR_COLUMNHEADER);
        return std::unique_ptr<MR_ColumnHeader>(found ? static_cast<MR_ColumnHeader*>(found->clone())
                                                      : nullptr);
    }
    // The first cell of the activity's row, cloned.
    std::unique_ptr<MR_ColumnCell> cellOf(Activity const* activity)
    {
        for (MouseRegion* region : m_view->m_listView->regions().regions()) {
            if (region->m_type == MR_COLUMNCELL &&
                static_cast<MR_ColumnCell*>(region)->m_activity == activity)
                return std::unique_ptr<MR_ColumnCell>(static_cast<MR_ColumnCell*>(region->clone()));
        }
        return nullptr;
    }
    std::vector<Activity const*> shownRows()
    {
        std::vector<Activity const*> rows;
        for (OrganizedItem* item : m_document->PM()->barOrganization().rows()) {
            if (item->type() == ORGANIZED_BARACTIVITY)
                rows.push_back(static_cast<OrganizedActivity*>(item)->getActiveActivity());
        }
        return rows;
    }
    std::vector<std::string> selectedIds()
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_view->selectedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }
    // Feeds a drag over cells: press on the first, moves over the rest, release on the last.
    void dragOver(MouseAction& action, std::vector<Activity const*> const& cells)
    {
        for (std::size_t n = 0; n < cells.size(); ++n) {
            std::unique_ptr<MR_ColumnCell> cell = cellOf(cells[n]);
            ASSERT_NE(cell, nullptr);
            wxMouseEvent event = n + 1 < cells.size() ? mouse::drag(10, 10) : mouse::release(10, 10);
            bool const finished = action.handleEvent(event, cell.get());
            EXPECT_EQ(finished, n + 1 == cells.size());
        }
    }

    std::shared_ptr<LayoutData> m_layout;
};

TEST(ColumnStretchTest, WidthsStayBetweenTenAndFiveHundred)
{
    struct Case {
        double offset;
        double start;
        int width;
    } const cases[] = {
        {20, 100, 120}, {-1000, 100, 10}, {-90, 100, 10},  {-89.5, 100, 10},
        {-89, 100, 11}, {1000, 100, 500}, {400, 100, 500}, {399.7, 100, 499},
    };
    for (Case const& c : cases)
        EXPECT_EQ(MA_ColumnHeaderStretch::stretchedWidth(c.offset, c.start), c.width) << c.offset;
}

TEST_F(TableActionsTest, StretchingAColumnByItsEdgeFollowsThePointerAndMarksTheLayout)
{
    openProject(3);
    std::shared_ptr<ColumnLayout> const first = m_layout->columns()->getColumns().front();
    int const edge = first->width;
    std::unique_ptr<MR_ColumnHeader> header = headerAt(edge, 5);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->m_hitPart, MR_ColumnHeader::HIT_STRETCH);
    m_layout->setModified(false);

    LogCapture log;
    wxMouseEvent press = mouse::press(edge, 5);
    MA_ColumnHeaderStretch action(m_view, press, header.get());
    EXPECT_EQ(action.cursor(), ActionCursor::SizeWE);
    wxMouseEvent wider = mouse::drag(edge + 30, 5);
    EXPECT_FALSE(action.handleEvent(wider, nullptr));
    EXPECT_EQ(first->width, edge + 30);
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Beginning update (column header stretch)"));
    wxMouseEvent narrow = mouse::drag(edge - 1000, 5);
    action.handleEvent(narrow, nullptr);
    EXPECT_EQ(first->width, kMinimumColumnWidth);
    wxMouseEvent release = mouse::release(edge + 1000, 5);
    EXPECT_TRUE(action.handleEvent(release, nullptr));
    EXPECT_EQ(first->width, kMaximumColumnWidth);
}

TEST_F(TableActionsTest, AStretchedEdgeStaysUnderThePointerOnAScrolledPane)
{
    openProject(3);
    // Columns wider together than the pane, which is scrolled 40 pixels to the right.
    for (std::shared_ptr<ColumnLayout> const& column : m_layout->columns()->getColumns())
        column->width = 300;
    m_view->syncScrollbars();
    settle();
    m_view->m_listPanel->Scroll(40, 0);
    ASSERT_EQ(m_view->tableScrollPosition(), 40);
    m_view->m_listHeader->renderOffscreen();
    std::shared_ptr<ColumnLayout> const first = m_layout->columns()->getColumns().front();
    int const edge = static_cast<int>(m_view->m_listHeader->userToDevice(dpoint{300, 5}).x);
    std::unique_ptr<MR_ColumnHeader> header = headerAt(edge, 5);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->m_column, first);
    ASSERT_EQ(header->m_hitPart, MR_ColumnHeader::HIT_STRETCH);

    wxMouseEvent press = mouse::press(edge, 5);
    MA_ColumnHeaderStretch action(m_view, press, header.get());
    wxMouseEvent wider = mouse::drag(edge + 30, 5);
    action.handleEvent(wider, nullptr);
    EXPECT_EQ(first->width, 330);
    // The pane scrolls back 30 pixels under a still pointer: the columns move right, and the edge with them
    // stays where the pointer now is among the columns.
    m_view->m_listPanel->Scroll(10, 0);
    ASSERT_EQ(m_view->tableScrollPosition(), 10);
    action.handleEvent(wider, nullptr);
    EXPECT_EQ(first->width, 300);
}

TEST_F(TableActionsTest, AMovedColumnTradesPlacesWhenThePointerCrossesANeighboursMiddle)
{
    openProject(3);
    ColumnManager::ColumnLayouts const before = m_layout->columns()->getColumns();
    ASSERT_GE(before.size(), 3u);
    std::unique_ptr<MR_ColumnHeader> header = headerAt(5, 5);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->m_hitPart, MR_ColumnHeader::HIT_HEADER);
    ASSERT_EQ(header->m_column, before[0]);
    m_layout->setModified(false);

    wxMouseEvent press = mouse::press(5, 5);
    MA_ColumnHeaderMove action(m_view, press, header.get());
    EXPECT_EQ(action.cursor(), ActionCursor::Hand);
    // The second column's middle, with one pixel between the columns.
    double const middle = before[0]->width + 1 + before[1]->width * 0.5;
    wxMouseEvent short_ = mouse::drag(static_cast<int>(middle), 5);
    EXPECT_FALSE(action.handleEvent(short_, nullptr));
    EXPECT_EQ(m_layout->columns()->getColumns(), before);
    EXPECT_FALSE(m_layout->isModified());

    wxMouseEvent across = mouse::drag(static_cast<int>(middle) + 1, 5);
    action.handleEvent(across, nullptr);
    ColumnManager::ColumnLayouts swapped = before;
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(m_layout->columns()->getColumns(), swapped);
    EXPECT_TRUE(m_layout->isModified());

    // Back over the middle of the column now first: it trades places again.
    wxMouseEvent back = mouse::release(before[1]->width / 2 - 1, 5);
    EXPECT_TRUE(action.handleEvent(back, nullptr));
    EXPECT_EQ(m_layout->columns()->getColumns(), before);

    // A column that has left the layout ends the move.
    MA_ColumnHeaderMove gone(m_view, press, header.get());
    m_layout->columns()->removeColumn(before[0]);
    wxMouseEvent any = mouse::drag(300, 5);
    EXPECT_TRUE(gone.handleEvent(any, nullptr));
}

TEST_F(TableActionsTest, DraggingOverRowsSelectsTheRangeSkipsBandsAndKeepsTheAnchorFocused)
{
    openProject(8, true);
    std::vector<Activity const*> const rows = shownRows();
    ASSERT_EQ(rows.size(), 8u);
    // The display list holds the two band rows as well.
    ASSERT_EQ(m_document->PM()->barOrganization().rows().size(), 10u);

    LogCapture log;
    MA_ColumnDragSelect action(m_view, rows[5]);
    dragOver(action, {rows[5], rows[6], rows[1]});
    std::vector<std::string> expected;
    for (int n = 1; n <= 5; ++n)
        expected.push_back(rows[n]->getId().utf8_string());
    EXPECT_EQ(selectedIds(), expected);
    EXPECT_EQ(selection().getFocused(), rows[5]);
    EXPECT_NE(selection().m_focusedColumn, nullptr);
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Beginning update (column drag select)"));
}

TEST_F(TableActionsTest, ADragFromAnAnchorThatIsNotShownActsAsAPlainClick)
{
    openProject(6);
    std::vector<Activity const*> const rows = shownRows();
    ASSERT_EQ(rows.size(), 6u);
    // A focused activity that the filters hide would otherwise select every row after the cell.
    auto const hidden = std::make_unique<Activity>("Z1");
    MA_ColumnDragSelect action(m_view, hidden.get());
    dragOver(action, {rows[2]});
    EXPECT_EQ(selectedIds(), std::vector<std::string>{rows[2]->getId().utf8_string()});
    EXPECT_EQ(selection().getFocused(), rows[2]);

    // The rest of the drag is anchored at that row.
    MA_ColumnDragSelect next(m_view, nullptr);
    dragOver(next, {rows[4]});
    EXPECT_EQ(selectedIds(), std::vector<std::string>{rows[4]->getId().utf8_string()});
    EXPECT_EQ(action.anchor(), rows[2]);
}

} // namespace

// A drag looks for the range's ends from where it found them at its last event. Whatever those hints say
// (unknown, at the other end, past the last row, left from before a reorganise), the range is the one a walk
// from the top finds, and an end that is not shown still selects nothing.
TEST_F(TableActionsTest, RangesFoundFromHintsAreThoseAWalkFromTheTopFinds)
{
    openProject(8, true);
    std::vector<Activity const*> const rows = shownRows();
    ASSERT_EQ(rows.size(), 8u);
    ActivityCodeBarOrganization const& organization = m_document->PM()->barOrganization();
    std::size_t const count = organization.rows().size();
    auto selected = [&](Activity const* first, Activity const* second, RowRangeHints* hints) {
        selection().clear();
        bool const found = select_row_range(selection(), organization, first, second, hints);
        std::vector<std::string> ids = selectedIds();
        return std::make_pair(found, ids);
    };
    std::size_t const hintsTried[] = {RowRangeHints::npos, 0, 3, count - 1, count + 40};
    for (Activity const* first : rows) {
        for (Activity const* second : rows) {
            auto const walked = selected(first, second, nullptr);
            ASSERT_TRUE(walked.first);
            for (std::size_t a : hintsTried) {
                for (std::size_t b : hintsTried) {
                    RowRangeHints hints;
                    hints.first = a;
                    hints.second = b;
                    SCOPED_TRACE(first->getId().utf8_string() + " to " + second->getId().utf8_string() +
                                 ", hints " + std::to_string(a) + ", " + std::to_string(b));
                    EXPECT_EQ(selected(first, second, &hints), walked);
                    // The hints now hold the ends' rows: the next search starts on them.
                    EXPECT_EQ(selected(first, second, &hints), walked);
                    ASSERT_LT(hints.first, count);
                    ASSERT_LT(hints.second, count);
                    EXPECT_EQ(static_cast<OrganizedActivity*>(organization.rows()[hints.first])->getActiveActivity(),
                              first);
                    EXPECT_EQ(static_cast<OrganizedActivity*>(organization.rows()[hints.second])->getActiveActivity(),
                              second);
                }
            }
        }
    }
    auto const hidden = std::make_unique<Activity>("Z1");
    RowRangeHints hints;
    EXPECT_FALSE(selected(hidden.get(), rows[2], &hints).first);
    EXPECT_FALSE(selected(rows[2], hidden.get(), &hints).first);
    EXPECT_TRUE(selectedIds().empty());
}

// A range over most of the table is taken from the activities of the rows as the last organise left them.
// Each organise that moves, hides or shows rows (a code changed, a band rolled up or down) must be followed:
// the range is always the rows between the two ends now, with or without hints.
TEST_F(TableActionsTest, LongRangesFollowTheRowsAfterEachReorganise)
{
    openProject(8, true);
    ActivityCodeBarOrganization const& organization = m_document->PM()->barOrganization();
    // The ids of the shown rows from the first end's row to the second's, walked here from the top.
    auto between = [&](Activity const* first, Activity const* second) {
        std::vector<Activity const*> shown = shownRows();
        auto a = std::find(shown.begin(), shown.end(), first);
        auto b = std::find(shown.begin(), shown.end(), second);
        std::set<std::string> ids;
        if (a == shown.end() || b == shown.end())
            return ids;
        if (b < a)
            std::swap(a, b);
        for (; a <= b; ++a)
            ids.insert((*a)->getId().utf8_string());
        return ids;
    };
    auto reorganize = [&] {
        m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL | UH_REORGANIZE, "test reorganise");
    };
    BandPath const design{{"Phase", "Design"}};
    struct Step {
        char const* name;
        std::function<void()> change;
    } const steps[] = {
        {"as opened", [] {}},
        {"first row moved to the other band", [&] { manager().setActivityCode("A1000", "Phase", "Build"); }},
        {"last row moved to the other band", [&] { manager().setActivityCode("A1070", "Phase", "Design"); }},
        {"a band rolled up", [&] { m_layout->rollUp(design); }},
        {"the band rolled down", [&] { m_layout->unroll(design); }},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        reorganize();
        std::vector<Activity const*> const rows = shownRows();
        ASSERT_GE(rows.size(), 2u);
        std::pair<Activity const*, Activity const*> const ends[] = {
            {rows.front(), rows.back()}, {rows.back(), rows.front()}, {rows[1], rows.back()}, {rows.back(), rows[1]}};
        for (auto const& end : ends) {
            for (bool withHints : {false, true}) {
                RowRangeHints hints;
                selection().clear();
                ASSERT_TRUE(select_row_range(selection(), organization, end.first, end.second,
                                             withHints ? &hints : nullptr));
                std::vector<std::string> const selected = selectedIds();
                EXPECT_EQ(std::set<std::string>(selected.begin(), selected.end()), between(end.first, end.second))
                    << end.first->getId() << " to " << end.second->getId() << (withHints ? " with hints" : "");
                EXPECT_EQ(selected.size(), between(end.first, end.second).size());
            }
        }
    }
}
