// The chart furniture a paint pass queues around the rows: the walk over rows and nodes, relationships,
// balloon notes, data date and update range, non-work shading, project start and finish, today, sightlines,
// the rubber band, the relating trace line and the network's activity-code bands.
#include "visualizer/schedulevisualizer.h"
#include "visualizer/networkcodeboxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <glog/logging.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include "document/balloonnotes.h"
#include "document/projectmanager.h"
#include "layout/codeoptions.h"
#include "layout/networklines.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "style/fonts.h"
#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

wxPen const* pen(wxColour const& colour, int width, int style = wxPENSTYLE_SOLID)
{
    return wxThePenList->FindOrCreatePen(colour, width, static_cast<wxPenStyle>(style));
}

wxBrush const* brush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

wxFont const* font(int points, wxFontWeight weight, wxFontStyle style = wxFONTSTYLE_NORMAL)
{
    return wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_DEFAULT, style, weight, false, ARIAL_FACE_NAME);
}

// The four vertical-line labels share one font, made on first use.
wxFont const* labelFont()
{
    static wxFont const* const label = font(7, wxFONTWEIGHT_BOLD);
    return label;
}

// The vertical lines of the chart start at a multiple of this many user units above the painted area, a
// multiple of every dash pattern's length at the widths they are drawn with: their dashes stay where they
// are on the chart when it scrolls, so that an image of the chart shifted by a scroll step shows them as a
// paint at the new position does.
constexpr double kDashRepeat = 24.0;

double dashAnchoredTop(double top)
{
    return std::floor(top / kDashRepeat) * kDashRepeat;
}

wxColour withAlpha(wxColour const& colour, int alpha)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), static_cast<unsigned char>(alpha));
}

double bottom(drect const& r)
{
    return r.y + r.height;
}

// Keeps the lines of `lines` that `others` holds too, in their order; both ascending, each line once. Each
// line of the shorter list is looked up in the longer from where the last one was found: the few lines
// meeting a paint's columns against the many reaching its rows cost a search each, not the many.
void keep_common_lines(std::vector<std::uint32_t>& lines, std::vector<std::uint32_t> const& others)
{
    std::size_t kept = 0;
    if (others.size() < lines.size()) {
        auto line = lines.begin();
        for (std::uint32_t id : others) {
            line = std::lower_bound(line, lines.end(), id);
            if (line == lines.end())
                break;
            // Written at or before the place found: the lines still to be searched stay as they were.
            if (*line == id)
                lines[kept++] = id;
        }
    } else {
        auto other = others.begin();
        for (std::uint32_t id : lines) {
            other = std::lower_bound(other, others.end(), id);
            if (other == others.end())
                break;
            if (*other == id)
                lines[kept++] = id;
        }
    }
    lines.resize(kept);
}

} // namespace

int line_type_to_pen_style(wxString const& lineType)
{
    if (lineType == "Solid")
        return wxPENSTYLE_SOLID;
    if (lineType == "Dotted")
        return wxPENSTYLE_DOT;
    if (lineType == "Long Dash")
        return wxPENSTYLE_LONG_DASH;
    if (lineType == "Short Dash")
        return wxPENSTYLE_SHORT_DASH;
    if (lineType == "Dot Dash")
        return wxPENSTYLE_DOT_DASH;
    return -1;
}

// ---- Rows and nodes

