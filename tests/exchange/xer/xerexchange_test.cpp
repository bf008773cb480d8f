/*
 * Sends schedules through the XER export and import and checks what comes out: round trips,
 * repeated exports, hand-written files with odd names, numbers, loops and shared IDs, and the
 * staged rows themselves. An importing test writes its text with writeFile, hands the path to
 * importFile and then looks into the project's activities, storepoint or layout. Exports are read
 * as text, from exportText or from an engine, and often start from buildSchedule. fake.ui carries
 * both sides of the dialogue: a test sets path or yes before the call that asks, and reads boxes
 * afterwards, which add up until they are cleared.
 */
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <tuple>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exchange/exporter.h"
#include "exchange/xer/sqlite.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/resources.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

pt::ptime xerAt(int y, int m, int d, int h = 0)
{
    return pt::ptime(gr::date(y, m, d), pt::hours(h));
}

class XerExchangeTest : public ::testing::Test, public XerImportTestBase {
protected:
    // Three activities on a five-day calendar with a holiday, linked FS+2 and FF, two of them coded.
    void buildSchedule(XerProject& project)
    {
        ActivityManager& am = project.am();
        auto calendar = std::make_shared<schedule::Calendar>("Five Day");
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::greg_weekday(gr::Saturday)));
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::greg_weekday(gr::Sunday)));
        // 12 March 2015 is a Thursday, so the two weekend rules do not cover it and the calendar
        // holds three separate rules, the number the round trip expects back.
        calendar->addNonWork(
            std::make_shared<schedule::Daily>(gr::date(2015, 3, 12), schedule::pos_infin_date, 1, 1));
        am.addCalendar(calendar);
        // No activity below is given a calendar, so their days are counted on this one; the test
        // that changes its hours relies on that.
        am.setDefaultCalendar(calendar);
        project.sp().setProjectStart(xerAt(2015, 3, 2));
        project.sp().setDataDate(xerAt(2015, 3, 2));
        // Returns the manager's activity, because the relationships below refer to activities by
        // pointer and the local one is gone when the lambda returns.
        auto add = [&](char const* id, char const* description, Activity::Type type, int days) {
            Activity a(id);
            a.setDescription(wxString::FromUTF8(description));
            a.setType(type);
            a.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
            a.setRemainingDuration(schedule::BaseSpan(days, schedule::Days));
            return am.createActivity(a);
        };
        // The quotes and the tab here and the line break in the next description are characters
        // that delimit fields and rows in XER text, so the round trip shows whether they are
        // written and read back as part of a value.
        Activity const* a = add("A10", "Dig \"deep\"\tnow", Activity::Task, 5);
        Activity const* b = add("A20", "Pour\nconcrete", Activity::Task, 3);
        Activity const* m = add("M30", "Handover", Activity::FinishMilestone, 0);
        Relationship fs(a, b, Relationship::FinishToStart);
        fs.m_lag = schedule::BaseSpan(2, schedule::Days);
        am.createRelationship(fs, true);
        am.createRelationship(Relationship(b, m, Relationship::FinishToFinish), true);
        am.addNewCode("Phase");
        am.addNewValue("Phase", "Design");
        am.addNewValue("Phase", "Build");
        am.assignCode("A10", "Phase", "Design");
        am.assignCode("A20", "Phase", "Build");
        SchedulingOptions options;
        // A failed assertion leaves only this function, not the test that called it, and needs a
        // function that returns void. The scheduling gives the activities the early dates that the
        // round trip compares.
        ASSERT_TRUE(am.scheduleActivities(xerAt(2015, 3, 2), options));
    }
};

std::size_t count(std::string const& text, std::string const& what)
{
    std::size_t n = 0;
    // Goes on one character after each match, so overlapping ones count: "aa" is found twice in
    // "aaa", at 0 and at 1.
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
        ++n;
    }
    return n;
}

} // namespace

// The numbers run on from one table to the next: 1000 is the calendar and 1001 the project, to
// which the calendar's row, the row of Quorval Export and the scheduling options all refer.
TEST_F(XerExchangeTest, AnEmptyScheduleWritesEveryTableWithNumbersFrom1000)
{
    XerProject project(false);
    project.am().addCalendar(std::make_shared<schedule::Calendar>("Only"));
    project.am().setDefaultCalendar(project.am().getCalendars().front());
    // Fixes the present moment for as long as it lives, so that the header line written by
    // exportText below carries a known date.
    schedule::ScopedClock clock(xerAt(2024, 5, 6, 12));
    std::string const text = exportText(project.pm);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "ERMHDR\t5.0.0\t2024-05-06\tProject\tadmin\tPrimavera Admin\tERPM\tPrmConvert\tUSD");
    EXPECT_NE(text.find("\n%R\t1000\tY\t1001\tCA_Project\tOnly\t"), std::string::npos);
    EXPECT_NE(text.find("%R\t1002\t1001\t1003\tY\t\t0\t\tQuorval Export\n"), std::string::npos);
    // The scheduling options are numbered apart, so that the numbers of the tables after them stay.
    EXPECT_NE(text.find("%T\tSCHEDOPTIONS\n%F\tschedoptions_id\tproj_id\tsched_retained_logic\t"
                        "sched_progress_override\n%R\t1\t1001\tY\tN\n"),
              std::string::npos);
    EXPECT_EQ(count(text, "\n%T\t"), 10u);
    EXPECT_EQ(text.substr(text.size() - 3), "\n%E");
}

