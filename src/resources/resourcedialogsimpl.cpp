#include "resources/resourcedialogsimpl.h"

#include "resources/assignresources.h"
#include "resources/resourcelibrarydialog.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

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
