/*
 * Declares a dialog that works on two pieces of state held by value, a vector of library filters
 * and a stack of applied ones, each shown in its own list control. User actions arrive through the
 * static event table at the handlers, and the private helpers cover names, rows, buttons and the
 * write-back. Because both pieces are members and not references into the project, an edit stays
 * inside the dialog until it is written back.
 */
#pragma once

// Tools > Filters: the project's filter library and the active layout's applied-filter stack, edited on
// private copies that Apply and OK write back.

#include <vector>

#include <wx/dialog.h>

#include "controls/fieldlistctrl.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"

// Pointers to these types are all the class needs, so naming them is enough. FieldListCtrl is
// included in full because its nested Row type is used below, and the two filter types because
// members hold them by value.
class ProjectView;
class wxButton;
class wxListBox;
class wxRadioButton;
class wxStaticBitmap;

class Filters : public wxDialog {
    wxDECLARE_EVENT_TABLE();

public:
    // The values must differ within this dialog, since the event table tells controls apart by
    // them. Other dialogs number their controls from 10001 too, so an ID means nothing outside its
    // own dialog.
    enum {
        ID_AVAILABLE = 10001,
        ID_AVAIL_NEW = 10002,
        ID_AVAIL_DELETE = 10003,
        ID_AVAIL_EDIT = 10004,
        ID_IMPORT = 10005,
        ID_ARROW = 10006,
        ID_ADD_ACTIVE = 10007,
        ID_ACTIVE = 10008,
        ID_ACTIVE_DELETE = 10009,
        ID_CLEAR = 10010,
        ID_MOVE_UP = 10011,
        ID_MOVE_DOWN = 10012,
        ID_SHOW = 10013,
        ID_HIDE = 10014,
        ID_HIGHLIGHT = 10015,
        ID_SELECT = 10016,
        ID_SAMPLE = 10017,
        ID_ACTION = 10018
    };

    Filters(ProjectView* view, wxWindow* parent, wxWindowID id = wxID_ANY, wxString const& caption = _("Filters"),
            wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    void OnAvailListSelected(wxCommandEvent& event);
    void OnAvailListDoubleClicked(wxCommandEvent& event);
    void OnFilterAvailNewClick(wxCommandEvent& event);
    void OnFilterAvailDeleteClick(wxCommandEvent& event);
    void OnFilterAvailEditClick(wxCommandEvent& event);
    void OnFilterImportClick(wxCommandEvent& event);
    void OnFilterAddActiveClick(wxCommandEvent& event);
    void OnFilterActiveDeleteClick(wxCommandEvent& event);
    void OnFilterActiveClearClick(wxCommandEvent& event);
    void OnFilterActiveMoveupClick(wxCommandEvent& event);
    void OnFilterActiveMovedownClick(wxCommandEvent& event);
    void OnFiltersShowSelected(wxCommandEvent& event);
    void OnFiltersHideSelected(wxCommandEvent& event);
    void OnFiltersHighlightSelected(wxCommandEvent& event);
    void OnFiltersSelectSelected(wxCommandEvent& event);
    void OnChoiceSampleSelect(wxCommandEvent& event);
    void OnChoiceSettingsSelect(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnApplyClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // The working copies.
    std::vector<ActivityFilter> const& library() const { return m_library; }
    // A reference into the dialog: it shows edits not yet written back and must not be kept after
    // the dialog is destroyed.
    AppliedFilters const& stack() const { return m_stack; }
    wxListBox* availableList() const { return m_available; }
    FieldListCtrl* activeList() const { return m_active; }

private:
    void CreateControls();
    void setData();
    void syncAvailableFilters();
    bool nameIsUnique(wxString const& name) const;
    wxString uniqueName(wxString const& name) const;

    void enableLibraryButtons(bool enable);
    void enableActiveButtons(bool enable);
    // A row for the option at the end of the active list; the top row gets no choices.
    FieldListCtrl::Row* appendRow(FilterOption const& option);
    // The top row carries no choices, so a row that becomes the top one has to lose them and a row
    // that leaves the top has to get them.
    void giveChoices(FieldListCtrl::Row* row, FilterOption const& option);
    void takeChoices(FieldListCtrl::Row* row);
    // The first option, from the top, whose filter bears the name; -1 when none does.
    int firstAppliedNamed(wxString const& name) const;
    void removeApplied(int index);
    void writeBack(wxString const& description);
    int rowOfChoice(wxCommandEvent const& event) const;

    // Has no default value, unlike the control pointers below, so the constructor must set it.
    ProjectView* m_view;
    std::vector<ActivityFilter> m_library;
    AppliedFilters m_stack;

    // The control pointers start null. The controls themselves are wx child windows, which their
    // parent destroys, so nothing here may delete them.
    wxListBox* m_available = nullptr;
    wxButton* m_availDelete = nullptr;
    wxButton* m_availEdit = nullptr;
    wxButton* m_addActive = nullptr;
    wxStaticBitmap* m_arrow = nullptr;
    FieldListCtrl* m_active = nullptr;
    wxButton* m_activeDelete = nullptr;
    wxButton* m_clear = nullptr;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;
    wxRadioButton* m_show = nullptr;
    wxRadioButton* m_hide = nullptr;
    wxRadioButton* m_highlight = nullptr;
    wxRadioButton* m_select = nullptr;
};
