/*
 * Decides whether two activities are equal by comparing them getter by getter, stopping at the
 * first difference.
 */
#include "commands/activityvalues.h"

#include "model/activity.h"

bool sameActivityValues(Activity const& a, Activity const& b)
{
    // A value missing from this chain makes an edit to it look like no change:
    // ActivityUDFManipCommand::Do would return false without writing, and
    // CellWriteRecords::changedSomething could report that a write did nothing. A new editable
    // field therefore needs its own comparison here. Identity is part of the test, so two
    // different activities with otherwise equal contents do not match.
    return a.getId() == b.getId() && a.getUuid() == b.getUuid() && a.getBaseUnit() == b.getBaseUnit() &&
           a.getDescription() == b.getDescription() && a.getNotes() == b.getNotes() &&
           a.getCreationTime() == b.getCreationTime() && a.getType() == b.getType() &&
           a.getCurrentStart() == b.getCurrentStart() && a.getCurrentLast() == b.getCurrentLast() &&
           a.getActualStart() == b.getActualStart() && a.getActualLast() == b.getActualLast() &&
           a.getEarlyStart() == b.getEarlyStart() && a.getEarlyLast() == b.getEarlyLast() &&
           a.getLateStart() == b.getLateStart() && a.getLateLast() == b.getLateLast() &&
           a.getLatePathStart() == b.getLatePathStart() && a.getLatePathLast() == b.getLatePathLast() &&
           a.getStoredOriginalDuration() == b.getStoredOriginalDuration() &&
           a.getStoredRemainingDuration() == b.getStoredRemainingDuration() &&
           a.getStoredDurationAtCompletion() == b.getStoredDurationAtCompletion() &&
           a.getFreeFloat() == b.getFreeFloat() && a.getTotalFloat() == b.getTotalFloat() &&
           a.getPathFloat() == b.getPathFloat() && a.isNegativePath() == b.isNegativePath() &&
           a.getPhysicalPercentComplete() == b.getPhysicalPercentComplete() &&
           a.getConstraint() == b.getConstraint() && a.getBudget() == b.getBudget() &&
           a.isBilledExplicit() == b.isBilledExplicit() && a.getBilled() == b.getBilled() &&
           a.getCostAccount() == b.getCostAccount() && a.getUserDefinedData() == b.getUserDefinedData();
}
