// Debug > "Toggle FPS display" shows the frame-rate overlay in the chart canvas's bottom-right corner and
// hides it again.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "view/offscreenbuffer.h"

namespace {

class FrameRateOverlay : public ChartFixture {
protected:
    // Pixels of the box's fill and ink, counted over the 160 x 59 box up and left of (width - 5, height - 5).
    struct Box {
        int grey = 0;
        int ink = 0;
    };
    Box corner()
    {
        OffscreenBuffer const& image = canvas().offscreen();
        cairo_surface_t* const surface = image.surface();
        cairo_surface_flush(surface);
        wxSize const client = canvas().GetClientSize();
        Box box;
        for (int y = client.GetHeight() - 62; y < client.GetHeight() - 6; ++y) {
            auto const* row = reinterpret_cast<std::uint32_t const*>(cairo_image_surface_get_data(surface) +
                                                                    y * cairo_image_surface_get_stride(surface));
            for (int x = client.GetWidth() - 163; x < client.GetWidth() - 6; ++x) {
                int const g = (row[x] >> 8) & 0xFF;
                box.ink += g < 100;
            }
            // The box's outline at its right edge: grey where the chart there is white.
            int const edge = (row[client.GetWidth() - 6] >> 8) & 0xFF;
            box.grey += edge > 150 && edge < 250;
        }
        return box;
    }
    void toggle()
    {
        wxCommandEvent event(wxEVT_MENU, ProjectView::ID_DEBUG_TOGGLE_FPS);
        m_view->ProcessEvent(event);
    }
};

TEST_F(FrameRateOverlay, TheDebugMenuShowsItInTheCanvasCornerAndHidesIt)
{
    openChart({3, 4});
    repaint();
    Box const before = corner();
    EXPECT_EQ(0, before.ink) << "nothing in the empty corner of the chart";

    toggle();
    EXPECT_TRUE(m_view->m_showFps);
    repaint();
    Box const shown = corner();
    EXPECT_GT(shown.ink, 100) << "the overlay's five lines of text";
    EXPECT_GT(shown.grey, 40) << "its outline down the box's right edge";

    toggle();
    repaint();
    EXPECT_EQ(0, corner().ink);
}

} // namespace
