/*
 * Holds an image surface that is painted, shifted for scrolling and copied to a window, and
 * prepares cairo contexts for painting in user units. begin() must have made the image before
 * resume() is used; shiftRows and present do nothing without one.
 */
#include "view/offscreenbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <wx/dc.h>

#include "liborvek/src/surface.h"
#include "visualizer/schedulevisualizer.h"

OffscreenBuffer::~OffscreenBuffer()
{
    if (m_surface != nullptr)
        cairo_surface_destroy(m_surface);
}

cairo_t* OffscreenBuffer::begin(int width, int height)
{
    // After an 800 x 600 image, a request for 640 x 480 reuses it.
    if (m_surface == nullptr || width > m_width || height > m_height) {
        if (m_surface != nullptr)
            cairo_surface_destroy(m_surface);
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 0), std::max(height, 0));
        m_width = width;
        m_height = height;
    }
    // The context holds its own reference to the surface, and the white fill covers the whole
    // image, also beyond the size asked for.
    cairo_t* const context = cairo_create(m_surface);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    return context;
}

cairo_t* OffscreenBuffer::resume() const
{
    return cairo_create(m_surface);
}

void OffscreenBuffer::shiftRows(int dy, int rows)
{
    rows = std::min(rows, m_height);
    if (m_surface == nullptr || dy == 0 || std::abs(dy) >= rows)
        return;
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(m_surface);
    unsigned char* const data = cairo_image_surface_get_data(m_surface);
    std::size_t const stride = static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface));
    std::size_t const step = static_cast<std::size_t>(std::abs(dy)) * stride;
    std::size_t const moved = static_cast<std::size_t>(rows - std::abs(dy)) * stride;
    // With 100 rows and dy 30, rows 30 to 99 move to 0 to 69, and 70 to 99 keep their old pixels.
    // The ranges can overlap, hence memmove.
    if (dy > 0)
        std::memmove(data, data + step, moved);
    else
        std::memmove(data + step, data, moved);
    cairo_surface_mark_dirty(m_surface);
}

void OffscreenBuffer::present(wxDC& dc, int width, int height) const
{
    if (m_surface == nullptr || width <= 0 || height <= 0)
        return;
    cairo_surface_flush(m_surface);
    orvek::gtk::Surface window(dc, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    cairo_t* const context = window.context();
    cairo_save(context);
    cairo_set_source_surface(context, m_surface, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(context, 0, 0, width, height);
    cairo_fill(context);
    cairo_restore(context);
}

PaintData prepare_paint(cairo_t* context, double zoom, double resolutionX, double resolutionY, dpoint offset,
                        int width, int height)
{
    cairo_save(context);
    cairo_scale(context, zoom, zoom);
    cairo_scale(context, resolutionX, resolutionY);
    double dx = offset.x, dy = offset.y;
    // Must follow the scaling, which turns the pixel offset into user units. On a fresh context
    // with zoom 2, factors 1, offset (100, 40) and a 400 x 200 window, the shift is (50, 20) and
    // the area starts there, 200 x 100 in size.
    cairo_device_to_user_distance(context, &dx, &dy);
    cairo_translate(context, -dx, -dy);
    double x0 = 0, y0 = 0, x1 = width, y1 = height;
    cairo_device_to_user(context, &x0, &y0);
    cairo_device_to_user(context, &x1, &y1);
    // Rounded outwards so that units only partly in the window are still painted.
    x0 = std::floor(x0);
    y0 = std::floor(y0);
    x1 = std::ceil(x1);
    y1 = std::ceil(y1);
    PaintData paint;
    paint.area = drect{x0, y0, x1 - x0, y1 - y0};
    paint.visible = paint.area;
    paint.context = context;
    // A factor of 1.25 gives 120.
    paint.resolutionX = static_cast<int>(std::lround(resolutionX * 96));
    paint.resolutionY = static_cast<int>(std::lround(resolutionY * 96));
    cairo_rectangle(context, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(context);
    return paint;
}
