// Feeds arbitrary bytes to the CSV import as a file chosen by the user. The first byte picks the mapping:
// even, the columns the header names, as the dialog starts out; odd, every column at its position in the
// export's order, so that every field parser sees the file's texts. Layouts take the toolkit's fonts, so the
// target runs with a display: xvfb-run -a csv_fuzz ...
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "document/projectmanager.h"
#include "exchange/import_csv.h"
#include "exchange/textcheck.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/importoptions.h"
#include "fuzz/guitoolkit.h"
#include "fuzz/memoryfile.h"
#include "fuzz/quietlogs.h"

namespace {

// Every question about a line that cannot be read is answered "go on", so that the whole file is read.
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
    quietLogs("csv_fuzz");
    startToolkit(argc, argv);
    setExchangeUi(std::make_shared<AnsweringUi>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static MemoryFile file("csv_fuzz");
    bool const byPosition = data[0] & 1;
    wxString const path = wxString::FromUTF8(file.hold(data + 1, size - 1));
    ProjectManager project;
    project.createBlankStorepoint("Storepoint 1", true);
    // The check the import makes before its dialog, which the engine's own reading does not rely on.
    (void)qvlexch::notTextReason(std::string(path.fn_str()));
    try {
        qvlimp::CsvImportEngine engine(&project, std::make_shared<qvlimp::CsvImportOptions>());
        qvlimp::CsvImportChoices choices = qvlimp::CsvImportChoices::forFile(path);
        if (byPosition) {
            choices.indices.clear();
            for (int column = qvlimp::CSV_ACTIVITY_ID; column <= qvlimp::CSV_SUCCESSORS; ++column)
                choices.indices[static_cast<qvlimp::csv_column>(column)] = column + 1;
        }
        engine.setFilePath(path);
        engine.setChoices(choices);
        engine.run();
    } catch (std::exception const&) {
        // Refusals are the import's business; only crashes and undefined behaviour matter here.
    }
    return 0;
}
