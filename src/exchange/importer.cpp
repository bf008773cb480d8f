#include "exchange/importer.h"

#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/exceptiontext.h"
#include "exchange/import_csv.h"
#include "exchange/import_mpxml.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/importengine.h"
#include "exchange/xer/import_xer.h"
#include "layout/layout.h"

namespace qvlimp {

std::unique_ptr<ImportEngine> createImportEngine(ProjectManager* manager,
                                                 std::shared_ptr<ImportOptions> options)
{
    switch (options->format()) {
    case IMPORT_XER:
        return std::make_unique<XerImportEngine>(manager, std::move(options));
    case IMPORT_MPX:
        return std::make_unique<MpxImportEngine>(manager, std::move(options));
    case IMPORT_MSXML:
        return std::make_unique<MsXmlImportEngine>(manager, std::move(options));
    case IMPORT_CSV:
        return std::make_unique<CsvImportEngine>(manager, std::move(options));
    default:
        return nullptr;
    }
}

std::unique_ptr<ImportOptions> defaultImportOptions(ImportFormat format)
{
    switch (format) {
    case IMPORT_MPX:
        return std::make_unique<MpxImportOptions>();
    case IMPORT_MSXML:
        return std::make_unique<MsXmlImportOptions>();
    case IMPORT_P3:
        return std::make_unique<P3ImportOptions>(false);
    case IMPORT_SURETRAK:
        return std::make_unique<P3ImportOptions>(true);
    case IMPORT_CSV:
        return std::make_unique<CsvImportOptions>();
    case IMPORT_XER:
        return std::make_unique<XerImportOptions>();
    default:
        return nullptr;
    }
}

Importer::Importer(ProjectManager* manager) : m_manager(manager) {}

Importer::~Importer() = default;

std::uint16_t Importer::operator()(ImportOptions* options)
{
    std::shared_ptr<ImportOptions> owned(options);
    if (m_done || !owned) {
        return 0;
    }
    bool succeeded = false;
    try {
        m_engine.reset();
        if (owned->format() == IMPORT_P3) {
            exchangeUi().showMessage("Unsupported", "Primavera importing is not supported on this platform.");
        } else {
            m_engine = createImportEngine(m_manager, std::move(owned));
            if (!m_engine) {
                LOG(ERROR) << "Unknown importer format";
                return 0;
            }
            succeeded = m_engine->prepare() && m_engine->run();
        }
        regroupNetworkLines();
    } catch (...) {
        wxString const text = qvlexch::currentExceptionText();
        exchangeUi().showError("Import Error", text);
        LOG(ERROR) << "Exception during import: " << text.utf8_string();
        return 0;
    }
    if (succeeded) {
        m_done = true;
    }
    std::uint16_t result = succeeded ? Succeeded : 0;
    if (m_engine && m_engine->scheduleAfterImport()) {
        result |= ScheduleAfterImport;
    }
    return result;
}

std::uint16_t Importer::operator()(ImportFormat const& format)
{
    if (m_done) {
        return 0;
    }
    std::unique_ptr<ImportOptions> options = defaultImportOptions(format);
    if (!options) {
        LOG(ERROR) << "Unknown importer format";
        return 0;
    }
    return (*this)(options.release());
}

ImExOptionMap Importer::blankImportOptions(bool flag)
{
    return blankImExOptions(flag);
}

void Importer::regroupNetworkLines()
{
    ProjectManager::LayoutPtr const layout = m_manager ? m_manager->getActiveLayout() : nullptr;
    if (!layout || !layout->SP()) {
        return;
    }
    // So imported activities appear in the network diagram grouped by their codes.
    layout->setNetworkLines(layout->groupNetworkLinesByCode());
}

} // namespace qvlimp
