/*
 * Shows an activity's dates as numbers counted from the project start in the activity's own base
 * unit, either in calendar time or in working time by the activity's calendar. Two class templates
 * hold the behaviour; the sixteen columns at the end supply flags, a date field and a label. A
 * cell goes from a date through calendarUnits or workingOrdinal to a text and a typed value, and
 * where no number can be given it is null. Variances count between the two activities' dates
 * instead. Edits are turned back into a date and end in applyDate.
 */
#include "columns/ordinalcolumns.h"

#include <exception>
#include <limits>

#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;
using datecolumns::DateField;
using datecolumns::ShownDate;

namespace datecolumns {

// Counts calendar units from one instant to another. It serves both the distance from the project
// start and the variance between two dates, so a negative count is an ordinary result when the
// second instant is the earlier one.
boost::optional<std::int32_t> calendarUnits(pt::ptime const& from, pt::ptime const& to,
                                            schedule::BaseUnit unit)
{
    if (!isSet(from) || !isSet(to) || !schedule::isValidBaseUnit(unit))
        return boost::none;
    // Seconds across a century, or hours across a few of them, do not fit the count: no number beats a
    // wrong one.
    if (unit <= schedule::Hours) {
        // The unit is the index, so the three sizes must follow the order seconds, minutes, hours;
        // the condition above keeps longer units out of the table.
        static std::int64_t const microsPerUnit[] = {1000000LL, 60000000LL, 3600000000LL};
        std::int64_t const units = (to - from).total_microseconds() / microsPerUnit[unit];
        // This quotient is used for the range check alone. In seconds, 10 years of 365 days make
        // 315,360,000 and fit; 100 such years make 3,153,600,000, which is above the limit of
        // 2,147,483,647, so the result is none.
        if (units < std::numeric_limits<std::int32_t>::min() ||
            units > std::numeric_limits<std::int32_t>::max())
            return boost::none;
    }
    // Days and longer units arrive here without a range check. The years a ptime can hold, 1400 to
    // 9999, make little more than three million days, far below the 32-bit limit.
    return schedule::RealBasePeriod::unitsBetween(from, to, unit);
}

// Counts working units from the project start to a date, using the activity's calendar and base
// unit. The cell and the sort key both take their number from here, so what is shown and how it is
// ordered rest on the same count.
boost::optional<std::int32_t> workingOrdinal(std::shared_ptr<Storepoint> const& storepoint,
                                             Activity const* activity, pt::ptime const& date)
{
    if (activity == nullptr || !isSet(date))
        return boost::none;
    std::shared_ptr<schedule::Calendar> const calendar = calendarOf(activity, storepoint);
    if (!calendar)
        return boost::none;
    // The storepoint is first dereferenced here, after the calendar test. That order relies on
    // calendarOf giving no calendar when there is no storepoint, so the two steps must not be
    // swapped.
    pt::ptime const& origin = storepoint->getProjectStart();
    schedule::BaseUnit const unit = activity->getBaseUnit();
    if (!isSet(origin) || !schedule::isValidBaseUnit(unit))
        return boost::none;
    try {
        // Only the count is returned. The span was asked for in the activity's base unit, and
        // getCell puts that same unit back when it builds the value.
        return calendar->workingUnitsBetween(origin, date, unit).count;
    } catch (std::exception const&) {
        // A date too far from the project start to count in the unit: the cell stays empty and the activity
        // sorts with those that have no date.
        return boost::none;
    }
}

} // namespace datecolumns

