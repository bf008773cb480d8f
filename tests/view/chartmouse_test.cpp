// The chart canvas's mouse on a real bar chart: the routing and its guards, the cursors and tooltips, clicks
// on bars, the context menu, the rubber band, panning, the proposed data date and the timescale stretch.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "../support/logcapture.h"
#include "chartfixture.h"
#include "commands/activitydeletecommand.h"
#include "document/shell.h"
#include "interaction/chartactions.h"
#include "interaction/tableactions.h"
#include "layout/organizations.h"
#include "liborvek/src/stage.h"
#include "view/panes.h"
#include "visualizer/timescale.h"

namespace {

namespace pt = boost::posix_time;
using chart::day;

// An action of the test's own that does what it is told on its events.
class ScriptedAction : public MouseAction {
public:
    // The type is fixed as a box selection although the action selects nothing, so a check on
    // type() alone cannot tell it from a real one.
    ScriptedAction(InteractionView* view, std::function<bool(wxMouseEvent&)> onEvent)
        : MouseAction(view, MAT_BOX_SELECT), m_onEvent(std::move(onEvent))
    {
    }
    ~ScriptedAction() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    // What the script returns goes back to the handler unchanged. The scripts below that return
    // return false, and their action stays in place until something else clears it.
    bool handleEvent(wxMouseEvent& event, MouseRegion*) override { return m_onEvent(event); }
    // Optional flag of the test that is set when the last reference goes. It must outlive the
    // action.
    bool* destroyed = nullptr;

private:
    std::function<bool(wxMouseEvent&)> m_onEvent;
};

// Adds the places where no bar is and the order in which the rows are shown.
class ChartMouseTest : public ChartFixture {
public:
    // A point of empty chart space beside the rows of the bars, left of every bar.
    wxPoint emptyBeside(std::string const& id) { return wxPoint(3, body(id).y); }
    // Ids from the top row down. Tests of ranges index into this list, so they do not depend on
    // how the rows are sorted.
    std::vector<std::string> shownIds()
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_document->PM()->barOrganization().getOrganizedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }
};

TEST_F(ChartMouseTest, AStarterTakesTheMouseOnlyWhenTheHandlerTakesItsAction)
{
    openChart({3, 3});
    // Occupies the global handler under another window, so that the canvas's own attempt to start
    // an action is turned down.
    auto busy = std::make_shared<ScriptedAction>(m_view, [](wxMouseEvent&) { return false; });
    ASSERT_TRUE(g_mouseHandler->setAction(busy, MW_LIST_HEADER));
    Activity const* const a = activity("A1000");
    pt::ptime const finish = a->getCurrentFinish();
    LogCapture log;
    wxMouseEvent event = mouse::press(rightEnd("A1000").x, rightEnd("A1000").y);
    // The hit part is set on a clone, which leaves the region the canvas owns untouched. It is set
    // by hand because the starter is called directly and no hit test has run.
    std::unique_ptr<MouseRegion> const region(bar("A1000")->clone());
    static_cast<MR_BarchartActivity*>(region.get())->m_hitPart = MR_BarchartActivity::HIT_RIGHT;
    // A starter that captured the mouse before its action was accepted would leave the capture
    // with no action to give it up. So the refusal must show in the return value, in the capture
    // and in the action still being the old one.
    EXPECT_FALSE(canvas().onMouseBarchartActivity(event, region.get()));
    EXPECT_FALSE(canvas().HasCapture());
    EXPECT_EQ(g_mouseHandler->action(), busy);
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR,
                     "There is already a mouse action in progress, no new mouse action can be created."));
    EXPECT_EQ(a->getCurrentFinish(), finish);
}

