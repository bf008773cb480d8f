#include "view/projectviewvisualwindow.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "interaction/chartactions.h"
#include "interaction/mousehandler.h"
#include "interaction/networkactions.h"
#include "interaction/networkvisualization.h"
#include "interaction/tableactions.h"
#include "layout/networklines.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/chartscroll.h"
#include "view/projectview.h"
#include "visualizer/framerate.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

wxIMPLEMENT_DYNAMIC_CLASS(ProjectViewVisualWindow, wxHVScrolledWindow);

wxBEGIN_EVENT_TABLE(ProjectViewVisualWindow, wxHVScrolledWindow)
    EVT_PAINT(ProjectViewVisualWindow::onPaint)
    EVT_SCROLLWIN(ProjectViewVisualWindow::OnScroll)
    EVT_MOUSEWHEEL(ProjectViewVisualWindow::onMouseWheel)
    EVT_SIZE(ProjectViewVisualWindow::onSize)
    EVT_MOUSE_EVENTS(ProjectViewVisualWindow::onMouse)
    EVT_LEAVE_WINDOW(ProjectViewVisualWindow::onMouseLeave)
    EVT_MOUSE_CAPTURE_LOST(ProjectViewVisualWindow::OnMouseCaptureLost)
    EVT_IDLE(ProjectViewVisualWindow::onIdle)
    EVT_KEY_DOWN(ProjectViewVisualWindow::onKeyDown)
    EVT_MENU(ProjectView::ID_NETWORK_ASSIGN_FLAT, ProjectViewVisualWindow::onNetworkAssignAllFlat)
    EVT_MENU(ProjectView::ID_NETWORK_COLLAPSE_SELECTED, ProjectViewVisualWindow::onNetworkCollapseSelected)
    EVT_MENU(ProjectView::ID_NETWORK_ASSIGN_NEW_LINES, ProjectViewVisualWindow::onNetworkAssignAllNewLines)
    EVT_MENU(ProjectView::ID_NETWORK_GROUP_BY_CODES, ProjectViewVisualWindow::onNetworkGroupByActivityCodes)
wxEND_EVENT_TABLE()

namespace {

// The window resolution over the toolkit's 96 dots per inch; this platform always answers 96.
constexpr double kResolution = 1.0;

// User units above and below the painted rows whose rows and relationship lines are queued with them: what
// a row draws beyond its own height (texts, arrowheads, line ends) shows at the window's edge, and in a strip
// exactly as in a whole paint.
constexpr double kReachMargin = 40.0;
// How far beyond a strip, in user units, a relationship line may end and still ink it: an arrowhead's half
// width and the pen's reach, twice over.
constexpr double kLineReach = 16.0;

// The rows of the chart from top to height (user units) are looked up with the margin either side.
void reach(PaintData& paint, double top, double height)
{
    paint.visible.y = top - kReachMargin;
    paint.visible.height = height + 2 * kReachMargin;
}

// The frame-rate display measures every canvas of the process.
FrameRateDisplay& frameRate()
{
    static FrameRateDisplay display;
    return display;
}

} // namespace

ProjectViewVisualWindow::ProjectViewVisualWindow(ScheduleVisualizer* visualizer, ProjectView* view,
                                                 wxWindow* parent, wxPoint const& pos, wxSize const& size,
                                                 long style)
    : wxHVScrolledWindow(parent, wxID_ANY, pos, size, style, wxPanelNameStr), m_visualizer(visualizer),
      m_view(view)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The scroll helper reports every scroll through ScrollWindow, which moves the image instead of the
    // window's pixels.
    EnablePhysicalScrolling(true, true);
    SetRowColumnCount(1, 1);
    m_stripRegions.setGathering(false);
    // The keys typed on the selected node reach the canvas only when the toolkit lets it hold the focus.
    SetCanFocus(true);
}

ProjectViewVisualWindow::~ProjectViewVisualWindow() = default;

double ProjectViewVisualWindow::zoom() const
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    return layout ? layout->getRealZoomLevel(CURRENT_VIEW) : 1.0;
}

ViewLayout ProjectViewVisualWindow::currentView() const
{
    return m_view != nullptr ? m_view->getLayoutStyle() : BAR_CHART_VIEW;
}

