/*
 * Fills the table cells for an activity's floats, remaining duration and percents complete, with
 * their group rows, variances and sort orders. The column methods are thin: they hand a pointer to
 * an Activity getter or setter to a shared helper, so a rule such as which activities show no
 * float is kept in one place. Group rows take three routes: total float, path float and remaining
 * duration are counted on calendar masks, the two duration-based percents are weighted by
 * duration, and the physical percent is a plain mean. Floats refuse every write. The other columns
 * check the value, snapshot the activity, call the setter and compare, so apply returns true only
 * for an actual change.
 */
#include "columns/progresscolumns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "columns/durationcolumns.h"
#include "libschedule/src/calendar.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::BaseUnit;

namespace {

using FloatOf = BaseSpan const& (Activity::*)() const;
using PercentOf = percent_t (Activity::*)() const;
using DurationOf = BaseSpan (Activity::*)() const;

// Complete here means both actual ends are in, whatever the kind.
bool isComplete(Activity const& activity)
{
    return activity.hasActualStart() && activity.hasActualFinish();
}

// Relies on the order of the enumerators: every type between Task and Hammock counts as known, so
// a new type placed outside that range gets empty float cells until the bounds are moved.
bool isKnownType(Activity::Type type)
{
    return type >= Activity::Task && type <= Activity::Hammock;
}

// Flags and hammocks take no part in the float calculation, so a float stored in them means nothing.
bool hasNoFloat(Activity::Type type)
{
    return type == Activity::StartFlag || type == Activity::FinishFlag || type == Activity::Hammock;
}

// The cell has text but no CellValue, unlike percentCell, which passes the fraction along with its
// text.
CellData notApplicableCell()
{
    return CellData("N/A", boost::none, true, false, HAlign::Right);
}

// Every percent cell, variances and group rows included, is built here, so NaN and both infinities
// end as an empty cell wherever they arise. The value keeps the full fraction, whatever rounding
// the text has. Negative fractions pass through, which variances need.
CellData percentCell(percent_t percent)
{
    // A fraction that is no number has no percent to show; "nan%" would only puzzle.
    if (!std::isfinite(percent.value()))
        return null_cell_data;
    std::ostringstream text;
    text << percent;
    return CellData(wxString::FromUTF8(text.str().c_str()), CellValue(percent), false, false, HAlign::Right);
}

// ---- Floats

CellData floatCell(Activity const* activity, FloatOf floatOf)
{
    // Completion is tested before the type, so a finished flag or hammock shows an empty cell and
    // not "N/A". The null test has to stay first, since the other two dereference the pointer.
    if (activity == nullptr || isComplete(*activity) || !isKnownType(activity->getType()))
        return null_cell_data;
    if (hasNoFloat(activity->getType()))
        return notApplicableCell();
    return spanCell((activity->*floatOf)());
}

// Differs from floatCell in how it treats completion: the cell goes empty only when both
// activities are complete. If just one is, its stored float still enters the difference.
CellData floatVarianceCell(Activity const* activity, Activity const* other, FloatOf floatOf)
{
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    if (isComplete(*activity) && isComplete(*other))
        return null_cell_data;
    if (!isKnownType(activity->getType()) || !isKnownType(other->getType()))
        return null_cell_data;
    // One side without a float is enough for "N/A". Two finished flags do not get this far; the
    // completion test above has already returned an empty cell.
    if (hasNoFloat(activity->getType()) || hasNoFloat(other->getType()))
        return notApplicableCell();
    return spanDifferenceCell((activity->*floatOf)(), (other->*floatOf)());
}

// The working units between the end of the group's work and the end of its members' float.
CellData floatWindowCell(std::vector<Activity const*> const& activities,
                         std::shared_ptr<Storepoint> const& storepoint, FloatOf floatOf)
{
    // Also protects activities.front() further down, which must not be called on an empty vector.
    if (activities.empty())
        return null_cell_data;
    // The 2 stands for the two periods the lambda returns per member. Their order matters: the
    // masks are read back below as index 0 for work and index 1 for float.
    auto const masks = layGroupOnCalendars(
        activities, storepoint, 2, [floatOf](Activity const& member, schedule::Calendar const& calendar) {
            // Both periods begin at the current start. The work is laid forward from there by the
            // duration at completion, whereas the float is laid from the current finish, so a
            // negative float pulls floatEnd back before that finish.
            pt::ptime const start = member.getCurrentStart();
            pt::ptime const workEnd =
                calendar.virtualSpanToFinishDate(start, boundedSpan(member.getDurationAtCompletion()));
            pt::ptime const floatEnd =
                calendar.virtualSpanToFinishDate(member.getCurrentFinish(), boundedSpan((member.*floatOf)()));
            return std::vector<MemberPeriod>{{start, workEnd}, {start, floatEnd}};
        });
    if (!masks)
        return null_cell_data;
    schedule::WorkMask const& work = (*masks)[0];
    schedule::WorkMask const& slack = (*masks)[1];
    // The count is labelled with the first member's unit. Example on one Monday-to-Friday
    // calendar: A works until Wednesday with 5 days of float, B until Thursday with 1. Work ends
    // on Thursday and float on the next Wednesday, which leaves Friday, Monday, Tuesday and
    // Wednesday: 4 days, neither member's own float nor a sum.
    BaseUnit const unit = activities.front()->getBaseUnit();
    // Nothing when the float ends at or before the end of the work: workCount counts no cells then.
    std::uint64_t const count = slack.workCount(schedule::RealBasePeriod(work.end(), slack.end(), unit));
    return spanCell(BaseSpan(static_cast<std::int32_t>(count), unit));
}

// ---- Remaining duration

// The working units in which at least one member still has work left: each member's last R working units up
// to its current finish.
CellData remainingWindowCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint)
{
    // As in floatWindowCell, this test is also what allows activities.front() to be read at the
    // end.
    if (activities.empty())
        return null_cell_data;
    auto const masks = layGroupOnCalendars(
        activities, storepoint, 1, [](Activity const& member, schedule::Calendar const& calendar) {
            // The window is counted backwards from the current finish, so the span is negated for
            // virtualSpanToStartDate. The actual dates and the progress made so far play no direct
            // part; only the remaining duration and the finish do.
            BaseSpan const remaining = boundedSpan(member.getRemainingDuration());
            pt::ptime const finish = member.getCurrentFinish();
            // Nothing left is no window at all; the calendar need not be asked.
            pt::ptime const begin =
                remaining.count == 0
                    ? finish
                    : calendar.virtualSpanToStartDate(finish, BaseSpan(-remaining.count, remaining.unit));
            return std::vector<MemberPeriod>{{begin, finish}};
        });
    if (!masks)
        return null_cell_data;
    // Units shared by several members count once. With 3 days left up to Friday for one member and
    // 2 days left up to Thursday for another, the windows are Wednesday to Friday and Wednesday to
    // Thursday, so the group shows 3 days and not 5.
    return spanCell(
        BaseSpan(static_cast<std::int32_t>(masks->front().workCount()), activities.front()->getBaseUnit()));
}