namespace {

// Bundles both instants with the count as the value of a calendar ordinal cell. The end must be
// the exact date and not one rebuilt from the count, because CalendarOrdinalColumn::apply writes
// that end back into an activity.
schedule::RealBasePeriod period(pt::ptime const& begin, pt::ptime const& end, schedule::BaseUnit unit,
                                std::int32_t count)
{
    schedule::RealBasePeriod result;
    result.begin = begin;
    result.end = end;
    result.unit = unit;
    result.count = count;
    return result;
}

// Shared by the cell for one activity and the cell for a group. An unset project start needs no
// test of its own, since calendarUnits answers none for it.
CellData calendarOrdinalCell(ShownDate const& date, schedule::BaseUnit unit,
                             std::shared_ptr<Storepoint> const& storepoint)
{
    if (!storepoint)
        return null_cell_data;
    pt::ptime const& origin = storepoint->getProjectStart();
    boost::optional<std::int32_t> const count = datecolumns::calendarUnits(origin, date.instant, unit);
    if (!count)
        return null_cell_data;
    wxString text = datecolumns::countText(*count);
    // The letter marks an actual date in the text alone: a count written as 12 becomes 12A, while
    // the value stays the plain period.
    if (date.actual)
        text += "A";
    return datecolumns::valueCell(text, CellValue(period(origin, date.instant, unit, *count)));
}

// The key is none both when the activity has no date for the field and when its date cannot be
// counted, so the two cases sort together.
boost::optional<std::int32_t> workingSortKey(std::shared_ptr<Storepoint> const& storepoint,
                                             Activity const* activity, DateField field)
{
    boost::optional<pt::ptime> const date = datecolumns::sortDate(activity, field);
    if (!date)
        return boost::none;
    return datecolumns::workingOrdinal(storepoint, activity, *date);
}

// Puts activities without an ordinal after all those with one. With 5 on the left and none on the
// right the answer is true; the other way round it is false. Two without an ordinal give false
// both ways and count as equal, which keeps this a valid sorting order.
bool workingOrdinalLess(std::shared_ptr<Storepoint> const& storepoint, Activity const* a, Activity const* b,
                        DateField field)
{
    auto const first = workingSortKey(storepoint, a, field);
    if (!first)
        return false;
    auto const second = workingSortKey(storepoint, b, field);
    // The second number is read only when there is one, as the left side of the or has already
    // answered for none.
    return !second || *first < *second;
}

} // namespace

// ---- Comparators

bool activity_current_start_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    // Within one project and one unit, a later instant never has a smaller calendar count, so
    // comparing the dates agrees with comparing the ordinals. It also separates activities that
    // share a count, and it needs no storepoint. The comparators that follow for the other
    // calendar fields rest on the same reasoning.
    return activity_current_start_less(a, b);
}

bool activity_current_finish_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_current_finish_less(a, b);
}

bool activity_actual_start_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_actual_start_less(a, b);
}

bool activity_actual_finish_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_actual_finish_less(a, b);
}

bool activity_early_start_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_early_start_less(a, b);
}

bool activity_early_finish_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_early_finish_less(a, b);
}

bool activity_late_start_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_late_start_less(a, b);
}

bool activity_late_finish_calendar_ordinal_less(Activity const* a, Activity const* b)
{
    return activity_late_finish_less(a, b);
}

// Working ordinals depend on each activity's calendar, so comparing instants would not do here.
// Two activities starting on the same Monday can have different ordinals if one calendar works at
// weekends and the other does not. This is why these comparators take the storepoint, through
// which calendar and project start are found.
bool activity_current_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                 Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::CurrentStart);
}

bool activity_current_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                  Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::CurrentFinish);
}

bool activity_actual_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::ActualStart);
}

bool activity_actual_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                 Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::ActualFinish);
}

bool activity_early_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                               Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::EarlyStart);
}

bool activity_early_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                                Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::EarlyFinish);
}

bool activity_late_start_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                              Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::LateStart);
}

bool activity_late_finish_working_ordinal_less(std::shared_ptr<Storepoint> const& storepoint,
                                               Activity const* a, Activity const* b)
{
    return workingOrdinalLess(storepoint, a, b, DateField::LateFinish);
}

// ---- CalendarOrdinalColumn