TEST_F(XerExchangeTest, AnExportedScheduleImportsBackIntact)
{
    XerProject source;
    buildSchedule(source);
    std::string const path = writeFile("roundtrip.xer", exportText(source.pm));

    XerProject target;
    ASSERT_TRUE(importFile(target.pm, path));
    ActivityManager& am = target.am();
    ASSERT_EQ(am.getActivityCount(), 3u);
    Activity const* a = *am.getActivityPtr("A10");
    Activity const* b = *am.getActivityPtr("A20");
    EXPECT_EQ(a->getDescription(), wxString::FromUTF8("Dig \"deep\"\tnow"));
    EXPECT_EQ(b->getDescription(), "Pour\nconcrete");
    // The file holds hours, here 40 for A10 at eight a day, so getting 5 back means that both
    // directions used the same length of day.
    EXPECT_EQ(a->getOriginalDuration().count, 5);
    EXPECT_EQ(b->getRemainingDuration().count, 3);
    EXPECT_EQ((*am.getActivityPtr("M30"))->getType(), Activity::FinishMilestone);
    EXPECT_EQ(a->getEarlyStart(), (*source.am().getActivityPtr("A10"))->getEarlyStart());
    EXPECT_EQ(b->getEarlyFinish(), (*source.am().getActivityPtr("A20"))->getEarlyFinish());

    ASSERT_EQ(a->getSuccessors().size(), 1u);
    EXPECT_EQ(a->getSuccessors()[0].getType(), Relationship::FinishToStart);
    EXPECT_EQ(a->getSuccessors()[0].getLag().count, 2);
    ASSERT_EQ(b->getSuccessors().size(), 1u);
    EXPECT_EQ(b->getSuccessors()[0].getType(), Relationship::FinishToFinish);

    ASSERT_EQ(am.getCalendars().size(), 1u);
    EXPECT_EQ(am.getDefaultCalendar()->name(), "Five Day");
    // The weekend stays a weekly rule; the holiday inside the schedule's span comes back as one dated day.
    EXPECT_EQ(am.getDefaultCalendar()->nonWork().size(), 3u);
    EXPECT_TRUE(am.hasActivityCode("Phase"));
    EXPECT_EQ(am.getActivityCodeValues("Phase"), (std::vector<wxString>{"Design", "Build"}));
    EXPECT_EQ(am.getAssignedCodeValue("A20", "Phase"), "Build");
    // The source has no such code. The export writes a root WBS node named Quorval Export and the
    // import turns WBS nodes into codes by level, so A10 comes back under it.
    EXPECT_EQ(am.getAssignedCodeValue("A10", "WBS Level 1"), "Quorval Export");
}

TEST_F(XerExchangeTest, AnExportThatCannotWriteItsFileReportsFailureAndKeepsTheOldFile)
{
    XerProject project(true);
    buildSchedule(project);
    qvlexp::Exporter toMissingFolder(&project.pm);
    // The export takes its path from the user, and a folder that does not exist makes opening the
    // file fail; Exporter turns that into false and a message box.
    fake.ui->path = "/nonexistent-folder/plan.xer";
    EXPECT_FALSE(toMissingFolder(EXPORT_XER));
    ASSERT_EQ(fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(fake.ui->boxes[0].StartsWith("Export Error: Could not open file for writing."));

    struct stat full {};
    // On Linux /dev/full can be opened but refuses every write as if the disk were full, which
    // tests a failure after a successful open. The conditions skip this part where the device does
    // not exist, is something else or may not be written.
    if (stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode) && access("/dev/full", W_OK) == 0) {
        qvlexp::XerExportEngine toFullDisk(&project.pm, std::make_shared<qvlexp::XerExportOptions>());
        toFullDisk.setFileName("/dev/full");
        EXPECT_THROW(toFullDisk.run(), std::runtime_error);
    }

    std::string const path = writeFile("kept.xer", "last good");
    qvlexp::Exporter good(&project.pm);
    // The four characters of ".xer" are cut off the chosen path, yet the file is read back below
    // under its full name: the export adds the extension itself and replaces the text that was
    // there.
    fake.ui->path = wxString::FromUTF8(path.substr(0, path.size() - 4));
    EXPECT_TRUE(good(EXPORT_XER));
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.substr(0, 6), "ERMHDR");
}

