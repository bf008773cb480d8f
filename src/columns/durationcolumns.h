#pragma once

// The columns that say how long an activity lasts: its original duration, its duration at completion and
// its actual duration; and the span cells, group masks and write checks that the other span and progress
// columns share with them.

#include <cstddef>
#include <functional>
#include <vector>

#include "columns/column.h"
#include "libschedule/src/workmask.h"

// ---- Shared by the span and progress columns

// A count cell, right-aligned, with the span as its value: the signed count of days alone, and a count of
// another unit with the unit's short word ("36 h"), so that hours beside days do not read as days.
CellData spanCell(schedule::BaseSpan const& span);

// The difference a - b in a's unit. Counts of different units cannot be subtracted (5 hours less 3 days is
// not 2 of anything), so that gives nothing unless one side is 0, which reads the same in every unit.
// Nothing either when the difference does not fit a count.
boost::optional<schedule::BaseSpan> spanDifference(schedule::BaseSpan const& a, schedule::BaseSpan const& b);

// spanCell of the difference, or the empty cell when there is none.
CellData spanDifferenceCell(schedule::BaseSpan const& a, schedule::BaseSpan const& b);

// One period of a group member on its calendar, to be ORed into one of the group's work masks. The ends
// may come in either order.
struct MemberPeriod {
    boost::posix_time::ptime begin;
    boost::posix_time::ptime end;
};

// A member's periods on its calendar, one for each of the group's masks.
using MemberPeriods =
    std::function<std::vector<MemberPeriod>(Activity const& member, schedule::Calendar const& calendar)>;

// Lays every member of a rolled-up group on the calendar the storepoint assigns it and ORs its periods into
// maskCount work masks that start at the first placed member's current start, in the members' unit. A
// member without a current start and finish has no place on a calendar and adds nothing. Nothing comes back
// when the group cannot be counted: no storepoint, members counted in different units, no member placed, or
// a calendar that cannot answer (the last is logged). Group rows are painted, so this never throws.
boost::optional<std::vector<schedule::WorkMask>>
layGroupOnCalendars(std::vector<Activity const*> const& members,
                    std::shared_ptr<Storepoint> const& storepoint, std::size_t maskCount,
                    MemberPeriods const& periodsOf);

// The spans handed to a calendar for a group row are bounded, so that a damaged count cannot make a paint
// build a mask of billions of cells. Throws std::range_error beyond the bound; layGroupOnCalendars catches
// it.
schedule::BaseSpan boundedSpan(schedule::BaseSpan const& span);

// What the duration and progress setters of an activity can change, as the activity shows it and the project
// file keeps it. A write compares the states before and after, so that a value that changes nothing reports
// false and leaves no empty undo step behind. Values an activity holds without showing them (the remaining
// duration of an unstarted or complete activity) do not count: the commands write into a working copy and
// drop it when nothing changed.
class ActivityProgressState {
public:
    explicit ActivityProgressState(Activity const& activity);
    bool operator==(ActivityProgressState const& other) const;
    bool operator!=(ActivityProgressState const& other) const { return !(*this == other); }

private:
    Activity::Type m_type;
    schedule::BaseSpan m_original;
    schedule::BaseSpan m_remaining;
    schedule::BaseSpan m_atCompletion;
    boost::posix_time::ptime m_currentStart;
    boost::posix_time::ptime m_currentLast;
    boost::posix_time::ptime m_actualStart;
    boost::posix_time::ptime m_actualLast;
    currency_t m_billed;
    bool m_billedExplicit;
    double m_physical;
};

// ---- Comparators: the counts as signed integers, units not compared

bool activity_original_duration_less(Activity const* a, Activity const* b);
bool activity_duration_at_completion_less(Activity const* a, Activity const* b);
bool activity_actual_duration_less(Activity const* a, Activity const* b);

// ---- The duration columns

// The planned length. A new value keeps the start and moves an incomplete activity's finish on its
// calendar.
class OriginalDurationColumn final
    : public EasyDeserializedColumn<schedule::BaseSpan, OriginalDurationColumn> {
public:
    OriginalDurationColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The length the activity has from its current dates; it follows from them, so it is never written.
class DurationAtCompletionColumn final
    : public EasyDeserializedColumn<schedule::BaseSpan, DurationAtCompletionColumn> {
public:
    DurationAtCompletionColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The work done so far: the duration at completion less what remains; read-only.
class ActualDurationColumn final : public EasyDeserializedColumn<schedule::BaseSpan, ActualDurationColumn> {
public:
    ActualDurationColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};
