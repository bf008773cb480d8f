// The fixture project in the real project window, grabbed from the screen and compared with the offscreen
// rendering of the same page: the window must show exactly what the offscreen renderer draws.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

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
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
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
        page.height = size.GetHeight() + (m_reference.getActiveLayout()->currentView == BAR_CHART_VIEW
                                              ? OffscreenChart::kHeaderHeight
                                              : 0);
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

} // namespace