TEST_F(XerExchangeTest, FileTextNeverReachesSqlAsStatements)
{
    std::string const victim = tempPath("attached.db");
    // The check is that this file does not come into being, so one left from an earlier run has to
    // go first.
    std::remove(victim.c_str());
    // SQL stands in each kind of place a file can fill: in a table name, in a field name, and in
    // values such as the calendar's name and the task code A1'--. SQLite can bind values but not
    // names, so the odd names are refused while the values are kept letter for letter.
    std::string const crafted =
        "ERMHDR\t8.0\n"
        "%T\tTASK ( x ); ATTACH DATABASE '" +
        victim +
        "' AS y; CREATE TABLE y.t\n"
        "%F\ta\n%R\t1\n"
        "%T\tPROJWBS\n%F\twbs_id\twbs_name) ; ATTACH DATABASE '" +
        victim +
        "' AS z; --\n%R\t1\tx\n"
        "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tclndr_type\n%R\t1\tY\tStandard'); DROP TABLE "
        "CALENDAR; --\tCA_Base\n"
        "%T\tTASK\n%F\ttask_id\ttask_code\ttask_name\tclndr_id\twbs_id\n%R\t7\tA1'--\tx\t1\t1\n%E";
    std::string const path = writeFile("crafted.xer", crafted);
    XerProject project;
    EXPECT_TRUE(importFile(project.pm, path));
    EXPECT_NE(access(victim.c_str(), F_OK), 0) << "a crafted table name created a file";
    EXPECT_EQ(project.am().getCalendars().size(), 1u);
    EXPECT_EQ(project.am().getCalendars()[0]->name(), "Standard'); DROP TABLE CALENDAR; --");
    // The WBS table was staged without the field whose name was refused, and the user is told of both.
    EXPECT_TRUE(project.am().hasActivity("A1'--"));
    ASSERT_EQ(fake.ui->boxes.size(), 1u);
    EXPECT_NE(fake.ui->boxes[0].find("Tables left out (their names are not plain names): 'TASK ( x );"),
              wxString::npos)
        << fake.ui->boxes[0];
    EXPECT_NE(fake.ui->boxes[0].find("PROJWBS: fields left out (not plain names): 'wbs_name) ;"),
              wxString::npos)
        << fake.ui->boxes[0];

    // The staging database turns ATTACH away even when it comes as a statement of its own, so this
    // does not depend on the check of names. The handle belongs to the caller, who closes it.
    sqlite3* db = xer::openStagingDatabase();
    EXPECT_FALSE(xer::execute(db, "ATTACH DATABASE '" + victim + "' AS w;"));
    sqlite3_close(db);
    EXPECT_NE(access(victim.c_str(), F_OK), 0);
    EXPECT_FALSE(xer::isSafeIdentifier("sqlite_master"));
    EXPECT_FALSE(xer::isSafeIdentifier("a b"));
    EXPECT_TRUE(xer::isSafeIdentifier("task_id"));
}

TEST_F(XerExchangeTest, BadNumbersDatesAndIdsSkipTheirValueOrRowNeverTheProgram)
{
    // Each table mixes unreadable values with good ones. WBS nodes 11 and 12 name each other as
    // parent, so walking up from either would never reach the root, and the import has to end all
    // the same.
    std::string const text =
        "ERMHDR\t8.0\n"
        "%T\tPROJECT\n%F\tproj_id\tlast_recalc_date\tplan_start_date\n%R\t1\tsoon\t2015-13-45\n"
        "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tday_hr_cnt\tclndr_type\tclndr_data\tbase_"
        "clndr_id\n"
        "%R\tx\tY\tBad\t8\tCA_Base\t\t\n%R\t2\tY\tGood\tlots\tCA_Base\t(0||DaysOfWeek()((0||99999999999()()))"
        ")\t\n"
        "%R\t3\tN\tDerived\t8\tCA_Project\t\t-\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\twbs_name\tproj_node_flag\tparent_wbs_id\tseq_num\n"
        "%R\t10\t1\tRoot\tY\t\t1\n%R\tzz\t1\tBad\tN\t10\t2\n%R\t11\t1\tLoop\tN\t12\t3\n%"
        "R\t12\t1\tLoop2\tN\t11\t4\n"
        "%T\tTASK\n%F\ttask_id\twbs_id\tclndr_id\ttask_code\ttarget_drtn_hr_cnt\tremain_drtn_hr_cnt\tearly_"
        "start_date\t"
        "early_end_date\trestart_date\treend_date\tcstr_type\tcstr_date\tphys_complete_pct\n"
        "%R\t1\t10\tq\tT1\tten\t-\t2015-03-02 08:00\t2015-03-06 17:00\tbad\tbad\tCS_MSOA\tnever\t1e999\n"
        "%R\tx\t10\t2\tT2\t16\t16\t\t\tbad\tbad\tCS_ALAP\t\t50\n"
        "%T\tTASKPRED\n%F\ttask_id\tpred_task_id\tpred_type\tlag_hr_cnt\n%R\tx\t1\tPR_FS\t8\n%R\tx\t1\tPR_"
        "FS\tabc\n"
        "%R\t1\tx\tPR_ZZ\t8\n%E";
    XerProject project;
    EXPECT_NO_THROW(importFile(project.pm, writeFile("bad.xer", text)));
    ActivityManager& am = project.am();
    EXPECT_EQ(am.getActivityCount(), 2u);
    // The duration "ten" cannot be read, and the early dates stand in for it: Monday 2 to Friday 6
    // March 2015 are five working days.
    EXPECT_EQ((*am.getActivityPtr("T1"))->getOriginalDuration().count, 5);
    // The constraint date "never" cannot be read, so CS_MSOA is dropped as a whole and not kept
    // without its date.
    EXPECT_EQ((*am.getActivityPtr("T1"))->getConstraint().type, AsSoonAsPossible);
    // 16 hours make two days, so calendar 2, whose hours per day read "lots", is counted at eight
    // hours.
    EXPECT_EQ((*am.getActivityPtr("T2"))->getOriginalDuration().count, 2);
    // Calendar x is skipped for its ID. Calendars 2 and 3 stay, although 2 has a day number far
    // out of range and 3 an unreadable base calendar.
    EXPECT_EQ(am.getCalendars().size(), 2u);
}

