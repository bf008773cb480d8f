/*
 * Edits a copy of the active layout's sort keys in a modal dialog and writes it back only after
 * OK. The search text narrows the sortable columns, adding one appends a key to the working copy,
 * and the lower list is rebuilt from that copy after each change. That list runs in reverse, so
 * handlers convert a row to a key index with n - 1 - row. The button states are derived again from
 * the two selections after every edit or selection change, which makes the controls follow the
 * data and never the reverse.
 */
#include "format/sortdialog.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "commands/commandcontext.h"
#include "format/formatcolumns.h"
#include "format/formathost.h"

wxIMPLEMENT_DYNAMIC_CLASS(SortDialog, wxDialog);

wxBEGIN_EVENT_TABLE(SortDialog, wxDialog)
    EVT_TEXT(ID_SEARCH, SortDialog::OnSearchAvailableColumnsTextUpdated)
    EVT_TEXT_ENTER(ID_SEARCH, SortDialog::OnSearchAvailableColumnsEnter)
    EVT_LISTBOX(ID_AVAILABLE, SortDialog::OnAvailableColumnsSelected)
    EVT_LISTBOX_DCLICK(ID_AVAILABLE, SortDialog::OnAvailableColumnsDoubleClicked)
    EVT_BUTTON(ID_ADD_ASCENDING, SortDialog::OnAddSortAscendingClick)
    EVT_BUTTON(ID_ADD_DESCENDING, SortDialog::OnAddSortDescendingClick)
    EVT_LIST_ITEM_SELECTED(ID_SORT_LIST, SortDialog::OnColumnsListSelected)
    EVT_LIST_ITEM_DESELECTED(ID_SORT_LIST, SortDialog::OnColumnsListDeselected)
    EVT_BUTTON(ID_REMOVE, SortDialog::OnRemoveClick)
    EVT_BUTTON(ID_MOVE_UP, SortDialog::OnMoveUpClick)
    EVT_BUTTON(ID_MOVE_DOWN, SortDialog::OnMoveDownClick)
wxEND_EVENT_TABLE()

bool same_sort_keys(std::vector<SortColumn> const& a, std::vector<SortColumn> const& b)
{
    // The form of std::equal with both end iterators returns false for lists of different length,
    // so neither list is read past its end. Columns are compared as pointers: two distinct column
    // objects with the same label count as different.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](SortColumn const& x, SortColumn const& y) {
        return x.column == y.column && x.ascending == y.ascending;
    });
}

SortDialog::SortDialog(FormatHost* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                       wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    Create(parent, id, caption, pos, size, style);
}

// Builds the dialog in a fixed order: the window must exist before its child controls, and the
// controls before the lists are filled. The keys and columns are loaded before the two lists are
// drawn from them. Without a view or an active layout both lists stay empty and the dialog still
// opens.
bool SortDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                        wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    m_sortList->InsertColumn(0, _("Data"));
    m_sortList->InsertColumn(1, _("Label"));
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (layout) {
        // Only columns flagged Sortable are offered. This list is not changed afterwards, which
        // keeps the positions stored in m_shown meaningful while the dialog is open.
        for (auto const& column : layout->columns()->availableColumns(true))
            if (column->flags & Column::Sortable)
                m_availableColumns.push_back(column);
        m_sortColumns = layout->sortColumns;
    }
    populateAvailableColumnsList();
    refreshColumnList();
    syncButtons();
    return true;
}

