/*
 * Builds small XER texts in memory, writes them to disk and imports them into a fresh project,
 * then checks the activities, links, calendars and messages that result. weekData supplies the
 * calendar text and kTaskFields the TASK columns; the fixture turns the message boxes and the
 * relationships into values a test can compare. Most tests change one feature of an otherwise
 * ordinary file, so a failure points at that feature. The last test goes further and carries one
 * project through scheduling, saving, reopening, exporting and importing again, where each stage
 * reads what the one before produced.
 */
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "document/projectserializer.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// A calendar data text: Monday to Friday working in the given periods ("07:00", "17:00", ...), Friday in its
// own when they are given, the weekend off.
std::string weekData(std::vector<std::pair<char const*, char const*>> const& periods,
                     std::vector<std::pair<char const*, char const*>> const& friday = {})
{
    // Writes one day's periods, numbered from 0 again for each day: 07:00 to 17:00 becomes
    // "(0||0(s|07:00|f|17:00)())". An empty list gives empty text, which is how a day off is
    // written.
    auto const dayText = [](std::vector<std::pair<char const*, char const*>> const& list) {
        std::string day;
        int n = 0;
        for (auto const& period : list) {
            day += "(0||" + std::to_string(n++) + "(s|" + period.first + "|f|" + period.second + ")())";
        }
        return day;
    };
    // Days are numbered 1 to 7 from Sunday, so day 1 is written here with nothing in it, the loop
    // adds Monday (2) to Friday (6), and day 7 closes the list with the exceptions left empty.
    std::string text = "(0||CalendarData()((0||DaysOfWeek()((0||1()())";
    for (int d = 2; d <= 6; ++d) {
        // An empty friday list means "the same as the other days", not a Friday off, so this
        // helper cannot describe a week without work on Friday.
        text +=
            "(0||" + std::to_string(d) + "()(" + dayText(d == 6 && !friday.empty() ? friday : periods) + "))";
    }
    return text + "(0||7()())))(0||Exceptions()())))";
}

// The TASK rows below are lists of cells without names, so they must keep this order and this
// count of eleven. A field added here needs a cell in each of those rows and in the task helper of
// the odd files test.
std::vector<std::string> const kTaskFields = {"task_id",
                                              "proj_id",
                                              "wbs_id",
                                              "clndr_id",
                                              "task_code",
                                              "task_name",
                                              "task_type",
                                              "target_drtn_hr_cnt",
                                              "remain_drtn_hr_cnt",
                                              "early_start_date",
                                              "early_end_date"};

// Joins the test framework's fixture with the import support, which brings the fake user interface
// whose boxes record what the user would have seen.
class XerImportFaultsTest : public ::testing::Test, public XerImportTestBase {
protected:
    // The messages the import showed, one text.
    std::string shown() const
    {
        // Each box ends in a newline, even one with empty text, so the result is empty exactly
        // when no box was shown. The odd files test relies on that when it expects silence.
        std::string all;
        for (wxString const& box : fake.ui->boxes) {
            all += box.utf8_string() + "\n";
        }
        return all;
    }

    // Gives the links as (predecessor, successor, type). As a set it compares whatever order the
    // manager returns them in, and a link met twice counts once; lags are not part of it and are
    // checked separately.
    std::set<std::tuple<wxString, wxString, int>> relationships(ActivityManager& am) const
    {
        std::vector<Relationship> all;
        am.getAllRelationships(all);
        std::set<std::tuple<wxString, wxString, int>> made;
        for (Relationship const& r : all) {
            made.emplace(r.getPredecessor()->getId(), r.getSuccessor()->getId(), r.m_type);
        }
        return made;
    }
};

} // namespace