// Primavera's data date keeps its time of day: at 17:00 the day's work is reported and the remaining work
// starts the next day; at 10:00 it still starts that day. The project's own calendar says when a day ends.
TEST_F(XerExchangeTest, TheDataDatesTimeOfDayDecidesTheDayTheRemainingWorkStarts)
{
    struct Case {
        char const* recalculated;
        char const* calendar; // the project's calendar id: 1 ends at 17:00, 2 at 16:00, 3 runs all day
        pt::ptime dataDate;
    };
    // At 17:00 the day of calendar 1 is over, so the date moves to 3 September. Calendar 2 ends at
    // 16:00, and 15:59 is one minute too early to move it. On calendar 3 work goes on at 17:00, so
    // the day stays. A project without a calendar gets the same result as with calendar 1, the
    // file's default. Midnight lies before the day's work and does not move the date.
    Case const cases[] = {
        {"2025-09-02 17:00", "1", xerAt(2025, 9, 3)}, {"2025-09-02 10:00", "1", xerAt(2025, 9, 2)},
        {"2025-09-02 16:00", "2", xerAt(2025, 9, 3)}, {"2025-09-02 15:59", "2", xerAt(2025, 9, 2)},
        {"2025-09-02 17:00", "3", xerAt(2025, 9, 2)}, {"2025-09-02 17:00", "", xerAt(2025, 9, 3)},
        {"2025-09-02 00:00", "1", xerAt(2025, 9, 2)},
    };
    // Gives all seven weekdays the same working period, so that only the time of day can decide
    // the result and never a weekend. The period of calendar 3, 00:00 to 00:00, stands for a full
    // day.
    auto week = [](char const* period) {
        std::string days;
        for (int d = 1; d <= 7; ++d) {
            days += "(0||" + std::to_string(d) + "()((0||0(" + period + ")())))";
        }
        return "(0||CalendarData()((0||DaysOfWeek()(" + days + "))))";
    };
    for (Case const& c : cases) {
        std::string const text =
            std::string(
                "ERMHDR\t8.0\n%T\tPROJECT\n%F\tproj_id\tclndr_id\tlast_recalc_date\tplan_start_date\n") +
            "%R\t7\t" + c.calendar + "\t" + c.recalculated + "\t2025-01-06 00:00\n" +
            "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tday_hr_cnt\tclndr_type\tclndr_data\n" +
            "%R\t1\tY\tOffice\t8\tCA_Base\t" + week("s|08:00|f|17:00") + "\n" +
            "%R\t2\tN\tEarly\t8\tCA_Base\t" + week("s|08:00|f|16:00") + "\n" +
            "%R\t3\tN\tRound the clock\t24\tCA_Base\t" + week("s|00:00|f|00:00") + "\n" +
            "%T\tPROJWBS\n%F\twbs_id\tproj_id\twbs_name\tproj_node_flag\tseq_num\n%R\t10\t7\tSite\tY\t1\n" +
            "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n%R\t1\t7\t10\tA\n%E\n";
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("datadate.xer", text))) << c.recalculated;
        EXPECT_EQ(project.sp().dataDate(), c.dataDate) << c.recalculated << " on calendar " << c.calendar;
        EXPECT_EQ(project.sp().proposedDataDate(), c.dataDate) << c.recalculated;
    }
}

// Rescheduling after the import treats out-of-sequence progress as the file's project was scheduled.
TEST_F(XerExchangeTest, TheProjectsOutOfSequenceChoiceBecomesTheLayoutsOption)
{
    struct Case {
        char const* options; // SCHEDOPTIONS rows, or none
        OutOfSequenceLogic logic;
    };
    // The second value of a row is its project. The row of project 8 asks for override, but the
    // imported project is 7, so retained logic remains, as it does with no table at all. Where
    // both flags are Y, override wins.
    Case const cases[] = {
        {"%R\t1\t7\tY\tY\n", OutOfSequenceLogic::ProgressOverride},
        {"%R\t1\t7\tY\tN\n", OutOfSequenceLogic::RetainedLogic},
        {"%R\t1\t8\tY\tY\n", OutOfSequenceLogic::RetainedLogic},
        {"", OutOfSequenceLogic::RetainedLogic},
    };
    for (Case const& c : cases) {
        std::string text = "ERMHDR\t8.0\n%T\tPROJECT\n%F\tproj_id\tlast_recalc_date\tplan_start_date\n"
                           "%R\t7\t2025-09-02 00:00\t2025-01-06 00:00\n"
                           "%T\tPROJWBS\n%F\twbs_id\tproj_id\twbs_name\tproj_node_flag\tseq_num\n"
                           "%R\t10\t7\tSite\tY\t1\n"
                           "%T\tTASK\n%F\ttask_id\tproj_id\twbs_id\ttask_code\n%R\t1\t7\t10\tA\n";
        if (*c.options) {
            text += std::string("%T\tSCHEDOPTIONS\n%F\tschedoptions_id\tproj_id\tsched_retained_logic\t"
                                "sched_progress_override\n") +
                    c.options;
        }
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("options.xer", text + "%E\n"))) << c.options;
        EXPECT_EQ(project.pm.getActiveLayout()->schedulingOptions().outOfSequenceLogic, c.logic) << c.options;
    }
}

