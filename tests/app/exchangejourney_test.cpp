// Journeys through the real program's exchange: a project window's Tools > Export writes an MPX file with the
// options the user set in the export options dialog, and Tools > Import reads it back into a new project with
// the choices of the import options dialog; a CSV export comes back whole through the CSV import dialog.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/quorvalapp.h"
#include "commands/activitymanipcommand.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/dialogs/importxerdlg.h"
#include "exchange/import_csv.h"
#include "folderjourney.h"
#include "journey.h"
#include "journeysupport.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"

namespace {

class ExchangeJourney : public FolderJourney {
protected:
    ExchangeJourney() : FolderJourney("exchange-journey") {}

    // The sample project written to a file and opened as File > Open does.
    ProjectDocument* openSample(exchangetest::SampleProject& sample)
    {
        sample.project().m_comments = "Site access from the north";
        return journey::saveAndOpen(sample.project(), path("Sample.qvx"));
    }
    static std::set<wxString> ids(ActivityManager const& manager)
    {
        std::set<wxString> out;
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
            out.insert((*it)->getId());
        return out;
    }
};

} // namespace

TEST_F(ExchangeJourney, MpxExportWithOptionsThenImportWithoutRelationships)
{
    exchangetest::SampleProject sample;
    ProjectDocument* const document = openSample(sample);
    ASSERT_NE(document, nullptr);
    std::set<wxString> const fixtureIds = ids(activities(document));
    ASSERT_EQ(fixtureIds.size(), 9u);
    bool const modifiedBefore = document->IsModified();

    // Tools > Export > MPX: no comments, the base calendar replaced by "6 Day".
    wxString const mpx = wxString::FromUTF8(path("Sample.mpx"));
    {
        wxTEST_DIALOG(choose(document, 1114), PressOk<ExportDlg>([](ExportDlg& dialog) {
                          setCheck(dialog, 10034, false); // Comments
                          setCheck(dialog, 10035, false); // Base calendar
                          toggleCalendar(dialog, 1, true);
                          selectChoice(dialog, 10045, "6 Day");
                      }),
                      ChooseFile(mpx, ChosenPath::Expected),
                      // The resource and the activity code, which MPX has no place for, are told once.
                      wxExpectDismissableModal<MessageBoxDialog>(wxID_OK));
    }
    ASSERT_TRUE(wxFileExists(mpx));
    std::string const text = exchangetest::readFile(path("Sample.mpx"));
    EXPECT_EQ(text.find("Site access"), std::string::npos);
    // The export changed nothing the project keeps.
    EXPECT_EQ(document->IsModified(), modifiedBefore);
    ASSERT_TRUE(document->Save());
    EXPECT_FALSE(document->IsModified());

    // Tools > Import > MPX of that file, without its relationships.
    {
        wxTEST_DIALOG(choose(document, 1109), ChooseFile(mpx, ChosenPath::Expected),
                      PressOk<ImportDlg>([](ImportDlg& dialog) {
                          setCheck(dialog, 10047, false); // Task relationships
                          setCheck(dialog, 10048, false); // Schedule after importing
                      }));
    }
    ProjectDocument* const imported = newestOtherThan(document);
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported->GetFirstView(), nullptr);
    ActivityManager& result = activities(imported);
    EXPECT_EQ(ids(result), fixtureIds);
    std::vector<Relationship> relationships;
    result.getAllRelationships(relationships);
    EXPECT_TRUE(relationships.empty());
    ASSERT_NE(result.getDefaultCalendar(), nullptr);
    EXPECT_EQ(result.getDefaultCalendar()->name(), "6 Day");
    // The open project is as it was.
    std::vector<Relationship> original;
    activities(document).getAllRelationships(original);
    EXPECT_FALSE(original.empty());
}