// Primavera counts an activity's hours on its calendar's own working day: a 1,870-hour activity on a calendar
// that works 07:00 to 17:00 lasts 187 days, whatever day_hr_cnt says. day_hr_cnt counts only for a calendar
// that gives no working periods, and a project calendar without a week of its own works its base's.
TEST_F(XerImportFaultsTest, HoursBecomeDaysOfTheCalendarsOwnWorkingHours)
{
    // The figures differ by the divisor used. 1870 hours over the ten hours from 07:00 to 17:00
    // are 187 days, where day_hr_cnt 8 would give 233.75; 80 hours over 4 + 4 hours are 10 days,
    // where day_hr_cnt 10 would give 8. Lags divide the same way: 20 / 10 = 2.
    struct Case {
        char const* name;
        std::string data;
        char const* dayHours;
        bool derived;
        char const* hours;
        int days;
        char const* lagHours;
        int lagDays;
    } const cases[] = {
        {"ten-hour day, day_hr_cnt 8", weekData({{"07:00", "17:00"}}), "8", false, "1870", 187, "20", 2},
        {"eight hours with lunch, day_hr_cnt 10", weekData({{"08:00", "12:00"}, {"13:00", "17:00"}}), "10",
         false, "80", 10, "16", 2},
        {"periods written finish first",
         "(0||CalendarData()((0||DaysOfWeek()((0||2()((0||0(f|16:00|s|06:00)()"
         ")))))))",
         "8", false, "50", 5, "10", 1},
        {"no periods: day_hr_cnt", "", "10", false, "100", 10, "20", 2},
        {"project calendar on a ten-hour base", "", "8", true, "100", 10, "20", 2},
        {"calendars that agree", weekData({{"08:00", "12:00"}, {"13:00", "17:00"}}), "8", false, "40", 5, "8",
         1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        XerText file;
        file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type",
                                "base_clndr_id", "clndr_data"});
        // Calendar 2 is the one the tasks use in both branches. In the derived case both rows say
        // 8 hours and only the base's week says ten, so 100 hours make 10 days only if the base's
        // periods are followed; either day_hr_cnt would give 12.5.
        if (c.derived) {
            file.row({"1", "Y", "Base", "8", "CA_Base", "", weekData({{"07:00", "17:00"}})});
            file.row({"2", "N", "Project", c.dayHours, "CA_Project", "1", c.data});
        } else {
            file.row({"2", "Y", "Work", c.dayHours, "CA_Base", "", c.data});
        }
        file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
            .row({"10", "1", "Root", "Y", "", "1"});
        file.table("TASK", kTaskFields)
            .row({"1", "1", "10", "2", "A", "Long", "TT_Task", c.hours, c.hours, "", ""})
            .row({"2", "1", "10", "2", "B", "Next", "TT_Task", c.hours, c.hours, "", ""});
        // In TASKPRED the row belongs to the successor: task_id 2 is B and pred_task_id 1 is A.
        // That is why the lag is looked up among A's successors below.
        file.table("TASKPRED", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"})
            .row({"2", "1", "PR_FS", c.lagHours});
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("hours.xer", file.text())));
        Activity const* a = *project.am().getActivityPtr("A");
        EXPECT_EQ(a->getOriginalDuration().count, c.days);
        EXPECT_EQ(a->getRemainingDuration().count, c.days);
        // An ASSERT rather than an EXPECT, because the next line indexes the first successor and
        // must not run on an empty list.
        ASSERT_EQ(a->getSuccessors().size(), 1u);
        EXPECT_EQ(a->getSuccessors()[0].getLag().count, c.lagDays);
    }
}