template <typename Derived>
CellData CalendarOrdinalColumn<Derived>::getCell(Activity const* activity,
                                                 std::shared_ptr<Storepoint> const& storepoint,
                                                 std::shared_ptr<LayoutData> const&) const
{
    // The activity is dereferenced below once the state is Date, so shownDate must report some
    // other state for a null activity. Those other states are drawn by stateCell.
    ShownDate const date = datecolumns::shownDate(activity, m_field);
    if (date.state != ShownDate::Date)
        return datecolumns::stateCell(date.state);
    return calendarOrdinalCell(date, activity->getBaseUnit(), storepoint);
}

// A group can have a calendar ordinal because calendar time is the same for all its activities;
// all that is needed is one date and one unit for the group.
template <typename Derived>
CellData CalendarOrdinalColumn<Derived>::getCombinedCell(std::vector<Activity const*> const& activities,
                                                         std::shared_ptr<Storepoint> const& storepoint,
                                                         std::shared_ptr<LayoutData> const&) const
{
    boost::optional<ShownDate> const date = datecolumns::combinedDate(activities, m_field);
    if (!date)
        return null_cell_data;
    // The unit is dereferenced without a test, so groupUnit has to give one for any list in which
    // combinedDate found a date.
    return calendarOrdinalCell(*date, *datecolumns::groupUnit(activities), storepoint);
}

// Measures from one activity's date to the other's, as varianceEnds arranges them. Neither
// storepoint is read, so moving a project start does not alter the variance.
template <typename Derived>
CellData
CalendarOrdinalColumn<Derived>::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                                Activity const* other, std::shared_ptr<Storepoint> const&,
                                                std::shared_ptr<LayoutData> const&) const
{
    datecolumns::VarianceEnds const ends = datecolumns::varianceEnds(activity, other, m_field);
    if (ends.state != ShownDate::Date)
        return datecolumns::stateCell(ends.state);
    // The count is in the unit of the first activity, even when the other one is measured in a
    // different unit.
    schedule::BaseUnit const unit = activity->getBaseUnit();
    boost::optional<std::int32_t> const count = datecolumns::calendarUnits(ends.from, ends.to, unit);
    if (!count)
        return null_cell_data;
    return datecolumns::valueCell(datecolumns::countText(*count),
                                  CellValue(period(ends.from, ends.to, unit, *count)));
}

// Takes the date from the end of the period and ignores its begin, unit and count. A caller that
// alters just the count therefore writes the old date; it has to set the end.
template <typename Derived>
bool CalendarOrdinalColumn<Derived>::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                                           boost::optional<CellValue> const& value) const
{
    // The flag is tested first, so the early and late columns refuse every value without looking
    // at it. An empty optional is refused too and does not clear the date. Writing this-> makes
    // the compiler look flags up in the base class once the template is instantiated.
    if (!(this->flags & Column::Writable) || !value)
        return false;
    auto const* given = std::get_if<schedule::RealBasePeriod>(&*value);
    return given != nullptr && datecolumns::applyDate(activity, storepoint, m_field, given->end);
}

template <typename Derived>
void CalendarOrdinalColumn<Derived>::sort(std::vector<Activity const*>& activities, bool ascending,
                                          std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    // By the instants, not the counts: activities within one unit keep the order of their times.
    DateField const field = m_field;
    // The field is copied to a local so that the lambda captures just that value; naming m_field
    // inside it would require capturing this.
    datecolumns::sortByKey(activities, ascending, [field](Activity const* activity) {
        return datecolumns::sortDate(activity, field);
    });
}

// ---- WorkingOrdinalColumn

