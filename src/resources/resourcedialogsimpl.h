#pragma once

// The real resource and cost-account dialogs behind the view's resource group.

#include "view/resourcedialogs.h"

class QuorvalResourceDialogs : public ResourceDialogs {
public:
    // The cost-account picker is not part of this group yet: the user is told so and nothing changes.
    bool assignCostAccount(ProjectView& view, wxString const& currentName, boost::uuids::uuid& account) override;
    bool editResourceLibrary(ProjectView& view, wxWindow* parent) override;
    ResourceAssignmentPane* createAssignmentPane(ProjectView& view, wxWindow* parent) override;
};

// Puts the group in the view's dialog groups.
void installResourceDialogs();