unsigned& ProjectViewVisualWindow::firstColumn(int layout)
{
    return layout == NETWORK_VIEW ? m_networkColumn : m_barchartColumn;
}

unsigned& ProjectViewVisualWindow::firstRow(int layout)
{
    return layout == NETWORK_VIEW ? m_networkRow : m_barchartRow;
}

wxCoord ProjectViewVisualWindow::OnGetColumnWidth(size_t) const
{
    return chart_column_pixels(zoom(), kResolution);
}

namespace {

// Pixels of the organisation's line at the zoom; 1 without a document.
int line_pixels(ProjectView* view, std::size_t row, double zoom)
{
    if (view == nullptr || view->projectDocument() == nullptr)
        return 1;
    double const height = view->getOrganization().getVerticalLineHeight(static_cast<int>(row));
    return std::max(1, chart_row_pixels(height, zoom, kResolution));
}

} // namespace

wxCoord ProjectViewVisualWindow::OnGetRowHeight(size_t row) const
{
    return line_pixels(m_view, row, zoom());
}

int ProjectViewVisualWindow::columnsWidth(unsigned columns) const
{
    return static_cast<int>(columns) * chart_column_pixels(zoom(), kResolution);
}

void ProjectViewVisualWindow::setScrollUnitsHoriz(unsigned units, int layout)
{
    if (layout == CURRENT_VIEW)
        layout = currentView();
    if (layout == BAR_CHART_VIEW || layout == NETWORK_VIEW)
        firstColumn(layout) = units;
}

void ProjectViewVisualWindow::setScrollUnitsVert(unsigned units, int layout)
{
    if (layout == CURRENT_VIEW)
        layout = currentView();
    if (layout == BAR_CHART_VIEW || layout == NETWORK_VIEW) {
        firstRow(layout) = units;
        (layout == NETWORK_VIEW ? m_networkPixelsDirty : m_barchartPixelsDirty) = true;
    }
}

unsigned ProjectViewVisualWindow::getScrollUnitsHoriz(int layout) const
{
    if (layout == CURRENT_VIEW)
        layout = currentView();
    if (layout != BAR_CHART_VIEW && layout != NETWORK_VIEW)
        return static_cast<unsigned>(GetVisibleColumnsBegin());
    unsigned const stored = layout == NETWORK_VIEW ? m_networkColumn : m_barchartColumn;
    std::size_t const count = GetColumnCount();
    return count == 0 ? stored : std::min<unsigned>(stored, static_cast<unsigned>(count - 1));
}

unsigned ProjectViewVisualWindow::getScrollUnitsVert(int layout) const
{
    if (layout == CURRENT_VIEW)
        layout = currentView();
    if (layout != BAR_CHART_VIEW && layout != NETWORK_VIEW)
        return static_cast<unsigned>(GetVisibleRowsBegin());
    unsigned const stored = layout == NETWORK_VIEW ? m_networkRow : m_barchartRow;
    std::size_t const count = GetRowCount();
    return count == 0 ? stored : std::min<unsigned>(stored, static_cast<unsigned>(count - 1));
}

int ProjectViewVisualWindow::getScrollPixelsHoriz() const
{
    ViewLayout const layout = currentView();
    if (layout != BAR_CHART_VIEW && layout != NETWORK_VIEW)
        return columnsWidth(static_cast<unsigned>(GetVisibleColumnsBegin()));
    return columnsWidth(layout == NETWORK_VIEW ? m_networkColumn : m_barchartColumn);
}

int ProjectViewVisualWindow::getScrollPixelsVert() const
{
    ViewLayout const layout = currentView();
    if (layout != BAR_CHART_VIEW && layout != NETWORK_VIEW)
        return 0;
    bool& dirty = layout == NETWORK_VIEW ? m_networkPixelsDirty : m_barchartPixelsDirty;
    unsigned& pixels = layout == NETWORK_VIEW ? m_networkPixels : m_barchartPixels;
    if (dirty) {
        std::size_t const count = GetRowCount();
        double const z = zoom();
        if (m_rowTops.rows() != count || m_rowTopsKind != layout || m_rowTopsZoom != z) {
            // At the zoom they are summed for, however far down and late a question reaches.
            m_rowTops.assign(count, [this, z](std::size_t row) { return line_pixels(m_view, row, z); });
            m_rowTopsKind = layout;
            m_rowTopsZoom = z;
        }
        pixels = static_cast<unsigned>(m_rowTops.above(GetVisibleRowsBegin()));
        dirty = false;
    }
    return static_cast<int>(pixels);
}

