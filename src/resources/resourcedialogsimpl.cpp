#include "resources/resourcedialogsimpl.h"

#include "resources/assignresources.h"
#include "resources/resourcelibrarydialog.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

#include <wx/msgdlg.h>

#include "document/messagebox.h"

bool QuorvalResourceDialogs::assignCostAccount(ProjectView& view, wxString const&, boost::uuids::uuid&)
{
    showMessageBox(_("The cost account dialogs are not installed."), _("Assign to Cost Account"),
                   wxOK | wxICON_INFORMATION, view.GetFrame());
    return false;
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

void installResourceDialogs()
{
    static QuorvalResourceDialogs dialogs;
    viewDialogs().resources = &dialogs;
}
