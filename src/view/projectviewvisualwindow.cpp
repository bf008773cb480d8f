#include "view/projectviewvisualwindow.h"

#include <algorithm>
#include <cmath>

#include <wx/dcclient.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "interaction/networkvisualization.h"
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
wxEND_EVENT_TABLE()

namespace {

// The window resolution over the toolkit's 96 dots per inch; this platform always answers 96.
constexpr double kResolution = 1.0;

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
    // Every paint covers the whole client area, so scrolling only asks for a repaint.
    EnablePhysicalScrolling(false, false);
    SetRowColumnCount(1, 1);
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

wxCoord ProjectViewVisualWindow::OnGetRowHeight(size_t row) const
{
    if (m_view == nullptr || m_view->projectDocument() == nullptr)
        return 1;
    double const height = m_view->getOrganization().getVerticalLineHeight(static_cast<int>(row));
    return std::max(1, chart_row_pixels(height, zoom(), kResolution));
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
            m_rowTops.assign(count, [this](std::size_t row) { return OnGetRowHeight(row); });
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
    return prepare_paint(context, zoom(), kResolution, kResolution, offset, client.GetWidth(), client.GetHeight());
}

void ProjectViewVisualWindow::enqueueCommon(PaintData const& paint)
{
    ScheduleVisualizer& v = *m_visualizer;
    ViewLayout const kind = currentView();
    v.queueActivities(paint, m_regions, kind, true);
    auto const layout = m_view->activeLayout();
    if (layout && layout->showRelationships)
        v.queueRelationships(paint, m_regions, kind);
    v.queueDataDate(paint, m_regions);
    v.queueNonWorkDays(paint);
    v.queueProjectStart(paint);
    v.queueProjectFinish(paint);
    v.queueToday(paint);
    v.queueSightlines(paint);
    v.queueBalloonNotes(paint, m_regions, kind, m_view->projectDocument()->PM()->balloonNotepad());
    v.queueMiscellaneous(paint);
}

void ProjectViewVisualWindow::enqueueNetworkDiagram(PaintData const& paint)
{
    m_visualizer->queueNetworkActivityCodes(paint, m_regions);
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
    if (m_view != nullptr && m_view->projectDocument() != nullptr && m_visualizer != nullptr) {
        PaintData const paint = preparePainting(context);
        enqueueCommon(paint);
        if (currentView() == NETWORK_VIEW)
            enqueueNetworkDiagram(paint);
        else
            enqueueBarchart(paint);
        drawn = paintQueued(context);
        cairo_restore(context);
        fps.recordFrame(static_cast<int>(drawn), m_visualizer->poolCapacity());
        if (m_view->m_showFps)
            fps.renderDisplay(context, wxPoint(client.GetWidth() - 5, client.GetHeight() - 5));
        finishPainting();
    }
    cairo_destroy(context);
    m_lastDrawn = drawn;
    return drawn;
}

void ProjectViewVisualWindow::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    renderOffscreen();
    wxSize const client = GetClientSize();
    m_offscreen.present(dc, client.GetWidth(), client.GetHeight());
}

void ProjectViewVisualWindow::followScroll(bool vertical)
{
    if (m_view == nullptr)
        return;
    if (auto const layout = m_view->activeLayout())
        layout->setModified(true);
    if (vertical) {
        m_view->refreshTableWindows();
        markScrollPixelsStale();
    } else if (TimescaleWindow* const timescale = m_view->m_timescaleWindow) {
        timescale->setXScroll(columnsWidth(firstColumn(currentView())));
    }
    Refresh(true);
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
        firstRow(kind) = static_cast<unsigned>(wxVarVScrollHelper::GetNewScrollPosition(event));
        followScroll(true);
    } else {
        firstColumn(kind) = static_cast<unsigned>(wxVarHScrollHelper::GetNewScrollPosition(event));
        followScroll(false);
    }
    event.Skip();
    scrolling = false;
}

void ProjectViewVisualWindow::onMouseWheel(wxMouseEvent& event)
{
    markScrollPixelsStale();
    firstRow(currentView()) = static_cast<unsigned>(GetVisibleRowsBegin());
    if (m_view != nullptr) {
        if (auto const layout = m_view->activeLayout())
            layout->setModified(true);
        m_view->refreshTableWindows();
    }
    Refresh(true);
    event.Skip();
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
    rowsChanged();
    Organization& organization = m_view->getOrganization();
    std::size_t lines = organization.getVerticalLineCount();
    if (lines == 0)
        lines = 1;
    double latestX = 0.0;
    if (Storepoint* const storepoint = m_view->activeStorepoint())
        latestX = m_visualizer->dateX(storepoint->activityManager()->getLatestDate());
    unsigned const columns = chart_column_count(latestX, GetClientSize().GetWidth());
    ViewLayout const kind = currentView();
    if (restore) {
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
