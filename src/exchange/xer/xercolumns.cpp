/*
 * Turns rows of the project model into the text fields of XER tables. A Column pairs a field name
 * with a function that takes a Row and returns a string, plus flags naming parts of the row;
 * standard_xer_column finds such a column by table and field name. Identifiers go through the
 * row's registry, so rows of different tables must share one registry for their references to
 * match. Durations are converted with the working hours of a calendar, which CalendarDays can hold
 * ready: add() the calendars first, then let rows point at it through m_days. Helpers shorten code
 * value names and read sequence numbers out of WBS short names.
 */
#include "exchange/xer/xercolumns.h"
#include <cstdio>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include <boost/variant/get.hpp>

#include "document/projectmanager.h"
#include "exchangeoptions/elapsedcalendar.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace xer {

std::string const YES = "Y";
std::string const NO = "N";
std::string const NULL_FIELD;
std::string const USER = "admin";

namespace {

std::string number(long long value)
{
    return std::to_string(value);
}

std::string idText(unsigned id)
{
    return std::to_string(id);
}

// Both pointers are followed without a check, so a function that calls this needs a row with a
// storepoint that has an activity manager.
ActivityManager const& managerOf(Row const& row)
{
    return *row.m_storepoint->activityManager();
}

// A user-defined field of a library by its exact name.
UserDefinedField const* fieldNamed(UserDefinedFieldLibrary const& library, char const* name)
{
    return library.findByName(name);
}

// The text a code-value field holds, when it holds a text; throws boost::bad_get for another kind.
boost::optional<std::string> valueText(ActivityManager const& manager, ActivityCode const& code,
                                       wxString const& value, char const* fieldName)
{
    // The field is looked up by name in the library and the value by the field's id. A missing
    // field and a missing value both give none, while a stored empty text comes back as an empty
    // string; callers can tell the two apart.
    UserDefinedField const* field = fieldNamed(manager.getCodeValuesUserDefinedFieldsLibrary(), fieldName);
    if (!field) {
        return boost::none;
    }
    boost::optional<UserDefinedValue> data = code.userDefinedValueData(value, field->id());
    if (!data) {
        return boost::none;
    }
    return boost::get<std::string>(*data);
}

// Accepts ASCII capital consonants other than Y, and digits. Lower-case letters fail the test,
// which matters for stored short names, as they reach the shortening without being upper-cased.
bool keepsInShortName(char c)
{
    static char const kept[] = "BCDFGHJKLMNPQRSTVWXZ0123456789";
    for (char const* k = kept; *k != '\0'; ++k) {
        if (*k == c) {
            return true;
        }
    }
    return false;
}

} // namespace

// The null test has to come before elapsedCalendar, which takes the calendar by reference. A null
// calendar therefore counts as not around the clock and gets the standard hours.
schedule::DayWorkingTimes calendar_day_times(schedule::Calendar const* calendar, int weekday)
{
    return calendar_day_times(calendar, weekday, calendar && qvlexch::elapsedCalendar(*calendar));
}

// The result is never empty: it is one period from 0:00 to 24:00, the calendar's own periods, or
// the standard morning and afternoon around lunch. An empty result thus cannot serve as a sign for
// a day off; callers have to look at the calendar's non-work rules for that.
schedule::DayWorkingTimes calendar_day_times(schedule::Calendar const* calendar, int weekday,
                                             bool aroundTheClock)
{
    // The flag alone is not enough: the calendar must also count minutes by whole days. Otherwise
    // its own daily periods are used, as for any other calendar.
    if (aroundTheClock && calendar && calendar->countsByWholeDays(schedule::Minutes))
        return {{boost::posix_time::hours(0), boost::posix_time::hours(24)}};
    schedule::DayWorkingTimes times =
        calendar ? schedule::dailyWorkingTimes(*calendar, weekday) : schedule::DayWorkingTimes();
    if (times.empty()) {
        times = {
            {boost::posix_time::hours(WorkDayStartHour), boost::posix_time::hours(WorkDayLunchStartHour)},
            {boost::posix_time::hours(WorkDayLunchEndHour), boost::posix_time::hours(WorkDayEndHour)}};
    }
    return times;
}

double calendar_day_hours(schedule::Calendar const* calendar)
{
    return calendar_day_hours(calendar, calendar && qvlexch::elapsedCalendar(*calendar));
}

