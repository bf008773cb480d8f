// Pushing the state of the project into the view: the active layout into the windows, switches of the
// active layout and storepoint into the selection, the selection into the panes and menus, the update mode
// into the Schedule menu and the counts into the status bar.

#include <algorithm>

#include <glog/logging.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/shell.h"
#include "editing/editactivity.h"
#include "layout/activityfilter.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activitycodeselector.h"
#include "editing/edituserdefinedfields.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/copycolumns.h"
#include "view/customchildframe.h"
#include "view/loosetextedit.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/schedulevisualizer.h"

namespace {

// Brings windows, menus, panes and status bar into line with the active layout, storepoint and
// selection. A layout switch subscribes to that layout's storepoint switches; either kind of
// switch first finishes work on the schedule shown, then makes a new selection and follows its
// activity manager for removals and reloads. Those subscriptions clear the plain activity pointers
// the view keeps before they can dangle. Selection changes go separately to the panes and menus,
// behind a flag that stops them from re-entering.
void enableSyncItem(wxMenu* menu, int id, bool enable)
{
    if (menu != nullptr && menu->FindItem(id) != nullptr)
        menu->Enable(id, enable);
}

} // namespace

wxString active_layout_text(wxString const& layoutName, ViewLayout view)
{
    // The names the View menu gives the two views.
    return layoutName + (view == NETWORK_VIEW ? " (Network Diagram)" : " (Barchart)");
}

// With 3 of 10 shown, sort key Start and filters A and B, this gives "3 of 10 activities visible
// (sorted by Start, filtered by A, B)". Without filters the sort part closes its own parenthesis;
// with neither part the text ends at "visible". The noun follows the total, so a total of 1 reads
// "1 of 1 activity visible".
wxString visible_activities_text(std::size_t shown, std::size_t total, wxString const& sortLabel,
                                 std::vector<wxString> const& filterNames)
{
    wxString sortPart;
    if (!sortLabel.empty())
        sortPart = " (sorted by " + sortLabel + (filterNames.empty() ? ")" : "");
    wxString filterPart;
    if (!filterNames.empty()) {
        // Without a sort key the filters open the parenthesis themselves.
        filterPart = sortLabel.empty() ? " (filtered by " : ", filtered by ";
        for (std::size_t i = 0; i < filterNames.size(); ++i)
            filterPart += (i == 0 ? "" : ", ") + filterNames[i];
        filterPart += ")";
    }
    // The casts make the arguments match %lu and %u, since the width of size_t differs between
    // platforms.
    return wxString::Format("%lu of %u %s visible%s%s", static_cast<unsigned long>(shown),
                            static_cast<unsigned>(total), total == 1 ? "activity" : "activities", sortPart,
                            filterPart);
}

void ProjectView::setStatusText(wxString const& text, int field)
{
    if (wxStatusBar* const bar = m_statusBar.get()) {
        // wxWidgets asserts on a field number the bar does not have, so text for such a field is
        // dropped.
        if (field < bar->GetFieldsCount())
            bar->SetStatusText(text, field);
    }
}

void ProjectView::updateActiveLayoutStatusBarText()
{
    if (auto const layout = activeLayout())
        setStatusText(active_layout_text(layout->name(), layout->currentView), 0);
}

void ProjectView::updateActiveStorepointStatusBarText()
{
    if (Storepoint* const storepoint = activeStorepoint())
        setStatusText(storepoint->name(), 1);
}

// Without an active layout or storepoint the field keeps its last text, as the other two fields
// do.
void ProjectView::updateFiltersStatusBarText()
{
    auto const layout = activeLayout();
    Storepoint* const storepoint = activeStorepoint();
    if (!layout || storepoint == nullptr)
        return;
    wxString sortLabel;
    // Only the last entry of sortColumns is named, even when the layout sorts by several. The
    // entry may hold no column, hence the second test.
    if (!layout->sortColumns.empty() && layout->sortColumns.back().column)
        sortLabel = layout->sortColumns.back().column->defaultLabel();
    std::vector<FilterOption> filters;
    layout->getAppliedFilters().getFilters(filters);
    std::vector<wxString> names;
    names.reserve(filters.size());
    for (FilterOption const& option : filters)
        names.push_back(option.filter.getName());
    setStatusText(visible_activities_text(getOrganization().shownActivityCount(),
                                          storepoint->activityManager()->activityCount(), sortLabel, names),
                  2);
}

void ProjectView::refreshStatusBarTexts()
{
    updateFiltersStatusBarText();
    updateActiveLayoutStatusBarText();
    updateActiveStorepointStatusBarText();
}

