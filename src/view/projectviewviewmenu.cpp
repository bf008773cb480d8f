// The View menu's handlers that change how the active layout shows the project: the chart kind, which
// panes are open, which relationships are drawn, which activities are hidden, the paths through the
// selection and the dates beside network nodes. They change the layout directly, not through an undoable
// command; the layout's changed flag makes closing ask to save.

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glog/logging.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/shell.h"
#include "document/updatehints.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/nodedateoptionsdialog.h"
#include "view/panes.h"
#include "view/menulog.h"
#include "view/projectview.h"

// Turns menu events into changes of the active layout and then into hint bits, whose choice
// decides how much of the view applyUpdate rebuilds. A change of what is drawn asks for a repaint,
// while a change of which activities are listed adds UH_REORGANIZE, which is carried out before
// selection, scrolling and painting. The chart kind goes through updateLayout instead, and the
// pane items only forward to toggleDockPane. The longest path builds a filter from the selected
// activities' paths, stores it in the project's library and makes it the layout's applied filter.
// Without an active layout, the handlers that edit one leave it at that.
void ProjectView::onViewBarchart(wxCommandEvent&)
{
    MenuLog const log("View > Barchart");
    if (auto const layout = activeLayout()) {
        layout->currentView = BAR_CHART_VIEW;
        layout->setModified(true);
        updateLayout();
    }
}

void ProjectView::onViewNetwork(wxCommandEvent&)
{
    MenuLog const log("View > Network");
    if (auto const layout = activeLayout()) {
        // getLayoutStyle and getOrganization read this field on every call, so it is set before
        // updateLayout. From here on getOrganization returns the network organisation, and a
        // reorganise in applyUpdate organises the bars first and then the network.
        layout->currentView = NETWORK_VIEW;
        layout->setModified(true);
        updateLayout();
    }
}

void ProjectView::onViewToggleRelationships(wxCommandEvent&)
{
    MenuLog const log("View > Toggle Relationships");
    if (auto const layout = activeLayout()) {
        layout->showRelationships = !layout->showRelationships;
        layout->setModified(true);
        // No UH_REORGANIZE here: relationship lines do not decide which activities have rows, so
        // the existing organisation is kept and painted again.
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS, "view > toggle relationships");
        // The shell may be absent. It is called after the update, and of the three relationship
        // toggles this is the only one that calls it.
        if (ApplicationShell* const shell = applicationShell())
            shell->syncInterface(this);
    }
}

void ProjectView::onViewToggleNonDrivingRelationships(wxCommandEvent&)
{
    MenuLog const log("View > Toggle Non-driving Relationships", "View > Toggle Non-Driving Relationships");
    if (auto const layout = activeLayout()) {
        // This flag is kept apart from showRelationships: it flips even while relationships are
        // switched off, and its value is still there when they are switched on again.
        layout->showNonDrivingRelationships = !layout->showNonDrivingRelationships;
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS,
                       "view > toggle non-driving relationships");
    }
}

void ProjectView::onViewToggleRetainedLogicRelationships(wxCommandEvent&)
{
    MenuLog const log("View > Toggle Retained Logic Relationships");
    if (auto const layout = activeLayout()) {
        layout->showRetainedLogicRelationships = !layout->showRetainedLogicRelationships;
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS,
                       "view > toggle retained logic relationships");
    }
}

void ProjectView::onViewToggleHideCompleted(wxCommandEvent&)
{
    MenuLog const log("View > Toggle Hide Completed Activities");
    if (auto const layout = activeLayout()) {
        layout->setWorkRemaining(!layout->workRemaining());
        layout->setModified(true);
        // Hiding activities changes the rows, so UH_REORGANIZE is needed; without it, and with no
        // reschedule in the same update, applyUpdate would paint the old rows again. That step
        // also sets m_reorganizeOnLayoutSwitch, so a later layout switch organises again under the
        // changed setting.
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                       "view > toggle hide completed activities");
    }
}

void ProjectView::onViewToggleHideNonCritical(wxCommandEvent&)
{
    MenuLog const log("View > Toggle Hide Non-Critical Activities");
    if (auto const layout = activeLayout()) {
        layout->setShowOnlyCritical(!layout->showOnlyCritical());
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                       "view > toggle hide non-critical activities");
    }
}

void ProjectView::onViewUpdateNet(wxCommandEvent& event)
{
    MenuLog const log("View > Update Net");
    // The state comes from the event and is not inverted here, so the same state arriving twice
    // leaves the setting as it is.
    setShowDataDate(event.IsChecked());
    updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS, "view > update net");
}

