#include <filesystem>
#include <set>
#include <tuple>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "model/activitycode.h"

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/xer/p6agreement.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace {

class XerSamplesTest : public ::testing::Test, public XerImportTestBase {};

std::string field(XerTables::Row const& row, char const* name)
{
    auto const found = row.find(name);
    return found == row.end() ? std::string() : found->second;
}

} // namespace

// Every activity, relationship, calendar and code type of each file Primavera wrote is accounted for against
// counts taken from the file directly, names in the file's encoding, and the dates as the file stores them.
TEST_F(XerSamplesTest, EverySampleImportsCompletely)
{
    std::vector<std::string> const samples = xerSamples();
    if (samples.empty()) {
        GTEST_SKIP() << "no sample XER files in " << xerSamplesFolder();
    }
    for (std::string const& path : samples) {
        SCOPED_TRACE(path);
        XerTables const file(path);
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, path));
        ActivityManager& am = project.am();

        std::set<std::string> wbs;
        for (auto const& row : file.rows("PROJWBS")) {
            wbs.insert(field(row, "wbs_id"));
        }
        std::map<std::string, std::string> codes; // task_id -> ID of the activities that join
        std::set<std::string> distinct;
        std::vector<std::string> const ids = xerActivityIds(file);
        std::size_t index = 0;
        for (auto const& row : file.rows("TASK")) {
            std::string const& id = ids[index++];
            if (file.tables.count("PROJWBS") == 0 || wbs.count(field(row, "wbs_id")) != 0) {
                codes[field(row, "task_id")] = id;
                distinct.insert(id);
            }
        }
        EXPECT_EQ(am.getActivityCount(), distinct.size());
        std::set<std::string> checked; // a later row of an ID an earlier row made brings no dates
        for (auto const& row : file.rows("TASK")) {
            auto const id = codes.find(field(row, "task_id"));
            if (id == codes.end() || id->second.empty() || !checked.insert(id->second).second) {
                continue;
            }
            Activity const* a = *am.getActivityPtr(wxString::FromUTF8(id->second));
            std::string const early = field(row, "early_start_date");
            if (!early.empty() && a->getType() != Activity::FinishMilestone && !a->hasActualStart()) {
                EXPECT_EQ(boost::gregorian::to_iso_extended_string(a->getEarlyStart().date()),
                          early.substr(0, 10))
                    << id->second;
            }
        }

        std::set<std::tuple<std::string, std::string>> links;
        for (auto const& row : file.rows("TASKPRED")) {
            auto const pred = codes.find(field(row, "pred_task_id"));
            auto const succ = codes.find(field(row, "task_id"));
            if (pred != codes.end() && succ != codes.end() && pred->second != succ->second) {
                links.emplace(pred->second, succ->second);
            }
        }
        std::vector<Relationship> relationships;
        am.getAllRelationships(relationships);
        std::set<std::tuple<std::string, std::string>> made;
        for (Relationship const& r : relationships) {
            made.emplace(r.getPredecessor()->getId().utf8_string(), r.getSuccessor()->getId().utf8_string());
        }
        EXPECT_EQ(made, links);

        std::size_t calendars = 0;
        for (auto const& row : file.rows("CALENDAR")) {
            std::string const type = field(row, "clndr_type");
            calendars += (type == "CA_Base" || type == "CA_Project" || type.empty()) &&
                         !field(row, "clndr_name").empty();
        }
        EXPECT_EQ(am.getCalendars().size(), calendars);
        for (auto const& row : file.rows("ACTVTYPE")) {
            EXPECT_TRUE(am.hasActivityCode(wxString::FromUTF8(field(row, "actv_code_type"))))
                << field(row, "actv_code_type");
        }
        std::size_t values = 0;
        for (auto const& code : am.getActivityCodes()) {
            // The WBS levels and the projects of a file of several are codes the import makes.
            if (!code->getCode().StartsWith("WBS Level ") && !code->getCode().StartsWith("XER Project")) {
                values += code->getValues().size();
            }
        }
        EXPECT_EQ(values, file.rows("ACTVCODE").size());
        // Each code assignment of an activity that joined, by the names of its code type and value.
        std::map<std::string, std::string> typeNames;
        std::map<std::string, std::string> valueNames;
        for (auto const& row : file.rows("ACTVTYPE")) {
            typeNames[field(row, "actv_code_type_id")] = field(row, "actv_code_type");
        }
        for (auto const& row : file.rows("ACTVCODE")) {
            valueNames[field(row, "actv_code_id")] = field(row, "actv_code_name");
        }
        for (auto const& row : file.rows("TASKACTV")) {
            auto const task = codes.find(field(row, "task_id"));
            if (task != codes.end()) {
                wxString const type = wxString::FromUTF8(typeNames[field(row, "actv_code_type_id")]);
                EXPECT_EQ(am.getAssignedCodeValue(wxString::FromUTF8(task->second), type).utf8_string(),
                          valueNames[field(row, "actv_code_id")])
                    << task->second;
            }
        }

        if (path.find("1251") != std::string::npos) {
            bool cyrillic = false;
            for (auto it = am.activitiesBegin(); it != am.activitiesEnd(); ++it) {
                for (wxUniChar c : (*it)->getDescription()) {
                    cyrillic = cyrillic || (c.GetValue() >= 0x0410 && c.GetValue() <= 0x044F);
                }
            }
            EXPECT_TRUE(cyrillic) << "names of the code page 1251 file";
        }
    }
}

