/*
 * Opens the resource and cost-account dialogs modally and creates the two resource panes for a
 * project view. Callers reach these methods through the pointer that installResourceDialogs stores
 * in the view's dialog groups, so that function has to run before the pointer is used.
 */
#include "resources/resourcedialogsimpl.h"

#include "resources/assignresources.h"
#include "resources/costaccountassigndialog.h"
#include "resources/costaccountdialog.h"
#include "resources/resourcelibrarydialog.h"
#include "resources/resourceutilizationwindow.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

bool QuorvalResourceDialogs::assignCostAccount(ProjectView& view, wxString const& labelText,
                                               boost::uuids::uuid& account)
{
    CostAccountAssignDialog dialog(&view, view.GetFrame(), labelText);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The caller's account is written only after OK, so a cancelled dialog leaves its earlier
    // value untouched.
    account = dialog.chosenAccount();
    return true;
}

bool QuorvalResourceDialogs::editCostAccounts(ProjectView& view, wxWindow* parent)
{
    CostAccountDialog dialog(&view, parent, 10000, _("Cost Accounts"));
    return dialog.ShowModal() == wxID_OK;
}

bool QuorvalResourceDialogs::editResourceLibrary(ProjectView& view, wxWindow* parent)
{
    ResourceLibraryDialog dialog(&view, parent, 10000, _("Resource Library"));
    return dialog.ShowModal() == wxID_OK;
}

ResourceAssignmentPane* QuorvalResourceDialogs::createAssignmentPane(ProjectView& view, wxWindow* parent)
{
    return new AssignResources(&view, parent, 10000, wxString(), wxDefaultPosition, wxSize(267, 185),
                               wxTAB_TRAVERSAL);
}

ResourceGraphPane* QuorvalResourceDialogs::createUtilizationPane(ProjectView& view, wxWindow* parent)
{
    return new ResourceUtilizationWindow(&view, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxSP_3D | wxSP_LIVE_UPDATE, "resourceutilizationwindow");
}

void installResourceDialogs()
{
    // The group keeps only a pointer, so the object is static and outlives this call. Calling
    // again stores the same address.
    static QuorvalResourceDialogs dialogs;
    viewDialogs().resources = &dialogs;
}
