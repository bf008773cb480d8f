/*
 * Chooses the engine for an export format and runs one export from start to finish. A call with
 * only a format builds default options and passes them to the call that takes options, which
 * creates the engine, lets it prepare and then run, and turns exceptions into a message for the
 * user. An Exporter succeeds at most once: after that it refuses further calls, whereas a failed
 * attempt can be repeated.
 */
#include "exchange/exporter.h"

#include <map>

#include <glog/logging.h>

#include "exchange/exceptiontext.h"
#include "exchange/export_csv.h"
#include "exchange/export_excel.h"
#include "exchange/export_mpxml.h"
#include "exchange/export_rels.h"
#include "exchange/export_sdef.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportengine.h"
#include "exchange/xer/export_xer.h"

namespace qvlexp {

std::unique_ptr<ExportEngine> createExportEngine(ProjectManager const* manager,
                                                 std::shared_ptr<ExportOptions> options)
{
    // The options are read before they are moved into the engine, so they must not be null;
    // Exporter checks that before calling.
    switch (options->format()) {
    case EXPORT_XER:
        return std::make_unique<XerExportEngine>(manager, std::move(options));
    case EXPORT_MPX:
        return std::make_unique<MpxExportEngine>(manager, std::move(options));
    case EXPORT_MSXML:
        return std::make_unique<MsXmlExportEngine>(manager, std::move(options));
    case EXPORT_CSV:
        return std::make_unique<CsvExportEngine>(manager, std::move(options));
    case EXPORT_EXCEL:
        return std::make_unique<ExcelExportEngine>(manager, std::move(options));
    case EXPORT_RELATIONSHIPS:
        return std::make_unique<RelExportEngine>(manager, std::move(options));
    case EXPORT_SDEF:
        return std::make_unique<SdefExportEngine>(manager, std::move(options));
    default:
        return nullptr;
    }
}

std::unique_ptr<ExportOptions> defaultExportOptions(ExportFormat format)
{
    switch (format) {
    case EXPORT_MPX:
        return std::make_unique<MpxExportOptions>();
    case EXPORT_MSXML:
        return std::make_unique<MsXmlExportOptions>();
    case EXPORT_CSV:
        return std::make_unique<CsvExportOptions>();
    case EXPORT_EXCEL:
        return std::make_unique<ExcelExportOptions>();
    case EXPORT_RELATIONSHIPS:
        return std::make_unique<RelExportOptions>();
    case EXPORT_XER:
        return std::make_unique<XerExportOptions>();
    // SDEF has no default options here, so asking an Exporter for it by format alone is logged and
    // returns false. Its options have to be passed in.
    default:
        return nullptr;
    }
}

Exporter::Exporter(ProjectManager* manager) : m_manager(manager) {}

Exporter::~Exporter() = default;

bool Exporter::operator()(ExportOptions* options)
{
    // Owned from here on, whatever happens.
    std::shared_ptr<ExportOptions> owned(options);
    // Refused options are still freed, because the shared pointer above already holds them.
    if (m_done || !owned) {
        return false;
    }
    try {
        // Releases the engine of an earlier failed attempt before the next one is built, so two do
        // not exist at once.
        m_engine.reset();
        m_engine = createExportEngine(m_manager, std::move(owned));
        if (!m_engine) {
            LOG(ERROR) << "Unknown export format";
            return false;
        }
        // run() is skipped when prepare() returns false. No message is shown here for either
        // result; only exceptions are reported below.
        if (!m_engine->prepare() || !m_engine->run()) {
            return false;
        }
    } catch (...) {
        wxString const text = qvlexch::currentExceptionText();
        exchangeUi().showError("Export Error", text);
        LOG(ERROR) << "Exception '" << text.utf8_string() << "' during export";
        return false;
    }
    m_done = true;
    return true;
}

bool Exporter::operator()(ExportFormat const& format)
{
    if (m_done) {
        return false;
    }
    std::unique_ptr<ExportOptions> options = defaultExportOptions(format);
    if (!options) {
        LOG(ERROR) << "Unknown export format";
        return false;
    }
    // Ownership passes to the other overload, which puts the pointer into a shared pointer as its
    // first step.
    return (*this)(options.release());
}

ImExOptionMap Exporter::blankExportOptions(bool flag)
{
    return blankImExOptions(flag);
}

wxArrayString Exporter::getSupportedExportFormats(bool descriptions, unsigned formats)
{
    struct Offered {
        ExportFormat format;
        char const* shortName;
        char const* description;
    };
    // Ordered by short name, the order the dialog lists them in.
    static Offered const offered[] = {
        {EXPORT_CSV, "CSV", "Comma Separated Values"},
        {EXPORT_MPX, "MPX", "MPX"},
        {EXPORT_SDEF, "SDEF", "Standard Data Exchange Format (SDEF)"},
        {EXPORT_XER, "XER", "Proprietary Exchange Format (XER)"},
        {EXPORT_MSXML, "XML", "Microsoft Project XML"},
    };
    wxArrayString out;
    for (Offered const& entry : offered) {
        // Zero stands for no filter and lists all entries; otherwise an entry needs a bit in
        // common with the mask. The mask does not affect the order.
        if (formats == 0 || (formats & static_cast<unsigned>(entry.format)) != 0) {
            out.Add(descriptions ? entry.description : entry.shortName);
        }
    }
    return out;
}

} // namespace qvlexp
