// A milestone has one date: the exports that give every activity a start and a finish give a milestone its
// one day as both, a finish milestone the day it closes, a start milestone the day it opens.
#include <fstream>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "exchange/export_csv.h"
#include "exchange/export_sdef.h"
#include "exchange/import_csv.h"
#include "exchange/importer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

using exchangetest::at;
using exchangetest::lines;
using schedule::BaseSpan;

// A1, two days from Monday 1 September 2025, then F1 (a finish milestone) and S1 (a start milestone) after
// it, and D1, a finish milestone done at the end of Wednesday.
std::unique_ptr<ProjectManager> milestoneProject()
{
    auto project = exchangetest::emptyProject();
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    am.setDefaultCalendar(am.lookupCalendar("5 Day"));
    sp.setProjectStart(at(2025, 9, 1));
    sp.setDataDate(at(2025, 9, 1));
    Activity work("A1", schedule::Days);
    work.setOriginalDuration(BaseSpan(2, schedule::Days));
    work.setRemainingDuration(BaseSpan(2, schedule::Days));
    Activity const* const a1 = am.createActivity(work);
    for (auto const& [id, type] :
         {std::make_pair("F1", Activity::FinishMilestone), std::make_pair("S1", Activity::StartMilestone)}) {
        Activity activity(id, schedule::Days);
        activity.setType(type);
        Activity const* const made = am.createActivity(activity);
        am.createRelationship(Relationship(a1, made, Relationship::FinishToStart), true);
    }
    EXPECT_TRUE(am.scheduleActivities(sp.dataDate(), SchedulingOptions()));
    Activity done("D1", schedule::Days);
    done.setType(Activity::FinishMilestone);
    done.setCurrentStart(at(2025, 9, 4));
    done.setCurrentFinish(at(2025, 9, 4));
    done.setFinishActual(at(2025, 9, 4));
    am.createActivity(done);
    return project;
}

std::string lineOf(std::vector<std::string> const& all, std::string const& start)
{
    for (std::string const& line : all) {
        if (line.compare(0, start.size(), start) == 0)
            return line;
    }
    ADD_FAILURE() << "no line " << start;
    return std::string();
}

TEST(MilestoneDates, SdefProgressRecordsGiveTheOneDayAsStartAndFinish)
{
    ScopedFakeExchangeUi fake;
    auto const project = milestoneProject();
    qvlexp::SdefExportEngine engine(project.get(), std::make_shared<qvlexp::SdefExportOptions>());
    std::ostringstream out;
    ASSERT_TRUE(engine.writeRecords(out));
    std::vector<std::string> const all = lines(out.str());
    struct Expected {
        char const* record;
        std::size_t start; // the offset of a start field; its finish field follows 8 columns on
        char const* day;
    } const expected[] = {
        {"PROG F1", 75, "02SEP25"}, {"PROG F1", 91, "02SEP25"}, {"PROG S1", 75, "03SEP25"},
        {"PROG S1", 91, "03SEP25"}, {"PROG D1", 16, "03SEP25"},
    };
    for (Expected const& e : expected) {
        SCOPED_TRACE(std::string(e.record) + " at column " + std::to_string(e.start + 1));
        std::string const line = lineOf(all, e.record);
        ASSERT_GE(line.size(), e.start + 15);
        EXPECT_EQ(line.substr(e.start, 7), e.day);
        EXPECT_EQ(line.substr(e.start + 8, 7), e.day);
    }
}

TEST(MilestoneDates, CsvGivesTheOneDayAsStartAndFinishAndReadsItBack)
{
    ScopedFakeExchangeUi fake;
    auto const project = milestoneProject();
    auto options = std::make_shared<qvlexp::CsvExportOptions>();
    qvlexp::CsvExportEngine engine(project.get(), options);
    std::ostringstream out;
    engine.writeLines(out, *project->getActiveLayout()->SP()->activityManager());
    std::vector<std::string> const all = lines(out.str());
    // Start Date and Finish Date are the 7th and 9th fields.
    struct Expected {
        char const* id;
        char const* day;
    } const expected[] = {{"F1", "2025-09-02"}, {"S1", "2025-09-03"}, {"D1", "2025-09-03"}};
    for (Expected const& e : expected) {
        SCOPED_TRACE(e.id);
        auto const fields = qvlimp::CsvImportEngine::CsvParseLine(lineOf(all, std::string(e.id) + ","), ',');
        EXPECT_EQ(fields.at(7), e.day);
        EXPECT_EQ(fields.at(9), e.day);
    }

    // Read back, each milestone keeps its day and its end of the day.
    exchangetest::TempFolder folder;
    std::string const path = folder.path("milestones.csv");
    std::ofstream(path, std::ios::binary) << out.str();
    auto back = exchangetest::emptyProject();
    fake.ui->path = wxString::FromUTF8(path);
    class Accept : public qvlimp::CsvImportDialog {
    public:
        bool choose(wxString const&, qvlimp::CsvImportChoices&) override { return true; }
    };
    auto const previous = qvlimp::setCsvImportDialog(std::make_shared<Accept>());
    qvlimp::Importer importer(back.get());
    EXPECT_EQ(importer(IMPORT_CSV), 1);
    qvlimp::setCsvImportDialog(previous);
    ActivityManager const& original = *project->getActiveLayout()->SP()->activityManager();
    ActivityManager const& copy = *back->getActiveLayout()->SP()->activityManager();
    for (char const* id : {"F1", "S1", "D1"}) {
        SCOPED_TRACE(id);
        auto const found = copy.getActivityPtr(id);
        ASSERT_TRUE(found);
        Activity const& was = **original.getActivityPtr(id);
        EXPECT_EQ((*found)->getType(), was.getType());
        EXPECT_EQ((*found)->getCurrentStart(), was.getCurrentStart());
        EXPECT_EQ((*found)->getCurrentFinish(), was.getCurrentFinish());
        EXPECT_EQ((*found)->hasActualFinish(), was.hasActualFinish());
    }
}

} // namespace
