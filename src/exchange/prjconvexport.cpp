/*
 * Fills the project record from which an MPX or Microsoft Project XML file is made: header,
 * working times, currency, project details, calendars and tasks. Building the helper numbers the
 * activities in outline order; the caller then hands over a record and calls exportProjectFile,
 * which runs the steps in a fixed order. The order matters, since the defaults step works out the
 * working time and the clock calendars that the calendar step reads. If no calendar goes out, the
 * export fails and the record is dropped.
 */
#include "exchange/prjconvexport.h"

#include <algorithm>
#include <iterator>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/activityorder.h"
#include "exchange/calendardays.h"
#include "exchange/calendarhours.h"
#include "exchange/hammockoutline.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace qvlexp {

namespace {

std::string utf8(wxString const& text)
{
    return text.utf8_string();
}

mpp::duration_t seconds(std::int64_t value)
{
    return mpp::duration_t{false, value, false};
}

// The task fields an MPX file lists: those the import reads back, the budget among them. The actual duration
// goes with the remaining one: without it a task under way would come back with no work done.
int const kMpxTaskFields[] = {1,  2,  3,  30, 32, 33, 35, 40, 42, 43, 44, 52, 53, 54, 55,
                              56, 57, 58, 59, 68, 70, 80, 81, 90, 91, 93, 94, 95, 99};
int const kMpxResourceFields[] = {1,  2,  3,  4,  10, 11, 20, 21, 22, 23, 24, 25, 26, 30,
                                  31, 32, 33, 34, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};

// How far past the schedule's last day a calendar's holidays are written, so that a program that moves the
// work later still meets them.
gr::days const kHolidayMargin(366);

// A weekday of a calendar record: working with its times, or not working.
void weekday(mpp::calendar_day& day, qvlexch::DayTimes const& times)
{
    // Starts from an empty day, so that no period of an earlier use stays behind the new ones.
    day = mpp::calendar_day();
    day.day_type = times.empty() ? 0 : 1;
    // The record has a fixed number of slots: periods beyond them are left out instead of being
    // written past the array's end.
    std::size_t const count = std::min<std::size_t>(times.size(), std::size(day.working_times));
    day.working_time_count = static_cast<std::int16_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        day.working_times[i] = {seconds(times[i].first), seconds(times[i].second)};
}

// The day whose week a calendar's hours are measured from.
gr::date measuredFrom(Storepoint const& sp)
{
    pt::ptime const start = sp.getProjectStart();
    // A start that is not a date-time has no day to take, so the answer is an explicit not-a-date.
    return start.is_special() ? gr::date(gr::not_a_date_time) : start.date();
}

// Runs of consecutive holidays as non-working exceptions, each from the first day's midnight to the last
// day's final minute.
void addExceptions(mpp::project_calendar& record, std::vector<gr::date> const& days)
{
    // Needs the days in ascending order without duplicates, as a run goes on only while the next
    // entry is exactly one day later. 1, 2, 3 and 5 May give two exceptions: 1 May 00:00 to 3 May
    // 23:59, and 5 May 00:00 to 23:59. The loop has no step of its own, because the index jumps
    // past each run at the end of the body.
    for (std::size_t i = 0; i < days.size();) {
        std::size_t last = i;
        while (last + 1 < days.size() && days[last + 1] == days[last] + gr::days(1))
            ++last;
        auto exception = std::make_shared<mpp::calendar_exclusion>();
        exception->from_date = qvlexch::fileTime(pt::ptime(days[i]));
        exception->to_date = qvlexch::fileTime(pt::ptime(days[last], pt::hours(23) + pt::minutes(59)));
        exception->day.day_type = 0;
        exception->day.working_time_count = 0;
        record.exceptions.push_back(exception);
        i = last + 1;
    }
}

} // namespace

PrjconvConverters::PrjconvConverters(PrjconvExportOptions* options) : m_options(options) {}

bool PrjconvConverters::isSet(ImExOption option) const
{
    // Without an option set, each option counts as off.
    return m_options && isImExOptionSet(m_options->options, option);
}

