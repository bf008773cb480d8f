// Microsoft Project files as a user brings them through the real main window: Tools > Import of the XML file
// (scheduled on the way, as the import's defaults do), then Tools > Export to Microsoft Project XML and to
// MPX, and each of those files imported again. Every time the tasks must work the days the file gives them:
// tasks of elapsed time (a day, a week and a month of the clock) run through the weekends, and started tasks
// whose remaining duration the file leaves out keep the work they have left.

#include <fstream>
#include <sstream>
#include <string>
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
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/mppvalues.h"
#include "folderjourney.h"
#include "importjourney.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

std::int64_t fileAt(gr::date const& day, int hour)
{
    return qvlexch::fileTime(pt::ptime(day, pt::hours(hour)));
}

mpp::duration_t hours(std::int64_t count)
{
    return mpp::duration_t{false, count * 3600, false};
}

// A task of the file, and the days the schedule must give it: from its first to its last working day.
struct FileTask {
    char const* name;
    std::int64_t hours;
    // The task's DurationFormat as Microsoft Project writes it: 7 days, 8 elapsed days, 10 elapsed weeks,
    // 12 elapsed months.
    char const* format;
    gr::date start;
    int startHour;
    gr::date finish;
    int finishHour;
    gr::date first;
    gr::date last;
    // The task it follows (finish to start), by ID; 0 for none.
    int after = 0;
    // A started task has an actual start at its start, this percent complete, an actual duration of so many
    // hours where that is not 0, and no remaining duration.
    bool started = false;
    double percent = 0;
    std::int64_t actualHours = 0;
};

// A chain of five tasks on the Monday-to-Friday calendar "Standard" from 08:00 to 17:00, as Microsoft Project
// schedules it from Monday 6 April 2026: five working days, an elapsed day, week and month (each starting at
// 17:00, where its predecessor leaves off, and running to the same hour), and two working days.
std::vector<FileTask> const& elapsedTasks()
{
    static std::vector<FileTask> const tasks = {
        {"Design", 40, "7", gr::date(2026, 4, 6), 8, gr::date(2026, 4, 10), 17, gr::date(2026, 4, 6),
         gr::date(2026, 4, 10)},
        // From Friday 17:00 to Saturday 17:00: the schedule's Saturday.
        {"Cure", 24, "8", gr::date(2026, 4, 10), 17, gr::date(2026, 4, 11), 17, gr::date(2026, 4, 11),
         gr::date(2026, 4, 11), 1},
        {"Dry", 168, "10", gr::date(2026, 4, 11), 17, gr::date(2026, 4, 18), 17, gr::date(2026, 4, 12),
         gr::date(2026, 4, 18), 2},
        {"Settle", 720, "12", gr::date(2026, 4, 18), 17, gr::date(2026, 5, 18), 17, gr::date(2026, 4, 19),
         gr::date(2026, 5, 18), 3},
        {"Inspect", 16, "7", gr::date(2026, 5, 19), 8, gr::date(2026, 5, 20), 17, gr::date(2026, 5, 19),
         gr::date(2026, 5, 20), 4},
    };
    return tasks;
}

// The same chain of elapsed lengths as Microsoft Project schedules it when the first starts with the working
// day, on Monday 6 April 2026 at 08:00: each runs to 08:00 of the day after its last whole day, which the
// schedule's whole days end the day before, their lengths as in the file.
std::vector<FileTask> const& morningElapsedTasks()
{
    static std::vector<FileTask> const tasks = {
        {"Cure", 24, "8", gr::date(2026, 4, 6), 8, gr::date(2026, 4, 7), 8, gr::date(2026, 4, 6),
         gr::date(2026, 4, 6)},
        {"Dry", 168, "10", gr::date(2026, 4, 7), 8, gr::date(2026, 4, 14), 8, gr::date(2026, 4, 7),
         gr::date(2026, 4, 13), 1},
        {"Settle", 720, "12", gr::date(2026, 4, 14), 8, gr::date(2026, 5, 14), 8, gr::date(2026, 4, 14),
         gr::date(2026, 5, 13), 2},
        {"Inspect", 16, "7", gr::date(2026, 5, 14), 8, gr::date(2026, 5, 15), 17, gr::date(2026, 5, 14),
         gr::date(2026, 5, 15), 3},
    };
    return tasks;
}

