#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/calendarhours.h"
#include "exchange/elapsedtime.h"
#include "exchange/prjconvimport.h"
#include "exchange/quorvalidnote.h"
#include "exchange/taskcustomfields.h"
#include "exchangeoptions/elapsedcalendar.h"
#include "exchangeoptions/noticename.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/xml_import.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace qvlimp {

namespace {

wxString taskText(std::string const& utf8)
{
    return wxString::FromUTF8(utf8);
}

// A start-type date: the midnight that begins its day.
pt::ptime startOf(std::int64_t fileTime)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    return time.is_special() ? time : pt::ptime(time.date());
}

// A finish-type date: the midnight that ends its day, since a model finish is the end of the last working
// day.
pt::ptime finishOf(std::int64_t fileTime)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    return time.is_special() ? time : pt::ptime(time.date() + gr::days(1));
}

// An elapsed task runs from where the file's working day leaves off: one that starts at or after the day's
// work ends starts with the next day, and one that finishes at or before the day's work begins finishes with
// the day before, so that its whole days keep its length (an elapsed day from Friday 17:00 is Saturday).
pt::ptime elapsedStartOf(std::int64_t fileTime, qvlexch::WorkingTime const& working)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    if (time.is_special())
        return time;
    bool const afterWork = time.time_of_day().total_seconds() >= working.dayFinish;
    return pt::ptime(time.date() + gr::days(afterWork ? 1 : 0));
}

pt::ptime elapsedFinishOf(std::int64_t fileTime, qvlexch::WorkingTime const& working)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    if (time.is_special())
        return time;
    std::int64_t const seconds = time.time_of_day().total_seconds();
    bool const beforeWork = seconds != 0 && seconds <= working.dayStart;
    return pt::ptime(time.date() + gr::days(beforeWork ? 0 : 1));
}

// A milestone's one date opens its day when it lies nearer the start of the working day than its end, and
// closes it otherwise: a calendar may work from the afternoon into the night.
bool opensDay(std::int64_t fileTime, qvlexch::WorkingTime const& working)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    return time.is_special() || 2 * time.time_of_day().total_seconds() < working.dayStart + working.dayFinish;
}

// A task of no length that is not flagged as milestone finishes its day, unless its one date's time of day
// opens it: without a time (MPX dates) it is a finish milestone, as such a task is written.
bool opensDayAtItsTime(std::int64_t fileTime, qvlexch::WorkingTime const& working)
{
    pt::ptime const time = qvlexch::modelTime(fileTime);
    return !time.is_special() && time.time_of_day().total_seconds() != 0 && opensDay(fileTime, working);
}

// A task of no length whose work was reported from one day to a later one: as a milestone it would keep one
// of the two days, so it stays a task and keeps both.
bool reportedOverDays(mpp::project_task const& task)
{
    if (task.actual_start == 0 || task.actual_finish == 0)
        return false;
    pt::ptime const start = qvlexch::modelTime(task.actual_start);
    pt::ptime const finish = qvlexch::modelTime(task.actual_finish);
    return !start.is_special() && !finish.is_special() && start.date() < finish.date();
}

std::int64_t magnitude(mpp::duration_t const& duration)
{
    return std::max<std::int64_t>(0, duration.signedSeconds());
}

schedule::BaseUnit lagUnit(std::int32_t format)
{
    switch (format & 15) {
    case mpp::unit_minutes:
        return schedule::Minutes;
    case mpp::unit_hours:
        return schedule::Hours;
    case mpp::unit_weeks:
        return schedule::Weeks;
    case mpp::unit_months:
        return schedule::Months;
    default:
        return schedule::Days;
    }
}

// The relationship type a link asks for; the two activities' types may allow another.
Relationship::Type requestedType(mpp::task_dep const& link)
{
    switch (link.type) {
    case mpp::finish_to_finish:
        return Relationship::FinishToFinish;
    case mpp::finish_to_start:
        return Relationship::FinishToStart;
    case mpp::start_to_finish:
        return Relationship::StartToFinish;
    case mpp::start_to_start:
        return Relationship::StartToStart;
    }
    return Relationship::NoType;
}

// How a link's type changed, as the notices show it: " (FS as FF)".
std::string typeChange(Relationship::Type requested, Relationship::Type type)
{
    return " (" + Relationship::typeToStringCode(requested).utf8_string() + " as " +
           Relationship::typeToStringCode(type).utf8_string() + ")";
}

char const* const kStartsMoved =
    "Starts within or after the day's work, moved to the start of their day (the "
    "schedule counts in whole days)";
char const* const kFinishesMoved = "Finishes within or before the day's work, moved to the end of their day "
                                   "(the schedule counts in whole days)";
char const* const kElapsedFinishesMoved =
    "Finishes of elapsed time at or before the start of the day's work, moved to the end of the day before "
    "(the schedule counts in whole days; their lengths stay as in the file)";

} // namespace

