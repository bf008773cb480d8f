// The utilisation graph drawn offscreen over a real project view's time axis, checked by its pixels.

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/resourcegraphlayout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/resourceutilizationdata.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;

struct Pixel {
    int r, g, b;
};

// An offscreen picture of the graph, kept as PNG beside the test's project for a person to look at.
class Picture {
public:
    Picture(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          m_cr(cairo_create(m_surface))
    {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
    }
    ~Picture()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    cairo_t* context() const { return m_cr; }
    void save(std::string const& path) const
    {
        cairo_surface_flush(m_surface);
        cairo_surface_write_to_png(m_surface, path.c_str());
    }
    Pixel at(int x, int y) const
    {
        cairo_surface_flush(m_surface);
        unsigned char const* data = cairo_image_surface_get_data(m_surface);
        auto const p = *reinterpret_cast<std::uint32_t const*>(
            data + y * cairo_image_surface_get_stride(m_surface) + x * 4);
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // The darkest pixel of a box: the core of a glyph drawn there.
    Pixel darkest(int x0, int y0, int x1, int y1) const
    {
        Pixel best{255, 255, 255};
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) {
                Pixel const p = at(x, y);
                if (p.r + p.g + p.b < best.r + best.g + best.b)
                    best = p;
            }
        return best;
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

::testing::AssertionResult near(Pixel p, Pixel expected, int tolerance = 40)
{
    if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
        std::abs(p.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") expected near (" << expected.r << ", "
           << expected.g << ", " << expected.b << ")";
}

Pixel const white{255, 255, 255};
Pixel const bars{0, 0, 255};
Pixel const over{255, 0, 0};
Pixel const middle{127, 0, 127};
Pixel const curve{0, 160, 0};
Pixel const limitLine{255, 160, 0};

class ResourceGraphTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 0);
        ASSERT_NE(open(project), nullptr);
        m_manager = m_view->activeLayout()->SP()->activityManager().get();
        m_manager->setDefaultCalendar(m_manager->lookupCalendar("7 Day"));
        ScheduleVisualizer* visualizer = m_view->visualizer();
        visualizer->setDeviceUnitsPerBaseUnit(20, BAR_CHART_VIEW, true);
        visualizer->setStart(day(-10), 0);
        m_graph = std::make_unique<ResourceUtilizationGraph>(m_view);
        auto& layout = m_graph->m_layout;
        layout.m_allocationBarsColour = wxColour(0, 0, 255);
        layout.m_allocationBarsOverColour = wxColour(255, 0, 0);
        layout.m_maximumAllocationColour = wxColour(255, 160, 0);
        layout.m_accumulationCurveColour = wxColour(0, 160, 0);
        layout.m_allocationBaseAuto = layout.m_accumulationBaseAuto = false;
        layout.m_allocationBase = layout.m_accumulationBase = Days;
    }

    static pt::ptime day(int n) { return pt::ptime(gr::date(2024, 3, 4)) + pt::hours(24 * n); }

    // One assignment accrued at the start of a one-day activity on day n, of a resource with that maximum.
    void add(int n, double allocation, double maximum)
    {
        Activity activity(wxString::Format("G%d", ++m_count));
        activity.setCurrentStart(day(n));
        activity.setCurrentFinish(day(n + 1));
        activity.setOriginalDuration(BaseSpan(1, Days));
        activity.setDurationAtCompletion(BaseSpan(1, Days));
        Activity const* created = m_manager->createActivity(activity);
        auto const resource =
            std::make_shared<Resource>("R", Resource::Labor, "h", maximum, schedule::Hours, 8, 0, 0);
        ResourceAssignment const assignment(created, resource, ResourceAssignment::Total, allocation,
                                            ResourceAssignment::Start);
        if (!m_graph->m_series.count(Days))
            for (auto unit : {schedule::Days, schedule::Weeks, schedule::Months, schedule::Years})
                m_graph->m_series[unit] = std::make_shared<ResourceUtilizationData>(unit, m_manager);
        for (auto const& series : m_graph->m_series)
            series.second->insert(assignment);
    }

    // Plot 200 high from y 15; the picture is wider than the rectangle so that a shifted plot fits.
    void draw(Picture& picture, std::string const& name, double x = 0)
    {
        m_graph->draw(picture.context(), drect{x, 0, 600, 225});
        EXPECT_EQ(cairo_status(picture.context()), CAIRO_STATUS_SUCCESS);
        picture.save(path(name + ".png"));
    }

    int centreX(int n) const
    {
        ScheduleVisualizer const* visualizer = m_view->visualizer();
        return int((visualizer->dateX(day(n)) + visualizer->dateX(day(n + 1))) / 2);
    }

    ActivityManager* m_manager = nullptr;
    std::unique_ptr<ResourceUtilizationGraph> m_graph;
    int m_count = 0;
};

TEST(ResourceGraphStepTest, StepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double value, count, step;
    } const cases[] = {{37, 5, 10},    {8, 5, 2}, {40.05, 5, 10}, {3, 5, 1}, {0.25, 5, 0.05},
                       {2500, 5, 500}, {1, 1, 1}, {0, 5, 0},      {-4, 5, 0}};
    for (auto const& c : cases)
        EXPECT_NEAR(ResourceUtilizationGraph::calculateStepSize(c.value, c.count), c.step, 1e-12)
            << c.value << " / " << c.count;
}

