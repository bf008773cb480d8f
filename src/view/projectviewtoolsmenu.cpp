// The Tools menu's Import and Export items of a project window. An import asks the document manager for a
// new document at the format's import path, as the main window's Import items do: the new document's
// creation runs the import. An export hands the format to the view's document, which shows the options
// dialog for the formats that have one and reports its own failures.

#include "view/projectviewtoolsmenu.h"

#include <glog/logging.h>
#include <wx/docview.h>

#include "document/projectdocument.h"
#include "exchangeoptions/exportoptions.h"
#include "exchangeoptions/impfile.h"
#include "view/projectview.h"

namespace {

// One line on entering a menu item and one on leaving it.
class ToolsLog {
public:
    explicit ToolsLog(char const* item) : m_item(item) { LOG(INFO) << "Entering Tools > " << m_item; }
    ~ToolsLog() { LOG(INFO) << "Leaving Tools > " << m_item; }
    ToolsLog(ToolsLog const&) = delete;
    ToolsLog& operator=(ToolsLog const&) = delete;

private:
    char const* m_item;
};

void importAs(ProjectView& view, wxString const& pseudoPath)
{
    ProjectDocument* const document = view.projectDocument();
    wxDocManager* const manager = document != nullptr ? document->GetDocumentManager() : nullptr;
    if (manager != nullptr)
        manager->CreateDocument(pseudoPath, wxDOC_NEW);
}

void exportAs(ProjectView& view, ExportFormat format)
{
    if (ProjectDocument* const document = view.projectDocument())
        document->OnExport(format);
}

void onToolsImportP3(ProjectView& view)
{
    ToolsLog const log("Import P3");
    importAs(view, ImportFile.p3);
}

void onToolsImportSuretrak(ProjectView& view)
{
    ToolsLog const log("Import Suretrak");
    importAs(view, ImportFile.suretrak);
}

void onToolsImportMpx(ProjectView& view)
{
    ToolsLog const log("Import MPX");
    importAs(view, ImportFile.mpx);
}

void onToolsImportMsXml(ProjectView& view)
{
    ToolsLog const log("Import MSXML");
    importAs(view, ImportFile.msxml);
}

void onToolsImportCsv(ProjectView& view)
{
    ToolsLog const log("Import CSV");
    importAs(view, ImportFile.csv);
}

void onToolsImportXer(ProjectView& view)
{
    ToolsLog const log("Import XER");
    importAs(view, ImportFile.xer);
}

void onToolsExportMpx(ProjectView& view)
{
    ToolsLog const log("Export MPX");
    exportAs(view, EXPORT_MPX);
}

void onToolsExportXml(ProjectView& view)
{
    ToolsLog const log("Export XML");
    exportAs(view, EXPORT_MSXML);
}

void onToolsExportCsv(ProjectView& view)
{
    ToolsLog const log("Export CSV");
    exportAs(view, EXPORT_CSV);
}

void onToolsExportExcel(ProjectView& view)
{
    ToolsLog const log("Export Excel");
    exportAs(view, EXPORT_EXCEL);
}

void onToolsExportXer(ProjectView& view)
{
    ToolsLog const log("Export XER");
    exportAs(view, EXPORT_XER);
}

void onToolsExportSdef(ProjectView& view)
{
    ToolsLog const log("Export SDEF");
    exportAs(view, EXPORT_SDEF);
}

void onToolsExportRelationships(ProjectView& view)
{
    ToolsLog const log("Export Relationships");
    exportAs(view, EXPORT_RELATIONSHIPS);
}

struct ToolsItem {
    int id;
    void (*handler)(ProjectView&);
};

// The P3 and SureTrak identifiers are routed although no menu item carries them.
ToolsItem const toolsItems[] = {
    {1107, onToolsImportP3},    {1108, onToolsImportSuretrak}, {1109, onToolsImportMpx},
    {1110, onToolsImportMsXml}, {1111, onToolsImportCsv},      {1112, onToolsImportXer},
    {1114, onToolsExportMpx},   {1115, onToolsExportXml},      {1116, onToolsExportCsv},
    {1117, onToolsExportExcel}, {1118, onToolsExportXer},      {1119, onToolsExportSdef},
    {1120, onToolsExportRelationships},
};

} // namespace

void bindToolsMenu(ProjectView& view)
{
    for (ToolsItem const& item : toolsItems) {
        auto const handler = item.handler;
        view.Bind(wxEVT_MENU, [&view, handler](wxCommandEvent&) { handler(view); }, item.id);
    }
}
