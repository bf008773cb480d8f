#pragma once

#include <vector>

class Activity;
class ActivityManager;

namespace qvlexch {

// Every activity of the manager in the natural order of the IDs (A2 before A10); IDs the order holds equal
// (A01 and A1) keep the order of their texts, so every file lists them the same way.
std::vector<Activity const*> activitiesInIdOrder(ActivityManager const& manager);

} // namespace qvlexch
