/*
 * Builds the dialog around a cloned account tree and cloned activities, then keeps three
 * structures in step: the accounts, the tree rows, and m_rows, which maps an account to its row.
 * Button handlers read the selected row, turn it into an account and edit the clones; activities
 * are matched to accounts by uuid. Moving activities passes through reassignActivities, which also
 * updates the affected figures up to the root. Only OnOkClick hands the result to the document's
 * command processor. Create must run before rows are filled, since it makes the tree control.
 */
#include "resources/costaccountdialog.h"

#include <algorithm>
#include <unordered_set>

#include <boost/uuid/random_generator.hpp>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textdlg.h>

#include "commands/costaccountmanipcommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "editing/promptradio.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "resources/costaccountclientdata.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(CostAccountDialog, wxDialog);

// Cancel has no entry here, so the dialog's default handling closes it and the working copies go
// with it.
wxBEGIN_EVENT_TABLE(CostAccountDialog, wxDialog)
    EVT_BUTTON(ID_ADD_CHILD, CostAccountDialog::OnAddChildClick)
    EVT_BUTTON(ID_ADD_SIBLING, CostAccountDialog::OnAddSiblingClick)
    EVT_BUTTON(ID_EDIT, CostAccountDialog::OnEditClick)
    EVT_BUTTON(ID_DELETE, CostAccountDialog::OnDeleteClick)
    EVT_BUTTON(wxID_OK, CostAccountDialog::OnOkClick)
    EVT_TREELIST_SELECTION_CHANGED(ID_TREE, CostAccountDialog::OnTreeSelectionChanged)
wxEND_EVENT_TABLE()

CostAccountDialog::CostAccountDialog()
{
    // Leaves a dialog without window or data: the caller still has to run Create, and the account
    // tree is loaded only by the other constructor.
    Init();
}

CostAccountDialog::CostAccountDialog(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                                     wxPoint const& pos, wxSize const& size, long style)
{
    Init();
    // Init sets m_view to null, so the view can be stored only after it.
    m_view = view;
    Create(parent, id, caption, pos, size, style);
    Storepoint* const storepoint = view != nullptr ? view->activeStorepoint() : nullptr;
    m_manager = storepoint != nullptr ? storepoint->activityManager() : nullptr;
    // Without a manager or a root account the dialog still opens, with an empty tree and a
    // disabled button panel; m_root stays null, so OK submits nothing.
    if (!m_manager || !m_manager->getRootCostAccount())
        return;
    m_manager->getClonedActivities(m_activities);
    // Cloned activities find their cloned account by uuid, so the copy of the tree has to carry
    // the same uuids as the original.
    m_root = m_manager->getRootCostAccount()->clone(m_manager);
    initBranch(m_root);
}

CostAccountDialog::~CostAccountDialog()
{
    // The cloned activities are owned through raw pointers and are freed here. The accounts are
    // shared: the client data of the rows holds them until the tree control is destroyed with the
    // window.
    for (Activity* activity : m_activities)
        delete activity;
    m_activities.clear();
    m_rows.clear();
    m_root.reset();
}

void CostAccountDialog::Init()
{
    // Covers the raw pointers only; the shared pointers and containers start out empty by
    // themselves.
    m_tree = nullptr;
    m_buttons = nullptr;
    m_addChild = m_addSibling = m_edit = m_delete = nullptr;
    m_view = nullptr;
}

