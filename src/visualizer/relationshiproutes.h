#pragma once

// The bar chart's relationship lines as a paint works them out from the model: where each runs on the chart
// and how it is inked, whatever part of the chart a paint shows. A window that draws the same chart again
// and again (the strips of a scroll) keeps them between its paints, so that a line crossing thousands of rows
// is worked out once, not at every step; the window forgets them whenever what the chart shows may change.

#include <cstdint>
#include <limits>
#include <vector>

#include "layout/spanindex.h"

class OrganizedBarRelationship;
class wxBrush;
class wxPen;

// How far a relationship line or arrowhead may ink beyond its points: half the pen, the snap to whole pixels
// and the arrowhead's pointed joins, with room to spare.
constexpr double kRelationshipInkReach = 4;

struct RelationshipRoute {
    OrganizedBarRelationship* item = nullptr;
    // The predecessor's and the successor's ends, and the middle of the line each row draws the line on.
    double fromX = 0, toX = 0;
    double fromY = 0, toY = 0;
    // The predecessor's line, top and bottom, which a horizontal run must reach to be drawn.
    double lineTop = 0, lineBottom = 0;
    // Where a line that turns back runs across, between the rows.
    double detourY = 0;
    // The arrowhead's point and base.
    double tip = 0, base = 0;
    wxPen const* pen = nullptr;
    wxPen const* arrowPen = nullptr;
    wxBrush const* arrowFill = nullptr;
    int layer = 0;
    // False when either end has no activity: nothing is drawn.
    bool drawn = false;
    // Straight across to the successor's end and down (or up) to it; otherwise round the predecessor's bar.
    bool direct = false;
    bool driving = false;
    bool retainedLogic = false;
};

// One straight piece of relationship line, or a run of collinear pieces of one ink joined into one; with a
// dash start for a dashed run (see RO_Line).
struct RelationshipSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    wxPen const* pen = nullptr;
    int layer = 0;
    double dashStart = std::numeric_limits<double>::quiet_NaN();
};

// An arrowhead at the successor's end, with the predecessor's end for the test of the area's columns.
struct RelationshipArrow {
    double fromX = 0, x = 0, tip = 0, base = 0;
    wxPen const* pen = nullptr;
    wxBrush const* fill = nullptr;
    int layer = 0;
};

// Joins the pieces that lie on one line in one ink and layer (and, dashed, on one grid of dashes) and touch
// or overlap into one run each, as whole pixels of the pens put them, and orders what is left by its ink
// and place. Hundreds of relationship lines crossing a row end on the same few days: drawn one by one they
// cost a paint most of its time, joined they cost a few hundred lines. The pixels stay those of the
// pieces, but where pieces of two inks share a layer and cross, the ink ordered later shows.
void join_relationship_segments(std::vector<RelationshipSegment>& segments);

class RelationshipRoutes {
public:
    // Forgets every route.
    void clear();
    // Forgets every route unless they were kept for this version of the organisation's lines.
    void follow(std::uint64_t version);
    // The route of the organisation's line with this number, or null when none is kept.
    RelationshipRoute const* find(std::uint32_t id) const
    {
        return id < m_slots.size() && m_slots[id] != kNone ? &m_routes[m_slots[id]] : nullptr;
    }
    RelationshipRoute const& keep(std::uint32_t id, RelationshipRoute const& route);
    // Room for this many more routes, with numbers below `ids`, so that keeping them moves none.
    void reserve(std::size_t routes, std::size_t ids);
    std::size_t size() const { return m_routes.size(); }

