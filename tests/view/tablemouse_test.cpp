// The activity table and its column header under the mouse, on a real view: events go to the real windows,
// which start and feed the drag actions themselves.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>

#include "../support/mouseevents.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "interaction/mousehandler.h"
#include "interaction/tableactions.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/tablewindows.h"
#include "viewfixture.h"
#include "visualizer/mouseregion.h"

namespace {

// The activity editor as the table knows it, and a pane whose typing the view enters before a press moves
// the selection: it counts the times it was asked and answers as told.
class CountingEditor : public ActivityEditorPane, public PendingTypingPane {
public:
    void enter() override {}
    void cancel() override {}
    void setColumnFocus(std::shared_ptr<Column> const&, wxKeyEvent*) override {}
    // Accepts every column, so the column a test clicks on makes no difference to this editor.
    bool editsColumn(Column const&) const override { return true; }
    void setTabHandler(std::function<void(bool back)>) override {}
    // Counts before answering, so a press that is refused is counted like one that is let through.
    TypingEntry enterTyping() override
    {
        ++entered;
        return typing;
    }
    int entered = 0;
    TypingEntry typing = TypingEntry::NothingPending;
};

// Sets up a project in a real view and turns rows, bands and columns into device points for the
// mouse events. The points are looked up in the hit regions of the two windows, so a test that
// changes rows, bands or widths must render again before it asks for the next point.
class TableMouseTest : public ViewFixture {
protected:
    // Builds and opens a project whose ids run A1000, A1010 and so on. With bands, the first half
    // gets the value Design and the rest Build: for six activities, n < 3 puts A1000 to A1020 in
    // Design and A1030 to A1050 in Build. An odd count gives Build the extra row.
    void openProject(int activities, bool bands = false)
    {
        ProjectManager project;
        fill_project(project, activities);
        if (bands) {
            ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
            manager.addNewCode("Phase");
            manager.addNewValue("Phase", "Design");
            manager.addNewValue("Phase", "Build");
            for (int n = 0; n < activities; ++n)
                manager.setActivityCode(wxString::Format("A%d", 1000 + n * 10), "Phase",
                                        n < activities / 2 ? "Design" : "Build");
            // Called once the code, its two values and the assignments are all in the manager, and
            // before the project is opened.
            project.getActiveLayout()->syncCodes();
        }
        ASSERT_NE(open(project), nullptr);
        // Leaves free space under the last row, which belowRows() depends on, and room for the
        // columns the tests point at.
        m_parent->SetClientSize(1200, 800);
        settle();
        // The one object is handed over in both roles, as the editor of the table and as a pane
        // that may hold typing. Only the second role feeds its counter.
        m_view->setActivityEditor(&m_editor);
        m_view->registerTypingPane(&m_editor);
        render();
    }
    // Draws both windows without showing them. The point helpers read the regions as they stand,
    // so this has to follow a change of the rows and come before the next cellPoint() or
    // bandPoint().
    void render()
    {
        m_view->m_listHeader->renderOffscreen();
        m_view->m_listView->renderOffscreen();
    }
    ListControlView& table() { return *m_view->m_listView; }
    ListHeaderWindow& header() { return *m_view->m_listHeader; }
    ActivitySelection& selection() { return *m_view->getActivitySelection(); }
    std::shared_ptr<LayoutData> layout() { return m_view->activeLayout(); }
    ActivityManager& manager() { return *m_view->activeStorepoint()->activityManager(); }
    // The activities in the order of the table. Those inside a rolled-up band are left out, so an
    // index into this list can mean another activity after a band is rolled up or down.
    std::vector<Activity const*> rows() { return m_view->getOrganization().getOrganizedActivities(); }
    // Keeps the order the view reports. The tests compare whole vectors, so they also pin that
    // order: a drag upwards is still expected from the top row to the bottom one.
    std::vector<std::string> selectedIds()
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_view->selectedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }
    // The device point in the middle of the row's cell of the column at that position in the table.
    wxPoint cellPoint(Activity const* activity, std::size_t column = 0)
    {
        // The position counts the layout's columns from 0; at() throws if there is no such column.
        std::shared_ptr<Column> const wanted = layout()->columns()->getColumns().at(column)->column;
        for (MouseRegion* region : table().regions().regions()) {
            if (region->m_type != MR_COLUMNCELL)
                continue;
            // The cast relies on the type tag checked just above; other kinds of region share this
            // list.
            auto* const cell = static_cast<MR_ColumnCell*>(region);
            if (cell->m_activity == activity && cell->m_column == wanted)
                return centre(table(), cell->rect());
        }
        // The function returns a value, so a fatal assertion cannot be used here. The failure is
        // recorded and the test goes on with the point 0,0.
        ADD_FAILURE() << "no cell";
        return wxPoint();
    }
    // Finds a band by the value in the last pair of its path, so for nested bands the innermost
    // value decides.
    wxPoint bandPoint(wxString const& value)
    {
        for (MouseRegion* region : table().regions().regions()) {
            if (region->m_type == MR_COLUMNACTIVITYCODE &&
                static_cast<MR_ColumnActivityCode*>(region)->m_path.back().second == value) {
                // The band's region covers its rows as well; its heading is at the top.
                drect r = static_cast<MR_Rectangle*>(region)->rect();
                // With a height of 6 the centre lies 3 units under the top edge, however many rows
                // the band spans.
                r.height = 6;
                return centre(table(), r);
            }
        }
        ADD_FAILURE() << "no band " << value;
        return wxPoint();
    }
    // A point of the table below its last row.
    wxPoint belowRows() { return wxPoint(20, table().GetClientSize().y - 5); }
    // The middle of a column's label and a point on its right border.
    MR_ColumnHeader* headerRegion(std::size_t column)
    {
        // Compares the shared ColumnLayout pointer, so the right region is found even after
        // columns have changed places.
        std::shared_ptr<ColumnLayout> const wanted = layout()->columns()->getColumns().at(column);
        for (MouseRegion* region : header().regions().regions()) {
            if (region->m_type == MR_COLUMNHEADER && static_cast<MR_ColumnHeader*>(region)->m_column == wanted)
                return static_cast<MR_ColumnHeader*>(region);
        }
        // Null when the header has no region for the column; labelPoint() and edgePoint() turn
        // that into a test failure.
        return nullptr;
    }
    wxPoint labelPoint(std::size_t column)
    {
        MR_ColumnHeader* const region = headerRegion(column);
        EXPECT_NE(region, nullptr);
        // The expectation above does not stop the function, so a null region is caught here before
        // it is dereferenced.
        return region ? centre(header(), static_cast<MR_Rectangle*>(region->m_header)->rect()) : wxPoint();
    }
    // Aims at the stretch part of the header region, where a press sizes the column; a press on
    // the label part moves it.
    wxPoint edgePoint(std::size_t column)
    {
        MR_ColumnHeader* const region = headerRegion(column);
        EXPECT_NE(region, nullptr);
        return region ? centre(header(), static_cast<MR_Rectangle*>(region->m_stretch)->rect()) : wxPoint();
    }
    // Regions hold user coordinates while mouse events carry device pixels, so the centre is
    // converted first. The casts then drop the fraction.
    static wxPoint centre(ChartSideWindow& window, drect r)
    {
        dpoint const p = window.userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
        return wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Takes the event by value because it sets the event object on its own copy. ProcessEvent runs
    // the handlers before it returns, so a test can check the outcome on its next line.
    static void send(wxWindow& window, wxMouseEvent event)
    {
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }
    void click(wxWindow& window, wxPoint p, int modifiers = mouse::None)
    {
        send(window, mouse::press(p.x, p.y, modifiers));
        send(window, mouse::release(p.x, p.y, modifiers));
    }
    // Sends press, release, double click, release: the second press arrives as the double-click
    // event itself. The handlers therefore see a complete single click first, with its selection
    // or its started drag, and the double click has to work on top of that.
    void doubleClick(wxWindow& window, wxPoint p)
    {
        click(window, p);
        wxMouseEvent dclick = mouse::event(wxEVT_LEFT_DCLICK, p.x, p.y);
        // The button is down while the double-click event is handled, and the release that follows
        // lets it go.
        dclick.m_leftDown = true;
        send(window, dclick);
        send(window, mouse::release(p.x, p.y));
    }
    std::size_t undoCount()
    {
        return m_document->GetCommandProcessor()->GetCommands().GetCount();
    }

    // The view is given the address of this object, so it is a member of the fixture and not a
    // local of openProject().
    CountingEditor m_editor;
};

TEST_F(TableMouseTest, AClickSelectsTheRowAloneAndFocusesItsCell)
{
    openProject(6);
    std::vector<Activity const*> const shown = rows();
    // Selects another row first, so that the second click has a selection and a focus to replace.
    click(table(), cellPoint(shown[0]));
    click(table(), cellPoint(shown[3], 1));
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1030"});
    EXPECT_EQ(selection().getFocused(), shown[3]);
    EXPECT_EQ(selection().m_focusedColumn, layout()->columns()->getColumns()[1]->column);
    // The typing the panes hold is entered at each press; the gesture is over.
    EXPECT_EQ(m_editor.entered, 2);
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_FALSE(table().HasCapture());
}

// Typing a pane refuses to enter holds the selection where it is: the press is dropped, no drag starts.
TEST_F(TableMouseTest, APressWhileAPaneRefusesItsTypingLeavesTheSelection)
{
    openProject(6);
    std::vector<Activity const*> const shown = rows();
    click(table(), cellPoint(shown[0]));
    // Set after the first click, so A1000 is already selected and focused when the refusal begins.
    m_editor.typing = TypingEntry::Refused;
    click(table(), cellPoint(shown[3], 1));
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1000"});
    EXPECT_EQ(selection().getFocused(), shown[0]);
    // The second press did ask the pane; it was the answer that stopped it.
    EXPECT_EQ(m_editor.entered, 2);
    EXPECT_FALSE(g_mouseHandler->hasAction());
    m_editor.typing = TypingEntry::NothingPending;
}

TEST_F(TableMouseTest, ShiftExtendsFromTheFocusedRowAndControlTogglesOneRow)
{
    openProject(6);
    std::vector<Activity const*> const shown = rows();
    // Shift with nothing selected acts as a plain click.
    selection().clear();
    click(table(), cellPoint(shown[1]), mouse::Shift);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1010"});

    click(table(), cellPoint(shown[4]), mouse::Shift);
    // The range runs from the focused row 1 to the clicked row 4, both included, and the focus
    // does not move to the clicked end.
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1010", "A1020", "A1030", "A1040"}));
    EXPECT_EQ(selection().getFocused(), shown[1]);

    // Control on a selected row removes it and leaves the focused column.
    std::shared_ptr<Column> const column = selection().m_focusedColumn;
    // Clicks in column 2 while the earlier clicks left column 0 focused, so a focus that wrongly
    // followed the click would show.
    click(table(), cellPoint(shown[2], 2), mouse::Control);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1010", "A1030", "A1040"}));
    EXPECT_EQ(selection().m_focusedColumn, column);
    // On an unselected row it adds and focuses the row and its column.
    click(table(), cellPoint(shown[5], 2), mouse::Control);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1010", "A1030", "A1040", "A1050"}));
    EXPECT_EQ(selection().getFocused(), shown[5]);
    EXPECT_EQ(selection().m_focusedColumn, layout()->columns()->getColumns()[2]->column);
}

// The press alone starts the action and captures the mouse. The drag goes upwards, from row 4 to
// row 2, so the range must be built from either direction while the focus stays on the row that
// was pressed.
TEST_F(TableMouseTest, DraggingOverRowsSelectsTheRangeAndHoldsTheMouseUntilRelease)
{
    openProject(6);
    std::vector<Activity const*> const shown = rows();
    wxPoint const from = cellPoint(shown[4]);
    wxPoint const to = cellPoint(shown[2]);
    send(table(), mouse::press(from.x, from.y));
    EXPECT_TRUE(g_mouseHandler->isOwnedBy(MW_LIST_CONTROL, m_view));
    EXPECT_TRUE(table().HasCapture());
    send(table(), mouse::drag(to.x, to.y));
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1020", "A1030", "A1040"}));
    send(table(), mouse::release(to.x, to.y));
    EXPECT_EQ(selection().getFocused(), shown[4]);
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_FALSE(table().HasCapture());
}

TEST_F(TableMouseTest, AnActionLeftWithoutItsReleaseOrCaptureEnds)
{
    openProject(4);
    wxPoint const p = cellPoint(rows()[1]);
    // A release the table never saw: the next motion without a button drops the drag.
    send(table(), mouse::press(p.x, p.y));
    ASSERT_TRUE(g_mouseHandler->hasAction());
    send(table(), mouse::move(p.x, p.y));
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_FALSE(table().HasCapture());

    send(table(), mouse::press(p.x, p.y));
    ASSERT_TRUE(g_mouseHandler->hasAction());
    // Stands in for the event wxWidgets sends when a window loses its capture without releasing
    // it; no release follows in that case, so the action has to end here.
    wxMouseCaptureLostEvent lost(table().GetId());
    lost.SetEventObject(&table());
    table().GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(g_mouseHandler->hasAction());
}

TEST_F(TableMouseTest, OnlyAPlainClickBelowTheRowsInsertsAnActivity)
{
    openProject(4);
    std::size_t const activities = manager().getActivityCount();
    struct Case {
        // Names the case in the failure message, since all cases share one loop.
        char const* name;
        int modifiers;
        bool fromRow; // the press lands on a row, the release below the rows
        bool inserts;
    };
    for (Case const& c : {Case{"shift", mouse::Shift, false, false}, Case{"control", mouse::Control, false, false},
                          Case{"drag from a row", mouse::None, true, false},
                          Case{"plain", mouse::None, false, true}}) {
        // Counted anew for each case, so the insertion of one case does not disturb the
        // expectation of the next.
        std::size_t const before = manager().getActivityCount();
        wxPoint const below = belowRows();
        wxPoint const press = c.fromRow ? cellPoint(rows()[0]) : below;
        send(table(), mouse::press(press.x, press.y, c.modifiers));
        // Moves the pointer with the button held, so the release below the rows ends a drag and
        // not a click.
        if (c.fromRow)
            send(table(), mouse::drag(below.x, below.y));
        send(table(), mouse::release(below.x, below.y, c.modifiers));
        EXPECT_EQ(manager().getActivityCount(), before + (c.inserts ? 1 : 0)) << c.name;
        // The plain case adds a row, and the points used after the loop must match the table with
        // that row.
        render();
    }
    // A press below the rows whose release lands on a row, then a release below the rows without a press
    // there: neither inserts.
    wxPoint const below = belowRows();
    wxPoint const row = cellPoint(rows()[0]);
    send(table(), mouse::press(below.x, below.y));
    send(table(), mouse::release(row.x, row.y));
    send(table(), mouse::release(below.x, below.y));
    // Only the plain case of the loop may have added one: four activities at the start make five
    // here.
    EXPECT_EQ(manager().getActivityCount(), activities + 1);
}

// Shift selects the shown rows between the focused row and the click, over band headings, from either end,
// and never the rows of a rolled-up band; the focus stays on the row it started from.
TEST_F(TableMouseTest, ShiftSelectsTheShownRowsBetweenTheFocusAndTheClick)
{
    struct Case {
        char const* name;
        bool rollUpDesign;
        // The anchor and the clicked row are indices into the shown rows, taken after the band has
        // been rolled up or down. With Design rolled up, the rows are A1030, A1040 and A1050, so
        // anchor 2 is A1050 and click 0 is A1030.
        std::size_t anchor;
        std::size_t clicked;
        std::vector<std::string> selected;
    };
    // The Build heading lies between A1020 and A1030, so the first two cases cross it. The cases
    // share one project, and the third leaves Design rolled up for the fourth to open again.
    Case const cases[] = {
        {"down over a band heading", false, 1, 4, {"A1010", "A1020", "A1030", "A1040"}},
        {"up from below over a band heading", false, 5, 0, {"A1000", "A1010", "A1020", "A1030", "A1040", "A1050"}},
        {"up past a rolled-up band", true, 2, 0, {"A1030", "A1040", "A1050"}},
        {"onto the focused row", false, 3, 3, {"A1030"}},
    };
    openProject(6, true);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BandPath const design{{"Phase", "Design"}};
        // A double click toggles the band, so it is sent only when the state differs from the one
        // the case needs.
        if (layout()->isRolledUp(design) != c.rollUpDesign) {
            render();
            doubleClick(table(), bandPoint("Design"));
        }
        // The rows may just have moved, so the regions are refreshed before any cell is looked up.
        render();
        std::vector<Activity const*> const shown = rows();
        // Stops before the indexing below if the table shows fewer rows than the case expects.
        ASSERT_LT(std::max(c.anchor, c.clicked), shown.size());
        click(table(), cellPoint(shown[c.anchor]));
        click(table(), cellPoint(shown[c.clicked]), mouse::Shift);
        EXPECT_EQ(selectedIds(), c.selected);
        EXPECT_EQ(selection().getFocused(), shown[c.anchor]);
    }
}

