// Network relationship routing: horizontal, vertical and 45-degree segments from an anchor of the
// predecessor to an anchor of the successor, an arrowhead into the successor's node, a lag label, and a
// region made of exactly the drawn segments. Also the faded preview of an activity being drawn.
#include "interaction/networkvisualization.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glog/logging.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "document/projectmanager.h"
#include "layout/networklines.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "style/fonts.h"
#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

namespace {

// The application's relationship pen: grey, 2 wide, dotted.
wxColour const kRelationshipGrey(180, 180, 180);
constexpr int kRelationshipWidth = 2;

// Where the successor lies relative to the predecessor, with y growing with the line number: A
// below left, B below right, C straight below, D1 above left, D2 above right, D3 straight above,
// E1 and E2 on the same line to the left and right, E3 on the same point.
enum RouteCase { A, B, C, D1, D2, D3, E1, E2, E3 };

} // namespace

// The route is collected as a list of points; the arrowhead and label are then placed from its
// case alone, so a changed route must be matched in both later switches. Returns false with
// nothing queued when an activity or the layout is missing or the route misses the painted area.
// Returns true otherwise, even for coinciding anchors, where nothing is drawn.
bool NetworkVisualizer::drawNetworkRelationship(PaintData const& paint, OrganizedNetworkActivity* predecessorNode,
                                                MouseRegionList& regions,
                                                OrganizedNetworkActivity::NetworkRelationship& relationship,
                                                dsize nodeSize)
{
    static wxFont const* const s_lag_font = wxTheFontList->FindOrCreateFont(
        7, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
    auto const layout = m_visualizer.activeLayout();
    double const z = 1.0;
    int const L = m_visualizer.networkLinePitch();
    // Integer division keeps h whole: a pitch of 25 gives 12, not 12.5.
    double const h = L / 2;

    Activity const* predecessor = predecessorNode != nullptr ? predecessorNode->getActiveActivity() : nullptr;
    Activity const* successor = relationship.successor;
    if (predecessor == nullptr)
        LOG(ERROR) << "Invalid predecessor drawing network relationship";
    if (successor == nullptr)
        LOG(ERROR) << "Invalid successor drawing network relationship";
    if (predecessor == nullptr || successor == nullptr || !layout)
        return false;

    int const H = highestLine();
    // Unassigned activities have no positive line, so they are stacked below the highest used
    // line, starting two lines down.
    int const predecessorLine =
        predecessorNode->m_line > 0 ? predecessorNode->m_line : predecessorNode->m_unassignedIndex + H + 2;
    // Here a value of zero or less holds the unassigned index negated. With H = 10, index 3
    // arrives as -3 and gives 10 + 3 + 2 = 15, the same line the predecessor formula yields for
    // index 3.
    int const successorLine = relationship.successorLine > 0 ? relationship.successorLine : H - relationship.successorLine + 2;
    double const py = double(predecessorLine) * L, sy = double(successorLine) * L;
    Relationship::Type const type = static_cast<Relationship::Type>(relationship.type);
    // The type picks the date at each end: FinishToStart runs from the predecessor's finish to the
    // successor's start, StartToFinish from start to finish.
    bool const fromFinish = type == Relationship::FinishToStart || type == Relationship::FinishToFinish;
    bool const toStart = type == Relationship::StartToStart || type == Relationship::FinishToStart;
    double const px = m_visualizer.dateX(fromFinish ? predecessor->getCurrentFinish() : predecessor->getCurrentStart());
    double const sx = m_visualizer.dateX(toStart ? successor->getCurrentStart() : successor->getCurrentFinish());

    // Routes reach up to one pitch beyond the anchors' box, so the box is tested grown by that much: a route
    // that enters the area to paint is drawn and can be hit.
    drect const& area = paint.area;
    double const left = std::min(px, sx) - L, top = std::min(py, sy) - L;
    double const right = std::max(px, sx) + L, bottom = std::max(py, sy) + L;
    if (area.x + area.width < left || right < area.x || area.y + area.height < top || bottom < area.y)
        return false;

    wxPen const* const defaultPen = wxThePenList->FindOrCreatePen(kRelationshipGrey, kRelationshipWidth, wxPENSTYLE_DOT);
    wxPen const* linePen = defaultPen;
    int layer = 342;
    // The order sets the precedence: retained logic wins over critical, and critical over merely
    // driving. A critical line needs the layout option, both activities critical and a driving
    // relationship; otherwise it falls through to the next test.
    if (relationship.retainedLogic) {
        linePen = wxThePenList->FindOrCreatePen(wxColour(168, 57, 255), kRelationshipWidth, wxPENSTYLE_SOLID);
        layer = 343;
    } else if (layout->criticalRelationships && layout->isCritical(predecessor) && layout->isCritical(successor) &&
               relationship.driving) {
        linePen = wxThePenList->FindOrCreatePen(layout->criticalColour, kRelationshipWidth, wxPENSTYLE_SOLID);
        layer = 340;
    } else if (relationship.driving) {
        linePen = wxThePenList->FindOrCreatePen(kRelationshipGrey, kRelationshipWidth, wxPENSTYLE_SOLID);
        layer = 341;
    }
    wxColour const lineColour = linePen->GetColour();
    // Each channel is clamped at zero, so (168, 57, 255) becomes (88, 0, 175). The arrow outline
    // and the label share this darker shade.
    wxColour const dark(std::max(0, lineColour.Red() - 80), std::max(0, lineColour.Green() - 80),
                        std::max(0, lineColour.Blue() - 80), 255);
    wxPen const* const arrowPen = wxThePenList->FindOrCreatePen(dark, 1, wxPENSTYLE_SOLID);
    wxBrush const* const arrowBrush = wxTheBrushList->FindOrCreateBrush(lineColour, wxBRUSHSTYLE_SOLID);

    int const n = relationship.lag.count;
    // Any nonzero count, negative ones included, selects the routes that leave room for a label
    // beside the successor.
    bool const lagFamily = n != 0;
    bool const label = n != 0 && z > 0.5;
    wxString const text = label ? wxString::Format("Lag (%d)", n) : wxString();
    double tw = 0, th = 0;
    if (label) {
        auto const extent = RenderOperation::measureString(text, s_lag_font, paint.context);
        tw = extent.first;
        th = extent.second;
    }

    double const dx = std::abs(sx - px), dy = std::abs(sy - py);
    std::vector<dpoint> route{{px, py}};
    auto to = [&](double x, double y) { route.push_back({x, y}); };
    RouteCase routeCase = E3;
    // near and d are kept outside the branches because the label placement for D1 and D2 reads
    // them again.
    bool near = false;
    double d = 0;
    if (sy > py) {
        if (sx == px) {
            routeCase = C;
            to(px + h, py + h), to(sx + h, sy - h);
        } else if (sx < px) {
            // Without a lag the route rises over the predecessor's line, crosses, and comes down
            // beside the successor. With a lag it first goes down beside the predecessor and then
            // crosses under the successor's line, so the label can sit beneath that run.
            routeCase = A;
            near = dx <= h;
            // When the anchors are too close for a horizontal run, two diagonals of size m meet in
            // a peak. With h = 10, px = 100 and sx = 94, m is 8: x goes 100, 92, 84, and 84 is sx
            // - h, where the vertical run begins.
            double const m = std::trunc((dx + h) / 2);
            if (!lagFamily && near)
                to(px - m, py - m), to(sx - h, py), to(sx - h, sy - h);
            else if (!lagFamily)
                to(px - h, py - h), to(sx, py - h), to(sx - h, py), to(sx - h, sy - h);
            else if (near)
                to(px + h, py + h), to(px + h, sy), to(sx + m, sy + m);
            else
                to(px + h, py + h), to(px + h, sy), to(px, sy + h), to(sx + h, sy + h);
        } else {
            // Mirror image of case A, with the x offsets negated.
            routeCase = B;
            near = dx <= h;
            double const m = std::trunc((dx + h) / 2);
            if (!lagFamily && near)
                to(px + m, py - m), to(sx + h, py), to(sx + h, sy - h);
            else if (!lagFamily)
                to(px + h, py - h), to(sx, py - h), to(sx + h, py), to(sx + h, sy - h);
            else if (near)
                to(px - h, py + h), to(px - h, sy), to(sx - m, sy + m);
            else
                to(px - h, py + h), to(px - h, sy), to(px, sy + h), to(sx - h, sy + h);
        }
    } else if (sy < py) {
        if (sx == px) {
            routeCase = D3;
            to(px - h, py - h), to(sx - h, sy + h);
        } else {
            bool const leftward = sx < px;
            routeCase = leftward ? D1 : D2;
            // The long routes use up a full pitch at one end and half a pitch at the other, so
            // below 1.5 pitches in either direction their straight runs would turn back on
            // themselves.
            near = dx < 1.5 * L || dy < 1.5 * L;
            double const sign = leftward ? -1 : 1;
            if (near) {
                // Half the shorter distance goes to each diagonal, leaving one straight run
                // between them. With dx = 30 and dy = 80, d is 15 and the middle run is vertical;
                // with the values swapped it is horizontal. dy cannot be zero in this branch.
                d = std::trunc((dx / dy > 1 ? dy : dx) / 2);
                to(px + sign * d, py - d), to(sx - sign * d, sy + d);
            } else if (!lagFamily) {
                // Runs along the predecessor's line first and climbs next to the successor.
                to(px + sign * h, py - h), to(sx - sign * L, py - h), to(sx - sign * h, py - L),
                    to(sx - sign * h, sy + h);
            } else {
                // Climbs next to the predecessor first, so that the horizontal run lies half a
                // pitch below the successor's line, just above the label.
                to(px + sign * h, py - h), to(px + sign * h, sy + L), to(px + sign * L, sy + h),
                    to(sx - sign * h, sy + h);
            }
        }
    } else if (sx < px) {
        // On a shared line, leftward routes dip below it and rightward ones rise above it, so the
        // two directions stay apart. Up to one pitch of distance, a single V replaces the
        // horizontal run.
        routeCase = E1;
        if (dx <= L) {
            double const m = std::trunc(dx / 2);
            to(px - m, py + m);
        } else {
            to(px - h, py + h), to(sx + h, py + h);
        }
    } else if (sx > px) {
        routeCase = E2;
        if (dx <= L) {
            double const m = std::trunc(dx / 2);
            to(px + m, py - m);
        } else {
            to(px + h, py - h), to(sx - h, py - h);
        }
    } else {
        // Coinciding anchors leave no direction for a line or arrow, so no region is added either.
        return true;
    }
    to(sx, sy);

    std::vector<MR_Line*> segments;
    segments.reserve(10);
    // Each queued line gets a mouse segment with the same end points, which keeps hit testing in
    // step with the drawing.
    for (std::size_t i = 1; i < route.size(); ++i) {
        m_visualizer.queue<RO_Line>(paint.context, route[i - 1].x, route[i - 1].y, route[i].x, route[i].y, layer,
                                    linePen);
        segments.push_back(new MR_Line(route[i - 1], route[i], 180.0));
    }

    // ex and ey are the signs of the step from the successor's anchor back along the last segment.
    // They must match the last corner of the route: A without a lag arrives from (sx - h, sy - h),
    // hence -1, -1.
    double ex = 1, ey = 1;
    switch (routeCase) {
    case A:
        ex = lagFamily ? 1 : -1, ey = lagFamily ? 1 : -1;
        break;
    case B:
        ex = lagFamily ? -1 : 1, ey = lagFamily ? 1 : -1;
        break;
    case C:
        ex = 1, ey = -1;
        break;
    case D1:
    case E1:
        ex = 1, ey = 1;
        break;
    case D2:
    case D3:
        ex = -1, ey = 1;
        break;
    case E2:
        ex = -1, ey = -1;
        break;
    case E3:
        break;
    }
    // The tip lies r away from the anchor on both axes, so it clears the node along the diagonal.
    // With r = 6 the tip is at offset 6, 6 and the base corners at 13.5, 8.5 and 8.5, 13.5,
    // symmetric about the last segment.
    double const r = std::min(nodeSize.width, nodeSize.height) / 2;
    double const a = 2.5 * z, b = 5 * z;
    m_visualizer.queue<RO_Triangle>(paint.context, sx + ex * r, sy + ey * r, sx + ex * (r + b + a),
                                    sy + ey * (r + b - a), sx + ex * (r + b - a), sy + ey * (r + b + a), layer,
                                    arrowPen, arrowBrush);
    regions.push_back(new MR_Relationship(predecessor, successor, type, relationship.retainedLogic,
                                          relationship.ignored, &segments, 180.0));

    if (label) {
        // The default y is just under a run half a pitch below the successor's line; C and E2
        // replace it.
        double x = 0, y = sy + h + 2;
        switch (routeCase) {
        case A:
            x = sx + (px + h - sx) / 2 - tw / 2;
            break;
        case B:
            x = (px - h) + (sx + h - px) / 2 - tw / 2;
            break;
        case C:
            x = sx + h + 5, y = sy - h - 2 - th;
            break;
        case D1:
            // A short route puts the text 5 to the left of the middle run. A long one centres it
            // under the horizontal run from sx + h to px - L, or, if it is too wide, ends it at px
            // - L so that it spills left, away from the vertical run.
            if (near)
                x = std::trunc(sx + d - 5 - tw);
            else
                x = tw > px - sx - 1.5 * L ? std::trunc(px - L - tw)
                                            : std::trunc(sx + h + (px - sx - 1.5 * L) / 2 - tw / 2);
            break;
        // Mirror of D1: text that is too wide starts at px + L and spills to the right.
        case D2:
            if (near)
                x = std::trunc(px + d + 5);
            else
                x = tw > sx - px - 1.5 * L ? std::trunc(px + L)
                                            : std::trunc(sx - h - (sx - px - 1.5 * L) / 2 - tw / 2);
            break;
        case D3:
            x = sx - h - 5 - tw;
            break;
        case E1:
            x = sx + (px - sx) / 2 - tw / 2;
            break;
        case E2:
            // This route passes above the line, so the text height is subtracted to put the label
            // over it.
            x = px + (sx - px) / 2 - tw / 2, y = sy - h - 2 - th;
            break;
        case E3:
            break;
        }
        m_visualizer.queue<RO_Text>(paint.context, x, y, text, layer, dark, s_lag_font);
    }
    return true;
}

// Draws through the same colour, position and node methods as real activities, but with a null
// item. Returns false when no drawing is in progress or there is no layout or schedule.
bool NetworkVisualizer::drawNetworkNewActivityPreview(PaintData const& paint)
{
    ChartActionPreview::NewActivity const drawing = m_visualizer.view()->actionPreview().newActivity;
    if (!drawing.inProgress)
        return false;
    auto const layout = m_visualizer.activeLayout();
    if (!layout || layout->SP() == nullptr)
        return false;
    NetworkActivityDrawData data;
    calculateVisualNetworkColors(paint, nullptr, true, data.startPen, data.startBrush, data.barPen, data.barBrush,
                                 data.finishPen, data.finishBrush, data.completedPen, data.completedBrush);
    schedule::BaseUnit const unit = m_visualizer.baseUnit();
    // Colours and positions must both be filled in before the draw call, since the pens, brushes
    // and sizes in data start out null or default.
    calculateVisualNetworkPositions(paint, nullptr, drawing.start, drawing.finish, false, schedule::BaseSpan(0, unit),
                                    drawing.line, 0, data.startPosition, data.startSize, data.startRadius,
                                    data.startLayer, data.barPosition, data.barSize, data.barLayer,
                                    data.finishPosition, data.finishSize, data.finishRadius, data.finishLayer,
                                    data.completedWidth);
    data.description.clear();
    // The end is rebuilt from a count of units, so the duration is measured from the start over n
    // units rather than up to the raw finish. Without a default calendar it keeps its initial zero
    // days.
    int const n = schedule::RealBasePeriod::unitsBetween(drawing.start, drawing.finish, unit);
    pt::ptime const end = drawing.start + schedule::BaseSpan(n, unit);
    if (auto const calendar = layout->SP()->activityManager()->getDefaultCalendar())
        data.durationAtCompletion = calendar->virtualWithinPeriod(schedule::RealBasePeriod(drawing.start, end, unit));
    // The null region list means the preview adds no mouse regions of its own here.
    drawVisualNetworkActivity(paint, false, nullptr, data);
    return true;
}
