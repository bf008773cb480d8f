// Lengths of working hours as a user brings them through the real main window: a Microsoft Project XML file
// whose tasks work on calendars of ten-hour days and of the whole clock, and a CSV table with a length of
// hours. Each length keeps its hours of work on its activity's own calendar, so that each task works the days
// and hours the file gives it, and nothing tells of a finish the file already gives.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/mppvalues.h"
#include "folderjourney.h"
#include "importjourney.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_import.h"
#include "prjconv/prjconv/xml_import.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/support/choosefile.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

pt::ptime at(int month, int day, int hour = 0, int minute = 0)
{
    return pt::ptime(gr::date(2027, month, day), pt::hours(hour) + pt::minutes(minute));
}

// Where the schedule puts an activity: from its start to its finish, to the minute.
struct Worked {
    pt::ptime start;
    pt::ptime finish;
    bool operator==(Worked const& other) const { return start == other.start && finish == other.finish; }
};

std::ostream& operator<<(std::ostream& out, Worked const& worked)
{
    return out << pt::to_simple_string(worked.start) << " to " << pt::to_simple_string(worked.finish);
}

std::map<std::string, Worked> workedOf(ActivityManager const& manager)
{
    std::map<std::string, Worked> worked;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        worked[(*it)->getId().utf8_string()] = {(*it)->getCurrentStart(), (*it)->getCurrentFinish()};
    return worked;
}

