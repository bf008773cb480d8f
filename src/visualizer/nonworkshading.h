#pragma once

// The non-work shading of bar-chart rows: every non-work unit of a row filled and outlined as a rectangle of
// its own. A page holds a thousand and more such units, and drawing each as a rectangle operation cost more
// than half of the page; one operation draws the units of consecutive rows instead, with the same pixels.

#include <cstddef>
#include <vector>

#include "visualizer/renderoperations.h"

// The shaded units of the rows one pass queues, in queueing order. The visualizer keeps one record and
// empties it after each pass, so that its room is reused from page to page.
struct NonWorkUnits {
    // A unit's left and right edges in the row's user units.
    struct Unit {
        double left;
        double right;
        bool operator==(Unit const& o) const { return left == o.left && right == o.right; }
    };
    // A row's units are units[first, last), left to right; rows of one calendar share them.
    struct Row {
        double top;
        double height;
        std::size_t first;
        std::size_t last;
    };
    std::vector<Unit> units;
    std::vector<Row> rows;

    void clear()
    {
        units.clear();
        rows.clear();
    }
};

// Rows [m_firstRow, m_lastRow) of a record, which must outlive the drawing. Each unit looks as an
// RO_Rectangle of the pen and brush would, drawn unit by unit and row by row. Where every edge falls on a
// device pixel, the pen is solid, opaque and one pixel wide and the rows run down the page without
// overlapping, those rectangles leave the union of their fills under the union of their outlines: the units
// are then drawn as two such unions, adjacent units and rows joined, instead of one by one.
class RO_NonWorkShading final : public RenderOperation {
public:
    RO_NonWorkShading(cairo_t* context, NonWorkUnits const& record, std::size_t firstRow, int layer,
                      wxPen const* pen, wxBrush const* brush);
    NonWorkUnits const* m_record;
    std::size_t m_firstRow;
    std::size_t m_lastRow;
    wxPen const* m_pen;
    wxBrush const* m_brush;

    // The units drawn joined; false, having drawn nothing, when joining them could change a pixel.
    bool drawJoined(cairo_t* context) const;

private:
    void doDraw(cairo_t* context) override;
};
