// A page the print preview draws against the developer's render tool's drawing of the same plan: the bars
// stand at the same dates and rows once each picture's own date scale is taken into account. Both pictures
// are saved as PNG beside the plan, so that a failure can be looked at.

#include <cmath>
#include <cstdint>
#include <ostream>
#include <memory>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/image.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "interaction/offscreenchart.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "reports/quorvalprintout.h"
#include "tests/support/renderingpreview.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace pt = boost::posix_time;

namespace {

pt::ptime at(int day, int hour) { return pt::ptime(boost::gregorian::date(2024, 7, day), pt::hours(hour)); }

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(Rgb const& o, int tolerance = 40) const
    {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b) <= tolerance;
    }
    bool white() const { return r > 235 && g > 235 && b > 235; }
};

std::ostream& operator<<(std::ostream& out, Rgb const& c) { return out << c.r << "," << c.g << "," << c.b; }

Rgb pixel(wxImage const& image, double x, double y)
{
    int const ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
    if (ix < 0 || iy < 0 || ix >= image.GetWidth() || iy >= image.GetHeight())
        return {};
    return {image.GetRed(ix, iy), image.GetGreen(ix, iy), image.GetBlue(ix, iy)};
}

wxImage imageOf(cairo_surface_t* surface)
{
    int const w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t const p = reinterpret_cast<std::uint32_t const*>(data + y * stride)[x];
            image.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    return image;
}

// The bar crossing a column: the run of ink down the column (below the top) and along one of its rows.
struct Bar {
    double top = -1, bottom = -1, left = -1, right = -1;
    Rgb colour;
    bool found() const { return top >= 0 && left >= 0; }
};

bool ink(Rgb const& c, Rgb const& background)
{
    return !c.white() && !c.near(background, 90);
}

Bar barAt(wxImage const& image, double x, double top, Rgb const& background)
{
    Bar bar;
    int const ix = static_cast<int>(std::lround(x));
    if (ix < 0 || ix >= image.GetWidth())
        return bar;
    int y = static_cast<int>(std::ceil(top)) + 1;
    while (y < image.GetHeight() && !ink(pixel(image, ix, y), background))
        ++y;
    if (y >= image.GetHeight())
        return bar;
    bar.top = y;
    while (y < image.GetHeight() && ink(pixel(image, ix, y), background))
        ++y;
    bar.bottom = y - 1;
    // Along the bar's upper part: a relationship leaves its end at the middle.
    int const row = static_cast<int>(bar.top + (bar.bottom - bar.top) / 4 + 1);
    bar.colour = pixel(image, ix, (bar.top + bar.bottom) / 2);
    int left = ix, right = ix;
    while (left > 0 && ink(pixel(image, left - 1, row), background))
        --left;
    while (right + 1 < image.GetWidth() && ink(pixel(image, right + 1, row), background))
        ++right;
    bar.left = left;
    bar.right = right + 1;
    return bar;
}

class PreviewMatchesRender : public ViewFixture {
protected:
    // Three tasks one after the other, each Monday to Friday, so that each bar's middle is a working day.
    void openPlan()
    {
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Current", true);
        ActivityManager& am = *storepoint->activityManager();
        am.setDefaultCalendar(am.getCalendars().front());
        storepoint->setProjectStart(at(1, 0));
        storepoint->setDataDate(at(1, 0));
        for (wxString const id : {"A", "B", "C"}) {
            Activity values(id);
            values.setOriginalDuration(schedule::BaseSpan(5, schedule::Days));
            values.setRemainingDuration(schedule::BaseSpan(5, schedule::Days));
            ASSERT_NE(am.createActivity(values), nullptr);
        }
        for (auto const& [from, to] : {std::pair<wxString, wxString>{"A", "B"}, {"B", "C"}}) {
            Relationship relationship(*am.getActivityPtr(from), *am.getActivityPtr(to), Relationship::FinishToStart);
            ASSERT_EQ(am.createRelationship(relationship, true), 4);
        }
        auto const layout = project.getActiveLayout();
        ASSERT_TRUE(am.scheduleActivities(storepoint->dataDate(), layout->schedulingOptions()));
        ASSERT_NE(open(project), nullptr);
        settle();
    }
    // A preview of the plan on landscape A4; the preview owns the printout.
    std::unique_ptr<RenderingPreview> landscapeA4(QuorvalPrintout*& printout)
    {
        wxPrintData data;
        data.SetOrientation(wxLANDSCAPE);
        data.SetPaperId(wxPAPER_A4);
        printout = new QuorvalPrintout("Plan", m_view);
        return std::make_unique<RenderingPreview>(printout, nullptr, &data);
    }
};

