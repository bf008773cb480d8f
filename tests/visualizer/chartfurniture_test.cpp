// The chart's furniture drawn offscreen and read back by pixel: the project start, finish and today lines,
// the data date and its update range, the shared non-work shading, the sightlines, the rubber band, the
// relating trace line, the network's code bands and the summary row of a rolled-up band. Expected places
// come from the chart's own date-to-x scale; colours from the settings and the blending rules.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/settings.h>

#include "document/projectmanager.h"
#include "interaction/offscreenchart.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/visualizer/canvas.h"
#include "visualizer/activitybaroperations.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Monday 8 January 2024.
pt::ptime day(int offset)
{
    // Offsets may be negative: day(5) is Saturday 13 January and day(-7) is Monday 1 January.
    return pt::ptime(gr::date(2024, 1, 8)) + gr::days(offset);
}

// A channel of colour c painted with alpha a over channel u.
int over(int c, int a, int u = 255)
{
    // Over white, a channel of 60 at alpha 128 gives (60 * 128 + 255 * 127) / 255 = 157.1, rounded
    // to 157.
    return static_cast<int>(std::lround((c * a + u * (255 - a)) / 255.0));
}

::testing::AssertionResult near(Canvas const& canvas, int x, int y, int r, int g, int b)
{
    // Each colour channel may be off by 2, which leaves room for rounding in the blending. Alpha
    // is not compared.
    Pixel const p = canvas.at(x, y);
    if (std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << p << ", expected (" << r
                                         << ", " << g << ", " << b << ")";
}

// Sets up a project with one storepoint, calendars and a visualizer, with the lines and the shared
// shading switched off. A test turns on what it needs through settings(), queues operations with a
// PaintData from paint(), draws the queue and reads the pixels. Places are computed with x(), so
// they follow whatever scale is in force at that moment.
class Furniture : public ::testing::Test {
protected:
    static constexpr int W = 400, H = 200;

    Furniture() : m_view(m_project), m_visualizer(&m_view)
    {
        // Created first, because manager() reaches the activities through m_storepoint.
        m_storepoint = m_project.createBlankStorepoint("Storepoint 1", true);
        m_storepoint->setProjectStart(day(0));
        layout()->addDefaultBars();
        // Monday to Friday by default.
        auto const standard = ActivityManager::standardCalendars();
        for (auto const& calendar : standard)
            manager().addCalendar(calendar);
        manager().setDefaultCalendar(standard[0]);
        m_visualizer.setProjectView(&m_view);
        // Everything off but what a test turns on.
        SightlineSettings s = layout()->sightlineSettings();
        s.projectStartShown = s.projectFinishShown = s.dataDateShown = s.todayShown = false;
        s.majorShown = s.minorShown = false;
        s.nonWorkVisibility = SightlineSettings::PerActivity;
        layout()->setSightlineSettings(s);
    }

    std::shared_ptr<LayoutData> layout() { return m_project.getActiveLayout(); }
    ActivityManager& manager() { return *m_storepoint->activityManager(); }
    // Applies the change to a copy of the current settings and stores the copy back, so settings
    // the change does not touch keep their values.
    template <class Change> void settings(Change change)
    {
        SightlineSettings s = layout()->sightlineSettings();
        change(s);
        layout()->setSightlineSettings(s);
    }
    // Paints the whole canvas by default. A test that draws on its own canvas must replace the
    // context, and hand that same context to drawQueue().
    PaintData paint()
    {
        PaintData data;
        data.area = drect{0, 0, double(W), double(H)};
        data.visible = data.area;
        data.context = m_canvas.cr();
        return data;
    }
    // Cuts the fraction off, so the result can be used directly as a pixel column.
    int x(pt::ptime const& date) { return static_cast<int>(m_visualizer.dateX(date)); }
    Activity const* task(std::string const& id, pt::ptime start, pt::ptime finish,
                         Activity::Type type = Activity::Task)
    {
        Activity activity{wxString(id)};
        activity.setType(type);
        activity.setCurrentStart(start);
        activity.setCurrentFinish(finish);
        return manager().createActivity(activity);
    }
    // Drawing also empties the queue and its pools. Later checks that count queued operations rely
    // on this, and so do loops that queue again.
    void draw() { m_visualizer.drawQueue(m_canvas.cr()); }

    // The order matters: the view is built from the project and the visualizer from the view, so
    // each must be constructed before the next and outlive it.
    ProjectManager m_project;
    OffscreenView m_view;
    ScheduleVisualizer m_visualizer;
    std::shared_ptr<Storepoint> m_storepoint;
    Canvas m_canvas{W, H};
    MouseRegionList m_regions;
};

// ---- Project start, project finish, today

TEST_F(Furniture, StartFinishAndTodayLinesAreTwoPixelsWideAtTheirDatesInTheirColours)
{
    // The task ends at 17:00, yet the finish line is expected at the start of that day, at
    // x(day(20)).
    task("A1", day(2), day(20) + pt::hours(17));
    m_visualizer.setToday(day(11) + pt::hours(15));
    settings([](SightlineSettings& s) {
        s.projectStartShown = s.projectFinishShown = s.todayShown = true;
        s.projectStartColour = wxColour(200, 0, 0);
        s.projectFinishColour = wxColour(0, 150, 0);
        s.todayColour = wxColour(0, 0, 210);
        s.projectStartLineType = s.projectFinishLineType = s.todayLineType = "Solid";
    });
    PaintData const p = paint();
    EXPECT_TRUE(m_visualizer.queueProjectStart(p));
    EXPECT_TRUE(m_visualizer.queueProjectFinish(p));
    EXPECT_TRUE(m_visualizer.queueToday(p));
    // The labels stand in the order of queueing, so index 0 is the project start and index 2 is
    // today.
    ASSERT_EQ(3u, m_visualizer.pool<RO_RotatedText>().size());
    EXPECT_EQ("Project Start", m_visualizer.pool<RO_RotatedText>()[0].m_text);
    EXPECT_EQ("Today", m_visualizer.pool<RO_RotatedText>()[2].m_text);
    draw();

    struct Line {
        int x;
        int r, g, b;
    } const lines[] = {
        {x(day(0)), 200, 0, 0},
        {x(day(20)), 0, 150, 0},
        {x(day(11)), 0, 0, 210}, // today at 00:00, not at the clock's hour
    };
    for (Line const& line : lines) {
        SCOPED_TRACE(line.x);
        for (int y : {1, 20, 40}) {
            // A line two units wide centred on x covers the pixels x - 1 and x, and leaves x - 2
            // and x + 1 white.
            EXPECT_TRUE(near(m_canvas, line.x - 1, y, line.r, line.g, line.b));
            EXPECT_TRUE(near(m_canvas, line.x, y, line.r, line.g, line.b));
            EXPECT_TRUE(m_canvas.white(line.x + 1, y));
            EXPECT_TRUE(m_canvas.white(line.x - 2, y));
        }
    }
}

TEST_F(Furniture, HiddenOrMistypedStartFinishAndTodayLinesQueueNothing)
{
    // The fixture has switched the lines off, so the first three calls are refused for being
    // hidden. After that they are shown, but with a line type that does not exist.
    task("A1", day(2), day(5));
    PaintData const p = paint();
    EXPECT_FALSE(m_visualizer.queueProjectStart(p));
    EXPECT_FALSE(m_visualizer.queueProjectFinish(p));
    EXPECT_FALSE(m_visualizer.queueToday(p));
    settings([](SightlineSettings& s) {
        s.projectStartShown = s.projectFinishShown = s.todayShown = true;
        s.projectStartLineType = s.projectFinishLineType = s.todayLineType = "Wavy";
    });
    EXPECT_FALSE(m_visualizer.queueProjectStart(p));
    EXPECT_FALSE(m_visualizer.queueProjectFinish(p));
    EXPECT_FALSE(m_visualizer.queueToday(p));
    EXPECT_EQ(0u, m_visualizer.queuedCount());
}

// ---- Data date and update range

struct DataDateCase {
    // The gap between the two dates is scale * daysToProposed device units: 0, 3, 4 and 12 in the
    // cases below. The range is expected from a gap of 4. The name in what becomes the test's
    // suffix.
    char const* what;
    double scale;
    int daysToProposed;
    bool range;
};

class DataDate : public Furniture, public ::testing::WithParamInterface<DataDateCase> {};

TEST_P(DataDate, DrawsAHalfLineAtTheDataDateAndTheRangeOnlyFromFourUnitsOn)
{
    DataDateCase const& c = GetParam();
    // Set before x() is used, since the expected columns depend on the scale.
    ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(c.scale, BAR_CHART_VIEW, false));
    m_storepoint->setDataDate(day(2));
    m_storepoint->setProposedDataDate(day(2 + c.daysToProposed));
    wxColour const colour(0, 60, 180);
    settings([&](SightlineSettings& s) {
        s.dataDateShown = true;
        s.dataDateColour = colour;
        s.dataDateLineType = "Solid";
    });
    wxColour const highlight = layout()->sightlineSettings().getUpdateHighlight();
    EXPECT_TRUE(m_visualizer.queueDataDate(paint(), m_regions));
    ASSERT_EQ(1u, m_visualizer.pool<RO_RotatedText>().size());
    EXPECT_EQ("Data Date", m_visualizer.pool<RO_RotatedText>().front().m_text);
    draw();

    int const D = x(day(2)), P = x(day(2 + c.daysToProposed));
    int const y = 5; // above the label
    // The data date's own line is the colour at half strength.
    int const half[] = {over(colour.Red(), 128), over(colour.Green(), 128), over(colour.Blue(), 128)};
    if (!c.range) {
        EXPECT_TRUE(near(m_canvas, D, y, half[0], half[1], half[2]));
        // The loop runs up to and including P, so it also shows that the proposed date gets no
        // line of its own here. With equal dates it has nothing to visit.
        for (int between = D + 1; between <= P; ++between)
            EXPECT_TRUE(m_canvas.white(between, y)) << between;
        EXPECT_TRUE(m_canvas.white(D - 2, y));
        return;
    }
    // The range lies over the lines: full colour under it at P, white under it between them.
    auto under = [&](int r, int g, int b, int px) {
        return near(m_canvas, px, y, over(highlight.Red(), 96, r), over(highlight.Green(), 96, g),
                    over(highlight.Blue(), 96, b));
    };
    EXPECT_TRUE(under(colour.Red(), colour.Green(), colour.Blue(), P));
    EXPECT_TRUE(under(half[0], half[1], half[2], D));
    // The smallest gap with a range is 4, so D + 2 lies strictly between the two lines.
    EXPECT_TRUE(under(255, 255, 255, D + 2));
    EXPECT_TRUE(under(255, 255, 255, P + 1)) << "the range reaches one past the proposed line";
    EXPECT_TRUE(m_canvas.white(P + 3, y));
    EXPECT_TRUE(m_canvas.white(D - 2, y));
}

