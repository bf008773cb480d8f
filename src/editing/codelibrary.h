#pragma once

// The activity-code library: the codes of the schedule a view shows with their values, as a two-level tree in
// which the user adds, renames, deletes and reorders codes and values, spell-checks their names and pulls
// in the names of another project file. Nothing changes before OK, which submits everything as one
// undoable command; Cancel discards it all.

#include <map>
#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <wx/dialog.h>
#include <wx/treebase.h>
#include <wx/treelist.h>

#include "editing/codelibrarychanges.h"

class EditingView;
class wxButton;

// The names a row had when the tree was filled; rows added in the dialog carry none.
class CodeValueTreeItemData : public wxTreeItemData {
public:
    CodeValueTreeItemData(wxString const& code, wxString const& value) : m_code(code), m_value(value) {}
    CodeValueTreeItemData(CodeValueTreeItemData const& other)
        : wxTreeItemData(), m_code(other.m_code), m_value(other.m_value)
    {
    }

    wxString const& code() const { return m_code; }
    // Empty for a code row.
    wxString const& value() const { return m_value; }

private:
    wxString m_code;
    wxString m_value;
};

class CodeLibrary : public wxDialog {
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_ADD_CODE = 10002,
        ID_ADD_VALUE = 10003,
        ID_DELETE = 10004,
        ID_MOVE_UP = 10005,
        ID_MOVE_DOWN = 10006,
        ID_SPELL_CHECK = 10007,
        ID_IMPORT = 10008,
        ID_EDIT = 10009,
        ID_TREE = 10010,
    };

    CodeLibrary(EditingView* view, wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                wxSize const& size, long style);
    ~CodeLibrary() override;

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void fillTreeWithCodes();
    void updateButtonStates();

    void OnAddCodeClick(wxCommandEvent& event);
    void OnAddValueClick(wxCommandEvent& event);
    void OnEditClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnSpellCheckClick(wxCommandEvent& event);
    void OnImportClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void onTreeSelectionChange(wxTreeListEvent& event);
    void onTreeKeyDown(wxKeyEvent& event);
    void doOnDelete();
    // Merges the code and value names of another project file; false, after telling the user, when the
    // file cannot be read.
    bool importFrom(wxString const& path);

    wxString findUniqueCodeName() const;
    wxString findUniqueValueName(wxTreeListItem const& code) const;
    bool isExistingCode(wxString const& code) const;
    bool isExistingCodeValue(wxString const& code, wxString const& value) const;
    wxTreeListItem findCodeId(wxString const& code) const;
    wxTreeListItem findCodeValueId(wxString const& code, wxString const& value) const;

    // The tree as plain rows, in tree order.
    CodeLibraryRows rows() const;
    ActivityCodesManipCommand::NameMap getRenamedCodes() const;
    ActivityCodesManipCommand::ValueRenames getRenamedValues() const;
    ActivityCodesManipCommand::Names getDeletedCodes() const { return m_deletedCodes; }
    ActivityCodesManipCommand::NamesByCode getDeletedValues() const { return m_deletedValues; }
    ActivityCodesManipCommand::Names getNewCodes() const;
    ActivityCodesManipCommand::NamesByCode getNewValues() const;
    ActivityCodesManipCommand::NamesByCode getCodeValueOrdering() const;
    ActivityCodesManipCommand::Descriptions getCodeDescriptions() const;
    ActivityCodesManipCommand::ValueDescriptions getValueDescriptions() const;

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxTreeListCtrl* m_tree = nullptr;
    wxButton* m_addCode = nullptr;
    wxButton* m_addValue = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;

private:
    CodeValueTreeItemData const* dataOf(wxTreeListItem const& item) const;
    bool isCodeRow(wxTreeListItem const& item) const;
    wxTreeListItem previousSibling(wxTreeListItem const& item) const;
    std::vector<wxTreeListItem> children(wxTreeListItem const& parent) const;
    wxString usageText(wxString const& code, wxString const& value) const;
    void move(bool up);

    EditingView* m_view;
    std::vector<wxString> m_loadedCodes;
    boost::container::flat_map<wxString, std::vector<wxString>> m_loadedValues;
    boost::container::flat_map<std::pair<wxString, wxString>, unsigned long> m_usage;
    ActivityCodesManipCommand::Names m_deletedCodes;
    ActivityCodesManipCommand::NamesByCode m_deletedValues;
};