bool PrjconvConverters::isXml() const
{
    // Without an option set this answers false, so the code takes the MPX branches.
    return m_options && m_options->format() == EXPORT_MSXML;
}

// Gives the record a full set of presets. The export steps later overwrite the working times and
// the currency, and those project details whose options are set; whatever they leave alone goes
// out as it stands here.
void PrjconvConverters::defaultPrjconvProject(mpp::project_file& file) const
{
    file.program_name = qvlexch::kProgramName;
    file.version_major = 4;
    file.version_minor = 0;
    file.code_page = "ANSI";
    file.currency_symbol = "$";
    file.currency_symbol_position = mpp::symbol_before;
    file.currency_digits = 2;
    file.thousands_separator = ",";
    file.decimal_separator = ".";
    file.duration_format = mpp::unit_days;
    file.work_format = mpp::unit_days;
    // These fields take seconds despite their names: 28800 is a day of 8 hours and 144000 a week
    // of five such days. They match the defaults of WorkingTime.
    file.minutes_per_day = seconds(28800);
    file.minutes_per_week = seconds(144000);
    file.days_per_month = 20;
    file.default_standard_rate = mpp::pay_rate{0, mpp::per_hour};
    file.default_overtime_rate = mpp::pay_rate{0, mpp::per_hour};
    file.default_task_type = mpp::fixed_duration;
    file.default_fixed_cost_accrual = mpp::accrue_prorated;
    file.baseline_for_earned_value = 0;
    file.critical_slack_limit = 0;
    file.task_updates_resource = file.splits_in_progress_tasks = file.honor_constraints = true;
    file.auto_add_new_resources_and_tasks = file.autolink = true;
    file.new_tasks_effort_driven = file.new_tasks_estimated = true;
    file.inserted_projects_like_summary = file.default_task_ev_method = file.earned_value_method = false;
    file.editable_actual_costs = file.move_completed_ends_back = file.move_completed_ends_forward = false;
    file.move_remaining_starts_back = file.move_remaining_starts_forward = false;
    file.multiple_critical_paths = file.new_task_start_date = false;
    file.spread_actual_cost = file.spread_percent_complete = false;
    file.date_order = 0;
    file.time_format = true;
    file.week_start_day = 0;
    file.fy_start_date = 1;
    file.fiscal_year_start = false;
    // Seconds from midnight: 28800 is 08:00 and 61200 is 17:00.
    file.default_start_time = seconds(28800);
    file.default_finish_time = seconds(61200);
    file.date_separator = "/";
    file.time_separator = ":";
    file.am_text = "AM";
    file.pm_text = "PM";
    file.date_format = 0;
    file.bar_text_date_format = 0;
    file.schedule_from_finish = false;
    // Zero stands for "no date", the same value fileTime gives for a time that is not set.
    file.current_date = file.start_date = file.finish_date = file.status_date = file.creation_date = 0;
    file.revision = 0;
    file.microsoft_project_server_url = false;
    // The numbers are positions in the field set; a field added to the list above is switched on
    // here without further code.
    for (int field : kMpxTaskFields)
        file.task_fields.set(static_cast<std::size_t>(field));
    for (int field : kMpxResourceFields)
        file.resource_fields.set(static_cast<std::size_t>(field));
}

mpp::duration_unit PrjconvConverters::convertBaseUnit(schedule::BaseUnit unit)
{
    switch (unit) {
    case schedule::Minutes:
        return mpp::unit_minutes;
    case schedule::Hours:
        return mpp::unit_hours;
    case schedule::Days:
        return mpp::unit_days;
    case schedule::Weeks:
        return mpp::unit_weeks;
    // Seconds, months and years are not mapped and come out as the null unit, so a caller must be
    // ready for it.
    default:
        return mpp::unit_null;
    }
}

// ---- The helper

