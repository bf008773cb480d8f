#pragma once

// The columns of an activity's kind, its three cost figures, and the calendar and cost account it is
// assigned to.

#include "columns/column.h"

// The activity's kind by name ("Task", "Start Milestone", ...). A kind outside the enumeration shows an
// empty cell and is refused as a value.
class ActivityTypeColumn final : public EasyDeserializedColumn<Activity::Type, ActivityTypeColumn> {
public:
    ActivityTypeColumn();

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

// The budgeted cost. Group rows show the sum of the group's budgets.
class BudgetedCostColumn final : public EasyDeserializedColumn<currency_t, BudgetedCostColumn> {
public:
    BudgetedCostColumn();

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

// The cost to date, entered or earned by progress. An amount written here becomes an entered one, so that
// later changes of budget or progress leave it alone.
class CostToDateColumn final : public EasyDeserializedColumn<currency_t, CostToDateColumn> {
public:
    CostToDateColumn();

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

// "Yes" while the cost to date is earned by progress, "No" once it is an entered amount. Writing "No"
// freezes the amount shown now; writing "Yes" lets progress earn it again.
class CostToDateCalculatedColumn final : public EasyDeserializedColumn<bool, CostToDateCalculatedColumn> {
public:
    CostToDateCalculatedColumn();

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

// Budget minus cost to date; negative when more has been spent than budgeted. Derived, so never written.
class CostToCompleteColumn final : public EasyDeserializedColumn<currency_t, CostToCompleteColumn> {
public:
    CostToCompleteColumn();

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

// The working calendar of the activity: its own, or "Default (name)" when it runs on the storepoint's
// default. The assignment lives in the storepoint, so a write reaches the storepoint at once, for the
// activity the storepoint holds under the given activity's uuid (a working copy included).
class CalendarColumn final
    : public EasyDeserializedColumn<std::shared_ptr<schedule::Calendar>, CalendarColumn> {
public:
    CalendarColumn();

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

// The cost account the activity is charged to, found in the storepoint's account tree.
class CostAccountColumn final
    : public EasyDeserializedColumn<std::shared_ptr<CostAccount>, CostAccountColumn> {
public:
    CostAccountColumn();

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