TEST_F(ChartMouseTest, ANestedEventIsRefusedAndAThrowLeavesTheRoutingUsable)
{
    openChart({3});
    LogCapture log;
    // Just the first call sends a further event. Without the flag, a canvas that let the nested
    // event in would recurse without end.
    bool nested = false;
    auto reentrant = std::make_shared<ScriptedAction>(m_view, [&](wxMouseEvent&) {
        if (!nested) {
            nested = true;
            // The event is processed at once, so it reaches the canvas while the outer one is
            // still being handled.
            drag(wxPoint(10, 10));
        }
        return false;
    });
    // Registered for the bar chart window, so that events on the canvas are passed to it.
    ASSERT_TRUE(g_mouseHandler->setAction(reentrant, MW_BARCHART));
    drag(wxPoint(5, 5));
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR, "Re-entry attempt in ProjectViewVisualWindow::onMouse() blocked."));
    // The handler takes one action at a time, so the place is cleared for the next script.
    g_mouseHandler->clearAction();

    auto throwing = std::make_shared<ScriptedAction>(
        m_view, [](wxMouseEvent&) -> bool { throw std::runtime_error("no such loose text"); });
    ASSERT_TRUE(g_mouseHandler->setAction(throwing, MW_BARCHART));
    // An exception that got out of drag() would fail the test here, so coming back from it is
    // itself part of the check.
    drag(wxPoint(5, 5));
    // The view must not stay frozen when the handling is cut short by the exception, or it would
    // stop showing changes.
    EXPECT_FALSE(m_view->updatesFrozen());
    g_mouseHandler->clearAction();
    // The next event is routed as any other: a press on empty space starts a box selection.
    press(emptyBeside("A1000"));
    // The nested event and the exception would each have left the re-entry guard set if it were
    // not lifted on the way out; the press would then be refused and no action would start.
    ASSERT_NE(g_mouseHandler->action(), nullptr);
    EXPECT_EQ(g_mouseHandler->action()->type(), MAT_BOX_SELECT);
    release(emptyBeside("A1000"));
    EXPECT_EQ(g_mouseHandler->action(), nullptr);
}

TEST_F(ChartMouseTest, ClosingAViewDropsItsActionFirst)
{
    openChart({3});
    bool destroyed = false;
    auto action = std::make_shared<ScriptedAction>(m_view, [](wxMouseEvent&) { return false; });
    action->destroyed = &destroyed;
    ASSERT_TRUE(g_mouseHandler->setAction(action, MW_BARCHART));
    // Gives up the test's own reference, leaving the handler's as the last. Otherwise the action
    // would live on and the flag could not be set.
    action.reset();
    m_manager->CloseDocument(m_document, true);
    // Closing has destroyed the document, so the pointer is cleared before anything can use it
    // again.
    m_document = nullptr;
    // Windows can be deleted after the close has returned, so pending work runs first and the
    // checks then see the final state.
    settle();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(g_mouseHandler->action(), nullptr);
}

TEST_F(ChartMouseTest, RegionsOfADeletedActivityAreGatheredAgainBeforeTheNextEvent)
{
    openChart({3, 3});
    // Kept for comparing addresses after the deletion; it must not be dereferenced from then on.
    Activity const* const deleted = activity("A1000");
    // Looked up while the bar still exists, since body() needs its region.
    wxPoint const where = body("A1000");
    history().Submit(new ActivityDeleteCommand({deleted}, m_view), true);
    ASSERT_FALSE(manager().getActivityPtr("A1000"));
    // No paint has run since; the regions must not answer with the freed activity.
    for (MouseRegion* region : canvas().regions().regions()) {
        if (region->m_type == MR_BARCHARTACTIVITY) {
            EXPECT_NE(static_cast<MR_BarchartActivity*>(region)->m_activity, deleted);
        }
    }
    // Sends the next event to the spot where the bar was, which is where an outdated region would
    // still answer.
    move(where);
    EXPECT_EQ(
        canvas().tooltipAt(canvas().deviceToUser(dpoint{double(where.x), double(where.y)})).Find("A1000"),
        wxNOT_FOUND);
}

