#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "exchange/xer/xer.h"
#include "exchangeoptions/elapsedcalendar.h"
#include "libschedule/src/baseunit.h"
#include "libschedule/src/dailypart.h"

class ActivityCode;
class ActivityManager;

// The fixed columns of the XER tables an export writes, each a field name, a value function and the
// objects of a row it reads. Tables take copies.
namespace xer {

extern std::string const YES;
extern std::string const NO;
extern std::string const NULL_FIELD;
extern std::string const USER;

// A column of a table by field name; throws std::runtime_error "unsupported xer column" for a table
// without a lookup list or a field its list lacks. Names are compared exactly.
Column const& standard_xer_column(std::string const& table, std::string const& field);

// The short length of a code type: its "XER: Short Length" value, else 7.
int code_short_length(ActivityManager const& manager, ActivityCode const& code);
// The short name of a code value at a 1-based position of its code, at most the code's short length long.
std::string code_value_short_name(ActivityManager const& manager, ActivityCode const& code,
                                  wxString const& value, int sequence);
// A WBS short name read as a signed 32-bit number, written back as a whole number; "0" for anything else.
std::string wbs_sequence_number(std::string const& shortName);
// The working times of the weekday (0 Sunday) on the calendar: its own; the whole day for a calendar of whole
// working days that works around the clock (by default, the calendar of elapsed lengths); or the standard
// day's for another calendar of whole working days (or none).
schedule::DayWorkingTimes calendar_day_times(schedule::Calendar const* calendar, int weekday);
schedule::DayWorkingTimes calendar_day_times(schedule::Calendar const* calendar, int weekday,
                                             bool aroundTheClock);
// The hours of the calendar's average working day over its working weekdays by those working times: 24 for
// a calendar that works around the clock, HoursPerWorkDay for another calendar of whole working days (or
// none).
double calendar_day_hours(schedule::Calendar const* calendar);
double calendar_day_hours(schedule::Calendar const* calendar, bool aroundTheClock);
// The working day of each calendar of one export, worked out once when the export starts: the hour counts
// and dates of every activity and relationship row read it instead of walking the calendar's rules again.
class CalendarDays {
public:
    CalendarDays() = default;
    // The calendars of whole working days among those added that work around the clock.
    explicit CalendarDays(qvlexch::ClockCalendars clock) : m_clock(std::move(clock)) {}
    // Works out the calendar's week; a calendar added twice keeps its first week.
    void add(schedule::Calendar const* calendar);
    // As calendar_day_hours and calendar_day_times; a calendar never added is worked out on the spot.
    double hours(schedule::Calendar const* calendar) const;
    schedule::DayWorkingTimes times(schedule::Calendar const* calendar, int weekday) const;

private:
    struct Week {
        double hours = 0.0;
        std::array<schedule::DayWorkingTimes, 7> days;
    };
    std::unordered_map<schedule::Calendar const*, Week> m_weeks;
    qvlexch::ClockCalendars m_clock;
};
// The same through the row's export, when it has one.
double calendar_day_hours(Row const& row, schedule::Calendar const* calendar);
schedule::DayWorkingTimes calendar_day_times(Row const& row, schedule::Calendar const* calendar, int weekday);

// A span as the hours of working time Primavera counts: a day of dayHours hours (a week of five days, a month
// of 20, a year of 260), hours as they are, minutes and seconds as fractions of an hour.
std::string span_hours(schedule::BaseSpan const& span, double dayHours = HoursPerWorkDay);

extern Column const DummyColumn;

namespace obs {
std::string obs_id_fn(Row const& row);
extern Column const Id;
} // namespace obs

namespace calendar {
std::string calendar_id_fn(Row const& row);
std::string default_flag_fn(Row const& row);
std::string project_id_fn(Row const& row);
std::string calendar_type_fn(Row const& row);
std::string calendar_name_fn(Row const& row);
std::string calendar_data_fn(Row const& row);
// The hours of the calendar's working day, as its activities' hour counts take it.
std::string day_hours_fn(Row const& row);
extern Column const Id, DefaultFlag, ProjectId, Type, Name, Data, DayHours;
} // namespace calendar

namespace project {
std::string project_id_fn(Row const& row);
std::string project_flag_fn(Row const& row);
std::string critical_duration_hours_fn(Row const& row);
std::string last_recalc_date_fn(Row const& row);
std::string plan_start_date_fn(Row const& row);
std::string name_sep_char_fn(Row const& row);
std::string proj_short_name_fn(Row const& row);
std::string calendar_id_fn(Row const& row);
std::string loaded_scope_level_fn(Row const& row);
extern Column const Id, Flag, CriticalDurationHours, LastRecalculationDate, PlanStartDate,
    NameSeparatorCharacter, ShortName, CalendarId, LoadedScopeLevel;
} // namespace project

// The scheduling options of each project: how the schedule treats progress out of sequence.
namespace schedoptions {
std::string schedoptions_id_fn(Row const& row);
std::string retained_logic_fn(Row const& row);
std::string progress_override_fn(Row const& row);
extern Column const Id, ProjectId, RetainedLogic, ProgressOverride;
} // namespace schedoptions

namespace wbs {
std::string wbs_id_fn(Row const& row);
std::string project_id_fn(Row const& row);
std::string obs_id_fn(Row const& row);
std::string wbs_project_node_flag_fn(Row const& row);
std::string parent_wbs_id_fn(Row const& row);
std::string wbs_sequence_number_fn(Row const& row);
std::string wbs_short_name_fn(Row const& row);
std::string wbs_name_fn(Row const& row);
extern Column const Id, ProjectId, ObsId, ProjectNodeFlag, ParentId, SequenceNumber, ShortName, Name;
} // namespace wbs

namespace relationship {
std::string task_pred_id_fn(Row const& row);
std::string successor_task_id_fn(Row const& row);
std::string predecessor_task_id_fn(Row const& row);
std::string relationship_type_fn(Row const& row);
std::string relationship_lag_hours_fn(Row const& row);
extern Column const Id, TaskSuccessorId, TaskPredecessorId, SuccessorProjectId, PredecessorProjectId, Type,
    LagHours;
} // namespace relationship

namespace activitycode {
std::string code_id_fn(Row const& row);
std::string short_length_fn(Row const& row);
std::string sequence_num_fn(Row const& row);
std::string code_type_fn(Row const& row);
std::string wbs_id_fn(Row const& row);
std::string code_scope_fn(Row const& row);
std::string value_id_fn(Row const& row);
std::string value_parent_id_fn(Row const& row);
std::string value_code_id_fn(Row const& row);
std::string value_name_fn(Row const& row);
std::string value_short_name_fn(Row const& row);
extern Column const Id, ShortLength, SequenceNumber, Type, WbsId, Scope, ValueId, ValueParentId, ValueCodeId,
    ValueName, ValueShortName;
} // namespace activitycode

namespace task {
// The columns the TASK writer adds, in its order.
extern Column const Id, ProjectId, WbsId, CalendarId, PhysicalCompletePercent, PercentCompleteType, Type,
    DurationType, StatusCode, Code, Name, TotalFloatHours, FreeFloatHours, RemainingDurationHours,
    TargetDurationHours, ConstraintDate, ActualStartDate, ActualEndDate, LateStartDate, LateEndDate,
    EarlyStartDate, EarlyEndDate, RemainingStartDate, RemainingEndDate, ConstraintType;
// The columns only the lookup reaches.
extern Column const EstimationWeight, NewFeedbackFlag, LockRemaining, AutoComputeActuals, ReviewType,
    ResourceId, ActualLaborUnits, RemainingLaborUnits, TargetLaborUnits, TargetNonLaborUnits,
    ActualNonLaborUnits, RemainingNonLaborUnits, ExpectedEndDate, TargetStartDate, TargetEndDate,
    ReviewEndDate, RemainingLateStartDate, RemainingLateEndDate, ActivityLevelingPriority, SuspendDate,
    ResumeDate, FloatPath, FloatPathOrder, MethodologyGuid, Constraint2Date, Constraint2Type, DrivingPathFlag,
    ActualThisPeriodLaborUnits, ActualThisPeriodNonLaborUnits, ExternalEarlyStartDate, ExternalLateEndDate,
    CreateDate, UpdateDate, CreateUser, UpdateUser;

std::string task_id_fn(Row const& row);
std::string update_user_fn(Row const& row);
std::string create_user_fn(Row const& row);
// The physical percent complete as the column writes it: "100", "0" or two decimals.
std::string percent_text(double fraction);
} // namespace task

} // namespace xer