void ProjectViewVisualWindow::markScrollPixelsStale()
{
    if (currentView() == NETWORK_VIEW)
        m_networkPixelsDirty = true;
    else
        m_barchartPixelsDirty = true;
}

void ProjectViewVisualWindow::rowsChanged()
{
    forgetImage();
    m_rowTops.clear();
    m_barchartPixelsDirty = true;
    m_networkPixelsDirty = true;
}

void ProjectViewVisualWindow::CalcUnscrolledPosition(int x, int y, int* xx, int* yy) const
{
    if (xx != nullptr)
        *xx = x + getScrollPixelsHoriz();
    if (yy != nullptr)
        *yy = y + getScrollPixelsVert();
}

void ProjectViewVisualWindow::CalcScrolledPosition(int x, int y, int* xx, int* yy) const
{
    if (xx != nullptr)
        *xx = x - getScrollPixelsHoriz();
    if (yy != nullptr)
        *yy = y - getScrollPixelsVert();
}

dpoint ProjectViewVisualWindow::deviceToUser(dpoint point) const
{
    double const z = zoom();
    double const x = std::lround(point.x) + getScrollPixelsHoriz();
    double const y = std::lround(point.y) + getScrollPixelsVert();
    return dpoint{x / z / kResolution, y / z / kResolution};
}

dpoint ProjectViewVisualWindow::userToDevice(dpoint point) const
{
    double const z = zoom();
    return dpoint{static_cast<double>(std::lround(kResolution * z * point.x) - getScrollPixelsHoriz()),
                  static_cast<double>(std::lround(kResolution * z * point.y) - getScrollPixelsVert())};
}

PaintData ProjectViewVisualWindow::preparePainting(cairo_t* context)
{
    m_regions.beginList();
    wxSize const client = GetClientSize();
    dpoint const offset{static_cast<double>(getScrollPixelsHoriz()), static_cast<double>(getScrollPixelsVert())};
    PaintData paint =
        prepare_paint(context, zoom(), kResolution, kResolution, offset, client.GetWidth(), client.GetHeight());
    reach(paint, paint.visible.y, paint.visible.height);
    return paint;
}

void ProjectViewVisualWindow::enqueueCommon(PaintData const& paint)
{
    enqueueCommon(paint, m_regions);
}

void ProjectViewVisualWindow::enqueueCommon(PaintData const& paint, MouseRegionList& regions, KeptRoutes kept,
                                            Activity const* moving, PaintData const* lines, drect const* within)
{
    ScheduleVisualizer& v = *m_visualizer;
    ViewLayout const kind = currentView();
    v.queueActivities(paint, regions, kind, true);
    auto const layout = m_view->activeLayout();
    // An update that only moves the selection (an arrow step) comes in runs, each painting the chart whole
    // at the new row's columns: the ink for strips is left to the first scroll that draws them.
    if (layout && layout->showRelationships)
        v.queueRelationships(lines != nullptr ? *lines : paint, regions, kind,
                             kept != KeptRoutes::None ? &m_routes : nullptr, kept == KeptRoutes::JoinedInk, moving,
                             within, !m_keepRoutes);
    v.queueDataDate(paint, regions);
    v.queueNonWorkDays(paint);
    v.queueProjectStart(paint);
    v.queueProjectFinish(paint);
    v.queueToday(paint);
    v.queueSightlines(paint);
    v.queueBalloonNotes(paint, regions, kind, m_view->projectDocument()->PM()->balloonNotepad());
    v.queueMiscellaneous(paint);
}

void ProjectViewVisualWindow::enqueueNetworkDiagram(PaintData const& paint)
{
    m_visualizer->queueNetworkActivityCodes(paint, m_regions, &m_codeBoxes);
    if (NetworkVisualizer* const network = m_view->networkVisualizer()) {
        network->queueLooseTexts(paint, m_regions);
        network->queueLooseImages(paint, m_regions);
    }
}