// A file of 480-minute days from Monday 8 March 2027 whose tasks work on their own calendars, one after the
// other, as Microsoft Project schedules them: 40 hours of "Four Tens" (Monday to Thursday, 07:00 to 12:00 and
// 12:30 to 17:30) to Thursday evening, 48 hours of "Round the Clock" (every hour of every day) to Saturday
// evening, and 12 hours of "Four Tens" from Monday morning to Tuesday 09:00.
std::string ownCalendarsXml()
{
    std::vector<char const*> const ten = {"07:00:00", "12:00:00", "12:30:00", "17:30:00"};
    std::vector<char const*> const office = {"08:00:00", "12:00:00", "13:00:00", "17:00:00"};
    std::vector<char const*> const clock = {"00:00:00", "00:00:00"};
    auto task = [](int uid, char const* name, char const* start, char const* finish, int hours,
                   int calendar) {
        std::string text = "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) +
                           "</ID><Name>" + name + "</Name><Start>" + start + "</Start><Finish>" + finish +
                           "</Finish><Duration>PT" + std::to_string(hours) +
                           "H0M0S</Duration><DurationFormat>5</DurationFormat><RemainingDuration>PT" +
                           std::to_string(hours) +
                           "H0M0S</RemainingDuration><PercentComplete>0</PercentComplete>"
                           "<CalendarUID>" +
                           std::to_string(calendar) + "</CalendarUID>";
        if (uid > 1)
            text += "<PredecessorLink><PredecessorUID>" + std::to_string(uid - 1) +
                    "</PredecessorUID><Type>1</Type><LinkLag>0</LinkLag><LagFormat>7</LagFormat>"
                    "</PredecessorLink>";
        return text + "</Task>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
           "xmlns=\"http://schemas.microsoft.com/project\">"
           "<Name>Own Hours</Name><ScheduleFromStart>1</ScheduleFromStart><StartDate>2027-03-08T07:00:00"
           "</StartDate><CalendarUID>1</CalendarUID><DefaultStartTime>08:00:00</DefaultStartTime>"
           "<DefaultFinishTime>17:00:00</DefaultFinishTime><MinutesPerDay>480</MinutesPerDay><MinutesPerWeek>"
           "2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><Calendars>"
           "<Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1"
           "</BaseCalendarUID>" +
           journey::xmlWeek({{}, office, office, office, office, office, {}}) +
           "</Calendar><Calendar><UID>2</UID><Name>Four Tens</Name><IsBaseCalendar>1</IsBaseCalendar>"
           "<BaseCalendarUID>-1</BaseCalendarUID>" +
           journey::xmlWeek({{}, ten, ten, ten, ten, {}, {}}) +
           "</Calendar><Calendar><UID>3</UID><Name>Round the Clock</Name><IsBaseCalendar>1</IsBaseCalendar>"
           "<BaseCalendarUID>-1</BaseCalendarUID>" +
           journey::xmlWeek({clock, clock, clock, clock, clock, clock, clock}) + "</Calendar></Calendars><Tasks>" +
           task(1, "Frame", "2027-03-08T07:00:00", "2027-03-11T17:30:00", 40, 2) +
           task(2, "Cure", "2027-03-11T17:30:00", "2027-03-13T17:30:00", 48, 3) +
           task(3, "Check", "2027-03-15T07:00:00", "2027-03-16T09:00:00", 12, 2) + "</Tasks></Project>";
}

// Tasks of minutes and hours from Monday 8 March 2027 on a calendar of 08:00 to 12:00 and 13:00 to 17:00, as
// Microsoft Project writes them: a minute and an hour of work from 08:00, a soak of 36 elapsed hours from the
// evening to Wednesday 05:00, and a minute and an hour of elapsed time from 08:00.
std::string shortLengthsXml()
{
    std::vector<char const*> const office = {"08:00:00", "12:00:00", "13:00:00", "17:00:00"};
    auto task = [](int uid, char const* name, char const* start, char const* finish, char const* length,
                   int format) {
        return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>" +
               name + "</Name><Start>" + start + "</Start><Finish>" + finish + "</Finish><Duration>" +
               length + "</Duration><DurationFormat>" + std::to_string(format) +
               "</DurationFormat><RemainingDuration>" + length +
               "</RemainingDuration><PercentComplete>0</PercentComplete></Task>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
           "xmlns=\"http://schemas.microsoft.com/project\">"
           "<Name>Short</Name><ScheduleFromStart>1</ScheduleFromStart><StartDate>2027-03-08T08:00:00"
           "</StartDate><CalendarUID>1</CalendarUID><MinutesPerDay>480</MinutesPerDay><MinutesPerWeek>2400"
           "</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><Calendars><Calendar><UID>1</UID><Name>Standard"
           "</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID>" +
           journey::xmlWeek({{}, office, office, office, office, office, {}}) + "</Calendar></Calendars><Tasks>" +
           task(1, "Mark", "2027-03-08T08:00:00", "2027-03-08T08:01:00", "PT0H1M0S", 3) +
           task(2, "Check", "2027-03-08T08:00:00", "2027-03-08T09:00:00", "PT1H0M0S", 5) +
           task(3, "Soak", "2027-03-08T17:00:00", "2027-03-10T05:00:00", "PT36H0M0S", 6) +
           task(6, "Wet", "2027-03-08T08:00:00", "2027-03-08T08:01:00", "PT0H1M0S", 4) +
           task(7, "Dry", "2027-03-08T08:00:00", "2027-03-08T09:00:00", "PT1H0M0S", 6) + "</Tasks></Project>";
}

// Another program's table of a week's survey from Monday 1 March 2027 and a check of twelve working hours of
// the eight-hour day after it: Monday 8 March and the morning of Tuesday 9 March.
char const* const kHoursCsv =
    "Activity ID,Description,Original Duration,Remaining Duration,Start Type,Start Date,"
    "Finish Type,Finish Date,Predecessors\n"
    "A10,Survey,5d,5d,Early,2027-03-01,Early,2027-03-05,\n"
    "A20,Check,12h,12h,Early,2027-03-08,Early,2027-03-09,A10\n";

// A pour of 36 elapsed hours from Monday 1 March 2027, which runs on "24 Hours" from midnight to Tuesday
// noon, and a survey of two days after it.
char const* const kPourCsv =
    "Activity ID,Description,Original Duration,Remaining Duration,Start Type,Start Date,"
    "Finish Type,Finish Date,Predecessors\n"
    "A10,Pour,36eh,36eh,Early,2027-03-01,Early,2027-03-02,\n"
    "A20,Survey,2d,2d,Early,2027-03-03,Early,2027-03-04,A10\n";

// A project in progress on the data date Wednesday 12 March 2025, on "5 Day" but for the last activity, which
// works on a calendar of weekdays whose Tuesday 18 March is a holiday: an excavation done on Monday and
// Tuesday, footings started on Tuesday with a day left, a slab of three days after them to Monday 17 March,
// and a frame of two days after it, on Wednesday and Thursday after the holiday; and an order of steel that
// nothing holds, which starts on the data date.
std::unique_ptr<ProjectManager> projectInProgress()
{
    namespace gr = boost::gregorian;
    auto project = exchangetest::emptyProject();
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    for (auto const& calendar : ActivityManager::standardCalendars())
        if (!am.lookupCalendar(calendar->name()))
            am.addCalendar(calendar);
    am.setDefaultCalendar(am.lookupCalendar("5 Day"));
    auto holidays = std::make_shared<schedule::Calendar>("Site");
    holidays->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    holidays->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    holidays->addNonWork(
        std::make_shared<schedule::Daily>(gr::date(2025, 3, 18), schedule::pos_infin_date, 1, 1));
    am.addCalendar(holidays);
    sp.setProjectStart(pt::ptime(gr::date(2025, 3, 10)));
    sp.setDataDate(pt::ptime(gr::date(2025, 3, 12)));
    auto add = [&](char const* id, char const* description, int days) {
        Activity activity(id, schedule::Days);
        activity.setDescription(description);
        activity.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
        activity.setRemainingDuration(schedule::BaseSpan(days, schedule::Days));
        activity.setDurationAtCompletion(schedule::BaseSpan(days, schedule::Days));
        activity.setCurrentStart(pt::ptime(gr::date(2025, 3, 10)));
        activity.setCurrentFinish(pt::ptime(gr::date(2025, 3, 10) + gr::days(days)));
        return am.createActivity(activity);
    };
    add("A10", "Excavate", 2);
    add("A20", "Footings", 2);
    add("A30", "Slab", 3);
    Activity const* frame = add("A40", "Frame", 2);
    add("A50", "Order steel", 2);
    am.assignCalendar(frame, holidays);
    Activity excavate = **am.getActivityPtr("A10");
    excavate.setStartActual(pt::ptime(gr::date(2025, 3, 10)));
    excavate.setFinishActual(pt::ptime(gr::date(2025, 3, 12)));
    excavate.setRemainingDuration(schedule::BaseSpan(0, schedule::Days));
    am.setActivity(excavate, "-1");
    Activity footings = **am.getActivityPtr("A20");
    footings.setStartActual(pt::ptime(gr::date(2025, 3, 11)));
    footings.setRemainingDuration(schedule::BaseSpan(1, schedule::Days));
    am.setActivity(footings, "-1");
    for (auto const& [from, to] :
         {std::pair<char const*, char const*>{"A10", "A20"}, {"A20", "A30"}, {"A30", "A40"}})
        am.createRelationship(Relationship(am.getActivityPtr(from).get(), am.getActivityPtr(to).get(),
                                           Relationship::FinishToStart),
                              true);
    am.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions());
    return project;
}

class OwnHoursJourney : public FolderJourney {
protected:
    OwnHoursJourney() : FolderJourney("own-hours") {}

    ProjectDocument* importCsv(std::string const& file, wxDocument const* other)
    {
        return journey::importCsvScheduled(file, other, m_notices);
    }
    std::string notices() const
    {
        std::string all;
        for (wxString const& notice : m_notices)
            all += notice.utf8_string() + "\n";
        return all;
    }

    std::vector<wxString> m_notices;
};

} // namespace