// Adds up the periods of the weekdays that are not off and divides by the number of those days.
// With Monday to Thursday at 9 hours, Friday at 4 and the weekend off, that is 40 / 5 = 8. Without
// a calendar, a working weekday or any working time, the result is the standard HoursPerWorkDay,
// which also avoids a division by zero.
double calendar_day_hours(schedule::Calendar const* calendar, bool aroundTheClock)
{
    if (calendar == nullptr)
        return HoursPerWorkDay;
    // The average working day of the week, as the import counts hours.
    std::array<bool, 7> off{};
    // Only weekly rules mark a day as off; other kinds of non-work, whatever they hold, leave the
    // average alone. Boost numbers the weekdays from Sunday as 0, so the array and the loop below
    // share that numbering.
    for (auto const& rule : calendar->nonWork())
        if (auto const* weekly = dynamic_cast<schedule::InternalWeekly const*>(rule.get()))
            off[weekly->weekday().as_number()] = true;
    boost::posix_time::time_duration total(0, 0, 0);
    int days = 0;
    for (int weekday = 0; weekday < 7; ++weekday) {
        // Days off must be skipped before their times are asked for, since calendar_day_times
        // would fill an empty day with the standard hours and pull the average towards them.
        if (off[static_cast<std::size_t>(weekday)])
            continue;
        ++days;
        for (auto const& [from, to] : calendar_day_times(calendar, weekday, aroundTheClock))
            total += to - from;
    }
    return days > 0 && total.total_seconds() > 0 ? total.total_seconds() / 3600.0 / days
                                                 : double(HoursPerWorkDay);
}

// Works out the average hours and the seven days of one calendar and keeps them under its address.
// A second call for the same address returns at once, so a calendar changed after the first call
// keeps its old figures here. Whether it runs around the clock is decided by m_clock, not by
// asking elapsedCalendar. Null is accepted and stored with the standard day.
void CalendarDays::add(schedule::Calendar const* calendar)
{
    if (m_weeks.count(calendar) != 0)
        return;
    bool const aroundTheClock = m_clock.contains(calendar);
    Week week;
    week.hours = calendar_day_hours(calendar, aroundTheClock);
    for (int weekday = 0; weekday < 7; ++weekday)
        week.days[static_cast<std::size_t>(weekday)] = calendar_day_times(calendar, weekday, aroundTheClock);
    m_weeks.emplace(calendar, std::move(week));
}

// A calendar that was not added is worked out afresh at each call and is not stored, so the result
// is still usable but the saving is lost.
double CalendarDays::hours(schedule::Calendar const* calendar) const
{
    auto const found = m_weeks.find(calendar);
    return found != m_weeks.end() ? found->second.hours : calendar_day_hours(calendar);
}

schedule::DayWorkingTimes CalendarDays::times(schedule::Calendar const* calendar, int weekday) const
{
    auto const found = m_weeks.find(calendar);
    // The weekday is tested before it is used as an index into the seven stored days; a number
    // outside 0 to 6 is passed on to the direct calculation instead.
    if (found == m_weeks.end() || weekday < 0 || weekday > 6)
        return calendar_day_times(calendar, weekday);
    return found->second.days[static_cast<std::size_t>(weekday)];
}

// Column functions should use this overload, and its counterpart for the times, so that a row with
// prepared figures uses them. A row whose m_days is null gets the same kind of answer by direct
// calculation.
double calendar_day_hours(Row const& row, schedule::Calendar const* calendar)
{
    return row.m_days ? row.m_days->hours(calendar) : calendar_day_hours(calendar);
}

schedule::DayWorkingTimes calendar_day_times(Row const& row, schedule::Calendar const* calendar, int weekday)
{
    return row.m_days ? row.m_days->times(calendar, weekday) : calendar_day_times(calendar, weekday);
}

namespace {

// Hours as the file writes them: a decimal point in every locale, at most ten significant digits.
std::string hours_text(double hours)
{
    char buffer[32];
    // General format drops trailing zeros, so 8.0 becomes "8", 7.5 stays "7.5" and a third of an
    // hour becomes "0.3333333333". From 1e10 upwards it switches to exponent form. to_chars writes
    // no terminating zero, which is why the string is built from the returned end pointer.
    auto const written = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::general, 10);
    return std::string(buffer, written.ptr);
}

} // namespace

