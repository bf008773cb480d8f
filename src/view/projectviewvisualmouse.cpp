// The chart canvas's mouse: one routine takes every mouse event between one freeze and one thaw of the view's
// updates, feeds the mouse action in progress, starts a new one when a press lands on something draggable,
// sets the cursor, lets the chart kind's selection logic and context menu see the event and shows the date
// under the pointer in the status bar.

#include <glog/logging.h>
#include <wx/tooltip.h>

#include "document/projectdocument.h"
#include "document/statusprogress.h"
#include "interaction/activitydragactions.h"
#include "interaction/chartactions.h"
#include "interaction/networkactions.h"
#include "model/storepoint.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/schedulevisualizer.h"

namespace {

// The routine is entered once at a time across all canvases; a nested event (from a modal loop inside the
// handling of another) is refused.
int g_mouseReentry = 0;

class ReentryGuard {
public:
    explicit ReentryGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~ReentryGuard() { --m_depth; }
    ReentryGuard(ReentryGuard const&) = delete;
    ReentryGuard& operator=(ReentryGuard const&) = delete;

private:
    int& m_depth;
};

// Freezes the view's updates for the handling of one event and applies the hints posted meanwhile once at
// the end, however the handling ends.
class FreezeGuard {
public:
    FreezeGuard(ProjectView& view, ProjectViewVisualWindow& window)
        : m_view(view), m_window(window), m_outerFreeze(view.updatesFrozen())
    {
        m_view.updateFreeze();
    }
    ~FreezeGuard()
    {
        try {
            m_view.updateThaw();
        } catch (std::exception const& error) {
            LOG(ERROR) << "Update after a mouse event failed: " << error.what();
        }
        if (m_keptRoutes)
            m_window.keepRoutesThroughRefresh(false);
    }
    FreezeGuard(FreezeGuard const&) = delete;
    FreezeGuard& operator=(FreezeGuard const&) = delete;

    // Nothing has asked for an update of the views during this event yet, and the update will run at the
    // thaw: hints held back by an outer freeze may join it.
    bool nothingPosted() const { return !m_outerFreeze && m_view.pendingHints().m_flags == 0; }
    // The event changes nothing but the selection: the chart's relationship lines hold through the update.
    void selectionOnly()
    {
        if (m_outerFreeze || m_keptRoutes)
            return;
        m_window.keepRoutesThroughRefresh(true);
        m_keptRoutes = true;
    }

private:
    ProjectView& m_view;
    ProjectViewVisualWindow& m_window;
    bool const m_outerFreeze;
    bool m_keptRoutes = false;
};

bool any_button_down(wxMouseEvent const& event)
{
    return event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown() || event.Aux1IsDown() ||
           event.Aux2IsDown();
}

} // namespace

MouseWindow ProjectViewVisualWindow::windowValue() const
{
    return currentView() == NETWORK_VIEW ? MW_NETWORK : MW_BARCHART;
}

bool ProjectViewVisualWindow::startAction(std::shared_ptr<MouseAction> const& action)
{
    // Every action of the canvas, the activity-end drags included, belongs to the kind of chart it shows.
    if (g_mouseHandler == nullptr || !g_mouseHandler->setAction(action, windowValue()))
        return false;
    if (!HasCapture())
        CaptureMouse();
    return true;
}