// A file of several projects: the dates are those of the project whose activities are imported (the one
// holding most), and an activity whose code another project's activity took keeps its own row under the
// project's short name and the code; nothing is merged.
TEST_F(XerImportFaultsTest, SeveralProjectsTakeTheMainProjectsDatesAndKeepEveryActivity)
{
    XerText file;
    // The project without activities comes first and has dates of its own, so taking the first
    // PROJECT row would give 1 January for both dates instead of 4 March and 1 February.
    file.table("PROJECT", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date"})
        .row({"1", "EMPTY", "2024-01-01 00:00", "2024-01-01 00:00"})
        .row({"2", "MAIN", "2024-03-04 00:00", "2024-02-01 00:00"})
        .row({"3", "SIDE", "2024-05-06 00:00", "2024-05-06 00:00"});
    file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
        .row({"5", "Y", "Standard", "8", "CA_Base"});
    file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
        .row({"10", "1", "Empty", "Y", "", "1"})
        .row({"20", "2", "Main", "Y", "", "1"})
        .row({"30", "3", "Side", "Y", "", "1"});
    // SIDE's A1 stands before MAIN's, so the code cannot simply go to the first row that has it:
    // MAIN holds two activities against one, and its A1 keeps the plain code.
    file.table("TASK", kTaskFields)
        .row({"100", "3", "30", "5", "A1", "Side's first", "TT_Task", "8", "8", "", ""})
        .row({"200", "2", "20", "5", "A1", "Main's first", "TT_Task", "16", "16", "", ""})
        .row({"201", "2", "20", "5", "A2", "Main's second", "TT_Task", "8", "8", "", ""});
    // Both links end at A2 and start at a task coded A1. They stay apart only if predecessors are
    // found by task_id: 200 is MAIN's A1 and 100 is SIDE's. Found by code, both would start at the
    // same activity.
    file.table("TASKPRED", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"})
        .row({"201", "200", "PR_FS", "0"})
        .row({"201", "100", "PR_SS", "0"});
    XerProject project;
    ASSERT_TRUE(importFile(project.pm, writeFile("projects.xer", file.text())));
    ActivityManager& am = project.am();
    EXPECT_EQ(project.sp().dataDate(), pt::ptime(gr::date(2024, 3, 4)));
    EXPECT_EQ(project.sp().getProjectStart(), pt::ptime(gr::date(2024, 2, 1)));
    ASSERT_EQ(am.getActivityCount(), 3u);
    EXPECT_EQ((*am.getActivityPtr("A1"))->getDescription(), "Main's first");
    ASSERT_TRUE(am.hasActivity("SIDE-A1"));
    EXPECT_EQ((*am.getActivityPtr("SIDE-A1"))->getDescription(), "Side's first");
    std::set<std::tuple<wxString, wxString, int>> const expected = {
        {"A1", "A2", Relationship::FinishToStart}, {"SIDE-A1", "A2", Relationship::StartToStart}};
    EXPECT_EQ(relationships(am), expected);
    // The changed code must also be told to the user, not only applied.
    EXPECT_NE(shown().find("SIDE-A1"), std::string::npos) << shown();
}

// A task planned at zero length that Primavera has not started stays unstarted: no actual dates that would
// pin it, and the path through it stays critical.
TEST_F(XerImportFaultsTest, ANotStartedZeroLengthTaskStaysNotStarted)
{
    XerText file;
    file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
        .row({"5", "Y", "Standard", "8", "CA_Base"});
    file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
        .row({"10", "1", "Root", "Y", "", "1"});
    // Planned and remaining hours are both 0 and early dates are given, which could be taken for
    // finished work if the remaining hours alone decided it. The columns hold no actual dates, so
    // none may appear on the activity.
    file.table("TASK", kTaskFields)
        .row({"1", "1", "10", "5", "Z", "Zero", "TT_Task", "0", "0", "2024-03-05 08:00", "2024-03-05 08:00"});
    XerProject project;
    ASSERT_TRUE(importFile(project.pm, writeFile("zero.xer", file.text())));
    Activity const* z = *project.am().getActivityPtr("Z");
    EXPECT_FALSE(z->hasActualStart());
    EXPECT_FALSE(z->hasActualFinish());
}

// Files that crashed the import or lost part of it without a word: each imports what it can, and each part
// left out or changed is named in the message the user sees.
TEST_F(XerImportFaultsTest, OddFilesImportWhatTheyCanAndSayWhatWasLeftOut)
{
    // Returns a new text at each call, with PROJWBS as its last table. A case may therefore add
    // WBS rows directly, as the cycle does, before it opens another table.
    auto base = [] {
        XerText file;
        file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
            .row({"5", "Y", "Standard", "8", "CA_Base"});
        file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
            .row({"10", "1", "Root", "Y", "", "1"});
        return file;
    };
    // Adds a row to the table opened last, so TASK must have been opened with kTaskFields first.
    // The code serves as the name too.
    auto task = [](XerText& file, char const* id, char const* code, char const* wbs = "10",
                   char const* hours = "8") {
        file.row({id, "1", wbs, "5", code, code, "TT_Task", hours, hours, "", ""});
    };
    // The activities listed are the complete expected set, since their count is compared as well
    // as their presence.
    struct Case {
        char const* name;
        std::string text;
        std::vector<char const*> activities;
        char const* said; // a part of the message; empty when nothing needs saying
    };
    // The order of these blocks matters: after the loop, the sixth case is imported again by its
    // index.
    std::vector<Case> cases;
    {
        XerText file = base();
        file.table("TASK", kTaskFields);
        task(file, "1", "A");
        file.table("ACTVTYPE", {"actv_code_type_id", "actv_code_type", "seq_num"}).row({"7", "Phase", "1"});
        cases.push_back({"code types without values", file.text(), {"A"}, ""});
    }
    {
        XerText file = base();
        // The list is copied because the shared one is constant and the other cases need it
        // unchanged. The twelfth field has a space in its name, and each row carries a cell for
        // it.
        std::vector<std::string> fields = kTaskFields;
        fields.push_back("odd field");
        file.table("TASK", fields);
        file.row({"1", "1", "10", "5", "A", "A", "TT_Task", "8", "8", "", "", "x"});
        file.row({"2", "1", "10", "5", "B", "B", "TT_Task", "8", "8", "", "", "y"});
        cases.push_back({"a field whose name is no plain name", file.text(), {"A", "B"}, "odd field"});
    }
    {
        XerText file = base();
        // These rows still go into PROJWBS. Node 11 has parent 12 and node 12 has parent 11, so a
        // walk up the parents from B's node never reaches the root, and would not end without a
        // stop of its own.
        file.row({"11", "1", "Loop one", "N", "12", "2"});
        file.row({"12", "1", "Loop two", "N", "11", "3"});
        file.table("TASK", kTaskFields);
        task(file, "1", "A");
        task(file, "2", "B", "11");
        cases.push_back({"a WBS cycle", file.text(), {"A", "B"}, "Loop"});
    }
    {
        XerText file = base();
        file.table("TASK", kTaskFields);
        task(file, "1", "A");
        // Written raw to go from the %T line straight to a %R line with no %F line between, which
        // leaves the cells without names. Only this table is lost; the activity before it must
        // still come in.
        file.raw("%T\tTASKPRED\n%R\t1\t2\tPR_FS\t0\n");
        cases.push_back({"a table without its field line", file.text(), {"A"}, "TASKPRED"});
    }
    {
        XerText file = base();
        file.table("TASK", kTaskFields);
        task(file, "1", "A");
        // The second table has fewer fields in another order. Read with the first table's layout,
        // the "10" of this row would be taken for the project and the "5" for the WBS node, so
        // each table's rows must follow its own field line.
        file.table("TASK", {"task_id", "wbs_id", "clndr_id", "task_code", "task_name", "target_drtn_hr_cnt"});
        file.row({"2", "10", "5", "B", "B", "16"});
        cases.push_back({"a second TASK table", file.text(), {"A", "B"}, ""});
    }
    {
        XerText file = base();
        file.table("TASK", kTaskFields);
        // At 8 hours a day 1e20 hours are 1.25e19 days, more than a signed 64-bit integer holds
        // (about 9.22e18), so the value has to be limited before it is turned into a whole count.
        // The negative one tests the other end.
        task(file, "1", "A", "10", "1e20");
        task(file, "2", "B", "10", "-1e20");
        cases.push_back({"hour counts beyond any span", file.text(), {"A", "B"}, ""});
    }
    {
        XerText file = base();
        file.table("TASK", kTaskFields);
        task(file, "1", "A");
        // No PROJWBS row has the ID 99, so B is left out and has to be named, while A is imported.
        task(file, "2", "B", "99");
        cases.push_back({"an activity under no WBS node of the file", file.text(), {"A"}, "B"});
    }
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages from the previous case would otherwise still be there, and could satisfy a
        // search or spoil a case that expects none.
        fake.ui->boxes.clear();
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("odd.xer", c.text)));
        ActivityManager& am = project.am();
        EXPECT_EQ(am.getActivityCount(), c.activities.size());
        for (char const* id : c.activities) {
            EXPECT_TRUE(am.hasActivity(id)) << id;
        }
        if (*c.said) {
            EXPECT_NE(shown().find(c.said), std::string::npos) << shown();
        } else {
            EXPECT_EQ(shown(), "");
        }
    }
    // Bounded: the model's spans hold the hours as the longest and the shortest durations they can.
    XerProject project;
    // Index 5 is the case with the hour counts beyond any span; a case inserted before it shifts
    // this index. A's upper limit is checked only as more than a million, while B's negative hours
    // must become 0.
    ASSERT_TRUE(importFile(project.pm, writeFile("odd.xer", cases[5].text)));
    EXPECT_GT((*project.am().getActivityPtr("A"))->getOriginalDuration().count, 1000000);
    EXPECT_EQ((*project.am().getActivityPtr("B"))->getOriginalDuration().count, 0);
}

