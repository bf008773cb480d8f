#pragma once

#include <memory>

#include "exchangeoptions/exportoptions.h"

class ProjectManager;
class wxWindow;

// Asks for the options of an export before it runs. The application installs the toolkit's options
// dialog; without one every format exports with its defaults, as a program without a display must.
class ExportOptionsDialog {
public:
    virtual ~ExportOptionsDialog() = default;
    // The options the user chose for an export of the project in `format` (the dialog may offer another
    // format); null when the user cancels.
    virtual std::unique_ptr<qvlexp::ExportOptions> choose(ProjectManager* project, ExportFormat format,
                                                          wxWindow* parent) = 0;
};

ExportOptionsDialog& exportOptionsDialog();
// Installs a dialog (null restores the one that answers the defaults) and answers the one it replaces.
std::shared_ptr<ExportOptionsDialog> setExportOptionsDialog(std::shared_ptr<ExportOptionsDialog> dialog);
