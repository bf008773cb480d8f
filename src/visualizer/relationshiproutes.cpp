/*
 * Merges relationship line pieces into fewer runs, and holds what one paint worked out so that
 * later paints can ask for it. The join measures each piece in snapped pixels, sorts small keys
 * that point back at the pieces, then sweeps the keys once, growing a run while the next key
 * touches it. The store keeps routes, ink, a strip, line ends and rows reached side by side, each
 * filled by its own keep call and then queried. They are dropped together by clear(), which
 * follow() calls when the version changes.
 */
#include "visualizer/relationshiproutes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <wx/pen.h>

#include "visualizer/renderoperations.h"

namespace {

// A piece as whole pixels put it, with what decides whether two pieces can be joined.
struct Piece {
    int layer;
    // Colour, style and width stand here instead of the pen's address, so pieces of two pens with
    // equal ink can still join.
    unsigned long colour;
    int style;
    int width;
    // 0: vertical, 1: horizontal, 2: neither (never joined)
    int axis;
    // The snapped coordinate the whole piece shares: x for a vertical one, y for a horizontal one.
    double across;
    // Where the grid of a dashed piece's dashes starts, less whole periods; 0 when solid.
    double phase;
    double low, high;
    std::size_t index;
    double period;

    // The tuple refers to this piece's own fields, so it holds only while the piece stays where it
    // is. Layer comes first, which makes the final order go by layer before ink.
    auto group() const { return std::tie(layer, colour, style, width, axis); }
};

// What the sort of the pieces compares: the rank of the piece's ink, layer and axis among those of the
// pass (a handful), then its line, its grid of dashes, its lower end and its place in the pass. Pieces of
// one rank and line and grid can be joined.
struct SortKey {
    std::uint32_t rank;
    double across;
    double phase;
    double low;
    std::size_t index;

    bool operator<(SortKey const& other) const
    {
        if (rank != other.rank)
            return rank < other.rank;
        if (across != other.across)
            return across < other.across;
        if (phase != other.phase)
            return phase < other.phase;
        if (low != other.low)
            return low < other.low;
        return index < other.index;
    }
    // Leaves out the lower end, which the sweep tests itself. Pieces of axis 2 share zeros for
    // line and phase and would pass this test, so the caller must set them aside first.
    bool joins(SortKey const& other) const
    {
        return rank == other.rank && across == other.across && phase == other.phase;
    }
};

// What the join asks of a pen, asked of the toolkit once per pen: the lines of a chart share a few pens.
struct PenTraits {
    wxPen const* pen = nullptr;
    bool ok = false;
    unsigned long colour = 0;
    int style = 0;
    int width = 0;
    bool grid = false;
    int on = 0, off = 0;
};

PenTraits const& traitsOf(wxPen const* pen, std::vector<PenTraits>& known)
{
    for (PenTraits const& traits : known) {
        if (traits.pen == pen)
            return traits;
    }
    PenTraits traits;
    traits.pen = pen;
    traits.ok = pen != nullptr && pen->IsOk();
    if (traits.ok) {
        wxColour const colour = pen->GetColour();
        // Alpha is widened before the shift because 255 << 24 does not fit a signed 32-bit int.
        // Opaque red packs to 0xFFFF0000.
        traits.colour = (static_cast<unsigned long>(colour.Alpha()) << 24) | (colour.Red() << 16) |
                        (colour.Green() << 8) | colour.Blue();
        traits.style = pen->GetStyle();
        traits.width = pen->GetWidth();
        // Only solid pens and patterns of one dash and one gap put every dash on one grid along the line.
        traits.grid = pen_dash_grid(pen, traits.on, traits.off);
    }
    // Growing the list may move its entries, so a returned reference holds only until the next
    // call; the join uses it within one turn of its loop.
    known.push_back(traits);
    return known.back();
}

// The remainder of start over the period, never negative, as std::fmod gives it; whole pixels, the usual
// case, take the integer remainder, which is the same number.
double dash_phase(double start, double period)
{
    // Below this bound doubles hold whole numbers exactly and the casts to long long stay in
    // range. The period must be above zero, or the integer remainder would divide by zero.
    constexpr double kWhole = 1e15;
    double phase = 0;
    if (start == std::trunc(start) && period == std::trunc(period) && std::abs(start) < kWhole && period < kWhole)
        phase = static_cast<double>(static_cast<long long>(start) % static_cast<long long>(period));
    else
        phase = std::fmod(start, period);
    // The remainder takes the sign of the start: -3 over a period of 8 gives -3, which becomes 5,
    // the same place on the grid.
    if (phase < 0)
        phase += period;
    return phase;
}

} // namespace

