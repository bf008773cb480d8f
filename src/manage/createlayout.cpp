/*
 * Asks for a name and a starting point, then builds a layout and adds it to the project.
 * CreateControls makes the widgets and Init fills them; after that the radio buttons, the name box
 * and the list selection are the whole state, and the handlers work out from them what is enabled
 * or shown. OnCreateClick reads the same widgets, branches the selected layout or makes a blank
 * one, and hands it to the project. Without a view or a project the list is empty and pressing
 * Create does nothing.
 */
#include "manage/createlayout.h"

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "manage/layoutlist.h"
#include "manage/storepointlist.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(CreateLayoutDlg, wxDialog);

wxBEGIN_EVENT_TABLE(CreateLayoutDlg, wxDialog)
    EVT_TEXT(ID_NAME, CreateLayoutDlg::OnNameUpdated)
    EVT_RADIOBUTTON(ID_CLONE, CreateLayoutDlg::OnCloneSelected)
    EVT_RADIOBUTTON(ID_BLANK, CreateLayoutDlg::OnBlankSelected)
    EVT_LIST_ITEM_SELECTED(ID_SOURCES, CreateLayoutDlg::OnSourceLayoutSelected)
    EVT_LIST_ITEM_DESELECTED(ID_SOURCES, CreateLayoutDlg::OnSourceLayoutDeselected)
    EVT_BUTTON(wxID_OK, CreateLayoutDlg::OnCreateClick)
wxEND_EVENT_TABLE()

CreateLayoutDlg::CreateLayoutDlg() = default;

CreateLayoutDlg::CreateLayoutDlg(ProjectView* view, std::shared_ptr<LayoutData> const& source, wxWindow* parent,
                                 wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                                 long style)
    : m_view(view), m_source(source)
{
    // m_view and m_source must be set by now, because Create runs Init, which reads both.
    Create(parent, id, caption, pos, size, style);
}

bool CreateLayoutDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                             wxSize const& size, long style)
{
    return createDialog(
        this, parent, id, caption, pos, size, style, true,
        [this] {
            // The widgets must exist before Init, which uses their pointers without checks.
            CreateControls();
            Init();
        },
        "CreateLayoutDlg");
}

void CreateLayoutDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    m_nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_nameRow->Add(new wxStaticText(this, wxID_STATIC, _("Name:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_name = new wxTextCtrl(this, ID_NAME);
    m_nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_warning = new wxStaticText(this, wxID_STATIC, _("Name already in use"));
    m_warning->SetForegroundColour(wxColour(200, 32, 32));
    m_warning->Hide();
    m_nameRow->Add(m_warning, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(m_nameRow, 0, wxGROW | wxALL, 0);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    // wxRB_GROUP opens the group that the blank button, made without the flag, joins, so choosing
    // one clears the other.
    m_clone = new wxRadioButton(this, ID_CLONE, _("Clone existing layout"), wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
    m_clone->SetValue(true);
    top->Add(m_clone, 0, wxALL, 5);
    m_sources = new wxListCtrl(this, ID_SOURCES, wxDefaultPosition, ConvertDialogToPixels(wxSize(150, 62)),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    top->Add(m_sources, 1, wxGROW | wxLEFT, ConvertDialogToPixels(wxSize(7, 0)).GetWidth());
    m_blank = new wxRadioButton(this, ID_BLANK, _("Create blank layout"));
    m_blank->SetValue(false);
    top->Add(m_blank, 0, wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    m_create = new wxButton(this, wxID_OK, _("&Create"));
    buttons->AddButton(m_create);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void CreateLayoutDlg::Init()
{
    // A text change: the warning and the Create button follow it.
    m_name->SetValue(_("New Layout"));
    m_sources->InsertColumn(0, _("Name"));
    populateLayoutList();
    // The rows must be filled first, since the search goes through them. A null or unlisted source
    // gives -1, and then nothing is selected here.
    long const row = findLayout(m_source);
    if (row >= 0) {
        m_sources->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_sources->EnsureVisible(row);
    }
    m_sources->SetFocus();
    syncEnabledState();
    syncButtons();
    syncWarnings();
}

void CreateLayoutDlg::populateLayoutList()
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (project == nullptr) {
        m_sources->DeleteAllItems();
    } else {
        // Held in a local so that the raw pointer passed on stays valid throughout the fill.
        auto const active = project->getActiveLayout();
        fill_layout_list(*m_sources, project->layouts(), active.get());
    }
    syncButtons();
}

// Each row's item data is compared with the layout's address, so a row is matched by identity and
// not by its text.
long CreateLayoutDlg::findLayout(std::shared_ptr<LayoutData> const& layout) const
{
    for (long row = 0; layout && row < m_sources->GetItemCount(); ++row)
        if (m_sources->GetItemData(row) == reinterpret_cast<wxUIntPtr>(layout.get()))
            return row;
    return -1;
}

std::shared_ptr<LayoutData> CreateLayoutDlg::selectedLayout() const
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    return project != nullptr ? layout_of_row(*m_sources, selected_row(*m_sources), project->layouts()) : nullptr;
}

// Without a project nothing can clash, so the answer is false. If the project already has a layout
// called "New Layout", the suggested name itself conflicts, and the dialog opens with the warning
// shown and Create disabled.
bool CreateLayoutDlg::nameConflict() const
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    return project != nullptr && m_name != nullptr && project->getLayout(m_name->GetValue()) != nullptr;
}

void CreateLayoutDlg::syncButtons()
{
    if (m_create == nullptr || m_name == nullptr)
        return;
    // Cloning needs a selected row, a blank layout does not. With an unused name, clone chosen and
    // no row selected, source is false and Create is disabled; switching to blank makes it true
    // and enables Create.
    bool const source = m_clone->GetValue() ? selected_row(*m_sources) >= 0 : m_blank->GetValue();
    m_create->Enable(!nameConflict() && !m_name->GetValue().empty() && source);
}

// Disabling the list does not clear its selection, so a row picked earlier counts again on
// returning to clone.
void CreateLayoutDlg::syncEnabledState() { m_sources->Enable(m_clone->GetValue()); }

void CreateLayoutDlg::syncWarnings()
{
    if (m_warning == nullptr)
        return;
    bool const show = nameConflict();
    // Sizers leave no room for hidden windows, so the dialog is laid out again when the warning
    // appears or goes. Comparing first avoids that work on every keystroke.
    if (m_warning->IsShown() != show) {
        m_warning->Show(show);
        Layout();
    }
}

void CreateLayoutDlg::OnNameUpdated(wxCommandEvent&)
{
    // The name box sends its first change while the controls are still being made.
    if (m_sources == nullptr)
        return;
    syncButtons();
    syncWarnings();
}

void CreateLayoutDlg::OnCloneSelected(wxCommandEvent&)
{
    syncEnabledState();
    syncButtons();
}

void CreateLayoutDlg::OnBlankSelected(wxCommandEvent&)
{
    syncEnabledState();
    syncButtons();
}

void CreateLayoutDlg::OnSourceLayoutSelected(wxListEvent&) { syncButtons(); }

void CreateLayoutDlg::OnSourceLayoutDeselected(wxListEvent&) { syncButtons(); }

void CreateLayoutDlg::OnCreateClick(wxCommandEvent& event)
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    // The button is disabled whenever these fail; a stray click adds nothing.
    if (project == nullptr || !m_create->IsEnabled())
        return;
    wxString const name = m_name->GetValue();
    std::shared_ptr<LayoutData> layout;
    if (m_clone->GetValue()) {
        std::shared_ptr<LayoutData> const source = selectedLayout();
        if (!source)
            return;
        layout = source->branch(name);
    } else {
        layout = std::make_shared<LayoutData>(name, project);
        // Only a blank layout is set this way; a clone keeps what branch gives it.
        layout->setNewestAsActive();
    }
    LOG(INFO) << "Creating layout '" << name.utf8_string() << "'";
    project->addLayout(layout);
    // Skip passes the click on to wxDialog, whose own OK handling closes the dialog. The early
    // returns above leave it open with nothing added.
    event.Skip();
}
