/*
 * Draws the windows beside the chart (activity table, column header, network line labels) into an
 * offscreen image and copies that image to the screen at each paint. A paint first tries to shift
 * the kept image and draw just the strip a vertical scroll exposed; failing that, it draws the
 * whole window. The derived windows supply the scroll offset and queue their content, which the
 * visualizer then draws. The pixels are reused only while m_image is marked current and its size,
 * zoom and offset still fit. Whole paints also gather the mouse regions and note the selection
 * drawn, so that a later selection change can be painted as one strip.
 */
#include "view/tablewindows.h"

#include <cmath>
#include <cstdlib>

#include <glog/logging.h>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/scrolwin.h>

#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "interaction/networkvisualization.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/framerate.h"
#include "visualizer/schedulevisualizer.h"

// The runtime class macro creates objects through a constructor without arguments, so
// ListControlView has to keep one although it cannot work without a view.
wxIMPLEMENT_DYNAMIC_CLASS(ListControlView, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(NetworkLineWindow, wxPanel);

wxBEGIN_EVENT_TABLE(ListControlView, wxPanel)
    EVT_PAINT(ListControlView::onPaint)
    EVT_SIZE(ListControlView::onSize)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(ListHeaderWindow, wxPanel)
    EVT_PAINT(ListHeaderWindow::onPaint)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(NetworkLineWindow, wxPanel)
    EVT_PAINT(NetworkLineWindow::onPaint)
wxEND_EVENT_TABLE()

namespace {

// The window resolution over the toolkit's 96 dots per inch; this platform always answers 96.
constexpr double kTableResolution = 1.0;

// User units above and below a strip whose rows are queued with it: a cell's outline falls half a pen past
// its row, onto the neighbour's first pixels, and must be drawn there in a strip as in a whole paint.
constexpr double kTableReachMargin = 4.0;

// One display for every table window of the process.
FrameRateDisplay& tableFrameRate()
{
    // Created at the first call and shared from then on; the windows with m_measured set restart
    // it before a frame and record into it afterwards.
    static FrameRateDisplay display;
    return display;
}

} // namespace

ChartSideWindow::ChartSideWindow(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent,
                                 wxPoint const& pos, wxSize const& size, long style)
    : wxPanel(parent, wxID_ANY, pos, size, style, wxPanelNameStr), m_visualizer(visualizer), m_view(view)
{
    // Tells the toolkit not to erase the background before a paint event; onPaint covers the
    // client area from the offscreen image, so erasing would only add flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_stripRegions.setGathering(false);
}

// Without a view or an active layout the factor is 1, so the coordinate conversions still have a
// scale to divide by.
double ChartSideWindow::zoom() const
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    return layout ? layout->getRealZoomLevel(CURRENT_VIEW) : 1.0;
}

int ChartSideWindow::paneScroll() const
{
    wxScrolledWindow const* const pane = m_view != nullptr ? m_view->m_listPanel : nullptr;
    if (pane == nullptr)
        return 0;
    int x = 0;
    // The unscrolled position of the pane's visible corner (0, 0) is the distance in pixels the
    // pane has been scrolled to the right.
    pane->CalcUnscrolledPosition(0, 0, &x, nullptr);
    return x;
}

// Adds the scroll offset in pixels before dividing by the scale: at zoom 2 and offset 30, pixel 10
// is user coordinate (10 + 30) / 2 = 20.
dpoint ChartSideWindow::deviceToUser(dpoint point) const
{
    double const scale = zoom() * kTableResolution;
    dpoint const shift = offset();
    return dpoint{(point.x + shift.x) / scale, (point.y + shift.y) / scale};
}

// The inverse of deviceToUser, so the offset comes off after scaling: 20 * 2 - 30 = 10.
dpoint ChartSideWindow::userToDevice(dpoint point) const
{
    double const scale = zoom() * kTableResolution;
    dpoint const shift = offset();
    return dpoint{point.x * scale - shift.x, point.y * scale - shift.y};
}

// Starts a new gathering of m_regions as well as setting up the context, so a caller has to queue
// and draw next and then call m_regions.endList(). Strips do not come through here, because they
// must leave m_regions alone.
PaintData ChartSideWindow::preparePainting(cairo_t* context)
{
    m_regions.beginList();
    wxSize const client = GetClientSize();
    return prepare_paint(context, zoom(), kTableResolution, kTableResolution, offset(), client.GetWidth(), client.GetHeight());
}

