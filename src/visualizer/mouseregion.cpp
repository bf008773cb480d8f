/*
 * Implements the mouse regions of the visualizer: shapes laid over drawn items that answer whether
 * a point or rectangle touches them, and whether a rectangle encloses them. Simple shapes rest on
 * the static geometry helpers, while composite regions own smaller shapes, ask them in a fixed
 * order and remember which part was hit, so that a later getTooltip can describe that part.
 * MouseRegionList owns the regions between beginList and endList. Ending the list sorts it by
 * depth, and searches then walk it in that order. Relationship regions are recycled from one list
 * to the next instead of being freed.
 */
#include "visualizer/mouseregion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <typeinfo>

#include <glog/logging.h>
#include <wx/debug.h>
#include <wx/filename.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/balloonnotes.h"
#include "document/projectmanager.h"
#include "layout/looseimage.h"
#include "model/activity.h"
#include "model/showntext.h"
#include "visualizer/visualizerview.h"

namespace {

double distance(dpoint a, dpoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Gives an empty string without a view, because the date format comes from the view's project.
wxString formatted(VisualizerView* view, boost::posix_time::ptime const& time)
{
    return view != nullptr ? view->project().formatDateTime(time) : wxString();
}

// Copies an optional child shape through its virtual clone, so the copy keeps its real class. The
// caller owns the result, and a null child stays null.
MouseRegion* cloneOf(MouseRegion const* region)
{
    return region != nullptr ? region->clone() : nullptr;
}

} // namespace

// ---- Geometry

bool MouseRegion::pointIntersectsRectangle(dpoint p, drect r)
{
    // All four bounds are inclusive, so a point exactly on an edge is a hit. A negative width or
    // height leaves no x or y that can satisfy both comparisons.
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

bool MouseRegion::pointIntersectsCircle(dpoint point, dpoint centre, double radius)
{
    return distance(point, centre) <= radius;
}

// Two closed spans overlap when each starts no later than the other ends. Touching edges count:
// spans 0 to 10 and 10 to 20 meet at 10.
bool MouseRegion::rectangleIntersectsRectangle(drect a, drect q)
{
    return q.x <= a.x + a.width && a.x <= q.x + q.width && q.y <= a.y + a.height && a.y <= q.y + q.height;
}

// Finds the point of the rectangle nearest to the centre and compares its distance with the
// radius. For a rectangle at 0,0 of 10 by 10 and a centre at 13,14, the nearest point is 10,10.
// The distance is 5, so a radius of 5 just touches.
bool MouseRegion::rectangleIntersectsCircle(drect q, dpoint c, double radius)
{
    if (rectangleContainsPoint(q, c))
        return true;
    // std::clamp requires its lower bound not to exceed its upper one, so width and height must
    // not be negative here.
    double const nearestX = std::clamp(c.x, q.x, q.x + q.width);
    double const nearestY = std::clamp(c.y, q.y, q.y + q.height);
    return distance(c, dpoint{nearestX, nearestY}) <= radius;
}

// Puts the endpoints of each segment into the line equation of the other; two results of the same
// sign mean both endpoints lie on one side and the segments cannot cross. For 0,0 to 4,4 against
// 0,4 to 4,0, the first pair is -16 and 16, the second 16 and -16, so they cross.
bool MouseRegion::lineIntersectsLine(dpoint a1, dpoint a2, dpoint b1, dpoint b2)
{
    double const A1 = a2.y - a1.y, B1 = a1.x - a2.x, C1 = a2.x * a1.y - a1.x * a2.y;
    double const r3 = A1 * b1.x + B1 * b1.y + C1, r4 = A1 * b2.x + B1 * b2.y + C1;
    // A zero means the endpoint lies exactly on the other line. It is let through, so segments
    // that merely touch at an end still count as meeting.
    if (r3 != 0 && r4 != 0 && (r3 > 0) == (r4 > 0))
        return false;
    double const A2 = b2.y - b1.y, B2 = b1.x - b2.x, C2 = b2.x * b1.y - b1.x * b2.y;
    double const r1 = A2 * a1.x + B2 * a1.y + C2, r2 = A2 * a2.x + B2 * a2.y + C2;
    if (r1 != 0 && r2 != 0 && (r1 > 0) == (r2 > 0))
        return false;
    // The determinant is zero for parallel lines, so parallel and collinear segments are reported
    // as not meeting, even when they overlap. In the crossing example above it is -32.
    return A1 * B2 - A2 * B1 != 0;
}

bool MouseRegion::rectangleIntersectsLine(drect r, dpoint from, dpoint to)
{
    dpoint const tl{r.x, r.y}, tr{r.x + r.width, r.y}, bl{r.x, r.y + r.height}, br{r.x + r.width, r.y + r.height};
    return lineIntersectsLine(from, to, tl, tr) || lineIntersectsLine(from, to, tl, bl) ||
           lineIntersectsLine(from, to, bl, br) || lineIntersectsLine(from, to, tr, br);
}

bool MouseRegion::rectangleContainsPoint(drect rect, dpoint point)
{
    return pointIntersectsRectangle(point, rect);
}

bool MouseRegion::rectangleContainsRectangle(drect q, drect r)
{
    return q.x <= r.x && r.x + r.width <= q.x + q.width && q.y <= r.y && r.y + r.height <= q.y + q.height;
}

// A circle fits inside an upright rectangle exactly when its bounding square does, so the square
// of side 2 * radius is tested instead.
bool MouseRegion::rectangleContainsCircle(drect rect, dpoint c, double radius)
{
    return rectangleContainsRectangle(rect, drect{c.x - radius, c.y - radius, 2 * radius, 2 * radius});
}

// A rectangle is convex, so once both endpoints are inside, the whole segment between them is too.
bool MouseRegion::rectangleContainsLine(drect rect, dpoint from, dpoint to)
{
    return rectangleContainsPoint(rect, from) && rectangleContainsPoint(rect, to);
}

// Each clone function passes the type it builds. A subclass that inherits clone without overriding
// it carries another m_type and trips the assertion, where the copy would otherwise be silently
// sliced to the base class. Builds with wxWidgets assertions disabled do not check this.
void MouseRegion::checkCloneType(MouseRegionType own) const
{
    wxASSERT_MSG(m_type == own, "Attempting to clone using the wrong clone function. Did you forget to write a "
                                "new version of clone in a subclass?");
}

// Orders smaller depths first. As the list searches run from front to back, a region of smaller
// depth is found before one of larger depth. Neither pointer may be null.
bool MR_LessThan(MouseRegion const* a, MouseRegion const* b)
{
    return a->m_depth < b->m_depth;
}

// ---- Simple shapes

MR_Rectangle::MR_Rectangle(double x, double y, double width, double height, double depth, MouseRegionType type)
    : MouseRegion(depth, type), m_x(x), m_y(y), m_width(width), m_height(height)
{
}

bool MR_Rectangle::intersects(dpoint point) const
{
    return pointIntersectsRectangle(point, rect());
}

bool MR_Rectangle::intersects(drect q) const
{
    return rectangleIntersectsRectangle(rect(), q);
}

bool MR_Rectangle::containedBy(drect q) const
{
    return rectangleContainsRectangle(q, rect());
}

// Returns a new object that the caller owns. The other clone functions follow the same steps:
// check the type, copy-construct, then stamp the type.
MouseRegion* MR_Rectangle::clone() const
{
    checkCloneType(MR_RECTANGLE);
    MR_Rectangle* copy = new MR_Rectangle(*this);
    // Stamping the type keeps m_type in step with the class actually built, even if the assertion
    // was passed over for a subclass.
    copy->m_type = MR_RECTANGLE;
    return copy;
}

MR_RoundedRectangle::MR_RoundedRectangle(double x, double y, double width, double height, double radius,
                                         double depth)
    : MR_Rectangle(x, y, width, height, depth, MR_ROUNDEDRECTANGLE), m_radius(radius)
{
}

// Narrows in three steps: the bounding box, then the two straight bands between the corners, then
// the corner circles. With a box of 100 by 40 at 0,0 and radius 10, the point 5,20 lies in the
// horizontal band and hits. The point 2,2 is about 11.3 from the corner centre 10,10 and misses.
bool MR_RoundedRectangle::intersects(dpoint p) const
{
    if (!MR_Rectangle::intersects(p))
        return false;
    double const r = m_radius;
    if ((p.x >= m_x + r && p.x <= m_x + m_width - r) || (p.y >= m_y + r && p.y <= m_y + m_height - r))
        return true;
    dpoint const centres[] = {{m_x + r, m_y + r},
                              {m_x + m_width - r, m_y + r},
                              {m_x + r, m_y + m_height - r},
                              {m_x + m_width - r, m_y + m_height - r}};
    return std::any_of(std::begin(centres), std::end(centres),
                       [&](dpoint c) { return pointIntersectsCircle(p, c, r); });
}

bool MR_RoundedRectangle::intersects(drect q) const
{
    if (!MR_Rectangle::intersects(q))
        return false;
    double const r = m_radius;
    double const L = std::trunc(m_x + r), T = std::trunc(m_y + r);
    double const R = std::trunc(m_x + m_width - r), B = std::trunc(m_y + m_height - r);
    if (rectangleIntersectsRectangle(drect{L, T, R - L, B - T}, q))
        return true;
    // The bounding boxes are already known to overlap, so sharing any x with the straight part of
    // the top and bottom edges is enough for a hit. Without the earlier box test, a rectangle far
    // above or below would pass here.
    if (q.x <= m_x + m_width - r && q.x + q.width >= m_x + r)
        return true;
    // The same reasoning turned sideways: sharing any y with the straight part of the left and
    // right sides is enough.
    if (q.y <= m_y + m_height - r && q.y + q.height >= m_y + r)
        return true;
    // What remains overlaps the box in a corner area alone, so the rounding decides. In a 100 by
    // 40 box with radius 10, a 4 by 4 rectangle at 0,0 comes within about 8.5 of the centre 10,10
    // and hits, while a 2 by 2 one stays about 11.3 away and misses.
    dpoint const centres[] = {{L, T}, {R, T}, {L, B}, {R, B}};
    return std::any_of(std::begin(centres), std::end(centres),
                       [&](dpoint c) { return rectangleIntersectsCircle(q, c, r); });
}

MouseRegion* MR_RoundedRectangle::clone() const
{
    checkCloneType(MR_ROUNDEDRECTANGLE);
    MR_RoundedRectangle* copy = new MR_RoundedRectangle(*this);
    copy->m_type = MR_ROUNDEDRECTANGLE;
    return copy;
}

MR_Circle::MR_Circle(double centreX, double centreY, double radius, double depth)
    : MouseRegion(depth, MR_CIRCLE), m_x(centreX), m_y(centreY), m_radius(radius)
{
}

bool MR_Circle::intersects(dpoint point) const
{
    return pointIntersectsCircle(point, dpoint{m_x, m_y}, m_radius);
}

bool MR_Circle::intersects(drect rect) const
{
    return rectangleIntersectsCircle(rect, dpoint{m_x, m_y}, m_radius);
}

bool MR_Circle::containedBy(drect rect) const
{
    return rectangleContainsCircle(rect, dpoint{m_x, m_y}, m_radius);
}

MouseRegion* MR_Circle::clone() const
{
    checkCloneType(MR_CIRCLE);
    MR_Circle* copy = new MR_Circle(*this);
    copy->m_type = MR_CIRCLE;
    return copy;
}

MR_Triangle::MR_Triangle(dpoint a, dpoint b, dpoint c, double depth, MouseRegionType type)
    : MouseRegion(depth, type), m_a(a), m_b(b), m_c(c)
{
}

// Each value tells on which side of one edge the point lies. Inside, all three share a sign,
// whichever way round the corners were given. For corners 0,0, 4,0 and 0,4 and the point 1,1 they
// are 4, 8 and 4.
bool MR_Triangle::intersects(dpoint p) const
{
    double const d1 = (m_b.x - m_a.x) * (p.y - m_a.y) - (m_b.y - m_a.y) * (p.x - m_a.x);
    double const d2 = (m_c.x - m_b.x) * (p.y - m_b.y) - (m_c.y - m_b.y) * (p.x - m_b.x);
    double const d3 = (m_a.x - m_c.x) * (p.y - m_c.y) - (m_a.y - m_c.y) * (p.x - m_c.x);
    // The comparison is strict, so a point exactly on an edge gives a zero product and is not a
    // hit. A triangle whose corners lie on one line contains no point at all.
    return d1 * d2 > 0 && d3 * d2 > 0;
}

bool MR_Triangle::intersects(drect q) const
{
    dpoint const corners[] = {{q.x, q.y}, {q.x + q.width, q.y}, {q.x, q.y + q.height},
                              {q.x + q.width, q.y + q.height}};
    for (dpoint const& corner : corners) {
        if (intersects(corner))
            return true;
    }
    return rectangleContainsPoint(q, m_a) || rectangleContainsPoint(q, m_b) || rectangleContainsPoint(q, m_c);
}

// Three corners inside a convex rectangle put the whole triangle inside it.
bool MR_Triangle::containedBy(drect q) const
{
    return rectangleContainsPoint(q, m_a) && rectangleContainsPoint(q, m_b) && rectangleContainsPoint(q, m_c);
}

MouseRegion* MR_Triangle::clone() const
{
    checkCloneType(MR_TRIANGLE);
    MR_Triangle* copy = new MR_Triangle(*this);
    copy->m_type = MR_TRIANGLE;
    return copy;
}

MR_Line::MR_Line(dpoint from, dpoint to, double depth) : MouseRegion(depth, MR_LINE), m_from(from), m_to(to) {}

// Rounds the distance up to a whole number, so 0,0 to 1,1 measures 2. Any two distinct points are
// therefore at least 1 apart, which keeps the divisor in the point test from becoming tiny.
double MR_Line::magnitude(dpoint a, dpoint b)
{
    return std::ceil(distance(a, b));
}

// Projects the point onto the segment and compares its distance from that foot with m_tolerance.
// For a segment from 0,0 to 10,0 and the point 4,2, s is 60 / 100 = 0.6, the foot is 4,0 and the
// distance is 2, a hit if the tolerance is at least 2.
bool MR_Line::intersects(dpoint p) const
{
    double const length = magnitude(m_from, m_to);
    // A segment of no length has no direction to measure along.
    if (length <= 0.0)
        return false;
    // The position is counted from m_to: 0 is at m_to and 1 towards m_from. Values outside that
    // range project beyond an end and are rejected, so the tolerance does not extend the line past
    // its ends.
    double const s = ((p.x - m_to.x) * (m_from.x - m_to.x) + (p.y - m_to.y) * (m_from.y - m_to.y)) /
                     (length * length);
    if (s < 0.0 || s > 1.0)
        return false;
    dpoint const foot{std::ceil(m_to.x + (m_from.x - m_to.x) * s), std::ceil(m_to.y + (m_from.y - m_to.y) * s)};
    dpoint const pointer{std::ceil(p.x), std::ceil(p.y)};
    return magnitude(foot, pointer) <= m_tolerance;
}

// Uses the bare segment: m_tolerance widens the point test but plays no part for rectangles.
bool MR_Line::intersects(drect rect) const
{
    return rectangleIntersectsLine(rect, m_from, m_to);
}

bool MR_Line::containedBy(drect rect) const
{
    return rectangleContainsLine(rect, m_from, m_to);
}

MouseRegion* MR_Line::clone() const
{
    checkCloneType(MR_LINE);
    MR_Line* copy = new MR_Line(*this);
    copy->m_type = MR_LINE;
    return copy;
}

// ---- Network activity

MR_NetworkActivity::MR_NetworkActivity(VisualizerView* view, Activity const* activity, dpoint origin,
                                       Parts& parts, double depth)
    : MouseRegion(depth, MR_NETWORKACTIVITY), m_view(view), m_activity(activity), m_origin(origin)
{
    // Takes over the shapes by swapping containers, and the caller's map is left empty. The
    // destructor deletes these shapes, so the caller must not keep and delete them as well.
    m_parts.swap(parts);
    parts.clear();
}

MR_NetworkActivity::MR_NetworkActivity(MR_NetworkActivity const& other)
    : MouseRegion(other), m_view(other.m_view), m_activity(other.m_activity), m_origin(other.m_origin),
      m_hitPart(other.m_hitPart)
{
    // The shapes are cloned because both objects delete their own. The view and the activity are
    // merely referred to, and must outlive the copy as well as the original.
    for (auto const& part : other.m_parts)
        m_parts[part.first] = cloneOf(part.second);
}

MR_NetworkActivity::~MR_NetworkActivity()
{
    for (auto const& part : m_parts)
        delete part.second;
}

// A finish milestone has no start to point at, so its start part is passed over in hit tests and
// containment alike.
bool MR_NetworkActivity::skipped(NetworkIntersectionType key) const
{
    return key == NIT_START && m_activity != nullptr && m_activity->getType() == Activity::FinishMilestone;
}

// Stops at the first part hit, in the order of the container, and records its key in m_hitPart.
// getTooltip reads that record, so it describes the most recent test rather than a position of its
// own.
bool MR_NetworkActivity::intersects(dpoint point) const
{
    for (auto const& part : m_parts) {
        if (!skipped(part.first) && part.second != nullptr && part.second->intersects(point)) {
            m_hitPart = part.first;
            return true;
        }
    }
    // A miss must clear the record, or the tooltip would go on describing a part hit earlier.
    m_hitPart = NIT_NONE;
    return false;
}

bool MR_NetworkActivity::intersects(drect rect) const
{
    for (auto const& part : m_parts) {
        if (!skipped(part.first) && part.second != nullptr && part.second->intersects(rect)) {
            m_hitPart = part.first;
            return true;
        }
    }
    m_hitPart = NIT_NONE;
    return false;
}

// One part outside the rectangle is enough to fail. Null and skipped parts are ignored, so an
// activity with no part left to test counts as contained.
bool MR_NetworkActivity::containedBy(drect rect) const
{
    for (auto const& part : m_parts) {
        if (!skipped(part.first) && part.second != nullptr && !part.second->containedBy(rect)) {
            m_hitPart = NIT_NONE;
            return false;
        }
    }
    m_hitPart = NIT_ALL;
    return true;
}

// A hit on the start or finish part shows that date; any other record, including NIT_NONE and
// NIT_ALL, falls through to the id and description.
wxString MR_NetworkActivity::getTooltip() const
{
    if (m_activity == nullptr)
        return wxString();
    wxString const& id = m_activity->getId();
    if (m_hitPart == NIT_START)
        return id + " Start: " + formatted(m_view, m_activity->getCurrentStart());
    if (m_hitPart == NIT_FINISH)
        return id + " Finish: " + formatted(m_view, m_activity->getCurrentLast());
    if (m_activity->getDescription().empty())
        return wxString::Format("Activity %s", id);
    return wxString::Format("Activity %s - %s", id, shownText(m_activity->getDescription()));
}

MouseRegion* MR_NetworkActivity::clone() const
{
    checkCloneType(MR_NETWORKACTIVITY);
    MR_NetworkActivity* copy = new MR_NetworkActivity(*this);
    copy->m_type = MR_NETWORKACTIVITY;
    return copy;
}

// ---- Bar-chart activity

MR_BarchartActivity::MR_BarchartActivity(VisualizerView* view, Activity const* activity, dpoint origin,
                                         MouseRegion* left, MouseRegion* right, MouseRegion* body, double depth)
    : MouseRegion(depth, MR_BARCHARTACTIVITY), m_view(view), m_left(left), m_right(right), m_body(body),
      m_activity(activity), m_origin(origin)
{
}

// Clones the three shapes, since each object deletes its own in the destructor; the view and
// activity pointers are shared.
MR_BarchartActivity::MR_BarchartActivity(MR_BarchartActivity const& other)
    : MouseRegion(other), m_view(other.m_view), m_left(cloneOf(other.m_left)), m_right(cloneOf(other.m_right)),
      m_body(cloneOf(other.m_body)), m_activity(other.m_activity), m_hitPart(other.m_hitPart),
      m_origin(other.m_origin)
{
}

MR_BarchartActivity::~MR_BarchartActivity()
{
    delete m_left;
    delete m_right;
    delete m_body;
}

// Serves both points and rectangles, so the two tests cannot drift apart. The ends are asked
// before the body: where the right end overlaps the body, the result is HIT_RIGHT and the tooltip
// gives the finish date. Activities of a start type never report their right end.
template <class Shape> bool MR_BarchartActivity::test(Shape const& shape) const
{
    bool const startOnly = m_activity != nullptr && Activity::isStartType(m_activity->getType());
    if (!startOnly && m_right != nullptr && m_right->intersects(shape))
        m_hitPart = HIT_RIGHT;
    else if (m_left != nullptr && m_left->intersects(shape))
        m_hitPart = HIT_LEFT;
    else if (m_body != nullptr && m_body->intersects(shape))
        m_hitPart = HIT_BODY;
    else
        m_hitPart = HIT_NONE;
    return m_hitPart != HIT_NONE;
}

bool MR_BarchartActivity::intersects(dpoint point) const
{
    return test(point);
}

bool MR_BarchartActivity::intersects(drect rect) const
{
    return test(rect);
}

// The body alone decides. The ends are not consulted, and without a body the activity is never
// contained.
bool MR_BarchartActivity::containedBy(drect rect) const
{
    m_hitPart = m_body != nullptr && m_body->containedBy(rect) ? HIT_ALL : HIT_NONE;
    return m_hitPart == HIT_ALL;
}

wxString MR_BarchartActivity::getTooltip() const
{
    if (m_activity == nullptr)
        return wxString();
    wxString const& id = m_activity->getId();
    if (m_hitPart == HIT_LEFT)
        return id + " Start: " + formatted(m_view, m_activity->getCurrentStart());
    if (m_hitPart == HIT_RIGHT)
        return id + " Finish: " + formatted(m_view, m_activity->getCurrentLast());
    if (m_activity->getDescription().empty())
        return wxString::Format("%s", id);
    return wxString::Format("%s - %s", id, shownText(m_activity->getDescription()));
}

MouseRegion* MR_BarchartActivity::clone() const
{
    checkCloneType(MR_BARCHARTACTIVITY);
    MR_BarchartActivity* copy = new MR_BarchartActivity(*this);
    copy->m_type = MR_BARCHARTACTIVITY;
    return copy;
}

// ---- Relationship

MR_Relationship::MR_Relationship(Activity const* predecessor, Activity const* successor, Relationship::Type type,
                                 bool retainsLogic, bool ignored, std::vector<MR_Line*>* segments, double depth)
    : MouseRegion(depth, MR_RELATIONSHIP), m_predecessor(predecessor), m_successor(successor),
      m_relationshipType(type), m_retainsLogic(retainsLogic), m_ignored(ignored)
{
    if (segments != nullptr) {
        // Ownership of the lines moves here and the caller's vector ends up empty. They must have
        // been created with new, because dropSegments deletes every line that does not lie in
        // m_held.
        m_segments.swap(*segments);
        segments->clear();
    }
    measureReach();
}

// Builds one box around all segments so that intersects can reject most misses cheaply. It must
// run again whenever a segment, its endpoints or its tolerance change, or real hits would be
// turned away. With no segments it leaves the box as it was.
void MR_Relationship::measureReach()
{
    bool first = true;
    for (MR_Line const* segment : m_segments) {
        // A hit is measured between coordinates rounded up: a whole unit beyond the tolerance.
        double const reach = std::max(segment->m_tolerance, 0.0) + 1.0;
        double const left = std::min(segment->m_from.x, segment->m_to.x) - reach;
        double const right = std::max(segment->m_from.x, segment->m_to.x) + reach;
        double const top = std::min(segment->m_from.y, segment->m_to.y) - reach;
        double const bottom = std::max(segment->m_from.y, segment->m_to.y) + reach;
        m_left = first ? left : std::min(m_left, left);
        m_right = first ? right : std::max(m_right, right);
        m_top = first ? top : std::min(m_top, top);
        m_bottom = first ? bottom : std::max(m_bottom, bottom);
        first = false;
    }
}

MR_Relationship::MR_Relationship(Activity const* predecessor, Activity const* successor, Relationship::Type type,
                                 bool retainsLogic, bool ignored, std::pair<dpoint, dpoint> const* segments,
                                 int count, double depth)
    : MouseRegion(depth, MR_RELATIONSHIP), m_predecessor(predecessor), m_successor(successor),
      m_relationshipType(type), m_retainsLogic(retainsLogic), m_ignored(ignored)
{
    holdSegments(segments, count, depth);
}

// Refills a used region in place of building a new one. The old segments have to go first:
// holdSegments appends to m_segments and counts on m_heldCount being back at 0.
void MR_Relationship::reset(Activity const* predecessor, Activity const* successor, Relationship::Type type,
                            bool retainsLogic, bool ignored, std::pair<dpoint, dpoint> const* segments, int count,
                            double depth)
{
    dropSegments();
    m_depth = depth;
    m_predecessor = predecessor;
    m_successor = successor;
    m_relationshipType = type;
    m_retainsLogic = retainsLogic;
    m_ignored = ignored;
    m_left = 0;
    m_top = 0;
    // A right edge left of the left edge makes an empty box that rejects every point, which is
    // what remains if count is 0.
    m_right = -1;
    m_bottom = -1;
    holdSegments(segments, count, depth);
}

// Builds the first kHeldSegments lines inside the object's own storage and the rest on the heap,
// so short relationships need no allocation per line. The count must not be negative, since the
// cast would turn it into an enormous reserve.
void MR_Relationship::holdSegments(std::pair<dpoint, dpoint> const* segments, int count, double depth)
{
    m_segments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (m_heldCount < kHeldSegments)
            m_segments.push_back(new (m_held[m_heldCount++]) MR_Line(segments[i].first, segments[i].second, depth));
        else
            m_segments.push_back(new MR_Line(segments[i].first, segments[i].second, depth));
    }
    measureReach();
}

// A line's address tells how it was made. One inside m_held gets its destructor called and nothing
// more, as its memory belongs to this object; passing it to delete would corrupt the heap. The
// others came from new and are deleted.
void MR_Relationship::dropSegments()
{
    for (MR_Line* segment : m_segments) {
        auto const* const at = reinterpret_cast<unsigned char const*>(segment);
        bool const held = at >= m_held[0] && at < m_held[0] + sizeof(m_held);
        if (held)
            segment->~MR_Line();
        else
            delete segment;
    }
    // The vector keeps its capacity when cleared, which a recycled region can use again.
    m_segments.clear();
    m_heldCount = 0;
}

MR_Relationship::MR_Relationship(MR_Relationship const& other)
    : MouseRegion(other), m_predecessor(other.m_predecessor), m_successor(other.m_successor),
      m_relationshipType(other.m_relationshipType), m_retainsLogic(other.m_retainsLogic),
      m_ignored(other.m_ignored)
{
    // Copies every line to the heap, even those the other region holds inside itself: sharing
    // these pointers would leave them dangling once it goes. dropSegments later sees that they lie
    // outside m_held and deletes them.
    for (MR_Line const* segment : other.m_segments)
        m_segments.push_back(new MR_Line(*segment));
    measureReach();
}

MR_Relationship::~MR_Relationship()
{
    dropSegments();
}

bool MR_Relationship::intersects(dpoint point) const
{
    if (point.x < m_left || point.x > m_right || point.y < m_top || point.y > m_bottom)
        return false;
    return std::any_of(m_segments.begin(), m_segments.end(),
                       [&](MR_Line const* segment) { return segment->intersects(point); });
}

bool MR_Relationship::intersects(drect rect) const
{
    // The rectangle may have been dragged leftwards or upwards: x 50 with width -20 spans 30 to
    // 50. The edges are put in order first, or the box comparison would reject such rectangles
    // wrongly.
    double const left = std::min(rect.x, rect.x + rect.width), right = std::max(rect.x, rect.x + rect.width);
    double const top = std::min(rect.y, rect.y + rect.height), bottom = std::max(rect.y, rect.y + rect.height);
    if (left > m_right || right < m_left || top > m_bottom || bottom < m_top)
        return false;
    return std::any_of(m_segments.begin(), m_segments.end(),
                       [&](MR_Line const* segment) { return segment->intersects(rect); });
}

// All segments must be inside; with no segments at all the answer is true.
bool MR_Relationship::containedBy(drect rect) const
{
    return std::all_of(m_segments.begin(), m_segments.end(),
                       [&](MR_Line const* segment) { return segment->containedBy(rect); });
}

// Builds a text such as "A to B (type, retains logic)". A missing activity leaves its id blank,
// and retaining logic takes precedence when both flags are set.
wxString MR_Relationship::getTooltip() const
{
    wxString text = (m_predecessor ? m_predecessor->getId() : wxString()) + " to " +
                    (m_successor ? m_successor->getId() : wxString()) + " (" +
                    Relationship::typeToString(m_relationshipType);
    if (m_retainsLogic)
        text += ", retains logic";
    else if (m_ignored)
        text += ", ignored by retained logic";
    return text + ")";
}

MouseRegion* MR_Relationship::clone() const
{
    checkCloneType(MR_RELATIONSHIP);
    MR_Relationship* copy = new MR_Relationship(*this);
    copy->m_type = MR_RELATIONSHIP;
    return copy;
}

// ---- Table

MR_ColumnHeader::MR_ColumnHeader(std::shared_ptr<ColumnLayout> const& column, MouseRegion* header,
                                 MouseRegion* stretch, double depth)
    : MouseRegion(depth, MR_COLUMNHEADER), m_header(header), m_stretch(stretch), m_column(column)
{
}

MR_ColumnHeader::MR_ColumnHeader(MR_ColumnHeader const& other)
    : MouseRegion(other), m_header(cloneOf(other.m_header)), m_stretch(cloneOf(other.m_stretch)),
      m_column(other.m_column), m_hitPart(other.m_hitPart)
{
}

MR_ColumnHeader::~MR_ColumnHeader()
{
    delete m_header;
    delete m_stretch;
}

// The stretch handle is asked before the header, so where the two overlap the handle wins. Either
// shape may be null and then cannot be hit.
bool MR_ColumnHeader::intersects(dpoint point) const
{
    m_hitPart = m_stretch && m_stretch->intersects(point)  ? HIT_STRETCH
                : m_header && m_header->intersects(point) ? HIT_HEADER
                                                          : HIT_NONE;
    return m_hitPart != HIT_NONE;
}

bool MR_ColumnHeader::intersects(drect rect) const
{
    m_hitPart = m_stretch && m_stretch->intersects(rect)  ? HIT_STRETCH
                : m_header && m_header->intersects(rect) ? HIT_HEADER
                                                         : HIT_NONE;
    return m_hitPart != HIT_NONE;
}

// Needs both shapes to be present and inside; a header lacking one of them is never contained.
bool MR_ColumnHeader::containedBy(drect rect) const
{
    bool const inside = m_header && m_stretch && m_header->containedBy(rect) && m_stretch->containedBy(rect);
    m_hitPart = inside ? HIT_ALL : HIT_NONE;
    return inside;
}

wxString MR_ColumnHeader::getTooltip() const
{
    if (!m_column || !m_column->column)
        return wxString();
    // The label is decoded as UTF-8, so characters outside ASCII survive whatever the current
    // locale is.
    return "Double-click to sort by " + wxString::FromUTF8(m_column->column->defaultLabel());
}

MouseRegion* MR_ColumnHeader::clone() const
{
    checkCloneType(MR_COLUMNHEADER);
    MR_ColumnHeader* copy = new MR_ColumnHeader(*this);
    copy->m_type = MR_COLUMNHEADER;
    return copy;
}

MR_ColumnCell::MR_ColumnCell(Activity const* activity, std::shared_ptr<Column> const& column, double x, double y,
                             double width, double height, double depth)
    : MR_Rectangle(x, y, width, height, depth, MR_COLUMNCELL), m_activity(activity), m_column(column)
{
}

// Keeps the outcome in m_lastTest as well as returning it, so the field reflects whichever
// intersects overload ran last.
bool MR_ColumnCell::intersects(dpoint point) const
{
    m_lastTest = MR_Rectangle::intersects(point);
    return m_lastTest;
}

bool MR_ColumnCell::intersects(drect rect) const
{
    m_lastTest = MR_Rectangle::intersects(rect);
    return m_lastTest;
}

MouseRegion* MR_ColumnCell::clone() const
{
    checkCloneType(MR_COLUMNCELL);
    MR_ColumnCell* copy = new MR_ColumnCell(*this);
    copy->m_type = MR_COLUMNCELL;
    return copy;
}

MR_ColumnActivityCode::MR_ColumnActivityCode(CodeValuePath const& path, double x, double y, double width,
                                             double height, double depth)
    : MR_Rectangle(x, y, width, height, depth, MR_COLUMNACTIVITYCODE), m_path(path)
{
}

MouseRegion* MR_ColumnActivityCode::clone() const
{
    checkCloneType(MR_COLUMNACTIVITYCODE);
    MR_ColumnActivityCode* copy = new MR_ColumnActivityCode(*this);
    copy->m_type = MR_COLUMNACTIVITYCODE;
    return copy;
}

// ---- Balloon notes

MR_BalloonNote::MR_BalloonNote(BalloonNote* note, MouseRegion* shape, double depth)
    : MouseRegion(depth, MR_BALLOONNOTE), m_note(note), m_shape(shape)
{
}

MR_BalloonNote::MR_BalloonNote(MR_BalloonNote const& other)
    : MouseRegion(other), m_note(other.m_note), m_shape(cloneOf(other.m_shape))
{
}

// Deletes the shape but not the note, which the region merely refers to. dropBalloonNoteRegions
// removes such regions when their notes are deleted.
MR_BalloonNote::~MR_BalloonNote()
{
    delete m_shape;
}

MouseRegion* MR_BalloonNote::clone() const
{
    checkCloneType(MR_BALLOONNOTE);
    MR_BalloonNote* copy = new MR_BalloonNote(*this);
    copy->m_type = MR_BALLOONNOTE;
    return copy;
}

MR_BalloonNoteButton::MR_BalloonNoteButton(BalloonNote* note, MouseRegion* shape, int button, double depth)
    : MouseRegion(depth, MR_NOTEBUTTON), m_note(note), m_shape(shape), m_button(button)
{
}

MR_BalloonNoteButton::MR_BalloonNoteButton(MR_BalloonNoteButton const& other)
    : MouseRegion(other), m_note(other.m_note), m_shape(cloneOf(other.m_shape)), m_button(other.m_button)
{
}

MR_BalloonNoteButton::~MR_BalloonNoteButton()
{
    delete m_shape;
}

MouseRegion* MR_BalloonNoteButton::clone() const
{
    checkCloneType(MR_NOTEBUTTON);
    MR_BalloonNoteButton* copy = new MR_BalloonNoteButton(*this);
    copy->m_type = MR_NOTEBUTTON;
    return copy;
}

// Tests m_button as a set of bits and returns the first match in table order, so a value with both
// BN_YES and BN_NO set reads "Yes". If no listed bit is set the label is empty.
wxString MR_BalloonNoteButton::getLabel() const
{
    static struct {
        int bit;
        char const* label;
    } const labels[] = {{BN_YES, "Yes"},         {BN_NO, "No"},           {BN_OK, "OK"},     {BN_CANCEL, "Cancel"},
                        {BN_RECHECK, "Recheck"}, {BN_EXPLAIN, "Explain"}, {BN_SKIP, "Skip"}, {BN_STOP, "Stop"}};
    for (auto const& entry : labels) {
        if (m_button & entry.bit)
            return entry.label;
    }
    return wxString();
}

// ---- Chart furniture

MR_DataDate::MR_DataDate(double x, double y, double width, double height, double depth)
    : MR_Rectangle(x, y, width, height, depth, MR_DATADATE)
{
}

MouseRegion* MR_DataDate::clone() const
{
    checkCloneType(MR_DATADATE);
    MR_DataDate* copy = new MR_DataDate(*this);
    copy->m_type = MR_DATADATE;
    return copy;
}

MR_NetworkCodeHeading::MR_NetworkCodeHeading(double x, double y, double width, double height, double depth,
                                             CodeValuePath const& path)
    : MR_Rectangle(x, y, width, height, depth, MR_NETWORKCODEHEADING), m_path(path)
{
}

// Joins the values of the path in order, without their keys: "Phase 1" and "Area B" become "Phase
// 1 > Area B".
wxString MR_NetworkCodeHeading::getTooltip() const
{
    wxString text;
    for (auto const& pair : m_path) {
        if (!text.empty())
            text += " > ";
        text += pair.second;
    }
    return text;
}

// Turns the path into a lookup from key to value. The order of the path is lost, and if a key
// occurs twice the later value replaces the earlier one.
std::unordered_map<wxString, wxString> MR_NetworkCodeHeading::getCodeValues() const
{
    std::unordered_map<wxString, wxString> values;
    for (auto const& pair : m_path)
        values[pair.first] = pair.second;
    return values;
}

MouseRegion* MR_NetworkCodeHeading::clone() const
{
    checkCloneType(MR_NETWORKCODEHEADING);
    MR_NetworkCodeHeading* copy = new MR_NetworkCodeHeading(*this);
    copy->m_type = MR_NETWORKCODEHEADING;
    return copy;
}

MR_NetworkLooseText::MR_NetworkLooseText(double x, double y, double width, double height, double depth, int id,
                                         bool movable)
    : MR_Rectangle(x, y, width, height, depth, MR_NETWORKLOOSETEXT), m_id(id), m_movable(movable)
{
}

MouseRegion* MR_NetworkLooseText::clone() const
{
    checkCloneType(MR_NETWORKLOOSETEXT);
    MR_NetworkLooseText* copy = new MR_NetworkLooseText(*this);
    copy->m_type = MR_NETWORKLOOSETEXT;
    return copy;
}

MR_NetworkLooseImage::MR_NetworkLooseImage(double x, double y, double width, double height, double depth, int id,
                                           bool movable, VisualizerView const* view)
    : MR_Rectangle(x, y, width, height, depth, MR_NETWORKLOOSEIMAGE), m_id(id), m_movable(movable), m_view(view)
{
}

// Looks the image up by its id at the moment of asking instead of holding a pointer to it. If the
// layout or the image has gone since the region was made, the tooltip is simply empty.
wxString MR_NetworkLooseImage::getTooltip() const
{
    if (m_view == nullptr)
        return wxString();
    auto const layout = m_view->project().getActiveLayout();
    if (!layout)
        return wxString();
    auto const found = layout->looseImages().find(m_id);
    if (found == layout->looseImages().end() || !found->second)
        return wxString();
    return "Image: " + found->second->getFileName().GetFullName();
}

MouseRegion* MR_NetworkLooseImage::clone() const
{
    checkCloneType(MR_NETWORKLOOSEIMAGE);
    MR_NetworkLooseImage* copy = new MR_NetworkLooseImage(*this);
    copy->m_type = MR_NETWORKLOOSEIMAGE;
    return copy;
}

MR_NetworkLooseImageSizer::MR_NetworkLooseImageSizer(dpoint a, dpoint b, dpoint c, double depth, int id,
                                                     SizerOrientation orientation)
    : MR_Triangle(a, b, c, depth, MR_NETWORKLOOSEIMAGESIZER), m_orientation(orientation), m_id(id)
{
}

MouseRegion* MR_NetworkLooseImageSizer::clone() const
{
    checkCloneType(MR_NETWORKLOOSEIMAGESIZER);
    MR_NetworkLooseImageSizer* copy = new MR_NetworkLooseImageSizer(*this);
    copy->m_type = MR_NETWORKLOOSEIMAGESIZER;
    return copy;
}

// ---- The list

MouseRegionList::MouseRegionList(int count)
{
    // The check also keeps a negative count away from the cast, which would make it a huge size.
    if (count > 0)
        m_regions.reserve(static_cast<std::size_t>(count));
}

// The order matters: clear moves relationship regions into the spare list, so the spares can be
// deleted only afterwards.
MouseRegionList::~MouseRegionList()
{
    clear();
    for (MR_Relationship* spare : m_spareRelationships)
        delete spare;
}

// Takes ownership of any region that is not null. While the list is not gathering, the region is
// deleted at once and the result is still true, so a caller must not touch the pointer after this
// call.
bool MouseRegionList::push_back(MouseRegion* region)
{
    if (region == nullptr) {
        LOG(ERROR) << "Attempt to add null mouse region";
        return false;
    }
    if (!m_gathering) {
        delete region;
        return true;
    }
    m_regions.push_back(region);
    m_sorted = false;
    return true;
}

// Does the work of push_back for relationships without the caller allocating anything. The
// segments are copied into lines, so the array can be temporary. When the list is not gathering,
// it returns before building a region.
void MouseRegionList::pushRelationship(Activity const* predecessor, Activity const* successor,
                                       Relationship::Type type, bool retainsLogic, bool ignored,
                                       std::pair<dpoint, dpoint> const* segments, int count, double depth)
{
    if (!m_gathering)
        return;
    MR_Relationship* region = nullptr;
    if (!m_spareRelationships.empty()) {
        region = m_spareRelationships.back();
        m_spareRelationships.pop_back();
        region->reset(predecessor, successor, type, retainsLogic, ignored, segments, count, depth);
    } else {
        region = new MR_Relationship(predecessor, successor, type, retainsLogic, ignored, segments, count, depth);
    }
    m_regions.push_back(region);
    m_sorted = false;
}

// Empties the list for a new round of drawing. Region pointers obtained from earlier searches
// become invalid, as their objects are deleted or handed out again for other relationships.
void MouseRegionList::beginList()
{
    clear();
    m_sorted = false;
}

// Parked relationships keep their old segments and activity pointers until reset replaces them, so
// they must not be read in between.
void MouseRegionList::clear()
{
    for (MouseRegion* region : m_regions) {
        // Only a region of that very class is kept for its room: one of a class derived from it would be
        // handed out again as what it is not.
        if (region->m_type == MR_RELATIONSHIP && typeid(*region) == typeid(MR_Relationship))
            m_spareRelationships.push_back(static_cast<MR_Relationship*>(region));
        else
            delete region;
    }
    m_regions.clear();
}

bool MouseRegionList::endList()
{
    sort();
    return true;
}

void MouseRegionList::sort()
{
    // A stable sort keeps regions of equal depth in the order they were added, so which of them is
    // found first stays predictable.
    std::stable_sort(m_regions.begin(), m_regions.end(), MR_LessThan);
    m_sorted = true;
}

// Returns the first hit, which is the one of smallest depth only once the list has been sorted;
// m_sorted is not checked here. The list still owns the region returned.
MouseRegion* MouseRegionList::findIntersectingRegion(dpoint point, MouseRegionType type) const
{
    for (MouseRegion* region : m_regions) {
        // The hit test comes before the type test on purpose of its side effect: composite regions
        // refresh their hit part even when their type is not wanted. Regions behind the one
        // returned are not asked and keep their older record.
        if (region->intersects(point) && (type == MR_ANY || region->m_type == type))
            return region;
    }
    return nullptr;
}

// Collects all hits in list order and so asks every region, which also refreshes the hit part of
// each composite one.
std::vector<MouseRegion*> MouseRegionList::findIntersectingRegions(dpoint point, MouseRegionType type) const
{
    std::vector<MouseRegion*> found;
    for (MouseRegion* region : m_regions) {
        if (region->intersects(point) && (type == MR_ANY || region->m_type == type))
            found.push_back(region);
    }
    return found;
}

std::vector<MouseRegion*> MouseRegionList::findIntersectingRegions(drect rect, MouseRegionType type) const
{
    std::vector<MouseRegion*> found;
    for (MouseRegion* region : m_regions) {
        if (region->intersects(rect) && (type == MR_ANY || region->m_type == type))
            found.push_back(region);
    }
    return found;
}

// Here containedBy updates the hit parts, so after this call the composite regions describe the
// containment test rather than an earlier hit.
std::vector<MouseRegion*> MouseRegionList::findContainedRegions(drect rect, MouseRegionType type) const
{
    std::vector<MouseRegion*> found;
    for (MouseRegion* region : m_regions) {
        if (region->containedBy(rect) && (type == MR_ANY || region->m_type == type))
            found.push_back(region);
    }
    return found;
}

// Removes the regions of the given notes and their buttons. The note pointers are compared but
// never followed, so this works even if the notes have already been destroyed.
void MouseRegionList::dropBalloonNoteRegions(std::vector<BalloonNote const*> const& notes)
{
    auto const gone = [&](MouseRegion const* region) {
        BalloonNote const* note = nullptr;
        if (region->m_type == MR_BALLOONNOTE)
            note = static_cast<MR_BalloonNote const*>(region)->m_note;
        else if (region->m_type == MR_NOTEBUTTON)
            note = static_cast<MR_BalloonNoteButton const*>(region)->m_note;
        return note != nullptr && std::find(notes.begin(), notes.end(), note) != notes.end();
    };
    // A stable partition leaves the kept regions in depth order, so no new sort is needed. It also
    // preserves the unwanted pointers at the end, where they can still be deleted; std::remove_if
    // would not guarantee that.
    auto const kept = std::stable_partition(m_regions.begin(), m_regions.end(),
                                            [&](MouseRegion const* region) { return !gone(region); });
    for (auto it = kept; it != m_regions.end(); ++it)
        delete *it;
    m_regions.erase(kept, m_regions.end());
}

void MouseRegionList::followNotepad(BalloonNotepad& notepad)
{
    // The callback holds a bare pointer to this list, so the subscription must end before the list
    // is destroyed, and the list must stay at the same address while subscribed.
    m_notepadConnection = notepad.subscribeNotesDeleted(
        [this](std::vector<BalloonNote const*> const& notes) { dropBalloonNoteRegions(notes); });
}
