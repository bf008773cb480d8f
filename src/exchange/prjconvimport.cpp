#include "exchange/prjconvimport.h"

#include <algorithm>
#include <set>
#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/calendarhours.h"
#include "exchange/taskcustomfields.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/noticename.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/workingtime.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace qvlimp {

namespace {

wxString text(std::string const& utf8)
{
    return wxString::FromUTF8(utf8);
}

// The midnight of the time's day; today for no time.
pt::ptime dayOrToday(std::int64_t fileTime)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    return time.is_special() ? pt::ptime(schedule::today()) : pt::ptime(time.date());
}

using CalendarsByUid = std::unordered_map<std::int32_t, mpp::project_calendar const*>;

// The working times of the record's weekdays, a day "as the base calendar" taking its base's; none when no
// working day gives times, so that the file's own length of day holds.
boost::optional<std::array<qvlexch::DayTimes, 7>> recordDays(mpp::project_calendar const& record,
                                                             CalendarsByUid const& byUid)
{
    constexpr std::int64_t kDay = 24 * 3600;
    std::array<qvlexch::DayTimes, 7> days;
    bool given = false;
    auto const parent = byUid.find(record.base_calendar_uid);
    for (std::size_t weekday = 0; weekday < 7; ++weekday) {
        mpp::calendar_day const* day = &record.week_days[weekday];
        if (day->day_type == 2 && parent != byUid.end() && parent->second != &record)
            day = &parent->second->week_days[weekday];
        if (day->day_type == 0)
            continue;
        int const count = std::min<int>(day->working_time_count, 5);
        for (int i = 0; i < count; ++i) {
            std::int64_t const from = day->working_times[i].from_time.seconds;
            std::int64_t to = day->working_times[i].to_time.seconds;
            // A period that runs to midnight ends at 0 in the files: from 00:00 to 00:00 is the whole day.
            if (to == 0)
                to = kDay;
            if (from < 0 || to > kDay || to <= from)
                continue;
            days[weekday].emplace_back(from, to);
            given = true;
        }
        std::sort(days[weekday].begin(), days[weekday].end());
    }
    if (!given)
        return boost::none;
    return days;
}

} // namespace

PrjconvConverters::PrjconvConverters(PrjconvImportOptions* options, ProjectManager* manager)
    : m_options(options), m_manager(manager)
{
}

PrjconvConverters::~PrjconvConverters() = default;

bool PrjconvConverters::isSet(ImExOption option) const
{
    // The map's own lookup: an option asked for is entered as off, so the map shows what was consulted.
    return m_options && m_options->options[option];
}

bool PrjconvConverters::isXml() const
{
    return m_options && m_options->format() == IMPORT_MSXML;
}

Storepoint* PrjconvConverters::storepoint() const
{
    auto const active = layout();
    return active ? active->SP() : nullptr;
}

std::shared_ptr<LayoutData> PrjconvConverters::layout() const
{
    return m_manager ? m_manager->getActiveLayout() : nullptr;
}

// ---- The pass

PrjconvImportHelper::PrjconvImportHelper(ProjectManager* manager, PrjconvImportOptions* options)
    : PrjconvConverters(options, manager)
{
}

PrjconvImportHelper::~PrjconvImportHelper() = default;

void PrjconvImportHelper::advance(unsigned by, wxString const& message)
{
    m_position += by;
    // A new message always shows; the bar alone moves a thousandth of its length at a time, so that a
    // large file does not spend its time redrawing it.
    if (m_progress && (!message.empty() || m_position >= m_shown + m_step)) {
        m_progress->update(static_cast<int>(m_position), message);
        m_shown = m_position;
    }
}

bool PrjconvImportHelper::importProjectFile()
{
    if (!m_file || !storepoint())
        return false;
    mpp::project_file const& file = *m_file;
    auto const fields = static_cast<unsigned>(file.extra_task_field_names.size());
    auto const calendars = static_cast<unsigned>(file.calendars.size());
    auto const tasks = static_cast<unsigned>(file.tasks.size());
    unsigned const maximum = fields + calendars + 13 * tasks + 25;
    m_position = 0;
    m_shown = 0;
    m_step = std::max(1u, maximum / 1000);
    m_notices = qvlexch::ImportNotices();
    m_progress = exchangeUi().beginProgress("Importing...", "Beginning import", static_cast<int>(maximum));
    advance(0, "File Information");
    advance(5, "Project Defaults");
    importProjectFile_DefaultsInfo();
    advance(5, "Currency Information");
    importProjectFile_CurrencyInfo();
    advance(5, "Date/Time Information");
    advance(5, "Project Information");
    importProjectFile_ProjectInfo();
    advance(5);
    advance(0, "Task Fields");
    advance(fields);
    advance(0, "Project Calendars");
    unsigned const calendarsStart = m_position;
    bool const calendarsDone = importProjectFile_Calendars();
    m_position = calendarsStart + calendars;
    advance(0, wxString());
    advance(0, "Tasks");
    bool const tasksDone = importProjectFile_Tasks();
    advance(0, "Task Relationships");
    importProjectFile_Predecessors();
    countShortLengthsInWorkingTime();
    keepElapsedLengths();
    noteUnheldElapsedStarts();
    noteElapsedLags();
    noteLeftOut();
    noteReading();
    m_position = maximum;
    advance(0, "Importing complete");
    m_progress.reset();
    return calendarsDone && tasksDone;
}

