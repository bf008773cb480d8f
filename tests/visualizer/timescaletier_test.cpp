// The timescale's tiers painted offscreen on the visualizer's date scale: every cell the chart shows is
// painted and labelled (the next year of a December start included), days too narrow for their labels
// become week cells from each Monday, and a tier whose cells are too narrow even as weeks shows nothing.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "document/projectmanager.h"
#include "interaction/offscreenchart.h"
#include "layout/layout.h"
#include "liborvek/src/stage.h"
#include "liborvek/src/surface.h"
#include "model/storepoint.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

int const kWidth = 1200;
int const kHeight = 20;

class TierPaint : public ::testing::Test {
protected:
    // A chart whose first visible day is Monday 2 December 2024 (a week before the project start).
    TierPaint() : m_view(m_project), m_visualizer(&m_view)
    {
        auto const storepoint = m_project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(pt::ptime(gr::date(2024, 12, 9)));
        m_project.getActiveLayout()->addDefaultBars();
        m_visualizer.setProjectView(&m_view);
    }

    // Paints one tier of the unit over the whole width and returns the surface.
    std::unique_ptr<orvek::image::Surface> paint(schedule::BaseUnit unit)
    {
        wxFont const* font = wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                                             wxFONTWEIGHT_NORMAL, false, "Liberation Sans");
        m_tier = std::make_unique<Timescale::Tier>(unit, wxColour(236, 236, 236), font, *wxBLACK, true);
        m_actor = std::make_shared<TierActor>(m_stage, m_visualizer, *m_tier);
        m_actor->setX(0);
        m_actor->setY(0);
        m_actor->setWidth(kWidth);
        m_actor->setHeight(kHeight);
        auto surface = std::make_unique<orvek::image::Surface>(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        m_actor->paintTier(*surface, unit);
        cairo_surface_flush(cairo_get_target(surface->context()));
        return surface;
    }

    static std::uint32_t pixel(orvek::SurfaceBase& surface, int x, int y)
    {
        cairo_surface_t* const target = cairo_get_target(surface.context());
        auto const* row = reinterpret_cast<std::uint32_t const*>(cairo_image_surface_get_data(target) +
                                                                y * cairo_image_surface_get_stride(target));
        return row[x];
    }
    static bool blank(orvek::SurfaceBase& surface, int x) { return (pixel(surface, x, kHeight / 2) >> 24) == 0; }
    // How wide the line near x is, counted in the tier's top row, above any label: 3 for a major line with
    // its halo, 1 for a minor line, 0 for none.
    static int lineWidth(orvek::SurfaceBase& surface, int x)
    {
        int width = 0;
        for (int at = std::max(0, x - 3); at <= x + 3 && at < kWidth; ++at)
            width += (pixel(surface, at, 1) >> 24) != 0;
        return width;
    }
    // Dark ink of a label anywhere in the columns [from, to).
    static bool ink(orvek::SurfaceBase& surface, int from, int to)
    {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < kHeight; ++y) {
                std::uint32_t const p = pixel(surface, x, y);
                if ((p >> 24) > 128 && ((p >> 16) & 0xFF) < 100)
                    return true;
            }
        return false;
    }
    int xOf(gr::date day) { return static_cast<int>(m_visualizer.dateX(pt::ptime(day))); }

    ProjectManager m_project;
    OffscreenView m_view;
    ScheduleVisualizer m_visualizer;
    std::shared_ptr<orvek::Stage> m_stage = std::make_shared<orvek::MemoryStage>(orvek::rgba_t{1, 1, 1, 1});
    std::unique_ptr<Timescale::Tier> m_tier;
    std::shared_ptr<TierActor> m_actor;
};

TEST_F(TierPaint, EveryYearAndMonthTheChartShowsIsACell)
{
    ASSERT_EQ(m_visualizer.getEarliestVisibleDate(), pt::ptime(gr::date(2024, 12, 2)));
    paint(schedule::Years);
    // 1200 pixels of 6 a day: 2 December 2024 to 20 June 2025, two years and seven months.
    EXPECT_EQ(m_actor->visibleOrdinals(schedule::Years, 0, kWidth), std::make_pair(0, 2));
    EXPECT_EQ(m_actor->visibleOrdinals(schedule::Months, 0, kWidth), std::make_pair(0, 7));
    EXPECT_EQ(m_actor->visibleOrdinals(schedule::Months, 200, kWidth), std::make_pair(1, 7));
}

TEST_F(TierPaint, TheYearAfterADecemberStartHasItsLineAndLabel)
{
    auto const surface = paint(schedule::Years);
    int const newYear = xOf(gr::date(2025, 1, 1));
    // The cell of 2025 starts with a major line (with its halo) and carries its label.
    EXPECT_EQ(lineWidth(*surface, newYear), 3);
    EXPECT_TRUE(ink(*surface, newYear + 4, kWidth));
    // 2024's visible part, its last thirty days, is labelled too.
    EXPECT_FALSE(blank(*surface, 0));
    EXPECT_TRUE(ink(*surface, 2, newYear - 2));
}

TEST_F(TierPaint, DaysTooNarrowForLabelsBecomeWeekCellsFromEachMonday)
{
    // 3 pixels a day: no day is wider than a fifth of the tier, but a week is.
    ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(3.0, BAR_CHART_VIEW, true));
    auto const surface = paint(schedule::Days);
    int const monday = xOf(gr::date(2024, 12, 16));
    int const tuesday = xOf(gr::date(2024, 12, 17));
    EXPECT_EQ(lineWidth(*surface, monday), 3) << "a week cell's line has a halo";
    EXPECT_EQ(pixel(*surface, tuesday, 1) >> 24, 0u) << "a day of 3 pixels draws no line";
    EXPECT_EQ(pixel(*surface, tuesday + 1, 1) >> 24, 0u);
    // The Monday's day of the month sits at the left of its week.
    EXPECT_TRUE(ink(*surface, monday + 1, monday + 12));
}

TEST_F(TierPaint, CellsTooNarrowEvenAsWeeksLeaveTheTierEmpty)
{
    // Half a pixel a day: a week is 3.5 pixels, not more than a fifth of the tier's 20.
    ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(0.5, BAR_CHART_VIEW, true));
    for (schedule::BaseUnit unit : {schedule::Days, schedule::Hours}) {
        auto const surface = paint(unit);
        for (int x = 0; x < kWidth; x += 7)
            ASSERT_TRUE(blank(*surface, x)) << x;
    }
    // Months stay wide enough at the same scale: their lines are drawn.
    auto const months = paint(schedule::Months);
    EXPECT_FALSE(blank(*months, xOf(gr::date(2025, 2, 1))));
}

} // namespace
