/*
 * Lets the user add, rename and delete user defined fields in a dialog that edits its own copy of
 * the active storepoint's library. Three free functions change a library by field name and answer
 * false when they refuse; the button handlers obtain a name, call one of them on m_library and
 * refill the list on success. The list is sorted for display, so a row is traced back to its field
 * by the name in its first column, not by its index. Nothing here writes the copy back to the
 * storepoint.
 */
#include "projectsettings/userdefinedfields.h"

#include <algorithm>
#include <sstream>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include "columns/codecolumns.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "editing/adduserdefinedfield.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(UserDefinedFieldsDialog, wxDialog);

// OK and Cancel have no entry here, so wxDialog's own handling closes the dialog and returns their
// id from ShowModal.
wxBEGIN_EVENT_TABLE(UserDefinedFieldsDialog, wxDialog)
    EVT_LIST_ITEM_SELECTED(UserDefinedFieldsDialog::ID_LIST, UserDefinedFieldsDialog::OnUdfSelected)
    EVT_LIST_ITEM_DESELECTED(UserDefinedFieldsDialog::ID_LIST, UserDefinedFieldsDialog::OnUdfDeselected)
    EVT_BUTTON(UserDefinedFieldsDialog::ID_ADD, UserDefinedFieldsDialog::OnAddClick)
    EVT_BUTTON(UserDefinedFieldsDialog::ID_DELETE, UserDefinedFieldsDialog::OnDeleteClick)
    EVT_BUTTON(UserDefinedFieldsDialog::ID_RENAME, UserDefinedFieldsDialog::OnRenameClick)
wxEND_EVENT_TABLE()

std::vector<UserDefinedField> udf_list_order(UserDefinedFieldLibrary const& library)
{
    // Sorting works on this copy, so the library keeps its own order.
    std::vector<UserDefinedField> fields(library.begin(), library.end());
    // The stable sort leaves fields that compare equal in the order the library holds them.
    std::stable_sort(fields.begin(), fields.end(), udf_library_less);
    return fields;
}

bool add_user_defined_field(UserDefinedFieldLibrary& library, std::string const& name, UserDefinedType type)
{
    return library.insert(UserDefinedField(name, type));
}

bool rename_user_defined_field(UserDefinedFieldLibrary& library, std::string const& oldName,
                               std::string const& newName)
{
    // The pointer is read only while the library is unchanged; after the assignment at the end it
    // must not be used.
    UserDefinedField const* const old = library.findByName(oldName);
    if (old == nullptr || library.hasName(newName))
        return false;
    // Rebuilt in place, so that a field renamed and renamed back leaves the library as it was.
    UserDefinedFieldLibrary renamed;
    for (UserDefinedField const& field : library) {
        if (field.id() == old->id()) {
            // The constructor takes no id, so the old one is set before the insert; otherwise the
            // renamed field would lose the identity it is known by.
            UserDefinedField copy(newName, field.type());
            copy.setId(field.id());
            renamed.insert(copy);
        } else {
            renamed.insert(field);
        }
    }
    library = renamed;
    return true;
}

bool delete_user_defined_field(UserDefinedFieldLibrary& library, std::string const& name)
{
    // The name is only the way in: the erase itself goes by id, and is not tried when the lookup
    // finds nothing.
    UserDefinedField const* const field = library.findByName(name);
    return field != nullptr && library.erase(field->id());
}

UserDefinedFieldsDialog::UserDefinedFieldsDialog(ProjectView* view, wxWindow* parent, wxWindowID id,
                                                 wxString const& caption, wxPoint const& pos,
                                                 wxSize const& size, long style)
    : m_view(view)
{
    // Init clears the control pointers, so it has to run before Create, which sets them.
    Init();
    if (Storepoint* const storepoint = view != nullptr ? view->activeStorepoint() : nullptr)
        m_library = storepoint->activityManager()->getUserDefinedFieldsLibrary();
    Create(parent, id, caption, pos, size, style);
}

void UserDefinedFieldsDialog::Init()
{
    m_list = nullptr;
    m_add = nullptr;
    m_delete = nullptr;
    m_rename = nullptr;
}

