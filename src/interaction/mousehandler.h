#pragma once

// Mouse gestures on the chart canvas, the activity table, its column header and the timescale. Each gesture
// runs as a MouseAction: a window makes one on a button press and then feeds it every later mouse event of
// its own until the action says it has finished. One process-wide MouseHandler (g_mouseHandler) holds the
// single current action and the window that owns it.
//
// How a window starts and feeds an action (every hosting window follows this for each mouse event):
//   1. Hit-test the event against the window's last mouse regions and clone the region found (null when
//      none); the clone is the window's for this one event.
//   2. If g_mouseHandler->isOwnedBy(window number, view): keep a copy of the shared pointer, call
//      handleEvent(event, clone); when it answers true, call clearAction() and release the mouse if the
//      window has it.
//   3. If an action is still set and the event shows no button held: release every capture of the view
//      (InteractionView::clearMouseCapture) and clearAction() (the canvas first asks the action
//      doNotClearAutomatically()). This ends a gesture whose release the window never saw.
//   4. If no action is set and the press starts one: construct it, and only when setAction(action, window
//      number) answers true capture the mouse for the window. A refused action is simply dropped: its
//      destructor puts back whatever its constructor changed.
//   5. Show the action's getCursor() while one is set, else the window's own cursor.
// Escape and a lost capture end the action too: release the view's captures, then clearAction(). A view
// that closes calls clearActionOf(itself) first, so that no action outlives the windows it points into.

#include <memory>

#include <wx/cursor.h>
#include <wx/stopwatch.h>

#include "interaction/actioncursor.h"

class InteractionView;
class MouseRegion;
class wxMouseEvent;
struct ChartActionPreview;

enum MouseActionType : int {
    MAT_NONE = 0,
    MAT_TIMESCALE_STRETCH = 1,
    MAT_COLUMN_HEADER_STRETCH = 2,
    MAT_COLUMN_HEADER_MOVE = 3,
    MAT_COLUMN_DRAG_SELECT = 4,
    MAT_BOX_SELECT = 5,
    MAT_ACTIVITY_DRAG_RIGHT = 7,
    MAT_ACTIVITY_DRAG_LEFT = 8,
    MAT_NETWORK_DRAG_BAR = 10,
    MAT_DATA_DATE_DRAG = 11,
    MAT_DRAW_NETWORK_ACTIVITY = 12,
    MAT_NETWORK_CODE_HEADING = 13,
    MAT_DRAW_NETWORK_TEXT = 14,
    MAT_DRAW_NETWORK_IMAGE = 15,
    MAT_MIDDLE_CLICK = 16,
};

enum MouseWindow : int {
    MW_LIST_HEADER = 0,
    MW_LIST_CONTROL = 1,
    MW_TIMESCALE = 2,
    MW_BARCHART = 3,
    MW_NETWORK = 4,
    MW_NONE = 5,
};

class MouseAction {
public:
    MouseAction(InteractionView* view, MouseActionType type);
    MouseAction(MouseAction const&) = delete;
    MouseAction& operator=(MouseAction const&) = delete;
    // Derived actions put back here what an abandoned gesture changed.
    virtual ~MouseAction();

    // The cursor the owning window shows while the action runs, made from cursor().
    virtual wxCursor getCursor();
    // Which cursor that is: the arrow unless overridden. Read again on every event.
    virtual ActionCursor cursor() const;
    // One mouse event of the owning window; true when the gesture is finished. The region is the window's
    // clone for this event, null when nothing is under the pointer; actions never keep it.
    virtual bool handleEvent(wxMouseEvent& event, MouseRegion* region);
    virtual bool doNotClearAutomatically() const;
    // What the chart draws of the action while it runs (the band, the trace line, the new activity, the
    // image being resized); nothing unless overridden.
    virtual void preview(ChartActionPreview& preview) const;

    InteractionView* view() const { return m_view; }
    MouseActionType type() const { return m_actionType; }

    // True at most once every 121 ms of the action's life, so that autoscrolling goes at one pace whatever
    // the rate of events.
    bool itIsTimeToAutoscroll();
    // Scrolls the chart canvas one line when the pointer is within 30 pixels of its left or right (top or
    // bottom) edge; answers the hints when it scrolled and 0 when not. The scroll is queued, not done now.
    long handleHorizontalAutoscroll(wxMouseEvent& event, long hints);
    long handleVerticalAutoscroll(wxMouseEvent& event, long hints);

protected:
    InteractionView* m_view;
    MouseActionType m_actionType;
    wxStopWatch m_autoscrollWatch;
};

class MouseHandler {
public:
    // Refused, with an error line, while an action is set; the refused action is left to its owner.
    bool setAction(std::shared_ptr<MouseAction> const& action, MouseWindow window);
    // Refused while clearing is blocked; harmless without an action.
    bool clearAction();
    // Drops the action of the view, blocked or not; a view that closes calls it first.
    bool clearActionOf(InteractionView const* view);

    std::shared_ptr<MouseAction> const& action() const { return m_action; }
    MouseWindow window() const { return m_window; }
    bool hasAction() const { return static_cast<bool>(m_action); }
    // The action is set, belongs to one of the windows and runs in the view.
    bool isOwnedBy(MouseWindow window, InteractionView const* view) const;
    bool isOwnedBy(MouseWindow first, MouseWindow second, InteractionView const* view) const;
    // The current action when it belongs to the view; null otherwise.
    MouseAction* actionOf(InteractionView const* view) const;

    // Set around a modal dialog that an action opens from its own handleEvent, so that nothing the nested
    // event loop does can clear, and so destroy, the action while it runs.
    void setBlockClear(bool block) { m_blockClear = block; }
    bool blockClear() const { return m_blockClear; }

private:
    MouseWindow m_window = MW_NONE;
    std::shared_ptr<MouseAction> m_action;
    bool m_blockClear = false;
};

// The one handler of the process, made at static initialisation; the application deletes it at exit and
// sets it to null, after which there is no gesture to run.
extern MouseHandler* g_mouseHandler;

// Blocks the handler's clear for as long as it lives, and unblocks it however the scope ends.
class MouseClearBlock {
public:
    MouseClearBlock();
    ~MouseClearBlock();
    MouseClearBlock(MouseClearBlock const&) = delete;
    MouseClearBlock& operator=(MouseClearBlock const&) = delete;

private:
    bool m_previous = false;
};
