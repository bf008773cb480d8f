#pragma once

// Render operations: small values, each one deferred cairo drawing step. Painters construct them into the
// visualizer's pools while queueing; the visualizer sorts them by layer and draws them. Pens, brushes, font
// faces and surfaces are borrowed (the toolkit's lists and the scene library's font cache own them).

#include <cairo.h>

#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "layout/geometry.h"
#include "style/cairoimage.h"

class wxBrush;
class wxFont;
class wxPen;

// For the operations that draw arcs and triangles: the circle's constant, and the sine of 60 degrees (an
// equilateral triangle's height over its side).
constexpr double kPi = 3.14159265358979323846;
constexpr double kSin60 = 0.8660254037844386;

class RenderOperation {
public:
    RenderOperation(cairo_t* context, int layer) : m_context(context), m_layer(layer) {}

    // On a fresh path inside save and restore, so that no operation sees another's state.
    void draw(cairo_t* context);
    int layer() const { return m_layer; }

    // The cached extents of the text in the face at the pixel size. The cache is bounded: it is emptied when
    // it grows past its limit, so the record is returned by value.
    static cairo_text_extents_t measureString(wxString const& text, cairo_font_face_t* face, double size,
                                              cairo_t* context);
    // Width and height of the text in the font at its point size x 4/3.
    static std::pair<double, double> measureString(wxString const& text, wxFont const* font, cairo_t* context);
    // The pixel size text operations draw a font at: its point size x 4/3, rounded.
    static double pixelSize(wxFont const* font);

protected:
    ~RenderOperation() = default;
    virtual void doDraw(cairo_t* context) = 0;

    cairo_t* m_context;
    int m_layer;
};

// Higher layers first.
bool RO_GreaterThan(RenderOperation const* a, RenderOperation const* b);

class RO_Line final : public RenderOperation {
public:
    // A dashed line's dashes are counted from its first point, or, with a dash start, up the line's axis from
    // that place, whichever way the line runs, so that pieces of one line drawn apart keep the dashes the
    // whole line has.
    RO_Line(cairo_t* context, double x1, double y1, double x2, double y2, int layer, wxPen const* pen,
            double dashStart = std::numeric_limits<double>::quiet_NaN());
    double m_x1, m_y1, m_x2, m_y2;
    wxPen const* m_pen;
    double m_dashStart;

private:
    void doDraw(cairo_t* context) override;
};

// Lines of one pen drawn as one. Where every line is axis-parallel on whole pixels in an opaque solid, dotted
// or dashed pen, they are written into one mask and the pen's colour painted through it, which gives the
// pixels of drawing them one by one; otherwise they are drawn one by one. Hundreds of relationship lines
// crossing a strip of the chart cost one mask instead of hundreds of cairo strokes.
class RO_Lines final : public RenderOperation {
public:
    struct Line {
        double x1, y1, x2, y2;
        // As RO_Line's.
        double dashStart;
    };
    RO_Lines(cairo_t* context, int layer, wxPen const* pen) : RenderOperation(context, layer), m_pen(pen) {}
    void add(Line const& line) { m_lines.push_back(line); }
    wxPen const* m_pen;
    std::vector<Line> m_lines;

private:
    void doDraw(cairo_t* context) override;
    bool drawMasked(cairo_t* context) const;
};

class RO_Rectangle : public RenderOperation {
public:
    RO_Rectangle(cairo_t* context, dpoint origin, dsize size, int layer, wxPen const* pen, wxBrush const* brush);
    RO_Rectangle(cairo_t* context, drect rect, int layer, wxPen const* pen, wxBrush const* brush);
    double m_x, m_y, m_width, m_height;
    wxPen const* m_pen;
    wxBrush const* m_brush;

protected:
    void doDraw(cairo_t* context) override;
};

class RO_RoundedRectangle final : public RO_Rectangle {
public:
    RO_RoundedRectangle(cairo_t* context, dpoint origin, dsize size, double radius, int layer, wxPen const* pen,
                        wxBrush const* brush);
    double m_radius;

private:
    void doDraw(cairo_t* context) override;
};

class RO_Text : public RenderOperation {
public:
    RO_Text(cairo_t* context, double x, double y, wxString const& text, int layer, wxColour const& colour,
            wxFont const* font);
    double m_x, m_y;
    wxString m_text;
    wxColour m_colour;
    cairo_font_face_t* m_face;
    double m_size;

protected:
    void doDraw(cairo_t* context) override;
    void applyFont(cairo_t* context) const;
};

