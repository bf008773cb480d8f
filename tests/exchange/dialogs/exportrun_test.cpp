// The installed export options dialog in front of real export runs: what the user sets reaches the file.

#include <functional>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/exportoptions.h"
#include "exchange/exporter.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

// Answers the modal export dialog by running `edit` on it and pressing OK (or Cancel).
class AnswerExportDlg : public wxExpectModalBase<ExportDlg> {
public:
    AnswerExportDlg(std::function<void(ExportDlg&)> edit, bool ok = true) : m_edit(std::move(edit)), m_ok(ok) {}

protected:
    int OnInvoked(ExportDlg* dialog) const override
    {
        m_edit(*dialog);
        if (!m_ok)
            return wxID_CANCEL;
        EXPECT_TRUE(pressOk(*dialog));
        return wxID_OK;
    }

private:
    std::function<void(ExportDlg&)> m_edit;
    bool m_ok;
};

bool exportThroughDialog(ProjectManager& project, ExportFormat format)
{
    std::unique_ptr<qvlexp::ExportOptions> options = exportOptionsDialog().choose(&project, format, nullptr);
    if (!options)
        return false;
    qvlexp::Exporter exporter(&project);
    return exporter(options.release());
}

class ExportRunTest : public ::testing::Test {
protected:
    ExportRunTest() : m_previous(setExportOptionsDialog(std::make_shared<ToolkitExportOptionsDialog>())) {}
    ~ExportRunTest() override { setExportOptionsDialog(m_previous); }

    exchangetest::SampleProject sample;
    ScopedFakeExchangeUi fake;
    exchangetest::TempFolder folder;

private:
    std::shared_ptr<ExportOptionsDialog> m_previous;
};

} // namespace

TEST_F(ExportRunTest, CsvRelationshipsFollowTheCheckBox)
{
    for (bool relationships : {false, true}) {
        fake.ui->path = wxString::FromUTF8(folder.path("out.csv"));
        bool exported = false;
        {
            wxTEST_DIALOG(exported = exportThroughDialog(sample.project(), EXPORT_CSV),
                          AnswerExportDlg([&](ExportDlg& dialog) { setCheck(dialog, 10047, relationships); }));
        }
        ASSERT_TRUE(exported);
        auto const lines = exchangetest::lines(exchangetest::readFile(folder.path("out.csv")));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].find("Predecessors") != std::string::npos, relationships) << lines[0];
    }
}

TEST_F(ExportRunTest, CancelExportsNothingAndDefaultsAnswerWithoutTheDialog)
{
    fake.ui->path = wxString::FromUTF8(folder.path("none.xer"));
    bool exported = true;
    {
        wxTEST_DIALOG(exported = exportThroughDialog(sample.project(), EXPORT_XER),
                      AnswerExportDlg([](ExportDlg&) {}, false));
    }
    EXPECT_FALSE(exported);
    EXPECT_FALSE(wxFileExists(fake.ui->path));

    // Without the toolkit's dialog the format's defaults answer.
    setExportOptionsDialog(nullptr);
    auto options = exportOptionsDialog().choose(&sample.project(), EXPORT_XER, nullptr);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->format(), EXPORT_XER);
}

TEST_F(ExportRunTest, MpxCarriesTheChosenBaseCalendarAndLeavesOutUncheckedFields)
{
    sample.project().m_comments = "Site access from the north";
    fake.ui->path = wxString::FromUTF8(folder.path("out.mpx"));
    bool exported = false;
    {
        wxTEST_DIALOG(exported = exportThroughDialog(sample.project(), EXPORT_MPX),
                      AnswerExportDlg([](ExportDlg& dialog) {
                          setCheck(dialog, 10034, false); // Comments
                          setCheck(dialog, 10035, false); // Base calendar
                          toggleCalendar(dialog, 1, true);
                          selectChoice(dialog, 10045, "6 Day");
                      }));
    }
    ASSERT_TRUE(exported);
    std::string const text = exchangetest::readFile(folder.path("out.mpx"));
    EXPECT_EQ(text.find("Site access"), std::string::npos);
    EXPECT_NE(text.find("6 Day"), std::string::npos);
}
