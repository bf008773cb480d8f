#pragma once

// What a project view opens of the resource, cost-account and resource-graph dialogs, which live above the
// view (see viewdialogs.h).

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

class ProjectView;

class ResourceDialogs {
public:
    virtual ~ResourceDialogs() = default;

    // The cost-account picker of the activity editor ("Assign to Cost Account"), modal over the view's
    // frame: true with the chosen account's uuid on OK, false on Cancel.
    virtual bool assignCostAccount(ProjectView& view, wxString const& currentName,
                                   boost::uuids::uuid& account) = 0;
};