TEST_F(XerExchangeTest, DatesDoNotMoveWithTheMachinesTimeZone)
{
    XerProject source;
    buildSchedule(source);
    std::string const path = writeFile("zones.xer", exportText(source.pm));
    char const* const saved = std::getenv("TZ");
    // Copied because setenv may invalidate what getenv returned. Whether TZ was set at all is
    // still told by saved, since unset and empty are different settings to put back.
    std::string const previous = saved ? saved : "";
    std::string reference;
    for (char const* zone : {"UTC", "Europe/Berlin", "Australia/Sydney", "America/Los_Angeles"}) {
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect its
        // conversions.
        tzset();
        XerProject target;
        ASSERT_TRUE(importFile(target.pm, path));
        Activity const* a = *target.am().getActivityPtr("A20");
        std::string const dates = pt::to_simple_string(a->getEarlyStart()) +
                                  pt::to_simple_string(a->getEarlyFinish()) +
                                  pt::to_simple_string(target.sp().dataDate());
        std::string const again = exportText(target.pm);
        // The comparison starts at the TASK table, as the header line before it holds the day of
        // the export and not a date of the schedule.
        std::string const rows = again.substr(again.find("%T\tTASK\n"));
        if (reference.empty()) {
            reference = dates + rows;
        }
        EXPECT_EQ(dates + rows, reference) << zone;
    }
    if (saved) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(XerExchangeTest, RelationshipLoopsFromAFileAreKeptAndNothingLaterHangs)
{
    // B follows A and A follows B, each finish to start, so no order of the two can satisfy both
    // rows.
    std::string const text =
        "ERMHDR\t8.0\n%T\tTASK\n%F\ttask_id\ttask_code\ttarget_drtn_hr_cnt\tearly_start_date\t"
        "early_end_date\n%R\t1\tA\t8\t2015-03-02 08:00\t2015-03-02 17:00\n"
        "%R\t2\tB\t8\t2015-03-03 08:00\t2015-03-03 17:00\n"
        "%T\tTASKPRED\n%F\ttask_id\tpred_task_id\tpred_type\tlag_hr_cnt\n"
        "%R\t2\t1\tPR_FS\t0\n%R\t1\t2\tPR_FS\t0\n%E";
    XerProject project(true);
    project.am().setDefaultCalendar(project.am().getCalendars().front());
    ASSERT_TRUE(importFile(project.pm, writeFile("loop.xer", text)));
    ActivityManager& am = project.am();
    EXPECT_EQ((*am.getActivityPtr("A"))->getSuccessors().size(), 1u);
    EXPECT_EQ((*am.getActivityPtr("B"))->getSuccessors().size(), 1u);
    // False is the answer to a loop: the scheduler has to notice it and return, and the export
    // after it has to finish too.
    EXPECT_FALSE(am.scheduleActivities(xerAt(2015, 3, 2), SchedulingOptions()));
    EXPECT_NE(exportText(project.pm).find("%T\tTASKPRED"), std::string::npos);
}

TEST_F(XerExchangeTest, AFileWithoutHeaderAsksAndAFileWithoutTablesFails)
{
    XerProject project;
    // Declines the question that a file without ERMHDR raises, so the import returns false and
    // does not throw.
    fake.ui->yes = false;
    EXPECT_FALSE(importFile(project.pm, writeFile("noheader.xer", "%T\tTASK\n%F\ttask_id\n%R\t1\n")));
    ASSERT_EQ(fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(fake.ui->boxes[0].StartsWith("XER Import Error: Missing XER format file header."));
    fake.ui->yes = true;
    // An empty file is refused at once: there is no header to ask about.
    try {
        importFile(project.pm, writeFile("empty.xer", ""));
        ADD_FAILURE() << "an empty file was imported";
    } catch (std::runtime_error const& error) {
        EXPECT_NE(std::string(error.what()).find("is empty"), std::string::npos) << error.what();
    }
    // Still the one box of the first import: the empty file threw without asking, although yes is
    // set by then.
    EXPECT_EQ(fake.ui->boxes.size(), 1u);
    EXPECT_THROW(importFile(project.pm, "/nonexistent-folder/none.xer"), std::runtime_error);
}

TEST_F(XerExchangeTest, StagingSplitsRowsAtTabsOutsideQuotes)
{
    struct Case {
        char const* row;
        std::vector<char const*> values; // nullptr: NULL
    };
    // Quotes decide where a row splits. Between quotes a tab is text. A doubled quote is one quote
    // character, inside quotes or outside, so a field of just two quotes gives one quote and not
    // an empty value. A quote that never closes takes in the rest of the row, so a"open comes out
    // as aopen with both tabs and what follows them. Empty and absent fields become NULL.
    Case const cases[] = {
        {"a\t\tc", {"a", nullptr, "c"}},
        {"a\"\"b\tx", {"a\"b", "x", nullptr}},
        {"\"x\ty\"\tz", {"x\ty", "z"}},
        {"\"Dig \"\"deep\"\"\tnow\"\tz", {"Dig \"deep\"\tnow", "z"}},
        {"\"\"\tz", {"\"", "z"}},
        {"a\"open\tstill\tz", {"aopen\tstill\tz", nullptr}},
        {"one", {"one", nullptr}},
        {"", {nullptr, nullptr}},
        // Several quoted fields in one row, between plain ones.
        {"\"p\"\"q\"\t\"r\ts\"\tu", {"p\"q", "r\ts", "u"}},
        {"a\t\"b\"\t\"c\"", {"a", "b", "c"}},
    };
    std::string text = "ERMHDR\t8.0\n%T\tSPLIT\n%F\tfirst\tsecond\tthird\n";
    for (Case const& c : cases) {
        text += std::string("%R\t") + c.row + "\n";
    }
    // A row in Windows code page 1251 goes in as UTF-8.
    text += "%R\t\xcf\xf0\xe8\xe2\xe5\xf2\tz\n%E\n";
    XerProject project;
    // Only the staging step runs here, so the rows can be read as they were split, before
    // activities are made from them.
    qvlimp::XerImportEngine engine(&project.pm);
    engine.setFileName(wxString::FromUTF8(writeFile("split.xer", text)));
    ASSERT_TRUE(engine.stage());
    // rowid follows the order of insertion, so the rows come back in the order of cases, with the
    // extra one last.
    xer::Statement rows(engine.database(), "SELECT first, second, third FROM SPLIT ORDER BY rowid;");
    for (Case const& c : cases) {
        ASSERT_EQ(rows.step(), SQLITE_ROW) << c.row;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            if (c.values[i]) {
                EXPECT_EQ(rows.text(static_cast<int>(i)), c.values[i]) << c.row << " field " << i;
            } else {
                EXPECT_TRUE(rows.isNull(static_cast<int>(i))) << c.row << " field " << i;
            }
        }
    }
    // The row added after the cases: 0xCF is the letter U+041F in code page 1251, which UTF-8
    // writes as D0 9F, so its six bytes come back as twelve.
    ASSERT_EQ(rows.step(), SQLITE_ROW);
    EXPECT_EQ(rows.text(0), "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
    EXPECT_EQ(rows.text(1), "z");
}

// Rows that share an ID join the first one's activity with their calendar, codes and links; a row outside the
// imported WBS stands for the activity that a later row of its ID brings.
TEST_F(XerExchangeTest, LagHoursBecomeDaysOfTheSuccessorsCalendar)
{
    // C's second row gives it the ten-hour calendar after its first row's eight: the lag into C counts C's
    // calendar as it ends up (20 hours are 2 of its days, not 2.5 rounded to 3).
    std::string const text =
        "ERMHDR\t8.0\n"
        "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tday_hr_cnt\tclndr_type\n"
        "%R\t1\tY\tEight\t8\tCA_Base\n%R\t2\tN\tTen\t10\tCA_Base\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\twbs_name\tproj_node_flag\tparent_wbs_id\tseq_num\n"
        "%R\t10\t1\tRoot\tY\t\t1\n"
        "%T\tTASK\n%F\ttask_id\twbs_id\tclndr_id\ttask_code\ttask_type\ttarget_drtn_hr_cnt\n"
        "%R\t1\t10\t1\tA\tTT_Task\t8\n%R\t2\t10\t2\tB\tTT_Task\t10\n%R\t3\t10\t1\tC\tTT_Task\t8\n"
        "%R\t4\t10\t2\tC\tTT_Task\t10\n%R\t5\t10\t\tD\tTT_Task\t8\n"
        "%T\tTASKPRED\n%F\ttask_id\tpred_task_id\tpred_type\tlag_hr_cnt\n"
        "%R\t2\t1\tPR_FS\t20\n%R\t3\t2\tPR_FS\t20\n%R\t5\t2\tPR_FS\t20\n%R\t1\t5\tPR_SS\t-20\n%E\n";
    for (bool const shared : {true, false}) {
        std::string file = text;
        if (!shared) {
            // Without the row sharing C's ID, C keeps the eight-hour calendar.
            file.erase(file.find("%R\t4\t"), std::string("%R\t4\t10\t2\tC\tTT_Task\t10\n").size());
        }
        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("lags.xer", file)));
        std::map<std::pair<wxString, wxString>, int> lags;
        std::vector<Relationship> relationships;
        project.am().getAllRelationships(relationships);
        for (Relationship const& r : relationships) {
            lags[{r.getPredecessor()->getId(), r.getSuccessor()->getId()}] = r.getLag().count;
        }
        // 20 hours into B are 2 of its ten-hour days. Into C they are 2 as well or, at eight
        // hours, 2.5, which rounds to 3. D names no calendar and counts at the default's eight
        // hours, also 3. The -20 hours into A are -2.5 and become -3, so halves round away from
        // zero.
        std::map<std::pair<wxString, wxString>, int> const expected = {
            {{"A", "B"}, 2}, {{"B", "C"}, shared ? 2 : 3}, {{"B", "D"}, 3}, {{"D", "A"}, -3}};
        EXPECT_EQ(lags, expected) << (shared ? "with" : "without") << " the shared ID";
    }
}

