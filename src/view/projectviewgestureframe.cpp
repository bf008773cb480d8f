// One frame of a mouse gesture on the chart canvas. A whole repaint of the chart costs a frame far more than
// the gesture changes: a stretched bar changes its own row and the rows its relationship lines run to, a
// trace line and a rubber band change the rows they cross. Those rows, as they were at the last frame and as
// they are now, are drawn into the image again, which keeps everything else, and only they are shown anew.
// A rubber band or a drag over the table's rows changes the selection of the rows it passes: the rows whose
// selection or focus differs from what the image shows are drawn again in the chart and in the table.
// Bars dragged between network lines change nothing but their floating copies: the rows where the copies
// were and are, measured from their drawing, are drawn again across the window.
// The release, Escape or anything else that asks for a repaint draws the window whole as before.

#include <algorithm>
#include <cmath>
#include <vector>

#include "interaction/activitydragactions.h"
#include "interaction/chartactions.h"
#include "interaction/networkactions.h"
#include "interaction/tableactions.h"
#include "document/balloonnotes.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "view/activityselection.h"
#include "view/chartscroll.h"
#include "layout/organizations.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/visualizerview.h"

namespace {

// Room for the pens, the dotted trace line and the joins of relationship lines beyond what they join.
constexpr int kInkMargin = 4;
constexpr double kGestureResolution = 1.0;

} // namespace

void ProjectViewVisualWindow::rowBounds(int y, int& top, int& bottom) const
{
    // Rows in content pixels; the window's y is below the scrolled-away rows.
    long const scrolled = getScrollPixelsVert();
    long const content = y + scrolled;
    std::size_t const rows = m_rowTops.rows();
    std::size_t const low = m_rowTops.rowAt(content);
    top = static_cast<int>(m_rowTops.above(low) - scrolled);
    bottom = static_cast<int>(m_rowTops.above(std::min(low + 1, rows)) - scrolled);
    if (content >= m_rowTops.above(rows))
        bottom = std::max(bottom, y + 1);
}

bool ProjectViewVisualWindow::noteSelectionShown(bool compare, int& top, int& bottom)
{
    SelectionShown now;
    long const scrolled = getScrollPixelsVert();
    std::size_t const rows = m_rowTops.rows();
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (document == nullptr || currentView() != BAR_CHART_VIEW || rows != GetRowCount() ||
        document->PM()->barOrganization().rows().size() > rows) {
        m_selectionShown.known = false;
        return false;
    }
    std::vector<OrganizedItem*> const& items = document->PM()->barOrganization().rows();
    // The rows the window holds: from the one at its top to the one at its foot.
    now.known = true;
    now.scrollY = scrolled;
    now.first = m_rowTops.rowAt(scrolled);
    std::size_t const last = m_rowTops.rowAt(scrolled + GetClientSize().GetHeight());
    now.focus = m_view->focusedActivity();
    now.column = m_view->focusedColumn().get();
    // The window has a few empty rows past the organisation's.
    auto activityOf = [&](std::size_t row) -> Activity const* {
        OrganizedItem const* const item = row < items.size() ? items[row] : nullptr;
        return item != nullptr && item->type() == ORGANIZED_BARACTIVITY
                   ? static_cast<OrganizedActivity const*>(item)->getActiveActivity()
                   : nullptr;
    };
    for (std::size_t row = now.first; rows > 0 && row <= last; ++row) {
        Activity const* const activity = activityOf(row);
        now.selected.push_back(activity != nullptr && m_view->isSelected(activity) ? 1 : 0);
    }
    SelectionShown const before = std::move(m_selectionShown);
    m_selectionShown = std::move(now);
    SelectionShown const& shown = m_selectionShown;
    if (!compare || !before.known || before.scrollY != shown.scrollY || before.first != shown.first ||
        before.selected.size() != shown.selected.size())
        return false;
    bool any = false;
    std::size_t first = 0, lastChanged = 0;
    bool const focusMoved = before.focus != shown.focus || before.column != shown.column;
    for (std::size_t n = 0; n < shown.selected.size(); ++n) {
        bool changed = shown.selected[n] != before.selected[n];
        if (!changed && focusMoved) {
            Activity const* const activity = activityOf(shown.first + n);
            changed = activity != nullptr && (activity == before.focus || activity == shown.focus);
        }
        if (!changed)
            continue;
        if (!any)
            first = n;
        lastChanged = n;
        any = true;
    }
    if (!any) {
        top = bottom = 0;
        return true;
    }
    top = static_cast<int>(m_rowTops.above(shown.first + first) - scrolled - kInkMargin);
    bottom = static_cast<int>(m_rowTops.above(shown.first + lastChanged + 1) - scrolled + kInkMargin);
    return true;
}

