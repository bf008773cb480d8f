#pragma once

class ProjectView;

// Binds Schedule > Sort (1130) to the sort dialog over the view's active layout.
void bindScheduleSort(ProjectView& view);
