#include "view/formatopeners.h"

#include <cstdlib>

#include <wx/event.h>
#include <wx/menu.h>

#include "interaction/mousehandler.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "visualizer/timescale.h"

namespace {

// The Format > Timescale command of the view's menus.
int const kFormatTimescale = 1099;

// A press and release this close together is a click; farther apart, the press stretched the timescale.
int const kClickSlop = 3;

} // namespace

std::unique_ptr<wxMenu> timescale_context_menu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kFormatTimescale, _("Format Timescale..."));
    return menu;
}

void bindTimescaleFormatOpener(ProjectView& view)
{
    TimescaleWindow* const timescale = view.m_timescaleWindow;
    if (timescale == nullptr)
        return;
    timescale->Bind(wxEVT_LEFT_DCLICK, [&view](wxMouseEvent& event) {
        view.openFormatWindow(nullptr, ProjectView::FORMAT_PAGE_TIMESCALE);
        // The strip's height may have changed with its tiers.
        if (view.m_frame)
            view.m_frame->Refresh(true);
        event.Skip();
    });
    // Every press starts a stretch of the timescale; the release that ends a right press where it began is a
    // click, and offers the Format window.
    auto const pressedAt = std::make_shared<wxPoint>(wxDefaultPosition);
    timescale->Bind(wxEVT_RIGHT_DOWN, [pressedAt](wxMouseEvent& event) {
        *pressedAt = event.GetPosition();
        event.Skip();
    });
    timescale->Bind(wxEVT_RIGHT_UP, [&view, timescale, pressedAt](wxMouseEvent& event) {
        wxPoint const at = event.GetPosition();
        bool const click = *pressedAt != wxDefaultPosition && std::abs(at.x - pressedAt->x) <= kClickSlop &&
                           std::abs(at.y - pressedAt->y) <= kClickSlop;
        *pressedAt = wxDefaultPosition;
        if (!click) {
            event.Skip();
            return;
        }
        // The stretch the press started ends here, before the menu takes the mouse.
        if (g_mouseHandler != nullptr && g_mouseHandler->window() == MW_TIMESCALE)
            g_mouseHandler->clearAction();
        if (timescale->HasCapture())
            timescale->ReleaseMouse();
        std::unique_ptr<wxMenu> const menu = timescale_context_menu();
        int const chosen = timescale->GetPopupMenuSelectionFromUser(*menu, at);
        if (chosen == kFormatTimescale && view.m_frame != nullptr) {
            // Chosen here as from the Format menu: the same command runs.
            wxCommandEvent command(wxEVT_MENU, kFormatTimescale);
            command.SetEventObject(view.m_frame);
            view.m_frame->GetEventHandler()->ProcessEvent(command);
        }
        event.Skip();
    });
}