// Two tasks of ten working days started on Monday 13 April 2026 and 30 % complete on the status date, the
// Thursday, and a review after the first: the file gives the first its actual duration of three days and the
// second only its percent complete, and neither its remaining duration.
std::vector<FileTask> const& startedTasks()
{
    static std::vector<FileTask> const tasks = {
        {"Survey", 80, "7", gr::date(2026, 4, 13), 8, gr::date(2026, 4, 24), 17, gr::date(2026, 4, 13),
         gr::date(2026, 4, 24), 0, true, 30, 24},
        {"Drawings", 80, "7", gr::date(2026, 4, 13), 8, gr::date(2026, 4, 24), 17, gr::date(2026, 4, 13),
         gr::date(2026, 4, 24), 0, true, 30, 0},
        {"Review", 16, "7", gr::date(2026, 4, 27), 8, gr::date(2026, 4, 28), 17, gr::date(2026, 4, 27),
         gr::date(2026, 4, 28), 1},
    };
    return tasks;
}

mpp::project_file recordOf(std::vector<FileTask> const& tasks, gr::date const& status = gr::date())
{
    mpp::project_file file;
    file.program_name = "Microsoft Project";
    file.name = file.title = "Lengths";
    file.duration_format = mpp::unit_days;
    file.work_format = mpp::unit_hours;
    file.start_date = fileAt(tasks.front().start, 8);
    file.status_date = status.is_special() ? 0 : fileAt(status, 8);
    exchangetest::useStandardCalendar(file, 17 * 3600);
    int id = 0;
    for (FileTask const& row : tasks) {
        auto task = std::make_shared<mpp::project_task>();
        task->id = task->uid = ++id;
        task->name = row.name;
        task->outline_level = "1";
        task->start = task->early_start = fileAt(row.start, row.startHour);
        task->finish = task->early_finish = fileAt(row.finish, row.finishHour);
        task->duration = task->remaining_duration = hours(row.hours);
        if (row.started) {
            task->actual_start = task->start;
            task->percent_complete = row.percent;
            task->actual_duration = hours(row.actualHours);
            task->remaining_duration = mpp::duration_t();
        }
        if (row.after != 0) {
            mpp::task_dep link;
            link.uid = row.after;
            link.type = mpp::finish_to_start;
            link.lag_format = mpp::unit_days;
            task->predecessors.push_back(link);
        }
        file.tasks[task->uid] = task;
    }
    return file;
}

// The file as Microsoft Project writes it: each task's DurationFormat the one its row gives.
std::string xmlOf(mpp::project_file const& file, std::vector<FileTask> const& tasks)
{
    std::ostringstream out;
    mpp::exportProjectXml(out, file);
    std::string xml = out.str();
    std::string const written = "<DurationFormat>7</DurationFormat>";
    for (FileTask const& row : tasks) {
        std::size_t const task = xml.find(std::string("<Name>") + row.name + "</Name>");
        std::size_t const format = xml.find(written, task);
        EXPECT_NE(task, std::string::npos) << row.name;
        EXPECT_NE(format, std::string::npos) << row.name;
        if (task != std::string::npos && format != std::string::npos)
            xml.replace(format, written.size(),
                        std::string("<DurationFormat>") + row.format + "</DurationFormat>");
    }
    return xml;
}

class ElapsedLengthsJourney : public FolderJourney {
protected:
    ElapsedLengthsJourney() : FolderJourney("elapsed-lengths") {}

