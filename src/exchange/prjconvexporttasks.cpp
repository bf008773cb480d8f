#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/elapsedtime.h"
#include "exchange/prjconvexport.h"
#include "exchange/quorvalidnote.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace qvlexp {

namespace {

std::string taskUtf8(wxString const& text)
{
    return text.utf8_string();
}

// Starts go out at the beginning of their working day, finishes (the last instant of the activity) at the
// end of theirs.
std::int64_t startTime(pt::ptime const& start, qvlexch::WorkingTime const& working)
{
    return start.is_special() ? 0 : qvlexch::fileTime(pt::ptime(start.date(), pt::seconds(working.dayStart)));
}

std::int64_t finishTime(pt::ptime const& last, qvlexch::WorkingTime const& working)
{
    return last.is_special() ? 0 : qvlexch::fileTime(pt::ptime(last.date(), pt::seconds(working.dayFinish)));
}

// The unit Microsoft Project shows a lag in; the lag's seconds carry its length.
std::int32_t lagFormat(schedule::BaseUnit unit)
{
    switch (unit) {
    case schedule::Seconds:
    case schedule::Minutes:
        return mpp::unit_minutes;
    case schedule::Hours:
        return mpp::unit_hours;
    case schedule::Weeks:
        return mpp::unit_weeks;
    case schedule::Months:
    case schedule::Years:
        return mpp::unit_months;
    default:
        return mpp::unit_days;
    }
}

} // namespace

mpp::duration_t PrjconvConverters::convertDuration(schedule::BaseSpan const& span,
                                                   qvlexch::WorkingTime const& working)
{
    std::int64_t const seconds = qvlexch::workingSeconds(span, working);
    return mpp::duration_t{false, seconds, false};
}

mpp::constraint_type PrjconvConverters::convertConstraintType(Constraint const& constraint)
{
    if (constraint.type >= AsSoonAsPossible && constraint.type <= StartNoLater)
        return static_cast<mpp::constraint_type>(constraint.type);
    return mpp::as_soon_as_possible;
}

std::int64_t PrjconvConverters::convertConstraintDate(Constraint const& constraint)
{
    return qvlexch::fileTime(constraint.date);
}

mpp::task_dep PrjconvConverters::convertRelationship(Relationship const& relationship, int predecessorUid,
                                                     qvlexch::WorkingTime const& working) const
{
    mpp::task_dep link;
    link.uid = predecessorUid;
    link.cross_project = false;
    switch (relationship.getType()) {
    case Relationship::StartToStart:
        link.type = mpp::start_to_start;
        break;
    case Relationship::StartToFinish:
        link.type = mpp::start_to_finish;
        break;
    case Relationship::FinishToFinish:
        link.type = mpp::finish_to_finish;
        break;
    default:
        link.type = mpp::finish_to_start;
        break;
    }
    // The lag keeps its own unit: two hours go out as two hours, shown in hours.
    link.link_lag = convertDuration(relationship.getLag(), working);
    link.lag_format = lagFormat(relationship.getLag().unit);
    return link;
}

bool PrjconvConverters::lengthless(Activity const& activity)
{
    return !Activity::isSingleDated(activity.getType()) && activity.getType() != Activity::Hammock &&
           !activity.getCurrentStart().is_special() && !activity.getCurrentFinish().is_special() &&
           activity.getCurrentFinish() <= activity.getCurrentStart();
}

