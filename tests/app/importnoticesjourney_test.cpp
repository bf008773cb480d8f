// Imports through Tools > Import of the real main window say once, when the project is built, what of the
// file they left out or brought in otherwise than it stands: the resources and assignments of a Microsoft
// Project file, the times of day that the schedule's whole days move, and an MPX file cut short.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/dialogs/importxerdlg.h"
#include "exchange/mppvalues.h"
#include "folderjourney.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

// The message box the import shows, as "caption: text"; answered with OK.
class NoticeBox : public wxExpectModalBase<MessageBoxDialog> {
public:
    explicit NoticeBox(wxString& shown) : m_shown(shown) {}

protected:
    int OnInvoked(MessageBoxDialog* dialog) const override
    {
        m_shown = dialog->GetTitle() + ": " + dialog->message();
        return wxID_OK;
    }

private:
    wxString& m_shown;
};

// The XER import dialog, organised by the WBS.
class KeepWbs : public wxExpectModalBase<ImportXerDlg> {
protected:
    int OnInvoked(ImportXerDlg*) const override { return wxID_OK; }
};

// The import options of the Microsoft Project formats, without scheduling.
PressOk<ImportDlg> unscheduled()
{
    return PressOk<ImportDlg>([](ImportDlg& dialog) { setCheck(dialog, 10048, false); });
}

std::int64_t fileTimeAt(gr::date const& day, int hour, int minute = 0)
{
    return qvlexch::fileTime(pt::ptime(day, pt::hours(hour) + pt::minutes(minute)));
}

// The phased schedule with two people on its tasks, as Microsoft Project writes them: resource 0, which has
// no name, only in an XML file, and a task without a resource as an assignment to resource -65535.
mpp::project_file crewRecord(bool xml)
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    for (int field : {1, 40, 49}) // Name, ID, Unique ID
        record.resource_fields.set(static_cast<std::size_t>(field));
    auto person = [&](std::int32_t uid, std::string const& name) {
        auto resource = std::make_shared<mpp::project_resource>();
        resource->uid = resource->id = uid;
        resource->name = name;
        record.resources[uid] = resource;
    };
    auto assign = [&](std::int32_t uid, std::int32_t task, std::int32_t resource) {
        auto assignment = std::make_shared<mpp::project_assignment>();
        assignment->uid = uid;
        assignment->task_uid = task;
        assignment->resource_uid = resource;
        assignment->units = 1.0;
        record.tasks.at(task)->assignments[resource] = assignment;
    };
    if (xml)
        person(0, "");
    person(1, "Crew");
    person(2, "Crane");
    assign(1, 12, 1);
    assign(2, 16, 2);
    if (xml)
        assign(3, 17, -65535);
    return record;
}

std::string xmlOf(mpp::project_file const& record)
{
    std::ostringstream out;
    mpp::exportProjectXml(out, record);
    return out.str();
}

std::string mpxOf(mpp::project_file const& record)
{
    std::ostringstream out;
    mpp::exportProjectMpx(out, record);
    return out.str();
}

// One line of an XER table: the marker, then the values, each after a tab.
std::string line(char const* marker, std::vector<std::string> const& values)
{
    std::string text = marker;
    for (std::string const& value : values)
        text += "\t" + value;
    return text + "\n";
}

