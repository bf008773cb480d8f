/*
 * Runs the storepoint dialog against whatever project the view holds at the moment of each event.
 * Project, document and active layout are looked up afresh through m_view and may each be absent.
 * The handlers that change the project themselves share one path: change the model, set a modified
 * flag, notify the views, then refill the list. The refill also brings the buttons up to date.
 * Rows carry only storepoint addresses, which are matched against the project again before use.
 */
#include "manage/managestorepoints.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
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
#include "manage/createstorepoint.h"
#include "manage/deletestorepoint.h"
#include "manage/importstorepoints.h"
#include "model/storepoint.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

wxIMPLEMENT_DYNAMIC_CLASS(ManageStorepointsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ManageStorepointsDlg, wxDialog)
    EVT_LIST_ITEM_SELECTED(ID_STOREPOINTS, ManageStorepointsDlg::OnSelected)
    EVT_LIST_ITEM_DESELECTED(ID_STOREPOINTS, ManageStorepointsDlg::OnDeselected)
    EVT_LIST_END_LABEL_EDIT(ID_STOREPOINTS, ManageStorepointsDlg::OnEndLabelEdit)
    EVT_LIST_COL_CLICK(ID_STOREPOINTS, ManageStorepointsDlg::OnColumnHeaderLeftClick)
    EVT_BUTTON(ID_CREATE, ManageStorepointsDlg::OnCreateClick)
    EVT_BUTTON(ID_DELETE, ManageStorepointsDlg::OnDeleteClick)
    EVT_BUTTON(ID_RENAME, ManageStorepointsDlg::OnRenameClick)
    EVT_BUTTON(ID_MAKE_ACTIVE, ManageStorepointsDlg::OnMakeActiveClick)
    EVT_BUTTON(ID_IMPORT, ManageStorepointsDlg::OnImportClick)
    EVT_CHECKBOX(ID_TRACK_NEWEST, ManageStorepointsDlg::OnTrackNewestClick)
    EVT_BUTTON(wxID_OK, ManageStorepointsDlg::OnCloseClick)
wxEND_EVENT_TABLE()

ManageStorepointsDlg::ManageStorepointsDlg() = default;

ManageStorepointsDlg::ManageStorepointsDlg(ProjectView* view, wxWindow* parent, wxWindowID id,
                                           wxString const& caption, wxPoint const& pos, wxSize const& size,
                                           long style)
    : m_view(view)
{
    // m_view has to be set before this call, because Create already reads the project through it
    // to fill the list.
    Create(parent, id, caption, pos, size, style);
}

bool ManageStorepointsDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                  wxSize const& size, long style)
{
    // The controls come from the callback handed over here, and the lines below use them, so a
    // failed creation must return before m_list is touched.
    if (!createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                      "ManageStorepointsDlg"))
        return false;
    // The columns have to exist before the first fill, which writes text into columns 1 and 2.
    add_storepoint_columns(*m_list);
    populateStorepointList();
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    auto const layout = project != nullptr ? project->getActiveLayout() : nullptr;
    // SetValue sends no checkbox event, so showing the layout's setting does not run
    // OnTrackNewestClick and mark the layout modified.
    m_trackNewest->SetValue(layout && layout->getTrackNewest());
    syncButtons();
    return true;
}

void ManageStorepointsDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    // Single selection lets the handlers work on one storepoint at a time. wxLC_EDIT_LABELS is
    // needed for EditLabel in OnRenameClick, and it also lets the user start an edit in the list
    // itself.
    m_list = new wxListCtrl(this, ID_STOREPOINTS, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 123)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS);
    row->Add(m_list, 1, wxGROW | wxALL, 5);
    auto* const buttons = new wxBoxSizer(wxVERTICAL);
    m_create = new wxButton(this, ID_CREATE, _("Create"));
    buttons->Add(m_create, 0, wxGROW | wxALL, 5);
    m_delete = new wxButton(this, ID_DELETE, _("Delete"));
    buttons->Add(m_delete, 0, wxGROW | wxALL, 5);
    m_rename = new wxButton(this, ID_RENAME, _("Rename"));
    buttons->Add(m_rename, 0, wxGROW | wxALL, 5);
    buttons->AddSpacer(10);
    m_makeActive = new wxButton(this, ID_MAKE_ACTIVE, _("Make Active"));
    buttons->Add(m_makeActive, 0, wxGROW | wxALL, 5);
    buttons->AddSpacer(10);
    m_import = new wxButton(this, ID_IMPORT, _("Import"));
    buttons->Add(m_import, 0, wxGROW | wxALL, 5);
    buttons->AddStretchSpacer();
    row->Add(buttons, 0, wxGROW | wxALL, 0);
    top->Add(row, 1, wxGROW | wxALL, 5);
    m_trackNewest =
        new wxCheckBox(this, ID_TRACK_NEWEST, _("Always make the newest storepoint the active storepoint for this layout"));
    m_trackNewest->SetValue(false);
    top->Add(m_trackNewest, 0, wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const close = new wxStdDialogButtonSizer;
    close->AddButton(new wxButton(this, wxID_OK, _("&Close")));
    close->Realize();
    top->Add(close, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

// Finds the selected row's storepoint by comparing the row's address with the storepoints the
// project holds now. It gives null without a view or project, without a selection, or when no
// storepoint matches, so callers have to check the result.
std::shared_ptr<Storepoint> ManageStorepointsDlg::selectedStorepoint() const
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    return project != nullptr ? storepoint_of_row(*m_list, selected_row(*m_list), *project) : nullptr;
}

void ManageStorepointsDlg::populateStorepointList()
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (project == nullptr)
        m_list->DeleteAllItems();
    else
        fill_storepoint_list(*m_list, ordered_storepoints(project->storepoints(), m_order), *project,
                             m_view->activeStorepoint());
    // A refill leaves no row selected, so Delete, Rename and Make Active turn grey until the user
    // selects a row again.
    syncButtons();
}

void ManageStorepointsDlg::syncButtons()
{
    int const rows = m_list->GetItemCount();
    bool const selected = selected_row(*m_list) >= 0;
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    auto const layout = project != nullptr ? project->getActiveLayout() : nullptr;
    bool const tracking = layout && layout->getTrackNewest();
    // Two rows are needed, so the button cannot remove the last storepoint: with one row it stays
    // disabled even when that row is selected.
    m_delete->Enable(rows >= 2 && selected);
    m_rename->Enable(rows >= 1 && selected);
    // While the layout follows the newest storepoint, picking the active one by hand is switched
    // off.
    m_makeActive->Enable(rows >= 1 && selected && !tracking);
    m_create->Enable(true);
    m_import->Enable(true);
}

void ManageStorepointsDlg::notify(char const* reason) const
{
    if (ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr) {
        ProjectViewUpdateHints update(0x180C, reason);
        // A null sender means that no view is left out of the update. The hint is a local object,
        // so it is valid only during this call.
        document->UpdateAllViews(nullptr, &update);
    }
}

void ManageStorepointsDlg::OnSelected(wxListEvent&) { syncButtons(); }

void ManageStorepointsDlg::OnDeselected(wxListEvent&) { syncButtons(); }

void ManageStorepointsDlg::OnColumnHeaderLeftClick(wxListEvent& event)
{
    // The list opens with creation date ascending, so the first click on column 2 already turns it
    // to descending, while a click on column 0 starts with names ascending.
    m_order = clicked_storepoint_order(m_order, event.GetColumn());
    populateStorepointList();
}

void ManageStorepointsDlg::OnCreateClick(wxCommandEvent&)
{
    // The selected storepoint is preferred as the source; the layout's active one is used only
    // when nothing is selected.
    std::shared_ptr<Storepoint> source = selectedStorepoint();
    if (!source && m_view != nullptr && m_view->projectManager() != nullptr) {
        if (auto const layout = m_view->projectManager()->getActiveLayout())
            source = layout->getActiveStorepoint();
    }
    if (!source) {
        showMessageBox(_("The project has no storepoint to start from."), _("No Active Storepoint"), wxOK, this);
        return;
    }
    CreateStorepoint dialog(m_view, source, this, 10000, _("Create Storepoint"), wxDefaultPosition,
                            wxSize(267, 185), wxDEFAULT_DIALOG_STYLE);
    dialog.ShowModal();
    // The dialog's result is not checked, so the list is refilled after a cancelled dialog too.
    populateStorepointList();
}

