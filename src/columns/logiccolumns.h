#pragma once

// The columns of an activity's logic, notes and place on the critical and longest paths.

#include <memory>
#include <vector>

#include "columns/column.h"

// The activity's predecessors as "A100FS*, B200SS+2d": the other activity's ID, the link type, the lag in
// the compact form and "*" for a driving link. Read-only; relationships are edited in their own dialogs.
class PredecessorsColumn final
    : public EasyDeserializedColumn<std::vector<Relationship>, PredecessorsColumn> {
public:
    PredecessorsColumn();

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
    // Not sortable: leaves the order alone.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The activity's successors, in the same form as its predecessors.
class SuccessorsColumn final : public EasyDeserializedColumn<std::vector<Relationship>, SuccessorsColumn> {
public:
    SuccessorsColumn();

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

// The activity's free-text notes, every line of them.
class TaskNotesColumn final : public EasyDeserializedColumn<wxString, TaskNotesColumn> {
public:
    TaskNotesColumn();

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
    // Replaces the notes with a text; true only when they changed.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    // By the notes text, case-sensitive, in character code order.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// "Yes" when the activity is on the longest path: its path float within the layout's threshold (0 unless
// the layout measures criticality by path float) and its path flag clear.
class LongestPathColumn final : public EasyDeserializedColumn<bool, LongestPathColumn> {
public:
    LongestPathColumn();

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
    // By path float count.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// "Yes" when the layout counts the activity critical; empty without a layout.
class CriticalPathColumn final : public EasyDeserializedColumn<bool, CriticalPathColumn> {
public:
    CriticalPathColumn();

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
    // By the float the layout's criticality method reads (path or total), not by the Yes or No.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};