// Gaps of 3 and 4 stand on either side of the limit. The 3 and the 4 come from the scale with one
// day between the dates, while the other two cases vary the days.
INSTANTIATE_TEST_SUITE_P(, DataDate,
                         ::testing::Values(DataDateCase{"Same", 6, 0, false}, DataDateCase{"ThreeApart", 3, 1, false},
                                           DataDateCase{"FourApart", 4, 1, true},
                                           DataDateCase{"TwoDaysApart", 6, 2, true}),
                         [](auto const& info) { return std::string(info.param.what); });

TEST_F(Furniture, InUpdateModeTheDataDateHasAHandleInsteadOfALabel)
{
    m_storepoint->setDataDate(day(2));
    m_storepoint->setProposedDataDate(day(4));
    settings([](SightlineSettings& s) {
        s.dataDateShown = true;
        s.dataDateLineType = "Solid";
    });
    m_project.setUpdateMode(true);
    EXPECT_TRUE(m_visualizer.queueDataDate(paint(), m_regions));
    EXPECT_TRUE(m_visualizer.pool<RO_RotatedText>().empty());
    int const P = x(day(4));
    ASSERT_EQ(1u, m_regions.size());
    // The handle sits at the proposed date rather than the data date: it is hit just left of P and
    // missed two units to the right.
    EXPECT_NE(nullptr, m_regions.findIntersectingRegion(dpoint{P - 1.0, 50}, MR_DATADATE));
    EXPECT_EQ(nullptr, m_regions.findIntersectingRegion(dpoint{P + 2.0, 50}, MR_DATADATE));
    m_visualizer.drawQueue(m_canvas.cr());

    // A default ptime is not_a_date_time. The data date itself is still set, so the missing
    // proposed date alone stops the line. The queue was drawn just before, which makes the count
    // of 0 below meaningful.
    m_storepoint->setProposedDataDate(pt::ptime());
    EXPECT_FALSE(m_visualizer.queueDataDate(paint(), m_regions)) << "no proposed data date, no line";
    EXPECT_EQ(0u, m_visualizer.queuedCount());
}