// The pointer goes over the body, both ends and empty space in turn, and then an action takes over
// the choice of the cursor.
TEST_F(ChartMouseTest, CursorsFollowWhatIsUnderThePointer)
{
    openChart({3});
    move(body("A1000"));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::Arrow);
    move(rightEnd("A1000"));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::SizeWE);
    // The finish in the tooltip comes from getCurrentLast(), not from getCurrentFinish(), which
    // other tests use for the end of the bar.
    EXPECT_EQ(canvas().GetToolTipText(),
              "A1000 Finish: " + m_document->PM()->formatDateTime(activity("A1000")->getCurrentLast()));
    move(leftEnd("A1000"));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::SizeWE);
    move(emptyBeside("A1000"));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::Arrow);
    // Leaving the bar must also clear the tooltip that its end had set.
    EXPECT_TRUE(canvas().GetToolTipText().empty());
    // While an action runs it chooses.
    press(rightEnd("A1000"));
    // 200 pixels below its row, the drag from the right end shows the cursor for a tie from the
    // finish in place of the one for stretching.
    drag(wxPoint(rightEnd("A1000").x, rightEnd("A1000").y + 200));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::TieFinish);
    // Ends the action without a release, so the drag is given up and not carried out.
    key(WXK_ESCAPE);
}

TEST_F(ChartMouseTest, ClicksOnBarsSelectByTheModifiers)
{
    openChart({3, 3, 3, 3, 3});
    std::vector<std::string> const rows = shownIds();
    ASSERT_EQ(rows.size(), 5u);
    // The body is looked up for the press and again for the release, so both follow the regions as
    // they are at that moment.
    auto click = [&](std::string const& id, int modifiers, mouse::Button button = mouse::Button::Left) {
        press(body(id), modifiers, button);
        release(body(id), modifiers, button);
    };
    LogCapture log;
    click(rows[1], mouse::None);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{rows[1]});
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Beginning update (mouse barchart selection)"));

    // Shift below the focused bar selects down to the clicked one, keeping the focus.
    click(rows[3], mouse::Shift);
    // The range runs from the focused row to the clicked one. The focus does not move, so it
    // serves as the anchor of the next Shift click too.
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{rows[1], rows[2], rows[3]}));
    EXPECT_EQ(selection().getFocused(), activity(rows[1]));
    // Above the focus the range turns round: from the anchor at row 1 up to row 0, with rows 2 and
    // 3 dropped since the new range replaces the old.
    click(rows[0], mouse::Shift);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{rows[0], rows[1]}));
    // A Shift click on the anchor itself leaves a range of one row.
    click(rows[1], mouse::Shift);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{rows[1]});

    // Command toggles and focuses what it adds.
    click(rows[4], mouse::Control);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{rows[1], rows[4]}));
    EXPECT_EQ(selection().getFocused(), activity(rows[4]));
    // Row 1 is already selected, so the second Control click on it takes it out and leaves row 4.
    click(rows[1], mouse::Control);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{rows[4]});

    // A right press leaves the selection alone (its release shows the context menu).
    press(body(rows[2]), mouse::None, mouse::Button::Right);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{rows[4]});
}

TEST_F(ChartMouseTest, AShiftClickFromAFocusThatIsNotShownActsAsAPlainClick)
{
    openChart({3, 3, 3, 3});
    // The focus on an activity of the schedule that no row shows.
    auto const hidden = std::make_unique<Activity>("Z9");
    selection().clear();
    selection().insert(activity("A1000"));
    // Z9 is made here and not given to the manager, so no row can show it. With no row for the
    // anchor there is no range to build, and the click is expected to select A1020 alone, dropping
    // A1000.
    ASSERT_TRUE(selection().setFocused(hidden.get()));
    press(body("A1020"), mouse::Shift);
    release(body("A1020"), mouse::Shift);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1020"});
}

