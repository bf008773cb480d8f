// The origin correction on the toolkit's printer context for each way a page can be turned.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "reports/printerorigin.h"

namespace {

TEST(PrinterOrigin, ATurnedPageIsShiftedBackToThePapersCorner)
{
    // A4's default margins: a quarter inch, but 0.56 inch at the bottom of the upright sheet.
    double const top = 18, bottom = 40.32, left = 18, right = 18;
    struct Case {
        int orientation;
        double x, y;
    } const cases[] = {
        {GTK_PAGE_ORIENTATION_PORTRAIT, 0, 0},
        {GTK_PAGE_ORIENTATION_LANDSCAPE, left - bottom, top - left},
        {GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT, left - right, top - bottom},
        {GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE, left - top, top - right},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.orientation);
        wxPoint2DDouble const shift = printerOriginCorrection(c.orientation, top, bottom, left, right);
        EXPECT_DOUBLE_EQ(shift.m_x, c.x);
        EXPECT_DOUBLE_EQ(shift.m_y, c.y);
    }
    // Landscape A4: the page stood 0.31 inch too far right.
    EXPECT_NEAR(printerOriginCorrection(GTK_PAGE_ORIENTATION_LANDSCAPE, top, bottom, left, right).m_x, -22.32, 1e-9);
}

} // namespace
