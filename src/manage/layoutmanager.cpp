/*
 * Runs the layout dialog on the project that the view shows. The action handlers reach the project
 * or its document through m_view, change it, mark the document modified where something changed,
 * and end by refilling the list. Create, delete, rename and activate also bring the view in line
 * first through syncViewAfterLayoutSwitch. A refill leaves no row selected, so a handler has to
 * fetch the selected layout before it calls populateLayouts, and syncButtons runs after each
 * refill.
 */
#include "manage/layoutmanager.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "layout/layout.h"
#include "manage/createlayout.h"
#include "manage/importlayouts.h"
#include "manage/importstorepoints.h"
#include "manage/layoutlist.h"
#include "manage/storepointlist.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

wxIMPLEMENT_DYNAMIC_CLASS(LayoutManager, wxDialog);

wxBEGIN_EVENT_TABLE(LayoutManager, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_LAYOUTS, LayoutManager::OnSelected)
    EVT_LIST_ITEM_DESELECTED(ID_LAYOUTS, LayoutManager::OnDeselected)
    EVT_LIST_END_LABEL_EDIT(ID_LAYOUTS, LayoutManager::OnEndLabelEdit)
    EVT_BUTTON(ID_CREATE, LayoutManager::OnCreateClick)
    EVT_BUTTON(ID_DELETE, LayoutManager::OnDeleteClick)
    EVT_BUTTON(ID_RENAME, LayoutManager::OnRenameClick)
    EVT_BUTTON(ID_MAKE_ACTIVE, LayoutManager::OnMakeActiveClick)
    EVT_BUTTON(ID_IMPORT, LayoutManager::OnImportClick)
wxEND_EVENT_TABLE()

LayoutManager::LayoutManager() = default;

LayoutManager::LayoutManager(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                             wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    Create(parent, id, caption, pos, size, style);
}

bool LayoutManager::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                           wxSize const& size, long style)
{
    // createDialog runs CreateControls, so m_list exists only once it has succeeded. The column is
    // added before populateLayouts because a report list shows its items in columns.
    if (!createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                      "LayoutManager"))
        return false;
    m_list->InsertColumn(0, _("Name"));
    populateLayouts();
    return true;
}

