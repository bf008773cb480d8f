// Files that hold no schedule: each import refuses its file with one message that names the file and says
// what is wrong (in words, never as raw bytes), asks nothing first, and adds nothing to the project.
#include <fstream>

#include <gtest/gtest.h>

#include "exchange/import_csv.h"
#include "exchange/import_mpxml.h"
#include "exchange/importer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"

namespace {

// Bytes no program writes as a schedule, the same on every run.
std::string noise(std::size_t count, std::uint32_t seed)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        // The multiplication and sum wrap at 32 bits, which unsigned arithmetic defines, so one
        // seed gives one sequence everywhere. The top byte is taken because the low bits of such a
        // generator repeat after very few steps.
        seed = seed * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(seed >> 24));
    }
    return bytes;
}

// Says yes at once and counts how often it was asked, so a file that wrongly got past its first
// check would go on into the import and show up in the count.
class Accept : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

class AcceptCsv : public qvlimp::CsvImportDialog {
public:
    bool choose(wxString const&, qvlimp::CsvImportChoices&) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

TEST(BadFiles, EachIsRefusedByNameAndAddsNothing)
{
    std::string const whole = exchangetest::phasedXml(false);
    struct Case {
        char const* name;
        ImportFormat format;
        // Held as std::string because one case contains zero bytes: the UTF-16 text is built with
        // its length, 6, since a plain C string would end after the third byte.
        std::string bytes;
        char const* title;
        char const* reason;
    } const cases[] = {
        {"noise.mpx", IMPORT_MPX, noise(3000, 7), "MPX Import Error",
         "Expected 'MPX', found bytes that are not text (from byte "},
        {"empty.xer", IMPORT_XER, "", "Import Error", "is empty; there is nothing to import"},
        {"blank.xer", IMPORT_XER, " \r\n\n", "Import Error", "is empty; there is nothing to import"},
        {"prose.csv", IMPORT_CSV,
         "This is not a schedule at all\nbut three lines of prose\nthat someone renamed\n",
         "CSV Import Error", "no column is assigned to the activity ID or the description"},
        {"cut off.xml", IMPORT_MSXML, whole.substr(0, whole.size() / 2), "Microsoft XML Import Error",
         "the file ends before its XML does"},
        {"noise.xml", IMPORT_MSXML, noise(3000, 11), "Microsoft XML Import Error",
         "the file is not well-formed XML"},
        {"noise.csv", IMPORT_CSV, noise(3000, 13), "CSV Import Error", "it holds bytes that are no text"},
        {"nothing.csv", IMPORT_CSV, "", "CSV Import Error", "it is empty"},
        {"wide.csv", IMPORT_CSV,
         std::string("\xff\xfe"
                     "A\0,\0",
                     6),
         "CSV Import Error", "UTF-16"},
    };
    ScopedFakeExchangeUi fake;
    auto const dialog = std::make_shared<Accept>();
    auto const csvDialog = std::make_shared<AcceptCsv>();
    auto const previous = qvlimp::setPrjconvImportDialog(dialog);
    auto const previousCsv = qvlimp::setCsvImportDialog(csvDialog);
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = folder.path(c.name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the importer opens it. Binary mode keeps the noise and line ends byte
        // for byte.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // A fresh project for each file, so the count of activities at the end of the pass speaks
        // of this file alone.
        auto project = exchangetest::emptyProject();
        fake.ui->boxes.clear();
        fake.ui->path = wxString::FromUTF8(path);
        qvlimp::Importer importer(project.get());
        std::uint16_t result = 0;
        // CSV and XER are started by format alone and take the path from the fake UI; the other
        // two get options that already carry it.
        if (c.format == IMPORT_CSV || c.format == IMPORT_XER) {
            result = importer(c.format);
        } else {
            std::unique_ptr<qvlimp::PrjconvImportOptions> options;
            if (c.format == IMPORT_MPX)
                options = std::make_unique<qvlimp::MpxImportOptions>();
            else
                options = std::make_unique<qvlimp::MsXmlImportOptions>();
            options->options = blankImExOptions(true);
            options->path = wxString::FromUTF8(path);
            // release() gives up ownership here, so the unique_ptr does not delete options that
            // were handed to the importer.
            result = importer(options.release());
        }
        // The low byte says whether something was imported. The high byte carries the wish to
        // schedule afterwards and is masked out.
        EXPECT_EQ(result & 0xff, 0);
        // Stops the test unless there is exactly one message, because the checks below read the
        // first element.
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        wxString const& box = fake.ui->boxes[0];
        EXPECT_TRUE(box.StartsWith(wxString(c.title) + ": ")) << box;
        // The quotes must stand directly around the bare file name, so a message that quoted the
        // whole path would not match.
        EXPECT_TRUE(box.Contains("'" + wxString::FromUTF8(c.name) + "'")) << box;
        EXPECT_TRUE(box.Contains(wxString::FromUTF8(c.reason))) << box;
        // Raw bytes say nothing to a user.
        EXPECT_FALSE(box.Contains("\\x")) << box;
        EXPECT_EQ(project->getActiveLayout()->SP()->activityManager()->getActivityCount(), 0u);
    }
    // No file got as far as the choices of what to bring across, but the prose, whose columns the user
    // was offered to assign.
    EXPECT_EQ(dialog->calls, 0);
    // The counters run across the whole table, so they are compared after the loop.
    EXPECT_EQ(csvDialog->calls, 1);
    qvlimp::setPrjconvImportDialog(previous);
    qvlimp::setCsvImportDialog(previousCsv);
}

} // namespace
