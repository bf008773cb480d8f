#include "editing/measuredtextrenderer.h"

#include <wx/dc.h>

wxSize MeasuredTexts::size(wxFont const& font, wxString const& text, wxDC& dc)
{
    Sizes& sizes = sizesIn(font);
    auto const found = sizes.find(text);
    if (found != sizes.end())
        return found->second;
    if (sizes.size() >= kMostTexts)
        sizes.clear();
    // As the grid's text renderer measures a cell.
    wxCoord width = 0, height = 0;
    dc.SetFont(font);
    dc.GetMultiLineTextExtent(text, &width, &height);
    return sizes.emplace(text, wxSize(width, height)).first->second;
}

MeasuredTexts::Sizes& MeasuredTexts::sizesIn(wxFont const& font)
{
    // The same font object (the grid's cell font, shared by its cells) is known without its description.
    if (m_last < m_fonts.size() && m_lastFont.IsOk() && font.IsSameAs(m_lastFont))
        return m_fonts[m_last].second;
    wxString const description = font.IsOk() ? font.GetNativeFontInfoDesc() : wxString();
    std::size_t place = 0;
    while (place < m_fonts.size() && m_fonts[place].first != description)
        ++place;
    if (place == m_fonts.size())
        m_fonts.emplace_back(description, Sizes());
    m_lastFont = font;
    m_last = place;
    return m_fonts[place].second;
}

wxSize MeasuredTextRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    return m_texts->size(attr.GetFont(), grid.GetCellValue(row, col), dc);
}

void measure_grid_texts_once(wxGrid& grid)
{
    // The registry keeps one reference to the editor it gives out and drops the old entry's.
    wxGridCellEditor* const editor = grid.GetDefaultEditorForType(wxGRID_VALUE_STRING);
    grid.RegisterDataType(wxGRID_VALUE_STRING, new MeasuredTextRenderer(std::make_shared<MeasuredTexts>()), editor);
}