// ---- Percents

// Counts that add up must share a unit; a 0 reads the same in every unit.
bool addsUp(boost::optional<BaseUnit>& unit, BaseSpan const& span)
{
    // A zero returns before the unit is recorded, so it neither clashes with a unit nor fixes one.
    // For 0 hours, 5 days, 3 hours the first passes, the second sets the unit to days and the
    // third fails.
    if (span.count == 0)
        return true;
    if (unit && *unit != span.unit)
        return false;
    // The first span that is not zero fixes the unit for all later calls with the same optional,
    // so the caller must keep one optional for the whole group.
    unit = span.unit;
    return true;
}

// The group's percent weighed by its members' durations; by its milestones and flags when it has no
// duration at all.
CellData weightedPercentCell(std::vector<Activity const*> const& activities, DurationOf durationOf,
                             PercentOf percentOf)
{
    if (activities.empty())
        return null_cell_data;
    // The totals are 64 bits wide, which leaves room for adding up many members' counts.
    std::int64_t duration = 0;
    std::int64_t remaining = 0;
    int singleDated = 0;
    int singleDatedComplete = 0;
    boost::optional<BaseUnit> unit;
    for (Activity const* activity : activities) {
        if (activity == nullptr)
            continue;
        BaseSpan const own = (activity->*durationOf)();
        BaseSpan const left = activity->getRemainingDuration();
        // Durations and remaining durations share one unit, because they are divided by each other
        // below. A single member in another unit empties the whole cell; leaving that member out
        // would give a percent for only part of the group.
        if (!addsUp(unit, own) || !addsUp(unit, left))
            return null_cell_data;
        duration += own.count;
        remaining += left.count;
        // Single-dated members are tallied whether or not the group has a duration, as that is
        // known only after the loop. The tallies are used only when the total duration is below 1.
        if (activity->isSingleDated()) {
            ++singleDated;
            // The tolerance absorbs rounding in the fraction: 0.9995 counts as complete, 0.998
            // does not.
            if (std::abs((activity->*percentOf)().value() - 1.0) < 0.001)
                ++singleDatedComplete;
        }
    }
    // Durations of 10 and 30 with 5 and 30 remaining give 1 - 35/40 = 0.125, where a plain mean of
    // 50% and 0% would give 25%. The fraction turns negative when more remains than the duration
    // it is measured against: 10 with 12 remaining gives -0.2. Without any duration, 3 complete
    // out of 4 single-dated members give 0.75. With neither, it stays 0.
    double fraction = 0.0;
    if (duration >= 1)
        fraction = 1.0 - double(remaining) / double(duration);
    else if (singleDated > 0)
        fraction = double(singleDatedComplete) / double(singleDated);
    return percentCell(percent_t(fraction));
}

