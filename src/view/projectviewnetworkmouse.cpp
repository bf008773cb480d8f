// Presses on the network diagram: a bar drags the selection to other lines, a node stretches or relates its
// activity (or, with the activity tool, starts drawing a new one from it), the drawing tools draw; clicks
// select, and a right-click opens the context menu.

#include <cmath>

#include <wx/cmdproc.h>
#include <wx/menu.h>

#include "document/projectdocument.h"
#include "document/updatehints.h"
#include "interaction/activitydragactions.h"
#include "interaction/networkactions.h"
#include "layout/layout.h"
#include "view/activityselection.h"
#include "view/chartcontextmenus.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

namespace {

// Turns mouse events on the network diagram into actions, selection changes or a context menu.
// onMouseNetworkActivity and the onMouseDraw functions start drag actions from a press, while
// networkMouseSelectionLogic handles clicks. To tell a click from a finished drag, it stores the
// processor's current command at the left press and compares it at the release, both times through
// current_command, which gives null when there is no document, processor or command. Shared state
// is the selection, the view's drawing mode and m_drawingKind, and the position and activity of
// the last press.
wxCommand const* current_command(ProjectView& view)
{
    ProjectDocument* const document = view.projectDocument();
    wxCommandProcessor* const processor = document != nullptr ? document->GetCommandProcessor() : nullptr;
    return processor != nullptr ? processor->GetCurrentCommand() : nullptr;
}

} // namespace

// Returns whether the event was used here. The part of the node that was hit decides: the bar and
// the two endpoints react to a left press, description and duration only to a double click.
bool ProjectViewVisualWindow::onMouseNetworkActivity(wxMouseEvent& event, MouseRegion* region)
{
    // The type tag is what makes the static_cast below valid, so this test has to stay ahead of
    // it.
    if (region == nullptr || region->m_type != MR_NETWORKACTIVITY)
        return false;
    auto* const node = static_cast<MR_NetworkActivity*>(region);
    Activity const* const activity = node->m_activity;
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    if (activity == nullptr || !selection)
        return false;
    bool const drawing = m_view->inNetworkDrawingMode();
    switch (node->m_hitPart) {
    case MR_NetworkActivity::NIT_BAR:
        // A press with the command key is left alone, because networkMouseSelectionLogic uses it
        // to toggle the activity.
        if (!event.LeftDown() || event.CmdDown())
            return false;
        // A bar outside the selection becomes the whole selection before the drag reads it; a bar
        // inside leaves it as it is. With A, B and C selected, pressing B drags all three, while
        // pressing D drags D alone.
        if (!selection->contains(activity)) {
            m_view->doOnDirectVisualTextBoxCommandEnter();
            selection->clear();
            selection->insert(activity);
            m_view->updateAllViews(UH_SYNC_SELECTION, "mouse network activity");
        }
        return startAction(
            std::make_shared<MA_NetworkDragBar>(m_view, m_view->selectedActivities(), event, node));
    case MR_NetworkActivity::NIT_START:
    case MR_NetworkActivity::NIT_FINISH:
        if (!event.LeftDown())
            return false;
        // In drawing mode an endpoint never stretches its activity: kind 1 starts a new activity
        // from it, and any other kind refuses the press.
        if (drawing)
            return m_view->m_drawingKind == 1 && onMouseDrawNetworkActivity(event, region);
        if (node->m_hitPart == MR_NetworkActivity::NIT_START)
            return startAction(std::make_shared<MA_ActivityDragLeft>(m_view, activity, event, region));
        return startAction(std::make_shared<MA_ActivityDragRight>(m_view, activity, event, region));
    case MR_NetworkActivity::NIT_DESCRIPTION:
    case MR_NetworkActivity::NIT_DURATION:
        if (!event.LeftDClick())
            return false;
        openNodeTextBox(*node, node->m_hitPart, true, false);
        return true;
    default:
        return false;
    }
}