template <typename Derived>
CellData WorkingOrdinalColumn<Derived>::getCell(Activity const* activity,
                                                std::shared_ptr<Storepoint> const& storepoint,
                                                std::shared_ptr<LayoutData> const&) const
{
    ShownDate const date = datecolumns::shownDate(activity, m_field);
    if (date.state != ShownDate::Date)
        return datecolumns::stateCell(date.state);
    // A date alone is not enough: with no calendar, no set project start, or a date too far off to
    // count, the ordinal is none and the cell stays null.
    boost::optional<std::int32_t> const ordinal =
        datecolumns::workingOrdinal(storepoint, activity, date.instant);
    if (!ordinal)
        return null_cell_data;
    wxString text = datecolumns::countText(*ordinal);
    if (date.actual)
        text += "A";
    // Unlike the calendar column, the value holds a count with its unit and no date, so apply has
    // to find the date again through a calendar.
    return datecolumns::valueCell(text, CellValue(schedule::BaseSpan(*ordinal, activity->getBaseUnit())));
}

// Working counts are bound to an activity's own calendar, and activities in a group may use
// different ones, so no single number is given for them.
template <typename Derived>
CellData WorkingOrdinalColumn<Derived>::getCombinedCell(std::vector<Activity const*> const&,
                                                        std::shared_ptr<Storepoint> const&,
                                                        std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

// Only the first activity's storepoint is handed on; the one belonging to the other activity is
// not used.
template <typename Derived>
CellData WorkingOrdinalColumn<Derived>::getVarianceCell(Activity const* activity,
                                                        std::shared_ptr<Storepoint> const& storepoint,
                                                        Activity const* other,
                                                        std::shared_ptr<Storepoint> const&,
                                                        std::shared_ptr<LayoutData> const&) const
{
    // The project starts play no part: the same numbers as the date column's variance.
    return datecolumns::workingVarianceCell(activity, storepoint, other, m_field);
}

// Reverses getCell: starting at the project start, the activity's calendar walks the given number
// of working units to a date, which then goes to applyDate. Up to that last call the activity is
// only read, so a refusal on the way leaves it as it was.
template <typename Derived>
bool WorkingOrdinalColumn<Derived>::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                                          boost::optional<CellValue> const& value) const
{
    if (!(this->flags & Column::Writable) || !value || activity == nullptr)
        return false;
    auto const* span = std::get_if<schedule::BaseSpan>(&*value);
    // The unit comes from the value and need not be the activity's own: a span of 2 weeks is
    // counted as weeks even when the activity is measured in days. It is therefore checked here
    // separately.
    if (span == nullptr || !schedule::isValidBaseUnit(span->unit))
        return false;
    std::shared_ptr<schedule::Calendar> const calendar = datecolumns::calendarOf(activity, storepoint);
    // As in workingOrdinal, the calendar test stands first because the storepoint is dereferenced
    // right after it.
    if (!calendar || !datecolumns::isSet(storepoint->getProjectStart()))
        return false;
    pt::ptime const& origin = storepoint->getProjectStart();
    schedule::BasePoint const point(span->count, span->unit);
    bool const start = datecolumns::isStartField(m_field);
    pt::ptime date;
    try {
        // One working count can name two instants. On a calendar working from 8 to 16, one working
        // day after Monday 08:00 is both Monday 16:00 and Tuesday 08:00. A start means the later
        // of these and a finish the earlier, so the field decides which conversion is asked for.
        date = start ? calendar->virtualToStartDate(origin, point)
                     : calendar->virtualToFinishDate(origin, point);
    } catch (std::exception const& error) {
        // A count the calendar cannot turn into a date ends as a warning and a refused edit, so
        // the exception does not reach the caller.
        LOG(WARNING) << "Working ordinal " << span->count << " not written into activity "
                     << activity->getId().utf8_string() << ": " << error.what();
        return false;
    }
    // A finish cell speaks of the last instant of its working unit, and so does the value written back.
    return datecolumns::applyDate(activity, storepoint, m_field, start ? date : Activity::lastOf(date));
}

