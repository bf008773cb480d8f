#include "exchange/export_mpxml.h"

#include <stdexcept>

#include <glog/logging.h>
#include <wx/filename.h>

#include "exchange/exportfile.h"
#include "exchangeoptions/exchangeui.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"

namespace qvlexp {

namespace {

char const* const kWrongOptions = "Export failure: Could not get the export options";

PrjconvExportFormat const kMpx{EXPORT_MPX,
                               "Export MPX File...",
                               "MPX Files|*.mpx",
                               ".mpx",
                               "Empty filename during MPX export",
                               &mpp::exportProjectMpx};
PrjconvExportFormat const kMsXml{
    EXPORT_MSXML, "Export Microsoft Project XML File...", "Microsoft Project XML Files|*.xml",
    ".xml",       "Empty filename during MSXML export",   &mpp::exportProjectXml};

PrjconvExportOptions* checkedOptions(std::shared_ptr<ExportOptions> const& options, ExportFormat format)
{
    if (!options || options->format() != format)
        return nullptr;
    return dynamic_cast<PrjconvExportOptions*>(options.get());
}

} // namespace

PrjconvFileExportEngine::PrjconvFileExportEngine(ProjectManager const* manager,
                                                 std::shared_ptr<ExportOptions> options,
                                                 PrjconvExportFormat const& format)
    : ExportEngine(manager, options), PrjconvExportHelper(manager, checkedOptions(options, format.format)),
      m_prjconvOptions(checkedOptions(options, format.format)), m_format(format)
{
    if (!m_prjconvOptions) {
        LOG(ERROR) << kWrongOptions;
        throw std::runtime_error(kWrongOptions);
    }
}

bool PrjconvFileExportEngine::prepare()
{
    return chooseExportFile(m_format.title, m_format.wildcard, m_format.extension, m_fileName);
}

bool PrjconvFileExportEngine::run()
{
    if (m_fileName.empty()) {
        LOG(ERROR) << m_format.emptyNameMessage;
        return false;
    }
    setProjectFile(std::make_unique<mpp::project_file>());
    defaultPrjconvProject(*projectFile());
    if (m_format.format == EXPORT_MSXML) {
        // The project is named after its file, not after the folders the file lies in.
        projectFile()->name = wxFileName(m_fileName).GetFullName().utf8_string();
    }
    if (!exportProjectFile()) {
        exchangeUi().showError(
            "Export Error",
            "Nothing was exported: the export needs at least one of the project's calendars.");
        return false;
    }
    qvlexch::ExportFile file(m_fileName);
    if (file.open()) {
        m_format.write(file.stream(), *projectFile());
        if (file.commit())
            return true;
    }
    exchangeUi().showError("Export Error", "The file could not be written (" + file.error() + ").");
    return false;
}

MpxExportEngine::MpxExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : PrjconvFileExportEngine(manager, std::move(options), kMpx)
{
}

MpxExportEngine::MpxExportEngine(ProjectManager const* manager)
    : MpxExportEngine(manager, std::make_shared<MpxExportOptions>())
{
}

MsXmlExportEngine::MsXmlExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : PrjconvFileExportEngine(manager, std::move(options), kMsXml)
{
}

MsXmlExportEngine::MsXmlExportEngine(ProjectManager const* manager)
    : MsXmlExportEngine(manager, std::make_shared<MsXmlExportOptions>())
{
}

} // namespace qvlexp
