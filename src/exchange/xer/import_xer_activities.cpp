#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>
#include <sqlite3.h>

#include "document/projectmanager.h"
#include "exchange/xer/import_xer.h"
#include "exchange/xer/sqlite.h"
#include "exchange/xer/xer.h"
#include "exchange/xer/xerimportsupport.h"
#include "exchangeoptions/elapsedcalendar.h"
#include "exchangeoptions/exchangeui.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activityidorder.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace qvlimp {

namespace pt = boost::posix_time;

namespace {

enum TaskColumn {
    TaskId,
    ProjId,
    WbsId,
    ClndrId,
    CompletePctType,
    TaskType,
    DurationType,
    StatusCode,
    TaskCode,
    TaskName,
    TotalFloat,
    FreeFloat,
    RemainDuration,
    TargetDuration,
    CstrDate,
    ActStart,
    ActEnd,
    LateStart,
    LateEnd,
    EarlyStart,
    EarlyEnd,
    RemainStart,
    RemainEnd,
    CstrType,
    TargetStart,
    TargetEnd,
    PhysPct,
    ColumnCount
};

pt::ptime dayStart(pt::ptime const& t)
{
    return t.is_special() ? t : pt::ptime(t.date());
}

pt::ptime activityDayEnd(pt::ptime const& t)
{
    return t.is_special() ? t : pt::ptime(t.date()) + pt::hours(24);
}

bool isReal(pt::ptime const& t)
{
    return !t.is_special();
}

// A date of the row, or none (with the date error logged) when the text is not one.
boost::optional<pt::ptime> readDate(std::string_view text)
{
    if (text.empty()) {
        return boost::none;
    }
    try {
        return xer::date_from_str(text);
    } catch (std::exception const&) {
        return boost::none;
    }
}

Activity::Type typeOf(std::string_view text)
{
    if (text == "TT_Mile") {
        return Activity::StartMilestone;
    }
    if (text == "TT_FinMile") {
        return Activity::FinishMilestone;
    }
    if (text == "TT_LOE") {
        return Activity::Hammock;
    }
    return Activity::Task;
}

ConstraintType constraintOf(std::string_view text, bool& dated)
{
    static std::pair<char const*, ConstraintType> const table[] = {
        {"CS_MEOB", FinishNoLater}, {"CS_MEOA", FinishNoEarlier}, {"CS_MANDSTART", MustStartOn},
        {"CS_MSO", MustStartOn},    {"CS_MANDFIN", MustFinishOn}, {"CS_MEO", MustFinishOn},
        {"CS_MSOB", StartNoLater},  {"CS_MSOA", StartNoEarlier},
    };
    dated = true;
    for (auto const& entry : table) {
        if (text == entry.first) {
            return entry.second;
        }
    }
    dated = false;
    return text == "CS_ALAP" ? AsLateAsPossible : AsSoonAsPossible;
}

std::string activityText(wxString const& id)
{
    return " (activity '" + id.utf8_string() + "')";
}

bool isFinishConstraint(ConstraintType type)
{
    return type == FinishNoLater || type == FinishNoEarlier || type == MustFinishOn;
}

// The day a constraint stands for. A time its calendar does not work around names a whole day: a finish by
// the time the day's work begins is a finish by the end of the working day before, and a start from the time
// the day's work ends is a start on the next working day. Any other time, and midnight, which says no more
// than the day, keeps the constraint's own day.
pt::ptime constraintDay(ConstraintType type, pt::ptime const& date, XerCalendar const* week,
                        schedule::Calendar const* calendar)
{
    pt::ptime const day = dayStart(date);
    long const minutes = date.time_of_day().total_seconds() / 60;
    if (minutes == 0 || calendar == nullptr) {
        return day;
    }
    boost::optional<std::pair<int, int>> const hours = workingMinutes(week, date.date());
    if (!hours) {
        return day;
    }
    try {
        if (isFinishConstraint(type) && minutes <= hours->first) {
            return dayStart(calendar->virtualSpanToStartDate(day, schedule::BaseSpan(-1, schedule::Days)));
        }
        if (!isFinishConstraint(type) && minutes >= hours->second) {
            return dayStart(calendar->dateToNextWorkableStartDate(day + pt::hours(24), schedule::Days));
        }
    } catch (std::exception const&) {
    }
    return day;
}

// The schedule counts whole days: a start opens its day and a finish closes it. A time at the bound of the
// day's work on the activity's calendar (or midnight, which gives the day alone) says no more than that; any
// other time moves, and the user learns which activities moved and how.
void noteTimesOfDay(qvlexch::ImportNotices& notices, wxString const& id, Activity::Type type,
                    boost::optional<pt::ptime> const& start, boost::optional<pt::ptime> const& finish,
                    XerCalendar const* week)
{
    auto minutesOf = [](pt::ptime const& date) { return date.time_of_day().total_seconds() / 60; };
    auto workDay = [week](pt::ptime const& date) {
        boost::optional<std::pair<int, int>> const hours = workingMinutes(week, date.date());
        return hours ? *hours : std::make_pair(xer::WorkDayStartHour * 60, xer::WorkDayEndHour * 60);
    };
    auto shown = [&id](long minutes) {
        char text[16];
        std::snprintf(text, sizeof text, "%02ld:%02ld", minutes / 60, minutes % 60);
        return id.utf8_string() + " (" + text + ")";
    };
    if (start && isReal(*start) && !Activity::isFinishType(type)) {
        long const minutes = minutesOf(*start);
        if (minutes != 0 && minutes > workDay(*start).first) {
            notices.add("TASK: starts within or after the day's work, moved to the start of their day (the "
                        "schedule counts in whole days)",
                        shown(minutes));
        }
    }
    if (finish && isReal(*finish) && !Activity::isStartType(type)) {
        long const minutes = minutesOf(*finish);
        // A day that works to midnight ends in its last minute, as Primavera (and the export) write it.
        long const dayEnd = std::min<long>(workDay(*finish).second, 24 * 60 - 1);
        if (minutes != 0 && minutes < dayEnd) {
            notices.add("TASK: finishes within or before the day's work, moved to the end of their day (the "
                        "schedule counts in whole days)",
                        shown(minutes));
        }
    }
}

// The schedule counts whole working days: hours that make no whole number of them are rounded to the nearest,
// and the user learns which lengths changed and how. A remaining length equal to the original is told once.
void noteRoundedDurations(qvlexch::ImportNotices& notices, wxString const& id, boost::optional<double> target,
                          boost::optional<double> remaining, double hoursPerDay)
{
    auto rounded = [hoursPerDay](double hours) {
        double const days = hours / hoursPerDay;
        return std::isfinite(days) && std::fabs(days - std::nearbyint(days)) > 1e-6;
    };
    // Numbers as the file writes them, whatever the machine's locale.
    auto number = [](double value) {
        char text[32];
        auto const written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
        return std::string(text, written.ptr);
    };
    auto shown = [&](double hours, char const* what) {
        return number(hours) + " h" + what + " as " +
               number(std::max(0.0, std::trunc(hours / hoursPerDay + 0.5))) + " d";
    };
    std::string changed;
    if (target && rounded(*target))
        changed = shown(*target, "");
    if (remaining && rounded(*remaining) && (!target || *remaining != *target))
        changed += (changed.empty() ? "" : ", ") + shown(*remaining, " remaining");
    if (!changed.empty())
        notices.add("TASK: lengths of hours that make no whole number of working days, rounded to whole days "
                    "(the schedule counts in whole days)",
                    id.utf8_string() + " (" + changed + ")");
}

// Whether an hour of the file is an hour of the calendar: a calendar that keeps no hours of its own (every
// rule takes whole days, so that it counts an hour as an hour of the clock) and whose working day the file
// gives 24 hours.
bool clockHours(schedule::Calendar const& calendar, double hoursPerDay)
{
    return calendar.countsByWholeDays(schedule::Hours) && std::fabs(hoursPerDay - 24.0) < 1e-9;
}

double hoursOf(schedule::BaseUnit unit)
{
    return unit == schedule::Days ? 24.0 : unit == schedule::Hours ? 1.0 : 1.0 / 60.0;
}

// The unit lengths of clock hours are counted in: days where each makes whole days (where `days` allows
// them), else hours where each makes whole hours, else minutes.
schedule::BaseUnit hoursUnit(std::initializer_list<boost::optional<double>> lengths, bool days)
{
    for (schedule::BaseUnit const unit : {schedule::Days, schedule::Hours}) {
        if (unit == schedule::Days && !days)
            continue;
        bool const whole = std::all_of(lengths.begin(), lengths.end(), [unit](boost::optional<double> hours) {
            double const count = hours ? *hours / hoursOf(unit) : 0.0;
            return !std::isfinite(count) || std::fabs(count - std::nearbyint(count)) < 1e-6;
        });
        if (whole)
            return unit;
    }
    return schedule::Minutes;
}

} // namespace

