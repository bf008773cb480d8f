#pragma once
// The "Sort Schedule" dialog: the active layout's sort keys, edited on a copy. The keys are kept in the
// order they are applied (the last is the primary key) and shown the other way round, primary on top.
// Columns are offered and added by position, so two columns of one label stay apart.

#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "layout/layout.h"

class Column;
class FormatHost;
class wxButton;
class wxListBox;
class wxListEvent;
class wxListView;
class wxSearchCtrl;
class wxStaticBitmap;

// Whether two key lists sort alike: the same column objects in the same directions and order.
bool same_sort_keys(std::vector<SortColumn> const& a, std::vector<SortColumn> const& b);

class SortDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(SortDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_DIALOG = 10000,
        ID_ADD_DESCENDING = 10001,
        ID_SORT_LIST = 10002,
        ID_ADD_ASCENDING = 10003,
        ID_REMOVE = 10004,
        ID_MOVE_UP = 10005,
        ID_MOVE_DOWN = 10006,
        ID_AVAILABLE = 10010,
        ID_SEARCH = 10018
    };

    SortDialog() = default;
    SortDialog(FormatHost* view, wxWindow* parent, wxWindowID id = ID_DIALOG,
               wxString const& caption = _("Sort Schedule"), wxPoint const& pos = wxDefaultPosition,
               wxSize const& size = wxSize(267, 185), long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    void populateAvailableColumnsList();
    void refreshColumnList();
    void syncButtons();
    void addSortClick(bool ascending);

    // The working keys, in the order they are applied; the caller reads them after OK.
    std::vector<SortColumn> const& sortColumns() const { return m_sortColumns; }
    // Writes the keys into the layout when they differ from its own; marks layout and document modified and
    // updates the views once. Whether anything changed.
    bool applyToLayout();

    void OnSearchAvailableColumnsTextUpdated(wxCommandEvent& event);
    void OnSearchAvailableColumnsEnter(wxCommandEvent& event);
    void OnAvailableColumnsSelected(wxCommandEvent& event);
    void OnAvailableColumnsDoubleClicked(wxCommandEvent& event);
    void OnAddSortAscendingClick(wxCommandEvent& event);
    void OnAddSortDescendingClick(wxCommandEvent& event);
    void OnColumnsListSelected(wxListEvent& event);
    void OnColumnsListDeselected(wxListEvent& event);
    void OnRemoveClick(wxCommandEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);

    wxSearchCtrl* m_search = nullptr;
    wxListBox* m_available = nullptr;
    wxButton* m_addAscending = nullptr;
    wxStaticBitmap* m_direction = nullptr;
    wxButton* m_addDescending = nullptr;
    wxListView* m_sortList = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;

private:
    long selectedRow() const;
    void selectRow(long row);
    void swapShownRows(long row, long other);

    FormatHost* m_view = nullptr;
    // The sortable columns, fixed at creation; the list box shows those matching the search, whose
    // positions in this list are kept beside it.
    std::vector<std::shared_ptr<Column>> m_availableColumns;
    std::vector<std::size_t> m_shown;
    std::vector<SortColumn> m_sortColumns;
};

// Runs the dialog over the view's active layout and writes its keys on OK.
void show_sort_dialog(FormatHost* view, wxWindow* parent);