// The whole paint, and the only place where m_image becomes current. Without a document or a
// visualizer the image stays marked as not current, so nothing is shifted or patched until a later
// whole paint succeeds.
unsigned ChartSideWindow::renderOffscreen()
{
    wxSize const client = GetClientSize();
    FrameRateDisplay& fps = tableFrameRate();
    if (m_measured)
        fps.restart();
    cairo_t* const context = m_offscreen.begin(client.GetWidth(), client.GetHeight());
    unsigned drawn = 0;
    m_image.current = false;
    m_regionsStale = false;
    if (m_view != nullptr && m_view->projectDocument() != nullptr && m_visualizer != nullptr) {
        PaintData const paint = preparePainting(context);
        enqueue(paint, m_regions);
        drawn = m_visualizer->drawQueue(context);
        // Undoes the state prepare_paint saved, which puts the context back into window pixels;
        // the frame rate below is placed in those, 5 pixels in from the bottom right corner.
        cairo_restore(context);
        bool const fpsShown = m_measured && m_view->m_showFps;
        if (m_measured) {
            fps.recordFrame(static_cast<int>(drawn), m_visualizer->poolCapacity());
            if (fpsShown) {
                cairo_save(context);
                fps.renderDisplay(context, wxPoint(client.GetWidth() - 5, client.GetHeight() - 5));
                cairo_restore(context);
            }
        }
        m_regions.endList();
        // The frame rate sits in a corner of the window, where no moved image may carry it.
        if (m_movesWithRows && !fpsShown)
            m_image = Image{true, client.GetWidth(), client.GetHeight(), zoom(), offset()};
    }
    // Has to follow the assignment of m_image, whose offset, zoom and height decide which rows are
    // noted.
    m_selectionShown.known = m_image.current && selectionShownNow(m_selectionShown);
    cairo_destroy(context);
    return drawn;
}

// Brings the image up to date after a vertical scroll. False means the kept pixels cannot be used
// and the caller must draw the whole window: the size, zoom or horizontal offset changed, the
// image is not current, or the frame rate is shown.
bool ChartSideWindow::renderScrolled()
{
    wxSize const client = GetClientSize();
    int const width = client.GetWidth(), height = client.GetHeight();
    dpoint const now = offset();
    if (!m_movesWithRows || !m_image.current || m_image.width != width || m_image.height != height ||
        m_image.zoom != zoom() || m_image.offset.x != now.x || m_view == nullptr || m_view->m_showFps)
        return false;
    // Positive when the content moved up. With height 600, a scroll from 100 to 140 gives 40 and
    // exposes pixels 560 to 600 at the bottom; a scroll from 100 to 70 gives -30 and exposes 0 to
    // 30 at the top.
    int const dy = static_cast<int>(now.y - m_image.offset.y);
    if (dy == 0)
        return true;
    int const exposed = std::abs(dy);
    // A scroll by a full window height or more leaves no old row in view, so there is nothing to
    // shift.
    if (exposed >= height)
        return false;
    FrameRateDisplay& fps = tableFrameRate();
    if (m_measured)
        fps.restart();
    m_offscreen.shiftRows(dy, height);
    // Must be set before paintStrip, which places the rows by m_image.offset; with the old offset
    // the strip would not join the shifted pixels.
    m_image.offset.y = now.y;
    m_selectionShown.known = false;
    cairo_t* const context = m_offscreen.resume();
    unsigned const drawn = dy > 0 ? paintStrip(context, height - exposed, height) : paintStrip(context, 0, exposed);
    cairo_destroy(context);
    if (m_measured)
        fps.recordFrame(static_cast<int>(drawn), m_visualizer->poolCapacity());
    // The strip was queued with m_stripRegions, so m_regions still describes the rows where they
    // stood before the scroll; regions() gathers them anew when next asked.
    m_regionsStale = true;
    ++m_stripPaints;
    return true;
}

