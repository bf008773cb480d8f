// Network node groups: where the start node, duration bar and finish node of an activity go, with which
// pens and brushes, and the render operations, texts and region of one group.
#include "interaction/networkvisualization.h"

#include <algorithm>
#include <cmath>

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
#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

namespace {

wxPen const* findPen(wxColour const& colour, int width, wxPenStyle style = wxPENSTYLE_SOLID)
{
    return wxThePenList->FindOrCreatePen(colour, width, style);
}

wxBrush const* findBrush(wxColour const& colour, wxBrushStyle style = wxBRUSHSTYLE_SOLID)
{
    return wxTheBrushList->FindOrCreateBrush(colour, style);
}

// Darkens a colour by the factor, which is not only a half: critical outlines use 0.2. The result
// is cut to a whole number, so 255 at 0.5 becomes 127. The factor must lie between 0 and 1 for the
// channels to fit a byte.
wxColour halved(wxColour const& c, double factor)
{
    return wxColour(static_cast<unsigned char>(c.Red() * factor), static_cast<unsigned char>(c.Green() * factor),
                    static_cast<unsigned char>(c.Blue() * factor), 255);
}

// Keeps the colour and sets its opacity to 63 of 255, about a quarter, so whatever lies behind
// shows through.
wxColour faded(wxColour const& c)
{
    return wxColour(c.Red(), c.Green(), c.Blue(), 63);
}

// Asks the list for a pen one unit wider instead of changing the given one, which other drawing
// may share.
wxPen const* widened(wxPen const* pen)
{
    return findPen(pen->GetColour(), pen->GetWidth() + 1, pen->GetStyle());
}

// The application's node pens and brushes: black outlines on white, from the toolkit's lists.
wxPen const* nodePen()
{
    return findPen(wxColour(0, 0, 0), 1);
}

wxBrush const* nodeBrush()
{
    return findBrush(wxColour(255, 255, 255));
}

// Takes over size, family, style, underline and face, so only the weight differs from the
// configured font.
wxFont const* boldOf(wxFont const* font)
{
    return wxTheFontList->FindOrCreateFont(font->GetPointSize(), font->GetFamily(), font->GetStyle(),
                                           wxFONTWEIGHT_BOLD, font->GetUnderlined(), font->GetFaceName());
}

wxFont const* defaultFont()
{
    return wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// Looks up the date label settings of one activity. An id without an entry gets HiddenNodeDate, so
// callers need no test for a missing entry. The result is a copy and does not depend on the map
// afterwards.
template <class Map> NodeDateOptions nodeDate(Map const& dates, wxString const& id)
{
    auto const found = dates.find(id);
    return found == dates.end() ? HiddenNodeDate : found->second;
}

} // namespace

// Registers this object as the visualizer's network painter. The visualizer is held by reference
// and used again by the destructor, so it must outlive this object.
NetworkVisualizer::NetworkVisualizer(ScheduleVisualizer& visualizer) : m_visualizer(visualizer)
{
    m_visualizer.setNetworkPainter(this);
}

NetworkVisualizer::~NetworkVisualizer()
{
    // Without this the visualizer would keep a pointer to a destroyed painter.
    m_visualizer.setNetworkPainter(nullptr);
}

int NetworkVisualizer::highestLine() const
{
    return static_cast<int>(m_visualizer.project().networkOrganization().highestLine());
}

// The activity's id is drawn turned by 270 degrees, so the node's width has to fit the height of
// the text: a measured height of 12 gives a width of 17. Without a layout, or with nodes hidden, a
// width of 2 remains for the geometry that depends on it.
double NetworkVisualizer::nodeWidth(PaintData const& paint) const
{
    auto const layout = m_visualizer.activeLayout();
    if (!layout || !layout->networkNodesVisible)
        return 2.0;
    wxFont const* font = layout->networkNodeFont ? layout->networkNodeFont : defaultFont();
    return RenderOperation::measureString("Mg", font, paint.context).second + 5;
}

// ---- Geometry

bool NetworkVisualizer::calculateVisualNetworkPositions(PaintData const& paint, OrganizedActivity* item,
                                                        pt::ptime const& start, pt::ptime const& finish, bool finished,
                                                        schedule::BaseSpan const& completedSpan, int line,
                                                        int unassignedIndex, dpoint& startPos, dsize& startSize,
                                                        double& startRadius, int& startLayer, dpoint& barPos,
                                                        dsize& barSize, int& barLayer, dpoint& finishPos,
                                                        dsize& finishSize, double& finishRadius, int& finishLayer,
                                                        double& completedWidth)
{
    // A null item is accepted and placed by line and unassignedIndex like an organised node, but
    // it counts as unselected.
    if (item != nullptr && item->type() != ORGANIZED_NETWORKACTIVITY &&
        item->type() != ORGANIZED_LOOSENETWORKACTIVITY)
        return true;
    double const xS = m_visualizer.dateX(start), xF = m_visualizer.dateX(finish);
    double const d = nodeWidth(paint);
    double const radius = d * 0.3333333333333333;
    int const L = m_visualizer.networkLinePitch();
    double const w = xF - xS;
    Activity const* activity = item != nullptr ? item->getActiveActivity() : nullptr;
    bool const selected = activity != nullptr && m_visualizer.view()->isSelected(activity);
    // A selected bar is thicker. Its y is derived from b below, so it grows equally above and
    // below the line.
    double const b = selected ? 8 : 6;

    // A loose activity follows its own position instead of its dates: x is taken as it is, while y
    // snaps to a line. The dates still give the length w.
    if (item != nullptr && item->type() == ORGANIZED_LOOSENETWORKACTIVITY) {
        dpoint const p = static_cast<OrganizedLooseNetworkActivity*>(item)->m_position;
        double y = std::round((L * 0.5 + p.y) / L) * L;
        if (y <= 0)
            y = L;
        double const n = L - 0.25 * L;
        startPos = {p.x - d / 2, y - n / 2};
        startSize = {d, n};
        startRadius = radius;
        // These numbers are lower than those of the organised nodes below, so the loose copy lies
        // in front of the nodes it is dragged across.
        startLayer = 120;
        barPos = {p.x, y - b / 2};
        barSize = {w, b};
        barLayer = 152;
        finishPos = {p.x + w - 1 - d / 2, y - n / 2};
        finishSize = {d, n};
        finishRadius = radius;
        finishLayer = 122;
    } else {
        // Assigned lines count from 1. Line -1 marks an unassigned activity, stacked below the
        // assigned ones by its index: with highestLine() 5, index 0 and L = 20 it lands at y =
        // 140, which leaves row 6 empty as a gap. Any other value has no place, and false tells
        // the caller not to draw.
        double y = 0;
        if (line > 0)
            y = line * L;
        else if (line == -1)
            y = (unassignedIndex + highestLine() + 2) * L;
        else
            return false;
        // Integer arithmetic keeps the offset n / 2 whole, whereas nodeHeight may have a fraction.
        // For L = 22, n is 17, the node starts 8 above the line and nodeHeight is 16.5.
        int const n = L - L / 4;
        double const nodeHeight = 0.75 * L;
        startPos = {xS - d / 2, y - n / 2};
        startSize = {d, line == -1 ? double(n) : nodeHeight};
        startRadius = radius;
        startLayer = line == -1 ? 123 : 122;
        barPos = {xS, y - b / 2};
        barSize = {w, b};
        // A selected bar lies one layer in front of the others, so it stays on top where bars on
        // the same line overlap.
        barLayer = selected ? 154 : 155;
        finishPos = {xF - d / 2, y - n / 2};
        finishSize = {d, nodeHeight};
        finishRadius = radius;
        finishLayer = 124;
    }
    // A finished activity is filled over its whole bar, whatever the completed span says.
    // Otherwise the span is turned into a width from the start date.
    completedWidth = finished ? w : m_visualizer.periodWidth(start, completedSpan);
    return true;
}

bool NetworkVisualizer::calculateVisualNetworkColors(PaintData const&, OrganizedActivity* item,
                                                     bool highlightSelection, wxPen const*& startPen,
                                                     wxBrush const*& startBrush, wxPen const*& barPen,
                                                     wxBrush const*& barBrush, wxPen const*& finishPen,
                                                     wxBrush const*& finishBrush, wxPen const*& completedPen,
                                                     wxBrush const*& completedBrush)
{
    // On false the output pens and brushes are left unset. A null item is allowed and gets the
    // faded look chosen further down.
    if (item != nullptr && item->type() != ORGANIZED_NETWORKACTIVITY &&
        item->type() != ORGANIZED_LOOSENETWORKACTIVITY)
        return false;
    auto const layout = m_visualizer.activeLayout();
    if (!layout)
        return false;
    wxColour const nonCritical = layout->networkNonCriticalColour;
    wxColour const completed = layout->networkCompletedColour;
    // Both arrays share one order: start node, bar, finish node, completed part. The overrides and
    // the final assignment rely on these positions. The bars' outlines are their own fill colour
    // at half brightness.
    wxPen const* pens[4] = {nodePen(), findPen(halved(nonCritical, 0.5), 1), nodePen(),
                            findPen(halved(completed, 0.5), 1)};
    wxBrush const* brushes[4] = {nodeBrush(), findBrush(nonCritical), nodeBrush(), findBrush(completed)};
    Activity const* activity = item != nullptr ? item->getActiveActivity() : nullptr;
    if (activity != nullptr) {
        // Critical colours replace only the bar's entries and keep the pen's width and style. A
        // hammock stays in the non-critical colour even when the layout counts it as critical.
        if (layout->criticalTasks && layout->isCritical(activity) && activity->getType() != Activity::Hammock) {
            pens[1] = findPen(halved(layout->criticalColour, 0.2), pens[1]->GetWidth(), pens[1]->GetStyle());
            brushes[1] = findBrush(layout->criticalColour, brushes[1]->GetStyle());
        }
        bool const milestone =
            activity->getType() == Activity::StartMilestone || activity->getType() == Activity::FinishMilestone;
        // A milestone has no bar to show progress on, so its triangle takes the completed fill
        // once an actual date exists. This comes after the critical test on purpose: the fill
        // gives way to the completed one, while the critical outline remains.
        if (milestone && (activity->hasActualStart() || activity->hasActualFinish()))
            brushes[1] = brushes[3];
    }
    wxPen const* emphasised[4];
    wxPen const* fadedPens[4];
    wxBrush const* fadedBrushes[4];
    // The variants are built after the overrides above, so they carry the critical and milestone
    // colours too. The faded pens start from the widened ones and are therefore also one unit
    // wider.
    for (int i = 0; i < 4; ++i) {
        emphasised[i] = widened(pens[i]);
        fadedPens[i] = findPen(faded(emphasised[i]->GetColour()), emphasised[i]->GetWidth(),
                               emphasised[i]->GetStyle());
        fadedBrushes[i] = findBrush(faded(brushes[i]->GetColour()), brushes[i]->GetStyle());
    }
    wxPen const* const* chosenPens = pens;
    wxBrush const* const* chosenBrushes = brushes;
    // The first match decides. No item or a floated node is drawn faded, and a loose copy gets
    // wide pens with full fills. Selection comes last, so a node that is both floated and selected
    // looks faded.
    if (item == nullptr) {
        chosenPens = fadedPens;
        chosenBrushes = fadedBrushes;
    } else if (item->type() == ORGANIZED_LOOSENETWORKACTIVITY) {
        chosenPens = emphasised;
    } else if (static_cast<OrganizedNetworkActivity*>(item)->m_floated) {
        chosenPens = fadedPens;
        chosenBrushes = fadedBrushes;
    } else if (highlightSelection && activity != nullptr && m_visualizer.view()->isSelected(activity)) {
        chosenPens = emphasised;
    }
    startPen = chosenPens[0], barPen = chosenPens[1], finishPen = chosenPens[2], completedPen = chosenPens[3];
    startBrush = chosenBrushes[0], barBrush = chosenBrushes[1], finishBrush = chosenBrushes[2],
    completedBrush = chosenBrushes[3];
    return true;
}

// ---- One node group

bool NetworkVisualizer::drawVisualNetworkOrganizedActivity(PaintData const& paint, MouseRegionList& regions,
                                                           OrganizedActivity* item, bool highlightSelection,
                                                           drect const& extra)
{
    // Returns true only when the node group itself was queued. Relationships may be drawn even
    // when the result is false, because their lines can cross the visible part while the node lies
    // outside it.
    if (item == nullptr)
        return false;
    auto const layout = m_visualizer.activeLayout();
    if (!layout)
        return false;
    bool const node = item->type() == ORGANIZED_NETWORKACTIVITY;
    auto* const networkNode = node ? static_cast<OrganizedNetworkActivity*>(item) : nullptr;
    // A node that is not shown ends here, so its outgoing relationships are not drawn either.
    if (node && !networkNode->m_shown)
        return false;
    Activity const* activity = item->getActiveActivity();
    if (activity == nullptr) {
        LOG(ERROR) << "Attempting to draw non-existent network activity";
        return false;
    }
    int const L = m_visualizer.networkLinePitch();
    int const line = node ? networkNode->m_line : -1;
    int const unassignedIndex = node ? networkNode->m_unassignedIndex : 0;
    // Finds the height of the group's line by the same rules as calculateVisualNetworkPositions,
    // but before any dates are handled. It serves the quick visibility tests here and for the
    // relationships.
    double y = 0;
    if (!node)
        y = std::max(static_cast<OrganizedLooseNetworkActivity*>(item)->m_position.y, 0.0);
    else if (line > 0)
        y = double(line) * L;
    else
        y = double(highestLine() + unassignedIndex + 2) * L;

    drect const& visible = paint.visible;
    double const visibleBottom = visible.y + visible.height;
    // The extra area is a second region to draw besides the visible one; without a positive height
    // it is ignored.
    bool const extraArea = extra.height > 0;
    bool drawn = false;
    // Stays 0 x 0 when the group is skipped or cannot be placed, and goes to
    // drawNetworkRelationship in that state.
    dsize startSize{0, 0};
    // A rough test by line that spares off-screen nodes the calendar work below. For L = 20 and y
    // = 100, the group counts as above once the visible part starts beyond 120, and as below once
    // it ends before 90, unless the extra area reaches it.
    bool const above = visible.y > y + L && !(extraArea && extra.y <= y + L);
    bool const below = y - L / 2.0 > visibleBottom && !(extraArea && y - L / 2.0 <= extra.y + extra.height);
    if (!above && !below) {
        NetworkActivityDrawData data;
        calculateVisualNetworkColors(paint, item, highlightSelection, data.startPen, data.startBrush, data.barPen,
                                     data.barBrush, data.finishPen, data.finishBrush, data.completedPen,
                                     data.completedBrush);
        ActivityManager const& manager = *layout->SP()->activityManager();
        auto const calendar = manager.assignedCalendar(activity);
        schedule::BaseUnit const u = activity->getBaseUnit();
        pt::ptime const start = activity->getCurrentStart(), finish = activity->getCurrentFinish();
        // Starts as no work done, which is what remains without a calendar, with a special date
        // such as not-a-date-time, or after an exception.
        schedule::BaseSpan completed(0, u);
        if (calendar && !start.is_special() && !finish.is_special()) {
            try {
                int const work = calendar->virtualWithinPeriod(schedule::RealBasePeriod(start, finish, u)).count;
                // Work done is the shorter of the original duration and the work that fits between
                // the dates, less what remains. With 10 original, 12 fitting and 4 remaining it is
                // 6; with only 8 fitting it is 4. A negative result is raised to 0 in the next
                // step.
                int const done =
                    std::min(activity->getOriginalDuration().count, work) - activity->getRemainingDuration().count;
                // The calendar turns the units of work into the date on which they end. The span
                // is then counted afresh between start and that date without the calendar, so that
                // its width can be drawn along the time axis.
                pt::ptime const end =
                    calendar->virtualSpanToFinishDate(start, schedule::BaseSpan(std::max(0, done), u));
                completed = schedule::BaseSpan(schedule::RealBasePeriod::unitsBetween(start, end, u), u);
            } catch (std::exception const&) {
                // A calendar that cannot count the work done: the node shows none of it done.
            }
        }
        bool const placed = calculateVisualNetworkPositions(
            paint, item, start, finish, activity->hasActualFinish(), completed, line, unassignedIndex,
            data.startPosition, data.startSize, data.startRadius, data.startLayer, data.barPosition, data.barSize,
            data.barLayer, data.finishPosition, data.finishSize, data.finishRadius, data.finishLayer,
            data.completedWidth);
        if (placed) {
            startSize = data.startSize;
            // Now the real outline is known, so the group is tested again with its actual top,
            // bottom, left and right. The test by line above said nothing about the horizontal
            // position.
            double const top = std::min({data.startPosition.y, data.barPosition.y, data.finishPosition.y});
            double const groupBottom = std::trunc(std::max({data.startPosition.y + data.startSize.height,
                                                            data.barPosition.y + data.barSize.height,
                                                            data.finishPosition.y + data.finishSize.height}));
            double const sx = data.startPosition.x, fx = data.finishPosition.x;
            bool meets = !(top > visibleBottom || visible.y > groupBottom || sx >= visible.x + visible.width ||
                           visible.x >= fx + data.finishSize.width);
            // The extra area gives a group outside the visible part a second chance. The two x
            // values are sorted first because a finish may lie left of its start.
            if (!meets && extraArea) {
                double const left = std::min(sx, fx), right = std::max(sx, fx);
                meets = left <= extra.x + extra.width && extra.x <= right && top <= extra.y + extra.height &&
                        extra.y <= groupBottom;
            }
            if (meets) {
                data.activity = activity;
                data.description = activity->getDescription();
                data.durationAtCompletion = activity->getDurationAtCompletion();
                data.milestone = activity->getType() == Activity::StartMilestone ||
                                 activity->getType() == Activity::FinishMilestone;
                data.hammock = activity->getType() == Activity::Hammock;
                // For a milestone this decides which of the two nodes is drawn; for other types it
                // only affects which node region lies in front.
                data.startType = Activity::isStartType(activity->getType());
                drawVisualNetworkActivity(paint, highlightSelection, &regions, data);
                drawn = true;
            }
        }
    }

    // Only organised nodes have relationships to draw; the loose copy carries none. This runs
    // whether or not the group above was drawn.
    if (node && layout->showRelationships) {
        NetworkOrganization& network = m_visualizer.project().networkOrganization();
        for (auto& relationship : networkNode->m_relationships) {
            // Two filters in turn: a non-driving relationship needs its option switched on, and a
            // retained logic one must be driving and have its own option on. A non-driving
            // retained logic relationship is therefore left out under any setting.
            if (!relationship.driving && !layout->showNonDrivingRelationships)
                continue;
            if (relationship.retainedLogic && (!relationship.driving || !layout->showRetainedLogicRelationships))
                continue;
            // A successor the organisation does not show (filtered out) has no node to point at; the
            // node's other relationships are still drawn.
            if (network.getOrganizedActivity(relationship.successor) == nullptr)
                continue;
            // Drawn where the router puts it: a successor without a line of its own sits below the assigned
            // lines, not at or above the first.
            double const successorY = double(network.displayLine(relationship)) * L;
            // Skipped only when both ends lie on the same side. With one end above and the other
            // below, the line crosses the visible part although neither node is in it.
            bool const bothAbove = visible.y > y + L && visible.y > successorY + L;
            bool const bothBelow = y - L / 2.0 > visibleBottom && successorY - L / 2.0 > visibleBottom;
            if (bothAbove || bothBelow)
                continue;
            drawNetworkRelationship(paint, networkNode, regions, relationship, startSize);
        }
    }
    return drawn;
}

// Queues one group from prepared data, without using the organised item. A null activity is
// allowed: the nodes and bar are still drawn, but the id is empty and there are no date labels and
// no mouse region.
bool NetworkVisualizer::drawVisualNetworkActivity(PaintData const& paint, bool highlightSelection,
                                                  MouseRegionList* regions, NetworkActivityDrawData& data)
{
    auto const layout = m_visualizer.activeLayout();
    if (!layout)
        return false;
    cairo_t* const cr = paint.context;
    bool const nodesVisible = layout->networkNodesVisible;
    int const L = m_visualizer.networkLinePitch();
    double const sx = data.startPosition.x, sy = data.startPosition.y, sw = data.startSize.width,
                 sh = data.startSize.height, sr = data.startRadius;
    double const bx = data.barPosition.x, by = data.barPosition.y, bw = data.barSize.width, bh = data.barSize.height;
    double const fx = data.finishPosition.x, fy = data.finishPosition.y, fw = data.finishSize.width,
                 fh = data.finishSize.height, fr = data.finishRadius;
    Activity const* activity = data.activity;
    // A milestone has only one node. At most one of these two flags is set, and each suppresses
    // the node at the other end further down.
    bool const finishMilestone = data.milestone && !data.startType;
    bool const startMilestone = data.milestone && data.startType;
    wxFont const* const nodeFont = layout->networkNodeFont ? layout->networkNodeFont : defaultFont();
    wxFont const* descriptionFont = layout->networkDescriptionFont ? layout->networkDescriptionFont : defaultFont();
    if (highlightSelection && activity != nullptr && m_visualizer.view()->isSelected(activity))
        descriptionFont = boldOf(descriptionFont);
    // The texts take the start pen's colour, so the texts of a faded group fade with it.
    wxColour const textColour = data.startPen != nullptr ? data.startPen->GetColour() : wxColour(0, 0, 0);
    wxString const id = activity != nullptr ? activity->getId() : wxString();
    auto const idExtent = RenderOperation::measureString(id, nodeFont, cr);

    // With nodes visible, a triangle pointing down reaches 7 units beyond the node on both sides
    // and shows from behind it. With nodes hidden the node is too narrow to carry a shape, so a
    // triangle of fixed size is centred near the same place.
    auto milestoneTriangle = [&](double x, double y, double w, double h, wxPen const* pen, int layer) {
        if (nodesVisible)
            m_visualizer.queue<RO_Triangle>(cr, x - 7, y - 1, x + w + 7, y - 1, x + w / 2, y + h - 3, layer, pen,
                                            data.barBrush);
        else
            m_visualizer.queue<RO_Triangle>(cr, x + w / 2, y + h / 2 - 1, 13.0, 180.0, layer, pen, data.barBrush);
    };
    auto dateLabel = [&](NodeDateOptions const& options, pt::ptime const& date, double x, double y, double w,
                         double h, int layer) {
        // Leaves quietly when there is nothing to show, so callers pass whatever nodeDate returns
        // without testing it.
        if (!options.shown || options.font == nullptr || activity == nullptr)
            return;
        wxString const text = layout->dateFormat().getFormattedDate(date);
        auto const extent = RenderOperation::measureString(text, options.font, cr);
        double tx = 0, ty = 0;
        // Centres the label along one side of the node, with a gap of 2 above or below and 4 at
        // the left or right. At the top, x = 100, w = 16 and a 40 x 12 text give tx = 88 and ty =
        // y - 14.
        switch (options.alignment) {
        case NodeDateOptions::Top:
            tx = x + w / 2 - extent.first / 2, ty = y - extent.second - 2;
            break;
        case NodeDateOptions::Right:
            tx = x + w + 4, ty = y + h / 2 - extent.second / 2;
            break;
        case NodeDateOptions::Bottom:
            tx = x + w / 2 - extent.first / 2, ty = y + h + 2;
            break;
        case NodeDateOptions::Left:
            tx = x - extent.first - 4, ty = y + h / 2 - extent.second / 2;
            break;
        }
        m_visualizer.queue<RO_Text>(cr, std::trunc(tx), std::trunc(ty), text, layer, options.foregroundColour,
                                    options.font);
    };

    // Start node.
    if (startMilestone)
        milestoneTriangle(sx, sy, sw, sh, data.startPen, data.startLayer + 1);
    // Left out for a finish milestone only. A start milestone gets both the triangle, one layer
    // further back, and the node on top of it.
    if (!finishMilestone) {
        if (nodesVisible) {
            m_visualizer.queue<RO_RoundedRectangle>(cr, data.startPosition, data.startSize, sr, data.startLayer,
                                                    data.startPen, data.startBrush);
            // As the text is turned, its height counts across the node and its width along it.
            // That is why half the height shifts x and half the width shifts y.
            m_visualizer.queue<RO_RotatedText>(cr, sx + sw / 2 + idExtent.second / 2, by + bh / 2 + idExtent.first / 2,
                                               270.0, id, data.startLayer, textColour, nodeFont);
        }
        if (activity != nullptr)
            dateLabel(nodeDate(layout->networkStartNodeDates, activity->getId()), activity->getCurrentStart(), sx, sy,
                      sw, sh, data.startLayer - 1);
    }

    // Bar.
    if (data.hammock) {
        // The box of a hammock is as high as the node without its rounded corners, so it meets the
        // straight part of the node's side.
        m_visualizer.queue<RO_Rectangle>(cr, dpoint{bx, sy + sr}, dsize{bw, sh - 2 * sr}, data.barLayer, data.barPen,
                                         data.barBrush);
        // The completed strip keeps the normal bar height inside the larger box. The outline's
        // width is taken off: a bar height of 6 with a pen of 1 leaves 5.
        double const p = data.barPen != nullptr ? data.barPen->GetWidth() : 0;
        m_visualizer.queue<RO_Rectangle>(cr, dpoint{bx, by + 1}, dsize{data.completedWidth, bh - p}, data.barLayer - 1,
                                         data.completedPen, data.completedBrush);
    } else if (!data.milestone) {
        m_visualizer.queue<RO_Rectangle>(cr, data.barPosition, data.barSize, data.barLayer, data.barPen, data.barBrush);
        // Drawn one layer in front of the bar, starting at the same point, so the bar shows only
        // where work remains.
        if (data.completedWidth > 0)
            m_visualizer.queue<RO_Rectangle>(cr, data.barPosition, dsize{data.completedWidth, bh}, data.barLayer - 1,
                                             data.completedPen, data.completedBrush);
    }

    // Texts along the bar.
    if (L >= 16) {
        wxString const duration = wxString::Format("(%d)", data.durationAtCompletion.count);
        // Measured with an extra bracket, which leaves some space between the duration and the
        // description that follows it.
        auto const room = RenderOperation::measureString(wxString::Format(")(%d)", data.durationAtCompletion.count),
                                                         descriptionFont, cr);
        double const dw = room.first, dh = room.second;
        // The text being edited in place is left out, while the other one is still drawn.
        InPlaceEdit const editing = activity != nullptr ? m_visualizer.view()->inPlaceEdit(activity) : InPlaceEdit::None;
        if (editing != InPlaceEdit::Description) {
            auto const extent = RenderOperation::measureString(data.description, descriptionFont, cr);
            double const w = extent.first, h = extent.second;
            std::vector<wxRect> rects;
            auto rect = [](double x, double y, double width, double height) {
                return wxRect(int(x), int(y), int(width), int(height));
            };
            if (data.milestone) {
                rects.push_back(rect(sx + sw + 5, by + bh / 2 - h / 2 + 1, w + 100, h));
            } else if (data.hammock) {
                // The description follows the duration inside the box, so the duration's width
                // plus 2 percent is set aside first. With bw = 120, fw = 16 and dw = 30, Z is 30.6
                // and about 70 units remain.
                double const Z = dw * 1.02;
                double const room2 = bw - fw - Z - 3;
                if (room2 > 1)
                    rects.push_back(rect(sx + sw + 3 + Z, by + bh / 2 - h / 2 - 1, room2, by - sy + 5));
            } else {
                // An ordinary activity offers up to two boxes: one above the bar between the
                // nodes, then one below it to the right of the duration. Each is added only if
                // wide enough, so a very short bar may have none.
                if (bw - fw > 6)
                    rects.push_back(wxRect(wxPoint(int(sx + sw + 3), int(by - h - 2)), wxPoint(int(fx - 3), int(by - 3))));
                double const Z = dw * 1.02;
                // Space left below the bar once the duration has its share. For bw = 60, fw = 16
                // and dw = 30 it is 13.4, which passes the test and gives a box 8 wide.
                double const rest = bw - fw - Z;
                if (rest - 3 > 5)
                    rects.push_back(rect(sx + sw + 5 + Z, by + bh + 2, rest - 5, by - sy));
            }
            m_visualizer.queue<RO_RegionsText>(cr, data.description, rects, ScheduleVisualizer::ZO_ACTIVITYTEXTINFO,
                                               textColour, descriptionFont);
        }
        // A milestone shows no duration. A hammock has it inside the box at bar height, other
        // types just below the bar.
        if (editing != InPlaceEdit::Duration && !data.milestone) {
            if (data.hammock)
                m_visualizer.queue<RO_ClippedText>(cr, sx + sw + 3, by + bh / 2 - dh / 2 - 1, bw - fw, by - sy + 205,
                                                   duration, ScheduleVisualizer::ZO_ACTIVITYTEXTINFO, 0L, textColour,
                                                   descriptionFont);
            else
                m_visualizer.queue<RO_ClippedText>(cr, sx + sw + 3, by + bh, bw - fw / 2 - sw / 2, by - sy + 205,
                                                   duration, ScheduleVisualizer::ZO_ACTIVITYTEXTINFO, 0L, textColour,
                                                   descriptionFont);
        }
    }

    // Finish node.
    if (!startMilestone) {
        // The mirror image of the start node: left out for a start milestone, with the triangle
        // one layer behind the node.
        if (finishMilestone)
            milestoneTriangle(fx, fy, fw, fh, data.finishPen, data.finishLayer + 1);
        if (nodesVisible) {
            m_visualizer.queue<RO_RoundedRectangle>(cr, data.finishPosition, data.finishSize, fr, data.finishLayer,
                                                    data.finishPen, data.finishBrush);
            m_visualizer.queue<RO_RotatedText>(cr, fx + fw / 2 + idExtent.second / 2, by + bh / 2 + idExtent.first / 2,
                                               270.0, id, data.finishLayer, textColour, nodeFont);
        }
        // The label shows getCurrentLast, while the node's position comes from getCurrentFinish.
        // The two must not be swapped without changing the printed date.
        if (activity != nullptr)
            dateLabel(nodeDate(layout->networkFinishNodeDates, activity->getId()), activity->getCurrentLast(), fx, fy,
                      fw, fh, data.finishLayer - 1);
    }

    // Region.
    if (regions != nullptr && activity != nullptr) {
        // Widens a milestone's node region by 3 on the left and 5 on the right to take in part of
        // the triangle. The minimum of 8 below keeps hidden nodes, only 2 wide, within reach of
        // the pointer.
        double const m = data.milestone ? 3 : 0, e = data.milestone ? 8 : 0;
        MR_NetworkActivity::Parts parts;
        // The start layer is the lower of the two, so it lies in front. It goes to the start node
        // for start types and to the finish node otherwise, which puts a milestone's drawn node
        // ahead of its other one where they overlap.
        parts[MR_NetworkActivity::NIT_START] =
            new MR_RoundedRectangle(sx - m, sy, std::max(sw + e, 8.0), std::max(sh, 8.0), sr,
                                    data.startType ? data.startLayer : data.finishLayer);
        // The bar's region is 2 units taller on each side and at least 5 wide. When the nodes
        // nearly touch, it moves in front of both so that the bar can still be grabbed: a start
        // layer of 122 gives 117.
        parts[MR_NetworkActivity::NIT_BAR] = new MR_Rectangle(
            bx, by - 2, std::max(bw, 5.0), bh + 4, sx + sw + 5 >= fx ? data.startLayer - 5 : data.barLayer);
        parts[MR_NetworkActivity::NIT_FINISH] =
            new MR_RoundedRectangle(fx - m, fy, std::max(fw + e, 8.0), std::max(fh, 8.0), fr,
                                    data.startType ? data.finishLayer : data.startLayer);
        // Covers the half line above the bar, from the start node's inner edge to just before the
        // finish node. Layer 280 puts it behind the node and bar regions, which win where they
        // overlap.
        parts[MR_NetworkActivity::NIT_DESCRIPTION] =
            new MR_Rectangle(bx + sw / 2, by + bh / 2 - L / 2, bw - sw / 2 - fw / 2 - 2, L / 2.0 - bh / 2 - 1, 280);
        // The duration's region lies in the half line below the bar. It is at most 28 wide and no
        // wider than the gap between the nodes, so a short bar does not push it under the finish
        // node.
        double const gap = std::trunc(fx) - std::trunc(sx + sw);
        parts[MR_NetworkActivity::NIT_DURATION] =
            new MR_Rectangle(bx + sw / 2, by + bh, std::min(28.0, gap), L / 2.0 - bh / 2, 280);
        // Combines the parts into one region for the activity, anchored at the bar's left end on
        // its centre line. The caller's list receives it as a raw pointer, and nothing here
        // deletes it.
        regions->push_back(
            new MR_NetworkActivity(m_visualizer.view(), activity, dpoint{bx, by + bh / 2}, parts, 150));
    }
    return true;
}
