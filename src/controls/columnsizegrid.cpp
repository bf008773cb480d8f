/*
 * Shares a grid's width among its columns in two passes. The first sets the fixed columns,
 * measures the content-sized ones and adds up the weights; the second divides the remaining width
 * by weight. m_widths holds the entries and changes during sizing, while m_autoSize remembers
 * which columns are content-sized.
 */
#include "controls/columnsizegrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

wxIMPLEMENT_DYNAMIC_CLASS(AdvancedColumnSizeGrid, wxGrid);

wxBEGIN_EVENT_TABLE(AdvancedColumnSizeGrid, wxGrid) EVT_SIZE(AdvancedColumnSizeGrid::OnSize)
    wxEND_EVENT_TABLE()

        AdvancedColumnSizeGrid::AdvancedColumnSizeGrid(wxWindow* parent, int id, wxPoint const& pos,
                                                       wxSize const& size, long style, wxString const& name)
    : wxGrid(parent, id, pos, size, style, name)
{
}

AdvancedColumnSizeGrid::~AdvancedColumnSizeGrid() = default;

void AdvancedColumnSizeGrid::SetColumnWidths(std::vector<int> const& widths)
{
    if (&widths != &m_widths)
        m_widths = widths;
    // The flag is kept apart because SizeColumns overwrites a 0 entry with a negative measured
    // width, after which the entry looks like an ordinary weight.
    for (std::size_t i = 0; i < m_widths.size(); ++i)
        m_autoSize[static_cast<int>(i)] = m_widths[i] == 0;
}

bool AdvancedColumnSizeGrid::isAutoSized(int column) const
{
    auto const found = m_autoSize.find(column);
    return found != m_autoSize.end() && found->second;
}

void AdvancedColumnSizeGrid::SizeColumns()
{
    int const count = GetNumberCols();
    while (static_cast<int>(m_widths.size()) < count) {
        m_autoSize[static_cast<int>(m_widths.size())] = true;
        m_widths.push_back(0);
    }
    int fixed = 0;
    long weight = 0;
    for (int i = 0; i < count; ++i) {
        if (isAutoSized(i)) {
            AutoSizeColumn(i, true);
            int const width = GetColSize(i);
            m_widths[i] = -width;
            weight += width;
        } else if (m_widths[i] >= 1) {
            SetColSize(i, m_widths[i]);
            fixed += GetColSize(i);
        } else {
            weight += std::abs(m_widths[i]);
        }
    }
    // Without any weight there is nothing to share, and the division below would be by zero.
    if (count == 0 || weight == 0)
        return;
    // A grid narrower than its fixed columns leaves nothing to share, never less than nothing.
    int const free = std::max(0, GetClientSize().GetWidth() - fixed - GetRowLabelSize() - 7);
    double const factor = double(free) / double(weight);
    int const narrowest = GetColMinimalAcceptableWidth();
    double carry = 0.0;
    for (int i = 0; i < count; ++i) {
        if (m_widths[i] >= 0)
            continue;
        // With 101 pixels free and two weights of 1, each exact share is 50.5. The first column
        // gets 50 + 0 - 1 = 49, the second 50 + 1 - 1 = 50.
        double const exact = std::abs(m_widths[i]) * factor;
        int const whole = static_cast<int>(exact);
        carry += exact - whole;
        // Each column is a pixel short of its share until the fractions add up to a whole pixel, which
        // the column that completes it gets back.
        int const width = whole + static_cast<int>(carry) - 1;
        // With no free width the computed value is -1, so the grid's minimum takes over.
        SetColSize(i, std::max(width, narrowest));
        if (carry >= 1.0)
            carry -= 1.0;
    }
}

void AdvancedColumnSizeGrid::OnSize(wxSizeEvent& event)
{
    // An open cell editor is closed and its value saved before the columns move beneath it.
    if (IsCellEditControlEnabled()) {
        HideCellEditControl();
        SaveEditControlValue();
    }
    SizeColumns();
    event.Skip();
}
