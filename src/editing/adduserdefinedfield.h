#pragma once

// The Add User Defined Field dialog: the name and type of a new user-defined field. It only checks that a
// name was given; its callers build the field. The library's Rename reuses it with another title and button,
// the name filled in and the type hidden.

#include <wx/dialog.h>

#include "model/userdefined.h"

class wxButton;
class wxRadioBox;
class wxTextCtrl;

class AddUserDefinedFieldDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(AddUserDefinedFieldDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_NAME = 10006, ID_TYPE = 10007 };

    AddUserDefinedFieldDialog() = default;
    AddUserDefinedFieldDialog(wxWindow* parent, wxWindowID id, wxString const& caption,
                              wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                              long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    void CreateControls();

    void OnOkClick(wxCommandEvent& event);

    // The type of the radio box's choice at the position (Text, Date, Duration, Percent, Currency, Boolean):
    // choices are known by their place, whatever language their labels are shown in.
    static UserDefinedType typeAt(int position);
    UserDefinedType selectedType() const;

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    // The name as typed (not trimmed).
    wxTextCtrl* m_nameCtrl = nullptr;
    wxRadioBox* m_typeBox = nullptr;
    wxButton* m_okButton = nullptr;
};