class RO_RotatedText final : public RO_Text {
public:
    RO_RotatedText(cairo_t* context, double x, double y, double angle, wxString const& text, int layer,
                   wxColour const& colour, wxFont const* font);
    double m_angle;

private:
    void doDraw(cairo_t* context) override;
};

class RO_ClippedText final : public RO_Text {
public:
    RO_ClippedText(cairo_t* context, double x, double y, double width, double height, wxString const& text,
                   int layer, long alignment, wxColour const& colour, wxFont const* font);
    double m_width, m_height;
    long m_alignment;

private:
    void doDraw(cairo_t* context) override;
};

// Text flowed through rectangles in turn; what does not fit the last one ends in "...".
class RO_RegionsText final : public RO_Text {
public:
    RO_RegionsText(cairo_t* context, wxString const& text, std::vector<wxRect> const& regions, int layer,
                   wxColour const& colour, wxFont const* font);
    std::vector<wxRect> m_regions;

private:
    void doDraw(cairo_t* context) override;
};

class RO_Circle final : public RenderOperation {
public:
    // (x, y) is the top-left corner of the circle's bounding square.
    RO_Circle(cairo_t* context, double x, double y, double radius, int layer, wxPen const* pen,
              wxBrush const* brush);
    double m_x, m_y, m_radius;
    wxPen const* m_pen;
    wxBrush const* m_brush;

private:
    void doDraw(cairo_t* context) override;
};

class RO_Triangle final : public RenderOperation {
public:
    RO_Triangle(cairo_t* context, double x1, double y1, double x2, double y2, double x3, double y3, int layer,
                wxPen const* pen, wxBrush const* brush);
    // Equilateral, apex up, centred on its centroid.
    RO_Triangle(cairo_t* context, double cx, double cy, double side, int layer, wxPen const* pen,
                wxBrush const* brush);
    // The same turned by the angle in degrees, each offset rounded to whole units.
    RO_Triangle(cairo_t* context, double cx, double cy, double side, double angle, int layer, wxPen const* pen,
                wxBrush const* brush);
    double m_x1, m_y1, m_x2, m_y2, m_x3, m_y3;
    wxPen const* m_pen;
    wxBrush const* m_brush;

private:
    void doDraw(cairo_t* context) override;
};

// A surface painted at its own pixel size and cut off at the rectangle; never scaled.
class RO_Image final : public RenderOperation {
public:
    RO_Image(cairo_t* context, cairo_surface_t* image, double x, double y, double width, double height,
             int layer);
    RO_Image(cairo_t* context, cairo_surface_t* image, drect rect, int layer);
    double m_x, m_y, m_width, m_height;
    cairo_surface_t* m_image;

private:
    void doDraw(cairo_t* context) override;
};

// The number of texts the shared extent cache holds; it starts over past its bound.
std::size_t extent_cache_size();

// ---- Text helpers

struct word_wrap_t {
    std::vector<wxString> lines;
    // The width asked for, not the widest line's.
    double width = 0.0;
    double height = 0.0;
};

// The words of a text: separated by blanks, tabs and line ends; empty words dropped.
std::vector<wxString> split_words(wxString const& text);
word_wrap_t word_wrap(wxString const& text, double maxWidth, cairo_t* context, cairo_font_face_t* face,
                      double size);
void draw_word_wrapped(word_wrap_t const& wrap, std::tuple<double, double> const& origin, cairo_t* context,
                       cairo_font_face_t* face, double size);

// A rectangle filled with the brush, then outlined with the pen on whole pixels (RO_Rectangle's drawing).
void draw_rectangle(cairo_t* context, double x, double y, double width, double height, wxPen const* pen,
                    wxBrush const* brush);
// An RO_Line's drawing, on the context as it stands.
void draw_line(cairo_t* context, double x1, double y1, double x2, double y2, wxPen const* pen,
               double dashStart = std::numeric_limits<double>::quiet_NaN());
// The dash and the gap of a pen whose pattern is one of each (both 0 for a solid pen): its dashes then lie on
// one grid along a line. False for any other pattern.
bool pen_dash_grid(wxPen const* pen, int& on, int& off);
// Colour, width and dash pattern of the pen; caps and joins stay cairo's.
void apply_wxpen_to_cairo(wxPen const* pen, cairo_t* context);
void set_source_colour(cairo_t* context, wxColour const& colour);
// trunc(c + 0.5), less a half for odd widths: odd lines on pixel centres, even ones on pixel edges.
double snap_to_pixel(double c, int width);
// Null, the null pen and the stock transparent pen draw no outline; likewise for fills.
bool draws_outline(wxPen const* pen);
bool draws_fill(wxBrush const* brush);