    // Tools > Import > (the menu item) of the main window with the import's defaults, which schedule the
    // project; the project it makes, other than the one given. The notice is kept.
    ProjectDocument* import(std::string const& file, int menu, wxDocument const* other)
    {
        return journey::importWithDefaults(file, menu, other, m_notices);
    }
    // Tools > Export > (the menu item) of the project with the export's defaults; the file's text.
    std::string exportAs(ProjectDocument* document, int menu, std::string const& name)
    {
        std::string const file = path(name);
        std::vector<wxString> notices;
        journey::exportWithDefaults(document, menu, file, notices);
        return exchangetest::readFile(file);
    }
    // Each task, by its name, works from its first to its last day.
    static void expectDays(ActivityManager const& manager, std::vector<FileTask> const& tasks,
                           std::string const& what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(manager.getActivityCount(), tasks.size());
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
            Activity const& activity = **it;
            std::string const name = activity.getDescription().utf8_string();
            auto const row = std::find_if(tasks.begin(), tasks.end(),
                                          [&](FileTask const& task) { return name == task.name; });
            ASSERT_NE(row, tasks.end()) << name;
            EXPECT_EQ(activity.getCurrentStart(), pt::ptime(row->first)) << name;
            EXPECT_EQ(activity.getCurrentFinish(), pt::ptime(row->last + gr::days(1))) << name;
        }
    }
    std::string lastNotice() const
    {
        return m_notices.empty() ? std::string() : m_notices.back().utf8_string();
    }

    std::vector<wxString> m_notices;
};

} // namespace

