// A frame of a gesture on the bar chart draws only the rows the gesture changed into the chart's image (and,
// for a selection gesture, into the activity table's), and a frame of a bar dragged in the network keeps the
// code bands' boxes and skips the bands out of view: after each frame the images must hold, pixel for pixel,
// what a whole repaint at that moment draws.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/utils.h>

#include "../support/logcapture.h"

#include "chartfixture.h"
#include "columns/columnmanager.h"
#include "commands/changenetworklinecommand.h"
#include "commands/relationshipcreatecommand.h"
#include "document/updatehints.h"
#include "interaction/networkactions.h"
#include "layout/nodedateoptions.h"
#include "view/offscreenbuffer.h"
#include "view/tablewindows.h"
#include "visualizer/relationshiproutes.h"

namespace {

class GestureFrameTest : public ChartFixture {
protected:
    ListControlView& table() { return *m_view->m_listView; }
    // The client area of a window's image, row by row: the canvas's or the table's.
    std::vector<std::uint32_t> image(bool ofTable = false)
    {
        OffscreenBuffer const& offscreen = ofTable ? table().offscreen() : canvas().offscreen();
        cairo_surface_t* const surface = offscreen.surface();
        cairo_surface_flush(surface);
        wxSize const client = ofTable ? table().GetClientSize() : canvas().GetClientSize();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.x) * client.y);
        unsigned char const* const data = cairo_image_surface_get_data(surface);
        int const stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < client.y; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y) * client.x], data + y * stride, client.x * 4);
        return pixels;
    }

    // Presses on a bar's end at `start` and drags it to `first`, painting the windows whole there when asked;
    // then each step away from `start` must leave the chart as a whole repaint draws it. Escape abandons the
    // stretch.
    void stretchAsWhole(wxPoint start, wxPoint first, bool paintFirst, std::vector<wxPoint> const& steps)
    {
        press(start);
        drag(first);
        ASSERT_TRUE(g_mouseHandler->hasAction());
        if (paintFirst)
            repaint();
        for (std::size_t n = 0; n < steps.size(); ++n)
            expectFrameAsWhole(start + steps[n], "stretch step " + std::to_string(n));
        key(WXK_ESCAPE);
        g_mouseHandler->clearAction();
        ASSERT_FALSE(g_mouseHandler->hasAction());
    }

    // Even rows run forward in time and odd rows backward, so that rows 2n and 2n+1 lie months apart; every
    // row has lines to the rows two above and two below it.
    static std::vector<chart::Link> zigzagLinks(int rows)
    {
        std::vector<chart::Link> links;
        for (int n = 0; n + 2 < rows; n += 2) {
            links.push_back({n, n + 2, Relationship::FinishToStart});
            links.push_back({n + 3, n + 1, Relationship::FinishToStart});
        }
        return links;
    }
    // The row alone selected and focused in the table's first column, scrolled to and painted.
    void focusAndShow(Activity const* row)
    {
        selection().setFocused(row);
        selection().insert(row);
        selection().m_focusedColumn = m_layout->columns()->getColumns().front()->column;
        m_view->scrollToActivity(row, true);
        repaint();
    }

    // How many pixels of two images of one window differ, alpha aside.
    static std::size_t differing(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b)
    {
        EXPECT_EQ(a.size(), b.size());
        std::size_t count = 0;
        for (std::size_t n = 0; n < std::min(a.size(), b.size()); ++n)
            count += (a[n] & 0xFFFFFF) != (b[n] & 0xFFFFFF) ? 1 : 0;
        return count;
    }
    // How many pixels of the canvas's image as drawn differ from a fresh whole repaint of it.
    std::size_t differingFromFresh(std::vector<std::uint32_t> const& drawn)
    {
        canvas().Refresh();
        canvas().renderOffscreen();
        return differing(drawn, image());
    }

    // After a motion of the gesture: the frame was drawn by strips (in the bar chart), and a whole repaint
    // draws the same.
    // With onTable the motion goes to the table; with withTable the table's image is compared too (a stretch
    // shows its dates in the table on release).
    void expectFrameAsWhole(wxPoint to, std::string const& what, bool strips = true, bool onTable = false,
                            bool withTable = false)
    {
        SCOPED_TRACE(what);
        unsigned const before = canvas().stripPaints();
        if (onTable)
            sendTo(table(), mouse::drag(to.x, to.y, mouse::None, mouse::Button::Left));
        else
            drag(to);
        ASSERT_TRUE(g_mouseHandler->hasAction());
        EXPECT_EQ(canvas().stripPaints(), before + (strips ? 1 : 0)) << "the frame was not drawn as expected";
        // The network has no table.
        std::vector<std::uint32_t> const framed = image(), framedTable = withTable ? image(true) : framed;
        canvas().renderOffscreen();
        if (withTable)
            table().renderOffscreen();
        std::vector<std::uint32_t> const whole = image(), wholeTable = withTable ? image(true) : whole;
        EXPECT_EQ(differing(framed, whole), 0u) << "in the chart";
        if (withTable) {
            EXPECT_EQ(differing(framedTable, wholeTable), 0u) << "in the table";
        }
    }
    void sendTo(wxWindow& window, wxMouseEvent event)
    {
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }
    // The device centre of the table's first cell in the activity's row.
    wxPoint cell(std::string const& id)
    {
        MR_ColumnCell const* first = nullptr;
        for (MouseRegion* region : table().regions().regions()) {
            auto const* const found = region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
            if (found != nullptr && found->m_activity == activity(id) &&
                (first == nullptr || found->rect().x < first->rect().x))
                first = found;
        }
        EXPECT_NE(first, nullptr) << "no cell of " << id;
        if (first == nullptr)
            return wxPoint(0, 0);
        dpoint const d = table().userToDevice(centre(first));
        return wxPoint(static_cast<int>(d.x), static_cast<int>(d.y));
    }
};

struct Gesture {
    char const* name;
    // Where the press is: the pressed bar's end, the window's lower right corner (a rubber band), the table's
    // first cell in the pressed bar's row.
    enum Press { BarEnd, Corner, TableCell } at;
    // The pointer's places after the press, in device pixels from it.
    std::vector<wxPoint> steps;
};