template <typename Derived>
void WorkingOrdinalColumn<Derived>::sort(std::vector<Activity const*>& activities, bool ascending,
                                         std::shared_ptr<Storepoint> const& storepoint,
                                         std::shared_ptr<LayoutData> const&) const
{
    // One ordinal per activity, not two per comparison: the order is the same.
    DateField const field = m_field;
    // The storepoint is captured by reference, so the key function must not be kept beyond this
    // call. Computing a key walks a calendar, which makes it costly enough to do once for each
    // activity.
    datecolumns::sortByKey(activities, ascending, [&storepoint, field](Activity const* activity) {
        return workingSortKey(storepoint, activity, field);
    });
}

// The member bodies of both templates are defined in this source file alone, so they are
// instantiated here for each of the sixteen columns. A new ordinal column belongs in this list as
// well.
template class CalendarOrdinalColumn<CurrentStartCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<CurrentFinishCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<ActualStartCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<ActualFinishCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<EarlyStartCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<EarlyFinishCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<LateStartCalendarOrdinalColumn>;
template class CalendarOrdinalColumn<LateFinishCalendarOrdinalColumn>;
template class WorkingOrdinalColumn<CurrentStartWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<CurrentFinishWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<ActualStartWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<ActualFinishWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<EarlyStartWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<EarlyFinishWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<LateStartWorkingOrdinalColumn>;
template class WorkingOrdinalColumn<LateFinishWorkingOrdinalColumn>;

// ---- The sixteen columns

namespace {

// For the current and actual dates. The Writable bit is what lets either template's apply go
// beyond its first test.
constexpr std::uint8_t WritableOrdinal = Column::Writable | Column::HasVariance | Column::Sortable;
// For the early and late dates, which cannot be edited through their ordinals. They keep
// HasVariance and Sortable, so they can still be compared and ordered.
constexpr std::uint8_t ComputedOrdinal = Column::HasVariance | Column::Sortable;

} // namespace

// The constructor settles everything that sets this column apart apart from its label: the field
// to read and the flags. All the rest comes from the template.
CurrentStartCalendarOrdinalColumn::CurrentStartCalendarOrdinalColumn()
    : CalendarOrdinalColumn(WritableOrdinal, DateField::CurrentStart)
{
}
char const* CurrentStartCalendarOrdinalColumn::defaultLabel() const
{
    return "Current Start Calendar Ordinal";
}

CurrentFinishCalendarOrdinalColumn::CurrentFinishCalendarOrdinalColumn()
    : CalendarOrdinalColumn(WritableOrdinal, DateField::CurrentFinish)
{
}
char const* CurrentFinishCalendarOrdinalColumn::defaultLabel() const
{
    return "Current Finish Calendar Ordinal";
}

ActualStartCalendarOrdinalColumn::ActualStartCalendarOrdinalColumn()
    : CalendarOrdinalColumn(WritableOrdinal, DateField::ActualStart)
{
}
char const* ActualStartCalendarOrdinalColumn::defaultLabel() const
{
    return "Actual Start Calendar Ordinal";
}

ActualFinishCalendarOrdinalColumn::ActualFinishCalendarOrdinalColumn()
    : CalendarOrdinalColumn(WritableOrdinal, DateField::ActualFinish)
{
}
char const* ActualFinishCalendarOrdinalColumn::defaultLabel() const
{
    return "Actual Finish Calendar Ordinal";
}

// Flags and field have to match: with WritableOrdinal here, apply would pass edits of an early
// date on to applyDate.
EarlyStartCalendarOrdinalColumn::EarlyStartCalendarOrdinalColumn()
    : CalendarOrdinalColumn(ComputedOrdinal, DateField::EarlyStart)
{
}
char const* EarlyStartCalendarOrdinalColumn::defaultLabel() const
{
    return "Early Start Calendar Ordinal";
}