void ProjectViewVisualWindow::enqueueBarchart(PaintData const&) {}

unsigned ProjectViewVisualWindow::paintQueued(cairo_t* context)
{
    return m_visualizer->drawQueue(context);
}

void ProjectViewVisualWindow::finishPainting()
{
    m_regions.endList();
}

unsigned ProjectViewVisualWindow::renderOffscreen()
{
    wxSize const client = GetClientSize();
    FrameRateDisplay& fps = frameRate();
    fps.restart();
    cairo_t* const context = m_offscreen.begin(client.GetWidth(), client.GetHeight());
    unsigned drawn = 0;
    forgetImage();
    m_regionsStale = false;
    if (m_view != nullptr && m_view->projectDocument() != nullptr && m_visualizer != nullptr) {
        enqueueWholeWindow(preparePainting(context));
        drawn = paintQueued(context);
        cairo_restore(context);
        fps.recordFrame(static_cast<int>(drawn), m_visualizer->poolCapacity());
        if (m_view->m_showFps)
            fps.renderDisplay(context, wxPoint(client.GetWidth() - 5, client.GetHeight() - 5));
        finishPainting();
        // The frame rate sits in a corner of the window, where no moved image may carry it.
        if (!m_view->m_showFps) {
            m_image = Image{true, client.GetWidth(), client.GetHeight(), zoom(), currentView(),
                            getScrollPixelsHoriz(), getScrollPixelsVert()};
        }
        int top = 0, bottom = 0;
        noteSelectionShown(false, top, bottom);
    }
    cairo_destroy(context);
    m_lastDrawn = drawn;
    return drawn;
}

bool ProjectViewVisualWindow::renderScrolled()
{
    wxSize const client = GetClientSize();
    int const width = client.GetWidth(), height = client.GetHeight();
    ViewLayout const kind = currentView();
    // The network diagram keeps furniture at the window's edges; it is drawn whole.
    if (!m_image.current || kind != BAR_CHART_VIEW || m_image.kind != kind || m_image.width != width ||
        m_image.height != height || m_image.zoom != zoom() || m_image.scrollX != getScrollPixelsHoriz() ||
        m_view == nullptr || m_view->m_showFps)
        return false;
    int const scrollY = getScrollPixelsVert();
    int const dy = scrollY - m_image.scrollY;
    if (dy == 0)
        return true;
    cairo_t* const context = m_offscreen.resume();
    // The labels of the vertical lines stay at the foot of the window: it is drawn again, down from where
    // the moved image carried them.
    int const labels = static_cast<int>(std::ceil(m_visualizer->verticalLineLabelsHeight(context) * zoom() * kResolution));
    int const foot = labels + std::max(dy, 0);
    int const exposed = std::abs(dy);
    if (foot + (dy < 0 ? exposed : 0) >= height) {
        cairo_destroy(context);
        return false;
    }
    FrameRateDisplay& fps = frameRate();
    fps.restart();
    m_offscreen.shiftRows(dy, height);
    m_image.scrollY = scrollY;
    m_selectionShown.known = false;
    if (dy < 0)
        paintStrip(context, 0, exposed);
    paintStrip(context, height - foot, height);
    cairo_destroy(context);
    fps.recordFrame(static_cast<int>(m_lastDrawn), m_visualizer->poolCapacity());
    m_regionsStale = true;
    ++m_stripPaints;
    return true;
}

void ProjectViewVisualWindow::paintStrip(cairo_t* context, int top, int bottom, KeptRoutes kept,
                                         Activity const* moving)
{
    paintStripPart(context, wxRect(0, top, GetClientSize().GetWidth(), bottom - top), top, bottom, kept, moving);
}