bool PrjconvImportHelper::importProjectFile_DefaultsInfo()
{
    if (isSet(IMEX_WORK_UNIT))
        m_manager->setBaseUnits(schedule::Days);
    if (isXml())
        m_manager->m_newTasksStartToday = m_file->new_task_start_date ? 1 : 0;
    return true;
}

bool PrjconvImportHelper::importProjectFile_CurrencyInfo()
{
    auto const active = layout();
    if (!active)
        return false;
    active->currencySymbol = text(m_file->currency_symbol);
    active->currencySymbolPosition = m_file->currency_symbol_position;
    active->currencyDigits = m_file->currency_digits;
    active->currencyThousandsSeparator = text(m_file->thousands_separator);
    active->currencyDecimalSeparator = text(m_file->decimal_separator);
    return true;
}

bool PrjconvImportHelper::importProjectFile_ProjectInfo()
{
    mpp::project_file const& file = *m_file;
    ProjectManager& project = *m_manager;
    Storepoint& sp = *storepoint();
    if (isSet(IMEX_PROJECT_NAME))
        project.m_title = text(file.title.empty() ? file.name : file.title);
    if (isSet(IMEX_PROJECT_COMPANY))
        project.m_company = text(file.company);
    if (isSet(IMEX_PROJECT_MANAGER))
        project.m_manager = text(file.manager);
    if (isSet(IMEX_PROJECT_COMMENTS))
        project.m_comments = text(file.comments);
    isSet(IMEX_PROJECT_CALENDAR_NAME);
    if (isSet(IMEX_PROJECT_START))
        sp.setProjectStart(dayOrToday(file.start_date));
    // An MPX file of ours keeps the data date in the header's Current Date, MPX having no status date; other
    // programs write the day the file was made there, which says nothing of the progress it shows.
    std::int64_t const status = isXml()                                      ? file.status_date
                                : file.program_name == qvlexch::kProgramName ? file.current_date
                                                                             : 0;
    std::int64_t const dataDate = isSet(IMEX_PROJECT_STATUS_DATE) && status != 0 ? status : file.start_date;
    sp.setDataDate(dayOrToday(dataDate));
    sp.setProposedDataDate(sp.dataDate());
    if (isSet(IMEX_PROJECT_SUBJECT))
        project.m_subject = text(file.subject);
    if (isSet(IMEX_PROJECT_AUTHOR))
        project.m_author = text(file.author);
    if (isXml() && isSet(IMEX_PROJECT_CATEGORY))
        project.m_category = text(file.category);
    if (isSet(IMEX_PROJECT_KEYWORDS))
        project.m_keywords = text(file.keywords);
    if (isXml() && isSet(IMEX_PROJECT_REVISION))
        project.m_revision = file.revision;
    if (isXml() && isSet(IMEX_PROJECT_CREATION_DATE))
        project.m_creationTime = qvlexch::modelTime(file.creation_date);
    return true;
}