TEST_F(PreviewMatchesRender, BarsStandAtTheSameDatesAndRowsAsTheRenderToolDrawsThem)
{
    openPlan();
    // One page column, the plan's own dates without a buffer, at full size: the printed range fills the
    // page's chart width.
    PageLayoutSettings settings;
    settings.setToDefaults(&m_view->project());
    settings.setFitPages(1);
    settings.setUserScale(100);
    settings.setBuffer(0);
    settings.setRangeStart(PageLayoutSettings::ProjectStart);
    settings.setRangeFinish(PageLayoutSettings::ProjectFinish);
    m_view->activeLayout()->setPageLayoutSettings(settings);

    QuorvalPrintout* printout = nullptr;
    std::unique_ptr<RenderingPreview> const preview = landscapeA4(printout);
    ASSERT_TRUE(preview->IsOk());
    wxImage const page = preview->page(1, 100);
    ASSERT_TRUE(page.IsOk());
    ASSERT_TRUE(page.SaveFile(path("preview-1A.png"), wxBITMAP_TYPE_PNG));
    PageRegions const* const regions = printout->regions(1);
    ASSERT_NE(regions, nullptr);
    ASSERT_EQ(printout->pageCount(), 1);

    // The render tool's drawing of the saved plan, from the printed range's start.
    ProjectManager project;
    ASSERT_TRUE(project.serializer().deserialize(wxString::FromUTF8(path("Plan.qvx")), [](std::string) {}, {}));
    auto const layout = project.getActiveLayout();
    Storepoint& storepoint = *layout->SP();
    ASSERT_TRUE(storepoint.activityManager()->scheduleActivities(storepoint.dataDate(), layout->schedulingOptions()));
    OffscreenChart chart(project);
    ASSERT_TRUE(chart.organize());
    ScheduleVisualizer& screen = chart.visualizer();
    double const screenScale = screen.getDeviceUnitsPerBaseUnit(BAR_CHART_VIEW);
    pt::ptime const rangeStart = settings.getStartDate(&storepoint);
    pt::ptime const rangeFinish = settings.getFinishDate(&storepoint);
    OffscreenChart::Page view;
    view.scrollX = screen.dateX(rangeStart);
    int const chartLeft = chart.chartLeft(), top = chart.timescaleHeight(1.0);
    view.width = chartLeft + static_cast<int>(std::ceil(screen.dateX(rangeFinish) - view.scrollX)) + 40;
    view.height = top + 200;
    cairo_surface_t* const surface = chart.render(view);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path("render.png").c_str()), CAIRO_STATUS_SUCCESS);
    wxImage const render = imageOf(surface);
    cairo_surface_destroy(surface);

    // The preview's bitmap is the page at the screen's resolution: one logical unit is k pixels.
    wxSize const logicalPage = printout->GetUserPageSizePixels();
    double const k = static_cast<double>(page.GetWidth()) / logicalPage.x;
    EXPECT_NEAR(static_cast<double>(page.GetHeight()) / logicalPage.y, k, 0.01);
    // The printed range spread over the page's chart width.
    double const printScale = printout->printDeviceUnitsPerBaseUnit();
    ASSERT_GT(printScale, 0.0);
    EXPECT_NEAR((screen.dateX(rangeFinish) - screen.dateX(rangeStart)) / screenScale * printScale,
                regions->diagram.width, 2.0);

    // Each bar: its extent down the column through its middle, then along the row through its centre, in
    // each picture; both read back as dates and rows through each picture's own scale.
    ActivityManager& activities = *storepoint.activityManager();
    Rgb const background = pixel(render, view.width - 2, view.height - 2);
    for (wxString const id : {"A", "B", "C"}) {
        SCOPED_TRACE(id.utf8_string());
        Activity const& activity = **activities.getActivityPtr(id);
        double const mid = (screen.dateX(activity.getCurrentStart()) + screen.dateX(activity.getCurrentFinish())) / 2;
        double const renderMid = chartLeft + mid - view.scrollX;
        double const previewMid =
            (regions->diagram.x + (mid - screen.dateX(rangeStart)) / screenScale * printScale) * k;
        Bar const drawn = barAt(render, renderMid, top, background);
        Bar const printed = barAt(page, previewMid, regions->diagram.y * k, background);
        ASSERT_TRUE(drawn.found()) << "render tool";
        ASSERT_TRUE(printed.found()) << "preview at " << previewMid;
        EXPECT_TRUE(drawn.colour.near(printed.colour)) << drawn.colour << " / " << printed.colour;
        // Rows: screen pixels are logical units on the page.
        EXPECT_NEAR(printed.top / k - regions->diagram.y, drawn.top - top, 2.0);
        EXPECT_NEAR(printed.bottom / k - regions->diagram.y, drawn.bottom - top, 2.0);
        // Dates, in base units from the printed range's start, within half a unit.
        auto renderUnits = [&](double x) { return (x - chartLeft + view.scrollX - screen.dateX(rangeStart)) / screenScale; };
        auto previewUnits = [&](double x) { return (x / k - regions->diagram.x) / printScale; };
        EXPECT_NEAR(previewUnits(printed.left), renderUnits(drawn.left), 0.5);
        EXPECT_NEAR(previewUnits(printed.right), renderUnits(drawn.right), 0.5);
        // And the render tool's bar spans the task's dates.
        EXPECT_NEAR(renderUnits(drawn.left),
                    (screen.dateX(activity.getCurrentStart()) - screen.dateX(rangeStart)) / screenScale, 1.0);
        EXPECT_NEAR(renderUnits(drawn.right),
                    (screen.dateX(activity.getCurrentFinish()) - screen.dateX(rangeStart)) / screenScale, 1.0);
    }
}

} // namespace

