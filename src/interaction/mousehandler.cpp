/*
 * Holds the one mouse gesture that may run at a time, and the base behaviour that gestures
 * inherit. A window passes a new action to setAction, feeds it events while isOwnedBy answers true
 * and drops it with clearAction; m_action and m_window are set and reset together. The block flag
 * stops clearAction but not clearActionOf. The autoscroll methods measure the pointer against the
 * canvas's client area and queue wx scroll events, paced by a stopwatch in each action.
 */
#include "interaction/mousehandler.h"

#include <glog/logging.h>
#include <wx/event.h>
#include <wx/window.h>

#include "interaction/interactionview.h"
#include "visualizer/visualizerview.h"

MouseHandler* g_mouseHandler = new MouseHandler;

namespace {

// Pointer positions this close to an edge of the canvas scroll it.
constexpr int kAutoscrollMargin = 30;
constexpr long kAutoscrollPaceMicroseconds = 121000;

// Queues one line of scrolling on the canvas: it scrolls when the event loop next runs.
long queue_scroll(InteractionView* view, int position, int extent, int orientation, long hints)
{
    ChartCanvas* const canvas = view != nullptr ? view->chartCanvas() : nullptr;
    wxWindow* const window = canvas != nullptr ? canvas->canvasWindow() : nullptr;
    if (window == nullptr)
        return 0;
    wxEventType type;
    // Both tests are open-ended, so a captured pointer outside the canvas goes on scrolling it.
    // With an extent of 800, positions up to 30 give a line up and positions from 770 a line down;
    // where the margins overlap, the first test wins.
    if (position <= kAutoscrollMargin)
        type = wxEVT_SCROLLWIN_LINEUP;
    else if (position > extent - (kAutoscrollMargin + 1))
        type = wxEVT_SCROLLWIN_LINEDOWN;
    else
        return 0;
    wxScrollWinEvent step(type, 0, orientation);
    step.SetEventObject(window);
    // AddPendingEvent queues a clone, so the local event may go out of scope here.
    window->GetEventHandler()->AddPendingEvent(step);
    return hints;
}

} // namespace

MouseAction::MouseAction(InteractionView* view, MouseActionType type) : m_view(view), m_actionType(type)
{
    m_autoscrollWatch.Start(0);
}

MouseAction::~MouseAction() = default;

wxCursor MouseAction::getCursor()
{
    return make_cursor(cursor());
}

ActionCursor MouseAction::cursor() const
{
    return ActionCursor::Arrow;
}

bool MouseAction::handleEvent(wxMouseEvent&, MouseRegion*)
{
    return true;
}

bool MouseAction::doNotClearAutomatically() const
{
    return false;
}

void MouseAction::preview(ChartActionPreview&) const {}

bool MouseAction::itIsTimeToAutoscroll()
{
    // Asking uses up the turn, so a caller that scrolls both ways must ask once and do both on
    // that answer. The first turn comes 121 ms after construction.
    if (m_autoscrollWatch.TimeInMicro() < kAutoscrollPaceMicroseconds)
        return false;
    m_autoscrollWatch.Start(0);
    return true;
}

long MouseAction::handleHorizontalAutoscroll(wxMouseEvent& event, long hints)
{
    ChartCanvas* const canvas = m_view != nullptr ? m_view->chartCanvas() : nullptr;
    if (canvas == nullptr || canvas->canvasWindow() == nullptr)
        return 0;
    return queue_scroll(m_view, event.GetX(), canvas->canvasWindow()->GetClientSize().GetWidth(),
                        wxHORIZONTAL, hints);
}

long MouseAction::handleVerticalAutoscroll(wxMouseEvent& event, long hints)
{
    ChartCanvas* const canvas = m_view != nullptr ? m_view->chartCanvas() : nullptr;
    if (canvas == nullptr || canvas->canvasWindow() == nullptr)
        return 0;
    return queue_scroll(m_view, event.GetY(), canvas->canvasWindow()->GetClientSize().GetHeight(), wxVERTICAL,
                        hints);
}

bool MouseHandler::setAction(std::shared_ptr<MouseAction> const& action, MouseWindow window)
{
    if (m_action) {
        LOG(ERROR) << "There is already a mouse action in progress, no new mouse action can be created.";
        return false;
    }
    m_window = window;
    m_action = action;
    return true;
}

bool MouseHandler::clearAction()
{
    if (m_blockClear)
        return false;
    // The action goes once the handler's pointer is reset; a window feeding it keeps its own copy.
    std::shared_ptr<MouseAction> const leaving = std::move(m_action);
    m_action.reset();
    // Reset before leaving goes out of scope, so an action's destructor that reaches back here
    // finds no owning window as well as no action.
    m_window = MW_NONE;
    return true;
}

bool MouseHandler::clearActionOf(InteractionView const* view)
{
    if (!m_action || m_action->view() != view)
        return false;
    std::shared_ptr<MouseAction> const leaving = std::move(m_action);
    m_action.reset();
    m_window = MW_NONE;
    // The block was for the action just dropped; left set, it would refuse clearAction for the
    // next one.
    m_blockClear = false;
    return true;
}

bool MouseHandler::isOwnedBy(MouseWindow window, InteractionView const* view) const
{
    return m_action && m_window == window && m_action->view() == view;
}

bool MouseHandler::isOwnedBy(MouseWindow first, MouseWindow second, InteractionView const* view) const
{
    return isOwnedBy(first, view) || isOwnedBy(second, view);
}

MouseAction* MouseHandler::actionOf(InteractionView const* view) const
{
    return m_action && m_action->view() == view ? m_action.get() : nullptr;
}

MouseClearBlock::MouseClearBlock()
{
    if (g_mouseHandler != nullptr) {
        // Keeping the earlier value lets blocks nest: an inner one puts back true, and the flag
        // clears only when the outermost ends.
        m_previous = g_mouseHandler->blockClear();
        g_mouseHandler->setBlockClear(true);
    }
}

MouseClearBlock::~MouseClearBlock()
{
    if (g_mouseHandler != nullptr)
        g_mouseHandler->setBlockClear(m_previous);
}
