#pragma once

// The centre bar and the end marks of an activity, with the bevelled look both share: a dark rim, a light
// inner rim and the base colour inside.

#include <tuple>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "style/bardrawinginfo.h"
#include "visualizer/renderoperations.h"

class RO_ActivityBar final : public RenderOperation {
public:
    using Spans = std::vector<std::tuple<double, double>>;

    RO_ActivityBar(cairo_t* context, BarDrawingInfo::BarInfo const& info, double x, double y, double width,
                   double height, int layer);
    RO_ActivityBar(cairo_t* context, BarDrawingInfo::BarInfo const& info, Spans const& spans, double y,
                   double height, int layer);

    wxColour m_colour;
    BarDrawingInfo::BarInfo::NonWorkBehavior m_nonWork;
    Spans m_spans;
    double m_y;
    double m_height;

private:
    void doDraw(cairo_t* context) override;
    void doDrawIgnored(cairo_t* context) const;
    void doDrawNecking(cairo_t* context) const;
    // Lighten and darken show the bar as ignored does: one continuous bar across the non-work gaps.
    void doDrawLighten(cairo_t* context) const;
    void doDrawDarken(cairo_t* context) const;
    void neckOutline(cairo_t* context, double left, double right, double top, double bottom) const;
};

class RO_ActivityEndpoint final : public RenderOperation {
public:
    RO_ActivityEndpoint(cairo_t* context, BarDrawingInfo::EndpointInfo const& endpoint, wxRect const& rect,
                        int layer);

    BarDrawingInfo::EndpointInfo m_endpoint;
    wxRect m_rect;

private:
    void doDraw(cairo_t* context) override;
    void drawVectorEndpoint(cairo_t* context) const;
    // Bitmap and text marks have no picture or text of their own in a style, so they show nothing.
    void drawBitmapEndpoint(cairo_t* context) const;
};

// The bevel colours of a base colour, all opaque, each channel 0 to 255.
struct BevelColours {
    wxColour darker;
    wxColour lighter;
    wxColour highlight;
    wxColour shadow;
};
BevelColours bevel_colours(wxColour const& base);
