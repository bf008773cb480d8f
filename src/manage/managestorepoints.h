/*
 * Declares a dialog that keeps little state of its own: the view it works for, the sort order and
 * pointers to its controls. Project data is looked up through the view when needed, and the
 * selection lives in the list control alone. The view has to outlive the dialog.
 */
#pragma once

// Looks after the open project's storepoints: lists them, creates, deletes, renames and imports them, makes
// one the active layout's active storepoint and switches the layout's following of the newest one. Every
// action acts on the project at once, without undo.

#include <memory>

#include <wx/dialog.h>

#include "manage/storepointlist.h"

class ProjectView;
class Storepoint;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;

class ManageStorepointsDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ManageStorepointsDlg);
    wxDECLARE_EVENT_TABLE();

public:
    // The event table and CreateControls both use these values, so a control created with another
    // ID would lose its handler. The Close button uses wxID_OK instead.
    enum {
        ID_STOREPOINTS = 10001,
        ID_CREATE = 10002,
        ID_DELETE = 10003,
        ID_RENAME = 10004,
        ID_MAKE_ACTIVE = 10005,
        ID_IMPORT = 10006,
        ID_TRACK_NEWEST = 10007,
    };

    // Needed by wxWidgets' dynamic class creation. It builds no window and leaves the view null,
    // so Create has to run before the list or buttons are used.
    ManageStorepointsDlg();
    ManageStorepointsDlg(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                         wxString const& caption = _("Manage Storepoints"), wxPoint const& pos = wxDefaultPosition,
                         wxSize const& size = wxSize(267, 185),
                         long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void OnSelected(wxListEvent& event);
    void OnDeselected(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnColumnHeaderLeftClick(wxListEvent& event);
    void OnCreateClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnRenameClick(wxCommandEvent& event);
    void OnMakeActiveClick(wxCommandEvent& event);
    void OnImportClick(wxCommandEvent& event);
    void OnTrackNewestClick(wxCommandEvent& event);
    void OnCloseClick(wxCommandEvent& event);

    std::shared_ptr<Storepoint> selectedStorepoint() const;
    void populateStorepointList();
    // Has to run after each change to the rows, the selection or the layout's tracking, since the
    // enabled states depend on all three.
    void syncButtons();

    wxListCtrl* list() const { return m_list; }
    wxCheckBox* trackNewest() const { return m_trackNewest; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    void notify(char const* reason) const;

    // Not owned, and null after default construction.
    ProjectView* m_view = nullptr;
    StorepointOrder m_order = initial_storepoint_order();
    // The controls are children of the dialog, and wxWidgets deletes them with it.
    wxListCtrl* m_list = nullptr;
    wxButton* m_create = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_rename = nullptr;
    wxButton* m_makeActive = nullptr;
    wxButton* m_import = nullptr;
    wxCheckBox* m_trackNewest = nullptr;
};
