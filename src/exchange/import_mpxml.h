#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "exchange/prjconvimport.h"
#include "exchangeoptions/importengine.h"

namespace qvlimp {

// What the import options dialog of the MPX and Microsoft Project XML imports gives back.
struct PrjconvImportChoices {
    // The check boxes.
    ImExOptionMap options;
    // The checked calendars, in the list's order.
    std::vector<wxString> calendars;
    // Whether the file's base calendar is not imported; the one chosen instead is then baseCalendar.
    bool overrideBaseCalendar = false;
    wxString baseCalendar;
    // "Immediately schedule after importing".
    bool scheduleAfterImport = false;

    // The state the dialog starts in for a parsed file: every option on, every calendar checked, the file's
    // base calendar, no scheduling.
    static PrjconvImportChoices forFile(mpp::project_file const& file);
};

// The import options dialog, shown once the file is read. The application installs the toolkit's dialog;
// without one the import is cancelled. Tests install their own.
class PrjconvImportDialog {
public:
    virtual ~PrjconvImportDialog() = default;
    // Shows the options for the file; false when the user cancels.
    virtual bool choose(wxString const& path, mpp::project_file const& file,
                        PrjconvImportChoices& choices) = 0;
};

PrjconvImportDialog& prjconvImportDialog();
// Installs a dialog (null restores the one that cancels) and answers the one it replaces.
std::shared_ptr<PrjconvImportDialog> setPrjconvImportDialog(std::shared_ptr<PrjconvImportDialog> dialog);

// What tells the MPX and the Microsoft Project XML import apart.
struct PrjconvImportFormat {
    ImportFormat format;
    char const* logName;
    char const* errorTitle;
    char const* errorLog;
    // The format's name in a sentence: "cannot be read as MPX".
    char const* kind;
    void (*read)(std::istream&, mpp::project_file&);
    // The title of the box that says what of the file was left out or brought in otherwise.
    char const* noticeTitle;
};

// The import of an MPX or Microsoft Project XML file into the new project's storepoint: the Microsoft Project
// file library reads the file, the user chooses in the import options dialog, and the record is copied into
// the model.
class PrjconvFileImportEngine : public ImportEngine, public PrjconvImportHelper {
public:
    bool run() override;
    wxString sourceFile() const override;

protected:
    // Throws std::runtime_error for an option set of another format; the set is released either way.
    PrjconvFileImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options,
                            PrjconvImportFormat const& format);

    PrjconvImportOptions* m_prjconvOptions;

private:
    bool readFile();

    PrjconvImportFormat const& m_format;
};

class MpxImportEngine : public PrjconvFileImportEngine {
public:
    MpxImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options);
    explicit MpxImportEngine(ProjectManager* manager);
};

class MsXmlImportEngine : public PrjconvFileImportEngine {
public:
    MsXmlImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options);
    explicit MsXmlImportEngine(ProjectManager* manager);
};

} // namespace qvlimp
