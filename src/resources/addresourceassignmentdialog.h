/*
 * Lets the user settle the details of one new assignment and hands them back through accessors,
 * not as a finished object. AssignResources runs it modally and, after wxID_OK, reads resource(),
 * fixedType(), allocation() and accrueAt() to build the ResourceAssignment itself, so the dialog
 * object has to outlive ShowModal. The tests for a null resource, a refused figure and a duplicate
 * are made by that caller.
 */
#pragma once

// The dialog behind the assignment pane's Add...: every resource of the library to pick from, and the new
// assignment's fixed figure (total or daily), allocation and accrual. It changes nothing itself.

#include <memory>

#include <wx/dialog.h>
#include <wx/bitmap.h>
#include <wx/icon.h>

#include "model/resources.h"

class ProjectView;
class wxButton;
class wxImageList;
class wxListEvent;
class wxListView;
class wxPanel;
class wxRadioButton;
class wxTextCtrl;

class AddResourceAssignmentDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(AddResourceAssignmentDialog);
    wxDECLARE_EVENT_TABLE();

public:
    // The values count from 0, as wxListView numbers its columns.
    enum Column { Name = 0, Type = 1, Maximum = 2 };
    enum {
        ID_RESOURCES = 10003,
        ID_TOTAL = 10004,
        ID_DAILY = 10006,
        ID_ALLOCATION = 10008,
        ID_PRORATED = 10011,
        ID_START = 10012,
        ID_END = 10013,
        ID_ATTRIBUTES = 10014,
    };

    // wxDECLARE_DYNAMIC_CLASS needs a constructor without arguments to create the object by class
    // name; Create then supplies the view and the window.
    AddResourceAssignmentDialog();
    AddResourceAssignmentDialog(ProjectView* view, wxWindow* parent, wxWindowID id = 10002,
                                wxString const& caption = _("Add Resource Assignment"),
                                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~AddResourceAssignmentDialog() override;

    bool Create(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                wxSize const& size, long style);
    void Init();
    void CreateControls();

    // May be null: the caller tests it even after OK and adds nothing then.
    std::shared_ptr<Resource> resource() const;
    // Handed out as held, with no range check; the caller runs isAllocation on it before keeping
    // the assignment.
    double allocation() const { return m_allocation; }
    // Decides how allocation() is read: 40 with Total is 40 over the whole activity, with Base it
    // is 40 a day.
    ResourceAssignment::FixedType fixedType() const;
    ResourceAssignment::AccrueAt accrueAt() const;

    void populateAvailableResources(Column column);
    wxString focusedAllocationString() const;
    wxString unfocusedAllocationString() const;

    static bool resource_name_less(std::shared_ptr<Resource> const& a, std::shared_ptr<Resource> const& b);
    static bool resource_type_less(std::shared_ptr<Resource> const& a, std::shared_ptr<Resource> const& b);
    static bool resource_available_less(std::shared_ptr<Resource> const& a, std::shared_ptr<Resource> const& b);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    wxListView* list() const { return m_list; }
    wxPanel* attributes() const { return m_attributes; }
    wxRadioButton* totalButton() const { return m_total; }
    wxRadioButton* dailyButton() const { return m_daily; }
    wxTextCtrl* allocationField() const { return m_allocationText; }
    wxRadioButton* proratedButton() const { return m_prorated; }
    wxRadioButton* startButton() const { return m_start; }
    wxRadioButton* endButton() const { return m_end; }
    wxButton* okButton() const { return m_ok; }

    void OnAvailableResourcesSelected(wxListEvent& event);
    void OnAvailableResourcesDeselected(wxListEvent& event);
    void OnAvailableResourcesColumnLeftClick(wxListEvent& event);
    void OnAllocationTextUpdated(wxCommandEvent& event);
    void OnAllocationTextSetFocus(wxFocusEvent& event);
    void OnAllocationTextKillFocus(wxFocusEvent& event);

private:
    void selectionChanged();

    // The parent window deletes its child controls, so these pointers give access and must not be
    // deleted here.
    wxListView* m_list;
    wxPanel* m_attributes;
    wxRadioButton* m_total;
    wxRadioButton* m_daily;
    wxTextCtrl* m_allocationText;
    wxRadioButton* m_prorated;
    wxRadioButton* m_start;
    wxRadioButton* m_end;
    wxButton* m_ok;
    ProjectView* m_view;
    wxImageList* m_images;
    // Kept as a number beside the text control, so allocation() parses no text.
    double m_allocation;
};