void ProjectViewVisualWindow::paintStripPart(cairo_t* context, wxRect const& part, int top, int bottom,
                                             KeptRoutes kept, Activity const* moving)
{
    wxSize const client = GetClientSize();
    cairo_save(context);
    cairo_rectangle(context, part.x, part.y, part.width, part.height);
    cairo_clip(context);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    dpoint const offset{static_cast<double>(m_image.scrollX), static_cast<double>(m_image.scrollY)};
    PaintData paint =
        prepare_paint(context, zoom(), kResolution, kResolution, offset, client.GetWidth(), client.GetHeight());
    // Rows and relationship lines are looked up for the strip alone; the furniture keeps the whole window
    // as its area, from which it places its lines and labels as a whole paint does.
    double const scale = zoom() * kResolution;
    PaintData lines = paint;
    reach(lines, (m_image.scrollY + top) / scale, (bottom - top) / scale);
    reach(paint, (m_image.scrollY + part.y) / scale, part.height / scale);
    // The lines queued are those whose ink can reach the part, with room for the arrowheads and pens of
    // lines that end just beside it; whatever else crosses its rows is cut away by the clip.
    drect const within{(m_image.scrollX + part.x) / scale - kLineReach,
                       (m_image.scrollY + part.y) / scale - kLineReach, part.width / scale + 2 * kLineReach,
                       part.height / scale + 2 * kLineReach};
    enqueueCommon(paint, m_stripRegions, kept, moving, &lines, &within);
    enqueueBarchart(paint);
    m_lastDrawn = paintQueued(context);
    cairo_restore(context);
    cairo_restore(context);
}

bool ProjectViewVisualWindow::imageShowsWindow() const
{
    wxSize const client = GetClientSize();
    return m_image.current && m_image.kind == currentView() && m_image.width == client.GetWidth() &&
           m_image.height == client.GetHeight() && m_image.zoom == zoom() &&
           m_image.scrollX == getScrollPixelsHoriz() && m_image.scrollY == getScrollPixelsVert();
}

void ProjectViewVisualWindow::paintPart(wxRect const& part)
{
    FrameRateDisplay& fps = frameRate();
    fps.restart();
    cairo_t* const context = m_offscreen.resume();
    cairo_rectangle(context, part.x, part.y, part.width, part.height);
    cairo_clip(context);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    // Everything the window shows is queued as a whole paint queues it, and drawn where the parts let it.
    m_regionsStale = false;
    enqueueWholeWindow(preparePainting(context));
    m_lastDrawn = paintQueued(context);
    cairo_restore(context);
    finishPainting();
    cairo_destroy(context);
    fps.recordFrame(static_cast<int>(m_lastDrawn), m_visualizer->poolCapacity());
}

bool ProjectViewVisualWindow::floatingInk(MA_NetworkDragBar const& drag, std::vector<wxRect>& boxes)
{
    // Each copy is measured on its own: a drag of many (a code band's activities) is drawn whole.
    constexpr std::size_t kMeasuredCopies = 32;
    // Room for what a measure of the drawing may leave out: glyphs placed on whole pixels in the image.
    constexpr int kInkPad = 2;
    boxes.clear();
    NetworkVisualizer* const network = m_view != nullptr ? m_view->networkVisualizer() : nullptr;
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (network == nullptr || document == nullptr || m_visualizer == nullptr || m_offscreen.surface() == nullptr ||
        drag.activities().size() > kMeasuredCopies)
        return false;
    std::vector<OrganizedLooseNetworkActivity*> const copies =
        document->PM()->networkOrganization().getFloatItems(drag.activities());
    wxSize const client = GetClientSize();
    dpoint const offset{static_cast<double>(getScrollPixelsHoriz()), static_cast<double>(getScrollPixelsVert())};
    // A copy queued and drawn as a whole paint queues and draws it.
    auto queueCopy = [&](cairo_t* context, OrganizedLooseNetworkActivity* copy) {
        PaintData paint =
            prepare_paint(context, zoom(), kResolution, kResolution, offset, client.GetWidth(), client.GetHeight());
        reach(paint, paint.visible.y, paint.visible.height);
        network->drawVisualNetworkOrganizedActivity(paint, m_stripRegions, copy, true, drect{});
    };
    // The texts are measured first on a context of the image's kind, so that the measures the chart keeps are
    // those its paints make; the copy is then drawn, with the image's glyph metrics, where its ink is recorded.
    cairo_surface_t* const unseen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* const warm = cairo_create(unseen);
    cairo_font_options_t* const options = cairo_font_options_create();
    cairo_surface_get_font_options(m_offscreen.surface(), options);
    for (OrganizedLooseNetworkActivity* copy : copies) {
        cairo_save(warm);
        queueCopy(warm, copy);
        cairo_reset_clip(warm);
        cairo_rectangle(warm, 0, 0, 0, 0);
        cairo_clip(warm);
        m_visualizer->drawQueue(warm);
        cairo_restore(warm);
        cairo_restore(warm);

        cairo_surface_t* const recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* const context = cairo_create(recording);
        cairo_set_font_options(context, options);
        queueCopy(context, copy);
        m_visualizer->drawQueue(context);
        cairo_restore(context);
        cairo_destroy(context);
        double x = 0, y = 0, width = 0, height = 0;
        cairo_recording_surface_ink_extents(recording, &x, &y, &width, &height);
        cairo_surface_destroy(recording);
        if (width <= 0 || height <= 0)
            continue;
        wxRect box(wxPoint(static_cast<int>(std::floor(x)) - kInkPad, static_cast<int>(std::floor(y)) - kInkPad),
                   wxPoint(static_cast<int>(std::ceil(x + width)) + kInkPad - 1,
                           static_cast<int>(std::ceil(y + height)) + kInkPad - 1));
        box.Intersect(wxRect(client));
        if (!box.IsEmpty())
            boxes.push_back(box);
    }
    cairo_font_options_destroy(options);
    cairo_destroy(warm);
    cairo_surface_destroy(unseen);
    return true;
}

