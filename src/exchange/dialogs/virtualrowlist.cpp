/*
 * Serves list rows on demand: setRows stores a count and a text function, and the virtual list
 * control calls back through OnGetItemText for the rows it draws.
 */
#include "exchange/dialogs/virtualrowlist.h"

VirtualRowList::VirtualRowList(wxWindow* parent, wxWindowID id, wxSize const& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_THEME)
{
    AppendColumn(wxString(), wxLIST_FORMAT_LEFT, size.x > 0 ? size.x : 200);
    Bind(wxEVT_SIZE, &VirtualRowList::onSize, this);
}

void VirtualRowList::setRows(std::size_t count, RowText text)
{
    m_count = count;
    // Stored before SetItemCount, so that a row asked for from then on gets the new text.
    m_text = std::move(text);
    SetItemCount(static_cast<long>(count));
    Refresh();
}

wxString VirtualRowList::GetString(std::size_t row) const
{
    // Rows past the end, or a list with no function yet, read as empty text.
    return row < m_count && m_text ? m_text(row) : wxString();
}

wxString VirtualRowList::OnGetItemText(long item, long) const
{
    return item >= 0 ? GetString(static_cast<std::size_t>(item)) : wxString();
}

void VirtualRowList::onSize(wxSizeEvent& event)
{
    // The one column fills the list's width.
    int const width = GetClientSize().x;
    if (width > 0)
        SetColumnWidth(0, width);
    event.Skip();
}
