#pragma once

// The real filter, layout, find and storepoint dialogs behind the view's dialog group.

#include "view/managedialogs.h"

class QuorvalManageDialogs : public ManageDialogs {
public:
    boost::optional<boost::posix_time::ptime> pickDate(wxWindow* parent, wxString const& caption,
                                                       wxString const& prompt,
                                                       boost::posix_time::ptime const& initial) override;
    bool editColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent) override;
    boost::optional<BeginUpdateChoice> beginUpdate(ProjectView& view) override;
    void findActivity(ProjectView& view) override;
    void manageLayouts(ProjectView& view) override;
    void compareStorepoints(ProjectView& view) override;
    void createStorepoint(ProjectView& view) override;
    void manageStorepoints(ProjectView& view) override;
    void filters(ProjectView& view) override;
};

// Puts the group in the view's dialog groups and routes the view's lag-to-date prompt through it.
void installManageDialogs();
