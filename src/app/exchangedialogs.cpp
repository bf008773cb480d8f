/*
 * Puts the import and export engines' questions, messages and progress into modal toolkit dialogs
 * over one parent window, and runs the engines for the project document. An import either gets
 * ready-made options with the caller's path or lets the engine ask and reports back the file it
 * used. An export first collects options if its format has them. The file choosers and the import
 * share a convention: the path is both input and result.
 */
#include "app/exchangedialogs.h"

#include <wx/filedlg.h>
#include <wx/progdlg.h>

#include "document/messagebox.h"
#include "exchange/exporter.h"
#include "exchange/exportoptionsdialog.h"
#include "exchange/importer.h"
#include "exchangeoptions/importengine.h"

namespace {

// Each update also lets the toolkit handle what the display sent meanwhile, so that the window keeps
// answering and a Cancel click reaches the dialog.
class DialogProgress : public ExchangeProgress {
public:
    // A maximum of 0 or less becomes 1, so the dialog always has a valid range.
    DialogProgress(wxString const& title, wxString const& message, int maximum, wxWindow* parent, int style)
        : m_maximum(std::max(1, maximum)), m_dialog(title, message, m_maximum, parent, style)
    {
    }
    // With a maximum of 50, a value of 70 is shown as 50 and -3 as 0. Reaching the maximum hides
    // the dialog, since both factories pass wxPD_AUTO_HIDE.
    void update(int value, wxString const& message) override
    {
        // The toolkit refuses a value past its range.
        int const step = std::max(0, std::min(value, m_maximum));
        bool const going = message.empty() ? m_dialog.Update(step) : m_dialog.Update(step, message);
        // Once set, the flag stays set, even if a later update returns true.
        m_cancelled = m_cancelled || !going;
    }
    bool cancelled() const override { return m_cancelled; }

private:
    // Must stay declared before m_dialog: members are initialised in this order, and the dialog is
    // built with the limited value.
    int m_maximum;
    wxProgressDialog m_dialog;
    bool m_cancelled = false;
};

} // namespace

// The program's own box: a file can bring texts of any length (a name, a list of IDs), which it breaks and
// scrolls so that the box stays on the display with its buttons.
void ToolkitExchangeUi::showError(wxString const& caption, wxString const& text)
{
    showMessageBox(text, caption, wxOK | wxICON_ERROR, m_parent);
}

void ToolkitExchangeUi::showMessage(wxString const& caption, wxString const& text)
{
    showMessageBox(text, caption, wxOK | wxICON_NONE, m_parent);
}

bool ToolkitExchangeUi::askYesNo(wxString const& caption, wxString const& text)
{
    // Any answer other than Yes counts as no.
    return showMessageBox(text, caption, wxYES_NO | wxICON_QUESTION, m_parent) == wxYES;
}

// The path comes in as the proposed file name and is changed only when the user confirms. The
// dialog itself asks before an existing file is chosen, so a true result already includes that
// consent.
bool ToolkitExchangeUi::chooseSaveFile(wxString const& title, wxString const& wildcard, wxString& path)
{
    wxFileDialog dialog(m_parent, title, wxString(), path, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

bool ToolkitExchangeUi::chooseOpenFile(wxString const& title, wxString const& wildcard, wxString& path)
{
    wxFileDialog dialog(m_parent, title, wxString(), path, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

// Has no Cancel button, so cancelled() stays false. The caller owns the result, and destroying it
// closes the dialog and gives the other windows back their input.
std::unique_ptr<ExchangeProgress> ToolkitExchangeUi::beginProgress(wxString const& title, wxString const& message,
                                                                   int maximum)
{
    return std::make_unique<DialogProgress>(title, message, maximum, m_parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
}

std::unique_ptr<ExchangeProgress> ToolkitExchangeUi::beginCancellableProgress(wxString const& title,
                                                                              wxString const& message, int maximum)
{
    return std::make_unique<DialogProgress>(title, message, maximum, m_parent,
                                            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
}

unsigned EngineDispatch::runImport(ProjectManager* project, ImportFormat format, wxString& path)
{
    qvlimp::Importer importer(project);
    if (format == IMPORT_MPX || format == IMPORT_MSXML) {
        std::unique_ptr<qvlimp::PrjconvImportOptions> options;
        if (format == IMPORT_MPX)
            options = std::make_unique<qvlimp::MpxImportOptions>();
        else
            options = std::make_unique<qvlimp::MsXmlImportOptions>();
        options->options = qvlimp::Importer::blankImportOptions(true);
        options->path = path;
        // After release() nothing here frees the options; they are the importer's from this call
        // on.
        return importer(options.release());
    }
    unsigned const result = importer(format);
    // The engine chose its own file, so its name is passed back to the caller. Without an engine
    // the path keeps its old value.
    if (importer.engine() != nullptr)
        path = importer.engine()->sourceFile();
    return result;
}

bool EngineDispatch::runExport(ProjectManager* project, ExportFormat format, wxWindow* parent)
{
    qvlexp::Exporter exporter(project);
    // The formats are bit flags, tested here against a mask of those that have options.
    if ((format & EXPORT_FORMATS_WITH_OPTIONS) == 0)
        return exporter(format);
    std::unique_ptr<qvlexp::ExportOptions> options = exportOptionsDialog().choose(project, format, parent);
    // No options means no export: the exporter is not run and the caller gets false.
    if (!options)
        return false;
    return exporter(options.release());
}