// Redraws the pixel rows from top up to but not including bottom in the kept image and shows them
// at once. Unlike renderScrolled it needs the vertical offset unchanged too, since it shifts
// nothing.
bool ChartSideWindow::refreshRows(int top, int bottom)
{
    wxSize const client = GetClientSize();
    int const width = client.GetWidth(), height = client.GetHeight();
    dpoint const now = offset();
    if (!m_movesWithRows || !m_image.current || m_image.width != width || m_image.height != height ||
        m_image.zoom != zoom() || m_image.offset.x != now.x || m_image.offset.y != now.y || m_view == nullptr ||
        m_view->m_showFps)
        return false;
    // The rows drawn may show another selection than the one noted.
    m_selectionShown.known = false;
    // The caller's range may reach past the window. If nothing of it is left after clamping, no
    // visible pixel is out of date and the call counts as done.
    top = std::max(top, 0);
    bottom = std::min(bottom, height);
    if (top >= bottom)
        return true;
    cairo_t* const context = m_offscreen.resume();
    paintStrip(context, top, bottom);
    cairo_destroy(context);
    ++m_stripPaints;
    wxRect const strip(0, top, width, bottom - top);
    // Calls the toolkit's Refresh directly, because this class's own would mark the image as not
    // current and the Update below would then draw the whole window instead of presenting the
    // strip.
    wxPanel::Refresh(false, &strip);
    Update();
    return true;
}

// Notes how the rows within m_image show the selection and the focus, for a later comparison. It
// leaves shown.known to the caller and returns false outside the bar chart view, where no rows are
// noted.
bool ChartSideWindow::selectionShownNow(SelectionShown& shown) const
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    if (document == nullptr || !layout || m_view->getLayoutStyle() != BAR_CHART_VIEW)
        return false;
    double const scale = m_image.zoom * kTableResolution;
    shown.offset = m_image.offset;
    shown.column = m_view->focusedColumn().get();
    shown.rows.clear();
    Activity const* const focus = m_view->focusedActivity();
    std::deque<ComparedStorepoint> const& comparisons = layout->getComparisons();
    ActivityCodeBarOrganization const& bars = document->PM()->barOrganization();
    // Converts the image's pixel range to user units and widens it by the margin: offset 100,
    // height 600 and zoom 2 give 50 - 4 = 46 to 350 + 4 = 354.
    for (OrganizedItem* item :
         bars.rowsReaching(m_image.offset.y / scale - kTableReachMargin, (m_image.offset.y + m_image.height) / scale + kTableReachMargin)) {
        if (item->type() != ORGANIZED_BARACTIVITY)
            continue;
        auto const* const row = static_cast<OrganizedBarActivity const*>(item);
        SelectionShown::Row noted;
        // Position and height are noted so that the comparison can tell a changed selection from
        // rows that have moved.
        noted.y = row->m_y;
        noted.height = row->m_height;
        Activity const* const active = row->getActiveActivity();
        noted.selected = active != nullptr && m_view->isSelected(active);
        // A row can hold a different activity for each compared storepoint, so the focus counts
        // for the row if any of them is the focused one.
        for (ComparedStorepoint const& compared : comparisons) {
            if (focus != nullptr && row->getActivity(compared.storepoint) == focus)
                noted.focus = focus;
        }
        shown.rows.push_back(noted);
    }
    return true;
}

// Repaints what a selection change altered by comparing the noted rows with the present ones. True
// means the image matches the selection again, also when no visible row changed; false means the
// strip could not be used and the image still needs a whole paint.
bool ChartSideWindow::refreshSelectionRows()
{
    wxSize const client = GetClientSize();
    if (!m_selectionShown.known || !m_movesWithRows || !m_image.current || m_image.width != client.GetWidth() ||
        m_image.height != client.GetHeight() || m_image.zoom != zoom() || m_image.offset.x != offset().x ||
        m_image.offset.y != offset().y || m_selectionShown.offset.y != m_image.offset.y || m_view == nullptr ||
        m_view->m_showFps)
        return false;
    SelectionShown now;
    if (!selectionShownNow(now) || now.rows.size() != m_selectionShown.rows.size())
        return false;
    bool const columnMoved = now.column != m_selectionShown.column;
    double const scale = m_image.zoom * kTableResolution;
    double top = 0, bottom = 0;
    bool any = false;
    for (std::size_t n = 0; n < now.rows.size(); ++n) {
        SelectionShown::Row const& was = m_selectionShown.rows[n];
        SelectionShown::Row const& is = now.rows[n];
        // Rows that moved: the organisation changed, and the image with it.
        if (was.y != is.y || was.height != is.height)
            return false;
        // When only the focused column moves, no row's own state differs, yet the focused cell is
        // drawn elsewhere in its row, so the row holding the focus counts as changed.
        bool const changed = was.selected != is.selected || was.focus != is.focus ||
                             (columnMoved && is.focus != nullptr);
        if (!changed)
            continue;
        // Builds one span from the first changed row to the last, so unchanged rows between them
        // are redrawn as well.
        top = any ? std::min(top, is.y) : is.y;
        bottom = any ? std::max(bottom, is.y + is.height) : is.y + is.height;
        any = true;
    }
    m_selectionShown.column = now.column;
    if (!any)
        return true;
    // A cell's outline falls half a pen past its row, onto its neighbours' first pixels.
    int const from = static_cast<int>(std::floor(top * scale - m_image.offset.y)) - static_cast<int>(kTableReachMargin);
    // For a changed row at 40 with height 20, zoom 1 and offset 10, the strip runs from 40 - 10 -
    // 4 = 26 to 60 - 10 + 4 = 54 in window pixels.
    int const to = static_cast<int>(std::ceil(bottom * scale - m_image.offset.y)) + static_cast<int>(kTableReachMargin);
    if (!refreshRows(from, to))
        return false;
    // Stored only after refreshRows, which clears the known mark; setting it again here lets the
    // next selection change be compared too.
    m_selectionShown = std::move(now);
    m_selectionShown.known = true;
    return true;
}

