#pragma once

// The ten columns of one resource: what the activity's assignment of that resource allocates, costs, and
// when its cost accrues.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include "columns/column.h"

class Resource;
class ResourceAssignment;

// Which resource a column is about, and its label "Resource " + name + the figure's words. The label is
// the column's key in the project file, so it is fixed when the column is made: renaming the resource later
// leaves it alone. The column keeps the uuid, never the resource itself.
class ResourceColumnKey {
public:
    // A null resource matches no assignment.
    ResourceColumnKey(std::shared_ptr<Resource> const& resource, char const* words);

    boost::uuids::uuid const& resourceUuid() const { return m_resourceUuid; }
    // UTF-8.
    std::string const& label() const { return m_label; }

private:
    boost::uuids::uuid m_resourceUuid;
    std::string m_label;
};

// Common to the ten kinds. A cell's figure comes from the assignment of the column's resource to the
// activity as the storepoint holds it: a working copy of an activity reads and writes its held activity's
// assignment. An activity without that assignment shows an empty cell and sorts last in both directions.
template <typename T, typename Derived> class ResourceColumn : public EasyDeserializedColumn<T, Derived> {
public:
    boost::uuids::uuid const& resourceUuid() const { return m_key.resourceUuid(); }
    char const* defaultLabel() const override { return m_key.label().c_str(); }

protected:
    ResourceColumn(std::uint8_t flags_, std::shared_ptr<Resource> const& resource, char const* words)
        : EasyDeserializedColumn<T, Derived>(flags_), m_key(resource, words)
    {
    }
    ResourceColumn(ResourceColumn const&) = default;
    ~ResourceColumn() = default;

private:
    ResourceColumnKey m_key;
};

// An allocation figure, written with "%g". Group rows show nothing; the variance is this storepoint's
// figure minus the other's, a missing assignment counting as 0. Writable for Fill Cell and Copy Cells To,
// but assignments are edited by the resource commands, so every value is refused.
template <typename Derived> class ResourceAllocationColumn : public ResourceColumn<double, Derived> {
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
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

protected:
    using ResourceColumn<double, Derived>::ResourceColumn;
    ResourceAllocationColumn(ResourceAllocationColumn const&) = default;
    ~ResourceAllocationColumn() = default;
};

// A cost figure in the money form. Group rows show nothing; the variance is this storepoint's figure minus
// the other's, a missing assignment counting as 0. Read-only.
template <typename Derived> class ResourceCostColumn : public ResourceColumn<currency_t, Derived> {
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
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

protected:
    using ResourceColumn<currency_t, Derived>::ResourceColumn;
    ResourceCostColumn(ResourceCostColumn const&) = default;
    ~ResourceCostColumn() = default;
};

// A date the cost accrues at, in the layout's date format at the activity's unit. The variance counts the
// working units of the shown activity's calendar from this storepoint's date to the other's. Read-only.
template <typename Derived>
class ResourceAccrualDateColumn : public ResourceColumn<boost::posix_time::ptime, Derived> {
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
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

protected:
    using ResourceColumn<boost::posix_time::ptime, Derived>::ResourceColumn;
    ResourceAccrualDateColumn(ResourceAccrualDateColumn const&) = default;
    ~ResourceAccrualDateColumn() = default;
};

class ResourceTotalAllocationColumn final : public ResourceAllocationColumn<ResourceTotalAllocationColumn> {
public:
    explicit ResourceTotalAllocationColumn(std::shared_ptr<Resource> const& resource);
    static double figure(ResourceAssignment const& assignment);
};

class ResourceDailyAllocationColumn final : public ResourceAllocationColumn<ResourceDailyAllocationColumn> {
public:
    explicit ResourceDailyAllocationColumn(std::shared_ptr<Resource> const& resource);
    static double figure(ResourceAssignment const& assignment);
};

class ResourceOriginalCostColumn final : public ResourceCostColumn<ResourceOriginalCostColumn> {
public:
    explicit ResourceOriginalCostColumn(std::shared_ptr<Resource> const& resource);
    static currency_t figure(ResourceAssignment const& assignment);
};

class ResourceAtCompletionCostColumn final : public ResourceCostColumn<ResourceAtCompletionCostColumn> {
public:
    explicit ResourceAtCompletionCostColumn(std::shared_ptr<Resource> const& resource);
    static currency_t figure(ResourceAssignment const& assignment);
};

class ResourceActualCostColumn final : public ResourceCostColumn<ResourceActualCostColumn> {
public:
    explicit ResourceActualCostColumn(std::shared_ptr<Resource> const& resource);
    static currency_t figure(ResourceAssignment const& assignment);
};

class ResourceRemainingCostColumn final : public ResourceCostColumn<ResourceRemainingCostColumn> {
public:
    explicit ResourceRemainingCostColumn(std::shared_ptr<Resource> const& resource);
    static currency_t figure(ResourceAssignment const& assignment);
};

class ResourceDailyCostColumn final : public ResourceCostColumn<ResourceDailyCostColumn> {
public:
    explicit ResourceDailyCostColumn(std::shared_ptr<Resource> const& resource);
    static currency_t figure(ResourceAssignment const& assignment);
};

class ResourceAccrueStartColumn final : public ResourceAccrualDateColumn<ResourceAccrueStartColumn> {
public:
    explicit ResourceAccrueStartColumn(std::shared_ptr<Resource> const& resource);
    // Throws std::runtime_error for an accrual kind outside the enumeration.
    static boost::posix_time::ptime figure(ResourceAssignment const& assignment);
};

class ResourceAccrueFinishColumn final : public ResourceAccrualDateColumn<ResourceAccrueFinishColumn> {
public:
    explicit ResourceAccrueFinishColumn(std::shared_ptr<Resource> const& resource);
    // Throws std::runtime_error for an accrual kind outside the enumeration.
    static boost::posix_time::ptime figure(ResourceAssignment const& assignment);
};

// How the assignment's cost accrues: "Start", "End" or "Prorated". The one resource column that writes:
// a text naming one of the three kinds (one word, any case) replaces the kind of the existing assignment;
// any other text, or an activity without the assignment, is refused and changes nothing.
class ResourceAccrueAtColumn final : public ResourceColumn<wxString, ResourceAccrueAtColumn> {
public:
    explicit ResourceAccrueAtColumn(std::shared_ptr<Resource> const& resource);

    using Column::apply;

    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // Always empty, though the column offers variance columns.
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The ten columns of one resource in the order the column set offers them: total allocation, daily
// allocation, accrue at, the original, at-completion, actual, remaining and daily costs, accrue start and
// accrue finish.
std::vector<std::shared_ptr<Column>> makeResourceColumns(std::shared_ptr<Resource> const& resource);
// The ten columns of every resource of the storepoint's resource library, resources in name order. None
// for a null storepoint.
std::vector<std::shared_ptr<Column>> makeResourceColumns(std::shared_ptr<Storepoint> const& storepoint);