PrjconvExportHelper::PrjconvExportHelper(ProjectManager const* manager, PrjconvExportOptions* options)
    : PrjconvConverters(options), m_manager(manager)
{
    // The numbers are taken from the layout active at construction. Activities added or reordered
    // later are not reflected until the maps are generated again.
    generateIdMap();
}

PrjconvExportHelper::~PrjconvExportHelper() = default;

// Looked up anew on each call, and null without a manager, an active layout or its storepoint.
// exportProjectFile tests it once up front, and the steps rely on that when they dereference it.
Storepoint* PrjconvExportHelper::storepoint() const
{
    auto const layout = m_manager ? m_manager->getActiveLayout() : nullptr;
    return layout ? layout->SP() : nullptr;
}

void PrjconvExportHelper::generateIdMap()
{
    // Cleared before the storepoint is looked up, so that a project without one leaves empty maps
    // rather than old numbers.
    m_uniqueIds.clear();
    m_ids.clear();
    m_outline.clear();
    m_flattenedHammocks = 0;
    Storepoint const* const sp = storepoint();
    if (!sp)
        return;
    // The tasks are numbered in outline order, which the file's IDs give: each summary task right before the
    // tasks it spans.
    qvlexch::HammockOutline const outline(*sp->activityManager(),
                                          qvlexch::activitiesInIdOrder(*sp->activityManager()));
    m_flattenedHammocks = outline.flattened();
    // Filled in key order at once: inserting one by one into the sorted maps would move them every time.
    std::vector<std::pair<wxString, int>> numbers;
    std::vector<std::pair<wxString, OutlinePlace>> places;
    numbers.reserve(outline.places().size());
    places.reserve(outline.places().size());
    int number = 0;
    for (qvlexch::HammockOutline::Place const& place : outline.places()) {
        // Numbers start at 1 and are given before the sorting below, so each stays with its
        // activity: a summary S followed by B and A gets S=1, B=2, A=3, stored as A=3, B=2, S=1.
        numbers.emplace_back(place.id, ++number);
        places.emplace_back(place.id, OutlinePlace{place.level, place.summary, place.number});
    }
    std::sort(numbers.begin(), numbers.end());
    // Compares the ids alone, so that OutlinePlace needs no ordering of its own.
    std::sort(places.begin(), places.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    // The tag promises the container sorted keys without duplicates, and it does not sort them
    // itself. The two sorts above must therefore stay, and each activity may appear in the outline
    // only once.
    m_uniqueIds.insert(boost::container::ordered_unique_range, numbers.begin(), numbers.end());
    // Both maps get the same numbers, so a task's unique ID equals its ID here.
    m_ids.insert(boost::container::ordered_unique_range, numbers.begin(), numbers.end());
    m_outline.insert(boost::container::ordered_unique_range, places.begin(), places.end());
}

void PrjconvExportHelper::setProjectFile(std::unique_ptr<mpp::project_file> file)
{
    // Takes ownership and replaces any record still held.
    m_file = std::move(file);
}

bool PrjconvExportHelper::exportProjectFile()
{
    if (!m_file || !storepoint()) {
        m_success = false;
        return false;
    }
    exportProjectFile_FileInfo();
    exportProjectFile_DefaultsInfo();
    exportProjectFile_CurrencyInfo();
    exportProjectFile_ProjectInfo();
    // Only this step's answer decides the outcome; the results of the others are not looked at. It
    // comes before the tasks because it records each calendar's own working time.
    bool const calendars = exportProjectFile_Calendars();
    exportProjectFile_Tasks();
    m_success = calendars;
    // An incomplete record is released so that nothing can be written from it. Another attempt
    // needs a new one through setProjectFile.
    if (!calendars)
        m_file.reset();
    return calendars;
}

bool PrjconvExportHelper::exportProjectFile_FileInfo()
{
    // Replaces the "ANSI" that defaultPrjconvProject puts there.
    m_file->code_page = "1252";
    return true;
}

bool PrjconvExportHelper::exportProjectFile_DefaultsInfo()
{
    if (isSet(IMEX_WORK_UNIT))
        m_file->work_format = convertBaseUnit(m_manager->baseUnit());
    if (isXml())
        m_file->new_task_start_date = m_manager->m_newTasksStartToday != 0;
    // Durations are counted in the working day and week of the default calendar; a calendar of whole days
    // keeps the day of 8 hours, or of 24 where it works around the clock.
    ActivityManager const& manager = *storepoint()->activityManager();
    // Worked out before the default calendar is measured, which already asks for it, and kept for
    // the calendar step.
    m_clockCalendars = qvlexch::ClockCalendars(manager);
    // Reset first, so that without a default calendar the standard 8-hour day and 40-hour week
    // apply instead of values from an earlier export.
    m_working = qvlexch::WorkingTime();
    if (auto const calendar = manager.getDefaultCalendar())
        m_working = qvlexch::calendarWeek(*calendar, measuredFrom(*storepoint()), 5,
                                          m_clockCalendars.contains(calendar.get()))
                        .working;
    // All four come from the same working time as m_working, so that the header agrees with
    // lengths counted by it.
    m_file->minutes_per_day = seconds(m_working.secondsPerDay);
    m_file->minutes_per_week = seconds(m_working.secondsPerWeek);
    m_file->default_start_time = seconds(m_working.dayStart);
    m_file->default_finish_time = seconds(m_working.dayFinish);
    return true;
}

bool PrjconvExportHelper::exportProjectFile_CurrencyInfo()
{
    // The currency belongs to the active layout, not to the project, so another layout can give
    // another symbol or number of digits.
    auto const layout = m_manager->getActiveLayout();
    if (!layout)
        return false;
    m_file->currency_symbol = utf8(layout->currencySymbol);
    m_file->currency_symbol_position = layout->currencySymbolPosition;
    m_file->currency_digits = layout->currencyDigits;
    m_file->thousands_separator = utf8(layout->currencyThousandsSeparator);
    m_file->decimal_separator = utf8(layout->currencyDecimalSeparator);
    return true;
}

bool PrjconvExportHelper::exportProjectFile_ProjectInfo()
{
    ProjectManager const& project = *m_manager;
    Storepoint const& sp = *storepoint();
    mpp::project_file& file = *m_file;
    // From here on a field is written only when its option is set; otherwise the record keeps the
    // value it came with. Category, revision and creation date are also tied to the XML format.
    if (isSet(IMEX_PROJECT_NAME))
        file.title = utf8(project.m_title);
    if (isSet(IMEX_PROJECT_COMPANY))
        file.company = utf8(project.m_company);
    if (isSet(IMEX_PROJECT_MANAGER))
        file.manager = utf8(project.m_manager);
    if (isSet(IMEX_PROJECT_COMMENTS))
        file.comments = utf8(project.m_comments);
    // The same option marks the base calendar in exportProjectFile_Calendars, so the name here and
    // the flag there stay in step.
    if (isSet(IMEX_PROJECT_CALENDAR_NAME))
        file.calendar_name = utf8(m_options->baseCalendar);
    if (isSet(IMEX_PROJECT_START))
        file.start_date = qvlexch::fileTime(sp.getProjectStart());
    if (isSet(IMEX_PROJECT_SUBJECT))
        file.subject = utf8(project.m_subject);
    if (isSet(IMEX_PROJECT_AUTHOR))
        file.author = utf8(project.m_author);
    if (isXml() && isSet(IMEX_PROJECT_CATEGORY))
        file.category = utf8(project.m_category);
    if (isSet(IMEX_PROJECT_KEYWORDS))
        file.keywords = utf8(project.m_keywords);
    if (isXml() && isSet(IMEX_PROJECT_REVISION))
        file.revision = project.m_revision;
    if (isSet(IMEX_PROJECT_STATUS_DATE)) {
        // MPX's header has no status date: its Current Date, against which Microsoft Project measures
        // progress when no status date is set, carries the data date.
        if (isXml())
            file.status_date = qvlexch::fileTime(sp.dataDate());
        else
            file.current_date = qvlexch::fileTime(sp.dataDate());
    }
    if (isXml() && isSet(IMEX_PROJECT_CREATION_DATE))
        file.creation_date = qvlexch::fileTime(project.m_creationTime);
    return true;
}

bool PrjconvExportHelper::exportProjectFile_Calendars()
{
    // Leaving out the calendars fails the whole export, as exportProjectFile takes its result from
    // this answer.
    if (!isSet(IMEX_CALENDARS) || m_options->calendars.empty())
        return false;
    ActivityManager const& manager = *storepoint()->activityManager();
    // The holidays of the schedule's whole span go out as exceptions, and a year beyond it.
    gr::date const first = std::min(manager.getProjectStart(), manager.getEarliestDate()).date();
    gr::date const last = manager.getLatestDate().date();
    // A schedule without dates has a special last day, which is passed on unchanged; the check in
    // the loop then leaves out the holidays. Otherwise 31 December 2024 becomes 1 January 2026.
    gr::date const end = last.is_special() ? last : last + kHolidayMargin;
    int count = 0;
    // Emptied so that no calendar of an earlier export keeps its working time.
    m_calendarWorking.clear();
    for (wxString const& name : m_options->calendars) {
        // Model names are UTF-8 and have to be converted before they are compared. Null entries
        // are passed over, and the first calendar of that name is taken.
        auto const found = std::find_if(
            manager.getCalendars().begin(), manager.getCalendars().end(),
            [&](auto const& calendar) { return calendar && wxString::FromUTF8(calendar->name()) == name; });
        if (found == manager.getCalendars().end()) {
            LOG(WARNING) << "MS Project export: no calendar named '" << utf8(name) << "' to export";
            // One missing name does not stop the export: with two names of which one is found, the
            // count is 1 and the step succeeds.
            continue;
        }
        schedule::Calendar const& calendar = **found;
        auto record = std::make_shared<mpp::project_calendar>();
        // Counted only for calendars that were found, so the uids run from 1 without gaps: if the
        // second of three is missing, the third gets 2.
        record->uid = ++count;
        record->name = calendar.name();
        // No record is marked when the chosen base calendar is not among the exported names.
        record->is_base_calendar = name == m_options->baseCalendar;
        // Each record carries its own week and exceptions, so it refers to no other calendar for
        // them.
        record->base_calendar_uid = -1;
        // Passes the number of periods a record's day can hold, the same limit at which weekday
        // cuts off.
        qvlexch::CalendarWeek const week = qvlexch::calendarWeek(
            calendar, measuredFrom(*storepoint()), std::size(record->week_days[0].working_times),
            m_clockCalendars.contains(&calendar));
        // Copies by position, so both arrays must begin on the same weekday and the record must
        // have a slot for each day of the week.
        for (std::size_t day = 0; day < week.days.size(); ++day)
            weekday(record->week_days[day], week.days[day]);
        if (!first.is_special() && !end.is_special())
            addExceptions(*record, qvlexch::holidays(calendar, first, end));
        // A task on this calendar writes its lengths as hours of work on it, as the import reads them.
        qvlexch::WorkingTime own = week.working;
        // The file has a single days-per-month value for all its calendars, so the project's value
        // replaces the calendar's own. The defaults step must have run by now.
        own.daysPerMonth = m_working.daysPerMonth;
        m_calendarWorking[record->name] = own;
        m_file->calendars[record->name] = record;
    }
    return count > 0;
}

// The default calendar is listed even when its use count is zero, since the project's lengths are
// measured by it. The names keep the manager's order and are converted the same way as in the
// search of the calendar step, so they can be used as its list.
std::vector<wxString> calendarsInUse(ActivityManager const& manager)
{
    std::vector<wxString> names;
    for (auto const& calendar : manager.getCalendars()) {
        if (calendar && (calendar == manager.getDefaultCalendar() || manager.calendarUseCount(calendar) > 0))
            names.push_back(wxString::FromUTF8(calendar->name()));
    }
    return names;
}

} // namespace qvlexp
