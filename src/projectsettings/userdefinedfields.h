#pragma once

// The User Defined Fields dialog: the library of fields the activities of the active storepoint can carry,
// added, renamed and deleted on a copy that the caller submits as one undoable change.

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "model/userdefinedlibrary.h"

class ProjectView;
class wxButton;
class wxListEvent;
class wxListView;

// The fields as the list shows them: by name, byte by byte (capitals before small letters).
std::vector<UserDefinedField> udf_list_order(UserDefinedFieldLibrary const& library);
// A new field with a fresh identity; false, changing nothing, when the name is taken (exactly: case and
// blanks count).
bool add_user_defined_field(UserDefinedFieldLibrary& library, std::string const& name, UserDefinedType type);
// The field keeps its identity, type and place; false, changing nothing, when there is no field of the old
// name or the new name is taken (the old one included).
bool rename_user_defined_field(UserDefinedFieldLibrary& library, std::string const& oldName,
                               std::string const& newName);
// False when no field has the name.
bool delete_user_defined_field(UserDefinedFieldLibrary& library, std::string const& name);

class UserDefinedFieldsDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(UserDefinedFieldsDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_LIST = 10001, ID_ADD = 10002, ID_DELETE = 10003, ID_RENAME = 10004 };

    UserDefinedFieldsDialog() { Init(); }
    UserDefinedFieldsDialog(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                            wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                            long style = wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxCLOSE_BOX |
                                         wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void Init();
    void CreateControls();

    void OnUdfSelected(wxListEvent& event);
    void OnUdfDeselected(wxListEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnRenameClick(wxCommandEvent& event);

    // Refills the list from the working library, sorted; nothing is selected afterwards.
    void populateUDF();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    // The working library, read by the caller after OK.
    UserDefinedFieldLibrary m_library;

    wxListView* m_list = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_rename = nullptr;

private:
    // The name of the first selected row; empty when none is selected.
    std::string firstSelectedName() const;
    void refuseDuplicate();

    ProjectView* m_view = nullptr;
};