// The pressed bar's relationship lines run to the rows above and below it, and a line between two other bars
// (A1040 to A1140) crosses its row: a stretch frame draws the one from the routes kept, the others worked out
// again. A relate trace leaves its row, a rubber band starts below the last row and grows and shrinks over the
// bars.
TEST_F(GestureFrameTest, AfterEachFrameTheImageIsAWholeRepaints)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 24; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    chain.push_back({4, 14, Relationship::StartToStart});
    openChart(std::vector<int>(24, 3), chain);
    int const day = static_cast<int>(dayPixels());
    int const row = canvas().rowPixels();
    ASSERT_GT(day, 2);
    Gesture const gestures[] = {
        {"stretch", Gesture::BarEnd, {{2 * day, 0}, {3 * day, 1}, {day, -1}, {4 * day, 0}}},
        {"relate trace", Gesture::BarEnd, {{20, 3 * row}, {60, -4 * row}, {90, 6 * row}, {10, 2 * row}}},
        // The activity jumps back to its dates when the trace starts, and stretches again when it ends.
        {"stretch, trace, stretch", Gesture::BarEnd,
         {{2 * day, 0}, {3 * day, 1}, {20, 3 * row}, {60, -4 * row}, {90, 6 * row}, {2 * day, 0}, {40, 5 * row}}},
        {"rubber band", Gesture::Corner, {{-300, -200}, {-500, -350}, {-200, -100}, {-450, -420}}},
        // Down over rows, further, back past the press and up, onto the pressed row alone, over the next one.
        {"table drag-select", Gesture::TableCell,
         {{0, 2 * row}, {0, 6 * row}, {0, -3 * row}, {0, -5 * row}, {0, 0}, {0, row}, {0, 4 * row}}},
    };
    for (Gesture const& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        repaint();
        table().renderOffscreen();
        bool const onTable = gesture.at == Gesture::TableCell;
        wxSize const client = onTable ? table().GetClientSize() : canvas().GetClientSize();
        wxPoint const start = gesture.at == Gesture::Corner     ? wxPoint(client.x - 20, client.y - 20)
                              : gesture.at == Gesture::TableCell ? cell("A1100")
                                                                 : rightEnd("A1100");
        ASSERT_TRUE(wxRect(client).Contains(start));
        wxPoint const first = start + gesture.steps.front();
        if (onTable) {
            sendTo(table(), mouse::press(start.x, start.y, mouse::None, mouse::Button::Left));
            sendTo(table(), mouse::drag(first.x, first.y, mouse::None, mouse::Button::Left));
        } else {
            press(start);
            drag(first);
        }
        // The first frame after the press draws the windows whole; the frames after it draw strips.
        ASSERT_TRUE(g_mouseHandler->hasAction());
        repaint();
        table().renderOffscreen();
        for (std::size_t n = 1; n < gesture.steps.size(); ++n)
            expectFrameAsWhole(start + gesture.steps[n], gesture.name + std::string(" step ") + std::to_string(n),
                               true, onTable, gesture.at != Gesture::BarEnd);
        key(WXK_ESCAPE);
        g_mouseHandler->clearAction();
        ASSERT_FALSE(g_mouseHandler->hasAction());
    }
}

// A stretch frame draws the stretched bar's row across the window and the other rows its lines cross at the
// columns of those lines alone. Here the lines leave those columns on every side: groups of four bars in a
// chain each, the stretched one (A1200) tied to bars near the top and below the window by solid and dotted
// lines, to the first bar's start (where the data date's label stands at the foot), lines of other bars
// crossing its columns and ending beside them with their arrowheads, a line from the top row to below the
// window through them. The chart's pixels after each step are those of a whole repaint.
TEST_F(GestureFrameTest, AStretchDrawsTheColumnsOfItsLinesAsAWholeRepaint)
{
    std::vector<int> days;
    for (int n = 0; n < 64; ++n)
        days.push_back(1 + n % 5);
    std::vector<chart::Link> links;
    for (int n = 0; n + 1 < 64; ++n) {
        if (n % 4 != 3)
            links.push_back({n, n + 1, Relationship::FinishToStart});
    }
    for (chart::Link const link : std::vector<chart::Link>{{9, 20, Relationship::FinishToStart},
                                                           {20, 30, Relationship::FinishToStart},
                                                           {0, 20, Relationship::StartToStart},
                                                           {20, 58, Relationship::FinishToFinish},
                                                           {4, 20, Relationship::FinishToFinish},
                                                           {20, 13, Relationship::StartToFinish},
                                                           {2, 50, Relationship::FinishToStart},
                                                           {17, 26, Relationship::FinishToStart},
                                                           {18, 24, Relationship::StartToStart},
                                                           {22, 15, Relationship::FinishToFinish},
                                                           {1, 27, Relationship::FinishToStart}})
        links.push_back(link);
    openChart(days, links);
    int const day = static_cast<int>(dayPixels());
    ASSERT_GT(day, 2);
    wxPoint const start = rightEnd("A1200");
    ASSERT_TRUE(wxRect(canvas().GetClientSize()).Contains(start));
    stretchAsWhole(start, start + wxPoint(day, 0), true,
                   {{2 * day, 0}, {6 * day, 1}, {day, 0}, {9 * day, -1}, {3 * day, 0}, {-2 * day, 0}, {4 * day, 0}});
}

// A stretch frame works out again only the lines that can reach the window's columns: the chart is scrolled
// sideways into a long stretched activity, and lines cross its rows wholly left of the window (short tasks
// at the start), wholly right of it (after a longer one), and through it. The stretched activity is tied
// twice to one successor, by a line from its start that begins left of the window, and to rows above and
// below the window. The chart's pixels after each step are those of a whole repaint.
TEST_F(GestureFrameTest, AStretchOfAChartScrolledSidewaysDrawsAsAWholeRepaint)
{
    constexpr int kRows = 90, kStretched = 40;
    std::vector<int> days(kRows, 3);
    days[kStretched] = 200;
    days[10] = 300;
    days[12] = 120;
    std::vector<chart::Link> links;
    for (int n = 0; n < 30; ++n)
        links.push_back({n % 8, 50 + n, Relationship::FinishToStart});
    for (int n = 14; n < 38; n += 3)
        links.push_back({10, n + 40 < kRows ? n + 40 : n, Relationship::FinishToStart});
    for (chart::Link const link : std::vector<chart::Link>{{12, 70, Relationship::FinishToStart},
                                                           {12, 85, Relationship::FinishToFinish},
                                                           {2, kStretched, Relationship::StartToStart},
                                                           {kStretched, 45, Relationship::FinishToStart},
                                                           {kStretched, 45, Relationship::FinishToFinish},
                                                           {kStretched, 88, Relationship::FinishToFinish},
                                                           {kStretched, 1, Relationship::StartToFinish},
                                                           {0, 89, Relationship::StartToStart}})
        links.push_back(link);
    openChart(days, links);
    char const* const id = "A1400";
    wxSize const client = canvas().GetClientSize();
    double const scale = canvas().userToDevice(dpoint{100, 0}).x / 100;
    double const x = m_view->visualizer()->dateX(activity(id)->getCurrentFinish()) * scale;
    canvas().scrollBy(static_cast<int>(x - client.x / 2) / canvas().columnPixels(), kStretched - 12);
    repaint();
    ASSERT_GT(canvas().getScrollPixelsHoriz(), client.x);
    int const day = static_cast<int>(dayPixels());
    ASSERT_GT(day, 2);
    wxPoint const start = rightEnd(id);
    ASSERT_TRUE(wxRect(client).Contains(start));
    stretchAsWhole(start, start + wxPoint(day, 0), false,
                   {{2 * day, 0}, {-5 * day, 1}, {8 * day, 0}, {-day, -1}, {3 * day, 0}});
}