bool PrjconvImportHelper::importProjectFile_Calendars()
{
    mpp::project_file const& file = *m_file;
    m_calendarWorking.clear();
    m_clockCalendars.clear();
    m_working = qvlexch::WorkingTime::of(file.minutes_per_day.seconds, file.minutes_per_week.seconds,
                                         file.days_per_month);
    std::int64_t const defaultStart = file.default_start_time.seconds;
    std::int64_t const defaultFinish = file.default_finish_time.seconds;
    if (defaultStart >= 0 && defaultStart < defaultFinish && defaultFinish <= 24 * 3600) {
        m_working.dayStart = defaultStart;
        m_working.dayFinish = defaultFinish;
    }
    if (file.minutes_per_day.seconds < 60)
        LOG(WARNING) << "MS Project import: the file gives no length of a working day; days of 8 hours are "
                        "taken";
    ActivityManager& manager = *storepoint()->activityManager();
    std::string base = file.calendar_name;
    std::string marked;
    // Day types of calendars by unique ID, for calendars whose days follow their base calendar.
    CalendarsByUid byUid;
    for (auto const& entry : file.calendars) {
        if (entry.second)
            byUid[entry.second->uid] = entry.second.get();
    }
    if (isSet(IMEX_CALENDARS)) {
        for (auto const& entry : file.calendars) {
            if (!entry.second)
                continue;
            mpp::project_calendar const& record = *entry.second;
            wxString const name = text(record.name);
            std::vector<wxString> const& chosen = m_options->calendars;
            if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), name) == chosen.end())
                continue;
            auto calendar = manager.lookupCalendar(record.name);
            if (!calendar) {
                calendar = std::make_shared<schedule::Calendar>(record.name);
                manager.addCalendar(calendar);
            }
            if (marked.empty() && record.is_base_calendar)
                marked = record.name;
            auto const parent = byUid.find(record.base_calendar_uid);
            for (int weekday = 0; weekday < 7; ++weekday) {
                std::int32_t type = record.week_days[weekday].day_type;
                // A day "as the base calendar" takes the base calendar's day.
                if (type == 2 && parent != byUid.end() && parent->second != &record)
                    type = parent->second->week_days[weekday].day_type;
                if (type == 0)
                    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(
                        gr::greg_weekday(static_cast<unsigned short>(weekday))));
            }
            // Hours within the day the calendar works, unless they are the standard day. Its tasks' lengths
            // are hours of work on it, as the program that wrote them counts them: their days are its days.
            if (auto const days = recordDays(record, byUid)) {
                bool const timed = qvlexch::keepWorkingTimes(*calendar, *days);
                m_calendarWorking[record.uid] = calendarDay(*days);
                // Days that work around the clock need no working times: an hour on them is an hour of it.
                if (!timed && m_calendarWorking[record.uid].secondsPerDay == 24 * 3600)
                    m_clockCalendars.insert(calendar);
            }
            for (auto const& exception : record.exceptions) {
                if (!exception || exception->day.working_time_count != 0 || exception->day.day_type != 0)
                    continue;
                pt::ptime const from = qvlexch::modelTime(exception->from_date);
                pt::ptime const to = qvlexch::modelTime(exception->to_date);
                if (from.is_special())
                    continue;
                gr::date const first = from.date();
                // An exception that ends before it starts (or has no end) holds its first day alone.
                gr::date const last = to.is_special() || to.date() < first ? first : to.date();
                auto const days = static_cast<unsigned>((last - first).days() + 1);
                calendar->addNonWork(
                    std::make_shared<schedule::Daily>(first, schedule::pos_infin_date, 1, days));
            }
            // A calendar without a working day could never finish a task: it is not taken, and its tasks
            // work on the default calendar.
            if (!has_working_time(*calendar, pt::ptime())) {
                LOG(WARNING) << "MS Project import: calendar '" << record.name
                             << "' has no working day; left out";
                m_notices.add("Calendars left out (no working day; their tasks work on the default calendar)",
                              record.name);
                manager.removeCalendar(calendar);
            }
            advance(1, "Project Calendars");
        }
    }
    // The default calendar: the one the user chose, the file's, the one it marks as base; never none while
    // the storepoint has a calendar.
    std::string const wanted = !m_options->baseCalendarOverride.empty()
                                   ? m_options->baseCalendarOverride.utf8_string()
                                   : (base.empty() ? marked : base);
    auto chosenDefault = manager.lookupCalendar(wanted);
    if (!chosenDefault && !marked.empty())
        chosenDefault = manager.lookupCalendar(marked);
    if (manager.getCalendars().empty()) {
        for (auto const& calendar : ActivityManager::standardCalendars())
            manager.addCalendar(calendar);
    }
    if (!chosenDefault) {
        if (!wanted.empty())
            LOG(WARNING) << "MS Project import: no calendar named '" << wanted
                         << "'; the first calendar becomes the default";
        chosenDefault = manager.getCalendars().front();
    }
    manager.setDefaultCalendar(chosenDefault);
    useWorkingDayOf(chosenDefault->name(), byUid);
    return true;
}

