// Scene values (colours, depth positions, cached font faces) and the cairo surfaces a stage paints on.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

class wxDC;
class wxFont;

namespace orvek {

class Actor;
class SurfaceBase;

// A colour with straight (not premultiplied) alpha; channels are meant to lie in 0..1 but are not clamped.
struct rgba_t {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    // Makes the colour the current source of the surface's context.
    void apply(SurfaceBase& surface) const;
    rgba_t brighten(double amount) const;
    rgba_t darken(double amount) const;
};

bool operator==(rgba_t const& left, rgba_t const& right);
inline bool operator!=(rgba_t const& left, rgba_t const& right)
{
    return !(left == right);
}

rgba_t rgb(double r, double g, double b);
rgba_t rgba(double r, double g, double b, double a);
// "#rrggbb", any letter case; throws std::runtime_error for anything else.
rgba_t hex(std::string const& text);
// Hue as a fraction of a full turn; saturation and lightness in 0..1.
rgba_t hsl(double h, double s, double l);
rgba_t hsla(double h, double s, double l, double a);

// Depth of an actor: an absolute number, or a number of steps above another actor's depth. A relative
// position never keeps its reference alive.
struct zpos_t {
    enum Kind : std::int32_t { Relative = 0, Absolute = 1 };

    std::int32_t kind = Absolute;
    std::weak_ptr<Actor> reference;
    std::int32_t offset = 0;
    std::int32_t value = 0;

    zpos_t(int absolute = 0); // NOLINT: an int is a depth
    zpos_t(std::shared_ptr<Actor> const& actor, int steps);

    // The resolved depth; throws std::bad_weak_ptr when the reference actor is gone.
    int num() const;
};

// The cairo face for a toolkit font. Fonts with equal attributes share one face, which lives until the
// program ends; the caller neither references nor destroys it. Throws std::invalid_argument for null.
cairo_font_face_t* cairo_font_from_wx(wxFont const* font);

// A cairo surface with its own context and a size in whole device units. Never copied; the context is
// valid only while the surface exists.
class SurfaceBase {
public:
    // Takes over the caller's reference to the surface.
    SurfaceBase(cairo_surface_t* surface, std::uint32_t width, std::uint32_t height);
    virtual ~SurfaceBase();
    SurfaceBase(SurfaceBase const&) = delete;
    SurfaceBase& operator=(SurfaceBase const&) = delete;

    virtual double dpiX() const = 0;
    virtual double dpiY() const = 0;

    cairo_surface_t* cairoSurface() const { return m_surface; }
    cairo_t* context() const { return m_context; }
    double width() const { return m_width; }
    double height() const { return m_height; }

protected:
    // Shares a context someone else made (and its target), keeping its transformation and clip.
    SurfaceBase(cairo_t* borrowed, std::uint32_t width, std::uint32_t height);

private:
    cairo_surface_t* m_surface;
    cairo_t* m_context;
    double m_width;
    double m_height;
};

// A rectangle of a parent surface: (0, 0) lands on (x, y) of the parent and nothing spills outside.
class SubSurface : public SurfaceBase {
public:
    SubSurface(cairo_surface_t* parent, double x, double y, double width, double height, double dpiX,
               double dpiY);

    double dpiX() const override { return m_dpiX; }
    double dpiY() const override { return m_dpiY; }

private:
    double m_x;
    double m_y;
    double m_rectWidth;
    double m_rectHeight;
    double m_dpiX;
    double m_dpiY;
    cairo_surface_t* m_parent;
};

namespace gtk {

// The window's own cairo context during a paint, borrowed from the paint DC's graphics context, so that
// GTK's transformation and clip stay in force.
class Surface : public SurfaceBase {
public:
    Surface(cairo_t* windowContext, std::uint32_t width, std::uint32_t height);
    // Throws std::runtime_error when the DC has no cairo graphics context.
    Surface(wxDC& dc, std::uint32_t width, std::uint32_t height);

    double dpiX() const override { return 96.0; }
    double dpiY() const override { return 96.0; }
};

} // namespace gtk

namespace image {

class Surface : public SurfaceBase {
public:
    Surface(cairo_format_t format, std::uint32_t width, std::uint32_t height);

    double dpiX() const override { return 72.0; }
    double dpiY() const override { return 72.0; }
};

} // namespace image

namespace pdf {

// Sizes in points; the page is measured in points, so it reports 72 dots per inch.
class Surface : public SurfaceBase {
public:
    Surface(std::string const& fileName, double widthPoints, double heightPoints);

    double dpiX() const override { return 72.0; }
    double dpiY() const override { return 72.0; }
};

} // namespace pdf

} // namespace orvek
