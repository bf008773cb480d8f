/*
 * Serves a virtual list from a row count and a text callback instead of stored items. setRows
 * installs both, and the list then calls the OnGetItem functions as it draws. Check states live in
 * one byte vector: clicks and the space key both end in Check, which writes the state and redraws
 * that row, and OnGetItemIsChecked reads it back. Without check boxes the vector stays empty, so
 * Check does nothing and no row counts as checked.
 */
#include "editing/virtuallist.h"

VirtualList::VirtualList(wxWindow* parent, wxWindowID id, wxSize const& size, long style, bool checkBoxes,
                         wxString const& name)
    : wxListCtrl(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_VIRTUAL | style, wxDefaultValidator,
                 name),
      m_checkBoxes(checkBoxes)
{
    if (m_checkBoxes) {
        EnableCheckBoxes(true);
        Bind(wxEVT_LIST_ITEM_CHECKED, &VirtualList::onChecked, this);
        Bind(wxEVT_LIST_ITEM_UNCHECKED, &VirtualList::onChecked, this);
        Bind(wxEVT_KEY_DOWN, &VirtualList::onKey, this);
    }
    Bind(wxEVT_SIZE, &VirtualList::onSize, this);
}

void VirtualList::setRows(std::size_t count, CellText text)
{
    // Count, text and checks are replaced before SetItemCount, since the list may ask for cells
    // from then on and must not meet the old callback.
    m_count = count;
    m_text = std::move(text);
    m_checked.assign(m_checkBoxes ? count : 0, 0);
    SetItemCount(static_cast<long>(count));
    Refresh();
}

void VirtualList::refreshRows()
{
    if (m_count == 0)
        return;
    long const top = GetTopItem();
    long const shown = GetCountPerPage();
    long const first = top < 0 ? 0 : top;
    // One row past the full page covers a row cut off at the bottom: top 10 with 20 per page
    // redraws rows 10 to 30, or up to the last row if that comes first.
    long const last = std::min<long>(static_cast<long>(m_count) - 1, first + std::max<long>(shown, 1));
    RefreshItems(first, last);
}

wxString VirtualList::GetTextValue(std::size_t row, int column) const
{
    // Calling an empty std::function would throw, so a list not yet filled answers with empty
    // text.
    return row < m_count && m_text ? m_text(row, column) : wxString();
}

void VirtualList::Check(std::size_t row, bool check)
{
    if (row >= m_checked.size())
        return;
    m_checked[row] = check ? 1 : 0;
    RefreshItem(static_cast<long>(row));
}

unsigned VirtualList::GetCheckedItems(wxArrayInt& rows) const
{
    rows.clear();
    for (std::size_t row = 0; row < m_checked.size(); ++row) {
        if (m_checked[row] != 0)
            rows.push_back(static_cast<int>(row));
    }
    return static_cast<unsigned>(rows.size());
}

wxString VirtualList::OnGetItemText(long item, long column) const
{
    return item >= 0 ? GetTextValue(static_cast<std::size_t>(item), static_cast<int>(column)) : wxString();
}

bool VirtualList::OnGetItemIsChecked(long item) const { return item >= 0 && IsChecked(static_cast<std::size_t>(item)); }

void VirtualList::onChecked(wxListEvent& event)
{
    // A click on a row's box: the list itself keeps no check of a virtual row.
    long const row = event.GetIndex();
    if (row >= 0)
        Check(static_cast<std::size_t>(row), event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
    event.Skip();
}

void VirtualList::onKey(wxKeyEvent& event)
{
    // Space ticks or clears the current row, as in a check-list box.
    long const row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (event.GetKeyCode() == WXK_SPACE && row >= 0 && static_cast<std::size_t>(row) < m_count) {
        Check(static_cast<std::size_t>(row), !IsChecked(static_cast<std::size_t>(row)));
        // Returning without Skip keeps the space from the list's own key handling.
        return;
    }
    event.Skip();
}

void VirtualList::onSize(wxSizeEvent& event)
{
    int const width = GetClientSize().x;
    if (m_fillWidth && width > 0 && GetColumnCount() == 1)
        SetColumnWidth(0, width);
    event.Skip();
}