// Places the edit box over one part of a node. Nothing happens when the node lacks that part, the
// part is not a rectangle or there is no activity to edit.
void ProjectViewVisualWindow::openNodeTextBox(MR_NetworkActivity const& node,
                                              MR_NetworkActivity::NetworkIntersectionType part, bool keepText,
                                              bool round)
{
    auto const found = node.m_parts.find(part);
    if (found == node.m_parts.end() || found->second == nullptr || node.m_activity == nullptr)
        return;
    auto const* area = dynamic_cast<MR_Rectangle const*>(found->second);
    if (area == nullptr)
        return;
    // Kept in diagram coordinates, whereas the box itself is placed in the device pixels computed
    // below.
    m_textBoxRect = area->rect();
    // Both corners are converted and the size is taken from their difference, so zoom and scroll
    // offset are accounted for without being handled separately.
    dpoint const first = userToDevice(dpoint{area->m_x, area->m_y});
    dpoint const second = userToDevice(dpoint{area->m_x + area->m_width, area->m_y + area->m_height});
    // Size is rounded from the exact difference and not from the rounded corners. With edges at
    // 10.6 and 30.4, rounding gives position 11 and width 20 (from 19.8); truncating gives 10 and
    // 19.
    auto const pixels = [round](double value) {
        return static_cast<int>(round ? std::lround(value) : static_cast<long>(value));
    };
    wxPoint const position(pixels(first.x), pixels(first.y));
    wxSize const size(pixels(second.x - first.x), pixels(second.y - first.y));
    m_view->createDirectVisualTextBox(position, size, node.m_activity,
                                      part == MR_NetworkActivity::NIT_DESCRIPTION, keepText);
}

// The three drawing functions differ in the kind they accept: 1 for activities, 2 for text, 3 for
// images. Each rechecks view and mode, so callers may offer it any press. This one and the text
// tool also take the right button.
bool ProjectViewVisualWindow::onMouseDrawNetworkActivity(wxMouseEvent& event, MouseRegion* region)
{
    if (!(event.LeftDown() || event.RightDown()) || currentView() != NETWORK_VIEW ||
        !m_view->inNetworkDrawingMode() || m_view->m_drawingKind != 1)
        return false;
    return startAction(std::make_shared<MA_DrawNetworkActivity>(m_view, event, region));
}

bool ProjectViewVisualWindow::onMouseDrawNetworkText(wxMouseEvent& event, MouseRegion* region)
{
    if (!(event.LeftDown() || event.RightDown()) || currentView() != NETWORK_VIEW ||
        !m_view->inNetworkDrawingMode() || m_view->m_drawingKind != 2)
        return false;
    return startAction(std::make_shared<MA_DrawNetworkText>(m_view, event, region));
}

// Unlike the other two tools, images start with the left button only.
bool ProjectViewVisualWindow::onMouseDrawNetworkImage(wxMouseEvent& event, MouseRegion* region)
{
    if (!event.LeftDown() || currentView() != NETWORK_VIEW || !m_view->inNetworkDrawingMode() ||
        m_view->m_drawingKind != 3)
        return false;
    return startAction(std::make_shared<MA_DrawNetworkImage>(m_view, event, region));
}

// Runs its tooltip and clean-up steps for every event it receives; the selection part applies only
// when the front region under the pointer is an activity.
void ProjectViewVisualWindow::networkMouseSelectionLogic(wxMouseEvent& event)
{
    dpoint const user =
        deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    std::vector<MouseRegion*> const hits = regions().findIntersectingRegions(user, MR_ANY);
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    if (!hits.empty() && hits.front()->m_type == MR_NETWORKACTIVITY && selection) {
        auto const* node = static_cast<MR_NetworkActivity*>(hits.front());
        Activity const* const activity = node->m_activity;
        // A right press records where it happened but leaves the selection alone.
        if (event.RightDown()) {
            m_lastPress = user;
            m_anchorActivity = activity;
        } else if (event.LeftDown() && activity != nullptr) {
            // Remembered for the comparison at the release. It has to be taken at the press,
            // before a drag can submit anything.
            m_pressCommand = current_command(*m_view);
            m_lastPress = user;
            m_anchorActivity = activity;
            if (event.CmdDown()) {
                // Focus moves only when toggle returns true.
                if (selection->toggle(activity))
                    selection->setFocused(activity);
                m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_VISUAL,
                                       "network mouse control selection");
            }
            if (node->m_hitPart == MR_NetworkActivity::NIT_START ||
                node->m_hitPart == MR_NetworkActivity::NIT_FINISH) {
                selection->clear();
                selection->insert(activity);
                m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_VISUAL,
                                       "network mouse endpoint selection");
            }
        } else if (event.LeftUp() && activity != nullptr) {
            // A gesture that submitted nothing was a click: the activity under the release is the only one
            // selected. The current command tells, where a count of the history would not once it is full or
            // after an undo.
            if (current_command(*m_view) == m_pressCommand && !event.CmdDown()) {
                // Here a multiple selection shrinks to one. With A and B selected, a press on A
                // keeps both so that they can be dragged; if the drag submits a command both stay
                // selected, otherwise the release on A leaves only A.
                selection->clear();
                selection->insert(activity);
                m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_VISUAL,
                                       "network mouse left up selection");
            }
        }
    }
    // Null is passed when nothing is under the pointer, so a tooltip is not kept from the previous
    // region.
    setTooltip(hits.empty() ? nullptr : hits.front(), user);
    if (!event.ShiftDown() && !hits.empty())
        handleBalloonNote(event, hits.front());
    // Outside the activity test on purpose: a release over empty space must also forget the press.
    // The point -1, -1 stands for no press.
    if (event.LeftUp()) {
        m_lastPress = dpoint{-1, -1};
        m_anchorActivity = nullptr;
    }
    if (event.LeftDown())
        m_view->doOnDirectVisualTextBoxCommandEnter();
}