bool UserDefinedFieldsDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                                     wxPoint const& pos, wxSize const& size, long style)
{
    // CreateControls ends by filling the list from m_library, so the library must be copied before
    // this call, as the constructor does.
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

void UserDefinedFieldsDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxGROW | wxALL, 5);
    // Without wxLC_SINGLE_SEL several rows can be selected at once; Delete and Rename act on the
    // first of them.
    m_list = new wxListView(this, ID_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(167, 123)),
                            wxLC_REPORT);
    row->Add(m_list, 1, wxGROW | wxALL, 5);
    auto* const buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, wxALIGN_TOP | wxALL, 0);
    m_add = new wxButton(this, ID_ADD, _("Add"));
    buttons->Add(m_add, 0, wxGROW | wxALL, 5);
    m_delete = new wxButton(this, ID_DELETE, _("Delete"));
    buttons->Add(m_delete, 0, wxGROW | wxALL, 5);
    m_rename = new wxButton(this, ID_RENAME, _("Rename"));
    buttons->Add(m_rename, 0, wxGROW | wxALL, 5);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const standard = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    standard->AddButton(ok);
    standard->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    standard->Realize();
    top->Add(standard, 0, wxGROW | wxALL, 5);

    // The columns must exist before populateUDF, which writes a name into column 0 and a type into
    // column 1 of each row.
    m_list->InsertColumn(0, _("Field"));
    m_list->InsertColumn(1, _("Type"));
    populateUDF();
}

void UserDefinedFieldsDialog::populateUDF()
{
    m_list->DeleteAllItems();
    long row = 0;
    for (UserDefinedField const& field : udf_list_order(m_library)) {
        std::ostringstream type;
        // The type's text comes from its stream operator, so the list shows whatever that operator
        // writes.
        type << field.type();
        long const item = m_list->InsertItem(row++, wxString::FromUTF8(field.name()));
        m_list->SetItem(item, 1, wxString::FromUTF8(type.str()));
    }
    // With no rows there is no content to measure, so the column keeps the width it has.
    if (m_list->GetItemCount() > 0)
        m_list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    m_list->Refresh();
    // The refill leaves no row selected, so the buttons are disabled here directly rather than by
    // waiting for a deselection event.
    m_delete->Enable(false);
    m_rename->Enable(false);
}

std::string UserDefinedFieldsDialog::firstSelectedName() const
{
    // GetFirstSelected gives -1 when no row is selected. Otherwise the text goes back to UTF-8,
    // the reverse of the conversion in populateUDF, so the result matches the name in the library.
    long const item = m_list->GetFirstSelected();
    if (item == -1)
        return std::string();
    return m_list->GetItemText(item, 0).utf8_string();
}

void UserDefinedFieldsDialog::refuseDuplicate()
{
    showMessageBox(_("A User Defined Field with that name already exists."), _("Message"), wxOK | wxCENTRE,
                   nullptr);
}

void UserDefinedFieldsDialog::OnUdfSelected(wxListEvent& event)
{
    m_delete->Enable(true);
    m_rename->Enable(true);
    event.Skip();
}

void UserDefinedFieldsDialog::OnUdfDeselected(wxListEvent& event)
{
    m_delete->Enable(false);
    m_rename->Enable(false);
    event.Skip();
}

void UserDefinedFieldsDialog::OnAddClick(wxCommandEvent&)
{
    AddUserDefinedFieldDialog add(
        this, 10005, _("Add User Defined Field"), wxDefaultPosition, wxSize(267, 185),
        wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    if (add.ShowModal() != wxID_OK)
        return;
    // The add dialog is a local object, so its controls can still be read after ShowModal has
    // returned. A refused name leaves the library and the list as they were.
    if (add_user_defined_field(m_library, add.m_nameCtrl->GetValue().utf8_string(), add.selectedType()))
        populateUDF();
    else
        refuseDuplicate();
}

void UserDefinedFieldsDialog::OnDeleteClick(wxCommandEvent&)
{
    if (delete_user_defined_field(m_library, firstSelectedName()))
        populateUDF();
}

void UserDefinedFieldsDialog::OnRenameClick(wxCommandEvent&)
{
    if (m_list->GetFirstSelected() == -1)
        return;
    // The old name is taken before the second dialog opens, and the rename later looks the field
    // up by it.
    std::string const oldName = firstSelectedName();
    AddUserDefinedFieldDialog rename(
        this, 10005, _("Add User Defined Field"), wxDefaultPosition, wxSize(267, 185),
        wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    // The dialog for adding serves for renaming too: title and button are relabelled, the old name
    // is filled in, and the type choice is hidden because a rename keeps the type.
    rename.SetTitle(_("Rename User Defined Field"));
    rename.m_okButton->SetLabel(_("Rename"));
    rename.m_nameCtrl->SetValue(wxString::FromUTF8(oldName));
    rename.m_typeBox->Hide();
    if (rename.ShowModal() != wxID_OK)
        return;
    std::string const newName = rename.m_nameCtrl->GetValue().utf8_string();
    // Tested here as well because rename_user_defined_field answers false both for a taken name
    // and for a missing old one, and only the first deserves this message. Confirming the old name
    // unchanged also counts as taken.
    if (m_library.hasName(newName)) {
        refuseDuplicate();
        return;
    }
    if (rename_user_defined_field(m_library, oldName, newName))
        populateUDF();
}

wxBitmap UserDefinedFieldsDialog::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon UserDefinedFieldsDialog::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
