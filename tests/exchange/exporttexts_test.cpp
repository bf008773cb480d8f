// Texts an export's format cannot hold as the schedule has them: line breaks and control characters in the
// one-line records of SDEF and MPX, characters MPX's code page lacks, and texts longer than a workbook cell.
// Each file stays readable record by record, and what was replaced or cut is listed for the user.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/export_excel.h"
#include "exchange/export_mpxml.h"
#include "exchange/export_sdef.h"
#include "exchange/exporter.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_import.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"
#include "tests/support/uploadedzip.h"

namespace {

using schedule::BaseSpan;

// A project of one-day activities with the IDs and descriptions, on the 5 Day calendar.
std::unique_ptr<ProjectManager> withActivities(std::vector<std::pair<std::string, std::string>> const& list)
{
    auto project = exchangetest::emptyProject();
    ActivityManager& am = *project->getActiveLayout()->SP()->activityManager();
    am.setDefaultCalendar(am.lookupCalendar("5 Day"));
    project->getActiveLayout()->SP()->setProjectStart(exchangetest::at(2024, 3, 4));
    project->getActiveLayout()->SP()->setDataDate(exchangetest::at(2024, 3, 4));
    for (auto const& [id, description] : list) {
        Activity activity(wxString::FromUTF8(id), schedule::Days);
        activity.setDescription(wxString::FromUTF8(description));
        activity.setOriginalDuration(BaseSpan(1, schedule::Days));
        activity.setDurationAtCompletion(BaseSpan(1, schedule::Days));
        activity.setCurrentStart(exchangetest::at(2024, 3, 4));
        activity.setCurrentFinish(exchangetest::at(2024, 3, 5));
        am.createActivity(activity);
    }
    return project;
}

bool holdsControlCharacters(std::string const& line)
{
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

class ExportTexts : public ::testing::Test {
protected:
    ScopedFakeExchangeUi m_fake;
    exchangetest::TempFolder m_folder;
};

} // namespace

// Line breaks, tabs and other control characters in a description, an activity ID, the project name and a
// calendar name become spaces: every record stays one line of its own width, and each replaced text is
// listed with the export's other warnings.
TEST_F(ExportTexts, SdefRecordsStayOneLineEach)
{
    auto project = withActivities({{"A1", "two\nlines"},
                                   {"B\t2", "Tabbed"},
                                   {"C3", "carriage\r\nreturn and \x01 bell"},
                                   {"D4", "Plain"}});
    ActivityManager& am = *project->getActiveLayout()->SP()->activityManager();
    am.addCalendar(std::make_shared<schedule::Calendar>("Night\nshift"));
    auto* options = new qvlexp::SdefExportOptions;
    options->project_identifier = "PR";
    options->project_name = "Site\r\nNorth";
    options->alphanumeric_activity_ids = true;
    std::string const path = m_folder.path("texts.txt");
    m_fake.ui->path = wxString::FromUTF8(path);
    qvlexp::Exporter exporter(project.get());
    ASSERT_TRUE(exporter(options));

    std::vector<std::string> const lines = exchangetest::lines(exchangetest::readFile(path));
    std::map<std::string, std::size_t> widths;
    std::map<std::string, int> counts;
    for (std::string const& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(holdsControlCharacters(line));
        std::string const record = line.substr(0, 4);
        ++counts[record];
        // Records of one kind have one width (those of holidays end where their dates do).
        if (record != "HOLI" && record != "END") {
            auto const width = widths.emplace(record, line.size()).first->second;
            EXPECT_EQ(line.size(), width);
        }
    }
    EXPECT_EQ(counts["ACTV"], 4);
    EXPECT_EQ(counts["PROJ"], 1);
    EXPECT_EQ(counts["CLDR"], 4);
    auto const activity = std::find_if(
        lines.begin(), lines.end(), [](std::string const& line) { return line.rfind("ACTV A1 ", 0) == 0; });
    ASSERT_NE(activity, lines.end());
    EXPECT_NE(activity->find("two lines"), std::string::npos);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](std::string const& line) { return line.rfind("ACTV B 2 ", 0) == 0; }),
              lines.end());

    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    wxString const& box = m_fake.ui->boxes[0];
    EXPECT_TRUE(box.StartsWith("SDEF Export: The file was written")) << box.utf8_string();
    for (char const* what :
         {"The project name", "The description of activity A1", "The description of activity C3",
          "Activity ID B 2", "The name of calendar Night"})
        EXPECT_NE(box.Find(what), wxNOT_FOUND) << what << " in " << box.utf8_string();
    EXPECT_EQ(box.Find("activity D4"), wxNOT_FOUND);
}