// Runs for the first showing of a layout and for later changes. The first pass restores the
// remembered scrolling and zoom of both views and sends its own update; later passes send theirs
// near the end, once the windows are rearranged. The result is true on every path. Without a
// layout the first pass is not used up, so the remembered values are still restored later.
bool ProjectView::updateLayout()
{
    auto const layout = activeLayout();
    if (!layout)
        return true;
    if (m_firstLayoutUpdate) {
        for (ViewLayout kind : {BAR_CHART_VIEW, NETWORK_VIEW}) {
            auto const& remembered =
                kind == BAR_CHART_VIEW ? layout->rememberedBarChartView : layout->rememberedNetworkView;
            if (!remembered)
                continue;
            if (m_visualWindow != nullptr) {
                // The scroll units are unsigned: a remembered -5 would wrap to a huge offset, so
                // negative values become 0.
                m_visualWindow->setScrollUnitsHoriz(static_cast<unsigned>(std::max(0, remembered->horizontalScroll)), kind);
                m_visualWindow->setScrollUnitsVert(static_cast<unsigned>(std::max(0, remembered->verticalScroll)), kind);
            }
            // A remembered scale of 0 or less is not applied, but the zoom level below is restored
            // all the same.
            if (m_visualizer != nullptr && remembered->deviceUnitsPerBaseUnit > 0)
                m_visualizer->setDeviceUnitsPerBaseUnit(remembered->deviceUnitsPerBaseUnit, kind, true);
            layout->setZoomLevel(remembered->zoom, kind);
        }
        // The document that made this view reorganises with the update it sends once the view is made (an
        // open, an import, a new project): organising here as well would build the same rows twice.
        updateAllViews(UH_SYNC_SCROLLBARS | UH_SYNC_SELECTION | UH_REFRESH_ALL, "update layout");
    }

    showResourceUtilizationGraph(layout->resourceGraphShown);
    // A sash position of 0 means none is set yet. The graph then starts at the column width plus
    // one, the value the bar chart branch below gives the splitter: columns 300 wide give 301.
    if (m_resourceGraphPane != nullptr) {
        if (layout->currentView == NETWORK_VIEW)
            m_resourceGraphPane->switchToNetworkMode();
        else
            m_resourceGraphPane->switchToBarchartMode(m_sashPosition > 0 ? m_sashPosition
                                                                         : layout->columns()->getWidth() + 1);
        m_resourceGraphPane->refreshGraph();
    }

    if (layout->currentView == BAR_CHART_VIEW) {
        destroyDirectVisualTextBox();
        m_networkEditMode = true;
        clearSelectedObjects();
        // The texts belong to the network diagram: their editor goes with it, the edit of the text it showed a
        // step of its own.
        if (m_looseTextEditor != nullptr && isDockPaneShown(pane_loose_text)) {
            m_looseTextEditor->syncFromData();
            showLooseTextEditor(false);
        }
        int const width = layout->columns()->getWidth();
        // Keeps the sash from standing beyond the columns. With columns 300 wide, 0 and 450 both
        // become 301, while 200 stays as it is.
        if (m_sashPosition == 0 || m_sashPosition > width + 1)
            m_sashPosition = width + 1;
        // An unsplit splitter means the list is not showing, as after the network view. The old
        // panel is destroyed, so the new one must be created before SplitVertically uses
        // m_listPanel again.
        if (m_barSplitter != nullptr && !m_barSplitter->IsSplit()) {
            if (m_listPanel != nullptr)
                m_listPanel->Destroy();
            createListControlWindow();
            m_barSplitter->SplitVertically(m_listPanel, m_chartPanel, m_sashPosition);
            m_barSplitter->Refresh();
        }
        if (m_chartSizer != nullptr && m_networkLineWindow != nullptr) {
            m_chartSizer->Hide(m_networkLineWindow);
            m_chartSizer->Layout();
        }
        enableSyncItem(m_insertMenu, ID_INSERT_TEXT, false);
        enableSyncItem(m_insertMenu, ID_INSERT_IMAGE, false);
    } else if (layout->currentView == NETWORK_VIEW) {
        if (m_barSplitter != nullptr) {
            // Split first if need be, so that there is a sash to read and a list panel for Unsplit
            // to take out.
            if (!m_barSplitter->IsSplit())
                m_barSplitter->SplitVertically(m_listPanel, m_chartPanel, m_sashPosition);
            // Read before Unsplit, so that a sash the user dragged comes back with the bar chart.
            // A position of 0 stays 0, and the bar chart branch then works it out from the
            // columns.
            if (m_sashPosition != 0)
                m_sashPosition = m_barSplitter->GetSashPosition();
            // Unsplit only hides the panel. It lives on until the bar chart branch destroys and
            // replaces it.
            m_barSplitter->Unsplit(m_listPanel);
            m_barSplitter->Refresh();
        }
        if (m_chartSizer != nullptr && m_networkLineWindow != nullptr) {
            m_chartSizer->Show(m_networkLineWindow);
            m_chartSizer->Layout();
        }
        enableSyncItem(m_insertMenu, ID_INSERT_TEXT, true);
        enableSyncItem(m_insertMenu, ID_INSERT_IMAGE, true);
    }

    // The first pass has already sent an update above, so only later passes send this one. The
    // flag must be cleared after this test, or the first pass would send both.
    if (!m_firstLayoutUpdate) {
        updateAllViews(UH_SYNC_SCROLLBARS | UH_SWITCH_LAYOUT | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                       "update layout no creation");
    }
    m_firstLayoutUpdate = false;
    if (m_visualWindow != nullptr)
        m_visualWindow->syncScrolling(true);
    // The resource graph stands beside its list in the bar chart and above it in the network view: the height
    // its list keeps below the chart changes with the view.
    fitPanesToDisplay();
    keepWindowMinimumOnDisplay();
    updateActiveLayoutStatusBarText();
    if (ApplicationShell* const shell = applicationShell())
        shell->syncInterface(this);
    return true;
}