// The press on a bar's end selects the bar: the chart draws again only the rows whose selection or focus
// changes, from the lines it kept, and nothing when none does; the table draws its changed rows. The first
// frame of the stretch after it, and the release under automatic scheduling, leave the chart and the table as
// a whole repaint draws them, and the release is one undoable activity change.
TEST_F(GestureFrameTest, APressOnABarsEndDrawsTheRowsItsSelectionChangesAsAWholeRepaint)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 24; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    chain.push_back({4, 14, Relationship::StartToStart});
    chain.push_back({2, 20, Relationship::FinishToFinish});
    openChart(std::vector<int>(24, 3), chain);
    m_view->enableRealTimeScheduling(true);
    // The dates as the view schedules them, which an undo of the release gives back.
    wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
    m_view->ProcessEvent(now);
    settle();
    int const day = static_cast<int>(dayPixels());
    ASSERT_GT(day, 2);
    struct Case {
        char const* name;
        std::vector<char const*> selected;
        char const* focused;
        int modifiers;
        std::size_t selectedAfter;
        bool rowsChange;
    } const cases[] = {
        {"another bar selected", {"A1020"}, "A1020", mouse::None, 1, true},
        {"the bar selected and focused already", {"A1100"}, "A1100", mouse::None, 1, false},
        {"Ctrl-press on a selected bar", {"A1100", "A1040"}, "A1040", mouse::Control, 1, true},
        {"Shift-press below the focused bar", {"A1040"}, "A1040", mouse::Shift, 7, true},
        {"nothing selected", {}, nullptr, mouse::None, 1, true},
    };
    auto const select = [this](Case const& c) {
        selection().clear();
        for (char const* id : c.selected)
            selection().insert(activity(id));
        selection().setFocused(c.focused != nullptr ? activity(c.focused) : nullptr);
        m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "test selection");
        repaint();
        table().renderOffscreen();
    };
    // The table shows the stretched dates from the release on: during the stretch only the chart is compared.
    auto const expectWhole = [this](std::string const& what, bool withTable) {
        SCOPED_TRACE(what);
        std::vector<std::uint32_t> const drawn = image(), drawnTable = image(true);
        canvas().renderOffscreen();
        table().renderOffscreen();
        EXPECT_EQ(differing(drawn, image()), 0u) << "in the chart";
        if (withTable) {
            EXPECT_EQ(differing(drawnTable, image(true)), 0u) << "in the table";
        }
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        wxPoint const start = rightEnd("A1100");
        select(c);
        // A pixel the press must leave as it is when it changes no row.
        cairo_surface_t* const surface = canvas().offscreen().surface();
        std::uint32_t* const corner = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
        cairo_surface_flush(surface);
        std::uint32_t const cornerWas = *corner;
        *corner = cornerWas ^ 0x00FF00FFu;
        cairo_surface_mark_dirty(surface);
        unsigned const strips = canvas().stripPaints();
        press(start, c.modifiers);
        ASSERT_TRUE(g_mouseHandler->hasAction());
        EXPECT_EQ(selection().activityCount(), c.selectedAfter);
        EXPECT_EQ(canvas().stripPaints(), strips + (c.rowsChange ? 1 : 0));
        cairo_surface_flush(surface);
        if (!c.rowsChange) {
            EXPECT_EQ(*corner, cornerWas ^ 0x00FF00FFu) << "the press drew the window whole";
        }
        *corner = cornerWas;
        cairo_surface_mark_dirty(surface);
        expectWhole("after the press", true);
        key(WXK_ESCAPE);
        g_mouseHandler->clearAction();

        // Press, a frame and the release, with nothing drawn whole between them.
        select(c);
        history().ClearCommands();
        boost::posix_time::ptime const finish = activity("A1100")->getCurrentFinish(),
                                       lastFinish = activity("A1230")->getCurrentFinish();
        unsigned const framesBefore = canvas().stripPaints();
        press(start, c.modifiers);
        drag(start + wxPoint(2 * day, 0));
        EXPECT_EQ(canvas().stripPaints(), framesBefore + (c.rowsChange ? 2 : 1));
        expectWhole("after the first frame", false);
        release(start + wxPoint(2 * day, 0));
        settle();
        ASSERT_FALSE(g_mouseHandler->hasAction());
        expectWhole("after the release", true);
        ASSERT_EQ(commands(), 1u);
        EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity Change");
        EXPECT_GT(activity("A1100")->getCurrentFinish(), finish);
        // Automatic scheduling moved the chain's last activity on.
        EXPECT_GT(activity("A1230")->getCurrentFinish(), lastFinish);
        history().Undo();
        settle();
        EXPECT_EQ(activity("A1100")->getCurrentFinish(), finish);
        EXPECT_EQ(activity("A1230")->getCurrentFinish(), lastFinish);
    }
    // A click on a bar's body starts nothing: the whole paint after it draws the lines the chart kept, and
    // after a zoom, which moves every line, still what a repaint from nothing draws.
    for (int modifiers : {mouse::None, mouse::Control}) {
        wxCommandEvent zoom;
        m_view->onZoomIn(zoom);
        settle();
        repaint();
        table().renderOffscreen();
        wxPoint const at = body(modifiers == mouse::None ? "A1060" : "A1130");
        press(at, modifiers);
        release(at, modifiers);
        EXPECT_FALSE(g_mouseHandler->hasAction());
        EXPECT_EQ(differingFromFresh(image()), 0u) << "after the click with modifiers " << modifiers;
    }
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1060", "A1130"}));
}

