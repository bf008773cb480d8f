// A relationship of the bar chart: right-angled segments from the predecessor's bar end to the successor's,
// never running back across the predecessor's bar, coloured by its state, with an arrowhead on the
// successor's mark and a region made of its segments.
#include "visualizer/schedulevisualizer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include <wx/brush.h>
#include <wx/pen.h>

#include "document/projectmanager.h"
#include "libschedule/src/baseunit.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "visualizer/mouseregion.h"

namespace pt = boost::posix_time;

namespace {

// The application's relationship pen: grey, 2 wide, dotted.
wxColour const kRelationshipGrey(180, 180, 180);
constexpr int kRelationshipWidth = 2;
constexpr wxPenStyle kRelationshipStyle = wxPENSTYLE_DOT;

int markHeight(BarDrawingInfo const* style, bool atStart)
{
    if (style == nullptr)
        return 0;
    auto const& end = atStart ? style->getLeftEndpointInfo() : style->getRightEndpointInfo();
    if (end.getType() != BarDrawingInfo::EndpointInfo::EndpointType::None)
        return end.getSize().GetHeight();
    return style->getCenterBarInfo().getBarHeight();
}

// The chart's dates to x as dateX places them, with the scale and base unit asked once rather than at every
// date: the ink of every line of a long chart asks for two dates a line.
struct DateAxis {
    explicit DateAxis(ScheduleVisualizer const& visualizer)
        : start(visualizer.start()), leadIn(visualizer.leadIn()), scale(visualizer.currentScale()),
          unit(visualizer.baseUnit())
    {
    }
    double x(pt::ptime const& date) const
    {
        if (start.is_special() || date.is_special())
            return leadIn * scale;
        return (leadIn + schedule::RealBasePeriod::unitsBetween(start, date, unit)) * scale;
    }
    pt::ptime start;
    int leadIn;
    double scale;
    schedule::BaseUnit unit;
};

// The date a relationship's line reaches on its successor: the start or finish, or for a driving line into a
// started activity the start its remaining work would have.
pt::ptime successor_time(OrganizedBarRelationship const& item, Activity const& successor,
                         ComparedStorepoint const& compared)
{
    pt::ptime time = item.m_toStart ? successor.getCurrentStart() : successor.getCurrentFinish();
    if (item.m_toStart && successor.hasActualStart() && !successor.hasActualFinish() && item.m_driving &&
        !item.m_ignored && compared.storepoint) {
        if (auto const calendar = compared.storepoint->activityManager()->assignedCalendar(&successor)) {
            schedule::BaseSpan const remaining = successor.getRemainingDuration();
            try {
                time = calendar->virtualSpanToStartDate(successor.getCurrentFinish(),
                                                        schedule::BaseSpan(-remaining.count, remaining.unit));
            } catch (std::exception const&) {
                // A calendar that cannot place the remaining work: the line reaches the start as it stands.
            }
        }
    }
    return time;
}

// How many window heights above and below the painted rows the ink for new columns covers: the strips of a
// scroll draw from it until they leave those rows.
constexpr double kInkedWindows = 4;

// Whether the line's ink, its runs and its arrowhead, can reach the rows [top, bottom].
bool ink_meets_rows(RelationshipRoute const& route, double top, double bottom)
{
    double low = std::min({route.fromY, route.toY, route.tip, route.base});
    double high = std::max({route.fromY, route.toY, route.tip, route.base});
    if (!route.direct) {
        low = std::min(low, route.detourY);
        high = std::max(high, route.detourY);
    }
    return high + kRelationshipInkReach >= top && low - kRelationshipInkReach <= bottom;
}

// Whether the box [left, right] x [top, bottom], widened by the margin on every side, meets the area.
bool meets(drect const& area, double left, double top, double right, double bottom, double margin)
{
    return right + margin >= area.x && left - margin <= area.x + area.width && bottom + margin >= area.y &&
           top - margin <= area.y + area.height;
}

} // namespace

bool ScheduleVisualizer::shown(OrganizedBarRelationship const& relationship, LayoutData const& layout)
{
    return shown(relationship.m_driving, relationship.m_retainedLogic, layout);
}

bool ScheduleVisualizer::shown(RelationshipRoute const& route, LayoutData const& layout)
{
    return shown(route.driving, route.retainedLogic, layout);
}