TEST_F(TableMouseTest, DoubleClickOnABandRollsItUpAndDownAndMarksTheProjectModified)
{
    openProject(6, true);
    // Clears the flag that setting up may have left, so a modified document afterwards is the work
    // of the double click.
    m_document->Modify(false);
    BandPath const design{{"Phase", "Design"}};
    ASSERT_FALSE(layout()->isRolledUp(design));
    doubleClick(table(), bandPoint("Design"));
    EXPECT_TRUE(layout()->isRolledUp(design));
    EXPECT_TRUE(m_document->IsModified());
    // Design held A1000 to A1020, so the three rows of Build are left.
    EXPECT_EQ(rows().size(), 3u);
    render();
    doubleClick(table(), bandPoint("Design"));
    EXPECT_FALSE(layout()->isRolledUp(design));
    EXPECT_EQ(rows().size(), 6u);
}

TEST_F(TableMouseTest, DraggingALabelMovesTheColumnAndAnEdgeSizesIt)
{
    openProject(4);
    layout()->setModified(false);
    // Copies the list of shared pointers: the order stays as it was, but the layouts are the live
    // ones.
    ColumnManager::ColumnLayouts const before = layout()->columns()->getColumns();
    ASSERT_GE(before.size(), 3u);
    // Move the first column past the middle of the second.
    wxPoint const from = labelPoint(0);
    // The right border of the second column; three pixels to its left is still inside that column
    // but past its middle, which is what the move needs.
    wxPoint const past = edgePoint(1);
    send(header(), mouse::press(from.x, from.y));
    EXPECT_TRUE(g_mouseHandler->isOwnedBy(MW_LIST_HEADER, m_view));
    EXPECT_TRUE(header().HasCapture());
    send(header(), mouse::drag(past.x - 3, from.y));
    send(header(), mouse::release(past.x - 3, from.y));
    ColumnManager::ColumnLayouts const moved = layout()->columns()->getColumns();
    EXPECT_EQ(moved[0], before[1]);
    EXPECT_EQ(moved[1], before[0]);
    EXPECT_TRUE(layout()->isModified());
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_FALSE(header().HasCapture());

    // Stretch the new first column's edge far right, then far left.
    header().renderOffscreen();
    layout()->setModified(false);
    // Both offsets overshoot, so the width has to stop at the limit and not follow the pointer.
    for (auto const& [offset, width] : {std::pair<int, int>{2000, kMaximumColumnWidth}, {-2000, kMinimumColumnWidth}}) {
        header().renderOffscreen();
        // Looked up in each pass, because the first drag has moved the edge.
        wxPoint const edge = edgePoint(0);
        send(header(), mouse::press(edge.x, edge.y));
        send(header(), mouse::drag(edge.x + offset, edge.y));
        send(header(), mouse::release(edge.x + offset, edge.y));
        // The vector was copied before the sizing, but it shares its layouts with the project, so
        // the new width shows here.
        EXPECT_EQ(moved[0]->width, width) << offset;
    }
    EXPECT_TRUE(layout()->isModified());
    EXPECT_EQ(layout()->columns()->getColumns(), moved);
}

