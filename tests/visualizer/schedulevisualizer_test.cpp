/*
 * Checks the schedule visualizer on a small project: how dates map to horizontal positions and
 * back, the limits of the scale, the search for an activity, the texts of bars, and the queue in
 * which drawing operations wait. The fixture builds a project that starts at S and an offscreen
 * view of it, which gives the tests a known geometry of 6 units to a day after a lead-in of seven
 * days. The drawing tests queue operations into pools by type, look at the pools, and then let
 * drawQueue() paint and empty them.
 */
#include "visualizer/schedulevisualizer.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/pen.h>

#include "document/projectmanager.h"
#include "interaction/offscreenchart.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"
#include "tests/visualizer/canvas.h"
#include "visualizer/mouseregion.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

pt::ptime const S(gr::date(2024, 1, 8));

// The order of the members matters: the view is built on the project and the visualizer on the
// view, so they must be declared in this order, which is also destroyed in reverse.
class Scale : public ::testing::Test {
protected:
    Scale() : m_view(m_project), m_visualizer(&m_view)
    {
        auto const storepoint = m_project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(S);
        m_project.getActiveLayout()->addDefaultBars();
        // The visualizer was built while the project had neither its storepoint nor its bars, so
        // it is given the view again now that both exist.
        m_visualizer.setProjectView(&m_view);
    }

    ProjectManager m_project;
    OffscreenView m_view;
    ScheduleVisualizer m_visualizer;
};

TEST_F(Scale, MapsDatesToTheLeftEdgeOfTheirBaseUnit)
{
    // The lead-in of seven days at 6 units each makes 42. Times within one day share a position,
    // because a date is placed at the left edge of its day.
    EXPECT_DOUBLE_EQ(42.0, m_visualizer.dateX(S));
    EXPECT_DOUBLE_EQ(0.0, m_visualizer.dateX(S - gr::days(7)));
    EXPECT_EQ(S - gr::days(7), m_visualizer.getEarliestVisibleDate());
    EXPECT_DOUBLE_EQ(m_visualizer.dateX(S + pt::hours(1)), m_visualizer.dateX(S + pt::hours(23)));
    EXPECT_EQ(S, m_visualizer.xDate(42));
    EXPECT_EQ(S, m_visualizer.xDate(47.9));
    EXPECT_EQ(S - gr::days(1), m_visualizer.xDate(36));
    // Here (41.9 - 42) / 6 is about -0.02, which truncates to 0 and gives S, although the position
    // is left of it. At 36 the result is exactly -1, the day before. Positions below 0 have no
    // date.
    EXPECT_EQ(S, m_visualizer.xDate(41.9)) << "the lead-in is taken off before truncating toward zero";
    EXPECT_TRUE(m_visualizer.xDate(-0.1).is_not_a_date_time());
    EXPECT_DOUBLE_EQ(18.0, m_visualizer.periodWidth(S, schedule::BaseSpan(3, schedule::Days)));
}

TEST_F(Scale, RefusesScalesOutsideItsLimits)
{
    LogCapture log;
    // Both limits are exclusive: 0.025 and 1000 are refused, 0.026 and 999.9 accepted. A refused
    // value leaves the scale as it was.
    EXPECT_FALSE(m_visualizer.setDeviceUnitsPerBaseUnit(0.025, BAR_CHART_VIEW, true));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR,
                             "Attempt to set the device units per base unit to <= 0.025 (0.025000)"));
    EXPECT_DOUBLE_EQ(6.0, m_visualizer.getDeviceUnitsPerBaseUnit(BAR_CHART_VIEW));
    EXPECT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(0.026, BAR_CHART_VIEW, true));
    EXPECT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(999.9, NETWORK_VIEW, true));
    EXPECT_FALSE(m_visualizer.setDeviceUnitsPerBaseUnit(1000, NETWORK_VIEW, true));
    EXPECT_DOUBLE_EQ(999.9, m_visualizer.getDeviceUnitsPerBaseUnit(NETWORK_VIEW));

    // The flag is cleared first so that it shows the effect of the next call alone. That call, for
    // view number 2, succeeds and marks the layout as modified but leaves the bar chart's scale at
    // 0.026.
    m_project.getActiveLayout()->setModified(false);
    EXPECT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(12, 2, false));
    EXPECT_DOUBLE_EQ(0.026, m_visualizer.getDeviceUnitsPerBaseUnit(BAR_CHART_VIEW));
    EXPECT_TRUE(m_project.getActiveLayout()->isModified());
}