bool ScheduleVisualizer::shown(bool driving, bool retainedLogic, LayoutData const& layout)
{
    if (!driving && !layout.showNonDrivingRelationships)
        return false;
    return !retainedLogic || (driving && layout.showRetainedLogicRelationships);
}

bool ScheduleVisualizer::drawBarRelationship(PaintData const& paint, OrganizedBarRelationship* item,
                                             ComparedStorepoint const& compared, int activeLine, int lineCount,
                                             MouseRegionList& regions)
{
    auto const layout = activeLayout();
    if (!layout)
        return false;
    RelationshipRoute const route = relationshipRoute(item, *layout, compared, activeLine, lineCount);
    bool const grabbed = regions.gathers() && compared.storepoint == layout->getActiveStorepoint();
    bool const queued = queueRelationshipRoute(paint, route, grabbed, regions);
    queueRelationshipSegments(paint);
    return queued;
}

void ScheduleVisualizer::queueRelationshipSegments(PaintData const& paint)
{
    join_relationship_segments(m_relationshipSegments);
    RO_Lines* batch = nullptr;
    for (RelationshipSegment const& s : m_relationshipSegments)
        queueRelationshipRun(paint, s, batch);
    m_relationshipSegments.clear();
}

void ScheduleVisualizer::queueRelationshipRun(PaintData const& paint, RelationshipSegment const& run,
                                              RO_Lines*& batch)
{
    // A new batch may move the pool's earlier ones; only the last is ever added to.
    if (batch == nullptr || batch->m_pen != run.pen || batch->layer() != run.layer)
        batch = &queue<RO_Lines>(paint.context, run.layer, run.pen);
    batch->add({run.x1, run.y1, run.x2, run.y2, run.dashStart});
}

void ScheduleVisualizer::keepRelationshipEnds(RelationshipRoutes& routes, ComparedStorepoint const& compared)
{
    // The columns of every line, worked out once for as long as the routes are kept: most lines of a long
    // schedule lie wholly left or right of the area, and their ends alone rule them out.
    if (routes.holdsEnds())
        return;
    std::vector<OrganizedItem*> const& items = project().barOrganization().items();
    DateAxis const axis(*this);
    std::vector<SpanIndex::Span> ends;
    ends.reserve(items.size());
    // The dates of the ends of the lines a few on are fetched meanwhile: the lines of a long schedule join
    // activities far apart in memory, each a cache miss that the walk would otherwise wait for.
    constexpr std::size_t kAhead = 8;
    for (std::size_t id = 0; id < items.size(); ++id) {
        if (id + kAhead < items.size() && items[id + kAhead]->type() == ORGANIZED_BARRELATIONSHIP) {
            Relationship const& ahead = static_cast<OrganizedBarRelationship const*>(items[id + kAhead])->m_relationship;
            for (Activity const* const end : {ahead.getPredecessor(), ahead.getSuccessor()}) {
                if (end != nullptr)
                    __builtin_prefetch(&end->getCurrentStart());
            }
        }
        if (items[id]->type() != ORGANIZED_BARRELATIONSHIP)
            continue;
        double x1 = 0, x2 = 0;
        if (RelationshipRoute const* const route = routes.find(static_cast<std::uint32_t>(id))) {
            if (!route->drawn)
                continue;
            x1 = route->fromX;
            x2 = route->toX;
        } else {
            auto* const relationship = static_cast<OrganizedBarRelationship*>(items[id]);
            Activity const* const predecessor = relationship->m_relationship.getPredecessor();
            Activity const* const successor = relationship->m_relationship.getSuccessor();
            if (predecessor == nullptr || successor == nullptr)
                continue;
            x1 = axis.x(relationship->m_fromStart ? predecessor->getCurrentStart() : predecessor->getCurrentFinish());
            x2 = axis.x(successor_time(*relationship, *successor, compared));
        }
        ends.push_back({std::min(x1, x2), std::max(x1, x2), static_cast<std::uint32_t>(id)});
    }
    routes.keepEnds(std::move(ends));
}

