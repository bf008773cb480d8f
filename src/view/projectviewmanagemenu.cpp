// The menu items that open the filter, layout, find and storepoint dialogs. The dialogs live above the view
// and are reached through the installed manage group; the undoable commands their results become are
// submitted here.

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/beginupdatecommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "view/customchildframe.h"
#include "view/managedialogs.h"
#include "view/menulog.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

// Routes menu choices to a replaceable group of dialogs. Each handler logs its menu path, fetches
// the installed group through manageDialogs and passes it the view; with no group installed,
// manageDialogs warns the user and returns null, and the handler stops. Most handlers leave the
// rest to the dialog call. Begin Update differs: its dialog hands back an optional choice, which
// is turned into a command on the document's command processor.
ManageDialogs* ProjectView::manageDialogs(wxString const& caption)
{
    ManageDialogs* const dialogs = viewDialogs().manage;
    if (dialogs == nullptr) {
        LOG(WARNING) << "The filter, layout and storepoint dialogs are not installed";
        showMessageBox(_("The filter, layout, find and storepoint dialogs are not installed in this program."),
                       caption, wxOK | wxICON_INFORMATION, m_frame);
    }
    return dialogs;
}

// The plain numbers must equal the identifiers the menu builders give the items: 1043 is Find
// Activity in the Edit menu, 1105 is Filters in the Tools menu. A number changed on one side alone
// leaves an item that does nothing.
void ProjectView::bindManageMenus()
{
    Bind(wxEVT_MENU, &ProjectView::onScheduleBeginUpdate, this, ID_BEGIN_UPDATE);
    Bind(wxEVT_MENU, &ProjectView::onEditFindActivity, this, 1043);
    Bind(wxEVT_MENU, &ProjectView::onViewManageLayouts, this, 1065);
    Bind(wxEVT_MENU, &ProjectView::onScheduleCompareStorepoints, this, 1140);
    Bind(wxEVT_MENU, &ProjectView::onScheduleCreateStorepoint, this, 1138);
    Bind(wxEVT_MENU, &ProjectView::onScheduleManageStorepoints, this, 1139);
    Bind(wxEVT_MENU, &ProjectView::onToolsFilters, this, 1105);
}

void ProjectView::onViewManageLayouts(wxCommandEvent&)
{
    MenuLog const log("View > Manage Layouts");
    // The initializer runs before the condition, so a missing dialog group is reported even when
    // the view has no document; a missing document ends the handler silently.
    if (ManageDialogs* const dialogs = manageDialogs(_("Manage Layouts")); dialogs != nullptr && projectDocument())
        dialogs->manageLayouts(*this);
}

void ProjectView::onScheduleCompareStorepoints(wxCommandEvent&)
{
    MenuLog const log("Schedule > Compare Storepoints");
    if (ManageDialogs* const dialogs = manageDialogs(_("Comparisons")); dialogs != nullptr && projectDocument())
        dialogs->compareStorepoints(*this);
}

void ProjectView::onScheduleCreateStorepoint(wxCommandEvent&)
{
    MenuLog const log("Schedule > Create Storepoint");
    if (ManageDialogs* const dialogs = manageDialogs(_("Create Storepoint"));
        dialogs != nullptr && projectDocument())
        dialogs->createStorepoint(*this);
}

void ProjectView::onScheduleManageStorepoints(wxCommandEvent&)
{
    MenuLog const log("Schedule > Manage Storepoints");
    if (ManageDialogs* const dialogs = manageDialogs(_("Manage Storepoints"));
        dialogs != nullptr && projectDocument())
        dialogs->manageStorepoints(*this);
}

void ProjectView::onToolsFilters(wxCommandEvent&)
{
    MenuLog const log("Tools > Filters");
    if (ManageDialogs* const dialogs = manageDialogs(_("Filters")); dialogs != nullptr && projectDocument())
        dialogs->filters(*this);
}

void ProjectView::onScheduleBeginUpdate(wxCommandEvent&)
{
    MenuLog const log("Schedule > Begin Update");
    ManageDialogs* const dialogs = manageDialogs(_("Update"));
    ProjectDocument* const document = projectDocument();
    // An update also needs an active storepoint, which the other handlers do not ask for.
    if (dialogs != nullptr && document != nullptr && activeStorepoint() != nullptr) {
        // An empty choice submits nothing, so the history stays as it was.
        if (auto const choice = dialogs->beginUpdate(*this)) {
            wxCommandProcessor* const processor = document->GetCommandProcessor();
            // Submit takes ownership of the command and runs it; true asks for it to be kept in
            // the undo history.
            processor->Submit(
                new BeginUpdateCommand(this, processor, choice->dataDate, choice->newStorepoint, choice->name), true);
        }
    }
}

void ProjectView::onEditFindActivity(wxCommandEvent&)
{
    MenuLog const log("Edit > Find Activity");
    if (ManageDialogs* const dialogs = manageDialogs(_("Find Activity")); dialogs != nullptr && projectDocument())
        dialogs->findActivity(*this);
}
