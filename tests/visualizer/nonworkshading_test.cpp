/*
 * Compares the shading that RO_NonWorkShading draws for a range of rows with a reference made of
 * one RO_Rectangle per unit. Rows builds the record, in which rows refer to their units by index;
 * a Case gives the rows, pen, brush and drawing context; and prepare sets that context up alike on
 * every canvas of the case. The pixels must agree in each case, whether or not drawJoined reports
 * that it could take it. A second test checks that a shading keeps to its own rows.
 */
#include "visualizer/nonworkshading.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/pen.h>

#include "tests/visualizer/canvas.h"

namespace {

using Unit = NonWorkUnits::Unit;
using Row = NonWorkUnits::Row;

// The pen list owns the pen and hands out the same one for the same values, so callers keep the
// plain pointer and never delete it.
wxPen const* shadingPen(wxColour const& colour, int width = 1)
{
    return wxThePenList->FindOrCreatePen(colour, width, wxPENSTYLE_SOLID);
}

wxBrush const* shadingBrush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

// Units of one calendar: two runs of touching units and a unit one pixel after the second run; units of
// another calendar; the first ones off whole pixels.
std::vector<Unit> const kWeekends = {{10, 16}, {16, 22}, {40, 46}, {46, 52}, {53, 59}, {88, 94}, {94, 100}};
std::vector<Unit> const kOther = {{10, 16}, {28, 34}, {34, 40}};
std::vector<Unit> const kFractional = {{10.5, 16.25}, {16.25, 22}, {40, 45.75}};

// Rows in the record of their units: each unit list appended once and shared by its rows.
struct Rows {
    struct RowShape {
        double top, height;
        std::vector<Unit> const* units;
    };
    explicit Rows(std::vector<RowShape> const& shapes)
    {
        // Lists are recognised by address, not by content. For the page below, the seven units of
        // kWeekends take indexes 0 to 6 and the three of kOther 7 to 9, so the kOther row gets
        // first 7 and last 10, and all other rows share 0 and 7.
        std::vector<std::pair<std::vector<Unit> const*, std::size_t>> placed;
        for (RowShape const& shape : shapes) {
            std::size_t first = record.units.size();
            auto const found = std::find_if(placed.begin(), placed.end(),
                                            [&](auto const& p) { return p.first == shape.units; });
            if (found != placed.end()) {
                first = found->second;
            } else {
                record.units.insert(record.units.end(), shape.units->begin(), shape.units->end());
                placed.emplace_back(shape.units, first);
            }
            // The range is half open: last is one past the row's final unit.
            record.rows.push_back({shape.top, shape.height, first, first + shape.units->size()});
        }
    }
    NonWorkUnits record;
};

struct Case {
    char const* what;
    std::vector<Rows::RowShape> rows;
    wxPen const* pen;
    wxBrush const* brush;
    // The context: a clip (none without a width), then a zoom and a shift of the user units.
    double clipX, clipY, clipWidth, clipHeight;
    // The shift is applied inside the zoom, so a shift of -20 at zoom 2 moves the drawing by 40
    // pixels.
    double zoom, shiftX, shiftY;
    // What drawJoined must return for this case. False does not excuse draw from matching the
    // reference.
    bool joined;
    // A round clip inside the rectangle.
    bool round = false;
};

void prepare(Canvas& canvas, Case const& c)
{
    // The clip is set before the zoom and shift, which keeps its numbers in canvas pixels. Cairo
    // intersects successive clips, so the round one could only narrow this one further.
    if (c.clipWidth > 0) {
        cairo_rectangle(canvas.cr(), c.clipX, c.clipY, c.clipWidth, c.clipHeight);
        cairo_clip(canvas.cr());
    }
    if (c.round) {
        cairo_arc(canvas.cr(), 60, 60, 40, 0, 2 * M_PI);
        cairo_clip(canvas.cr());
    }
    cairo_scale(canvas.cr(), c.zoom, c.zoom);
    cairo_translate(canvas.cr(), c.shiftX, c.shiftY);
}

TEST(RO_NonWorkShading, DrawsTheRectanglesOfItsUnitsPixelForPixel)
{
    wxColour const border(200, 200, 200), fill(238, 238, 238);
    std::vector<Rows::RowShape> const page = {
        // Three touching rows of one calendar, a row after a gap, a row of another calendar, a shorter row.
        {20, 15, &kWeekends}, {35, 15, &kWeekends}, {50, 15, &kWeekends},
        {67, 10, &kWeekends}, {77, 12, &kOther},    {89, 8, &kWeekends},
    };
    // The lower row comes first here. The rows touch as on the page, but their tops descend, and
    // drawJoined is expected to decline them.
    std::vector<Rows::RowShape> const upwards = {{50, 15, &kWeekends}, {35, 15, &kWeekends}};
    std::vector<Rows::RowShape> const fractional = {{20, 15, &kFractional}, {35, 15, &kFractional}};
    Case const cases[] = {
        {"whole pixels", page, shadingPen(border), shadingBrush(fill), 0, 0, 200, 120, 1, 0, 0, true},
        {"shifted by whole pixels", page, shadingPen(border), shadingBrush(fill), 5, 3, 150, 100, 1, -3, 7, true},
        {"shifted by half a pixel", page, shadingPen(border), shadingBrush(fill), 0, 0, 200, 120, 1, 0.5, 0, false},
        {"zoomed", page, shadingPen(border), shadingBrush(fill), 0, 0, 200, 120, 2, -20, -30, false},
        {"no clip", page, shadingPen(border), shadingBrush(fill), 0, 0, 0, 0, 1, 0, 0, true},
        {"round clip", page, shadingPen(border), shadingBrush(fill), 0, 0, 0, 0, 1, 0, 0, false, true},
        {"clip off whole pixels", page, shadingPen(border), shadingBrush(fill), 10.5, 0, 100, 120, 1, 0, 0, false},
        {"units off whole pixels", fractional, shadingPen(border), shadingBrush(fill), 0, 0, 200, 120, 1, 0, 0, false},
        {"rows drawn upwards", upwards, shadingPen(border), shadingBrush(fill), 0, 0, 200, 120, 1, 0, 0, false},
        {"no outline", page, wxTRANSPARENT_PEN, shadingBrush(fill), 0, 0, 200, 120, 1, 0, 0, true},
        {"no fill", page, shadingPen(border), wxTRANSPARENT_BRUSH, 0, 0, 200, 120, 1, 0, 0, true},
        {"translucent fill", page, shadingPen(border), shadingBrush(wxColour(0, 0, 255, 90)), 0, 0, 200, 120, 1, 0, 0,
         true},
        {"translucent outline", page, shadingPen(wxColour(255, 0, 0, 90)), shadingBrush(fill), 0, 0, 200, 120, 1, 0, 0,
         false},
        {"wide outline", page, shadingPen(border, 2), shadingBrush(fill), 0, 0, 200, 120, 1, 0, 0, false},
    };
    for (Case const& c : cases) {
        Rows const rows(c.rows);
        // The probe canvas takes whatever drawJoined paints, so that calling it separately cannot
        // disturb the two canvases being compared.
        Canvas expected, drawn, probe;
        for (Canvas* canvas : {&expected, &drawn, &probe})
            prepare(*canvas, c);
        // The reference draws unit by unit in row order, so where neighbouring rectangles meet,
        // the later one lies on top. The shading has to reproduce that as well.
        for (Row const& row : rows.record.rows) {
            for (std::size_t u = row.first; u < row.last; ++u) {
                Unit const& unit = rows.record.units[u];
                RO_Rectangle(expected.cr(), drect{unit.left, row.top, unit.right - unit.left, row.height},
                             560, c.pen, c.brush)
                    .draw(expected.cr());
            }
        }
        RO_NonWorkShading shading(drawn.cr(), rows.record, 0, 560, c.pen, c.brush);
        // A new shading covers just the row it was given, as the next test relies on. Moving
        // m_lastRow to one past the final row makes it cover them all.
        shading.m_lastRow = rows.record.rows.size();
        shading.draw(drawn.cr());
        EXPECT_TRUE(samePixels(expected, drawn)) << c.what;
        EXPECT_EQ(c.joined, shading.drawJoined(probe.cr())) << c.what;
    }
}

TEST(RO_NonWorkShading, DrawsOnlyItsOwnRows)
{
    // The rows span y 20 to 35, 35 to 50 and 50 to 65. Column 20 is inside the kWeekends unit from
    // 16 to 22 but in none of kOther, so white at (20, 25) and (20, 55) means the outer rows were
    // not drawn; (30, 40) is in the kOther unit from 28 to 34.
    Rows const rows({{20, 15, &kWeekends}, {35, 15, &kOther}, {50, 15, &kWeekends}});
    Canvas canvas;
    RO_NonWorkShading middle(canvas.cr(), rows.record, 1, 560, shadingPen(wxColour(0, 0, 0)),
                             shadingBrush(wxColour(0, 0, 255)));
    middle.draw(canvas.cr());
    EXPECT_TRUE(canvas.is(30, 40, 0, 0, 255)) << "a unit of the middle row";
    EXPECT_TRUE(canvas.white(20, 40)) << "work time of the middle row";
    EXPECT_TRUE(canvas.white(20, 25)) << "the first row";
    EXPECT_TRUE(canvas.white(20, 55)) << "the last row";
}

} // namespace
