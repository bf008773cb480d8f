// The fixture project in the real project window, grabbed from the screen and compared with the offscreen
// rendering of the same page: the window must show exactly what the offscreen renderer draws.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <cairo.h>
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "interaction/offscreenchart.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"
#include "viewfixture.h"

namespace {

std::string const kFixture = std::string(QUORVAL_TEST_DATA_DIR) + "/render_fixture.qvx";

// The window's pixels as the X server holds them, as an RGB24 image the caller destroys.
cairo_surface_t* grab(wxWindow* window)
{
    GdkWindow* const drawing = window->GTKGetDrawingWindow();
    wxSize const size = window->GetClientSize();
    if (drawing == nullptr || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return nullptr;
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight());
    cairo_t* const context = cairo_create(surface);
    GdkPixbuf* const pixels = gdk_pixbuf_get_from_window(drawing, 0, 0, size.GetWidth(), size.GetHeight());
    if (pixels == nullptr) {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    gdk_cairo_set_source_pixbuf(context, pixels, 0, 0);
    cairo_paint(context);
    cairo_destroy(context);
    g_object_unref(pixels);
    cairo_surface_flush(surface);
    return surface;
}

std::uint32_t pixel(cairo_surface_t* surface, int x, int y)
{
    auto const* row = reinterpret_cast<std::uint32_t const*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
    return row[x] & 0xFFFFFF;
}

// How many pixels differ between two images of one size, in the columns left of the given width.
long differences(cairo_surface_t* a, cairo_surface_t* b, int width = -1)
{
    int const h = cairo_image_surface_get_height(a);
    int const w = width < 0 ? cairo_image_surface_get_width(a) : std::min(width, cairo_image_surface_get_width(a));
    long count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            count += pixel(a, x, y) != pixel(b, x, y) ? 1 : 0;
    }
    return count;
}

// The largest difference of one colour channel between two images of one size.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b)
{
    int largest = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x) {
            std::uint32_t const p = pixel(a, x, y), q = pixel(b, x, y);
            for (int shift : {0, 8, 16})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    }
    return largest;
}

void keep(cairo_surface_t* surface, char const* name)
{
    if (char const* folder = std::getenv("QUORVAL_SCREENSHOT_DIR"))
        cairo_surface_write_to_png(surface, (std::string(folder) + "/" + name).c_str());
}

class ScreenshotTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The offscreen page is painted from its own copy of the project, scheduled as the window's is.
        ASSERT_TRUE(m_reference.serializer().deserialize(wxString::FromUTF8(kFixture), [](std::string) {}, {}));
        auto const layout = m_reference.getActiveLayout();
        ASSERT_TRUE(layout->SP()->activityManager()->scheduleActivities(layout->SP()->dataDate(),
                                                                          layout->schedulingOptions()));
        m_chart = std::make_unique<OffscreenChart>(m_reference);
        ASSERT_TRUE(m_chart->organize());
    }
    void TearDown() override
    {
        m_chart.reset();
        ViewFixture::TearDown();
    }

    // Opens the fixture in the window, schedules it from the menu and paints it at the frame's size.
    void openFixture()
    {
        ASSERT_NE(openFile(kFixture), nullptr);
        ASSERT_NE(m_view, nullptr);
        m_parent->SetClientSize(1280, 800);
        wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
        m_view->ProcessEvent(now);
        settle();
        for (wxWindow* window : {static_cast<wxWindow*>(m_view->m_visualWindow), static_cast<wxWindow*>(m_view->m_listView)}) {
            window->Refresh(true);
            window->Update();
        }
        settle();
    }

    // The chart area of the offscreen page at the canvas's size and scroll position.
    cairo_surface_t* offscreenChart(wxSize const& size, double scrollX, double scrollY, double zoom)
    {
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight());
        cairo_t* const context = cairo_create(surface);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        cairo_scale(context, zoom, zoom);
        cairo_translate(context, -scrollX, -scrollY);
        OffscreenChart::Page page;
        page.width = size.GetWidth();
        page.height = size.GetHeight() + m_chart->timescaleHeight(zoom);
        page.scrollX = scrollX;
        page.scrollY = scrollY;
        page.zoom = zoom;
        m_chart->paintChart(context, page, size.GetWidth());
        cairo_destroy(context);
        cairo_surface_flush(surface);
        return surface;
    }

    // The table rows of the offscreen page at the table window's size and vertical scroll position.
    cairo_surface_t* offscreenTable(wxSize const& size, double scrollY, double zoom)
    {
        cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight());
        cairo_t* const context = cairo_create(surface);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        cairo_scale(context, zoom, zoom);
        cairo_translate(context, 0, -scrollY);
        PaintData paint;
        paint.area = drect{0, std::floor(scrollY), std::ceil(size.GetWidth() / zoom), std::ceil(size.GetHeight() / zoom)};
        paint.visible = paint.area;
        paint.context = context;
        cairo_rectangle(context, paint.area.x, paint.area.y, paint.area.width, paint.area.height);
        cairo_clip(context);
        MouseRegionList regions;
        regions.beginList();
        m_chart->visualizer().queueListControl(paint, true, -1, true, regions);
        regions.endList();
        m_chart->visualizer().drawQueue(context);
        cairo_destroy(context);
        cairo_surface_flush(surface);
        return surface;
    }

    // The frame made short enough that the fixture's rows overflow the chart; the toolkit resizes the windows
    // inside as the display answers.
    void shorten()
    {
        // The chart alone takes the frame's height: the docked activity editor would leave it too short for
        // the steps to be strips.
        if (m_view->isDockPaneShown("ae"))
            m_view->toggleDockPane("ae");
        m_parent->SetClientSize(1280, 420);
        for (int round = 0; round < 200 && m_view->m_visualWindow->GetClientSize().GetHeight() > 400; ++round) {
            wxYield();
            wxMilliSleep(5);
        }
        settle();
    }

    // After a scroll step that `window` painted by strips (`strips` of them so far): grabs what it shows, repaints
    // it whole and grabs again, with no strip painted on the way. The first `shown` columns must be the same at
    // zoom 1; at other zooms the shading may differ by up to 8 levels of a channel. Both images are kept (see
    // keep) when they differ beyond that.
    template <class StripWindow>
    void expectAsWhole(StripWindow* window, unsigned strips, double zoom, std::string const& name, int shown = -1)
    {
        cairo_surface_t* const scrolled = grab(window);
        ASSERT_NE(scrolled, nullptr);
        window->Refresh();
        window->Update();
        settle();
        EXPECT_EQ(window->stripPaints(), strips);
        cairo_surface_t* const whole = grab(window);
        ASSERT_NE(whole, nullptr);
        long const differing = differences(scrolled, whole, shown);
        int const largest = largestDifference(scrolled, whole);
        if (zoom == 1.0)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_LE(largest, 8);
        if (largest > 8 || (zoom == 1.0 && differing != 0)) {
            std::string const suffix = name + "-" + std::to_string(zoom) + ".png";
            keep(scrolled, ("scrolled-" + suffix).c_str());
            keep(whole, ("whole-" + suffix).c_str());
        }
        cairo_surface_destroy(scrolled);
        cairo_surface_destroy(whole);
    }

    ProjectManager m_reference;
    std::unique_ptr<OffscreenChart> m_chart;
};

