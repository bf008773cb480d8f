#pragma once

// The cell data of the activity table and the interface every table column kind implements.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <variant>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/activity.h"
#include "model/common.h"
#include "model/relationship.h"
#include "model/utils.h"

class CostAccount;
class LayoutData;
class Storepoint;

namespace schedule {
class Calendar;
}

// The typed value behind a cell. The order of the alternatives is fixed: code that exchanges values between
// columns and the commands that store them rely on the indexes.
using CellValue = std::variant<boost::uuids::uuid, wxString, ConstraintType, std::shared_ptr<Storepoint>,
                               schedule::BaseSpan, schedule::RealBasePeriod, boost::posix_time::ptime,
                               Activity::Type, percent_t, currency_t, std::shared_ptr<schedule::Calendar>,
                               std::shared_ptr<CostAccount>, double, std::vector<Relationship>, bool>;

// One cell of the activity table: the text drawn and the value it stands for.
struct CellData {
    // An empty cell: no text, no value, left-aligned.
    CellData();
    CellData(wxString const& text, boost::optional<CellValue> value, bool dimmed, bool bold,
             HAlign alignment);

    wxString text;
    // Empty when the cell shows nothing.
    boost::optional<CellValue> value;
    // A stand-in text ("Unscheduled", "N/A") shown instead of a value; drawn lighter.
    bool dimmed = false;
    // Drawn in the layout's bold row font.
    bool bold = false;
    HAlign alignment = HAlign::Left;
};

// No value, and the cell that shows nothing; every column operation with nothing to show returns a copy of
// the latter.
extern boost::optional<CellValue> const null_column_data;
extern CellData const null_cell_data;

// One field of an activity as a table column: its cell, the summary of a rolled-up group, the difference
// between storepoints, writing a value back and sorting by it.
//
// Columns are immutable and carry no per-layout state, so one object may serve several layouts and sort
// keys. They are always made straight into a shared pointer of their concrete class, which is what deletes
// them; the destructor is protected so that nothing can delete one through a base pointer.
class Column {
public:
    // Bits of the flag byte.
    static constexpr std::uint8_t Writable = 1;
    // Every activity has its own value, so the column never takes part in Fill Cell or Copy Cells To.
    static constexpr std::uint8_t UniqueIdentity = 2;
    static constexpr std::uint8_t HasVariance = 4;
    static constexpr std::uint8_t Sortable = 8;

    // Set by the concrete class's constructor; never changes.
    std::uint8_t const flags;

    // The column's official name, also its key in the project file, the sort keys and the comparison
    // matcher. UTF-8; valid as long as the column lives.
    virtual char const* defaultLabel() const = 0;
    // The cell of the activity's row; storepoint is the one the activity belongs to.
    virtual CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const = 0;
    // The summary cell of a rolled-up group whose members are the activities; storepoint is the layout's
    // active one. An empty group gives the empty cell.
    virtual CellData getCombinedCell(std::vector<Activity const*> const& activities,
                                     std::shared_ptr<Storepoint> const& storepoint,
                                     std::shared_ptr<LayoutData> const& layout) const = 0;
    // The difference of the field between the activity and its namesake in another storepoint.
    virtual CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                     Activity const* other,
                                     std::shared_ptr<Storepoint> const& otherStorepoint,
                                     std::shared_ptr<LayoutData> const& layout) const = 0;
    // Stores the value into the activity; false when there is no value, it is not of the column's kind or
    // the column is read-only, and the activity is then unchanged. Undo and update hints are the caller's.
    virtual bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                       boost::optional<CellValue> const& value) const = 0;
    // A stable sort of the activities by the field; ties keep their order in both directions.
    virtual void sort(std::vector<Activity const*>& activities, bool ascending,
                      std::shared_ptr<Storepoint> const& storepoint,
                      std::shared_ptr<LayoutData> const& layout) const = 0;
    // Called on a target column: whether the other column's values have this column's declared type.
    virtual bool typeApplies(std::shared_ptr<Column> other) const = 0;
    // A new column of the same class and members; readers turn an offered column into a layout's own.
    virtual std::shared_ptr<Column> deserializeCopy() const = 0;

    // Copy Cells To: this column's value of the activity written into the target column of the same
    // activity. Flags are the caller's to check.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               std::shared_ptr<LayoutData> const& layout, std::shared_ptr<Column> const& target) const;
    // Fill Cell: this column's value of the source activity written into the target activity.
    bool apply(Activity const* source, Activity* target, std::shared_ptr<Storepoint> const& storepoint,
               std::shared_ptr<LayoutData> const& layout) const;

protected:
    explicit Column(std::uint8_t flags_) : flags(flags_) {}
    Column(Column const&) = default;
    Column& operator=(Column const&) = delete;
    ~Column() = default;
};

// The columns whose values are of type T; a column accepts values from any other column of the same T.
template <typename T> class TypedColumn : public Column {
public:
    bool typeApplies(std::shared_ptr<Column> other) const override
    {
        return dynamic_cast<TypedColumn<T> const*>(other.get()) != nullptr;
    }

protected:
    using Column::Column;
    TypedColumn(TypedColumn const&) = default;
    ~TypedColumn() = default;
};

// Gives every concrete column its copy; Derived is the concrete class itself.
template <typename T, typename Derived> class EasyDeserializedColumn : public TypedColumn<T> {
public:
    std::shared_ptr<Column> deserializeCopy() const override
    {
        return std::make_shared<Derived>(static_cast<Derived const&>(*this));
    }

protected:
    using TypedColumn<T>::TypedColumn;
    EasyDeserializedColumn(EasyDeserializedColumn const&) = default;
    ~EasyDeserializedColumn() = default;
};

// The sort every column kind runs with its comparator: stable, descending by sorting the reversed range so
// that equal keys keep their order in both directions. Rows without an activity go last.
template <typename Less>
void sortActivities(std::vector<Activity const*>& activities, bool ascending, Less less)
{
    auto const end = std::stable_partition(activities.begin(), activities.end(),
                                           [](Activity const* activity) { return activity != nullptr; });
    // Schedules mostly come in ID order already: one pass tells, where a sort would compare n log n times.
    if (ascending) {
        if (!std::is_sorted(activities.begin(), end, less))
            std::stable_sort(activities.begin(), end, less);
    } else if (!std::is_sorted(std::make_reverse_iterator(end), activities.rend(), less)) {
        std::stable_sort(std::make_reverse_iterator(end), activities.rend(), less);
    }
}