// Dropping the old connection keeps storepoint switches in the layout left behind from reaching
// this view. The new selection has to exist before followActiveSchedule, which finds the activity
// manager through it.
void ProjectView::handleActiveLayoutSwitch(std::shared_ptr<LayoutData> const& layout)
{
    leaveShownSchedule();
    m_storepointConnection.disconnect();
    if (!layout)
        return;
    m_storepointConnection = layout->subscribeActiveStorepointSwitched(
        [this](std::shared_ptr<Storepoint> const& storepoint) { handleActiveStorepointSwitch(storepoint); });
    Storepoint* const storepoint = layout->SP();
    m_selection = std::make_shared<ActivitySelection>(storepoint != nullptr ? storepoint->activityManager() : nullptr);
    followActiveSchedule();
}

// Both switch handlers call this first, while m_selection still belongs to the schedule being
// left.
void ProjectView::leaveShownSchedule()
{
    // The checker's findings, the in-place box and the text editor's tracking belong to the schedule and
    // layout that were shown.
    destroyDirectVisualTextBox();
    if (m_cpmCheckerRunning)
        stopCPMChecker();
    if (m_looseTextEditor != nullptr)
        m_looseTextEditor->syncFromData();
}

// The layout stays the same here, so its subscription is kept and only the selection and the
// schedule's own subscriptions are renewed.
void ProjectView::handleActiveStorepointSwitch(std::shared_ptr<Storepoint> const& storepoint)
{
    leaveShownSchedule();
    m_selection = std::make_shared<ActivitySelection>(storepoint ? storepoint->activityManager() : nullptr);
    followActiveSchedule();
}

// Clears whatever points into the previous schedule before it subscribes to the new one. This
// happens even when there is no new manager, so no old pointer survives a switch to nothing.
void ProjectView::followActiveSchedule()
{
    m_scheduleReload.disconnect();
    m_scheduleRemoved.disconnect();
    m_spellCheckActivity = nullptr;
    m_contextActivity = nullptr;
    forgetChartPointers();
    // Each storepoint has its own library of fields.
    if (m_udfPanel != nullptr)
        m_udfPanel->syncUserDefinedFields();
    std::shared_ptr<ActivityManager> const manager = m_selection ? m_selection->source().lock() : nullptr;
    if (!manager)
        return;
    m_scheduleRemoved = manager->subscribeToRemovedMany(
        [this](RemovedActivities const& activities) { forgetActivities(activities); });
    // The manager is captured weakly: a shared pointer held by its own subscription could keep it
    // alive for as long as the connection lasts.
    m_scheduleReload = manager->subscribeToReload([this, weak = std::weak_ptr<ActivityManager>(manager)] {
        std::shared_ptr<ActivityManager> const schedule = weak.lock();
        // A reload does not say which activities went, so the spell check's activity is looked up
        // and kept if it is still there. The context activity and the chart pointers are dropped
        // without a lookup.
        if (m_spellCheckActivity != nullptr &&
            (!schedule || schedule->findActivity(m_spellCheckActivity) == schedule->activitiesEnd()))
            forgetActivity(m_spellCheckActivity);
        if (schedule)
            forgetMissingCheckerFindings(*schedule);
        m_contextActivity = nullptr;
        forgetChartPointers();
    });
}

// The pointer is passed by value, so the reload handler can pass m_spellCheckActivity itself:
// clearing the member leaves the argument intact for the comparisons that follow.
void ProjectView::forgetActivity(Activity const* activity)
{
    if (activity == m_spellCheckActivity)
        m_spellCheckActivity = nullptr;
    forgetCheckerFinding(activity);
    if (activity == m_contextActivity)
        m_contextActivity = nullptr;
    forgetChartPointers();
}

