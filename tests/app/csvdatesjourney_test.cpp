// A CSV table of dated activities as a user brings it through the real main window: Tools > Import > CSV with
// the columns the dialog assigns itself and the project scheduled, Tools > Export > CSV of that project, and
// the exported file imported and scheduled again. The project starts where the file's first activity starts,
// lengths of elapsed time run through the weekend as the MPX import runs them, and an activity that the
// schedule takes off its date is named.

#include <fstream>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "folderjourney.h"
#include "importjourney.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/support/choosefile.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

// A row of the file and where the schedule must put its activity: from its first day to the day its work
// ends (a finish milestone has the last alone).
struct Row {
    char const* id;
    gr::date first;
    gr::date last;
};

// Another program's table of a project that starts on Monday 1 March 2027, long after today: a survey, a cure
// of three elapsed days over the weekend and a dry of 36 elapsed hours after it, an inspection and a
// hand-over, and an order of steel that nothing in the file holds at its date.
char const* const kFile =
    "Activity ID,Description,Original Duration,Remaining Duration,Start Type,Start Date,"
    "Finish Type,Finish Date,Milestone,Predecessors\n"
    "A10,Survey,5d,5d,Early,2027-03-01,Early,2027-03-05,,\n"
    "A20,Cure,3ed,3ed,Early,2027-03-06,Early,2027-03-08,,A10\n"
    "A30,Dry,36eh,36eh,Early,2027-03-09,Early,2027-03-10,,A20\n"
    "A40,Inspect,2d,2d,Early,2027-03-09,Early,2027-03-10,,A20\n"
    "A50,Hand over,0d,0d,Early,2027-03-10,Early,2027-03-10,Finish Milestone,A40\n"
    "A60,Order steel,2d,2d,Early,2027-03-03,Early,2027-03-04,,\n";

std::vector<Row> const& scheduledRows()
{
    static std::vector<Row> const rows = {
        {"A10", gr::date(2027, 3, 1), gr::date(2027, 3, 5)},
        // Saturday to Monday, and on to Wednesday noon: the clock's days and hours.
        {"A20", gr::date(2027, 3, 6), gr::date(2027, 3, 8)},
        {"A30", gr::date(2027, 3, 9), gr::date(2027, 3, 10)},
        {"A40", gr::date(2027, 3, 9), gr::date(2027, 3, 10)},
        {"A50", gr::date(2027, 3, 10), gr::date(2027, 3, 10)},
        // Nothing holds the order at 3 March: it starts with the project.
        {"A60", gr::date(2027, 3, 1), gr::date(2027, 3, 2)},
    };
    return rows;
}

class CsvDatesJourney : public FolderJourney {
protected:
    CsvDatesJourney() : FolderJourney("csv-dates") {}

    ProjectDocument* import(std::string const& file, wxDocument const* other)
    {
        return journey::importCsvScheduled(file, other, m_notices);
    }
    // Tools > Export > CSV of the project with the export's defaults; the file's text.
    std::string exportCsv(ProjectDocument* document, std::string const& name)
    {
        std::string const file = path(name);
        std::vector<wxString> notices;
        journey::exportWithDefaults(document, 1116, file, notices);
        return exchangetest::readFile(file);
    }
    std::string lastNotice() const
    {
        return m_notices.empty() ? std::string() : m_notices.back().utf8_string();
    }
    // Each activity works from its first to its last day, and those of elapsed time on "24 Hours".
    static void expectDays(ActivityManager const& manager, std::string const& what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(manager.getActivityCount(), scheduledRows().size());
        for (Row const& row : scheduledRows()) {
            auto const found = manager.getActivityPtr(row.id);
            ASSERT_TRUE(found) << row.id;
            Activity const& activity = **found;
            if (!Activity::isFinishType(activity.getType())) {
                EXPECT_EQ(activity.getCurrentStart().date(), row.first) << row.id;
            }
            EXPECT_EQ((activity.getCurrentFinish() - pt::seconds(1)).date(), row.last) << row.id;
            auto const calendar = manager.assignedCalendar(&activity);
            bool const elapsed = std::string(row.id) == "A20" || std::string(row.id) == "A30";
            ASSERT_NE(calendar, nullptr) << row.id;
            EXPECT_EQ(calendar->name() == "24 Hours", elapsed) << row.id << " on " << calendar->name();
        }
        // Three days and thirty-six hours of the clock.
        EXPECT_EQ((*manager.getActivityPtr("A20"))->getOriginalDuration(),
                  schedule::BaseSpan(3, schedule::Days));
        EXPECT_EQ((*manager.getActivityPtr("A30"))->getOriginalDuration(),
                  schedule::BaseSpan(36, schedule::Hours));
        EXPECT_EQ((*manager.getActivityPtr("A30"))->getCurrentFinish(),
                  pt::ptime(gr::date(2027, 3, 10), pt::hours(12)));
    }

    std::vector<wxString> m_notices;
};

} // namespace

TEST_F(CsvDatesJourney, TheFilesDatesAndElapsedLengthsComeBackAndWhatTheScheduleMovesIsTold)
{
    std::string const csv = path("Site.csv");
    std::ofstream(csv, std::ios::binary) << kFile;
    ProjectDocument* const first = import(csv, nullptr);
    ASSERT_NE(first, nullptr);
    expectDays(activities(first), "the file imported and scheduled");
    std::string const notice = lastNotice();
    EXPECT_NE(
        notice.find("Tasks of elapsed time put on calendar '24 Hours', which works around the clock every "
                    "day, so that their lengths run through nights, weekends and holidays as in the file "
                    "(2): A20, A30"),
        std::string::npos)
        << notice;
    // The order's start, which nothing holds, is named with the date the file gives it.
    EXPECT_NE(notice.find("A60 (2027-03-03)"), std::string::npos) << notice;
    for (char const* id : {"A10", "A40", "A50"})
        EXPECT_EQ(notice.find(std::string(id) + " ("), std::string::npos) << id << " named in: " << notice;

    std::string const exported = exportCsv(first, "Again.csv");
    EXPECT_NE(exported.find(",3ed,3ed,"), std::string::npos) << exported;
    EXPECT_NE(exported.find(",36eh,36eh,"), std::string::npos) << exported;
    m_notices.clear();
    ProjectDocument* const again = import(path("Again.csv"), first);
    ASSERT_NE(again, nullptr);
    expectDays(activities(again), "the exported file imported and scheduled");
    EXPECT_EQ(journey::scheduledDates(activities(again)), journey::scheduledDates(activities(first)));
    // Now that the order starts with the project, nothing moves it.
    EXPECT_EQ(lastNotice().find("A60 ("), std::string::npos) << lastNotice();
    closeAll();
}