TEST_F(ResourceGraphTest, ScaleRoundsUpToAWholeStepUnlessWithinATenth)
{
    struct Case {
        double maximum, scale, step;
    } const cases[] = {{37, 40, 10}, {8, 8, 2}, {37.05, 40, 10}, {40.05, 40.05, 10}};
    for (auto const& c : cases) {
        auto const sizing = m_graph->calculateGraphSizing(drect{0, 0, 600, 225}, c.maximum, Days);
        EXPECT_EQ(sizing.plotY, 15);
        EXPECT_EQ(sizing.plotHeight, 200);
        EXPECT_DOUBLE_EQ(sizing.allocationStep, c.step) << c.maximum;
        EXPECT_DOUBLE_EQ(sizing.allocationMaximum, c.scale) << c.maximum;
        EXPECT_DOUBLE_EQ(sizing.allocationPixelsPerUnit, 200 / c.scale);
    }
}

// Units finer than a day have no series, and a stored value outside the enumeration names none.
TEST_F(ResourceGraphTest, UnitsWithoutSeriesFallBackToDays)
{
    auto& layout = m_graph->m_layout;
    for (int unit : {int(schedule::Seconds), int(schedule::Minutes), int(schedule::Hours), 42}) {
        layout.m_allocationBase = static_cast<schedule::BaseUnit>(unit);
        layout.m_accumulationBase = static_cast<schedule::BaseUnit>(unit);
        EXPECT_EQ(m_graph->calculateBaseUnit(), std::make_pair(Days, Days)) << unit;
    }
    layout.m_allocationBase = schedule::Weeks;
    layout.m_accumulationBase = schedule::Years;
    EXPECT_EQ(m_graph->calculateBaseUnit(), std::make_pair(schedule::Weeks, schedule::Years));
    // At 20 units a day the day is the first unit wider than 5 units.
    layout.m_allocationBaseAuto = layout.m_accumulationBaseAuto = true;
    EXPECT_EQ(m_graph->calculateBaseUnit(), std::make_pair(Days, Days));
}

// 8 against a limit of 5 on a scale of 8 (25 units each): over-allocation from 5 to 8, bars colour below.
TEST_F(ResourceGraphTest, BarAboveItsLimitShowsTheOverAllocation)
{
    add(5, 8, 5);
    m_graph->m_layout.m_showAccumulationCurve = false;
    struct Case {
        char const* name;
        bool showOver;
        double limit;
        Pixel top;
    } const cases[] = {
        {"over", true, 5, over},
        {"over-hidden", false, 5, bars},
        {"limit-zero", true, 0, bars},
    };
    for (auto const& c : cases) {
        m_graph->m_layout.m_showAllocationBarsOver = c.showOver;
        m_graph->m_series[Days]->maximumAt(0) = c.limit;
        Picture picture(700, 225);
        draw(picture, c.name);
        int const x = centreX(5);
        EXPECT_TRUE(near(picture.at(x, 50), c.top)) << c.name;
        EXPECT_TRUE(near(picture.at(x, 150), bars)) << c.name;
        // Above the bar's white frame: nothing but the background.
        EXPECT_TRUE(near(picture.at(x, 12), white)) << c.name;
        EXPECT_TRUE(near(picture.at(centreX(8), 150), white)) << c.name;
    }
}