// Activities of six phases on lines of their own under their headings, one phase a lone milestone (a box of
// no width), the diagram scrolled so that the first phases lie above the window: a bar dragged a line and a
// half down and back, and over the milestone's phase.
TEST_F(GestureFrameTest, AfterEachNetworkDragFrameTheImageIsAWholeRepaints)
{
    ProjectManager project;
    std::vector<int> days(31, 3);
    days.back() = 0;
    chart::build(project, days);
    ActivityManager& codes = *project.getActiveLayout()->SP()->activityManager();
    codes.addNewCode("Phase");
    for (int v = 0; v < 7; ++v)
        codes.addNewValue("Phase", wxString::Format("P%d", v));
    for (int n = 0; n < 31; ++n)
        codes.setActivityCode(wxString::Format("A%d", 1000 + n * 10), "Phase", wxString::Format("P%d", n == 30 ? 6 : n % 6));
    project.getActiveLayout()->syncCodes();
    project.getActiveLayout()->currentView = NETWORK_VIEW;
    ASSERT_NE(open(project), nullptr);
    m_parent->SetClientSize(1200, 500);
    settle();
    m_layout = m_document->PM()->getActiveLayout();
    history().Submit(new ChangeNetworkLineCommand(
                         [&] {
                             auto const lines = m_layout->groupNetworkLinesByCode();
                             return ChangeNetworkLineCommand::LineMap(lines.begin(), lines.end());
                         }(),
                         m_view),
                     true);
    canvas().scrollBy(0, 6);
    repaint();
    int const pitch = network_line_pitch(m_view);
    wxSize const client = canvas().GetClientSize();
    wxPoint grab;
    bool found = false;
    for (int n = 0; n < 30 && !found; ++n) {
        MR_NetworkActivity* const shown = node(wxString::Format("A%d", 1000 + n * 10).utf8_string());
        if (shown == nullptr || shown->m_parts.count(MR_NetworkActivity::NIT_BAR) == 0)
            continue;
        grab = device(centre(shown->m_parts.at(MR_NetworkActivity::NIT_BAR)));
        found = grab.y > client.y / 4 && grab.y < client.y / 2 && grab.x > 10 && grab.x < client.x - 10;
    }
    ASSERT_TRUE(found) << "no bar in the middle of the window";
    press(grab);
    drag(wxPoint(grab.x, grab.y + pitch / 2));
    ASSERT_NE(dynamic_cast<MA_NetworkDragBar*>(g_mouseHandler->action().get()), nullptr);
    repaint();
    wxPoint const steps[] = {{0, 3 * pitch / 2}, {0, pitch / 2}, {0, -2 * pitch}, {40, 5 * pitch}, {0, pitch / 2}};
    for (std::size_t n = 0; n < std::size(steps); ++n)
        expectFrameAsWhole(grab + steps[n], "network drag step " + std::to_string(n), false);
    key(WXK_ESCAPE);
    ASSERT_FALSE(g_mouseHandler->hasAction());
}

