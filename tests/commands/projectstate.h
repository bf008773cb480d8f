#pragma once

// Everything a command may change in a project, recorded key by key so that a test can compare the project
// after Undo with the project before Do, and name every field that differs.

#include <map>
#include <string>

#include <gtest/gtest.h>

class ProjectManager;

using ProjectState = std::map<std::string, std::string>;

// Every storepoint (activities with all their fields, relationships, calendars and their assignments, codes
// with their values and assignments, resources and assignments, user-defined fields, cost accounts, data
// dates) and every layout (active storepoint, network lines, loose texts and images), plus the update mode.
ProjectState captureProject(ProjectManager const& project);

// Success when equal; otherwise each differing key with both values.
::testing::AssertionResult sameState(ProjectState const& expected, ProjectState const& actual);