void ProjectViewVisualWindow::onMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_MOUSEWHEEL || event.Leaving()) {
        event.Skip();
        return;
    }
    if (g_mouseReentry > 0) {
        LOG(ERROR) << "Re-entry attempt in ProjectViewVisualWindow::onMouse() blocked.";
        return;
    }
    if (m_view == nullptr || m_view->projectDocument() == nullptr || m_visualizer == nullptr ||
        g_mouseHandler == nullptr) {
        event.Skip();
        return;
    }
    ReentryGuard const reentry(g_mouseReentry);
    try {
        // The typing the panes hold is entered before a press can move the selection it was typed for. A
        // refusal has been said: the press is dropped, and the selection, the typing and the keyboard stay
        // where they are (the toolkit would give the canvas the keyboard after a press it was handed).
        if (event.ButtonDown())
            m_pressRefused = false;
        if ((event.LeftDown() || event.RightDown()) && m_view->commitPendingTyping() == TypingEntry::Refused) {
            m_pressRefused = true;
            return;
        }
        if (m_pressRefused && (event.Dragging() || event.ButtonUp())) {
            if (event.ButtonUp())
                m_pressRefused = false;
            return;
        }
        FreezeGuard freeze(*m_view, *this);
        dpoint const user =
            deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
        MouseRegion* const found = regions().findIntersectingRegion(user, MR_ANY);
        std::unique_ptr<MouseRegion> const region(found != nullptr ? found->clone() : nullptr);

        MouseHandler& handler = *g_mouseHandler;
        if (handler.hasAction()) {
            if (handler.isOwnedBy(MW_BARCHART, MW_NETWORK, m_view)) {
                // The handler may drop the action from inside its own handling; this copy keeps it alive.
                std::shared_ptr<MouseAction> const action = handler.action();
                if (action->handleEvent(event, region.get())) {
                    handler.clearAction();
                    if (HasCapture())
                        ReleaseMouse();
                }
            }
            if (handler.hasAction() && !any_button_down(event) &&
                !handler.action()->doNotClearAutomatically()) {
                m_view->clearMouseCapture();
                handler.clearAction();
            }
        }

        if (!handler.hasAction()) {
            bool const drawing = m_view->inNetworkDrawingMode() && m_view->m_drawingKind != 0;
            if (region) {
                if (!drawing) {
                    onMouseNetworkActivity(event, region.get());
                    onMouseBarchartActivity(event, region.get());
                    onMouseDataDate(event, region.get());
                    networkMouseActivityCodes(event, region.get());
                } else if (m_view->m_drawingKind == 1) {
                    if (region->m_type == MR_NETWORKACTIVITY)
                        onMouseNetworkActivity(event, region.get());
                    else
                        onMouseDrawNetworkActivity(event, nullptr);
                } else if (m_view->m_drawingKind == 2) {
                    onMouseDrawNetworkText(event, region.get());
                } else if (m_view->m_drawingKind == 3) {
                    onMouseDrawNetworkImage(event, region.get());
                }
            } else {
                onMouseBoxSelect(event);
                if (drawing && m_view->m_drawingKind == 3)
                    onMouseDrawNetworkImage(event, nullptr);
                else if (drawing && m_view->m_drawingKind == 2)
                    onMouseDrawNetworkText(event, nullptr);
                else if (drawing && m_view->m_drawingKind == 1)
                    onMouseDrawNetworkActivity(event, nullptr);
            }
            if (event.MiddleDown())
                handleMiddleClick(event);
        }

        onMouseDefaultCursors(region.get());
        if (currentView() == NETWORK_VIEW) {
            networkMouseSelectionLogic(event);
            handleNetworkContextMenu(event, region.get());
        } else {
            // A press on a bar selects it and asks for nothing else: the update is the selection's alone.
            bool const first = freeze.nothingPosted();
            barMouseSelectionLogic(event);
            if (first && m_view->pendingHints().m_flags != 0)
                freeze.selectionOnly();
            handleBarchartContextMenu(event, region.get());
        }
        onMouseUpdateStatusBar(event);
    } catch (std::exception const& error) {
        // A mouse event never ends the program; the guards have put the freeze and the re-entry back.
        LOG(ERROR) << "Mouse event on the chart failed: " << error.what();
    }
    event.Skip();
}

void ProjectViewVisualWindow::onMouseLeave(wxMouseEvent& event)
{
    if (m_view != nullptr) {
        if (ProjectStatusBar* const bar = m_view->getStatusBar())
            bar->setMouseDate(m_view, boost::posix_time::ptime(boost::posix_time::not_a_date_time));
    }
    m_lastShownDate = boost::posix_time::ptime();
    wxSetCursor(wxNullCursor);
    event.Skip();
}

void ProjectViewVisualWindow::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    if (m_view != nullptr)
        m_view->clearMouseCapture();
    if (g_mouseHandler != nullptr)
        g_mouseHandler->clearAction();
}