// A frame of a bar dragged between network lines draws again only the rows where the floating copies of the
// dragged bars were and are. The diagram spreads 48 nodes over 16 lines, the window scrolled two lines down, so that
// nodes lie above, beside and below it; relationship lines of every kind leave the copies' boxes on every side:
// solid driving ones, dotted ones that do not drive, lags with their labels, arrowheads into the dragged
// nodes. Nodes show dates beside them and one is a milestone. One bar, then two selected bars (the second
// reaching past the window's left edge) are dragged over lines, to the window's top and foot, where the
// diagram scrolls, and released on another line. After every frame and after the release the image (and the
// regions) are those of a whole repaint; only a frame that scrolls, the first after a scroll and those at a
// zoom where the window's area falls between pixels draw it whole.
TEST_F(GestureFrameTest, ANetworkBarDragDrawsWhereItsCopiesWereAndAreAsAWholeRepaint)
{
    ProjectManager project;
    std::vector<int> days;
    for (int n = 0; n < 48; ++n)
        days.push_back(n == 20 ? 0 : 2 + (n * 7) % 6);
    std::vector<chart::Link> links;
    for (int n = 0; n + 1 < 48; ++n)
        links.push_back({n, n + 1, Relationship::FinishToStart});
    for (chart::Link const link : std::vector<chart::Link>{{2, 17, Relationship::StartToStart},
                                                           {5, 30, Relationship::FinishToFinish},
                                                           {9, 21, Relationship::FinishToStart},
                                                           {12, 40, Relationship::StartToFinish},
                                                           {17, 44, Relationship::FinishToStart},
                                                           {18, 25, Relationship::StartToStart},
                                                           {21, 22, Relationship::FinishToFinish},
                                                           {26, 27, Relationship::StartToStart}})
        links.push_back(link);
    chart::build(project, days, links);
    auto id = [](int n) { return wxString::Format("A%d", 1000 + n * 10); };
    ActivityManager& built = *project.getActiveLayout()->SP()->activityManager();
    auto stored = [&](int n) { return *built.getActivityPtr(id(n)); };
    for (auto const& [from, to] : std::vector<std::pair<int, int>>{{3, 24}, {14, 19}, {23, 36}, {33, 38}}) {
        Relationship lagged(stored(from), stored(to), Relationship::FinishToStart);
        lagged.m_lag = schedule::BaseSpan(2, schedule::Days);
        built.createRelationship(lagged, false);
    }
    built.scheduleActivities(project.getActiveLayout()->SP()->dataDate(),
                             project.getActiveLayout()->schedulingOptions());
    project.getActiveLayout()->currentView = NETWORK_VIEW;
    ASSERT_NE(open(project), nullptr);
    m_parent->SetClientSize(1200, 500);
    settle();
    m_layout = m_document->PM()->getActiveLayout();
    ChangeNetworkLineCommand::LineMap lines;
    for (int n = 0; n < 48; ++n)
        lines[id(n)] = (n * 5) % 16 + 1;
    history().Submit(new ChangeNetworkLineCommand(lines, m_view), true);
    wxFont const* const dates = wxTheFontList->FindOrCreateFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                                                wxFONTWEIGHT_NORMAL);
    for (int n = 0; n < 48; n += 3) {
        NodeDateOptions options;
        options.shown = true;
        options.font = dates;
        options.alignment = static_cast<NodeDateOptions::Alignment>(n % 4);
        (n % 2 == 0 ? m_layout->networkStartNodeDates : m_layout->networkFinishNodeDates)[id(n)] = options;
    }
    canvas().scrollBy(0, 2);
    repaint();
    int const pitch = network_line_pitch(m_view);
    wxSize const client = canvas().GetClientSize();

    // The device centre of an activity's bar, or (-1, -1).
    auto barOf = [&](int n) {
        MR_NetworkActivity* const shown = node(id(n).utf8_string());
        if (shown == nullptr || shown->m_parts.count(MR_NetworkActivity::NIT_BAR) == 0)
            return wxPoint(-1, -1);
        return device(centre(shown->m_parts.at(MR_NetworkActivity::NIT_BAR)));
    };
    // The steps after the press, each compared with a whole repaint; the frames that drew parts are counted.
    auto frames = [&](wxPoint grab, std::vector<wxPoint> const& steps, std::string const& what) -> unsigned {
        unsigned parts = 0;
        for (std::size_t n = 0; n < steps.size(); ++n) {
            SCOPED_TRACE(what + " step " + std::to_string(n));
            unsigned const before = canvas().networkPartPaints();
            drag(grab + steps[n]);
            if (!g_mouseHandler->hasAction()) {
                ADD_FAILURE() << "the drag ended";
                return parts;
            }
            bool const part = canvas().networkPartPaints() == before + 1;
            parts += part ? 1 : 0;
            if (part) {
                EXPECT_GT(canvas().networkPartShare(), 0.0);
            }
            std::vector<std::uint32_t> const framed = image();
            std::size_t const regions = canvas().regions().size();
            canvas().renderOffscreen();
            EXPECT_EQ(differing(framed, image()), 0u);
            EXPECT_EQ(canvas().regions().size(), regions);
        }
        return parts;
    };

    // The first activity but the one given whose bar lies in the middle of the window, or -1.
    auto middleBar = [&](int except) {
        for (int n = 0; n < 48; ++n) {
            wxPoint const p = barOf(n);
            if (n != except && p.y > client.y / 4 && p.y < 3 * client.y / 4 && p.x > client.x / 4 &&
                p.x < 3 * client.x / 4)
                return n;
        }
        return -1;
    };

    // One bar near the window's middle: down a line and a half, back, up past its line, to the window's top.
    int pressed = middleBar(-1);
    ASSERT_GE(pressed, 0) << "no bar in the middle of the window";
    wxPoint grab = barOf(pressed);
    press(grab);
    ASSERT_NE(dynamic_cast<MA_NetworkDragBar*>(g_mouseHandler->action().get()), nullptr);
    EXPECT_EQ(differingFromFresh(image()), 0u) << "at the press";
    // Away from the window's edges, where the pointer would scroll it, every frame draws rows.
    EXPECT_EQ(frames(grab, {{0, 3 * pitch / 2}, {0, pitch / 2}, {3, -2 * pitch}}, "one bar"), 3u);
    // At the top the diagram scrolls once the autoscroll's pace allows it, and that frame is drawn whole.
    frames(grab, {{0, 2 - grab.y}}, "one bar at the top");
    settle();
    canvas().renderOffscreen();
    frames(grab, {{0, 0}}, "one bar back");
    // At the foot it scrolls: that frame and the first after the scroll are drawn whole.
    int const scrolled = canvas().getScrollPixelsVert();
    wxMilliSleep(150);
    EXPECT_EQ(frames(grab, {{0, client.y - 2 - grab.y}}, "one bar at the foot"), 0u);
    settle();
    EXPECT_GT(canvas().getScrollPixelsVert(), scrolled);
    canvas().renderOffscreen();
    EXPECT_EQ(frames(grab, {{0, -pitch}, {0, -2 * pitch}, {0, -pitch / 2}}, "one bar after the foot"), 2u);
    key(WXK_ESCAPE);
    ASSERT_FALSE(g_mouseHandler->hasAction());
    settle();
    EXPECT_EQ(differingFromFresh(image()), 0u) << "after Escape";

    // Two selected bars: the one pressed in the middle, another reaching past the window's left edge.
    canvas().scrollBy(0, -canvas().getScrollUnitsVert());
    canvas().scrollBy(0, 2);
    repaint();
    int second = -1;
    for (int columns = 0; columns < 40 && second < 0; ++columns) {
        for (int n = 0; n < 48 && second < 0; ++n) {
            MR_NetworkActivity* const shown = node(id(n).utf8_string());
            if (shown == nullptr || shown->m_parts.count(MR_NetworkActivity::NIT_BAR) == 0)
                continue;
            drect const r = static_cast<MR_Rectangle const*>(shown->m_parts.at(MR_NetworkActivity::NIT_BAR))->rect();
            wxPoint const left = device(dpoint{r.x, r.y}), right = device(dpoint{r.x + r.width, r.y});
            if (left.x < 0 && right.x > 4 && left.y > pitch && left.y < client.y - pitch)
                second = n;
        }
        if (second < 0) {
            canvas().scrollBy(1, 0);
            repaint();
        }
    }
    ASSERT_GE(second, 0) << "no bar across the window's left edge";
    pressed = middleBar(second);
    ASSERT_GE(pressed, 0) << "no second bar in the middle of the window";
    grab = barOf(pressed);
    selection().clear();
    selection().insert(activity(id(second).utf8_string()));
    selection().insert(activity(id(pressed).utf8_string()));
    m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_VISUAL, "test");
    repaint();
    press(grab);
    auto const* const dragging = dynamic_cast<MA_NetworkDragBar*>(g_mouseHandler->action().get());
    ASSERT_NE(dragging, nullptr);
    EXPECT_EQ(dragging->activities().size(), 2u);
    EXPECT_EQ(frames(grab, {{0, pitch}, {0, 2 * pitch}, {0, -pitch}, {0, -2 * pitch}, {0, pitch}}, "two bars"), 5u);
    int const line = m_layout->getNetworkLine(id(pressed));
    release(grab + wxPoint(0, pitch));
    ASSERT_FALSE(g_mouseHandler->hasAction());
    settle();
    EXPECT_EQ(m_layout->getNetworkLine(id(pressed)), line + 1);
    EXPECT_EQ(differingFromFresh(image()), 0u) << "after the release";

    // Zoomed in twice, the window's area still falls on whole pixels and the frames draw rows; at a zoom where
    // it does not, they draw the window whole, as alike as ever.
    for (double const level : {2.0, 1.37}) {
        SCOPED_TRACE("zoom " + std::to_string(level));
        m_layout->setZoomLevel(level, NETWORK_VIEW);
        m_view->updateAllViews(UH_REFRESH_ALL | UH_SYNC_SCROLLBARS, "zoom");
        repaint();
        pressed = middleBar(-1);
        ASSERT_GE(pressed, 0) << "no bar in the middle of the window";
        grab = barOf(pressed);
        int const zoomed = network_line_pitch(m_view);
        press(grab);
        ASSERT_NE(dynamic_cast<MA_NetworkDragBar*>(g_mouseHandler->action().get()), nullptr);
        EXPECT_EQ(frames(grab, {{0, zoomed}, {0, -zoomed}, {0, zoomed / 2}}, "zoomed"), level == 2.0 ? 3u : 0u);
        key(WXK_ESCAPE);
        ASSERT_FALSE(g_mouseHandler->hasAction());
    }
}

} // namespace