    // The joined runs and the arrowheads of every line of the chart that reaches the columns from left to
    // right, for the paints that draw strips of the chart at those columns.
    bool holdsInk(double left, double right) const { return m_inked && m_left == left && m_right == right; }
    void keepInk(std::vector<RelationshipSegment> runs, std::vector<RelationshipArrow> arrows, double left,
                 double right);
    // Ink kept for the columns from left to right that holds every line reaching the rows [top, bottom].
    bool holdsInk(double left, double right, double top, double bottom) const
    {
        return holdsInk(left, right) && m_inkTop <= top && bottom <= m_inkBottom;
    }
    // The ink just kept holds only the lines that can leave ink in the rows [top, bottom]: a step that
    // scrolls a long chart sideways inks the rows around the window, not the lines of every row.
    void keepInkRows(double top, double bottom);
    // The numbers of the runs and the arrowheads whose ink can reach [top, bottom], ascending.
    void runsReaching(double top, double bottom, std::vector<std::uint32_t>& ids) const;
    void arrowsReaching(double top, double bottom, std::vector<std::uint32_t>& ids) const;
    RelationshipSegment const& run(std::uint32_t id) const { return m_runs[id]; }
    RelationshipArrow const& arrow(std::uint32_t id) const { return m_arrows[id]; }

    // The numbers of the lines that can leave ink in one strip of the chart while one activity's ends move
    // under the mouse: the lines of that activity and the kept lines that cross the strip's rows and
    // columns, ascending. Frame after frame the strip stays, and all the other lines crossing its rows, a
    // long schedule's many thousands, leave it no ink. A strip holds for any part of it: a frame may draw
    // its rows in pieces.
    bool holdsStrip(double top, double bottom, double left, double right, void const* moving) const
    {
        return m_stripKept && m_strip[0] <= top && bottom <= m_strip[1] && m_strip[2] <= left &&
               right <= m_strip[3] && m_stripMoving == moving;
    }
    // With each number, whether the line is one of the moving activity's.
    void keepStrip(std::vector<std::uint32_t> ids, std::vector<char> moved, double top, double bottom,
                   double left, double right, void const* moving);
    std::vector<std::uint32_t> const& strip() const { return m_stripIds; }
    std::vector<char> const& stripMoved() const { return m_stripMoved; }
    // The columns of every line of the chart, from the predecessor's end to the successor's, by the line's
    // number: ink for other columns (a step that scrolls the chart sideways) visits only the lines that reach
    // them, not every line of the schedule. Kept as long as the routes are.
    bool holdsEnds() const { return m_endsKept; }
    void keepEnds(std::vector<SpanIndex::Span> ends);
    // The numbers of the lines whose ends' columns meet [left, right], ends included, ascending.
    void endsReaching(double left, double right, std::vector<std::uint32_t>& ids) const;

    // The numbers of the lines reaching the rows [top, bottom] as the last paint of those rows asked for them,
    // kept as long as the routes are: paints of the same rows (arrow steps that scroll only sideways) ask
    // once. Null when none are kept for those rows.
    std::vector<std::uint32_t> const* rowsReached(double top, double bottom) const
    {
        return m_rowsReachedKept && m_rowsTop == top && m_rowsBottom == bottom ? &m_rowsReached : nullptr;
    }
    void keepRowsReached(double top, double bottom, std::vector<std::uint32_t> const& ids);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint64_t m_version = 0;
    std::vector<std::uint32_t> m_slots;
    std::vector<RelationshipRoute> m_routes;
    bool m_inked = false;
    double m_left = 0, m_right = 0;
    std::vector<RelationshipSegment> m_runs;
    std::vector<RelationshipArrow> m_arrows;
    SpanIndex m_runSpans;
    SpanIndex m_arrowSpans;
    bool m_stripKept = false;
    double m_strip[4] = {0, 0, 0, 0};
    void const* m_stripMoving = nullptr;
    std::vector<std::uint32_t> m_stripIds;
    std::vector<char> m_stripMoved;
    bool m_endsKept = false;
    SpanIndex m_endSpans;
    bool m_rowsReachedKept = false;
    double m_rowsTop = 0, m_rowsBottom = 0;
    std::vector<std::uint32_t> m_rowsReached;
    double m_inkTop = -std::numeric_limits<double>::infinity();
    double m_inkBottom = std::numeric_limits<double>::infinity();
};
