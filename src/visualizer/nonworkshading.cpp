#include "visualizer/nonworkshading.h"

#include <algorithm>
#include <cmath>

#include <wx/brush.h>
#include <wx/pen.h>

namespace {

bool whole(double v)
{
    return v == std::trunc(v);
}

bool wholePixelRectangles(cairo_t* context)
{
    cairo_rectangle_list_t* const clip = cairo_copy_clip_rectangle_list(context);
    bool aligned = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; aligned && i < clip->num_rectangles; ++i) {
        cairo_rectangle_t const& r = clip->rectangles[i];
        aligned = whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
    }
    cairo_rectangle_list_destroy(clip);
    return aligned;
}

// Cairo gives no rectangles for a context without a clip, as for a clip of any shape; cut to a rectangle of
// whole pixels around all it can draw, the first becomes that rectangle and the second keeps its shape.
bool wholePixelClip(cairo_t* context)
{
    if (wholePixelRectangles(context))
        return true;
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context, &left, &top, &right, &bottom);
    cairo_save(context);
    cairo_new_path(context);
    cairo_rectangle(context, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                    std::ceil(bottom) - std::floor(top));
    cairo_clip(context);
    bool const aligned = wholePixelRectangles(context);
    cairo_restore(context);
    return aligned;
}

// Device pixels are user units shifted by whole pixels, on a raster surface (a vector surface's output is not
// pixels, and joining its shapes would change what it records), and the clip is made of whole pixels: a
// partly covered pixel would take an outline drawn twice differently from one drawn once.
bool onWholePixels(cairo_t* context)
{
    cairo_surface_t* const target = cairo_get_target(context);
    cairo_surface_type_t const type = cairo_surface_get_type(target);
    if (type != CAIRO_SURFACE_TYPE_IMAGE && type != CAIRO_SURFACE_TYPE_XLIB && type != CAIRO_SURFACE_TYPE_XCB)
        return false;
    double scaleX = 0, scaleY = 0, offsetX = 0.5, offsetY = 0.5;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (scaleX != 1 || scaleY != 1 || !whole(offsetX) || !whole(offsetY))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(context, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !whole(m.x0) || !whole(m.y0))
        return false;
    return wholePixelClip(context);
}

using Unit = NonWorkUnits::Unit;
using Row = NonWorkUnits::Row;

bool sameUnits(NonWorkUnits const& record, Row const& a, Row const& b)
{
    return (a.first == b.first && a.last == b.last) ||
           std::equal(record.units.begin() + a.first, record.units.begin() + a.last,
                      record.units.begin() + b.first, record.units.begin() + b.last);
}

} // namespace

RO_NonWorkShading::RO_NonWorkShading(cairo_t* context, NonWorkUnits const& record, std::size_t firstRow,
                                     int layer, wxPen const* pen, wxBrush const* brush)
    : RenderOperation(context, layer), m_record(&record), m_firstRow(firstRow), m_lastRow(firstRow + 1),
      m_pen(pen), m_brush(brush)
{
}

void RO_NonWorkShading::doDraw(cairo_t* context)
{
    if (drawJoined(context))
        return;
    for (std::size_t r = m_firstRow; r < m_lastRow; ++r) {
        Row const& row = m_record->rows[r];
        for (std::size_t u = row.first; u < row.last; ++u) {
            Unit const& unit = m_record->units[u];
            draw_rectangle(context, unit.left, row.top, unit.right - unit.left, row.height, m_pen, m_brush);
        }
    }
}

// One by one, a unit's fill covers [left, right) x [top, bottom) and its one-pixel outline the pixels just
// inside its right and bottom edges and just outside its left and top ones. A later unit's fill, to the right
// of or below every earlier unit, never reaches an earlier outline, so the pixels are those of all fills
// followed by all outlines. Adjacent units of a row join into runs, and rows of equal units that touch into
// one block, whose outlines are the runs' edges and the rows' borders.
bool RO_NonWorkShading::drawJoined(cairo_t* context) const
{
    bool const fills = draws_fill(m_brush), outlines = draws_outline(m_pen);
    // An outline is stroked without the pen's dashes, in the context's join.
    if (outlines &&
        (m_pen->GetWidth() != 1 || m_pen->GetColour().Alpha() != wxALPHA_OPAQUE ||
         cairo_get_line_join(context) != CAIRO_LINE_JOIN_MITER || cairo_get_dash_count(context) != 0))
        return false;
    if (cairo_get_operator(context) != CAIRO_OPERATOR_OVER)
        return false;
    std::vector<Row> const& rows = m_record->rows;
    std::vector<Unit> const& units = m_record->units;
    for (std::size_t r = m_firstRow; r < m_lastRow; ++r) {
        Row const& row = rows[r];
        if (!whole(row.top) || !whole(row.height) || row.height < 1)
            return false;
        if (r > m_firstRow && row.top < rows[r - 1].top + rows[r - 1].height)
            return false;
        for (std::size_t u = row.first; u < row.last; ++u) {
            if (!whole(units[u].left) || !whole(units[u].right) || units[u].right - units[u].left < 1)
                return false;
            if (u > row.first && units[u].left < units[u - 1].right)
                return false;
        }
    }
    if (!onWholePixels(context))
        return false;

    // Each block is a run of touching rows of equal units: [first, last) of the rows.
    auto const forEachBlock = [&](auto&& draw) {
        for (std::size_t first = m_firstRow; first < m_lastRow;) {
            std::size_t last = first + 1;
            while (last < m_lastRow && rows[last].top == rows[last - 1].top + rows[last - 1].height &&
                   sameUnits(*m_record, rows[first], rows[last]))
                ++last;
            draw(first, last);
            first = last;
        }
    };
    // Each run is a stretch of touching units of a row: [first, last) of the units.
    auto const forEachRun = [&](Row const& row, auto&& draw) {
        for (std::size_t first = row.first; first < row.last;) {
            std::size_t last = first + 1;
            while (last < row.last && units[last].left == units[last - 1].right)
                ++last;
            draw(first, last);
            first = last;
        }
    };
    cairo_new_path(context);
    if (fills) {
        forEachBlock([&](std::size_t first, std::size_t last) {
            double const top = rows[first].top, bottom = rows[last - 1].top + rows[last - 1].height;
            forEachRun(rows[first], [&](std::size_t a, std::size_t b) {
                cairo_rectangle(context, units[a].left, top, units[b - 1].right - units[a].left,
                                bottom - top);
            });
        });
        set_source_colour(context, m_brush->GetColour());
        cairo_fill(context);
    }
    if (outlines) {
        forEachBlock([&](std::size_t first, std::size_t last) {
            double const top = rows[first].top, bottom = rows[last - 1].top + rows[last - 1].height;
            forEachRun(rows[first], [&](std::size_t a, std::size_t b) {
                double const left = units[a].left, right = units[b - 1].right;
                // The top border, then each row's bottom border.
                cairo_rectangle(context, left - 1, top - 1, right - left + 1, 1);
                for (std::size_t r = first; r < last; ++r)
                    cairo_rectangle(context, left - 1, rows[r].top + rows[r].height - 1, right - left + 1, 1);
                // The run's left edge, then each unit's right edge, down the whole block.
                cairo_rectangle(context, left - 1, top - 1, 1, bottom - top + 1);
                for (std::size_t u = a; u < b; ++u)
                    cairo_rectangle(context, units[u].right - 1, top - 1, 1, bottom - top + 1);
            });
        });
        set_source_colour(context, m_pen->GetColour());
        cairo_fill(context);
    }
    return true;
}
