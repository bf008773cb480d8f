#pragma once

// A docked pane that the main window may give less height than its controls need (on a low display, with
// many panes shown) scrolls them up and down instead of laying one over another, and sideways where it is
// narrower than a control that cannot wrap. What the controls need depends on the pane's width, since a row
// of buttons wraps onto more rows in a narrow pane: the scrolled height follows the width at every size. The
// mouse wheel over any of its controls scrolls the pane, unless that control (a list, a grid) can itself
// scroll further that way.

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/sizer.h>

namespace lowpanescroll {

// Whether the window's own content scrolls further in the direction of the wheel's turn.
inline bool scrollsFurther(wxWindow* window, int rotation)
{
    if (!window->HasScrollbar(wxVERTICAL))
        return false;
    int const range = window->GetScrollRange(wxVERTICAL);
    int const thumb = window->GetScrollThumb(wxVERTICAL);
    if (range <= thumb)
        return false;
    int const position = window->GetScrollPos(wxVERTICAL);
    return rotation > 0 ? position > 0 : position + thumb < range;
}

// Whether the window, or a window between it and the pane, scrolls its own content further in the direction
// of the wheel's turn.
inline bool scrollsItself(wxWindow* window, wxWindow* pane, int rotation)
{
    for (wxWindow* inner = window; inner != nullptr && inner != pane; inner = inner->GetParent()) {
        if (scrollsFurther(inner, rotation))
            return true;
    }
    return false;
}

// The rows one turn of the wheel scrolls by: downwards for a turn towards the user, at least one.
inline int wheelRows(wxMouseEvent const& event)
{
    int const delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    int const lines = -event.GetWheelRotation() * std::max(event.GetLinesPerAction(), 1) / delta;
    return lines != 0 ? lines : (event.GetWheelRotation() < 0 ? 1 : -1);
}

// Scrolls the window (a scrolled pane, a grid, a list) up or down by the wheel's turn; false when it has
// nothing to scroll.
inline bool scrollByWheel(wxWindow* window, wxMouseEvent const& event)
{
    // The toolkit's scrolled windows leave the wheel to the toolkit, which scrolls only the window under the
    // pointer.
    auto* const scrolled = dynamic_cast<wxScrollHelper*>(window);
    if (scrolled == nullptr)
        return window->ScrollLines(wheelRows(event));
    int unitX = 0, unitY = 0;
    scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitY <= 0 || window->GetVirtualSize().GetHeight() <= window->GetClientSize().GetHeight())
        return false;
    int x = 0, y = 0;
    scrolled->GetViewStart(&x, &y);
    scrolled->Scroll(wxDefaultCoord, std::max(0, y + wheelRows(event)));
    return true;
}

// Lets the wheel over each of the pane's controls not yet seen scroll the pane.
inline void passWheelToPane(wxScrolledWindow* pane, std::shared_ptr<std::set<wxWindow*>> const& seen)
{
    std::vector<wxWindow*> pending(pane->GetChildren().begin(), pane->GetChildren().end());
    while (!pending.empty()) {
        wxWindow* const window = pending.back();
        pending.pop_back();
        if (window->IsTopLevel())
            continue;
        pending.insert(pending.end(), window->GetChildren().begin(), window->GetChildren().end());
        if (!seen->insert(window).second)
            continue;
        window->Bind(wxEVT_DESTROY, [seen, window](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == window)
                seen->erase(window);
            event.Skip();
        });
        window->Bind(wxEVT_MOUSEWHEEL, [pane, window](wxMouseEvent& event) {
            // The event a control passes on to its parent (a grid's cells to the grid) is the control's.
            if (event.GetEventObject() != window || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL ||
                scrollsItself(window, pane, event.GetWheelRotation())) {
                event.Skip();
                return;
            }
            if (!scrollByWheel(pane, event))
                event.Skip();
        });
    }
}

} // namespace lowpanescroll

// The wheel over any of the pane's controls, those it has now and those it gets later, scrolls the pane where
// the control does not scroll itself.
inline void passWheelToLowPane(wxScrolledWindow* pane)
{
    auto const seen = std::make_shared<std::set<wxWindow*>>();
    pane->Bind(wxEVT_SIZE, [pane, seen](wxSizeEvent& event) {
        event.Skip();
        lowpanescroll::passWheelToPane(pane, seen);
    });
}

// Gives the pane's scrolled area the size its controls need at the pane's width: as high as they are when
// a row of buttons wraps at that width, and as wide as the widest control that does not wrap, so that a pane
// narrower than that scrolls sideways to it as well. A pane whose controls change calls it again.
inline void fitScrolledPane(wxScrolledWindow* pane)
{
    wxSizer* const sizer = pane->GetSizer();
    int const width = pane->GetClientSize().GetWidth();
    if (sizer == nullptr || width <= 0)
        return;
    sizer->InformFirstDirection(wxHORIZONTAL, width, -1);
    wxSize const needed = sizer->GetMinSize();
    int unitX = 0, unitY = 0;
    pane->GetScrollPixelsPerUnit(&unitX, &unitY);
    int const sideways = needed.GetWidth() > width ? pane->FromDIP(8) : 0;
    if (sideways != unitX)
        pane->SetScrollRate(sideways, unitY);
    pane->SetVirtualSize(std::max(width, needed.GetWidth()), needed.GetHeight());
}

inline void scrollWhenLow(wxScrolledWindow* pane)
{
    pane->SetScrollRate(0, pane->FromDIP(8));
    passWheelToLowPane(pane);
    pane->Bind(wxEVT_SIZE, [pane](wxSizeEvent& event) {
        event.Skip();
        fitScrolledPane(pane);
    });
}
