/*
 * Derives the pictures in a chain: the source is scaled to the displayed picture, and that is
 * reduced to a copy for zooms below 1. The displayed picture and the reduced copy each have a
 * cached Cairo surface, made when first drawn. Whatever replaces a picture must also release the
 * surface made from it, so Rescale and assignment drop both surfaces and getImage drops the zoomed
 * one. Drawing fills these caches through const methods, so two threads must not draw one image at
 * once.
 */
#include "layout/looseimage.h"

#include <cmath>

#include "style/cairoimage.h"

namespace {

// A scaled side, at least one pixel; a factor that is not a number gives one pixel too.
int scaledLength(int length, double factor)
{
    // A hair above the product, so that 100 x (115 / 100) gives 115, not 114.
    double const scaled = std::trunc(length * factor + 1e-9);
    // Negated because comparisons with NaN are false: "scaled < 1.0" would let NaN through to the
    // cast, which is undefined for it.
    if (!(scaled >= 1.0))
        return 1;
    return static_cast<int>(scaled);
}

} // namespace

LooseObject::LooseObject(boost::posix_time::ptime const& anchorDate, int line, AnchorPosition position)
    : m_anchorDate(anchorDate), m_anchorPosition(position), m_line(line)
{
}

LooseText::LooseText(wxString const& text, boost::posix_time::ptime const& anchorDate, int line,
                     wxFont const* font, AnchorPosition position)
    : LooseObject(anchorDate, line, position), m_text(text), m_font(font)
{
}

bool LooseText::isValid() const
{
    return !getAnchorDate().is_not_a_date_time();
}

bool LooseText::operator==(LooseText const& other) const
{
    return getAnchorDate() == other.getAnchorDate() && getAnchorPosition() == other.getAnchorPosition() &&
           getLine() == other.getLine() && m_text == other.m_text && m_font == other.m_font &&
           m_colour == other.m_colour;
}

LooseImage::LooseImage(wxFileName const& file, wxImage const& picture,
                       boost::posix_time::ptime const& anchorDate, int line, wxSize const& size,
                       AnchorPosition position)
    : LooseObject(anchorDate, line, position), m_displayed(picture), m_source(picture), m_fileName(file)
{
    if (size.GetWidth() > 0)
        Rescale(size.GetWidth());
}

// The surface pointers keep their null initialisers; copying them would make two destructors
// release the same surface.
LooseImage::LooseImage(LooseImage const& other)
    : LooseObject(other), m_displayed(other.m_displayed), m_source(other.m_source),
      m_zoomCopy(other.m_zoomCopy), m_fileName(other.m_fileName)
{
}

LooseImage& LooseImage::operator=(LooseImage const& other)
{
    if (this != &other) {
        dropSurfaces();
        LooseObject::operator=(other);
        m_displayed = other.m_displayed;
        m_source = other.m_source;
        m_zoomCopy = other.m_zoomCopy;
        m_fileName = other.m_fileName;
    }
    return *this;
}

LooseImage::~LooseImage()
{
    dropSurfaces();
}

void LooseImage::dropSurfaces() const
{
    if (m_displayedSurface != nullptr)
        cairo_surface_destroy(m_displayedSurface);
    if (m_zoomSurface != nullptr)
        cairo_surface_destroy(m_zoomSurface);
    // Null marks a surface as not made, which getCairoSurface tests before it builds one.
    m_displayedSurface = nullptr;
    m_zoomSurface = nullptr;
}

cairo_surface_t* LooseImage::getCairoSurface(double zoom) const
{
    // Must come before the cache test: at a new zoom width getImage clears m_zoomSurface, and an
    // earlier test would return the surface of the old width.
    wxImage const& picture = getImage(zoom);
    cairo_surface_t*& cache = zoom >= 1.0 ? m_displayedSurface : m_zoomSurface;
    if (cache == nullptr)
        cache = wximage_to_cairo_surface(picture);
    return cache;
}

bool LooseImage::Rescale(int width)
{
    dropSurfaces();
    m_zoomCopy = wxImage();
    // A picture that failed to load has no size to scale from; it stays unplaceable instead of dividing
    // by zero.
    if (!m_source.IsOk() || width <= 0) {
        m_displayed = m_source;
        return true;
    }
    // Scaling starts from the source, so repeated rescaling loses no quality. A 400 x 300 source
    // at width 200 gives factor 0.5 and 200 x 150.
    double const scale = static_cast<double>(width) / m_source.GetWidth();
    m_displayed = m_source.Scale(scaledLength(m_source.GetWidth(), scale),
                                 scaledLength(m_source.GetHeight(), scale), wxIMAGE_QUALITY_HIGH);
    return true;
}

wxImage const& LooseImage::getImage(double zoom) const
{
    if (!m_displayed.IsOk())
        return wxNullImage;
    if (zoom >= 1.0)
        return m_displayed;
    // Reduced from the displayed picture, so that a rescaled image keeps its chosen size relative to the
    // diagram at every zoom.
    int const width = scaledLength(m_displayed.GetWidth(), zoom);
    // The width alone identifies the copy: for a picture 100 wide, zooms 0.5 and 0.501 both give
    // 50 and share it. A new width overwrites the copy behind references returned earlier.
    if (m_zoomCopy.IsOk() && m_zoomCopy.GetWidth() == width)
        return m_zoomCopy;
    if (m_zoomSurface != nullptr) {
        cairo_surface_destroy(m_zoomSurface);
        m_zoomSurface = nullptr;
    }
    m_zoomCopy = m_displayed.Scale(width, scaledLength(m_displayed.GetHeight(), zoom), wxIMAGE_QUALITY_HIGH);
    return m_zoomCopy.IsOk() ? m_zoomCopy : wxNullImage;
}
