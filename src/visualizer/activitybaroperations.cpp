/*
 * Paints activity bars and their vector end marks as nested shapes, each a little smaller than the
 * one beneath, so that the uncovered edges form the two rims. Both classes settle what to draw in
 * their constructors and paint in doDraw, taking their rim colours from bevel_colours. A bar is
 * held as spans of work; the non-work behaviour decides whether they are joined into one block or
 * drawn as blocks linked by thinner necks. The spans must run from left to right, since the first
 * and last give the bar's ends.
 */
#include "visualizer/activitybaroperations.h"

#include <algorithm>
#include <cmath>

#include <wx/brush.h>

#include "model/utils.h"

namespace {

int channel(double c, double offset)
{
    double const v = std::trunc(c * 255 + offset + 0.5);
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

void setRgb(cairo_t* context, wxColour const& colour)
{
    cairo_set_source_rgb(context, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
}

} // namespace

// Moves only the lightness, so hue and saturation stay those of the base. The step shrinks as the
// base gets lighter: at lightness 0.5 it is 0.15 * (1 - 0.125) = 0.131, giving 0.369 and 0.631,
// and at 1 it is 0. Highlight and shadow go 19 levels further, so a white base still gets a shadow
// of 236 that sets its rim off.
BevelColours bevel_colours(wxColour const& base)
{
    hsl_t const hsl = rgb_to_hsl(base.Red() / 255.0, base.Green() / 255.0, base.Blue() / 255.0);
    double const L = hsl.lightness;
    double const step = 0.15 * (1 - L * L * L);
    rgb_t const dark = hsl_to_rgb(hsl.hue, hsl.saturation, std::max(0.0, L - step));
    rgb_t const light = hsl_to_rgb(hsl.hue, hsl.saturation, std::min(1.0, L + step));
    BevelColours colours;
    colours.darker = wxColour(channel(dark.red, 0), channel(dark.green, 0), channel(dark.blue, 0));
    colours.lighter = wxColour(channel(light.red, 0), channel(light.green, 0), channel(light.blue, 0));
    colours.highlight = wxColour(channel(light.red, 19), channel(light.green, 19), channel(light.blue, 19));
    colours.shadow = wxColour(channel(dark.red, -19), channel(dark.green, -19), channel(dark.blue, -19));
    return colours;
}

// ---- Centre bar

namespace {

// Black stands in for a missing or invalid brush, so a bar always has a colour to derive its bevel
// from.
wxColour brushColour(BarDrawingInfo::BarInfo const& info)
{
    wxBrush const* brush = info.getBarBrush();
    return brush != nullptr && brush->IsOk() ? brush->GetColour() : wxColour(0, 0, 0);
}

} // namespace

// A bar without gaps becomes a single span, so the drawing code has one form to deal with.
RO_ActivityBar::RO_ActivityBar(cairo_t* context, BarDrawingInfo::BarInfo const& info, double x, double y,
                               double width, double height, int layer)
    : RenderOperation(context, layer), m_colour(brushColour(info)), m_nonWork(info.getNonWorkBehavior()),
      m_spans{std::make_tuple(x, width)}, m_y(y), m_height(height)
{
}

RO_ActivityBar::RO_ActivityBar(cairo_t* context, BarDrawingInfo::BarInfo const& info, Spans const& spans,
                               double y, double height, int layer)
    : RenderOperation(context, layer), m_colour(brushColour(info)), m_nonWork(info.getNonWorkBehavior()),
      m_spans(spans), m_y(y), m_height(height)
{
}

void RO_ActivityBar::doDraw(cairo_t* context)
{
    using Behavior = BarDrawingInfo::BarInfo::NonWorkBehavior;
    switch (m_nonWork) {
    case Behavior::Neck:
        doDrawNecking(context);
        break;
    case Behavior::Lighten:
        doDrawLighten(context);
        break;
    case Behavior::Darken:
        doDrawDarken(context);
        break;
    default:
        doDrawIgnored(context);
        break;
    }
}

// Joins the spans into one block from the start of the first to the end of the last, whatever gaps
// lie between.
void RO_ActivityBar::doDrawIgnored(cairo_t* context) const
{
    if (m_spans.empty())
        return;
    double const x0 = std::get<0>(m_spans.front());
    double const x1 = std::get<0>(m_spans.back()) + std::get<1>(m_spans.back());
    double const w = x1 - x0, h = m_height, y = m_y;
    BevelColours const bevel = bevel_colours(m_colour);
    // The half-unit shift cancels the halves in the coordinates below, so the edges fall on whole
    // units. A bar from 10 to 30 is dark over 10 to 30, highlighted over 11 to 29 and in the base
    // colour over 12 to 28.
    cairo_translate(context, 0.5, 0.5);
    setRgb(context, bevel.darker);
    cairo_rectangle(context, x0 - 0.5, y - 0.5, w, h);
    cairo_fill(context);
    setRgb(context, bevel.highlight);
    cairo_rectangle(context, x0 + 0.5, y + 0.5, w - 2, h - 2);
    cairo_fill(context);
    setRgb(context, m_colour);
    cairo_rectangle(context, x0 + 1.5, y + 1.5, w - 4, h - 4);
    cairo_fill(context);
}

void RO_ActivityBar::doDrawLighten(cairo_t* context) const
{
    doDrawIgnored(context);
}

void RO_ActivityBar::doDrawDarken(cairo_t* context) const
{
    doDrawIgnored(context);
}

// Traces all spans as one closed path: along the top from left to right, then back along the
// bottom. The four arguments pull the sides inwards, necks included. With spans 0 to 10 and 15 to
// 25, y 0, height 20 and no insets, the top drops to 4 between 10 and 15 and the bottom rises to
// 16 there. A single span gives a plain rectangle.
void RO_ActivityBar::neckOutline(cairo_t* context, double l, double r, double t, double b) const
{
    double const y = m_y, h = m_height;
    double const neckTop = std::round(y + h / 5 + t);
    double const neckBottom = std::round(y + 4 * h / 5 - b);
    std::size_t const n = m_spans.size();
    for (std::size_t i = 0; i < n; ++i) {
        double const s = std::get<0>(m_spans[i]), w = std::get<1>(m_spans[i]);
        if (i == 0)
            cairo_move_to(context, s + l, y + t);
        else
            cairo_line_to(context, s + l, y + t);
        cairo_line_to(context, s + w - r, y + t);
        if (i + 1 < n) {
            cairo_line_to(context, s + w - r, neckTop);
            cairo_line_to(context, std::get<0>(m_spans[i + 1]) + l, neckTop);
        }
    }
    // The index is unsigned, so it is tested before it is decremented; the body sees n - 1 down to
    // 0.
    for (std::size_t k = n; k-- > 0;) {
        double const s = std::get<0>(m_spans[k]), w = std::get<1>(m_spans[k]);
        cairo_line_to(context, s + w - r, y + h - b);
        cairo_line_to(context, s + l, y + h - b);
        if (k > 0) {
            cairo_line_to(context, s + l, neckBottom);
            cairo_line_to(context, std::get<0>(m_spans[k - 1]) + std::get<1>(m_spans[k - 1]) - r, neckBottom);
        }
    }
    cairo_close_path(context);
}

// Each pass has its own save and restore, so the shifts do not add up. For a span from 10 to 30
// the dark line covers 9 to 10 and 29 to 30, the highlight 10 to 11 and 28 to 29, and the fill 11
// to 28, so the three meet without overlapping.
void RO_ActivityBar::doDrawNecking(cairo_t* context) const
{
    if (m_spans.empty())
        return;
    BevelColours const bevel = bevel_colours(m_colour);
    cairo_save(context);
    cairo_translate(context, -0.5, -0.5);
    neckOutline(context, 0, 0, 0, 0);
    cairo_set_line_width(context, 1);
    setRgb(context, bevel.darker);
    cairo_stroke(context);
    cairo_restore(context);

    cairo_save(context);
    cairo_translate(context, -0.5, -0.5);
    neckOutline(context, 1, 1, 1, 1);
    cairo_set_line_width(context, 1);
    setRgb(context, bevel.highlight);
    cairo_stroke(context);
    cairo_restore(context);

    cairo_save(context);
    cairo_translate(context, -1, -1);
    neckOutline(context, 2, 1, 2, 1);
    setRgb(context, m_colour);
    cairo_fill(context);
    cairo_restore(context);
}

// ---- End marks

RO_ActivityEndpoint::RO_ActivityEndpoint(cairo_t* context, BarDrawingInfo::EndpointInfo const& endpoint,
                                         wxRect const& rect, int layer)
    : RenderOperation(context, layer), m_endpoint(endpoint), m_rect(rect)
{
}

void RO_ActivityEndpoint::doDraw(cairo_t* context)
{
    if (m_endpoint.getType() == BarDrawingInfo::EndpointInfo::EndpointType::Vector)
        drawVectorEndpoint(context);
}

void RO_ActivityEndpoint::drawBitmapEndpoint(cairo_t*) const {}

void RO_ActivityEndpoint::drawVectorEndpoint(cairo_t* context) const
{
    using Shape = BarDrawingInfo::EndpointInfo::VectorShape;
    wxBrush const* brush = m_endpoint.getVectorBrush();
    wxColour const base = brush != nullptr && brush->IsOk() ? brush->GetColour() : wxColour(0, 0, 0);
    BevelColours const bevel = bevel_colours(base);
    // Painted in this order, largest first; the loops below shrink the shape with i. The outer rim
    // is the shadow, darker than the rim of a bar.
    wxColour const fills[] = {bevel.shadow, bevel.highlight, base};

    cairo_translate(context, 0.5, 0.5);
    double const w = m_endpoint.getSize().GetWidth(), h = m_endpoint.getSize().GetHeight();
    double const cx = m_rect.x + m_rect.width / 2.0, cy = m_rect.y + m_rect.height / 2.0;
    // The mark is centred on the rectangle but keeps the endpoint's own size; its corner is
    // rounded to a whole unit, so a width of 9 about 20 starts at 16.
    double const left = std::trunc(cx - w / 2 + 0.5), top = std::trunc(cy - h / 2 + 0.5);
    switch (m_endpoint.getVectorShape()) {
    case Shape::Rectangle:
        for (int i = 0; i < 3; ++i) {
            setRgb(context, fills[i]);
            cairo_rectangle(context, left - 0.5 + i, top - 0.5 + i, w - 2 * i, h - 2 * i);
            cairo_fill(context);
        }
        break;
    case Shape::Circle: {
        // The height alone sets the radius.
        double const rho = h / 2;
        cairo_translate(context, left + rho, top + rho);
        for (int i = 0; i < 3; ++i) {
            setRgb(context, fills[i]);
            cairo_arc(context, 0, 0, rho - i, 0, 2 * kPi);
            cairo_fill(context);
        }
        break;
    }
    case Shape::Triangle:
    case Shape::InvertedTriangle: {
        // With y growing downwards, a sign of 1 puts the apex above the centre and -1 below it.
        double const sign = m_endpoint.getVectorShape() == Shape::Triangle ? 1.0 : -1.0;
        // The side of an equilateral triangle as tall as the mark: a height of 13 gives 15.
        double const side = std::trunc(h / kSin60 + 0.5);
        for (int i = 0; i < 3; ++i) {
            double const half = (side - 3 * i) / 2;
            // R is the distance from centre to corner, and the base lies R / 2 beyond the centre,
            // so the three triangles share one centre. Sides of 15, 12 and 9 give R of 8.66, 6.93
            // and 5.20.
            double const R = half / kSin60;
            setRgb(context, fills[i]);
            cairo_move_to(context, cx, cy - sign * R);
            cairo_line_to(context, cx + half, cy + sign * R / 2);
            cairo_line_to(context, cx - half, cy + sign * R / 2);
            cairo_close_path(context);
            cairo_fill(context);
        }
        break;
    }
    }
}
