// A frame of a gesture on the bar chart draws only the rows the gesture changed into the chart's image, and a
// frame of a bar dragged in the network keeps the code bands' boxes and skips the bands out of view: after
// each frame the image must hold, pixel for pixel, what a whole repaint at that moment draws.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "commands/changenetworklinecommand.h"
#include "interaction/networkactions.h"

namespace {

class GestureFrameTest : public ChartFixture {
protected:
    // The client area of the canvas's image, row by row.
    std::vector<std::uint32_t> image()
    {
        cairo_surface_t* const surface = canvas().offscreen().surface();
        cairo_surface_flush(surface);
        wxSize const client = canvas().GetClientSize();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.x) * client.y);
        unsigned char const* const data = cairo_image_surface_get_data(surface);
        int const stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < client.y; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y) * client.x], data + y * stride, client.x * 4);
        return pixels;
    }

    // After a motion of the gesture: the frame was drawn by strips (in the bar chart), and a whole repaint
    // draws the same.
    void expectFrameAsWhole(wxPoint to, std::string const& what, bool strips = true)
    {
        SCOPED_TRACE(what);
        unsigned const before = canvas().stripPaints();
        drag(to);
        ASSERT_TRUE(g_mouseHandler->hasAction());
        EXPECT_EQ(canvas().stripPaints(), before + (strips ? 1 : 0)) << "the frame was not drawn as expected";
        std::vector<std::uint32_t> const framed = image();
        canvas().renderOffscreen();
        std::vector<std::uint32_t> const whole = image();
        ASSERT_EQ(framed.size(), whole.size());
        std::size_t differing = 0;
        for (std::size_t n = 0; n < framed.size(); ++n)
            differing += (framed[n] & 0xFFFFFF) != (whole[n] & 0xFFFFFF) ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    }
};

struct Gesture {
    char const* name;
    // The press and the pointer's places after it, in device pixels from the pressed bar end.
    bool boxSelect;
    std::vector<wxPoint> steps;
};

// The pressed bar's relationship lines run to the rows above and below it; a relate trace leaves its row, a
// rubber band starts below the last row and grows and shrinks over the bars.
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
        {"stretch", false, {{2 * day, 0}, {3 * day, 1}, {day, -1}, {4 * day, 0}}},
        {"relate trace", false, {{20, 3 * row}, {60, -4 * row}, {90, 6 * row}, {10, 2 * row}}},
        // The activity jumps back to its dates when the trace starts, and stretches again when it ends.
        {"stretch, trace, stretch", false,
         {{2 * day, 0}, {3 * day, 1}, {20, 3 * row}, {60, -4 * row}, {90, 6 * row}, {2 * day, 0}, {40, 5 * row}}},
        {"rubber band", true, {{-300, -200}, {-500, -350}, {-200, -100}, {-450, -420}}},
    };
    for (Gesture const& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        repaint();
        wxPoint const end = rightEnd("A1100");
        wxSize const client = canvas().GetClientSize();
        wxPoint const start = gesture.boxSelect ? wxPoint(client.x - 20, client.y - 20) : end;
        ASSERT_TRUE(wxRect(client).Contains(start));
        press(start);
        // The first frame after the press draws the window whole; the frames after it draw strips.
        drag(start + gesture.steps.front());
        ASSERT_TRUE(g_mouseHandler->hasAction());
        repaint();
        for (std::size_t n = 1; n < gesture.steps.size(); ++n)
            expectFrameAsWhole(start + gesture.steps[n], gesture.name + std::string(" step ") + std::to_string(n));
        key(WXK_ESCAPE);
        ASSERT_FALSE(g_mouseHandler->hasAction());
    }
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

} // namespace
