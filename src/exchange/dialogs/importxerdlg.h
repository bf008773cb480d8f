#pragma once

// The "Import XER" dialog: organise the imported schedule by its work breakdown structure, or by the
// activity code types the user ticks.

#include <vector>

#include <wx/dialog.h>

#include "exchange/xer/import_xer.h"

class wxCheckListBox;
class wxRadioButton;

class ImportXerDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ImportXerDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_ORGANIZE_BY_WBS = 10001, ID_ORGANIZE_BY_CODES, ID_CODE_LIST };
    // How many code types start ticked.
    static constexpr unsigned InitiallyTicked = 4;

    ImportXerDlg();
    ImportXerDlg(std::vector<wxString> const& codeTypes, wxWindow* parent, int id = 10000,
                 wxString const& caption = _("Import XER"), wxPoint const& pos = wxDefaultPosition,
                 wxSize const& size = wxSize(267, 185),
                 long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void Init();
    void CreateControls();

    // The ticked code types in list order, whatever the radio buttons say.
    std::vector<wxString> getVisibleCodes() const;

    void OnOrganizeByWbsSelected(wxCommandEvent& event);
    void OnOrganizeByActivityCodesSelected(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxRadioButton* m_organizeByWbs = nullptr;
    wxRadioButton* m_organizeByCodes = nullptr;
    wxCheckListBox* m_codeList = nullptr;
};

// The XER import's question about the organisation, asked in the dialog above.
class ToolkitXerImportDialog : public qvlimp::XerImportDialog {
public:
    explicit ToolkitXerImportDialog(std::function<wxWindow*()> parent) : m_parent(std::move(parent)) {}
    bool ask(std::vector<wxString> const& codeTypes, int& organizeBy, std::vector<wxString>& visibleCodes) override;

private:
    std::function<wxWindow*()> m_parent;
};