// Draws the window's content clipped to the pixel rows from top to bottom, leaving the rest of the
// image untouched. It works from m_image's offset and size, so the callers make sure first that
// these match the window.
unsigned ChartSideWindow::paintStrip(cairo_t* context, int top, int bottom)
{
    cairo_save(context);
    cairo_rectangle(context, 0, top, m_image.width, bottom - top);
    cairo_clip(context);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    PaintData paint =
        prepare_paint(context, zoom(), kTableResolution, kTableResolution, m_image.offset, m_image.width, m_image.height);
    // Rows are looked up for the strip alone; what places itself across the window (the code bands' labels)
    // keeps the whole window as its area, as in a whole paint.
    double const scale = zoom() * kTableResolution;
    // Pixels become user units, rounded outward before the margin is added: with offset 100, zoom
    // 2 and a strip from 560 to 600, rows are looked up from 330 - 4 = 326 to 350 + 4 = 354.
    double const first = std::floor((m_image.offset.y + top) / scale) - kTableReachMargin;
    double const last = std::ceil((m_image.offset.y + bottom) / scale) + kTableReachMargin;
    paint.area.y = first;
    paint.area.height = last - first;
    enqueue(paint, m_stripRegions);
    unsigned const drawn = m_visualizer->drawQueue(context);
    // Two restores are needed: the first undoes the state saved in prepare_paint, the second the
    // save above, which removes the clip.
    cairo_restore(context);
    cairo_restore(context);
    return drawn;
}

// Rebuilds m_regions by queueing and drawing as a whole paint does, but on the context
// paint_unseen hands over, so the kept image is not touched.
void ChartSideWindow::gatherRegions()
{
    m_regionsStale = false;
    if (m_view == nullptr || m_view->projectDocument() == nullptr || m_visualizer == nullptr)
        return;
    paint_unseen([this](cairo_t* context) { enqueue(preparePainting(context), m_regions); },
                 [this](cairo_t* context) { m_visualizer->drawQueue(context); });
    m_regions.endList();
}

// Mouse handling has to ask here rather than read m_regions, which may be out of date after a
// scroll. Waiting for the request lets a run of scroll steps cost no gathering until the mouse
// needs it.
MouseRegionList& ChartSideWindow::regions()
{
    if (m_regionsStale)
        gatherRegions();
    return m_regions;
}

// A refresh asked for through this override means the content may have changed, so the kept image
// is dropped and the next paint draws the whole window, even if rect names only a part.
void ChartSideWindow::Refresh(bool eraseBackground, wxRect const* rect)
{
    m_image.current = false;
    wxPanel::Refresh(eraseBackground, rect);
}

void ChartSideWindow::followVerticalScroll()
{
    // Bypasses the override above so that the image stays current and the paint can shift it; the
    // new scroll position is read through offset() at that time.
    wxPanel::Refresh(false);
}

// With an unchanged offset renderScrolled succeeds without drawing, so uncovering the window, or
// the repaint after refreshRows, costs only the copy to the screen.
void ChartSideWindow::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!renderScrolled())
        renderOffscreen();
    wxSize const client = GetClientSize();
    m_offscreen.present(dc, client.GetWidth(), client.GetHeight());
}