TEST_F(TableMouseTest, DoubleClickOnALabelSortsUpDownUpAndIgnoresUnsortableColumns)
{
    openProject(4);
    ColumnManager::ColumnLayouts const columns = layout()->columns()->getColumns();
    // The column count means none found. The loop keeps the lowest index of each kind: with three
    // columns of which only the last cannot be sorted, it ends with sortable 0 and unsortable 2.
    std::size_t sortable = columns.size(), unsortable = columns.size();
    for (std::size_t n = 0; n < columns.size(); ++n) {
        // An entry without a column counts as unsortable.
        bool const canSort = columns[n]->column && (columns[n]->column->flags & Column::Sortable) != 0;
        (canSort ? sortable : unsortable) = std::min(canSort ? sortable : unsortable, n);
    }
    ASSERT_LT(sortable, columns.size());
    // Two keys first: the double click replaces both.
    layout()->sortColumns = {SortColumn{columns[sortable]->column, false}, SortColumn{columns[sortable]->column, true}};
    // The first double click replaces the two keys with one ascending key; each further one on the
    // same label turns the direction round.
    for (bool ascending : {true, false, true}) {
        doubleClick(header(), labelPoint(sortable));
        ASSERT_EQ(layout()->sortColumns.size(), 1u);
        EXPECT_EQ(layout()->sortColumns[0].column, columns[sortable]->column);
        EXPECT_EQ(layout()->sortColumns[0].ascending, ascending);
    }
    // The move the presses started changed no column.
    EXPECT_EQ(layout()->columns()->getColumns(), columns);
    // Runs only if the layout has an unsortable column; a double click there must leave the sort
    // key as it was.
    if (unsortable < columns.size()) {
        doubleClick(header(), labelPoint(unsortable));
        EXPECT_EQ(layout()->sortColumns[0].column, columns[sortable]->column);
    }
}

} // namespace