// An arrow step changes only the selection: the whole paint after it draws the relationship lines from the
// routes the chart kept. A change of zoom or of the relationships between the steps must not leave them drawn
// as they were before it: after every step and every change the image is what a repaint from nothing draws.
TEST_F(GestureFrameTest, ArrowStepsDrawTheLinesAsAFreshRepaintAfterAnyChange)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 24; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    chain.push_back({4, 14, Relationship::StartToStart});
    openChart(std::vector<int>(24, 3), chain);
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), 24u);
    selection().setFocused(rows[8]);
    selection().insert(rows[8]);
    selection().m_focusedColumn = m_layout->columns()->getColumns().front()->column;
    auto const step = [this](int code) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(&table());
        table().ProcessWindowEvent(event);
    };
    auto const expectFresh = [this](std::string const& what) {
        SCOPED_TRACE(what);
        canvas().renderOffscreen();
        EXPECT_EQ(differingFromFresh(image()), 0u);
    };
    struct Change {
        char const* name;
        std::function<void()> apply;
    };
    Change const changes[] = {
        {"zoom in", [this] { wxCommandEvent event; m_view->onZoomIn(event); }},
        {"new relationship",
         [this] {
             Relationship const added(activity("A1020"), activity("A1200"), Relationship::StartToStart);
             ASSERT_TRUE(history().Submit(new RelationshipCreateCommand({added}, m_view, false)));
         }},
        {"undo", [this] { history().Undo(); }},
        {"zoom out", [this] { wxCommandEvent event; m_view->onZoomOut(event); }},
    };
    repaint();
    bool down = true;
    for (Change const& change : changes) {
        SCOPED_TRACE(change.name);
        step(down ? WXK_DOWN : WXK_UP);
        expectFresh("step before the change");
        change.apply();
        settle();
        expectFresh("the change");
        step(down ? WXK_DOWN : WXK_UP);
        expectFresh("step after the change");
        down = !down;
    }
    EXPECT_EQ(selection().getFocused(), rows[8]);
}

// An arrow step changes the selection and focus of the row it leaves and the row it enters: the table draws
// those rows again into its image, which keeps the others; a Ctrl step adds a row, a step to another column
// moves the focused cell, a step past the foot of the window scrolls. After each the table's image is what a
// whole repaint draws.
TEST_F(GestureFrameTest, ArrowStepsDrawTheTableRowsTheyChangeAsAWholeRepaint)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 60; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    openChart(std::vector<int>(60, 3), chain);
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), 60u);
    selection().setFocused(rows[5]);
    selection().insert(rows[5]);
    selection().m_focusedColumn = m_layout->columns()->getColumns().front()->column;
    repaint();
    table().Refresh();
    table().renderOffscreen();
    struct Step {
        char const* name;
        int code;
        bool control;
        // Whether the table draws only the rows the step changed.
        bool rowsOnly;
    } const steps[] = {
        {"down", WXK_DOWN, false, true},         {"down again", WXK_DOWN, false, true},
        {"up", WXK_UP, false, true},             {"Ctrl-down adds the row", WXK_DOWN, true, true},
        {"down from two rows", WXK_DOWN, false, true}, {"next column", WXK_RIGHT, false, false},
        {"down in that column", WXK_DOWN, false, true},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.name);
        unsigned const strips = table().stripPaints();
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = step.code;
        event.m_controlDown = step.control;
        event.SetEventObject(&table());
        table().ProcessWindowEvent(event);
        if (step.rowsOnly) {
            EXPECT_EQ(table().stripPaints(), strips + 1) << "the table was not drawn by its rows";
        }
        std::vector<std::uint32_t> const stepped = image(true);
        table().Refresh();
        table().renderOffscreen();
        EXPECT_EQ(differing(stepped, image(true)), 0u);
    }
    EXPECT_EQ(selection().getFocused(), rows[9]);
    // Down to the foot of the window and beyond it: the steps that scroll draw the table whole, the others
    // by rows, and every image is a whole repaint's.
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = WXK_DOWN;
        event.SetEventObject(&table());
        table().ProcessWindowEvent(event);
        std::vector<std::uint32_t> const stepped = image(true);
        table().Refresh();
        table().renderOffscreen();
        EXPECT_EQ(differing(stepped, image(true)), 0u);
    }
}

// Neighbouring rows far apart in time: each arrow step scrolls the chart sideways to the new row's bar, and
// the lines' ink for the new columns comes from the lines' columns kept with the routes. A scroll down after
// each step draws strips from that ink: the image is what a repaint from nothing draws, also after a change
// that moves the lines.
TEST_F(GestureFrameTest, SidewaysArrowStepsInkTheLinesOfTheNewColumnsAsAFreshRepaint)
{
    // Even rows run forward in time, odd rows backward: rows 2n and 2n+1 lie months apart, and every row
    // has lines to the rows two above and two below it.
    constexpr int kRows = 64;
    std::vector<chart::Link> links = zigzagLinks(kRows);
    openChart(std::vector<int>(kRows, 10), links);
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), std::size_t(kRows));
    focusAndShow(rows[20]);
    auto const step = [this](int code) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(&table());
        table().ProcessWindowEvent(event);
    };
    // The step, then a row down and a row up again: each scroll draws a strip.
    auto const stepAndScroll = [&](int code, std::string const& what) {
        SCOPED_TRACE(what);
        int const columnsBefore = canvas().getScrollPixelsHoriz();
        // The step paints the chart whole at the new columns; the strips after it draw the ink made then.
        step(code);
        EXPECT_NE(canvas().getScrollPixelsHoriz(), columnsBefore) << "the step did not scroll sideways";
        for (int rowsBy : {1, -1}) {
            unsigned const strips = canvas().stripPaints();
            canvas().scrollBy(0, rowsBy);
            ASSERT_TRUE(canvas().renderScrolled());
            ASSERT_EQ(canvas().stripPaints(), strips + 1);
            EXPECT_EQ(differingFromFresh(image()), 0u) << "after the scroll by " << rowsBy;
        }
    };
    for (int n = 0; n < 3; ++n) {
        stepAndScroll(WXK_DOWN, "down " + std::to_string(n));
        stepAndScroll(WXK_UP, "up " + std::to_string(n));
    }
    Relationship const added(rows[21], rows[26], Relationship::StartToStart);
    ASSERT_TRUE(history().Submit(new RelationshipCreateCommand({added}, m_view, false)));
    settle();
    stepAndScroll(WXK_DOWN, "down after a new line");
    history().Undo();
    settle();
    stepAndScroll(WXK_UP, "up after the undo");
    EXPECT_EQ(selection().getFocused(), rows[20]);
}

