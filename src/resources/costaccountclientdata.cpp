/*
 * Gives trees of cost accounts a common look, with name, budget and cost to date columns, and maps
 * a row back to the account stored in its client data.
 */
#include "resources/costaccountclientdata.h"

#include <wx/imaglist.h>
#include <wx/treelist.h>

#include "model/costaccount.h"
#include "style/bitmapmanager.h"

void setUpCostAccountTree(wxTreeListCtrl* tree)
{
    tree->AppendColumn("Account", 150, wxALIGN_LEFT, wxCOL_RESIZABLE);
    tree->AppendColumn("Budget", 70, wxALIGN_LEFT, wxCOL_RESIZABLE);
    tree->AppendColumn("Cost To Date", 70, wxALIGN_LEFT, wxCOL_RESIZABLE);
    // AssignImageList hands the list over to the tree, which deletes it. The one picture gets
    // index 0.
    auto* const images = new wxImageList(16, 16);
    images->Add(theBitmapManager.getBitmap("money_png"));
    tree->AssignImageList(images);
}

void showCostAccountRow(wxTreeListCtrl* tree, wxTreeListItem const& row, CostAccount const& account)
{
    tree->SetItemText(row, 0, account.getName());
    tree->SetItemText(row, 1, formatMoney(account.totalBudget(), false));
    tree->SetItemText(row, 2, formatMoney(account.totalBilled(), false));
}

// Returns null for an invalid row, such as an empty selection, and also for a row with no client
// data or another type of it, because the dynamic_cast then yields null.
std::shared_ptr<CostAccount> costAccountOfRow(wxTreeListCtrl const* tree, wxTreeListItem const& row)
{
    if (!row.IsOk())
        return nullptr;
    auto const* const data = dynamic_cast<CostAccountClientData const*>(tree->GetItemData(row));
    return data != nullptr ? data->account() : nullptr;
}