std::string XerImportEngine::taskKey(std::string_view text)
{
    boost::optional<std::uint32_t> const id = xer::parseUnsigned(text);
    return id ? std::to_string(*id) : std::string(text);
}

Activity const* XerImportEngine::taskActivity(std::string_view taskId, bool& known, double& hoursPerDay)
{
    hoursPerDay = 0.0;
    boost::optional<std::uint32_t> const number = xer::parseUnsigned(taskId);
    if (number) {
        auto const found = m_taskActivities.find(*number);
        known = found != m_taskActivities.end();
        if (!known) {
            return nullptr;
        }
        if (found->second.activity) {
            if (!m_rowsJoinedActivities) {
                hoursPerDay = found->second.hoursPerDay;
            }
            return found->second.activity;
        }
    }
    // A row left out of the schedule: a later row may have brought an activity of the same ID.
    auto const entry = m_activityIds.find(number ? std::to_string(*number) : std::string(taskId));
    known = entry != m_activityIds.end();
    ActivityManager& am = manager();
    return known && am.hasActivity(entry->second) ? *am.getActivityPtr(entry->second) : nullptr;
}

double XerImportEngine::dayHours(CalendarPtr const& calendar) const
{
    auto const found = m_calendarDayHours.find(calendar);
    return found != m_calendarDayHours.end() ? found->second : xer::HoursPerWorkDay;
}

