#pragma once

// Picks one cost account of the active storepoint for the activity being edited. It changes nothing: the
// caller reads the chosen account's uuid after OK.

#include <memory>

#include <boost/uuid/uuid.hpp>
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/treelist.h>

class CostAccount;
class ProjectView;
class wxStaticText;

class CostAccountAssignDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CostAccountAssignDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_TREE = 10001 };

    CostAccountAssignDialog();
    CostAccountAssignDialog(ProjectView* view, wxWindow* parent, wxString const& labelText, wxWindowID id = 10000,
                            wxString const& caption = _("Assign to Cost Account"),
                            wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~CostAccountAssignDialog() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void Init();
    void CreateControls();
    void initBranch(std::shared_ptr<CostAccount> const& account, wxTreeListItem parent = wxTreeListItem());

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    void OnOkClick(wxCommandEvent& event);

    wxStaticText* label() const { return m_label; }
    wxTreeListCtrl* tree() const { return m_tree; }
    // The nil uuid until OK is pressed with a row selected.
    boost::uuids::uuid const& chosenAccount() const { return m_chosen; }

private:
    wxStaticText* m_label;
    wxTreeListCtrl* m_tree;
    boost::uuids::uuid m_chosen;
};
