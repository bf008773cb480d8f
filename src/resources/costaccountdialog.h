#pragma once

// The editor of the active storepoint's cost-account tree: accounts are added under or beside the selected
// one, renamed, and deleted with their sub-accounts, their activities moving to another account. Everything
// happens on a copy of the tree and of the activities; OK submits one undoable command, Cancel drops them.

#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/functional/hash.hpp>
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/treelist.h>

class Activity;
class ActivityManager;
class CostAccount;
class ProjectView;
class wxButton;
class wxPanel;

class CostAccountDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CostAccountDialog);
    wxDECLARE_EVENT_TABLE();

public:
    using AccountPtr = std::shared_ptr<CostAccount>;
    enum { ID_TREE = 10001, ID_EDIT = 10003, ID_BUTTONS = 10004, ID_ADD_CHILD = 10007, ID_ADD_SIBLING = 10008,
           ID_DELETE = 10010 };

    CostAccountDialog();
    CostAccountDialog(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                      wxString const& caption = _("Cost Accounts"), wxPoint const& pos = wxDefaultPosition,
                      wxSize const& size = wxDefaultSize,
                      long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~CostAccountDialog() override;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void Init();
    void CreateControls();

    void initBranch(AccountPtr const& account, wxTreeListItem parent = wxTreeListItem());
    void updateSelectionUI();
    AccountPtr getAccount(wxTreeListItem const& row) const;
    bool addCostAccount(wxTreeListItem const& parent);
    bool findAssignedActivities(AccountPtr const& account, std::vector<Activity*>& out, bool recursive) const;
    bool reassignActivities(AccountPtr const& target, std::vector<Activity*> const& activities);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    // The handlers, public so that tests drive the dialog as the user does.
    void OnAddChildClick(wxCommandEvent& event);
    void OnAddSiblingClick(wxCommandEvent& event);
    void OnEditClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnTreeSelectionChanged(wxTreeListEvent& event);

    wxTreeListCtrl* tree() const { return m_tree; }
    wxPanel* buttonPanel() const { return m_buttons; }
    wxButton* addChildButton() const { return m_addChild; }
    wxButton* addSiblingButton() const { return m_addSibling; }
    wxButton* editButton() const { return m_edit; }
    wxButton* deleteButton() const { return m_delete; }
    AccountPtr const& workingRoot() const { return m_root; }
    std::vector<Activity*> const& workingActivities() const { return m_activities; }
    // The row of a working account; an invalid row when it has none.
    wxTreeListItem rowOf(AccountPtr const& account) const;

private:
    // Rewrites the figures of the account's row and of every row above it, whose totals include it.
    void refreshToRoot(AccountPtr const& account);
    void forgetRows(AccountPtr const& account);

    wxTreeListCtrl* m_tree;
    wxPanel* m_buttons;
    wxButton* m_addChild;
    wxButton* m_addSibling;
    wxButton* m_edit;
    wxButton* m_delete;
    ProjectView* m_view;
    AccountPtr m_root;
    std::vector<Activity*> m_activities;
    std::unordered_map<AccountPtr, wxTreeListItem, boost::hash<AccountPtr>> m_rows;
    std::shared_ptr<ActivityManager> m_manager;
};