void ScheduleVisualizer::inkRelationships(PaintData const& paint, RelationshipRoutes& routes,
                                          LayoutData const& layout, ComparedStorepoint const& compared,
                                          int activeLine, int lineCount)
{
    ActivityCodeBarOrganization& bars = project().barOrganization();
    double const left = paint.area.x, right = paint.area.x + paint.area.width;
    std::vector<OrganizedItem*> const& items = bars.items();
    keepRelationshipEnds(routes, compared);
    // The rows around the window: a line of a long chart reaching these columns mostly runs far above or
    // below them, and is inked when a scroll comes near it.
    double const height = std::max(paint.area.height, paint.visible.height);
    double const rowsTop = std::min(paint.area.y, paint.visible.y) - kInkedWindows * height;
    double const rowsBottom =
        std::max(paint.area.y + paint.area.height, paint.visible.y + paint.visible.height) + kInkedWindows * height;
    std::vector<std::uint32_t> reaching;
    routes.endsReaching(left, right, reaching);
    std::vector<RelationshipSegment> runs;
    std::vector<RelationshipArrow> arrows;
    runs.reserve(3 * reaching.size());
    arrows.reserve(reaching.size());
    // The lines in the order of their numbers; a route worked out here is not kept by number, as only the
    // ink is drawn from again.
    RelationshipRoute worked;
    for (std::uint32_t id : reaching) {
        RelationshipRoute const* route = routes.find(id);
        if (route == nullptr) {
            auto* const relationship = static_cast<OrganizedBarRelationship*>(items[id]);
            if (!shown(*relationship, layout))
                continue;
            // Every point of the line lies on the predecessor's or the successor's line of rows, the
            // arrowhead within its mark's height of the successor's: a line wholly away from the rows is not
            // worked out.
            double const ends = std::abs(relationship->m_predecessorHeight) * (1 + std::abs(activeLine - 1)) +
                                markHeight(relationship->m_successorDrawingInfo.get(), relationship->m_toStart) +
                                16 + kRelationshipInkReach;
            double const yP = relationship->m_predecessorY, yS = relationship->m_successorY;
            if (std::max(yP, yS) + ends < rowsTop || std::min(yP, yS) - ends > rowsBottom)
                continue;
            worked = relationshipRoute(relationship, layout, compared, activeLine, lineCount);
            route = &worked;
        }
        if (!route->drawn || !shown(*route, layout))
            continue;
        double const x1 = route->fromX, x2 = route->toX;
        if (std::min(x1, x2) > right || std::max(x1, x2) < left)
            continue;
        if (!ink_meets_rows(*route, rowsTop, rowsBottom))
            continue;
        double const cP = route->fromY, cS = route->toY;
        if (route->direct) {
            runs.push_back({x1, cP, x2, cP, route->pen, route->layer});
            runs.push_back({x2, cP, x2, cS, route->pen, route->layer});
        } else {
            double const e = route->detourY;
            runs.push_back({x1, cP, x1, e, route->pen, route->layer});
            runs.push_back({x1, e, x2, e, route->pen, route->layer});
            runs.push_back({x2, e, x2, cS, route->pen, route->layer});
        }
        arrows.push_back({x1, x2, route->tip, route->base, route->arrowPen, route->arrowFill, route->layer});
    }
    join_relationship_segments(runs);
    routes.keepInk(std::move(runs), std::move(arrows), left, right);
    routes.keepInkRows(rowsTop, rowsBottom);
}

void ScheduleVisualizer::queueRelationshipInk(PaintData const& paint, RelationshipRoutes const& routes)
{
    double const areaRight = paint.area.x + paint.area.width;
    double const top = paint.visible.y, bottom = paint.visible.y + paint.visible.height;
    m_reaching.clear();
    routes.runsReaching(top, bottom, m_reaching);
    RO_Lines* batch = nullptr;
    for (std::uint32_t id : m_reaching) {
        RelationshipSegment const& s = routes.run(id);
        if (meets(paint.area, std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2),
                  std::max(s.y1, s.y2), kRelationshipInkReach))
            queueRelationshipRun(paint, s, batch);
    }
    m_reaching.clear();
    routes.arrowsReaching(top, bottom, m_reaching);
    for (std::uint32_t id : m_reaching) {
        RelationshipArrow const& a = routes.arrow(id);
        if (std::min(a.fromX, a.x) > areaRight || std::max(a.fromX, a.x) < paint.area.x)
            continue;
        if (meets(paint.area, a.x - 3, std::min(a.tip, a.base), a.x + 3, std::max(a.tip, a.base), kRelationshipInkReach))
            queue<RO_Triangle>(paint.context, a.x, a.tip, a.x - 3, a.base, a.x + 3, a.base, a.layer, a.pen,
                               a.fill);
    }
}

