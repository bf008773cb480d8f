// What the activity table and its column header do with the mouse: the table selects rows by click, drag,
// Shift and Control, picks the focused column, rolls code bands up and down and inserts an activity when a
// click lands below the rows; the header moves and stretches columns and sorts by a double click. Drags run
// as the process's one mouse action, which the window that started it feeds until it finishes.

#include <iterator>
#include <memory>
#include <vector>

#include <glog/logging.h>
#include <wx/menu.h>
#include <wx/tooltip.h>

#include "document/projectdocument.h"
#include "interaction/mousehandler.h"
#include "interaction/tableactions.h"
#include "layout/layout.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"

namespace {

// The hints of one mouse event are merged and applied once, however its handling ends.
class MouseEventUpdate {
public:
    explicit MouseEventUpdate(ProjectView& view) : m_view(view), m_outerFreeze(view.updatesFrozen())
    {
        m_view.updateFreeze();
    }
    ~MouseEventUpdate()
    {
        try {
            m_view.updateThaw();
        } catch (std::exception const& error) {
            LOG(ERROR) << "Update after a table mouse event failed: " << error.what();
        }
        if (m_keptRoutes)
            m_view.m_visualWindow->keepRoutesThroughRefresh(false);
    }
    MouseEventUpdate(MouseEventUpdate const&) = delete;
    MouseEventUpdate& operator=(MouseEventUpdate const&) = delete;

    // The event changes nothing but the selection: the chart's relationship lines hold, and the paint after
    // it draws them from what the chart kept instead of working out every line of a long schedule again
    // (a Shift-click over 100,000 rows). Only when the update runs at the thaw: one held back by an outer
    // freeze joins others that may change more.
    void selectionOnly()
    {
        if (m_outerFreeze || m_keptRoutes || m_view.m_visualWindow == nullptr)
            return;
        m_view.m_visualWindow->keepRoutesThroughRefresh(true);
        m_keptRoutes = true;
    }

private:
    ProjectView& m_view;
    bool const m_outerFreeze;
    bool m_keptRoutes = false;
};

// Presses, releases and double clicks of every button, motion, entering and leaving.
std::vector<wxEventTypeTag<wxMouseEvent>> button_and_motion_events()
{
    static wxEventTypeTag<wxMouseEvent> const types[] = {
        wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,   wxEVT_LEFT_DCLICK,  wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,
        wxEVT_AUX1_UP,     wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP,     wxEVT_AUX2_DCLICK,
        wxEVT_MOTION,      wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW};
    return std::vector<wxEventTypeTag<wxMouseEvent>>(std::begin(types), std::end(types));
}

bool any_table_button_down(wxMouseEvent const& event)
{
    return event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown() || event.Aux1IsDown() ||
           event.Aux2IsDown();
}

// Feeds the window's running action and ends it when it finishes; drops any action found held with no button
// down, whose release was never delivered. True while an action is still held.
bool feed_action(wxWindow& window, ProjectView& view, MouseWindow kind, wxMouseEvent& event,
                 MouseRegion* region)
{
    MouseHandler& handler = *g_mouseHandler;
    if (handler.isOwnedBy(kind, &view)) {
        // The action may clear itself from inside its handling; this copy keeps it alive meanwhile.
        std::shared_ptr<MouseAction> const action = handler.action();
        if (action->handleEvent(event, region)) {
            handler.clearAction();
            if (window.HasCapture())
                window.ReleaseMouse();
        }
    }
    if (handler.hasAction() && !any_table_button_down(event)) {
        view.clearMouseCapture();
        handler.clearAction();
    }
    return handler.hasAction();
}

void start_action(wxWindow& window, std::shared_ptr<MouseAction> const& action, MouseWindow kind)
{
    if (g_mouseHandler->setAction(action, kind) && !window.HasCapture())
        window.CaptureMouse();
}

void show_cursor(wxWindow& window, wxCursor const& cursor)
{
    window.SetCursor(cursor);
}

void show_tooltip(wxWindow& window, wxString const& text)
{
    wxToolTip::Enable(true);
    window.SetToolTip(text);
}

void hide_tooltip(wxWindow& window)
{
    wxToolTip::Enable(false);
    window.UnsetToolTip();
}

void end_action_after_capture_loss(ProjectView* view)
{
    if (view != nullptr)
        view->clearMouseCapture();
    if (g_mouseHandler != nullptr)
        g_mouseHandler->clearAction();
}

} // namespace