// An engine works its calendars' days out once per export: exporting again after the calendar's hours
// changed writes the new hours, exactly as a fresh engine does.
TEST_F(XerExchangeTest, ASecondExportOfOneEngineCountsTheCalendarsNewHours)
{
    XerProject project;
    buildSchedule(project);
    auto options = std::make_shared<qvlexp::XerExportOptions>();
    // One engine writes both texts, so a day length it still remembered from the first would show
    // in the second.
    qvlexp::XerExportEngine engine(&project.pm, options);
    auto write = [&] {
        std::ostringstream out;
        engine.writeXer(out);
        return out.str();
    };
    std::string const before = write();
    EXPECT_EQ(before, exportText(project.pm));
    EXPECT_NE(before.find("\t40\t"), std::string::npos) << "five days of eight hours";
    // Work from 06:00 to 16:00: a day of ten hours.
    auto const calendar = project.am().getDefaultCalendar();
    // Non-work from midnight to 6 and from 16 to 24 leaves ten hours of each working day, so A10's
    // five days go from 40 hours to 50.
    calendar->addNonWork(std::make_shared<schedule::DailyPart>(pt::hours(0), pt::hours(6)));
    calendar->addNonWork(std::make_shared<schedule::DailyPart>(pt::hours(16), pt::hours(24)));
    std::string const after = write();
    EXPECT_EQ(after, exportText(project.pm));
    EXPECT_NE(after.find("\t50\t"), std::string::npos) << "five days of ten hours";
    EXPECT_EQ(after.find("\t40\t"), std::string::npos);
}

