// Lengths of a Microsoft Project file are hours of work on its calendar, whatever day the file counts in (its
// minutes per day): a file whose day differs from its calendar's keeps its hours of work through an import,
// an export in either format and an import of that.
#include <algorithm>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "exchange/export_mpxml.h"
#include "exchange/import_mpxml.h"
#include "layout/layout.h"
#include "libschedule/src/dailypart.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_import.h"
#include "prjconv/prjconv/xml_import.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

using schedule::BaseSpan;

class AcceptingFileDaysDialog : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

std::string hours(int minutes)
{
    return "PT" + std::to_string(minutes / 60) + "H" + std::to_string(minutes % 60) + "M0S";
}

// A file of the given minutes per day whose one calendar works 08:00 to 12:00 and 13:00 to the given time,
// Monday to Friday, with a task of ten of the file's days, one of a day and one of four hours, the second
// linked to the first with a lag of a day.
std::string fileOfDays(int minutesPerDay, char const* dayEnd, int lagFormat = 7)
{
    auto task = [](int uid, std::string const& duration, std::string const& links) {
        return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>T" +
               std::to_string(uid) + "</Name><Start>2024-03-04T08:00:00</Start><Finish>2024-03-15T12:00:00" +
               "</Finish><Duration>" + duration + "</Duration><RemainingDuration>" + duration +
               "</RemainingDuration>" + links + "</Task>";
    };
    std::string const lag = "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>" +
                            std::to_string(minutesPerDay * 10) + "</LinkLag><LagFormat>" +
                            std::to_string(lagFormat) + "</LagFormat></PredecessorLink>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
           "xmlns=\"http://schemas.microsoft.com/project\">"
           "<Name>Days</Name><StartDate>2024-03-04T08:00:00</StartDate><MinutesPerDay>" +
           std::to_string(minutesPerDay) + "</MinutesPerDay><MinutesPerWeek>" +
           std::to_string(5 * minutesPerDay) +
           "</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><CalendarUID>1</CalendarUID><Calendars><Calendar>"
           "<UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1"
           "</BaseCalendarUID>" +
           exchangetest::xmlWorkingWeek("08:00:00", "12:00:00", "13:00:00", dayEnd) +
           "</Calendar></Calendars><Tasks>" + task(1, hours(10 * minutesPerDay), "") +
           task(2, hours(minutesPerDay), lag) + task(3, hours(240), "") + "</Tasks></Project>";
}

std::unique_ptr<ProjectManager> importInto(ImportFormat format, std::string const& path)
{
    auto project = exchangetest::emptyProject();
    std::shared_ptr<qvlimp::PrjconvImportOptions> options;
    if (format == IMPORT_MPX)
        options = std::make_shared<qvlimp::MpxImportOptions>();
    else
        options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    bool const imported = format == IMPORT_MPX ? qvlimp::MpxImportEngine(project.get(), options).run()
                                               : qvlimp::MsXmlImportEngine(project.get(), options).run();
    EXPECT_TRUE(imported) << path;
    return project;
}

// Each task's duration and the lag into it.
std::map<std::string, std::pair<BaseSpan, BaseSpan>> fileDayLengths(ProjectManager const& project)
{
    ActivityManager const& manager = *project.getActiveLayout()->SP()->activityManager();
    std::map<std::string, std::pair<BaseSpan, BaseSpan>> out;
    for (char const* id : {"1", "2", "3"}) {
        auto const found = manager.getActivityPtr(id);
        if (!found)
            continue;
        std::vector<Relationship> const& into = manager.getActivityPredecessorRelationships(*found);
        out[id] = {(*found)->getOriginalDuration(), into.empty() ? BaseSpan() : into.front().getLag()};
    }
    return out;
}