// ---- Shared non-work shading

TEST_F(Furniture, SharedNonWorkShadingFillsWeekendsOnlyWhenADayIsWiderThanFiveUnits)
{
    // The task spans days 0 to 18, so the weekend on days 5 and 6 falls well inside the project.
    task("A1", day(0) + pt::hours(8), day(18) + pt::hours(17));
    wxColour const fill(190, 210, 240), border(90, 90, 90);
    settings([&](SightlineSettings& s) {
        s.nonWorkVisibility = SightlineSettings::Shared;
        s.nonWorkBackgroundColour = fill;
        s.nonWorkBorderColour = border;
    });
    struct Case {
        double scale;
        // The limit is strict: a day exactly 5 units wide gets no shading, and one of 5.01 does.
        bool shaded;
    } const cases[] = {{5, false}, {5.01, true}, {8, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(c.scale, BAR_CHART_VIEW, false));
        // A fresh surface for each scale, so that shading from an earlier case cannot be read by a
        // later one.
        Canvas canvas(W, H);
        PaintData p = paint();
        p.context = canvas.cr();
        EXPECT_EQ(c.shaded, m_visualizer.queueNonWorkDays(p));
        // Two units into the day keeps the sample clear of the border colour at the day's edge.
        m_visualizer.drawQueue(canvas.cr());
        // Saturday 13 and Sunday 14 January; the Friday before and the Monday after work.
        int const saturday = x(day(5)) + 2, sunday = x(day(6)) + 2, friday = x(day(4)) + 2,
                  monday = x(day(7)) + 2;
        for (int px : {saturday, sunday}) {
            if (c.shaded)
                EXPECT_TRUE(near(canvas, px, 30, fill.Red(), fill.Green(), fill.Blue())) << px;
            else
                EXPECT_TRUE(canvas.white(px, 30)) << px;
        }
        EXPECT_TRUE(canvas.white(friday, 30));
        EXPECT_TRUE(canvas.white(monday, 30));
    }
}

