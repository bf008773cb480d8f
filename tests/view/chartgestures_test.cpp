// Gestures on the chart canvas beyond the plain bar chart at its origin: a chart scrolled both ways, where a
// stretch and a click must land on the date and the row under the pointer; the network diagram's code
// headings, image handles, context menu and grouping by codes; the buttons of balloon notes.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "chartfixture.h"
#include "commands/changenetworklinecommand.h"
#include "document/balloonnotes.h"
#include "interaction/networkactions.h"
#include "layout/looseimage.h"
#include "view/panes.h"

namespace {

namespace pt = boost::posix_time;

// Adds what the network diagram needs: its line numbers, its drawing tools and lookups that return
// several regions of one type.
class ChartGesturesTest : public ChartFixture {
protected:
    // The height of one network line; line n has its top at n times this value in user
    // coordinates.
    int pitch() { return network_line_pitch(m_view); }
    int lineOf(std::string const& id) { return m_layout->getNetworkLine(wxString(id)); }
    // The kind is added to the first tool's command id, and 0 stands for leaving the drawing mode.
    // The repaint follows the switch so that the next region lookup sees the diagram in its new
    // mode.
    void tool(int kind)
    {
        wxCommandEvent event(wxEVT_MENU, ProjectView::ID_NETWORK_EDIT + kind);
        m_view->ProcessEvent(event);
        ASSERT_EQ(m_view->inNetworkDrawingMode(), kind != 0);
        repaint();
    }
    void escape() { key(WXK_ESCAPE); }
    // The cast relies on the tag alone, so Region has to match the type asked for. The pointers
    // belong to the canvas; gather them again after a repaint instead of keeping them.
    template <class Region> std::vector<Region*> regionsOf(MouseRegionType type)
    {
        std::vector<Region*> found;
        for (MouseRegion* region : canvas().regions().regions()) {
            if (region->m_type == type)
                found.push_back(static_cast<Region*>(region));
        }
        return found;
    }
    // Pairs of id and label in menu order. Labels keep their ampersand and the tab with the
    // shortcut, so Cut reads "C&ut\tCtrl+X", and a separator reads "-".
    static std::vector<std::pair<int, std::string>> labels(wxMenu const& menu)
    {
        std::vector<std::pair<int, std::string>> items;
        for (wxMenuItem const* item : menu.GetMenuItems())
            items.emplace_back(item->GetId(), item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
        return items;
    }
};

// Tasks A1000 to A1030 in the network, the first and third of Phase Design, the others of Build.
class CodeHeadingTest : public ChartGesturesTest {
protected:
    // The project is opened here and not by openChart(), because the codes have to be assigned
    // before it is opened. That makes this method responsible for the window size, m_layout and
    // the repaint as well.
    void SetUp() override
    {
        ChartGesturesTest::SetUp();
        ProjectManager project;
        chart::build(project, {3, 3, 3, 3});
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        manager.addNewCode("Phase");
        manager.addNewValue("Phase", "Design");
        manager.addNewValue("Phase", "Build");
        for (int n = 0; n < 4; ++n)
            manager.setActivityCode(wxString::Format("A%d", 1000 + n * 10), "Phase", n % 2 == 0 ? "Design" : "Build");
        project.getActiveLayout()->syncCodes();
        project.getActiveLayout()->currentView = NETWORK_VIEW;
        ASSERT_NE(open(project), nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
        m_layout = m_document->PM()->getActiveLayout();
        // Each value's activities on lines of their own, under their heading.
        history().Submit(new ChangeNetworkLineCommand(
                             [&] {
                                 // The grouping comes back in another container, which is copied
                                 // into the map the command takes. As the command is stored, the
                                 // history is not empty when a test begins, so tests compare its
                                 // length with a count taken at their start.
                                 auto const lines = m_layout->groupNetworkLinesByCode();
                                 return ChangeNetworkLineCommand::LineMap(lines.begin(), lines.end());
                             }(),
                             m_view),
                         true);
        repaint();
    }
    // The pointer comes from the last paint and is null when no heading carries the value.
    // Headings without the code Phase are passed over.
    MR_NetworkCodeHeading* heading(wxString const& value)
    {
        for (auto* region : regionsOf<MR_NetworkCodeHeading>(MR_NETWORKCODEHEADING)) {
            auto const values = region->getCodeValues();
            auto const found = values.find("Phase");
            if (found != values.end() && found->second == value)
                return region;
        }
        return nullptr;
    }
};

// A canvas that forgot the scroll offset in one direction would pass at the origin, so the target
// here lies far right and far down. A1400 is the 41st task of a chain: it finishes after 41 * 5 =
// 205 working days and sits 40 rows below the first.
TEST_F(ChartGesturesTest, OnAChartScrolledBothWaysAStretchAndAClickLandUnderThePointer)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 100; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    openChart(std::vector<int>(100, 5), chain);
    char const* const id = "A1400";
    wxSize const client = canvas().GetClientSize();
    // The device scale at the origin, before any scrolling.
    dpoint const origin = canvas().userToDevice(dpoint{0, 0});
    double const scale = canvas().userToDevice(dpoint{100, 0}).x / 100;
    // The scale above is a position divided by a length, which holds only while user zero falls on
    // device zero.
    ASSERT_EQ(origin.x, 0);
    ASSERT_EQ(origin.y, 0);
    ASSERT_EQ(bar(id), nullptr) << "the bar must start out of view";