// Elapsed lengths run through the weekends and keep their finishes through the import, scheduling, and both
// exports imported again.
TEST_F(ElapsedLengthsJourney, ElapsedDayWeekAndMonthFinishWhenTheFileSays)
{
    std::string const xml = path("Elapsed.xml");
    std::ofstream(xml, std::ios::binary) << xmlOf(recordOf(elapsedTasks()), elapsedTasks());
    ProjectDocument* const first = import(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr);
    ASSERT_NE(first, nullptr);
    expectDays(activities(first), elapsedTasks(), "the XML file imported and scheduled");
    std::string const notice = lastNotice();
    EXPECT_NE(notice.find("Tasks of elapsed time put on calendar '24 Hours'"), std::string::npos) << notice;
    // Starting where the working day leaves off and running to the same hour, they move no start or finish.
    EXPECT_EQ(notice.find("moved to the end of their day"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("moved to the start of their day"), std::string::npos) << notice;

    std::string const exportedXml = exportAs(first, 1115, "Again.xml");
    // The elapsed month goes out as 720 hours of the clock, told as elapsed days.
    std::size_t const month = exportedXml.find("<Duration>PT720H0M0S</Duration>");
    ASSERT_NE(month, std::string::npos) << exportedXml;
    EXPECT_EQ(exportedXml.find("<DurationFormat>", month), exportedXml.find("<DurationFormat>8<", month))
        << exportedXml;
    ProjectDocument* const fromXml = import(path("Again.xml"), MainQuorvalFrame::ID_IMPORT_MSXML, first);
    ASSERT_NE(fromXml, nullptr);
    expectDays(activities(fromXml), elapsedTasks(), "the exported XML imported and scheduled");

    std::string const mpx = exportAs(first, 1114, "Again.mpx");
    EXPECT_NE(mpx.find(",30ed,"), std::string::npos) << mpx;
    ProjectDocument* const fromMpx = import(path("Again.mpx"), MainQuorvalFrame::ID_IMPORT_MPX, fromXml);
    ASSERT_NE(fromMpx, nullptr);
    expectDays(activities(fromMpx), elapsedTasks(), "the exported MPX imported and scheduled");
    closeAll();
}

// Elapsed lengths that start with the working day end, in the file, at the same hour the day after their last
// whole day: the schedule ends them the day before, and the notice says so with the other finishes it moves.
TEST_F(ElapsedLengthsJourney, ElapsedFinishesAtTheStartOfTheDaysWorkAreToldAsMovedToTheDayBefore)
{
    std::string const xml = path("Morning.xml");
    std::ofstream(xml, std::ios::binary) << xmlOf(recordOf(morningElapsedTasks()), morningElapsedTasks());
    ProjectDocument* const first = import(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr);
    ASSERT_NE(first, nullptr);
    expectDays(activities(first), morningElapsedTasks(), "the XML file imported and scheduled");
    std::string const notice = lastNotice();
    EXPECT_NE(
        notice.find("Finishes of elapsed time at or before the start of the day's work, moved to the end of "
                    "the day before (the schedule counts in whole days; their lengths stay as in the file) "
                    "(3): 1 (08:00), 2 (08:00), 3 (08:00)"),
        std::string::npos)
        << notice;
    // The working task that follows them starts and ends within its days' work.
    EXPECT_EQ(notice.find("4 ("), std::string::npos) << notice;

    exportAs(first, 1115, "Morning again.xml");
    ProjectDocument* const fromXml =
        import(path("Morning again.xml"), MainQuorvalFrame::ID_IMPORT_MSXML, first);
    ASSERT_NE(fromXml, nullptr);
    expectDays(activities(fromXml), morningElapsedTasks(), "the exported XML imported and scheduled");
    exportAs(first, 1114, "Morning again.mpx");
    ProjectDocument* const fromMpx =
        import(path("Morning again.mpx"), MainQuorvalFrame::ID_IMPORT_MPX, fromXml);
    ASSERT_NE(fromMpx, nullptr);
    expectDays(activities(fromMpx), morningElapsedTasks(), "the exported MPX imported and scheduled");
    for (ProjectDocument* const again : {fromXml, fromMpx})
        EXPECT_EQ(journey::scheduledDates(activities(again)), journey::scheduledDates(activities(first)));
    closeAll();
}

// Started tasks whose remaining duration the file leaves out keep the work they have left, taken from their
// actual duration or their percent complete, and the notice names them; the exports write what is left.
TEST_F(ElapsedLengthsJourney, StartedTasksWithoutRemainingDurationKeepTheirWorkLeft)
{
    std::string const xml = path("Started.xml");
    std::ofstream(xml, std::ios::binary)
        << xmlOf(recordOf(startedTasks(), gr::date(2026, 4, 16)), startedTasks());
    ProjectDocument* const first = import(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr);
    ASSERT_NE(first, nullptr);
    auto const expectLeft = [](ActivityManager const& manager, std::string const& what) {
        SCOPED_TRACE(what);
        expectDays(manager, startedTasks(), what);
        for (char const* id : {"1", "2"}) {
            auto const activity = manager.getActivityPtr(id);
            ASSERT_TRUE(activity) << id;
            EXPECT_FALSE((*activity)->hasActualFinish()) << id;
            EXPECT_EQ((*activity)->getRemainingDuration(), schedule::BaseSpan(7, schedule::Days)) << id;
        }
    };
    expectLeft(activities(first), "the XML file imported and scheduled");
    std::string const notice = lastNotice();
    EXPECT_NE(notice.find("Started tasks without a remaining duration in the file, given their duration less "
                          "their actual duration: 1 (7 days left)"),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find("Started tasks without a remaining duration in the file, given what their percent "
                          "complete leaves of their duration: 2 (7 days left)"),
              std::string::npos)
        << notice;

    exportAs(first, 1115, "Again.xml");
    ProjectDocument* const fromXml = import(path("Again.xml"), MainQuorvalFrame::ID_IMPORT_MSXML, first);
    ASSERT_NE(fromXml, nullptr);
    expectLeft(activities(fromXml), "the exported XML imported and scheduled");
    exportAs(first, 1114, "Again.mpx");
    ProjectDocument* const fromMpx = import(path("Again.mpx"), MainQuorvalFrame::ID_IMPORT_MPX, fromXml);
    ASSERT_NE(fromMpx, nullptr);
    expectLeft(activities(fromMpx), "the exported MPX imported and scheduled");
    closeAll();
}
