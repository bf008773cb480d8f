/*
 * Asks for the name and type of a user-defined field. Create hands CreateControls to the shared
 * dialog helper, which builds the name box, the radio box and the buttons. OK is held back until
 * the name has something besides blanks; afterwards the caller takes the name from the text
 * control and the type from selectedType, which turns the chosen position into a type through a
 * fixed table.
 */
#include "editing/adduserdefinedfield.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"

wxIMPLEMENT_DYNAMIC_CLASS(AddUserDefinedFieldDialog, wxDialog);

wxBEGIN_EVENT_TABLE(AddUserDefinedFieldDialog, wxDialog)
    EVT_BUTTON(wxID_OK, AddUserDefinedFieldDialog::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

// The types offered, in the order of the radio box; Number is not one of them.
UserDefinedType const kOffered[] = {UserDefinedType::Text,     UserDefinedType::Date,
                                    UserDefinedType::Duration, UserDefinedType::Percent,
                                    UserDefinedType::Currency, UserDefinedType::Boolean};

} // namespace

AddUserDefinedFieldDialog::AddUserDefinedFieldDialog(wxWindow* parent, wxWindowID id, wxString const& caption,
                                                     wxPoint const& pos, wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool AddUserDefinedFieldDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                                       wxPoint const& pos, wxSize const& size, long style)
{
    return createDialog(
        this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); }, "dialog");
}

void AddUserDefinedFieldDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    int const border = ConvertDialogToPixels(wxSize(3, 0)).GetWidth();
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Name")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_nameCtrl =
        new wxTextCtrl(this, ID_NAME, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(133, -1)));
    grid->Add(m_nameCtrl, 1, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(grid, 0, wxGROW | wxALL, border);

    // These labels must keep the order and number of kOffered, since a choice is turned into a
    // type by its position alone. The count of 6 passed to the radio box belongs to the same set;
    // with 3 columns it gives two rows.
    wxString const types[] = {_("Text"), _("Date"), _("Duration"), _("Percent"), _("Currency"), _("Boolean")};
    m_typeBox = new wxRadioBox(this, ID_TYPE, _("Type"), wxDefaultPosition, wxDefaultSize, 6, types, 3,
                               wxRA_SPECIFY_COLS);
    m_typeBox->SetSelection(0);
    top->Add(m_typeBox, 0, wxGROW | wxALL, border);
    top->AddStretchSpacer();
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW, 0);

    auto* const buttons = new wxStdDialogButtonSizer;
    // The label says Add, but the identifier stays wxID_OK: the event table and the dialog's own
    // closing both depend on it.
    m_okButton = new wxButton(this, wxID_OK, _("&Add"));
    m_okButton->SetDefault();
    buttons->AddButton(m_okButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, border);
}

// Returning without Skip keeps the dialog open, because the base class handler that closes it is
// then not reached.
void AddUserDefinedFieldDialog::OnOkClick(wxCommandEvent& event)
{
    // Trim changes this copy, not the control: "  Cost " is accepted and the control still holds
    // the blanks.
    wxString name = m_nameCtrl->GetValue();
    if (name.Trim(true).Trim(false).empty()) {
        showMessageBox(_("A User Defined Field must have a name."), _("Message"), wxOK | wxCENTRE, nullptr);
        return;
    }
    event.Skip();
}

// Position 3 gives Percent. A position outside the table, such as the -1 of a radio box without a
// choice, gives Text.
UserDefinedType AddUserDefinedFieldDialog::typeAt(int position)
{
    if (position < 0 || position >= static_cast<int>(sizeof kOffered / sizeof kOffered[0]))
        return UserDefinedType::Text;
    return kOffered[position];
}

UserDefinedType AddUserDefinedFieldDialog::selectedType() const
{
    return typeAt(m_typeBox->GetSelection());
}

wxBitmap AddUserDefinedFieldDialog::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon AddUserDefinedFieldDialog::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