void ManageStorepointsDlg::OnDeleteClick(wxCommandEvent&)
{
    // This shared pointer keeps the storepoint alive through the dialog and its removal from the
    // project, until the handler returns.
    std::shared_ptr<Storepoint> const storepoint = selectedStorepoint();
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (!storepoint || document == nullptr)
        return;
    DeleteStorepointDlg dialog(storepoint, this, 10000, _("Delete Storepoint"), wxDefaultPosition,
                               wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    // Nothing has been changed up to this point, so backing out of the dialog leaves the project
    // and its modified flag alone.
    if (dialog.ShowModal() != wxID_OK)
        return;
    document->PM()->removeStorepoint(storepoint);
    document->Modify(true);
    notify("deleting storepoint");
    populateStorepointList();
}

// Only opens the in-place editor on the selected row. The rename itself happens in OnEndLabelEdit,
// once the user ends the edit.
void ManageStorepointsDlg::OnRenameClick(wxCommandEvent&)
{
    long const row = selected_row(*m_list);
    if (row >= 0)
        m_list->EditLabel(row);
}

void ManageStorepointsDlg::OnEndLabelEdit(wxListEvent& event)
{
    std::shared_ptr<Storepoint> const storepoint = selectedStorepoint();
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    // A cancelled edit renames nothing.
    if (event.IsEditCancelled())
        return;
    if (event.GetLabel().empty() || !storepoint || document == nullptr) {
        // The veto makes the control keep the old text, so a row never shows an empty name or one
        // that no storepoint received.
        event.Veto();
        return;
    }
    storepoint->setName(event.GetLabel());
    document->Modify(true);
    notify("repairing empty storepoint label edit");
    // The list control writes the edited label into the row after this handler; the refill comes after it.
    event.Veto();
    // With the list sorted by name, a rename can move the row, so the new label alone would not be
    // enough.
    populateStorepointList();
}

void ManageStorepointsDlg::OnMakeActiveClick(wxCommandEvent&)
{
    std::shared_ptr<Storepoint> const storepoint = selectedStorepoint();
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    auto const layout = project != nullptr ? project->getActiveLayout() : nullptr;
    if (!storepoint || !layout)
        return;
    // An existing active storepoint is exchanged for the selected one, old first and new second.
    // setActiveStorepoint is called only for a layout that has none yet.
    if (layout->getActiveStorepoint())
        layout->swapOutComparison(layout->getActiveStorepoint(), storepoint);
    else
        layout->setActiveStorepoint(storepoint, false);
    // The active storepoint is a setting of the layout, so the layout's modified flag is set here.
    layout->setModified(true);
    // m_view needs no check of its own, because the layout above could only be found through it.
    // The visualizer is reset before notify, so views that redraw on the hint work with the new
    // start and a cleared cache.
    if (ScheduleVisualizer* const visualizer = m_view->visualizer()) {
        visualizer->setStartToProjectStart();
        visualizer->clearDevUnitCache();
    }
    notify("switching active storepoint");
    populateStorepointList();
}

void ManageStorepointsDlg::OnTrackNewestClick(wxCommandEvent&)
{
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    auto const layout = project != nullptr ? project->getActiveLayout() : nullptr;
    if (!layout)
        return;
    layout->setTrackNewest(m_trackNewest->GetValue());
    layout->setModified(true);
    notify("track newest changed");
    // The refill tints the row of the storepoint that is active after the change, and its button
    // update turns Make Active off while tracking is on.
    populateStorepointList();
    syncButtons();
}

void ManageStorepointsDlg::OnImportClick(wxCommandEvent&)
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (document == nullptr)
        return;
    wxFileDialog chooser(this, _("Choose a file"), wxEmptyString, wxEmptyString, _("Quorval files (*.qvx)|*.qvx"),
                         wxFD_OPEN);
    if (chooser.ShowModal() != wxID_OK)
        return;
    wxString const path = chooser.GetPath();
    // Holds the other file's project for the length of this handler. It is declared before the
    // picker, which gets a pointer to it, and is therefore destroyed after it.
    ProjectManager other;
    // The file is read into the separate project with the help of the open project's ID to UUID
    // table. A failed read is reported before anything is imported.
    if (!read_other_project_with_progress(this, other, path, document->PM()->generateIdtoUuidLookupTable())) {
        showMessageBox(unreadable_file_message(path), _("Import Storepoints"), wxOK | wxICON_ERROR, this);
        return;
    }
    ImportStorepointsDlg picker(&other, path, this, 10000, _("Import Storepoints"), wxDefaultPosition,
                                wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    if (picker.ShowModal() != wxID_OK)
        return;
    std::vector<std::shared_ptr<Storepoint>> const chosen = picker.importList();
    // An empty choice returns here, so the document is not marked modified when nothing is
    // imported.
    if (chosen.empty())
        return;
    import_storepoints(*document->PM(), chosen);
    document->Modify(true);
    notify("importing storepoint");
    populateStorepointList();
}

// Skipping passes the click on to wxDialog's own handling of wxID_OK, which ends the modal loop.
// Without it the Close button would do nothing.
void ManageStorepointsDlg::OnCloseClick(wxCommandEvent& event) { event.Skip(); }