TEST_F(XerExchangeTest, TaskIdsStandForTheActivityTheirIdNames)
{
    // WBS 99 is not in PROJWBS, so tasks 2 and 4 lie outside the imported tree. B has no other row
    // and is not made, and its link goes with it. C has a good row in task 5, so the link and the
    // code of task 4 count for C. Task 3 is A again, so its calendar, its code and its link from C
    // go to A. No task is numbered 77, so that link is dropped.
    std::string const text =
        "ERMHDR\t8.0\n"
        "%T\tCALENDAR\n%F\tclndr_id\tdefault_flag\tclndr_name\tday_hr_cnt\tclndr_type\n"
        "%R\t1\tY\tStandard\t8\tCA_Base\n%R\t2\tN\tSeven\t8\tCA_Base\n"
        "%T\tPROJWBS\n%F\twbs_id\tproj_id\twbs_name\tproj_node_flag\tparent_wbs_id\tseq_num\n"
        "%R\t10\t1\tRoot\tY\t\t1\n"
        "%T\tTASK\n%F\ttask_id\twbs_id\tclndr_id\ttask_code\ttask_type\ttarget_drtn_hr_cnt\n"
        "%R\t1\t10\t1\tA\tTT_Task\t8\n%R\t2\t99\t1\tB\tTT_Task\t8\n%R\t3\t10\t2\tA\tTT_Task\t16\n"
        "%R\t4\t99\t1\tC\tTT_Task\t8\n%R\t5\t10\t1\tC\tTT_Task\t8\n"
        "%T\tTASKPRED\n%F\ttask_id\tpred_task_id\tpred_type\tlag_hr_cnt\n"
        "%R\t3\t5\tPR_FS\t0\n%R\t2\t1\tPR_FS\t0\n%R\t4\t1\tPR_SS\t0\n%R\t1\t77\tPR_FS\t0\n"
        "%T\tACTVTYPE\n%F\tactv_code_type_id\tactv_code_type\tseq_num\n%R\t7\tPhase\t1\n"
        "%T\tACTVCODE\n%F\tactv_code_id\tactv_code_type_id\tactv_code_name\tseq_num\n%R\t70\t7\tP1\t1\n"
        "%T\tTASKACTV\n%F\ttask_id\tactv_code_type_id\tactv_code_id\n%R\t3\t7\t70\n%R\t4\t7\t70\n%E\n";
    XerProject project;
    ASSERT_TRUE(importFile(project.pm, writeFile("shared-ids.xer", text)));
    ActivityManager& am = project.am();
    ASSERT_EQ(am.getActivityCount(), 2u);
    EXPECT_FALSE(am.hasActivity("B"));
    Activity const* a = *am.getActivityPtr("A");
    Activity const* c = *am.getActivityPtr("C");
    EXPECT_EQ(a->getOriginalDuration().count, 1) << "the first row's fields";
    EXPECT_EQ(am.assignedCalendar(a)->name(), "Seven") << "the second row's calendar";
    EXPECT_EQ(am.getAssignedCodeValue("A", "Phase"), "P1");
    EXPECT_EQ(am.getAssignedCodeValue("C", "Phase"), "P1");
    std::vector<Relationship> relationships;
    am.getAllRelationships(relationships);
    std::set<std::tuple<wxString, wxString, int>> made;
    for (Relationship const& r : relationships) {
        made.emplace(r.getPredecessor()->getId(), r.getSuccessor()->getId(), r.m_type);
    }
    std::set<std::tuple<wxString, wxString, int>> const expected = {{"C", "A", Relationship::FinishToStart},
                                                                    {"A", "C", Relationship::StartToStart}};
    EXPECT_EQ(made, expected);
    // The set above would hide a link made twice, so the successors are counted as well.
    EXPECT_EQ(a->getSuccessors().size() + c->getSuccessors().size(), 2u);
}

