/*
 * Shows the cost accounts as a tree and remembers the uuid of the row the user accepts. The
 * constructor builds the controls, then fills the tree recursively from the root account of the
 * view's active storepoint. Each row carries its account as client data, and OK turns the selected
 * row back into an account through it. The column setup, row texts and lookup come from the shared
 * cost account tree functions.
 */
#include "resources/costaccountassigndialog.h"

#include <boost/uuid/nil_generator.hpp>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/messagebox.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "resources/costaccountclientdata.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(CostAccountAssignDialog, wxDialog);

wxBEGIN_EVENT_TABLE(CostAccountAssignDialog, wxDialog)
    EVT_BUTTON(wxID_OK, CostAccountAssignDialog::OnOkClick)
wxEND_EVENT_TABLE()

CostAccountAssignDialog::CostAccountAssignDialog()
{
    Init();
}

// An empty label text keeps the default prompt. Without a view, storepoint, activity manager or
// root account the dialog still opens, but with an empty tree, so OK can only report that nothing
// is selected.
CostAccountAssignDialog::CostAccountAssignDialog(ProjectView* view, wxWindow* parent, wxString const& labelText,
                                                 wxWindowID id, wxString const& caption, wxPoint const& pos,
                                                 wxSize const& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    if (!labelText.empty())
        m_label->SetLabel(labelText);
    Storepoint* const storepoint = view != nullptr ? view->activeStorepoint() : nullptr;
    if (storepoint != nullptr && storepoint->activityManager() && storepoint->activityManager()->getRootCostAccount())
        initBranch(storepoint->activityManager()->getRootCostAccount());
}

// The nil uuid marks that nothing has been chosen, which also holds after Cancel.
void CostAccountAssignDialog::Init()
{
    m_label = nullptr;
    m_tree = nullptr;
    m_chosen = boost::uuids::nil_uuid();
}

bool CostAccountAssignDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                                     wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void CostAccountAssignDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    m_label = new wxStaticText(this, wxID_STATIC, _("Select Cost Account:"));
    top->Add(m_label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    auto* const indent = new wxBoxSizer(wxHORIZONTAL);
    top->Add(indent, 1, wxEXPAND | wxLEFT, ConvertDialogToPixels(wxSize(10, 0)).x);
    // Single selection is required because OnOkClick uses GetSelection, which is meant for trees
    // without multiple selection.
    m_tree = new wxTreeListCtrl(this, ID_TREE, wxDefaultPosition, ConvertDialogToPixels(wxSize(233, 154)),
                                wxTL_SINGLE);
    // Must come before any row is added, since it creates the columns the row texts go into and
    // the image list the rows refer to.
    setUpCostAccountTree(m_tree);
    indent->Add(m_tree, 1, wxEXPAND | wxALL, border);
    auto* const standard = new wxStdDialogButtonSizer;
    standard->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    standard->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    standard->Realize();
    top->Add(standard, 0, wxEXPAND | wxALL, border);
}

// Adds the account and then its descendants, depth first. The constructor passes no parent, and
// that invalid item is replaced by the control's hidden root, so the root account itself becomes a
// visible row that can be chosen.
void CostAccountAssignDialog::initBranch(std::shared_ptr<CostAccount> const& account, wxTreeListItem parent)
{
    if (!parent.IsOk())
        parent = m_tree->GetRootItem();
    // Both zeros are image indexes, for the closed and the expanded state, and refer to the single
    // picture added in setUpCostAccountTree.
    wxTreeListItem const row = m_tree->AppendItem(parent, account->getName(), 0, 0);
    showCostAccountRow(m_tree, row, *account);
    // The tree takes ownership of the client data and deletes it with the row.
    m_tree->SetItemData(row, new CostAccountClientData(account));
    m_tree->Expand(row);
    for (auto const& child : account->children())
        initBranch(child, row);
}

// Returning without Skip keeps the event from the base dialog's OK handling, so the dialog stays
// open after the message. With an account selected, the uuid is stored first and Skip then lets
// the dialog close.
void CostAccountAssignDialog::OnOkClick(wxCommandEvent& event)
{
    std::shared_ptr<CostAccount> const account = costAccountOfRow(m_tree, m_tree->GetSelection());
    if (!account) {
        showMessageBox("No cost account has been selected.", "Assign to Cost Account", wxOK | wxICON_ERROR,
                       nullptr);
        return;
    }
    m_chosen = account->getUuid();
    event.Skip();
}
