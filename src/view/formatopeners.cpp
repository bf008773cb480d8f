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
    timescale->Bind(wxEVT_LEFT_DCLICK, &ProjectView::onTimescaleDoubleLeftClick, &view);
    timescale->Bind(wxEVT_RIGHT_DOWN, &ProjectView::onTimescaleRightDown, &view);
    timescale->Bind(wxEVT_RIGHT_UP, &ProjectView::onTimescaleRightClick, &view);
}

void ProjectView::onTimescaleDoubleLeftClick(wxMouseEvent& event)
{
    openFormatWindow(nullptr, FORMAT_PAGE_TIMESCALE);
    // The strip's height may have changed with its tiers.
    if (m_frame)
        m_frame->Refresh(true);
    event.Skip();
}

void ProjectView::onTimescaleRightDown(wxMouseEvent& event)
{
    m_timescaleRightPress = event.GetPosition();
    event.Skip();
}

void ProjectView::onTimescaleRightClick(wxMouseEvent& event)
{
    // Every press starts a stretch of the timescale; only a release where the press was is a click.
    wxPoint const at = event.GetPosition();
    wxPoint const pressed = m_timescaleRightPress;
    m_timescaleRightPress = wxDefaultPosition;
    event.Skip();
    if (pressed == wxDefaultPosition || std::abs(at.x - pressed.x) > kClickSlop ||
        std::abs(at.y - pressed.y) > kClickSlop || m_timescaleWindow == nullptr)
        return;
    // The stretch the press started ends here, before the menu takes the mouse.
    if (g_mouseHandler != nullptr && g_mouseHandler->window() == MW_TIMESCALE)
        g_mouseHandler->clearAction();
    if (m_timescaleWindow->HasCapture())
        m_timescaleWindow->ReleaseMouse();
    std::unique_ptr<wxMenu> const menu = timescale_context_menu();
    int const chosen = m_timescaleWindow->GetPopupMenuSelectionFromUser(*menu, at);
    if (chosen == kFormatTimescale && m_frame != nullptr) {
        // Chosen here as from the Format menu: the same command runs.
        wxCommandEvent command(wxEVT_MENU, kFormatTimescale);
        command.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(command);
    }
}
