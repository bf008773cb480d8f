/*
 * Checks three small GUI helpers: shifting a colour's brightness, finding the sibling before a
 * tree list item, and the resolution reported for a window or device context. The colour cases run
 * from a table, the tree cases share a small tree built by the fixture, and the resolution test
 * makes its own window.
 */
#include "style/guiutils.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/treelist.h>

namespace {

TEST(AdjustBrightnessTest, ShiftsEveryChannelWithinRange)
{
    struct {
        wxColour colour;
        double amount;
        wxColour expected;
    } const cases[] = {
        {wxColour(100, 150, 200), 0.1, wxColour(126, 176, 226)},
        {wxColour(100, 150, 200), 0.0, wxColour(100, 150, 200)},
        {wxColour(250, 10, 0), 0.1, wxColour(255, 36, 26)},
        {wxColour(10, 100, 200), -0.2, wxColour(0, 49, 149)},
        {wxColour(0, 0, 0), -1.0, wxColour(0, 0, 0)},
        {wxColour(20, 30, 40, 0), 2.0, wxColour(255, 255, 255)},
    };
    for (auto const& c : cases) {
        wxColour const result = adjust_brightness(c.colour, c.amount);
        EXPECT_EQ(result.Red(), c.expected.Red()) << c.colour.GetAsString().utf8_string() << " " << c.amount;
        EXPECT_EQ(result.Green(), c.expected.Green()) << c.colour.GetAsString().utf8_string();
        EXPECT_EQ(result.Blue(), c.expected.Blue()) << c.colour.GetAsString().utf8_string();
        // Holds even for the last row, whose input is fully transparent: the alpha is not carried
        // over.
        EXPECT_EQ(result.Alpha(), wxALPHA_OPAQUE);
    }
}

class TreeListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame owns the tree control, so destroying the frame in TearDown() is enough for
        // both.
        m_frame = new wxFrame(nullptr, wxID_ANY, "tree");
        m_tree = new wxTreeListCtrl(m_frame, wxID_ANY);
        m_tree->AppendColumn("Name");
        wxTreeListItem const root = m_tree->GetRootItem();
        m_a = m_tree->AppendItem(root, "A");
        m_b = m_tree->AppendItem(root, "B");
        m_c = m_tree->AppendItem(root, "C");
        m_c1 = m_tree->AppendItem(m_c, "C1");
        m_c2 = m_tree->AppendItem(m_c, "C2");
    }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
    wxTreeListCtrl* m_tree = nullptr;
    wxTreeListItem m_a, m_b, m_c, m_c1, m_c2;
};

// A and C1 are first children. C1 in particular must give an invalid item, not its parent C or the
// item B shown further up.
TEST_F(TreeListTest, FindsThePreviousChildOfTheSameParent)
{
    EXPECT_EQ(previousTreeListSibling(m_tree, m_b), m_a);
    EXPECT_EQ(previousTreeListSibling(m_tree, m_c), m_b);
    EXPECT_EQ(previousTreeListSibling(m_tree, m_c2), m_c1);
    EXPECT_FALSE(previousTreeListSibling(m_tree, m_a).IsOk());
    EXPECT_FALSE(previousTreeListSibling(m_tree, m_c1).IsOk());
}

TEST_F(TreeListTest, InvalidInputsGiveAnInvalidItem)
{
    EXPECT_FALSE(previousTreeListSibling(m_tree, wxTreeListItem()).IsOk());
    // The root has no parent, hence no siblings to search.
    EXPECT_FALSE(previousTreeListSibling(m_tree, m_tree->GetRootItem()).IsOk());
    EXPECT_FALSE(previousTreeListSibling(nullptr, m_b).IsOk());
}

TEST(DpiTest, ResolutionIsFixedWhateverTheHandle)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "dpi");
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    EXPECT_EQ(dpi_for_handle(frame), std::make_pair(96.0, 96.0));
    EXPECT_EQ(dpi_for_handle(nullptr), std::make_pair(96.0, 96.0));
    EXPECT_EQ(dpi_for_handle(dc), std::make_pair(96.0, 96.0));
    frame->Destroy();
}

} // namespace