// An import that would make a project without activities fails and says why.
TEST_F(XerImportFaultsTest, AnImportWithoutActivitiesFailsWithTheReason)
{
    XerText file;
    file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
        .row({"5", "Y", "Standard", "8", "CA_Base"});
    file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
        .row({"10", "1", "Root", "Y", "", "1"});
    // The only task points to WBS node 77, which the file does not have, so leaving it out leaves
    // nothing to import.
    file.table("TASK", kTaskFields).row({"1", "1", "77", "5", "A", "A", "TT_Task", "8", "8", "", ""});
    XerProject project;
    // The failure must arrive as a std::runtime_error. If the import returns at all, whatever its
    // result, ADD_FAILURE records that; it throws nothing, so the handler below does not catch it.
    try {
        importFile(project.pm, writeFile("none.xer", file.text()));
        ADD_FAILURE() << "an import without activities succeeded";
    } catch (std::runtime_error const& e) {
        std::string const what = e.what();
        // Cut short so that both "no activity" and "no activities" match. The second search wants
        // the cause, the WBS node, and not just the outcome.
        EXPECT_NE(what.find("no activit"), std::string::npos) << what;
        EXPECT_NE(what.find("WBS"), std::string::npos) << what;
    }
}

// One byte that is not UTF-8 in a file of UTF-8 text is read as the Western code page it most likely is; the
// rest of the file keeps its accents.
TEST_F(XerImportFaultsTest, OneStrayByteDoesNotChangeTheWholeFilesEncoding)
{
    XerText file;
    file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
        .row({"5", "Y", "Standard", "8", "CA_Base"});
    // There is no PROJWBS table here and wbs_id is empty, which must not cost the activities their
    // place, unlike a node ID that a present table lacks. The literal is broken before "aliser"
    // because a hex escape takes in every hex digit after it, and "a" is one. In B the byte E9
    // stands alone, while UTF-8 would need two more bytes after it.
    file.table("TASK", kTaskFields)
        .row({"1", "1", "", "5", "A",
              "B\xC3\xA9"
              "tonnage \xC3\xA0 r\xC3\xA9"
              "aliser",
              "TT_Task", "8", "8", "", ""})
        .row({"2", "1", "", "5", "B", "Caf\xE9", "TT_Task", "8", "8", "", ""});
    XerProject project;
    ASSERT_TRUE(importFile(project.pm, writeFile("stray.xer", file.text())));
    EXPECT_EQ((*project.am().getActivityPtr("A"))->getDescription(),
              wxString::FromUTF8("B\xC3\xA9"
                                 "tonnage \xC3\xA0 r\xC3\xA9"
                                 "aliser"));
    // In Windows-1252 the byte E9 is é, which is C3 A9 in UTF-8. A's name above must keep its own
    // UTF-8 pairs, so the two names together rule out one code page for the whole file.
    EXPECT_EQ((*project.am().getActivityPtr("B"))->getDescription(), wxString::FromUTF8("Caf\xC3\xA9"));
}