// How far scheduling here agrees with Primavera's own dates and floats, per file: the share of activities
// whose early dates fall on Primavera's day, and within one working day of it, may not fall below what was
// measured once the hours of each calendar's own working day were counted.
TEST(XerP6AgreementTest, EachSampleAgreesWithPrimaveraAtLeastAsFarAsBefore)
{
    std::vector<std::string> const samples = xerSamples();
    if (samples.empty()) {
        GTEST_SKIP() << "no sample XER files in " << xerSamplesFolder();
    }
    struct Floor {
        char const* file;
        int compared;
        double onDay;     // percent of the compared activities, early start and finish on Primavera's day
        double withinDay; // ... within one working day
        double all;       // ... early, late and total float all agreeing
    } const floors[] = {
        {"BL-54069-B2-20250902.xer", 25, 100.0, 100.0, 100.0},
        {"CONSRTRUCTION.xer", 51, 96.0, 100.0, 94.0},
        {"MultiprojectWithExternal.xer", 3, 66.0, 100.0, 66.0},
        {"PredecessorCalendar.xer", 0, 0.0, 0.0, 0.0},
        {"encoding1251.xer", 0, 0.0, 0.0, 0.0},
        {"sample.xer", 25, 100.0, 100.0, 100.0},
    };
    ScopedFakeExchangeUi fake;
    for (std::string const& path : samples) {
        SCOPED_TRACE(path);
        ProjectManager pm;
        pm.createBlankStorepoint("Current", false);
        P6Agreement const agreement = p6Agreement(path, pm);
        std::string const name = std::filesystem::path(path).filename().string();
        std::cout << "[ P6 agreement ] " << agreement.line(name) << "\n";
        for (std::string const& difference : agreement.differences) {
            std::cout << "[ P6 agreement ]   " << difference << "\n";
        }
        EXPECT_LE(agreement.all, agreement.compared);
        auto share = [&agreement](int n) {
            return agreement.compared ? 100.0 * n / agreement.compared : 0.0;
        };
        bool known = false;
        for (Floor const& floor : floors) {
            if (name != floor.file) {
                continue;
            }
            known = true;
            EXPECT_GE(agreement.compared, floor.compared);
            EXPECT_GE(share(agreement.early), floor.onDay);
            EXPECT_GE(share(agreement.nearEarly), floor.withinDay);
            EXPECT_GE(share(agreement.all), floor.all);
        }
        // A sample added to the folder has no floor yet: its line above is the figure to take as one.
        EXPECT_TRUE(known) << "no floor for " << name;
    }
}