    // Brought to the middle of the window by whole columns and rows, as the scroll bars do.
    ScheduleVisualizer* const v = m_view->visualizer();
    // Where the finish would be in device pixels if the chart were not scrolled.
    double const x = v->dateX(activity(id)->getCurrentFinish()) * scale;
    // Whole columns are what remains after the integer division: for x = 5000, a client width of
    // 1200 and columns of 20, (5000 - 600) / 20 = 220. The row count 40 - 5 leaves five rows above
    // A1400, so the first visible row is 35.
    canvas().scrollBy(static_cast<int>(x - client.x / 2) / canvas().columnPixels(), 40 - 5);
    repaint();
    ASSERT_NE(bar(id), nullptr);
    int const dx = canvas().getScrollPixelsHoriz(), dy = canvas().getScrollPixelsVert();
    EXPECT_EQ(dx, static_cast<int>(canvas().GetVisibleColumnsBegin()) * canvas().columnPixels());
    EXPECT_EQ(canvas().GetVisibleRowsBegin(), 35u);
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    // The bar's end is where the unscrolled chart had it, less the pixels scrolled, and in view.
    dpoint const user = centre(bar(id)->m_right);
    wxPoint const end = rightEnd(id);
    // One pixel is allowed because device() cuts off the fraction.
    EXPECT_NEAR(end.x, user.x * scale - dx, 1);
    EXPECT_NEAR(end.y, user.y * scale - dy, 1);
    ASSERT_TRUE(wxRect(client).Contains(end));

    Activity const* const target = activity(id);
    // The row just above shows whether the press missed by a row. It is also the predecessor of
    // the target, so a longer A1400 has no reason to move it, whereas A1410 does move.
    Activity const* const above = activity("A1390");
    pt::ptime const finish = target->getCurrentFinish(), aboveFinish = above->getCurrentFinish();
    std::size_t const before_commands = commands();
    // The distance is cut to whole pixels, yet the finish is expected exactly two days later, so
    // the gesture has to settle on a day and not on the raw pixel.
    wxPoint const later(end.x + static_cast<int>(2 * dayPixels()), end.y);
    press(end);
    drag(later);
    release(later);
    // The press, the drag and the release together make one command, hence one step of Undo.
    EXPECT_EQ(commands(), before_commands + 1);
    EXPECT_EQ(target->getCurrentFinish(), finish + boost::gregorian::days(2));
    EXPECT_EQ(above->getCurrentFinish(), aboveFinish);