// Seconds, minutes and hours are clock time and ignore dayHours; 90 minutes give "1.5". Longer
// units first become working days, at 5 to a week, 20 to a month and 260 to a year, and are then
// multiplied by dayHours. On a 7.5-hour day two weeks are 10 days and give "75". The units do not
// convert into each other: 12 months are 240 days, one year 260.
std::string span_hours(schedule::BaseSpan const& span, double dayHours)
{
    long long const count = span.count;
    double days = 0.0;
    switch (span.unit) {
    case schedule::Seconds:
    case schedule::Minutes:
        return hours_text(static_cast<double>(count) / (span.unit == schedule::Seconds ? 3600.0 : 60.0));
    case schedule::Hours:
        return std::to_string(count);
    case schedule::Weeks:
        days = double(count) * 5;
        break;
    case schedule::Months:
        days = double(count) * 20;
        break;
    case schedule::Years:
        days = double(count) * 260;
        break;
    default:
        days = double(count);
        break;
    }
    // The standard day is multiplied in whole numbers, so a long duration keeps all its digits
    // instead of the ten hours_text allows. Exact comparison works here because the fallback in
    // calendar_day_hours returns this very constant; days is a whole number at this point, so the
    // cast loses nothing.
    if (dayHours == HoursPerWorkDay)
        return std::to_string(static_cast<long long>(days) * HoursPerWorkDay);
    return hours_text(days * dayHours);
}

// The largest length of a short name for values of this code, 7 when the field or its value is
// absent. boost::get throws boost::bad_get if the stored value is not a number of type double.
int code_short_length(ActivityManager const& manager, ActivityCode const& code)
{
    UserDefinedField const* field =
        fieldNamed(manager.getCodesUserDefinedFieldsLibrary(), "XER: Short Length");
    if (field) {
        boost::optional<UserDefinedValue> data = code.userDefinedData(field->id());
        if (data) {
            // The first test is written as a negated comparison so that a NaN, for which every
            // ordering comparison is false, also ends in 0 and never reaches the cast. Fractions
            // are cut towards zero, so 7.9 gives 7.
            double const length = boost::get<double>(*data);
            // Out-of-range lengths are clamped rather than overflowing the conversion.
            if (!(length > -1000.0)) {
                return 0;
            }
            if (length > 1000.0) {
                return 1000;
            }
            return static_cast<int>(length);
        }
    }
    return 7;
}

// A stored short name is taken as it is, otherwise the value in upper case; either is returned
// unchanged if it fits the limit, counted in UTF-8 bytes. Longer names are cut and get the
// sequence number as a suffix, so two values cut to the same stem differ as long as their
// sequences do. With limit 7 and sequence 12, "Foundation" leaves 4 bytes for the stem, shrinks to
// "FNDTN", is cut to "FNDT" and ends as "FNDT_12".
std::string code_value_short_name(ActivityManager const& manager, ActivityCode const& code,
                                  wxString const& value, int sequence)
{
    std::string const suffix = "_" + number(sequence);
    boost::optional<std::string> stored = valueText(manager, code, value, "XER: Short Name");
    std::string name = stored && !stored->empty() ? *stored : value.Upper().utf8_string();
    long long const limit = code_short_length(manager, code);
    if (static_cast<long long>(name.size()) <= limit) {
        return name;
    }
    long long const base = limit - static_cast<long long>(suffix.size());
    // A negative base would turn into a huge unsigned length in substr below. It occurs when the
    // suffix alone is longer than the limit, and the name is then kept whole in front of the
    // suffix.
    if (base < 0) {
        return name + suffix;
    }
    // Vowels, Y, lower case, blanks and punctuation go first, right to left.
    while (static_cast<long long>(name.size()) > base) {
        // The search starts again at the right end after each removal, and a removal takes one
        // character, so dropping stops as soon as the name fits. Reaching 0 means only kept
        // characters remain, and the final substr cuts the rest from the right.
        std::size_t i = name.size();
        while (i > 0 && keepsInShortName(name[i - 1])) {
            --i;
        }
        if (i == 0) {
            break;
        }
        name.erase(i - 1, 1);
    }
    return name.substr(0, static_cast<std::size_t>(base)) + suffix;
}

