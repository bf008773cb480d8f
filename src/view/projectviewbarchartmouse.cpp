// Clicks on the bar chart: presses on bars select them (command toggles, shift selects the rows between the
// focused bar and the clicked one), and a right-click opens the context menu.

#include <wx/menu.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/shell.h"
#include "document/updatehints.h"
#include "interaction/tableactions.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/chartcontextmenus.h"
#include "view/linkmenus.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

// Turns mouse events on the bar chart into selection changes and context menus. Selection looks
// only at the frontmost region under the pointer, alters the view's shared activity selection,
// then broadcasts one update so that the other views follow. The menu code works from a region
// handed to it: it stores the activity or relationships under the pointer in the view, so that the
// menu commands, which run later, know their target. Menu items are appended in display order, and
// an item must exist before it is enabled or disabled.
void ProjectViewVisualWindow::barMouseSelectionLogic(wxMouseEvent& event)
{
    dpoint const user =
        deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    // Asks for regions of any type, because the tooltip and balloon note below serve more than
    // bars; selection then insists that the front hit is a bar.
    std::vector<MouseRegion*> const hits = regions().findIntersectingRegions(user, MR_ANY);
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    if (!hits.empty() && hits.front()->m_type == MR_BARCHARTACTIVITY && selection) {
        Activity const* const activity = static_cast<MR_BarchartActivity*>(hits.front())->m_activity;
        // A right press only records its position. The selection stays as it was, so the menu acts
        // on what was selected before.
        if (event.RightDown()) {
            m_lastPress = user;
        } else if (event.LeftDown() && activity != nullptr) {
            m_lastPress = user;
            if (event.CmdDown()) {
                // The focus moves only when toggle returns true; otherwise the earlier focused bar
                // remains the fixed end of a later shift click.
                if (selection->toggle(activity))
                    selection->setFocused(activity);
                m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL,
                                       "mouse barchart control selection");
            } else if (event.ShiftDown()) {
                // With nothing selected there is no range to extend, so a shift click changes
                // nothing and sends no update.
                if (selection->activityCount() != 0) {
                    // The focus is read before clear and put back after it, so the fixed end of
                    // the range does not depend on what clear does to the focus.
                    Activity const* const focused = selection->getFocused();
                    selection->clear();
                    selection->setFocused(focused);
                    // A focused bar that is not a shown row (filtered out, rolled up) makes this a plain
                    // click.
                    if (focused == nullptr ||
                        !select_row_range(*selection, m_view->projectDocument()->PM()->barOrganization(),
                                          activity, focused)) {
                        selection->clear();
                        selection->insert(activity);
                    }
                    m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL,
                                           "mouse barchart shift selection");
                }
            } else {
                selection->clear();
                selection->insert(activity);
                m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "mouse barchart selection");
            }
        }
    }
    // Runs for every event that gets here, not just presses; a null region tells the tooltip that
    // the pointer is over nothing.
    setTooltip(hits.empty() ? nullptr : hits.front(), user);
    if (!hits.empty())
        handleBalloonNote(event, hits.front());
    if (event.LeftUp()) {
        // Releasing the left button ends the press, wherever the pointer is by then; (-1, -1)
        // stands for no press.
        m_lastPress = dpoint{-1, -1};
        m_anchorActivity = nullptr;
    }
}

namespace {

// The relationship items of a context menu over relationship lines: one set for the line under the pointer,
// or a single item for several.
void append_relationship_items(ProjectView& view, wxMenu& menu, MouseRegionList& regions, dpoint user,
                               MR_Relationship const& line)
{
    Storepoint* const storepoint = view.activeStorepoint();
    if (storepoint == nullptr)
        return;
    ActivityManager const& manager = *storepoint->activityManager();
    // Searches again at the same point, since the caller passes one region while several lines may
    // cross there.
    std::vector<MouseRegion*> const lines = regions.findIntersectingRegions(user, MR_RELATIONSHIP);
    view.clearContextRelationships();
    for (MouseRegion* region : lines) {
        auto const* other = static_cast<MR_Relationship*>(region);
        // A line is looked up by both ends and its type; one with no match in the manager is left
        // out of the context set.
        if (auto const found =
                manager.getRelationship(other->m_predecessor, other->m_successor, other->m_relationshipType))
            view.addContextRelationship(*found);
    }
    // Counts the lines hit, not the relationships found. Lag and delete are left out here because
    // they name a single pair.
    if (lines.size() >= 2) {
        menu.Append(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP, "Edit Relationships...");
        menu.AppendSeparator();
        return;
    }
    auto const found = manager.getRelationship(line.m_predecessor, line.m_successor, line.m_relationshipType);
    if (!found)
        return;
    // onContextDeleteRelationship reads this when its item is chosen, so it must be set before the
    // menu is shown.
    view.m_contextRelationship = *found;
    // For example, predecessor A100 and successor A200 give "Delete Relationship (A100 to A200)".
    wxString const pair = line.m_predecessor->getId() + " to " + line.m_successor->getId();
    menu.Append(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP, "Edit Relationship...");
    menu.Append(ProjectView::ID_CONTEXT_LAG_TO, "Lag (" + pair + ") To...");
    menu.Append(ProjectView::ID_CONTEXT_DELETE_RELATIONSHIP, "Delete Relationship (" + pair + ")");
    menu.AppendSeparator();
}

} // namespace

