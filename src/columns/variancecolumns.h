#pragma once

// The columns that compare storepoints and the spacer column.

#include <string>

#include "columns/column.h"

// The difference of another column's field between the storepoint of a table line and its neighbour in the
// layout's comparison order: the ascending variance against the entry before it, the descending one
// against the entry after it. The column set makes one pair for every column that has variance.
class VarianceColumn final : public EasyDeserializedColumn<void, VarianceColumn> {
public:
    VarianceColumn(std::shared_ptr<Column> const& wrapped, bool ascending);

    using Column::apply;

    std::shared_ptr<Column> const& wrapped() const { return m_wrapped; }
    bool isAscending() const { return m_step < 0; }

    // The wrapped column's label, then " Variance Ascending" or " Variance Descending".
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

private:
    // Shared with the column the pair was made from.
    std::shared_ptr<Column> m_wrapped;
    std::string m_label;
    // -1: the comparison entry before the line's; +1: the one after it.
    int m_step;
};

// An empty spacer between columns.
class BlankColumn final : public EasyDeserializedColumn<void, BlankColumn> {
public:
    BlankColumn();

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
