#pragma once

// AdvancedColumnSizeGrid: a wxGrid that fits its columns to its width whenever it is resized. Give it one
// entry per column with SetColumnWidths(): more than 0 is a fixed width in pixels, 0 sizes the column to
// its content, a negative entry is a weight (its magnitude) in sharing the width left over; content-sized
// columns share it too, weighted by their content width. Columns without an entry are content-sized.
// SizeColumns() applies the entries at once; a resize applies them too. Created by class name as
// "AdvancedColumnSizeGrid".

#include <map>
#include <vector>

#include <wx/grid.h>

class AdvancedColumnSizeGrid : public wxGrid {
public:
    AdvancedColumnSizeGrid() = default;
    AdvancedColumnSizeGrid(wxWindow* parent, int id, wxPoint const& pos = wxDefaultPosition,
                           wxSize const& size = wxDefaultSize, long style = wxWANTS_CHARS,
                           wxString const& name = wxGridNameStr);
    ~AdvancedColumnSizeGrid() override;

    void SetColumnWidths(std::vector<int> const& widths);
    void SizeColumns();

    std::vector<int> const& columnWidths() const { return m_widths; }
    bool isAutoSized(int column) const;

private:
    void OnSize(wxSizeEvent& event);

    std::vector<int> m_widths;
    std::map<int, bool> m_autoSize;

    wxDECLARE_DYNAMIC_CLASS(AdvancedColumnSizeGrid);
    wxDECLARE_EVENT_TABLE();
};
