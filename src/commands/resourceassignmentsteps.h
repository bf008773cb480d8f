#pragma once

#include <vector>

#include "commands/assignmentrecord.h"

class ActivityManager;

// Adding and removing single assignments as steps that can be taken back: the assignment commands apply a
// list of steps and, when one fails, take back those that succeeded, so that a refused change leaves the
// library as it was.
struct AssignmentStep {
    AssignmentRecord assignment;
    bool add;
};

// Applies the steps in order; on the first failure takes back the applied ones, last first, and answers
// false.
bool applyAssignmentSteps(ActivityManager& manager, std::vector<AssignmentStep> const& steps);
// The steps that take the given ones back, in the order to apply them.
std::vector<AssignmentStep> reversedAssignmentSteps(std::vector<AssignmentStep> const& steps);

class BoundSchedule;
class CommandContext;

// The body of the assignment commands' Do and Undo: the steps on the bound schedule, then, when all of them
// took effect, the document marked modified and hint 0x1804 with the reason.
bool runAssignmentSteps(CommandContext* context, BoundSchedule& schedule,
                        std::vector<AssignmentStep> const& steps, char const* reason);
