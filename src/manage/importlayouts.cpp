/*
 * Lists the layouts of another, already loaded project with a check box on each row, and gives the
 * caller the ticked ones. Creation builds the controls first and then fills them from the project
 * and the file path. Each tick or untick updates the Import button, which is enabled while at
 * least one row is ticked. Both buttons are left to wxDialog, so the caller asks for importList
 * after the dialog has ended but before it is destroyed, since the ticks exist just in the list
 * control.
 */
#include "manage/importlayouts.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/dialogcreation.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "manage/checkedlist.h"
#include "manage/layoutlist.h"

wxIMPLEMENT_DYNAMIC_CLASS(ImportLayoutsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ImportLayoutsDlg, wxDialog)
    EVT_LIST_ITEM_CHECKED(ID_LAYOUTS, ImportLayoutsDlg::OnLayoutChecked)
    EVT_LIST_ITEM_UNCHECKED(ID_LAYOUTS, ImportLayoutsDlg::OnLayoutUnchecked)
wxEND_EVENT_TABLE()

ImportLayoutsDlg::ImportLayoutsDlg() = default;

// The project is kept as a plain pointer and not owned, so it must live until the last call of
// importList. It may be null, which gives an empty list. Both members are set before Create,
// because Init reads them.
ImportLayoutsDlg::ImportLayoutsDlg(ProjectManager* project, wxString const& path, wxWindow* parent,
                                   wxWindowID id, wxString const& caption, wxPoint const& pos,
                                   wxSize const& size, long style)
    : m_other(project), m_path(path)
{
    Create(parent, id, caption, pos, size, style);
}

bool ImportLayoutsDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                              wxSize const& size, long style)
{
    return createDialog(
        this, parent, id, caption, pos, size, style, true,
        [this] {
            // The order matters: Init writes into the labels and the list that CreateControls
            // makes.
            CreateControls();
            Init();
        },
        "ImportLayoutsDlg");
}

void ImportLayoutsDlg::Init()
{
    wxString const name = m_other != nullptr ? m_other->projectTitle() : wxString();
    // A project without a title, or no project at all, hides the label, which would otherwise show
    // its placeholder text.
    if (name.empty()) {
        m_project->Hide();
    } else {
        // GetFont returns a copy, so the bold weight takes effect only once the font is set back.
        wxFont bold = m_project->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        m_project->SetFont(bold);
        m_project->SetLabel(name);
    }
    m_file->SetLabel(wxFileName(m_path).GetFullName());
    // In report view the rows need a column to appear in, so it is added before the list is
    // filled.
    m_list->InsertColumn(0, _("Name"));
    populateLayoutList();
}

void ImportLayoutsDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    m_project = new wxStaticText(this, ID_PROJECT, _("<project name>"));
    top->Add(m_project, 0, wxALL, 5);
    m_file = new wxStaticText(this, ID_FILE, _("<filename>"));
    top->Add(m_file, 0, wxALL, 5);
    m_list = new wxListCtrl(this, ID_LAYOUTS, wxDefaultPosition, ConvertDialogToPixels(wxSize(150, 92)),
                            wxLC_REPORT);
    // Check boxes must be enabled on the list before rows can be ticked or send the check events
    // handled here.
    m_list->EnableCheckBoxes();
    top->Add(m_list, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Import")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void ImportLayoutsDlg::populateLayoutList()
{
    // Emptying and filling both take place inside the function passed on, so the old rows are
    // still there when refill_keeping_ticks starts.
    refill_keeping_ticks(*m_list, [this] {
        if (m_other == nullptr) {
            m_list->DeleteAllItems();
            return;
        }
        auto const active = m_other->getActiveLayout();
        fill_layout_list(*m_list, m_other->layouts(), active.get());
    });
    // Needed after each refill, as the rows and their ticks may have changed; on first filling it
    // sets the button's starting state.
    syncButtons();
}

void ImportLayoutsDlg::syncButtons()
{
    // The button is looked up by its ID because no member keeps it.
    if (wxWindow* const ok = FindWindow(wxID_OK))
        ok->Enable(any_ticked(*m_list));
}

void ImportLayoutsDlg::OnLayoutChecked(wxListEvent&) { syncButtons(); }

void ImportLayoutsDlg::OnLayoutUnchecked(wxListEvent&) { syncButtons(); }

// Returns the layouts in the order of the rows, as shared pointers. Nothing ticked gives an empty
// vector.
std::vector<std::shared_ptr<LayoutData>> ImportLayoutsDlg::importList() const
{
    std::vector<std::shared_ptr<LayoutData>> result;
    if (m_other == nullptr)
        return result;
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        if (!m_list->IsItemChecked(row))
            continue;
        auto const layout = layout_of_row(*m_list, row, m_other->layouts());
        // Skips a row that leads to no layout, and a layout already taken: if rows 0, 2 and 3 are
        // ticked and the last two lead to the same layout, the result has two entries.
        if (layout && std::find(result.begin(), result.end(), layout) == result.end())
            result.push_back(layout);
    }
    return result;
}