// A project of three activities on one calendar of 08:00 to 16:00 from Monday to Friday: A10 starts at
// 09:40, A20 finishes at 09:00, A30 keeps to the day's bounds.
std::string timedXer()
{
    std::string const week = "(0||CalendarData()((0||DaysOfWeek()((0||1()())"
                             "(0||2()((0||0(s|08:00|f|16:00)())))(0||3()((0||0(s|08:00|f|16:00)())))"
                             "(0||4()((0||0(s|08:00|f|16:00)())))(0||5()((0||0(s|08:00|f|16:00)())))"
                             "(0||6()((0||0(s|08:00|f|16:00)())))(0||7()())))(0||Exceptions()())))";
    return "ERMHDR\t19.12\t2024-06-01\tProject\tadmin\tAdmin\tdbx\tProject Management\tEUR\n" +
           std::string("%T\tPROJECT\n") +
           line("%F", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date", "clndr_id"}) +
           line("%R", {"1", "YARD", "2024-06-03 00:00", "2024-06-03 00:00", "1"}) + "%T\tCALENDAR\n" +
           line("%F", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type", "clndr_data"}) +
           line("%R", {"1", "Y", "Weekdays", "8", "CA_Base", week}) + "%T\tPROJWBS\n" +
           line("%F", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"}) +
           line("%R", {"10", "1", "Yard", "Y", "", "1"}) + "%T\tTASK\n" +
           line("%F", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name", "task_type",
                       "target_drtn_hr_cnt", "remain_drtn_hr_cnt", "early_start_date", "early_end_date"}) +
           line("%R", {"1", "1", "10", "1", "A10", "Survey", "TT_Task", "8", "8", "2024-06-03 09:40",
                       "2024-06-04 09:40"}) +
           line("%R", {"2", "1", "10", "1", "A20", "Level", "TT_Task", "8", "8", "2024-06-04 09:40",
                       "2024-06-05 09:00"}) +
           line("%R", {"3", "1", "10", "1", "A30", "Order", "TT_Task", "8", "8", "2024-06-06 08:00",
                       "2024-06-06 16:00"}) +
           "%E\n";
}

// The phased schedule with three of its tasks at times within the working day.
std::string timedXml()
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    record.tasks.at(12)->start = fileTimeAt(gr::date(2024, 3, 4), 9, 40);  // Draw
    record.tasks.at(16)->start = fileTimeAt(gr::date(2024, 3, 11), 13, 0); // Dig
    record.tasks.at(13)->finish = fileTimeAt(gr::date(2024, 3, 8), 9, 0);  // Check
    return xmlOf(record);
}

// The text up to the middle of the n-th task record (counted from 1), and the line that record is on.
std::pair<std::string, int> cutInsideTask(std::string const& mpx, int n)
{
    std::size_t at = 0;
    int line = 1;
    for (int found = 0;; ++line) {
        if (mpx.compare(at, 3, "70,") == 0 && ++found == n)
            break;
        at = mpx.find('\n', at) + 1;
    }
    std::size_t const end = mpx.find('\n', at);
    return {mpx.substr(0, at + (end - at) / 2), line};
}

// The timed project's header, calendar and WBS with other tasks and their links: rows of task_id, task_code,
// task_name, task_type and hours, and links of task_id, pred_task_id and pred_type.
std::string xerOf(std::vector<std::vector<std::string>> const& tasks,
                  std::vector<std::vector<std::string>> const& links)
{
    std::string text = timedXer();
    text = text.substr(0, text.find("%T\tTASK\n"));
    text += "%T\tTASK\n" + line("%F", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name",
                                        "task_type", "target_drtn_hr_cnt", "remain_drtn_hr_cnt",
                                        "early_start_date", "early_end_date"});
    for (auto const& task : tasks)
        text += line("%R", {task[0], "1", "10", "1", task[1], task[2], task[3], task[4], task[4],
                            "2024-06-03 08:00", "2024-06-03 16:00"});
    text += "%T\tTASKPRED\n" + line("%F", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"});
    for (auto const& link : links)
        text += line("%R", {link[0], link[1], link[2], "0"});
    return text + "%E\n";
}

// The phased schedule whose Pour and Handover carry the IDs a schedule of ours gave them in their notes: the
// links into Handover that its being a milestone re-types are named by those IDs.
mpp::project_file carriedIdsRecord()
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    record.tasks.at(17)->notes = "Quorval ID: P1EWCC-AWP01-5190";
    record.tasks.at(19)->notes = "Quorval ID: P1EWCC-AWP01-5300";
    return record;
}

// The phased schedule as an MPX file written on a Korean system: the names of Draw and Check in EUC-KR (the
// header still says ANSI), and Draw and Dig recurring tasks, each with its definition after it.
std::string koreanMpx()
{
    std::string text = exchangetest::phasedMpx();
    auto replace = [&text](std::string const& from, std::string const& to) {
        std::size_t const at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    // After the task records of Draw and Dig, each a recurrence: from, to, length, occurrences, pattern...
    for (char const* name : {",Draw,", ",Dig,"}) {
        std::size_t const end = text.find('\n', text.find(name));
        if (end != std::string::npos)
            text.insert(end + 1, "72,1,03/04/24,03/15/24,1d,0,10,1,1,1,0000000,0,0,1,1,0,0,1,1,1,0,0,0,\n");
    }
    replace(",Draw,", ",\xC1\xA6\xC7\xB0 \xB1\xE2\xC8\xB9,");
    replace(",Check,", ",\xB0\xCB\xC5\xE4,");
    return text;
}

class ImportNoticesJourney : public FolderJourney {
protected:
    ImportNoticesJourney() : FolderJourney("import-notices") {}

    std::string write(std::string const& name, std::string const& bytes) const
    {
        std::string const file = path(name);
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // Tools > Import > MPX or Microsoft Project XML of the main window; the message the import shows.
    wxString importMicrosoftProject(int menu, std::string const& file)
    {
        wxString shown;
        wxCommandEvent import(wxEVT_MENU, menu);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(import),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), unscheduled(),
                      NoticeBox(shown));
        wxTheApp->Yield(true);
        return shown;
    }
    // Tools > Import > Primavera XER, organised by the WBS; the message the import shows.
    wxString importXer(std::string const& file)
    {
        wxString shown;
        wxCommandEvent import(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_XER);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(import),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), KeepWbs(), NoticeBox(shown));
        wxTheApp->Yield(true);
        return shown;
    }
    ProjectDocument* imported() const
    {
        wxDocVector const documents = manager()->GetDocumentsVector();
        return documents.empty() ? nullptr : dynamic_cast<ProjectDocument*>(documents.back());
    }
};

} // namespace

