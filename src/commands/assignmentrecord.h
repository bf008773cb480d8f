#pragma once

#include <memory>

#include <boost/optional.hpp>
#include <wx/string.h>

#include "model/resources.h"

class ActivityManager;

// A resource assignment kept by its activity's ID: the activity object may be deleted and made anew by other
// commands, while the resource is the library's shared object and stays the same one.
struct AssignmentRecord {
    wxString activityId;
    std::shared_ptr<Resource> resource;
    ResourceAssignment::FixedType fixedType = ResourceAssignment::Total;
    double allocation = 0.0;
    ResourceAssignment::AccrueAt accrual = ResourceAssignment::Start;

    static AssignmentRecord of(ResourceAssignment const& assignment);
    // The assignment on the live activity of that ID; none when the schedule has no such activity.
    boost::optional<ResourceAssignment> live(ActivityManager const& manager) const;
};