void SortDialog::CreateControls()
{
    // Converts horizontal dialog units to pixels, so the spacing follows the size of the dialog's
    // font.
    auto border = [this](int units) { return ConvertDialogToPixels(wxSize(units, 0)).x; };
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    top->Add(inner, 1, wxEXPAND | wxALL, border(2));

    auto* search = new wxBoxSizer(wxVERTICAL);
    inner->Add(search, 0, wxEXPAND | wxALL, border(3));
    // Without wxTE_PROCESS_ENTER the Enter key would not arrive as the text-enter event that adds
    // the first match; the dialog could take it for its default button instead.
    m_search = new wxSearchCtrl(this, ID_SEARCH, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_PROCESS_ENTER);
    search->Add(m_search, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border(3));
    m_available = new wxListBox(this, ID_AVAILABLE, wxDefaultPosition,
                                wxSize(-1, ConvertDialogToPixels(wxSize(0, 62)).y), 0, nullptr, wxLB_SINGLE);
    search->Add(m_available, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border(3));

    auto* add = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(add, 0, wxALIGN_CENTER_HORIZONTAL);
    m_addAscending = new wxButton(this, ID_ADD_ASCENDING, _("Add Ascending Sort"));
    add->Add(m_addAscending, 0, wxALIGN_CENTER_VERTICAL | wxALL, border(1));
    m_direction = new wxStaticBitmap(this, wxID_STATIC, wxArtProvider::GetBitmap(wxART_GO_DOWN, wxART_BUTTON));
    add->Add(m_direction, 0, wxALIGN_CENTER_VERTICAL | wxALL, border(3));
    m_addDescending = new wxButton(this, ID_ADD_DESCENDING, _("Add Descending Sort"));
    add->Add(m_addDescending, 0, wxALIGN_CENTER_VERTICAL | wxALL, border(1));

    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Sorting by"));
    inner->Add(group, 1, wxEXPAND | wxALL, border(3));
    m_sortList = new wxListView(group->GetStaticBox(), ID_SORT_LIST, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(200, 92)), wxLC_REPORT | wxLC_SINGLE_SEL);
    group->Add(m_sortList, 1, wxEXPAND | wxALL, border(3));
    auto* side = new wxBoxSizer(wxVERTICAL);
    group->Add(side, 0, wxEXPAND);
    m_remove = new wxButton(group->GetStaticBox(), ID_REMOVE, _("Remove"));
    side->Add(m_remove, 0, wxEXPAND | wxALL, border(1));
    side->Add(4, 14, 1, wxALL, border(2));
    m_moveUp = new wxButton(group->GetStaticBox(), ID_MOVE_UP, _("Move Up"));
    side->Add(m_moveUp, 0, wxEXPAND | wxALL, border(1));
    m_moveDown = new wxButton(group->GetStaticBox(), ID_MOVE_DOWN, _("Move Down"));
    side->Add(m_moveDown, 0, wxEXPAND | wxALL, border(1));

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border(3));
}

// Rebuilds the list box from the search text and records for each shown entry its position in
// m_availableColumns. With four columns of which the filter keeps the second and fourth, m_shown
// becomes {1, 3}, so picking the second entry leads to column 3. The scan only moves forward, so
// it relies on filter_columns keeping the order of its input.
void SortDialog::populateAvailableColumnsList()
{
    std::vector<std::shared_ptr<Column>> const kept = filter_columns(m_availableColumns, m_search->GetValue());
    m_shown.clear();
    m_available->Clear();
    std::size_t at = 0;
    for (auto const& column : kept) {
        while (at < m_availableColumns.size() && m_availableColumns[at] != column)
            ++at;
        m_shown.push_back(at);
        m_available->Append(wxString::FromUTF8(column->defaultLabel()));
    }
    // An empty list has no item 0 to scroll to, hence the check.
    if (!m_shown.empty())
        m_available->SetFirstItem(0);
}

// Redraws all rows from m_sortColumns, last key first. With three keys, row 0 shows index 2, the
// primary key, and row 2 shows index 0. Deleting the rows also drops the selection, so a caller
// that wants a row selected must call selectRow afterwards. A key without a column gets an empty
// label.
void SortDialog::refreshColumnList()
{
    m_sortList->DeleteAllItems();
    long const n = static_cast<long>(m_sortColumns.size());
    for (long row = 0; row < n; ++row) {
        SortColumn const& key = m_sortColumns[n - 1 - row];
        m_sortList->InsertItem(row, key.column ? wxString::FromUTF8(key.column->defaultLabel()) : wxString());
        m_sortList->SetItem(row, 1, key.ascending ? _("Ascending") : _("Descending"));
    }
    // The widths are fitted only when there are rows to fit them to.
    if (n > 0) {
        m_sortList->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
        m_sortList->SetColumnWidth(1, wxLIST_AUTOSIZE);
    }
    syncButtons();
}

long SortDialog::selectedRow() const
{
    return m_sortList->GetFirstSelected();
}

// Selects and focuses a row if it exists. Any other number, such as -1, leaves the selection
// alone, but the buttons are brought up to date either way.
void SortDialog::selectRow(long row)
{
    if (row >= 0 && row < m_sortList->GetItemCount()) {
        m_sortList->Select(row);
        m_sortList->Focus(row);
    }
    syncButtons();
}