TEST_F(ScreenshotTest, TheWindowShowsTheOffscreenPage)
{
    openFixture();
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    ASSERT_TRUE(canvas->IsShownOnScreen());
    wxSize const size = canvas->GetClientSize();
    ASSERT_GT(size.GetWidth(), 300);
    ASSERT_GT(size.GetHeight(), 200);
    cairo_surface_t* const screen = grab(canvas);
    ASSERT_NE(screen, nullptr);
    double const zoom = m_document->PM()->getActiveLayout()->getRealZoomLevel();
    cairo_surface_t* const expected =
        offscreenChart(size, canvas->getScrollPixelsHoriz() / zoom, canvas->getScrollPixelsVert() / zoom, zoom);
    keep(screen, "window-chart.png");
    keep(expected, "offscreen-chart.png");
    EXPECT_EQ(cairo_image_surface_get_width(screen), cairo_image_surface_get_width(expected));
    EXPECT_EQ(cairo_image_surface_get_height(screen), cairo_image_surface_get_height(expected));

    // Key pixels: the middle of every shown bar is where the offscreen page has it, in its colour.
    ScheduleVisualizer& visualizer = m_chart->visualizer();
    int bars = 0;
    for (OrganizedItem* item : m_reference.barOrganization().rows()) {
        if (item->type() != ORGANIZED_BARACTIVITY)
            continue;
        auto const* row = static_cast<OrganizedBarActivity const*>(item);
        Activity const* activity = row->getActiveActivity();
        if (activity == nullptr || row->m_hidden)
            continue;
        double const middle = (visualizer.dateX(activity->getCurrentStart()) + visualizer.dateX(activity->getCurrentFinish())) / 2;
        int const x = static_cast<int>(middle * zoom) - canvas->getScrollPixelsHoriz();
        int const y = static_cast<int>((row->m_y + row->m_height / 2) * zoom) - canvas->getScrollPixelsVert();
        if (x < 0 || y < 0 || x >= size.GetWidth() || y >= size.GetHeight())
            continue;
        EXPECT_EQ(pixel(screen, x, y), pixel(expected, x, y)) << activity->getId().utf8_string();
        ++bars;
    }
    EXPECT_GT(bars, 5);
    // And nothing else differs beyond a stray pixel here and there.
    EXPECT_LE(differences(screen, expected), size.GetWidth() * size.GetHeight() / 500);
    cairo_surface_destroy(screen);
    cairo_surface_destroy(expected);

    // The table beside it shows the rows the offscreen page draws.
    ListControlView* const table = m_view->m_listView;
    wxSize const tableSize = table->GetClientSize();
    ASSERT_GT(tableSize.GetWidth(), 100);
    cairo_surface_t* const tableScreen = grab(table);
    ASSERT_NE(tableScreen, nullptr);
    cairo_surface_t* const tableExpected = offscreenTable(tableSize, canvas->getScrollPixelsVert() / zoom, zoom);
    keep(tableScreen, "window-table.png");
    keep(tableExpected, "offscreen-table.png");
    // The table may reach under the splitter's sash; only what the pane shows of it counts.
    int const shown = std::min(tableSize.GetWidth(), m_view->m_listPanel->GetClientSize().GetWidth() - table->GetPosition().x);
    EXPECT_GT(shown, 100);
    EXPECT_LE(differences(tableScreen, tableExpected, shown), shown * tableSize.GetHeight() / 500);
    cairo_surface_destroy(tableScreen);
    cairo_surface_destroy(tableExpected);

    if (cairo_surface_t* const frame = grab(m_view->getManagedWindow())) {
        keep(frame, "window.png");
        cairo_surface_destroy(frame);
    }
}

// Scroll steps through the window's event handler, as the scroll bar gives them (the toolkit turns the mouse
// wheel into the scroll bar's steps); a thumb drag moves by rows from where it starts.
struct ScrollStep {
    char const* name;
    wxEventType type;
    int rows;
};

ScrollStep const kSteps[] = {
    {"line down", wxEVT_SCROLLWIN_LINEDOWN, 0},
    {"line down again", wxEVT_SCROLLWIN_LINEDOWN, 0},
    {"line up", wxEVT_SCROLLWIN_LINEUP, 0},
    {"thumb down", wxEVT_SCROLLWIN_THUMBTRACK, 2},
    {"line down", wxEVT_SCROLLWIN_LINEDOWN, 0},
    {"thumb up", wxEVT_SCROLLWIN_THUMBTRACK, -2},
    {"line up", wxEVT_SCROLLWIN_LINEUP, 0},
};

