#pragma once

// Lists the open project's layouts and creates, deletes, renames, activates and imports them. Every action
// acts on the project at once, without undo; the view is brought in line after each change of what it may
// show.

#include <memory>

#include <wx/dialog.h>

class LayoutData;
class ProjectView;
class wxButton;
class wxListCtrl;
class wxListEvent;

class LayoutManager : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(LayoutManager);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_LAYOUTS = 10001,
        ID_MAKE_ACTIVE = 10002,
        ID_IMPORT = 10003,
        ID_CREATE = 10004,
        ID_DELETE = 10005,
        ID_RENAME = 10006,
    };

    LayoutManager();
    LayoutManager(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                  wxString const& caption = _("Manage Layouts"), wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxSize(267, 185),
                  long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    void populateLayouts();
    void syncButtons();
    std::shared_ptr<LayoutData> selectedLayout() const;
    void syncViewAfterLayoutSwitch();

    void OnSelected(wxListEvent& event);
    void OnDeselected(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnCreateClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnRenameClick(wxCommandEvent& event);
    void OnMakeActiveClick(wxCommandEvent& event);
    void OnImportClick(wxCommandEvent& event);

    wxListCtrl* list() const { return m_list; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    // What the project file keeps changed: the document asks to be saved.
    void markModified() const;

    ProjectView* m_view = nullptr;
    wxListCtrl* m_list = nullptr;
    wxButton* m_create = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_rename = nullptr;
    wxButton* m_makeActive = nullptr;
    wxButton* m_import = nullptr;
};