TEST_F(ExchangeJourney, CsvExportComesBackWholeThroughTheCsvImport)
{
    exchangetest::SampleProject sample;
    ProjectDocument* const document = openSample(sample);
    ASSERT_NE(document, nullptr);
    ActivityManager& fixture = activities(document);

    wxString const csv = wxString::FromUTF8(path("Sample.csv"));
    {
        // The file holds its columns; the code, the crew and the notes it does not hold are counted.
        wxTEST_DIALOG(choose(document, 1116), PressOk<ExportDlg>([](ExportDlg& dialog) {
                          setCheck(dialog, 10047, true); // Task relationships
                      }),
                      ChooseFile(csv, ChosenPath::Expected),
                      wxExpectDismissableModal<MessageBoxDialog>(wxID_OK));
    }
    ASSERT_TRUE(wxFileExists(csv));

    // Tools > Import > CSV: every column the import takes is mapped to its field by the header. The file
    // names no calendar: the sample's twelve hours become working hours of the day, which the notice tells.
    qvlimp::CsvColumnMap mapped;
    std::vector<wxString> told;
    {
        wxTEST_DIALOG(choose(document, 1111), ChooseFile(csv, ChosenPath::Expected),
                      PressOk<CsvImportDlg>([&](CsvImportDlg& dialog) {
                          for (auto const& [column, field] : dialog.getIndices())
                              mapped[column] = field;
                      }),
                      KeepNotice(told).Optional());
    }
    for (wxString const& notice : told)
        EXPECT_NE(notice.Find("Calendars given the working hours of the file's day of 8 hours"), wxNOT_FOUND)
            << notice;
    std::string header = exchangetest::lines(exchangetest::readFile(path("Sample.csv"))).at(0);
    std::vector<std::string> names;
    for (std::size_t at = 0; at != std::string::npos;) {
        std::size_t const comma = header.find(',', at);
        names.push_back(header.substr(at, comma == std::string::npos ? comma : comma - at));
        at = comma == std::string::npos ? comma : comma + 1;
    }
    int offered = 0;
    for (int column = qvlimp::CSV_ACTIVITY_ID; column <= qvlimp::CSV_SUCCESSORS; ++column) {
        wxString const name = qvlimp::csvColumnName(static_cast<qvlimp::csv_column>(column));
        auto const named = std::find(names.begin(), names.end(), name.utf8_string());
        if (name.empty() || named == names.end())
            continue;
        ++offered;
        SCOPED_TRACE(name.utf8_string());
        auto const found = mapped.find(static_cast<qvlimp::csv_column>(column));
        ASSERT_NE(found, mapped.end());
        EXPECT_EQ(found->second, static_cast<int>(named - names.begin()) + 1);
    }
    EXPECT_GE(offered, 12);
    ProjectDocument* const imported = newestOtherThan(document);
    ASSERT_NE(imported, nullptr);
    ActivityManager& result = activities(imported);
    ASSERT_EQ(ids(result), ids(fixture));
    for (auto it = fixture.activitiesBegin(); it != fixture.activitiesEnd(); ++it) {
        Activity const& expected = **it;
        Activity const* const got = *result.getActivityPtr(expected.getId());
        SCOPED_TRACE(expected.getId().utf8_string());
        EXPECT_EQ(got->getDescription(), expected.getDescription());
        // The file knows start and finish milestones; hammocks come back as tasks, and flags, which have no
        // length, as milestones: a task of no length would show a finish the day before its start.
        Activity::Type const type = expected.getType();
        bool const milestone = type == Activity::StartMilestone || type == Activity::FinishMilestone;
        if (type == Activity::StartFlag || type == Activity::FinishFlag)
            EXPECT_TRUE(got->getType() == Activity::StartMilestone ||
                        got->getType() == Activity::FinishMilestone)
                << got->getType();
        else
            EXPECT_EQ(got->getType(), milestone ? type : Activity::Task);
        // Every duration comes back in its own unit, hours included.
        EXPECT_EQ(got->getOriginalDuration(), expected.getOriginalDuration());
        EXPECT_EQ(got->getRemainingDuration(), expected.getRemainingDuration());
    }
    std::vector<Relationship> before;
    std::vector<Relationship> after;
    fixture.getAllRelationships(before);
    result.getAllRelationships(after);
    EXPECT_EQ(after.size(), before.size());
}

