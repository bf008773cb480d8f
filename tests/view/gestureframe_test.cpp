// A frame of a gesture on the bar chart draws only the rows the gesture changed into the chart's image: after
// each frame the image must hold, pixel for pixel, what a whole repaint at that moment draws.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "chartfixture.h"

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

    // After a motion of the gesture: the frame was drawn by strips, and a whole repaint draws the same.
    void expectFrameAsWhole(wxPoint to, std::string const& what)
    {
        SCOPED_TRACE(what);
        unsigned const strips = canvas().stripPaints();
        drag(to);
        ASSERT_TRUE(g_mouseHandler->hasAction());
        EXPECT_EQ(canvas().stripPaints(), strips + 1) << "the frame was not drawn by strips";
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

} // namespace
