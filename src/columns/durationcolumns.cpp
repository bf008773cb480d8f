/*
 * Produces the cells, group rows, variances, writes and sorts of three duration columns, and the
 * helpers behind them. A plain cell formats the activity's own span, while a variance subtracts
 * two spans and is left empty where their units cannot be reconciled. A group row turns each
 * scheduled member into a period on its own calendar, merges the periods into a work mask and
 * counts the working units left, so shared time counts once. Only the original duration accepts a
 * value: its apply snapshots the activity, edits it through its calendar and reports whether the
 * snapshot still matches. Failures in group counting and calendar errors in writing are logged and
 * end as an empty cell or false.
 */
#include "columns/durationcolumns.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::BaseUnit;
using schedule::WorkMask;

namespace {

// Larger than any real schedule needs in its own unit (27,000 years of days, four months of seconds), and
// small enough that a mask of it stays a few tens of megabytes.
constexpr std::int64_t kMaxGroupUnits = 10'000'000;

// Infinities count as unset along with not-a-date-time, since neither can be measured in units or
// laid out in a mask.
bool isSet(pt::ptime const& t)
{
    return !t.is_special();
}

// boost compares not-a-date-time unequal to itself; two unset dates are the same date here.
bool sameTime(pt::ptime const& a, pt::ptime const& b)
{
    return (a.is_not_a_date_time() && b.is_not_a_date_time()) || a == b;
}

// NaN never equals itself, so without the first test an untouched activity whose fraction is NaN
// would look changed after every edit.
bool sameFraction(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The absolute value bounds both directions, because a later member of the group may start before
// the first one. The exception is meant for the catch in layGroupOnCalendars, which turns it into
// an empty group row.
void requireWithinBound(pt::ptime const& origin, pt::ptime const& t, BaseUnit unit)
{
    if (std::llabs(static_cast<long long>(schedule::RealBasePeriod::unitsBetween(origin, t, unit))) >
        kMaxGroupUnits)
        throw std::range_error("group row reaches too far from its first member");
}

// The working units of the union of the members' spans laid out from their current starts.
CellData combinedDuration(std::vector<Activity const*> const& activities,
                          std::shared_ptr<Storepoint> const& storepoint,
                          BaseSpan (Activity::*duration)() const)
{
    if (activities.empty())
        return null_cell_data;
    // One mask is asked for, so all members merge into it: two members that each work the same
    // five days on the same calendar give 5, not 10.
    auto const masks = layGroupOnCalendars(
        activities, storepoint, 1, [duration](Activity const& member, schedule::Calendar const& calendar) {
            // The start is a real instant here, because layGroupOnCalendars passes over members
            // whose current start or finish is unset before it calls this function.
            pt::ptime const start = member.getCurrentStart();
            // The span is bounded before the calendar walks it, so an absurd count is turned down
            // instead of being stepped through. The throw happens inside layGroupOnCalendars' try
            // block.
            pt::ptime const finish =
                calendar.virtualSpanToFinishDate(start, boundedSpan((member.*duration)()));
            return std::vector<MemberPeriod>{{start, finish}};
        });
    if (!masks)
        return null_cell_data;
    return spanCell(
        BaseSpan(static_cast<std::int32_t>(masks->front().workCount()), activities.front()->getBaseUnit()));
}

} // namespace

// ---- Shared helpers

CellData spanCell(BaseSpan const& span)
{
    // Indexed by the unit's numeric value, so the order must follow the BaseUnit enumeration. Days
    // have no word because a bare number is read as days.
    static char const* const kUnitWords[] = {"s", "min", "h", "", "w", "mo", "y"};
    // Pins the first, middle and last positions of the table, so that renumbering the units at
    // these points stops the build instead of mislabelling cells.
    static_assert(schedule::Seconds == 0 && schedule::Days == 3 && schedule::Years == 6,
                  "unit words by unit");
    // std::to_string never groups digits, whatever the user's locale.
    std::string text = std::to_string(span.count);
    // The validity test comes first because it guards the array index. Five hours give "5 h", five
    // days give "5", and a span with an invalid unit shows its bare count.
    if (schedule::isValidBaseUnit(span.unit) && span.unit != schedule::Days)
        text += std::string(" ") + kUnitWords[span.unit];
    // The cell carries the whole span beside its text, so the unit survives even where the text
    // leaves it out; OriginalDurationColumn::apply needs it to accept the value.
    return CellData(wxString::FromAscii(text.c_str()), CellValue(span), false, false, HAlign::Right);
}

// Gives a minus b, or none when the result cannot be expressed in one unit.
boost::optional<BaseSpan> spanDifference(BaseSpan const& a, BaseSpan const& b)
{
    BaseUnit unit = a.unit;
    if (a.unit != b.unit) {
        // Zero is the same length in every unit, so it takes the unit of the other side: 0 days
        // minus 3 hours is -3 hours, and 5 days minus 0 hours is 5 days. With 5 days minus 3 hours
        // neither side is zero and there is no difference to give.
        if (a.count == 0)
            unit = b.unit;
        else if (b.count != 0)
            return boost::none;
    }
    // Subtracted in 64 bits because two 32-bit counts can differ by more than 32 bits hold:
    // 2,000,000,000 minus -2,000,000,000 is 4,000,000,000, which the range test below then
    // rejects.
    std::int64_t const difference = std::int64_t(a.count) - std::int64_t(b.count);
    if (difference < std::numeric_limits<std::int32_t>::min() ||
        difference > std::numeric_limits<std::int32_t>::max())
        return boost::none;
    return BaseSpan(static_cast<std::int32_t>(difference), unit);
}

CellData spanDifferenceCell(BaseSpan const& a, BaseSpan const& b)
{
    boost::optional<BaseSpan> const difference = spanDifference(a, b);
    return difference ? spanCell(*difference) : null_cell_data;
}

// Returns the span unchanged or throws std::range_error, so it can wrap an argument in place. Call
// it where the exception is caught, as in the period function handed to layGroupOnCalendars.
BaseSpan boundedSpan(BaseSpan const& span)
{
    if (std::llabs(static_cast<long long>(span.count)) > kMaxGroupUnits)
        throw std::range_error("span of " + std::to_string(span.count) +
                               " units is beyond a group row's reach");
    return span;
}

// Returns maskCount masks, the i-th being the union of the working time in the i-th period of
// every scheduled member. The result is none, never a partial count, when the storepoint is
// absent, units are mixed or invalid, no member is scheduled, or a step throws.
boost::optional<std::vector<WorkMask>> layGroupOnCalendars(std::vector<Activity const*> const& members,
                                                           std::shared_ptr<Storepoint> const& storepoint,
                                                           std::size_t maskCount,
                                                           MemberPeriods const& periodsOf)
{
    if (!storepoint || !storepoint->activityManager()) {
        LOG(ERROR) << "Group row asked without a storepoint";
        return boost::none;
    }
    ActivityManager const& manager = *storepoint->activityManager();

    Activity const* first = nullptr;
    // Units are settled over the whole group before any mask is built. Members without dates take
    // part in this check although they add no time later, so one unscheduled member in another
    // unit is enough to leave the row empty.
    for (Activity const* member : members) {
        if (member == nullptr)
            continue;
        if (first == nullptr)
            first = member;
        // One mask holds one unit, and counts of different units cannot be added up.
        if (member->getBaseUnit() != first->getBaseUnit() ||
            !schedule::isValidBaseUnit(member->getBaseUnit()))
            return boost::none;
    }
    // Reached for an empty list and for one that holds nothing but null entries.
    if (first == nullptr)
        return boost::none;
    BaseUnit const unit = first->getBaseUnit();

    // Stays empty until the first scheduled member supplies a start, and so also records whether
    // there was one.
    std::vector<WorkMask> masks;
    try {
        for (Activity const* member : members) {
            if (member == nullptr || !isSet(member->getCurrentStart()) || !isSet(member->getCurrentFinish()))
                continue;
            // All masks begin at the current start of the first scheduled member, which need not
            // be the first member of the list nor the earliest.
            if (masks.empty())
                masks.assign(maskCount, WorkMask(member->getCurrentStart(), unit));
            // Each member is counted on its own calendar, so a day that is off for one still
            // counts if another works it. Without an assigned calendar the blank one stands in.
            std::shared_ptr<schedule::Calendar> calendar = manager.assignedCalendar(member);
            if (!calendar)
                calendar = schedule::BlankCalendar;
            std::vector<MemberPeriod> const periods = periodsOf(*member, *calendar);
            // Periods pair with masks by position. A member that returns fewer periods leaves the
            // remaining masks as they were, and surplus periods are ignored.
            for (std::size_t i = 0; i < masks.size() && i < periods.size(); ++i) {
                MemberPeriod const& period = periods[i];
                // A calendar gives special times back for special input; they have no cells to add.
                if (!isSet(period.begin) || !isSet(period.end))
                    continue;
                // Both ends are checked before the mask is built, since its size grows with the
                // period and checking afterwards would come too late to spare the memory.
                requireWithinBound(masks[i].start(), period.begin, unit);
                requireWithinBound(masks[i].start(), period.end, unit);
                masks[i] |= calendar->buildWorkMask(schedule::RealBasePeriod(period.begin, period.end, unit));
            }
        }
    } catch (std::exception const& error) {
        LOG(ERROR) << "Cannot count the group row of activity " << first->getId().utf8_string() << ": "
                   << error.what();
        // Masks filled so far are dropped: a total that silently lacked one member would look like
        // a valid count.
        return boost::none;
    }
    // A group without a scheduled member gives none, so its row is empty rather than showing 0.
    if (masks.empty())
        return boost::none;
    return masks;
}

// Takes down the values an edit may touch, so that two snapshots around it tell whether anything
// changed. A field added here must also join operator==, or a change in it goes unreported.
ActivityProgressState::ActivityProgressState(Activity const& activity)
    : m_type(activity.getType()), m_original(activity.getOriginalDuration()),
      m_remaining(activity.getRemainingDuration()), m_atCompletion(activity.getDurationAtCompletion()),
      m_currentStart(activity.getCurrentStart()), m_currentLast(activity.getCurrentLast()),
      m_actualStart(activity.getActualStart()), m_actualLast(activity.getActualLast()),
      m_billed(activity.getBilled()), m_billedExplicit(activity.isBilledExplicit()),
      m_physical(activity.getPhysicalPercentComplete().value())
{
}

// Dates and the physical fraction go through sameTime and sameFraction, so values unset both
// before and after count as unchanged.
bool ActivityProgressState::operator==(ActivityProgressState const& other) const
{
    return m_type == other.m_type && m_original == other.m_original && m_remaining == other.m_remaining &&
           m_atCompletion == other.m_atCompletion && sameTime(m_currentStart, other.m_currentStart) &&
           sameTime(m_currentLast, other.m_currentLast) && sameTime(m_actualStart, other.m_actualStart) &&
           sameTime(m_actualLast, other.m_actualLast) && m_billed == other.m_billed &&
           m_billedExplicit == other.m_billedExplicit && sameFraction(m_physical, other.m_physical);
}

// ---- Comparators

bool activity_original_duration_less(Activity const* a, Activity const* b)
{
    // Orders by the bare count without converting units, so 5 hours and 5 days tie. Both pointers
    // must be non-null, as in the two comparators below.
    return a->getOriginalDuration().count < b->getOriginalDuration().count;
}

bool activity_duration_at_completion_less(Activity const* a, Activity const* b)
{
    return a->getDurationAtCompletion().count < b->getDurationAtCompletion().count;
}

bool activity_actual_duration_less(Activity const* a, Activity const* b)
{
    return a->getActualDuration().count < b->getActualDuration().count;
}

// ---- OriginalDurationColumn

OriginalDurationColumn::OriginalDurationColumn() : EasyDeserializedColumn(Writable | HasVariance | Sortable)
{
}

char const* OriginalDurationColumn::defaultLabel() const
{
    return "Original Duration";
}

CellData OriginalDurationColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                         std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return spanCell(activity->getOriginalDuration());
}