void ProjectView::onViewActivityCodes(wxCommandEvent&)
{
    MenuLog const log("View > Activity Codes");
    toggleDockPane(pane_code_selector);
}

void ProjectView::onViewPredecessors(wxCommandEvent&)
{
    MenuLog const log("View > Predecessors");
    toggleDockPane(pane_predecessors);
}

void ProjectView::onViewSuccessors(wxCommandEvent&)
{
    MenuLog const log("View > Successors");
    toggleDockPane(pane_successors);
}

void ProjectView::onViewResources(wxCommandEvent&)
{
    MenuLog const log("View > Resources");
    toggleDockPane(pane_resources);
}

void ProjectView::onViewResourceGraph(wxCommandEvent& event)
{
    MenuLog const log("View > Resource Graph");
    // The event is passed on whole, so the menu item and the tool share one handler and differ
    // only in the log lines.
    onResourceUtilizationToggle(event);
}

void ProjectView::onViewUserDefinedFields(wxCommandEvent&)
{
    MenuLog const log("View > User Defined Fields");
    toggleDockPane(pane_user_defined);
}

void ProjectView::onViewShowStartNodeDate(wxCommandEvent&)
{
    MenuLog const log("View > Show Start Node Date");
    showNodeDates(true);
    // Sent even when showNodeDates changed nothing, for example after a cancelled dialog.
    // UH_REFRESH_VISUAL alone lies within kRepaintOnly, so OnUpdate never adds a reschedule to it.
    updateAllViews(UH_REFRESH_VISUAL, "view > show start nodes date");
}

void ProjectView::onViewShowFinishNodeDate(wxCommandEvent&)
{
    MenuLog const log("View > Show Finish Node Date");
    showNodeDates(false);
    updateAllViews(UH_REFRESH_VISUAL, "view show finish nodes date");
}

// Shows or hides the start dates (true) or finish dates (false) beside the nodes. The context
// activity's present state decides for all targets: if its date is hidden, the dialog's options go
// to each target, otherwise each target's date is hidden. With three activities selected and only
// the context one hidden, all three end up shown with the new options.
void ProjectView::showNodeDates(bool start)
{
    auto const layout = activeLayout();
    if (!layout || m_contextActivity == nullptr)
        return;
    std::vector<Activity const*> targets{m_contextActivity};
    // The selection is used only when the context activity belongs to it; a context activity
    // outside the selection is changed alone.
    if (m_selection && m_selection->members().count(m_contextActivity) != 0)
        targets = selectedActivities();
    wxString const& contextId = m_contextActivity->getId();
    NodeDateOptions const current =
        start ? layout->getNetworkStartNodeDate(contextId) : layout->getNetworkFinishNodeDate(contextId);
    if (current == HiddenNodeDate) {
        NodeDateOptionsDialog dialog(m_frame, start ? _("Start Node Date Options") : _("Finish Node Date Options"));
        // Nothing has been written yet, so cancelling leaves every target as it was.
        if (dialog.ShowModal() != wxID_OK)
            return;
        // The layout the dialog left active.
        auto const active = activeLayout();
        if (!active)
            return;
        for (Activity const* activity : targets) {
            if (start)
                active->showNetworkStartNodeDate(activity->getId(), dialog.options());
            else
                active->showNetworkFinishNodeDate(activity->getId(), dialog.options());
        }
        return;
    }
    for (Activity const* activity : targets) {
        if (start)
            layout->hideNetworkStartNodeDate(activity->getId());
        else
            layout->hideNetworkFinishNodeDate(activity->getId());
    }
}

namespace {

// The activities in the order the view shows them; those it does not show follow in the schedule's order.
std::vector<Activity const*> inDisplayOrder(std::vector<Activity const*> activities,
                                            std::vector<Activity const*> const& shown, ActivityManager const& manager)
{
    // emplace keeps the first entry for a key, so an activity that is listed in several rows
    // counts at its topmost one.
    std::unordered_map<Activity const*, std::size_t> row;
    for (std::size_t position = 0; position < shown.size(); ++position)
        row.emplace(shown[position], position);
    // An activity without a row gets the largest size_t, which sorts it behind every real row.
    auto const rowOf = [&row](Activity const* activity) {
        auto const found = row.find(activity);
        return found != row.end() ? found->second : std::size_t(SIZE_MAX);
    };
    std::stable_sort(activities.begin(), activities.end(), [&](Activity const* a, Activity const* b) {
        std::size_t const rowA = rowOf(a);
        std::size_t const rowB = rowOf(b);
        // With C and A shown in that order and A, B, C, D given, the rows are 1, none, 0, none: C
        // and A come first, then B and D tie and are ordered by findActivity.
        if (rowA != rowB)
            return rowA < rowB;
        return manager.findActivity(a) < manager.findActivity(b);
    });
    return activities;
}

} // namespace