TEST(FileDays, LengthsKeepTheirHoursOfWorkThroughAnExportAndAnImport)
{
    // Ten and one of the file's days and four hours are so many hours of work on the calendar: whole days of
    // its day where they make them, hours where they do not, and minutes on a calendar whose day ends at
    // 16:30, where an hour of the clock would hold half an hour of no work.
    struct Case {
        char const* name;
        int minutesPerDay;
        char const* dayEnd;
        BaseSpan tenDays;
        BaseSpan oneDay;
        BaseSpan fourHours;
    } const cases[] = {
        {"7.5-hour file day, 8-hour calendar", 450, "17:00:00", BaseSpan(75, schedule::Hours),
         BaseSpan(450, schedule::Minutes), BaseSpan(4, schedule::Hours)},
        {"8-hour file day, 7.5-hour calendar", 480, "16:30:00", BaseSpan(4800, schedule::Minutes),
         BaseSpan(480, schedule::Minutes), BaseSpan(240, schedule::Minutes)},
        {"8-hour file day, 8-hour calendar", 480, "17:00:00", BaseSpan(10, schedule::Days),
         BaseSpan(1, schedule::Days), BaseSpan(4, schedule::Hours)},
    };
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingFileDaysDialog>());
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = folder.path("days.xml");
        std::ofstream(path, std::ios::binary) << fileOfDays(c.minutesPerDay, c.dayEnd);
        auto const project = importInto(IMPORT_MSXML, path);
        std::map<std::string, std::pair<BaseSpan, BaseSpan>> const expected = {
            {"1", {c.tenDays, BaseSpan(0, schedule::Days)}},
            {"2", {c.oneDay, c.oneDay}},
            {"3", {c.fourHours, BaseSpan(0, schedule::Days)}},
        };
        EXPECT_EQ(fileDayLengths(*project), expected);

        for (ExportFormat format : {EXPORT_MSXML, EXPORT_MPX}) {
            SCOPED_TRACE(format == EXPORT_MPX ? "MPX" : "XML");
            std::string const again = folder.path(format == EXPORT_MPX ? "again.mpx" : "again.xml");
            fake.ui->path = wxString::FromUTF8(again);
            std::shared_ptr<qvlexp::PrjconvExportOptions> options;
            if (format == EXPORT_MPX)
                options = std::make_shared<qvlexp::MpxExportOptions>();
            else
                options = std::make_shared<qvlexp::MsXmlExportOptions>();
            options->options = blankImExOptions(true);
            options->calendars = {"Standard"};
            options->baseCalendar = "Standard";
            std::unique_ptr<qvlexp::PrjconvFileExportEngine> engine;
            if (format == EXPORT_MPX)
                engine = std::make_unique<qvlexp::MpxExportEngine>(project.get(), options);
            else
                engine = std::make_unique<qvlexp::MsXmlExportEngine>(project.get(), options);
            ASSERT_TRUE(engine->prepare());
            ASSERT_TRUE(engine->run());

            // The written file holds the same minutes of work, in whatever day it counts.
            mpp::project_file written;
            std::ifstream in(again, std::ios::binary);
            if (format == EXPORT_MPX)
                mpp::importProjectMpx(in, written);
            else
                mpp::importProjectXml(in, written);
            std::map<int, std::int64_t> minutes;
            for (auto const& [uid, task] : written.tasks)
                minutes[task->id] = task->duration.seconds / 60;
            EXPECT_EQ(minutes[1], 10 * c.minutesPerDay);
            EXPECT_EQ(minutes[2], c.minutesPerDay);
            EXPECT_EQ(minutes[3], 240);

            auto const back = importInto(format == EXPORT_MPX ? IMPORT_MPX : IMPORT_MSXML, again);
            EXPECT_EQ(fileDayLengths(*back), expected);
        }
    }
    qvlimp::setPrjconvImportDialog(previous);
}

// A lag the file shows in hours or minutes is working time on its successor's calendar too: a day of it on a
// calendar of that day, whatever unit shows it, is one working day, and the successor starts the day after
// that day, not on it; the 450 minutes of a file of 7.5-hour days on a calendar of 8-hour days are so many
// minutes, and the successor starts within the day after the first ends.
TEST(FileDays, LagsInHoursAreWorkingTimeOfTheCalendar)
{
    struct Case {
        char const* name;
        int minutesPerDay;
        char const* dayEnd;
        int lagFormat;
        BaseSpan lag;
        boost::gregorian::date lastOfFirst;
        boost::posix_time::ptime secondStart;
    } const cases[] = {
        // Ten days from Monday 4 March end on Friday 15 March; a day of lag is Monday 18 March.
        {"hours, 8-hour day",
         480,
         "17:00:00",
         5,
         BaseSpan(1, schedule::Days),
         {2024, 3, 15},
         exchangetest::at(2024, 3, 19)},
        {"minutes, 8-hour day",
         480,
         "17:00:00",
         3,
         BaseSpan(1, schedule::Days),
         {2024, 3, 15},
         exchangetest::at(2024, 3, 19)},
        {"days, 8-hour day",
         480,
         "17:00:00",
         7,
         BaseSpan(1, schedule::Days),
         {2024, 3, 15},
         exchangetest::at(2024, 3, 19)},
        // 75 hours end at 11:00 on Friday 15 March; seven and a half hours of lag at 10:30 on Monday.
        {"hours, 7.5-hour file day",
         450,
         "17:00:00",
         5,
         BaseSpan(450, schedule::Minutes),
         {2024, 3, 15},
         exchangetest::at(2024, 3, 18, 10, 30)},
    };
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingFileDaysDialog>());
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = folder.path("lags.xml");
        std::ofstream(path, std::ios::binary) << fileOfDays(c.minutesPerDay, c.dayEnd, c.lagFormat);
        auto const project = importInto(IMPORT_MSXML, path);
        EXPECT_EQ(fileDayLengths(*project).at("2").second, c.lag);
        Storepoint& sp = *project->getActiveLayout()->SP();
        ActivityManager& manager = *sp.activityManager();
        ASSERT_TRUE(
            manager.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions()));
        Activity const* first = *manager.getActivityPtr("1");
        Activity const* second = *manager.getActivityPtr("2");
        EXPECT_EQ(first->getEarlyLast().date(), c.lastOfFirst);
        EXPECT_EQ(second->getEarlyStart(), c.secondStart);
    }
    qvlimp::setPrjconvImportDialog(previous);
}

