// A grid whose text cells are measured once per font and text sizes its rows and columns as the grid's own
// renderer does, also when the cells' texts and fonts change between sizings and the measured texts are met
// again in other cells and fonts.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include "editing/measuredtextrenderer.h"

namespace {

std::vector<wxString> const kTexts = {
    "",         "A1000", "Two words", "Line one\nLine two\nLine three", wxString::FromUTF8("日本語のテキスト"),
    wxString::FromUTF8("Größe ÄÖÜ"), "  spaces  ", "a\tb", wxString(200, 'W'), "FS", "0d", "12-Mar-27",
};

struct Grids {
    explicit Grids(wxFrame* frame)
    {
        for (wxGrid*& grid : {std::ref(plain), std::ref(measured)}) {
            grid = new wxGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400));
            grid->CreateGrid(8, 5);
            grid->SetRowLabelSize(0);
            grid->SetColFormatNumber(4);
        }
        measure_grid_texts_once(*measured);
    }
    // Fills both grids alike: the texts shifted by `shift`, some cells in a bold or a larger font, and a cell
    // spanning three columns.
    void fill(int shift)
    {
        wxFont const base = plain->GetDefaultCellFont();
        wxFont const bold = base.Bold(), large = base.Scaled(1.7f);
        for (wxGrid* grid : {plain, measured}) {
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                for (int col = 0; col < grid->GetNumberCols(); ++col) {
                    std::size_t const n = static_cast<std::size_t>(row * 5 + col + shift);
                    grid->SetCellValue(row, col, col == 4 ? wxString::Format("%d", int(n) * 37 - 50)
                                                          : kTexts[n % kTexts.size()]);
                    // Not tied to the text: each text is met in every font.
                    int const kind = (3 * row + 2 * col + shift) % 4;
                    grid->SetCellFont(row, col, kind == 1 ? bold : kind == 2 ? large : base);
                }
            }
            grid->SetCellSize(2, 0, 1, 1);
            grid->SetCellSize((shift % 3) + 1, 0, 1, 3);
        }
    }
    void expectSameSizes(std::string const& what) const
    {
        SCOPED_TRACE(what);
        for (wxGrid* grid : {plain, measured}) {
            grid->AutoSizeRows(true);
            grid->AutoSizeColumns(false);
        }
        for (int row = 0; row < plain->GetNumberRows(); ++row)
            EXPECT_EQ(measured->GetRowSize(row), plain->GetRowSize(row)) << "row " << row;
        for (int col = 0; col < plain->GetNumberCols(); ++col)
            EXPECT_EQ(measured->GetColSize(col), plain->GetColSize(col)) << "column " << col;
    }

    wxGrid* plain = nullptr;
    wxGrid* measured = nullptr;
};

TEST(MeasuredTextRenderer, SizesRowsAndColumnsAsTheGridsOwnRenderer)
{
    auto* const frame = new wxFrame(nullptr, wxID_ANY, "grids");
    {
        Grids grids(frame);
        // The measured grid's text cells, and only those, take the measuring renderer.
        wxGridCellRenderer* const text = grids.measured->GetCellRenderer(0, 0);
        wxGridCellRenderer* const number = grids.measured->GetCellRenderer(0, 4);
        EXPECT_NE(dynamic_cast<MeasuredTextRenderer*>(text), nullptr);
        EXPECT_EQ(dynamic_cast<MeasuredTextRenderer*>(number), nullptr);
        text->DecRef();
        number->DecRef();
        for (int shift : {0, 1, 7, 0, 13, 1}) {
            grids.fill(shift);
            grids.expectSameSizes("texts shifted by " + std::to_string(shift));
        }
        // Rows sized larger by hand come back to the measured size.
        grids.plain->SetRowSize(3, 90);
        grids.measured->SetRowSize(3, 90);
        grids.expectSameSizes("after a row set by hand");
    }
    frame->Destroy();
}

} // namespace
