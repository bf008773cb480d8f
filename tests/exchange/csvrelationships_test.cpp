// The relationship lists of the CSV exchange: every activity ID the export writes into a list comes back
// through the import with its type and lag, the lists other programs write are read by the same rules, and
// an entry the import cannot place is left out with a notice instead of failing the whole file.
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "exchange/export_csv.h"
#include "exchange/exporter.h"
#include "exchange/import_csv.h"
#include "exchange/importer.h"
#include "exchange/xer/import_xer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

using schedule::BaseSpan;

// A link as the tests compare them: predecessor, type, successor, lag.
using CsvLink = std::tuple<std::string, int, std::string, std::string>;

std::set<CsvLink> linksOf(ActivityManager const& manager)
{
    std::vector<Relationship> all;
    manager.getAllRelationships(all);
    std::set<CsvLink> out;
    for (Relationship const& r : all)
        out.emplace(r.getPredecessor()->getId().utf8_string(), static_cast<int>(r.getType()),
                    r.getSuccessor()->getId().utf8_string(), qvlexp::csvSpan(r.getLag()));
    return out;
}

// Takes the dialog's first state (the columns its header names), with the given changes.
class ChoosingRelationshipsCsvDialog : public qvlimp::CsvImportDialog {
public:
    bool choose(wxString const&, qvlimp::CsvImportChoices& choices) override
    {
        if (change)
            change(choices);
        return true;
    }
    std::function<void(qvlimp::CsvImportChoices&)> change;
};

class CsvRelationshipsTest : public ::testing::Test {
protected:
    CsvRelationshipsTest() : m_previous(qvlimp::setCsvImportDialog(m_dialog)) {}
    ~CsvRelationshipsTest() override { qvlimp::setCsvImportDialog(m_previous); }

    std::string write(std::string const& name, std::string const& text) { return m_folder.write(name, text); }

    // Exports the project's active storepoint with its predecessors through the export front end.
    std::string exportCsv(ProjectManager& project, std::string const& name)
    {
        auto* options = new qvlexp::CsvExportOptions;
        options->options[IMEX_TASK_RELATIONSHIPS] = true;
        std::string const path = m_folder.path(name);
        m_fake.ui->path = wxString::FromUTF8(path);
        qvlexp::Exporter exporter(&project);
        EXPECT_TRUE(exporter(options));
        return path;
    }

    // Imports the file through the import front end into a new project, as the document does.
    std::unique_ptr<ProjectManager> importCsv(std::string const& path, std::uint16_t expected = 1)
    {
        return exchangetest::importThroughFrontEnd(*m_fake.ui, path, IMPORT_CSV, expected);
    }

    static ActivityManager& managerOf(ProjectManager& project)
    {
        return *project.getActiveLayout()->SP()->activityManager();
    }

    ScopedFakeExchangeUi m_fake;
    exchangetest::TempFolder m_folder;
    std::shared_ptr<ChoosingRelationshipsCsvDialog> m_dialog =
        std::make_shared<ChoosingRelationshipsCsvDialog>();
    std::shared_ptr<qvlimp::CsvImportDialog> m_previous;
};

} // namespace

