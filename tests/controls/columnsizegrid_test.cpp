#include "controls/columnsizegrid.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

// A grid without row labels whose client area is exactly free + 7 pixels wide, so that the width left to
// share is known.
class ColumnSizeGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(600, 300));
        auto* object = wxCreateDynamicObject("AdvancedColumnSizeGrid");
        ASSERT_NE(object, nullptr);
        m_grid = wxDynamicCast(object, AdvancedColumnSizeGrid);
        ASSERT_NE(m_grid, nullptr);
        m_grid->Create(m_frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxBORDER_NONE);
        m_grid->CreateGrid(2, 0);
        m_grid->SetRowLabelSize(0);
        m_grid->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
        m_frame->Show();
    }
    void TearDown() override { m_frame->Destroy(); }

    void columns(int count, std::vector<int> const& widths)
    {
        m_grid->AppendCols(count);
        m_grid->SetColumnWidths(widths);
    }
    // Resizes the grid so that free pixels are left to share; the resize sizes the columns.
    void freeWidth(int free, int fixed = 0)
    {
        m_grid->SetSize(wxSize(free + fixed + 7, 200));
        wxSizeEvent event(m_grid->GetSize(), m_grid->GetId());
        m_grid->GetEventHandler()->ProcessEvent(event);
        ASSERT_EQ(m_grid->GetClientSize().GetWidth(), free + fixed + 7);
    }
    std::vector<int> sizes() const
    {
        std::vector<int> out;
        for (int c = 0; c < m_grid->GetNumberCols(); ++c)
            out.push_back(m_grid->GetColSize(c));
        return out;
    }

    wxFrame* m_frame = nullptr;
    AdvancedColumnSizeGrid* m_grid = nullptr;
};

// Each share is truncated and loses a pixel; the column whose fractions complete a whole pixel gets it back,
// also when they add up to exactly one.
TEST_F(ColumnSizeGridTest, ProportionalColumnsShareTheFreeWidthWithACarry)
{
    struct Case {
        std::vector<int> weights;
        int free;
        std::vector<int> expected;
    } const cases[] = {
        {{-1, -1, -1, -1}, 82, {19, 20, 19, 20}},
        {{-1, -3}, 400, {99, 299}},
        {{-2, -1, -1}, 102, {50, 24, 25}},
    };
    for (Case const& c : cases) {
        if (m_grid->GetNumberCols() > 0)
            m_grid->DeleteCols(0, m_grid->GetNumberCols());
        columns(int(c.weights.size()), c.weights);
        freeWidth(c.free);
        EXPECT_EQ(sizes(), c.expected) << c.free;
    }
}

TEST_F(ColumnSizeGridTest, FixedContentAndProportionalColumnsTogether)
{
    columns(3, {100, 0, -1});
    m_grid->SetCellValue(0, 1, "Wide");
    freeWidth(1500, 100);
    EXPECT_EQ(m_grid->GetColSize(0), 100);
    EXPECT_TRUE(m_grid->isAutoSized(1));
    int const content = -m_grid->columnWidths()[1];
    ASSERT_GT(content, 0);
    // Column 1 weighs its content width against column 2's weight of 1.
    double const factor = 1500.0 / (content + 1);
    double const exact1 = content * factor;
    EXPECT_EQ(m_grid->GetColSize(1), int(exact1) - 1);
    double const carry = exact1 - int(exact1) + (factor - int(factor));
    EXPECT_EQ(m_grid->GetColSize(2), int(factor) + int(carry) - 1);
    // Content-sized columns are measured again at each sizing.
    m_grid->SetCellValue(1, 1, "Content that is very much wider than what was there before it");
    freeWidth(1500, 100);
    EXPECT_GT(-m_grid->columnWidths()[1], content);
}

TEST_F(ColumnSizeGridTest, MissingEntriesAreContentSizedAndAllFixedGridsKeepTheirWidths)
{
    columns(3, {120});
    freeWidth(300, 120);
    ASSERT_EQ(m_grid->columnWidths().size(), 3u);
    EXPECT_TRUE(m_grid->isAutoSized(1));
    EXPECT_TRUE(m_grid->isAutoSized(2));
    EXPECT_LT(m_grid->columnWidths()[2], 0);
    EXPECT_EQ(m_grid->GetColSize(0), 120);
    EXPECT_GE(m_grid->GetColSize(1) + m_grid->GetColSize(2), 300 - 2);

    m_grid->DeleteCols(0, 3);
    columns(2, {50, 60});
    freeWidth(300, 110);
    EXPECT_EQ(sizes(), (std::vector<int>{50, 60}));
}

// A grid narrower than its fixed columns leaves the shared columns at the narrowest width the grid
// accepts, never at a negative one.
TEST_F(ColumnSizeGridTest, ANegativeFreeWidthIsClamped)
{
    columns(3, {300, -1, -2});
    m_grid->SetSize(wxSize(100, 200));
    m_grid->SizeColumns();
    EXPECT_EQ(m_grid->GetColSize(0), 300);
    EXPECT_EQ(m_grid->GetColSize(1), m_grid->GetColMinimalAcceptableWidth());
    EXPECT_EQ(m_grid->GetColSize(2), m_grid->GetColMinimalAcceptableWidth());
}

TEST_F(ColumnSizeGridTest, AGridWithoutColumnsIsLeftAlone)
{
    m_grid->SetColumnWidths({-1, 40});
    m_grid->SizeColumns();
    EXPECT_EQ(m_grid->columnWidths(), (std::vector<int>{-1, 40}));
    EXPECT_FALSE(m_grid->isAutoSized(0));
}

} // namespace