// Accepts an optional sign followed by digits and returns the number in plain form: "007" gives
// "7", "+5" gives "5", "-12" stays "-12". An empty name, a lone sign, any other character such as
// the point in "1.2", or a value outside the range of int gives "0".
std::string wbs_sequence_number(std::string const& shortName)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < shortName.size() && (shortName[pos] == '+' || shortName[pos] == '-')) {
        negative = shortName[pos] == '-';
        ++pos;
    }
    if (pos == shortName.size()) {
        return "0";
    }
    long long value = 0;
    for (; pos < shortName.size(); ++pos) {
        char const c = shortName[pos];
        if (c < '0' || c > '9') {
            return "0";
        }
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the running value far from overflowing long long, however
        // long the name is. One more than INT_MAX is let through because the sign is applied
        // later: "-2147483648" is valid, while "2147483648" is turned away by the range test at
        // the end.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return "0";
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX || value < INT_MIN) {
        return "0";
    }
    return number(value);
}

Column const DummyColumn("<dummy column>", &dummy_column_fn, Column::None);

namespace obs {
std::string obs_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_obs));
}
Column const Id("obs_id", &obs_id_fn, Column::Obs);
} // namespace obs

namespace calendar {
std::string calendar_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_calendar));
}
std::string default_flag_fn(Row const& row)
{
    // Compares pointers, not contents: a calendar with the same name and hours as the default one
    // is still written as N.
    return managerOf(row).getDefaultCalendar() == row.m_calendar ? YES : NO;
}
std::string project_id_fn(Row const& row)
{
    return project_id_text(row);
}
std::string calendar_type_fn(Row const&)
{
    return "CA_Project";
}
std::string calendar_name_fn(Row const& row)
{
    return row.m_calendar->name();
}
std::string day_hours_fn(Row const& row)
{
    // The lag columns take their day length from the same function, so the two agree: on a
    // calendar averaging 7.5 hours this writes "7.5", and a lag of two days whose successor uses
    // that calendar is written as "15".
    return hours_text(calendar_day_hours(row, row.m_calendar.get()));
}
Column const Id("clndr_id", &calendar_id_fn, Column::Calendar);
Column const DefaultFlag("default_flag", &default_flag_fn, Column::Calendar | Column::Storepoint);
Column const ProjectId("proj_id", &project_id_fn, Column::Project);
Column const Type("clndr_type", &calendar_type_fn, Column::Calendar);
Column const Name("clndr_name", &calendar_name_fn, Column::Calendar);
Column const Data("clndr_data", &calendar_data_fn, Column::Calendar | Column::Storepoint);
Column const DayHours("day_hr_cnt", &day_hours_fn, Column::Calendar);
} // namespace calendar

namespace project {
std::string project_id_fn(Row const& row)
{
    return project_id_text(row);
}
std::string project_flag_fn(Row const&)
{
    return YES;
}
// The threshold of the active layout is in days and is multiplied by the standard day, not by the
// hours of the project's calendar. Without an active layout it is 0.
std::string critical_duration_hours_fn(Row const& row)
{
    ProjectManager::LayoutPtr const layout = row.m_project->getActiveLayout();
    long long const threshold = layout ? layout->criticalThreshold : 0;
    return number(threshold * HoursPerWorkDay);
}
std::string last_recalc_date_fn(Row const& row)
{
    // A project node's own data date takes precedence. A row without a node, or a node whose date
    // is special in the Boost sense, such as not_a_date_time, falls back to the storepoint's data
    // date.
    if (row.m_projectNode != nullptr && !row.m_projectNode->m_dataDate.is_special())
        return date_str(row.m_projectNode->m_dataDate, true);
    return date_str(row.m_storepoint->dataDate(), true);
}
std::string plan_start_date_fn(Row const& row)
{
    return date_str(row.m_storepoint->getProjectStart(), true);
}
std::string name_sep_char_fn(Row const&)
{
    return ".";
}
std::string proj_short_name_fn(Row const& row)
{
    // The project's short name comes from a WBS node, so a project row must carry m_wbs as well as
    // the project itself.
    return row.m_wbs->m_shortName;
}
std::string calendar_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_calendar));
}
std::string loaded_scope_level_fn(Row const&)
{
    return "7";
}
Column const Id("proj_id", &project_id_fn, Column::Project);
Column const Flag("project_flag", &project_flag_fn, Column::None);
Column const CriticalDurationHours("critical_drtn_hr_cnt", &critical_duration_hours_fn, Column::Project);
Column const LastRecalculationDate("last_recalc_date", &last_recalc_date_fn, Column::Storepoint);
Column const PlanStartDate("plan_start_date", &plan_start_date_fn, Column::Storepoint);
Column const NameSeparatorCharacter("name_sep_char", &name_sep_char_fn, Column::None);
Column const ShortName("proj_short_name", &proj_short_name_fn, Column::Wbs);
Column const CalendarId("clndr_id", &calendar_id_fn, Column::Calendar);
Column const LoadedScopeLevel("loaded_scope_level", &loaded_scope_level_fn, Column::None);
} // namespace project