bool ScheduleVisualizer::queueActivities(PaintData const& paint, MouseRegionList& regions, int layout,
                                         bool highlightSelection)
{
    drect const box = boxSelectionRect();
    if (layout == NETWORK_VIEW) {
        NetworkOrganization& network = project().networkOrganization();
        int const a = static_cast<int>(network.highestLine());
        int const u = static_cast<int>(network.unassignedLines());
        int const pitch = networkLinePitch();
        if (u > 0) {
            double const y = (a + 1) * pitch + 5;
            queue<RO_Line>(paint.context, paint.area.x, y, paint.area.x + paint.area.width, y, 509,
                           pen(wxColour(140, 160, 200), 1));
            wxFont const* const dividerFont = font(12, wxFONTWEIGHT_BOLD);
            wxString const text = "Line numbers unassigned";
            double const w = RenderOperation::measureString(text, dividerFont, paint.context).first;
            queue<RO_Text>(paint.context, paint.area.x + paint.area.width / 2 - w / 2, y, text, 509,
                           wxColour(100, 120, 160), dividerFont);
            queue<RO_Rectangle>(paint.context, drect{paint.area.x, y, paint.area.width, bottom(paint.area) - y}, 652,
                                wxTRANSPARENT_PEN, brush(wxColour(245, 250, 255)));
        }
        // A node is drawn from a line above the area to half a line below it, and so is a relationship line
        // between two nodes; the rubber band widens the stretch for the nodes it selects. One line more each
        // way covers the rounding.
        bool const banding = box.height > 0;
        double const top = banding ? std::min(paint.visible.y, box.y) : paint.visible.y;
        double const lowest =
            banding ? std::max(bottom(paint.visible), box.y + box.height) : bottom(paint.visible);
        std::vector<OrganizedItem*> near;
        network.itemsNearLines(std::floor((top - pitch) / pitch) - 1, std::ceil((lowest + pitch) / pitch) + 1,
                               near);
        for (OrganizedItem* item : near)
            drawVisualActivity(paint, regions, static_cast<OrganizedActivity*>(item), network,
                               highlightSelection, box);
        if (m_networkPainter != nullptr)
            m_networkPainter->drawNetworkNewActivityPreview(paint);
        return true;
    }
    if (layout != BAR_CHART_VIEW)
        return true;
    ActivityCodeBarOrganization& bars = project().barOrganization();
    // Without a rubber band only the visible area counts. The rows come as a list of their own: drawing must
    // not see the display list change under it.
    bool const banding = box.height > 0 || box.width > 0;
    double const top = banding ? std::min(paint.visible.y, box.y) : paint.visible.y;
    double const lowest =
        banding ? std::max(bottom(paint.visible), box.y + box.height) : bottom(paint.visible);
    for (OrganizedItem* item : bars.rowsReaching(top, lowest)) {
        if (item->type() == ORGANIZED_ACTIVITYCODEVALUE)
            drawVisualBarActivityCodeValue(paint, regions, static_cast<OrganizedActivityCodeValue*>(item), bars,
                                           highlightSelection, box);
        else
            drawVisualActivity(paint, regions, static_cast<OrganizedActivity*>(item), bars, highlightSelection, box);
    }
    return true;
}

