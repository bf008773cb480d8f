#include "exchange/dialogs/exportoptions.h"

#include <wx/docview.h>

#include "document/projectdocument.h"
#include "document/shell.h"
#include "document/updatehints.h"
#include "exchange/dialogs/exportdlg.h"

namespace {

ProjectDocument* documentOf(ProjectManager* project)
{
    ApplicationShell* const shell = applicationShell();
    wxDocManager* const manager =
        shell != nullptr ? shell->documentManager() : wxDocManager::GetDocumentManager();
    if (manager == nullptr)
        return nullptr;
    for (wxDocument* document : manager->GetDocumentsVector()) {
        auto* const projectDocument = dynamic_cast<ProjectDocument*>(document);
        if (projectDocument != nullptr && projectDocument->PM() == project)
            return projectDocument;
    }
    return nullptr;
}

} // namespace

void exportDialogEnded(ProjectManager* project, ExportDlg const& dialog)
{
    // An export leaves nothing to save: the schedule run before it computes what the project's own data
    // gives, and the SDEF settings only preset the next export.
    if (!dialog.rescheduled())
        return;
    ProjectDocument* const document = documentOf(project);
    if (document == nullptr)
        return;
    // The dates are new already: the views draw them without scheduling again.
    ProjectViewUpdateHints hints(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                                 "scheduled before exporting");
    document->UpdateAllViews(nullptr, &hints);
}

std::unique_ptr<qvlexp::ExportOptions>
ToolkitExportOptionsDialog::choose(ProjectManager* project, ExportFormat format, wxWindow* parent)
{
    ExportDlg dialog(project, parent, format);
    dialog.setHelp(m_showHelp);
    int const result = dialog.ShowModal();
    exportDialogEnded(project, dialog);
    if (result == wxID_CANCEL)
        return nullptr;
    return dialog.takeExportOptions();
}
