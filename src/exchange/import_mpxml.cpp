/*
 * Imports an MPX or Microsoft Project XML file: parses it into a project record, lets the
 * installed dialog settle the choices, stores them in the option set and has the inherited helper
 * copy the record into the model. One engine serves both formats; a constant per format supplies
 * its reader function and its texts, and the two derived engines differ only in that constant and
 * in their default option set. The dialog is state shared by the whole process, looked up at the
 * moment it is shown. A failure or a cancel at one step ends the run before the next.
 */
#include "exchange/import_mpxml.h"

#include <fstream>
#include <stdexcept>

#include <glog/logging.h>
#include <wx/filename.h>

#include "exchangeoptions/exchangeui.h"
#include "prjconv/prjconv/mpx_import.h"
#include "prjconv/prjconv/xml_import.h"

namespace qvlimp {

namespace {

char const* const kWrongOptions = "Import failure: Could not get the import options";

// Engines keep a reference to these constants, not a copy, so they have to live as long as the
// program.
PrjconvImportFormat const kMpx{
    IMPORT_MPX, "MPX", "MPX Import Error", "MPX Import Error", "MPX", &mpp::importProjectMpx, "MPX Import"};
PrjconvImportFormat const kMsXml{IMPORT_MSXML,
                                 "MSXML",
                                 "Microsoft XML Import Error",
                                 "MSXML import error: ",
                                 "Microsoft Project XML",
                                 &mpp::importProjectXml,
                                 "Microsoft XML Import"};

// Without a display nobody can choose: the import is cancelled.
class CancellingImportDialog : public PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, PrjconvImportChoices&) override { return false; }
};

// A local static is built on first use, whatever order the globals of other files are initialised
// in. It goes out by reference so that the setter can swap its content.
std::shared_ptr<PrjconvImportDialog>& installedDialog()
{
    static std::shared_ptr<PrjconvImportDialog> dialog = std::make_shared<CancellingImportDialog>();
    return dialog;
}

// Null for a missing set, a set of another format or one of another class. The pointer owns
// nothing: it is valid only while a shared_ptr elsewhere holds the set.
PrjconvImportOptions* checkedOptions(std::shared_ptr<ImportOptions> const& options, ImportFormat format)
{
    if (!options || options->format() != format)
        return nullptr;
    return dynamic_cast<PrjconvImportOptions*>(options.get());
}

} // namespace

PrjconvImportChoices PrjconvImportChoices::forFile(mpp::project_file const& file)
{
    PrjconvImportChoices choices;
    choices.options = blankImExOptions(true);
    for (auto const& entry : file.calendars)
        choices.calendars.push_back(wxString::FromUTF8(entry.first));
    choices.baseCalendar = wxString::FromUTF8(file.calendar_name);
    return choices;
}

PrjconvImportDialog& prjconvImportDialog()
{
    return *installedDialog();
}

std::shared_ptr<PrjconvImportDialog> setPrjconvImportDialog(std::shared_ptr<PrjconvImportDialog> dialog)
{
    if (!dialog)
        dialog = std::make_shared<CancellingImportDialog>();
    // After the swap the parameter holds the previous dialog, so a caller can keep the answer and
    // install it again later. A reference taken earlier from prjconvImportDialog lives only as
    // long as somebody holds that pointer.
    installedDialog().swap(dialog);
    return dialog;
}

// The options are copied into the first base rather than moved, because the later initialisers
// read them again. The check runs twice since the helper base is built before the member; both get
// the same pointer.
PrjconvFileImportEngine::PrjconvFileImportEngine(ProjectManager* manager,
                                                 std::shared_ptr<ImportOptions> options,
                                                 PrjconvImportFormat const& format)
    : ImportEngine(manager, options), PrjconvImportHelper(manager, checkedOptions(options, format.format)),
      m_prjconvOptions(checkedOptions(options, format.format)), m_format(format)
{
    if (!m_prjconvOptions) {
        LOG(ERROR) << format.logName << " " << kWrongOptions;
        throw std::runtime_error(kWrongOptions);
    }
}

bool PrjconvFileImportEngine::readFile()
{
    wxString const& path = m_prjconvOptions->path;
    auto fail = [&](wxString const& message) {
        exchangeUi().showError(m_format.errorTitle, message);
        LOG(ERROR) << m_format.errorLog << message.utf8_string();
        return false;
    };
    // Binary mode keeps Windows from translating line ends or stopping at a control-Z, so the
    // reader gets the file's own bytes.
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    // A stream that did not open would never report its end to the XML reader.
    if (path.empty() || !in.is_open())
        return fail("Could not open the file '" + path + "' for reading");
    try {
        // The record is filled in place. What the reader stored before it threw stays there, but
        // the false answer makes run stop before any of it is copied.
        m_format.read(in, *projectFile());
    } catch (std::exception const& error) {
        // The reader says where and what; the user needs to know which file too. A text that is no UTF-8
        // would otherwise show as nothing at all.
        wxString reason = wxString::FromUTF8(error.what());
        if (reason.empty())
            reason = wxString::From8BitData(error.what());
        return fail("The file '" + wxFileName(path).GetFullName() + "' cannot be read as " + m_format.kind +
                    ".\n\n" + reason);
    }
    return true;
}

wxString PrjconvFileImportEngine::sourceFile() const
{
    return m_prjconvOptions != nullptr ? m_prjconvOptions->path : wxString();
}

bool PrjconvFileImportEngine::run()
{
    // A fresh record for each run, so that nothing read earlier mixes with this file. It has to be
    // set before readFile, which writes into it.
    setProjectFile(std::make_unique<mpp::project_file>());
    if (!readFile())
        return false;
    PrjconvImportChoices choices = PrjconvImportChoices::forFile(*projectFile());
    // The dialog edits a local copy of the choices. On a cancel the option set therefore stays as
    // it was.
    if (!prjconvImportDialog().choose(m_prjconvOptions->path, *projectFile(), choices))
        return false;
    m_prjconvOptions->options = choices.options;
    m_prjconvOptions->calendars = choices.calendars;
    // Without an override the field keeps what the option set already held.
    if (choices.overrideBaseCalendar)
        m_prjconvOptions->baseCalendarOverride = choices.baseCalendar;
    m_scheduleAfterImport = choices.scheduleAfterImport;
    if (!importProjectFile())
        return false;
    // Notices are no failure: the model is already filled, and the run still answers true.
    if (!notices().empty()) {
        std::string const text =
            notices().message(m_format.kind, wxFileName(m_prjconvOptions->path).GetFullName().utf8_string());
        LOG(WARNING) << m_format.logName << " import: " << text;
        exchangeUi().showMessage(m_format.noticeTitle, wxString::FromUTF8(text));
    }
    return true;
}

MpxImportEngine::MpxImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options)
    : PrjconvFileImportEngine(manager, std::move(options), kMpx)
{
}

MpxImportEngine::MpxImportEngine(ProjectManager* manager)
    : MpxImportEngine(manager, std::make_shared<MpxImportOptions>())
{
}

MsXmlImportEngine::MsXmlImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options)
    : PrjconvFileImportEngine(manager, std::move(options), kMsXml)
{
}

MsXmlImportEngine::MsXmlImportEngine(ProjectManager* manager)
    : MsXmlImportEngine(manager, std::make_shared<MsXmlImportOptions>())
{
}

} // namespace qvlimp