// Each member has the same weight, however long it is. Null members are left out of the divisor as
// well as the sum, so 100%, 0% and a null row give 50%. One member whose fraction is NaN makes the
// sum NaN, and percentCell then returns an empty cell.
CellData meanPercentCell(std::vector<Activity const*> const& activities, PercentOf percentOf)
{
    double sum = 0.0;
    int count = 0;
    for (Activity const* activity : activities) {
        if (activity == nullptr)
            continue;
        sum += (activity->*percentOf)().value();
        ++count;
    }
    // Covers both an empty group and one made up of null rows, and keeps the division below from
    // dividing by 0.
    if (count == 0)
        return null_cell_data;
    return percentCell(percent_t(sum / double(count)));
}

// The result is the first activity's fraction minus the other's, a difference in percentage points
// and not a ratio: 60% against 45% gives 15%, and the reverse gives -15%. If either fraction is
// not finite, the difference is not finite either and the cell is empty.
CellData percentVarianceCell(Activity const* activity, Activity const* other, PercentOf percentOf)
{
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    return percentCell((activity->*percentOf)() - (other->*percentOf)());
}

// A fraction that is no number sorts after every number.
bool percentLess(percent_t a, percent_t b)
{
    // Two NaN fractions compare as equal, and a number is less than NaN but never the reverse. A
    // bare a < b would make NaN equivalent to every number, which breaks the strict weak ordering
    // that the standard sorts require.
    if (std::isnan(a.value()))
        return false;
    return std::isnan(b.value()) || a < b;
}

// Activities whose percent is no number go last in both directions, in the order they came, as rows
// without an activity do.
void sortByPercent(std::vector<Activity const*>& activities, bool ascending, PercentOf percentOf)
{
    // The partition moves sortable rows to the front and returns the first row that is not
    // sortable. The null test must come first in the predicate, because the getter is called
    // through the pointer.
    auto const known =
        std::stable_partition(activities.begin(), activities.end(), [percentOf](Activity const* a) {
            return a != nullptr && !std::isnan((a->*percentOf)().value());
        });
    // Only the sortable rows go into a vector of their own, so the direction of the sort cannot
    // move the others. Ascending, 0.5, null, NaN, 0.2 becomes 0.2, 0.5, null, NaN; descending, it
    // becomes 0.5, 0.2, null, NaN.
    std::vector<Activity const*> sorted(activities.begin(), known);
    // This comparator can call the getter and use a plain less-than because the partition has
    // already taken out null rows and NaN.
    sortActivities(sorted, ascending, [percentOf](Activity const* a, Activity const* b) {
        return (a->*percentOf)() < (b->*percentOf)();
    });
    // Overwrites just the front part of the vector. The tail was put in place by the partition and
    // is not touched.
    std::copy(sorted.begin(), sorted.end(), activities.begin());
}

// Writes a fraction through the activity's setter; true when the activity changed.
bool applyPercent(Activity* activity, boost::optional<CellValue> const& value,
                  bool (Activity::*setter)(percent_t))
{
    // An empty value is refused and does not clear the percent. The type test must come before
    // std::get, which throws when the variant holds another alternative.
    if (activity == nullptr || !value || !std::holds_alternative<percent_t>(*value))
        return false;
    percent_t const percent = std::get<percent_t>(*value);
    // The duration-based setters would turn a fraction that is no number into a remaining duration of no
    // defined count, and a physical percent of it could never be shown or sorted.
    if (!std::isfinite(percent.value()))
        return false;
    // The snapshot has to be taken before the setter runs. Comparing whole progress states also
    // catches a setter that changes something other than the percent itself, and gives false when
    // the written value was already there.
    ActivityProgressState const before(*activity);
    (activity->*setter)(percent);
    return ActivityProgressState(*activity) != before;
}

} // namespace