qvlexch::WorkingTime const& PrjconvConverters::workingTimeOf(mpp::duration_t const& duration) const
{
    return duration.elapsed ? qvlexch::clockTime() : m_working;
}

boost::optional<std::int32_t> PrjconvConverters::taskCalendarUid(mpp::project_task const& task) const
{
    std::vector<std::string> const& names = m_file->extra_task_field_names;
    auto const field = std::find(names.begin(), names.end(), "CalendarUID");
    auto const index = static_cast<std::size_t>(field - names.begin());
    if (field == names.end() || index >= task.extra_fields.size())
        return boost::none;
    std::string const& text = task.extra_fields[index];
    char* end = nullptr;
    long const uid = std::strtol(text.c_str(), &end, 10);
    // No text, or -1: the task has no calendar of its own and works on the project's.
    if (text.empty() || *end != '\0' || uid < 0 || uid > INT32_MAX)
        return boost::none;
    return static_cast<std::int32_t>(uid);
}

bool PrjconvConverters::runsElapsed(mpp::project_task const& task)
{
    return task.duration.elapsed && magnitude(task.duration) > 0;
}

boost::optional<std::string> PrjconvConverters::takeRemainingFromProgress(mpp::project_task& task) const
{
    // Started and not finished, yet nothing left: the file does not give what is left.
    if (task.actual_start == 0 || task.actual_finish != 0 || magnitude(task.remaining_duration) != 0)
        return boost::none;
    std::int64_t const length = magnitude(task.duration);
    std::int64_t const actual = magnitude(task.actual_duration);
    // MPX holds the fraction done, Microsoft Project XML the percentage.
    double const percent = isXml() ? task.percent_complete : task.percent_complete * 100.0;
    if (length == 0 || actual >= length || !(percent >= 0.0 && percent < 100.0))
        return boost::none;
    std::int64_t remaining = length - actual;
    std::string how = "their duration less their actual duration";
    if (actual == 0) {
        // To the minute, as the file's lengths are.
        remaining = std::llround(static_cast<double>(length) * (100.0 - percent) / 100.0 / 60.0) * 60;
        remaining = std::min(std::max<std::int64_t>(remaining, 60), length);
        how = "what their percent complete leaves of their duration";
        task.actual_duration = mpp::duration_t{task.duration.elapsed, length - remaining, false};
    }
    task.remaining_duration = mpp::duration_t{task.duration.elapsed, remaining, false};
    return how;
}

qvlexch::WorkingTime const& PrjconvConverters::workingTimeOf(mpp::duration_t const& duration,
                                                             mpp::project_task const& task) const
{
    return duration.elapsed ? qvlexch::clockTime() : workingDayOf(task);
}

qvlexch::WorkingTime const& PrjconvConverters::workingDayOf(mpp::project_task const& task) const
{
    if (auto const uid = taskCalendarUid(task)) {
        auto const own = m_calendarWorking.find(*uid);
        if (own != m_calendarWorking.end())
            return own->second;
    }
    return m_working;
}

bool PrjconvConverters::closesPredecessorsDay(mpp::project_task const& task) const
{
    pt::ptime const date = qvlexch::modelTime(task.start != 0 ? task.start : task.finish);
    // A time of day tells the milestone's end of its day by itself.
    if (date.is_special() || date.time_of_day().total_seconds() != 0)
        return false;
    for (mpp::task_dep const& link : task.predecessors) {
        if (link.type != mpp::finish_to_start && link.type != mpp::finish_to_finish)
            continue;
        if (link.link_lag.seconds != 0)
            continue;
        auto const predecessor = m_file->tasks.find(link.uid);
        if (predecessor == m_file->tasks.end() || !predecessor->second)
            continue;
        pt::ptime const finish = qvlexch::modelTime(predecessor->second->finish);
        if (!finish.is_special() && finish.date() == date.date())
            return true;
    }
    return false;
}

schedule::BaseSpan PrjconvConverters::convertDuration(mpp::duration_t const& duration) const
{
    qvlexch::WorkingTime const& working = workingTimeOf(duration);
    std::int64_t const seconds = duration.signedSeconds();
    return qvlexch::workingSpan(seconds, qvlexch::wholeUnit({seconds}, working), working);
}

Constraint PrjconvConverters::convertConstraint(std::int32_t type, std::int64_t date, bool& isConstrained)
{
    Constraint constraint;
    isConstrained = type >= mpp::as_soon_as_possible && type <= mpp::start_no_later_than;
    if (!isConstrained)
        return constraint;
    constraint.type = static_cast<ConstraintType>(type);
    // No constraint needs no date; one with a date keeps its day.
    if (type != mpp::as_soon_as_possible)
        constraint.date = startOf(date);
    return constraint;
}

schedule::BaseUnit PrjconvConverters::convertBaseUnit(mpp::duration_unit)
{
    return schedule::Days;
}

