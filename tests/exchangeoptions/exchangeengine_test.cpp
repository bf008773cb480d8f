/*
 * These tests check the exchange options code from three sides: the user interface it talks
 * through, the engines that own an option set, and the mapping from pseudo paths to import
 * formats. The interface is one installed object reached through exchangeUi(). The fixture swaps
 * in a fake for the length of a test and puts the earlier object back afterwards, so tests without
 * the fixture still meet the default. The engine tests use small subclasses whose run() does no
 * real work, which leaves ownership and flags as the things observed.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportengine.h"
#include "exchangeoptions/impfile.h"
#include "exchangeoptions/importengine.h"

namespace {

// Answers file choices with a fixed path (or cancels) and records what would have been shown.
class FakeExchangeUi : public ExchangeUi {
public:
    wxString answer;
    bool cancel = false;
    // Captions and dialog titles share this list in call order, so back() is the latest of either
    // kind.
    std::vector<wxString> titles;

    void showError(wxString const& caption, wxString const&) override { titles.push_back(caption); }
    void showMessage(wxString const& caption, wxString const&) override { titles.push_back(caption); }
    // Agrees without leaving a trace in titles.
    bool askYesNo(wxString const&, wxString const&) override { return true; }
    bool chooseSaveFile(wxString const& title, wxString const&, wxString& path) override
    {
        // Recorded before the cancel check, so a cancelled dialog still shows up in titles.
        titles.push_back(title);
        if (cancel) {
            // The path is not touched on cancel; the caller's string keeps what it held.
            return false;
        }
        path = answer;
        return true;
    }
    bool chooseOpenFile(wxString const& title, wxString const& wildcard, wxString& path) override
    {
        return chooseSaveFile(title, wildcard, path);
    }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int) override
    {
        // No progress object is supplied, so code run under this fake has to cope with a null
        // result.
        return nullptr;
    }
};

class ExchangeUiTest : public ::testing::Test {
protected:
    // setExchangeUi hands back the object it replaces, which TearDown needs to undo the swap.
    void SetUp() override { previous = setExchangeUi(ui); }
    void TearDown() override { setExchangeUi(previous); }

    // Created with the fixture, before SetUp installs it. The test and the installed slot share
    // one object, so changing answer or cancel later takes effect at once.
    std::shared_ptr<FakeExchangeUi> ui = std::make_shared<FakeExchangeUi>();
    std::shared_ptr<ExchangeUi> previous;
};

} // namespace

TEST_F(ExchangeUiTest, TheSaveDialogAddsTheExtensionOnlyWhenThePathHasNone)
{
    // The third row is the telling one: ".txt" is not the wanted extension, yet it counts as one
    // and nothing is appended.
    struct Case {
        char const* chosen;
        char const* expected;
    } const cases[] = {
        {"/tmp/plan", "/tmp/plan.mpx"},
        {"/tmp/plan.mpx", "/tmp/plan.mpx"},
        {"/tmp/plan.txt", "/tmp/plan.txt"},
    };
    for (auto const& c : cases) {
        ui->answer = c.chosen;
        wxString fileName;
        ASSERT_TRUE(qvlexp::chooseExportFile("Export MPX File...", "MPX Files|*.mpx", ".mpx", fileName));
        EXPECT_EQ(fileName, c.expected) << c.chosen;
    }
    EXPECT_EQ(ui->titles.back(), "Export MPX File...");
}

TEST_F(ExchangeUiTest, ACancelledSaveDialogLeavesTheNameAlone)
{
    ui->cancel = true;
    // Starts non-empty so that both clearing and overwriting the name would be noticed.
    wxString fileName = "unchanged";
    EXPECT_FALSE(qvlexp::chooseExportFile("Export MPX File...", "MPX Files|*.mpx", ".mpx", fileName));
    EXPECT_EQ(fileName, "unchanged");
}

// A plain TEST, so no fake is installed here. It depends on the fixture above restoring the
// earlier object in TearDown.
TEST(ExchangeUiHeadlessTest, WithoutAnInstalledUiChoicesAndQuestionsAreCancelled)
{
    wxString path;
    EXPECT_FALSE(exchangeUi().chooseOpenFile("Import CSV file...", "CSV Files|*.csv", path));
    EXPECT_FALSE(exchangeUi().askYesNo("Import", "Go on?"));
    auto progress = exchangeUi().beginProgress("Importing XER", "Reading file", 100);
    // Unlike the fake, the default interface returns a real object, so callers may update it
    // without a null check.
    ASSERT_NE(progress, nullptr);
    progress->update(50, "Halfway");
}

namespace {

class CountingExport : public qvlexp::ExportEngine {
public:
    // Reports the option set through a weak pointer, which lets the test watch its lifetime
    // without prolonging it.
    CountingExport(std::shared_ptr<qvlexp::ExportOptions> options, std::weak_ptr<qvlexp::ExportOptions>& seen)
        : ExportEngine(nullptr, std::move(options))
    {
        // Reads the base's m_options because the options parameter has already been moved from.
        seen = m_options;
    }
    bool run() override { return true; }
};

// Raises the protected flag in run(), standing in for an import that asks for scheduling.
class FlaggingImport : public qvlimp::ImportEngine {
public:
    explicit FlaggingImport(std::shared_ptr<qvlimp::ImportOptions> options) : ImportEngine(nullptr, options) {}
    bool run() override
    {
        m_scheduleAfterImport = true;
        return true;
    }
};

} // namespace

TEST(ExchangeEngineTest, AnEngineOwnsItsOptionSetAndReleasesItWhenDestroyed)
{
    std::weak_ptr<qvlexp::ExportOptions> seen;
    {
        // The option set is passed as a temporary, so the test keeps no owning pointer of its own
        // and expired() below depends on the engine alone.
        CountingExport engine(std::make_shared<qvlexp::MpxExportOptions>(), seen);
        EXPECT_TRUE(engine.prepare());
        ASSERT_NE(engine.options(), nullptr);
        EXPECT_EQ(engine.options()->format(), EXPORT_MPX);
    }
    EXPECT_TRUE(seen.expired());

    FlaggingImport import(std::make_shared<qvlimp::XerImportOptions>());
    EXPECT_TRUE(import.prepare());
    // Checked before run() as well, to show that the flag starts off and that neither construction
    // nor prepare() raises it.
    EXPECT_FALSE(import.scheduleAfterImport());
    EXPECT_TRUE(import.run());
    EXPECT_TRUE(import.scheduleAfterImport());
}

TEST(ExchangeOptionsTest, OptionSetsCarryTheirFormats)
{
    EXPECT_EQ(qvlexp::MsXmlExportOptions().format(), EXPORT_MSXML);
    EXPECT_EQ(qvlexp::XerExportOptions().projectName, "Quorval Export");
    EXPECT_EQ(qvlimp::PrjconvImportOptions().format(), 0);
    EXPECT_EQ(qvlimp::MsXmlImportOptions().format(), IMPORT_MSXML);
    // SureTrak is told apart from P3 only by its flag.
    qvlimp::P3ImportOptions sureTrak(true);
    EXPECT_EQ(sureTrak.format(), IMPORT_P3);
    EXPECT_TRUE(sureTrak.sureTrak);
    qvlimp::CsvImportOptions csv;
    EXPECT_EQ(csv.format(), IMPORT_CSV);
    EXPECT_EQ(csv.startLine, 1);
    EXPECT_EQ(csv.workdayHours, 8);
    EXPECT_EQ(csv.workdaysPerWeek, 5);
    // The defaults agree with one another: 5 workdays times 52 weeks gives 260.
    EXPECT_EQ(csv.workdaysPerYear, 260);
}

// Matching is by the whole text, case included. The P3 and Suretrak paths end in ":>" while the
// others do not, and anything unlisted, such as an ordinary file path, gives 0.
TEST(ImpFileTest, PseudoPathsMapToTheirFormatsExactly)
{
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/MPX"), IMPORT_MPX);
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/MSXML"), IMPORT_MSXML);
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/P3:>"), IMPORT_P3);
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/Suretrak:>"), IMPORT_SURETRAK);
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/CSV"), IMPORT_CSV);
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/XER"), IMPORT_XER);
    EXPECT_EQ(ImportFile.formatOf("<:IMPORT/SDEF"), 0);
    EXPECT_EQ(ImportFile.formatOf("<:import/mpx"), 0);
    EXPECT_EQ(ImportFile.formatOf("/home/user/plan.mpx"), 0);
}