TEST_F(ChartMouseTest, TheBarContextMenu)
{
    // The link gives the chart a relationship line for the last part of the test.
    openChart({3, 3}, {{0, 1, Relationship::FinishToStart}});
    auto labels = [](wxMenu const& menu) {
        std::vector<std::pair<int, std::string>> items;
        for (wxMenuItem const* item : menu.GetMenuItems())
            items.emplace_back(item->GetId(), item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
        return items;
    };
    MR_BarchartActivity* const a = bar("A1000");
    dpoint const user = centre(a->m_body);
    // Records the body as the part that was hit before the menu is built for the region.
    a->intersects(user);
    std::unique_ptr<wxMenu> menu = canvas().barchartContextMenu(user, a);
    auto const items = labels(*menu);
    ASSERT_GE(items.size(), 13u);
    EXPECT_EQ(items[0], (std::pair<int, std::string>{1074, "Edit Tasks Notes..."}));
    EXPECT_EQ(items[1], (std::pair<int, std::string>{1075, "Edit User Defined Fields..."}));
    EXPECT_EQ(items[3], (std::pair<int, std::string>{1038, "C&ut\tCtrl+X"}));
    EXPECT_EQ(items.back(), (std::pair<int, std::string>{1068, "Switch to Network View"}));
    EXPECT_EQ(m_view->m_contextActivity, activity("A1000"));
    // Nothing is selected: cut, copy, delete, link and unlink are off; paste stays on.
    for (int id : {1038, 1039, 1042, 1050, 1055})
        EXPECT_FALSE(menu->IsEnabled(id)) << id;
    EXPECT_TRUE(menu->IsEnabled(1040));
    // The activity editor is docked and shown when the window opens; the item offers the other state.
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    EXPECT_EQ(menu->FindItem(1073)->GetItemLabel(), "Hide Activity Editor");
    // Labels are set when a menu is built, so the toggled state shows in a new menu and not in the
    // one already held. The second toggle restores the pane for the checks that follow.
    m_view->toggleDockPane(pane_activity_editor);
    EXPECT_EQ(canvas().barchartContextMenu(user, a)->FindItem(1073)->GetItemLabel(), "Show Activity Editor");
    m_view->toggleDockPane(pane_activity_editor);
    EXPECT_EQ(menu->FindItem(1083), nullptr);

    // The item 1083 appears with the developer tools on; it was missing a moment ago from a menu
    // built without them.
    m_shell.developerTools = true;
    selection().insert(activity("A1000"));
    selection().insert(activity("A1010"));
    menu = canvas().barchartContextMenu(user, a);
    EXPECT_TRUE(menu->IsEnabled(1050));
    EXPECT_TRUE(menu->IsEnabled(1042));
    EXPECT_NE(menu->FindItem(1083), nullptr);

    // Over the relationship line: its three items and it as the context relationship.
    MouseRegion* line = nullptr;
    for (MouseRegion* region : canvas().regions().regions()) {
        if (region->m_type == MR_RELATIONSHIP)
            line = region;
    }
    ASSERT_NE(line, nullptr);
    // The middle of the first segment is certain to lie on the line: from (10, 4) to (30, 4) it is
    // (20, 4).
    MR_Line const* segment = static_cast<MR_Relationship*>(line)->m_segments.front();
    dpoint const onLine{(segment->m_from.x + segment->m_to.x) / 2, (segment->m_from.y + segment->m_to.y) / 2};
    menu = canvas().barchartContextMenu(onLine, line);
    auto const lineItems = labels(*menu);
    EXPECT_EQ(lineItems[0], (std::pair<int, std::string>{1020, "Edit Relationship..."}));
    EXPECT_EQ(lineItems[1], (std::pair<int, std::string>{1022, "Lag (A1000 to A1010) To..."}));
    EXPECT_EQ(lineItems[2], (std::pair<int, std::string>{1021, "Delete Relationship (A1000 to A1010)"}));
    // The menu's commands act on this stored relationship, so it must hold the line under the
    // pointer, and the list beside it just that one.
    EXPECT_EQ(m_view->m_contextRelationship.getSuccessor(), activity("A1010"));
    EXPECT_EQ(m_view->m_contextRelationships.size(), 1u);
}

TEST_F(ChartMouseTest, TheRubberBandReplacesExtendsOrTogglesAndFocusesByItsDirection)
{
    openChart({3, 3, 3, 3});
    std::vector<std::string> const rows = shownIds();
    // From empty space left of the bars over the first three rows (their bodies wholly inside).
    drect const first = static_cast<MR_Rectangle*>(bar(rows[0])->m_body)->rect();
    drect const third = static_cast<MR_Rectangle*>(bar(rows[2])->m_body)->rect();
    // The band starts one pixel above the first body, left of the bars. The tasks are unlinked and
    // equally long, so their bodies span the same dates and the right end of the third bounds them
    // all.
    wxPoint const top(2, device(dpoint{first.x, first.y}).y - 1);
    wxPoint const bottom(device(dpoint{third.x + third.width, 0}).x + 40,
                         device(dpoint{0, third.y + third.height}).y + 1);
    // The fields before and after are the selection around the gesture. An empty focused means
    // that the focus is not checked.
    struct Case {
        char const* name;
        int modifiers;
        bool upwards;
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::string focused;
    } const cases[] = {
        {"replace, downwards", mouse::None, false, {rows[3]}, {rows[0], rows[1], rows[2]}, rows[0]},
        {"replace, upwards", mouse::None, true, {}, {rows[0], rows[1], rows[2]}, rows[2]},
        {"shift adds", mouse::Shift, false, {rows[3]}, {rows[0], rows[1], rows[2], rows[3]}, rows[0]},
        {"control toggles, the focus left to the selection",
         mouse::Control,
         false,
         {rows[1], rows[3]},
         {rows[0], rows[2], rows[3]},
         ""},
    };
    for (Case const& c : cases) {
        selection().clear();
        for (std::string const& id : c.before)
            selection().insert(activity(id));
        // Upwards, the same rectangle is drawn from its lower left to its upper right corner, so
        // just the direction differs. The focus then falls on row 2, the first that the band
        // meets.
        wxPoint const from = c.upwards ? wxPoint(top.x, bottom.y) : top;
        wxPoint const to = c.upwards ? wxPoint(bottom.x, top.y) : bottom;
        press(from, c.modifiers);
        ASSERT_NE(g_mouseHandler->action(), nullptr) << c.name;
        drag(to, c.modifiers);
        EXPECT_TRUE(m_view->actionPreview().boxSelection.active) << c.name;
        // The height must come out positive for the upward band too, so the preview cannot simply
        // subtract the start from the end.
        EXPECT_GT(m_view->actionPreview().boxSelection.band.height, 0) << c.name;
        release(to, c.modifiers);
        // For the Control case, row 1 was selected and goes out, rows 0 and 2 come in, and row 3
        // lies outside the band and stays: rows 0, 2 and 3.
        EXPECT_EQ(selectedIds(), c.after) << c.name;
        if (!c.focused.empty()) {
            EXPECT_EQ(selection().getFocused(), activity(c.focused)) << c.name;
        }
        EXPECT_EQ(g_mouseHandler->action(), nullptr) << c.name;
    }
}

// The selection follows the band at every motion, not at the release only: a motion over no bar's edge keeps
// it, one that leaves a row out or takes it in changes it, and under Control the rows left out again take
// back what they held at the press.
TEST_F(ChartMouseTest, TheRubberBandsSelectionFollowsEachMotion)
{
    openChart({3, 3, 3, 3});
    std::vector<std::string> const rows = shownIds();
    drect const first = static_cast<MR_Rectangle*>(bar(rows[0])->m_body)->rect();
    drect const third = static_cast<MR_Rectangle*>(bar(rows[2])->m_body)->rect();
    int const right = device(dpoint{third.x + third.width, 0}).x + 40;
    wxPoint const top(2, device(dpoint{first.x, first.y}).y - 1);
    int const belowFirst = device(dpoint{0, first.y + first.height}).y + 1;
    int const belowThird = device(dpoint{0, third.y + third.height}).y + 1;
    // The expected selection after each motion, without and with Control, starting from row 1
    // selected. When the band shrinks to the first row, Control gives rows 0 and 1: row 1 is
    // outside again and takes back its selected state.
    struct Step {
        wxPoint to;
        std::vector<std::string> plain, toggled;
    } const steps[] = {
        {{right, belowThird}, {rows[0], rows[1], rows[2]}, {rows[0], rows[2]}},
        {{right - 3, belowThird + 1}, {rows[0], rows[1], rows[2]}, {rows[0], rows[2]}},
        {{right, belowFirst}, {rows[0]}, {rows[0], rows[1]}},
        {{right, belowThird}, {rows[0], rows[1], rows[2]}, {rows[0], rows[2]}},
    };
    for (int const modifiers : {int(mouse::None), int(mouse::Control)}) {
        bool const toggled = modifiers == mouse::Control;
        SCOPED_TRACE(toggled ? "control" : "plain");
        selection().clear();
        // Selected before the press, as that is the state the toggling counts from.
        selection().insert(activity(rows[1]));
        press(top, modifiers);
        ASSERT_NE(g_mouseHandler->action(), nullptr);
        for (Step const& step : steps) {
            drag(step.to, modifiers);
            // The second step moves by three pixels and one pixel and crosses no edge, so its
            // selection equals that of the first. The last step repeats the first, which shows
            // that toggling does not build up from one motion to the next.
            EXPECT_EQ(selectedIds(), toggled ? step.toggled : step.plain) << step.to.y;
        }
        // Released where the last motion ended, so the release must change nothing more.
        release(steps[3].to, modifiers);
        EXPECT_EQ(selectedIds(), toggled ? steps[3].toggled : steps[3].plain);
        EXPECT_EQ(g_mouseHandler->action(), nullptr);
    }
}

TEST(MiddleClickTest, WholeUnitsOfThePointersMove)
{
    // The pixels are rounded first and then divided with the fraction dropped: 9.6 becomes 10 and
    // gives 1, 9.4 becomes 9 and gives 0, and -25 gives -2. A unit of 0 gives 0 instead of a
    // division by zero.
    struct Case {
        double pixels;
        int unit;
        int units;
    } const cases[] = {{25, 10, 2},  {-25, 10, -2}, {24.5, 10, 2}, {9.6, 10, 1},
                       {9.4, 10, 0}, {5, 10, 0},    {30, 0, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(MA_MiddleClick::unitsMoved(c.pixels, c.unit), c.units) << c.pixels;
}

TEST_F(ChartMouseTest, PanningStoresThePositionItReached)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 30; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    // Thirty linked tasks of 20 days run for 600 working days, which makes the chart wide enough
    // to scroll.
    openChart(std::vector<int>(30, 20), chain);
    int const column = canvas().columnPixels();
    wxPoint const start(600, 400);
    press(start, mouse::None, mouse::Button::Middle);
    ASSERT_NE(g_mouseHandler->action(), nullptr);
    EXPECT_TRUE(canvas().HasCapture());
    // The content follows the pointer: left by three and a third columns scrolls three to the right.
    drag(wxPoint(start.x - 3 * column - column / 3, start.y), mouse::None, mouse::Button::Middle);
    // The extra third of a column is dropped, so three and a third columns count as 3.
    EXPECT_EQ(canvas().getScrollUnitsHoriz(), 3u);
    release(wxPoint(start.x - 3 * column - column / 3, start.y), mouse::None, mouse::Button::Middle);
    EXPECT_EQ(g_mouseHandler->action(), nullptr);

    // Near the last page, a pan beyond it stops there, and so does the stored position.
    canvas().setScrollUnitsHoriz(static_cast<unsigned>(canvas().GetColumnCount()) - 2);
    canvas().syncScrolling(true);
    // Read back after the sync, because the canvas may stop at its last page, short of the column
    // asked for.
    unsigned const reached = static_cast<unsigned>(canvas().GetVisibleColumnsBegin());
    press(start, mouse::None, mouse::Button::Middle);
    drag(wxPoint(start.x - 20 * column, start.y), mouse::None, mouse::Button::Middle);
    release(wxPoint(start.x - 20 * column, start.y), mouse::None, mouse::Button::Middle);
    // The stored position and the first visible column must agree after the pan was cut short;
    // otherwise the next scroll would start from a column that is not the one shown.
    EXPECT_EQ(canvas().getScrollUnitsHoriz(), static_cast<unsigned>(canvas().GetVisibleColumnsBegin()));
    EXPECT_GE(canvas().getScrollUnitsHoriz(), reached);
}

TEST_F(ChartMouseTest, TheProposedDataDateFollowsThePointerAndMarksTheDocument)
{
    openChart({3, 3});
    m_document->PM()->setUpdateMode(true);
    m_view->setShowDataDate(true);
    // Three days after the data date, so the two dates do not fall on the same place on the chart.
    m_layout->SP()->setProposedDataDate(day(3));
    // Clears the mark left by the setup, so that the document being modified at the end can be put
    // down to the drag.
    m_document->Modify(false);
    repaint();
    MouseRegion* line = nullptr;
    for (MouseRegion* region : canvas().regions().regions()) {
        if (region->m_type == MR_DATADATE)
            line = region;
    }
    // The line has a region just because the update mode and the data date were switched on before
    // the repaint.
    ASSERT_NE(line, nullptr);
    wxPoint const from = device(centre(line));
    press(from);
    ASSERT_NE(g_mouseHandler->action(), nullptr);
    EXPECT_EQ(g_mouseHandler->action()->type(), MAT_DATA_DATE_DRAG);
    wxPoint const to(from.x + static_cast<int>(4.5 * dayPixels()), from.y);
    drag(to);
    // The date is worked out from the pixel the pointer really reached, after the cut to whole
    // pixels, so the comparison can be exact.
    pt::ptime const pointed = m_view->visualizer()->xDate(canvas().deviceToUser(dpoint{double(to.x), 0}).x);
    // The drag stores the date under the pointer plus one day, and does so during the motion,
    // before the release.
    EXPECT_EQ(m_layout->SP()->proposedDataDate(), pointed + boost::gregorian::days(1));
    release(to);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(g_mouseHandler->action(), nullptr);
}

TEST(TimescaleStretchTest, TheScaleFollowsTheRatioOfTheDistances)
{
    // The new scale is the old one times the ratio of the distances: 6 * 300 / 200 = 9. A starting
    // distance below 1 counts as 1, so 0.05 gives 6 * 300 = 1800 and not 36000, and -0.1 gives 6 *
    // 3 = 18 and not a negative scale.
    EXPECT_DOUBLE_EQ(TimescaleMouseStretch::stretchedUnits(200, 300, 6.0), 9.0);
    EXPECT_DOUBLE_EQ(TimescaleMouseStretch::stretchedUnits(0.05, 300, 6.0), 1800.0);
    EXPECT_DOUBLE_EQ(TimescaleMouseStretch::stretchedUnits(-0.1, 3, 6.0), 18.0);
}

TEST_F(ChartMouseTest, AStretchOfTheTimescaleZoomsTheChartUntilTheRelease)
{
    openChart({3});
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    double const units = visualizer.getDeviceUnitsPerBaseUnit(BAR_CHART_VIEW);
    // The timescale is drawn on a stage with input signals of its own, so the gesture is sent
    // there and not through the canvas helpers.
    std::shared_ptr<orvek::Stage> const stage = m_view->m_timescaleWindow->stage();
    stage->signalButtonPress(200, 5, 1);
    ASSERT_NE(g_mouseHandler->action(), nullptr);
    EXPECT_EQ(g_mouseHandler->window(), MW_TIMESCALE);
    stage->signalMotion(300, 5);
    // The pointer went from 200 to 300, a ratio of 1.5, and the zoom follows while the button is
    // still down.
    EXPECT_DOUBLE_EQ(visualizer.getDeviceUnitsPerBaseUnit(BAR_CHART_VIEW), units * 1.5);
    EXPECT_TRUE(m_layout->isModified());
    stage->signalButtonRelease(300, 5, 1);
    EXPECT_EQ(g_mouseHandler->action(), nullptr);
    // With the action gone, a further motion must leave the scale as it was; still counted from
    // 200, it would have doubled the units.
    stage->signalMotion(400, 5);
    EXPECT_DOUBLE_EQ(visualizer.getDeviceUnitsPerBaseUnit(BAR_CHART_VIEW), units * 1.5);
}

} // namespace