// ---- Sightlines

TEST_F(Furniture, WeeklyMajorSightlinesFallOnMondaysOverDailyMinorOnes)
{
    wxColour const major(220, 0, 0), minor(0, 0, 220);
    settings([&](SightlineSettings& s) {
        // On Mondays a major and a minor line share the same place. The major colour is expected
        // there, so the major line has to end up on top.
        s.majorShown = s.minorShown = true;
        s.majorUnit = schedule::Weeks;
        s.minorUnit = schedule::Days;
        s.majorSpread = s.minorSpread = 1;
        s.majorColour = major;
        s.minorColour = minor;
        s.majorLineType = s.minorLineType = "Solid";
    });
    // A Wednesday start anchors on the Monday before it; a Monday start on itself.
    for (int start : {2, 0}) {
        SCOPED_TRACE(start);
        m_storepoint->setProjectStart(day(start));
        Canvas canvas(W, H);
        PaintData p = paint();
        p.context = canvas.cr();
        EXPECT_TRUE(m_visualizer.queueSightlines(p));
        m_visualizer.drawQueue(canvas.cr());
        // Days at or before the left edge of the chart, or past the canvas, have no pixel to read
        // and are skipped below.
        int const leftmost = static_cast<int>(std::ceil(m_visualizer.dateX(m_visualizer.getEarliestVisibleDate())));
        for (int d = -7; d < 35; ++d) {
            int const px = x(day(d));
            if (px <= leftmost || px >= W)
                continue;
            // In C++ the remainder of a negative number is negative, so 7 is added before the
            // second remainder: -3 becomes 4 and -7 becomes 0. Day 0 is a Monday, so 0 means
            // Monday.
            bool const monday = (d % 7 + 7) % 7 == 0;
            wxColour const expected = monday ? major : minor;
            // A one-unit line at x runs on the centre of pixel x - 1.
            EXPECT_TRUE(near(canvas, px - 1, 60, expected.Red(), expected.Green(), expected.Blue())) << d;
            EXPECT_TRUE(canvas.white(px + 2, 60)) << d;
        }
    }
}

