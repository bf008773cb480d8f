// What an imported XER schedule does when it is scheduled here: a file of several projects keeps each
// project's activities on their own dates and schedules each project from its own data date to its own
// finish, also after a save and a reopen; constraints dated at a time of day the calendar does not work
// around fall on the day they mean.

#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

std::string const kWeek = "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
                          "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
                          "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
                          "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";

std::vector<std::string> const kTaskFields = {"task_id",
                                              "proj_id",
                                              "wbs_id",
                                              "clndr_id",
                                              "task_code",
                                              "task_name",
                                              "task_type",
                                              "target_drtn_hr_cnt",
                                              "remain_drtn_hr_cnt",
                                              "cstr_type",
                                              "cstr_date",
                                              "early_start_date",
                                              "early_end_date"};

XerText calendarAndProjects(std::vector<std::vector<std::string>> const& projects)
{
    XerText file;
    file.table("PROJECT", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date", "clndr_id"});
    for (auto const& project : projects) {
        file.row(project);
    }
    file.table("CALENDAR",
               {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type", "clndr_data"})
        .row({"5", "Y", "Eight hours", "8", "CA_Base", kWeek});
    return file;
}

std::string day(pt::ptime const& t)
{
    return t.is_special() ? "-" : gr::to_iso_extended_string(t.date());
}

class XerScheduleTest : public ::testing::Test, public XerImportTestBase {
protected:
    void schedule(XerProject& project)
    {
        ASSERT_TRUE(project.am().scheduleActivities(project.sp().dataDate(),
                                                    project.pm.getActiveLayout()->schedulingOptions()));
    }
};

} // namespace

// EAST's data date is Monday 4 March, WEST's Monday 6 May; either may hold more activities, which makes it
// the project whose IDs and title the import keeps. As imported, every activity shows its own row's dates;
// scheduled, each project starts from its own data date and its last activities are critical at its own
// finish, and so again once the project is saved and reopened.
TEST_F(XerScheduleTest, EachProjectKeepsItsDatesAndSchedulesFromItsOwnDataDateToItsOwnFinish)
{
    for (bool const westHoldsMore : {false, true}) {
        SCOPED_TRACE(westHoldsMore ? "WEST holds more activities" : "EAST holds more activities");
        XerText file = calendarAndProjects({{"1", "EAST", "2024-03-04 00:00", "2024-03-04 00:00", "5"},
                                            {"2", "WEST", "2024-05-06 00:00", "2024-05-06 00:00", "5"}});
        file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
            .row({"10", "1", "East site", "Y", "", "1"})
            .row({"20", "2", "West site", "Y", "", "1"});
        file.table("TASK", kTaskFields)
            .row({"1", "1", "10", "5", "E1", "Clear", "TT_Task", "40", "40", "", "", "2024-03-04 08:00",
                  "2024-03-08 16:00"})
            .row({"2", "1", "10", "5", "E2", "Build", "TT_Task", "24", "24", "", "", "2024-03-11 08:00",
                  "2024-03-13 16:00"})
            .row({"3", "1", "10", "5", "E3", "Fence", "TT_Task", "8", "8", "", "", "2024-03-11 08:00",
                  "2024-03-11 16:00"})
            .row({"4", "2", "20", "5", "W1", "Clear", "TT_Task", "16", "16", "", "", "2024-05-06 08:00",
                  "2024-05-07 16:00"})
            .row({"5", "2", "20", "5", "W2", "Build", "TT_Task", "80", "80", "", "", "2024-05-08 08:00",
                  "2024-05-21 16:00"});
        if (westHoldsMore) {
            file.row({"6", "2", "20", "5", "W3", "Paint", "TT_Task", "8", "8", "", "", "2024-05-08 08:00",
                      "2024-05-08 16:00"})
                .row({"7", "2", "20", "5", "W4", "Plant", "TT_Task", "8", "8", "", "", "2024-05-08 08:00",
                      "2024-05-08 16:00"});
        }
        file.table("TASKPRED", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"})
            .row({"2", "1", "PR_FS", "0"})
            .row({"3", "1", "PR_FS", "0"})
            .row({"5", "4", "PR_FS", "0"});
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("projects.xer", file.text())));
        ActivityManager& am = project.am();
        auto const dates = [&am](char const* id) {
            Activity const* a = *am.getActivityPtr(id);
            return day(a->getEarlyStart()) + " " + day(a->getEarlyLast());
        };
        auto const lates = [&am](char const* id) {
            Activity const* a = *am.getActivityPtr(id);
            return day(a->getLateStart()) + " " + day(a->getLateLast()) + " " +
                   std::to_string(a->getTotalFloat().count);
        };
        auto const check = [&](char const* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(dates("E1"), "2024-03-04 2024-03-08");
            EXPECT_EQ(dates("E2"), "2024-03-11 2024-03-13");
            EXPECT_EQ(dates("E3"), "2024-03-11 2024-03-11");
            EXPECT_EQ(dates("W1"), "2024-05-06 2024-05-07");
            EXPECT_EQ(dates("W2"), "2024-05-08 2024-05-21");
        };
        check("imported");
        schedule(project);
        check("scheduled");
        EXPECT_EQ(lates("E2"), "2024-03-11 2024-03-13 0");
        EXPECT_EQ(lates("E3"), "2024-03-13 2024-03-13 2");
        EXPECT_EQ(lates("W2"), "2024-05-08 2024-05-21 0");

        std::string bytes;
        ASSERT_TRUE(project.pm.serializer().serializeToBytes(false, bytes));
        ProjectManager reopened;
        ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, [](std::string const&) {}, {}));
        ActivityManager& back = *reopened.getActiveLayout()->SP()->activityManager();
        ASSERT_TRUE(back.scheduleActivities(reopened.getActiveLayout()->SP()->dataDate(),
                                            reopened.getActiveLayout()->schedulingOptions()));
        ASSERT_TRUE(back.hasActivity("W1") && back.hasActivity("E3"));
        Activity const* w1 = *back.getActivityPtr("W1");
        Activity const* e3 = *back.getActivityPtr("E3");
        EXPECT_EQ(day(w1->getEarlyStart()), "2024-05-06") << "reopened";
        EXPECT_EQ(e3->getTotalFloat().count, 2) << "reopened";
    }
}