bool ProjectViewVisualWindow::takeTableFrameRows(int& top, int& bottom)
{
    bool const known = m_tableRowsKnown && g_mouseHandler != nullptr && g_mouseHandler->hasAction() &&
                       m_frameAction.lock() == g_mouseHandler->action();
    m_tableRowsKnown = false;
    top = m_tableTop;
    bottom = m_tableBottom;
    return known;
}

bool ProjectViewVisualWindow::gestureFrameRows(MouseAction& action, int& top, int& bottom)
{
    bool any = false;
    auto add = [&](int from, int to) {
        top = any ? std::min(top, from) : from;
        bottom = any ? std::max(bottom, to) : to;
        any = true;
    };
    auto* const drag = dynamic_cast<ActivityEndDrag*>(&action);
    // A trace that goes on from a trace leaves the activity and its lines as they stand: only the trace moves.
    bool const traceOnly = drag != nullptr && drag->relating() && m_frameRelating;
    m_frameRelating = drag != nullptr && drag->relating();
    if (drag != nullptr && !traceOnly) {
        // The dragged activity's row and the rows of the activities it is related to, whose lines follow its
        // ends; the rows stay as they are until the release reorganises them.
        if (!m_frameSpanKnown) {
            ActivityCodeBarOrganization const& bars = m_view->projectDocument()->PM()->barOrganization();
            Activity const* const activity = drag->activity();
            int const own = bar_chart_row(bars, activity);
            if (own < 0)
                return false;
            int first = own, last = own;
            for (Relationship const& relationship : activity->getPredecessors()) {
                int const row = bar_chart_row(bars, relationship.getPredecessor());
                // An end that is not shown draws no line.
                if (row >= 0) {
                    first = std::min(first, row);
                    last = std::max(last, row);
                }
            }
            for (Relationship const& relationship : activity->getSuccessors()) {
                int const row = bar_chart_row(bars, relationship.getSuccessor());
                if (row >= 0) {
                    first = std::min(first, row);
                    last = std::max(last, row);
                }
            }
            m_frameSpanTop = m_rowTops.above(static_cast<std::size_t>(first));
            m_frameSpanBottom = m_rowTops.above(static_cast<std::size_t>(last) + 1);
            m_frameOwnTop = m_rowTops.above(static_cast<std::size_t>(own));
            m_frameOwnBottom = m_rowTops.above(static_cast<std::size_t>(own) + 1);
            m_frameLines.clear();
            m_frameSpanKnown = true;
        }
        long const scrolled = getScrollPixelsVert();
        add(static_cast<int>(std::max(-1L, m_frameSpanTop - scrolled - kInkMargin)),
            static_cast<int>(std::min(1L << 20, m_frameSpanBottom - scrolled + kInkMargin)));
    } else if (drag == nullptr && dynamic_cast<MA_BoxSelect*>(&action) == nullptr) {
        return false;
    }

    ChartActionPreview preview;
    action.preview(preview);
    auto addUser = [&](double userTop, double userBottom, bool wholeRows) {
        int from = static_cast<int>(std::floor(userToDevice(dpoint{0, userTop}).y)) - kInkMargin;
        int to = static_cast<int>(std::ceil(userToDevice(dpoint{0, userBottom}).y)) + kInkMargin + 1;
        if (wholeRows) {
            // What the band selects is highlighted across its whole row.
            int rowTop = 0, rowBottom = 0;
            rowBounds(std::max(from, 0), rowTop, rowBottom);
            from = std::min(from, rowTop);
            rowBounds(std::max(to, 0), rowTop, rowBottom);
            to = std::max(to, rowBottom);
        }
        add(from, to);
    };
    if (preview.boxSelection.active && !preview.boxSelection.finished) {
        drect const& band = preview.boxSelection.band;
        addUser(band.y, band.y + band.height, true);
    }
    ChartActionPreview::RelatingTrace const& trace = preview.relatingTrace;
    if (trace.relating && !trace.relateFinished) {
        addUser(std::min({trace.tracePoint.y, trace.endPoint.y, trace.bandTop, trace.bandBottom}),
                std::max({trace.tracePoint.y, trace.endPoint.y, trace.bandTop, trace.bandBottom}), false);
    }
    if (!any)
        top = bottom = 0;
    return true;
}

