#pragma once

#include <cstddef>
#include <functional>

#include <wx/listctrl.h>

// A one-column list of text rows that asks for each row's text only when the row is drawn, so that a list of
// a hundred thousand tasks opens at once. Single selection, no header.
class VirtualRowList : public wxListCtrl {
public:
    using RowText = std::function<wxString(std::size_t row)>;

    VirtualRowList(wxWindow* parent, wxWindowID id, wxSize const& size);

    // Replaces the rows; `text` is kept and called for the rows shown.
    void setRows(std::size_t count, RowText text);
    std::size_t GetCount() const { return m_count; }
    wxString GetString(std::size_t row) const;

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    void onSize(wxSizeEvent& event);

    std::size_t m_count = 0;
    RowText m_text;
};
