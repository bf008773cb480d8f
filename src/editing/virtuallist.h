#pragma once

// A report list that asks for a cell's text only when its row is drawn, so that a list of a hundred thousand
// activities opens at once and a change of every row costs one redraw of the rows shown. With check boxes it
// keeps one check per row itself.

#include <cstddef>
#include <functional>
#include <vector>

#include <wx/dynarray.h>
#include <wx/listctrl.h>

class VirtualList : public wxListCtrl {
public:
    using CellText = std::function<wxString(std::size_t row, int column)>;

    // `style` adds to a virtual report list (wxLC_NO_HEADER, wxLC_SINGLE_SEL ...).
    VirtualList(wxWindow* parent, wxWindowID id, wxSize const& size, long style, bool checkBoxes,
                wxString const& name = wxListCtrlNameStr);

    // Replaces the rows, unchecked; `text` is kept and called for the rows shown.
    void setRows(std::size_t count, CellText text);
    // Redraws the rows shown, after what `text` answers has changed.
    void refreshRows();
    // The only column follows the list's width.
    void fillWidthWithColumn() { m_fillWidth = true; }

    std::size_t GetCount() const { return m_count; }
    wxString GetString(std::size_t row) const { return GetTextValue(row, 0); }
    wxString GetTextValue(std::size_t row, int column) const;

    void Check(std::size_t row, bool check = true);
    bool IsChecked(std::size_t row) const { return row < m_checked.size() && m_checked[row] != 0; }
    unsigned GetCheckedItems(wxArrayInt& rows) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    bool OnGetItemIsChecked(long item) const override;

private:
    void onChecked(wxListEvent& event);
    void onKey(wxKeyEvent& event);
    void onSize(wxSizeEvent& event);

    std::size_t m_count = 0;
    CellText m_text;
    std::vector<char> m_checked;
    bool m_checkBoxes = false;
    bool m_fillWidth = false;
};