void LayoutManager::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    // Single selection lets the handlers speak of the one selected row, and wxLC_EDIT_LABELS is
    // needed for EditLabel to open the editor in OnRenameClick.
    m_list = new wxListCtrl(this, ID_LAYOUTS, wxDefaultPosition, ConvertDialogToPixels(wxSize(150, 62)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS);
    row->Add(m_list, 1, wxGROW | wxALL, 5);
    auto* const buttons = new wxBoxSizer(wxVERTICAL);
    m_create = new wxButton(this, ID_CREATE, _("Create"));
    buttons->Add(m_create, 0, wxGROW | wxALL, 5);
    m_delete = new wxButton(this, ID_DELETE, _("Delete"));
    buttons->Add(m_delete, 0, wxGROW | wxALL, 5);
    m_rename = new wxButton(this, ID_RENAME, _("Rename"));
    buttons->Add(m_rename, 0, wxGROW | wxALL, 5);
    buttons->Add(4, 4, 0, wxALL, 0);
    m_makeActive = new wxButton(this, ID_MAKE_ACTIVE, _("Make Active"));
    buttons->Add(m_makeActive, 0, wxGROW | wxALL, 5);
    buttons->Add(4, 4, 0, wxALL, 0);
    m_import = new wxButton(this, ID_IMPORT, _("Import"));
    buttons->Add(m_import, 0, wxGROW | wxALL, 5);
    buttons->Add(4, 4, 0, wxALL, 0);
    row->Add(buttons, 0, wxGROW | wxALL, 0);
    top->Add(row, 1, wxGROW | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const close = new wxStdDialogButtonSizer;
    close->AddButton(new wxButton(this, wxID_OK, _("&Close")));
    close->Realize();
    top->Add(close, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void LayoutManager::populateLayouts()
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (project == nullptr) {
        m_list->DeleteAllItems();
    } else {
        // The active layout is held in a local for the whole fill, which compares its address with
        // that of each layout to find the row to tint.
        auto const active = project->getActiveLayout();
        fill_layout_list(*m_list, project->layouts(), active.get());
    }
    syncButtons();
}

void LayoutManager::syncButtons()
{
    bool const selected = selected_row(*m_list) >= 0;
    m_create->Enable(true);
    // Deleting needs a second layout, so the last one cannot be removed from here: with one row
    // the button stays off even when that row is selected.
    m_delete->Enable(m_list->GetItemCount() >= 2 && selected);
    m_rename->Enable(selected);
    m_makeActive->Enable(selected);
    m_import->Enable(true);
}

// The row is resolved against the project's present layouts, so the result is empty when nothing
// is selected or the row's layout has left the project.
std::shared_ptr<LayoutData> LayoutManager::selectedLayout() const
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    return project != nullptr ? layout_of_row(*m_list, selected_row(*m_list), project->layouts()) : nullptr;
}

void LayoutManager::syncViewAfterLayoutSwitch()
{
    if (m_view == nullptr)
        return;
    // Every path past this point reaches updateThaw, the only early return being above. The
    // visualizer's start and cached units are reset before updateLayout so that the layout update
    // does not run on values left from the previous layout.
    m_view->updateFreeze();
    if (ScheduleVisualizer* const visualizer = m_view->visualizer()) {
        visualizer->setStartToProjectStart();
        visualizer->clearDevUnitCache();
    }
    m_view->updateLayout();
    m_view->syncActivityEditorCodes(true);
    if (ProjectDocument* const document = m_view->projectDocument()) {
        // The hints live on the stack, so they are valid only during this call. The null sender
        // means that no view is left out of the update.
        ProjectViewUpdateHints update(0x1814, "active layout switch");
        document->UpdateAllViews(nullptr, &update);
    }
    m_view->updateThaw();
}

void LayoutManager::markModified() const
{
    // Only the active layout's own changes reach the save question; a layout added, removed or renamed
    // would otherwise be lost when the project is closed.
    if (ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr)
        document->Modify(true);
}

void LayoutManager::OnSelected(wxListEvent&) { syncButtons(); }

void LayoutManager::OnDeselected(wxListEvent&) { syncButtons(); }

void LayoutManager::OnCreateClick(wxCommandEvent&)
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (project == nullptr)
        return;
    // The selected layout is the starting point for the new one, or the active layout when no row
    // is selected.
    std::shared_ptr<LayoutData> source = selectedLayout();
    if (!source)
        source = project->getActiveLayout();
    CreateLayoutDlg dialog(m_view, source, this, 10007, _("Create Layout"), wxDefaultPosition, wxSize(267, 185),
                           wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    // This handler adds no layout itself; it takes wxID_OK from the dialog as the sign that the
    // project has changed.
    if (dialog.ShowModal() != wxID_OK)
        return;
    markModified();
    syncViewAfterLayoutSwitch();
    populateLayouts();
}

void LayoutManager::OnDeleteClick(wxCommandEvent&)
{
    std::shared_ptr<LayoutData> const layout = selectedLayout();
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (!layout || project == nullptr)
        return;
    if (showMessageBox(_("Are you sure you want to permanently delete this layout?"), _("Delete Layout"),
                       wxOK | wxCANCEL | wxICON_QUESTION, this) != wxOK)
        return;
    // Only an actual removal marks the document. The view and list are refreshed either way, so
    // that they show what the project now holds.
    if (project->removeLayout(layout))
        markModified();
    syncViewAfterLayoutSwitch();
    populateLayouts();
}

void LayoutManager::OnRenameClick(wxCommandEvent&)
{
    long const row = selected_row(*m_list);
    // Opens the editor and returns; the new name arrives later in OnEndLabelEdit. The row is -1
    // when nothing is selected.
    if (row >= 0)
        m_list->EditLabel(row);
}

void LayoutManager::OnEndLabelEdit(wxListEvent& event)
{
    if (event.IsEditCancelled())
        return;
    wxString const name = event.GetLabel();
    std::shared_ptr<LayoutData> const layout = selectedLayout();
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    // The veto makes the list keep the old label, so an empty name never reaches the layout.
    if (name.empty() || !layout || project == nullptr) {
        event.Veto();
        return;
    }
    // The name may belong to the layout being edited, when the text was left unchanged. That ends
    // the edit silently; only a name held by another layout brings the message and a new edit.
    if (auto const holder = project->getLayout(name)) {
        event.Veto();
        if (holder != layout) {
            showMessageBox(_("A layout with this name already exists. Please choose a unique name."),
                           _("Rename Layout"), wxOK | wxICON_ERROR, this);
            // The editor closes once this handler returns; it opens again on the same row after that.
            long const row = selected_row(*m_list);
            if (row >= 0)
                CallAfter([this, row] {
                    // The call runs later from the event loop, when the list may have been
                    // refilled with fewer rows, so the row is checked again.
                    if (row < m_list->GetItemCount())
                        m_list->EditLabel(row);
                });
        }
        return;
    }
    layout->setName(name);
    markModified();
    // The list writes the edited label into the row after this handler; the rebuild shows every name
    // in its place instead.
    event.Veto();
    syncViewAfterLayoutSwitch();
    populateLayouts();
}

void LayoutManager::OnMakeActiveClick(wxCommandEvent&)
{
    std::shared_ptr<LayoutData> const layout = selectedLayout();
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (!layout || project == nullptr)
        return;
    // Must be compared before setActiveLayout, after which the two would be equal. Activating the
    // layout that is already active refreshes the view but does not mark the document modified.
    bool const changed = project->getActiveLayout() != layout;
    if (project->setActiveLayout(layout) && changed)
        markModified();
    syncViewAfterLayoutSwitch();
    populateLayouts();
}

void LayoutManager::OnImportClick(wxCommandEvent&)
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (document == nullptr)
        return;
    wxFileDialog chooser(this, _("Choose a file"), wxEmptyString, wxEmptyString, _("Quorval files (*.qvx)|*.qvx"),
                         wxFD_OPEN);
    if (chooser.ShowModal() != wxID_OK)
        return;
    wxString const path = chooser.GetPath();
    // The temporary project is declared before the picker and so destroyed after it, as the picker
    // keeps a pointer to it. It also has to last until import_layouts has made its copies.
    ProjectManager other;
    if (!read_other_project_with_progress(this, other, path, ProjectSerializer::IdToUuid())) {
        showMessageBox(unreadable_file_message(path), _("Import Layouts"), wxOK | wxICON_ERROR, this);
        populateLayouts();
        return;
    }
    ImportLayoutsDlg picker(&other, path, this, 10012, _("Import Layouts"), wxDefaultPosition, wxSize(267, 185),
                            wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    if (picker.ShowModal() == wxID_OK) {
        std::vector<std::shared_ptr<LayoutData>> const chosen = picker.importList();
        // Closing the picker with OK and nothing ticked leaves the project and its modified state
        // alone.
        if (!chosen.empty()) {
            import_layouts(*document->PM(), chosen);
            markModified();
        }
    }
    // The import does not ask for any copy to be made active, so only the list is refreshed and
    // not the view. This also runs after a cancelled picker.
    populateLayouts();
}