ListControlView::ListControlView()
{
    // An object made this way has neither view nor visualizer, hence the assertion.
    wxFAIL_MSG("The activity table needs its view and visualizer");
}

ListControlView::ListControlView(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent,
                                 wxPoint const& pos, wxSize const& size, long style)
    : ChartSideWindow(visualizer, view, parent, pos, size, style)
{
    // Of the constructors here only this one sets these two flags: the table's frames are timed,
    // and its image may be shifted and patched in strips.
    m_measured = true;
    m_movesWithRows = true;
    // A panel without children is not focusable in the toolkit by default: the table would keep the
    // keyboard focus only in name, and the keys typed on a row would go to whichever field had it before.
    SetCanFocus(true);
    bindInput();
}

ListControlView::~ListControlView() = default;

FrameRateDisplay const& ListControlView::frameRate()
{
    return tableFrameRate();
}

int ListControlView::getYScrollPosition() const
{
    ProjectViewVisualWindow const* const canvas = m_view != nullptr ? m_view->m_visualWindow : nullptr;
    return canvas != nullptr ? canvas->getScrollPixelsVert() : 0;
}

// Horizontally the table follows the pane that holds it, vertically the chart, which keeps its
// rows level with the chart's.
dpoint ListControlView::offset() const
{
    return dpoint{static_cast<double>(paneScroll()), static_cast<double>(getYScrollPosition())};
}

void ListControlView::enqueueCommon(PaintData const&) {}

void ListControlView::enqueueBarchart(PaintData const& paint)
{
    m_visualizer->queueListControl(paint, true, -1, true, m_regions);
}

// Queues into the list it is given: m_regions for a whole paint or a gathering, m_stripRegions for
// a strip.
void ListControlView::enqueue(PaintData const& paint, MouseRegionList& regions)
{
    enqueueCommon(paint);
    m_visualizer->queueListControl(paint, true, -1, true, regions);
}

void ListControlView::onSize(wxSizeEvent& event)
{
    // The new size needs a new image, so this goes through the override that drops the old one.
    Refresh(true);
    event.Skip();
}

bool ListControlView::onDropTarget(int, int, Activity*)
{
    wxLogDebug("Dropped Activity on Columns");
    return false;
}

bool ListControlView::onDragOver(int, int, Activity*)
{
    wxLogDebug("Dragged Activity on Columns");
    return false;
}

ListHeaderWindow::ListHeaderWindow(ScheduleVisualizer& visualizer, wxWindow* parent, ProjectView* view,
                                   wxPoint const& pos, wxSize const& size, long style)
    : ChartSideWindow(&visualizer, view, parent, pos, size, style)
{
    bindInput();
}

// Shares the table's horizontal scroll so the headings stay above their columns; the vertical part
// is fixed at 0, which keeps the header in place while the rows scroll.
dpoint ListHeaderWindow::offset() const
{
    return dpoint{static_cast<double>(paneScroll()), 0.0};
}

void ListHeaderWindow::enqueue(PaintData const& paint, MouseRegionList& regions)
{
    // Without an active layout there are no columns to name, so nothing is queued. m_view needs no
    // test, since the callers of enqueue have checked it.
    if (auto const layout = m_view->activeLayout())
        m_visualizer->queueListControlHeader(paint, regions, *layout->columns());
}

NetworkLineWindow::NetworkLineWindow(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent,
                                     wxPoint const& pos, wxSize const& size, long style)
    : ChartSideWindow(visualizer, view, parent, pos, size, style)
{
}

// The mirror case of the header: the labels scroll vertically with the chart and stay put
// horizontally.
dpoint NetworkLineWindow::offset() const
{
    ProjectViewVisualWindow const* const canvas = m_view != nullptr ? m_view->m_visualWindow : nullptr;
    return dpoint{0.0, canvas != nullptr ? static_cast<double>(canvas->getScrollPixelsVert()) : 0.0};
}

void NetworkLineWindow::enqueue(PaintData const& paint, MouseRegionList& regions)
{
    // In other layout styles nothing is queued, and the window shows only its empty image.
    if (m_view->getLayoutStyle() != NETWORK_VIEW)
        return;
    if (NetworkVisualizer* const network = m_view->networkVisualizer())
        network->queueNetworkLineLabels(paint, regions, true, false, false);
}