TEST_F(Furniture, MonthlySightlinesFallOnTheFirstOfEachMonthAndBadSettingsDrawNone)
{
    settings([](SightlineSettings& s) {
        s.majorShown = true;
        s.majorUnit = schedule::Months;
        s.majorColour = wxColour(0, 120, 0);
        s.majorLineType = "Solid";
    });
    // At 2 units a day, 1 February and 1 March 2024 are 29 days or 58 units apart, and both must
    // fit on the canvas.
    ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(2, BAR_CHART_VIEW, false));
    // The project starts on 18 January, in the middle of a month, so lines on the first cannot
    // come from simply counting on from the start.
    m_storepoint->setProjectStart(day(10));
    EXPECT_TRUE(m_visualizer.queueSightlines(paint()));
    draw();
    int const february = x(pt::ptime(gr::date(2024, 2, 1))), march = x(pt::ptime(gr::date(2024, 3, 1)));
    ASSERT_LT(march, W);
    for (int px : {february, march})
        EXPECT_TRUE(near(m_canvas, px - 1, 60, 0, 120, 0)) << px;
    // The February line occupies the pixel before february and the March line the one before
    // march, so the loop covers just the space between them.
    for (int px = february; px < march - 1; ++px)
        ASSERT_TRUE(m_canvas.white(px, 60)) << px;

    PaintData const p = paint();
    // An unknown line type is refused, and so is a spacing in hours. Both calls must leave the
    // queue empty, as draw() left it.
    EXPECT_FALSE(m_visualizer.drawSightlines(p, "Wavy", *wxRED, 1, schedule::Weeks, true));
    EXPECT_FALSE(m_visualizer.drawSightlines(p, "Solid", *wxRED, 1, schedule::Hours, true));
    EXPECT_EQ(0u, m_visualizer.queuedCount());
}

// ---- Rubber band and relating trace line

TEST_F(Furniture, TheRubberBandIsALightenedHighlightOnlyWhileTheSelectionRuns)
{
    wxColour const s = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // One part highlight to three parts white, since 765 is 3 * 255: a channel of 0 becomes 191
    // and one of 120 becomes 221. The fill is then blended at alpha 128, which turns 191 into 223.
    int const fill[] = {(s.Red() + 765) / 4, (s.Green() + 765) / 4, (s.Blue() + 765) / 4};
    m_view.m_preview.boxSelection.active = true;
    // The rectangle is x, y, width, height, so the band covers 40 to 100 across and 30 to 70 down.
    // Its outline is sampled in row 29.
    m_view.m_preview.boxSelection.band = drect{40, 30, 60, 40};
    EXPECT_TRUE(m_visualizer.queueMiscellaneous(paint()));
    draw();
    EXPECT_TRUE(near(m_canvas, 70, 50, over(fill[0], 128), over(fill[1], 128), over(fill[2], 128)));
    EXPECT_TRUE(near(m_canvas, 70, 29, over(s.Red(), 200), over(s.Green(), 200), over(s.Blue(), 200)))
        << "the outline is the highlight itself";
    for (auto const& outside : {wxPoint(37, 50), wxPoint(101, 50), wxPoint(70, 27), wxPoint(70, 71)})
        EXPECT_TRUE(m_canvas.white(outside.x, outside.y)) << outside.x << "," << outside.y;

    // The selection is still marked active, so it is the finished flag that suppresses the band.
    // The call returns true all the same, and only the count shows that nothing was queued.
    m_view.m_preview.boxSelection.finished = true;
    EXPECT_TRUE(m_visualizer.queueMiscellaneous(paint()));
    EXPECT_EQ(0u, m_visualizer.queuedCount());
}

