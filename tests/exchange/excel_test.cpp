// The Excel export: the workbook as another program reads it, sheet names, and refused targets.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "exchange/export_excel.h"
#include "exchange/exporter.h"
#include "layout/layout.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

namespace fs = std::filesystem;

// What openpyxl reads from the workbook, one fact a line; empty when python3 with openpyxl is not there.
std::set<std::string> excelReadBack(std::string const& workbook, std::string const& folder)
{
    std::string const python = QUORVAL_SYSTEM_PYTHON;
    // Callers take an empty set to mean that the reader is not installed and skip their checks, so
    // both a blank interpreter path and a failed import of the module end here.
    if (python.empty() || std::system((python + " -c 'import openpyxl' 2>/dev/null").c_str()) != 0)
        return {};
    std::string const out = folder + "/dump.txt";
    std::string const command = python + " '" + QUORVAL_XLSX_DUMP + "' '" + workbook + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // A set lets the checks ignore the order of the dump; a count of a fact is then 0 or 1.
    std::set<std::string> facts;
    std::istringstream lines(exchangetest::readFile(out));
    for (std::string line; std::getline(lines, line);)
        facts.insert(line);
    return facts;
}

TEST(ExcelSheetNames, ShortenedAndMadeValid)
{
    // Names of up to 17 characters keep their letters. Longer ones lose spaces and lowercase
    // vowels, so "Baseline" becomes "Bsln", and are then cut to 17: the capitals A to T, 20
    // characters, stop at Q. With the 14 characters of " relationships" that makes 31, the most a
    // sheet name may have.
    struct Case {
        char const* storepoint;
        char const* base;
    } const cases[] = {
        {"Update 2024/05", "Update 2024-05"},
        {"Baseline Schedule Revision 3", "BslnSchdlRvsn3"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ"},
        {"Plan", "Plan"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(qvlexp::excelSheetBaseName(c.storepoint), c.base) << c.storepoint;
    // Each character that a sheet name may not hold becomes one dash, so the length does not
    // change.
    EXPECT_EQ(qvlexch::validSheetName("Q1: [draft]? *\\ activities"), "Q1- -draft-- -- activities");
    EXPECT_EQ(qvlexch::validSheetName("'Bob's' activities"), "\u2019Bob\u2019s\u2019 activities");
    EXPECT_EQ(wxString::FromUTF8(qvlexch::validSheetName(std::string(40, 'x'))).length(), 31u);
    // Inside a quoted sheet name an apostrophe is written twice, or it would end the name early in
    // a formula.
    EXPECT_EQ(qvlexch::quotedSheetName("Bob's activities"), "'Bob''s activities'");
}

class ExcelExport : public ::testing::Test {
protected:
    // Saves under the given name in the temporary folder and returns the exporter's verdict. Each
    // call builds a new exporter, because one that has succeeded does not run again.
    bool exportTo(std::string const& name)
    {
        m_fake.ui->path = wxString::FromUTF8(m_folder.path(name));
        qvlexp::Exporter exporter(&m_sample.project());
        return exporter(EXPORT_EXCEL);
    }

    exchangetest::SampleProject m_sample;
    ScopedFakeExchangeUi m_fake;
    exchangetest::TempFolder m_folder;
};

TEST_F(ExcelExport, TheWorkbookOthersRead)
{
    // The name has no extension here; the export has to add ".xlsx" itself.
    ASSERT_TRUE(exportTo("plan"));
    std::string const path = m_folder.path("plan.xlsx");
    ASSERT_TRUE(fs::exists(path));
    // The sheets have no place for the crew and its assignment, and say so.
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].EndsWith(
        "\n1 resource and 1 resource assignment left out: the export writes no resources"))
        << m_fake.ui->boxes[0];
    std::set<std::string> const facts = excelReadBack(path, m_folder.path(""));
    if (facts.empty())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    // The ranges start below the header: rows 2 to 10 are nine activities, which with the header
    // make the 10 rows expected. In "B2==VLOOKUP" the first equals sign separates cell and value,
    // the second belongs to the formula, which finds the predecessor's ID from A2 and returns
    // column 2, its description.
    for (char const* fact : {
             "sheet:Storepoint 1 activities",
             "sheet:Storepoint 1 relationships",
             "name:Activities|'Storepoint 1 activities'!$A$2:$AX$10|0",
             "name:Relationships|'Storepoint 1 relationships'!$A$2:$G$9|1",
             "cell:Storepoint 1 activities!A1=ID|General",
             "cell:Storepoint 1 activities!AX1=Activity Code Phase|General",
             "cell:Storepoint 1 activities!A2=A10|General",
             "cell:Storepoint 1 activities!B2=Design|General",
             "cell:Storepoint 1 activities!C2=5|General",
             "cell:Storepoint 1 activities!F2=2024-03-05 00:00:00|mm-dd-yy",
             "cell:Storepoint 1 activities!AX2=Design|General",
             "cell:Storepoint 1 relationships!A1=Predecessor|General",
             "cell:Storepoint 1 relationships!A2=A10|General",
             "cell:Storepoint 1 relationships!B2==VLOOKUP(A2, 'Storepoint 1 activities'!Activities, 2, "
             "FALSE)|General",
             "cell:Storepoint 1 relationships!C2=A30|General",
             "cell:Storepoint 1 relationships!E2=Start to Start|General",
             "cell:Storepoint 1 relationships!F2=2|General",
             "rows:Storepoint 1 activities=10",
             "rows:Storepoint 1 relationships=9",
         })
        EXPECT_EQ(facts.count(fact), 1u) << fact;
    // The bar after 1234.5 pins the whole value, while the format only has to contain two
    // decimals, so the currency sign around them stays open.
    bool budget = false;
    for (std::string const& fact : facts)
        budget |= fact.rfind("cell:Storepoint 1 activities!O2=1234.5|", 0) == 0 &&
                  fact.find("0.00") != std::string::npos;
    EXPECT_TRUE(budget) << "the budget as money";
}

TEST_F(ExcelExport, AStorepointNameNoSheetMayHaveStillLooksUp)
{
    // At 20 characters this name is shortened as well as cleaned: without spaces and lowercase
    // vowels 16 are left, and " relationships" brings the sheet name to 30.
    m_sample.storepoint().setName("'Bob's [plan]: 24/5?");
    ASSERT_TRUE(exportTo("odd.xlsx"));
    std::set<std::string> const facts = excelReadBack(m_folder.path("odd.xlsx"), m_folder.path(""));
    if (facts.empty())
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    // The sheet title, the defined range and the formula must all carry the same altered name, or
    // the lookup would point at a sheet that does not exist.
    for (char const* fact : {
             "sheet:\u2019Bb\u2019s-pln--24-5- activities",
             "name:Activities|'\u2019Bb\u2019s-pln--24-5- activities'!$A$2:$AX$10|0",
             "cell:\u2019Bb\u2019s-pln--24-5- relationships!B2==VLOOKUP(A2, '\u2019Bb\u2019s-pln--24-5- "
             "activities'!Activities, 2, FALSE)|General",
         })
        EXPECT_EQ(facts.count(fact), 1u) << fact;
}

TEST_F(ExcelExport, OlderWorkbooksAndUnwritableFilesAreRefused)
{
    EXPECT_FALSE(exportTo("plan.xls"));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].Contains(".xlsx format only"));
    EXPECT_FALSE(fs::exists(m_folder.path("plan.xls")));

    // Cleared so that the single box counted next belongs to the second refusal.
    m_fake.ui->boxes.clear();
    // The export does not create the missing folder, so the write fails and must surface as an
    // error box.
    EXPECT_FALSE(exportTo("missing/plan.xlsx"));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith("Export Error: "));

    // The extension in capitals is still the workbook form that can be written.
    EXPECT_TRUE(exportTo("PLAN.XLSX"));
}

} // namespace