bool ProjectViewVisualWindow::stretchLineColumns(long& left, long& right)
{
    auto* const drag = g_mouseHandler != nullptr ? dynamic_cast<ActivityEndDrag*>(g_mouseHandler->action().get())
                                                 : nullptr;
    Activity const* const activity = drag != nullptr ? drag->activity() : nullptr;
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (activity == nullptr || document == nullptr || !m_frameSpanKnown)
        return false;
    // A checker's note on the activity follows its ends, with a balloon that may reach far beyond its lines:
    // the rows are drawn across the window.
    for (CpmNoteAnchor const* note : document->PM()->balloonNotepad().cpmNotes()) {
        if (note->activity() == activity)
            return false;
    }
    ActivityCodeBarOrganization const& bars = document->PM()->barOrganization();
    // The activity's lines all reach its own row; they are sought once a gesture, among the many that cross it.
    if (m_frameLines.empty() || m_frameLinesVersion != bars.relationshipsVersion()) {
        double const scale = zoom() * kGestureResolution;
        double const top = m_frameOwnTop / scale, bottom = m_frameOwnBottom / scale;
        // The lines are picked from the organisation's items by their ends, in the order of their numbers: the
        // lines crossing the row are far more than its own.
        m_frameLines.clear();
        std::vector<OrganizedItem*> const& items = bars.items();
        for (std::size_t id = 0; id < items.size(); ++id) {
            if (items[id]->type() != ORGANIZED_BARRELATIONSHIP)
                continue;
            auto const* const line = static_cast<OrganizedBarRelationship const*>(items[id]);
            Relationship const& relationship = line->m_relationship;
            if ((relationship.getPredecessor() == activity || relationship.getSuccessor() == activity) &&
                std::min(line->m_predecessorY, line->m_successorY) <= bottom &&
                std::max(line->m_predecessorY, line->m_successorY) >= top)
                m_frameLines.push_back(static_cast<std::uint32_t>(id));
        }
        m_frameLinesVersion = bars.relationshipsVersion();
        // None at all: the numbers are sought again, which finds none again at the cost of the search.
    }
    drect box;
    if (m_frameLines.empty() || !m_visualizer->relationshipInkBox(m_frameLines, box)) {
        left = right = 0;
        return true;
    }
    double const scale = zoom() * kGestureResolution;
    left = static_cast<long>(std::floor(box.x * scale)) - kInkMargin;
    right = static_cast<long>(std::ceil((box.x + box.width) * scale)) + kInkMargin + 1;
    return true;
}

bool ProjectViewVisualWindow::paintSelectionChange(int height)
{
    int top = 0, bottom = 0;
    if (!noteSelectionShown(true, top, bottom))
        return false;
    top = std::max(top, 0);
    bottom = std::min(bottom, height);
    if (top >= bottom)
        return true;
    cairo_t* const context = m_offscreen.resume();
    // The labels of the vertical lines at the foot of the window are placed from the whole window.
    int const labels = static_cast<int>(
        std::ceil(m_visualizer->verticalLineLabelsHeight(context) * zoom() * kGestureResolution));
    if (bottom > height - labels)
        bottom = height;
    paintStrip(context, top, bottom, KeptRoutes::JoinedInk);
    cairo_destroy(context);
    ++m_stripPaints;
    wxRect const strip(0, top, GetClientSize().GetWidth(), bottom - top);
    wxHVScrolledWindow::Refresh(false, &strip);
    Update();
    return true;
}