TEST_F(Furniture, TheTraceLineIsGreenOnAValidTargetRedOtherwiseWithTheStretchBandMarked)
{
    for (bool valid : {true, false}) {
        SCOPED_TRACE(valid);
        ChartActionPreview::RelatingTrace& trace = m_view.m_preview.relatingTrace;
        trace.relating = true;
        trace.targetValid = valid;
        trace.tracePoint = dpoint{50, 60};
        trace.endPoint = dpoint{150, 60};
        // The stretch band lies 20 above and below the trace line, so its marks cannot be mistaken
        // for the line.
        trace.bandTop = 40;
        trace.bandBottom = 80;
        Canvas canvas(W, H);
        PaintData p = paint();
        p.context = canvas.cr();
        EXPECT_TRUE(m_visualizer.queueMiscellaneous(p));
        m_visualizer.drawQueue(canvas.cr());
        int coloured = 0, wrong = 0;
        // The line runs from 50 to 150. The two pixels at each end are left out, which leaves 96
        // to count.
        for (int px = 52; px < 148; ++px) {
            Pixel const q = canvas.at(px, 60);
            coloured += valid ? q == Pixel{0, 255, 0, 255} : q == Pixel{255, 0, 0, 255};
            // Green softened against white keeps its green channel at 255, and red keeps its red
            // channel at 255. A pixel that fails this holds some other colour, such as that of the
            // opposite case.
            wrong += valid ? q.r > 0 && q.g < 255 : q.g > 0 && q.r < 255;
        }
        EXPECT_GT(coloured, 20) << "a dotted line in the target's colour";
        // A solid line would colour close to all 96 pixels; the dots leave gaps.
        EXPECT_LT(coloured, 90) << "dotted, not solid";
        EXPECT_EQ(0, wrong);
        // The marks are light grey strokes around the trace point's x of 50, in the rows just
        // above 40 and 80. They are short: 41 and 55 are grey, 38 and 58 already white.
        for (int y : {39, 79}) {
            EXPECT_TRUE(near(canvas, 41, y, 192, 192, 192));
            EXPECT_TRUE(near(canvas, 55, y, 192, 192, 192));
            EXPECT_TRUE(canvas.white(38, y));
            EXPECT_TRUE(canvas.white(58, y));
            EXPECT_TRUE(canvas.white(48, y + 2));
        }
        EXPECT_TRUE(canvas.white(100, 50));
        EXPECT_TRUE(canvas.white(151, 60));
    }
    // The loop left relating set, so this shows that relateFinished alone keeps the line out of
    // the queue, although the call still returns true.
    m_view.m_preview.relatingTrace.relateFinished = true;
    EXPECT_TRUE(m_visualizer.queueRelatingTraceLine(paint()));
    EXPECT_EQ(0u, m_visualizer.queuedCount());
}

// ---- Network code bands

class CodeBands : public Furniture {
protected:
    // A root with one band holding one node on network line 2 from the given days after the chart's left edge.
    wxRect queueBand(wxString const& value, int fromDay, int toDay)
    {
        // The counter gives each node its own id, so a test can call this more than once. The left
        // edge of the chart is 7 days before day 0: fromDay 10 means day 3.
        Activity const* node = task("N" + std::to_string(++m_nodes), day(-7 + fromDay), day(-7 + toDay));
        layout()->setNetworkLine(node->getId(), 2);
        // The root replaces the one from an earlier call. It has to exist before the band, which
        // takes it as parent. The band and the row are passed on through addChild(), and only the
        // root is held here.
        m_root = std::make_unique<OrganizedActivityCodeValue>("", "", nullptr, nullptr);
        auto* band = new OrganizedActivityCodeValue("PH", value, nullptr, m_root.get());
        auto* row = new OrganizedBarActivity;
        row->addActivity(m_storepoint, node, true);
        band->addChild(row);
        m_root->addChild(band);
        // One entry for each level: index 0 for the root and index 1 for the band below it, which
        // is why only the second gets a colour. They are kept in a member because the call takes
        // iterators into them.
        m_options = {CodeOptions(), CodeOptions()};
        m_options[1].setBackgroundColor(wxColour(100, 50, 0));
        return m_visualizer.queueNetworkActivityCode(m_root.get(), {m_options.cbegin(), m_options.cend()}, paint(),
                                                     m_regions);
    }

    std::unique_ptr<OrganizedActivityCodeValue> m_root;
    std::vector<CodeOptions> m_options;
    int m_nodes = 0;
};

TEST_F(CodeBands, ALabelTouchingTheLeftEdgeIsIndentedUnlessTheBandIsTooNarrow)
{
    // Both views get the same scale, because the box is placed by the network's scale while the
    // bar chart has one of its own.
    ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(2, NETWORK_VIEW, false));
    ASSERT_TRUE(m_visualizer.setDeviceUnitsPerBaseUnit(2, BAR_CHART_VIEW, false));
    layout()->currentView = NETWORK_VIEW;
    layout()->networkLabelsVisible = true;
    layout()->networkOutlinesVisible = true;
    // At 2 units a day the boxes are 8, 8 and 6 wide. The usual label offset is 3, as in 2 + 3 = 5
    // for the second. The first touches the left edge and is moved to 10. The third touches it
    // too, but is too narrow and stays at 3.
    struct Case {
        int from, to;
        double labelX;
    } const cases[] = {{0, 4, 10}, {1, 5, 5}, {0, 3, 3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        wxRect const box = queueBand("Build", c.from, c.to);
        ASSERT_EQ(1u, m_visualizer.pool<RO_ClippedText>().size());
        EXPECT_DOUBLE_EQ(c.labelX, m_visualizer.pool<RO_ClippedText>().front().m_x);
        EXPECT_EQ(c.from * 2, box.x);
        m_visualizer.drawQueue(m_canvas.cr());
    }
}

