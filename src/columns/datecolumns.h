#pragma once

// The eight date columns: current, actual, early and late start and finish. The calendar-ordinal and
// working-ordinal columns show the same dates as counts and share the rules below for which activities have
// a date, which show a stand-in text and how a written value reaches the activity.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "columns/column.h"

// Comparators of the sort dates: start instants for the start columns, finishes for the finish columns. A
// set date sorts before one that is not set (not-a-date-time or an infinity); unset dates are all equal.
bool activity_current_start_less(Activity const* a, Activity const* b);
bool activity_current_finish_less(Activity const* a, Activity const* b);
bool activity_actual_start_less(Activity const* a, Activity const* b);
bool activity_actual_finish_less(Activity const* a, Activity const* b);
bool activity_early_start_less(Activity const* a, Activity const* b);
bool activity_early_finish_less(Activity const* a, Activity const* b);
bool activity_late_start_less(Activity const* a, Activity const* b);
bool activity_late_finish_less(Activity const* a, Activity const* b);

namespace datecolumns {

enum class DateField {
    CurrentStart,
    CurrentFinish,
    ActualStart,
    ActualFinish,
    EarlyStart,
    EarlyFinish,
    LateStart,
    LateFinish,
};

bool isStartField(DateField field);
bool isSet(boost::posix_time::ptime const& t);

// What a cell of a date field stands for. Finish fields show the last instant, so that an activity ending at
// midnight shows the day it works on.
struct ShownDate {
    enum State { Empty, NotApplicable, Unscheduled, Date };
    State state = Empty;
    boost::posix_time::ptime instant;
    // The current columns mark a date that is the activity's actual one.
    bool actual = false;
};

ShownDate shownDate(Activity const* activity, DateField field);

// The instants a variance of the field measures between (start instants, or finishes), or the cell state
// that stands in for it when either activity has no such date.
struct VarianceEnds {
    ShownDate::State state = ShownDate::Empty;
    boost::posix_time::ptime from;
    boost::posix_time::ptime to;
};

VarianceEnds varianceEnds(Activity const* activity, Activity const* other, DateField field);

// The date a rolled-up group shows: the earliest start or the latest finish its members contribute, with the
// actual mark only when every member holding that date is actual. Empty when no member contributes.
boost::optional<ShownDate> combinedDate(std::vector<Activity const*> const& activities, DateField field);

// The unit a group row is written in: the first member's.
boost::optional<schedule::BaseUnit> groupUnit(std::vector<Activity const*> const& activities);

// The date the sorts order by: the start instant, or the finish; empty when it is not set.
boost::optional<boost::posix_time::ptime> sortDate(Activity const* activity, DateField field);

// The calendar the activity works on in the storepoint; the calendar without non-work when the storepoint
// has none at all. Null without a storepoint.
std::shared_ptr<schedule::Calendar> calendarOf(Activity const* activity,
                                               std::shared_ptr<Storepoint> const& storepoint);

// Writes a date as the field's cells carry it (the start instant, or the last instant for a finish field)
// into the activity: current dates through the activity's calendar with the duration held, actual dates
// straight. False for the early and late fields, for an unset date, without a storepoint where the calendar
// is needed, when the calendar has no working time to place the date in, and when the activity ends up as it
// was.
bool applyDate(Activity* activity, std::shared_ptr<Storepoint> const& storepoint, DateField field,
               boost::posix_time::ptime const& date);

// The variance of a date field in working units of the activity's unit on the activity's calendar in the
// storepoint on show: positive when the other activity's date is the later.
CellData workingVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, DateField field);

// The cell of a stand-in text ("Unscheduled", "N/A") or of an empty state.
CellData stateCell(ShownDate::State state);
// A right-aligned cell of a value.
CellData valueCell(wxString const& text, CellValue const& value);
wxString countText(std::int64_t count);

// The stable sort every date-like column runs: activities with a key by the key (ascending, or descending by
// sorting the reversed range so that ties keep their order both ways), then those without one in their
// previous order, then rows without an activity.
template <typename KeyOf>
void sortByKey(std::vector<Activity const*>& activities, bool ascending, KeyOf keyOf)
{
    using Key = typename decltype(keyOf(std::declval<Activity const*>()))::value_type;
    std::vector<std::pair<Key, Activity const*>> keyed;
    std::vector<Activity const*> unkeyed;
    std::vector<Activity const*> missing;
    for (Activity const* activity : activities) {
        if (activity == nullptr) {
            missing.push_back(activity);
            continue;
        }
        auto key = keyOf(activity);
        if (key)
            keyed.emplace_back(std::move(*key), activity);
        else
            unkeyed.push_back(activity);
    }
    auto const less = [](std::pair<Key, Activity const*> const& a, std::pair<Key, Activity const*> const& b) {
        return a.first < b.first;
    };
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::stable_sort(keyed.rbegin(), keyed.rend(), less);
    std::size_t i = 0;
    for (auto const& entry : keyed)
        activities[i++] = entry.second;
    for (Activity const* activity : unkeyed)
        activities[i++] = activity;
    for (Activity const* activity : missing)
        activities[i++] = activity;
}

} // namespace datecolumns

// The common body of the eight date columns; each concrete class names its field and label.
template <typename Derived>
class DateColumn : public EasyDeserializedColumn<boost::posix_time::ptime, Derived> {
public:
    using Column::apply;

    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // A finish column takes the value as its cells carry it, the last instant, so that a finish copied from
    // one cell to another arrives unchanged.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

protected:
    DateColumn(std::uint8_t flags, datecolumns::DateField field)
        : EasyDeserializedColumn<boost::posix_time::ptime, Derived>(flags), m_field(field)
    {
    }
    DateColumn(DateColumn const&) = default;
    ~DateColumn() = default;

private:
    datecolumns::DateField m_field;
};

// The current and actual columns are writable; the early and late ones show what the scheduling run
// computed and refuse every value. All have variance columns and sort.
class CurrentStartColumn final : public DateColumn<CurrentStartColumn> {
public:
    CurrentStartColumn();
    char const* defaultLabel() const override;
};

class CurrentFinishColumn final : public DateColumn<CurrentFinishColumn> {
public:
    CurrentFinishColumn();
    char const* defaultLabel() const override;
};

class ActualStartColumn final : public DateColumn<ActualStartColumn> {
public:
    ActualStartColumn();
    char const* defaultLabel() const override;
};

class ActualFinishColumn final : public DateColumn<ActualFinishColumn> {
public:
    ActualFinishColumn();
    char const* defaultLabel() const override;
};

class EarlyStartColumn final : public DateColumn<EarlyStartColumn> {
public:
    EarlyStartColumn();
    char const* defaultLabel() const override;
};

class EarlyFinishColumn final : public DateColumn<EarlyFinishColumn> {
public:
    EarlyFinishColumn();
    char const* defaultLabel() const override;
};

class LateStartColumn final : public DateColumn<LateStartColumn> {
public:
    LateStartColumn();
    char const* defaultLabel() const override;
};

class LateFinishColumn final : public DateColumn<LateFinishColumn> {
public:
    LateFinishColumn();
    char const* defaultLabel() const override;
};
