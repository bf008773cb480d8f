#pragma once

// A grid's text cells measured once per font and text: sizing a grid's rows to their cells measures every
// cell's text again, and the relationship panes size theirs at every step through the schedule, where most
// cells (types, lags, dates, floats) hold texts they held before.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/grid.h>
#include <wx/string.h>

// The sizes of texts as a grid's text cells measure them, by font. A font's texts are forgotten when they
// grow past a bound: the sizes of another activity's names and dates need not stay.
class MeasuredTexts {
public:
    // The size of the text in the font, measured with the device context the first time it is asked for.
    wxSize size(wxFont const& font, wxString const& text, wxDC& dc);

private:
    using Sizes = std::unordered_map<wxString, wxSize>;
    Sizes& sizesIn(wxFont const& font);

    static constexpr std::size_t kMostTexts = 4096;
    std::vector<std::pair<wxString, Sizes>> m_fonts;
    // The font asked for last and its place: the cells of a grid share one font.
    wxFont m_lastFont;
    std::size_t m_last = 0;
};

// Draws and edits as the grid's own text renderer; its best size is the text's measured size.
class MeasuredTextRenderer : public wxGridCellStringRenderer {
public:
    explicit MeasuredTextRenderer(std::shared_ptr<MeasuredTexts> texts) : m_texts(std::move(texts)) {}
    wxGridCellRenderer* Clone() const override { return new MeasuredTextRenderer(m_texts); }
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;

private:
    std::shared_ptr<MeasuredTexts> m_texts;
};

// Gives the grid's text cells a renderer that measures each text once, keeping the grid's editor for them.
void measure_grid_texts_once(wxGrid& grid);
