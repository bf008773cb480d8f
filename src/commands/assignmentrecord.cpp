/*
 * Turns a resource assignment into a record that names its activity by ID, and back again by
 * looking that ID up in a given manager.
 */
#include "commands/assignmentrecord.h"

#include "model/activity.h"
#include "model/activitymanager.h"

AssignmentRecord AssignmentRecord::of(ResourceAssignment const& assignment)
{
    // An assignment without an activity is recorded with an empty ID.
    return AssignmentRecord{assignment.activity() ? assignment.activity()->getId() : wxString(),
                            assignment.resource(), assignment.fixedType(), assignment.allocation(),
                            assignment.accrual()};
}

boost::optional<ResourceAssignment> AssignmentRecord::live(ActivityManager const& manager) const
{
    if (!manager.hasActivity(activityId))
        return boost::none;
    return ResourceAssignment(*manager.getActivityPtr(activityId), resource, fixedType, allocation, accrual);
}