bool XerImportEngine::importActivities()
{
    int total = 0;
    {
        xer::Statement count(m_db, "SELECT COUNT(*) FROM TASK;");
        if (!count.ok()) {
            return true;
        }
        count.step();
        total = count.integer(0);
    }
    xer::Statement rows(m_db,
                        "SELECT task_id, proj_id, wbs_id, clndr_id, complete_pct_type, task_type, "
                        "duration_type, status_code, task_code, task_name, total_float_hr_cnt, "
                        "free_float_hr_cnt, remain_drtn_hr_cnt, target_drtn_hr_cnt, cstr_date, "
                        "act_start_date, act_end_date, late_start_date, late_end_date, early_start_date, "
                        "early_end_date, restart_date, reend_date, cstr_type, target_start_date, "
                        "target_end_date, phys_complete_pct FROM TASK;");
    if (!rows.ok()) {
        return true;
    }
    ActivityManager& am = manager();
    Storepoint* const storepoint = m_manager->getActiveLayout()->SP();
    schedule::BaseUnit const unit = m_manager->baseUnit();
    m_taskActivities.reserve(m_taskActivities.size() + static_cast<std::size_t>(std::max(total, 0)));
    am.reserveActivities(am.getActivityCount() + static_cast<std::size_t>(std::max(total, 0)));

    // Several projects in one file: an activity whose code another project's activity has keeps its own row
    // under its project's short name and the code. The main project's activities keep their codes.
    bool const severalProjects = m_projectShortNames.size() > 1;
    std::unordered_set<std::string> mainCodes;
    std::unordered_map<std::string, std::string> codeProjects;
    if (severalProjects) {
        xer::Statement codes(m_db, "SELECT task_code FROM TASK WHERE proj_id = ?1;");
        codes.bindText(1, m_mainProject);
        while (codes.ok() && codes.step() == SQLITE_ROW) {
            mainCodes.emplace(codes.view(0));
        }
    }
    auto projectCode = [&](std::string_view code, std::string_view project) -> std::string {
        std::string const key(code);
        if (!severalProjects || code.empty()) {
            return key;
        }
        auto const owner = codeProjects.find(key);
        bool const taken = owner != codeProjects.end()
                               ? owner->second != project
                               : project != m_mainProject && mainCodes.count(key) != 0;
        if (!taken) {
            codeProjects.emplace(key, std::string(project));
            return key;
        }
        auto const name = m_projectShortNames.find(std::string(project));
        std::string const prefix =
            name != m_projectShortNames.end() ? name->second : "P" + std::string(project);
        std::string renamed = prefix + "-" + key;
        for (int n = 2; am.hasActivity(xer::fromXerText(renamed)) || mainCodes.count(renamed) != 0; ++n) {
            renamed = prefix + "-" + key + "-" + std::to_string(n);
        }
        LOG(INFO) << "XER import: activity '" << key << "' of project '" << prefix << "' is imported as '"
                  << renamed << "': another project's activity has its code";
        m_notices.add("TASK: activities whose code another project's activity has, imported under their "
                      "project's short name",
                      renamed);
        return renamed;
    };

    std::vector<wxString> codeNames;
    for (auto const& code : am.getActivityCodes()) {
        codeNames.push_back(code->getCode());
    }
    // The working week of the default calendar, for rows whose own calendar is not in the file.
    XerCalendar const* defaultWeek = nullptr;
    for (auto const& [clndr, made] : m_calendars) {
        auto const text = m_xerCalendars.find(clndr);
        if (made == am.getDefaultCalendar() && text != m_xerCalendars.end()) {
            defaultWeek = &text->second;
        }
    }
    // Each activity that joined the schedule with its row's project, when several projects hold activities.
    std::vector<std::pair<std::string, CodeAssignmentTable::Slot>> members;

    // The codes this step gives are kept by code and value and assigned in bulk after the last row: each
    // activity's WBS values (by WBS node) and "<none>" for every other code (by code). A row whose ID an
    // earlier row took assigns to that activity one by one, after what is kept, as it did in file order.
    constexpr unsigned kNoNode = ~0u;
    std::vector<std::vector<CodeAssignmentTable::Slot>> noneGroups(codeNames.size());
    std::map<unsigned, std::vector<CodeAssignmentTable::Slot>> wbsGroups;
    auto flushGroups = [&]() {
        for (auto& group : wbsGroups) {
            auto const& codeValue = m_wbsCodes[group.first];
            am.assignCode(group.second, codeValue.first, codeValue.second);
        }
        wbsGroups.clear();
        for (std::size_t c = 0; c < codeNames.size(); ++c) {
            am.assignCode(noneGroups[c], codeNames[c], ActivityCode::s_noneString);
            noneGroups[c].clear();
        }
    };
    auto assigneeOf = [&](Activity const* stored) -> boost::optional<CodeAssignmentTable::Slot> {
        if (codeNames.empty()) {
            return boost::none;
        }
        if (!stored) {
            flushGroups();
            return boost::none;
        }
        return am.codeAssignee(stored->getId());
    };

    // The IDs of tasks without a code, as the storepoint proposes them after the last activity.
    NewActivityIds newIds;
    int shown = 0;
    int done = 0;
    int rc = 0;
    std::vector<unsigned> assigned(codeNames.size());
    std::array<std::string_view, ColumnCount> text;
    auto column = [&text](TaskColumn c) { return text[static_cast<std::size_t>(c)]; };
    // The rest of the row steps, for the row whose columns `text` holds and the activity made for it.
    // Made on the heap, so that the manager takes this very activity; the ID stays readable through `id`
    // once it has.
    auto importRow = [&](std::unique_ptr<Activity> activity) {
        int const i = done++;
        Activity const* const made = activity.get();
        wxString const& id = made->getId();

        // 2. and 3. The calendar and its hours a day.
        CalendarPtr const* calendar = nullptr;
        bool calendarFound = false;
        XerCalendar const* week = defaultWeek;
        if (column(ClndrId).empty()) {
            XER_LOG_WARNING << "XER import: NULL calendar id column" << activityText(id);
        } else if (boost::optional<std::uint32_t> const clndr = xer::parseUnsigned(column(ClndrId))) {
            auto const found = m_calendars.find(*clndr);
            if (found != m_calendars.end()) {
                calendar = &found->second;
                calendarFound = true;
                auto const text = m_xerCalendars.find(*clndr);
                week = text != m_xerCalendars.end() ? &text->second : nullptr;
            }
        }
        if (!calendar || !*calendar) {
            calendar = &am.getDefaultCalendar();
        }
        schedule::Calendar const* const workCalendar = calendar->get();
        double const hoursPerDay = dayHours(*calendar);
        boost::optional<double> const target = xer::parseDecimal(column(TargetDuration));
        boost::optional<double> const remaining = xer::parseDecimal(column(RemainDuration));
        // On a calendar that works around the clock an hour of the file is an hour of the calendar: lengths
        // that make no whole number of its days keep their hours, and on any such calendar but the one of
        // elapsed lengths every length does, so that an export writes the calendar with the hours it works.
        schedule::BaseUnit const lengthUnit =
            unit == schedule::Days && workCalendar && clockHours(*workCalendar, hoursPerDay)
                ? hoursUnit({target, remaining}, qvlexch::elapsedCalendar(*workCalendar))
                : unit;
        bool const wholeDays = lengthUnit == unit;
        if (!wholeDays) {
            activity->setBaseUnit(lengthUnit);
        }
        double const unitHours = wholeDays ? hoursPerDay : hoursOf(lengthUnit);
        // Held within what a span's count can take: a count beyond it is no schedule, and converting it
        // would be undefined.
        auto span = [&](double hours) {
            double const count = std::clamp(std::trunc(hours / unitHours + 0.5), -1e9, 1e9);
            return schedule::BaseSpan(static_cast<std::int32_t>(count), lengthUnit);
        };
        auto duration = [&](double hours) {
            schedule::BaseSpan const counted = span(hours);
            if (counted.count < 0) {
                XER_LOG_WARNING << "XER import: a negative duration is read as 0" << activityText(id);
                return schedule::BaseSpan(0, lengthUnit);
            }
            return counted;
        };
        auto workingUnits = [&](pt::ptime const& from, pt::ptime const& to) {
            return workCalendar ? workCalendar->workingUnitsBetween(from, to, lengthUnit)
                                : schedule::BaseSpan(0, lengthUnit);
        };
        // Whole days open and close their days; lengths of hours keep the file's times.
        auto opening = [wholeDays](pt::ptime const& t) { return wholeDays ? dayStart(t) : t; };
        auto closing = [wholeDays](pt::ptime const& t) { return wholeDays ? activityDayEnd(t) : t; };
        auto missing = [&](char const* what) {
            XER_LOG_WARNING << "XER import: NULL " << what << activityText(id);
        };

        // 4. and 5.
        if (!column(TaskName).empty()) {
            activity->setDescription(xer::fromXerText(column(TaskName)));
        } else {
            missing("task name (description) column");
        }
        if (!column(TaskType).empty()) {
            activity->setType(typeOf(column(TaskType)));
        } else {
            missing("task type column");
        }
        bool const startMilestone = activity->getType() == Activity::StartMilestone;

        // 6. to 11. The dates, each cut to its day where the activity counts whole days.
        boost::optional<pt::ptime> const earlyStart = readDate(column(EarlyStart));
        boost::optional<pt::ptime> const earlyEnd = readDate(column(EarlyEnd));
        if (earlyStart) {
            activity->setEarlyStart(opening(*earlyStart));
        }
        if (earlyEnd && !startMilestone) {
            activity->setEarlyFinish(closing(*earlyEnd));
        }
        boost::optional<pt::ptime> const actualStart = readDate(column(ActStart));
        if (actualStart) {
            activity->setStartActual(opening(*actualStart));
        }
        boost::optional<pt::ptime> actualEnd;
        if (!startMilestone) {
            actualEnd = readDate(column(ActEnd));
            if (actualEnd) {
                activity->setFinishActual(closing(*actualEnd));
            }
        }
        // The file's own start and finish, as the activity's current dates come from them.
        boost::optional<pt::ptime> fileStart;
        boost::optional<pt::ptime> fileFinish;
        if (activity->hasActualStart()) {
            activity->setCurrentStart(activity->getActualStart());
            fileStart = actualStart;
        } else if (isReal(activity->getEarlyStart())) {
            activity->setCurrentStart(activity->getEarlyStart());
            fileStart = earlyStart;
        } else if (boost::optional<pt::ptime> const remainingStart = readDate(column(RemainStart))) {
            activity->setCurrentStart(opening(*remainingStart));
            fileStart = remainingStart;
        } else {
            XER_LOG_WARNING << "XER import: no usable start date" << activityText(id);
        }
        if (activity->hasActualFinish()) {
            activity->setCurrentFinish(activity->getActualFinish());
            fileFinish = actualEnd;
        } else if (isReal(activity->getEarlyFinish())) {
            activity->setCurrentFinish(activity->getEarlyFinish());
            fileFinish = earlyEnd;
        } else if (boost::optional<pt::ptime> const remainingEnd = readDate(column(RemainEnd))) {
            // The remaining work ends with its last day, as the early and actual finishes do: the day's start
            // would show a finish a day early, before the start of work that ends the day it starts.
            activity->setCurrentFinish(startMilestone ? opening(*remainingEnd) : closing(*remainingEnd));
            fileFinish = remainingEnd;
        } else if (!startMilestone) {
            XER_LOG_WARNING << "XER import: no usable finish date" << activityText(id);
        }
        if (wholeDays) {
            noteTimesOfDay(m_notices, id, activity->getType(), fileStart, fileFinish, week);
        }

        // 12. The original duration, from its hours or from the early dates.
        if (target) {
            activity->setOriginalDuration(duration(*target));
        } else {
            if (column(TargetDuration).empty()) {
                missing("target_drtn_hr_cnt (original duration) column");
            }
            if (column(EarlyStart).empty()) {
                missing("early start (for original duration) column");
            } else if (column(EarlyEnd).empty()) {
                missing("early finish (for original duration) column");
            } else if (earlyStart && earlyEnd) {
                try {
                    activity->setOriginalDuration(workingUnits(opening(*earlyStart), closing(*earlyEnd)));
                } catch (std::exception const&) {
                }
            }
        }

        // 13. The duration at completion.
        try {
            activity->setDurationAtCompletion(
                workingUnits(activity->getCurrentStart(), activity->getCurrentFinish()));
        } catch (std::exception const&) {
        }

        // 14. to 17.
        if (remaining) {
            activity->setRemainingDuration(duration(*remaining));
        } else if (column(RemainDuration).empty()) {
            missing("remaining_drtn_hr_cnt (remaining duration) column");
        }
        if (wholeDays) {
            noteRoundedDurations(m_notices, id, target, remaining, hoursPerDay);
        }
        if (boost::optional<double> const percent = xer::parseDecimal(column(PhysPct))) {
            activity->setPhysicalPercentComplete(percent_t(*percent / 100.0));
        } else if (column(PhysPct).empty()) {
            missing("physical percent complete column");
        }
        if (column(LateEnd).empty()) {
            missing("late end date (for total float) column");
        } else if (boost::optional<pt::ptime> const lateEnd = readDate(column(LateEnd))) {
            try {
                activity->setTotalFloat(workingUnits(activity->getCurrentFinish(), closing(*lateEnd)));
            } catch (std::exception const&) {
            }
        }
        if (boost::optional<double> const freeFloat = xer::parseDecimal(column(FreeFloat))) {
            activity->setFreeFloat(span(*freeFloat));
        } else if (column(FreeFloat).empty()) {
            missing("free float hours column");
        }

        // 18. The constraint.
        if (column(CstrType).empty()) {
            missing("constraint type column");
        } else {
            bool dated = false;
            Constraint constraint;
            constraint.type = constraintOf(column(CstrType), dated);
            if (!dated) {
                activity->setConstraint(constraint);
            } else if (boost::optional<pt::ptime> const date = readDate(column(CstrDate))) {
                constraint.date = constraintDay(constraint.type, *date, week, workCalendar);
                activity->setConstraint(constraint);
            } else {
                XER_LOG_WARNING << "XER import: constraint without a readable date left out"
                                << activityText(id);
                m_notices.add("TASK: constraints left out (cstr_date is no date)", id.utf8_string());
            }
        }

        // 19. The WBS decides whether the activity joins the schedule.
        std::string_view const wbsText = column(WbsId);
        boost::optional<std::uint32_t> const wbs = xer::parseUnsigned(wbsText);
        Activity const* stored = nullptr;
        boost::optional<CodeAssignmentTable::Slot> assignee;
        if (!m_hasWbsTable) {
            stored = am.createActivity(activity);
            assignee = assigneeOf(stored);
            for (std::size_t c = 0; c < codeNames.size(); ++c) {
                if (assignee) {
                    noneGroups[c].push_back(*assignee);
                } else {
                    am.assignCode(id, codeNames[c], ActivityCode::s_noneString);
                }
            }
        } else if (wbsText.empty()) {
            missing("wbs id column");
            m_notices.add("TASK: activities left out (no wbs_id)", id.utf8_string());
        } else if (!wbs) {
            m_notices.add("TASK: activities left out (wbs_id is not a number)", id.utf8_string());
        } else if (m_wbsAncestors.count(*wbs) == 0) {
            XER_LOG_WARNING << "XER import: could not look up WBS parents" << activityText(id);
            m_notices.add("TASK: activities left out (their wbs_id names no WBS node of the file)",
                          id.utf8_string());
        } else if (m_wbsCodes.count(*wbs) == 0) {
            XER_LOG_WARNING << "XER import: could not look up WBS code and value" << activityText(id);
            m_notices.add("TASK: activities left out (their wbs_id names no WBS node of the file)",
                          id.utf8_string());
        } else {
            stored = am.createActivity(activity);
            assignee = assigneeOf(stored);
            // The node's value of each code, the last one given winning as it would one by one.
            std::fill(assigned.begin(), assigned.end(), kNoNode);
            auto assign = [&](unsigned node) {
                auto const found = m_wbsCodes.find(node);
                if (found == m_wbsCodes.end()) {
                    return;
                }
                auto const c = std::find(codeNames.begin(), codeNames.end(), found->second.first);
                if (!assignee || c == codeNames.end()) {
                    am.assignCode(id, found->second.first, found->second.second);
                }
                if (c != codeNames.end()) {
                    assigned[static_cast<std::size_t>(c - codeNames.begin())] = node;
                }
            };
            assign(*wbs);
            for (unsigned ancestor : m_wbsAncestors[*wbs]) {
                assign(ancestor);
            }
            for (std::size_t c = 0; c < codeNames.size(); ++c) {
                if (!assignee) {
                    if (assigned[c] == kNoNode) {
                        am.assignCode(id, codeNames[c], ActivityCode::s_noneString);
                    }
                } else if (assigned[c] == kNoNode) {
                    noneGroups[c].push_back(*assignee);
                } else {
                    wbsGroups[assigned[c]].push_back(*assignee);
                }
            }
        }

        // Whether the row became an activity or was left out, so that an ID given to one left out is not
        // counted among those numbered.
        newIds.added(stored);

        // 20. and 21. A row whose ID was taken by an earlier row gives its calendar to that activity, and its
        // task id stands for it.
        if (!stored && am.hasActivity(id)) {
            stored = *am.getActivityPtr(id);
            m_rowsJoinedActivities = true;
            m_notices.add(
                "TASK: rows whose task_code an earlier row of the same project has, merged into that "
                "activity (only their calendar and WBS codes are taken)",
                id.utf8_string());
        }
        if (calendarFound && stored) {
            am.assignCalendar(stored, *calendar);
        }
        if (stored && !m_projectDataDates.empty() &&
            m_projectDataDates.count(std::string(column(ProjId))) != 0) {
            if (boost::optional<CodeAssignmentTable::Slot> const member = am.codeAssignee(stored->getId())) {
                members.emplace_back(std::string(column(ProjId)), *member);
            }
        }
        boost::optional<std::uint32_t> const taskId = xer::parseUnsigned(column(TaskId));
        if (taskId) {
            m_taskActivities[*taskId] = TaskActivity{stored, hoursPerDay, assignee};
        }
        if (!taskId || !stored) {
            m_activityIds[taskKey(column(TaskId))] = id;
        }

        int const p = total > 0 ? static_cast<int>(static_cast<double>(i) / total * 25) : 0;
        if (p != shown) {
            shown = p;
            progress(p + 50, "Creating activities");
        }
    };

    // A task without a code the model takes is numbered after the last activity, as a new activity is: its
    // row waits until every other row has made its activity, its columns kept until then.
    std::vector<std::array<std::string, ColumnCount>> unnumbered;
    while ((rc = rows.step()) == SQLITE_ROW) {
        // Each column once, as SQLite holds it until the next step.
        for (int c = 0; c < ColumnCount; ++c) {
            text[static_cast<std::size_t>(c)] = rows.view(c);
        }
        // 1. The ID: the file's, or a made-up one when the file has none or the model refuses it.
        std::string const code = projectCode(column(TaskCode), column(ProjId));
        std::unique_ptr<Activity> activity;
        if (code.empty()) {
            XER_LOG_WARNING << "XER import: NULL task code (id) column";
        } else {
            try {
                activity = std::make_unique<Activity>(xer::fromXerText(code), unit);
            } catch (std::exception const&) {
            }
        }
        if (activity) {
            importRow(std::move(activity));
        } else {
            unnumbered.emplace_back();
            for (std::size_t c = 0; c < text.size(); ++c) {
                unnumbered.back()[c] = std::string(text[c]);
            }
        }
    }
    for (std::array<std::string, ColumnCount> const& row : unnumbered) {
        for (std::size_t c = 0; c < text.size(); ++c) {
            text[c] = row[c];
        }
        importRow(std::make_unique<Activity>(newIds.after(*storepoint, wxString()), unit));
    }
    flushGroups();
    markProjects(members);
    if (newIds.numbered() != 0) {
        m_notices.add("TASK: tasks without a task_code: " +
                      qvlexch::numberedNotice(newIds.numbered(), newIds.firstNumbered().utf8_string(),
                                              newIds.lastNumbered().utf8_string()));
    }
    if (rc != SQLITE_DONE) {
        LOG(ERROR) << "SQLITE3 error";
        return false;
    }
    return true;
}

} // namespace qvlimp