namespace schedoptions {
namespace {
// False without an active layout, so such a project is written as retained logic. Both flag
// columns derive from this one answer and are therefore always opposite.
bool progressOverride(Row const& row)
{
    ProjectManager::LayoutPtr const layout = row.m_project->getActiveLayout();
    return layout && layout->schedulingOptions().outOfSequenceLogic == OutOfSequenceLogic::ProgressOverride;
}
} // namespace
std::string schedoptions_id_fn(Row const& row)
{
    return number(row.m_sequence);
}
// Primavera keeps the out-of-sequence choice in two flags; of the two the import reads the second.
std::string retained_logic_fn(Row const& row)
{
    return progressOverride(row) ? NO : YES;
}
std::string progress_override_fn(Row const& row)
{
    return progressOverride(row) ? YES : NO;
}
Column const Id("schedoptions_id", &schedoptions_id_fn, Column::Sequence);
Column const ProjectId("proj_id", &project::project_id_fn, Column::Project);
Column const RetainedLogic("sched_retained_logic", &retained_logic_fn, Column::Project);
Column const ProgressOverride("sched_progress_override", &progress_override_fn, Column::Project);
} // namespace schedoptions

namespace wbs {
std::string wbs_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_wbs));
}
std::string project_id_fn(Row const& row)
{
    return project_id_text(row);
}
std::string obs_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_obs));
}
std::string wbs_project_node_flag_fn(Row const& row)
{
    // A node without a parent is the project's own node. This test and the one in parent_wbs_id_fn
    // must stay in step, so that exactly the node marked Y is the one with a null parent.
    return row.m_wbs->m_parent ? NO : YES;
}
std::string parent_wbs_id_fn(Row const& row)
{
    return row.m_wbs->m_parent ? idText(row.m_registry->id(row.m_wbs->m_parent)) : NULL_FIELD;
}
std::string wbs_sequence_number_fn(Row const& row)
{
    return wbs_sequence_number(row.m_wbs->m_shortName);
}
std::string wbs_short_name_fn(Row const& row)
{
    return row.m_wbs->m_shortName;
}
std::string wbs_name_fn(Row const& row)
{
    return row.m_wbs->m_name;
}
Column const Id("wbs_id", &wbs_id_fn, Column::Wbs);
Column const ProjectId("proj_id", &project_id_fn, Column::Project);
Column const ObsId("obs_id", &obs_id_fn, Column::Obs);
Column const ProjectNodeFlag("proj_node_flag", &wbs_project_node_flag_fn, Column::Wbs);
Column const ParentId("parent_wbs_id", &parent_wbs_id_fn, Column::Wbs);
Column const SequenceNumber("seq_num", &wbs_sequence_number_fn, Column::Wbs);
Column const ShortName("wbs_short_name", &wbs_short_name_fn, Column::Wbs);
Column const Name("wbs_name", &wbs_name_fn, Column::Wbs);
} // namespace wbs