// A Shift-click or a Ctrl-click in the table changes only the selection: the paint after it draws the lines
// from the routes the chart kept. A zoom before the click moves every line: the image after the click is
// still what a repaint from nothing draws.
TEST_F(GestureFrameTest, TableClicksThatOnlySelectDrawTheLinesAsAFreshRepaint)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 16; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    chain.push_back({2, 12, Relationship::StartToStart});
    openChart(std::vector<int>(16, 3), chain);
    selection().setFocused(activity("A1020"));
    selection().insert(activity("A1020"));
    auto const expectFresh = [this](std::string const& what) {
        SCOPED_TRACE(what);
        // The image the click's own update painted.
        EXPECT_EQ(differingFromFresh(image()), 0u);
    };
    auto const click = [this](std::string const& id, int modifiers) {
        wxPoint const at = cell(id);
        sendTo(table(), mouse::press(at.x, at.y, modifiers));
        sendTo(table(), mouse::release(at.x, at.y, modifiers));
    };
    struct Case {
        char const* name;
        char const* id;
        int modifiers;
        std::size_t selected;
    } const cases[] = {
        {"Shift-click down", "A1110", mouse::Shift, 10},
        {"Ctrl-click", "A1140", mouse::Control, 11},
        {"Shift-click up", "A1000", mouse::Shift, 15},
    };
    repaint();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        wxCommandEvent zoom;
        m_view->onZoomIn(zoom);
        settle();
        repaint();
        click(c.id, c.modifiers);
        EXPECT_EQ(selection().activityCount(), c.selected);
        expectFresh("after the click");
    }
}

// A whole paint visits only the lines that reach both its rows and, by their ends, its columns. With the
// routes and the lines' columns kept from paints elsewhere (the arrow steps before), with routes kept afresh
// and with none, the regions of the lines and their pixels are the same at every place of the chart.
TEST_F(GestureFrameTest, LinesVisitedByTheirColumnsGiveTheRegionsAndPixelsOfEveryLineWorkedOut)
{
    // Even rows run forward in time, odd rows backward; every row has lines to the rows two above and two
    // below it, and a few lines run from the top rows to the foot, across every row between.
    constexpr int kRows = 96;
    std::vector<chart::Link> links = zigzagLinks(kRows);
    links.push_back({0, kRows - 2, Relationship::StartToStart});
    links.push_back({1, kRows - 1, Relationship::FinishToFinish});
    links.push_back({kRows - 3, 4, Relationship::StartToFinish});
    openChart(std::vector<int>(kRows, 10), links);
    ScheduleVisualizer& v = *m_view->visualizer();
    int const width = 700, height = 500;
    struct Paint {
        std::vector<std::string> lines;
        std::vector<unsigned char> pixels;
    };
    auto const paintAt = [&](dpoint scroll, RelationshipRoutes* routes) {
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* const context = cairo_create(surface);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        PaintData const paint = prepare_paint(context, 1.0, 1.0, 1.0, scroll, width, height);
        MouseRegionList regions;
        v.queueRelationships(paint, regions, BAR_CHART_VIEW, routes, true, nullptr);
        v.drawQueue(context);
        cairo_restore(context);
        cairo_destroy(context);
        cairo_surface_flush(surface);
        Paint out;
        unsigned char const* const data = cairo_image_surface_get_data(surface);
        int const stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int channel = 0; channel < 3; ++channel)
                    out.pixels.push_back(data[y * stride + 4 * x + channel]);
            }
        }
        cairo_surface_destroy(surface);
        for (MouseRegion const* region : regions.regions()) {
            if (region->m_type != MR_RELATIONSHIP)
                continue;
            auto const* const line = static_cast<MR_Relationship const*>(region);
            std::string text = line->m_predecessor->getId().utf8_string() + ">" +
                               line->m_successor->getId().utf8_string() + " " +
                               std::to_string(int(line->m_relationshipType)) + " " + std::to_string(region->m_depth);
            for (MR_Line const* segment : line->m_segments) {
                text += " (" + std::to_string(segment->m_from.x) + "," + std::to_string(segment->m_from.y) + ")-(" +
                        std::to_string(segment->m_to.x) + "," + std::to_string(segment->m_to.y) + ")";
            }
            out.lines.push_back(text);
        }
        return out;
    };
    double const chartWidth = v.dateX(chart::day(3 * kRows));
    RelationshipRoutes kept;
    std::size_t seen = 0;
    bool someLeftOut = false;
    // Steps of a third of the window across the chart and back, at three places down the chart.
    std::vector<double> columns;
    for (double x = 0; x < chartWidth; x += width / 3)
        columns.push_back(x);
    for (double x = chartWidth; x > 0; x -= width / 2)
        columns.push_back(std::floor(x));
    for (double top : {0.0, 400.0, 900.0}) {
        for (double left : columns) {
            dpoint const scroll{left, top};
            SCOPED_TRACE("at " + std::to_string(scroll.x) + ", " + std::to_string(scroll.y));
            Paint const alone = paintAt(scroll, nullptr);
            RelationshipRoutes fresh;
            Paint const afresh = paintAt(scroll, &fresh);
            Paint const fromKept = paintAt(scroll, &kept);
            EXPECT_EQ(afresh.lines, alone.lines);
            EXPECT_EQ(fromKept.lines, alone.lines);
            EXPECT_TRUE(afresh.pixels == alone.pixels);
            EXPECT_TRUE(fromKept.pixels == alone.pixels);
            seen += alone.lines.size();
            someLeftOut = someLeftOut || alone.lines.size() < links.size();
        }
    }
    EXPECT_GT(seen, 0u);
    EXPECT_TRUE(someLeftOut);
}