void join_relationship_segments(std::vector<RelationshipSegment>& segments)
{
    std::vector<Piece> pieces;
    pieces.reserve(segments.size());
    std::vector<PenTraits> pens;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        RelationshipSegment const& s = segments[i];
        Piece piece{s.layer, 0, 0, 0, 2, 0, 0, 0, 0, i, 0};
        PenTraits const& pen = traitsOf(s.pen, pens);
        if (pen.ok) {
            piece.colour = pen.colour;
            piece.style = pen.style;
            piece.width = pen.width;
            double const x1 = snap_to_pixel(s.x1, piece.width), y1 = snap_to_pixel(s.y1, piece.width);
            double const x2 = snap_to_pixel(s.x2, piece.width), y2 = snap_to_pixel(s.y2, piece.width);
            // A piece that snaps to a single point is neither, and nor is a slanting one; both
            // keep axis 2 and pass through unchanged.
            bool const vertical = x1 == x2 && y1 != y2, horizontal = y1 == y2 && x1 != x2;
            int const on = pen.on, off = pen.off;
            // A piece that already carries a dash start, as a joined dashed run does, is not
            // joined again.
            if ((vertical || horizontal) && pen.grid && std::isnan(s.dashStart)) {
                piece.axis = vertical ? 0 : 1;
                piece.across = vertical ? x1 : y1;
                double const from = vertical ? y1 : x1, to = vertical ? y2 : x2;
                piece.low = std::min(from, to);
                piece.high = std::max(from, to);
                piece.period = on + off;
                if (piece.period > 0) {
                    // A piece drawn back from its first point has its first dash just before that point.
                    double const start = to > from ? from : from - on;
                    piece.phase = dash_phase(start, piece.period);
                }
            }
        }
        pieces.push_back(piece);
    }
    // The inks, layers and axes of the pass, in order: their ranks order the pieces as the whole key would.
    std::vector<std::size_t> groups;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        bool known = false;
        for (std::size_t g : groups) {
            if (pieces[g].group() == pieces[i].group()) {
                known = true;
                break;
            }
        }
        if (!known)
            groups.push_back(i);
    }
    std::sort(groups.begin(), groups.end(),
              [&](std::size_t a, std::size_t b) { return pieces[a].group() < pieces[b].group(); });
    std::vector<SortKey> keys;
    keys.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece const& piece = pieces[i];
        std::uint32_t rank = 0;
        // Ends without a bounds check because the loop above left one representative of every
        // piece's group in the list.
        while (pieces[groups[rank]].group() != piece.group())
            ++rank;
        keys.push_back({rank, piece.across, piece.phase, piece.low, piece.index});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<RelationshipSegment> joined;
    joined.reserve(pieces.size());
    for (std::size_t i = 0; i < keys.size();) {
        Piece const& first = pieces[keys[i].index];
        if (first.axis == 2) {
            joined.push_back(segments[first.index]);
            ++i;
            continue;
        }
        double high = first.high;
        std::size_t j = i + 1;
        // The running maximum matters when a short piece lies inside a longer one: with [0, 10],
        // [2, 4] and [8, 15] the end stays 10 after the second, so the third joins and the run is
        // 0 to 15. A piece starting at 16 would begin a new run.
        while (j < keys.size() && keys[j].joins(keys[i]) && keys[j].low <= high) {
            high = std::max(high, pieces[keys[j].index].high);
            ++j;
        }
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
        // The run now goes from its lower end whichever way its pieces were drawn, so the grid
        // must travel with it. With 6 on and 2 off, a piece drawn from 10 up to 0 has its first
        // dash at 4 to 10 and phase 4; drawing from 0 then enters the pattern at offset 4, which
        // puts a dash at 4 again.
        if (first.period > 0)
            run.dashStart = first.phase;
        joined.push_back(run);
        i = j;
    }
    // The caller's pieces come back in sorted order, so positions taken before the call no longer
    // apply.
    segments.swap(joined);
}

// Leaves the version as it is: a later follow() with the same number does not clear again, and the
// routes kept in between survive.
void RelationshipRoutes::clear()
{
    m_slots.clear();
    m_routes.clear();
    m_inked = false;
    m_inkTop = -std::numeric_limits<double>::infinity();
    m_inkBottom = std::numeric_limits<double>::infinity();
    m_runs.clear();
    m_arrows.clear();
    m_runSpans = SpanIndex();
    m_arrowSpans = SpanIndex();
    m_stripKept = false;
    m_stripIds.clear();
    m_stripMoved.clear();
    m_endsKept = false;
    m_endSpans = SpanIndex();
    m_rowsReachedKept = false;
    m_rowsReached.clear();
}

