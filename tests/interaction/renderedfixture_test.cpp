// The shared fixture project painted as the window shows it, checked pixel by pixel where its dates say the
// drawing must be.
#include "interaction/offscreenchart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "layout/networklines.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "visualizer/schedulevisualizer.h"

namespace {

// Colour channels from 0 to 255; the alpha byte of the surface is dropped.
struct Pixel {
    int r, g, b;
};

// Reads the surface's memory directly and checks no bounds, so x and y must lie on the page.
Pixel at(cairo_surface_t* surface, int x, int y)
{
    // Rows lie a stride of bytes apart, so y * stride is added to the byte pointer before the
    // cast; added afterwards it would count in four-byte steps.
    auto const* row = reinterpret_cast<std::uint32_t const*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
    // Cairo's 32-bit formats keep a pixel as one native-endian word with red in bits 16 to 23, so
    // the shifts need no byte swapping.
    std::uint32_t const p = row[x];
    return Pixel{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Compares each channel on its own with the tolerance included: with tolerance 3, a wanted 128
// accepts 125 to 131.
bool same(Pixel p, wxColour const& c, int tolerance = 0)
{
    return std::abs(p.r - c.Red()) <= tolerance && std::abs(p.g - c.Green()) <= tolerance &&
           std::abs(p.b - c.Blue()) <= tolerance;
}

// Exact on purpose: a pixel of 254, 255, 255 already counts as painted.
bool white(Pixel p)
{
    return p.r == 255 && p.g == 255 && p.b == 255;
}

// Every test starts from its own loaded, scheduled and painted project, so a test may change the
// layout or the page without touching the others.
class RenderedFixture : public ::testing::Test {
protected:
    // The order matters: scheduling has to set the dates before organize() and render() place bars
    // by them. A failed assertion leaves SetUp early and gtest then skips the test body, so the
    // tests may rely on m_chart and m_surface.
    void SetUp() override
    {
        std::string const path = std::string(QUORVAL_TEST_DATA_DIR) + "/render_fixture.qvx";
        ASSERT_TRUE(m_project.serializer().deserialize(wxString::FromUTF8(path), [](std::string) {}, {}));
        auto const layout = m_project.getActiveLayout();
        ASSERT_TRUE(layout && layout->SP() != nullptr);
        ASSERT_TRUE(layout->SP()->activityManager()->scheduleActivities(layout->SP()->dataDate(),
                                                                         layout->schedulingOptions()));
        m_chart = std::make_unique<OffscreenChart>(m_project);
        ASSERT_TRUE(m_chart->organize());
        m_page.width = 1400;
        m_page.height = 400;
        m_surface = m_chart->render(m_page);
        ASSERT_NE(nullptr, m_surface);
        // Every SetUp writes to the same path, so after a run of several tests the picture is that
        // of the last one.
        if (char const* out = std::getenv("QUORVAL_RENDER_PNG"))
            cairo_surface_write_to_png(m_surface, out);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at an assertion, and then there may be no surface
        // to release.
        if (m_surface != nullptr)
            cairo_surface_destroy(m_surface);
    }

    // Searches the store point of the layout that is active at the time of the call; an unknown id
    // gives null, so callers can assert on it.
    Activity const* activity(char const* id)
    {
        auto found = m_project.getActiveLayout()->SP()->activityManager()->getActivityPtr(id);
        return found ? *found : nullptr;
    }
    OrganizedBarActivity const* row(Activity const* a)
    {
        // A negative line means the activity has no row. Otherwise the row was found through an
        // activity, which is what the static_cast below relies on.
        int const line = m_project.barOrganization().findActivityVerticalLine(a);
        return line < 0 ? nullptr
                        : static_cast<OrganizedBarActivity const*>(m_project.barOrganization().rows()[line]);
    }
    // Chart user coordinates to page pixels.
    int pageX(double x) const { return static_cast<int>(m_chart->chartLeft() + x - m_page.scrollX); }
    // The timescale strip takes the top of the page, so its height is added. The zoom enters
    // through that height alone: y itself is not scaled, and the cast cuts off the fraction.
    int pageY(double y) const { return static_cast<int>(m_chart->timescaleHeight(m_page.zoom) + y - m_page.scrollY); }
    ScheduleVisualizer& visualizer() { return m_chart->visualizer(); }

    // Declared before m_chart, which is built on it, so that the chart is destroyed first.
    ProjectManager m_project;
    std::unique_ptr<OffscreenChart> m_chart;
    // Used by render() as well as by pageX() and pageY(); a test that changes it has to render
    // again before it compares pixels.
    OffscreenChart::Page m_page;
    // Owned here: made in SetUp, released in TearDown.
    cairo_surface_t* m_surface = nullptr;
};

TEST_F(RenderedFixture, ACriticalBarRunsFromItsStartToItsFinishInTheCriticalColour)
{
    Activity const* frame = activity("A130");
    ASSERT_NE(nullptr, frame);
    // Without this the colour checks would fail for a reason that has nothing to do with the
    // drawing.
    ASSERT_TRUE(m_project.getActiveLayout()->isCritical(frame));
    OrganizedBarActivity const* bar = row(frame);
    ASSERT_NE(nullptr, bar);
    // Nine units below the row's m_y is also the height at which the relationship test expects
    // lines to meet the bar.
    int const y = pageY(bar->m_y + 9);
    // With a start at pixel 300 and a finish at 380, the probes below read 304 and 376 inside the
    // bar and 297 and 383 outside. The gap of three or four pixels absorbs the fraction that
    // pageX() cuts off.
    int const start = pageX(visualizer().dateX(frame->getCurrentStart()));
    int const finish = pageX(visualizer().dateX(frame->getCurrentFinish()));
    wxColour const critical = m_project.getActiveLayout()->criticalColour;
    EXPECT_TRUE(same(at(m_surface, start + 4, y), critical)) << "just inside the start";
    EXPECT_TRUE(same(at(m_surface, finish - 4, y), critical)) << "just inside the finish";
    EXPECT_FALSE(same(at(m_surface, start - 3, y), critical)) << "nothing before the start";
    EXPECT_FALSE(same(at(m_surface, finish + 3, y), critical)) << "nothing after the finish";
}

TEST_F(RenderedFixture, ARelationshipLineEndsAtItsSuccessor)
{
    Activity const* foundations = activity("A120");
    Activity const* frame = activity("A130");
    MR_Relationship const* found = nullptr;
    // The list mixes regions of several kinds, so the dynamic_cast picks out the relationships.
    for (MouseRegion* region : m_chart->chartRegions().regions()) {
        auto const* relationship = dynamic_cast<MR_Relationship const*>(region);
        if (relationship != nullptr && relationship->m_predecessor == foundations && relationship->m_successor == frame)
            found = relationship;
    }
    ASSERT_NE(nullptr, found);
    ASSERT_FALSE(found->m_segments.empty());
    MR_Line const* last = found->m_segments.back();
    // Segments are kept in chart coordinates, so they are compared with dateX() and m_y directly;
    // pageX() and pageY() are needed only for reading pixels.
    EXPECT_DOUBLE_EQ(visualizer().dateX(frame->getCurrentStart()), last->m_to.x);
    EXPECT_DOUBLE_EQ(row(frame)->m_y + 9, last->m_to.y);
    // Probes halfway along the last segment, away from the bar at its end.
    dpoint const middle{(last->m_from.x + last->m_to.x) / 2, (last->m_from.y + last->m_to.y) / 2};
    EXPECT_FALSE(white(at(m_surface, pageX(middle.x), pageY(middle.y)))) << "the line is drawn where its region is";
}

TEST_F(RenderedFixture, ARelationshipDrawsOnlyTheSegmentsThatReachTheAreaButKeepsTheRegionOfEach)
{
    // A relationship routed around its predecessor: down, across, down. A strip through the middle third of
    // its crossing meets that segment only.
    MR_Relationship const* routed = nullptr;
    for (MouseRegion* region : m_chart->chartRegions().regions()) {
        auto const* line = dynamic_cast<MR_Relationship const*>(region);
        // The crossing must be at least 15 long because the strip leaves a third of it free on
        // either side: 15 / 3 = 5, which is more than the 4 units of slack allowed further down. A
        // shorter crossing would let the vertical segments count as reaching the strip.
        if (line != nullptr && line->m_segments.size() == 3 &&
            line->m_segments[1]->m_from.y == line->m_segments[1]->m_to.y &&
            std::abs(line->m_segments[1]->m_to.x - line->m_segments[1]->m_from.x) >= 15)
            routed = line;
    }
    ASSERT_NE(nullptr, routed);
    Activity const* predecessor = routed->m_predecessor;
    Activity const* successor = routed->m_successor;
    double const left = std::min(routed->m_segments[1]->m_from.x, routed->m_segments[1]->m_to.x);
    double const span = std::abs(routed->m_segments[1]->m_to.x - routed->m_segments[1]->m_from.x);
    // For a crossing from 100 to 130 the strip runs from 110 to 120. Its height of 2000 exceeds
    // the page, so only the horizontal position decides what is drawn.
    drect const strip{left + span / 3, 0, span / 3, 2000};

    cairo_t* const cr = cairo_create(m_surface);
    PaintData paint;
    paint.area = paint.visible = strip;
    paint.context = cr;
    // The new regions go into a list of their own, because routed still points into the chart's
    // list.
    MouseRegionList regions;
    regions.beginList();
    visualizer().queueRelationships(paint, regions, BAR_CHART_VIEW);
    regions.endList();
    std::size_t kept = 0;
    for (MouseRegion* region : regions.regions()) {
        auto const* line = dynamic_cast<MR_Relationship const*>(region);
        // Matched by the two activities, since the regions queued here are other objects than
        // routed.
        if (line != nullptr && line->m_predecessor == predecessor && line->m_successor == successor)
            kept = line->m_segments.size();
    }
    EXPECT_EQ(3u, kept) << "the region keeps every segment";
    std::size_t crossing = 0;
    for (RO_Lines const& lines : visualizer().pool<RO_Lines>()) {
        for (RO_Lines::Line const& line : lines.m_lines) {
            // Holds for the queued lines of all relationships, not just the routed one; 4 units of
            // slack on each side allow for lines that reach slightly past their ends.
            EXPECT_TRUE(std::max(line.x1, line.x2) + 4 >= strip.x &&
                        std::min(line.x1, line.x2) - 4 <= strip.x + strip.width)
                << "a line from " << line.x1 << " to " << line.x2 << " beside the strip";
            // Counts horizontal lines at the height of the crossing. The && binds before the ?:,
            // so both comparisons must hold for a line to add 1.
            crossing += line.y1 == routed->m_segments[1]->m_from.y && line.y2 == line.y1 ? 1 : 0;
        }
    }
    EXPECT_EQ(1u, crossing) << "the crossing is drawn";
    // Has to come before cairo_destroy, as the queue is drawn on this context.
    visualizer().drawQueue(cr);
    cairo_destroy(cr);
}

TEST_F(RenderedFixture, TheDataDateLineStandsAtTheDataDate)
{
    auto const layout = m_project.getActiveLayout();
    double const x = std::trunc(visualizer().dateX(layout->SP()->dataDate()));
    // The blend below is 128/255 of this colour and 127/255 of white, with 0.5 added for rounding:
    // a channel of 0 becomes 127 and one of 255 stays 255.
    wxColour const c = layout->sightlineSettings().dataDateColour;
    // Half-transparent over white, two pixels wide on the left of the edge at x; below the last row.
    wxColour const blended(static_cast<unsigned char>(c.Red() * 128 / 255.0 + 255 * 127 / 255.0 + 0.5),
                           static_cast<unsigned char>(c.Green() * 128 / 255.0 + 255 * 127 / 255.0 + 0.5),
                           static_cast<unsigned char>(c.Blue() * 128 / 255.0 + 255 * 127 / 255.0 + 0.5));
    // The line may be dashed: some pixel of the two columns within a few rows below the last bar shows it,
    // and the columns beside them never do.
    int inked = 0, beside = 0;
    // On the page of 400 these are rows 310 to 329.
    for (int y = m_page.height - 90; y < m_page.height - 70; ++y) {
        inked += same(at(m_surface, pageX(x) - 1, y), blended, 3) ? 1 : 0;
        inked += same(at(m_surface, pageX(x), y), blended, 3) ? 1 : 0;
        // Columns x - 2 and x + 1 are left unchecked, so ink touching the line's edges does no
        // harm.
        beside += same(at(m_surface, pageX(x) - 3, y), blended, 3) ? 1 : 0;
        beside += same(at(m_surface, pageX(x) + 2, y), blended, 3) ? 1 : 0;
    }
    // Twenty rows of two columns make 40 probes; more than a quarter must show the line, which
    // leaves room for the gaps between dashes.
    EXPECT_GT(inked, 10);
    EXPECT_EQ(0, beside);
}

TEST_F(RenderedFixture, ALayoutWithoutTheCompletedStyleStillPaintsWhatRemains)
{
    auto const layout = m_project.getActiveLayout();
    // Plain auto makes a copy of the container, so the loop below does not walk the list that
    // clearBars() empties.
    auto const bars = layout->bars();
    layout->clearBars();
    for (auto const& bar : bars) {
        if (bar->getName() != "Completed Activity")
            layout->appendBar(*bar);
    }
    // m_surface still shows the old bars, so the chart is organized and painted again onto a page
    // of its own.
    ASSERT_TRUE(m_chart->organize());
    cairo_surface_t* const page = m_chart->render(m_page);
    ASSERT_NE(nullptr, page);
    Activity const* foundations = activity("A120");
    // A started activity is the interesting case: part of its bar belongs to the style just
    // removed, and the probe near the finish must still find the rest.
    ASSERT_TRUE(foundations->hasActualStart());
    int const y = pageY(row(foundations)->m_y + 9);
    int const finish = pageX(visualizer().dateX(foundations->getCurrentFinish()));
    EXPECT_FALSE(white(at(page, finish - 4, y))) << "the remaining part is drawn";
    cairo_surface_destroy(page);
}

TEST_F(RenderedFixture, TheNetworkLayoutDrawsEveryShownNodeWithItsRegion)
{
    auto const network = m_project.getLayout("Network");
    ASSERT_TRUE(network);
    // Organizing has to follow the switch, as it works on the active layout; activity() below then
    // searches this layout's store point too.
    ASSERT_TRUE(m_project.setActiveLayout(network));
    ASSERT_TRUE(m_chart->organize());
    m_page.height = 600;
    cairo_surface_t* const page = m_chart->render(m_page);
    ASSERT_NE(nullptr, page);
    std::size_t nodes = 0;
    for (MouseRegion* region : m_chart->chartRegions().regions())
        nodes += region->m_type == MR_NETWORKACTIVITY ? 1 : 0;
    EXPECT_EQ(m_project.networkOrganization().shownActivityCount(), nodes);
    Activity const* frame = activity("A130");
    int const line = network->getNetworkLine(frame->getId());
    // Halfway between start and finish, so that the point lies well within the node.
    double const bar = (visualizer().dateX(frame->getCurrentStart()) + visualizer().dateX(frame->getCurrentFinish())) / 2;
    MouseRegion* hit = m_chart->chartRegions().findIntersectingRegion(dpoint{bar, line * 40.0}, MR_NETWORKACTIVITY);
    ASSERT_NE(nullptr, hit);
    // The search was limited to MR_NETWORKACTIVITY, which makes the cast fit the region found.
    EXPECT_EQ(frame, static_cast<MR_NetworkActivity*>(hit)->m_activity);
    cairo_surface_destroy(page);
}

// Rows [from, to) of the column range that hold ink darker than the lines and fills of a tier or header.
struct InkRows {
    // First and last stay -1 when no ink is found; count is a number of pixels, not of rows.
    int first = -1;
    int last = -1;
    int count = 0;
};

// Columns x1 and y1 are excluded. All three channels must be below 170, so a strong colour such as
// 0, 0, 200 is no ink.
InkRows inkRows(cairo_surface_t* surface, int x0, int x1, int y0, int y1)
{
    InkRows rows;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Pixel const p = at(surface, x, y);
            if (p.r < 170 && p.g < 170 && p.b < 170) {
                rows.first = rows.first < 0 ? y : rows.first;
                // Rows are visited downwards, so the latest hit is the lowest.
                rows.last = y;
                ++rows.count;
            }
        }
    return rows;
}

TEST_F(RenderedFixture, TheTimescaleStandsOverTheChartWithItsCellsAtTheChartsDatesAndLabelled)
{
    int const top = m_chart->timescaleHeight(1.0);
    auto const timescale = m_project.getActiveLayout()->timescale();
    ASSERT_NE(nullptr, timescale);
    // Each shown flag adds 0 or 1, which gives the number of visible tiers.
    int const tiers = int(timescale->top.shown) + int(timescale->middle.shown) + int(timescale->bottom.shown);
    ASSERT_GT(tiers, 0);
    EXPECT_GT(top, 10 * tiers) << "each tier at least a line of text high";
    int const left = m_chart->chartLeft();
    InkRows const ink = inkRows(m_surface, left, m_page.width, 0, top);
    EXPECT_GT(ink.count, 100) << "the tiers carry labels";
    EXPECT_GT(inkRows(m_surface, 0, left, 0, top).count, 0) << "the header beside it has its own labels";
    // The strip is not white, and a month's first day starts a cell where the chart puts that date.
    int painted = 0;
    for (int x = left; x < m_page.width; ++x)
        painted += !white(at(m_surface, x, top / 2));
    EXPECT_GT(painted, (m_page.width - left) / 2);
    ScheduleVisualizer& v = visualizer();
    boost::posix_time::ptime const first = v.xDate(m_page.scrollX + 200);
    // A special time has no year or month to compute with below.
    ASSERT_FALSE(first.is_special());
    boost::gregorian::date const d = first.date();
    // Going back to day 1 before adding a month keeps month ends out of it: 31 January gives 1
    // February, not the last day of February.
    boost::gregorian::date const next = boost::gregorian::date(d.year(), d.month(), 1) + boost::gregorian::months(1);
    int const lineX = pageX(v.dateX(boost::posix_time::ptime(next)));
    ASSERT_LT(lineX, m_page.width);
    bool line = false;
    for (int x = lineX - 1; x <= lineX + 1; ++x)
        for (int y = 0; y < top; ++y) {
            Pixel const p = at(m_surface, x, y);
            // A line pixel is a neutral grey below 225 with a painted cell three pixels to its
            // right; one such pixel in the three columns is enough.
            line = line || (p.r < 225 && p.r == p.g && p.g == p.b && !white(at(m_surface, x + 3, y)));
        }
    EXPECT_TRUE(line) << "a cell line at the first of the month, x " << lineX;
}

TEST_F(RenderedFixture, ZoomingScalesTheTimescaleAndTheTableHeaderTogether)
{
    int const top1 = m_chart->timescaleHeight(1.0);
    OffscreenChart::Page page = m_page;
    page.zoom = 2.0;
    int const top2 = m_chart->timescaleHeight(2.0);
    // One pixel of the strip's height does not scale: a strip of 41 must become 80 to 82 at twice
    // the zoom.
    EXPECT_NEAR(2.0 * (top1 - 1), top2 - 1, 1.0);
    cairo_surface_t* const zoomed = m_chart->render(page);
    ASSERT_NE(nullptr, zoomed);
    int const left = std::min(m_chart->chartLeft(), page.width);
    // The header's fill reaches down to the zoomed strip's foot, and its labels are twice as tall.
    EXPECT_FALSE(white(at(zoomed, 5, top2 - 3)));
    InkRows const label1 = inkRows(m_surface, 0, std::min(left, 200), 0, top1);
    // Twice the columns of the first scan, so both cover the same part of the header.
    InkRows const label2 = inkRows(zoomed, 0, std::min(left, 400), 0, top2);
    ASSERT_GT(label1.count, 0);
    ASSERT_GT(label2.count, 0);
    // A label 8 rows high must come out at 13 to 19 rows.
    EXPECT_NEAR(2.0 * (label1.last - label1.first + 1), label2.last - label2.first + 1, 3.0);
    // Doubling both directions gives about four times the pixels; asking for more than three
    // leaves room for soft edges.
    EXPECT_GT(label2.count, 3 * label1.count) << "the header's text is drawn at twice the size";
    // The timescale's labels are zoomed as well.
    InkRows const tier1 = inkRows(m_surface, left, page.width, 0, top1);
    InkRows const tier2 = inkRows(zoomed, left, page.width, 0, top2);
    // Ink below the old foot can only come from the enlarged strip.
    EXPECT_GT(tier2.last, top1) << "labels below the unzoomed strip's foot";
    EXPECT_GT(tier1.count, 0);
    if (char const* out = std::getenv("QUORVAL_RENDER_ZOOMED_PNG"))
        cairo_surface_write_to_png(zoomed, out);
    cairo_surface_destroy(zoomed);
}

} // namespace
