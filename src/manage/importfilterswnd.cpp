/*
 * Lets the user open another project file and choose among its filters. Opening reads the file
 * into a temporary project, takes its filters into m_loaded and lists their names in the same
 * order. OK turns the selected rows into copies in m_chosen, which the caller then fetches with
 * getFilters. The link between the two halves is position: row n of the list box stands for
 * element n of m_loaded, so the two must change together.
 */
#include "manage/importfilterswnd.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectmanager.h"
#include "manage/importstorepoints.h"

wxIMPLEMENT_DYNAMIC_CLASS(ImportFiltersWnd, wxDialog);

wxBEGIN_EVENT_TABLE(ImportFiltersWnd, wxDialog)
    EVT_BUTTON(ImportFiltersWnd::ID_OPEN, ImportFiltersWnd::OnIfwBtnopenClick)
    EVT_BUTTON(wxID_OK, ImportFiltersWnd::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, ImportFiltersWnd::OnCancelClick)
wxEND_EVENT_TABLE()

ImportFiltersWnd::ImportFiltersWnd() = default;

ImportFiltersWnd::ImportFiltersWnd(ProjectManager* /*project*/, wxWindow* parent, wxWindowID id,
                                   wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool ImportFiltersWnd::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                              wxSize const& size, long style)
{
    // The controls are built by the function passed in here, so the control pointers stay null
    // until Create has run.
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

void ImportFiltersWnd::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const fileRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(fileRow, 0, wxALL | wxEXPAND, 5);
    // The width is given in dialog units, so it follows the font size, and -1 leaves the height to
    // the control. The field is read-only because just a file that was opened may be named in it.
    m_fileText = new wxTextCtrl(this, ID_FILE, wxEmptyString, wxDefaultPosition,
                                wxSize(ConvertDialogToPixels(wxSize(133, -1)).x, -1), wxTE_READONLY);
    fileRow->Add(m_fileText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fileRow->Add(new wxButton(this, ID_OPEN, _("Open...")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Select Filters:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // Created without wxLB_SORT, since a sorted list would break the match between rows and
    // positions in m_loaded.
    m_filterList = new wxListBox(this, ID_FILTERS, wxDefaultPosition,
                                 wxSize(-1, ConvertDialogToPixels(wxSize(-1, 92)).y), 0, nullptr, wxLB_MULTIPLE);
    top->Add(m_filterList, 1, wxALL | wxEXPAND, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALL | wxEXPAND, 5);
}

// Replaces whatever the vector held. Before OK, or after Cancel, m_chosen is empty and the result
// is still true, so the caller has to check how the dialog ended or whether the vector is empty.
bool ImportFiltersWnd::getFilters(std::vector<ActivityFilter>& out) const
{
    out = m_chosen;
    return true;
}

bool ImportFiltersWnd::deserialize(wxString const& path)
{
    // Cleared first, so a failed read does not leave the filters of the previous file behind.
    m_loaded.clear();
    // Lives just for this call; the filters are therefore put into m_loaded before it goes.
    ProjectManager other;
    if (!read_other_project(other, path, {}, [](wxString const&) {}))
        return false;
    other.getActivityFilters(m_loaded);
    return true;
}

void ImportFiltersWnd::OnIfwBtnopenClick(wxCommandEvent&)
{
    wxFileDialog chooser(this, _("Choose a file"), wxEmptyString, wxEmptyString, _("Quorval files (*.qvx)|*.qvx"),
                         wxFD_OPEN);
    // Cancelling the file chooser keeps the file and filters loaded before.
    if (chooser.ShowModal() != wxID_OK)
        return;
    wxString const path = chooser.GetPath();
    bool const read = deserialize(path);
    // The list is rebuilt after a failed read too. m_loaded is empty then, so the rows of the
    // earlier file vanish with its filters.
    m_filterList->Clear();
    for (ActivityFilter const& filter : m_loaded)
        m_filterList->Append(filter.getName());
    if (!read) {
        // A file that is no readable project lists nothing rather than part of what it holds.
        m_fileText->ChangeValue(wxEmptyString);
        showMessageBox(unreadable_file_message(path), _("Import Filters"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Shows the bare file name without its folder. ChangeValue sets it without sending a text
    // event.
    m_fileText->ChangeValue(wxFileName(path).GetFullName());
}

void ImportFiltersWnd::OnOkClick(wxCommandEvent& event)
{
    wxArrayInt selected;
    m_filterList->GetSelections(selected);
    std::vector<int> positions(selected.begin(), selected.end());
    // The selections are sorted so the copies follow the library's order whatever order the
    // control reports: rows 4 and 1 become 1 and 4.
    std::sort(positions.begin(), positions.end());
    // Emptied first, so that handling OK again does not add the same filters twice.
    m_chosen.clear();
    for (int const position : positions)
        if (position >= 0 && static_cast<std::size_t>(position) < m_loaded.size())
            m_chosen.push_back(m_loaded[static_cast<std::size_t>(position)]);
    // Passed on so that wxDialog closes with OK. By then m_chosen is filled, ready for the caller.
    event.Skip();
}

void ImportFiltersWnd::OnCancelClick(wxCommandEvent& event) { event.Skip(); }