bool ProjectViewVisualWindow::selectionGestureRunning() const
{
    MouseHandler const* const handler = g_mouseHandler;
    if (handler == nullptr || !handler->hasAction() || m_view == nullptr)
        return false;
    MouseAction* const action = handler->action().get();
    return (handler->isOwnedBy(MW_LIST_CONTROL, m_view) && dynamic_cast<MA_ColumnDragSelect*>(action) != nullptr) ||
           (handler->isOwnedBy(MW_BARCHART, MW_NETWORK, m_view) && dynamic_cast<MA_BoxSelect*>(action) != nullptr);
}

bool ProjectViewVisualWindow::refreshGestureFrame()
{
    m_tableRowsKnown = false;
    MouseHandler* const handler = g_mouseHandler;
    // The table's drag over its rows changes the chart's selected bars too.
    bool const owned = handler != nullptr &&
                       (handler->isOwnedBy(MW_BARCHART, MW_NETWORK, m_view) ||
                        (handler->isOwnedBy(MW_LIST_CONTROL, m_view) &&
                         dynamic_cast<MA_ColumnDragSelect*>(handler->action().get()) != nullptr));
    if (m_view == nullptr || m_visualizer == nullptr || handler == nullptr || !handler->hasAction() || !owned ||
        m_view->m_showFps) {
        m_frameAction.reset();
        return false;
    }
    std::shared_ptr<MouseAction> const action = handler->action();
    ViewLayout const kind = currentView();
    if (kind == NETWORK_VIEW) {
        auto const* const drag = dynamic_cast<MA_NetworkDragBar*>(action.get());
        if (drag == nullptr)
            return false;
        return refreshNetworkDragFrame(action, *drag);
    }
    if (kind != BAR_CHART_VIEW)
        return false;

    bool const sameAction = m_frameAction.lock() == action;
    if (!sameAction) {
        m_frameSpanKnown = false;
        m_frameRelating = false;
    }
    // The rows of the window must be summed for the lookups below.
    getScrollPixelsVert();
    int top = 0, bottom = 0;
    bool const summed = m_rowTops.rows() == GetRowCount();
    if (!summed)
        m_frameRelating = false;
    // A selection gesture changes the rows whose selection it changes, in the chart and in the table; the
    // note of what is shown is kept up to date even when the frame is drawn whole.
    bool const selecting = dynamic_cast<MA_ColumnDragSelect*>(action.get()) != nullptr ||
                           dynamic_cast<MA_BoxSelect*>(action.get()) != nullptr;
    int selectionTop = 0, selectionBottom = 0;
    bool const selectionKnown = selecting && summed && noteSelectionShown(true, selectionTop, selectionBottom);
    bool known = false;
    if (dynamic_cast<MA_ColumnDragSelect*>(action.get()) != nullptr) {
        known = selectionKnown;
        top = selectionTop;
        bottom = selectionBottom;
    } else {
        known = summed && gestureFrameRows(*action, top, bottom);
        if (known && selecting && !selectionKnown)
            known = false;
        if (known && selecting && selectionBottom > selectionTop) {
            top = bottom > top ? std::min(top, selectionTop) : selectionTop;
            bottom = std::max(bottom, selectionBottom);
        }
    }
    bool const previous = sameAction && m_frameKnown;
    int const previousTop = m_frameTop, previousBottom = m_frameBottom;
    m_frameAction = action;
    m_frameKnown = known;
    m_frameTop = top;
    m_frameBottom = bottom;
    // While an activity is stretched, the columns its lines cover, as this frame draws them.
    auto const* const drag = dynamic_cast<ActivityEndDrag*>(action.get());
    bool const stretching = known && drag != nullptr && !m_frameRelating;
    bool const previousColumns = previous && m_frameColumnsKnown;
    long const previousLeft = m_frameLeft, previousRight = m_frameRight;
    m_frameColumnsKnown = stretching && stretchLineColumns(m_frameLeft, m_frameRight);

    wxSize const client = GetClientSize();
    int const width = client.GetWidth(), height = client.GetHeight();
    bool const imageHolds = m_image.current && m_image.kind == kind && m_image.width == width &&
                            m_image.height == height && m_image.zoom == zoom() &&
                            m_image.scrollX == getScrollPixelsHoriz() && m_image.scrollY == getScrollPixelsVert();
    // The press that starts a drag of a bar's end has moved nothing yet; when its update changes nothing but
    // what is selected, only the rows whose selection or focus the image shows otherwise are drawn again.
    if (!sameAction && known && imageHolds && drag != nullptr && !drag->relating() && !drag->stretchedLive() &&
        m_keepRoutes)
        return paintSelectionChange(height);
    if (!known || !previous || !imageHolds)
        return false;

    // The lines of a stretched activity follow its ends: they are worked out again at every frame, while the
    // routes kept for every other line crossing the strip hold, and all are drawn one by one. While a
    // relationship is traced the activity stands at its dates before the press, and its lines are worked
    // out just as well.
    KeptRoutes const kept = drag != nullptr ? KeptRoutes::LineByLine : KeptRoutes::JoinedInk;
    Activity const* const moving = drag != nullptr ? drag->activity() : nullptr;
    int from = top, to = bottom;
    if (previousBottom > previousTop) {
        from = bottom > top ? std::min(top, previousTop) : previousTop;
        to = bottom > top ? std::max(bottom, previousBottom) : previousBottom;
    }
    from = std::max(from, 0);
    to = std::min(to, height);
    if (selecting) {
        m_tableRowsKnown = true;
        m_tableTop = selectionTop;
        m_tableBottom = selectionBottom;
    }
    if (from >= to)
        return true;
    // The labels of the vertical lines at the foot of the window are placed from the whole window: a strip
    // that reaches them draws them whole.
    cairo_t* const context = m_offscreen.resume();
    int const labels = static_cast<int>(
        std::ceil(m_visualizer->verticalLineLabelsHeight(context) * zoom() * kGestureResolution));
    // A stretch changes its activity's own row across the window; in the other rows, only the columns its
    // lines covered at the last frame and cover now. Those rows are drawn at those columns alone, the foot
    // of the window whole when they reach it.
    std::vector<wxRect> strips;
    if (m_frameColumnsKnown && previousColumns) {
        long const scrollX = getScrollPixelsHoriz();
        long left = m_frameLeft, right = m_frameRight;
        if (previousRight > previousLeft) {
            bool const none = right <= left;
            left = none ? previousLeft : std::min(left, previousLeft);
            right = none ? previousRight : std::max(right, previousRight);
        }
        int const columnsLeft = static_cast<int>(std::clamp(left - scrollX, 0L, long(width)));
        int const columnsRight = static_cast<int>(std::clamp(right - scrollX, 0L, long(width)));
        long const scrolled = getScrollPixelsVert();
        int const ownTop = static_cast<int>(std::max(long(from), m_frameOwnTop - scrolled - kInkMargin));
        int const ownBottom = static_cast<int>(std::min(long(to), m_frameOwnBottom - scrolled + kInkMargin));
        if (columnsRight > columnsLeft)
            strips.emplace_back(columnsLeft, from, columnsRight - columnsLeft, to - from);
        if (ownBottom > ownTop)
            strips.emplace_back(0, ownTop, width, ownBottom - ownTop);
    } else {
        if (to > height - labels)
            to = height;
        strips.emplace_back(0, from, width, to - from);
    }
    for (wxRect const& strip : strips)
        paintStripPart(context, strip, from, to, kept, moving);
    cairo_destroy(context);
    ++m_stripPaints;
    for (wxRect const& strip : strips)
        wxHVScrolledWindow::Refresh(false, &strip);
    Update();
    return true;
}