void ProjectView::onViewHideOtherPaths(wxCommandEvent&)
{
    MenuLog const log("View > Hide Other Paths");
    auto const layout = activeLayout();
    Storepoint* const storepoint = activeStorepoint();
    ProjectDocument* const document = projectDocument();
    // This check has to precede getOrganization, which dereferences the document and its project
    // manager without testing them.
    if (!layout || storepoint == nullptr || document == nullptr || document->PM() == nullptr)
        return;
    ActivityManager const& manager = *storepoint->activityManager();
    // Used only for ordering: an activity on a path that is not shown now still gets its
    // criterion, after the shown ones.
    std::vector<Activity const*> const shown = getOrganization().getOrganizedActivities();
    // Display order, so that the name and the saved criteria do not depend on where activities sit in memory.
    std::unordered_set<Activity const*> onPaths;
    wxString name;
    for (Activity const* activity : inDisplayOrder(selectedActivities(), shown, manager)) {
        std::unordered_set<Activity const*> const path = manager.getPathActivities(activity);
        // A set, so an activity on the paths of several selected ones yields a single criterion.
        onPaths.insert(path.begin(), path.end());
        name << activity->getId() << " ";
    }
    // Selecting A10 above B20 gives "A10 B20 Path". The name is the key for the library lookup
    // below, so the same selection in the same display order finds its earlier filter; with
    // nothing selected it is just "Path".
    name << "Path";
    ActivityFilter filter(name, false);
    for (Activity const* activity :
         inDisplayOrder(std::vector<Activity const*>(onPaths.begin(), onPaths.end()), shown, manager)) {
        // One equality test per activity, by ID. The filter is thus a fixed list taken now and
        // does not follow later changes of the links.
        StringCriteria const criteria("ID", "Is Equal To", activity->getId(), " ");
        filter.addCriteria(&criteria);
    }
    // A filter left by an earlier run under this name gives way: the library and the layout show one path.
    ProjectManager* const project = document->PM();
    std::vector<ActivityFilter> library;
    // Fills a local list; a replacement made in it reaches the project only through
    // setActivityFilters.
    project->getActivityFilters(library);
    auto const same = std::find_if(library.begin(), library.end(),
                                   [&name](ActivityFilter const& existing) { return existing.getName() == name; });
    if (same != library.end()) {
        *same = filter;
        project->setActivityFilters(library);
    } else {
        project->addFilter(filter);
    }
    // Starts from a new object and not from the layout's present filters, so those are not carried
    // over.
    AppliedFilters applied(project);
    applied.setMode(AppliedFilters::Show);
    applied.addFilter(FilterOption(filter, true, FilterOption::Include));
    layout->setAppliedFilters(applied);
    modify(true);
    // applyUpdate reorganises before it scrolls, so the focused activity is looked up among the
    // rows left by the new filter.
    updateAllViews(UH_REFRESH_ALL | UH_SCROLL_TO_SELECTION | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                   "hiding other paths");
}

// The numbers must match the identifiers of the menu's items, since nothing else ties an item to
// its handler. wxWidgets tries handlers bound at run time before the static event table, and later
// bindings before earlier ones, so a second binding of an identifier would take precedence over
// the one made here.
void ProjectView::bindViewMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onViewUpdateNet, this, 1066);
    Bind(wxEVT_MENU, &ProjectView::onViewPredecessors, this, 1069);
    Bind(wxEVT_MENU, &ProjectView::onViewSuccessors, this, 1070);
    Bind(wxEVT_MENU, &ProjectView::onViewResources, this, 1071);
    // Ahead of the tool's own entry in the event table: the menu item logs its lines.
    Bind(wxEVT_MENU, &ProjectView::onViewResourceGraph, this, ID_VIEW_RESOURCE_GRAPH);
    Bind(wxEVT_MENU, &ProjectView::onViewUserDefinedFields, this, 1075);
    Bind(wxEVT_MENU, &ProjectView::onViewShowStartNodeDate, this, 1076);
    Bind(wxEVT_MENU, &ProjectView::onViewShowFinishNodeDate, this, 1077);
    Bind(wxEVT_MENU, &ProjectView::onViewHideOtherPaths, this, 1083);
    Bind(wxEVT_MENU, &ProjectView::onViewActivityCodes, this, 1084);
}