void append_context_relationship_items(ProjectView& view, wxMenu& menu, MouseRegionList& regions, dpoint user,
                                       MouseRegion* region)
{
    // Safe to call for any region, null included: nothing is appended unless it is a relationship
    // line whose m_retainsLogic is false.
    if (region == nullptr || region->m_type != MR_RELATIONSHIP)
        return;
    auto const* line = static_cast<MR_Relationship*>(region);
    if (!line->m_retainsLogic)
        append_relationship_items(view, menu, regions, user, *line);
}

void append_context_link_items(ProjectView& view, wxMenu& menu)
{
    std::size_t const selected = view.selectedActivities().size();
    menu.AppendSeparator();
    menu.Append(ProjectView::ID_LINK_SELECTION, "&Link Selection", make_link_menu());
    menu.Append(ProjectView::ID_UNLINK_SELECTION, "&Unlink Selection", make_unlink_menu());
    // A link needs two ends, so with zero or one activity selected both submenus are shown but
    // greyed.
    if (selected < 2) {
        menu.Enable(ProjectView::ID_LINK_SELECTION, false);
        menu.Enable(ProjectView::ID_UNLINK_SELECTION, false);
    }
    menu.AppendSeparator();
    menu.Append(1073,
                view.isDockPaneShown(pane_activity_editor) ? "Hide Activity Editor" : "Show Activity Editor");
}

void append_context_edit_items(wxMenu& menu)
{
    menu.Append(1038, "C&ut\tCtrl+X");
    menu.Append(1039, "&Copy\tCtrl+C");
    menu.Append(1040, "&Paste\tCtrl+V");
    menu.Append(ProjectView::ID_EDIT_DELETE, "&Delete\tDelete");
}

std::unique_ptr<wxMenu> ProjectViewVisualWindow::barchartContextMenu(dpoint user, MouseRegion* region)
{
    auto menu = std::make_unique<wxMenu>();
    append_context_relationship_items(*m_view, *menu, regions(), user, region);
    if (region != nullptr && region->m_type == MR_BARCHARTACTIVITY) {
        auto const* bar = static_cast<MR_BarchartActivity*>(region);
        // Set for a hit on any part of the bar, while the notes and fields items below need a hit
        // on its body.
        m_view->m_contextActivity = bar->m_activity;
        if (bar->m_hitPart == MR_BarchartActivity::HIT_BODY) {
            menu->Append(1074, "Edit Tasks Notes...");
            menu->Append(1075, "Edit User Defined Fields...");
            menu->AppendSeparator();
        }
    }
    append_context_edit_items(*menu);
    ApplicationShell* const shell = applicationShell();
    // A missing shell and a setting without a value both end up as preview off.
    boost::optional<bool> const tools =
        shell != nullptr ? shell->settingFlag("developer.tools.enable") : boost::none;
    bool const preview = tools && *tools;
    if (preview) {
        menu->AppendSeparator();
        menu->Append(1083, "Hide Other Paths (feature preview)");
    }
    if (m_view->selectedActivities().empty()) {
        // Paste (1040) is not in this list: it takes its activities from the clipboard and needs
        // no selection.
        for (int id : {1038, 1039, static_cast<int>(ProjectView::ID_EDIT_DELETE)})
            menu->Enable(id, false);
        // Item 1083 exists only in preview, and wxMenu::Enable asserts on an identifier the menu
        // does not hold.
        if (preview)
            menu->Enable(1083, false);
    }
    append_context_link_items(*m_view, *menu);
    menu->Append(ProjectView::ID_VIEW_NETWORK, "Switch to Network View");
    return menu;
}

void ProjectViewVisualWindow::handleBarchartContextMenu(wxMouseEvent& event, MouseRegion* region)
{
    if (!event.RightUp())
        return;
    dpoint const user =
        deviceToUser(dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
    // PopupMenu does not take ownership and returns once the menu is dismissed, so the menu can be
    // freed at the end of this method. It wants window coordinates, while the menu builder gets
    // the converted user point.
    std::unique_ptr<wxMenu> const menu = barchartContextMenu(user, region);
    PopupMenu(menu.get(), event.GetPosition());
}
