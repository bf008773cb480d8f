/*
 * Asks how an XER import is to organise its activities, by WBS or by chosen activity code types.
 * ToolkitXerImportDialog::ask builds the dialog with the file's code types, runs it modally and
 * turns the radio buttons and ticks into its two results. The radio handlers enable the code list
 * for the codes choice and disable it for WBS.
 */
#include "exchange/dialogs/importxerdlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(ImportXerDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ImportXerDlg, wxDialog)
    EVT_RADIOBUTTON(ImportXerDlg::ID_ORGANIZE_BY_WBS, ImportXerDlg::OnOrganizeByWbsSelected)
    EVT_RADIOBUTTON(ImportXerDlg::ID_ORGANIZE_BY_CODES, ImportXerDlg::OnOrganizeByActivityCodesSelected)
wxEND_EVENT_TABLE()
// clang-format on

ImportXerDlg::ImportXerDlg()
{
    Init();
}

// Fills the list after Create, since CreateControls makes it. The first four code types start
// ticked, or fewer if there are fewer: 6 types give 4 ticks, 2 give 2, none give none.
ImportXerDlg::ImportXerDlg(std::vector<wxString> const& codeTypes, wxWindow* parent, int id,
                           wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    // Setting a radio button from code sends no event, so the handlers have not run yet and the
    // list's state is matched to the buttons here. With WBS preselected it starts disabled.
    m_codeList->Enable(m_organizeByCodes->GetValue());
    wxArrayString names;
    for (wxString const& name : codeTypes)
        names.Add(name);
    m_codeList->Append(names);
    unsigned const ticked = std::min<unsigned>(InitiallyTicked, m_codeList->GetCount());
    for (unsigned i = 0; i < ticked; ++i)
        m_codeList->Check(i, true);
}

void ImportXerDlg::Init()
{
    m_organizeByWbs = nullptr;
    m_organizeByCodes = nullptr;
    m_codeList = nullptr;
}

bool ImportXerDlg::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                          wxSize const& size, long style)
{
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ImportXerDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // wxRB_GROUP opens the group and the next button, made without it, joins. Their creation order
    // therefore matters: it is what makes picking one clear the other.
    m_organizeByWbs = new wxRadioButton(this, ID_ORGANIZE_BY_WBS, _("Organize by WBS"), wxDefaultPosition,
                                        wxDefaultSize, wxRB_GROUP);
    m_organizeByWbs->SetValue(true);
    top->Add(m_organizeByWbs, 0, wxALIGN_LEFT | wxALL, 3);
    m_organizeByCodes = new wxRadioButton(this, ID_ORGANIZE_BY_CODES, _("Organize by these Activity Codes"));
    m_organizeByCodes->SetValue(false);
    top->Add(m_organizeByCodes, 0, wxALIGN_LEFT | wxALL, 3);
    auto* indented = new wxBoxSizer(wxVERTICAL);
    top->Add(indented, 1, wxGROW | wxLEFT, ConvertDialogToPixels(wxSize(11, 0)).x);
    m_codeList = new wxCheckListBox(this, ID_CODE_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    m_codeList->SetMinSize(ConvertDialogToPixels(wxSize(153, 92)));
    indented->Add(m_codeList, 1, wxGROW | wxALL, 3);
    auto* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxGROW | wxALL, 3);
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Import")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
}

std::vector<wxString> ImportXerDlg::getVisibleCodes() const
{
    std::vector<wxString> codes;
    for (unsigned i = 0; i < m_codeList->GetCount(); ++i) {
        if (m_codeList->IsChecked(i))
            codes.push_back(m_codeList->GetString(i));
    }
    return codes;
}

void ImportXerDlg::OnOrganizeByWbsSelected(wxCommandEvent& event)
{
    // Disabling leaves the ticks in place, so switching back to codes finds the earlier selection
    // again.
    m_codeList->Disable();
    event.Skip();
}

void ImportXerDlg::OnOrganizeByActivityCodesSelected(wxCommandEvent& event)
{
    m_codeList->Enable();
    event.Skip();
}

wxBitmap ImportXerDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon ImportXerDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

// Gives false unless the dialog ended with OK, and then leaves both results as the caller set
// them. On OK the ticked codes are handed over for the WBS choice too, so the caller must look at
// organizeBy to know whether they count.
bool ToolkitXerImportDialog::ask(std::vector<wxString> const& codeTypes, int& organizeBy,
                                 std::vector<wxString>& visibleCodes)
{
    ImportXerDlg dialog(codeTypes, m_parent ? m_parent() : nullptr);
    dialog.Raise();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    if (dialog.m_organizeByWbs->GetValue())
        organizeBy = qvlimp::XerImportDialog::ByWbs;
    else if (dialog.m_organizeByCodes->GetValue())
        organizeBy = qvlimp::XerImportDialog::ByCodes;
    visibleCodes = dialog.getVisibleCodes();
    return true;
}