void ProjectViewVisualWindow::onIdle(wxIdleEvent& event)
{
    event.Skip();
    ProjectStatusBar* const bar = m_view != nullptr ? m_view->getStatusBar() : nullptr;
    if (bar == nullptr || !bar->mouseDateShown())
        return;
    wxRect const screen(ClientToScreen(wxPoint(0, 0)), GetSize());
    if (!screen.Contains(wxGetMousePosition())) {
        bar->hideMouseDate();
        m_lastShownDate = boost::posix_time::ptime();
    }
}

// ---- Starters

bool ProjectViewVisualWindow::onMouseBarchartActivity(wxMouseEvent& event, MouseRegion* region)
{
    if (!event.LeftDown() || region == nullptr || region->m_type != MR_BARCHARTACTIVITY)
        return false;
    auto* const bar = static_cast<MR_BarchartActivity*>(region);
    if (bar->m_activity == nullptr)
        return false;
    if (bar->m_hitPart == MR_BarchartActivity::HIT_RIGHT)
        return startAction(std::make_shared<MA_ActivityDragRight>(m_view, bar->m_activity, event, region));
    if (bar->m_hitPart == MR_BarchartActivity::HIT_LEFT)
        return startAction(std::make_shared<MA_ActivityDragLeft>(m_view, bar->m_activity, event, region));
    return false;
}

bool ProjectViewVisualWindow::onMouseDataDate(wxMouseEvent& event, MouseRegion* region)
{
    if (!event.LeftDown() || region == nullptr || region->m_type != MR_DATADATE || !m_view->inUpdateMode())
        return false;
    return startAction(std::make_shared<MA_DataDateDrag>(m_view, event, static_cast<MR_DataDate*>(region)));
}

bool ProjectViewVisualWindow::networkMouseActivityCodes(wxMouseEvent& event, MouseRegion* region)
{
    if (!event.LeftDown() || region == nullptr || region->m_type != MR_NETWORKCODEHEADING)
        return false;
    return startAction(std::make_shared<MA_NetworkActivityCodeHeading>(
        m_view, event, static_cast<MR_NetworkCodeHeading*>(region)));
}

bool ProjectViewVisualWindow::onMouseBoxSelect(wxMouseEvent& event)
{
    if (!event.LeftDown() || m_view->inNetworkDrawingMode())
        return false;
    dpoint const device{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())};
    return startAction(std::make_shared<MA_BoxSelect>(m_view, device, event.CmdDown(), event.ShiftDown()));
}

bool ProjectViewVisualWindow::handleMiddleClick(wxMouseEvent& event)
{
    if (!event.MiddleDown())
        return false;
    event.Skip();
    return startAction(std::make_shared<MA_MiddleClick>(m_view, event));
}

// ---- Cursors, tooltips and the status bar

void ProjectViewVisualWindow::setCanvasCursor(ActionCursor cursor)
{
    m_cursorShown = cursor;
    SetCursor(make_cursor(cursor));
}