namespace relationship {
std::string task_pred_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_relationship));
}
std::string successor_task_id_fn(Row const& row)
{
    // In this table task_id names the successor, and pred_task_id the predecessor; swapping the
    // two would reverse the link.
    return idText(row.m_registry->id(row.m_relationship.getSuccessor()));
}
std::string predecessor_task_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_relationship.getPredecessor()));
}
std::string relationship_type_fn(Row const& row)
{
    switch (row.m_relationship.getType()) {
    case ::Relationship::StartToStart:
        return "PR_SS";
    case ::Relationship::StartToFinish:
        return "PR_SF";
    case ::Relationship::FinishToFinish:
        return "PR_FF";
    // Finish-to-start doubles as the fallback for any type not listed above.
    default:
        return "PR_FS";
    }
}
std::string relationship_lag_hours_fn(Row const& row)
{
    // A lag counts in its successor's working day, as the import reads it.
    Activity const* const successor = row.m_relationship.getSuccessor();
    // A relationship without a successor passes a null calendar, which yields the standard day
    // length.
    return span_hours(
        row.m_relationship.getLag(),
        calendar_day_hours(row, successor ? managerOf(row).assignedCalendar(successor).get() : nullptr));
}
Column const Id("task_pred_id", &task_pred_id_fn, Column::Relationship);
Column const TaskSuccessorId("task_id", &successor_task_id_fn, Column::Relationship | Column::Storepoint);
Column const TaskPredecessorId("pred_task_id", &predecessor_task_id_fn,
                               Column::Relationship | Column::Storepoint);
Column const SuccessorProjectId("proj_id", &project::project_id_fn, Column::Project);
Column const PredecessorProjectId("pred_proj_id", &predecessor_project_id_text, Column::Project);
Column const Type("pred_type", &relationship_type_fn, Column::Relationship);
Column const LagHours("lag_hr_cnt", &relationship_lag_hours_fn, Column::Relationship);
} // namespace relationship

namespace activitycode {
std::string code_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_code));
}
std::string short_length_fn(Row const& row)
{
    return number(code_short_length(managerOf(row), *row.m_code));
}
std::string sequence_num_fn(Row const& row)
{
    return number(row.m_sequence);
}
std::string code_type_fn(Row const& row)
{
    return row.m_code->getCode().utf8_string();
}
std::string wbs_id_fn(Row const&)
{
    return NULL_FIELD;
}
std::string code_scope_fn(Row const&)
{
    return "AS_Project";
}
std::string value_id_fn(Row const& row)
{
    return idText(row.m_registry->id(row.m_codeValue));
}
std::string value_parent_id_fn(Row const&)
{
    return NULL_FIELD;
}
std::string value_code_id_fn(Row const& row)
{
    // Must give the same id as code_id_fn, since this is how a value row refers to the code it
    // belongs to.
    return idText(row.m_registry->id(row.m_code));
}
std::string value_name_fn(Row const& row)
{
    wxString const& value = std::get<1>(row.m_codeValue);
    boost::optional<std::string> original =
        valueText(managerOf(row), *row.m_code, value, "XER meta: Original Name");
    // Unlike the stored short name, an original name that is present but empty is still used in
    // place of the value.
    return original ? *original : value.utf8_string();
}
std::string value_short_name_fn(Row const& row)
{
    // The row's sequence number becomes the suffix of a shortened name, so it should differ
    // between the values of one code.
    return code_value_short_name(managerOf(row), *row.m_code, std::get<1>(row.m_codeValue), row.m_sequence);
}
Column const Id("actv_code_type_id", &code_id_fn, Column::Code);
Column const ShortLength("actv_short_len", &short_length_fn, Column::Code | Column::Storepoint);
Column const SequenceNumber("seq_num", &sequence_num_fn, Column::Sequence);
Column const Type("actv_code_type", &code_type_fn, Column::Code);
Column const WbsId("wbs_id", &wbs_id_fn, Column::None);
Column const Scope("actv_code_type_scope", &code_scope_fn, Column::None);
Column const ValueId("actv_code_id", &value_id_fn, Column::CodeValue);
Column const ValueParentId("parent_actv_code_id", &value_parent_id_fn, Column::None);
Column const ValueCodeId("actv_code_type_id", &value_code_id_fn, Column::Code);
Column const ValueName("actv_code_name", &value_name_fn, Column::CodeValue);
Column const ValueShortName("short_name", &value_short_name_fn, Column::CodeValue | Column::Sequence);
} // namespace activitycode

