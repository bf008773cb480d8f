// Feeds arbitrary bytes to the XER import as a file chosen by the user: staging in SQLite, then project, WBS,
// calendars, activities, codes and relationships. An import that succeeds must also schedule and export,
// since the user's next steps may be to schedule it and write it out again. Layouts take the toolkit's fonts,
// so the target runs with a display: xvfb-run -a xer_fuzz ...
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>

#include "document/projectmanager.h"
#include "exchangeoptions/exchangeui.h"
#include "exchange/xer/export_xer.h"
#include "exchange/xer/import_xer.h"
#include "fuzz/guitoolkit.h"
#include "fuzz/memoryfile.h"
#include "fuzz/quietlogs.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// The file's header question is answered yes, so that files without a header are read too.
class AnsweringUi : public ExchangeUi {
public:
    void showError(wxString const&, wxString const&) override {}
    void showMessage(wxString const&, wxString const&) override {}
    bool askYesNo(wxString const&, wxString const&) override { return true; }
    bool chooseSaveFile(wxString const&, wxString const&, wxString&) override { return false; }
    bool chooseOpenFile(wxString const&, wxString const&, wxString&) override { return false; }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int) override
    {
        return nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quietLogs("xer_fuzz");
    startToolkit(argc, argv);
    setExchangeUi(std::make_shared<AnsweringUi>());
    qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static MemoryFile file("xer_fuzz");
    ProjectManager project;
    project.createBlankStorepoint("Current", false);
    bool imported = false;
    try {
        qvlimp::XerImportEngine engine(&project);
        engine.setFileName(wxString::FromUTF8(file.hold(data, size)));
        imported = engine.run();
    } catch (std::exception const&) {
        // Refusals are the import's business; only crashes and undefined behaviour matter here.
    }
    if (imported) {
        try {
            // Schedule Now, as the user does next: each project of the file from its own data date.
            Storepoint* const storepoint = project.getActiveLayout()->SP();
            storepoint->activityManager()->scheduleActivities(storepoint->dataDate(),
                                                              project.getActiveLayout()->schedulingOptions());
        } catch (std::exception const&) {
        }
        try {
            qvlexp::XerExportEngine engine(&project, std::make_shared<qvlexp::XerExportOptions>());
            std::ostringstream out;
            engine.writeXer(out);
        } catch (std::exception const&) {
        }
    }
    return 0;
}
