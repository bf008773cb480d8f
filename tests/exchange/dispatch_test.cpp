/*
 * Drives the exporter and the importer by format, with a fake user interface standing in for the
 * dialogs. A test sets the fake's path, cancel flag or onChoose hook, runs a format, then judges
 * the run by its return value and the boxes the fake recorded. The fixture tests start from a
 * project with one blank storepoint.
 */
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "exchange/exporter.h"
#include "exchange/importer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"

namespace {

std::vector<std::string> texts(wxArrayString const& list)
{
    std::vector<std::string> out;
    for (wxString const& s : list) {
        out.push_back(s.utf8_string());
    }
    return out;
}

class DispatchTest : public ::testing::Test {
protected:
    DispatchTest() { pm.createBlankStorepoint("Current", true); }

    // Declared before pm, so the fake is installed before the project manager is built and taken
    // out only after it is destroyed.
    ScopedFakeExchangeUi fake;
    ProjectManager pm;
};

} // namespace

TEST(ExportFormatListTest, OffersTheFiveFormatsByShortNameAndMask)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(qvlexp::Exporter::getSupportedExportFormats(false, 0)),
              (V{"CSV", "MPX", "SDEF", "XER", "XML"}));
    EXPECT_EQ(texts(qvlexp::Exporter::getSupportedExportFormats(true, 0)),
              (V{"Comma Separated Values", "MPX", "Standard Data Exchange Format (SDEF)",
                 "Proprietary Exchange Format (XER)", "Microsoft Project XML"}));
    EXPECT_EQ(texts(qvlexp::Exporter::getSupportedExportFormats(true, 32)),
              (V{"Proprietary Exchange Format (XER)"}));
    // 34 is 32 + 2: since 32 alone gives XER, the bit 2 is what adds XML.
    EXPECT_EQ(texts(qvlexp::Exporter::getSupportedExportFormats(false, 34)), (V{"XER", "XML"}));
    // Only a mask of 0 means no filter; these bits match no format and must give an empty list,
    // not the full one.
    for (unsigned mask : {8u, 16u, 24u}) {
        EXPECT_TRUE(qvlexp::Exporter::getSupportedExportFormats(false, mask).empty()) << mask;
    }
    EXPECT_EQ(qvlexp::Exporter::blankExportOptions(false).size(), 92u);
    EXPECT_EQ(qvlimp::Importer::blankImportOptions(true).count(static_cast<ImExOption>(92)), 0u);
}

TEST_F(DispatchTest, UnknownFormatsAndCancelledDialogsFailQuietly)
{
    qvlexp::Exporter exporter(&pm);
    EXPECT_FALSE(exporter(static_cast<ExportFormat>(128)));
    fake.ui->cancel = true;
    EXPECT_FALSE(exporter(EXPORT_XER));
    // Covers both runs above: neither the unknown format nor the cancelled choice may raise a box.
    EXPECT_TRUE(fake.ui->boxes.empty());
    // A cancelled run leaves the exporter usable.
    fake.ui->cancel = false;
    fake.ui->path = wxString::FromUTF8(::testing::TempDir() + "dispatch.xer");
    EXPECT_TRUE(exporter(EXPORT_XER));
    EXPECT_TRUE(exporter.done());
    // After a success nothing runs again.
    fake.ui->path = "/nonexistent-folder/again.xer";
    // The new path cannot be written, so a second attempt would fail with a box; false without a
    // box shows that nothing was tried.
    EXPECT_FALSE(exporter(EXPORT_XER));
    EXPECT_TRUE(fake.ui->boxes.empty());

    qvlimp::Importer importer(&pm);
    EXPECT_EQ(importer(static_cast<ImportFormat>(64)), 0);
}

TEST_F(DispatchTest, EveryKindOfExceptionBecomesAnErrorBox)
{
    // Options of another format, a library's bad number, and something that is no std::exception at all.
    qvlexp::Exporter refused(&pm);
    EXPECT_FALSE(refused(new qvlexp::ExportOptions(static_cast<ExportFormat>(128)))); // an unknown format
    std::vector<std::function<void()>> throwers = {
        [] { throw boost::bad_lexical_cast(); },
        [] { throw 42; },
        [] { throw std::runtime_error("disk on fire"); },
    };
    for (auto const& thrower : throwers) {
        fake.ui->boxes.clear();
        // The fake calls this before it looks at cancel, so the exception leaves from inside the
        // file choice of both runs below.
        fake.ui->onChoose = thrower;
        qvlexp::Exporter exporter(&pm);
        EXPECT_FALSE(exporter(EXPORT_XER));
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        EXPECT_TRUE(fake.ui->boxes[0].StartsWith("Export Error: "));
        qvlimp::Importer importer(&pm);
        EXPECT_EQ(importer(IMPORT_XER), 0);
        ASSERT_EQ(fake.ui->boxes.size(), 2u);
        EXPECT_TRUE(fake.ui->boxes[1].StartsWith("Import Error: "));
    }
    // The boxes are cleared at each round, so these are from the last thrower, whose own message
    // must survive.
    EXPECT_EQ(fake.ui->boxes[1], "Import Error: disk on fire");
}

TEST_F(DispatchTest, PrimaveraProjectsAreRefusedButTheLinesAreStillRegrouped)
{
    ActivityManager& am = *pm.getActiveLayout()->SP()->activityManager();
    Activity a("A10");
    am.createActivity(a);
    for (ImportFormat format : {IMPORT_P3, IMPORT_SURETRAK}) {
        fake.ui->boxes.clear();
        // Emptied in each round, so a line above 0 at the end can only come from this refused
        // import.
        pm.getActiveLayout()->replaceNetworkLines({});
        qvlimp::Importer importer(&pm);
        EXPECT_EQ(importer(format), 0);
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        EXPECT_EQ(fake.ui->boxes[0], "Unsupported: Primavera importing is not supported on this platform.");
        EXPECT_GT(pm.getActiveLayout()->getHighestNetworkLine(), 0);
    }
}
