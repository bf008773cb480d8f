#pragma once

// The real resource and cost-account dialogs behind the view's resource group.

#include "view/resourcedialogs.h"

class QuorvalResourceDialogs : public ResourceDialogs {
public:
    bool editResourceLibrary(ProjectView& view, wxWindow* parent) override;
    ResourceAssignmentPane* createAssignmentPane(ProjectView& view, wxWindow* parent) override;
};

// Puts the group in the view's dialog groups.
void installResourceDialogs();
