// The Info menu's resource items and the docked resource assignment pane. The dialogs live above the view and are reached through the installed
// resource group; when none is installed the item says so.

#include <glog/logging.h>
#include <wx/aui/framemanager.h>
#include <wx/msgdlg.h>

#include "document/messagebox.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"
#include "view/viewdialogs.h"

namespace {

// Connects the view to resource dialogs that may or may not be installed. The menu handlers ask
// for the dialogs through a helper that tells the user when there are none, while the pane
// functions look the group up themselves and do nothing without it. The assignment pane is not
// kept in a variable: it is found again through the dock manager under the name it was added with.
constexpr int costAccountsItem = 1143;
constexpr int resourceLibraryItem = 1144;

ResourceDialogs* resourceDialogs(ProjectView& view, wxString const& caption)
{
    ResourceDialogs* const dialogs = viewDialogs().resources;
    if (dialogs == nullptr) {
        LOG(WARNING) << "The resource dialogs are not installed";
        showMessageBox(_("The resource and cost account dialogs are not installed in this program."), caption,
                       wxOK | wxICON_INFORMATION, view.GetFrame());
    }
    return dialogs;
}

ResourceAssignmentPane* assignmentPane(ProjectView& view)
{
    // GetPane gives an invalid entry for an unknown name, which IsOk catches. The cast works
    // because the docked window object itself implements the pane interface; any other window
    // gives null.
    wxAuiPaneInfo& info = view.dockManager().GetPane(pane_resources);
    return info.IsOk() ? dynamic_cast<ResourceAssignmentPane*>(info.window) : nullptr;
}

} // namespace

void ProjectView::onInfoResourceLibrary(wxCommandEvent&)
{
    LOG(INFO) << "Entering Info > Resource Library";
    if (ResourceDialogs* const dialogs = resourceDialogs(*this, _("Resource Library")))
        dialogs->editResourceLibrary(*this, GetFrame());
    LOG(INFO) << "Leaving Info > Resource Library";
}

void ProjectView::onInfoCostAccounts(wxCommandEvent&)
{
    LOG(INFO) << "Entering Info > Cost Accounts";
    if (ResourceDialogs* const dialogs = resourceDialogs(*this, _("Cost Accounts")))
        dialogs->editCostAccounts(*this, GetFrame());
    LOG(INFO) << "Leaving Info > Cost Accounts";
}

void bindResourceMenu(ProjectView& view)
{
    view.Bind(wxEVT_MENU, &ProjectView::onInfoResourceLibrary, &view, resourceLibraryItem);
    view.Bind(wxEVT_MENU, &ProjectView::onInfoCostAccounts, &view, costAccountsItem);
}

void addResourcePanes(ProjectView& view)
{
    ResourceDialogs* const dialogs = viewDialogs().resources;
    // No message here, unlike the menu items: the user has not asked for the pane.
    if (dialogs == nullptr)
        return;
    ResourceAssignmentPane* const pane = dialogs->createAssignmentPane(view, view.getManagedWindow());
    if (pane == nullptr)
        return;
    view.addDockPane(pane_resources, pane->window());
}

void syncResourcePanes(ProjectView& view)
{
    if (ResourceAssignmentPane* const pane = assignmentPane(view))
        pane->syncFromData();
}

// Null means that there is no graph to show, so the caller has to test the result.
ResourceGraphPane* createResourceGraphPane(ProjectView& view, wxWindow* parent)
{
    ResourceDialogs* const dialogs = viewDialogs().resources;
    return dialogs != nullptr ? dialogs->createUtilizationPane(view, parent) : nullptr;
}