void ProjectViewVisualWindow::enqueueWholeWindow(PaintData const& paint)
{
    enqueueCommon(paint);
    if (currentView() == NETWORK_VIEW)
        enqueueNetworkDiagram(paint);
    else
        enqueueBarchart(paint);
}

void ProjectViewVisualWindow::gatherRegions()
{
    m_regionsStale = false;
    if (m_view == nullptr || m_view->projectDocument() == nullptr || m_visualizer == nullptr)
        return;
    paint_unseen([this](cairo_t* context) { enqueueWholeWindow(preparePainting(context)); },
                 [this](cairo_t* context) { paintQueued(context); });
    finishPainting();
}

MouseRegionList& ProjectViewVisualWindow::regions()
{
    if (m_regionsStale)
        gatherRegions();
    return m_regions;
}

void ProjectViewVisualWindow::forgetImage()
{
    m_image.current = false;
    // A gesture changes an activity's ends live: what was kept of its lines holds no longer.
    if (!m_keepRoutes || (g_mouseHandler != nullptr && g_mouseHandler->hasAction()))
        m_routes.clear();
    if (!m_keepCodeBoxes)
        m_codeBoxes.clear();
    m_keepCodeBoxes = false;
}

void ProjectViewVisualWindow::Refresh(bool eraseBackground, wxRect const* rect)
{
    forgetImage();
    wxHVScrolledWindow::Refresh(eraseBackground, rect);
}

void ProjectViewVisualWindow::ScrollWindow(int, int dy, wxRect const*)
{
    // The mouse wheel reaches the scroll helper after this window's own handler: the stored row follows here.
    ViewLayout const kind = currentView();
    if (dy != 0 && (kind == BAR_CHART_VIEW || kind == NETWORK_VIEW))
        firstRow(kind) = static_cast<unsigned>(GetVisibleRowsBegin());
    markScrollPixelsStale();
    wxHVScrolledWindow::Refresh(false);
}

void ProjectViewVisualWindow::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // A frame of a network bar drag has drawn the parts it invalidated into the image already.
    bool const drawn = m_showingParts && imageShowsWindow();
    if (!drawn && !renderScrolled())
        renderOffscreen();
    wxSize const client = GetClientSize();
    m_offscreen.present(dc, client.GetWidth(), client.GetHeight());
}

void ProjectViewVisualWindow::followScroll(bool vertical)
{
    if (m_view == nullptr)
        return;
    if (auto const layout = m_view->activeLayout())
        layout->markViewMoved();
    if (vertical) {
        m_view->refreshTableWindows();
        markScrollPixelsStale();
    } else if (TimescaleWindow* const timescale = m_view->m_timescaleWindow) {
        timescale->setXScroll(columnsWidth(firstColumn(currentView())));
    }
}