// The resources and assignments of a Microsoft Project file: the import brings none of them, and says so
// once, with how many there were and the names of the resources. Microsoft Project's nameless resource 0 and
// its assignments to no resource are none of them. The file's two links into its closing milestone finish
// with it rather than before it starts, and the notice names them too.
TEST_F(ImportNoticesJourney, MicrosoftProjectImportsNameTheResourcesAndAssignmentsTheyLeaveOut)
{
    struct Case {
        char const* file;
        int menu;
        std::string bytes;
        char const* format;
    } const cases[] = {
        {"Crew.mpx", MainQuorvalFrame::ID_IMPORT_MPX, mpxOf(crewRecord(false)),
         "MPX Import: Some of the MPX"},
        {"Crew.xml", MainQuorvalFrame::ID_IMPORT_MSXML, xmlOf(crewRecord(true)),
         "Microsoft XML Import: Some of the Microsoft Project XML"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        wxString const shown = importMicrosoftProject(c.menu, write(c.file, c.bytes));
        EXPECT_EQ(shown.utf8_string(),
                  std::string(c.format) + " file '" + c.file +
                      "' was imported otherwise than it stands, or left out:\n\n"
                      "Links re-typed to a type the milestones they join allow (2): 7 to 9 (FS as "
                      "FF), 8 to 9 (FS as FF)\n"
                      "Resources left out (the import brings no resources) (2): 'Crew', 'Crane'\n"
                      "Resource assignments left out (the import brings no resources) (2)");
        EXPECT_NE(imported(), nullptr);
        closeAll();
    }
}

// Times of day within the working day: the schedule counts whole days, so the import moves a start to the
// start of its day and a finish to the end of its day, keeps the day, and says how many activities moved and
// which.
TEST_F(ImportNoticesJourney, TimesOfDayMovedToWholeDaysAreCountedAndShown)
{
    struct Case {
        char const* file;
        int menu;
        std::string bytes;
        std::string message;
        // Activities whose first and last working days the file gives.
        std::vector<std::tuple<char const*, gr::date, gr::date>> days;
    } const cases[] = {
        {"Timed.xer",
         MainQuorvalFrame::ID_IMPORT_XER,
         timedXer(),
         "XER Import: Some of the XER file 'Timed.xer' was imported otherwise than it stands, or left "
         "out:\n\n"
         "TASK: starts within or after the day's work, moved to the start of their day (the schedule counts "
         "in whole days) (2): A10 (09:40), A20 (09:40)\n"
         "TASK: finishes within or before the day's work, moved to the end of their day (the schedule counts "
         "in whole days) (2): A10 (09:40), A20 (09:00)",
         {{"A10", gr::date(2024, 6, 3), gr::date(2024, 6, 4)},
          {"A20", gr::date(2024, 6, 4), gr::date(2024, 6, 5)},
          {"A30", gr::date(2024, 6, 6), gr::date(2024, 6, 6)}}},
        {"Timed.xml",
         MainQuorvalFrame::ID_IMPORT_MSXML,
         timedXml(),
         "Microsoft XML Import: Some of the Microsoft Project XML file 'Timed.xml' was imported otherwise "
         "than "
         "it stands, or left out:\n\n"
         "Starts within or after the day's work, moved to the start of their day (the schedule counts in "
         "whole days) (2): 2 (09:40), 6 (13:00)\n"
         "Finishes within or before the day's work, moved to the end of their day (the schedule counts in "
         "whole days): 3 (09:00)\n"
         "Links re-typed to a type the milestones they join allow (2): 7 to 9 (FS as FF), 8 to 9 (FS "
         "as FF)",
         {{"2", gr::date(2024, 3, 4), gr::date(2024, 3, 5)},
          {"3", gr::date(2024, 3, 6), gr::date(2024, 3, 8)},
          {"6", gr::date(2024, 3, 11), gr::date(2024, 3, 12)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        std::string const file = write(c.file, c.bytes);
        wxString shown;
        if (c.menu == MainQuorvalFrame::ID_IMPORT_XER)
            shown = importXer(file);
        else
            shown = importMicrosoftProject(c.menu, file);
        EXPECT_EQ(shown.utf8_string(), c.message);
        ASSERT_NE(imported(), nullptr);
        for (auto const& [id, first, last] : c.days) {
            auto const activity = activities(imported()).getActivityPtr(id);
            ASSERT_TRUE(activity) << id;
            EXPECT_EQ((*activity)->getCurrentStart(), pt::ptime(first)) << id;
            EXPECT_EQ((*activity)->getCurrentFinish(), pt::ptime(last + gr::days(1))) << id;
        }
        closeAll();
    }
}

// An MPX file cut short: a task record whose line ends before the columns its definition names, and a file
// that ends inside a record. The import keeps what the records give and says which records are short and
// that the file ends inside one.
TEST_F(ImportNoticesJourney, AnMpxFileCutShortIsReported)
{
    std::string const whole = exchangetest::phasedMpx();
    auto const [cutOff, cutLine] = cutInsideTask(whole, 7);
    // The third task's record without its last field, the rest of the file whole.
    auto const [thirdTask, thirdLine] = cutInsideTask(whole, 3);
    std::size_t const thirdEnd = whole.find('\n', thirdTask.size());
    std::size_t const lastField = whole.rfind(',', thirdEnd);
    std::string const shortRecord = whole.substr(0, lastField) + whole.substr(thirdEnd);

    // The record cut off lost its ID with its second half: the task is imported under the next number.
    struct Case {
        char const* file;
        std::string bytes;
        std::vector<std::string> told;
    } const cases[] = {
        {"Cut off.mpx",
         cutOff,
         {"The file ends inside the record on line " + std::to_string(cutLine) +
              ", without the line end that closes every record: it seems cut short, and whatever followed "
              "is not imported",
          "Records cut short, imported with only the fields they give: 7 (line " + std::to_string(cutLine) +
              "): 5 of 10 fields"}},
        {"Short record.mpx",
         shortRecord,
         {"Records cut short, imported with only the fields they give: 2 (line " + std::to_string(thirdLine) +
          "): 9 of 10 fields"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        wxString const shown =
            importMicrosoftProject(MainQuorvalFrame::ID_IMPORT_MPX, write(c.file, c.bytes));
        EXPECT_TRUE(shown.StartsWith(wxString::FromUTF8(std::string("MPX Import: Some of the MPX file '") +
                                                        c.file + "' was imported otherwise")))
            << shown;
        for (std::string const& told : c.told)
            EXPECT_NE(shown.utf8_string().find(told), std::string::npos) << shown << "\nlacks: " << told;
        ASSERT_NE(imported(), nullptr);
        closeAll();
    }
}

// The links a Microsoft Project import re-types are named by the IDs their tasks have in the project, with the
// file's task number beside an ID that is not that number: the user finds P1EWCC-AWP01-5300, not task 9.
TEST_F(ImportNoticesJourney, MicrosoftProjectLinksAreNamedByTheirActivityIds)
{
    struct Case {
        char const* file;
        int menu;
        std::string bytes;
    } const cases[] = {
        {"Carried.xml", MainQuorvalFrame::ID_IMPORT_MSXML, xmlOf(carriedIdsRecord())},
        {"Carried.mpx", MainQuorvalFrame::ID_IMPORT_MPX, mpxOf(carriedIdsRecord())},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        wxString const shown = importMicrosoftProject(c.menu, write(c.file, c.bytes));
        EXPECT_TRUE(shown.utf8_string().find("was imported otherwise than it stands, or left out:\n\n"
                                             "Links re-typed to a type the milestones they join allow (2): "
                                             "P1EWCC-AWP01-5190 (task 7) to P1EWCC-AWP01-5300 (task 9) (FS as "
                                             "FF), 8 to P1EWCC-AWP01-5300 (task 9) (FS as FF)") !=
                    std::string::npos)
            << shown;
        ASSERT_NE(imported(), nullptr);
        EXPECT_TRUE(activities(imported()).getActivityPtr("P1EWCC-AWP01-5300"));
        closeAll();
    }
}

// An XER import names what it made otherwise than the file has it: a link its milestone re-types, a link out
// of a level-of-effort activity that it turns round, and the IDs it gave the tasks without a code.
TEST_F(ImportNoticesJourney, XerReTypedAndTurnedLinksAndNumberedTasksAreTold)
{
    std::string const file =
        write("Links.xer", xerOf({{"1", "A10", "Design done", "TT_FinMile", "0"},
                                  {"2", "A20", "Build", "TT_Task", "16"},
                                  {"3", "A30", "Supervision", "TT_LOE", "16"},
                                  {"4", "A40", "Inspect", "TT_Task", "8"},
                                  {"5", "", "Clean up", "TT_Task", "8"},
                                  {"6", "", "Hand over", "TT_Task", "8"}},
                                 {{"2", "1", "PR_SS"}, {"4", "3", "PR_FS"}}));
    std::string const shown = importXer(file).utf8_string();
    for (std::string const& told :
         {std::string("TASK: tasks without a task_code: 2 activities numbered by the import, from A50 to A60"),
          std::string("TASKPRED: relationships re-typed to a type the two activities allow: A10 SS A20 (as FS)"),
          std::string("TASKPRED: relationships turned round (a level-of-effort activity follows others and "
                      "precedes none): A30 FS A40 (as A40 SF A30)")})
        EXPECT_NE(shown.find(told), std::string::npos) << shown << "\nlacks: " << told;
    ASSERT_NE(imported(), nullptr);
    ActivityManager& manager = activities(imported());
    for (char const* id : {"A50", "A60"})
        EXPECT_TRUE(manager.getActivityPtr(id)) << id;
}

// An MPX file written on a Korean system, whose header says ANSI like any other: its names come in as the
// Western code page makes them and the notice says so, naming the activities; and the recurring tasks'
// definitions, which the import leaves out, are counted.
TEST_F(ImportNoticesJourney, MpxNamesOfAnotherCodePageAndRecurringTasksAreTold)
{
    std::string const shown =
        importMicrosoftProject(MainQuorvalFrame::ID_IMPORT_MPX, write("Korean.mpx", koreanMpx())).utf8_string();
    for (std::string const& told :
         {std::string("Texts most likely written in another code page, read as Western European "
                      "(Windows-1252) text, and may be garbled (2): 2 '\xC3\x81\xC2\xA6\xC3\x87\xC2\xB0 "
                      "\xC2\xB1\xC3\xA2\xC3\x88\xC2\xB9', 3 '\xC2\xB0\xC3\x8B\xC3\x85\xC3\xA4'"),
          std::string("Recurring-task definitions left out (their occurrences come in as tasks of their own, "
                      "without the pattern that repeats them) (2): 2, 6")})
        EXPECT_NE(shown.find(told), std::string::npos) << shown << "\nlacks: " << told;
    ASSERT_NE(imported(), nullptr);
    EXPECT_EQ(activities(imported()).getActivityPtr("2").value()->getDescription().utf8_string(),
              "\xC3\x81\xC2\xA6\xC3\x87\xC2\xB0 \xC2\xB1\xC3\xA2\xC3\x88\xC2\xB9");
}

// A CSV file without an activity ID column: the import numbers the rows 10, 20, ... and says how many it
// numbered and from which ID to which.
TEST_F(ImportNoticesJourney, CsvRowsWithoutIdsAreNumberedAndTold)
{
    std::string const file = write("Unnumbered.csv", "Description,Original Duration\nSurvey,2d\nLevel,3d\nOrder,1d\n");
    wxString shown;
    wxCommandEvent import(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_CSV);
    wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(import),
                  ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), PressOk<CsvImportDlg>(),
                  NoticeBox(shown));
    wxTheApp->Yield(true);
    EXPECT_EQ(shown.utf8_string(), "CSV Import: The file was imported, but some of it was left out or brought in "
                                   "otherwise than it stands:\n"
                                   "Rows without an activity ID: 3 activities numbered by the import, from 10 to "
                                   "30");
    ASSERT_NE(imported(), nullptr);
    EXPECT_EQ(activities(imported()).getActivityPtr("30").value()->getDescription(), "Order");
}