TEST_F(Scale, FitsARangeAndGivesNoScaleForARangeThatDoesNotRunForward)
{
    // The range begins at the earliest visible date, seven days before S, so it is 14 days long
    // here. A range of no length gives 0 instead of a division by zero, and so does one that ends
    // before it begins.
    EXPECT_DOUBLE_EQ(700.0 / 14.0, m_visualizer.getDeviceUnitsPerBaseUnitToFit(700, S + gr::days(7)));
    EXPECT_DOUBLE_EQ(0.0, m_visualizer.getDeviceUnitsPerBaseUnitToFit(700, S - gr::days(7)));
    EXPECT_DOUBLE_EQ(0.0, m_visualizer.getDeviceUnitsPerBaseUnitToFit(700, S - gr::days(30)));
}

TEST_F(Scale, FindsAFinishMilestoneInTheColumnOfItsLastInstant)
{
    ActivityManager& manager = *m_project.getActiveLayout()->SP()->activityManager();
    Activity milestone("M1");
    milestone.setType(Activity::FinishMilestone);
    milestone.setCurrentStart(S + gr::days(10));
    milestone.setCurrentFinish(S + gr::days(10));
    // The manager's own activity is the one to search for, not the local object it was made from.
    Activity const* stored = manager.createActivity(milestone);
    // Organizing comes after the activity is created, so that the rows searched below take it in.
    m_project.barOrganization().organize();
    wxPosition const position = m_visualizer.findActivity(stored);
    EXPECT_EQ(0, position.GetRow());
    // A column is 15 units wide, two and a half days at this scale, and the fraction is dropped.
    EXPECT_EQ(static_cast<int>(m_visualizer.dateX(stored->getCurrentLast()) / 15), position.GetColumn());
}

TEST_F(Scale, DrawsTheQueueHighestLayerFirstAndPoolsInTheirOrderWithinALayer)
{
    Canvas canvas;
    EXPECT_EQ(0u, m_visualizer.drawQueue(canvas.cr()));
    wxBrush const* red = wxTheBrushList->FindOrCreateBrush(wxColour(255, 0, 0));
    wxBrush const* blue = wxTheBrushList->FindOrCreateBrush(wxColour(0, 0, 255));
    wxPen const* green = wxThePenList->FindOrCreatePen(wxColour(0, 255, 0), 3, wxPENSTYLE_SOLID);
    // Queued first but on a lower layer: ends on top.
    m_visualizer.queue<RO_Rectangle>(canvas.cr(), drect{0, 0, 20, 20}, 100, wxTRANSPARENT_PEN, red);
    m_visualizer.queue<RO_Rectangle>(canvas.cr(), drect{10, 10, 20, 20}, 200, wxTRANSPARENT_PEN, blue);
    // Same layer as the blue rectangle, an earlier pool: drawn before it, so under it.
    m_visualizer.queue<RO_Line>(canvas.cr(), 0, 25, 40, 25, 200, green);
    EXPECT_EQ(3u, m_visualizer.queuedCount());
    EXPECT_EQ(3u, m_visualizer.drawQueue(canvas.cr()));
    EXPECT_TRUE(canvas.is(15, 15, 255, 0, 0));
    EXPECT_TRUE(canvas.is(25, 25, 0, 0, 255));
    EXPECT_TRUE(canvas.is(35, 25, 0, 255, 0));
    EXPECT_EQ(0u, m_visualizer.queuedCount());
    EXPECT_GE(m_visualizer.poolCapacity(), 3u) << "the pools keep their room for the next pass";
}

