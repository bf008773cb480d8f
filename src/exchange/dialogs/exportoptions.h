#pragma once

#include <functional>

#include "exchange/exportoptionsdialog.h"

// The export options dialog as the exports ask for it: shown modally over the parent; new dates of a
// schedule run before the export reach the project's views.
class ToolkitExportOptionsDialog : public ExportOptionsDialog {
public:
    explicit ToolkitExportOptionsDialog(std::function<void(int)> showHelp = {}) : m_showHelp(std::move(showHelp)) {}

    std::unique_ptr<qvlexp::ExportOptions> choose(ProjectManager* project, ExportFormat format,
                                                  wxWindow* parent) override;

private:
    std::function<void(int)> m_showHelp;
};

class ExportDlg;
// Gives the views of the project the refresh for the dates a schedule run of the ended dialog moved; an
// export marks nothing to save.
void exportDialogEnded(ProjectManager* project, ExportDlg const& dialog);