    // A1410 follows A1400 and has moved with it, so its body must be looked up in a new paint.
    repaint();
    press(body("A1410"));
    release(body("A1410"));
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1410"});
}

TEST_F(CodeHeadingTest, DraggingAHeadingMovesExactlyItsActivitiesOneLineAndEscapeMovesNone)
{
    MR_NetworkCodeHeading* const design = heading("Design");
    ASSERT_NE(design, nullptr) << "no heading of Design on the diagram";
    std::vector<int> const lines = {lineOf("A1000"), lineOf("A1010"), lineOf("A1020"), lineOf("A1030")};
    wxPoint const grab = device(centre(design));
    // 1.4 pitches lie nearer to one line than to two: with a pitch of 20 the pointer goes down 28
    // pixels and the activities are expected one line lower.
    wxPoint const down(grab.x, grab.y + static_cast<int>(1.4 * pitch()));
    std::size_t const before = commands();

    press(grab);
    drag(down);
    // The cast checks the kind of action, as a box selection or a pan would also leave some action
    // in the handler.
    auto const* action = dynamic_cast<MA_NetworkActivityCodeHeading*>(g_mouseHandler->action().get());
    ASSERT_NE(action, nullptr);
    // Grabbing the heading selects the activities of its value, and these are the ones the drag
    // carries.
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1000", "A1020"}));
    // Escape comes while the button is still down and no release follows, so the checks below show
    // that the drag alone had stored nothing.
    escape();
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_EQ(commands(), before);
    EXPECT_EQ((std::vector<int>{lineOf("A1000"), lineOf("A1010"), lineOf("A1020"), lineOf("A1030")}), lines);

    repaint();
    // The heading is looked up again because the repaint gathers the regions anew; the pointer in
    // design belongs to the earlier ones.
    ASSERT_NE(heading("Design"), nullptr);
    press(device(centre(heading("Design"))));
    drag(down);
    release(down);
    EXPECT_EQ(commands(), before + 1);
    // Both Design activities go down by one, while the Build ones between and after them hold
    // their lines.
    EXPECT_EQ(lineOf("A1000"), lines[0] + 1);
    EXPECT_EQ(lineOf("A1010"), lines[1]);
    EXPECT_EQ(lineOf("A1020"), lines[2] + 1);
    EXPECT_EQ(lineOf("A1030"), lines[3]);
    // One Undo restores both activities, since the drag stored one command for them together.
    history().Undo();
    EXPECT_EQ((std::vector<int>{lineOf("A1000"), lineOf("A1010"), lineOf("A1020"), lineOf("A1030")}), lines);
}

// The image starts 100 wide, and the width is followed through each step: 100, 120, 115, and back
// to 100 by two Undos.
TEST_F(ChartGesturesTest, AnImageHandleResizesAtZoomOneByThePointersLeadingSide)
{
    openChart({3}, {}, true);
    tool(3);
    // Three lines below the lowest one in use, which keeps the image and its handles clear of the
    // activity.
    int const line = m_layout->getHighestNetworkLine() + 3;
    int const id = m_layout->addLooseImage(
        LooseImage(wxFileName("picture.png"), wxImage(100, 60), chart::day(2), line, wxSize(-1, -1),
                   LooseObject::TopLeft));
    m_view->setSelectedLooseImage(id);
    repaint();
    // A handle is a triangle, and the mean of its three corners lies inside it: (0, 0), (9, 0) and
    // (0, 9) give (3, 3). A missing handle records a failure and yields the point (0, 0), so the
    // test goes on from there.
    auto handle = [&](MR_NetworkLooseImageSizer::SizerOrientation corner) -> wxPoint {
        for (auto* region : regionsOf<MR_NetworkLooseImageSizer>(MR_NETWORKLOOSEIMAGESIZER)) {
            if (region->m_orientation == corner) {
                dpoint const a = region->m_a, b = region->m_b, c = region->m_c;
                return device(dpoint{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3});
            }
        }
        ADD_FAILURE() << "no handle " << corner;
        return wxPoint();
    };
    ScheduleVisualizer* const v = m_view->visualizer();
    // The corner is worked out from the stored date and line, not from the painted regions, so it
    // is current without a repaint.
    auto corner = [&] {
        auto const image = m_layout->getLooseImage(id);
        return dpoint{v->dateX(image->getAnchorDate()), double(image->getLine() * pitch())};
    };
    std::size_t const before = commands();

    // Bottom right, released 20 pixels right of the right edge and 5 below the bottom: 20 wider.
    dpoint const topLeft = corner();
    // The growth is 20 to the right and 5 downwards, and the larger of them counts: max(20, 5) =
    // 20, so the width becomes 120.
    wxPoint const out = device(dpoint{topLeft.x + 100 + 20, topLeft.y + 60 + 5});
    press(handle(MR_NetworkLooseImageSizer::BottomRight));
    drag(out);
    release(out);
    EXPECT_EQ(commands(), before + 1);
    EXPECT_EQ(m_layout->getLooseImage(id)->getImage(1.0).GetWidth(), 120);
    // The corner opposite the grabbed handle stays where it was.
    EXPECT_EQ(corner().x, topLeft.x);

    // Top left, released 20 right of and 5 below the corner: 5 narrower, the corner 5 in both ways.
    repaint();
    // At this corner, moving inwards shrinks the image, so the growths are -20 and -5. The larger
    // is again the one that counts: max(-20, -5) = -5, so 120 becomes 115.
    wxPoint const in = device(dpoint{topLeft.x + 20, topLeft.y + 5});
    press(handle(MR_NetworkLooseImageSizer::TopLeft));
    drag(in);
    release(in);
    EXPECT_EQ(commands(), before + 2);
    EXPECT_EQ(m_layout->getLooseImage(id)->getImage(1.0).GetWidth(), 115);
    EXPECT_EQ(m_layout->getLooseImage(id)->getAnchorDate(), v->xDate(topLeft.x + 5));
    // The line is a whole number, and five units down do not carry the corner to the next one, so
    // just the date shows the move.
    EXPECT_EQ(m_layout->getLooseImage(id)->getLine(), line);

    // Escape mid-resize changes nothing; Undo takes back each resize.
    repaint();
    // The second resize moved the top left corner and changed the width, hence the repaint above
    // before the handle is looked up.
    press(handle(MR_NetworkLooseImageSizer::BottomRight));
    drag(out);
    escape();
    EXPECT_EQ(commands(), before + 2);
    EXPECT_EQ(m_layout->getLooseImage(id)->getImage(1.0).GetWidth(), 115);
    history().Undo();
    history().Undo();
    EXPECT_EQ(m_layout->getLooseImage(id)->getImage(1.0).GetWidth(), 100);
    // The anchor date was moved by the second resize alone; both Undos together bring back width
    // and date.
    EXPECT_EQ(m_layout->getLooseImage(id)->getAnchorDate(), chart::day(2));
}

TEST_F(ChartGesturesTest, TheNetworkContextMenuByPlaceAndSelection)
{
    openChart({3, 3}, {}, true);
    MR_NetworkActivity* const a = node("A1000");
    ASSERT_NE(a, nullptr);
    // The outer part of the start node, away from the bar it touches.
    drect const startNode = static_cast<MR_Rectangle const*>(a->m_parts.at(MR_NetworkActivity::NIT_START))->rect();
    dpoint const onStart{startNode.x + startNode.width * 0.2, startNode.y + startNode.height / 2};
    // intersects() also records which part was hit in m_hitPart, and the menu depends on it for
    // its node item. It therefore has to run with the same point before each menu is built.
    ASSERT_TRUE(a->intersects(onStart));
    ASSERT_EQ(a->m_hitPart, MR_NetworkActivity::NIT_START);
    std::unique_ptr<wxMenu> menu = canvas().networkContextMenu(onStart, a);
    auto items = labels(*menu);
    // Checked with ASSERT because the lines below index into the list.
    ASSERT_GE(items.size(), 12u);
    EXPECT_EQ(items[0], (std::pair<int, std::string>{1076, "Show Node Date..."}));
    EXPECT_EQ(items[1], (std::pair<int, std::string>{1074, "Edit Tasks Notes..."}));
    EXPECT_EQ(items[2], (std::pair<int, std::string>{1075, "Edit User Defined Fields..."}));
    EXPECT_EQ(items[3].second, "-");
    EXPECT_EQ(items[4], (std::pair<int, std::string>{1038, "C&ut\tCtrl+X"}));
    EXPECT_EQ(items.back(), (std::pair<int, std::string>{1169, "Group All by Activity Codes"}));
    // The item for collapsing the selected lines is left out while nothing is selected; it turns
    // up further down once A1000 is.
    EXPECT_EQ(menu->FindItem(1166), nullptr);
    EXPECT_NE(menu->FindItem(1067), nullptr);
    EXPECT_EQ(menu->FindItem(1067)->GetItemLabel(), "Switch to Barchart View");
    EXPECT_EQ(m_view->m_contextActivity, activity("A1000"));
    // Opening the menu on A1000 makes it the context activity but does not select it, so the items
    // that need a selection stay off.
    for (int id : {1038, 1039, 1042, 1050, 1055})
        EXPECT_FALSE(menu->IsEnabled(id)) << id;
    EXPECT_TRUE(menu->IsEnabled(1040));
    // The point of the menu is kept, truncated.
    EXPECT_EQ(canvas().contextPoint(), wxPoint(static_cast<int>(onStart.x), static_cast<int>(onStart.y)));

    // On the finish node after its date is shown; with one selected, then two.
    drect const finishNode =
        static_cast<MR_Rectangle const*>(a->m_parts.at(MR_NetworkActivity::NIT_FINISH))->rect();
    dpoint const onFinish{finishNode.x + finishNode.width * 0.8, finishNode.y + finishNode.height / 2};
    // The options are read, changed in one field and written back, so the rest of them keep their
    // values.
    NodeDateOptions shown = m_layout->getNetworkFinishNodeDate("A1000");
    shown.shown = true;
    m_layout->showNetworkFinishNodeDate("A1000", shown);
    selection().insert(activity("A1000"));
    // Called for its side effect: it moves the recorded hit from the start node to the finish
    // node.
    a->intersects(onFinish);
    items = labels(*canvas().networkContextMenu(onFinish, a));
    EXPECT_EQ(items[0], (std::pair<int, std::string>{1077, "Hide Node Date..."}));
    EXPECT_EQ(items[items.size() - 2], (std::pair<int, std::string>{1166, "Collapse Selected Lines"}));
    EXPECT_EQ(items.back(), (std::pair<int, std::string>{1169, "Group All by Activity Codes"}));
    selection().insert(activity("A1010"));
    // Without a region under the pointer the node and activity items are absent and the menu
    // begins with Cut. Two selected activities are also what turns "Group All" into "Group
    // Selected"; with one it still read "All".
    menu = canvas().networkContextMenu(dpoint{5, 5}, nullptr);
    items = labels(*menu);
    EXPECT_EQ(items[0], (std::pair<int, std::string>{1038, "C&ut\tCtrl+X"}));
    EXPECT_EQ(items.back(), (std::pair<int, std::string>{1169, "Group Selected by Activity Codes"}));
    for (int id : {1038, 1039, 1042, 1050, 1055})
        EXPECT_TRUE(menu->IsEnabled(id)) << id;
}

TEST_F(ChartGesturesTest, GroupingTheSelectionStartsAtTheLineNearestTheMenusPoint)
{
    openChart({3, 3, 3}, {}, true);
    int const L = pitch();
    ASSERT_GT(L, 0);
    // The target is the y of the menu divided by the pitch, to the nearest line with a half going
    // up: 10.4 gives 10, 10.5 gives 11 and 12.9 gives 13.
    struct Case {
        double y;
        int line;
    } const cases[] = {{10 * L + 0.4 * L, 10}, {10 * L + 0.5 * L, 11}, {12 * L + 0.9 * L, 13}};
    // A1020 stays unselected and must keep its line in each case.
    int const third = lineOf("A1020");
    for (Case const& c : cases) {
        selection().clear();
        selection().insert(activity("A1000"));
        selection().insert(activity("A1010"));
        // The menu itself is thrown away. Building it stores the context point, which the grouping
        // command then reads, so this call has to precede the event.
        canvas().networkContextMenu(dpoint{20, c.y}, nullptr);
        // The command is compared, not the number of commands: after an Undo the next stored
        // command replaces the undone one, and the count would be the same in each round.
        wxCommand const* const previous = history().GetCurrentCommand();
        wxCommandEvent group(wxEVT_MENU, ProjectView::ID_NETWORK_GROUP_BY_CODES);
        canvas().GetEventHandler()->ProcessEvent(group);
        EXPECT_NE(history().GetCurrentCommand(), previous) << c.y;
        // Both start on the same day: two lines from the target.
        EXPECT_EQ(std::min(lineOf("A1000"), lineOf("A1010")), c.line) << c.y;
        EXPECT_EQ(std::max(lineOf("A1000"), lineOf("A1010")), c.line + 1) << c.y;
        EXPECT_EQ(lineOf("A1020"), third) << c.y;
        // Puts the two activities back, so each case starts from the same diagram.
        history().Undo();
    }
    // With one selected the whole diagram is grouped from line 2 whatever the point.
    selection().clear();
    selection().insert(activity("A1000"));
    canvas().networkContextMenu(dpoint{20, 30.0 * L}, nullptr);
    wxCommandEvent group(wxEVT_MENU, ProjectView::ID_NETWORK_GROUP_BY_CODES);
    canvas().GetEventHandler()->ProcessEvent(group);
    EXPECT_EQ(std::min({lineOf("A1000"), lineOf("A1010"), lineOf("A1020")}), 2);
}

// A note whose two buttons and body the test places on the canvas by hand.
TEST_F(ChartGesturesTest, ABalloonButtonFiresOnTheReleaseOfAPressOnAButton)
{
    openChart({3});
    BalloonNote note(BN_CPMCHECKER, BN_RIGHT | BN_SKIP | BN_STOP);
    // The rectangles are not hit-tested here, because route() names the region under the pointer
    // itself. That is why the events can all be at (5, 5) and still count as being on either
    // button.
    MR_BalloonNoteButton skip(&note, new MR_Rectangle(0, 0, 10, 10, 1), BN_SKIP, 1);
    MR_BalloonNoteButton stop(&note, new MR_Rectangle(20, 0, 10, 10, 1), BN_STOP, 1);
    MR_BalloonNote body(&note, new MR_Rectangle(0, 0, 40, 30, 2), 2);
    std::vector<int> fired;
    canvas().Bind(qvmEVT_BALLOON, [&](BalloonNoteEvent& event) { fired.push_back(event.getButton()); });
    // Calls the note's handler directly, past the canvas's routing, and expects it to take each
    // event as its own.
    auto route = [&](wxMouseEvent event, MouseRegion* region) {
        event.SetEventObject(&canvas());
        EXPECT_TRUE(canvas().handleBalloonNote(event, region));
    };
    // The button under the release is the one that fires, provided the press was on a button, even
    // a different one. The two cases without a firing come after two with one, so a pressed state
    // left over from before would show up in them.
    struct Case {
        char const* what;
        MouseRegion* pressed;
        MouseRegion* released;
        std::vector<int> fired;
    } const cases[] = {
        {"press and release on a button", &skip, &skip, {BN_SKIP}},
        {"released on another button", &skip, &stop, {BN_STOP}},
        {"pressed on the body", &body, &stop, {}},
        {"pressed on nothing", nullptr, &skip, {}},
    };
    for (Case const& c : cases) {
        fired.clear();
        route(mouse::press(5, 5), c.pressed);
        route(mouse::release(5, 5), c.released);
        EXPECT_EQ(fired, c.fired) << c.what;
    }
    // The body shows the hand while pressed.
    route(mouse::press(5, 5), &body);
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::Hand);
    route(mouse::release(5, 5), &body);
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::Arrow);
}

} // namespace