EarlyFinishCalendarOrdinalColumn::EarlyFinishCalendarOrdinalColumn()
    : CalendarOrdinalColumn(ComputedOrdinal, DateField::EarlyFinish)
{
}
char const* EarlyFinishCalendarOrdinalColumn::defaultLabel() const
{
    return "Early Finish Calendar Ordinal";
}

LateStartCalendarOrdinalColumn::LateStartCalendarOrdinalColumn()
    : CalendarOrdinalColumn(ComputedOrdinal, DateField::LateStart)
{
}
char const* LateStartCalendarOrdinalColumn::defaultLabel() const
{
    return "Late Start Calendar Ordinal";
}

LateFinishCalendarOrdinalColumn::LateFinishCalendarOrdinalColumn()
    : CalendarOrdinalColumn(ComputedOrdinal, DateField::LateFinish)
{
}
char const* LateFinishCalendarOrdinalColumn::defaultLabel() const
{
    return "Late Finish Calendar Ordinal";
}

// Shares its flags and field with the calendar column for the current start, but the other
// template changes the value type. This column accepts a BaseSpan and the calendar one a
// RealBasePeriod, so each refuses a value taken from the other.
CurrentStartWorkingOrdinalColumn::CurrentStartWorkingOrdinalColumn()
    : WorkingOrdinalColumn(WritableOrdinal, DateField::CurrentStart)
{
}
char const* CurrentStartWorkingOrdinalColumn::defaultLabel() const
{
    return "Current Start Working Ordinal";
}

// With a finish field, an edit takes the virtualToFinishDate branch and is passed through
// Activity::lastOf before it is stored.
CurrentFinishWorkingOrdinalColumn::CurrentFinishWorkingOrdinalColumn()
    : WorkingOrdinalColumn(WritableOrdinal, DateField::CurrentFinish)
{
}
char const* CurrentFinishWorkingOrdinalColumn::defaultLabel() const
{
    return "Current Finish Working Ordinal";
}

ActualStartWorkingOrdinalColumn::ActualStartWorkingOrdinalColumn()
    : WorkingOrdinalColumn(WritableOrdinal, DateField::ActualStart)
{
}
char const* ActualStartWorkingOrdinalColumn::defaultLabel() const
{
    return "Actual Start Working Ordinal";
}

ActualFinishWorkingOrdinalColumn::ActualFinishWorkingOrdinalColumn()
    : WorkingOrdinalColumn(WritableOrdinal, DateField::ActualFinish)
{
}
char const* ActualFinishWorkingOrdinalColumn::defaultLabel() const
{
    return "Actual Finish Working Ordinal";
}

// Though closed to edits, the number shown can still change while the date stands still, because
// it also depends on the project start, the activity's calendar and its base unit.
EarlyStartWorkingOrdinalColumn::EarlyStartWorkingOrdinalColumn()
    : WorkingOrdinalColumn(ComputedOrdinal, DateField::EarlyStart)
{
}
char const* EarlyStartWorkingOrdinalColumn::defaultLabel() const
{
    return "Early Start Working Ordinal";
}

EarlyFinishWorkingOrdinalColumn::EarlyFinishWorkingOrdinalColumn()
    : WorkingOrdinalColumn(ComputedOrdinal, DateField::EarlyFinish)
{
}
char const* EarlyFinishWorkingOrdinalColumn::defaultLabel() const
{
    return "Early Finish Working Ordinal";
}

LateStartWorkingOrdinalColumn::LateStartWorkingOrdinalColumn()
    : WorkingOrdinalColumn(ComputedOrdinal, DateField::LateStart)
{
}
char const* LateStartWorkingOrdinalColumn::defaultLabel() const
{
    return "Late Start Working Ordinal";
}

LateFinishWorkingOrdinalColumn::LateFinishWorkingOrdinalColumn()
    : WorkingOrdinalColumn(ComputedOrdinal, DateField::LateFinish)
{
}
char const* LateFinishWorkingOrdinalColumn::defaultLabel() const
{
    return "Late Finish Working Ordinal";
}
