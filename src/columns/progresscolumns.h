/*
 * Turns scheduling results and reported progress into table columns. One class stands for one
 * column and declares no data members of its own, so the activity, the storepoint and the layout
 * come in with the call. A column answers for a single cell, a group row's cell and a variance
 * cell, takes edits through apply and puts the rows in order. Columns that show an amount of time
 * work with schedule::BaseSpan, the others with percent_t. The free comparators order two
 * activities by the same figures.
 */
#pragma once

// The columns of scheduling results and progress: free, total and path float, remaining duration and the
// three percents complete.

#include "columns/column.h"

// ---- Comparators. Floats and remaining durations compare their counts as signed integers, units not
// compared; percents compare their fractions, a fraction that is not a number counting as unset.

bool activity_free_float_less(Activity const* a, Activity const* b);
// Comparing counts alone has visible results: a float of -2 sorts before 0, and 10 in a small unit
// sorts after 3 in a large one. A list that mixes units is therefore not in order of elapsed time.
bool activity_total_float_less(Activity const* a, Activity const* b);
bool activity_path_float_less(Activity const* a, Activity const* b);
bool activity_remaining_duration_less(Activity const* a, Activity const* b);
// A comparison with NaN is false whichever way round it is made, so a raw NaN would count as equal
// to 20 % and to 80 % alike. Standard sorts need a consistent order, which is why such a fraction
// is set apart before the values are compared.
bool activity_at_completion_percent_complete_less(Activity const* a, Activity const* b);
bool activity_original_duration_percent_complete_less(Activity const* a, Activity const* b);
bool activity_physical_percent_complete_less(Activity const* a, Activity const* b);

// The free float of the last scheduling run. Only scheduling sets floats, so the float columns take no
// value. A complete activity has no float to show; a flag or hammock shows N/A.
class FreeFloatColumn final : public EasyDeserializedColumn<schedule::BaseSpan, FreeFloatColumn> {
public:
    FreeFloatColumn();

    using Column::apply;

    // Hands out a bare pointer with no owner, so the text has to outlive the call, as a string
    // literal does.
    char const* defaultLabel() const override;
    // The activity is const here and in the other cell methods; apply is the one member that gets
    // a pointer it may write through.
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // Two activities come in, each with its own storepoint. Keep the pairs together: an activity
    // read against the other side's storepoint could give a figure from the wrong state of the
    // schedule.
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // An apply declared here hides the base class's functions of that name, which is why the using
    // declaration above brings them back in. It has to stay as long as this override does.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    // Rearranges the caller's vector in place. The direction is a parameter because reversing a
    // finished ascending order would also turn round the rows that tie, and would bring rows
    // without a value from the end to the front.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// The total float of the last scheduling run. A group row shows the working units between the end of the
// group's work and the end of its members' float.
class TotalFloatColumn final : public EasyDeserializedColumn<schedule::BaseSpan, TotalFloatColumn> {
public:
    TotalFloatColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // The measure is a span, not a sum or mean of the members' floats: if the group's work ends at
    // working unit 10 and its members' float ends at 14, the row shows 4, however many members
    // there are.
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

// The path float of the last scheduling run, shown and summed up as the total float is.
class PathFloatColumn final : public EasyDeserializedColumn<schedule::BaseSpan, PathFloatColumn> {
public:
    PathFloatColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // Takes the members themselves and not their finished cells, since a span between two ends
    // cannot be worked out from separate float figures.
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

// The work left. A group row counts the working units in which at least one member still has work left.
class RemainingDurationColumn final
    : public EasyDeserializedColumn<schedule::BaseSpan, RemainingDurationColumn> {
public:
    RemainingDurationColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // Units are counted once however many members share them: two members with work left in the
    // same three units give 3, not 6, and a gap between members adds nothing.
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // The activity may be a working copy that shares just its uuid with the one in the storepoint,
    // because the fill and copy commands edit such copies. Do not take the pointer for the held
    // object.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// Progress against the duration at completion. A group row weighs its members by their durations.
class AtCompletionPercentCompleteColumn final
    : public EasyDeserializedColumn<percent_t, AtCompletionPercentCompleteColumn> {
public:
    AtCompletionPercentCompleteColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // Weighing makes long activities count for more: 10 days at 50 % beside 30 days at 100 % give
    // (5 + 30) / 40 = 87.5 %, where a plain mean would give 75 %.
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // The value is optional and, when set, a variant: an implementation has to check both that it
    // is there and that it holds the expected type before reading it. The result tells the caller
    // whether the edit was taken.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
};

// Progress against the original duration, weighed the same way in a group row.
class OriginalDurationPercentCompleteColumn final
    : public EasyDeserializedColumn<percent_t, OriginalDurationPercentCompleteColumn> {
public:
    OriginalDurationPercentCompleteColumn();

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

// The physical progress the user reports; a group row shows the plain mean.
class PhysicalPercentCompleteColumn final
    : public EasyDeserializedColumn<percent_t, PhysicalPercentCompleteColumn> {
public:
    PhysicalPercentCompleteColumn();

    using Column::apply;

    char const* defaultLabel() const override;
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    // Members of 10 and 30 days at 50 % and 100 % show 75 % here, as the length of a member has no
    // say in a plain mean.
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