// A calendar's hours within the day come in with the file, stay through scheduling, a save and a reopen, and
// go out again with its durations counted in them; the activities land on the file's own days. A calendar of
// the standard day stays a calendar of whole days.
TEST_F(XerImportFaultsTest, CalendarHoursSurviveSaveReopenAndExport)
{
    auto const hm = [](int h, int m) { return pt::hours(h) + pt::minutes(m); };
    // An empty kept list means the calendar holds no times within the day, as expected for the
    // standard day although its periods are in the file. In the last case dayHours is the week's
    // average, (4 x 10 + 5) / 5 = 9, so 20 days are 180 hours, the same as four weeks of 45.
    struct Case {
        char const* name;
        std::vector<std::pair<char const*, char const*>> periods;
        char const* dayHours;
        char const* finish; // of the working day
        schedule::DayWorkingTimes kept;
        std::vector<std::pair<char const*, char const*>> friday; // none: as the other days
        char const* fridayFinish;
        schedule::DayWorkingTimes keptFriday;
    } const cases[] = {
        {"7.5-hour day",
         {{"08:00", "12:00"}, {"13:00", "16:30"}},
         "7.5",
         "16:30",
         {{hm(8, 0), hm(12, 0)}, {hm(13, 0), hm(16, 30)}},
         {},
         "16:30",
         {{hm(8, 0), hm(12, 0)}, {hm(13, 0), hm(16, 30)}}},
        {"10-hour day",
         {{"07:00", "17:00"}},
         "10",
         "17:00",
         {{hm(7, 0), hm(17, 0)}},
         {},
         "17:00",
         {{hm(7, 0), hm(17, 0)}}},
        {"standard day", {{"08:00", "12:00"}, {"13:00", "17:00"}}, "8", "17:00", {}, {}, "17:00", {}},
        {"four 10-hour days and a Friday of five",
         {{"07:00", "17:00"}},
         "9",
         "17:00",
         {{hm(7, 0), hm(17, 0)}},
         {{"07:00", "12:00"}},
         "12:00",
         {{hm(7, 0), hm(12, 0)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The file's numbers have a decimal point whatever the locale the tests run in.
        std::istringstream hoursIn(c.dayHours);
        hoursIn.imbue(std::locale::classic());
        double dayHours = 0;
        hoursIn >> dayHours;
        // Turns days into the file's hours: at 7.5 hours a day, 20 days are "150", 2 days "15" and
        // a lag of 1 day "7.5".
        auto const hoursText = [&](int days) {
            std::ostringstream out;
            out.imbue(std::locale::classic());
            out << days * dayHours;
            return out.str();
        };
        // A works 20 days from Monday 4 March to Friday 29 March; B follows a day's lag later, on Tuesday 2
        // April.
        XerText file;
        file.table("PROJECT", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date"})
            .row({"1", "HOURS", "2024-03-04 00:00", "2024-03-04 00:00"});
        file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type",
                                "base_clndr_id", "clndr_data"})
            .row({"2", "Y", "Work", c.dayHours, "CA_Base", "", weekData(c.periods, c.friday)});
        file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
            .row({"10", "1", "Root", "Y", "", "1"});
        file.table("TASK", kTaskFields)
            .row({"1", "1", "10", "2", "A", "Dig", "TT_Task", hoursText(20), hoursText(20),
                  "2024-03-04 08:00", std::string("2024-03-29 ") + c.fridayFinish})
            .row({"2", "1", "10", "2", "B", "Pour", "TT_Task", hoursText(2), hoursText(2),
                  "2024-04-02 " + std::string(c.periods.front().first),
                  std::string("2024-04-03 ") + c.finish});
        // A ends on Friday 29 March and the lag takes up Monday 1 April, which is why B starts on
        // the Tuesday.
        file.table("TASKPRED", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"})
            .row({"2", "1", "PR_FS", hoursText(1)});
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("hours.xer", file.text())));
        // Monday's and Friday's working times.
        auto const hoursOf = [](ActivityManager const& am) {
            // The calendar counts weekdays from Monday as 1 to Friday as 5 here, one less than the
            // day numbers 2 to 6 that weekData writes.
            return std::make_pair(schedule::dailyWorkingTimes(*am.getDefaultCalendar(), 1),
                                  schedule::dailyWorkingTimes(*am.getDefaultCalendar(), 5));
        };
        auto const kept = std::make_pair(c.kept, c.keptFriday);
        EXPECT_EQ(hoursOf(project.am()), kept);
        // From here on the early dates are those computed by scheduling, so the checks below
        // compare the program's own result with the days the file was written with.
        ASSERT_TRUE(project.am().scheduleActivities(project.sp().dataDate(), SchedulingOptions()));
        Activity const& a = **project.am().getActivityPtr("A");
        Activity const& b = **project.am().getActivityPtr("B");
        EXPECT_EQ(a.getOriginalDuration(), schedule::BaseSpan(20, schedule::Days));
        EXPECT_EQ(a.getEarlyStart().date(), gr::date(2024, 3, 4));
        // A finish may stand at midnight after the last day worked. One microsecond less brings it
        // back onto that day, and a finish within the day keeps its date.
        EXPECT_EQ((a.getEarlyFinish() - pt::microseconds(1)).date(), gr::date(2024, 3, 29));
        EXPECT_EQ(b.getEarlyStart().date(), gr::date(2024, 4, 2));
        EXPECT_EQ((b.getEarlyFinish() - pt::microseconds(1)).date(), gr::date(2024, 4, 3));

        std::string bytes;
        ASSERT_TRUE(project.pm.serializer().serializeToBytes(false, bytes));
        // A separate manager, so that the calendar times found in it can only have come from the
        // saved bytes.
        ProjectManager reopened;
        ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, [](std::string const&) {}, {}));
        ActivityManager const& reopenedAm = *reopened.getActiveLayout()->SP()->activityManager();
        EXPECT_EQ(hoursOf(reopenedAm), kept);

        std::string const text = exportText(reopened);
        // The periods are looked for in the exported text for the standard day too, although its
        // calendar keeps no times of its own. An empty Friday list adds no check.
        for (auto const& list : {c.periods, c.friday})
            for (auto const& [from, to] : list)
                EXPECT_NE(text.find(std::string("(s|") + from + "|f|" + to + ")"), std::string::npos) << text;
        // Dates are at the ends of the calendar's working day.
        EXPECT_NE(text.find(std::string("\t2024-03-29 ") + c.fridayFinish + "\t"), std::string::npos) << text;
        // The tabs on both sides make the search match a whole cell. B must start when the day's
        // first period does, 07:00 for the ten-hour days, and not at a fixed hour.
        EXPECT_NE(text.find(std::string("\t2024-04-02 ") + c.periods.front().first + "\t"), std::string::npos)
            << text;
        XerProject back;
        ASSERT_TRUE(importFile(back.pm, writeFile("back.xer", text)));
        EXPECT_EQ(hoursOf(back.am()), kept);
        Activity const& a2 = **back.am().getActivityPtr("A");
        EXPECT_EQ(a2.getOriginalDuration(), schedule::BaseSpan(20, schedule::Days));
        EXPECT_EQ(a2.getRemainingDuration(), schedule::BaseSpan(20, schedule::Days));
        ASSERT_EQ(a2.getSuccessors().size(), 1u);
        EXPECT_EQ(a2.getSuccessors()[0].getLag(), schedule::BaseSpan(1, schedule::Days));
        // The exported text came from a scheduled project, so this one is scheduled as well before
        // the two exports are compared.
        ASSERT_TRUE(back.am().scheduleActivities(back.sp().dataDate(), SchedulingOptions()));
        // Exporting what was imported from an export must give the same text byte for byte, so a
        // value that drifts a little on each round shows up here even if no check above looks at
        // it.
        EXPECT_EQ(exportText(back.pm), text);
    }
}