// Builds the menu without showing it; the caller owns the result. It also stores the clicked point
// in the view window and, over an activity, that activity in the view.
std::unique_ptr<wxMenu> ProjectViewVisualWindow::networkContextMenu(dpoint user, MouseRegion* region)
{
    auto menu = std::make_unique<wxMenu>();
    append_context_relationship_items(*m_view, *menu, regions(), user, region);
    auto const layout = m_view->activeLayout();
    if (region != nullptr && region->m_type == MR_NETWORKACTIVITY) {
        auto const* node = static_cast<MR_NetworkActivity*>(region);
        m_view->m_contextActivity = node->m_activity;
        if (node->m_activity != nullptr && layout) {
            wxString const& id = node->m_activity->getId();
            // The identifier names the endpoint, 1076 for start and 1077 for finish; only the
            // label changes with the date's current visibility.
            if (node->m_hitPart == MR_NetworkActivity::NIT_START)
                menu->Append(1076, layout->getNetworkStartNodeDate(id).shown ? "Hide Node Date..."
                                                                             : "Show Node Date...");
            else if (node->m_hitPart == MR_NetworkActivity::NIT_FINISH)
                menu->Append(1077, layout->getNetworkFinishNodeDate(id).shown ? "Hide Node Date..."
                                                                              : "Show Node Date...");
        }
        // 1074 and 1075 are also the identifiers of the Task Notes and User Defined Fields items
        // in the View menu.
        menu->Append(1074, "Edit Tasks Notes...");
        menu->Append(1075, "Edit User Defined Fields...");
        menu->AppendSeparator();
    }
    append_context_edit_items(*menu);
    std::size_t const selected = m_view->selectedActivities().size();
    // Must follow append_context_edit_items, which supplies the items being disabled.
    if (selected == 0) {
        for (int id : {1038, 1039, static_cast<int>(ProjectView::ID_EDIT_DELETE)})
            menu->Enable(id, false);
    }
    // Comes after the check for an empty selection because it overrides it: with no activity
    // selected, Delete has just been disabled, and a selected image enables it again. Over an
    // image, Delete depends on the image alone.
    if (region != nullptr && region->m_type == MR_NETWORKLOOSEIMAGE)
        menu->Enable(ProjectView::ID_EDIT_DELETE, m_view->getSelectedLooseImageId() != -1);
    append_context_link_items(*m_view, *menu);
    menu->Append(ProjectView::ID_VIEW_BARCHART, "Switch to Barchart View");
    menu->AppendSeparator();
    if (selected != 0)
        menu->Append(ProjectView::ID_NETWORK_COLLAPSE_SELECTED, "Collapse Selected Lines");
    // Grouping counts as a selection only from two activities on. With exactly one selected, the
    // menu offers to collapse the selected lines but still says Group All.
    menu->Append(ProjectView::ID_NETWORK_GROUP_BY_CODES,
                 selected < 2 ? "Group All by Activity Codes" : "Group Selected by Activity Codes");
    // Stored in diagram coordinates with the fraction cut off, not in window pixels.
    m_contextPoint = wxPoint(static_cast<int>(user.x), static_cast<int>(user.y));
    return menu;
}

void ProjectViewVisualWindow::handleNetworkContextMenu(wxMouseEvent& event, MouseRegion* region)
{
    if (!event.RightUp())
        return;
    dpoint const user =
        deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    std::unique_ptr<wxMenu> const menu = networkContextMenu(user, region);
    // PopupMenu returns only after the menu has closed, so the local unique_ptr keeps it alive
    // long enough. It takes the event's window position, while the menu's contents were chosen by
    // the converted one.
    PopupMenu(menu.get(), event.GetPosition());
}