wxString PrjconvConverters::freeId(wxString const& wanted) const
{
    ActivityManager const& manager = *storepoint()->activityManager();
    wxString id = wanted;
    wxString prefix;
    unsigned number = 0;
    if (!Activity::splitId(id, prefix, number)) {
        // An ID without digits gets a number to count up.
        prefix = id + "-";
        number = 0;
    }
    // Each turn tries a new number, and at most every activity holds one of them.
    for (std::uint32_t tries = 0; manager.hasActivity(id) && tries <= manager.getActivityCount() + 1; ++tries)
        id = prefix + wxString::Format("%u", ++number);
    return id;
}

Activity PrjconvConverters::convertActivity(mpp::project_task const& task)
{
    Storepoint& sp = *storepoint();
    ActivityManager& manager = *sp.activityManager();
    int const number = task.id >= 0 ? task.id : task.uid;
    wxString const fileId = wxString::Format("%d", number);
    std::string notes = task.notes;
    std::string carried;
    wxString id = fileId;
    if (qvlexch::takeIdLine(notes, {qvlexch::kQuorvalIdLabel}, carried) && !taskText(carried).empty())
        id = taskText(carried);
    if (manager.hasActivity(id)) {
        wxString const taken = id;
        id = freeId(id);
        m_notices.add("Tasks imported under another ID (an earlier task has theirs)",
                      "'" + taken.utf8_string() + "' as '" + id.utf8_string() + "'");
    }
    if (id != fileId)
        notes = qvlexch::appendIdLine(notes, isXml() ? qvlexch::kXmlIdLabel : qvlexch::kMpxIdLabel,
                                      std::to_string(number));

    // The durations decide the activity's unit: whole days stay days, anything finer keeps its hours.
    std::int64_t const original = magnitude(task.duration);
    std::int64_t const remaining = magnitude(task.remaining_duration);
    std::int64_t const actual = magnitude(task.actual_duration);
    qvlexch::WorkingTime const& working = workingTimeOf(task.duration, task);
    schedule::BaseUnit const unit =
        qvlexch::wholeUnit({original, remaining, actual}, working, m_manager->baseUnit());
    Activity activity(id, unit);
    activity.setDescription(taskText(task.name));
    activity.setNotes(taskText(notes));
    if (isXml())
        activity.setCreationTime(qvlexch::modelTime(task.create_date));

    Activity::Type type = Activity::Task;
    if (task.milestone)
        type = opensDay(task.start != 0 ? task.start : task.finish, workingTimeOf(task.duration, task)) &&
                       !closesPredecessorsDay(task)
                   ? Activity::StartMilestone
                   : Activity::FinishMilestone;
    else if (original == 0 && !reportedOverDays(task))
        type = task.start == task.finish && opensDayAtItsTime(task.start, workingTimeOf(task.duration, task))
                   ? Activity::StartMilestone
                   : Activity::FinishMilestone;
    // A summary's dates are those of the tasks under it.
    if (m_outline.isSummary(task.uid))
        type = Activity::Hammock;
    activity.setType(type);

    bool const startDated = !Activity::isFinishType(type);
    bool const finishDated = !Activity::isStartType(type);
    bool const elapsed = type == Activity::Task && runsElapsed(task);
    qvlexch::WorkingTime const& day = elapsed ? workingDayOf(task) : m_working;
    // Whole days open and close their days; lengths of hours (or finer) keep the file's times of day, where
    // its dates have them (MPX dates give the day alone).
    bool const timed = unit < schedule::Days && isXml();
    auto const opening = [&](std::int64_t time) {
        return timed ? qvlexch::modelTime(time) : elapsed ? elapsedStartOf(time, day) : startOf(time);
    };
    auto const closing = [&](std::int64_t time) {
        return timed ? qvlexch::modelTime(time) : elapsed ? elapsedFinishOf(time, day) : finishOf(time);
    };
    if (startDated) {
        if (task.early_start != 0)
            activity.setEarlyStart(opening(task.early_start));
        if (task.late_start != 0)
            activity.setLateStart(opening(task.late_start));
        if (task.actual_start != 0)
            activity.setStartActual(opening(task.actual_start));
        if (task.start != 0)
            activity.setCurrentStart(opening(task.start));
        else if (!activity.getActualStart().is_special())
            activity.setCurrentStart(activity.getActualStart());
        else if (!activity.getEarlyStart().is_special())
            activity.setCurrentStart(activity.getEarlyStart());
        else
            activity.setCurrentStart(sp.dataDate());
    }
    if (finishDated) {
        if (task.early_finish != 0)
            activity.setEarlyFinish(closing(task.early_finish));
        if (task.late_finish != 0)
            activity.setLateFinish(closing(task.late_finish));
        if (task.actual_finish != 0)
            activity.setFinishActual(closing(task.actual_finish));
        if (task.finish != 0)
            activity.setCurrentFinish(closing(task.finish));
        else if (activity.hasActualFinish())
            activity.setCurrentFinish(activity.getActualFinish());
        else if (!activity.getEarlyFinish().is_special())
            activity.setCurrentFinish(activity.getEarlyFinish());
        else
            activity.setCurrentFinish(sp.dataDate() + qvlexch::workingSpan(original, unit, working) +
                                      schedule::BaseSpan(1, schedule::Days));
    }

    // A finish at or before the start of a task that has a length says nothing of where that length ends: it
    // closes the day of its time, as whole days do.
    if (timed && type == Activity::Task && original > 0 && task.finish != 0 &&
        activity.getCurrentFinish() <= activity.getCurrentStart())
        activity.setCurrentFinish(finishOf(task.finish));
    activity.setOriginalDuration(qvlexch::workingSpan(original, unit, working));
    // Once work has been done, the length at completion is what was done and what is left.
    bool const started = task.actual_start != 0 || task.actual_finish != 0;
    activity.setDurationAtCompletion(qvlexch::workingSpan(
        started && actual + remaining > 0 ? actual + remaining : original, unit, working));
    activity.setRemainingDuration(qvlexch::workingSpan(remaining, unit, working));

    if (task.actual_cost <= 0) {
        activity.setCost(qvlexch::modelMoney(task.cost));
        activity.setBilled(qvlexch::modelMoney(task.cost - task.remaining_cost), false);
    } else {
        // With actual costs the file knows the cost to date: it stands as entered.
        activity.setCost(qvlexch::modelMoney(task.cost));
        activity.setBilled(qvlexch::modelMoney(task.actual_cost), true);
    }

    bool constrained = false;
    Constraint const constraint = convertConstraint(task.constraint_type, task.constraint_date, constrained);
    if (constrained)
        activity.setConstraint(constraint);

    for (auto const& [name, value] : taskTexts(task))
        m_codes[taskText(name)].insert(taskText(value));
    return activity;
}

