// The small commands of the view: zoom, the network diagram's modes, the relationship context commands, the
// Debug menu, and the operations other parts of the view call to clear selections and release the mouse.

#include <cmath>

#include <glog/logging.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "commands/relationshipdeletecommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/shell.h"
#include "exchange/dot.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/timescale.h"

// Carries out the view's small commands, most of them changing view or layout state and then
// asking for a redraw. Zooming in or out takes the line height from here, rounds the new zoom to
// whole units of it, and hands the result to zoomTo, which applies it and refreshes the dependent
// windows in order. Network mode changes pass through one setter that also clears the selection.
// Deleting a relationship goes through the command processor, using the relationship that the
// context menu stored earlier. Objects that may be absent, such as the layout, shell or toolbar,
// are mostly tested first, and the command then does nothing.
double ProjectView::zoomStepHeight() const
{
    auto const layout = activeLayout();
    if (getLayoutStyle() != BAR_CHART_VIEW)
        return layout ? layout->getNetworkLineHeight() : 0.0;
    return projectDocument()->PM()->barOrganization().getVerticalLineHeight(-1);
}

void ProjectView::zoomTo(double zoom, wxString const& reason)
{
    auto const layout = activeLayout();
    if (!layout)
        return;
    // The zoom must be stored before anything below runs, since the resize, the sash and the
    // redraws are all meant to follow the new level.
    layout->setZoomLevel(zoom, CURRENT_VIEW);
    // The timescale's height follows the zoom, in both directions, so that its labels never outgrow the strip.
    if (m_timescaleWindow != nullptr) {
        // The window's size has not changed, so no size event would come by itself. This one
        // carries the current size and is handled at once, before the sash is recalculated.
        wxSizeEvent size(m_timescaleWindow->GetSize(), m_timescaleWindow->GetId());
        size.SetEventObject(m_timescaleWindow);
        m_timescaleWindow->GetEventHandler()->ProcessEvent(size);
    }
    // The splitter matters only in the bar chart; in the network view its sash is left alone.
    if (getLayoutStyle() == BAR_CHART_VIEW && m_barSplitter != nullptr)
        m_barSplitter->recalculateSashPosition();
    updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS, reason);
    layout->markViewMoved();
    refreshWindow(m_networkLineWindow);
    destroyDirectVisualTextBox();
}

void ProjectView::onZoomIn(wxCommandEvent&)
{
    auto const layout = activeLayout();
    // Zero means there is no usable height. Writing the test as !(unit > 0) also turns away NaN,
    // so the division below is sound.
    double const unit = zoomStepHeight();
    if (!layout || !(unit > 0))
        return;
    // Rounding makes the zoomed line height a whole number. With a height of 18 and zoom 1.0, 1.1
    // * 18 = 19.8 rounds to 20, giving 20 / 18, about 1.11.
    zoomTo(std::round((layout->getRealZoomLevel(CURRENT_VIEW) + 0.1) * unit) / unit, "zoom in");
}

void ProjectView::onZoomOut(wxCommandEvent&)
{
    auto const layout = activeLayout();
    double const unit = zoomStepHeight();
    if (!layout || !(unit > 0))
        return;
    // The same rounding with a step down: height 18 and zoom 1.0 give 16.2, rounded to 16, so
    // about 0.89. From 20 / 18 the step gives 18.2, rounded to 18, which is exactly 1.0 again.
    zoomTo(std::round((layout->getRealZoomLevel(CURRENT_VIEW) - 0.1) * unit) / unit, "zoom out");
}

void ProjectView::onZoomActual(wxCommandEvent&)
{
    zoomTo(1.0, "zoom in");
}

// The drawing kind is stored only when entering a drawing mode, so switching to edit mode keeps
// the last one. Both paths drop the current selection.
void ProjectView::setNetworkMode(bool edit, int kind)
{
    m_networkEditMode = edit;
    if (!edit)
        m_drawingKind = kind;
    clearSelectedObjects();
}

void ProjectView::onNetworkEditMode(wxCommandEvent&)
{
    setNetworkMode(true, m_drawingKind);
}

void ProjectView::onNetworkDrawingMode_Activity(wxCommandEvent&)
{
    setNetworkMode(false, 1);
}

void ProjectView::onNetworkDrawingMode_Text(wxCommandEvent&)
{
    setNetworkMode(false, 2);
}

void ProjectView::onNetworkDrawingMode_Image(wxCommandEvent&)
{
    setNetworkMode(false, 3);
}

// The chart's context menus offer no constraint or relationship-adding items; these identifiers do nothing.
void ProjectView::onContextEditContraint(wxCommandEvent&) {}
void ProjectView::onContextRemoveContraint(wxCommandEvent&) {}
void ProjectView::onContextAddContraint(wxCommandEvent&) {}
void ProjectView::onContextAddPred(wxCommandEvent&) {}
void ProjectView::onContextAddSucc(wxCommandEvent&) {}

void ProjectView::onContextDeleteRelationship(wxCommandEvent&)
{
    // A relationship lacking either end means that no menu has stored a target, so there is
    // nothing to delete.
    if (m_contextRelationship.getPredecessor() == nullptr || m_contextRelationship.getSuccessor() == nullptr)
        return;
    // The processor takes ownership of the command; passing true keeps it in the history so that
    // it can be undone.
    if (wxCommandProcessor* const processor = projectDocument()->GetCommandProcessor())
        processor->Submit(new RelationshipDeleteCommand({m_contextRelationship}, this), true);
}

void ProjectView::onDebugForceCrash(wxCommandEvent&)
{
    if (ApplicationShell* const shell = applicationShell())
        shell->forceCrash();
}