// Forty hours of ten-hour days are four of them, Monday to Thursday; forty-eight hours of the clock two days,
// Friday and Saturday; twelve hours of ten-hour days a Monday and two hours of Tuesday morning.
TEST_F(OwnHoursJourney, MicrosoftProjectHoursWorkOnTheTasksOwnCalendars)
{
    std::string const xml = path("Own Hours.xml");
    std::ofstream(xml, std::ios::binary) << ownCalendarsXml();
    ProjectDocument* const document =
        journey::importWithDefaults(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr, m_notices);
    ASSERT_NE(document, nullptr);
    std::map<std::string, Worked> const expected = {
        {"1", {at(3, 8), at(3, 12)}},
        {"2", {at(3, 12), at(3, 14)}},
        {"3", {at(3, 15), at(3, 16, 9)}},
    };
    EXPECT_EQ(workedOf(activities(document)), expected) << notices();
    // The check keeps the hours the file gives it: no notice says its finish moved.
    EXPECT_EQ(notices().find("3 (09:00)"), std::string::npos) << notices();
    closeAll();
}

// Twelve hours of the eight-hour day the table counts in end at Tuesday noon, where the file ends them on
// Tuesday: nothing is told of its finish.
TEST_F(OwnHoursJourney, CsvHoursAreWorkingHoursOfTheDay)
{
    std::string const csv = path("Hours.csv");
    std::ofstream(csv, std::ios::binary) << kHoursCsv;
    ProjectDocument* const document = importCsv(csv, nullptr);
    ASSERT_NE(document, nullptr);
    std::map<std::string, Worked> const expected = {
        {"A10", {at(3, 1), at(3, 6)}},
        {"A20", {at(3, 8), at(3, 9, 12)}},
    };
    EXPECT_EQ(workedOf(activities(document)), expected) << notices();
    EXPECT_EQ(notices().find("A20 ("), std::string::npos) << notices();
    closeAll();
}