// ---- Comparators

bool activity_free_float_less(Activity const* a, Activity const* b)
{
    // This and the next three comparators use the bare count and convert no units, so 3 days sort
    // before 8 hours. Both pointers must be non-null.
    return a->getFreeFloat().count < b->getFreeFloat().count;
}

bool activity_total_float_less(Activity const* a, Activity const* b)
{
    return a->getTotalFloat().count < b->getTotalFloat().count;
}

bool activity_path_float_less(Activity const* a, Activity const* b)
{
    return a->getPathFloat().count < b->getPathFloat().count;
}

bool activity_remaining_duration_less(Activity const* a, Activity const* b)
{
    return a->getRemainingDuration().count < b->getRemainingDuration().count;
}

// The three percent comparators put NaN last in ascending order only; swapping the arguments would
// bring it to the front. The columns' own sort therefore goes through sortByPercent, which sets
// such rows aside first. Both pointers must be non-null.
bool activity_at_completion_percent_complete_less(Activity const* a, Activity const* b)
{
    return percentLess(a->getAtCompletionPercentComplete(), b->getAtCompletionPercentComplete());
}

bool activity_original_duration_percent_complete_less(Activity const* a, Activity const* b)
{
    return percentLess(a->getOriginalDurationPercentComplete(), b->getOriginalDurationPercentComplete());
}

bool activity_physical_percent_complete_less(Activity const* a, Activity const* b)
{
    return percentLess(a->getPhysicalPercentComplete(), b->getPhysicalPercentComplete());
}

// ---- FreeFloatColumn

FreeFloatColumn::FreeFloatColumn() : EasyDeserializedColumn(HasVariance | Sortable) {}

char const* FreeFloatColumn::defaultLabel() const
{
    return "Free Float";
}

// The float is read as stored in the activity, so neither the storepoint nor its calendars are
// needed for a single row.
CellData FreeFloatColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                  std::shared_ptr<LayoutData> const&) const
{
    return floatCell(activity, &Activity::getFreeFloat);
}

CellData FreeFloatColumn::getCombinedCell(std::vector<Activity const*> const&,
                                          std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    // Free float belongs to one activity and its successors; a group has none of its own.
    return null_cell_data;
}

// Each side brings its own stored float, so the two storepoints are not consulted.
CellData FreeFloatColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                          Activity const* other, std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    return floatVarianceCell(activity, other, &Activity::getFreeFloat);
}

bool FreeFloatColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                            boost::optional<CellValue> const&) const
{
    // Only scheduling sets floats.
    return false;
}

void FreeFloatColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                           std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_free_float_less);
}

// ---- TotalFloatColumn

TotalFloatColumn::TotalFloatColumn() : EasyDeserializedColumn(HasVariance | Sortable) {}

char const* TotalFloatColumn::defaultLabel() const
{
    return "Total Float";
}

CellData TotalFloatColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    return floatCell(activity, &Activity::getTotalFloat);
}

// A group's total float is measured on the calendars, which is why the storepoint is used here and
// not in getCell. It runs from the end of the group's work to the end of its members' float and
// can differ from each member's own value.
CellData TotalFloatColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                           std::shared_ptr<Storepoint> const& storepoint,
                                           std::shared_ptr<LayoutData> const&) const
{
    return floatWindowCell(activities, storepoint, &Activity::getTotalFloat);
}

CellData TotalFloatColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                           Activity const* other, std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return floatVarianceCell(activity, other, &Activity::getTotalFloat);
}

// Refuses every value and leaves the activity as it was, in line with the constructor, which does
// not set Writable.
bool TotalFloatColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                             boost::optional<CellValue> const&) const
{
    return false;
}

void TotalFloatColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                            std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_total_float_less);
}

// ---- PathFloatColumn

PathFloatColumn::PathFloatColumn() : EasyDeserializedColumn(HasVariance | Sortable) {}

char const* PathFloatColumn::defaultLabel() const
{
    return "Path Float";
}

CellData PathFloatColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                  std::shared_ptr<LayoutData> const&) const
{
    return floatCell(activity, &Activity::getPathFloat);
}

