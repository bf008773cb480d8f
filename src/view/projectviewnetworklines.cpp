// Whole-diagram network-line commands of the view: moving the selection onto one line, and giving every
// activity the diagram shows without a line a line of its own or one shared line.

#include <algorithm>
#include <climits>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/changenetworklinecommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/networklines.h"
#include "model/activity.h"
#include "view/activityselection.h"
#include "view/projectview.h"

namespace {

// The activities without a network line in the order the diagram shows them, and the first free line.
struct Unassigned {
    std::vector<OrganizedNetworkActivity*> nodes;
    int firstFreeLine = 2;
};

Unassigned unassigned_nodes(NetworkOrganization const& organization)
{
    Unassigned found;
    organization.getUnassignedActivities(found.nodes);
    // The highest line in use counts as 1 when no activity has a line yet.
    found.firstFreeLine = std::max(1, static_cast<int>(organization.highestLine())) + 1;
    return found;
}

} // namespace

void ProjectView::collapseSelectedNetworkLines()
{
    auto const layout = activeLayout();
    if (!layout || !m_selection)
        return;
    std::vector<Activity const*> const activities = selectedActivities();
    int lowest = -1;
    if (!activities.empty()) {
        lowest = INT_MAX;
        for (auto const& entry : layout->getNetworkLines(activities))
            lowest = std::min(lowest, entry.second);
    }
    if (wxCommandProcessor* const processor = projectDocument()->GetCommandProcessor())
        processor->Submit(new ChangeNetworkLineCommand(activities, lowest, this), true);
}

void ProjectView::assignAllNetworkLinesFlat()
{
    if (getLayoutStyle() != NETWORK_VIEW)
        return;
    Unassigned const found = unassigned_nodes(projectDocument()->PM()->networkOrganization());
    if (found.nodes.empty())
        return;
    std::vector<Activity const*> activities;
    activities.reserve(found.nodes.size());
    for (OrganizedNetworkActivity const* node : found.nodes)
        activities.push_back(node->getActiveActivity());
    if (wxCommandProcessor* const processor = projectDocument()->GetCommandProcessor())
        processor->Submit(new ChangeNetworkLineCommand(activities, found.firstFreeLine, this), true);
}

void ProjectView::assignAllNetworkLinesNewLines()
{
    if (getLayoutStyle() != NETWORK_VIEW)
        return;
    Unassigned const found = unassigned_nodes(projectDocument()->PM()->networkOrganization());
    if (found.nodes.empty())
        return;
    // Each keeps its place below the assigned lines: the line follows its rank among the unassigned.
    ChangeNetworkLineCommand::LineMap lines;
    for (OrganizedNetworkActivity const* node : found.nodes)
        lines[node->getActiveActivity()->getId()] = found.firstFreeLine + node->m_unassignedIndex;
    if (wxCommandProcessor* const processor = projectDocument()->GetCommandProcessor())
        processor->Submit(new ChangeNetworkLineCommand(lines, this), true);
}

void ProjectView::onCollapseNetworkLines(wxCommandEvent&)
{
    // Only a network diagram has lines to collapse; the menu item is disabled in bar-chart layouts.
    if (getLayoutStyle() == NETWORK_VIEW)
        collapseSelectedNetworkLines();
}

void ProjectView::onNetworkAssignAllFlat(wxCommandEvent&)
{
    assignAllNetworkLinesFlat();
}

void ProjectView::onNetworkAssignAllNewLines(wxCommandEvent&)
{
    assignAllNetworkLinesNewLines();
}