void ProjectView::onDebugToggleFps(wxCommandEvent&)
{
    m_showFps = !m_showFps;
}

void ProjectView::onDebugShowLog(wxCommandEvent&)
{
    if (ApplicationShell* const shell = applicationShell())
        shell->showLog();
}

void ProjectView::onDebugToggleAutosave(wxCommandEvent&)
{
    if (ApplicationShell* const shell = applicationShell())
        shell->setAutoSaveEnabled(!shell->autoSaveEnabled());
}

void ProjectView::onDebugClearFileHistory(wxCommandEvent&)
{
    ApplicationShell* const shell = applicationShell();
    wxDocManager* const manager = shell != nullptr ? shell->documentManager() : nullptr;
    wxFileHistory* const history = manager != nullptr ? manager->GetFileHistory() : nullptr;
    if (history == nullptr)
        return;
    // Goes from last to first, because removing an entry shifts those after it. The index is
    // signed so that the loop can end below zero; with two entries it visits 1, then 0.
    for (int index = static_cast<int>(history->GetCount()) - 1; index >= 0; --index)
        history->RemoveFileFromHistory(static_cast<size_t>(index));
}

void ProjectView::onDebugExportDot(wxCommandEvent&)
{
    ApplicationShell* const shell = applicationShell();
    wxFileDialog dialog(shell != nullptr ? shell->mainWindow() : nullptr, "Export DOT File...", wxEmptyString,
                        wxEmptyString, "DOT Files|*.gv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    // Cancelling leaves before the storepoint is looked up, and nothing is written.
    if (dialog.ShowModal() != wxID_OK)
        return;
    Storepoint* const storepoint = activeStorepoint();
    if (storepoint == nullptr)
        return;
    // A name typed without an extension gets "gv", matching the dialog's filter.
    wxString const path = addExtensionIfMissing(dialog.GetPath(), "gv");
    qvlexp::exportDotFile(*storepoint->activityManager(), boost::filesystem::path(path.utf8_string()));
}

void ProjectView::toggleTool(int id, bool state)
{
    // The toolbar may lack this tool, so it is looked up first. ToggleTool changes only the
    // button's look and sends no command event, so the tool's handler does not run.
    if (m_toolBar != nullptr && m_toolBar->FindById(id) != nullptr)
        m_toolBar->ToggleTool(id, state);
}

void ProjectView::enableTool(int id, bool enable)
{
    if (m_toolBar != nullptr && m_toolBar->FindById(id) != nullptr)
        m_toolBar->EnableTool(id, enable);
}

bool ProjectView::inNetworkDrawingMode() const
{
    // The edit flag keeps its value while the bar chart is shown, so the layout style is tested
    // too; in the bar chart this and inNetworkEditMode are both false.
    return getLayoutStyle() == NETWORK_VIEW && !m_networkEditMode;
}

bool ProjectView::inNetworkEditMode() const
{
    return getLayoutStyle() == NETWORK_VIEW && m_networkEditMode;
}

bool ProjectView::clearMouseCapture()
{
    // The casts give the four window types one common base for the list. HasCapture is tested
    // because wxWidgets asserts when a window releases a mouse it has not captured.
    for (wxWindow* window : {static_cast<wxWindow*>(m_listHeader), static_cast<wxWindow*>(m_listView),
                             static_cast<wxWindow*>(m_timescaleWindow), static_cast<wxWindow*>(m_visualWindow)}) {
        if (window != nullptr && window->HasCapture())
            window->ReleaseMouse();
    }
    return true;
}

bool ProjectView::getShowDataDate() const
{
    // Without a layout the data date counts as not shown.
    auto const layout = activeLayout();
    return layout && layout->sightlineSettings().dataDateShown;
}

void ProjectView::setShowDataDate(bool show)
{
    auto const layout = activeLayout();
    if (!layout)
        return;
    // Changes one field in a copy and writes the whole set back, so the other sightline settings
    // keep their values.
    SightlineSettings settings = layout->sightlineSettings();
    settings.dataDateShown = show;
    layout->setSightlineSettings(settings);
}

void ProjectView::clearSelectedObjects()
{
    // -1 marks no loose text or image, and a missing selection object counts as empty. Leaving
    // early spares a redraw when there is nothing to clear.
    bool const nothingSelected =
        m_selectedLooseText == -1 && m_selectedLooseImage == -1 && (!m_selection || m_selection->empty());
    if (nothingSelected)
        return;
    m_selectedLooseText = -1;
    m_selectedLooseImage = -1;
    // Delete has no target once everything is cleared; the item is looked up first because the
    // menu may not hold it.
    if (m_editMenu != nullptr && m_editMenu->FindItem(ID_EDIT_DELETE) != nullptr)
        m_editMenu->Enable(ID_EDIT_DELETE, false);
    if (m_selection)
        m_selection->clear();
    updateAllViews(UH_REFRESH_VISUAL, "clear selected objects");
}

void ProjectView::onMisspelledWord(wxString const&)
{
    // The word itself is not used; the activity being checked tells which row to show. It becomes
    // the only one selected, replacing what the user had.
    Activity const* const activity = m_spellCheckActivity;
    if (activity == nullptr || !m_selection)
        return;
    scrollToActivity(activity, false);
    m_selection->clear();
    m_selection->insert(activity);
    syncActivitySelection();
    updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS, "misspelled word");
    // A spell-check run gathers its updates until it ends; the user must still see the activity asked about.
    if (updatesFrozen()) {
        refreshWindow(m_visualWindow);
        refreshWindow(m_listView);
    }
}