// Primavera's constraint times: a finish by 08:00, when the calendar's day begins, is a finish by the end of
// the working day before; a start from 16:00, when it ends, is a start on the next working day. Other times
// keep their day, and so does midnight, which says no more than the day.
TEST_F(XerScheduleTest, AConstraintAtTheEdgeOfItsWorkingDayFallsOnTheDayItMeans)
{
    struct Case {
        char const* type;
        char const* date;
        char const* day;
    } const cases[] = {
        {"CS_MEOB", "2024-03-14 08:00", "2024-03-13"}, {"CS_MEOB", "2024-03-11 08:00", "2024-03-08"},
        {"CS_MEOA", "2024-03-14 07:30", "2024-03-13"}, {"CS_MEO", "2024-03-14 08:00", "2024-03-13"},
        {"CS_MEOB", "2024-03-14 12:00", "2024-03-14"}, {"CS_MEOB", "2024-03-14 00:00", "2024-03-14"},
        {"CS_MEOB", "2024-03-14 16:00", "2024-03-14"}, {"CS_MSOA", "2024-03-14 16:00", "2024-03-15"},
        {"CS_MSO", "2024-03-15 17:00", "2024-03-18"},  {"CS_MSOB", "2024-03-14 16:00", "2024-03-15"},
        {"CS_MSOA", "2024-03-14 08:00", "2024-03-14"}, {"CS_MSOA", "2024-03-14 00:00", "2024-03-14"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.date);
        XerText file = calendarAndProjects({{"1", "EDGE", "2024-03-04 00:00", "2024-03-04 00:00", "5"}});
        file.table("TASK", kTaskFields)
            .row({"1", "1", "", "5", "A", "Test", "TT_Task", "8", "8", c.type, c.date, "", ""});
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("edge.xer", file.text())));
        Activity const* a = *project.am().getActivityPtr("A");
        EXPECT_EQ(day(a->getConstraint().date), c.day);
    }
}

// Rows Primavera left without early dates carry their remaining work's dates: the activity shows them, its
// finish on the day the remaining work ends, never before its start.
TEST_F(XerScheduleTest, RowsWithoutEarlyDatesShowTheirRemainingDates)
{
    struct Case {
        char const* type;
        char const* restart;
        char const* reend;
        char const* start;
        char const* finish;
    } const cases[] = {
        {"TT_Task", "2013-08-01 08:00", "2013-08-01 16:00", "2013-08-01", "2013-08-01"},
        {"TT_Task", "2013-08-01 08:00", "2013-08-05 16:00", "2013-08-01", "2013-08-05"},
        {"TT_FinMile", "2013-08-02 16:00", "2013-08-02 16:00", "2013-08-02", "2013-08-02"},
        {"TT_Mile", "2013-08-02 08:00", "2013-08-02 08:00", "2013-08-02", "2013-08-02"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.restart + " to " + c.reend);
        XerText file = calendarAndProjects({{"1", "LATER", "2013-08-01 00:00", "2013-08-01 00:00", "5"}});
        file.table("TASK", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name", "task_type",
                            "target_drtn_hr_cnt", "remain_drtn_hr_cnt", "restart_date", "reend_date"})
            .row({"1", "1", "", "5", "A", "Test", c.type, "8", "8", c.restart, c.reend});
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("remaining.xer", file.text())));
        Activity const* a = *project.am().getActivityPtr("A");
        EXPECT_EQ(day(Activity::isFinishType(a->getType()) ? a->getCurrentLast() : a->getCurrentStart()),
                  c.start);
        // The table shows a start milestone's one date as its finish too.
        EXPECT_EQ(day(Activity::isStartType(a->getType()) ? a->getCurrentStart() : a->getCurrentLast()),
                  c.finish);
        EXPECT_LE(a->getCurrentStart(), a->getCurrentFinish());
    }
}