RelationshipRoute ScheduleVisualizer::relationshipRoute(OrganizedBarRelationship* item, LayoutData const& layout,
                                                        ComparedStorepoint const& compared, int activeLine,
                                                        int lineCount)
{
    RelationshipRoute route;
    route.item = item;
    route.driving = item->m_driving;
    route.retainedLogic = item->m_retainedLogic;
    Relationship const& relationship = item->m_relationship;
    Activity const* predecessor = relationship.getPredecessor();
    Activity const* successor = relationship.getSuccessor();
    if (predecessor == nullptr || successor == nullptr)
        return route;
    route.drawn = true;

    DateAxis const axis(*this);
    double const x1 = axis.x(item->m_fromStart ? predecessor->getCurrentStart() : predecessor->getCurrentFinish());
    double const x2 = axis.x(successor_time(*item, *successor, compared));

    wxColour colour = kRelationshipGrey;
    wxPenStyle style = kRelationshipStyle;
    int layer = 342;
    if (item->m_retainedLogic) {
        colour = wxColour(168, 57, 255);
        layer = 340;
    } else if (item->m_ignored) {
        colour = wxColour(230, 230, 230);
        layer = 343;
    } else if (layout.criticalRelationships && layout.isCritical(predecessor) && layout.isCritical(successor) &&
               item->m_driving) {
        colour = layout.criticalColour;
        style = wxPENSTYLE_SOLID;
        layer = 341;
    }
    if (item->m_driving) {
        style = wxPENSTYLE_SOLID;
        layer = 341;
    }
    RelationshipInk const& ink = relationshipInk(colour, style);
    route.pen = ink.line;
    route.arrowPen = ink.arrow;
    route.arrowFill = ink.arrowFill;
    route.layer = layer;

    int const N = std::max(1, lineCount);
    int const L = static_cast<int>(item->m_predecessorHeight / N);
    double const o = (activeLine - 1) * L;
    double const yP = item->m_predecessorY, yS = item->m_successorY;
    route.fromX = x1;
    route.toX = x2;
    route.fromY = yP + L / 2 + o;
    route.toY = yS + L / 2 + o;
    route.lineTop = yP + o;
    route.lineBottom = yP + o + L;
    bool const finishFrom = relationship.m_type == Relationship::FinishToStart ||
                            relationship.m_type == Relationship::FinishToFinish;
    route.direct = finishFrom ? x2 >= x1 : x2 < x1;
    route.detourY = yS <= yP ? yP : yP + N * L;

    int const h = markHeight(item->m_successorDrawingInfo.get(), item->m_toStart);
    if (yP <= yS) {
        route.tip = yS + L / 2 - h / 2 + o;
        route.base = route.tip - 5;
    } else {
        route.tip = yS - 1 + L / 2 + h / 2 + o;
        route.base = yS + 4 + L / 2 + h / 2 + o;
    }
    return route;
}

