#pragma once

// What the chart asks of the multi-relate dialog, which lives with the activity editing dialogs above the
// view: an activity's end dragged onto empty chart space relates it to activities the user picks there.

#include <vector>

#include "model/relationship.h"

class Activity;
class ProjectView;

class RelateDialogs {
public:
    virtual ~RelateDialogs() = default;

    // Shows the dialog for the activity of the view, its type preset; on OK sets the type chosen and the
    // activities to relate the activity to (it is their predecessor) and answers true; Cancel answers false.
    virtual bool chooseRelations(ProjectView& view, Activity const* activity, Relationship::Type preset,
                                 Relationship::Type& type, std::vector<Activity const*>& chosen) = 0;
};