std::vector<std::pair<std::string, std::string>>
PrjconvConverters::taskTexts(mpp::project_task const& task) const
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (TaskFieldValue const& field : taskFieldValues(*m_file, task))
        if (textFieldNumber(field.field) != 0)
            texts.emplace_back(field.field, field.value);
    std::stable_sort(texts.begin(), texts.end(), [](auto const& a, auto const& b) {
        return textFieldNumber(a.first) < textFieldNumber(b.first);
    });
    return texts;
}

boost::optional<Relationship>
PrjconvConverters::convertRelationship(mpp::shared_ptr<mpp::project_task> const& task, bool asPredecessor,
                                       mpp::task_dep const& link)
{
    auto const& tasks = m_file->tasks;
    auto const self = task ? tasks.find(task->uid) : tasks.end();
    if (self == tasks.end()) {
        LOG(WARNING) << "Could not find mpp successor '" << (task ? task->uid : 0)
                     << "'. Skipping relationship.";
        return boost::none;
    }
    auto const other = tasks.find(link.uid);
    if (other == tasks.end() || !other->second) {
        LOG(WARNING) << "Could not find mpp predecessor '" << link.uid << "'. Skipping relationship.";
        return boost::none;
    }
    auto const selfNumber = m_taskNumbers.find(self->second->uid);
    if (selfNumber == m_taskNumbers.end()) {
        LOG(WARNING) << "Could not find quorval successor id for '" << self->second->id
                     << "'. Skipping relationship.";
        return boost::none;
    }
    auto const otherNumber = m_taskNumbers.find(other->second->uid);
    if (otherNumber == m_taskNumbers.end()) {
        LOG(WARNING) << "Could not find quorval predecessor id for '" << other->second->id
                     << "'. Skipping relationship.";
        return boost::none;
    }
    ActivityManager const& manager = *storepoint()->activityManager();
    wxString const& successorId = asPredecessor ? otherNumber->second : selfNumber->second;
    wxString const& predecessorId = asPredecessor ? selfNumber->second : otherNumber->second;
    auto const successor = manager.getActivityPtr(successorId);
    auto const predecessor = manager.getActivityPtr(predecessorId);
    if (!successor || !predecessor) {
        if (!successor)
            LOG(WARNING) << "Could not find quorval successor '" << successorId.utf8_string()
                         << "'. Skipping relationship.";
        if (!predecessor)
            LOG(WARNING) << "Could not find quorval predecessor '" << predecessorId.utf8_string()
                         << "'. Skipping relationship.";
        return boost::none;
    }
    Relationship::Type const requested = requestedType(link);
    Relationship::Type const type =
        requested == Relationship::NoType
            ? Relationship::NoType
            : compatibleRelationshipType((*predecessor)->getType(), (*successor)->getType(), requested);
    if (type == Relationship::NoType) {
        LOG(WARNING) << "The link from '" << predecessorId.utf8_string() << "' to '"
                     << successorId.utf8_string()
                     << "' has no type the two activities allow. Skipping relationship.";
        return boost::none;
    }
    Relationship relationship(*predecessor, *successor, type);
    // The lag runs on the successor's calendar. It counts working time in that calendar's day as durations
    // do: whole days are days of a schedule of days whatever unit the file shows them in (eight hours on a
    // calendar of 8-hour days are one working day, not eight hours of the clock).
    qvlexch::WorkingTime const& working =
        workingTimeOf(link.link_lag, asPredecessor ? *other->second : *self->second);
    std::int64_t const lag = link.link_lag.signedSeconds();
    schedule::BaseUnit const shown = lagUnit(link.lag_format);
    schedule::BaseUnit const preferred =
        !link.link_lag.elapsed && m_manager->baseUnit() == schedule::Days && shown < schedule::Days
            ? schedule::Days
            : shown;
    relationship.m_lag = qvlexch::workingSpan(lag, qvlexch::wholeUnit({lag}, working, preferred), working);
    // A lag runs on its successor's calendar.
    if (!link.link_lag.elapsed && relationship.m_lag.unit < schedule::Days)
        m_shortLengthsOn.push_back(*successor);
    return relationship;
}

