/*
 * Builds one ten-task schedule in memory and renders it as XML or MPX text. phasedTasks() holds
 * the names and dates and kRows the outline level, link and hours of the same tasks;
 * phasedRecord() joins the two by index, so both tables must keep the same length and order.
 * phasedXml() and phasedMpx() each build a fresh record and hand it to the exporter, so no record
 * is shared between calls.
 */
#include "tests/exchange/phasedfile.h"

#include <sstream>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "exchange/mppvalues.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace exchangetest {

namespace {

struct Row {
    int level;
    int predecessor; // the ID of the task's one predecessor (finish to start), 0 for none
    // Zero hours make the task a milestone in phasedRecord().
    int hours;       // the length of work; a summary's is the span of its tasks
};

// In outline order, as the tasks below.
Row const kRows[] = {
    {0, 0, 80}, {1, 0, 40}, {2, 0, 16}, {2, 2, 24}, {1, 1, 40},
    {2, 0, 24}, {3, 0, 16}, {3, 6, 8},  {2, 5, 16}, {1, 4, 0},
};

// Keeps UIDs 11 to 19 clear of IDs 1 to 9, so a link that confuses the two finds no task.
constexpr int kUidOffset = 10;

int uidOf(int id)
{
    // The project row keeps UID 0; task 2, for example, gets UID 12.
    return id == 0 ? 0 : id + kUidOffset;
}

std::int64_t at(gr::date const& day, int hour)
{
    return qvlexch::fileTime(pt::ptime(day, pt::hours(hour)));
}

} // namespace

void useStandardCalendar(mpp::project_file& file, std::int64_t finishSecond)
{
    auto seconds = [](std::int64_t count) { return mpp::duration_t{false, count, false}; };
    // The working day is what remains after the 08:00 start and the lunch hour: 17:00 is 61200,
    // and less 28800 and 3600 that leaves 28800, eight hours. finishSecond must lie after 13:00,
    // or the afternoon period below is empty or runs backwards.
    std::int64_t const day = finishSecond - 8 * 3600 - 3600;
    file.currency_symbol = "$";
    file.currency_digits = 2;
    // These fields hold seconds despite their names: 28800 a day and 144000 a week for a 17:00
    // finish.
    file.minutes_per_day = seconds(day);
    file.minutes_per_week = seconds(5 * day);
    file.days_per_month = 20;
    file.default_start_time = seconds(8 * 3600);
    file.default_finish_time = seconds(finishSecond);
    file.calendar_name = "Standard";
    auto calendar = std::make_shared<mpp::project_calendar>();
    calendar->uid = 1;
    calendar->name = "Standard";
    calendar->is_base_calendar = true;
    calendar->base_calendar_uid = -1;
    for (int weekday = 0; weekday < 7; ++weekday) {
        mpp::calendar_day& week = calendar->week_days[weekday];
        // Weekday 0 is Sunday and 6 Saturday; type 0 is a day off, 1 a working day.
        week.day_type = weekday == 0 || weekday == 6 ? 0 : 1;
        if (week.day_type == 1) {
            week.working_time_count = 2;
            week.working_times[0] = {seconds(8 * 3600), seconds(12 * 3600)};
            week.working_times[1] = {seconds(13 * 3600), seconds(finishSecond)};
        }
    }
    // The key must equal calendar_name above, which names the default calendar.
    file.calendars[calendar->name] = calendar;
}

std::vector<PhasedTask> const& phasedTasks()
{
    static std::vector<PhasedTask> const tasks = {
        {0, "Phased project", true, gr::date(2024, 3, 4), gr::date(2024, 3, 15)},
        {1, "Design phase", true, gr::date(2024, 3, 4), gr::date(2024, 3, 8)},
        {2, "Draw", false, gr::date(2024, 3, 4), gr::date(2024, 3, 5)},
        {3, "Check", false, gr::date(2024, 3, 6), gr::date(2024, 3, 8)},
        {4, "Build phase", true, gr::date(2024, 3, 11), gr::date(2024, 3, 15)},
        {5, "Groundworks", true, gr::date(2024, 3, 11), gr::date(2024, 3, 13)},
        {6, "Dig", false, gr::date(2024, 3, 11), gr::date(2024, 3, 12)},
        {7, "Pour", false, gr::date(2024, 3, 13), gr::date(2024, 3, 13)},
        {8, "Fit out", false, gr::date(2024, 3, 14), gr::date(2024, 3, 15)},
        {9, "Handover", false, gr::date(2024, 3, 15), gr::date(2024, 3, 15)},
    };
    return tasks;
}

mpp::project_file phasedRecord(bool flagged)
{
    mpp::project_file file;
    file.program_name = "Microsoft Project";
    file.version_major = 4;
    file.code_page = "ANSI";
    file.thousands_separator = ",";
    file.decimal_separator = ".";
    file.duration_format = mpp::unit_days;
    file.work_format = mpp::unit_hours;
    file.time_format = true;
    file.date_separator = "/";
    file.time_separator = ":";
    file.am_text = "AM";
    file.pm_text = "PM";
    file.title = "Phased";
    file.start_date = at(gr::date(2024, 3, 4), 8);
    useStandardCalendar(file, 17 * 3600);
    for (int field : {1, 3, 40, 43, 50, 51, 70, 81, 90, 98})
        file.task_fields.set(static_cast<std::size_t>(field));

    std::vector<PhasedTask> const& tasks = phasedTasks();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        PhasedTask const& t = tasks[i];
        Row const& row = kRows[i];
        auto task = std::make_shared<mpp::project_task>();
        task->id = t.id;
        task->uid = uidOf(t.id);
        task->name = t.name;
        task->outline_level = std::to_string(row.level);
        task->summary = flagged && t.summary;
        bool const milestone = row.hours == 0;
        task->milestone = milestone;
        // A milestone has a single moment, the end of its day: Handover starts and finishes on 15
        // March at 17:00.
        task->start = milestone ? at(t.last, 17) : at(t.first, 8);
        task->finish = at(t.last, 17);
        task->early_start = task->start;
        task->early_finish = task->finish;
        // Working time, not the span of the clock: Draw runs over two days but has 16 hours, 57600
        // seconds.
        task->duration = mpp::duration_t{false, row.hours * 3600, false};
        task->remaining_duration = task->duration;
        if (row.predecessor != 0) {
            mpp::task_dep link;
            // Links name UIDs: Build phase follows Design phase, ID 1, through UID 11.
            link.uid = uidOf(row.predecessor);
            link.type = mpp::finish_to_start;
            link.lag_format = mpp::unit_days;
            task->predecessors.push_back(link);
        }
        file.tasks[task->uid] = task;
    }
    return file;
}

std::string phasedXml(bool flagged)
{
    std::ostringstream out;
    mpp::exportProjectXml(out, phasedRecord(flagged));
    return out.str();
}

std::string phasedMpx()
{
    std::ostringstream out;
    mpp::exportProjectMpx(out, phasedRecord(false));
    return out.str();
}

} // namespace exchangetest