// The limit line lies under the bars; where nothing is allocated it shows at the maximum, 215 - 5 x 25.
TEST_F(ResourceGraphTest, LimitLineRunsAtTheMaximum)
{
    add(5, 8, 5);
    add(8, 0, 5);
    m_graph->m_layout.m_showAccumulationCurve = false;
    Picture picture(700, 225);
    draw(picture, "limit");
    EXPECT_TRUE(near(picture.at(centreX(7), 90), limitLine));
    EXPECT_TRUE(near(picture.at(centreX(7), 100), white));
    m_graph->m_layout.m_showMaximumAllocation = false;
    Picture hidden(700, 225);
    draw(hidden, "limit-hidden");
    EXPECT_TRUE(near(hidden.at(centreX(7), 90), white));
}

// Limits 3 and 7 on a scale of 0 to 8: labels 0 and 2 in the bars colour, 4 and 6 between the two colours,
// 8 in the over-allocation colour.
TEST_F(ResourceGraphTest, LabelColoursFollowTheLimits)
{
    add(2, 8, 3);
    add(8, 1, 7);
    m_graph->m_layout.m_showAccumulationCurve = false;
    Picture picture(700, 225);
    draw(picture, "labels");
    struct Case {
        double value;
        Pixel colour;
    } const cases[] = {{0, bars}, {2, bars}, {4, middle}, {6, middle}, {8, over}};
    for (auto const& c : cases) {
        int const y = int(215 - c.value * 25);
        EXPECT_TRUE(near(picture.darkest(0, y - 7, 30, y + 7), c.colour)) << "left " << c.value;
        // Without the curve the same labels stand at the right edge.
        EXPECT_TRUE(near(picture.darkest(570, y - 7, 600, y + 7), c.colour)) << "right " << c.value;
    }
}

// Ten bins of 1 lie left of the plot: the curve starts at their total (the top of a scale of 10), not at 0.
TEST_F(ResourceGraphTest, CurveContinuesFromTheBinsBeforeThePlot)
{
    for (int n = 0; n < 10; ++n)
        add(n, 1, 5);
    add(30, 0, 5);
    m_graph->m_layout.m_showAllocationBars = false;
    double const left = m_view->visualizer()->dateX(day(14));
    Picture picture(int(left) + 700, 225);
    draw(picture, "curve", left);
    int const x = centreX(20);
    EXPECT_TRUE(near(picture.at(x, 15), curve));
    EXPECT_TRUE(near(picture.at(x, 200), white));
    // The accumulation scale's labels stand at both edges in the curve's colour.
    EXPECT_TRUE(near(picture.darkest(int(left), 8, int(left) + 30, 22), curve));
    EXPECT_TRUE(near(picture.darkest(int(left) + 570, 8, int(left) + 600, 22), curve));
}

// Nothing allocated gives no scale: the drawing stays clean and cairo never sees an infinite coordinate.
TEST_F(ResourceGraphTest, ZeroAllocationsDrawNoScale)
{
    add(5, 0, 0);
    add(8, 0, 5);
    Picture picture(700, 225);
    draw(picture, "zero");
    EXPECT_TRUE(near(picture.at(centreX(5), 150), white));
    EXPECT_TRUE(near(picture.darkest(0, 0, 30, 225), white, 0));
}

TEST_F(ResourceGraphTest, NoSeriesDrawsNothing)
{
    Picture picture(700, 225);
    draw(picture, "empty");
    EXPECT_TRUE(near(picture.darkest(0, 0, 700, 225), white, 0));
}

} // namespace