// ---- Steps

void PrjconvImportHelper::assignTaskCalendar(mpp::project_task const& task, Activity const& activity)
{
    auto const uid = taskCalendarUid(task);
    if (!uid)
        return;
    ActivityManager& manager = *storepoint()->activityManager();
    std::shared_ptr<schedule::Calendar> calendar;
    for (auto const& entry : m_file->calendars) {
        if (entry.second && entry.second->uid == *uid) {
            calendar = manager.lookupCalendar(entry.second->name);
            break;
        }
    }
    if (!calendar) {
        LOG(WARNING) << "MS Project import: task " << task.uid << " (" << task.name << ") names calendar UID "
                     << *uid << ", which the file does not hold or the import left out; it works on the "
                     << "default calendar";
        return;
    }
    if (calendar != manager.getDefaultCalendar())
        manager.assignCalendar(&activity, calendar);
}

bool PrjconvImportHelper::importProjectFile_Tasks()
{
    m_taskNumbers.clear();
    m_summaryActivities.clear();
    m_shortLengthsOn.clear();
    m_elapsedOn.clear();
    if (isXml())
        markElapsedLengths();
    // Without the file's links nothing holds a summary to its tasks: summaries stay ordinary activities.
    m_outline = isSet(IMEX_TASKS) && isSet(IMEX_TASK_RELATIONSHIPS) ? qvlexch::TaskOutline(*m_file)
                                                                    : qvlexch::TaskOutline();
    bool result = true;
    ActivityManager& manager = *storepoint()->activityManager();
    auto const active = layout();
    bool const tasks = isSet(IMEX_TASKS);
    if (tasks) {
        int line = 0;
        for (auto const& entry : m_file->tasks) {
            advance(8);
            if (!entry.second)
                continue;
            mpp::project_task& task = *entry.second;
            // The project's own summary task is not work of the project.
            if (qvlexch::projectSummaryRow(task, isXml()))
                continue;
            boost::optional<std::string> const remainingTaken =
                m_outline.isSummary(task.uid) ? boost::none : takeRemainingFromProgress(task);
            Activity* const added = manager.createActivity(convertActivity(task));
            if (!added) {
                result = false;
                continue;
            }
            if (m_outline.isSummary(task.uid))
                m_summaryActivities[task.uid] = added;
            m_taskNumbers[task.uid] = added->getId();
            active->setNetworkLine(added->getId(), ++line);
            assignTaskCalendar(task, *added);
            if (!task.duration.elapsed && added->getBaseUnit() < schedule::Days)
                m_shortLengthsOn.push_back(added);
            if (added->getType() == Activity::Task && runsElapsed(task))
                m_elapsedOn.push_back(added);
            if (remainingTaken)
                noteRemainingTaken(*added, *remainingTaken);
            noteTimesOfDay(task, *added);
        }
    }
    // The codes in the order of their fields: Text2 before Text10.
    std::vector<CodeValues::const_iterator> codes;
    for (auto code = m_codes.begin(); code != m_codes.end(); ++code)
        codes.push_back(code);
    std::stable_sort(codes.begin(), codes.end(), [](auto const& a, auto const& b) {
        return textFieldNumber(a->first.utf8_string()) < textFieldNumber(b->first.utf8_string());
    });
    for (auto const& code : codes) {
        manager.addNewCode(code->first);
        for (wxString const& value : code->second)
            manager.addNewValue(code->first, value);
    }
    active->syncCodes();
    std::set<wxString> used;
    if (tasks) {
        for (auto const& entry : m_file->tasks) {
            auto const activity = entry.second ? m_taskNumbers.find(entry.second->uid) : m_taskNumbers.end();
            if (activity == m_taskNumbers.end())
                continue;
            for (auto const& [name, value] : taskTexts(*entry.second))
                if (manager.setActivityCode(activity->second, taskText(name), taskText(value)))
                    used.insert(taskText(name));
        }
    }
    active->injectNetworkLines(0, static_cast<int>(used.size()), true);
    std::vector<CodeOptions> options = active->getCodeOptions();
    for (CodeOptions& option : options) {
        option.setLast();
        option.setShown(used.count(option.code()) != 0);
    }
    active->setCodeOptions(options);
    return result;
}

