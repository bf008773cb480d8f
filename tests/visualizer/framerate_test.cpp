// The frame-rate overlay: nothing before the first frame, then its five counters in a 160 x 59 box whose
// bottom-right corner is the point it is given.
#include "visualizer/framerate.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/tokenzr.h>

#include "tests/visualizer/canvas.h"

namespace {

wxArrayString lines(wxString const& text)
{
    // wxTOKEN_RET_EMPTY_ALL also returns the empty token after a trailing newline, so overlay text
    // ending in a line break would give six lines and fail the count of five below.
    return wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
}

TEST(FrameRateDisplay, CountsFramesAndShowsTheLastPassesCounters)
{
    FrameRateDisplay fps;
    EXPECT_EQ(0, fps.frames());
    fps.restart();
    fps.recordFrame(42, 1024);
    fps.restart();
    fps.recordFrame(7, 2048);
    EXPECT_EQ(2, fps.frames());
    EXPECT_GT(fps.lastFrameTime(), 0);

    wxArrayString const text = lines(fps.overlayText());
    ASSERT_EQ(5u, text.size()) << fps.overlayText();
    EXPECT_EQ("      7 rendered objects", text[0]) << "the last pass's count, not the first's";
    EXPECT_TRUE(text[1].EndsWith(wxString::Format(" instant fps (%lld ms)",
                                                  static_cast<long long>(fps.lastFrameTime() / 1000000))))
        << text[1];
    double instant = 0;
    // BeforeFirst cuts at the "i" of "instant", the two trims strip the padding on the left and
    // then the right, and ToCDouble reads a decimal point whatever the locale.
    ASSERT_TRUE(text[1].BeforeFirst('i').Trim(false).Trim().ToCDouble(&instant)) << text[1];
    // The frame time is in nanoseconds: a frame of 20000000 ns should show as 50 fps and 20 ms.
    // The tolerance leaves room for the rounding of the printed number.
    EXPECT_NEAR(1e9 / double(fps.lastFrameTime()), instant, 0.001);
    EXPECT_TRUE(text[2].Contains(" average fps (")) << text[2];
    EXPECT_EQ("      2 frames rendered", text[3]);
    EXPECT_EQ("   2048 render capacity", text[4]);
}

TEST(FrameRateDisplay, DrawsItsBoxUpAndLeftOfTheCornerAndNothingBeforeAFrame)
{
    Canvas canvas(300, 150);
    cairo_set_source_rgb(canvas.cr(), 0, 0, 0);
    cairo_paint(canvas.cr());
    FrameRateDisplay fps;
    wxPoint const corner(250, 120);
    fps.renderDisplay(canvas.cr(), corner);
    for (int y = 0; y < 150; y += 5)
        for (int x = 0; x < 300; x += 5)
            ASSERT_TRUE(canvas.is(x, y, 0, 0, 0)) << x << "," << y;

    fps.recordFrame(3, 16);
    fps.renderDisplay(canvas.cr(), corner);
    // White at alpha 223 over black, left of where the text starts.
    EXPECT_TRUE(canvas.is(corner.x - 158, corner.y - 30, 223, 223, 223));
    EXPECT_TRUE(canvas.is(corner.x - 158, corner.y - 3, 223, 223, 223));
    // With the corner at (250, 120) the box spans x 90 to 250 and y 61 to 120. The probes at x 87,
    // x 252, y 58 and y 122 lie two or three pixels beyond each side.
    for (wxPoint const& outside : {wxPoint(corner.x - 163, corner.y - 30), wxPoint(corner.x + 2, corner.y - 30),
                                   wxPoint(corner.x - 80, corner.y - 62), wxPoint(corner.x - 80, corner.y + 2)})
        EXPECT_TRUE(canvas.is(outside.x, outside.y, 0, 0, 0)) << outside.x << "," << outside.y;
    // The scan stays inside the box, x 95 to 247 and y 63 to 117. The background there is 223, so
    // a red value below 100 can only come from the text.
    int ink = 0;
    for (int y = corner.y - 57; y < corner.y - 2; ++y)
        for (int x = corner.x - 155; x < corner.x - 2; ++x)
            ink += canvas.at(x, y).r < 100;
    EXPECT_GT(ink, 100) << "five lines of black text";
}

} // namespace