// A week of the standard day, 08:00 to 12:00 and 13:00 to 17:00, on the weekdays given (1 Sunday to 7
// Saturday): Microsoft Project's own Standard calendar, and the day a calendar of whole working days stands
// for.
std::string standardWeek(std::vector<int> const& working)
{
    std::string week = "<WeekDays>";
    for (int day = 1; day <= 7; ++day) {
        bool const works = std::find(working.begin(), working.end(), day) != working.end();
        week += "<WeekDay><DayType>" + std::to_string(day) + "</DayType><DayWorking>" + (works ? "1" : "0") +
                "</DayWorking>";
        if (works)
            week += "<WorkingTimes><WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime>"
                    "</WorkingTime><WorkingTime><FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime>"
                    "</WorkingTime></WorkingTimes>";
        week += "</WeekDay>";
    }
    return week + "</WeekDays>";
}

// Hours on a calendar of the standard day are working hours, as the file counts them: a task of 84 hours is
// ten and a half working days, not three and a half days of the clock, and a lag of 4 hours is half a
// working day. The calendar then works the standard day's times; one that only whole days run on stays a
// calendar of whole days.
TEST(FileDays, HoursOnAStandardDayAreWorkingHours)
{
    struct Case {
        char const* name;
        std::vector<int> working;
        // Task 1, from Monday 4 March 2024 08:00, and the lag to task 2, in tenths of minutes.
        char const* length1;
        char const* lag;
        BaseSpan original1;
        // The end of task 1 and the working day of task 2, which lasts a day.
        boost::posix_time::ptime finish1;
        boost::gregorian::date day2;
        bool hoursKept;
    } const cases[] = {
        // Ten days to Friday 15 March, four hours on Monday 18 March, whose afternoon the lag fills.
        {"Monday to Friday",
         {2, 3, 4, 5, 6},
         "PT84H0M0S",
         "2400",
         BaseSpan(84, schedule::Hours),
         exchangetest::at(2024, 3, 18, 12),
         {2024, 3, 19},
         true},
        // Every day works: ten days to Wednesday 13 March, four hours on Thursday 14 March.
        {"every day",
         {1, 2, 3, 4, 5, 6, 7},
         "PT84H0M0S",
         "2400",
         BaseSpan(84, schedule::Hours),
         exchangetest::at(2024, 3, 14, 12),
         {2024, 3, 15},
         true},
        // Whole days: ten of them to the end of Friday 15 March, a day's lag on Monday.
        {"whole days",
         {2, 3, 4, 5, 6},
         "PT80H0M0S",
         "4800",
         BaseSpan(10, schedule::Days),
         exchangetest::at(2024, 3, 16),
         {2024, 3, 19},
         false},
    };
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingFileDaysDialog>());
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
            "xmlns=\"http://schemas.microsoft.com/project\">"
            "<Name>Hours</Name><StartDate>2024-03-04T08:00:00</StartDate><CalendarUID>1</CalendarUID>"
            "<MinutesPerDay>480</MinutesPerDay><MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20"
            "</DaysPerMonth><Calendars><Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1"
            "</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID>" +
            standardWeek(c.working) +
            "</Calendar></Calendars><Tasks><Task><UID>1</UID><ID>1</ID><Name>Survey</Name><Start>"
            "2024-03-04T08:00:00</Start><Duration>" +
            c.length1 + "</Duration><RemainingDuration>" + c.length1 +
            "</RemainingDuration></Task><Task><UID>2</UID><ID>2</ID><Name>Report</Name><Duration>PT8H0M0S"
            "</Duration><RemainingDuration>PT8H0M0S</RemainingDuration><PredecessorLink><PredecessorUID>1"
            "</PredecessorUID><Type>1</Type><LinkLag>" +
            c.lag + "</LinkLag><LagFormat>5</LagFormat></PredecessorLink></Task></Tasks></Project>";
        std::string const path = folder.path("standard.xml");
        std::ofstream(path, std::ios::binary) << file;
        auto const project = importInto(IMPORT_MSXML, path);
        Storepoint& sp = *project->getActiveLayout()->SP();
        ActivityManager& manager = *sp.activityManager();
        ASSERT_TRUE(
            manager.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions()));
        Activity const* first = *manager.getActivityPtr("1");
        Activity const* second = *manager.getActivityPtr("2");
        EXPECT_EQ(first->getOriginalDuration(), c.original1);
        EXPECT_EQ(first->getEarlyFinish(), c.finish1);
        EXPECT_EQ(schedule::dailyWorkingTimes(*manager.getDefaultCalendar()).empty(), !c.hoursKept);
        EXPECT_EQ(second->getEarlyStart().date(), c.day2);
        EXPECT_EQ(second->getEarlyLast().date(), c.day2);
    }
    qvlimp::setPrjconvImportDialog(previous);
}