// Derives every button state from the two lists, so it must run after anything that changes rows
// or selection. With three rows and row 2 selected, Move Up is on and Move Down is off, because 2
// < 2 fails. Remove needs a second row, matching the check in OnRemoveClick.
void SortDialog::syncButtons()
{
    bool const column = m_available->GetSelection() != wxNOT_FOUND;
    m_addAscending->Enable(column);
    m_direction->Enable(column);
    m_addDescending->Enable(column);
    long const row = selectedRow();
    long const count = m_sortList->GetItemCount();
    m_remove->Enable(row >= 0 && count > 1);
    m_moveUp->Enable(row > 0);
    m_moveDown->Enable(row >= 0 && row < count - 1);
}

// Appends the selected column as the last key, which makes it the new primary key and puts it in
// the top row. The selection is a list box position and has to pass through m_shown to reach the
// column.
void SortDialog::addSortClick(bool ascending)
{
    int const at = m_available->GetSelection();
    if (at == wxNOT_FOUND || at >= static_cast<int>(m_shown.size()))
        return;
    m_sortColumns.push_back(SortColumn{m_availableColumns[m_shown[at]], ascending});
    refreshColumnList();
}

void SortDialog::OnSearchAvailableColumnsTextUpdated(wxCommandEvent&)
{
    populateAvailableColumnsList();
    // Selecting the first match lets the user type and press Enter to add it. Setting a selection
    // from code sends no selection event, so the buttons are synchronised by hand below.
    if (m_available->GetCount() > 0)
        m_available->SetSelection(0);
    syncButtons();
}

void SortDialog::OnSearchAvailableColumnsEnter(wxCommandEvent&)
{
    addSortClick(true);
}

void SortDialog::OnAvailableColumnsSelected(wxCommandEvent&)
{
    syncButtons();
}

void SortDialog::OnAvailableColumnsDoubleClicked(wxCommandEvent&)
{
    addSortClick(true);
}

void SortDialog::OnAddSortAscendingClick(wxCommandEvent&)
{
    addSortClick(true);
}

void SortDialog::OnAddSortDescendingClick(wxCommandEvent&)
{
    addSortClick(false);
}

void SortDialog::OnColumnsListSelected(wxListEvent&)
{
    syncButtons();
}

void SortDialog::OnColumnsListDeselected(wxListEvent&)
{
    syncButtons();
}

void SortDialog::OnRemoveClick(wxCommandEvent&)
{
    long const row = selectedRow();
    long const n = static_cast<long>(m_sortColumns.size());
    // The last key stays: a layout always sorts by something.
    if (row < 0 || row >= n || n <= 1)
        return;
    // Row 0 of three rows erases index 2, the primary key; row 2 erases index 0.
    m_sortColumns.erase(m_sortColumns.begin() + (n - 1 - row));
    refreshColumnList();
    // n is still the count before the removal, so n - 2 is the new last row. Removing row 2 of
    // three selects row 1, while removing row 0 keeps row 0 selected, now showing the next key.
    selectRow(std::min(row, n - 2));
}

// Exchanges the keys behind two rows and selects the row the moved key went to, so repeated clicks
// keep moving the same key. With three keys, rows 1 and 0 are indexes 1 and 2. Both rows must
// exist; the two callers check that.
void SortDialog::swapShownRows(long row, long other)
{
    long const n = static_cast<long>(m_sortColumns.size());
    std::swap(m_sortColumns[n - 1 - row], m_sortColumns[n - 1 - other]);
    refreshColumnList();
    selectRow(other);
}

void SortDialog::OnMoveUpClick(wxCommandEvent&)
{
    long const row = selectedRow();
    if (row > 0 && row < static_cast<long>(m_sortColumns.size()))
        swapShownRows(row, row - 1);
}

void SortDialog::OnMoveDownClick(wxCommandEvent&)
{
    long const row = selectedRow();
    if (row >= 0 && row + 1 < static_cast<long>(m_sortColumns.size()))
        swapShownRows(row, row + 1);
}

// Fetches the active layout again instead of keeping the one read at creation. A missing view
// gives a null layout and returns here, before m_view is used below.
bool SortDialog::applyToLayout()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout || same_sort_keys(layout->sortColumns, m_sortColumns))
        return false;
    // Reached only when the keys really differ, so pressing OK without a change neither marks the
    // document modified nor redraws the views.
    layout->sortColumns = m_sortColumns;
    layout->setModified(true);
    CommandContext* context = m_view->formatContext();
    context->modify(true);
    context->updateAllViews(0x180C, "schedule > sort");
    return true;
}

// The dialog lives on the stack and applies its keys before it is destroyed; any result other than
// OK discards the working copy.
void show_sort_dialog(FormatHost* view, wxWindow* parent)
{
    SortDialog dialog(view, parent);
    if (dialog.ShowModal() == wxID_OK)
        dialog.applyToLayout();
}