// The pour's calendar goes out to Microsoft Project XML and MPX with the hours it works, every hour of every
// day, so that the pour goes out from midnight to noon of the next day as the schedule has it.
TEST_F(OwnHoursJourney, TheCalendarOfElapsedLengthsGoesOutWithItsHours)
{
    std::string const csv = path("Pour.csv");
    std::ofstream(csv, std::ios::binary) << kPourCsv;
    ProjectDocument* const document = importCsv(csv, nullptr);
    ASSERT_NE(document, nullptr);
    Activity const& pour = **activities(document).getActivityPtr("A10");
    ASSERT_EQ(activities(document).assignedCalendar(&pour)->name(), "24 Hours");
    ASSERT_EQ(pour.getCurrentStart(), at(3, 1));
    ASSERT_EQ(pour.getCurrentFinish(), at(3, 2, 12));
    for (int const menu : {1115, 1114}) {
        bool const xml = menu == 1115;
        SCOPED_TRACE(xml ? "Microsoft Project XML" : "MPX");
        std::string const file = path(xml ? "Pour.xml" : "Pour.mpx");
        std::vector<wxString> notices;
        journey::exportWithDefaults(document, menu, file, notices);
        mpp::project_file written;
        std::ifstream in(file, std::ios::binary);
        if (xml)
            mpp::importProjectXml(in, written);
        else
            mpp::importProjectMpx(in, written);
        ASSERT_TRUE(written.calendars.count("24 Hours"));
        for (mpp::calendar_day const& day : written.calendars.at("24 Hours")->week_days) {
            ASSERT_EQ(day.working_time_count, 1);
            EXPECT_EQ(day.working_times[0].from_time.seconds, 0);
            EXPECT_EQ(day.working_times[0].to_time.seconds % (24 * 3600), 0);
        }
        for (auto const& [uid, task] : written.tasks) {
            if (task->name != "Pour" || !xml)
                continue;
            EXPECT_EQ(pt::to_simple_string(qvlexch::modelTime(task->start)), "2027-Mar-01 00:00:00");
            EXPECT_EQ(pt::to_simple_string(qvlexch::modelTime(task->finish)), "2027-Mar-02 12:00:00");
        }
    }
    closeAll();
}

