/*
 * Keeps the one options dialog in use, which at first answers a format's defaults without asking.
 */
#include "exchange/exportoptionsdialog.h"

#include "exchange/exporter.h"

namespace {

class DefaultExportOptions : public ExportOptionsDialog {
public:
    std::unique_ptr<qvlexp::ExportOptions> choose(ProjectManager*, ExportFormat format, wxWindow*) override
    {
        return qvlexp::defaultExportOptions(format);
    }
};

std::shared_ptr<ExportOptionsDialog>& installed()
{
    static std::shared_ptr<ExportOptionsDialog> dialog = std::make_shared<DefaultExportOptions>();
    return dialog;
}

} // namespace

ExportOptionsDialog& exportOptionsDialog()
{
    return *installed();
}

std::shared_ptr<ExportOptionsDialog> setExportOptionsDialog(std::shared_ptr<ExportOptionsDialog> dialog)
{
    if (!dialog)
        dialog = std::make_shared<DefaultExportOptions>();
    // After the swap the parameter holds the replaced dialog; a reference from exportOptionsDialog
    // stays valid only while someone owns that dialog.
    std::swap(installed(), dialog);
    return dialog;
}