// After each scroll step the window shows, pixel for pixel, what a whole repaint at the same place shows:
// the image moved by the step with the strips drawn again is no different from a fresh one. At a zoom that
// puts edges between pixels, cairo rasterises a shape clipped to a strip by another path than the whole
// window's, and the shading of such edges may differ by a few levels; nothing more.
TEST_F(ScreenshotTest, AScrollStepShowsWhatAWholeRepaintShows)
{
    openFixture();
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    ASSERT_TRUE(canvas->IsShownOnScreen());
    auto const layout = m_document->PM()->getActiveLayout();
    ASSERT_TRUE(layout->sightlineSettings().dataDateShown);
    shorten();
    ASSERT_GT(canvas->GetRowCount(), canvas->GetVisibleRowsEnd() + 6) << canvas->GetClientSize().GetHeight();
    for (double const zoom : {1.0, 1.37}) {
        layout->setZoomLevel(zoom);
        canvas->syncScrolling(true);
        canvas->setScrollUnitsVert(2);
        canvas->syncScrolling(true);
        canvas->Refresh();
        canvas->Update();
        settle();
        for (ScrollStep const& step : kSteps) {
            SCOPED_TRACE(std::string(step.name) + " at zoom " + std::to_string(zoom));
            unsigned const strips = canvas->stripPaints();
            std::size_t const before = canvas->GetVisibleRowsBegin();
            wxScrollWinEvent scroll(step.type, static_cast<int>(before) + step.rows, wxVERTICAL);
            scroll.SetEventObject(canvas);
            canvas->ProcessWindowEvent(scroll);
            canvas->Update();
            settle();
            ASSERT_NE(canvas->GetVisibleRowsBegin(), before);
            EXPECT_EQ(canvas->getScrollUnitsVert(), canvas->GetVisibleRowsBegin());
            EXPECT_EQ(canvas->stripPaints(), strips + 1);
            expectAsWhole(canvas, strips + 1, zoom, step.name);
        }
    }
}

// The table follows the canvas through line and page steps: after each, it shows what a whole repaint of it at
// the same place shows, pixel for pixel at zoom 1. At a zoom that puts edges between pixels, cairo shades an
// edge clipped to a strip slightly differently from one drawn whole (6 levels of a channel measured), as in the
// chart; the limit is the chart's.
TEST_F(ScreenshotTest, ATableScrollStepShowsWhatAWholeRepaintShows)
{
    ScrollStep const steps[] = {
        {"line down", wxEVT_SCROLLWIN_LINEDOWN, 0}, {"line up", wxEVT_SCROLLWIN_LINEUP, 0},
        {"page down", wxEVT_SCROLLWIN_PAGEDOWN, 0}, {"line up", wxEVT_SCROLLWIN_LINEUP, 0},
        {"page up", wxEVT_SCROLLWIN_PAGEUP, 0},     {"line down", wxEVT_SCROLLWIN_LINEDOWN, 0},
        {"thumb down", wxEVT_SCROLLWIN_THUMBTRACK, 3},
    };
    openFixture();
    shorten();
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    ListControlView* const table = m_view->m_listView;
    ASSERT_TRUE(table->IsShownOnScreen());
    auto const layout = m_document->PM()->getActiveLayout();
    ASSERT_GT(canvas->GetRowCount(), canvas->GetVisibleRowsEnd() + 6);
    // The table may reach under the splitter's sash; only what the pane shows of it counts.
    int const shown = std::min(table->GetClientSize().GetWidth(),
                               m_view->m_listPanel->GetClientSize().GetWidth() - table->GetPosition().x);
    ASSERT_GT(shown, 100);
    for (double const zoom : {1.0, 1.37}) {
        layout->setZoomLevel(zoom);
        canvas->syncScrolling(true);
        canvas->setScrollUnitsVert(1);
        canvas->syncScrolling(true);
        m_view->updateAllViews(UH_REFRESH_VISUAL | UH_REFRESH_COLUMNS, "zoom");
        settle();
        for (ScrollStep const& step : steps) {
            SCOPED_TRACE(std::string(step.name) + " at zoom " + std::to_string(zoom));
            unsigned const strips = table->stripPaints();
            std::size_t const before = canvas->GetVisibleRowsBegin();
            int const offset = canvas->getScrollPixelsVert();
            wxScrollWinEvent scroll(step.type, static_cast<int>(before) + step.rows, wxVERTICAL);
            scroll.SetEventObject(canvas);
            canvas->ProcessWindowEvent(scroll);
            canvas->Update();
            table->Update();
            settle();
            ASSERT_NE(canvas->GetVisibleRowsBegin(), before);
            ASSERT_LT(std::abs(canvas->getScrollPixelsVert() - offset), table->GetClientSize().GetHeight());
            EXPECT_EQ(table->stripPaints(), strips + 1);
            expectAsWhole(table, strips + 1, zoom, "table-" + std::string(step.name), shown);
        }
    }
}