void RelationshipRoutes::keepRowsReached(double top, double bottom, std::vector<std::uint32_t> const& ids)
{
    m_rowsReached = ids;
    m_rowsTop = top;
    m_rowsBottom = bottom;
    m_rowsReachedKept = true;
}

// The bounds are stored as top, bottom, left, right, the order in which holdsStrip() reads them.
// The moving activity is compared by address only.
void RelationshipRoutes::keepStrip(std::vector<std::uint32_t> ids, std::vector<char> moved, double top,
                                   double bottom, double left, double right, void const* moving)
{
    m_stripIds = std::move(ids);
    m_stripMoved = std::move(moved);
    m_strip[0] = top;
    m_strip[1] = bottom;
    m_strip[2] = left;
    m_strip[3] = right;
    m_stripMoving = moving;
    m_stripKept = true;
}

void RelationshipRoutes::keepEnds(std::vector<SpanIndex::Span> ends)
{
    m_endSpans = SpanIndex(std::move(ends));
    m_endsKept = true;
}

// Appends to the list and sorts only what it added, so numbers the caller already had keep their
// places.
void RelationshipRoutes::endsReaching(double left, double right, std::vector<std::uint32_t>& ids) const
{
    std::size_t const first = ids.size();
    m_endSpans.query(left, right, ids);
    std::sort(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.end());
}

void RelationshipRoutes::keepInk(std::vector<RelationshipSegment> runs, std::vector<RelationshipArrow> arrows,
                                 double left, double right)
{
    m_runs = std::move(runs);
    m_arrows = std::move(arrows);
    std::vector<SpanIndex::Span> spans;
    spans.reserve(m_runs.size());
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        RelationshipSegment const& r = m_runs[i];
        // Unjoined pieces may run either way, hence the minimum and maximum. A horizontal run at y
        // 100 is filed under 96 to 104, so a strip starting at 103 still finds it.
        spans.push_back({std::min(r.y1, r.y2) - kRelationshipInkReach,
                         std::max(r.y1, r.y2) + kRelationshipInkReach, static_cast<std::uint32_t>(i)});
    }
    m_runSpans = SpanIndex(std::move(spans));
    spans.clear();
    for (std::size_t i = 0; i < m_arrows.size(); ++i) {
        RelationshipArrow const& a = m_arrows[i];
        spans.push_back({std::min(a.tip, a.base) - kRelationshipInkReach,
                         std::max(a.tip, a.base) + kRelationshipInkReach, static_cast<std::uint32_t>(i)});
    }
    m_arrowSpans = SpanIndex(std::move(spans));
    m_left = left;
    m_right = right;
    m_inked = true;
    // New ink counts as complete for all rows, so keepInkRows() has to follow keepInk(); called
    // before it, its limits would be lost here.
    m_inkTop = -std::numeric_limits<double>::infinity();
    m_inkBottom = std::numeric_limits<double>::infinity();
}

void RelationshipRoutes::keepInkRows(double top, double bottom)
{
    m_inkTop = top;
    m_inkBottom = bottom;
}

void RelationshipRoutes::runsReaching(double top, double bottom, std::vector<std::uint32_t>& ids) const
{
    std::size_t const first = ids.size();
    m_runSpans.query(top, bottom, ids);
    std::sort(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.end());
}

void RelationshipRoutes::arrowsReaching(double top, double bottom, std::vector<std::uint32_t>& ids) const
{
    std::size_t const first = ids.size();
    m_arrowSpans.query(top, bottom, ids);
    std::sort(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.end());
}

void RelationshipRoutes::follow(std::uint64_t version)
{
    if (version != m_version) {
        clear();
        m_version = version;
    }
}

// Numbers may be sparse: keeping number 7 first grows the slots to 8 and points slot 7 at route 0.
// Keeping a number again overwrites its route in place. The returned reference can be invalidated
// by a later keep() that adds a route beyond the reserved room.
RelationshipRoute const& RelationshipRoutes::keep(std::uint32_t id, RelationshipRoute const& route)
{
    if (id >= m_slots.size())
        m_slots.resize(static_cast<std::size_t>(id) + 1, kNone);
    if (m_slots[id] == kNone) {
        m_slots[id] = static_cast<std::uint32_t>(m_routes.size());
        m_routes.push_back(route);
    } else {
        m_routes[m_slots[id]] = route;
    }
    return m_routes[m_slots[id]];
}

void RelationshipRoutes::reserve(std::size_t routes, std::size_t ids)
{
    m_routes.reserve(m_routes.size() + routes);
    if (m_slots.size() < ids)
        m_slots.resize(ids, kNone);
}
