// The chart canvas's keys (Escape abandons a gesture), the buttons of balloon notes drawn on the chart, the
// canvas's drop operations and the network-line commands of the network diagram's context menu.

#include <cmath>

#include <wx/cmdproc.h>
#include <wx/log.h>

#include "commands/changenetworklinecommand.h"
#include "document/balloonnotes.h"
#include "document/projectdocument.h"
#include "document/updatehints.h"
#include "layout/layout.h"
#include "view/activityselection.h"
#include "view/directvisualtextctrl.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

void ProjectViewVisualWindow::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        if (m_view != nullptr)
            m_view->abortMouseAction(false, "visual view key down");
        event.Skip();
        return;
    }
    int const code = event.GetKeyCode();
    // A key held with Ctrl or Alt is a shortcut (Ctrl+B switches to the bar chart), never typing: it goes on
    // to the menus' accelerators.
    if (code <= 32 || code > 126 || event.HasModifiers() || m_view == nullptr ||
        currentView() != NETWORK_VIEW) {
        event.Skip();
        return;
    }
    // A printable key on the one selected activity starts typing its description in place: the box opens
    // empty over the text above its bar and receives the key as its first character.
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    if (!selection || m_view->selectedActivities().size() != 1)
        return;
    Activity const* const focused = selection->getFocused();
    if (focused == nullptr)
        return;
    for (MouseRegion* region : regions().regions()) {
        if (region->m_type != MR_NETWORKACTIVITY || static_cast<MR_NetworkActivity*>(region)->m_activity != focused)
            continue;
        openNodeTextBox(*static_cast<MR_NetworkActivity*>(region), MR_NetworkActivity::NIT_DESCRIPTION, false,
                        true);
        if (DirectVisualTextCtrl* const box = m_view->directVisualTextBox()) {
            box->SetFocus();
            // A key-down event names a letter by its capital; the toolkit's own key says which case was
            // typed (a press of 'a' is 'a').
            wxKeyEvent typed(event);
            long const raw = static_cast<long>(event.GetRawKeyCode());
            if (raw >= 33 && raw <= 126) {
                typed.m_keyCode = static_cast<int>(raw);
                typed.m_uniChar = static_cast<wxChar>(raw);
            }
            box->EmulateKeyPress(typed);
        }
        return;
    }
}

bool ProjectViewVisualWindow::handleBalloonNote(wxMouseEvent& event, MouseRegion* region)
{
    if (region != nullptr && region->m_type == MR_NOTEBUTTON) {
        auto const* button = static_cast<MR_BalloonNoteButton*>(region);
        if (event.LeftDown()) {
            m_balloonPress = MR_NOTEBUTTON;
        } else if (event.LeftUp() && m_balloonPress == MR_NOTEBUTTON) {
            BalloonNoteEvent pressed(button->m_note, button->m_button, dynamic_cast<CpmCheckerView*>(m_view));
            pressed.SetEventObject(this);
            ProcessWindowEvent(pressed);
            m_view->updateAllViewsDefault();
        }
    } else if (region != nullptr && region->m_type == MR_BALLOONNOTE) {
        if (event.LeftDown()) {
            m_balloonPress = MR_BALLOONNOTE;
            setCanvasCursor(ActionCursor::Hand);
        } else if (event.LeftUp() && m_balloonPress == MR_BALLOONNOTE) {
            setCanvasCursor(ActionCursor::Arrow);
        }
    }
    if (event.LeftUp())
        m_balloonPress = 0;
    return true;
}

bool ProjectViewVisualWindow::onDropTarget(int, int, Activity*)
{
    wxLogDebug("Dropped Activity");
    return false;
}

bool ProjectViewVisualWindow::onDragOver(int, int, Activity*)
{
    wxLogDebug("Dragged Activity");
    return false;
}

void ProjectViewVisualWindow::onNetworkAssignAllFlat(wxCommandEvent&)
{
    if (m_view != nullptr)
        m_view->assignAllNetworkLinesFlat();
}

void ProjectViewVisualWindow::onNetworkCollapseSelected(wxCommandEvent&)
{
    if (m_view != nullptr)
        m_view->collapseSelectedNetworkLines();
}

void ProjectViewVisualWindow::onNetworkAssignAllNewLines(wxCommandEvent&)
{
    if (m_view != nullptr)
        m_view->assignAllNetworkLinesNewLines();
}

void ProjectViewVisualWindow::onNetworkGroupByActivityCodes(wxCommandEvent&)
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    if (!layout)
        return;
    std::vector<Activity const*> const selected = m_view->selectedActivities();
    LayoutData::NetworkLineMap lines;
    if (selected.size() < 2) {
        lines = layout->groupNetworkLinesByCode();
    } else {
        auto const pitch =
            static_cast<unsigned>(layout->getNetworkLineHeight() * layout->getZoomLevel(CURRENT_VIEW));
        int target = 1;
        if (pitch > 0) {
            int const y = std::max(0, m_contextPoint.y);
            target = static_cast<int>(y / pitch);
            if (static_cast<unsigned>(y) % pitch >= pitch / 2.0)
                ++target;
        }
        lines = layout->groupNetworkLinesByCode(selected, target);
    }
    ChangeNetworkLineCommand::LineMap const map(lines.begin(), lines.end());
    m_view->submitCommand(new ChangeNetworkLineCommand(map, m_view));
}
