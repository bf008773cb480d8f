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
    auto const activity = std::find_if(lines.begin(), lines.end(),
                                       [](std::string const& line) { return line.rfind("ACTV A1 ", 0) == 0; });
    ASSERT_NE(activity, lines.end());
    EXPECT_NE(activity->find("two lines"), std::string::npos);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](std::string const& line) { return line.rfind("ACTV B 2 ", 0) == 0; }),
              lines.end());

    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    wxString const& box = m_fake.ui->boxes[0];
    EXPECT_TRUE(box.StartsWith("SDEF Export: The file was written")) << box.utf8_string();
    for (char const* what : {"The project name", "The description of activity A1",
                             "The description of activity C3", "Activity ID B 2", "The name of calendar Night"})
        EXPECT_NE(box.Find(what), wxNOT_FOUND) << what << " in " << box.utf8_string();
    EXPECT_EQ(box.Find("activity D4"), wxNOT_FOUND);
}