bool PrjconvConverters::convertActivity(Activity const& activity, int uid, int id,
                                        std::vector<Relationship> const& predecessors,
                                        IdNumbers const& predecessorUids, qvlexch::WorkingTime const& working,
                                        mpp::shared_ptr<mpp::project_task> const& task) const
{
    mpp::project_task& t = *task;
    t.id = id;
    t.uid = uid;
    t.mpx_outline_number = id;
    t.name = taskUtf8(activity.getDescription());
    t.outline_level = "1";
    t.priority = 500;
    t.type = mpp::fixed_duration;
    t.fixed_cost_accrual = mpp::accrue_prorated;
    t.create_date = isXml() ? qvlexch::fileTime(activity.getCreationTime()) : 0;

    Activity::Type const type = activity.getType();
    // A milestone has one date: a start milestone (or flag) opens its day, a finish milestone closes it.
    if (Activity::isStartType(type)) {
        t.start = t.finish = startTime(activity.getCurrentStart(), working);
        t.early_start = t.early_finish = startTime(activity.getEarlyStart(), working);
        t.late_start = t.late_finish = startTime(activity.getLateStart(), working);
    } else if (Activity::isFinishType(type)) {
        t.start = t.finish = finishTime(activity.getCurrentLast(), working);
        t.early_start = t.early_finish = finishTime(activity.getEarlyLast(), working);
        t.late_start = t.late_finish = finishTime(activity.getLateLast(), working);
    } else {
        t.start = startTime(activity.getCurrentStart(), working);
        t.finish = finishTime(activity.getCurrentLast(), working);
        t.early_start = startTime(activity.getEarlyStart(), working);
        t.early_finish = finishTime(activity.getEarlyLast(), working);
        t.late_start = startTime(activity.getLateStart(), working);
        t.late_finish = finishTime(activity.getLateLast(), working);
    }
    // A task of no length ends where it starts: its last moment lies in the day before its start, and a
    // finish before its start would read back as a finish milestone a day early, its links re-typed to suit.
    // Such a task goes out as a milestone at its start, as Microsoft Project holds a task of no length.
    if (lengthless(activity)) {
        t.finish = t.start;
        t.early_finish = t.early_start;
        t.late_finish = t.late_start;
    }
    // The model leaves the early dates of an unscheduled activity open; its current dates stand in.
    if (t.early_start == 0)
        t.early_start = t.start;
    if (t.early_finish == 0)
        t.early_finish = t.finish;
    // In Microsoft Project XML both milestone kinds are milestones, the time of day telling which end of its
    // day one marks. MPX dates have no time, so there a finish milestone is a task of no length.
    t.milestone =
        (isXml() ? Activity::isSingleDated(type) : Activity::isStartType(type)) || lengthless(activity);
    t.critical = activity.getTotalFloat().count <= 0;
    if (!activity.getEarlyFinish().is_special()) {
        t.free_slack = convertDuration(activity.getFreeFloat(), working);
        t.total_slack = convertDuration(activity.getTotalFloat(), working);
    }
    double const fraction = activity.getAtCompletionPercentComplete().value();
    // MPX carries the fraction, Microsoft Project XML a whole percentage.
    t.percent_complete = isXml() ? std::round(fraction * 100.0) : fraction;
    t.cost = qvlexch::fileMoney(activity.getBudget());
    bool const started = activity.hasActualStart() || activity.hasActualFinish();
    t.actual_start = activity.hasActualStart() ? t.start : 0;
    t.actual_finish = activity.hasActualFinish() ? t.finish : 0;
    t.actual_duration = started ? convertDuration(activity.getActualDuration(), working) : mpp::duration_t();
    t.actual_cost = started ? qvlexch::fileMoney(activity.getBilled()) : 0;
    t.duration = convertDuration(activity.getOriginalDuration(), working);
    t.remaining_duration = convertDuration(activity.getRemainingDuration(), working);
    t.remaining_cost = t.cost - t.actual_cost;
    Constraint const& constraint = activity.getConstraint();
    if (constraint.type != AsSoonAsPossible) {
        t.constraint_type = convertConstraintType(constraint);
        t.constraint_date = convertConstraintDate(constraint);
    }

    std::string notes = taskUtf8(activity.getNotes());
    std::string previous;
    qvlexch::takeIdLine(notes, {qvlexch::kXmlIdLabel, qvlexch::kMpxIdLabel}, previous);
    t.notes = qvlexch::appendIdLine(notes, qvlexch::kQuorvalIdLabel, taskUtf8(activity.getId()));

    for (Relationship const& relationship : predecessors) {
        Activity const* const predecessor = relationship.getPredecessor();
        if (!predecessor)
            continue;
        if (relationship.getType() < Relationship::StartToStart ||
            relationship.getType() > Relationship::FinishToFinish) {
            LOG(WARNING) << "MS Project export: the relationship from '" << taskUtf8(predecessor->getId())
                         << "' to '" << taskUtf8(activity.getId()) << "' has no type and is left out";
            continue;
        }
        auto const found = predecessorUids.find(predecessor->getId());
        if (found == predecessorUids.end())
            continue;
        t.predecessors.push_back(convertRelationship(relationship, found->second, working));
    }
    return true;
}

bool PrjconvExportHelper::runsElapsed(Activity const& activity) const
{
    // The base calendar the user chose for the file counts working time, whatever its name.
    ActivityManager const& manager = *storepoint()->activityManager();
    return qvlexch::runsOnElapsedCalendar(manager, activity) &&
           manager.assignedCalendar(&activity)->name() != taskUtf8(m_options->baseCalendar);
}