bool PrjconvImportHelper::importProjectFile_Predecessors()
{
    if (!isSet(IMEX_TASK_RELATIONSHIPS) || !isSet(IMEX_TASKS))
        return true;
    ActivityManager const& manager = *storepoint()->activityManager();
    auto const typeOf = [&](std::int32_t uid) {
        auto const number = m_taskNumbers.find(uid);
        auto const activity =
            number == m_taskNumbers.end() ? boost::none : manager.getActivityPtr(number->second);
        return activity ? (*activity)->getType() : Activity::Task;
    };
    for (auto const& entry : m_file->tasks) {
        if (entry.second) {
            // The links a milestone re-types come after the others, so that where one becomes a link the two
            // tasks have already, the one left out is the re-typed one and the notice names its own type.
            Activity::Type const successor = typeOf(entry.second->uid);
            auto const retyped = [&](mpp::task_dep const& link) {
                Relationship::Type const requested = requestedType(link);
                return compatibleRelationshipType(typeOf(link.uid), successor, requested) != requested;
            };
            for (bool const second : {false, true}) {
                for (mpp::task_dep const& link : entry.second->predecessors) {
                    if (retyped(link) == second)
                        relateLink(entry.second, link);
                }
            }
        }
        advance(3);
    }
    spanSummaries();
    return true;
}

std::string PrjconvConverters::taskItem(std::int32_t uid, std::string const& more) const
{
    auto const task = m_file->tasks.find(uid);
    std::string const number =
        std::to_string(task != m_file->tasks.end() && task->second ? task->second->id : uid);
    auto const activity = m_taskNumbers.find(uid);
    std::string const id =
        activity == m_taskNumbers.end() ? std::string() : qvlexch::noticeName(activity->second.utf8_string());
    if (id.empty() || id == number)
        return (id.empty() ? "task " + number : id) + (more.empty() ? "" : " (" + more + ")");
    return id + " (task " + number + (more.empty() ? "" : ", " + more) + ")";
}

std::string PrjconvImportHelper::linkItem(std::int32_t predecessorUid,
                                          mpp::project_task const& successor) const
{
    return taskItem(predecessorUid) + " to " + taskItem(successor.uid);
}

void PrjconvImportHelper::noteRetyped(Relationship::Type requested, Relationship const& relationship,
                                      std::string const& item)
{
    if (requested != relationship.getType())
        m_notices.addWhole("Links re-typed to a type the milestones they join allow",
                           item + typeChange(requested, relationship.getType()));
}

void PrjconvImportHelper::relateLink(mpp::shared_ptr<mpp::project_task> const& task,
                                     mpp::task_dep const& link)
{
    ActivityManager& manager = *storepoint()->activityManager();
    if (!m_outline.isSummary(task->uid) && !m_outline.isSummary(link.uid)) {
        auto const relationship = convertRelationship(task, false, link);
        int const result = relationship ? manager.createRelationship(*relationship, true) : -1;
        if (result == 4 && link.link_lag.elapsed && link.link_lag.seconds != 0)
            m_elapsedLags.emplace_back(*relationship, linkItem(link.uid, *task));
        Relationship::Type const requested = requestedType(link);
        if (result == 4)
            noteRetyped(requested, *relationship, linkItem(link.uid, *task));
        if (result == -1 || result == 0 || result == 2 || result == 3) {
            std::string const item = linkItem(link.uid, *task);
            // A link re-typed to suit a milestone only moves the link to the milestone's other end, which
            // is the same moment; it is lost only where the re-typed link is one the two tasks have already.
            if (result == 2 && requested != relationship->getType())
                m_notices.addWhole(
                    "Links left out (re-typed to a type the milestones they join allow, they are "
                    "a link the two tasks have already)",
                    item + typeChange(requested, relationship->getType()));
            else if (result == 2)
                m_notices.addWhole("Links left out (a link of the same type joins the two tasks already)",
                                   item + " (" + relationship->typeToStringCode().utf8_string() + ")");
            else
                m_notices.addWhole(result == 0 ? "Links of a task to itself left out"
                                   : result == 3
                                       ? "Links left out (they would close a loop)"
                                       : "Links left out (a task they join was not imported, or the two "
                                         "activities allow no relationship of their type)",
                                   item);
        }
        return;
    }
    // A hammock takes no links of its own: a summary's link goes to the tasks under it that decide it. A link
    // into a summary's start holds back every task under it (those that follow another of them through it),
    // one into its finish the tasks that close it; a link from a summary's finish waits for every task under
    // it (those followed by another of them through that one), one from its start for the tasks that open it.
    bool const fromFinish = link.type == mpp::finish_to_start || link.type == mpp::finish_to_finish;
    bool const intoStart = link.type == mpp::finish_to_start || link.type == mpp::start_to_start;
    std::vector<std::int32_t> const predecessors =
        fromFinish ? m_outline.finishesWaitedFor(link.uid) : m_outline.openingTasks(link.uid);
    std::vector<std::int32_t> const successors =
        intoStart ? m_outline.startsHeldBack(task->uid) : m_outline.closingTasks(task->uid);
    auto const& tasks = m_file->tasks;
    for (std::int32_t const successor : successors) {
        auto const successorTask = tasks.find(successor);
        if (successorTask == tasks.end())
            continue;
        for (std::int32_t const predecessor : predecessors) {
            if (predecessor == successor)
                continue;
            mpp::task_dep carried = link;
            carried.uid = predecessor;
            auto const relationship = convertRelationship(successorTask->second, false, carried);
            // One task may reach another both by its own link and through a summary's.
            if (relationship &&
                !manager.getRelationship(relationship->getPredecessor(), relationship->getSuccessor(),
                                         relationship->getType()) &&
                manager.createRelationship(*relationship, true) == 4)
                noteRetyped(requestedType(link), *relationship,
                            linkItem(predecessor, *successorTask->second));
        }
    }
}