void PrjconvImportHelper::noteLeftOut()
{
    mpp::project_file const& file = *m_file;
    // The import brings no resources: the user learns how many the file held, and their names. Microsoft
    // Project writes a nameless resource 0 into every XML file, which is no resource of the project.
    std::set<std::int32_t> resources;
    for (auto const& entry : file.resources) {
        mpp::project_resource const* const resource = entry.second.get();
        if (resource == nullptr || (resource->uid == 0 && resource->name.empty()))
            continue;
        resources.insert(resource->uid);
        m_notices.add(qvlexch::leftOutNotice("Resources", "the import brings no resources"),
                      resource->name.empty() ? std::string() : "'" + resource->name + "'");
    }
    for (auto const& entry : file.tasks) {
        if (!entry.second)
            continue;
        for (auto const& assignment : entry.second->assignments) {
            if (assignment.second && resources.count(assignment.second->resource_uid) != 0)
                m_notices.add(
                    qvlexch::leftOutNotice("Resource assignments", "the import brings no resources"));
        }
    }
    // The text fields of the tasks become codes; every other custom field that holds a value stays behind.
    std::string const fieldsLeftOut = qvlexch::leftOutNotice(
        "Custom task fields", "the import brings text fields alone, as activity codes");
    for (auto const& entry : file.tasks) {
        if (!entry.second || m_taskNumbers.count(entry.second->uid) == 0)
            continue;
        for (TaskFieldValue const& field : taskFieldValues(file, *entry.second))
            if (textFieldNumber(field.field) == 0)
                m_notices.addTallied(fieldsLeftOut, field.shown);
    }
    std::unordered_map<std::int32_t, std::int32_t> const uids =
        file.short_records.empty() ? std::unordered_map<std::int32_t, std::int32_t>() : taskUidsById();
    for (mpp::short_record const& record : file.short_records) {
        std::string const line = "line " + std::to_string(record.line);
        auto const uid = record.type == 50 ? uids.end() : uids.find(record.id);
        m_notices.addWhole("Records cut short, imported with only the fields they give",
                           (uid != uids.end() ? taskItem(uid->second, line)
                                              : std::string(record.type == 50 ? "resource " : "task ") +
                                                    std::to_string(record.id) + " (" + line + ")") +
                               ": " + std::to_string(record.fields) + " of " +
                               std::to_string(record.columns) + " fields");
    }
    if (file.cut_off_line != 0)
        m_notices.add(qvlexch::cutShortNotice("The file ends inside the record on line " +
                                              std::to_string(file.cut_off_line) +
                                              ", without the line end that closes every record"));
}

std::unordered_map<std::int32_t, std::int32_t> PrjconvConverters::taskUidsById() const
{
    // The records name their tasks by ID; the activities were made by unique ID.
    std::unordered_map<std::int32_t, std::int32_t> uids;
    for (auto const& entry : m_file->tasks) {
        if (entry.second)
            uids.emplace(entry.second->id, entry.second->uid);
    }
    return uids;
}

void PrjconvImportHelper::noteReading()
{
    mpp::project_file const& file = *m_file;
    if (file.unlikely_texts.empty() && file.passed_records.empty())
        return;
    std::unordered_map<std::int32_t, std::int32_t> const uids = taskUidsById();
    auto task = [&](std::int32_t id) {
        auto const uid = uids.find(id);
        return uid != uids.end() ? taskItem(uid->second) : "task " + std::to_string(id);
    };
    for (mpp::unlikely_text const& text : file.unlikely_texts) {
        std::string const where = text.type >= 70 && text.type <= 79 && text.id != 0
                                      ? task(text.id)
                                      : "line " + std::to_string(text.line);
        m_notices.addWhole(qvlexch::otherCodePageNotice(),
                           where + " '" + qvlexch::noticeName(text.text) + "'");
    }
    for (mpp::passed_record const& record : file.passed_records) {
        if (record.type == 72)
            m_notices.addWhole(
                "Recurring-task definitions left out (their occurrences come in as tasks of their "
                "own, without the pattern that repeats them)",
                task(record.id));
    }
}

void PrjconvImportHelper::useWorkingDayOf(std::string const& calendarName, CalendarsByUid const& byUid)
{
    // The tasks that name no calendar of their own work on the default one: their lengths are hours of work
    // on it, so that a file of 480-minute days whose calendar works ten hours a day finishes 40 hours in four
    // of them, as the program that wrote it does.
    auto const record = m_file->calendars.find(calendarName);
    if (record == m_file->calendars.end() || !record->second)
        return;
    auto const days = recordDays(*record->second, byUid);
    if (!days)
        return;
    qvlexch::WorkingTime const own = calendarDay(*days);
    if (own.secondsPerDay != m_working.secondsPerDay)
        LOG(INFO) << "MS Project import: calendar '" << calendarName << "' works " << own.secondsPerDay / 60
                  << " minutes a day, the file counts days of " << m_working.secondsPerDay / 60
                  << "; lengths are counted in hours of work on the calendar";
    m_working = own;
}

qvlexch::WorkingTime PrjconvImportHelper::calendarDay(std::array<qvlexch::DayTimes, 7> const& days) const
{
    qvlexch::WorkingTime day = qvlexch::weekWorkingTime(days);
    day.daysPerMonth = m_working.daysPerMonth;
    return day;
}

} // namespace qvlimp
