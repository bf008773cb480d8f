// A journey through the real main window with an XER file of two projects: Tools > Import > XER, the file
// chosen, the import dialog answered; the new project shows each project's activities on their own dates,
// and Schedule Now keeps each project on its own data date and dates its late ends from its own finish.
// Tools > Export > XER of that project and Tools > Import > XER of the file written give every activity
// back with its dates, durations and floats. Round trips of small files made for it (a schedule that treats
// progress out of sequence by Progress Override, completed milestones, a finish-to-finish link from one
// project into another's milestone) reschedule to the same dates, floats and actual dates; the file written
// gives a milestone's actual finish at its actual start, and late dates follow the link between projects.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importxerdlg.h"
#include "journey.h"
#include "journeysupport.h"
#include "layout/dateformat.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/xer/p6agreement.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"

namespace {

namespace gr = boost::gregorian;

// Keeps the import dialog's first choice, organised by the WBS, and presses OK.
class OrganizeByWbs : public wxExpectModalBase<ImportXerDlg> {
protected:
    int OnInvoked(ImportXerDlg* dialog) const override
    {
        EXPECT_TRUE(dialog->m_organizeByWbs->GetValue());
        return wxID_OK;
    }
};

std::string line(char const* marker, std::vector<std::string> const& values)
{
    std::string text = marker;
    for (std::string const& value : values)
        text += "\t" + value;
    return text + "\n";
}

// NORTH from Monday 3 June 2024 and SOUTH from Monday 17 June, on one calendar of eight-hour weekdays. NORTH
// ends on Wednesday 12 June, SOUTH on Wednesday 19 June.
std::string twoProjects()
{
    std::string const week = "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
                             "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
                             "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
                             "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";
    std::string text = "ERMHDR\t19.12\t2024-06-01\tProject\tadmin\tAdmin\tdbx\tProject Management\tEUR\n";
    text += "%T\tPROJECT\n" +
            line("%F", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date", "clndr_id"}) +
            line("%R", {"1", "NORTH", "2024-06-03 00:00", "2024-06-03 00:00", "1"}) +
            line("%R", {"2", "SOUTH", "2024-06-17 00:00", "2024-06-17 00:00", "1"});
    text += "%T\tCALENDAR\n" +
            line("%F", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type", "clndr_data"}) +
            line("%R", {"1", "Y", "Weekdays", "8", "CA_Base", week});
    text += "%T\tPROJWBS\n" +
            line("%F", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"}) +
            line("%R", {"10", "1", "North yard", "Y", "", "1"}) +
            line("%R", {"20", "2", "South yard", "Y", "", "1"});
    // NORTH's rows carry Primavera's early dates; SOUTH's only the dates of their remaining work, as rows of
    // a project that was not scheduled with the others do.
    text += "%T\tTASK\n" +
            line("%F", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name", "task_type",
                        "target_drtn_hr_cnt", "remain_drtn_hr_cnt", "early_start_date", "early_end_date",
                        "restart_date", "reend_date"}) +
            line("%R", {"1", "1", "10", "1", "N10", "Survey north", "TT_Task", "40", "40", "2024-06-03 08:00",
                        "2024-06-07 16:00", "2024-06-03 08:00", "2024-06-07 16:00"}) +
            line("%R", {"2", "1", "10", "1", "N20", "Level north", "TT_Task", "24", "24", "2024-06-10 08:00",
                        "2024-06-12 16:00", "2024-06-10 08:00", "2024-06-12 16:00"}) +
            line("%R", {"3", "1", "10", "1", "N30", "Order north", "TT_Task", "8", "8", "2024-06-10 08:00",
                        "2024-06-10 16:00", "2024-06-10 08:00", "2024-06-10 16:00"}) +
            line("%R", {"4", "2", "20", "1", "S10", "Survey south", "TT_Task", "16", "16", "", "",
                        "2024-06-17 08:00", "2024-06-18 16:00"}) +
            line("%R", {"5", "2", "20", "1", "S20", "Level south", "TT_Task", "8", "8", "", "",
                        "2024-06-19 08:00", "2024-06-19 16:00"});
    text += "%T\tTASKPRED\n" + line("%F", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"}) +
            line("%R", {"2", "1", "PR_FS", "0"}) + line("%R", {"3", "1", "PR_FS", "0"}) +
            line("%R", {"5", "4", "PR_FS", "0"});
    return text + "%E\n";
}

class XerProjectsJourney : public ::testing::Test {
protected:
    void SetUp() override { closeAll(); }
    void TearDown() override { closeAll(); }
    static wxDocManager* manager() { return wxGetApp().m_docManager; }
    static void closeAll() { journey::closeAllDocuments(); }
};

// A calendar of eight-hour weekdays, 08:00 to 16:00.
std::string const kWeekdays = "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
                              "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
                              "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
                              "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";

// One project row: id, short name, data date; each starts on its data date.
struct FileProject {
    char const* id;
    char const* name;
    char const* dataDate;
};
// One activity row: id, project (its WBS node is the project's id times ten), code, name, type, status,
// target and remaining hours, actual start and finish, and the dates of its remaining work.
struct FileTask {
    char const* id;
    char const* project;
    char const* code;
    char const* name;
    char const* type;
    char const* status;
    char const* target;
    char const* remaining;
    char const* actualStart;
    char const* actualEnd;
    char const* start;
    char const* end;
};
// One relationship row: successor, predecessor, type.
struct FileLink {
    char const* successor;
    char const* predecessor;
    char const* type;
};

// An XER file as Primavera writes one, with the out-of-sequence option it keeps for each project.
std::string xerFile(std::vector<FileProject> const& projects, std::vector<FileTask> const& tasks,
                    std::vector<FileLink> const& links, bool progressOverride)
{
    std::string text = "ERMHDR\t19.12\t2024-06-01\tProject\tadmin\tAdmin\tdbx\tProject Management\tEUR\n";
    text += "%T\tPROJECT\n" +
            line("%F", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date", "clndr_id"});
    for (FileProject const& p : projects)
        text += line("%R", {p.id, p.name, p.dataDate, p.dataDate, "1"});
    text += "%T\tCALENDAR\n" +
            line("%F", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type", "clndr_data"}) +
            line("%R", {"1", "Y", "Weekdays", "8", "CA_Base", kWeekdays});
    text += "%T\tSCHEDOPTIONS\n" +
            line("%F", {"schedoptions_id", "proj_id", "sched_retained_logic", "sched_progress_override"});
    for (FileProject const& p : projects)
        text += line("%R", {p.id, p.id, progressOverride ? "N" : "Y", progressOverride ? "Y" : "N"});
    text += "%T\tPROJWBS\n" +
            line("%F", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"});
    for (FileProject const& p : projects)
        text += line("%R", {std::string(p.id) + "0", p.id, p.name, "Y", "", "1"});
    text += "%T\tTASK\n" +
            line("%F", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name", "task_type",
                        "status_code", "target_drtn_hr_cnt", "remain_drtn_hr_cnt", "act_start_date",
                        "act_end_date", "early_start_date", "early_end_date", "restart_date", "reend_date"});
    for (FileTask const& t : tasks)
        text +=
            line("%R", {t.id, t.project, std::string(t.project) + "0", "1", t.code, t.name, t.type, t.status,
                        t.target, t.remaining, t.actualStart, t.actualEnd, t.start, t.end, t.start, t.end});
    text += "%T\tTASKPRED\n" + line("%F", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"});
    for (FileLink const& l : links)
        text += line("%R", {l.successor, l.predecessor, l.type, "0"});
    return text + "%E\n";
}

} // namespace

TEST_F(XerProjectsJourney, TwoProjectsKeepTheirOwnDatesThroughImportAndScheduleNow)
{
    QuorvalApp& app = wxGetApp();
    std::string const folder = journeyWorld().home + "/xer-projects";
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::string const file = folder + "/TwoYards.xer";
    std::ofstream(file, std::ios::binary) << twoProjects();

    // Tools > Import > XER on the main window.
    {
        wxCommandEvent importXer(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_XER);
        wxTEST_DIALOG(app.m_mainFrame->GetEventHandler()->ProcessEvent(importXer),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), OrganizeByWbs());
    }
    wxTheApp->Yield(true);
    ASSERT_EQ(manager()->GetDocumentsVector().size(), 1u);
    auto* const document = dynamic_cast<ProjectDocument*>(manager()->GetDocumentsVector().front());
    ASSERT_NE(document, nullptr);
    auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    ActivityManager& activities = *document->PM()->getActiveLayout()->SP()->activityManager();
    ASSERT_EQ(activities.getActivityCount(), 5u);

    struct Dates {
        char const* id;
        gr::date start;
        gr::date finish;
    } const shown[] = {
        {"N10", gr::date(2024, 6, 3), gr::date(2024, 6, 7)},
        {"N20", gr::date(2024, 6, 10), gr::date(2024, 6, 12)},
        {"N30", gr::date(2024, 6, 10), gr::date(2024, 6, 10)},
        {"S10", gr::date(2024, 6, 17), gr::date(2024, 6, 18)},
        {"S20", gr::date(2024, 6, 19), gr::date(2024, 6, 19)},
    };
    auto const check = [&](char const* when) {
        SCOPED_TRACE(when);
        for (Dates const& d : shown) {
            Activity const* const a = *activities.getActivityPtr(d.id);
            EXPECT_EQ(a->getCurrentStart().date(), d.start) << d.id;
            EXPECT_EQ(a->getCurrentLast().date(), d.finish) << d.id;
            EXPECT_LE(a->getCurrentStart(), a->getCurrentFinish()) << d.id;
        }
        // The table shows the same dates, in the layout's date format.
        DateFormat const& format = document->PM()->getActiveLayout()->dateFormat();
        for (Dates const& d : shown) {
            EXPECT_EQ(journey::cellText(*document, "Start", d.id).utf8_string(),
                      format.getFormattedDate(boost::posix_time::ptime(d.start)).utf8_string())
                << d.id;
            EXPECT_EQ(journey::cellText(*document, "Finish", d.id).utf8_string(),
                      format.getFormattedDate(boost::posix_time::ptime(d.finish)).utf8_string())
                << d.id;
        }
    };
    check("imported");

    // Schedule > Schedule Now.
    wxCommandEvent scheduleNow(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
    view->ProcessEvent(scheduleNow);
    wxTheApp->Yield(true);
    check("scheduled");
    // Each project's last activities are critical at its own finish; N30 waits for NORTH's, not SOUTH's.
    EXPECT_EQ((*activities.getActivityPtr("N20"))->getTotalFloat().count, 0);
    EXPECT_EQ((*activities.getActivityPtr("N30"))->getTotalFloat().count, 2);
    EXPECT_EQ((*activities.getActivityPtr("S20"))->getTotalFloat().count, 0);
    EXPECT_EQ((*activities.getActivityPtr("S10"))->getLateLast().date(), gr::date(2024, 6, 18));

    // Tools > Export > XER, then Tools > Import > XER of the file written, and Schedule Now there.
    std::string const exported = folder + "/TwoYardsAgain.xer";
    {
        wxTEST_DIALOG(journey::choose(document, 1118), PressOk<ExportDlg>([](ExportDlg& dialog) {
                          setText(dialog, 10052, "Yards");
                          setText(dialog, 10055, "YARDS");
                      }),
                      ChooseFile(wxString::FromUTF8(exported), ChosenPath::Expected));
    }
    ASSERT_TRUE(wxFileExists(wxString::FromUTF8(exported)));
    {
        wxCommandEvent importXer(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_XER);
        wxTEST_DIALOG(app.m_mainFrame->GetEventHandler()->ProcessEvent(importXer),
                      ChooseFile(wxString::FromUTF8(exported), ChosenPath::Expected), OrganizeByWbs());
    }
    wxTheApp->Yield(true);
    ProjectDocument* const again = journey::newestOtherThan(document);
    ASSERT_NE(again, nullptr);
    auto* const againView = dynamic_cast<ProjectView*>(again->GetFirstView());
    ASSERT_NE(againView, nullptr);
    wxCommandEvent scheduleAgain(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
    againView->ProcessEvent(scheduleAgain);
    wxTheApp->Yield(true);
    ActivityManager& back = *again->PM()->getActiveLayout()->SP()->activityManager();
    ASSERT_EQ(back.getActivityCount(), activities.getActivityCount());
    for (Dates const& d : shown) {
        SCOPED_TRACE(d.id);
        ASSERT_TRUE(back.hasActivity(d.id));
        Activity const& before = **activities.getActivityPtr(d.id);
        Activity const& after = **back.getActivityPtr(d.id);
        EXPECT_EQ(after.getOriginalDuration(), before.getOriginalDuration());
        EXPECT_EQ(after.getRemainingDuration(), before.getRemainingDuration());
        EXPECT_EQ(after.getEarlyStart(), before.getEarlyStart());
        EXPECT_EQ(after.getEarlyFinish(), before.getEarlyFinish());
        EXPECT_EQ(after.getLateStart(), before.getLateStart());
        EXPECT_EQ(after.getLateFinish(), before.getLateFinish());
        EXPECT_EQ(after.getTotalFloat(), before.getTotalFloat());
        EXPECT_EQ(after.getFreeFloat(), before.getFreeFloat());
    }
}

namespace {

// A file of one schedule through Tools > Import > XER, Schedule Now, Tools > Export > XER and Tools > Import
// > XER of the file written, and Schedule Now again: the second schedule has every date and float of the
// first.
class XerRoundTripJourney : public XerProjectsJourney {
protected:
    std::string path(std::string const& name) const
    {
        std::string const folder = journeyWorld().home + "/xer-round-trips";
        wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return folder + "/" + name;
    }
    // The project Tools > Import > XER makes of the file, scheduled with Schedule Now; what the import told
    // goes to `told`.
    static ProjectDocument* importAndSchedule(std::string const& file, wxDocument const* other,
                                              std::vector<wxString>& told)
    {
        MessageBoxHandler const previous = journey::keepMessages(told);
        wxCommandEvent importXer(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_XER);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(importXer),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), OrganizeByWbs());
        wxTheApp->Yield(true);
        setMessageBoxHandler(previous);
        ProjectDocument* const document = journey::newestOtherThan(other);
        if (document == nullptr || document == other)
            return nullptr;
        journey::choose(document, ProjectView::ID_SCHEDULE_NOW);
        return document;
    }
    // Tools > Export > XER of the project to the file.
    static void exportTo(ProjectDocument* document, std::string const& file)
    {
        wxTEST_DIALOG(journey::choose(document, 1118), PressOk<ExportDlg>([](ExportDlg& dialog) {
                          setText(dialog, 10052, "Round trip");
                          setText(dialog, 10055, "TRIP");
                      }),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected));
    }

    // Imports and schedules the file, checks the schedule, exports it, checks the file written, imports and
    // schedules that file and checks it has the same dates as the first.
    void roundTrip(std::string const& name, std::string const& text,
                   std::function<void(ActivityManager const&)> const& scheduled,
                   std::function<void(XerTables const&)> const& written = {})
    {
        std::string const file = path(name + ".xer");
        std::ofstream(file, std::ios::binary) << text;
        std::vector<wxString> told;
        ProjectDocument* const first = importAndSchedule(file, nullptr, told);
        ASSERT_NE(first, nullptr);
        ActivityManager const& before = journey::activities(first);
        {
            SCOPED_TRACE("scheduled");
            scheduled(before);
        }
        std::string const exported = path(name + "Again.xer");
        exportTo(first, exported);
        ASSERT_TRUE(wxFileExists(wxString::FromUTF8(exported)));
        if (written)
            written(XerTables(exported));
        // The file written holds the links as the schedule has them: its import changes none.
        told.clear();
        ProjectDocument* const second = importAndSchedule(exported, first, told);
        EXPECT_TRUE(told.empty()) << told.front();
        ASSERT_NE(second, nullptr);
        ActivityManager const& after = journey::activities(second);
        EXPECT_EQ(second->PM()->getActiveLayout()->schedulingOptions().outOfSequenceLogic,
                  first->PM()->getActiveLayout()->schedulingOptions().outOfSequenceLogic);
        EXPECT_EQ(journey::scheduledDates(after), journey::scheduledDates(before));
        SCOPED_TRACE("scheduled after the round trip");
        scheduled(after);
    }
};

Activity const& activity(ActivityManager const& manager, char const* id)
{
    static Activity const none("none", schedule::Days);
    auto const found = manager.getActivityPtr(id);
    EXPECT_TRUE(found) << id;
    return found ? **found : none;
}

} // namespace

// NORTH's second activity started before the first finished; the file says Progress Override, so its
// remaining work goes on from the data date instead of waiting for the first.
TEST_F(XerRoundTripJourney, ProgressOverrideReschedulesAlikeAfterARoundTrip)
{
    std::vector<FileProject> const projects = {{"1", "NORTH", "2024-06-10 00:00"},
                                               {"2", "SOUTH", "2024-06-17 00:00"}};
    std::vector<FileTask> const tasks = {
        {"1", "1", "N10", "Survey north", "TT_Task", "TK_Active", "40", "16", "2024-06-03 08:00", "",
         "2024-06-10 08:00", "2024-06-11 16:00"},
        {"2", "1", "N20", "Level north", "TT_Task", "TK_Active", "24", "16", "2024-06-05 08:00", "",
         "2024-06-10 08:00", "2024-06-11 16:00"},
        {"3", "1", "N30", "North ready", "TT_FinMile", "TK_NotStart", "0", "0", "", "", "2024-06-11 16:00",
         "2024-06-11 16:00"},
        {"4", "2", "S10", "Survey south", "TT_Task", "TK_NotStart", "16", "16", "", "", "2024-06-17 08:00",
         "2024-06-18 16:00"},
        {"5", "2", "S20", "Level south", "TT_Task", "TK_NotStart", "8", "8", "", "", "2024-06-19 08:00",
         "2024-06-19 16:00"},
    };
    std::vector<FileLink> const links = {{"2", "1", "PR_FS"}, {"3", "2", "PR_FS"}, {"5", "4", "PR_FS"}};
    roundTrip("ProgressOverride", xerFile(projects, tasks, links, true), [](ActivityManager const& manager) {
        EXPECT_EQ(activity(manager, "N20").getCurrentLast().date(), gr::date(2024, 6, 11));
        EXPECT_EQ(activity(manager, "N30").getCurrentLast().date(), gr::date(2024, 6, 11));
    });
}

// A completed start milestone and a completed finish milestone: the file written gives each its actual
// finish at its actual start, as the file read did.
TEST_F(XerRoundTripJourney, CompletedMilestonesFinishWhenTheyStart)
{
    std::vector<FileProject> const projects = {{"1", "SITE", "2024-06-05 00:00"}};
    std::vector<FileTask> const tasks = {
        {"1", "1", "M05", "Contract signed", "TT_FinMile", "TK_Complete", "0", "0", "2024-05-31 16:00",
         "2024-05-31 16:00", "", ""},
        {"2", "1", "M10", "Site handed over", "TT_Mile", "TK_Complete", "0", "0", "2024-06-03 08:00",
         "2024-06-03 08:00", "", ""},
        {"3", "1", "T20", "Fence site", "TT_Task", "TK_Active", "24", "8", "2024-06-03 08:00", "",
         "2024-06-05 08:00", "2024-06-05 16:00"},
        {"4", "1", "M30", "Site fenced", "TT_FinMile", "TK_NotStart", "0", "0", "", "", "2024-06-05 16:00",
         "2024-06-05 16:00"},
    };
    std::vector<FileLink> const links = {{"2", "1", "PR_FS"}, {"3", "2", "PR_FS"}, {"4", "3", "PR_FS"}};
    roundTrip(
        "Milestones", xerFile(projects, tasks, links, false),
        [](ActivityManager const& manager) {
            EXPECT_TRUE(activity(manager, "M05").hasActualFinish());
            EXPECT_TRUE(activity(manager, "M10").hasActualFinish());
            EXPECT_EQ(activity(manager, "M10").getActualStart().date(), gr::date(2024, 6, 3));
            EXPECT_EQ(activity(manager, "M30").getCurrentLast().date(), gr::date(2024, 6, 5));
        },
        [](XerTables const& file) {
            int milestones = 0;
            for (XerTables::Row const& row : file.rows("TASK")) {
                if (row.at("task_type") == "TT_Task")
                    continue;
                ++milestones;
                EXPECT_EQ(row.at("act_end_date"), row.at("act_start_date")) << row.at("task_code");
            }
            EXPECT_EQ(milestones, 3);
        });
}

// SMALL's last activity must finish with BIG's milestone (finish to finish); SMALL itself ends weeks before.
// Its late dates, and those of the activity before it, follow the link into BIG: its total float is its free
// float, seven days, not the none that SMALL's own finish would leave it.
TEST_F(XerRoundTripJourney, LateDatesFollowALinkIntoAnotherProject)
{
    std::vector<FileProject> const projects = {{"1", "SMALL", "2024-06-03 00:00"},
                                               {"2", "BIG", "2024-06-03 00:00"}};
    std::vector<FileTask> const tasks = {
        {"1", "1", "A10", "Order parts", "TT_Task", "TK_NotStart", "16", "16", "", "", "2024-06-03 08:00",
         "2024-06-04 16:00"},
        {"2", "1", "A20", "Assemble parts", "TT_Task", "TK_NotStart", "8", "8", "", "", "2024-06-05 08:00",
         "2024-06-05 16:00"},
        {"3", "2", "B10", "Build hall", "TT_Task", "TK_NotStart", "80", "80", "", "", "2024-06-03 08:00",
         "2024-06-14 16:00"},
        {"4", "2", "B20", "Fit hall", "TT_Task", "TK_NotStart", "40", "40", "", "", "2024-06-03 08:00",
         "2024-06-07 16:00"},
        {"5", "2", "B90", "Hall ready", "TT_FinMile", "TK_NotStart", "0", "0", "", "", "2024-06-14 16:00",
         "2024-06-14 16:00"},
    };
    std::vector<FileLink> const links = {
        {"2", "1", "PR_FS"}, {"5", "3", "PR_FS"}, {"5", "4", "PR_FS"}, {"5", "2", "PR_FF"}};
    roundTrip("LinkedProjects", xerFile(projects, tasks, links, false), [](ActivityManager const& manager) {
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
            Activity const& a = **it;
            EXPECT_EQ(a.getTotalFloat().unit, a.getFreeFloat().unit) << a.getId();
            EXPECT_GE(a.getTotalFloat().count, a.getFreeFloat().count) << a.getId();
        }
        Activity const& assemble = activity(manager, "A20");
        EXPECT_EQ(assemble.getLateLast().date(), gr::date(2024, 6, 14));
        EXPECT_EQ(assemble.getTotalFloat(), assemble.getFreeFloat());
        EXPECT_EQ(activity(manager, "A10").getLateLast().date(), gr::date(2024, 6, 13));
        EXPECT_EQ(activity(manager, "B20").getLateLast().date(), gr::date(2024, 6, 14));
    });
}