// Same window as for total float, with each member's path float laid from its current finish
// instead.
CellData PathFloatColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                          std::shared_ptr<Storepoint> const& storepoint,
                                          std::shared_ptr<LayoutData> const&) const
{
    return floatWindowCell(activities, storepoint, &Activity::getPathFloat);
}

CellData PathFloatColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                          Activity const* other, std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    return floatVarianceCell(activity, other, &Activity::getPathFloat);
}

// Like the other floats, path float takes no written value.
bool PathFloatColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                            boost::optional<CellValue> const&) const
{
    return false;
}

void PathFloatColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                           std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_path_float_less);
}

// ---- RemainingDurationColumn

RemainingDurationColumn::RemainingDurationColumn() : EasyDeserializedColumn(Writable | HasVariance | Sortable)
{
}

char const* RemainingDurationColumn::defaultLabel() const
{
    return "Remaining Duration";
}

CellData RemainingDurationColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    // Only a missing activity gives an empty cell. Unlike the float columns, this one shows
    // complete activities, flags and hammocks too.
    if (activity == nullptr)
        return null_cell_data;
    return spanCell(activity->getRemainingDuration());
}

// Members working at the same time are not added together; the group shows the working units in
// which any of them still has work left.
CellData RemainingDurationColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                                  std::shared_ptr<Storepoint> const& storepoint,
                                                  std::shared_ptr<LayoutData> const&) const
{
    return remainingWindowCell(activities, storepoint);
}

CellData RemainingDurationColumn::getVarianceCell(Activity const* activity,
                                                  std::shared_ptr<Storepoint> const&, Activity const* other,
                                                  std::shared_ptr<Storepoint> const&,
                                                  std::shared_ptr<LayoutData> const&) const
{
    // Completion is not tested here, so a finished activity takes part with its remaining duration
    // as it stands.
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    return spanDifferenceCell(activity->getRemainingDuration(), other->getRemainingDuration());
}

bool RemainingDurationColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                    boost::optional<CellValue> const& value) const
{
    // The activity is tested first because its unit is read below, and the variant's type before
    // std::get, which would throw on a percent. An empty value changes nothing.
    if (activity == nullptr || !value || !std::holds_alternative<BaseSpan>(*value))
        return false;
    BaseSpan const& span = std::get<BaseSpan>(*value);
    // A count in another unit would be read as this activity's unit: 5 hours would become 5 days.
    if (span.unit != activity->getBaseUnit())
        return false;
    // The setter refuses a negative span and keeps a complete activity at 0; either way nothing changes then.
    ActivityProgressState const before(*activity);
    // The setter's own decision is not visible here, so the outcome is read from the state:
    // writing the remaining duration the activity already has returns false.
    activity->setRemainingDuration(span);
    return ActivityProgressState(*activity) != before;
}

void RemainingDurationColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                   std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_remaining_duration_less);
}

// ---- AtCompletionPercentCompleteColumn

AtCompletionPercentCompleteColumn::AtCompletionPercentCompleteColumn()
    : EasyDeserializedColumn(Writable | HasVariance | Sortable)
{
}

char const* AtCompletionPercentCompleteColumn::defaultLabel() const
{
    return "At Completion Percent Complete";
}

CellData AtCompletionPercentCompleteColumn::getCell(Activity const* activity,
                                                    std::shared_ptr<Storepoint> const&,
                                                    std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return percentCell(activity->getAtCompletionPercentComplete());
}

// The weight is the duration at completion. A member of 12 days with 6 remaining counts 12 towards
// the total and 6 towards what is left, and on its own would give 50%.
CellData AtCompletionPercentCompleteColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                                            std::shared_ptr<Storepoint> const&,
                                                            std::shared_ptr<LayoutData> const&) const
{
    return weightedPercentCell(activities, &Activity::getDurationAtCompletion,
                               &Activity::getAtCompletionPercentComplete);
}

CellData AtCompletionPercentCompleteColumn::getVarianceCell(Activity const* activity,
                                                            std::shared_ptr<Storepoint> const&,
                                                            Activity const* other,
                                                            std::shared_ptr<Storepoint> const&,
                                                            std::shared_ptr<LayoutData> const&) const
{
    return percentVarianceCell(activity, other, &Activity::getAtCompletionPercentComplete);
}