void ProjectViewVisualWindow::OnScroll(wxScrollWinEvent& event)
{
    static bool scrolling = false;
    if (scrolling)
        return;
    scrolling = true;
    if (m_view != nullptr)
        m_view->destroyDirectVisualTextBox();
    ViewLayout const kind = currentView();
    if (event.GetOrientation() == wxVERTICAL) {
        std::size_t const asked = static_cast<std::size_t>(wxVarVScrollHelper::GetNewScrollPosition(event));
        std::size_t const reached = reachableFirstRow(asked);
        if (reached != asked) {
            // The scroll bar reaches into the blank rows below the last: the toolkit scrolls to where the
            // rows end instead.
            event.SetEventType(wxEVT_SCROLLWIN_THUMBRELEASE);
            event.SetPosition(static_cast<int>(reached));
        }
        firstRow(kind) = static_cast<unsigned>(reached);
        followScroll(true);
    } else {
        firstColumn(kind) = static_cast<unsigned>(wxVarHScrollHelper::GetNewScrollPosition(event));
        followScroll(false);
    }
    event.Skip();
    scrolling = false;
}

void ProjectViewVisualWindow::scrollBy(int columns, int rows)
{
    ViewLayout const kind = currentView();
    if (kind != BAR_CHART_VIEW && kind != NETWORK_VIEW)
        return;
    if (columns != 0 && GetColumnCount() > 0) {
        long const target = std::max(0L, static_cast<long>(getScrollUnitsHoriz()) + columns);
        ScrollToColumn(static_cast<size_t>(target));
        // What the scroll helper reached, which may stop short of the target at the last page.
        firstColumn(kind) = static_cast<unsigned>(GetVisibleColumnsBegin());
        followScroll(false);
    }
    if (rows != 0 && GetRowCount() > 0) {
        long const target = std::max(0L, static_cast<long>(getScrollUnitsVert()) + rows);
        ScrollToRow(reachableFirstRow(static_cast<std::size_t>(target)));
        firstRow(kind) = static_cast<unsigned>(GetVisibleRowsBegin());
        followScroll(true);
    }
}

void ProjectViewVisualWindow::scrollByWheel(wxMouseEvent const& event)
{
    int const delta = event.GetWheelDelta();
    if (delta <= 0)
        return;
    // A smooth wheel turns by less than a step at a time: the rest waits for the next turn.
    m_wheelRest += event.GetWheelRotation();
    int const steps = m_wheelRest / delta;
    m_wheelRest -= steps * delta;
    if (steps == 0)
        return;
    int const units = steps * std::max(1, event.GetLinesPerAction());
    // Turned away from the user, the wheel shows earlier rows; tilted right, later columns.
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        scrollBy(units, 0);
    else
        scrollBy(0, -units);
}

void ProjectViewVisualWindow::scrollToUnits(std::size_t row, std::size_t column)
{
    ScrollToRowColumn(row, column);
    markScrollPixelsStale();
    ViewLayout const kind = currentView();
    if (kind != BAR_CHART_VIEW && kind != NETWORK_VIEW)
        return;
    // Near the chart's end the scroll bars stop short of the unit asked for: the chart is drawn from the
    // place they reached, and the timescale has to follow that place, not the one asked for.
    firstColumn(kind) = static_cast<unsigned>(GetVisibleColumnsBegin());
    setScrollUnitsVert(static_cast<unsigned>(GetVisibleRowsBegin()), kind);
    followScroll(true);
    followScroll(false);
}

void ProjectViewVisualWindow::onMouseWheel(wxMouseEvent& event)
{
    markScrollPixelsStale();
    ViewLayout const kind = currentView();
    firstRow(kind) = static_cast<unsigned>(GetVisibleRowsBegin());
    // The chart scrolls as the wheel over the table scrolls it, no further than its last row: the toolkit's
    // own wheel scroll goes on into the blank rows below it.
    if (kind == BAR_CHART_VIEW || kind == NETWORK_VIEW) {
        scrollByWheel(event);
        return;
    }
    if (m_view != nullptr) {
        if (auto const layout = m_view->activeLayout())
            layout->markViewMoved();
        m_view->refreshTableWindows();
    }
    event.Skip();
}

