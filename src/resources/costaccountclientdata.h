#pragma once

// The row data of the cost-account trees: the row shares ownership of the account it shows.

#include <memory>

#include <wx/clntdata.h>

class CostAccount;
class wxTreeListCtrl;
class wxTreeListItem;

class CostAccountClientData : public wxClientData {
public:
    explicit CostAccountClientData(std::shared_ptr<CostAccount> account) : m_account(std::move(account)) {}
    ~CostAccountClientData() override = default;

    std::shared_ptr<CostAccount> const& account() const { return m_account; }

private:
    std::shared_ptr<CostAccount> m_account;
};

// The columns and picture both cost-account trees share: "Account", "Budget", "Cost To Date".
void setUpCostAccountTree(wxTreeListCtrl* tree);
// Writes the account's name, budget and cost to date into its row.
void showCostAccountRow(wxTreeListCtrl* tree, wxTreeListItem const& row, CostAccount const& account);
// The account a row shows; null for a row without account data.
std::shared_ptr<CostAccount> costAccountOfRow(wxTreeListCtrl const* tree, wxTreeListItem const& row);