bool ScheduleVisualizer::queueRelationships(PaintData const& paint, MouseRegionList& regions, int layout,
                                            RelationshipRoutes* routes, bool joinedInk, Activity const* moving,
                                            drect const* within, bool inkForStrips)
{
    if (layout != BAR_CHART_VIEW)
        return true;
    auto const layoutData = activeLayout();
    if (!layoutData || !layoutData->showRelationships || layoutData->getActiveStorepointLine() == 0)
        return true;
    ComparedStorepoint const* active = nullptr;
    try {
        active = &layoutData->getActiveComparison();
    } catch (std::exception const& error) {
        LOG(ERROR) << "No active comparison to draw relationships: " << error.what();
        return true;
    }
    int const activeLine = layoutData->getActiveStorepointLine();
    int const lines = static_cast<int>(layoutData->getHighComparisonLine());
    bool const grabbed = regions.gathers() && active->storepoint == layoutData->getActiveStorepoint();
    ActivityCodeBarOrganization& bars = project().barOrganization();
    if (routes != nullptr)
        routes->follow(bars.relationshipsVersion());
    // A paint that gathers no regions draws the kept ink: the lines crossing a strip are joined once, not at
    // every strip.
    if (routes != nullptr && !regions.gathers() && joinedInk) {
        if (!routes->holdsInk(paint.area.x, paint.area.x + paint.area.width, paint.visible.y, bottom(paint.visible)))
            inkRelationships(paint, *routes, *layoutData, *active, activeLine, lines);
        queueRelationshipInk(paint, *routes);
        return true;
    }
    double const left = paint.area.x, right = paint.area.x + paint.area.width;
    // Within a part of the area, only the lines whose ink can reach that part are queued; the rows and columns
    // the lines are looked up for stay those of the paint.
    PaintData inked = paint;
    if (within != nullptr) {
        double const x0 = std::max(paint.area.x, within->x), y0 = std::max(paint.area.y, within->y);
        double const x1 = std::min(right, within->x + within->width);
        double const y1 = std::min(bottom(paint.area), within->y + within->height);
        inked.area = drect{x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    }
    // While an activity moves, the strip its frames draw again keeps the lines that can ink it.
    bool const stripKept = routes != nullptr && moving != nullptr && !regions.gathers();
    bool const held = stripKept && routes->holdsStrip(paint.visible.y, bottom(paint.visible), left, right, moving);
    if (!held) {
        m_reaching.clear();
        std::vector<std::uint32_t> const* const reached =
            routes != nullptr ? routes->rowsReached(paint.visible.y, bottom(paint.visible)) : nullptr;
        if (reached != nullptr) {
            m_reaching = *reached;
        } else {
            bars.relationshipIdsReaching(paint.visible.y, bottom(paint.visible), m_reaching);
            if (routes != nullptr)
                routes->keepRowsReached(paint.visible.y, bottom(paint.visible), m_reaching);
        }
        // Most of the lines crossing the rows of a long chart run far left or right of the columns: only
        // those whose ends' columns meet the area can leave ink or a region in it, and the others are not
        // visited. Not while an activity moves, whose lines follow its ends.
        if (routes != nullptr && moving == nullptr && !m_reaching.empty()) {
            keepRelationshipEnds(*routes, *active);
            m_meetingColumns.clear();
            routes->endsReaching(left, right, m_meetingColumns);
            keep_common_lines(m_reaching, m_meetingColumns);
        }
        // While an activity moves, the other lines keep their ends, which rule out those wholly left or right
        // of the area just as well; the moving activity's own lines follow its ends and all stay.
        if (stripKept && !m_reaching.empty()) {
            keepRelationshipEnds(*routes, *active);
            m_meetingColumns.clear();
            routes->endsReaching(left, right, m_meetingColumns);
            std::size_t kept = 0;
            auto column = m_meetingColumns.begin();
            for (std::uint32_t id : m_reaching) {
                column = std::lower_bound(column, m_meetingColumns.end(), id);
                bool stays = column != m_meetingColumns.end() && *column == id;
                if (!stays) {
                    Relationship const& relationship = bars.relationshipAt(id)->m_relationship;
                    stays = relationship.getPredecessor() == moving || relationship.getSuccessor() == moving;
                }
                if (stays)
                    m_reaching[kept++] = id;
            }
            m_reaching.resize(kept);
        }
        if (routes != nullptr && !m_reaching.empty())
            routes->reserve(m_reaching.size(), std::size_t(m_reaching.back()) + 1);
    }
    std::vector<std::uint32_t> const& ids = held ? routes->strip() : m_reaching;
    std::vector<std::uint32_t> inking;
    std::vector<char> inkingMoved;
    for (std::size_t n = 0; n < ids.size(); ++n) {
        std::uint32_t const id = ids[n];
        // The lines of an activity whose ends move under the mouse follow them: they are worked out at every
        // paint and the routes kept for them stand for the activity as it was.
        bool fresh = false;
        if (held) {
            fresh = routes->stripMoved()[n] != 0;
        } else if (moving != nullptr) {
            Relationship const& relationship = bars.relationshipAt(id)->m_relationship;
            fresh = relationship.getPredecessor() == moving || relationship.getSuccessor() == moving;
        }
        RelationshipRoute const* route = routes != nullptr && !fresh ? routes->find(id) : nullptr;
        RelationshipRoute worked;
        if (route == nullptr) {
            OrganizedBarRelationship* const relationship = bars.relationshipAt(id);
            // A line the layout hides is not worked out; the options are asked again at every pass.
            if (!shown(*relationship, *layoutData))
                continue;
            worked = relationshipRoute(relationship, *layoutData, *active, activeLine, lines);
            route = routes != nullptr && !fresh ? &routes->keep(id, worked) : &worked;
        }
        if (stripKept && !held &&
            (fresh || (route->drawn && std::max(route->fromX, route->toX) >= left &&
                       std::min(route->fromX, route->toX) <= right))) {
            inking.push_back(id);
            inkingMoved.push_back(fresh ? 1 : 0);
        }
        if (shown(*route, *layoutData))
            queueRelationshipRoute(inked, *route, grabbed, regions);
    }
    if (stripKept && !held)
        routes->keepStrip(std::move(inking), std::move(inkingMoved), paint.visible.y, bottom(paint.visible), left,
                          right, moving);
    queueRelationshipSegments(paint);
    // The strips that scroll this image draw the joined ink of the whole chart: it is worked out with the
    // image, so that the first step after a whole paint costs no more than the steps after it; not while an
    // activity moves, whose lines the ink would hold as they were. A paint told to leave it leaves it to the
    // first strip that needs it.
    if (routes != nullptr && moving == nullptr && inkForStrips &&
        !routes->holdsInk(paint.area.x, paint.area.x + paint.area.width, paint.visible.y, bottom(paint.visible)))
        inkRelationships(paint, *routes, *layoutData, *active, activeLine, lines);
    return true;
}

// ---- Balloon notes

bool ScheduleVisualizer::queueBalloonNotes(PaintData const& paint, MouseRegionList& regions, int layout,
                                           BalloonNotepad& notepad)
{
    if (layout != BAR_CHART_VIEW && layout != NETWORK_VIEW)
        return true;
    std::vector<BalloonNote*> notes;
    notepad.getBalloonNotes(notes, BN_ALL);
    int const pitch = networkLinePitch();
    int const assigned = static_cast<int>(project().networkOrganization().highestLine());
    for (BalloonNote* note : notes) {
        if (!note->isOriginSet() || note->isHandled())
            continue;
        wxPoint const origin = note->getOrigin(*this, static_cast<ViewLayout>(layout));
        double y = origin.y;
        if (layout == NETWORK_VIEW)
            y = origin.y > 0 ? origin.y * pitch : pitch * (assigned + 2 - origin.y);
        queue<RO_BalloonNote>(paint.context, note, origin.x, y, 5, 25, ZO_BALLOONNOTE,
                              font(8, wxFONTWEIGHT_NORMAL), regions, pen(wxColour(0, 0, 0), 1),
                              brush(wxColour(255, 255, 225)), paint.visible.x,
                              paint.visible.x + paint.visible.width);
    }
    return true;
}

// ---- Data date

bool ScheduleVisualizer::queueDataDate(PaintData const& paint, MouseRegionList& regions)
{
    auto const layout = activeLayout();
    Storepoint const* storepoint = layout ? layout->SP() : nullptr;
    if (storepoint == nullptr || storepoint->dataDate().is_special() || storepoint->proposedDataDate().is_special())
        return false;
    SightlineSettings const& settings = layout->sightlineSettings();
    if (!settings.dataDateShown)
        return false;
    int const style = line_type_to_pen_style(settings.dataDateLineType);
    if (style < 0) {
        LOG(ERROR) << "Invalid line type for data date";
        return false;
    }
    wxColour const colour = settings.dataDateColour;
    wxColour const highlight = withAlpha(settings.getUpdateHighlight(), 96);
    pt::ptime const& proposed = storepoint->proposedDataDate();
    int const n = schedule::RealBasePeriod::unitsBetween(storepoint->dataDate(), proposed, baseUnit());
    double const D = std::trunc(dateX(proposed - schedule::BaseSpan(n, baseUnit())));
    double const P = std::trunc(dateX(proposed));
    double const lineBottom = bottom(paint.area) + 3;
    double const lineTop = dashAnchoredTop(paint.area.y - 3);
    queue<RO_Line>(paint.context, D, lineTop, D, lineBottom, ZO_DATADATELINE,
                   pen(withAlpha(colour, 128), 2, style));
    if (std::abs(P - D) >= 4) {
        queue<RO_Rectangle>(paint.context, drect{std::min(D, P) - 1, paint.area.y, std::abs(D - P) + 3, paint.area.height},
                            ZO_UPDATERANGE, wxTRANSPARENT_PEN, brush(highlight));
        queue<RO_Line>(paint.context, P, lineTop, P, lineBottom, ZO_DATADATELINE, pen(colour, 2, style));
    }
    if (!m_view->inUpdateMode()) {
        double const w = RenderOperation::measureString("Project Finish", labelFont(), paint.context).first;
        queue<RO_RotatedText>(paint.context, P - 5, bottom(paint.area) - 5 - w - 5, -90.0, "Data Date",
                              ZO_DATADATELINE, colour, labelFont());
    } else {
        regions.push_back(new MR_DataDate(P - 2.5, paint.area.y, 3, paint.area.height, 410));
    }
    return true;
}

// ---- Shared non-work shading

bool ScheduleVisualizer::queueNonWorkDays(PaintData const& paint)
{
    double const scale = currentScale();
    if (scale <= 0) {
        LOG(ERROR) << "Base units too small to draw NonWork days";
        return false;
    }
    auto const layout = activeLayout();
    if (scale <= 5 || !layout || layout->SP() == nullptr)
        return false;
    SightlineSettings const& settings = layout->sightlineSettings();
    // Per-activity shading is drawn inside each row instead.
    if (settings.nonWorkVisibility != SightlineSettings::Shared)
        return false;
    ActivityManager const& manager = *layout->SP()->activityManager();
    wxPen const* const border = pen(settings.nonWorkBorderColour, 1);
    wxBrush const* const fill = brush(settings.nonWorkBackgroundColour);
    int const first = xOrdinal(std::max(0.0, paint.visible.x));
    int const last = xOrdinal(std::max(0.0, paint.visible.x + paint.visible.width));
    schedule::BaseUnit const unit = baseUnit();
    for (int k = first; k <= last; ++k) {
        // The lead-in before 1400 and the blank after 9999 hold no unit to shade.
        pt::ptime d = m_start;
        if (!schedule::stepWithinDates(d, schedule::BaseSpan(k, unit)))
            continue;
        double const x = (m_leadIn + schedule::RealBasePeriod::unitsBetween(m_start, d, unit)) * scale;
        pt::ptime const end =
            schedule::steppedWithinDates(d, schedule::BaseSpan(1, unit)) - pt::microseconds(1);
        if (manager.isNonWorkOnAllActiveCalendars(pt::time_period(d, end), unit))
            queue<RO_Rectangle>(paint.context, drect{x, paint.area.y - 1, (x + scale) - x, paint.area.height + 2}, 562,
                                border, fill);
    }
    return true;
}

// ---- Sightlines

bool ScheduleVisualizer::queueSightlines(PaintData const& paint)
{
    if (currentScale() <= 0) {
        LOG(ERROR) << "Base units too small to draw sightlines";
        return false;
    }
    auto const layout = activeLayout();
    if (!layout)
        return true;
    SightlineSettings const& s = layout->sightlineSettings();
    if (s.majorShown)
        drawSightlines(paint, s.majorLineType, s.majorColour, s.majorSpread, s.majorUnit, true);
    if (s.minorShown)
        drawSightlines(paint, s.minorLineType, s.minorColour, s.minorSpread, s.minorUnit, false);
    return true;
}

bool ScheduleVisualizer::drawSightlines(PaintData const& paint, wxString const& lineType, wxColour const& colour,
                                        int interval, schedule::BaseUnit unit, bool major)
{
    int const style = line_type_to_pen_style(lineType);
    if (style < 0) {
        LOG(ERROR) << "Unknown line type for sightlines";
        return false;
    }
    switch (unit) {
    case schedule::Days:
        return drawSightlinesDays(paint, style, colour, interval, major);
    case schedule::Weeks:
        return drawSightlinesWeeks(paint, style, colour, interval, major);
    case schedule::Months:
        return drawSightlinesMonths(paint, style, colour, interval, major);
    case schedule::Years:
        return drawSightlinesYears(paint, style, colour, interval, major);
    default:
        LOG(ERROR) << "Unknown units for sightlines";
        return false;
    }
}

namespace {

pt::ptime projectStartOf(std::shared_ptr<LayoutData> const& layout)
{
    return layout && layout->SP() != nullptr ? layout->SP()->getProjectStart() : pt::ptime();
}

} // namespace

bool ScheduleVisualizer::drawSightlinesDays(PaintData const& paint, int style, wxColour const& colour,
                                            int interval, bool major)
{
    pt::ptime const ps = projectStartOf(activeLayout());
    if (ps.is_special())
        return false;
    drawSightlineSteps(paint, pt::ptime(ps.date()), schedule::BaseSpan(interval, schedule::Days), style, colour,
                       major);
    return true;
}

bool ScheduleVisualizer::drawSightlinesWeeks(PaintData const& paint, int style, wxColour const& colour,
                                             int interval, bool major)
{
    pt::ptime const ps = projectStartOf(activeLayout());
    if (ps.is_special())
        return false;
    drawSightlineSteps(paint, schedule::unitStart(schedule::Weeks, ps),
                       schedule::BaseSpan(interval, schedule::Weeks), style, colour, major);
    return true;
}

bool ScheduleVisualizer::drawSightlinesMonths(PaintData const& paint, int style, wxColour const& colour,
                                              int interval, bool major)
{
    pt::ptime const ps = projectStartOf(activeLayout());
    if (ps.is_special())
        return false;
    pt::ptime const anchor(gr::date(ps.date().year(), ps.date().month(), 1));
    drawSightlineSteps(paint, anchor, schedule::BaseSpan(interval, schedule::Months), style, colour, major);
    return true;
}

bool ScheduleVisualizer::drawSightlinesYears(PaintData const& paint, int style, wxColour const& colour,
                                             int interval, bool major)
{
    pt::ptime const ps = projectStartOf(activeLayout());
    if (ps.is_special())
        return false;
    pt::ptime const anchor(gr::date(ps.date().year(), 1, 1));
    drawSightlineSteps(paint, anchor, schedule::BaseSpan(interval, schedule::Years), style, colour, major);
    return true;
}

void ScheduleVisualizer::drawSightlineSteps(PaintData const& paint, pt::ptime anchor, schedule::BaseSpan const& step,
                                            int style, wxColour const& colour, bool major)
{
    // A file may hold a spread below 1; the grid must still advance.
    schedule::BaseSpan const stride(std::max(1, step.count), step.unit);
    pt::ptime b = xDate(paint.visible.x);
    pt::ptime const e = xDate(paint.visible.x + paint.visible.width);
    if (b.is_special())
        b = getEarliestVisibleDate();
    if (e.is_special() || b.is_special())
        return;
    // Back from the anchor to the last line at or before the visible start, then on by one; where the walk
    // back meets the first of the dates, the earliest line it reached is the first. A step held at an end of
    // the dates is no line.
    schedule::BaseSpan const back = schedule::opposite(stride);
    pt::ptime t = anchor;
    bool atFirstDate = false;
    while (b < t && !atFirstDate) {
        pt::ptime earlier = t;
        atFirstDate = !schedule::stepWithinDates(earlier, back);
        if (!atFirstDate)
            t = earlier;
    }
    if (!atFirstDate && !schedule::stepWithinDates(t, stride))
        return;
    wxPen const* const linePen = pen(colour, 1, style);
    double const scale = currentScale();
    double const top = dashAnchoredTop(paint.area.y);
    while (t <= e) {
        double const x =
            std::trunc((m_leadIn + schedule::RealBasePeriod::unitsBetween(m_start, t, baseUnit())) * scale);
        queue<RO_Line>(paint.context, x, top, x, bottom(paint.area), major ? 510 : 511, linePen);
        if (!schedule::stepWithinDates(t, stride))
            break;
    }
}

// ---- Project start, project finish, today

bool ScheduleVisualizer::queueVerticalLine(PaintData const& paint, pt::ptime const& date, wxColour const& colour,
                                           wxString const& lineType, wxString const& label, double labelLift,
                                           char const* what)
{
    int const style = line_type_to_pen_style(lineType);
    if (style < 0) {
        LOG(ERROR) << what;
        return false;
    }
    if (date.is_special())
        return false;
    double const x =
        std::trunc((m_leadIn + schedule::RealBasePeriod::unitsBetween(m_start, date, baseUnit())) * currentScale());
    queue<RO_Line>(paint.context, x, dashAnchoredTop(paint.area.y), x, bottom(paint.area) + 1, ZO_PROJECTSTART,
                   pen(colour, 2, style));
    // Turned to read upward, a label's glyphs lie left of its position: the start label sits left of its
    // line, the others right of theirs.
    double labelX = x - 5;
    if (label != "Project Start")
        labelX = x + RenderOperation::measureString(label, labelFont(), paint.context).second + 2;
    queue<RO_RotatedText>(paint.context, labelX, bottom(paint.area) - 5 - labelLift, -90.0, label, ZO_PROJECTSTART,
                          colour, labelFont());
    return true;
}

bool ScheduleVisualizer::queueProjectStart(PaintData const& paint)
{
    auto const layout = activeLayout();
    if (!layout || !layout->sightlineSettings().projectStartShown)
        return false;
    if (currentScale() <= 0) {
        LOG(ERROR) << "Base units too small to draw project start";
        return false;
    }
    SightlineSettings const& s = layout->sightlineSettings();
    return queueVerticalLine(paint, projectStartOf(layout), s.projectStartColour, s.projectStartLineType,
                             "Project Start", 0, "Invalid line type for project start");
}

bool ScheduleVisualizer::queueProjectFinish(PaintData const& paint)
{
    auto const layout = activeLayout();
    if (!layout || !layout->sightlineSettings().projectFinishShown || layout->SP() == nullptr)
        return false;
    if (currentScale() <= 0) {
        LOG(ERROR) << "Base units too small to draw project finish";
        return false;
    }
    SightlineSettings const& s = layout->sightlineSettings();
    return queueVerticalLine(paint, layout->SP()->activityManager()->getLatestDate(), s.projectFinishColour,
                             s.projectFinishLineType, "Project Finish", 0, "Invalid line type for project finish");
}

bool ScheduleVisualizer::queueToday(PaintData const& paint)
{
    auto const layout = activeLayout();
    if (!layout || !layout->sightlineSettings().todayShown)
        return false;
    if (currentScale() <= 0) {
        LOG(ERROR) << "Base units too small to draw today";
        return false;
    }
    SightlineSettings const& s = layout->sightlineSettings();
    pt::ptime const today(m_today.is_special() ? schedule::today() : m_today.date());
    // The today label starts above the space a project-finish label takes.
    double const lift = RenderOperation::measureString("Project Finish", labelFont(), paint.context).first + 5;
    return queueVerticalLine(paint, today, s.todayColour, s.todayLineType, "Today", lift,
                             "Invalid line type for today sightline");
}

// ---- Rubber band and relating trace

double ScheduleVisualizer::verticalLineLabelsHeight(cairo_t* context) const
{
    // The today label is lifted by the longest label and may be as long itself; 5 units below and between,
    // and as many again for the glyphs' overhang.
    double const longest = RenderOperation::measureString("Project Finish", labelFont(), context).first;
    return 2 * longest + 20;
}

bool ScheduleVisualizer::queueMiscellaneous(PaintData const& paint)
{
    queueBoxSelectionBox(paint);
    queueRelatingTraceLine(paint);
    return true;
}

bool ScheduleVisualizer::queueBoxSelectionBox(PaintData const& paint)
{
    ChartActionPreview const preview = m_view->actionPreview();
    if (!preview.boxSelection.active || preview.boxSelection.finished)
        return true;
    wxColour const s = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    wxColour const fill((s.Red() + 765) / 4, (s.Green() + 765) / 4, (s.Blue() + 765) / 4, 128);
    queue<RO_Rectangle>(paint.context, preview.boxSelection.band, ZO_BOXSELECTION, pen(withAlpha(s, 200), 1),
                        brush(fill));
    return true;
}

bool ScheduleVisualizer::queueRelatingTraceLine(PaintData const& paint)
{
    ChartActionPreview::RelatingTrace const trace = m_view->actionPreview().relatingTrace;
    if (!trace.relating || trace.relateFinished)
        return true;
    wxColour const colour = trace.targetValid ? wxColour(0, 255, 0) : wxColour(255, 0, 0);
    queue<RO_Line>(paint.context, trace.tracePoint.x, trace.tracePoint.y, trace.endPoint.x, trace.endPoint.y,
                   ZO_BALLOONNOTE, pen(colour, 2, wxPENSTYLE_DOT));
    wxPen const* const grey = pen(*wxLIGHT_GREY, 1);
    for (double y : {trace.bandTop, trace.bandBottom})
        queue<RO_Line>(paint.context, trace.tracePoint.x - 10, y, trace.tracePoint.x + 7, y, ZO_BALLOONNOTE, grey);
    return true;
}

// ---- Activity-code bands of the network

namespace {

// Whether a band's box with its heading can show in the paint's area: a diagram of thousands of bands draws
// the few the area holds. The heading's text runs right from the box's left edge and may pass its right one.
bool reachesArea(wxRect const& box, PaintData const& paint)
{
    constexpr double kPen = 2;
    return box.y - kPen <= paint.area.y + paint.area.height && box.y + box.height + kPen >= paint.area.y &&
           box.x - kPen <= paint.area.x + paint.area.width;
}

} // namespace

bool ScheduleVisualizer::queueNetworkActivityCodes(PaintData const& paint, MouseRegionList& regions,
                                                   NetworkCodeBoxes* boxes)
{
    auto const layout = activeLayout();
    if (!layout || !(layout->networkLabelsVisible || layout->networkOutlinesVisible ||
                     layout->networkBackgroundsVisible))
        return true;
    OrganizedActivityCodeValue const* root = project().barOrganization().root();
    if (root == nullptr)
        return true;
    std::vector<CodeOptions> options{CodeOptions()};
    std::vector<CodeOptions> const shown = layout->getTrimmedCodeOptions();
    options.insert(options.end(), shown.begin(), shown.end());
    queueNetworkActivityCode(root, {options.cbegin(), options.cend()}, paint, regions, boxes);
    return true;
}

wxRect ScheduleVisualizer::queueNetworkActivityCode(
    OrganizedActivityCodeValue const* band,
    std::pair<std::vector<CodeOptions>::const_iterator, std::vector<CodeOptions>::const_iterator> options,
    PaintData const& paint, MouseRegionList& regions, NetworkCodeBoxes* boxes)
{
    // A band whose kept bounds, its bands below and its heading with them, lie outside the area draws
    // nothing: a frame of a drag among thousands of bands walks the few the area holds.
    if (boxes != nullptr && band->m_parent != nullptr) {
        if (NetworkCodeBoxes::Whole const* const whole = boxes->findWhole(band)) {
            if (!reachesArea(whole->bounds, paint))
                return whole->box;
        }
    }
    auto const layout = activeLayout();
    wxRect box;
    bool first = true;
    auto unite = [&](wxRect const& other) {
        box = first ? other : box.Union(other);
        first = false;
    };
    if (options.first != options.second) {
        for (auto const& child : band->m_children)
            unite(queueNetworkActivityCode(child.second, {options.first + 1, options.second}, paint, regions,
                                           boxes));
    }
    // The root's box is never drawn: walking every ungrouped row for it would cost each paint the whole
    // schedule.
    if (band->m_parent == nullptr)
        return box;
    // What the band returns and, as wxRect's union passes over empty boxes, the bounds of all it and its
    // bands below may draw.
    auto keepWhole = [&](wxRect const& whole) {
        if (boxes == nullptr)
            return whole;
        int left = whole.x, top = whole.y, right = whole.x + whole.width, lowest = whole.y + whole.height;
        if (options.first != options.second) {
            for (auto const& child : band->m_children) {
                if (NetworkCodeBoxes::Whole const* const below = boxes->findWhole(child.second)) {
                    wxRect const& b = below->bounds;
                    left = std::min(left, b.x);
                    top = std::min(top, b.y);
                    right = std::max(right, b.x + b.width);
                    lowest = std::max(lowest, b.y + b.height);
                }
            }
        }
        boxes->keepWhole(band, NetworkCodeBoxes::Whole{whole, wxRect(left, top, right - left, lowest - top)});
        return whole;
    };
    if (NetworkCodeBoxes::Box const* const kept = boxes != nullptr ? boxes->find(band) : nullptr) {
        if (kept->any)
            unite(kept->rect);
    } else {
        wxRect own;
        bool none = true;
        double const G = networkLinePitch();
        for (OrganizedActivity* row : band->m_activities) {
            Activity const* activity = row->getActiveActivity();
            if (activity == nullptr)
                continue;
            int const line = layout->getNetworkLine(activity->getId());
            int const x1 = static_cast<int>(dateX(activity->getCurrentStart()));
            int const x2 = static_cast<int>(dateX(activity->getCurrentFinish()) - 1);
            int const y1 = static_cast<int>(line * G - G / 2);
            int const y2 = static_cast<int>(line * G + G / 2);
            wxRect const one(wxPoint(x1, y1), wxPoint(x2, y2));
            own = none ? one : own.Union(one);
            none = false;
        }
        if (!none)
            unite(own);
        if (boxes != nullptr)
            boxes->keep(band, NetworkCodeBoxes::Box{!none, own});
    }
    if (band->m_parent == nullptr || options.first == options.second)
        return keepWhole(box);

    CodeOptions const& level = *options.first;
    bool const unassigned = band->m_value == ActivityCode::s_unassignedString;
    wxString const text = unassigned ? wxString("No value assigned") : band->m_value;
    wxColour const B = level.backgroundColor();
    auto mix = [&](double k, double a) {
        auto channel = [&](int c) { return static_cast<unsigned char>(std::trunc(c * k / 255 + a + 0.5)); };
        return wxColour(channel(B.Red()), channel(B.Green()), channel(B.Blue()));
    };
    wxColour const textColour = B;
    wxColour const outline = mix(125, 100);
    wxColour const background = mix(40, 215);
    bool const outlines = layout->networkOutlinesVisible, backgrounds = layout->networkBackgroundsVisible;
    if (layout->networkLabelsVisible) {
        wxFont const* bandFont = level.font();
        if (bandFont == nullptr || !bandFont->IsOk())
            bandFont = font(8, wxFONTWEIGHT_NORMAL);
        if (unassigned)
            bandFont = wxTheFontList->FindOrCreateFont(bandFont->GetPointSize(), bandFont->GetFamily(),
                                                       wxFONTSTYLE_ITALIC, bandFont->GetWeight(),
                                                       bandFont->GetUnderlined(), bandFont->GetFaceName());
        int const hh =
            static_cast<int>(RenderOperation::measureString("Mg", bandFont, paint.context).second + 6);
        box.y -= hh;
        box.height += hh;
        keepWhole(box);
        if (!reachesArea(box, paint))
            return box;
        int tx = box.x + 3;
        if (box.x + 3 <= 4 && box.x + box.width - 1 >= 6)
            tx = 10;
        if (!outlines && !backgrounds)
            queue<RO_Text>(paint.context, tx, box.y, text, ZO_NETWORKACTIVITYCODETEXT, textColour, bandFont);
        else
            queue<RO_ClippedText>(paint.context, tx, box.y + 3, box.x + box.width - 1 - tx, hh + 3, text,
                                  ZO_NETWORKACTIVITYCODETEXT, 0L, textColour, bandFont);
        regions.push_back(new MR_NetworkCodeHeading(box.x, box.y, box.width, hh, 530, band->valuePath()));
    }
    if (!layout->networkLabelsVisible)
        keepWhole(box);
    if (!reachesArea(box, paint))
        return box;
    if (outlines)
        queue<RO_Rectangle>(paint.context, drect{double(box.x), double(box.y), double(box.width), double(box.height)},
                            533, pen(outline, 1), wxTRANSPARENT_BRUSH);
    if (backgrounds)
        queue<RO_Rectangle>(paint.context, drect{double(box.x), double(box.y), double(box.width), double(box.height)},
                            534 + static_cast<int>(options.second - options.first), wxTRANSPARENT_PEN,
                            brush(background));
    return box;
}
