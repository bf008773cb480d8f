#include "exchangeoptions/exportproblems.h"

#include "exchangeoptions/exchangeui.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"

namespace qvlexch {

namespace {

// A box of thousands of lines would not fit the screen: the rest are counted.
std::size_t const kListedProblems = 20;

// "1 resource" or "3 resources".
wxString counted(std::size_t count, char const* one, char const* many)
{
    return wxString::Format("%zu %s", count, count == 1 ? one : many);
}

std::size_t costAccountsBelow(CostAccount const& account)
{
    std::size_t count = 0;
    std::vector<CostAccount const*> pending{&account};
    while (!pending.empty()) {
        CostAccount const* const next = pending.back();
        pending.pop_back();
        for (auto const& child : next->children()) {
            ++count;
            pending.push_back(child.get());
        }
    }
    return count;
}

} // namespace

std::vector<wxString> leftOutOfFile(ActivityManager const& manager, unsigned kinds)
{
    std::vector<wxString> lines;
    if (kinds & LeftOutResources) {
        std::size_t const resources = manager.resourceLibrary().resourceCount();
        std::size_t const assignments = manager.resourceLibrary().assignmentCount();
        if (resources != 0 || assignments != 0)
            lines.push_back(counted(resources, "resource", "resources") + " and " +
                            counted(assignments, "resource assignment", "resource assignments") +
                            " left out: the export writes no resources");
    }
    if (kinds & LeftOutActivityCodes) {
        std::size_t const codes = manager.getActivityCodes().size();
        std::size_t assigned = 0;
        std::vector<Activity const*> activities;
        manager.getAllActivities(activities);
        for (Activity const* activity : activities)
            assigned += manager.getAssignedCodes(activity->getId()).size();
        if (codes != 0)
            lines.push_back(counted(codes, "activity code", "activity codes") + " and " +
                            counted(assigned, "code assignment", "code assignments") +
                            " left out: the export writes no activity codes");
    }
    if (kinds & LeftOutCostAccounts) {
        std::size_t const accounts =
            manager.getRootCostAccount() ? costAccountsBelow(*manager.getRootCostAccount()) : 0;
        if (accounts != 0)
            lines.push_back(counted(accounts, "cost account", "cost accounts") +
                            " left out: the export writes no cost accounts");
    }
    return lines;
}

void showExchangeProblems(wxString const& caption, wxString const& lead,
                          std::vector<wxString> const& problems)
{
    if (problems.empty())
        return;
    wxString list;
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i)
        list += "\n" + problems[i];
    if (problems.size() > kListedProblems)
        list += wxString::Format("\n... and %zu more", problems.size() - kListedProblems);
    exchangeUi().showMessage(caption, lead + list);
}

wxString writtenButNotHeld(wxString const& what)
{
    return "The file was written, but the " + what + " export left out or wrote otherwise what follows:";
}

} // namespace qvlexch
