#pragma once

// The chart's multi-relate choice answered by the multi-relate dialog: an activity's end dropped on empty
// chart space relates it to the activities the user ticks there, of the type chosen.

#include "view/relatedialogs.h"

class MultiRelateChooser : public RelateDialogs {
public:
    bool chooseRelations(ProjectView& view, Activity const* activity, Relationship::Type preset,
                         Relationship::Type& type, std::vector<Activity const*>& chosen) override;
};

// The one the application installs in viewDialogs().relate.
MultiRelateChooser& multi_relate_chooser();
