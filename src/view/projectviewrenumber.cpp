// Edit > Renumber All Activities and Renumber Selected Activities: new IDs in the order of the bar chart,
// applied as one step.

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/renumberactivitiescommand.h"
#include "editing/renumberdialog.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

// Turns a list of activities into one undoable renumbering. Both menu handlers end in the same
// function and differ only in the list they pass: every activity of the active storepoint, or the
// selected ones. The active layout puts the list in bar chart order, a modal dialog takes that
// order, and its result goes to the pane's command processor as a command.
void ProjectView::renumberActivities(std::vector<Activity const*> activities)
{
    auto const layout = activeLayout();
    Storepoint* const storepoint = activeStorepoint();
    if (!layout || storepoint == nullptr)
        return;
    std::vector<boost::uuids::uuid> uuids = layout->getAllActivitiesByGanttOrder(std::move(activities));
    RenumberDialog dialog(m_frame, this, std::move(uuids), std::to_string(storepoint->IDIncrement()));
    // OK alone is not enough: a dialog that does not report itself valid adds no command either.
    if (dialog.ShowModal() != wxID_OK || !dialog.valid())
        return;
    // The processor owns the command from here on, so it is not deleted here.
    if (wxCommandProcessor* const processor = paneCommandProcessor())
        processor->Submit(new RenumberActivitiesCommand(this, dialog.result()), true);
}

void ProjectView::onEditRenumberAllActivities(wxCommandEvent&)
{
    LOG(INFO) << "Entering Edit > Renumber All Activities";
    if (Storepoint* const storepoint = activeStorepoint()) {
        ActivityManager const& manager = *storepoint->activityManager();
        renumberActivities(std::vector<Activity const*>(manager.activitiesBegin(), manager.activitiesEnd()));
    }
    LOG(INFO) << "Leaving Edit > Renumber All Activities";
}

void ProjectView::onEditRenumberSelectedActivities(wxCommandEvent&)
{
    LOG(INFO) << "Entering Edit > Renumber Selected Activities";
    renumberActivities(selectedActivities());
}