// MPX is read a line at a time in Windows-1252: line breaks go out as the notes write them and come back,
// while a control character or a character the code page lacks is replaced, and the activities whose texts
// were replaced are listed once the file is written.
TEST_F(ExportTexts, MpxListsTheActivitiesWhoseTextsWereReplaced)
{
    auto project = withActivities({{"A1", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
                                   {"A2", "crane \xf0\x9f\x8f\x97"},
                                   {"A3", "bell\x07here"},
                                   {"A4", "two\nlines"},
                                   {"A5", "caf\xc3\xa9"}});
    project->m_title = "Site\r\nNorth";
    auto* options = new qvlexp::MpxExportOptions;
    options->options = blankImExOptions(true);
    options->calendars = {"5 Day"};
    options->baseCalendar = "5 Day";
    std::string const path = m_folder.path("texts.mpx");
    m_fake.ui->path = wxString::FromUTF8(path);
    qvlexp::Exporter exporter(project.get());
    ASSERT_TRUE(exporter(options));

    std::string const text = exchangetest::readFile(path);
    for (std::string const& line : exchangetest::lines(text)) {
        SCOPED_TRACE(line);
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(line.rfind("MPX,", 0) == 0 || (line[0] >= '0' && line[0] <= '9'));
        EXPECT_FALSE(std::any_of(line.begin(), line.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }));
    }
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    wxString const& box = m_fake.ui->boxes[0];
    EXPECT_TRUE(box.StartsWith("MPX Export: The file was written")) << box.utf8_string();
    for (char const* what : {"Activity A1:", "Activity A2:", "Activity A3:"})
        EXPECT_NE(box.Find(what), wxNOT_FOUND) << what << " in " << box.utf8_string();
    // A line break reads back, and Windows-1252 holds the accent: nothing of theirs was replaced.
    for (char const* what : {"Activity A4", "Activity A5", "project"})
        EXPECT_EQ(box.Find(what), wxNOT_FOUND) << what << " in " << box.utf8_string();
}

// A cell holds at most 32,767 characters: a longer note is cut to that and the cell is listed, instead of the
// whole workbook failing.
TEST_F(ExportTexts, ExcelCutsATextLongerThanACellHolds)
{
    auto project = withActivities({{"A1", "Short"}, {"A2", "Long notes"}});
    ActivityManager& am = *project->getActiveLayout()->SP()->activityManager();
    Activity values = **am.getActivityPtr("A2");
    std::string notes(40000, 'n');
    notes.replace(32760, 10, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    values.setNotes(wxString::FromUTF8(notes));
    am.setActivity(values, "-1");
    std::string const path = m_folder.path("long.xlsx");
    m_fake.ui->path = wxString::FromUTF8(path);
    qvlexp::Exporter exporter(project.get());
    ASSERT_TRUE(exporter(EXPORT_EXCEL));

    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    wxString const& box = m_fake.ui->boxes[0];
    EXPECT_TRUE(box.StartsWith("Excel Export: The file was written")) << box.utf8_string();
    EXPECT_NE(box.Find("A2"), wxNOT_FOUND) << box.utf8_string();
    EXPECT_NE(box.Find("32,767"), wxNOT_FOUND) << box.utf8_string();
    // The cell holds the first 32,767 characters of the note.
    auto const entries = unzipEntries(exchangetest::readFile(path));
    ASSERT_EQ(entries.count("xl/worksheets/sheet1.xml"), 1u);
    std::string const& sheet = entries.at("xl/worksheets/sheet1.xml").contents;
    std::string const kept = notes.substr(0, 32760) + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9nn";
    EXPECT_NE(sheet.find(">" + kept + "<"), std::string::npos);
}