void PrjconvImportHelper::noteTimesOfDay(mpp::project_task const& task, Activity const& activity)
{
    // A summary's dates are its tasks', not the file's; an activity counted in hours keeps the file's times.
    Activity::Type const type = activity.getType();
    if (type == Activity::Hammock || (isXml() && activity.getBaseUnit() < schedule::Days))
        return;
    // The schedule counts whole days: a start opens its day and a finish closes it. Times at the day's
    // work bounds (or midnight, which gives the day alone) say no more than that; any other moves.
    qvlexch::WorkingTime const& working = workingDayOf(task);
    auto timeOfDay = [](std::int64_t fileTime) -> std::int64_t {
        pt::ptime const time = qvlexch::modelTime(fileTime);
        return time.is_special() ? 0 : time.time_of_day().total_seconds();
    };
    auto shown = [&](std::int64_t seconds) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60));
        return activity.getId().utf8_string() + " (" + text + ")";
    };
    // An elapsed task that starts after the day's work starts with the next day, and one that finishes
    // before it finishes with the day before: the whole days keep its length.
    bool const elapsed = type == Activity::Task && runsElapsed(task);
    std::int64_t const start = timeOfDay(task.start);
    if (!Activity::isFinishType(type) && start != 0 && start > working.dayStart &&
        !(elapsed && start >= working.dayFinish))
        m_notices.add(kStartsMoved, shown(start));
    std::int64_t const finish = timeOfDay(task.finish);
    if (Activity::isStartType(type) || finish == 0)
        return;
    // An elapsed length that ends at or before the day's work begins ends, in whole days, the day before.
    if (elapsed && finish <= working.dayStart)
        m_notices.add(kElapsedFinishesMoved, shown(finish));
    else if (finish < working.dayFinish)
        m_notices.add(kFinishesMoved, shown(finish));
}

void PrjconvImportHelper::countShortLengthsInWorkingTime()
{
    // The file counts a task of 84 hours in its working days: ten and a half of them. On a calendar of whole
    // working days the schedule would count 84 hours of the clock, three and a half days, and the task (or a
    // lag of hours) would end a week early.
    ActivityManager& manager = *storepoint()->activityManager();
    std::vector<std::shared_ptr<schedule::Calendar>> calendars;
    for (Activity const* activity : m_shortLengthsOn) {
        std::shared_ptr<schedule::Calendar> const calendar = manager.assignedCalendar(activity);
        if (calendar && std::find(calendars.begin(), calendars.end(), calendar) == calendars.end())
            calendars.push_back(calendar);
    }
    for (auto const& calendar : calendars) {
        if (m_clockCalendars.count(calendar) == 0 && qvlexch::workDayOf(*calendar))
            LOG(INFO) << "MS Project import: calendar '" << calendar->name()
                      << "' works 08:00 to 12:00 and 13:00 to 17:00, so that lengths of hours on it count "
                         "working hours";
    }
}

void PrjconvImportHelper::markElapsedLengths()
{
    // Elapsed minutes, hours, days, weeks and months, estimated or not; an elapsed percentage is no length.
    auto const elapsedUnit = [](std::int32_t unit) {
        return unit >= 0 && (unit & mpp::unit_elapsed) != 0 && (unit & 15) <= mpp::unit_months;
    };
    std::vector<std::string> const& names = m_file->extra_task_field_names;
    auto const field = std::find(names.begin(), names.end(), "DurationFormat");
    auto const index = static_cast<std::size_t>(field - names.begin());
    for (auto const& entry : m_file->tasks) {
        if (!entry.second)
            continue;
        for (mpp::task_dep& link : entry.second->predecessors) {
            if (elapsedUnit(link.lag_format))
                link.link_lag.elapsed = true;
        }
        if (field == names.end() || index >= entry.second->extra_fields.size())
            continue;
        mpp::project_task& task = *entry.second;
        std::string const& text = task.extra_fields[index];
        char* end = nullptr;
        long const code = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0')
            continue;
        if (!elapsedUnit(mpp::xml_import::durationUnitOfCode(code)))
            continue;
        // A task of no length keeps the file's working day for the time of day of its one date.
        if (magnitude(task.duration) == 0)
            continue;
        for (mpp::duration_t* length : {&task.duration, &task.remaining_duration, &task.actual_duration})
            length->elapsed = true;
    }
}

