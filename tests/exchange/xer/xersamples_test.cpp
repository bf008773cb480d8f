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
        GTEST_SKIP() << "no sample XER files";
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
        std::map<std::string, std::string> codes; // task_id -> task_code of the activities that join
        std::set<std::string> distinct;
        for (auto const& row : file.rows("TASK")) {
            if (file.tables.count("PROJWBS") == 0 || wbs.count(field(row, "wbs_id")) != 0) {
                codes[field(row, "task_id")] = field(row, "task_code");
                distinct.insert(field(row, "task_code"));
            }
        }
        EXPECT_EQ(am.getActivityCount(), distinct.size());
        for (auto const& row : file.rows("TASK")) {
            if (codes.count(field(row, "task_id")) == 0 || field(row, "task_code").empty()) {
                continue;
            }
            Activity const* a = *am.getActivityPtr(wxString::FromUTF8(field(row, "task_code")));
            std::string const early = field(row, "early_start_date");
            if (!early.empty() && a->getType() != Activity::FinishMilestone && !a->hasActualStart() &&
                field(row, "task_code") == a->getId().utf8_string()) {
                EXPECT_EQ(boost::gregorian::to_iso_extended_string(a->getEarlyStart().date()),
                          early.substr(0, 10))
                    << field(row, "task_code");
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
            if (!code->getCode().StartsWith("WBS Level ")) {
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

// How far scheduling here agrees with Primavera's own dates and floats, per file.
TEST(XerP6AgreementTest, ReportsTheShareOfActivitiesThatAgreeWithPrimavera)
{
    std::vector<std::string> const samples = xerSamples();
    if (samples.empty()) {
        GTEST_SKIP() << "no sample XER files";
    }
    ScopedFakeExchangeUi fake;
    for (std::string const& path : samples) {
        ProjectManager pm;
        pm.createBlankStorepoint("Current", false);
        P6Agreement const agreement = p6Agreement(path, pm);
        std::cout << "[ P6 agreement ] " << agreement.line(std::filesystem::path(path).filename().string())
                  << "\n";
        for (std::string const& difference : agreement.differences) {
            std::cout << "[ P6 agreement ]   " << difference << "\n";
        }
        EXPECT_LE(agreement.all, agreement.compared) << path;
        // Files whose every difference was a fault here, now mended: they must stay in full agreement.
        std::string const name = std::filesystem::path(path).filename().string();
        if (name == "sample.xer" || name == "BL-54069-B2-20250902.xer") {
            EXPECT_EQ(agreement.all, agreement.compared) << path;
        }
    }
}
