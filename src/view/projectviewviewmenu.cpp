// The View menu's handlers that change how the active layout shows the project: the chart kind, which
// relationships are drawn and which activities are hidden. They change the layout directly, not through an
// undoable command; the layout's changed flag makes closing ask to save.

#include <glog/logging.h>

#include "document/shell.h"
#include "layout/layout.h"
#include "view/projectview.h"

namespace {

// The menu handlers' log lines: "Entering View > Barchart" on the way in, "Leaving ..." on the way out.
class MenuLog {
public:
    MenuLog(char const* item, char const* leaving = nullptr) : m_item(leaving != nullptr ? leaving : item)
    {
        LOG(INFO) << "Entering View > " << item;
    }
    ~MenuLog() { LOG(INFO) << "Leaving View > " << m_item; }

private:
    char const* m_item;
};

} // namespace

void ProjectView::onViewBarchart(wxCommandEvent&)
{
    MenuLog const log("Barchart");
    if (auto const layout = activeLayout()) {
        layout->currentView = BAR_CHART_VIEW;
        layout->setModified(true);
        updateLayout();
    }
}

void ProjectView::onViewNetwork(wxCommandEvent&)
{
    MenuLog const log("Network");
    if (auto const layout = activeLayout()) {
        layout->currentView = NETWORK_VIEW;
        layout->setModified(true);
        updateLayout();
    }
}

void ProjectView::onViewToggleRelationships(wxCommandEvent&)
{
    MenuLog const log("Toggle Relationships");
    if (auto const layout = activeLayout()) {
        layout->showRelationships = !layout->showRelationships;
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS, "view > toggle relationships");
        if (ApplicationShell* const shell = applicationShell())
            shell->syncInterface(this);
    }
}

void ProjectView::onViewToggleNonDrivingRelationships(wxCommandEvent&)
{
    MenuLog const log("Toggle Non-driving Relationships", "Toggle Non-Driving Relationships");
    if (auto const layout = activeLayout()) {
        layout->showNonDrivingRelationships = !layout->showNonDrivingRelationships;
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS,
                       "view > toggle non-driving relationships");
    }
}

void ProjectView::onViewToggleRetainedLogicRelationships(wxCommandEvent&)
{
    MenuLog const log("Toggle Retained Logic Relationships");
    if (auto const layout = activeLayout()) {
        layout->showRetainedLogicRelationships = !layout->showRetainedLogicRelationships;
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS,
                       "view > toggle retained logic relationships");
    }
}

void ProjectView::onViewToggleHideCompleted(wxCommandEvent&)
{
    MenuLog const log("Toggle Hide Completed Activities");
    if (auto const layout = activeLayout()) {
        layout->setWorkRemaining(!layout->workRemaining());
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                       "view > toggle hide completed activities");
    }
}

void ProjectView::onViewToggleHideNonCritical(wxCommandEvent&)
{
    MenuLog const log("Toggle Hide Non-Critical Activities");
    if (auto const layout = activeLayout()) {
        layout->setShowOnlyCritical(!layout->showOnlyCritical());
        layout->setModified(true);
        updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                       "view > toggle hide non-critical activities");
    }
}