// After strips, the table's cells are found where a whole paint puts them, and nowhere else.
TEST_F(ScreenshotTest, TableRegionsAfterAScrollStepAreThoseOfTheWholeWindow)
{
    openFixture();
    shorten();
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    ListControlView* const table = m_view->m_listView;
    canvas->setScrollUnitsVert(1);
    canvas->syncScrolling(true);
    table->Refresh();
    table->Update();
    for (wxEventType const type : {wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_LINEDOWN}) {
        wxScrollWinEvent scroll(type, 0, wxVERTICAL);
        scroll.SetEventObject(canvas);
        canvas->ProcessWindowEvent(scroll);
        table->Update();
    }
    settle();
    ASSERT_GE(table->stripPaints(), 2u);
    auto cells = [table] {
        std::vector<std::tuple<std::string, double, double>> found;
        for (MouseRegion* region : table->regions().regions()) {
            if (auto const* cell = dynamic_cast<MR_ColumnCell*>(region))
                found.emplace_back(cell->m_activity->getId().utf8_string(), cell->m_x, cell->m_y);
        }
        return found;
    };
    auto const afterStrips = cells();
    EXPECT_GT(afterStrips.size(), 5u);
    table->renderOffscreen();
    EXPECT_EQ(cells(), afterStrips);
    // The top row of the window is the canvas's first visible one.
    int const rowY = 2;
    auto const* cell = dynamic_cast<MR_ColumnCell*>(
        table->regions().findIntersectingRegion(table->deviceToUser(dpoint{10.0, double(rowY)}), MR_COLUMNCELL));
    OrganizedItem* const first = m_document->PM()->barOrganization().rows().at(canvas->GetVisibleRowsBegin());
    if (first->type() == ORGANIZED_BARACTIVITY) {
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_activity, static_cast<OrganizedBarActivity*>(first)->getActiveActivity());
    }
}

// The regions the mouse finds after strips were drawn are those of a whole paint at the same place.
TEST_F(ScreenshotTest, RegionsAfterAScrollStepAreThoseOfTheWholeWindow)
{
    openFixture();
    shorten();
    ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
    canvas->setScrollUnitsVert(1);
    canvas->syncScrolling(true);
    canvas->Refresh();
    canvas->Update();
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    scroll.SetEventObject(canvas);
    canvas->ProcessWindowEvent(scroll);
    unsigned const strips = canvas->stripPaints();
    canvas->Update();
    settle();
    ASSERT_EQ(canvas->stripPaints(), strips + 1);
    std::size_t const gathered = canvas->regions().size();
    EXPECT_GT(gathered, 5u);
    canvas->renderOffscreen();
    EXPECT_EQ(canvas->regions().size(), gathered);
}

} // namespace
