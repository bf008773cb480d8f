/*
 * Gives tests an in-memory cairo surface, painted white on construction, and reads single pixels
 * or whole images back from it. Drawing goes through cr(), and the readers flush the surface
 * before touching its bytes, so calls can be mixed freely.
 */
#pragma once

// A small white image surface to draw operations on and read pixels back from.

#include <cairo.h>

#include <algorithm>
#include <cstdint>

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(Pixel const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

class Canvas {
public:
    Canvas(int width = 200, int height = 120, cairo_format_t format = CAIRO_FORMAT_ARGB32)
        : m_surface(cairo_image_surface_create(format, width, height)), m_cr(cairo_create(m_surface))
    {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
    }
    ~Canvas()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Canvas(Canvas const&) = delete;
    Canvas& operator=(Canvas const&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }

    Pixel at(int x, int y) const
    {
        cairo_surface_flush(m_surface);
        // Rows are found by the stride in bytes, which may exceed width * 4, and only then indexed
        // as 32-bit pixels. This holds for four-byte formats and for x and y inside the surface.
        // In ARGB32 the colour channels are premultiplied by alpha.
        auto const* row = reinterpret_cast<std::uint32_t const*>(cairo_image_surface_get_data(m_surface) +
                                                                y * cairo_image_surface_get_stride(m_surface));
        std::uint32_t const p = row[x];
        return Pixel{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
    }
    bool white(int x, int y) const { return at(x, y) == Pixel{255, 255, 255, 255}; }
    bool is(int x, int y, int r, int g, int b) const { return at(x, y) == Pixel{r, g, b, 255}; }

private:
    // Declared before m_cr, since members are initialised in this order and the context is created
    // from the surface.
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Surfaces of one size compared byte for byte.
inline bool samePixels(Canvas const& a, Canvas const& b)
{
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    // Size and stride come from the first surface alone, so the second must match it.
    int const stride = cairo_image_surface_get_stride(a.surface());
    int const height = cairo_image_surface_get_height(a.surface());
    return std::equal(cairo_image_surface_get_data(a.surface()),
                      cairo_image_surface_get_data(a.surface()) + stride * height,
                      cairo_image_surface_get_data(b.surface()));
}

// Pixels print as their channels in failure messages.
#include <ostream>
inline std::ostream& operator<<(std::ostream& os, Pixel const& p)
{
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}
