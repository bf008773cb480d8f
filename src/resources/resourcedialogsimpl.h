#pragma once

// The real resource and cost-account dialogs behind the view's resource group.

#include "view/resourcedialogs.h"

class QuorvalResourceDialogs : public ResourceDialogs {
public:
    bool assignCostAccount(ProjectView& view, wxString const& labelText, boost::uuids::uuid& account) override;
    bool editCostAccounts(ProjectView& view, wxWindow* parent) override;
    bool editResourceLibrary(ProjectView& view, wxWindow* parent) override;
    ResourceAssignmentPane* createAssignmentPane(ProjectView& view, wxWindow* parent) override;
    ResourceGraphPane* createUtilizationPane(ProjectView& view, wxWindow* parent) override;
};

// Puts the group in the view's dialog groups.
void installResourceDialogs();