// A long chart whose lines run across hundreds of rows: the ink an arrow step makes for the new columns holds
// the rows around the window, and a scroll that goes on far beyond them inks the rows it comes to. Every
// strip's image is what a repaint from nothing draws at that place.
TEST_F(GestureFrameTest, ScrollsFarFromASidewaysStepInkTheRowsTheyReach)
{
    // Even rows run forward in time and odd rows backward, as above: the step from row 100 to row 101 shows
    // the columns of row 378, far below, whose lines the strips reach. Two lines run from the top rows to the
    // foot of the chart, across every row between.
    constexpr int kRows = 480;
    std::vector<chart::Link> links = zigzagLinks(kRows);
    links.push_back({0, kRows - 2, Relationship::StartToStart});
    links.push_back({kRows - 1, 1, Relationship::FinishToFinish});
    openChart(std::vector<int>(kRows, 10), links);
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), std::size_t(kRows));
    focusAndShow(rows[100]);
    wxKeyEvent down(wxEVT_CHAR);
    down.m_keyCode = WXK_DOWN;
    down.SetEventObject(&table());
    int const columnsBefore = canvas().getScrollPixelsHoriz();
    table().ProcessWindowEvent(down);
    ASSERT_NE(canvas().getScrollPixelsHoriz(), columnsBefore) << "the step did not scroll sideways";
    // Strips alone, far down the chart and back up: what each drew is compared afterwards, with a whole
    // repaint at the same place, so that no whole paint comes between the strips.
    struct Drawn {
        int rows;
        int scrolled;
        std::vector<std::uint32_t> image;
    };
    std::vector<Drawn> drawn;
    int const top = canvas().getScrollPixelsVert();
    int scrolledRows = 0;
    for (int n = 0; n < 60; ++n) {
        int const rowsBy = n < 30 ? 10 : -10;
        unsigned const strips = canvas().stripPaints();
        canvas().scrollBy(0, rowsBy);
        scrolledRows += rowsBy;
        ASSERT_TRUE(canvas().renderScrolled());
        ASSERT_EQ(canvas().stripPaints(), strips + 1);
        drawn.push_back({scrolledRows, canvas().getScrollPixelsVert(), image()});
    }
    ASSERT_EQ(canvas().getScrollPixelsVert(), top);
    ASSERT_GT(drawn[29].scrolled, top);
    for (Drawn const& d : drawn) {
        SCOPED_TRACE("scrolled by " + std::to_string(d.rows) + " rows");
        canvas().scrollBy(0, d.rows);
        ASSERT_EQ(canvas().getScrollPixelsVert(), d.scrolled);
        EXPECT_EQ(differingFromFresh(d.image), 0u);
        canvas().scrollBy(0, -d.rows);
    }
}

// Steps that each scroll the chart sideways and paint it whole leave the ink of the lines to the first strip
// that needs it: strips after several steps, up past the rows around the window and back, draw what a
// repaint from nothing draws, at the columns of the last step and not of the ink made before the steps.
TEST_F(GestureFrameTest, StripsAfterSeveralSidewaysStepsDrawTheLastStepsColumnsAsAFreshRepaint)
{
    constexpr int kRows = 480;
    std::vector<chart::Link> links = zigzagLinks(kRows);
    links.push_back({0, kRows - 2, Relationship::StartToStart});
    links.push_back({kRows - 1, 1, Relationship::FinishToFinish});
    openChart(std::vector<int>(kRows, 10), links);
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), std::size_t(kRows));
    focusAndShow(rows[200]);
    // A scroll before the steps inks the lines at the first columns.
    for (int rowsBy : {1, -1}) {
        canvas().scrollBy(0, rowsBy);
        ASSERT_TRUE(canvas().renderScrolled());
    }
    for (int code : {WXK_DOWN, WXK_DOWN, WXK_UP, WXK_DOWN}) {
        wxKeyEvent step(wxEVT_CHAR);
        step.m_keyCode = code;
        step.SetEventObject(&table());
        int const columnsBefore = canvas().getScrollPixelsHoriz();
        table().ProcessWindowEvent(step);
        ASSERT_NE(canvas().getScrollPixelsHoriz(), columnsBefore) << "the step did not scroll sideways";
    }
    ASSERT_EQ(selection().getFocused(), rows[202]);
    std::vector<std::pair<int, std::vector<std::uint32_t>>> drawn;
    int scrolledRows = 0;
    for (int n = 0; n < 16; ++n) {
        int const rowsBy = n < 8 ? -12 : 12;
        unsigned const strips = canvas().stripPaints();
        canvas().scrollBy(0, rowsBy);
        scrolledRows += rowsBy;
        ASSERT_TRUE(canvas().renderScrolled());
        ASSERT_EQ(canvas().stripPaints(), strips + 1);
        drawn.emplace_back(scrolledRows, image());
    }
    ASSERT_EQ(scrolledRows, 0);
    for (auto const& [by, pixels] : drawn) {
        SCOPED_TRACE("scrolled by " + std::to_string(by) + " rows");
        canvas().scrollBy(0, by);
        EXPECT_EQ(differingFromFresh(pixels), 0u);
        canvas().scrollBy(0, -by);
    }
}

// A drag over the table's rows that reaches the window's foot scrolls a row at a time; each step asks for the
// scroll bars to be brought in step before the queued scroll has run. That frame still draws only the rows
// whose selection changed, and what it and the frames after the scroll show is what a whole repaint shows.
TEST_F(GestureFrameTest, ATableDragSelectThatAutoscrollsKeepsDrawingAsAWholeRepaint)
{
    std::vector<chart::Link> chain;
    for (int n = 0; n + 1 < 80; ++n)
        chain.push_back({n, n + 1, Relationship::FinishToStart});
    chain.push_back({3, 40, Relationship::StartToStart});
    openChart(std::vector<int>(80, 3), chain);
    table().renderOffscreen();
    int const row = canvas().rowPixels();
    wxPoint const start = cell("A1050");
    sendTo(table(), mouse::press(start.x, start.y, mouse::None, mouse::Button::Left));
    sendTo(table(), mouse::drag(start.x, start.y + row, mouse::None, mouse::Button::Left));
    ASSERT_TRUE(g_mouseHandler->hasAction());
    repaint();
    table().renderOffscreen();
    expectFrameAsWhole(start + wxPoint(0, 3 * row), "a drag before the foot", true, true, true);

    std::size_t const firstRow = canvas().GetVisibleRowsBegin();
    int const foot = std::min(canvas().GetClientSize().y, table().GetClientSize().y) - 8;
    {
        LogCapture log;
        // The autoscroll keeps a pace: the step waits for it.
        wxMilliSleep(150);
        expectFrameAsWhole(wxPoint(start.x, foot), "the frame that asks for a scroll step", true, true, true);
        EXPECT_TRUE(log.contains(google::GLOG_INFO, "  Sync scrollbars"));
    }
    std::size_t const selected = selection().activityCount();
    EXPECT_GT(selected, 4u);

    // The queued step scrolls a row; the frames after it follow the pointer over the rows now shown.
    settle();
    EXPECT_EQ(canvas().GetVisibleRowsBegin(), firstRow + 1);
    for (int up : {2, 5}) {
        SCOPED_TRACE("up " + std::to_string(up));
        sendTo(table(), mouse::drag(start.x, foot - up * row, mouse::None, mouse::Button::Left));
        ASSERT_TRUE(g_mouseHandler->hasAction());
        std::vector<std::uint32_t> const framed = image(), framedTable = image(true);
        canvas().renderOffscreen();
        table().renderOffscreen();
        EXPECT_EQ(differing(framed, image()), 0u) << "in the chart";
        EXPECT_EQ(differing(framedTable, image(true)), 0u) << "in the table";
    }
    EXPECT_EQ(selection().getFocused(), activity("A1050"));
    key(WXK_ESCAPE);
    g_mouseHandler->clearAction();
}