std::size_t ProjectViewVisualWindow::lastFirstRow() const
{
    if (m_view == nullptr || m_view->projectDocument() == nullptr)
        return 0;
    std::size_t const lines = m_view->getOrganization().getVerticalLineCount();
    return lines > 0 ? lines - 1 : 0;
}

std::size_t ProjectViewVisualWindow::reachableFirstRow(std::size_t target) const
{
    std::size_t const furthest = std::max(lastFirstRow(), GetVisibleRowsBegin());
    return std::min(target, furthest);
}

void ProjectViewVisualWindow::onSize(wxSizeEvent& event)
{
    Refresh(true);
    event.Skip();
}

void ProjectViewVisualWindow::syncScrolling(bool restore)
{
    if (m_view == nullptr || m_view->projectDocument() == nullptr || m_visualizer == nullptr)
        return;
    Organization& organization = m_view->getOrganization();
    std::size_t lines = organization.getVerticalLineCount();
    if (lines == 0)
        lines = 1;
    double latestX = 0.0;
    if (Storepoint* const storepoint = m_view->activeStorepoint())
        latestX = m_visualizer->dateX(storepoint->activityManager()->getLatestDate());
    unsigned const columns = chart_column_count(latestX, GetClientSize().GetWidth());
    ViewLayout const kind = currentView();
    // A selection gesture near the window's edge asks for this at every step of its autoscroll, before the
    // queued step has scrolled: nothing it does changes the rows, so where the counts and the place stand,
    // the summed heights and the image stand too, and the frame keeps to the rows whose selection changed.
    if (restore && selectionGestureRunning() && (kind == BAR_CHART_VIEW || kind == NETWORK_VIEW) &&
        GetRowCount() == lines + 10 && GetColumnCount() == columns &&
        GetVisibleRowsBegin() == std::min<std::size_t>(firstRow(kind), GetRowCount() - 1) &&
        GetVisibleColumnsBegin() == std::min<std::size_t>(firstColumn(kind), GetColumnCount() - 1))
        return;
    // A scroll that follows the selection or a stretched timescale leaves the rows as they are: their summed
    // heights stay, and summing 100,000 rows again on every arrow step is what made a step slow.
    if (restore)
        rowsChanged();
    else
        forgetImage();
    markScrollPixelsStale();
    if (restore) {
        // Rows and columns the organisation added come before the scroll back to the stored place: a new view
        // has one row until it is first organised, and the place a reopened project was saved at would be cut
        // to the top by it. Fewer rows than before are set after the scroll, which then steps back into them.
        if (GetRowCount() < lines + 10 || GetColumnCount() < columns)
            SetRowColumnCount(std::max<std::size_t>(GetRowCount(), lines + 10),
                              std::max<std::size_t>(GetColumnCount(), columns));
        std::size_t const rowCount = std::max<std::size_t>(GetRowCount(), 1);
        std::size_t const columnCount = std::max<std::size_t>(GetColumnCount(), 1);
        std::size_t row = GetVisibleRowsBegin(), column = GetVisibleColumnsBegin();
        if (kind == BAR_CHART_VIEW || kind == NETWORK_VIEW) {
            row = std::min<std::size_t>(firstRow(kind), rowCount - 1);
            column = std::min<std::size_t>(firstColumn(kind), columnCount - 1);
        }
        ScrollToRowColumn(row, column);
        markScrollPixelsStale();
        if (TimescaleWindow* const timescale = m_view->m_timescaleWindow)
            timescale->setXScroll(columnsWidth(static_cast<unsigned>(GetVisibleColumnsBegin())));
    }
    std::size_t const remembered = GetVisibleRowsBegin();
    SetRowColumnCount(lines + 10, columns);
    markScrollPixelsStale();
    if (remembered > lines - 1) {
        wxScrollWinEvent up(wxEVT_SCROLLWIN_LINEUP, 0, wxVERTICAL);
        up.SetEventObject(this);
        GetEventHandler()->ProcessEvent(up);
    }
}