namespace {

// Organises the import by the code types "Phase" and "Trade" and presses OK.
class OrganizeByTwoCodes : public wxExpectModalBase<ImportXerDlg> {
protected:
    int OnInvoked(ImportXerDlg* dialog) const override
    {
        setRadio(*dialog, ImportXerDlg::ID_ORGANIZE_BY_CODES);
        EXPECT_EQ(dialog->m_codeList->GetCount(), 3u);
        for (unsigned i = 0; i < dialog->m_codeList->GetCount(); ++i)
            dialog->m_codeList->Check(i, dialog->m_codeList->GetString(i) != "Area");
        return wxID_OK;
    }
};

std::string xerLine(char const* marker, std::vector<std::string> const& values)
{
    std::string line = marker;
    for (std::string const& value : values)
        line += "\t" + value;
    return line + "\n";
}

// Three activities on a calendar of ten-hour days, two links, and three code types.
std::string xerFixture()
{
    std::string day = "(0||0(s|07:00|f|17:00)())";
    std::string week = "(0||CalendarData()((0||DaysOfWeek()((0||1()())";
    for (int d = 2; d <= 6; ++d)
        week += "(0||" + std::to_string(d) + "()(" + day + "))";
    week += "(0||7()())))(0||Exceptions()())))";
    std::string text = "ERMHDR\t19.12\t2024-01-02\tProject\tadmin\tAdmin\tdbx\tProject Management\tUSD\n";
    text += "%T\tPROJECT\n" +
            xerLine("%F", {"proj_id", "proj_short_name", "last_recalc_date", "plan_start_date"}) +
            xerLine("%R", {"1", "SITE", "2024-03-04 00:00", "2024-03-04 00:00"});
    text +=
        "%T\tCALENDAR\n" +
        xerLine("%F", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type", "clndr_data"}) +
        xerLine("%R", {"7", "Y", "Ten hours", "8", "CA_Base", week});
    text += "%T\tPROJWBS\n" +
            xerLine("%F", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"}) +
            xerLine("%R", {"10", "1", "Site", "Y", "", "1"});
    text +=
        "%T\tTASK\n" +
        xerLine("%F", {"task_id", "proj_id", "wbs_id", "clndr_id", "task_code", "task_name", "task_type",
                       "target_drtn_hr_cnt", "remain_drtn_hr_cnt", "early_start_date", "early_end_date"}) +
        xerLine("%R", {"1", "1", "10", "7", "A100", "Clear the site", "TT_Task", "50", "50", "", ""}) +
        xerLine("%R", {"2", "1", "10", "7", "A200", "Dig", "TT_Task", "30", "30", "", ""}) +
        xerLine("%R", {"3", "1", "10", "7", "A300", "Pour", "TT_Task", "20", "20", "", ""});
    text += "%T\tTASKPRED\n" + xerLine("%F", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"}) +
            xerLine("%R", {"2", "1", "PR_FS", "10"}) + xerLine("%R", {"3", "2", "PR_SS", "0"});
    text += "%T\tACTVTYPE\n" +
            xerLine("%F", {"actv_code_type_id", "actv_code_type", "actv_short_len", "seq_num"}) +
            xerLine("%R", {"1", "Phase", "10", "1"}) + xerLine("%R", {"2", "Area", "10", "2"}) +
            xerLine("%R", {"3", "Trade", "10", "3"});
    text += "%T\tACTVCODE\n" +
            xerLine("%F", {"actv_code_id", "actv_code_type_id", "actv_code_name", "short_name", "seq_num"}) +
            xerLine("%R", {"11", "1", "Earthworks", "EW", "1"}) +
            xerLine("%R", {"21", "2", "North", "N", "1"}) + xerLine("%R", {"31", "3", "Crew", "CR", "1"});
    text += "%T\tTASKACTV\n" + xerLine("%F", {"task_id", "actv_code_type_id", "actv_code_id"}) +
            xerLine("%R", {"1", "1", "11"}) + xerLine("%R", {"2", "1", "11"}) +
            xerLine("%R", {"2", "3", "31"});
    return text + "%E\n";
}

} // namespace

TEST_F(ExchangeJourney, XerImportOrganisedByTwoCodeTypesEditUndoSaveReopen)
{
    exchangetest::SampleProject sample;
    ProjectDocument* const document = openSample(sample);
    ASSERT_NE(document, nullptr);
    std::string const file = path("Site.xer");
    std::ofstream(file, std::ios::binary) << xerFixture();

    // Tools > Import > XER, organised by "Phase" and "Trade".
    {
        wxTEST_DIALOG(choose(document, 1112), ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected),
                      OrganizeByTwoCodes());
    }
    ProjectDocument* const imported = newestOtherThan(document);
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported->GetFirstView(), nullptr);
    ActivityManager& result = activities(imported);
    EXPECT_EQ(ids(result), (std::set<wxString>{"A100", "A200", "A300"}));
    // Hours are counted in the calendar's own ten-hour days.
    struct Expected {
        char const* id;
        char const* description;
        int days;
    } const expected[] = {{"A100", "Clear the site", 5}, {"A200", "Dig", 3}, {"A300", "Pour", 2}};
    for (Expected const& e : expected) {
        SCOPED_TRACE(e.id);
        Activity const* const activity = *result.getActivityPtr(e.id);
        EXPECT_EQ(activity->getDescription(), e.description);
        EXPECT_EQ(activity->getOriginalDuration(), schedule::BaseSpan(e.days, schedule::Days));
    }
    Activity const* const a100 = *result.getActivityPtr("A100");
    Activity const* const a200 = *result.getActivityPtr("A200");
    Activity const* const a300 = *result.getActivityPtr("A300");
    auto const dig = result.getRelationship(a100, a200, Relationship::FinishToStart);
    ASSERT_TRUE(dig);
    EXPECT_EQ(dig->getLag(), schedule::BaseSpan(1, schedule::Days));
    EXPECT_TRUE(result.getRelationship(a200, a300, Relationship::StartToStart));
    // Scheduled from the data date: Monday 4 March 2024, a week of five working days.
    ASSERT_TRUE(result.scheduleActivities(boost::posix_time::ptime(boost::gregorian::date(2024, 3, 4)),
                                          SchedulingOptions()));
    EXPECT_EQ(a100->getEarlyStart().date(), boost::gregorian::date(2024, 3, 4));
    EXPECT_EQ(a200->getEarlyStart().date(), boost::gregorian::date(2024, 3, 12));
    // The two code types organise the layout; the third is there, not shown.
    std::vector<wxString> shown;
    for (CodeOptions const& level : imported->PM()->getActiveLayout()->getCodeOptions())
        if (level.isShown())
            shown.push_back(level.code());
    EXPECT_EQ(shown, (std::vector<wxString>{"Phase", "Trade"}));

    // An edit, undone; the project saved and opened again is the same.
    auto* const view = dynamic_cast<ProjectView*>(imported->GetFirstView());
    auto* edit = new ActivityManipCommand(a300, view);
    Activity edited = *a300;
    edited.setDescription("Pour the slab");
    edit->setNewActivityData(edited);
    ASSERT_TRUE(imported->GetCommandProcessor()->Submit(edit, true));
    EXPECT_EQ((*result.getActivityPtr("A300"))->getDescription(), "Pour the slab");
    ASSERT_TRUE(imported->GetCommandProcessor()->Undo());
    EXPECT_EQ((*result.getActivityPtr("A300"))->getDescription(), "Pour");
    std::string const saved = path("Site.qvx");
    imported->SetFilename(wxString::FromUTF8(saved));
    // As File > Save As has it: the file named, Save writes it without asking again.
    imported->SetDocumentSaved(true);
    ASSERT_TRUE(imported->Save());
    EXPECT_FALSE(imported->IsModified());
    manager()->CloseDocument(imported, true);
    wxTheApp->Yield(true);
    auto* const reopened =
        dynamic_cast<ProjectDocument*>(manager()->CreateDocument(wxString::FromUTF8(saved), wxDOC_SILENT));
    ASSERT_NE(reopened, nullptr);
    wxTheApp->Yield(true);
    ActivityManager& back = activities(reopened);
    EXPECT_EQ(ids(back), (std::set<wxString>{"A100", "A200", "A300"}));
    for (Expected const& e : expected) {
        Activity const* const activity = *back.getActivityPtr(e.id);
        EXPECT_EQ(activity->getDescription(), e.description) << e.id;
        EXPECT_EQ(activity->getOriginalDuration(), schedule::BaseSpan(e.days, schedule::Days)) << e.id;
    }
    std::vector<Relationship> links;
    back.getAllRelationships(links);
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ((*back.getActivityPtr("A200"))->getEarlyStart().date(), boost::gregorian::date(2024, 3, 12));
}