// A started task's lengths of hours stay hours: 60 hours left of 80 on days of 8 hours are seven and a half
// working days, not 8 whole days, so nothing is rounded and the notice names no rounding; lengths that make
// whole days stay days. Scheduled from the data date (Tuesday 5 March 2024), the 60 hours end at noon of
// Thursday 14 March.
TEST(FileDays, StartedTasksKeepTheirHoursLeft)
{
    struct Case {
        char const* name;
        char const* actual;
        char const* remaining;
        BaseSpan left;
        BaseSpan atCompletion;
        boost::posix_time::ptime finish;
    } const cases[] = {
        {"hours", "PT20H0M0S", "PT60H0M0S", BaseSpan(60, schedule::Hours), BaseSpan(80, schedule::Hours),
         exchangetest::at(2024, 3, 14, 12)},
        {"whole days", "PT16H0M0S", "PT64H0M0S", BaseSpan(8, schedule::Days), BaseSpan(10, schedule::Days),
         exchangetest::at(2024, 3, 15)},
    };
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingFileDaysDialog>());
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ui->boxes.clear();
        std::string const file =
            std::string(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
                "xmlns=\"http://schemas.microsoft.com/project\">"
                "<Name>Started</Name><StartDate>2024-03-04T08:00:00</StartDate>"
                "<StatusDate>2024-03-05T17:00:00</StatusDate><CalendarUID>1</CalendarUID>"
                "<MinutesPerDay>480</MinutesPerDay><MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20"
                "</DaysPerMonth><Calendars><Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1"
                "</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID>") +
            standardWeek({2, 3, 4, 5, 6}) +
            "</Calendar></Calendars><Tasks><Task><UID>1</UID><ID>1</ID><Name>Survey</Name><Start>"
            "2024-03-04T08:00:00</Start><Finish>2024-03-13T17:00:00</Finish><Duration>PT80H0M0S</Duration>"
            "<DurationFormat>7</DurationFormat><ActualStart>2024-03-04T08:00:00</"
            "ActualStart><ActualDuration>" +
            c.actual + "</ActualDuration><RemainingDuration>" + c.remaining +
            "</RemainingDuration><PercentComplete>25</PercentComplete></Task></Tasks></Project>";
        std::string const path = folder.path("started.xml");
        std::ofstream(path, std::ios::binary) << file;
        auto const project = importInto(IMPORT_MSXML, path);
        for (wxString const& box : fake.ui->boxes)
            EXPECT_EQ(box.Find("rounded"), wxNOT_FOUND) << box;
        Storepoint& sp = *project->getActiveLayout()->SP();
        ActivityManager& manager = *sp.activityManager();
        Activity const* survey = *manager.getActivityPtr("1");
        EXPECT_EQ(survey->getRemainingDuration(), c.left);
        EXPECT_EQ(survey->getDurationAtCompletion(), c.atCompletion);
        ASSERT_TRUE(
            manager.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions()));
        EXPECT_EQ(survey->getRemainingDuration(), c.left);
        EXPECT_EQ(survey->getCurrentFinish(), c.finish);
    }
    qvlimp::setPrjconvImportDialog(previous);
}

} // namespace
