// Tools > Reports. The reports dialog lives above the view and is reached through the installed reports group.

#include <glog/logging.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "document/messagebox.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/reportdialogs.h"
#include "view/viewdialogs.h"

void ProjectView::onToolsReports(wxCommandEvent&)
{
    LOG(INFO) << "Entering Tools > Reports";
    if (ReportDialogs* const dialogs = viewDialogs().reports) {
        dialogs->showReports(*this);
    } else {
        LOG(WARNING) << "The reports dialogs are not installed";
        showMessageBox(_("The reports and printing dialogs are not installed in this program."), _("Reports"),
                       wxOK | wxICON_INFORMATION, m_frame);
    }
    LOG(INFO) << "Leaving Tools > Reports";
}

void ProjectView::bindReportsMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onToolsReports, this, ID_TOOLS_REPORTS);
}