CellData OriginalDurationColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                                 std::shared_ptr<Storepoint> const& storepoint,
                                                 std::shared_ptr<LayoutData> const&) const
{
    return combinedDuration(activities, storepoint, &Activity::getOriginalDuration);
}

CellData OriginalDurationColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                                 Activity const* other, std::shared_ptr<Storepoint> const&,
                                                 std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    // This activity minus the other: 8 days against 5 days shows 3, and a negative number means
    // the other is longer.
    return spanDifferenceCell(activity->getOriginalDuration(), other->getOriginalDuration());
}

// Returns true only when the activity really changed; a refused value, a calendar error and an
// edit without effect all give false.
bool OriginalDurationColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                                   boost::optional<CellValue> const& value) const
{
    // The type test also protects the std::get below, which would throw on a value of another
    // kind.
    if (activity == nullptr || !value || !std::holds_alternative<BaseSpan>(*value))
        return false;
    // The finish follows on the activity's own calendar, which only its storepoint knows.
    if (!storepoint || !storepoint->activityManager())
        return false;
    BaseSpan const& span = std::get<BaseSpan>(*value);
    // A count in another unit would be read as this activity's unit: 5 hours would become 5 days.
    if (span.unit != activity->getBaseUnit())
        return false;

    // Must be taken before the edit, which changes the activity in place.
    ActivityProgressState const before(*activity);
    try {
        CalendarActivity(activity, storepoint->activityManager()->assignedCalendar(activity))
            .setOriginalDuration(span, StartLocked);
    } catch (schedule::CalendarError const& error) {
        // The edit has put the activity back as it was.
        LOG(ERROR) << "Cannot set the original duration of activity " << activity->getId().utf8_string()
                   << ": " << error.what();
        return false;
    }
    // Comparing the whole state rather than just the duration also catches an edit that moves only
    // a finish or the remaining duration.
    return ActivityProgressState(*activity) != before;
}

void OriginalDurationColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                  std::shared_ptr<Storepoint> const&,
                                  std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_original_duration_less);
}

// ---- DurationAtCompletionColumn

DurationAtCompletionColumn::DurationAtCompletionColumn() : EasyDeserializedColumn(HasVariance | Sortable) {}

char const* DurationAtCompletionColumn::defaultLabel() const
{
    return "Duration At Completion";
}

CellData DurationAtCompletionColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return spanCell(activity->getDurationAtCompletion());
}

CellData DurationAtCompletionColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                                     std::shared_ptr<Storepoint> const& storepoint,
                                                     std::shared_ptr<LayoutData> const&) const
{
    return combinedDuration(activities, storepoint, &Activity::getDurationAtCompletion);
}

CellData DurationAtCompletionColumn::getVarianceCell(Activity const* activity,
                                                     std::shared_ptr<Storepoint> const&,
                                                     Activity const* other,
                                                     std::shared_ptr<Storepoint> const&,
                                                     std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    return spanDifferenceCell(activity->getDurationAtCompletion(), other->getDurationAtCompletion());
}

// The constructor leaves out the Writable flag, and this refusal holds even for a caller that does
// not look at the flags.
bool DurationAtCompletionColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                                       boost::optional<CellValue> const&) const
{
    return false;
}

void DurationAtCompletionColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                      std::shared_ptr<Storepoint> const&,
                                      std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_duration_at_completion_less);
}

// ---- ActualDurationColumn

ActualDurationColumn::ActualDurationColumn() : EasyDeserializedColumn(HasVariance | Sortable) {}

char const* ActualDurationColumn::defaultLabel() const
{
    return "Actual Duration";
}

CellData ActualDurationColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                       std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return spanCell(activity->getActualDuration());
}

CellData ActualDurationColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                               std::shared_ptr<Storepoint> const& storepoint,
                                               std::shared_ptr<LayoutData> const&) const
{
    // The work done is laid out from the current start too.
    return combinedDuration(activities, storepoint, &Activity::getActualDuration);
}

CellData ActualDurationColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                               Activity const* other, std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    // An activity with zero actual duration takes the other's unit here: 0 days against 3 hours
    // shows -3 h.
    return spanDifferenceCell(activity->getActualDuration(), other->getActualDuration());
}

// Read-only like the duration at completion: every value is refused and the activity stays
// untouched.
bool ActualDurationColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                                 boost::optional<CellValue> const&) const
{
    return false;
}

void ActualDurationColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_actual_duration_less);
}
