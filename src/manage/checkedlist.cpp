/*
 * Reads and restores the ticks of a check list, going by each row's item data because row numbers
 * can change when the list is refilled.
 */
#include "manage/checkedlist.h"

#include <set>

#include <wx/listctrl.h>

void refill_keeping_ticks(wxListCtrl& list, std::function<void()> const& fill)
{
    std::set<wxUIntPtr> ticked;
    for (long row = 0; row < list.GetItemCount(); ++row)
        if (list.IsItemChecked(row))
            ticked.insert(list.GetItemData(row));
    fill();
    // Rows that share an item data value all get ticked if one was.
    for (long row = 0; row < list.GetItemCount(); ++row)
        if (ticked.count(list.GetItemData(row)) != 0)
            list.CheckItem(row, true);
}

bool any_ticked(wxListCtrl const& list)
{
    for (long row = 0; row < list.GetItemCount(); ++row)
        if (list.IsItemChecked(row))
            return true;
    return false;
}
