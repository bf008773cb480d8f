/*
 * Gives each field of an exported activity row its text and ties the function that makes it to a
 * field name and a mask of row objects in a constant Column. The functions read the row's
 * activity, WBS, calendar and registry, so the row must be filled before a column is asked for its
 * value. Start and finish dates pass through startText or endText, which move whole-day dates to
 * the working times of the activity's calendar; durations and floats pass through hours. Whether
 * the activity has an actual start or finish decides which fields hold NULL_FIELD.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string>

#include "exchange/xer/xercolumns.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/dailypart.h"
#include "model/activity.h"
#include "model/utils.h"

namespace xer {
namespace task {

namespace {

using Type_ = ::Activity::Type;

// The pointer is dereferenced without a test, so a row must have its m_activity set before it
// reaches a function that calls this.
Activity const& activity(Row const& row)
{
    return *row.m_activity;
}

// Asked first by the columns for floats and for early, late and remaining dates: they hold
// NULL_FIELD for a finished activity, which has nothing left to schedule.
bool complete(Row const& row)
{
    return activity(row).hasActualFinish();
}

bool started(Row const& row)
{
    return activity(row).hasActualStart();
}

// For these types the finish is the date that counts, so their actual, early and late start
// columns are written from the last instant through endText, not from the start through startText.
bool finishType(Row const& row)
{
    return ::Activity::isFinishType(activity(row).getType());
}

// In the working day of the activity's calendar.
std::string hours(Row const& row, schedule::BaseSpan const& span)
{
    return span_hours(span, calendar_day_hours(row, row.m_calendar.get()));
}

// A start at the beginning of its day: at the start of the working day of the activity's calendar. One at a
// time of day (an activity counted in hours) at that time.
std::string startText(Row const& row, boost::posix_time::ptime const& t)
{
    // A special value (not_a_date_time or an infinity) has no weekday or time of day to work with,
    // so it has to leave before the steps below.
    if (t.is_special())
        return start_date_str(t, true);
    if (t.time_of_day().total_seconds() != 0)
        return date_str(t, true);
    // Midnight stands for the day as a whole: Monday 00:00 on a calendar that works from 08:00 is
    // written as Monday 08:00.
    schedule::DayWorkingTimes const times =
        calendar_day_times(row, row.m_calendar.get(), t.date().day_of_week().as_number());
    return date_str(boost::posix_time::ptime(t.date(), times.front().first), true);
}

// The last instant of a finish at the end of its day: at the end of the working day of the activity's
// calendar, where a day that works to midnight ends in its last minute. A finish at a time of day (an
// activity counted in hours) at that time.
std::string endText(Row const& row, boost::posix_time::ptime const& t)
{
    if (t.is_special())
        return end_date_str(t, true);
    // The last instant lies one microsecond before the finish. Adding it back gives the round
    // time: 14:59:59.999999 becomes 15:00 and is written so, while 23:59:59.999999 becomes
    // midnight and goes on to the working times below.
    boost::posix_time::ptime const finish = t + boost::posix_time::microseconds(1);
    if (finish.time_of_day().total_seconds() != 0)
        return date_str(finish, true);
    // Weekday and date come from t, because finish is already on the next day: a last instant of
    // Friday 23:59:59.999999 with work until 17:00 is written as Friday 17:00.
    schedule::DayWorkingTimes const times =
        calendar_day_times(row, row.m_calendar.get(), t.date().day_of_week().as_number());
    // An end of 24:00 would carry the ptime over to 00:00 of the next date; 23:59 keeps it on its
    // own day.
    boost::posix_time::time_duration const end =
        std::min(times.back().second, boost::posix_time::time_duration(23, 59, 0));
    return date_str(boost::posix_time::ptime(t.date(), end), true);
}

std::string constant(std::string const& text)
{
    return text;
}

// The schedule gives a hammock no late dates (nothing it spans waits for it): any it holds came with the file
// it was imported from and say nothing of its dates once scheduled. It goes out with its dates moved on by
// its total float, the late dates that float stands for, so that the file reads back to the same float.
boost::posix_time::ptime movedByFloat(Row const& row, boost::posix_time::ptime const& t, bool start)
{
    Activity const& a = activity(row);
    // With no date to move or no calendar to count on, the result is not_a_date_time, which
    // late_start_date_fn and late_end_date_fn turn into NULL_FIELD.
    if (t.is_special() || !row.m_calendar)
        return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
    try {
        return start ? row.m_calendar->virtualSpanToStartDate(t, a.getTotalFloat())
                     : row.m_calendar->virtualSpanToFinishDate(t, a.getTotalFloat());
    } catch (std::exception const&) {
        // A calendar without working time there: the file gives no late date.
        return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
    }
}

// The late dates a hammock holds are not read here or in lateLast; other types give the ones they
// hold. Columns should take late dates from these two functions, or a hammock's start and end
// would no longer rest on the same float.
boost::posix_time::ptime lateStart(Row const& row)
{
    Activity const& a = activity(row);
    return a.getType() == ::Activity::Hammock ? movedByFloat(row, a.getCurrentStart(), true)
                                              : a.getLateStart();
}

boost::posix_time::ptime lateLast(Row const& row)
{
    Activity const& a = activity(row);
    if (a.getType() != ::Activity::Hammock)
        return a.getLateLast();
    boost::posix_time::ptime const finish = movedByFloat(row, a.getCurrentFinish(), false);
    // The moved date is a finish, the first instant after the work, but endText expects the last
    // instant of it. Saturday 00:00 becomes Friday 23:59:59.999999, which endText writes as the
    // end of Friday's work.
    return finish.is_special() ? finish : finish - boost::posix_time::microseconds(1);
}

} // namespace

// The registry turns the activity into its number. The user field values refer to their activity
// by asking the registry for the same object, so both sides must keep using it as the key.
std::string task_id_fn(Row const& row)
{
    return std::to_string(row.m_registry->id(row.m_activity));
}
std::string project_id_fn(Row const& row)
{
    return project_id_text(row);
}
std::string wbs_id_fn(Row const& row)
{
    return std::to_string(row.m_registry->id(row.m_wbs));
}
std::string calendar_id_fn(Row const& row)
{
    return std::to_string(row.m_registry->id(row.m_calendar));
}

// Takes a fraction, not a percentage: 0.125 gives "12.50" and 1.0 gives "100".
std::string percent_text(double fraction)
{
    double const p = fraction * 100.0;
    // The tolerance absorbs rounding in the multiplication, so a value that misses 100 by a hair
    // is still written as the plain "100". It is narrow: 0.99999 is 99.999 percent and comes out
    // as "100.00".
    if (std::fabs(p - 100.0) < 0.0001) {
        return "100";
    }
    if (std::fabs(p) < 0.0001) {
        return "0";
    }
    // "%.2f" as the C locale writes it: a decimal comma would not read back.
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, p, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string physical_complete_percent_fn(Row const& row)
{
    return percent_text(activity(row).getPhysicalPercentComplete().value());
}
std::string complete_percentage_type_fn(Row const&)
{
    return "CP_Drtn";
}
std::string task_type_fn(Row const& row)
{
    switch (activity(row).getType()) {
    case ::Activity::StartMilestone:
        return "TT_Mile";
    case ::Activity::FinishMilestone:
        return "TT_FinMile";
    case ::Activity::Hammock:
        return "TT_LOE";
    // A type without a case above goes out as an ordinary task, so this column alone cannot tell
    // it from one when the file is read back.
    default:
        return "TT_Task";
    }
}
std::string duration_type_fn(Row const&)
{
    return "DT_FixedDrtn";
}
std::string task_status_code_fn(Row const& row)
{
    // The finish is tested before the start, so an activity with an actual finish counts as
    // complete whatever its actual start says.
    if (complete(row)) {
        return "TK_Complete";
    }
    return started(row) ? "TK_Active" : "TK_NotStart";
}
// Primavera reads every value as text of its own: the UTF-8 form keeps every character, whatever the
// machine's locale.
std::string task_code_fn(Row const& row)
{
    return activity(row).getId().utf8_string();
}
std::string task_name_fn(Row const& row)
{
    return activity(row).getDescription().utf8_string();
}
std::string total_float_hours_fn(Row const& row)
{
    // NULL_FIELD keeps a finished activity apart from one with a float of zero hours, which is a
    // real result for an unfinished activity.
    return complete(row) ? NULL_FIELD : hours(row, activity(row).getTotalFloat());
}
std::string free_float_hours_fn(Row const& row)
{
    return complete(row) ? NULL_FIELD : hours(row, activity(row).getFreeFloat());
}
std::string remaining_duration_hours_fn(Row const& row)
{
    // Written for finished activities too, unlike the floats.
    return hours(row, activity(row).getRemainingDuration());
}
std::string target_duration_hours_fn(Row const& row)
{
    return hours(row, activity(row).getOriginalDuration());
}
std::string constraint_date_fn(Row const& row)
{
    Constraint const& constraint = activity(row).getConstraint();
    // The stored date goes out as it is, without the shift to working times that startText and
    // endText make. AsSoonAsPossible has no date to give, and constraint_type_fn gives NULL_FIELD
    // for it as well, so type and date stay empty together.
    return constraint.type == AsSoonAsPossible ? NULL_FIELD : date_str(constraint.date, true);
}
std::string actual_start_date_fn(Row const& row)
{
    if (!started(row)) {
        return NULL_FIELD;
    }
    // A finish milestone at the end of Friday is thus written at the end of Friday's working day,
    // not at its beginning.
    return finishType(row) ? endText(row, activity(row).getCurrentLast())
                           : startText(row, activity(row).getCurrentStart());
}
std::string actual_end_date_fn(Row const& row)
{
    if (!complete(row)) {
        return NULL_FIELD;
    }
    // A milestone or flag happens at one moment: its finish is its start, not the end of the day before.
    if (::Activity::isSingleDated(activity(row).getType())) {
        // Going through the start column keeps both actual dates of such an activity the same
        // text. It also means that the actual start must be set, or the finish is NULL_FIELD too.
        return actual_start_date_fn(row);
    }
    return endText(row, activity(row).getCurrentLast());
}
std::string late_start_date_fn(Row const& row)
{
    if (complete(row)) {
        return NULL_FIELD;
    }
    if (finishType(row)) {
        // The same instant that late_end_date_fn writes, so both late dates of a finish milestone
        // agree.
        return endText(row, lateLast(row));
    }
    // The test comes before startText so that a missing late start, such as that of a hammock
    // without a calendar, is written as NULL_FIELD.
    return lateStart(row).is_not_a_date_time() ? NULL_FIELD : startText(row, lateStart(row));
}
std::string late_end_date_fn(Row const& row)
{
    if (complete(row) || lateLast(row).is_not_a_date_time()) {
        return NULL_FIELD;
    }
    return endText(row, lateLast(row));
}
std::string early_start_date_fn(Row const& row)
{
    if (complete(row)) {
        return NULL_FIELD;
    }
    Activity const& a = activity(row);
    if (finishType(row)) {
        return endText(row, a.getCurrentLast());
    }
    // The start of the remaining work: as many working units before the current finish as remain.
    schedule::BaseSpan const remaining = a.getRemainingDuration();
    // Once work has begun, the current start lies before the work already done, so the start of
    // the rest is counted back from the finish. Without a calendar or a real finish there is
    // nothing to count with, and the current start is used.
    if (row.m_calendar && !a.getCurrentFinish().is_special()) {
        try {
            // The negated count makes the calendar step backwards: with three days remaining, a
            // finish of Saturday 00:00 and a Monday to Friday week, the result is Wednesday,
            // written at the start of Wednesday's work.
            return startText(row,
                             row.m_calendar->virtualSpanToStartDate(
                                 a.getCurrentFinish(), schedule::BaseSpan(-remaining.count, remaining.unit)));
        } catch (std::exception const&) {
            // A calendar without working time there: the current start is the best the file can say.
        }
    }
    return startText(row, a.getCurrentStart());
}
std::string early_end_date_fn(Row const& row)
{
    return complete(row) ? NULL_FIELD : endText(row, activity(row).getCurrentLast());
}
// The letter at the end of a code gives the side of the bound: A for no earlier than the date, B
// for no later. Exchanging the two would turn an earliest date into a latest one.
std::string constraint_type_fn(Row const& row)
{
    switch (activity(row).getConstraint().type) {
    case AsLateAsPossible:
        return "CS_ALAP";
    case FinishNoEarlier:
        return "CS_MEOA";
    case FinishNoLater:
        return "CS_MEOB";
    case MustStartOn:
        return "CS_MANDSTART";
    case MustFinishOn:
        return "CS_MANDFIN";
    case StartNoEarlier:
        return "CS_MSOA";
    case StartNoLater:
        return "CS_MSOB";
    default:
        return NULL_FIELD;
    }
}

std::string estimation_weight_fn(Row const&)
{
    return "1";
}
std::string no_fn(Row const&)
{
    return NO;
}
std::string zero_fn(Row const&)
{
    return "0";
}
std::string empty_fn(Row const&)
{
    return NULL_FIELD;
}
std::string review_type_fn(Row const&)
{
    return "RV_OK";
}
// Taken from the current dates, and for finished activities too: neither target date asks
// complete.
std::string target_start_date_fn(Row const& row)
{
    return startText(row, activity(row).getCurrentStart());
}
std::string target_end_date_fn(Row const& row)
{
    return endText(row, activity(row).getCurrentLast());
}
std::string remaining_late_start_date_fn(Row const& row)
{
    if (complete(row)) {
        return NULL_FIELD;
    }
    // Unlike late_start_date_fn, this does not test for a missing late date; startText and endText
    // pass one on to start_date_str and end_date_str.
    return finishType(row) ? endText(row, lateLast(row)) : startText(row, lateStart(row));
}
std::string remaining_late_end_date_fn(Row const& row)
{
    return complete(row) ? NULL_FIELD : endText(row, lateLast(row));
}
std::string activity_leveling_priority_fn(Row const&)
{
    return "PT_Normal";
}
std::string create_date_fn(Row const& row)
{
    return date_str(activity(row).getCreationTime(), true);
}
std::string update_date_fn(Row const&)
{
    // The clock is read again for each row, so rows of one export can carry different update
    // times.
    return date_str(schedule::now(), true);
}
std::string create_user_fn(Row const&)
{
    return constant(USER);
}
std::string update_user_fn(Row const&)
{
    return constant(USER);
}

// From here to external_late_end_date_fn, each function hands the row to no_fn, zero_fn or
// empty_fn, which do not read it. A column that is to carry real data needs a function body of its
// own; changing one of the three shared functions changes all the columns behind it.
std::string new_feedback_flag_fn(Row const& row)
{
    return no_fn(row);
}
std::string lock_remaining_fn(Row const& row)
{
    return no_fn(row);
}
std::string auto_compute_actuals_fn(Row const& row)
{
    return no_fn(row);
}
std::string resource_id_fn_dummy(Row const& row)
{
    return empty_fn(row);
}
std::string actual_labor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string remaining_labor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string target_labor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string target_nonlabor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string actual_nonlabor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string remaining_nonlabor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string expected_end_date_fn(Row const& row)
{
    return empty_fn(row);
}
std::string review_end_date_fn(Row const& row)
{
    return empty_fn(row);
}
std::string suspend_date_fn(Row const& row)
{
    return empty_fn(row);
}
std::string resume_date_fn(Row const& row)
{
    return empty_fn(row);
}
std::string float_path_fn(Row const& row)
{
    return empty_fn(row);
}
std::string float_path_order_fn(Row const& row)
{
    return empty_fn(row);
}
std::string methodology_guid_fn(Row const& row)
{
    return empty_fn(row);
}
std::string constraint_2_date_fn(Row const& row)
{
    return empty_fn(row);
}
std::string constraint_2_type_fn(Row const& row)
{
    return empty_fn(row);
}
std::string driving_path_flag_fn(Row const& row)
{
    return no_fn(row);
}
std::string actual_this_period_labor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string actual_this_period_nonlabor_units_fn(Row const& row)
{
    return zero_fn(row);
}
std::string external_early_start_date_fn(Row const& row)
{
    return empty_fn(row);
}
std::string external_late_end_date_fn(Row const& row)
{
    return empty_fn(row);
}
// The early start already is the start of the remaining work, so restart_date repeats it, and
// reend_date repeats the early end in the same way.
std::string remaining_start_date_fn(Row const& row)
{
    return early_start_date_fn(row);
}
std::string remaining_end_date_fn(Row const& row)
{
    return early_end_date_fn(row);
}

int const A = Column::Activity;
// Marks columns whose function ignores the row and so gives its text even without an activity. A
// column that begins to read the activity has to change from N to A.
int const N = Column::None;

// The extern declarations in xercolumns.h give these constants external linkage. A const object at
// namespace scope without one is visible in its own source file only, so a new column has to be
// declared there too.
Column const Id("task_id", &task_id_fn, A);
Column const ProjectId("proj_id", &project_id_fn, Column::Project);
Column const WbsId("wbs_id", &wbs_id_fn, Column::Wbs);
Column const CalendarId("clndr_id", &calendar_id_fn, Column::Calendar);
Column const PhysicalCompletePercent("phys_complete_pct", &physical_complete_percent_fn, A);
Column const PercentCompleteType("complete_pct_type", &complete_percentage_type_fn, N);
Column const Type("task_type", &task_type_fn, A);
Column const DurationType("duration_type", &duration_type_fn, N);
Column const StatusCode("status_code", &task_status_code_fn, A);
Column const Code("task_code", &task_code_fn, A);
Column const Name("task_name", &task_name_fn, A);
Column const TotalFloatHours("total_float_hr_cnt", &total_float_hours_fn, A);
Column const FreeFloatHours("free_float_hr_cnt", &free_float_hours_fn, A);
Column const RemainingDurationHours("remain_drtn_hr_cnt", &remaining_duration_hours_fn, A);
Column const TargetDurationHours("target_drtn_hr_cnt", &target_duration_hours_fn, A);
Column const ConstraintDate("cstr_date", &constraint_date_fn, A);
Column const ActualStartDate("act_start_date", &actual_start_date_fn, A);
Column const ActualEndDate("act_end_date", &actual_end_date_fn, A);
Column const LateStartDate("late_start_date", &late_start_date_fn, A);
Column const LateEndDate("late_end_date", &late_end_date_fn, A);
Column const EarlyStartDate("early_start_date", &early_start_date_fn, A);
Column const EarlyEndDate("early_end_date", &early_end_date_fn, A);
Column const RemainingStartDate("restart_date", &remaining_start_date_fn, A);
Column const RemainingEndDate("reend_date", &remaining_end_date_fn, A);
Column const ConstraintType("cstr_type", &constraint_type_fn, A);

Column const EstimationWeight("est_wt", &estimation_weight_fn, N);
Column const NewFeedbackFlag("rev_fdbk_flag", &new_feedback_flag_fn, N);
Column const LockRemaining("lock_plan_flag", &lock_remaining_fn, N);
Column const AutoComputeActuals("auto_compute_act_flag", &auto_compute_actuals_fn, N);
Column const ReviewType("review_type", &review_type_fn, N);
Column const ResourceId("rsrc_id", &resource_id_fn_dummy, N);
Column const ActualLaborUnits("act_work_qty", &actual_labor_units_fn, N);
Column const RemainingLaborUnits("remain_work_qty", &remaining_labor_units_fn, N);
Column const TargetLaborUnits("target_work_qty", &target_labor_units_fn, N);
Column const TargetNonLaborUnits("target_equip_qty", &target_nonlabor_units_fn, N);
Column const ActualNonLaborUnits("act_equip_qty", &actual_nonlabor_units_fn, N);
Column const RemainingNonLaborUnits("remain_equip_qty", &remaining_nonlabor_units_fn, N);
Column const ExpectedEndDate("expect_end_date", &expected_end_date_fn, A);
Column const TargetStartDate("target_start_date", &target_start_date_fn, A);
Column const TargetEndDate("target_end_date", &target_end_date_fn, A);
Column const ReviewEndDate("review_end_date", &review_end_date_fn, N);
Column const RemainingLateStartDate("rem_late_start_date", &remaining_late_start_date_fn, A);
Column const RemainingLateEndDate("rem_late_end_date", &remaining_late_end_date_fn, A);
Column const ActivityLevelingPriority("priority_type", &activity_leveling_priority_fn, N);
Column const SuspendDate("suspend_date", &suspend_date_fn, N);
Column const ResumeDate("resume_date", &resume_date_fn, N);
Column const FloatPath("float_path", &float_path_fn, N);
Column const FloatPathOrder("float_path_order", &float_path_order_fn, N);
Column const MethodologyGuid("tmpl_guid", &methodology_guid_fn, N);
Column const Constraint2Date("cstr_date2", &constraint_2_date_fn, N);
Column const Constraint2Type("cstr_type2", &constraint_2_type_fn, N);
Column const DrivingPathFlag("driving_path_flag", &driving_path_flag_fn, N);
Column const ActualThisPeriodLaborUnits("act_this_per_work_qty", &actual_this_period_labor_units_fn, N);
Column const ActualThisPeriodNonLaborUnits("act_this_per_equip_qty", &actual_this_period_nonlabor_units_fn,
                                           N);
Column const ExternalEarlyStartDate("external_early_start_date", &external_early_start_date_fn, N);
Column const ExternalLateEndDate("external_late_end_date", &external_late_end_date_fn, N);
// The creation time belongs to the activity, hence the mask A; the update time below comes from
// the clock and needs no object.
Column const CreateDate("create_date", &create_date_fn, A);
Column const UpdateDate("update_date", &update_date_fn, N);
Column const CreateUser("create_user", &create_user_fn, N);
Column const UpdateUser("update_user", &create_user_fn, N);

} // namespace task
} // namespace xer