void PrjconvExportHelper::writeElapsed(Activity const& activity, mpp::project_task& t) const
{
    qvlexch::WorkingTime const& clock = qvlexch::clockTime();
    auto const elapsed = [&](schedule::BaseSpan const& span) {
        mpp::duration_t length = convertDuration(span, clock);
        length.elapsed = true;
        return length;
    };
    t.duration = elapsed(activity.getOriginalDuration());
    t.remaining_duration = elapsed(activity.getRemainingDuration());
    if (t.actual_start != 0 || t.actual_finish != 0)
        t.actual_duration = elapsed(activity.getActualDuration());
    if (!isXml())
        return;
    // The clock's time from start to finish in the schedule, from the start the file gives.
    auto const after = [](std::int64_t start, pt::ptime const& from, pt::ptime const& to,
                          std::int64_t finish) {
        if (start == 0 || from.is_special() || to.is_special() || to <= from)
            return finish;
        return start + (to - from).total_seconds();
    };
    t.finish = after(t.start, activity.getCurrentStart(), activity.getCurrentFinish(), t.finish);
    t.early_finish =
        after(t.early_start, activity.getEarlyStart(), activity.getEarlyFinish(), t.early_finish);
    t.late_finish = after(t.late_start, activity.getLateStart(), activity.getLateFinish(), t.late_finish);
    if (t.actual_finish != 0)
        t.actual_finish = t.finish;
}

bool PrjconvExportHelper::exportProjectFile_Tasks()
{
    m_calendarsLeftOut.clear();
    m_lengthless.clear();
    if (!isSet(IMEX_TASKS))
        return true;
    ActivityManager const& manager = *storepoint()->activityManager();
    // A task off the file's base calendar names its calendar by unique ID, when that calendar goes out too.
    std::size_t calendarField = 0;
    bool const taskCalendars = isXml() && !m_file->calendars.empty();
    if (taskCalendars) {
        std::vector<std::string>& names = m_file->extra_task_field_names;
        calendarField =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), "CalendarUID") - names.begin());
        if (calendarField == names.size())
            names.push_back("CalendarUID");
    }
    std::string const base = taskUtf8(m_options->baseCalendar);
    // The activities the file puts on its base calendar although they work on another, by that calendar.
    std::map<std::string, std::vector<std::pair<int, wxString>>> leftOut;
    // The task table is keyed by unique ID, so the activities may come in any order.
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const* const activity = *it;
        auto const uid = m_uniqueIds.find(activity->getId());
        auto const id = m_ids.find(activity->getId());
        // Activities added after the numbering have no number and stay out.
        if (uid == m_uniqueIds.end() || id == m_ids.end())
            continue;
        auto task = std::make_shared<mpp::project_task>();
        // A task that names its own calendar starts and ends its days at that calendar's times, as the import
        // reads them; one that cannot name it works on the file's base calendar.
        qvlexch::WorkingTime const* working = &m_working;
        std::string calendarUid;
        auto const calendar = manager.assignedCalendar(activity);
        std::string const name = calendar ? calendar->name() : base;
        bool const elapsed = runsElapsed(*activity);
        if (name != base) {
            auto const record = taskCalendars ? m_file->calendars.find(name) : m_file->calendars.end();
            if (record != m_file->calendars.end() && record->second) {
                calendarUid = std::to_string(record->second->uid);
                auto const own = m_calendarWorking.find(name);
                if (own != m_calendarWorking.end())
                    working = &own->second;
            } else if (!elapsed) {
                // An elapsed length needs no calendar: it runs through every hour wherever it is.
                leftOut[name].emplace_back(id->second, activity->getId());
            }
        }
        // A summary task's dates come from the tasks under it, as the hammock's come from its links to them:
        // those links are the outline, not links of the file.
        auto const place = m_outline.find(activity->getId());
        bool const summary = place != m_outline.end() && place->second.summary;
        // A lag runs on its successor's calendar, so the task's predecessor links share its day.
        convertActivity(*activity, uid->second, id->second,
                        summary ? std::vector<Relationship>()
                                : manager.getActivityPredecessorRelationships(activity),
                        m_uniqueIds, *working, task);
        if (elapsed)
            writeElapsed(*activity, *task);
        if (place != m_outline.end()) {
            task->outline_level = std::to_string(place->second.level);
            task->outline_number = place->second.number;
            task->summary = summary;
        }
        if (taskCalendars) {
            task->extra_fields.resize(m_file->extra_task_field_names.size());
            task->extra_fields[calendarField] = calendarUid;
        }
        m_file->tasks[task->uid] = task;
        if (lengthless(*activity))
            m_lengthless.emplace_back(id->second, activity->getId());
    }
    std::sort(m_lengthless.begin(), m_lengthless.end());
    // Told in the file's order of tasks, whatever order the schedule keeps its activities in.
    for (auto& [name, activities] : leftOut) {
        std::sort(activities.begin(), activities.end());
        std::vector<wxString>& ids = m_calendarsLeftOut[name];
        for (auto const& entry : activities)
            ids.push_back(entry.second);
        LOG(WARNING) << "MS Project export: " << ids.size() << " activities on calendar '" << name
                     << "' work on the base calendar in the file";
    }
    return true;
}

} // namespace qvlexp
