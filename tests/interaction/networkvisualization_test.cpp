#include "interaction/networkvisualization.h"

#include <memory>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>

#include "document/projectmanager.h"
#include "interaction/offscreenchart.h"
#include "layout/looseimage.h"
#include "layout/networklines.h"
#include "style/fonts.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/visualizer/canvas.h"
#include "visualizer/mouseregion.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

pt::ptime const S(gr::date(2024, 1, 8));

struct Segment {
    double x1, y1, x2, y2;
    bool operator==(Segment const& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

// Lets a failed comparison print routes as coordinates. It shares a namespace with Segment so that
// the test library finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, Segment const& s)
{
    return os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

// A network layout at 10 device units per day: day n after the project start lies at x = 10 (n + 7).
class Network : public ::testing::Test {
protected:
    Network() : m_chart(m_project)
    {
        auto const storepoint = m_project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(S);
        layout()->addDefaultBars();
        layout()->currentView = NETWORK_VIEW;
        m_chart.visualizer().setStartToProjectStart();
        m_chart.visualizer().setDeviceUnitsPerBaseUnit(10, NETWORK_VIEW, true);
        m_paint.area = m_paint.visible = drect{0, 0, 2000, 1000};
        m_paint.context = m_canvas.cr();
    }
    // Runs before the members are destroyed, so whatever a test left queued is drawn on a live
    // canvas.
    ~Network() override { visualizer().drawQueue(m_canvas.cr()); }

    std::shared_ptr<LayoutData> layout() { return m_project.getActiveLayout(); }
    ScheduleVisualizer& visualizer() { return m_chart.visualizer(); }
    std::shared_ptr<Storepoint> storepoint() { return layout()->getActiveStorepoint(); }
    // Turns an x position back into a date: 100 is 10 - 7 = 3 days after the project start. The
    // cast drops fractions of a day, so pass multiples of 10.
    pt::ptime dayAt(double x) { return S + gr::days(static_cast<long>(x / 10) - 7); }

    Activity const* add(char const* id, double startX, double finishX)
    {
        Activity activity(id);
        activity.setCurrentStart(dayAt(startX));
        activity.setCurrentFinish(dayAt(finishX));
        return storepoint()->activityManager()->createActivity(activity);
    }

    // Sets the line by hand instead of organising the project, so one activity can be put on
    // different lines within a test. The caller owns the node and must keep it while raw pointers
    // to it are in use.
    std::unique_ptr<OrganizedNetworkActivity> node(Activity const* activity, int line)
    {
        auto item = std::make_unique<OrganizedNetworkActivity>();
        item->addActivity(storepoint(), activity, true);
        item->m_line = line;
        item->m_shown = true;
        return item;
    }

    std::vector<Segment> lines()
    {
        std::vector<Segment> out;
        for (RO_Line const& line : visualizer().pool<RO_Line>())
            out.push_back({line.m_x1, line.m_y1, line.m_x2, line.m_y2});
        return out;
    }

    // Declaration order matters: the chart is built from the project and the network visualizer
    // from the chart.
    ProjectManager m_project;
    OffscreenChart m_chart;
    NetworkVisualizer& network() { return *m_network; }
    Canvas m_canvas{400, 200};
    PaintData m_paint;
    std::unique_ptr<NetworkVisualizer> m_network = std::make_unique<NetworkVisualizer>(m_chart.visualizer());
};

TEST_F(Network, RoutesTheWorkedExamplesToTheUnit)
{
    Activity const* predecessor = add("P", 100, 300);
    Activity const* successor = add("S", 500, 700);
    auto from = node(predecessor, 1);
    MouseRegionList regions;
    OrganizedNetworkActivity::NetworkRelationship relationship;
    relationship.successor = successor;
    relationship.successorLine = 3;
    relationship.driving = true;
    relationship.type = Relationship::FinishToStart;
    // The link goes from the finish at (300, 40) to the start at (500, 120). It climbs half a line
    // to y = 20, runs level, then comes down beyond x = 500 and reaches the successor from the
    // right. Diagonals of 20 units cut the corners.
    ASSERT_TRUE(network().drawNetworkRelationship(m_paint, from.get(), regions, relationship, dsize{23, 30}));
    EXPECT_EQ((std::vector<Segment>{{300, 40, 320, 20}, {320, 20, 500, 20}, {500, 20, 520, 40}, {520, 40, 520, 100},
                                    {520, 100, 500, 120}}),
              lines());
    RO_Triangle const& arrow = visualizer().pool<RO_Triangle>().front();
    // The tip stops short of the anchor by half the node width of 23, along the last diagonal: 500
    // + 11.5 and 120 - 11.5.
    EXPECT_DOUBLE_EQ(511.5, arrow.m_x1);
    EXPECT_DOUBLE_EQ(108.5, arrow.m_y1);
    EXPECT_DOUBLE_EQ(519, arrow.m_x2);
    EXPECT_DOUBLE_EQ(106, arrow.m_y2);
    EXPECT_DOUBLE_EQ(514, arrow.m_x3);
    EXPECT_DOUBLE_EQ(101, arrow.m_y3);
    EXPECT_EQ(341, arrow.layer());
    // The five segments share one region. The point tested is one unit below the level run, so the
    // pointer need not be exactly on the line.
    ASSERT_EQ(1u, regions.size());
    EXPECT_TRUE(regions.findIntersectingRegion(dpoint{410, 21}, MR_RELATIONSHIP) != nullptr);
    visualizer().drawQueue(m_canvas.cr());

    // Only the lag changes, and the route now goes down on the left of the predecessor to y = 140,
    // half a line below the successor, and enters it from the left.
    relationship.lag = schedule::BaseSpan(2, schedule::Days);
    network().drawNetworkRelationship(m_paint, from.get(), regions, relationship, dsize{23, 30});
    EXPECT_EQ((std::vector<Segment>{{300, 40, 280, 60}, {280, 60, 280, 120}, {280, 120, 300, 140},
                                    {300, 140, 480, 140}, {480, 140, 500, 120}}),
              lines());
    RO_Triangle const& lagArrow = visualizer().pool<RO_Triangle>().front();
    EXPECT_DOUBLE_EQ(488.5, lagArrow.m_x1);
    EXPECT_DOUBLE_EQ(131.5, lagArrow.m_y1);
    ASSERT_EQ(1u, visualizer().pool<RO_Text>().size());
    RO_Text const& label = visualizer().pool<RO_Text>().front();
    EXPECT_EQ("Lag (2)", label.m_text);
    // The label lies 2 units below the level run and is centred on it: (300 + 480) / 2 = 390. Its
    // width depends on the installed fonts, so it is measured and not written as a number.
    EXPECT_DOUBLE_EQ(142, label.m_y);
    double const tw = RenderOperation::measureString("Lag (2)", wxTheFontList->FindOrCreateFont(
                                                                   7, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                                                                   wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME),
                                                     m_canvas.cr())
                          .first;
    EXPECT_DOUBLE_EQ(390 - tw / 2, label.m_x);
}

TEST_F(Network, RoutesUpwardNearAndAlongTheSameLine)
{
    Activity const* upper = add("U", 100, 300);
    Activity const* lower = add("L", 300, 500);
    auto fromLower = node(lower, 2);
    MouseRegionList regions;
    OrganizedNetworkActivity::NetworkRelationship up;
    up.successor = upper;
    up.successorLine = 1;
    up.type = Relationship::FinishToFinish;
    // From the finish at (500, 80) up to the finish at (300, 40). Between neighbouring lines the
    // level run uses the gap at y = 60.
    network().drawNetworkRelationship(m_paint, fromLower.get(), regions, up, dsize{23, 30});
    EXPECT_EQ((std::vector<Segment>{{500, 80, 480, 60}, {480, 60, 320, 60}, {320, 60, 300, 40}}), lines());
    EXPECT_DOUBLE_EQ(311.5, visualizer().pool<RO_Triangle>().front().m_x1);
    EXPECT_EQ(342, visualizer().pool<RO_Line>().front().layer()) << "not driving";
    visualizer().drawQueue(m_canvas.cr());

    Activity const* next = add("N", 500, 600);
    auto fromUpper = node(upper, 2);
    OrganizedNetworkActivity::NetworkRelationship same;
    same.successor = next;
    same.successorLine = 2;
    same.type = Relationship::StartToStart;
    same.lag = schedule::BaseSpan(1, schedule::Days);
    // Start to start: from (100, 80) to (500, 80), more than a pitch apart on the same line.
    network().drawNetworkRelationship(m_paint, fromUpper.get(), regions, same, dsize{23, 30});
    EXPECT_EQ((std::vector<Segment>{{100, 80, 120, 60}, {120, 60, 480, 60}, {480, 60, 500, 80}}), lines());
    visualizer().drawQueue(m_canvas.cr());

    // Starts at the same x on the same line, so both ends are at (100, 80). The call still returns
    // true but queues no operation and records no region.
    Activity const* twin = add("T", 100, 200);
    OrganizedNetworkActivity::NetworkRelationship coincide;
    coincide.successor = twin;
    coincide.successorLine = 2;
    coincide.type = Relationship::StartToStart;
    std::size_t const before = regions.size();
    EXPECT_TRUE(network().drawNetworkRelationship(m_paint, fromUpper.get(), regions, coincide, dsize{23, 30}));
    EXPECT_EQ(0u, visualizer().queuedCount());
    EXPECT_EQ(before, regions.size());
}

TEST_F(Network, DrawsRoutesThatEnterTheAreaFromJustOutsideTheAnchors)
{
    Activity const* a = add("A", 100, 300);
    Activity const* b = add("B", 500, 600);
    auto from = node(a, 1);
    MouseRegionList regions;
    OrganizedNetworkActivity::NetworkRelationship relationship;
    relationship.successor = b;
    relationship.successorLine = 3;
    relationship.type = Relationship::FinishToStart;
    // The anchors' box ends at y 40; the plain route runs along y 20, inside this strip.
    m_paint.area = drect{0, 10, 2000, 20};
    // A test against the anchors' box alone, y 40 to 120, would lose this link, since the strip
    // covers y 10 to 30.
    EXPECT_TRUE(network().drawNetworkRelationship(m_paint, from.get(), regions, relationship, dsize{23, 30}));
    // This strip ends at y = -180, well above the route.
    m_paint.area = drect{0, -200, 2000, 20};
    EXPECT_FALSE(network().drawNetworkRelationship(m_paint, from.get(), regions, relationship, dsize{23, 30}));
}

TEST_F(Network, PlacesNodesOnTheirLinesAndFloatingCopiesOnTheNearestRow)
{
    Activity const* task = add("A", 100, 300);
    auto item = node(task, 2);
    dpoint sp, bp, fp;
    dsize ss, bs, fs;
    double sr = 0, fr = 0, completed = 0;
    int sl = 0, bl = 0, fl = 0;
    ASSERT_TRUE(network().calculateVisualNetworkPositions(m_paint, item.get(), task->getCurrentStart(),
                                                          task->getCurrentFinish(), false,
                                                          schedule::BaseSpan(5, schedule::Days), 2, 0, sp, ss, sr, sl,
                                                          bp, bs, bl, fp, fs, fr, fl, completed));
    EXPECT_DOUBLE_EQ(65, sp.y);
    EXPECT_DOUBLE_EQ(30, ss.height);
    EXPECT_DOUBLE_EQ(77, bp.y);
    EXPECT_DOUBLE_EQ(6, bs.height);
    EXPECT_DOUBLE_EQ(100, bp.x);
    EXPECT_DOUBLE_EQ(200, bs.width);
    EXPECT_DOUBLE_EQ(100 - ss.width / 2, sp.x);
    EXPECT_DOUBLE_EQ(300 - fs.width / 2, fp.x);
    EXPECT_DOUBLE_EQ(ss.width / 3, sr);
    EXPECT_DOUBLE_EQ(50, completed);
    EXPECT_EQ(122, sl);
    EXPECT_EQ(155, bl);
    EXPECT_EQ(124, fl);
    // The line passed in counts, not the node's m_line, which is still 2: line -2 lies at y = -80,
    // above the area.
    EXPECT_FALSE(network().calculateVisualNetworkPositions(m_paint, item.get(), task->getCurrentStart(),
                                                           task->getCurrentFinish(), false, {}, -2, 0, sp, ss, sr, sl,
                                                           bp, bs, bl, fp, fs, fr, fl, completed));

    // Hidden nodes shrink to a width of 2, and the radius stays a third of the width. The
    // completed part is the full 300 - 100 = 200 although the span passed is empty.
    layout()->networkNodesVisible = false;
    network().calculateVisualNetworkPositions(m_paint, item.get(), task->getCurrentStart(), task->getCurrentFinish(),
                                              true, {}, 2, 0, sp, ss, sr, sl, bp, bs, bl, fp, fs, fr, fl, completed);
    EXPECT_DOUBLE_EQ(2, ss.width);
    EXPECT_DOUBLE_EQ(0.6666666666666666, sr);
    EXPECT_DOUBLE_EQ(200, completed) << "a finished activity's completed part is the whole bar";

    OrganizedLooseNetworkActivity floating;
    floating.addActivity(storepoint(), task, true);
    for (double y : {-15.0, 39.0}) {
        floating.m_position = dpoint{50, y};
        network().calculateVisualNetworkPositions(m_paint, &floating, task->getCurrentStart(),
                                                  task->getCurrentFinish(), false, {}, 0, 0, sp, ss, sr, sl, bp, bs,
                                                  bl, fp, fs, fr, fl, completed);
        EXPECT_DOUBLE_EQ(40 - 3, bp.y) << y;
        EXPECT_EQ(152, bl);
    }
    floating.m_position = dpoint{50, 45};
    network().calculateVisualNetworkPositions(m_paint, &floating, task->getCurrentStart(), task->getCurrentFinish(),
                                              false, {}, 0, 0, sp, ss, sr, sl, bp, bs, bl, fp, fs, fr, fl, completed);
    EXPECT_DOUBLE_EQ(80 - 3, bp.y);
}

TEST_F(Network, FadesThePreviewAndColoursCriticalBars)
{
    wxPen const *sp = nullptr, *bp = nullptr, *fp = nullptr, *cp = nullptr;
    wxBrush const *sb = nullptr, *bb = nullptr, *fb = nullptr, *cb = nullptr;
    // A null item stands for the preview: its pen is 2 wide, and an alpha of 63 out of 255 leaves
    // it about a quarter opaque.
    ASSERT_TRUE(network().calculateVisualNetworkColors(m_paint, nullptr, true, sp, sb, bp, bb, fp, fb, cp, cb));
    EXPECT_EQ(2, sp->GetWidth());
    EXPECT_EQ(63, sp->GetColour().Alpha());
    EXPECT_EQ(63, bb->GetColour().Alpha());

    Activity const* task = add("A", 100, 300);
    auto item = node(task, 1);
    m_chart.view().m_selection.insert(task);
    network().calculateVisualNetworkColors(m_paint, item.get(), false, sp, sb, bp, bb, fp, fb, cp, cb);
    EXPECT_EQ(1, sp->GetWidth()) << "printing: no emphasis for the selection";
    network().calculateVisualNetworkColors(m_paint, item.get(), true, sp, sb, bp, bb, fp, fb, cp, cb);
    EXPECT_EQ(2, sp->GetWidth());
}

TEST_F(Network, RecordsANodesPartsAndLeavesTheStartOfAFinishMilestoneOut)
{
    Activity const* task = add("A", 100, 300);
    auto item = node(task, 1);
    MouseRegionList regions;
    drect const none{-1, -1, 0, 0};
    ASSERT_TRUE(network().drawVisualNetworkOrganizedActivity(m_paint, regions, item.get(), true, none));
    regions.endList();
    ASSERT_EQ(1u, regions.size());
    // This point is the middle of the bar, which runs from x 100 to 300. The point (100, 30) below
    // lies in the start node, which spans y 25 to 55. Both belong to the one region.
    auto* region = static_cast<MR_NetworkActivity*>(regions.findIntersectingRegion(dpoint{200, 40}, MR_ANY));
    ASSERT_NE(nullptr, region);
    EXPECT_EQ(MR_NetworkActivity::NIT_BAR, region->m_hitPart);
    EXPECT_NE(nullptr, regions.findIntersectingRegion(dpoint{100, 30}, MR_ANY));
    EXPECT_EQ(5u, region->m_parts.size());
    visualizer().drawQueue(m_canvas.cr());

    // A node far below the visible area is neither queued nor recorded.
    auto low = node(task, 200);
    MouseRegionList none2;
    EXPECT_FALSE(network().drawVisualNetworkOrganizedActivity(m_paint, none2, low.get(), true, none));
    EXPECT_EQ(0u, none2.size());
    EXPECT_EQ(0u, visualizer().queuedCount());
}

TEST_F(Network, ShowsAResizedImagesFrameButDrawsThePictureAtItsStoredSize)
{
    wxImage picture(100, 50);
    layout()->looseImages()[4] = std::make_shared<LooseImage>(wxFileName("/tmp/site.png"), picture, dayAt(200), 2,
                                                              wxSize(0, 0), LooseObject::TopLeft);
    m_chart.view().m_selectedImage = 4;
    // The last number picks the corner. Corner 3 is the bottom right one; moving it by 20 makes
    // the frame 120 by 70.
    m_chart.view().m_preview.imageResize = ChartActionPreview::ImageResize{true, true, 20, 3};
    MouseRegionList regions;
    network().queueLooseImages(m_paint, regions);
    regions.endList();
    ASSERT_EQ(1u, visualizer().pool<RO_Image>().size());
    RO_Image const& image = visualizer().pool<RO_Image>().front();
    EXPECT_DOUBLE_EQ(100, image.m_width);
    EXPECT_DOUBLE_EQ(50, image.m_height);
    EXPECT_EQ(4u, visualizer().pool<RO_Triangle>().size());
    auto* region = static_cast<MR_NetworkLooseImage*>(regions.findIntersectingRegion(dpoint{300, 120}, MR_NETWORKLOOSEIMAGE));
    ASSERT_NE(nullptr, region);
    EXPECT_DOUBLE_EQ(120, region->m_width);
    EXPECT_DOUBLE_EQ(70, region->m_height);
    EXPECT_EQ("Image: site.png", region->getTooltip());
    // The previewed corner is at (320, 150), so the sizing region reaches outside the frame.
    EXPECT_NE(nullptr, regions.findIntersectingRegion(dpoint{200 + 120 + 4, 80 + 70 + 2}, MR_NETWORKLOOSEIMAGESIZER));

    // Corner 0 is the top left: it moves to (220, 100) while the opposite corner stays at (300,
    // 130), which leaves 80 by 30.
    m_chart.view().m_preview.imageResize = ChartActionPreview::ImageResize{true, true, 20, 0};
    MouseRegionList topLeft;
    visualizer().drawQueue(m_canvas.cr());
    network().queueLooseImages(m_paint, topLeft);
    auto* moved = static_cast<MR_NetworkLooseImage*>(topLeft.findIntersectingRegion(dpoint{250, 120}, MR_NETWORKLOOSEIMAGE));
    ASSERT_NE(nullptr, moved);
    EXPECT_DOUBLE_EQ(220, moved->m_x);
    EXPECT_DOUBLE_EQ(100, moved->m_y);
    EXPECT_DOUBLE_EQ(80, moved->m_width);
    EXPECT_DOUBLE_EQ(30, moved->m_height);
}

TEST_F(Network, LaysLooseTextsOutLineByLineWithAGrabMargin)
{
    wxFont const* font = wxTheFontList->FindOrCreateFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                         wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
    layout()->looseTexts()[0] =
        std::make_shared<LooseText>("first\n\nthird", dayAt(200), 1, font, LooseObject::TopLeft);
    MouseRegionList regions;
    network().queueLooseTexts(m_paint, regions);
    regions.endList();
    auto const& texts = visualizer().pool<RO_Text>();
    ASSERT_EQ(3u, texts.size());
    // The empty middle line is queued as a single blank and not skipped, so each line of the text
    // has its own operation.
    EXPECT_EQ(" ", texts[1].m_text);
    EXPECT_DOUBLE_EQ(200, texts[0].m_x);
    EXPECT_DOUBLE_EQ(40, texts[0].m_y);
    EXPECT_GT(texts[1].m_y, texts[0].m_y);
    ASSERT_EQ(2u, regions.size());
    // One unit inside the text finds the body, which cannot be dragged; three units outside its
    // corner at (200, 40) finds the margin, which can.
    auto* body = static_cast<MR_NetworkLooseText*>(regions.findIntersectingRegion(dpoint{201, 41}, MR_ANY));
    ASSERT_NE(nullptr, body);
    EXPECT_FALSE(body->m_movable);
    auto* margin = static_cast<MR_NetworkLooseText*>(regions.findIntersectingRegion(dpoint{197, 37}, MR_ANY));
    ASSERT_NE(nullptr, margin);
    EXPECT_TRUE(margin->m_movable);
}

TEST_F(Network, NumbersTheLinesOfTheMargin)
{
    Activity const* task = add("A", 100, 300);
    layout()->setNetworkLine(task->getId(), 3);
    m_project.networkOrganization().organize();
    MouseRegionList regions;
    PaintData margin = m_paint;
    margin.area = margin.visible = drect{0, 0, 40, 200};
    network().queueNetworkLineLabels(margin, regions, false, false, false);
    std::vector<wxString> numbers;
    for (RO_ClippedText const& text : visualizer().pool<RO_ClippedText>())
        numbers.push_back(text.m_text);
    EXPECT_EQ((std::vector<wxString>{"1", "2", "3", "4"}), numbers) << "line 0 has no number";
    EXPECT_EQ(wxColour(200, 200, 200), visualizer().pool<RO_ClippedText>().back().m_colour)
        << "lines below the highest in use are lighter";
}

} // namespace