// An export of what the import of our own export made is that export again: tasks, relationships (two links
// of one pair whose repair would make them one included), calendars, WBS nodes, code types and dates.
TEST_F(XerExchangeTest, ExportingAnImportOfAnExportGivesTheSameFile)
{
    XerProject source;
    buildSchedule(source);
    ActivityManager& am = source.am();
    // A link a finish milestone does not allow, beside the one it does: repaired alone, it would become the
    // other and be lost.
    am.createRelationship(
        Relationship(*am.getActivityPtr("A20"), *am.getActivityPtr("M30"), Relationship::FinishToStart),
        true);
    for (char const* level : {"WBS Level 1", "WBS Level 2"}) {
        am.addNewCode(level);
    }
    am.addNewValue("WBS Level 1", "Site");
    am.addNewValue("WBS Level 2", "North");
    am.addNewValue("WBS Level 2", "South");
    for (char const* id : {"A10", "A20", "M30"}) {
        am.assignCode(id, "WBS Level 1", "Site");
    }
    am.assignCode("A10", "WBS Level 2", "North");
    am.assignCode("A20", "WBS Level 2", "South");
    source.pm.getActiveLayout()->syncCodes();

    // Builds the WBS nodes from the level codes; the second export has to use the same mode to
    // give the same nodes.
    std::string const first = exportText(source.pm, qvlexp::XER_WBS_FROM_LEVEL_CODES);
    XerProject target;
    ASSERT_TRUE(importFile(target.pm, writeFile("fixed.xer", first)));
    // The late dates are the schedule's: scheduled again, the import has them as the source had.
    SchedulingOptions options;
    ASSERT_TRUE(target.am().scheduleActivities(xerAt(2015, 3, 2), options));
    std::string const second = exportText(target.pm, qvlexp::XER_WBS_FROM_LEVEL_CODES);
    EXPECT_EQ(second, first);
    // A10 to A20 and both links from A20 to M30. Equality alone would also hold if the first
    // export had already lost one of them.
    EXPECT_EQ(count(first, "\tPR_"), 3u);
}

// The resources of a file, which the import does not bring, and a schedule's resources, which the export
// does not write, are each told to the user once, with how many there are.
TEST_F(XerExchangeTest, ResourcesLeftOutAreToldOnceWithCounts)
{
    XerText file;
    file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
        .row({"5", "Y", "Standard", "8", "CA_Base"});
    file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
        .row({"10", "1", "Root", "Y", "", "1"});
    file.table("TASK", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name", "task_type",
                        "target_drtn_hr_cnt", "remain_drtn_hr_cnt"})
        .row({"1", "1", "10", "5", "A1", "Dig", "TT_Task", "16", "16"})
        .row({"2", "1", "10", "5", "A2", "Pour", "TT_Task", "8", "8"});
    // Three resources but four assignments, with Crew used twice, so a count taken from the wrong
    // table would show.
    file.table("RSRC", {"rsrc_id", "rsrc_name"}).row({"7", "Crane"}).row({"8", "Crew"}).row({"9", "Pump"});
    file.table("TASKRSRC", {"taskrsrc_id", "task_id", "rsrc_id"})
        .row({"70", "1", "7"})
        .row({"71", "1", "8"})
        .row({"72", "2", "8"})
        .row({"73", "2", "9"});
    XerProject imported;
    ASSERT_TRUE(importFile(imported.pm, writeFile("resources.xer", file.text())));
    ASSERT_EQ(fake.ui->boxes.size(), 1u);
    wxString const& told = fake.ui->boxes[0];
    EXPECT_TRUE(told.StartsWith("XER Import: ")) << told;
    EXPECT_TRUE(
        told.Contains("RSRC: resources left out (the import brings no resources) (3): 'Crane', 'Crew', "
                      "'Pump'"))
        << told;
    EXPECT_TRUE(told.Contains("TASKRSRC: resource assignments left out (the import brings no resources) (4)"))
        << told;

    // Leaves only the export's messages for the comparison at the end. told refers to an element
    // of boxes and must not be read from here on.
    fake.ui->boxes.clear();
    XerProject project;
    buildSchedule(project);
    ActivityManager& am = project.am();
    auto crane = std::make_shared<Resource>("Crane", Resource::NonLabor, "lifts", 1.0, schedule::Days, 8.0,
                                            currency_t(0), currency_t(0));
    am.resourceLibrary().addResource(crane);
    // One resource on two activities, so the message has to count resources and assignments apart
    // and choose singular or plural for each.
    for (char const* id : {"A10", "A20"}) {
        am.resourceLibrary().addAssignment(ResourceAssignment(
            *am.getActivityPtr(id), crane, ResourceAssignment::Base, 1.0, ResourceAssignment::Prorated));
    }
    auto options = std::make_shared<qvlexp::XerExportOptions>();
    qvlexp::XerExportEngine engine(&project.pm, options);
    engine.setFileName(wxString::FromUTF8(tempPath("resources-out.xer")));
    // The run succeeds although resources are left out: the omission is told to the user and is
    // not a failure.
    ASSERT_TRUE(engine.run());
    EXPECT_EQ(fake.ui->boxes,
              std::vector<wxString>{"XER Export: The file was written, but the XER export left out or "
                                    "wrote otherwise what follows:\n1 resource and 2 resource assignments "
                                    "left out: the export writes no resources"});
}
