#include "editing/editablecolumns.h"

#include "columns/attributecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"

namespace {

template <class... Kinds> bool is_one_of(Column const& column)
{
    return ((dynamic_cast<Kinds const*>(&column) != nullptr) || ...);
}

} // namespace

// The same classes EditActivity::setColumnFocus gives a field to.
bool activity_editor_edits(Column const& column)
{
    return is_one_of<IdColumn, DescriptionColumn, OriginalDurationColumn, BudgetedCostColumn,
                     CostToDateColumn, ActivityTypeColumn, RemainingDurationColumn,
                     OriginalDurationPercentCompleteColumn, AtCompletionPercentCompleteColumn,
                     PhysicalPercentCompleteColumn>(column);
}
