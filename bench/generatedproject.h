#pragma once

// The project the benchmarks work on: one storepoint of 100,000 activities and 200,000 relationships with
// what a real schedule carries besides (calendars, activity codes and their values, user-defined values, a
// cost-account tree, resources and assignments, progress, constraints, mixed relationship types and lags),
// generated from a fixed seed so that figures and sizes compare across runs. The project's layouts take
// their fonts from the toolkit, so the toolkit's GUI must be initialised first.

#include <cstddef>
#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>

#include "document/projectmanager.h"

namespace benchproject {

constexpr int kActivities = 100000;
constexpr std::size_t kRelationships = 200000;
// The clock the generation runs on (pin it with a schedule::ScopedClock), the project start and data date.
extern boost::posix_time::ptime const kNow;
extern boost::posix_time::ptime const kProjectStart;
extern boost::posix_time::ptime const kDataDate;

struct GeneratedProject {
    std::unique_ptr<ProjectManager> project;
    std::size_t relationships = 0;
    std::size_t codeAssignments = 0;
    std::size_t resourceAssignments = 0;
};

// The project, scheduled from its data date. Other sizes keep the shape (twice as many relationships as
// activities, the same layering and mix); the default size is the project every bench shares.
GeneratedProject generateProject(int activities = kActivities);

} // namespace benchproject
