// The Info menu's items that no dialog group binds: WBS, routed although no item of the menu carries it.
// Calendars and User Defined Fields are bound with the settings dialogs, the code library with the editing
// panes, cost accounts and the resource library with the resource dialogs.

#include <glog/logging.h>

#include "view/projectview.h"

void ProjectView::onInfoWbs(wxCommandEvent&)
{
    LOG(INFO) << "Entering Info > WBS";
    LOG(INFO) << "Leaving Info > WBS";
}

void ProjectView::bindInfoMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onInfoWbs, this, 1146);
}