TEST_F(CodeBands, BackgroundsAndOutlinesMixTheLevelColourAndAnUnassignedBandSaysSo)
{
    layout()->currentView = NETWORK_VIEW;
    layout()->networkLabelsVisible = false;
    layout()->networkOutlinesVisible = true;
    layout()->networkBackgroundsVisible = true;
    wxRect const box = queueBand("Build", 10, 30);
    ASSERT_EQ(2u, m_visualizer.pool<RO_Rectangle>().size());
    EXPECT_EQ(535, m_visualizer.pool<RO_Rectangle>()[1].layer()) << "an innermost band's background";
    draw();
    int const G = static_cast<int>(layout()->getNetworkLineHeight());
    EXPECT_EQ(wxRect(wxPoint(x(day(3)), 2 * G - G / 2), wxPoint(x(day(23)) - 1, 2 * G + G / 2)), box);
    // Background: each channel c * 40 / 255 + 215; outline: c * 125 / 255 + 100, rounded.
    wxPoint const centre(box.x + box.width / 2, box.y + box.height / 2);
    // For the level colour (100, 50, 0) the background is 15.7 + 215, 7.8 + 215 and 215, or (231,
    // 223, 215). The outline is 49 + 100, 24.5 + 100 and 100, or (149, 125, 100).
    EXPECT_TRUE(near(m_canvas, centre.x, centre.y, 231, 223, 215));
    EXPECT_TRUE(near(m_canvas, box.x - 1, centre.y, 149, 125, 100));
    EXPECT_TRUE(near(m_canvas, centre.x, box.y - 1, 149, 125, 100));
    EXPECT_TRUE(m_canvas.white(box.x - 2, centre.y));
    EXPECT_TRUE(m_canvas.white(centre.x, box.y + box.height + 1));

    layout()->networkLabelsVisible = true;
    layout()->networkOutlinesVisible = layout()->networkBackgroundsVisible = false;
    queueBand(ActivityCode::s_unassignedString, 10, 30);
    ASSERT_EQ(1u, m_visualizer.pool<RO_Text>().size());
    EXPECT_EQ("No value assigned", m_visualizer.pool<RO_Text>().front().m_text);
    EXPECT_EQ(wxColour(100, 50, 0), m_visualizer.pool<RO_Text>().front().m_colour);
    // Both calls to queueBand() were given the same region list and the test does not clear it
    // between them, so this count covers the two together.
    ASSERT_EQ(1u, m_regions.size());
    draw();
}

// ---- Summary row of a rolled-up band

class SummaryBars : public Furniture {
protected:
    // Runs after the fixture's constructor. The bar organization is organized before drawBand()
    // passes it on. The fractional heading height of 18.5 lets the tests show that it is cut to 18
    // when the bar is placed.
    void SetUp() override
    {
        m_project.barOrganization().organize();
        m_band = std::make_unique<OrganizedActivityCodeValue>("PH", "Build", nullptr, nullptr);
        m_band->m_y = 20;
        m_band->m_headingHeight = 18.5;
    }
    // Each activity gets a row of its own in the band, so bars that join or split do so across
    // rows.
    void add(Activity const* activity)
    {
        auto* row = new OrganizedBarActivity;
        row->addActivity(m_storepoint, activity, true);
        m_band->addChild(row);
    }
    bool drawBand(PaintData const& p)
    {
        return m_visualizer.drawVisualBarActivityCodeValue(p, m_regions, m_band.get(), m_project.barOrganization(),
                                                           false, drect{-1, -1, 0, 0});
    }

    std::unique_ptr<OrganizedActivityCodeValue> m_band;
};

