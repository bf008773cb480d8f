/*
 * Finds the activity editor field for a column by testing the column's runtime type against a
 * table. The yes-or-no question of whether a column can be edited is answered from the same
 * lookup, so one table row settles both.
 */
#include "editing/editablecolumns.h"

#include "columns/attributecolumns.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"

namespace {

// Each instantiation is a plain function with the same signature, which lets the table hold it as
// a pointer. The cast also succeeds for classes derived from Kind, so a derived column needing its
// own field must be listed before its base.
template <class Kind> bool column_is(Column const& column)
{
    return dynamic_cast<Kind const*>(&column) != nullptr;
}

struct EditorFieldOfColumn {
    bool (*matches)(Column const&);
    ActivityEditorField field;
};

// Tested in this order; the first match gives the field.
EditorFieldOfColumn const editor_field_of_column[] = {
    {column_is<IdColumn>, ActivityEditorField::Id},
    {column_is<DescriptionColumn>, ActivityEditorField::Description},
    {column_is<OriginalDurationColumn>, ActivityEditorField::OriginalDuration},
    {column_is<BudgetedCostColumn>, ActivityEditorField::Budget},
    {column_is<CostToDateColumn>, ActivityEditorField::CostToDate},
    {column_is<ActivityTypeColumn>, ActivityEditorField::Type},
    {column_is<RemainingDurationColumn>, ActivityEditorField::RemainingDuration},
    {column_is<OriginalDurationPercentCompleteColumn>, ActivityEditorField::OriginalPercentComplete},
    {column_is<AtCompletionPercentCompleteColumn>, ActivityEditorField::AtCompletionPercentComplete},
    {column_is<PhysicalPercentCompleteColumn>, ActivityEditorField::PhysicalPercentComplete},
    {column_is<CurrentStartColumn>, ActivityEditorField::Start},
    {column_is<CurrentFinishColumn>, ActivityEditorField::Finish},
};

} // namespace

ActivityEditorField activity_editor_field(Column const& column)
{
    for (EditorFieldOfColumn const& entry : editor_field_of_column) {
        if (entry.matches(column))
            return entry.field;
    }
    // A column that matches no row is not an error; None marks it as not editable.
    return ActivityEditorField::None;
}

bool activity_editor_edits(Column const& column)
{
    return activity_editor_field(column) != ActivityEditorField::None;
}
