#include "visualizer/relationshiproutes.h"

#include <vector>

#include <gtest/gtest.h>
#include <wx/pen.h>

#include "tests/visualizer/canvas.h"
#include "visualizer/renderoperations.h"

namespace {

wxPen const* pen(wxColour const& colour, wxPenStyle style)
{
    return wxThePenList->FindOrCreatePen(colour, 2, style);
}

void draw(Canvas& canvas, std::vector<RelationshipSegment> const& segments)
{
    for (RelationshipSegment const& s : segments)
        RO_Line(canvas.cr(), s.x1, s.y1, s.x2, s.y2, s.layer, s.pen, s.dashStart).draw(canvas.cr());
}

// Pieces of relationship lines in one opaque ink per line, joined, draw the pixels the pieces draw one by
// one, on the whole canvas and in a strip of it; pieces that share a line and a grid of dashes become one
// run.
TEST(JoinedRelationshipSegments, DrawThePixelsOfTheirPieces)
{
    wxPen const* const grey = pen(wxColour(180, 180, 180), wxPENSTYLE_SOLID);
    wxPen const* const red = pen(wxColour(213, 95, 74), wxPENSTYLE_SOLID);
    wxPen const* const dotted = pen(wxColour(180, 180, 180), wxPENSTYLE_DOT);
    wxPen const* const dashed = pen(wxColour(20, 40, 200), wxPENSTYLE_LONG_DASH);
    struct Case {
        char const* name;
        std::vector<RelationshipSegment> pieces;
        std::size_t runs;
    } const cases[] = {
        {"overlapping and touching solid pieces, both ways",
         {{40, 10, 40, 60, grey, 341}, {40, 90, 40, 30, grey, 341}, {40, 90, 40, 110, grey, 341}},
         1},
        {"a gap between solid pieces", {{40, 10, 40, 30, grey, 341}, {40, 31, 40, 60, grey, 341}}, 2},
        {"snapped to the same pixels",
         {{40.3, 10, 40.3, 60, grey, 341}, {39.8, 50, 39.8, 100, grey, 341}},
         1},
        {"another ink or layer is never joined",
         {{40, 10, 40, 60, grey, 341}, {40, 20, 40, 90, red, 341}, {40, 30, 40, 100, grey, 342}},
         3},
        {"dots on one grid, drawn both ways",
         {{70, 3, 70, 51, dotted, 342}, {70, 97, 70, 40, dotted, 342}, {70, 95, 70, 115, dotted, 342}},
         1},
        {"dots on two grids", {{70, 3, 70, 51, dotted, 342}, {70, 5, 70, 90, dotted, 342}}, 2},
        {"long dashes across, one grid", {{5, 50, 101, 50, dashed, 342}, {183, 50, 77, 50, dashed, 342}}, 1},
        {"rows and columns apart", {{5, 50, 101, 50, grey, 341}, {5, 52, 101, 52, grey, 341}}, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RelationshipSegment> joined = c.pieces;
        join_relationship_segments(joined);
        EXPECT_EQ(joined.size(), c.runs);
        for (bool strip : {false, true}) {
            Canvas apart, together;
            for (Canvas* canvas : {&apart, &together}) {
                if (strip) {
                    cairo_rectangle(canvas->cr(), 0, 47, 200, 9);
                    cairo_clip(canvas->cr());
                }
            }
            draw(apart, c.pieces);
            draw(together, joined);
            EXPECT_TRUE(samePixels(apart, together)) << (strip ? "in a strip" : "whole");
        }
    }
}

// Kept ink answers for the rows its runs and arrowheads can reach, in the order it was kept.
TEST(RelationshipRoutes, KeptInkIsFoundByTheRowsItReaches)
{
    wxPen const* const grey = pen(wxColour(180, 180, 180), wxPENSTYLE_SOLID);
    RelationshipRoutes routes;
    EXPECT_FALSE(routes.holdsInk(0, 100));
    routes.keepInk(
        {{10, 0, 10, 500, grey, 341}, {10, 200, 90, 200, grey, 341}, {50, 700, 50, 600, grey, 341}},
        {{10, 50, 650, 645, grey, nullptr, 341}}, 0, 100);
    EXPECT_TRUE(routes.holdsInk(0, 100));
    EXPECT_FALSE(routes.holdsInk(15, 115));
    std::vector<std::uint32_t> ids;
    routes.runsReaching(198, 199, ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1}));
    ids.clear();
    routes.runsReaching(503, 520, ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0}));
    ids.clear();
    routes.arrowsReaching(652, 660, ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{0}));
    ids.clear();
    routes.arrowsReaching(660, 700, ids);
    EXPECT_TRUE(ids.empty());
    routes.follow(7);
    EXPECT_FALSE(routes.holdsInk(0, 100));
}

// The columns of the lines, kept by number, answer which lines reach other columns, ascending and ends
// included, for as long as the routes are kept: a change of the lines forgets them with the routes.
TEST(RelationshipRoutes, KeptEndsAnswerWhichLinesReachTheColumns)
{
    RelationshipRoutes routes;
    EXPECT_FALSE(routes.holdsEnds());
    // Line 9 runs back from 400 to 100; line 4 is a point at 250.
    routes.keepEnds({{100, 400, 9}, {0, 50, 2}, {250, 250, 4}, {300, 900, 7}});
    EXPECT_TRUE(routes.holdsEnds());
    struct Case {
        double left, right;
        std::vector<std::uint32_t> ids;
    } const cases[] = {
        {0, 1000, {2, 4, 7, 9}}, {50, 50, {2}},   {51, 99, {}},        {250, 260, {4, 9}},
        {400, 400, {7, 9}},      {901, 2000, {}}, {-100, -1, {}},
    };
    for (Case const& c : cases) {
        std::vector<std::uint32_t> ids;
        routes.endsReaching(c.left, c.right, ids);
        EXPECT_EQ(ids, c.ids) << c.left << " to " << c.right;
    }
    // The lines reaching some rows, kept for those rows alone.
    EXPECT_EQ(routes.rowsReached(10, 90), nullptr);
    routes.keepRowsReached(10, 90, {3, 5});
    ASSERT_NE(routes.rowsReached(10, 90), nullptr);
    EXPECT_EQ(*routes.rowsReached(10, 90), (std::vector<std::uint32_t>{3, 5}));
    EXPECT_EQ(routes.rowsReached(10, 91), nullptr);
    routes.follow(3);
    EXPECT_FALSE(routes.holdsEnds());
    EXPECT_EQ(routes.rowsReached(10, 90), nullptr);
    std::vector<std::uint32_t> ids;
    routes.endsReaching(0, 1000, ids);
    EXPECT_TRUE(ids.empty());
}

} // namespace
