#pragma once

// The filter, layout, find and storepoint dialogs as the view sees them. They live above the view; the
// application installs the real group in the view's dialog groups and tests install fakes or the real one.

#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

class ProjectView;

// What the user chose to begin a progress update with.
struct BeginUpdateChoice {
    boost::posix_time::ptime dataDate;
    bool newStorepoint = true;
    // Passed even when no new storepoint is made.
    wxString name;
};
class wxWindow;
struct ColumnLayout;

class ManageDialogs {
public:
    virtual ~ManageDialogs() = default;

    // Asks for one day (the caption, the prompt, the date shown first): the picked day at midnight, none
    // when cancelled.
    virtual boost::optional<boost::posix_time::ptime> pickDate(wxWindow* parent, wxString const& caption,
                                                               wxString const& prompt,
                                                               boost::posix_time::ptime const& initial) = 0;

    // Edits a table column's label and width; on OK writes them into the entry. Whether anything changed.
    virtual bool editColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent) = 0;

    // Asks for the new data date and the new storepoint of a progress update: none when cancelled. The
    // view submits the update.
    virtual boost::optional<BeginUpdateChoice> beginUpdate(ProjectView& view) = 0;

    // Finds an activity; on confirmation the dialog selects it alone in the view and centres it.
    virtual void findActivity(ProjectView& view) = 0;

    // Lists, creates, deletes, renames, activates and imports layouts; each action acts at once.
    virtual void manageLayouts(ProjectView& view) = 0;

    // Chooses the storepoints the active layout compares and how activities are matched; OK writes them.
    virtual void compareStorepoints(ProjectView& view) = 0;

    // Creates a storepoint from the active one and makes it active; the dialog acts on the project itself.
    virtual void createStorepoint(ProjectView& view) = 0;

    // Lists, creates, deletes, renames, imports and activates storepoints; each action acts at once.
    virtual void manageStorepoints(ProjectView& view) = 0;

    // Edits the project's filter library and the active layout's applied filters; Apply and OK write them.
    virtual void filters(ProjectView& view) = 0;
};