bool ProjectViewVisualWindow::refreshNetworkDragFrame(std::shared_ptr<MouseAction> const& action,
                                                      MA_NetworkDragBar const& drag)
{
    // Where the copies went and where they were is drawn again when it is no more than this share of the
    // window; beyond it the window is drawn whole.
    constexpr double kMostOfTheWindow = 0.5;
    // Strips nearer than this are drawn as one, and more than this many as one from the first to the last:
    // each strip is a pass over everything the window shows.
    constexpr int kJoinedGap = 32;
    constexpr std::size_t kMostStrips = 4;
    bool const sameAction = m_frameAction.lock() == action;
    m_frameAction = action;
    // Nothing but the floating copies moves while bars are dragged between lines: where the image shows them
    // and where they are now are all the frame changes.
    std::vector<wxRect> boxes = std::move(m_floatInk);
    m_floatInk.clear();
    Image const& at = m_floatInkImage;
    bool const previous = sameAction && m_floatInkKnown && imageShowsWindow() && at.kind == m_image.kind &&
                          at.width == m_image.width && at.height == m_image.height && at.zoom == m_image.zoom &&
                          at.scrollX == m_image.scrollX && at.scrollY == m_image.scrollY;
    // A paint clips to the window's area in whole user units. Where that area does not fall on whole pixels (at
    // some zooms), cairo composites what crosses its edges otherwise than what lies within: rows drawn alone
    // would not match a whole paint there.
    wxSize const client = GetClientSize();
    double const scale = zoom() * kGestureResolution;
    auto onPixels = [scale](double scrolled, int size) {
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
        return whole(std::floor(scrolled / scale) * scale - scrolled) &&
               whole(std::ceil((scrolled + size) / scale) * scale - scrolled);
    };
    bool const aligned =
        onPixels(m_image.scrollX, client.GetWidth()) && onPixels(m_image.scrollY, client.GetHeight());
    m_floatInkKnown = false;
    if (previous && aligned && floatingInk(drag, m_floatInk)) {
        m_floatInkKnown = true;
        boxes.insert(boxes.end(), m_floatInk.begin(), m_floatInk.end());
        // The rows of the boxes are drawn across the window: a part whose sides lie within the window would
        // have the slanted lines and the curves it cuts rasterised a little differently where it cuts them.
        std::vector<std::pair<int, int>> rows;
        for (wxRect const& box : boxes)
            rows.emplace_back(box.GetTop(), box.GetBottom() + 1);
        std::sort(rows.begin(), rows.end());
        std::vector<std::pair<int, int>> strips;
        for (auto const& row : rows) {
            if (!strips.empty() && row.first <= strips.back().second + kJoinedGap)
                strips.back().second = std::max(strips.back().second, row.second);
            else
                strips.push_back(row);
        }
        if (strips.size() > kMostStrips)
            strips = {{strips.front().first, strips.back().second}};
        int covered = 0;
        for (auto const& strip : strips)
            covered += strip.second - strip.first;
        double const share = double(covered) / std::max(1, client.GetHeight());
        if (share <= kMostOfTheWindow) {
            std::vector<wxRect> parts;
            for (auto const& strip : strips)
                parts.emplace_back(0, strip.first, client.GetWidth(), strip.second - strip.first);
            // Each strip alone: its drawing is clipped to one rectangle, as a whole paint's is.
            for (wxRect const& part : parts)
                paintPart(part);
            for (wxRect const& part : parts)
                wxHVScrolledWindow::Refresh(false, &part);
            if (!parts.empty()) {
                m_showingParts = true;
                Update();
                m_showingParts = false;
            }
            ++m_networkPartPaints;
            m_networkPartShare = share;
            return true;
        }
    }
    // Otherwise the window is drawn whole. Bars float between lines until they land: the code bands' boxes,
    // worked out from the lines the layout holds, stand.
    m_image.current = false;
    m_routes.clear();
    m_keepCodeBoxes = true;
    wxHVScrolledWindow::Refresh(false);
    Update();
    m_keepCodeBoxes = false;
    // Where the image shows the copies, for the next frame.
    m_floatInkKnown = imageShowsWindow() && floatingInk(drag, m_floatInk);
    m_floatInkImage = m_image;
    return true;
}