bool ScheduleVisualizer::relationshipInkBox(std::vector<std::uint32_t> const& ids, drect& box)
{
    auto const layout = activeLayout();
    if (!layout || !layout->showRelationships || layout->getActiveStorepointLine() == 0)
        return false;
    ComparedStorepoint const* compared = nullptr;
    try {
        compared = &layout->getActiveComparison();
    } catch (std::exception const&) {
        return false;
    }
    int const activeLine = layout->getActiveStorepointLine();
    int const lineCount = static_cast<int>(layout->getHighComparisonLine());
    ActivityCodeBarOrganization& bars = project().barOrganization();
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (std::uint32_t id : ids) {
        OrganizedBarRelationship* const item = bars.relationshipAt(id);
        if (!shown(*item, *layout))
            continue;
        RelationshipRoute const route = relationshipRoute(item, *layout, *compared, activeLine, lineCount);
        if (!route.drawn || !shown(route, *layout))
            continue;
        // Every run lies between the two ends' columns; the arrowhead is 3 wide either side of the successor's.
        double const l = std::min(route.fromX, route.toX) - 3, r = std::max(route.fromX, route.toX) + 3;
        double t = std::min({route.fromY, route.toY, route.tip, route.base});
        double b = std::max({route.fromY, route.toY, route.tip, route.base});
        if (!route.direct) {
            t = std::min(t, route.detourY);
            b = std::max(b, route.detourY);
        }
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        top = any ? std::min(top, t) : t;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    if (any) {
        box = drect{left - kRelationshipInkReach, top - kRelationshipInkReach,
                    right - left + 2 * kRelationshipInkReach, bottom - top + 2 * kRelationshipInkReach};
    }
    return any;
}

bool ScheduleVisualizer::queueRelationshipRoute(PaintData const& paint, RelationshipRoute const& route,
                                                bool grabbed, MouseRegionList& regions)
{
    if (!route.drawn)
        return false;
    double const x1 = route.fromX, x2 = route.toX;
    double const areaRight = paint.area.x + paint.area.width;
    if (std::min(x1, x2) > areaRight || std::max(x1, x2) < paint.area.x)
        return false;
    double const cP = route.fromY, cS = route.toY;
    double const areaBottom = paint.area.y + paint.area.height;

    std::pair<dpoint, dpoint> segments[3];
    int count = 0;
    if (route.direct) {
        bool const horizontalIn = std::max(x1, x2) >= paint.area.x && std::min(x1, x2) <= areaRight &&
                                  route.lineBottom >= paint.area.y && route.lineTop <= areaBottom;
        if (horizontalIn)
            segments[count++] = {{x1, cP}, {x2, cP}};
        bool const verticalIn = x2 - 2 <= areaRight && x2 + 4 >= paint.area.x &&
                                std::max(cP, cS) >= paint.area.y && std::min(cP, cS) <= areaBottom;
        if (verticalIn)
            segments[count++] = {{x2, cP}, {x2, cS}};
    } else {
        double const e = route.detourY;
        segments[count++] = {{x1, cP}, {x1, e}};
        segments[count++] = {{x1, e}, {x2, e}};
        segments[count++] = {{x2, e}, {x2, cS}};
    }

    int const layer = route.layer;
    for (int i = 0; i < count; ++i) {
        dpoint const& from = segments[i].first;
        dpoint const& to = segments[i].second;
        // A segment whose box, widened by the pen, misses the area leaves no pixel on the page; its region
        // stays, so that the relationship is still known by all of its segments.
        if (meets(paint.area, std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                  std::max(from.y, to.y), kRelationshipInkReach))
            m_relationshipSegments.push_back({from.x, from.y, to.x, to.y, route.pen, layer});
    }
    if (grabbed && count > 0) {
        OrganizedBarRelationship const& item = *route.item;
        Relationship const& relationship = item.m_relationship;
        regions.pushRelationship(relationship.getPredecessor(), relationship.getSuccessor(), relationship.m_type,
                                 item.m_retainedLogic, item.m_ignored, segments, count, layer);
    }

    double const tip = route.tip, base = route.base;
    if (meets(paint.area, x2 - 3, std::min(tip, base), x2 + 3, std::max(tip, base), kRelationshipInkReach))
        queue<RO_Triangle>(paint.context, x2, tip, x2 - 3, base, x2 + 3, base, layer, route.arrowPen,
                           route.arrowFill);
    return true;
}

ScheduleVisualizer::RelationshipInk const& ScheduleVisualizer::relationshipInk(wxColour const& colour,
                                                                               int style)
{
    for (RelationshipInk const& ink : m_relationshipInks) {
        if (ink.style == style && ink.colour == colour)
            return ink;
    }
    wxColour const dark(std::max(0, colour.Red() - 80), std::max(0, colour.Green() - 80),
                        std::max(0, colour.Blue() - 80));
    m_relationshipInks.push_back(
        {colour, style,
         wxThePenList->FindOrCreatePen(colour, kRelationshipWidth, static_cast<wxPenStyle>(style)),
         wxThePenList->FindOrCreatePen(dark, 1, wxPENSTYLE_SOLID),
         wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID)});
    return m_relationshipInks.back();
}
