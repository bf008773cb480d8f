#include "visualizer/relationshiproutes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/pen.h>

#include "tests/visualizer/canvas.h"
#include "visualizer/renderoperations.h"

namespace {

wxPen const* routePen(wxColour const& colour, wxPenStyle style)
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
    wxPen const* const grey = routePen(wxColour(180, 180, 180), wxPENSTYLE_SOLID);
    wxPen const* const red = routePen(wxColour(213, 95, 74), wxPENSTYLE_SOLID);
    wxPen const* const dotted = routePen(wxColour(180, 180, 180), wxPENSTYLE_DOT);
    wxPen const* const dashed = routePen(wxColour(20, 40, 200), wxPENSTYLE_LONG_DASH);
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

// The join as plainly written: every piece keyed by its ink, layer, axis, line and grid of dashes, sorted by
// that key, its lower end and its place, and the touching pieces of one key merged in that order.
std::vector<RelationshipSegment> plainJoin(std::vector<RelationshipSegment> const& segments)
{
    struct Piece {
        int layer = 0;
        unsigned long colour = 0;
        int style = 0, width = 0, axis = 2;
        double across = 0, phase = 0, low = 0, high = 0;
        std::size_t index = 0;
        double period = 0;
        auto key() const { return std::tie(layer, colour, style, width, axis, across, phase); }
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        RelationshipSegment const& s = segments[i];
        Piece piece;
        piece.layer = s.layer;
        piece.index = i;
        wxPen const* const p = s.pen;
        int on = 0, off = 0;
        if (p != nullptr && p->IsOk()) {
            wxColour const c = p->GetColour();
            piece.colour = (static_cast<unsigned long>(c.Alpha()) << 24) | (c.Red() << 16) | (c.Green() << 8) | c.Blue();
            piece.style = p->GetStyle();
            piece.width = p->GetWidth();
            bool const grid = pen_dash_grid(p, on, off);
            double const x1 = snap_to_pixel(s.x1, piece.width), y1 = snap_to_pixel(s.y1, piece.width);
            double const x2 = snap_to_pixel(s.x2, piece.width), y2 = snap_to_pixel(s.y2, piece.width);
            bool const vertical = x1 == x2 && y1 != y2, horizontal = y1 == y2 && x1 != x2;
            if ((vertical || horizontal) && grid && std::isnan(s.dashStart)) {
                piece.axis = vertical ? 0 : 1;
                piece.across = vertical ? x1 : y1;
                double const from = vertical ? y1 : x1, to = vertical ? y2 : x2;
                piece.low = std::min(from, to);
                piece.high = std::max(from, to);
                piece.period = on + off;
                if (piece.period > 0) {
                    piece.phase = std::fmod(to > from ? from : from - on, piece.period);
                    if (piece.phase < 0)
                        piece.phase += piece.period;
                }
            }
        }
        pieces.push_back(piece);
    }
    std::sort(pieces.begin(), pieces.end(), [](Piece const& a, Piece const& b) {
        if (a.key() != b.key())
            return a.key() < b.key();
        return std::tie(a.low, a.index) < std::tie(b.low, b.index);
    });
    std::vector<RelationshipSegment> joined;
    for (std::size_t i = 0; i < pieces.size();) {
        Piece const& first = pieces[i];
        if (first.axis == 2) {
            joined.push_back(segments[first.index]);
            ++i;
            continue;
        }
        double high = first.high;
        std::size_t j = i + 1;
        for (; j < pieces.size() && pieces[j].key() == first.key() && pieces[j].low <= high; ++j)
            high = std::max(high, pieces[j].high);
        RelationshipSegment run = segments[first.index];
        if (first.axis == 0) {
            run.x1 = run.x2 = first.across;
            run.y1 = first.low;
            run.y2 = high;
        } else {
            run.y1 = run.y2 = first.across;
            run.x1 = first.low;
            run.x2 = high;
        }
        if (first.period > 0)
            run.dashStart = first.phase;
        joined.push_back(run);
        i = j;
    }
    return joined;
}

// The join gives the runs of the plain join, in its order, on thousands of pieces of a few inks and layers
// crossing a few columns and rows as the lines of a long chart do: both ways, at half pixels, negative,
// dashed on many grids, diagonal, with pens of odd width and patterns that have no grid, and already joined.
TEST(JoinedRelationshipSegments, GiveThePlainJoinsRunsInItsOrder)
{
    wxPen const* const pens[] = {
        routePen(wxColour(180, 180, 180), wxPENSTYLE_SOLID),  routePen(wxColour(180, 180, 180), wxPENSTYLE_DOT),
        routePen(wxColour(213, 95, 74), wxPENSTYLE_SOLID),     routePen(wxColour(20, 40, 200), wxPENSTYLE_LONG_DASH),
        wxThePenList->FindOrCreatePen(wxColour(168, 57, 255), 1, wxPENSTYLE_SHORT_DASH),
        wxThePenList->FindOrCreatePen(wxColour(90, 90, 90), 3, wxPENSTYLE_DOT_DASH),
    };
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 20; ++round) {
        std::vector<RelationshipSegment> pieces;
        for (int n = 0; n < 3000; ++n) {
            double const across = 10.0 * next(6) - 20 + (next(4) == 0 ? 0.5 : 0.0);
            double const a = static_cast<double>(next(400)) - 100 + (next(5) == 0 ? 0.5 : 0.0);
            double const b = a + (static_cast<double>(next(120)) - 40);
            RelationshipSegment s;
            int const shape = static_cast<int>(next(10));
            if (shape < 5)
                s = {across, a, across, b};
            else if (shape < 9)
                s = {a, across, b, across};
            else
                s = {a, across, b, across + 7};
            s.pen = pens[next(6)];
            s.layer = 340 + static_cast<int>(next(3));
            if (next(20) == 0)
                s.dashStart = static_cast<double>(next(4));
            pieces.push_back(s);
        }
        std::vector<RelationshipSegment> joined = pieces;
        join_relationship_segments(joined);
        std::vector<RelationshipSegment> const plain = plainJoin(pieces);
        ASSERT_EQ(joined.size(), plain.size()) << "round " << round;
        for (std::size_t n = 0; n < plain.size(); ++n) {
            RelationshipSegment const& j = joined[n];
            RelationshipSegment const& p = plain[n];
            bool const same = j.x1 == p.x1 && j.y1 == p.y1 && j.x2 == p.x2 && j.y2 == p.y2 && j.pen == p.pen &&
                              j.layer == p.layer &&
                              (j.dashStart == p.dashStart || (std::isnan(j.dashStart) && std::isnan(p.dashStart)));
            ASSERT_TRUE(same) << "round " << round << ", run " << n;
        }
    }
}

// Kept ink answers for the rows its runs and arrowheads can reach, in the order it was kept.
TEST(RelationshipRoutes, KeptInkIsFoundByTheRowsItReaches)
{
    wxPen const* const grey = routePen(wxColour(180, 180, 180), wxPENSTYLE_SOLID);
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
