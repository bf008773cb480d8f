#pragma once

// The project's resource library: every resource of the active storepoint with its type, maximum, billing,
// rate and cost per use, added, edited and deleted on working copies. OK submits all the changes as one
// undoable command; Cancel drops them.

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <wx/dialog.h>
#include <wx/bitmap.h>
#include <wx/icon.h>

#include "resources/addeditresourcedialog.h"

class ProjectView;
class ResourceLibrary;
class wxBoxSizer;
class wxButton;
class wxImageList;
class wxListEvent;
class wxListView;

class ResourceLibraryDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ResourceLibraryDialog);
    wxDECLARE_EVENT_TABLE();

public:
    using ResourcePtr = std::shared_ptr<Resource>;

    enum { ID_RESOURCES = 10001, ID_ADD = 10003, ID_DELETE = 10004, ID_EDIT = 10005, ID_ADD_EDIT = 10006 };

    ResourceLibraryDialog();
    ResourceLibraryDialog(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                          wxString const& caption = _("Resource Library"), wxPoint const& pos = wxDefaultPosition,
                          wxSize const& size = wxSize(267, 185),
                          long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~ResourceLibraryDialog() override;

    bool Create(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                wxSize const& size, long style);
    void Init();
    void CreateControls();

    void populateResources();
    ResourceNameMap buildCurrentResourcesList() const;

    static bool resource_name_less(ResourcePtr const& a, ResourcePtr const& b);
    static bool resource_type_less(ResourcePtr const& a, ResourcePtr const& b);
    static bool resource_maximum_less(ResourcePtr const& a, ResourcePtr const& b);
    static bool resource_monetarybillingmethod_less(ResourcePtr const& a, ResourcePtr const& b);
    static bool resource_monetaryrate_less(ResourcePtr const& a, ResourcePtr const& b);
    static bool resource_monetarycostperuse_less(ResourcePtr const& a, ResourcePtr const& b);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    wxListView* list() const { return m_list; }
    wxButton* addButton() const { return m_add; }
    wxButton* deleteButton() const { return m_delete; }
    wxButton* editButton() const { return m_edit; }
    wxButton* okButton() const { return m_ok; }
    // The resource a row shows.
    ResourcePtr rowResource(long row) const;
    std::unordered_set<ResourcePtr> const& added() const { return m_added; }
    std::unordered_set<ResourcePtr> const& deleted() const { return m_deleted; }
    std::unordered_map<ResourcePtr, ResourcePtr> const& edited() const { return m_edited; }

    // The handlers, public so that tests drive the dialog as the user does.
    void OnLstResourcesSelected(wxListEvent& event);
    void OnLstResourcesDeselected(wxListEvent& event);
    void OnLstResourcesDeleteAllItems(wxListEvent& event);
    void OnResourcesColumnLeftClick(wxListEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnEditClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

private:
    ResourceLibrary* library() const;
    void updateSelectionButtons();
    void updateOk();
    // The library resource behind a shown one: the key of its pending edit, else itself.
    ResourcePtr underlying(ResourcePtr const& shown) const;

    wxBoxSizer* m_row;
    wxListView* m_list;
    wxButton* m_add;
    wxButton* m_delete;
    wxButton* m_edit;
    wxButton* m_ok;
    int m_sortColumn;
    std::unordered_set<ResourcePtr> m_added;
    std::unordered_set<ResourcePtr> m_deleted;
    std::unordered_map<ResourcePtr, ResourcePtr> m_edited;
    ProjectView* m_view;
    wxImageList* m_images;
};
