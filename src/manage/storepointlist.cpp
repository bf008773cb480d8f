/*
 * Sorts storepoints, shows them in a list control and leads a row back to its storepoint. A dialog
 * adds the columns once, then sorts a copy and fills the list at each refresh. Rows hold plain
 * addresses, so the project's own collection decides whether one still counts.
 */
#include "manage/storepointlist.h"

#include <algorithm>

#include <wx/listctrl.h>

#include "document/projectmanager.h"
#include "model/storepoint.h"

StorepointOrder initial_storepoint_order()
{
    return StorepointOrder{&storepoint_creation_time_less, false};
}

StorepointOrder clicked_storepoint_order(StorepointOrder const& current, int column)
{
    // Indexed by column number, so the order has to match add_storepoint_columns.
    StorepointLess const byColumn[] = {&storepoint_name_less, &storepoint_data_date_less,
                                       &storepoint_creation_time_less};
    if (column < 0 || column > 2)
        return current;
    StorepointOrder const plain{byColumn[column], false};
    // Only the plain order turns into its reverse. A click on the same column while it is
    // descending gives the plain order again.
    return current == plain ? StorepointOrder{byColumn[column], true} : plain;
}

std::vector<std::shared_ptr<Storepoint>> ordered_storepoints(std::vector<std::shared_ptr<Storepoint>> storepoints,
                                                             StorepointOrder const& order)
{
    // Settles ties for the stable sort below: storepoints with equal names stay oldest first, in
    // descending order too.
    std::sort(storepoints.begin(), storepoints.end(), &storepoint_creation_time_less);
    std::stable_sort(storepoints.begin(), storepoints.end(), order);
    return storepoints;
}

wxColour active_row_colour()
{
    return wxColour(240, 255, 240);
}

void add_storepoint_columns(wxListCtrl& list)
{
    list.InsertColumn(0, _("Name"));
    list.InsertColumn(1, _("Data Date"));
    list.InsertColumn(2, _("Creation Date"));
}

void fill_storepoint_list(wxListCtrl& list, std::vector<std::shared_ptr<Storepoint>> const& storepoints,
                          ProjectManager const& project, Storepoint const* active)
{
    list.DeleteAllItems();
    long row = 0;
    for (auto const& storepoint : storepoints) {
        list.InsertItem(row, storepoint->name());
        list.SetItem(row, 1, project.formatDateTime(storepoint->dataDate()));
        list.SetItem(row, 2, project.formatDateTime(storepoint->creationTime()));
        // The address adds no reference, so the list does not keep a storepoint alive.
        list.SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(storepoint.get()));
        if (storepoint.get() == active)
            list.SetItemBackgroundColour(row, active_row_colour());
        ++row;
    }
    if (list.GetItemCount() > 0) {
        list.SetColumnWidth(0, wxLIST_AUTOSIZE);
        list.SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
        list.SetColumnWidth(2, wxLIST_AUTOSIZE_USEHEADER);
    }
}

std::shared_ptr<Storepoint> storepoint_of_row(wxListCtrl const& list, long row, ProjectManager const& project)
{
    if (row < 0 || row >= list.GetItemCount())
        return nullptr;
    // The address is only compared and not followed, so a row whose storepoint is gone does no
    // harm.
    auto const* const address = reinterpret_cast<Storepoint const*>(list.GetItemData(row));
    for (auto const& storepoint : project.storepoints())
        if (storepoint.get() == address)
            return storepoint;
    return nullptr;
}

long selected_row(wxListCtrl const& list)
{
    // Starting at -1 includes row 0 in the search.
    return list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}