// IDs as schedulers write them, and IDs that look like a piece of a relationship entry: each is the
// predecessor of its own successor and of one activity that has them all, so that the list of that one holds
// every form side by side.
TEST_F(CsvRelationshipsTest, EveryIdComesBackThroughExportAndImport)
{
    struct Case {
        char const* id;
        Relationship::Type type;
        BaseSpan lag;
    } const cases[] = {
        {"EXC-100", Relationship::FinishToStart, BaseSpan(0, schedule::Days)},
        {"1.2.3", Relationship::StartToStart, BaseSpan(2, schedule::Days)},
        {"A 10", Relationship::FinishToFinish, BaseSpan(-1, schedule::Days)},
        {"C-MOB-100", Relationship::StartToFinish, BaseSpan(4, schedule::Hours)},
        {"STAFFS", Relationship::FinishToStart, BaseSpan(0, schedule::Days)},
        {"RUNFF", Relationship::FinishToFinish, BaseSpan(3, schedule::Days)},
        {"SS", Relationship::StartToStart, BaseSpan(0, schedule::Days)},
        {"AFS+2d", Relationship::FinishToFinish, BaseSpan(0, schedule::Days)},
        {"B1SS -3d", Relationship::FinishToStart, BaseSpan(1, schedule::Days)},
        {"A,1", Relationship::FinishToStart, BaseSpan(0, schedule::Days)},
        {"Q\"7", Relationship::StartToStart, BaseSpan(30, schedule::Minutes)},
        {"\"Q8\"", Relationship::FinishToStart, BaseSpan(0, schedule::Days)},
        {"=SUM(A1)", Relationship::FinishToStart, BaseSpan(1, schedule::Days)},
        {"-5", Relationship::FinishToStart, BaseSpan(0, schedule::Days)},
        {"B\xC3\xBChne 3", Relationship::StartToStart, BaseSpan(0, schedule::Days)},
        {"10", Relationship::FinishToStart, BaseSpan(-2, schedule::Days)},
        {"10-2", Relationship::FinishToStart, BaseSpan(0, schedule::Days)},
    };
    auto project = exchangetest::emptyProject();
    ActivityManager& am = managerOf(*project);
    auto add = [&](std::string const& id) {
        Activity activity(wxString::FromUTF8(id), schedule::Days);
        activity.setOriginalDuration(BaseSpan(1, schedule::Days));
        activity.setDurationAtCompletion(BaseSpan(1, schedule::Days));
        activity.setCurrentStart(exchangetest::at(2024, 3, 4));
        activity.setCurrentFinish(exchangetest::at(2024, 3, 5));
        return am.createActivity(activity);
    };
    Activity* const all = add("ALL");
    std::set<CsvLink> expected;
    int n = 0;
    for (Case const& c : cases) {
        Activity* const predecessor = add(c.id);
        ASSERT_NE(predecessor, nullptr) << c.id;
        Activity* const own = add("Z" + std::to_string(++n));
        for (Activity* successor : {own, all}) {
            Relationship relationship(predecessor, successor, c.type);
            relationship.m_lag = c.lag;
            ASSERT_EQ(am.createRelationship(relationship, true), 4) << c.id;
            expected.emplace(c.id, static_cast<int>(c.type), successor->getId().utf8_string(),
                             qvlexp::csvSpan(c.lag));
        }
    }

    auto back = importCsv(exportCsv(*project, "ids.csv"));
    EXPECT_TRUE(m_fake.ui->boxes.empty()) << m_fake.ui->boxes.front().utf8_string();
    ActivityManager& result = managerOf(*back);
    EXPECT_EQ(result.getActivityCount(), am.getActivityCount());
    for (Case const& c : cases)
        EXPECT_TRUE(result.hasActivity(wxString::FromUTF8(c.id))) << c.id;
    EXPECT_EQ(linksOf(result), expected);
}

// The lists other programs write: IDs of any characters with the type after them, no type (finish-to-start),
// a space before the lag, and an ID of digits that only a lag can end.
TEST_F(CsvRelationshipsTest, ListsOfOtherProgramsAreReadByTheSameRules)
{
    std::string const path = write("other.csv", "Activity ID,Description,Predecessors\n"
                                                "EXC-100,Excavate,\n"
                                                "1.2.3,Shore,EXC-100FS\n"
                                                "A 10,Form,1.2.3SS+2d\n"
                                                "C-MOB-100,Mobilise,\"A 10FF -1d,EXC-100\"\n"
                                                "10,Ten,\n"
                                                "T1,Test,10-2\n");
    auto project = importCsv(path);
    EXPECT_TRUE(m_fake.ui->boxes.empty());
    std::set<CsvLink> const expected = {
        {"EXC-100", Relationship::FinishToStart, "1.2.3", "0d"},
        {"1.2.3", Relationship::StartToStart, "A 10", "2d"},
        {"A 10", Relationship::FinishToFinish, "C-MOB-100", "-1d"},
        {"EXC-100", Relationship::FinishToStart, "C-MOB-100", "0d"},
        {"10", Relationship::FinishToStart, "T1", "-2d"},
    };
    EXPECT_EQ(linksOf(managerOf(*project)), expected);
}