// Writing this percent changes how much work remains, since the setter turns the fraction into a
// remaining duration. The remaining-duration column can therefore show a new value afterwards.
bool AtCompletionPercentCompleteColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                              boost::optional<CellValue> const& value) const
{
    return applyPercent(activity, value, &Activity::setAtCompletionPercentComplete);
}

// Rows without an activity or with a NaN fraction stay at the end in both directions, which a sort
// with the public comparator alone would not guarantee.
void AtCompletionPercentCompleteColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                             std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    sortByPercent(activities, ascending, &Activity::getAtCompletionPercentComplete);
}

// ---- OriginalDurationPercentCompleteColumn

OriginalDurationPercentCompleteColumn::OriginalDurationPercentCompleteColumn()
    : EasyDeserializedColumn(Writable | HasVariance | Sortable)
{
}

char const* OriginalDurationPercentCompleteColumn::defaultLabel() const
{
    return "Original Duration Percent Complete";
}

CellData OriginalDurationPercentCompleteColumn::getCell(Activity const* activity,
                                                        std::shared_ptr<Storepoint> const&,
                                                        std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return percentCell(activity->getOriginalDurationPercentComplete());
}

// Measures what remains against the original duration, so a group that has grown shows less
// progress here than in the at-completion column. With 10 days originally, 12 at completion and 6
// remaining, this gives 1 - 6/10 = 40% where the other gives 50%. With more than 10 remaining, it
// drops below 0.
CellData
OriginalDurationPercentCompleteColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                                       std::shared_ptr<Storepoint> const&,
                                                       std::shared_ptr<LayoutData> const&) const
{
    return weightedPercentCell(activities, &Activity::getOriginalDuration,
                               &Activity::getOriginalDurationPercentComplete);
}

CellData OriginalDurationPercentCompleteColumn::getVarianceCell(Activity const* activity,
                                                                std::shared_ptr<Storepoint> const&,
                                                                Activity const* other,
                                                                std::shared_ptr<Storepoint> const&,
                                                                std::shared_ptr<LayoutData> const&) const
{
    return percentVarianceCell(activity, other, &Activity::getOriginalDurationPercentComplete);
}

// As with the at-completion percent, the setter works through the remaining duration, so this
// write shows up in the other duration-based columns as well.
bool OriginalDurationPercentCompleteColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                                  boost::optional<CellValue> const& value) const
{
    return applyPercent(activity, value, &Activity::setOriginalDurationPercentComplete);
}

void OriginalDurationPercentCompleteColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                                 std::shared_ptr<Storepoint> const&,
                                                 std::shared_ptr<LayoutData> const&) const
{
    sortByPercent(activities, ascending, &Activity::getOriginalDurationPercentComplete);
}

// ---- PhysicalPercentCompleteColumn

PhysicalPercentCompleteColumn::PhysicalPercentCompleteColumn()
    : EasyDeserializedColumn(Writable | HasVariance | Sortable)
{
}

char const* PhysicalPercentCompleteColumn::defaultLabel() const
{
    return "Physical Percent Complete";
}

CellData PhysicalPercentCompleteColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                                std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return percentCell(activity->getPhysicalPercentComplete());
}

// No duration enters this mean: a 10-day activity at 100% and a 1-day activity at 0% give 50%.
// Members in different units can therefore be combined here, where weightedPercentCell would
// return an empty cell.
CellData PhysicalPercentCompleteColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                                        std::shared_ptr<Storepoint> const&,
                                                        std::shared_ptr<LayoutData> const&) const
{
    return meanPercentCell(activities, &Activity::getPhysicalPercentComplete);
}

CellData PhysicalPercentCompleteColumn::getVarianceCell(Activity const* activity,
                                                        std::shared_ptr<Storepoint> const&,
                                                        Activity const* other,
                                                        std::shared_ptr<Storepoint> const&,
                                                        std::shared_ptr<LayoutData> const&) const
{
    return percentVarianceCell(activity, other, &Activity::getPhysicalPercentComplete);
}

// Goes through the same checks as the duration-based percents, so a fraction that is not finite is
// refused before it reaches the activity.
bool PhysicalPercentCompleteColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                          boost::optional<CellValue> const& value) const
{
    return applyPercent(activity, value, &Activity::setPhysicalPercentComplete);
}

void PhysicalPercentCompleteColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                         std::shared_ptr<Storepoint> const&,
                                         std::shared_ptr<LayoutData> const&) const
{
    sortByPercent(activities, ascending, &Activity::getPhysicalPercentComplete);
}
