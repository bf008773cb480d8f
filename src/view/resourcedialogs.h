#pragma once

// What the project view asks of the resource, cost-account and resource-graph dialogs, which live in a
// library above it (see viewdialogs.h). Each call runs one dialog modally over the view's frame; a dialog
// that changes the project does so itself on OK, through one undoable command.

#include <memory>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "document/pendingtyping.h"

class ProjectView;
class Resource;
class ResourceUtilizationGraph;
class wxWindow;

// The resource assignment pane as the view sees it: a window in the dock pane "resources" that the view
// brings in step with its selection. What it holds pending (rows added, deleted or edited, the figures
// typed) is entered as the typing of the other panes is (enterTyping); a figure that cannot be read is
// refused there, said, and stays pending with the keyboard in it.
class ResourceAssignmentPane : public PendingTypingPane {
public:
    virtual wxWindow* window() = 0;
    // Commits what the pane holds pending, then shows the focused activity's assignments.
    virtual void syncFromData() = 0;
};

// The resource utilisation pane under the chart: the resources of the active storepoint and the selected
// one's allocation on the chart's time axis.
class ResourceGraphPane {
public:
    virtual ~ResourceGraphPane() = default;
    virtual wxWindow* window() = 0;
    // Beside the table and chart, the graph starting where the chart starts.
    virtual void switchToBarchartMode(int sashPosition) = 0;
    // Above the list, indented like the network drawing.
    virtual void switchToNetworkMode() = 0;
    // The side of the list and its "Configure..." button, which scrolls them when it is low.
    virtual wxWindow* listSide() const = 0;
    // Keeps the list side at least that high and answers the least height of the whole pane: the list side's
    // where list and graph stand side by side; in the network view, where the graph stands above the list,
    // the height of both with the divider between them.
    virtual int keepListHeight(int listHeight) = 0;
    // Takes the active layout's graph settings and rebuilds the selected resource's series.
    virtual void refreshGraph() = 0;
    // The resource whose graph the pane shows; empty when none is selected.
    virtual std::shared_ptr<Resource> getSelectedResource() const = 0;
    // The selected resource's graph, drawn on the view's time axis (the printed pages draw it too).
    virtual ResourceUtilizationGraph const& utilizationGraph() const = 0;
};

class ResourceDialogs {
public:
    virtual ~ResourceDialogs() = default;

    // The cost-account picker of the activity editor ("Assign to Cost Account"), modal over the view's
    // frame, its label replaced by the text when that is not empty: true with the chosen account's uuid on OK,
    // false on Cancel.
    virtual bool assignCostAccount(ProjectView& view, wxString const& labelText,
                                   boost::uuids::uuid& account) = 0;
    // Info > Cost Accounts: true when OK submitted the changes.
    virtual bool editCostAccounts(ProjectView& view, wxWindow* parent) = 0;
    // Info > Resource Library: true when OK submitted the changes.
    virtual bool editResourceLibrary(ProjectView& view, wxWindow* parent) = 0;
    // The resource assignment pane of the view, a child of the parent; the view docks it.
    virtual ResourceAssignmentPane* createAssignmentPane(ProjectView& view, wxWindow* parent) = 0;
    // The resource utilisation pane, a child of the parent (the splitter under the chart).
    virtual ResourceGraphPane* createUtilizationPane(ProjectView& view, wxWindow* parent) = 0;
};

// Binds the view's resource and cost-account menu items to the installed group (a message when none is).
void bindResourceMenu(ProjectView& view);
// Docks the resource panes of the installed group in the view (none when no group is installed).
void addResourcePanes(ProjectView& view);
// Brings the view's resource panes in step with its selection.
void syncResourcePanes(ProjectView& view);
// The installed group's utilisation pane for the view's splitter under the chart; null when none is installed.
ResourceGraphPane* createResourceGraphPane(ProjectView& view, wxWindow* parent);