// An entry that names no activity of the file, or that cannot be read at all, is left out on its own: every
// other entry and every activity is imported, and the user is told which entries were left out.
TEST_F(CsvRelationshipsTest, AnEntryThatCannotBePlacedIsLeftOutWithANotice)
{
    std::string const path = write("bad.csv", "Activity ID,Predecessors\n"
                                              "A1,\n"
                                              "A2,\"A1SS,NOPE-1FS,A1FF+2x,\"\"A1\"\n"
                                              "A3,\"A-1,A2FS+1d\"\n");
    auto project = importCsv(path);
    ActivityManager& result = managerOf(*project);
    EXPECT_EQ(result.getActivityCount(), 3u);
    std::set<CsvLink> const expected = {
        {"A1", Relationship::StartToStart, "A2", "0d"},
        {"A2", Relationship::FinishToStart, "A3", "1d"},
    };
    EXPECT_EQ(linksOf(result), expected);
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    wxString const& box = m_fake.ui->boxes[0];
    EXPECT_TRUE(box.StartsWith("CSV Import: ")) << box.utf8_string();
    for (char const* entry : {"NOPE-1FS", "A1FF+2x", "\"A1", "A-1"})
        EXPECT_NE(box.Find(wxString::FromUTF8(entry)), wxNOT_FOUND) << entry << " in " << box.utf8_string();
    EXPECT_EQ(box.Find("A2FS+1d"), wxNOT_FOUND);
}

// The shared sample Primavera wrote, imported, exported as CSV and imported again: the same activities, with
// the same durations, and the same relationships with their types and lags.
TEST_F(CsvRelationshipsTest, TheSharedXerSampleComesBackThroughCsv)
{
    std::string const folder = exchangetest::samplesFolder("xer");
    std::string const sample = folder + "/BL-54069-B2-20250902.xer";
    if (folder.empty() || !std::ifstream(sample).good())
        GTEST_SKIP() << "no sample BL-54069-B2-20250902.xer in " << QUORVAL_SAMPLES_DIR;
    auto const previousXerDialog =
        qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    auto xer = std::make_unique<ProjectManager>();
    xer->createBlankStorepoint("Storepoint 1", false);
    {
        qvlimp::XerImportEngine engine(xer.get());
        engine.setFileName(wxString::FromUTF8(sample));
        ASSERT_TRUE(engine.run());
    }
    qvlimp::setXerImportDialog(previousXerDialog);
    m_fake.ui->boxes.clear();
    ActivityManager& original = managerOf(*xer);
    ASSERT_GT(original.getActivityCount(), 0u);

    std::string const csv = exportCsv(*xer, "sample.csv");
    // The export counts what its columns do not hold (the file's codes and user-defined values).
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith("CSV Export: The file was written")) << m_fake.ui->boxes[0];
    EXPECT_TRUE(m_fake.ui->boxes[0].Contains("user-defined values left out")) << m_fake.ui->boxes[0];
    m_fake.ui->boxes.clear();
    auto back = importCsv(csv);
    // The file holds no calendar and no data date: what is said is only which finishes the default calendar
    // moves and the data date the progress gives.
    for (wxString const& box : m_fake.ui->boxes) {
        wxArrayString const lines = wxSplit(box, '\n', '\0');
        ASSERT_GE(lines.size(), 2u) << box.utf8_string();
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].StartsWith("Finishes the file gives otherwise than the duration ends on the "
                                            "activity's calendar (the file names no calendar)") ||
                        lines[i].StartsWith("The file gives no data date: the project's is the day after the "
                                            "last day of work it reports"))
                << box.utf8_string();
    }
    ActivityManager& result = managerOf(*back);
    ASSERT_EQ(result.getActivityCount(), original.getActivityCount());
    for (auto it = original.activitiesBegin(); it != original.activitiesEnd(); ++it) {
        Activity const& expected = **it;
        SCOPED_TRACE(expected.getId().utf8_string());
        ASSERT_TRUE(result.hasActivity(expected.getId()));
        Activity const& got = **result.getActivityPtr(expected.getId());
        EXPECT_EQ(got.getDescription(), expected.getDescription());
        EXPECT_EQ(got.getOriginalDuration(), expected.getOriginalDuration());
        EXPECT_EQ(got.getRemainingDuration(), expected.getRemainingDuration());
    }
    EXPECT_EQ(linksOf(result), linksOf(original));
}