void ProjectView::forgetActivities(RemovedActivities const& activities)
{
    if (activities.size() == 1) {
        forgetActivity(activities.activities().front());
        return;
    }
    // One look at each pointer the view keeps, not one pass per deleted activity.
    if (m_spellCheckActivity != nullptr && activities.contains(m_spellCheckActivity))
        m_spellCheckActivity = nullptr;
    forgetCheckerFindings(activities);
    if (m_contextActivity != nullptr && activities.contains(m_contextActivity))
        m_contextActivity = nullptr;
    forgetChartPointers();
}

// Passes the selection on to the code selector, panes and menus. Linking and unlinking need at
// least two activities, inserting a related one exactly one, and deleting at least one.
void ProjectView::syncActivitySelection()
{
    // A pane brought up to date below may cause another selection sync. The nested call returns at
    // once instead of starting the whole round again.
    if (m_syncingSelection)
        return;
    m_syncingSelection = true;
    if (m_codeSelector != nullptr)
        m_codeSelector->setData();
    std::size_t const count = m_selection ? m_selection->activityCount() : 0;
    bool const barChart = getLayoutStyle() == BAR_CHART_VIEW;
    // Fill Cell needs two or more activities in the bar chart. With that many in the network view
    // the item keeps its earlier state.
    if (count < 2)
        enableSyncItem(m_editMenu, ID_FILL_CELL, false);
    else if (barChart)
        enableSyncItem(m_editMenu, ID_FILL_CELL, true);
    // A count of 1 or more implies that m_selection exists, so it is used below without a test.
    if (count >= 1 && barChart) {
        enableSyncItem(m_editMenu, ID_COPY_CELLS_TO, true);
        if (auto const layout = activeLayout())
            m_copyColumns = update_copy_columns(m_copyCellsToMenu, *layout, m_selection->m_focusedColumn, m_copyColumns);
    } else if (count == 0) {
        enableSyncItem(m_editMenu, ID_COPY_CELLS_TO, false);
    }
    enableSyncItem(m_editMenu, ID_LINK_SELECTION, count >= 2);
    if (m_udfPanel != nullptr)
        m_udfPanel->syncActivitySelection();
    syncRelationshipPanes();
    syncResourcePanes(*this);
    enableSyncItem(m_editMenu, ID_UNLINK_SELECTION, count >= 2);
    enableSyncItem(m_insertMenu, ID_INSERT_RELATED, count == 1);
    enableSyncItem(m_editMenu, ID_EDIT_DELETE, count >= 1);
    if (m_editActivity != nullptr) {
        m_editActivity->setToSelection();
        // Its fields, on the screen now and showing the selection, may need more height than the pane was
        // given when the window first took its size.
        if (editorPaneNeedsRefit())
            fitPanesToFrame();
    }
    // Cleared by hand: a return added anywhere above, after the flag is set, would leave selection
    // syncing switched off for good.
    m_syncingSelection = false;
}

// Without an active layout the previous list is returned unchanged. The reference is to a member
// that a later refresh or selection sync assigns again, so a caller that needs the list for longer
// must copy it.
std::vector<std::shared_ptr<ColumnLayout>> const& ProjectView::refreshCopyColumns()
{
    if (auto const layout = activeLayout())
        m_copyColumns = update_copy_columns(m_copyCellsToMenu, *layout,
                                            m_selection ? m_selection->m_focusedColumn : nullptr, m_copyColumns);
    return m_copyColumns;
}

// An update can be begun only while none is running, and ended or cancelled only while one is.
// switchToDesignGUI sets the same four items the other way round, so an item added here belongs
// there too.
void ProjectView::switchToUpdateGUI()
{
    enableSyncItem(m_scheduleMenu, ID_BEGIN_UPDATE, false);
    enableSyncItem(m_scheduleMenu, ID_UPDATE_ON_SCHEDULE, false);
    enableSyncItem(m_scheduleMenu, ID_END_UPDATE, true);
    enableSyncItem(m_scheduleMenu, ID_CANCEL_UPDATE, true);
}

// Cancel Update calls this itself when the update began before the project was opened, as no Begin
// Update command is undone in that case.
void ProjectView::switchToDesignGUI()
{
    enableSyncItem(m_scheduleMenu, ID_BEGIN_UPDATE, true);
    enableSyncItem(m_scheduleMenu, ID_UPDATE_ON_SCHEDULE, true);
    enableSyncItem(m_scheduleMenu, ID_END_UPDATE, false);
    enableSyncItem(m_scheduleMenu, ID_CANCEL_UPDATE, false);
}