void PrjconvImportHelper::keepElapsedLengths()
{
    ActivityManager& manager = *storepoint()->activityManager();
    // A task on such a calendar of the file already (as an export of ours names it) stays there.
    std::vector<Activity const*> moved;
    for (Activity const* activity : m_elapsedOn) {
        auto const own = manager.assignedCalendar(activity);
        if (!own || !qvlexch::elapsedCalendar(*own))
            moved.push_back(activity);
    }
    if (moved.empty())
        return;
    auto const calendar = qvlexch::elapsedCalendarOf(manager);
    for (Activity const* activity : moved) {
        manager.assignCalendar(activity, calendar);
        m_notices.add(qvlexch::elapsedCalendarNotice(calendar->name()), activity->getId().utf8_string());
    }
}

void PrjconvImportHelper::noteUnheldElapsedStarts()
{
    ActivityManager const& manager = *storepoint()->activityManager();
    pt::ptime const dataDate = storepoint()->dataDate();
    if (dataDate.is_special())
        return;
    std::string const what =
        "Starts of elapsed time that no link or constraint holds, which the schedule moves "
        "to the data date (" +
        pt::to_iso_extended_string(dataDate).substr(0, 16) + ")";
    for (Activity const* activity : m_elapsedOn) {
        pt::ptime const start = activity->getCurrentStart();
        if (activity->getBaseUnit() >= schedule::Days || activity->hasActualStart() || start.is_special() ||
            start <= dataDate || activity->getConstraint().type != AsSoonAsPossible ||
            !manager.getActivityPredecessorRelationships(activity).empty())
            continue;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(start.time_of_day().hours()),
                      static_cast<int>(start.time_of_day().minutes()));
        m_notices.add(what, activity->getId().utf8_string() + " (" + text + ")");
    }
}

void PrjconvImportHelper::noteElapsedLags()
{
    ActivityManager const& manager = *storepoint()->activityManager();
    for (auto const& [relationship, item] : m_elapsedLags)
        qvlexch::noteElapsedLag(m_notices, manager, relationship, item);
    m_elapsedLags.clear();
}

void PrjconvImportHelper::noteRemainingTaken(Activity const& activity, std::string const& how)
{
    schedule::BaseSpan const left = activity.getRemainingDuration();
    // The ID first and the length after it, so that a long ID keeps the room a notice gives a name.
    m_notices.add("Started tasks without a remaining duration in the file, given " + how,
                  activity.getId().utf8_string() + " (" + std::to_string(left.count) + " " +
                      schedule::formattedBaseUnit(left.unit, true, left.count) + " left)");
}

void PrjconvImportHelper::spanSummaries()
{
    ActivityManager& manager = *storepoint()->activityManager();
    for (std::int32_t const uid : m_outline.summaries()) {
        auto const summary = m_summaryActivities.find(uid);
        if (summary == m_summaryActivities.end())
            continue;
        Activity* const hammock = summary->second;
        pt::ptime start(pt::not_a_date_time);
        pt::ptime finish(pt::not_a_date_time);
        for (std::int32_t const spanned : m_outline.spanned(uid)) {
            auto const number = m_taskNumbers.find(spanned);
            auto const found =
                number == m_taskNumbers.end() ? boost::none : manager.getActivityPtr(number->second);
            if (!found)
                continue;
            Activity const* const task = *found;
            // Its start and its finish: a hammock spans from the earliest start to the latest finish.
            for (Relationship::Type const wanted :
                 {Relationship::StartToStart, Relationship::FinishToFinish}) {
                Relationship::Type const type =
                    compatibleRelationshipType(task->getType(), Activity::Hammock, wanted);
                if (type != Relationship::NoType && !manager.getRelationship(task, hammock, type))
                    manager.createRelationship(Relationship(task, hammock, type), false);
            }
            if (start.is_special() || task->getCurrentStart() < start)
                start = task->getCurrentStart();
            if (finish.is_special() || finish < task->getCurrentFinish())
                finish = task->getCurrentFinish();
        }
        if (start.is_special() || finish.is_special() || finish < start)
            continue;
        hammock->setCurrentStart(start);
        hammock->setCurrentFinish(finish);
        hammock->setEarlyStart(start);
        hammock->setEarlyFinish(finish);
        auto const calendar = manager.assignedCalendar(hammock);
        if (!calendar)
            continue;
        schedule::BaseSpan const span = calendar->workingUnitsBetween(start, finish, hammock->getBaseUnit());
        hammock->setOriginalDuration(span);
        hammock->setDurationAtCompletion(span);
        if (hammock->isUnstarted())
            hammock->setRemainingDuration(span);
    }
}

} // namespace qvlimp
