/*
 * Declares the columns that show an activity's identity fields, together with comparators that
 * order activities by them. Each column derives from EasyDeserializedColumn, naming the type of
 * its cell value and then itself. A cell can be asked for in three forms: for one activity, for
 * several together, or for an activity set against its counterpart from another storepoint. The
 * activity, storepoint and layout arrive with the call, so one column object serves any number of
 * lines. An edit travels the other way, as an optional CellValue given to apply, the one method
 * here that receives a mutable activity.
 */
#pragma once

// The columns that say who an activity is: its UUID, ID, constraint, storepoint and description.

#include "columns/column.h"

// The 16 UUID bytes compared as unsigned bytes, first byte first.
bool activity_uuid_less(Activity const* a, Activity const* b);
// The natural order of the IDs: A9 before A9a before A10.
bool activity_id_less(Activity const* a, Activity const* b);

// The activity's UUID as 36 lower-case characters. An activity keeps its UUID for life, so the column
// shows it but never writes it.
class UuidColumn final : public EasyDeserializedColumn<boost::uuids::uuid, UuidColumn> {
public:
    UuidColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    // The shared pointers come by reference to const, so the call itself takes no share in their
    // ownership. The activity is a raw pointer, which the caller must keep alive while the cell is
    // built.
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // The signature allows an empty list, so an implementation must not read a first activity
    // without checking that there is one.
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // The arguments form two pairs, and each activity belongs with the storepoint right after it.
    // Crossing the pairs would read an activity against another project's data.
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // Declaring this override hides the other apply overloads of Column from C++ name lookup. The
    // using-declaration above brings them back; without it, calls through a UuidColumn would no
    // longer find them.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    // Reorders the caller's vector in place; only the pointers move, as the activities are const.
    // The direction is an argument of its own because activity_uuid_less states the ascending
    // order alone.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The activity's ID. Renaming an activity touches its code assignments and must refuse an ID that is taken,
// which is the activity editor's work, so a cell value never renames one.
class IdColumn final : public EasyDeserializedColumn<wxString, IdColumn> {
public:
    IdColumn();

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
    // The natural order of activity_id_less differs from plain text order, which would put A10
    // before A9 because the character 1 comes before 9.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// As a sorting predicate this has to be a strict order: two activities with the same constraint
// type must give false whichever is passed first.
bool activity_constraint_type_less(Activity const* a, Activity const* b);
// By tick count: not-a-date-time after every real date, negative infinity first.
bool activity_constraint_date_less(Activity const* a, Activity const* b);
// The same rule holds here: equal descriptions must give false both ways, or a standard sort using
// the comparator has undefined behaviour.
bool activity_description_less(Activity const* a, Activity const* b);

// The constraint's type; a new type is fitted to a milestone's or flag's end and, without a date of its
// own, takes the activity's current start or finish.
class ConstraintTypeColumn final : public EasyDeserializedColumn<ConstraintType, ConstraintTypeColumn> {
public:
    ConstraintTypeColumn();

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
    // One edit can touch two fields, since a type that needs a date may bring the activity's
    // current start or finish with it. The type stored for a milestone or flag can also differ
    // from the one passed in, so a caller should read the activity again instead of assuming its
    // own value was kept.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The constraint's date, for the types that have one.
class ConstraintDateColumn final
    : public EasyDeserializedColumn<boost::posix_time::ptime, ConstraintDateColumn> {
public:
    ConstraintDateColumn();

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
    // A date can be missing in two ways: the optional may be empty, or it may hold a ptime that is
    // itself not-a-date-time. An implementation has to tell both from a real date.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    // Simply reversing activity_constraint_date_less would bring the activities with
    // not-a-date-time to the front of a descending list, ahead of the real dates.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The storepoint the line belongs to; the table shows the comparison's display name in its place.
class StorepointColumn final : public EasyDeserializedColumn<Storepoint, StorepointColumn> {
public:
    StorepointColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    // The storepoint argument carries the answer here, as the column tells which storepoint the
    // line belongs to; passing another one would mislabel the line.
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

// The activity's description.
class DescriptionColumn final : public EasyDeserializedColumn<wxString, DescriptionColumn> {
public:
    DescriptionColumn();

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
    // IDs and descriptions are both held as wxString in a CellValue, so the value's type cannot
    // show which of the two it came from. The caller must hand it to the right column.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};