// Lengths of minutes and hours keep the file's times, elapsed or not: the import names none of them as moved
// to the end of their day. The project's data date is the midnight its first day begins, where the schedule
// starts the work nothing holds: those of elapsed time then run from midnight, and the notice names them with
// the times they had.
TEST_F(OwnHoursJourney, NoticesNameWhatMovedAndNothingElse)
{
    std::string const xml = path("Short.xml");
    std::ofstream(xml, std::ios::binary) << shortLengthsXml();
    ProjectDocument* const document =
        journey::importWithDefaults(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr, m_notices);
    ASSERT_NE(document, nullptr);
    std::string const told = notices();
    EXPECT_EQ(told.find("moved to the end"), std::string::npos) << told;
    EXPECT_EQ(told.find("moved to the start"), std::string::npos) << told;
    for (char const* named : {"1 (", "2 ("})
        EXPECT_EQ(told.find(named), std::string::npos) << named << " in " << told;
    EXPECT_NE(
        told.find("Starts of elapsed time that no link or constraint holds, which the schedule moves to "
                  "the data date (2027-03-08T00:00) (3): 3 (17:00), 6 (08:00), 7 (08:00)"),
        std::string::npos)
        << told;
    std::map<std::string, Worked> const expected = {
        {"1", {at(3, 8), at(3, 8, 8, 1)}}, {"2", {at(3, 8), at(3, 8, 9)}}, {"3", {at(3, 8), at(3, 9, 12)}},
        {"6", {at(3, 8), at(3, 8, 0, 1)}}, {"7", {at(3, 8), at(3, 8, 1)}},
    };
    EXPECT_EQ(workedOf(activities(document)), expected) << told;
    closeAll();
}

// The project in progress through Tools > Export > CSV and Tools > Import > CSV, scheduled: the data date
// comes back from the progress the file reports, so that every activity on "5 Day" works the days it worked
// before, the footings' day left included; the frame, whose calendar the file cannot carry, works on "5 Day",
// and the notice names the data date and the frame as moved.
TEST_F(OwnHoursJourney, ACsvRoundTripOfAProjectInProgressKeepsItsDataDateAndNamesWhatMoves)
{
    auto const project = projectInProgress();
    ProjectDocument* const original = journey::saveAndOpen(*project, path("Progress.qvx"));
    ASSERT_NE(original, nullptr);
    ActivityManager const& before = activities(original);
    ASSERT_EQ((*before.getActivityPtr("A20"))->getCurrentFinish(), pt::ptime(gr::date(2025, 3, 13)));
    ASSERT_EQ((*before.getActivityPtr("A40"))->getCurrentStart(), pt::ptime(gr::date(2025, 3, 19)));
    std::string const csv = path("Progress.csv");
    std::vector<wxString> exported;
    journey::exportWithDefaults(original, 1116, csv, exported);
    ProjectDocument* const again = importCsv(csv, original);
    ASSERT_NE(again, nullptr);
    ActivityManager const& after = activities(again);
    Storepoint const& sp = *again->PM()->getActiveLayout()->SP();
    EXPECT_EQ(sp.dataDate(), pt::ptime(gr::date(2025, 3, 12))) << notices();
    ASSERT_EQ((*before.getActivityPtr("A50"))->getCurrentStart(), pt::ptime(gr::date(2025, 3, 12)));
    for (char const* id : {"A10", "A20", "A30", "A50"}) {
        Activity const& was = **before.getActivityPtr(id);
        Activity const& is = **after.getActivityPtr(id);
        EXPECT_EQ(is.getCurrentStart(), was.getCurrentStart()) << id << "\n" << notices();
        EXPECT_EQ(is.getCurrentFinish(), was.getCurrentFinish()) << id << "\n" << notices();
        EXPECT_EQ(notices().find(std::string(id) + " ("), std::string::npos) << id << " in " << notices();
    }
    Activity const& frame = **after.getActivityPtr("A40");
    EXPECT_EQ(frame.getCurrentStart(), pt::ptime(gr::date(2025, 3, 18)));
    EXPECT_NE(notices().find("The file gives no data date"), std::string::npos) << notices();
    EXPECT_NE(notices().find("2025-03-12"), std::string::npos) << notices();
    EXPECT_NE(notices().find("A40 (2025-03-19 to 2025-03-20 as 2025-03-18 to 2025-03-19)"), std::string::npos)
        << notices();
    closeAll();
}