void ProjectViewVisualWindow::onMouseDefaultCursors(MouseRegion* region)
{
    if (g_mouseHandler != nullptr && g_mouseHandler->hasAction()) {
        setCanvasCursor(g_mouseHandler->action()->cursor());
        return;
    }
    bool const drawing = m_view->inNetworkDrawingMode();
    int const tool = m_view->m_drawingKind;
    bool const editFlagOff = !m_view->m_networkEditMode;
    MouseRegionType const kind = region != nullptr ? region->m_type : MR_ANY;
    switch (kind) {
    case MR_NETWORKACTIVITY: {
        int const part = static_cast<MR_NetworkActivity*>(region)->m_hitPart;
        bool const bar = part == MR_NetworkActivity::NIT_BAR;
        bool const node = part == MR_NetworkActivity::NIT_START || part == MR_NetworkActivity::NIT_FINISH;
        bool const text =
            part == MR_NetworkActivity::NIT_DESCRIPTION || part == MR_NetworkActivity::NIT_DURATION;
        if (drawing && tool == 1) {
            if (bar)
                setCanvasCursor(ActionCursor::SizeNS);
            else if (node)
                setCanvasCursor(ActionCursor::NetworkActivityFs);
        } else if (!drawing) {
            if (bar)
                setCanvasCursor(ActionCursor::SizeNS);
            else if (node)
                setCanvasCursor(ActionCursor::SizeWE);
            else if (text)
                setCanvasCursor(ActionCursor::NetworkText);
        }
        return;
    }
    case MR_BARCHARTACTIVITY: {
        int const part = static_cast<MR_BarchartActivity*>(region)->m_hitPart;
        setCanvasCursor(part == MR_BarchartActivity::HIT_LEFT || part == MR_BarchartActivity::HIT_RIGHT
                            ? ActionCursor::SizeWE
                            : ActionCursor::Arrow);
        return;
    }
    case MR_DATADATE:
        if (m_view->inUpdateMode())
            setCanvasCursor(ActionCursor::SizeWE);
        return;
    case MR_NETWORKCODEHEADING:
        setCanvasCursor(ActionCursor::SizeNS);
        return;
    case MR_NETWORKLOOSETEXT:
        if (editFlagOff && tool == 2) {
            setCanvasCursor(static_cast<MR_NetworkLooseText*>(region)->m_id == m_view->selectedLooseText()
                                ? ActionCursor::Sizing
                                : ActionCursor::NetworkTextHover);
        }
        return;
    case MR_NETWORKLOOSEIMAGE:
        if (editFlagOff && tool == 3) {
            setCanvasCursor(static_cast<MR_NetworkLooseImage*>(region)->m_id == m_view->selectedLooseImage()
                                ? ActionCursor::Hand
                                : ActionCursor::NetworkImage);
        }
        return;
    case MR_NETWORKLOOSEIMAGESIZER:
        if (editFlagOff && tool == 3) {
            int const orientation = static_cast<MR_NetworkLooseImageSizer*>(region)->m_orientation;
            if (orientation == 1 || orientation == 2)
                setCanvasCursor(ActionCursor::SizeNESW);
            else if (orientation == 0 || orientation == 3)
                setCanvasCursor(ActionCursor::SizeNWSE);
            else
                setCanvasCursor(ActionCursor::NetworkImage);
        }
        return;
    default:
        break;
    }
    if (drawing && tool == 1)
        setCanvasCursor(ActionCursor::NetworkActivity);
    else if (drawing && tool == 2)
        setCanvasCursor(ActionCursor::NetworkText);
    else if (drawing && tool == 3)
        setCanvasCursor(ActionCursor::NetworkImage);
    else
        setCanvasCursor(ActionCursor::Arrow);
}

wxString ProjectViewVisualWindow::tooltipAt(dpoint user)
{
    wxString text;
    for (MouseRegion* region : regions().findIntersectingRegions(user, MR_ANY)) {
        wxString const tip = region->getTooltip();
        if (!tip.empty())
            text << tip << '\n';
    }
    if (!text.empty())
        text.RemoveLast();
    return text;
}

namespace {

// "%a, %d %b %Y" in English whatever the user's language.
wxString tooltip_date(boost::posix_time::ptime const& time)
{
    static char const* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char const* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    boost::gregorian::date const day = time.date();
    return wxString::Format("%s, %02d %s %04d", days[day.day_of_week().as_number()], int(day.day()),
                            months[day.month() - 1], int(day.year()));
}

} // namespace

void ProjectViewVisualWindow::setTooltip(MouseRegion* region, dpoint user)
{
    if (g_mouseHandler != nullptr && g_mouseHandler->hasAction())
        return;
    if (region != nullptr) {
        wxToolTip::Enable(true);
        SetToolTip(tooltipAt(user));
        return;
    }
    if (currentView() == NETWORK_VIEW && m_view->inNetworkDrawingMode()) {
        boost::posix_time::ptime const date = m_visualizer->xDate(user.x);
        if (!date.is_special()) {
            wxToolTip::Enable(true);
            SetToolTip(tooltip_date(date));
        }
        return;
    }
    wxToolTip::Enable(false);
    UnsetToolTip();
}

void ProjectViewVisualWindow::onMouseUpdateStatusBar(wxMouseEvent& event)
{
    dpoint const user =
        deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    boost::posix_time::ptime const date = m_visualizer->xDate(user.x);
    if (date.is_special() || date == m_lastShownDate)
        return;
    if (ProjectStatusBar* const bar = m_view->getStatusBar())
        bar->setMouseDate(m_view, date);
    m_lastShownDate = date;
}