TEST(LineTypes, MapToPenStyles)
{
    EXPECT_EQ(wxPENSTYLE_SOLID, line_type_to_pen_style("Solid"));
    EXPECT_EQ(wxPENSTYLE_DOT, line_type_to_pen_style("Dotted"));
    EXPECT_EQ(wxPENSTYLE_LONG_DASH, line_type_to_pen_style("Long Dash"));
    EXPECT_EQ(wxPENSTYLE_SHORT_DASH, line_type_to_pen_style("Short Dash"));
    EXPECT_EQ(wxPENSTYLE_DOT_DASH, line_type_to_pen_style("Dot Dash"));
    // An unknown name gives -1, which a caller must check for before making a pen.
    EXPECT_EQ(-1, line_type_to_pen_style("Wavy"));
}

TEST_F(Scale, GivesEachBarTextSlotItsText)
{
    Activity task("A100");
    task.setFreeFloat(schedule::BaseSpan(3, schedule::Days));
    task.setDescription("Pour");
    auto const storepoint = m_project.getActiveLayout()->getActiveStorepoint();
    using Type = BarDrawingInfo::TextInfo::TextType;
    EXPECT_EQ("3", get_bar_text(Type::FreeFloat, &task, storepoint, &m_view));
    EXPECT_EQ("Pour", get_bar_text(Type::Description, &task, storepoint, &m_view));
    EXPECT_EQ("Storepoint 1", get_bar_text(Type::Storepoint, &task, storepoint, &m_view));
    EXPECT_EQ("0%", get_bar_text(Type::PercentComplete, &task, storepoint, &m_view));
    // A missing activity gives an empty text quietly, whereas a type outside the known ones gives
    // an empty text and an error in the log.
    EXPECT_EQ("", get_bar_text(Type::FreeFloat, nullptr, storepoint, &m_view));
    LogCapture log;
    EXPECT_EQ("", get_bar_text(static_cast<Type>(18), &task, storepoint, &m_view));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Unknown bar text type"));
}

TEST_F(Scale, ABarTextSitsOnAWhiteBoxAndAnEmptyTextQueuesNothing)
{
    Canvas canvas;
    PaintData paint;
    paint.context = canvas.cr();
    BarDrawingInfo::TextInfo text(BarDrawingInfo::TextInfo::TextType::Id);
    EXPECT_FALSE(m_visualizer.drawVisualActivityText(paint, dpoint{10, 10}, text, ""));
    EXPECT_EQ(0u, m_visualizer.queuedCount());
    EXPECT_TRUE(m_visualizer.drawVisualActivityText(paint, dpoint{10, 10}, text, "A100"));
    ASSERT_EQ(1u, m_visualizer.pool<RO_Rectangle>().size());
    // This refers to an element inside the pool, so it may be used only until drawQueue() empties
    // the pools.
    RO_Rectangle const& box = m_visualizer.pool<RO_Rectangle>().front();
    auto const extent = RenderOperation::measureString("A100", text.getFont(), canvas.cr());
    // The box starts one unit left of the text at 10 and is two units wider, which leaves a margin
    // of one on both sides.
    EXPECT_DOUBLE_EQ(9, box.m_x);
    EXPECT_DOUBLE_EQ(extent.first + 2, box.m_width);
    // Higher layers are painted first: the box at 155 goes down before a bar at 150, and the text
    // at 130 comes last, so a bar may cover the box but not the text.
    EXPECT_EQ(155, box.layer());
    EXPECT_EQ(130, m_visualizer.pool<RO_Text>().front().layer());
    // Emptying the queue here lets the counts below start from zero.
    m_visualizer.drawQueue(canvas.cr());

    BarDrawingInfo::BarInfo none;
    m_visualizer.drawVisualActivityCenterBar(paint, 10, dpoint{0, 0}, none, -1, -1);
    EXPECT_EQ(0u, m_visualizer.queuedCount());
    BarDrawingInfo::BarInfo rectangle(BarDrawingInfo::BarInfo::BarType::Rectangle);
    rectangle.setBarHeight(9);
    m_visualizer.drawVisualActivityCenterBar(paint, 10, dpoint{0, 0}, rectangle, -1, -1);
    ASSERT_EQ(1u, m_visualizer.pool<RO_ActivityBar>().size());
    EXPECT_DOUBLE_EQ(9, m_visualizer.pool<RO_ActivityBar>().front().m_height);
    EXPECT_EQ(150, m_visualizer.pool<RO_ActivityBar>().front().layer());
    m_visualizer.drawQueue(canvas.cr());
}

} // namespace