bool CostAccountDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                               wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Command events from the buttons climb through their panel to this dialog's event table;
    // blocking keeps them from going on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void CostAccountDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxEXPAND);
    m_tree = new wxTreeListCtrl(this, ID_TREE, wxDefaultPosition, ConvertDialogToPixels(wxSize(233, 185)),
                                wxTL_SINGLE);
    setUpCostAccountTree(m_tree);
    row->Add(m_tree, 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    auto* const side = new wxBoxSizer(wxVERTICAL);
    row->Add(side, 0, wxEXPAND);
    // The four account buttons sit on a panel of their own so that updateSelectionUI can disable
    // them together while OK and Cancel stay usable.
    m_buttons = new wxPanel(this, ID_BUTTONS);
    side->Add(m_buttons, 0, wxEXPAND);
    side->AddStretchSpacer();
    auto* const buttons = new wxBoxSizer(wxVERTICAL);
    m_buttons->SetSizer(buttons);
    int const border = m_buttons->ConvertDialogToPixels(wxSize(3, 0)).x;
    m_addChild = new wxButton(m_buttons, ID_ADD_CHILD, _("Add Child"));
    buttons->Add(m_addChild, 0, wxEXPAND | wxALL, border);
    m_addSibling = new wxButton(m_buttons, ID_ADD_SIBLING, _("Add Sibling"));
    buttons->Add(m_addSibling, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    buttons->Add(4, 4);
    m_edit = new wxButton(m_buttons, ID_EDIT, _("Edit"));
    buttons->Add(m_edit, 0, wxEXPAND | wxALL, border);
    buttons->Add(4, 4);
    m_delete = new wxButton(m_buttons, ID_DELETE, _("Delete"));
    buttons->Add(m_delete, 0, wxEXPAND | wxALL, border);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND);
    auto* const standard = new wxStdDialogButtonSizer;
    standard->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    standard->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    standard->Realize();
    top->Add(standard, 0, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    // No row exists yet, so this disables the button panel until something is selected.
    updateSelectionUI();
}

// Adds the account's row, then its children's rows beneath it, so a parent row exists before any
// child needs it. Without a valid parent the row goes under the control's invisible root item,
// which is how the root account becomes the top visible row.
void CostAccountDialog::initBranch(AccountPtr const& account, wxTreeListItem parent)
{
    if (!parent.IsOk())
        parent = m_tree->GetRootItem();
    wxTreeListItem const row = m_tree->AppendItem(parent, account->getName(), 0, 0);
    m_rows[account] = row;
    showCostAccountRow(m_tree, row, *account);
    // The control takes ownership of the client data and deletes it with the row; the account
    // itself lives on while anyone else shares it.
    m_tree->SetItemData(row, new CostAccountClientData(account));
    m_tree->Expand(row);
    for (AccountPtr const& child : account->children())
        initBranch(child, row);
}

void CostAccountDialog::updateSelectionUI()
{
    wxTreeListItem const selected = m_tree->GetSelection();
    m_buttons->Enable(selected.IsOk());
    if (!selected.IsOk())
        return;
    // The root account has no siblings and must stay, as it is the fallback home for activities of
    // deleted accounts; adding children and renaming remain possible.
    bool const notRoot = getAccount(selected) != m_root;
    m_delete->Enable(notRoot);
    m_addSibling->Enable(notRoot);
    m_addChild->Enable();
    m_edit->Enable();
}

CostAccountDialog::AccountPtr CostAccountDialog::getAccount(wxTreeListItem const& row) const
{
    return costAccountOfRow(m_tree, row);
}

wxTreeListItem CostAccountDialog::rowOf(AccountPtr const& account) const
{
    auto const found = m_rows.find(account);
    return found != m_rows.end() ? found->second : wxTreeListItem();
}

// Returns false, with nothing changed, when the row shows no account or the name is left empty or
// cancelled. Otherwise the account joins both the working tree and the control before any
// activities are moved to it.
bool CostAccountDialog::addCostAccount(wxTreeListItem const& parentRow)
{
    AccountPtr const parent = getAccount(parentRow);
    if (!parentRow.IsOk() || !parent)
        return false;
    wxString const name = wxGetTextFromUser("Please enter a name for this new cost account:", "New Cost Account",
                                            wxString(), nullptr, wxDefaultCoord, wxDefaultCoord, true);
    if (name.empty())
        return false;
    auto const account = std::make_shared<CostAccount>(name, boost::uuids::random_generator()(), m_manager);
    parent->children().push_back(account);
    wxTreeListItem const row = m_tree->AppendItem(parentRow, name, 0, 0);
    // Registered before the question below, because reassignActivities finds the rows to refresh
    // through m_rows.
    m_rows[account] = row;

    // Gathers the activities assigned directly to the parent; those of its other sub-accounts are
    // left out of the offer.
    std::vector<Activity*> parentsOwn;
    for (Activity* activity : m_activities) {
        if (activity->getCostAccount() == parent->getUuid())
            parentsOwn.push_back(activity);
    }
    if (!parentsOwn.empty() &&
        showMessageBox("There are activities assigned to the parent of your new account.\nWould you like to "
                       "assign them to this new account instead?",
                       "New Cost Account", wxYES_NO | wxICON_QUESTION, nullptr) == wxYES)
        reassignActivities(account, parentsOwn);

    // Fills the figures also when no activities were moved, since reassignActivities would then
    // not have written this row.
    showCostAccountRow(m_tree, row, *account);
    m_tree->SetItemData(row, new CostAccountClientData(account));
    m_tree->Expand(parentRow);
    m_tree->Select(row);
    updateSelectionUI();
    return true;
}

// Appends to out without clearing it, and the result tells whether out holds anything at all, so
// callers start with an empty vector. With recursive set, matches from sub-accounts come before
// the account's own.
bool CostAccountDialog::findAssignedActivities(AccountPtr const& account, std::vector<Activity*>& out,
                                               bool recursive) const
{
    if (recursive) {
        for (AccountPtr const& child : account->children())
            findAssignedActivities(child, out, true);
    }
    for (Activity* activity : m_activities) {
        if (activity->getCostAccount() == account->getUuid())
            out.push_back(activity);
    }
    return !out.empty();
}

bool CostAccountDialog::reassignActivities(AccountPtr const& target, std::vector<Activity*> const& activities)
{
    // Each touched account is noted once, so moving ten activities from one account to another
    // refreshes two branches, not twenty.
    std::vector<AccountPtr> changed;
    auto const note = [&changed](AccountPtr const& account) {
        if (account && std::find(changed.begin(), changed.end(), account) == changed.end())
            changed.push_back(account);
    };
    for (Activity* activity : activities) {
        // Looked up before the assignment below overwrites the uuid. The account must still be in
        // the working tree, or it would be neither emptied nor refreshed.
        AccountPtr const current = m_root->findAccount(activity->getCostAccount());
        note(current);
        note(target);
        // The working accounts hold the manager's activity objects, while the new assignment is
        // recorded on the clone; OnOkClick later compares the two.
        if (auto live = m_manager->getActivityPtr(activity->getId())) {
            if (current)
                current->remove(*live);
            target->insert(*live);
        }
        activity->assignCostAccount(target);
    }
    for (AccountPtr const& account : changed)
        refreshToRoot(account);
    return true;
}

void CostAccountDialog::refreshToRoot(AccountPtr const& account)
{
    // Climbs by looking up each parent from the root. For an account two levels down it writes
    // three rows: its own, its parent's and the root's. The climb also ends when an account has no
    // parent in the tree.
    for (AccountPtr current = account; current;) {
        wxTreeListItem const row = rowOf(current);
        if (row.IsOk())
            showCostAccountRow(m_tree, row, *current);
        if (current == m_root)
            break;
        current = m_root->findParent(current->getUuid());
    }
}

// Drops the whole branch from m_rows, because deleting a row in the control deletes the rows below
// it too.
void CostAccountDialog::forgetRows(AccountPtr const& account)
{
    m_rows.erase(account);
    for (AccountPtr const& child : account->children())
        forgetRows(child);
}

void CostAccountDialog::OnAddChildClick(wxCommandEvent&)
{
    addCostAccount(m_tree->GetSelection());
}

void CostAccountDialog::OnAddSiblingClick(wxCommandEvent&)
{
    wxTreeListItem const selected = m_tree->GetSelection();
    if (!selected.IsOk())
        return;
    // The row above the root account is the control's invisible root item, which shows no account
    // to add to.
    if (getAccount(selected) == m_root) {
        showMessageBox("Sibling accounts can not be added to the root cost account.", "New Cost Account",
                       wxOK | wxICON_ERROR, this);
        return;
    }
    addCostAccount(m_tree->GetItemParent(selected));
}

void CostAccountDialog::OnEditClick(wxCommandEvent& event)
{
    wxTreeListItem const selected = m_tree->GetSelection();
    AccountPtr const account = getAccount(selected);
    if (!account) {
        event.Skip();
        return;
    }
    wxTextEntryDialog dialog(this, "Name", "Edit Cost Account", m_tree->GetItemText(selected, 0),
                             wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_tree->SetItemText(selected, 0, dialog.GetValue());
    account->setName(dialog.GetValue());
}

void CostAccountDialog::OnDeleteClick(wxCommandEvent&)
{
    wxTreeListItem const selected = m_tree->GetSelection();
    // This shared pointer keeps the account alive after DeleteItem destroys the row's client data.
    AccountPtr const account = getAccount(selected);
    if (!account)
        return;
    wxString const caption = "Delete Cost Account";
    if (account == m_root) {
        showMessageBox("The root cost account can not be deleted.", caption, wxOK | wxICON_ERROR, this);
        return;
    }
    // Both neighbours are read now, since the selected row is no longer valid once deleted.
    wxTreeListItem const parentRow = m_tree->GetItemParent(selected);
    wxTreeListItem const nextRow = m_tree->GetNextSibling(selected);

    std::vector<Activity*> assigned;
    // Activities of sub-accounts count too, as the whole branch goes. This runs before the branch
    // is detached, so reassignActivities can still find the old accounts; cancelling the prompt
    // leaves everything as it was.
    if (findAssignedActivities(account, assigned, true)) {
        wxArrayString choices;
        choices.Add(_("Assign activities to the default root account."));
        choices.Add(_("Assign activities to the parent cost account."));
        int choice = 0;
        if (PromptRadio::Get("There are activities assigned to the cost account(s) being deleted.\nWhat do you "
                             "want to do with these activities?",
                             caption, choice, choices, this) != wxID_OK)
            return;
        // With accounts root, A and B nested in that order, deleting B moves its activities to A
        // for choice 1 and to the root for choice 0.
        AccountPtr const target = choice == 1 ? getAccount(parentRow) : m_root;
        reassignActivities(target ? target : m_root, assigned);
    }

    m_tree->DeleteItem(selected);
    if (AccountPtr const parent = m_root->findParent(account->getUuid()))
        parent->removeChild(account, false);
    forgetRows(account);
    m_tree->Select(nextRow.IsOk() ? nextRow : parentRow);
    updateSelectionUI();
}

void CostAccountDialog::OnOkClick(wxCommandEvent& event)
{
    if (m_view != nullptr && m_root && m_view->projectDocument() != nullptr) {
        // Only the activities whose account changed need writing back; the others already hold these values.
        std::vector<Activity> changed;
        // Copies are taken by value because the destructor deletes the clones, while the command
        // may stay in the undo history after the dialog is gone.
        for (Activity const* activity : m_activities) {
            auto const live = m_manager->getActivityPtr(activity->getId());
            if (live && (*live)->getCostAccount() != activity->getCostAccount())
                changed.push_back(*activity);
        }
        if (wxCommandProcessor* const processor = m_view->projectDocument()->GetCommandProcessor())
            processor->Submit(new CostAccountManipCommand(m_view, m_root, std::move(changed)), true);
    }
    // Lets the dialog's own OK handling go on and close it.
    event.Skip();
}

void CostAccountDialog::OnTreeSelectionChanged(wxTreeListEvent&)
{
    updateSelectionUI();
}