// ---- The activity table

void ListControlView::bindMouse()
{
    for (auto const& type : button_and_motion_events())
        Bind(type, &ListControlView::onMouseEvent, this);
    Bind(wxEVT_MOUSEWHEEL, &ListControlView::onMouseWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ListControlView::OnMouseCaptureLost, this);
}

void ListControlView::onMouseEvent(wxMouseEvent& event)
{
    event.Skip();
    if (event.Leaving() || m_view == nullptr || m_view->projectDocument() == nullptr || g_mouseHandler == nullptr)
        return;
    if (event.LeftDown() || event.RightDown()) {
        // The typing the panes hold is entered before a press can move the selection it was typed for. A
        // refusal has been said: the press is dropped, and the selection, the typing and the keyboard stay
        // where they are (the toolkit would give the table the keyboard after a press it was handed).
        if (m_view->commitPendingTyping() == TypingEntry::Refused) {
            event.Skip(false);
            return;
        }
    }
    MouseEventUpdate update(*m_view);

    if (event.LeftDown() || event.RightDown())
        SetFocus();

    dpoint const user = deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    MouseRegion* const found = regions().findIntersectingRegion(user, MR_ANY);
    std::unique_ptr<MouseRegion> const region(found != nullptr ? found->clone() : nullptr);
    MouseHandler& handler = *g_mouseHandler;

    // A drag over the rows selects them; a press may have committed an edit above, which changes more.
    if (handler.hasAction() && !event.ButtonDown() && handler.isOwnedBy(MW_LIST_CONTROL, m_view) &&
        dynamic_cast<MA_ColumnDragSelect*>(handler.action().get()) != nullptr)
        update.selectionOnly();
    bool held = handler.hasAction() && feed_action(*this, *m_view, MW_LIST_CONTROL, event, region.get());
    if (!held && region) {
        if (region->m_type == MR_COLUMNACTIVITYCODE && event.LeftDClick()) {
            auto const layout = m_view->activeLayout();
            auto const& path = static_cast<MR_ColumnActivityCode const&>(*region).m_path;
            if (layout) {
                if (layout->isRolledUp(path))
                    layout->unroll(path);
                else
                    layout->rollUp(path);
                m_view->projectDocument()->Modify(true);
                m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_COLUMNS | UH_REFRESH_VISUAL |
                                           UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                                       "columns mouse activity code");
            }
        } else if (region->m_type == MR_COLUMNCELL && event.LeftDown() && !event.ControlDown()) {
            std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
            Activity const* anchor = static_cast<MR_ColumnCell const&>(*region).m_activity;
            if (event.ShiftDown() && selection && selection->activityCount() > 0 && selection->getFocused())
                anchor = selection->getFocused();
            start_action(*this, std::make_shared<MA_ColumnDragSelect>(m_view, anchor), MW_LIST_CONTROL);
        }
        held = handler.hasAction();
    }

    show_cursor(*this, held ? handler.action()->getCursor() : *wxSTANDARD_CURSOR);

    if (region) {
        if (event.LeftDown())
            m_emptySpacePressed = false;
        if (region->m_type == MR_COLUMNCELL) {
            auto const& cell = static_cast<MR_ColumnCell const&>(*region);
            std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
            if (event.LeftUp() && event.ControlDown() && selection && cell.m_activity != nullptr) {
                if (selection->toggle(cell.m_activity)) {
                    selection->setFocused(cell.m_activity);
                    selection->m_focusedColumn = cell.m_column;
                }
                update.selectionOnly();
                m_view->updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION, "columns mouse cell");
            } else if (event.RightUp() && selection) {
                selection->m_focusedColumn = cell.m_column;
                Refresh();
                Update();
            }
        }
        if (!held)
            show_tooltip(*this, region->getTooltip());
    } else {
        if (event.ButtonDown())
            SetFocus();
        if (event.LeftDown()) {
            m_emptySpacePressed = true;
        } else if (event.LeftUp()) {
            // Only a click whose press and release both meet the space below the rows inserts: a drag that
            // started on a row and ends there does not.
            bool const insert = m_emptySpacePressed && !event.ControlDown() && !event.ShiftDown();
            m_emptySpacePressed = false;
            if (insert)
                m_view->doOnInsertInsertActivity();
        }
        if (!held)
            hide_tooltip(*this);
    }
    if (event.LeftUp() && region)
        m_emptySpacePressed = false;

    if (event.RightUp()) {
        std::unique_ptr<wxMenu> const menu(buildContextMenu(*m_view));
        PopupMenu(menu.get(), event.GetPosition());
    }
}

