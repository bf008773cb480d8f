/*
 * Turns colour notations, depth positions and toolkit fonts into values that cairo and the stage
 * can use, and wraps cairo surfaces so that each kind is held and released alike. A surface kind
 * goes through one of two SurfaceBase constructors: one takes over a new surface and creates its
 * context, the other shares an existing context. Either way the object holds one reference to
 * each, which the destructor gives back. Font faces instead stay in a cache until the program ends
 * and are handed out as plain pointers.
 */
#include "liborvek/src/surface.h"

#include "liborvek/src/actor.h"

#include <cairo-pdf.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>

#include <algorithm>
#include <map>
#include <regex>
#include <stdexcept>
#include <tuple>

namespace orvek {

void rgba_t::apply(SurfaceBase& surface) const
{
    cairo_set_source_rgba(surface.context(), r, g, b, a);
}

rgba_t rgba_t::brighten(double amount) const
{
    return {std::min(r + amount, 1.0), std::min(g + amount, 1.0), std::min(b + amount, 1.0), a};
}

rgba_t rgba_t::darken(double amount) const
{
    return {std::max(r - amount, 0.0), std::max(g - amount, 0.0), std::max(b - amount, 0.0), a};
}

bool operator==(rgba_t const& left, rgba_t const& right)
{
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

rgba_t rgb(double r, double g, double b)
{
    return {r, g, b, 1.0};
}

rgba_t rgba(double r, double g, double b, double a)
{
    return {r, g, b, a};
}

// The whole string has to match, and group 0 is that whole match, so the channels start at group
// 1. For "#ff8000" they come out as 1.0, 129/256 = 0.504 and 1/256 = 0.004.
rgba_t hex(std::string const& text)
{
    static std::regex const pattern("^#([a-f0-9]{2})([a-f0-9]{2})([a-f0-9]{2})$", std::regex::icase);
    std::smatch match;
    if (!std::regex_match(text, match, pattern))
        throw std::runtime_error("invalid color hex string: must be in the form of #ffffff");
    // (v + 1) / 256 keeps ff at exactly 1.0; 00 is therefore not quite black.
    auto channel = [&](int group) { return (std::stoi(match[group].str(), nullptr, 16) + 1) / 256.0; };
    return {channel(1), channel(2), channel(3), 1.0};
}

namespace {

// One channel as a function of hue: it rises from p to q over the first sixth of the circle, stays
// at q up to a half, falls back to p at two thirds and stays there. The wrap moves t by a single
// turn, enough for a hue in 0..1 shifted by a third.
double hueChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (0.6666666666666666 - t) * 6;
    return p;
}

} // namespace

rgba_t hsl(double h, double s, double l)
{
    if (s == 0)
        return {l, l, l, 1.0};
    // q is the highest and p the lowest channel value. For h = 0.25, s = 1, l = 0.5 they are 1 and
    // 0: red at 0.583 gives 0.5, green at 0.25 gives 1, and blue wraps from -0.083 to 0.917 and
    // gives 0.
    double const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double const p = 2 * l - q;
    return {hueChannel(p, q, h + 0.3333333333333333), hueChannel(p, q, h),
            hueChannel(p, q, h - 0.3333333333333333), 1.0};
}

rgba_t hsla(double h, double s, double l, double a)
{
    rgba_t colour = hsl(h, s, l);
    colour.a = a;
    return colour;
}

zpos_t::zpos_t(int absolute) : kind(Absolute), offset(0), value(absolute) {}

zpos_t::zpos_t(std::shared_ptr<Actor> const& actor, int steps)
    : kind(Relative), reference(actor), offset(steps), value(0)
{
}

// Worked out anew on each call, so a relative depth follows its reference: two steps above an
// actor at 5 gives 7. A reference that is itself relative is resolved recursively, so the chain
// has to end at an absolute depth.
int zpos_t::num() const
{
    if (kind != Relative)
        return value;
    std::shared_ptr<Actor> const actor = reference.lock();
    if (!actor)
        throw std::bad_weak_ptr();
    return actor->z().num() + offset;
}

namespace {

// Owns one face for the program's life.
struct cairo_font {
    explicit cairo_font(cairo_font_face_t* face) : m_face(face) {}
    ~cairo_font() { cairo_font_face_destroy(m_face); }
    cairo_font(cairo_font const&) = delete;
    cairo_font& operator=(cairo_font const&) = delete;
    cairo_font_face_t* m_face;
};

// Keyed by what makes a face (family name, slant, weight) rather than by the font object's address: a font
// destroyed and another made at the same address must not inherit the first one's face.
using FontKey = std::tuple<std::string, int, int>;

std::map<FontKey, std::shared_ptr<cairo_font>>& fontCache()
{
    static std::map<FontKey, std::shared_ptr<cairo_font>> cache;
    return cache;
}

std::string familyName(wxFont const& font)
{
    std::string const face = font.GetFaceName().utf8_string();
    if (!face.empty())
        return face;
    switch (font.GetFamily()) {
    case wxFONTFAMILY_ROMAN:
    case wxFONTFAMILY_SCRIPT:
        return "serif";
    case wxFONTFAMILY_MODERN:
    case wxFONTFAMILY_TELETYPE:
        return "monospace";
    default:
        return "sans-serif";
    }
}

} // namespace

cairo_font_face_t* cairo_font_from_wx(wxFont const* font)
{
    if (font == nullptr || !font->IsOk())
        throw std::invalid_argument("cairo_font_from_wx: no valid font");
    cairo_font_slant_t const slant = font->GetStyle() == wxFONTSTYLE_ITALIC  ? CAIRO_FONT_SLANT_ITALIC
                                     : font->GetStyle() == wxFONTSTYLE_SLANT ? CAIRO_FONT_SLANT_OBLIQUE
                                                                             : CAIRO_FONT_SLANT_NORMAL;
    // Cairo's toy faces know just two weights, so semibold and heavier become bold. The key holds
    // the mapped values, which lets a semibold and a bold font of one family and slant share a
    // face.
    cairo_font_weight_t const weight =
        font->GetNumericWeight() >= wxFONTWEIGHT_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
    FontKey key{familyName(*font), slant, weight};
    auto& cache = fontCache();
    auto found = cache.find(key);
    if (found == cache.end()) {
        // fontconfig picks the installed font that best matches the family, slant and weight.
        auto face =
            std::make_shared<cairo_font>(cairo_toy_font_face_create(std::get<0>(key).c_str(), slant, weight));
        found = cache.emplace(std::move(key), std::move(face)).first;
    }
    return found->second->m_face;
}

SurfaceBase::SurfaceBase(cairo_surface_t* surface, std::uint32_t width, std::uint32_t height)
    : m_surface(surface), m_context(cairo_create(surface)), m_width(width), m_height(height)
{
}

// cairo_get_target only lends its result, so both the target and the context get an extra
// reference; the destructor drops those and leaves the lender's own in place.
SurfaceBase::SurfaceBase(cairo_t* borrowed, std::uint32_t width, std::uint32_t height)
    : m_surface(cairo_surface_reference(cairo_get_target(borrowed))), m_context(cairo_reference(borrowed)),
      m_width(width), m_height(height)
{
}

SurfaceBase::~SurfaceBase()
{
    cairo_destroy(m_context);
    cairo_surface_destroy(m_surface);
}

namespace {

// Drops the fraction: 595.28 becomes 595. Zero, negative and NaN sizes give 0, since converting a
// negative size such as -5.0 to an unsigned type is undefined.
std::uint32_t wholeUnits(double size)
{
    return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

} // namespace

SubSurface::SubSurface(cairo_surface_t* parent, double x, double y, double width, double height, double dpiX,
                       double dpiY)
    : SurfaceBase(cairo_surface_create_for_rectangle(parent, x, y, width, height), wholeUnits(width),
                  wholeUnits(height)),
      m_x(x), m_y(y), m_rectWidth(width), m_rectHeight(height), m_dpiX(dpiX), m_dpiY(dpiY), m_parent(parent)
{
}

namespace gtk {

Surface::Surface(cairo_t* windowContext, std::uint32_t width, std::uint32_t height)
    : SurfaceBase(windowContext, width, height)
{
}

namespace {

// The result is borrowed from the DC's graphics context; the SurfaceBase constructor adds the
// reference that the surface keeps.
cairo_t* nativeContext(wxDC& dc)
{
    wxGraphicsContext* const gc = dc.GetGraphicsContext();
    cairo_t* const context = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (context == nullptr)
        throw std::runtime_error("the device context has no cairo graphics context");
    return context;
}

} // namespace

Surface::Surface(wxDC& dc, std::uint32_t width, std::uint32_t height)
    : Surface(nativeContext(dc), width, height)
{
}

} // namespace gtk

namespace image {

Surface::Surface(cairo_format_t format, std::uint32_t width, std::uint32_t height)
    : SurfaceBase(cairo_image_surface_create(format, static_cast<int>(width), static_cast<int>(height)),
                  width, height)
{
}

} // namespace image

namespace pdf {

// Cairo completes the file when the surface is finished, at the latest when its last reference
// goes, so the file is not ready to read just because painting has ended.
Surface::Surface(std::string const& fileName, double widthPoints, double heightPoints)
    : SurfaceBase(cairo_pdf_surface_create(fileName.c_str(), widthPoints, heightPoints),
                  wholeUnits(widthPoints), wholeUnits(heightPoints))
{
}

} // namespace pdf

} // namespace orvek
