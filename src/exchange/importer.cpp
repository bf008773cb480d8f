/*
 * Carries out one import: picks the engine for an option set, has it prepare and run, regroups the
 * active layout's network lines and turns the outcome into result bits. A bare format is first
 * given its default options and then goes the same way. Success is remembered: after it further
 * calls answer 0, while a failed import can be tried again with a new engine. The engine outlives
 * the call, so the caller can still ask it for details until the next import replaces it.
 */
#include "exchange/importer.h"

#include <chrono>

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

// The options must not be null, as their format is read at once. An engine's constructor may
// throw, as those of MPX and XML do for a set of the wrong class; the importer calls this inside
// its try block for that reason.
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
        // P3 and SureTrak share one class of options, told apart by the flag. They get a set here
        // although createImportEngine has no engine for them, so the refusal comes later.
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
    // Wrapped before any test, so that the early return frees the set too. The caller must have
    // made it with new and must not delete it.
    std::shared_ptr<ImportOptions> owned(options);
    if (m_done || !owned) {
        return 0;
    }
    bool succeeded = false;
    try {
        // Dropping the last engine first leaves m_engine null when no new one is built, so the
        // tests below never ask an engine of an earlier attempt.
        m_engine.reset();
        if (owned->format() == IMPORT_P3) {
            exchangeUi().showMessage("Unsupported", "Primavera importing is not supported on this platform.");
        } else {
            m_engine = createImportEngine(m_manager, std::move(owned));
            if (!m_engine) {
                LOG(ERROR) << "Unknown importer format";
                return 0;
            }
            // An engine whose prepare answers false is not run.
            succeeded = m_engine->prepare() && m_engine->run();
        }
        // An import that an engine refused, failed or the user cancelled leaves a project that is thrown
        // away: its lines are not worth a wait.
        if ((succeeded || !m_engine) && !regroupNetworkLines())
            succeeded = false;
    } catch (...) {
        wxString const text = qvlexch::currentExceptionText();
        exchangeUi().showError("Import Error", text);
        LOG(ERROR) << "Exception during import: " << text.utf8_string();
        return 0;
    }
    if (succeeded) {
        m_done = true;
    }
    // The bits are independent: 0x0101 is a success that also wants scheduling, 0x0001 a success
    // alone. The wish is read after a failure too, so a caller has to test Succeeded for itself.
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
    // The other overload takes ownership at once, so the released pointer is never without an
    // owner.
    return (*this)(options.release());
}

ImExOptionMap Importer::blankImportOptions(bool flag)
{
    return blankImExOptions(flag);
}

bool Importer::regroupNetworkLines()
{
    // With no layout or storepoint there is nothing to group, which counts as success.
    ProjectManager::LayoutPtr const layout = m_manager ? m_manager->getActiveLayout() : nullptr;
    if (!layout || !layout->SP()) {
        return true;
    }
    // So imported activities appear in the network diagram grouped by their codes. A large schedule takes a
    // while: the bar moves as the activities are placed, and Cancel stops the import.
    std::unique_ptr<ExchangeProgress> const progress =
        exchangeUi().beginCancellableProgress("Importing", "Grouping network lines", 100);
    // The bar moves when its percentage does, and at least every tenth of a second, so that the window
    // answers (and a Cancel is heard) however long one percent takes.
    int shown = 0;
    auto updated = std::chrono::steady_clock::now();
    auto const going = [&progress, &shown, &updated](std::size_t done, std::size_t total) {
        // Whole percents, rounded down: 1 of 200 gives 0 and moves nothing, 2 of 200 gives 1 and
        // updates the bar. An empty total reads as 100 and avoids a division by zero.
        int const percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        auto const now = std::chrono::steady_clock::now();
        if (percent != shown || now - updated >= std::chrono::milliseconds(100)) {
            shown = percent;
            updated = now;
            progress->update(percent);
        }
        return !progress->cancelled();
    };
    boost::optional<LayoutData::NetworkLineMap> const lines = layout->groupNetworkLinesByCode(going);
    // An empty result means that the callback answered false. The new lines are then not set, and
    // the caller turns the import into a failure.
    if (!lines) {
        LOG(WARNING) << "Import cancelled by the user while grouping network lines; nothing is imported";
        return false;
    }
    layout->setNetworkLines(*lines);
    return true;
}

} // namespace qvlimp