TEST_F(SummaryBars, TasksAWeekApartGiveTwoBarsAndAWeekendInsideATaskSplitsNone)
{
    // Thursday to the end of the Tuesday after, over a weekend; then a week without tasks; then Monday to
    // Wednesday.
    add(task("A1", day(3), day(9)));
    add(task("A2", day(21), day(24)));
    PaintData const p = paint();
    // The band starts out not rolled up, so the same rows are tried first without a summary and
    // then with one.
    EXPECT_FALSE(drawBand(p)) << "a band that is not rolled up shows no summary";
    EXPECT_EQ(0u, m_visualizer.queuedCount());

    m_band->m_rolledUp = true;
    EXPECT_TRUE(drawBand(p));
    ASSERT_EQ(2u, m_visualizer.pool<RO_ActivityBar>().size());
    RO_ActivityBar const& first = m_visualizer.pool<RO_ActivityBar>()[0];
    // Centred on the line below the heading: 20 + 18 + 18 / 2 - 10 / 2.
    EXPECT_DOUBLE_EQ(42, first.m_y);
    EXPECT_DOUBLE_EQ(10, first.m_height);
    // Copied now because draw() empties the pool, after which the reference would no longer be
    // good to read.
    wxColour const colour = first.m_colour;
    draw();
    // The middle of the bar, which runs from 42 to 52. The samples at 40 and 53 below lie just
    // outside it.
    int const y = 47;
    // Days 5 and 6 are the weekend inside the first task and must be filled. The free days from 10
    // to 20 must stay white, as must day 25 after the second task.
    for (int d : {3, 4, 5, 6, 7, 8, 21, 22, 23})
        EXPECT_TRUE(near(m_canvas, x(day(d)) + 3, y, colour.Red(), colour.Green(), colour.Blue())) << d;
    for (int d : {10, 12, 14, 16, 18, 20, 25})
        EXPECT_TRUE(m_canvas.white(x(day(d)) + 3, y)) << d;
    EXPECT_TRUE(m_canvas.white(x(day(5)) + 3, 40)) << "nothing above the bar";
    EXPECT_TRUE(m_canvas.white(x(day(5)) + 3, 53)) << "nothing below the bar";
}

TEST_F(SummaryBars, TasksOutsideThePaintedDatesQueueNoBar)
{
    add(task("A1", day(3), day(9)));
    m_band->m_rolledUp = true;
    PaintData p = paint();
    // The painted area begins at day 20 and the task has ended by day 9. The result of drawBand()
    // is not checked, since only the absence of a bar matters here.
    p.area = drect{double(x(day(20))), 0, 100, double(H)};
    p.visible = p.area;
    drawBand(p);
    EXPECT_TRUE(m_visualizer.pool<RO_ActivityBar>().empty());
}

TEST_F(SummaryBars, MilestonesAndFlagsMarkTheirCellsOnTheSummaryLine)
{
    // A milestone begins and ends at the same moment, so it has no length from which a bar could
    // be made.
    add(task("M1", day(10), day(10), Activity::StartMilestone));
    add(task("F1", day(14) + pt::hours(17), day(14) + pt::hours(17), Activity::FinishFlag));
    m_band->m_rolledUp = true;
    EXPECT_TRUE(drawBand(paint()));
    EXPECT_TRUE(m_visualizer.pool<RO_ActivityBar>().empty()) << "no task, no bar";
    EXPECT_GE(m_visualizer.queuedCount(), 2u);
    draw();
    // Counts the pixels that are not white between two columns, in rows 38 to 57. That covers the
    // summary line with a few rows to spare around the place of a bar, 42 to 52.
    auto inked = [&](int from, int to) {
        int count = 0;
        for (int px = from; px < to; ++px)
            for (int py = 38; py < 58; ++py)
                count += !m_canvas.white(px, py);
        return count;
    };
    // The window is 13 pixels wide, from 6 left of the date to 6 right of it. It asks for some ink
    // rather than an exact shape.
    EXPECT_GT(inked(x(day(10)) - 6, x(day(10)) + 7), 0) << "the start milestone";
    EXPECT_GT(inked(x(day(14)) - 6, x(day(14)) + 7), 0) << "the finish flag";
    // The space between the two marks and the space after the second must be blank, so neither
    // mark spreads along the line.
    EXPECT_EQ(0, inked(x(day(10)) + 9, x(day(14)) - 5));
    EXPECT_EQ(0, inked(x(day(16)), W));
}

} // namespace