namespace {

TEST_F(PreviewMatchesRender, AtFullSizeThePreviewKeepsLinesOnWholePixelsAcrossThePage)
{
    openPlan();
    QuorvalPrintout* printout = nullptr;
    std::unique_ptr<RenderingPreview> const preview = landscapeA4(printout);
    ASSERT_TRUE(preview->IsOk());
    wxImage const page = preview->page(1, 100);
    ASSERT_TRUE(page.IsOk());
    PageRegions const* const regions = printout->regions(1);
    ASSERT_NE(regions, nullptr);
    // The page's frame is two pixels wide on whole pixels, centred on the page's edges, with white margin
    // inside it: at the left edge one solid pixel, then white. The bitmap is the page rounded to whole pixels;
    // drawn at that rounding's scale, the frame's right edge a thousand pixels on would fall a third of a
    // pixel inwards and grey the margin's first pixel there.
    wxRect const& frame = regions->page;
    wxRect const& content = regions->content;
    ASSERT_GE(frame.x, 0);
    ASSERT_GT(content.x - frame.x, 3);
    int const right = frame.x + frame.width;
    ASSERT_LE(right, page.GetWidth());
    ASSERT_GT(right - (content.x + content.width), 3);
    int const y = frame.y + frame.height / 2;
    Rgb const solid = pixel(page, frame.x, y);
    EXPECT_FALSE(solid.white());
    EXPECT_TRUE(pixel(page, frame.x + 1, y).near(Rgb{255, 255, 255}, 0)) << pixel(page, frame.x + 1, y);
    EXPECT_TRUE(pixel(page, right - 1, y).near(solid, 0)) << pixel(page, right - 1, y) << " / " << solid;
    EXPECT_TRUE(pixel(page, right - 2, y).near(Rgb{255, 255, 255}, 0)) << pixel(page, right - 2, y);
}

} // namespace
