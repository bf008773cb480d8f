#pragma once

// Helpers of the import dialogs' lists, whose rows carry a check box and an item's identity as item data.

#include <functional>

class wxListCtrl;

// Refills the list through fill and ticks again every row whose item data was ticked before, so that a
// re-sort or a reload keeps what the user chose.
void refill_keeping_ticks(wxListCtrl& list, std::function<void()> const& fill);

// Whether any row of the list is ticked.
bool any_ticked(wxListCtrl const& list);