// A file of two projects, each of its own data date (NORTH from Monday 7 April, SOUTH from Monday 14 April),
// imported, scheduled, exported and imported again: every activity comes back with the dates, durations and
// floats it had, each project on its own PROJECT row with its own data date and its activities and WBS under
// it; the code that marks the projects is not written as a code type of the file.
TEST_F(XerScheduleTest, AScheduleOfTwoProjectsExportedAndImportedAgainKeepsEveryDate)
{
    XerText file = calendarAndProjects({{"1", "NORTH", "2025-04-07 00:00", "2025-04-07 00:00", "5"},
                                        {"2", "SOUTH", "2025-04-14 00:00", "2025-04-14 00:00", "5"}});
    file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
        .row({"10", "1", "North plot", "Y", "", "0"})
        .row({"11", "1", "Slab", "N", "10", "1"})
        .row({"20", "2", "South plot", "Y", "", "0"});
    file.table("TASK", kTaskFields)
        .row({"801", "1", "10", "5", "NA1", "Clear north plot", "TT_Task", "40", "40", "", "", "", ""})
        .row({"802", "1", "11", "5", "NA2", "Lay north slab", "TT_Task", "40", "40", "", "", "", ""})
        .row({"803", "1", "11", "5", "NA4", "Order north fencing", "TT_Task", "8", "8", "", "", "", ""})
        .row({"804", "1", "10", "5", "NA3", "North plot ready", "TT_FinMile", "0", "0", "", "", "", ""})
        .row({"901", "2", "20", "5", "SB1", "Clear south plot", "TT_Task", "16", "16", "", "", "", ""})
        .row({"902", "2", "20", "5", "SB2", "Lay south path", "TT_Task", "8", "8", "", "", "", ""})
        .row({"903", "2", "20", "5", "SB3", "South plot ready", "TT_FinMile", "0", "0", "", "", "", ""});
    file.table("TASKPRED", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"})
        .row({"802", "801", "PR_FS", "0"})
        .row({"803", "801", "PR_FS", "0"})
        .row({"804", "802", "PR_FS", "0"})
        .row({"804", "803", "PR_FS", "0"})
        .row({"902", "901", "PR_FS", "0"})
        .row({"903", "902", "PR_FS", "0"});
    XerProject first;
    ASSERT_TRUE(importFile(first.pm, writeFile("two-projects.xer", file.text())));
    schedule(first);
    auto const facts = [](ActivityManager const& am, char const* id) {
        Activity const* a = *am.getActivityPtr(id);
        return std::to_string(a->getOriginalDuration().count) + " " +
               std::to_string(a->getRemainingDuration().count) + " " +
               pt::to_simple_string(a->getEarlyStart()) + " " + pt::to_simple_string(a->getEarlyFinish()) +
               " " + pt::to_simple_string(a->getLateStart()) + " " +
               pt::to_simple_string(a->getLateFinish()) + " TF " + std::to_string(a->getTotalFloat().count) +
               " FF " + std::to_string(a->getFreeFloat().count);
    };
    char const* const ids[] = {"NA1", "NA2", "NA4", "NA3", "SB1", "SB2", "SB3"};
    // As Primavera dates the file: SOUTH from its own data date, NA4 floating to NORTH's own finish.
    EXPECT_EQ(day((*first.am().getActivityPtr("SB1"))->getEarlyStart()), "2025-04-14");
    EXPECT_EQ((*first.am().getActivityPtr("NA4"))->getTotalFloat().count, 4);
    EXPECT_EQ((*first.am().getActivityPtr("SB3"))->getTotalFloat().count, 0);

    std::string const exported = exportText(first.pm, qvlexp::XER_WBS_FROM_LEVEL_CODES);
    EXPECT_NE(exported.find("NORTH"), std::string::npos);
    EXPECT_NE(exported.find("2025-04-14 00:00"), std::string::npos) << exported;
    EXPECT_EQ(exported.find("XER Project"), std::string::npos) << exported;
    XerProject second;
    ASSERT_TRUE(importFile(second.pm, writeFile("two-projects-again.xer", exported)));
    schedule(second);
    ASSERT_EQ(second.am().getActivityCount(), first.am().getActivityCount());
    for (char const* id : ids) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(second.am().hasActivity(id));
        EXPECT_EQ(facts(second.am(), id), facts(first.am(), id));
    }
    EXPECT_EQ(second.am().scheduleProjects().size(), 2u);
    EXPECT_EQ(second.sp().dataDate(), first.sp().dataDate());
    // The WBS below each project node comes back as it was read.
    EXPECT_EQ(second.am().getAssignedCodeValue("NA2", "WBS Level 2"), "Slab");
    EXPECT_EQ(second.am().getAssignedCodeValue("SB1", "WBS Level 1"), "South plot");
}