void ListControlView::onMouseWheel(wxMouseEvent& event)
{
    // The table shows the chart's rows: the chart scrolls, and the table follows it. Handing the event on to
    // the chart would not do: the toolkit's scrolled window scrolls only for a wheel over itself.
    if (m_view == nullptr || m_view->m_visualWindow == nullptr) {
        event.Skip();
        return;
    }
    m_view->m_visualWindow->scrollByWheel(event);
}

void ListControlView::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    end_action_after_capture_loss(m_view);
}

// ---- The column header

void ListHeaderWindow::bindMouse()
{
    for (auto const& type : button_and_motion_events())
        Bind(type, &ListHeaderWindow::onMouseEvent, this);
    // The header scrolls with the table under it.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (m_view != nullptr && m_view->m_visualWindow != nullptr)
            m_view->m_visualWindow->scrollByWheel(event);
        else
            event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, &ListHeaderWindow::OnMouseLeaveWindow, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ListHeaderWindow::OnMouseCaptureLost, this);
}

void ListHeaderWindow::onMouseEvent(wxMouseEvent& event)
{
    event.Skip();
    if (event.Leaving() || m_view == nullptr || m_view->projectDocument() == nullptr || g_mouseHandler == nullptr)
        return;
    MouseEventUpdate update(*m_view);

    dpoint const user = deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    MouseRegion* const found = regions().findIntersectingRegion(user, MR_ANY);
    std::unique_ptr<MouseRegion> const region(found != nullptr ? found->clone() : nullptr);
    auto* const header =
        region && region->m_type == MR_COLUMNHEADER ? static_cast<MR_ColumnHeader*>(region.get()) : nullptr;
    MouseHandler& handler = *g_mouseHandler;

    bool held = handler.hasAction() && feed_action(*this, *m_view, MW_LIST_HEADER, event, region.get());
    if (!held && header != nullptr && event.LeftDown()) {
        if (header->m_hitPart == MR_ColumnHeader::HIT_STRETCH)
            start_action(*this, std::make_shared<MA_ColumnHeaderStretch>(m_view, event, header), MW_LIST_HEADER);
        else if (header->m_hitPart == MR_ColumnHeader::HIT_HEADER)
            start_action(*this, std::make_shared<MA_ColumnHeaderMove>(m_view, event, header), MW_LIST_HEADER);
        held = handler.hasAction();
    }

    show_cursor(*this, held ? handler.action()->getCursor() : *wxSTANDARD_CURSOR);

    if (header == nullptr) {
        if (!held)
            wxToolTip::Enable(false);
    } else if (header->m_hitPart == MR_ColumnHeader::HIT_HEADER) {
        if (event.LeftDClick() && header->m_column)
            sortByColumn(*header->m_column);
        if (event.RightUp()) {
            std::unique_ptr<wxMenu> const menu(buildContextMenu());
            PopupMenu(menu.get(), event.GetPosition());
        }
        show_cursor(*this, wxCursor(wxCURSOR_HAND));
        wxString const tip = header->getTooltip();
        wxToolTip const* const shown = GetToolTip();
        if ((shown == nullptr || shown->GetTip() != tip) && !held)
            show_tooltip(*this, tip);
    } else if (header->m_hitPart == MR_ColumnHeader::HIT_STRETCH) {
        show_cursor(*this, wxCursor(wxCURSOR_SIZEWE));
    }
}

void ListHeaderWindow::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    end_action_after_capture_loss(m_view);
}

void ListHeaderWindow::OnMouseLeaveWindow(wxMouseEvent& event)
{
    // The column-sizing cursor is the header's own and stays behind; a program-wide cursor on GTK would stay
    // over every other window (see CustomMDIChildFrame::OnMouseLeaveWindow), so none is left set.
    wxSetCursor(wxNullCursor);
    event.Skip();
}
