#pragma once

#include <functional>

#include "exchange/exportoptionsdialog.h"

// The export options dialog as the exports ask for it: shown modally over the parent; what OK changed in
// the project (new dates, SDEF settings) reaches the project's document and its views.
class ToolkitExportOptionsDialog : public ExportOptionsDialog {
public:
    explicit ToolkitExportOptionsDialog(std::function<void(int)> showHelp = {}) : m_showHelp(std::move(showHelp)) {}

    std::unique_ptr<qvlexp::ExportOptions> choose(ProjectManager* project, ExportFormat format,
                                                  wxWindow* parent) override;

private:
    std::function<void(int)> m_showHelp;
};

class ExportDlg;
// Tells the document of the project what an ended dialog changed: modified after new dates or SDEF
// settings, and its views the refresh that scheduling now sends.
void exportDialogEnded(ProjectManager* project, ExportDlg const& dialog);
