#include "reports/reportdialogsgroup.h"

#include "document/projectdocument.h"
#include "reports/reportsdlg.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

void ReportDialogsGroup::showReports(ProjectView& view)
{
    ProjectDocument* const document = view.projectDocument();
    if (document == nullptr)
        return;
    ReportsDlg dialog(document->PM(), view.m_frame, m_reportsDir);
    dialog.setShowHelp(m_showHelp);
    dialog.ShowModal();
}
