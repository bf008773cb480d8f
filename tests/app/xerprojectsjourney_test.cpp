// A journey through the real main window with an XER file of two projects: Tools > Import > XER, the file
// chosen, the import dialog answered; the new project shows each project's activities on their own dates,
// and Schedule Now keeps each project on its own data date and dates its late ends from its own finish.
// Tools > Export > XER of that project and Tools > Import > XER of the file written give every activity
// back with its dates, durations and floats. Round trips of small files made for it (a schedule that treats
// progress out of sequence by Progress Override, completed milestones, a finish-to-finish link from one
// project into another's milestone) reschedule to the same dates, floats and actual dates; the file written
// gives a milestone's actual finish at its actual start, and late dates follow the link between projects.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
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
#include "exchange/mppvalues.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importxerdlg.h"
#include "importjourney.h"
#include "journey.h"
#include "journeysupport.h"
#include "layout/dateformat.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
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
    void TearDown() override
    {
        // A project the journey edited is closed without being saved.
        MessageBoxHandler const previous = journey::keepCaptions(m_closing, wxNO);
        closeAll();
        setMessageBoxHandler(previous);
    }
    static wxDocManager* manager() { return wxGetApp().m_docManager; }
    static void closeAll() { journey::closeAllDocuments(); }

    std::vector<wxString> m_closing;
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
    // Tools > Export > XER of the project to the file; what the export told goes to `told`.
    static void exportTo(ProjectDocument* document, std::string const& file, std::vector<wxString>& told)
    {
        wxTEST_DIALOG(journey::choose(document, 1118), PressOk<ExportDlg>([](ExportDlg& dialog) {
                          setText(dialog, 10052, "Round trip");
                          setText(dialog, 10055, "TRIP");
                      }),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected),
                      KeepNotice(told).Optional());
    }

    // Tools > Export > XER of the project to "<name>Again.xer", then Tools > Import > XER of that file and
    // Schedule Now; what the import told goes to `told`, and the file written, read as Primavera's tables, to
    // `written` when it is given. What the export told goes to `exportTold`; without it, the export must tell
    // nothing.
    ProjectDocument* backThroughXer(ProjectDocument* document, std::string const& name,
                                    std::vector<wxString>& told,
                                    std::function<void(XerTables const&)> const& written = {},
                                    std::vector<wxString>* exportTold = nullptr) const
    {
        std::string const exported = path(name + "Again.xer");
        std::vector<wxString> shown;
        exportTo(document, exported, shown);
        if (exportTold != nullptr)
            *exportTold = shown;
        else
            EXPECT_TRUE(shown.empty()) << shown.front();
        if (!wxFileExists(wxString::FromUTF8(exported))) {
            ADD_FAILURE() << "no file written at " << exported;
            return nullptr;
        }
        if (written)
            written(XerTables(exported));
        told.clear();
        return importAndSchedule(exported, document, told);
    }

    // Tools > Import > (the menu item) of the Microsoft Project file with the import's defaults, which
    // schedule it; what the import told goes to `told`.
    static ProjectDocument* importProject(std::string const& file, int menu, std::vector<wxString>& told)
    {
        told.clear();
        return journey::importWithDefaults(file, menu, nullptr, told);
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
        // The file written holds the links as the schedule has them: its import changes none.
        ProjectDocument* const second = backThroughXer(first, name, told, written);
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

namespace {

namespace pt = boost::posix_time;

Activity const& named(ActivityManager const& manager, char const* description)
{
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        if ((*it)->getDescription() == description)
            return **it;
    ADD_FAILURE() << "no activity " << description;
    static Activity const none("none", schedule::Days);
    return none;
}

std::string lengthText(schedule::BaseSpan const& span)
{
    return std::to_string(span.count) + " unit " + std::to_string(span.unit);
}

// What each activity works on, by its ID: its description, lengths and calendar, and for each day from `from`
// to `to` the minutes its calendar works that day and the working times of that weekday.
std::map<std::string, std::string> workedAs(ActivityManager const& manager, gr::date from, gr::date to)
{
    std::map<std::string, std::string> worked;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const& a = **it;
        std::shared_ptr<schedule::Calendar> const calendar = manager.assignedCalendar(&a);
        std::string text = a.getDescription().utf8_string() + ", " + lengthText(a.getOriginalDuration()) +
                           " (" + lengthText(a.getRemainingDuration()) + " left) on " +
                           (calendar ? calendar->name() : std::string("none")) + ":";
        for (gr::date day = from; calendar && day <= to; day += gr::days(1)) {
            text += " " + gr::to_iso_extended_string(day) + " " +
                    std::to_string(calendar->workingUnitsBetween(pt::ptime(day), pt::ptime(day + gr::days(1)),
                                                                 schedule::Minutes)
                                       .count) +
                    " min";
            for (auto const& [start, end] : schedule::dailyWorkingTimes(*calendar, day.day_of_week().as_number()))
                text += " " + pt::to_simple_string(start) + "-" + pt::to_simple_string(end);
        }
        worked[a.getId().utf8_string()] = text;
    }
    return worked;
}

// Four tasks one after the other from Monday 6 April 2026: five days of "Standard" (08:00 to 17:00 on
// weekdays, Wednesday 8 April a holiday), 36 elapsed hours, two days of "Late Shift" (14:00 to 18:30 and
// 19:00 to 22:30 on weekdays, 06:00 to 10:00 on Saturdays) and a day of "Standard".
std::string shiftsXml()
{
    std::vector<char const*> const office = {"08:00:00", "12:00:00", "13:00:00", "17:00:00"};
    std::vector<char const*> const late = {"14:00:00", "18:30:00", "19:00:00", "22:30:00"};
    std::string const holiday = "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod><FromDate>"
                                "2026-04-08T00:00:00</FromDate><ToDate>2026-04-08T23:59:00</ToDate>"
                                "</TimePeriod></WeekDay>";
    auto task = [](int uid, char const* name, char const* start, char const* finish, int hours,
                   int format, int calendar, int after) {
        std::string text = "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) +
                           "</ID><Name>" + name + "</Name><Start>" + start + "</Start><Finish>" + finish +
                           "</Finish><Duration>PT" + std::to_string(hours) +
                           "H0M0S</Duration><DurationFormat>" + std::to_string(format) +
                           "</DurationFormat><RemainingDuration>PT" + std::to_string(hours) +
                           "H0M0S</RemainingDuration><PercentComplete>0</PercentComplete>";
        if (calendar != 0)
            text += "<CalendarUID>" + std::to_string(calendar) + "</CalendarUID>";
        if (after != 0)
            text += "<PredecessorLink><PredecessorUID>" + std::to_string(after) +
                    "</PredecessorUID><Type>1</Type><LinkLag>0</LinkLag><LagFormat>7</LagFormat>"
                    "</PredecessorLink>";
        return text + "</Task>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project xmlns=\"http://schemas.microsoft.com/project\">"
           "<Name>Shifts</Name><ScheduleFromStart>1</ScheduleFromStart><StartDate>2026-04-06T08:00:00"
           "</StartDate><CalendarUID>1</CalendarUID><DefaultStartTime>08:00:00</DefaultStartTime>"
           "<DefaultFinishTime>17:00:00</DefaultFinishTime><MinutesPerDay>480</MinutesPerDay><MinutesPerWeek>"
           "2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><Calendars>"
           "<Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1"
           "</BaseCalendarUID>" +
           journey::xmlWeek({{}, office, office, office, office, office, {}}, holiday) +
           "</Calendar><Calendar><UID>2</UID><Name>Late Shift</Name><IsBaseCalendar>1</IsBaseCalendar>"
           "<BaseCalendarUID>-1</BaseCalendarUID>" +
           journey::xmlWeek({{}, late, late, late, late, late, {"06:00:00", "10:00:00"}}) +
           "</Calendar></Calendars><Tasks>" +
           task(1, "Design", "2026-04-06T08:00:00", "2026-04-13T17:00:00", 40, 7, 0, 0) +
           task(2, "Soak", "2026-04-13T17:00:00", "2026-04-15T05:00:00", 36, 6, 0, 1) +
           task(3, "Paint", "2026-04-15T14:00:00", "2026-04-16T22:30:00", 16, 7, 2, 2) +
           task(4, "Inspect", "2026-04-17T08:00:00", "2026-04-17T17:00:00", 8, 7, 0, 3) + "</Tasks></Project>";
}

} // namespace

// An elapsed task of 36 hours comes in on the calendar "24 Hours" and runs through the night; through Tools >
// Export > XER and Tools > Import > XER it keeps its 36 hours, and every calendar keeps its working hours and
// days: the office hours with their holiday, a late shift of odd hours and a short Saturday, and the calendar
// that works around the clock.
TEST_F(XerRoundTripJourney, ElapsedHoursAndEveryCalendarsHoursComeBackThroughXer)
{
    std::string const xml = path("Shifts.xml");
    std::ofstream(xml, std::ios::binary) << shiftsXml();
    std::vector<wxString> told;
    ProjectDocument* const first =
        journey::importWithDefaults(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    ASSERT_EQ(before.getActivityCount(), 4u);
    Activity const& soak = named(before, "Soak");
    ASSERT_EQ(soak.getOriginalDuration(), schedule::BaseSpan(36, schedule::Hours));
    ASSERT_EQ(before.assignedCalendar(&soak)->name(), "24 Hours");
    ASSERT_EQ(soak.getCurrentFinish() - soak.getCurrentStart(), pt::hours(36));

    ProjectDocument* const second = backThroughXer(first, "Shifts", told, [](XerTables const& file) {
        // The calendar that works around the clock is written as one: a day of 24 hours, every day.
        bool found = false;
        for (XerTables::Row const& row : file.rows("CALENDAR")) {
            if (row.at("clndr_name") != "24 Hours")
                continue;
            found = true;
            std::string const data = row.at("clndr_data");
            std::size_t days = 0;
            for (std::size_t at = data.find("(s|00:00|f|00:00)"); at != std::string::npos;
                 at = data.find("(s|00:00|f|00:00)", at + 1))
                ++days;
            EXPECT_EQ(days, 7u) << data;
            EXPECT_EQ(data.find("08:00"), std::string::npos) << data;
            EXPECT_EQ(row.count("day_hr_cnt") ? row.at("day_hr_cnt") : "", "24");
        }
        EXPECT_TRUE(found);
    });
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(told.empty()) << told.front();
    ActivityManager const& after = journey::activities(second);
    gr::date const from(2026, 4, 5);
    gr::date const to(2026, 4, 25);
    EXPECT_EQ(workedAs(after, from, to), workedAs(before, from, to));
    EXPECT_EQ(journey::scheduledDates(after), journey::scheduledDates(before));
}

namespace {

// Three task names as a Korean Windows writes them, in EUC-KR ("서울 지하철 공사", "기초 공사" and "철근 콘크리트
// 타설"), and one in plain letters.
std::vector<FileTask> const& koreanTasks()
{
    static std::vector<FileTask> const tasks = {
        {"1", "1", "K10", "\xBC\xAD\xBF\xEF \xC1\xF6\xC7\xCF\xC3\xB6 \xB0\xF8\xBB\xE7", "TT_Task", "TK_NotStart",
         "16", "16", "", "", "2024-06-03 08:00", "2024-06-04 16:00"},
        {"2", "1", "K20", "\xB1\xE2\xC3\xCA \xB0\xF8\xBB\xE7", "TT_Task", "TK_NotStart", "24", "24", "", "",
         "2024-06-05 08:00", "2024-06-07 16:00"},
        {"3", "1", "K30", "\xC3\xB6\xB1\xD9 \xC4\xDC\xC5\xA9\xB8\xAE\xC6\xAE \xC5\xB8\xBC\xB3", "TT_Task",
         "TK_NotStart", "8", "8", "", "", "2024-06-10 08:00", "2024-06-10 16:00"},
        {"4", "1", "K40", "Handover", "TT_Task", "TK_NotStart", "8", "8", "", "", "2024-06-11 08:00",
         "2024-06-11 16:00"},
    };
    return tasks;
}

} // namespace

// An XER file whose task names are Korean, written in the Korean code page: the import, reading the file in
// another, names each task whose name it may have garbled by its activity, in one notice; the file the
// export writes holds the names as they were read, and its import says nothing of them.
TEST_F(XerRoundTripJourney, TextsOfAnotherCodePageAreNamedByTheirActivities)
{
    std::string const file = path("Korean.xer");
    std::ofstream(file, std::ios::binary)
        << xerFile({{"1", "SEOUL", "2024-06-03 00:00"}}, koreanTasks(),
                   {{"2", "1", "PR_FS"}, {"3", "2", "PR_FS"}, {"4", "3", "PR_FS"}}, false);
    std::vector<wxString> told;
    ProjectDocument* const first = importAndSchedule(file, nullptr, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    ASSERT_EQ(before.getActivityCount(), 4u);
    ASSERT_EQ(told.size(), 1u);
    std::string const notice = told.front().utf8_string();
    std::size_t const sentence = notice.find("text, and may be garbled (3): ");
    ASSERT_NE(sentence, std::string::npos) << notice;
    std::string const named = notice.substr(sentence, notice.find('\n', sentence) - sentence);
    for (char const* id : {"K10", "K20", "K30"})
        EXPECT_NE(named.find(std::string(id) + " '" + activity(before, id).getDescription().utf8_string() + "'"),
                  std::string::npos)
            << named;
    EXPECT_EQ(named.find("K40"), std::string::npos) << named;

    ProjectDocument* const second = backThroughXer(first, "Korean", told);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(told.empty()) << told.front();
    ActivityManager const& after = journey::activities(second);
    for (FileTask const& task : koreanTasks())
        EXPECT_EQ(activity(after, task.code).getDescription(), activity(before, task.code).getDescription())
            << task.code;
    EXPECT_EQ(journey::scheduledDates(after), journey::scheduledDates(before));
}


namespace {

// Every date and float of each activity that the table shows: a hammock's late dates, which the schedule
// does not give it (its late columns read N/A), are left out.
std::map<std::string, journey::ScheduledDates> shownDates(ActivityManager const& manager)
{
    std::map<std::string, journey::ScheduledDates> dates = journey::scheduledDates(manager);
    for (auto& entry : dates) {
        if (entry.second.type == Activity::Hammock)
            entry.second.lateStart = entry.second.lateFinish = pt::ptime();
    }
    return dates;
}

// From Monday 4 March 2024, as Microsoft Project schedules it: the summary task "Groundworks" over "Dig" (two
// days) and "Pour" (one), beside "Order steel" (ten days), both before the milestone "Handover". The summary
// and its tasks finish seven days before the steel comes, which Microsoft Project gives as their late dates.
std::string groundworksMpx()
{
    mpp::project_file file = exchangetest::phasedRecord(false);
    file.title = "Groundworks";
    file.tasks.clear();
    for (int field : {54, 55})
        file.task_fields.set(static_cast<std::size_t>(field));
    struct Row {
        char const* name;
        int level;
        int hours;
        gr::date first, last, lateFirst, lateLast;
        std::vector<int> after;
    } const rows[] = {
        {"Groundworks", 1, 24, gr::date(2024, 3, 4), gr::date(2024, 3, 6), gr::date(2024, 3, 13),
         gr::date(2024, 3, 15), {}},
        {"Dig", 2, 16, gr::date(2024, 3, 4), gr::date(2024, 3, 5), gr::date(2024, 3, 13), gr::date(2024, 3, 14),
         {}},
        {"Pour", 2, 8, gr::date(2024, 3, 6), gr::date(2024, 3, 6), gr::date(2024, 3, 15), gr::date(2024, 3, 15),
         {2}},
        {"Order steel", 1, 80, gr::date(2024, 3, 4), gr::date(2024, 3, 15), gr::date(2024, 3, 4),
         gr::date(2024, 3, 15), {}},
        {"Handover", 1, 0, gr::date(2024, 3, 15), gr::date(2024, 3, 15), gr::date(2024, 3, 15),
         gr::date(2024, 3, 15), {3, 4}},
    };
    auto at = [](gr::date day, int hour) { return qvlexch::fileTime(pt::ptime(day, pt::hours(hour))); };
    int id = 0;
    for (Row const& row : rows) {
        auto task = std::make_shared<mpp::project_task>();
        task->id = task->uid = ++id;
        task->name = row.name;
        task->outline_level = std::to_string(row.level);
        task->milestone = row.hours == 0;
        task->start = task->early_start = at(row.first, row.hours == 0 ? 17 : 8);
        task->finish = task->early_finish = at(row.last, 17);
        task->late_start = at(row.lateFirst, row.hours == 0 ? 17 : 8);
        task->late_finish = at(row.lateLast, 17);
        task->duration = task->remaining_duration = mpp::duration_t{false, row.hours * 3600, false};
        for (int before : row.after) {
            mpp::task_dep link;
            link.uid = before;
            link.type = mpp::finish_to_start;
            link.lag_format = mpp::unit_days;
            task->predecessors.push_back(link);
        }
        file.tasks[task->uid] = task;
    }
    std::ostringstream out;
    mpp::exportProjectMpx(out, file);
    return out.str();
}

} // namespace

// A summary task comes in from MPX through Tools > Import as a hammock that spans its tasks; then Tools >
// Export > XER, Tools > Import > XER and Schedule Now: every activity, the hammock among them, has the dates
// and floats it had.
TEST_F(XerRoundTripJourney, HammocksKeepTheirFloatsThroughXer)
{
    std::string const mpx = path("Groundworks.mpx");
    std::ofstream(mpx, std::ios::binary) << groundworksMpx();
    std::vector<wxString> told;
    ProjectDocument* const first = importProject(mpx, MainQuorvalFrame::ID_IMPORT_MPX, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    ASSERT_EQ(named(before, "Groundworks").getType(), Activity::Hammock);
    ProjectDocument* const second = backThroughXer(first, "Groundworks", told);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shownDates(journey::activities(second)), shownDates(before));
}

// The same with the MPX file of the shared samples that Microsoft Project saved, with its summary tasks.
TEST_F(XerRoundTripJourney, HammocksOfASavedMpxFileKeepTheirFloatsThroughXer)
{
    std::string const folder = exchangetest::samplesFolder("mpx");
    if (folder.empty() || !wxFileExists(wxString::FromUTF8(folder + "/sample.mpx")))
        GTEST_SKIP() << "the shared sample files are not there";
    // As the file chooser gives it.
    std::string const sample = std::filesystem::weakly_canonical(folder + "/sample.mpx").string();
    std::vector<wxString> told;
    ProjectDocument* const first = importProject(sample, MainQuorvalFrame::ID_IMPORT_MPX, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    // The notes that carry the tasks' numbers of the MPX file have no place in XER: the export counts them.
    std::vector<wxString> exportTold;
    ProjectDocument* const second = backThroughXer(first, "Sample", told, {}, &exportTold);
    ASSERT_EQ(exportTold.size(), 1u);
    EXPECT_TRUE(exportTold[0].EndsWith("\n1 task note left out: the export writes no task notes"))
        << exportTold[0];
    ASSERT_NE(second, nullptr);
    ActivityManager const& after = journey::activities(second);
    for (auto it = after.activitiesBegin(); it != after.activitiesEnd(); ++it) {
        if ((*it)->getType() == Activity::Hammock) {
            EXPECT_GE((*it)->getTotalFloat().count, 0) << (*it)->getId();
        }
    }
    EXPECT_EQ(shownDates(after), shownDates(before));
}

// Two tasks without a task code, first in the file and last in the schedule, among tasks numbered A1000,
// A1010 and A1020: the import numbers them after the last activity, as Insert numbers a new activity in the
// same project, and says so; the file the export writes gives them those IDs.
TEST_F(XerRoundTripJourney, TasksWithoutACodeAreNumberedAsInsertNumbersActivities)
{
    std::vector<FileTask> const tasks = {
        {"1", "1", "", "Hand over", "TT_Task", "TK_NotStart", "8", "8", "", "", "2024-06-13 08:00",
         "2024-06-13 16:00"},
        {"2", "1", "", "Close out", "TT_Task", "TK_NotStart", "8", "8", "", "", "2024-06-14 08:00",
         "2024-06-14 16:00"},
        {"3", "1", "A1000", "Survey", "TT_Task", "TK_NotStart", "16", "16", "", "", "2024-06-03 08:00",
         "2024-06-04 16:00"},
        {"4", "1", "A1010", "Excavate", "TT_Task", "TK_NotStart", "24", "24", "", "", "2024-06-05 08:00",
         "2024-06-07 16:00"},
        {"5", "1", "A1020", "Pour", "TT_Task", "TK_NotStart", "24", "24", "", "", "2024-06-10 08:00",
         "2024-06-12 16:00"},
    };
    std::string const file = path("Unnumbered.xer");
    std::ofstream(file, std::ios::binary)
        << xerFile({{"1", "YARD", "2024-06-03 00:00"}}, tasks,
                   {{"4", "3", "PR_FS"}, {"5", "4", "PR_FS"}, {"1", "5", "PR_FS"}, {"2", "1", "PR_FS"}}, false);
    std::vector<wxString> told;
    ProjectDocument* const first = importAndSchedule(file, nullptr, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    EXPECT_EQ(named(before, "Hand over").getId(), "A1030");
    EXPECT_EQ(named(before, "Close out").getId(), "A1040");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().Find("tasks without a task_code: 2 activities numbered by the import, from A1030 to "
                                "A1040"),
              wxNOT_FOUND)
        << told.front();

    // Insert > Unrelated Activity numbers the next activity of the project the same way; Edit > Undo takes it
    // back.
    auto* const view = dynamic_cast<ProjectView*>(first->GetFirstView());
    ASSERT_NE(view, nullptr);
    journey::command(view, 1086);
    EXPECT_TRUE(before.hasActivity("A1050"));
    journey::command(view, wxID_UNDO);
    ASSERT_EQ(before.getActivityCount(), 5u);

    ProjectDocument* const second = backThroughXer(first, "Unnumbered", told);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(told.empty()) << told.front();
    ActivityManager const& after = journey::activities(second);
    for (auto it = before.activitiesBegin(); it != before.activitiesEnd(); ++it)
        EXPECT_EQ(activity(after, (*it)->getId().utf8_string().c_str()).getDescription(),
                  (*it)->getDescription());
    EXPECT_EQ(journey::scheduledDates(after), journey::scheduledDates(before));
}

namespace {

// A calendar that works around the clock every day, as Primavera writes its "24hrs" calendar.
std::string const kAroundTheClock =
    "(0||CalendarData()((0||DaysOfWeek()((0||1()((0||0(s|00:00|f|00:00)())))"
    "(0||2()((0||0(s|00:00|f|00:00)())))(0||3()((0||0(s|00:00|f|00:00)())))"
    "(0||4()((0||0(s|00:00|f|00:00)())))(0||5()((0||0(s|00:00|f|00:00)())))"
    "(0||6()((0||0(s|00:00|f|00:00)())))(0||7()((0||0(s|00:00|f|00:00)())))))(0||Exceptions()())))";

} // namespace

// Two tasks on Primavera's "24hrs" calendar from Monday 8 March 2027 at midnight: a cure of 48 hours to
// Wednesday's midnight and a soak of 36 hours after it to Thursday noon. Through Tools > Export > XER the
// calendar goes out with the hours it works (every hour of every day, a day of 24 hours), and its import
// gives the same dates to the minute.
TEST_F(XerRoundTripJourney, ACalendarThatWorksAroundTheClockGoesOutWithItsHours)
{
    std::vector<FileTask> const tasks = {
        {"1", "1", "C10", "Cure", "TT_Task", "TK_NotStart", "48", "48", "", "", "2027-03-08 00:00",
         "2027-03-10 00:00"},
        {"2", "1", "C20", "Soak", "TT_Task", "TK_NotStart", "36", "36", "", "", "2027-03-10 00:00",
         "2027-03-11 12:00"},
    };
    std::string text = xerFile({{"1", "POUR", "2027-03-08 00:00"}}, tasks, {{"2", "1", "PR_FS"}}, false);
    std::string const calendar = "Weekdays\t8\tCA_Base\t" + kWeekdays;
    ASSERT_NE(text.find(calendar), std::string::npos);
    text.replace(text.find(calendar), calendar.size(), "24hrs\t24\tCA_Base\t" + kAroundTheClock);
    std::string const file = path("Pour.xer");
    std::ofstream(file, std::ios::binary) << text;
    std::vector<wxString> told;
    ProjectDocument* const first = importAndSchedule(file, nullptr, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    EXPECT_EQ(activity(before, "C10").getCurrentFinish(), pt::ptime(gr::date(2027, 3, 10)));
    EXPECT_EQ(activity(before, "C20").getCurrentFinish(), pt::ptime(gr::date(2027, 3, 11), pt::hours(12)));

    ProjectDocument* const second = backThroughXer(first, "Pour", told, [](XerTables const& written) {
        bool found = false;
        for (XerTables::Row const& row : written.rows("CALENDAR")) {
            if (row.at("clndr_name") != "24hrs")
                continue;
            found = true;
            EXPECT_EQ(row.count("day_hr_cnt") ? row.at("day_hr_cnt") : "", "24");
            EXPECT_EQ(row.at("clndr_data").find("08:00"), std::string::npos) << row.at("clndr_data");
        }
        EXPECT_TRUE(found);
    });
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(told.empty()) << told.front();
    ActivityManager const& after = journey::activities(second);
    EXPECT_EQ(journey::scheduledDates(after), journey::scheduledDates(before));
}

// A cure of two elapsed days after five working days, from a Microsoft Project file: the XER file the export
// writes ends the cure in the last minute of its day on "24 Hours", which works to midnight, and its import
// says nothing of it.
TEST_F(XerRoundTripJourney, ElapsedDaysComeBackThroughXerWithoutANotice)
{
    std::vector<char const*> const office = {"08:00:00", "12:00:00", "13:00:00", "17:00:00"};
    std::string const xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project xmlns=\"http://schemas.microsoft.com/project\">"
        "<Name>Cure</Name><StartDate>2026-04-06T08:00:00</StartDate><CalendarUID>1</CalendarUID>"
        "<MinutesPerDay>"
        "480</MinutesPerDay><MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><Calendars>"
        "<Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1"
        "</BaseCalendarUID>" +
        journey::xmlWeek({{}, office, office, office, office, office, {}}) +
        "</Calendar></Calendars><Tasks><Task><UID>1</UID><ID>1</ID><Name>Pour</Name><Start>"
        "2026-04-06T08:00:00"
        "</Start><Finish>2026-04-10T17:00:00</Finish><Duration>PT40H0M0S</Duration><DurationFormat>7"
        "</DurationFormat><RemainingDuration>PT40H0M0S</RemainingDuration></Task><Task><UID>2</UID><ID>2</ID>"
        "<Name>Cure</Name><Start>2026-04-10T17:00:00</Start><Finish>2026-04-12T17:00:00</Finish><Duration>"
        "PT48H0M0S</Duration><DurationFormat>8</DurationFormat><RemainingDuration>PT48H0M0S"
        "</RemainingDuration>"
        "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>0</LinkLag><LagFormat>7"
        "</LagFormat></PredecessorLink></Task></Tasks></Project>";
    std::string const file = path("Cure.xml");
    std::ofstream(file, std::ios::binary) << xml;
    std::vector<wxString> told;
    ProjectDocument* const first = importProject(file, MainQuorvalFrame::ID_IMPORT_MSXML, told);
    ASSERT_NE(first, nullptr);
    ActivityManager const& before = journey::activities(first);
    ASSERT_EQ(before.assignedCalendar(&named(before, "Cure"))->name(), "24 Hours");
    ASSERT_EQ(named(before, "Cure").getOriginalDuration(), schedule::BaseSpan(2, schedule::Days));
    ProjectDocument* const second = backThroughXer(first, "Cure", told);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(journey::scheduledDates(journey::activities(second)), journey::scheduledDates(before));
}