namespace {

using Lookup = std::map<std::string, std::map<std::string, Column const*>>;

// The map keeps only the address of each column, so columns must outlive it, as the
// namespace-level constants do. emplace leaves an existing entry alone: if a name is listed twice
// for a table, the first column stays.
void addAll(std::map<std::string, Column const*>& list, std::initializer_list<Column const*> columns)
{
    for (Column const* column : columns) {
        list.emplace(column->m_name, column);
    }
}

// Only what is entered here can be found by name. A new column has to be added to its table's list
// as well as defined.
Lookup buildLookup()
{
    Lookup lookup;
    addAll(lookup["OBS"], {&obs::Id});
    addAll(lookup["CALENDAR"],
           {&calendar::Id, &calendar::ProjectId, &calendar::Type, &calendar::Name, &calendar::Data});
    addAll(lookup["PROJECT"],
           {&project::Id, &project::Flag, &project::CriticalDurationHours, &project::LastRecalculationDate,
            &project::PlanStartDate, &project::NameSeparatorCharacter, &project::ShortName,
            &project::CalendarId, &project::LoadedScopeLevel});
    using namespace task;
    // The using directive above lets the unqualified names mean the task columns. Columns of other
    // tables must keep their namespace, because names such as Id, Name and Type recur there and an
    // unqualified one would silently pick the task column.
    addAll(lookup["TASK"], {&Id,
                            &ProjectId,
                            &WbsId,
                            &CalendarId,
                            &PhysicalCompletePercent,
                            &PercentCompleteType,
                            &Type,
                            &DurationType,
                            &StatusCode,
                            &Code,
                            &Name,
                            &TotalFloatHours,
                            &FreeFloatHours,
                            &RemainingDurationHours,
                            &TargetDurationHours,
                            &ConstraintDate,
                            &ActualStartDate,
                            &ActualEndDate,
                            &LateStartDate,
                            &LateEndDate,
                            &EarlyStartDate,
                            &EarlyEndDate,
                            &RemainingStartDate,
                            &RemainingEndDate,
                            &task::ConstraintType,
                            &EstimationWeight,
                            &NewFeedbackFlag,
                            &LockRemaining,
                            &AutoComputeActuals,
                            &ReviewType,
                            &ResourceId,
                            &ActualLaborUnits,
                            &RemainingLaborUnits,
                            &TargetLaborUnits,
                            &TargetNonLaborUnits,
                            &ActualNonLaborUnits,
                            &RemainingNonLaborUnits,
                            &ExpectedEndDate,
                            &TargetStartDate,
                            &TargetEndDate,
                            &ReviewEndDate,
                            &RemainingLateStartDate,
                            &RemainingLateEndDate,
                            &ActivityLevelingPriority,
                            &SuspendDate,
                            &ResumeDate,
                            &FloatPath,
                            &FloatPathOrder,
                            &MethodologyGuid,
                            &Constraint2Date,
                            &Constraint2Type,
                            &DrivingPathFlag,
                            &ActualThisPeriodLaborUnits,
                            &ActualThisPeriodNonLaborUnits,
                            &ExternalEarlyStartDate,
                            &ExternalLateEndDate,
                            &CreateDate,
                            &UpdateDate,
                            &CreateUser,
                            &UpdateUser});
    addAll(lookup["TASKPRED"],
           {&relationship::Id, &relationship::TaskSuccessorId, &relationship::TaskPredecessorId,
            &relationship::SuccessorProjectId, &relationship::PredecessorProjectId, &relationship::Type,
            &relationship::LagHours});
    addAll(lookup["PROJWBS"], {&wbs::Id, &wbs::ProjectId, &wbs::ObsId, &wbs::ProjectNodeFlag, &wbs::ParentId,
                               &wbs::SequenceNumber, &wbs::ShortName, &wbs::Name});
    return lookup;
}

} // namespace

// Table and field names must match exactly, including case; an unknown table and an unknown field
// raise the same std::runtime_error. The returned reference points to a namespace-level constant,
// so callers may keep it.
Column const& standard_xer_column(std::string const& table, std::string const& field)
{
    // Built once, at the first call, because it reads the names of columns that must already be
    // constructed. A call during static initialisation could come too early for that.
    static Lookup const lookup = buildLookup();
    auto const list = lookup.find(table);
    if (list != lookup.end()) {
        auto const column = list->second.find(field);
        if (column != list->second.end()) {
            return *column->second;
        }
    }
    throw std::runtime_error("unsupported xer column");
}

} // namespace xer
