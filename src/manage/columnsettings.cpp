/*
 * Lets the user change one column's heading text and width. The constructor builds the controls
 * and then copies the column's values into them; edit_column_settings runs the dialog modally,
 * compares the results with the entry and writes them back after OK. The width is held within the
 * class's limits on the way in and on the way out, so the entry receives nothing outside them.
 */
#include "manage/columnsettings.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/dialogcreation.h"

wxIMPLEMENT_DYNAMIC_CLASS(ColumnSettings, wxDialog);

ColumnSettings::ColumnSettings() = default;

ColumnSettings::ColumnSettings(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent, wxWindowID id,
                               wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
    // With no column the controls keep the texts and width they were created with.
    if (!column)
        return;
    // The entry may lack its column definition; its label and width can be edited all the same.
    if (column->column)
        m_officialName->SetLabel(wxString::FromUTF8(column->column->defaultLabel()));
    m_label->ChangeValue(column->label);
    // A stored width of 900 shows as 500, one of 0 as 2.
    m_width->SetValue(std::clamp(column->width, MinimumWidth, MaximumWidth));
}

bool ColumnSettings::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                            wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                        "ColumnSettings");
}

void ColumnSettings::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    // Row 1 holds the multi-line label box, which takes up the extra height.
    grid->AddGrowableRow(1);

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Column")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_officialName = new wxStaticText(this, wxID_STATIC, _("Official Column Name"));
    m_officialName->SetFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Bold());
    grid->Add(m_officialName, 0, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Label")), 0, wxALIGN_RIGHT | wxALL, 5);
    m_label = new wxTextCtrl(this, ID_LABEL, wxEmptyString, wxDefaultPosition,
                             ConvertDialogToPixels(wxSize(100, 31)), wxTE_MULTILINE);
    grid->Add(m_label, 1, wxGROW | wxALL, 5);

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Width")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_width = new wxSpinCtrl(this, ID_WIDTH, wxEmptyString, wxDefaultPosition,
                             wxSize(ConvertDialogToPixels(wxSize(40, -1)).x, -1), wxSP_ARROW_KEYS, MinimumWidth,
                             MaximumWidth, 10);
    grid->Add(m_width, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(grid, 1, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    // Comes after SetSizer, as the size is worked out from the sizer.
    Fit();
}

wxString ColumnSettings::label() const { return m_label->GetValue(); }

int ColumnSettings::width() const { return std::clamp(m_width->GetValue(), MinimumWidth, MaximumWidth); }

bool edit_column_settings(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent)
{
    if (!column)
        return false;
    ColumnSettings dialog(column, parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Compared before the entry is overwritten. A stored width of 900 comes back as 500, so OK
    // alone reports a change in that case.
    bool const changed = dialog.label() != column->label || dialog.width() != column->width;
    column->label = dialog.label();
    column->width = dialog.width();
    return changed;
}
