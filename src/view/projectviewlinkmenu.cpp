// Edit > Link Selection and Unlink Selection of the project view: relationships among the selected
// activities made or removed in one undoable step.

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/relationshipcreatecommand.h"
#include "commands/relationshipdeletecommand.h"
#include "document/projectdocument.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/menulog.h"
#include "view/projectview.h"

namespace {

bool is_hammock(Activity const* activity)
{
    return activity != nullptr && activity->getType() == Activity::Hammock;
}

} // namespace

void ProjectView::linkSelection(Relationship::Type type, char const* item)
{
    MenuLog const log(wxString("Edit > ") + item);
    ProjectDocument* const document = projectDocument();
    if (document == nullptr || !m_selection)
        return;
    std::vector<Relationship> links;
    Activity const* previous = nullptr;
    for (Activity const* activity : getOrganization().getOrganizedActivities()) {
        if (is_hammock(activity) || !m_selection->contains(activity))
            continue;
        if (previous != nullptr)
            links.emplace_back(previous, activity, type);
        previous = activity;
    }
    // Pairs the schedule refuses (already related, a loop) are dropped quietly; nothing left, no undo step.
    document->GetCommandProcessor()->Submit(new RelationshipCreateCommand(links, this, false), true);
}

void ProjectView::unlinkSelection(boost::optional<Relationship::Type> type, char const* item)
{
    MenuLog const log(wxString("Edit > ") + item);
    ProjectDocument* const document = projectDocument();
    Storepoint* const storepoint = activeStorepoint();
    if (document == nullptr || storepoint == nullptr)
        return;
    std::vector<Relationship> among;
    storepoint->activityManager()->getActivityInterconnectedRelationships(selectedActivities(), among);
    std::vector<Relationship> doomed;
    for (Relationship const& relationship : among) {
        // A hammock's relationships say what it spans; unlinking its neighbours must not unhook it.
        if (is_hammock(relationship.getPredecessor()) || is_hammock(relationship.getSuccessor()))
            continue;
        if (!type || relationship.getType() == *type)
            doomed.push_back(relationship);
    }
    // An empty list changes nothing, and the command then leaves no undo step.
    document->GetCommandProcessor()->Submit(new RelationshipDeleteCommand(doomed, this), true);
}

void ProjectView::onEditLinkFS(wxCommandEvent&) { linkSelection(Relationship::FinishToStart, "Link FS"); }
void ProjectView::onEditLinkSF(wxCommandEvent&) { linkSelection(Relationship::StartToFinish, "Link SF"); }
void ProjectView::onEditLinkFF(wxCommandEvent&) { linkSelection(Relationship::FinishToFinish, "Link FF"); }
void ProjectView::onEditLinkSS(wxCommandEvent&) { linkSelection(Relationship::StartToStart, "Link SS"); }
void ProjectView::onEditUnlinkAll(wxCommandEvent&) { unlinkSelection(boost::none, "Unlink All"); }
void ProjectView::onEditUnlinkFS(wxCommandEvent&) { unlinkSelection(Relationship::FinishToStart, "Unlink FS"); }
void ProjectView::onEditUnlinkSF(wxCommandEvent&) { unlinkSelection(Relationship::StartToFinish, "Unlink SF"); }
void ProjectView::onEditUnlinkFF(wxCommandEvent&) { unlinkSelection(Relationship::FinishToFinish, "Unlink FF"); }
void ProjectView::onEditUnlinkSS(wxCommandEvent&) { unlinkSelection(Relationship::StartToStart, "Unlink SS"); }
