/*
 * Checks the list of bar styles that buildDefaultBars() makes from a ColorSettings, and the
 * application-wide list behind populateDefaultBars() and defaultBars(). The main test walks the
 * built list beside a table of expected rows, comparing pens and brushes by address, which works
 * because the styles and the tests draw them from the same wxWidgets lists. The other tests vary
 * the input: changed bar colours, uninitialised settings, and a second attempt to fill the
 * application list.
 */
#include "style/defaultbars.h"

#include <cstddef>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "style/bardrawinginfo.h"
#include "style/colorsettings.h"
#include "style/fonts.h"
#include "tests/support/logcapture.h"

namespace {

using TextInfo = BarDrawingInfo::TextInfo;
using EndpointInfo = BarDrawingInfo::EndpointInfo;
using BarInfo = BarDrawingInfo::BarInfo;
using EndpointType = EndpointInfo::EndpointType;
using VectorShape = EndpointInfo::VectorShape;
using BarType = BarInfo::BarType;

// Gives the list's shared pen for these values, so the result can be compared by address with a
// pen that a style holds. The list owns it; callers must not delete it.
wxPen const* solidPen(wxColour const& colour, int width)
{
    return wxThePenList->FindOrCreatePen(colour, width, wxPENSTYLE_SOLID);
}

wxBrush const* solidBrush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

// What one end of a bar should hold. The size is a single number because the ends are square: 13
// stands for wxSize(13, 13).
struct End {
    EndpointType type;
    VectorShape shape;
    int size;
    wxPen const* pen;
    wxBrush const* brush;
};

// What the middle part should hold. A row of type None still states height, pen and brush, since
// the style keeps them even then.
struct Bar {
    BarType type;
    int height;
    wxPen const* pen;
    wxBrush const* brush;
};

// One row of the table. The flag described says whether the middle right text shows the
// description; otherwise that position has no text.
struct Expected {
    char const* name;
    char const* description;
    End left;
    Bar bar;
    End right;
    bool described;
};

// Uses expectations that do not stop the test, so one run reports every differing attribute of an
// end. The row name passed as where marks the failing style, but not which end.
void expectEnd(EndpointInfo const& actual, End const& expected, char const* where)
{
    EXPECT_EQ(actual.getType(), expected.type) << where;
    EXPECT_EQ(actual.getVectorShape(), expected.shape) << where;
    EXPECT_EQ(actual.getSize(), wxSize(expected.size, expected.size)) << where;
    EXPECT_EQ(actual.getVectorPen(), expected.pen) << where;
    EXPECT_EQ(actual.getVectorBrush(), expected.brush) << where;
}

class DefaultBarsTest : public ::testing::Test {
protected:
    // buildDefaultBars() gives an empty list for uninitialised settings, so the colours must be
    // filled before a test builds styles from them.
    void SetUp() override { m_colors.initialize(); }
    ColorSettings m_colors;
};

TEST_F(DefaultBarsTest, SevenStylesInTheirOrder)
{
    wxColour const black(0, 0, 0);
    wxBrush const* barFill = solidBrush(wxColour(174, 250, 0));
    // Same colour as thin but another width, hence a different list object; the address tells the
    // two apart.
    wxPen const* thick = solidPen(black, 3);
    wxPen const* thin = solidPen(black, 1);
    // The stock pen is an object of its own outside the pen list, so it does not equal thin by
    // address even though both are black, solid and one wide.
    wxPen const* stockBlack = wxBLACK_PEN;
    // An end that draws nothing still reports a shape, a size of 12 and null pen and brush, and
    // the test pins these as well.
    End const nothing{EndpointType::None, VectorShape::Rectangle, 12, nullptr, nullptr};

    // Rows stand in the order of the built list, because the loop pairs them by index. Moving a
    // style in buildDefaultBars() means moving its row here.
    Expected const table[] = {
        {"Bar Activity",
         "Regular, non-critical activity",
         nothing,
         {BarType::Rectangle, 10, m_colors.m_barPen, m_colors.m_barBrush},
         nothing,
         true},
        {"Start Milestone",
         "A start milestone",
         {EndpointType::Vector, VectorShape::Triangle, 13, stockBlack, barFill},
         {BarType::None, 10, thick, barFill},
         nothing,
         true},
        {"Finish Milestone",
         "A finish milestone",
         nothing,
         {BarType::None, 10, thick, solidBrush(wxColour(255, 0, 0))},
         {EndpointType::Vector, VectorShape::InvertedTriangle, 13, stockBlack, barFill},
         true},
        {"Completed Activity",
         "The completed portion of an activity.",
         nothing,
         {BarType::Rectangle, 10, wxTRANSPARENT_PEN, solidBrush(wxColour(0, 174, 250))},
         nothing,
         false},
        {"Start Flag",
         "Signifies the start of a group of activities.",
         {EndpointType::Vector, VectorShape::Circle, 12, stockBlack, barFill},
         {BarType::None, 10, thin, barFill},
         nothing,
         true},
        {"Finish Flag",
         "Signifies the end of a group of activities.",
         nothing,
         {BarType::None, 10, thin, barFill},
         {EndpointType::Vector, VectorShape::Circle, 12, stockBlack, barFill},
         true},
        {"Hammock",
         "The total span of a group of activities.",
         nothing,
         {BarType::Rectangle, 10, thin, solidBrush(wxColour(255, 174, 0))},
         nothing,
         true},
    };

    DefaultBarList const bars = buildDefaultBars(m_colors);
    // Must stop the test on a mismatch: the loop runs to bars.size() and indexes table with it, so
    // a longer list would read past the table.
    ASSERT_EQ(bars.size(), std::size(table));
    // Reference texts built the same way as a style's own, so that type and font are compared with
    // what the constructors give instead of repeating those defaults here.
    TextInfo const noText;
    TextInfo const description(TextInfo::TextType::Description);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        Expected const& row = table[i];
        // Guards the dereference on the next line.
        ASSERT_TRUE(bars[i]) << row.name;
        BarDrawingInfo const& style = *bars[i];
        EXPECT_EQ(style.getName(), row.name);
        EXPECT_EQ(style.getDescription(), row.description) << row.name;
        EXPECT_FALSE(style.isComparison()) << row.name;
        expectEnd(style.getLeftEndpointInfo(), row.left, row.name);
        expectEnd(style.getRightEndpointInfo(), row.right, row.name);
        BarInfo const& bar = style.getCenterBarInfo();
        EXPECT_EQ(bar.getType(), row.bar.type) << row.name;
        EXPECT_EQ(bar.getBarHeight(), row.bar.height) << row.name;
        EXPECT_EQ(bar.getBarPen(), row.bar.pen) << row.name;
        EXPECT_EQ(bar.getBarBrush(), row.bar.brush) << row.name;
        EXPECT_EQ(bar.getNonWorkBehavior(), BarInfo::NonWorkBehavior::Ignored) << row.name;

        // The seven positions besides middle right; none of them may carry text in a default
        // style.
        TextInfo const* const others[] = {
            &style.getTopLeftTextInfo(),     &style.getTopCenterTextInfo(),  &style.getTopRightTextInfo(),
            &style.getMiddleLeftTextInfo(),  &style.getBottomLeftTextInfo(), &style.getBottomCenterTextInfo(),
            &style.getBottomRightTextInfo(),
        };
        for (TextInfo const* text : others)
            EXPECT_EQ(text->getType(), TextInfo::TextType::None) << row.name;
        TextInfo const& middleRight = style.getMiddleRightTextInfo();
        TextInfo const& expectedText = row.described ? description : noText;
        EXPECT_EQ(middleRight.getType(), expectedText.getType()) << row.name;
        // Black and opaque is expected whether or not the row is described, so it is written out
        // instead of taken from expectedText.
        EXPECT_EQ(middleRight.getColor(), wxColour(0, 0, 0, 255)) << row.name;
        EXPECT_EQ(middleRight.getFont(), expectedText.getFont()) << row.name;
    }

    // The shared colours are what the table says, so the lookups above stand for them.
    EXPECT_EQ(m_colors.m_barBrush, barFill);
    // The Bar Activity row takes its expected pen from m_colors itself, so that comparison alone
    // would accept any pen. These two checks tie it to black and width 1.
    EXPECT_EQ(m_colors.m_barPen->GetColour(), black);
    EXPECT_EQ(m_colors.m_barPen->GetWidth(), 1);
}

TEST_F(DefaultBarsTest, StylesFollowTheSharedBarColours)
{
    // A copy, so that replacing its pointers leaves the fixture's settings as they were.
    ColorSettings recoloured = m_colors;
    recoloured.m_barPen = solidPen(wxColour(10, 20, 30), 1);
    recoloured.m_barBrush = solidBrush(wxColour(40, 50, 60));
    DefaultBarList const bars = buildDefaultBars(recoloured);
    ASSERT_EQ(bars.size(), 7u);
    BarDrawingInfo const& startMilestone = *bars[1];
    // The milestone does not use the bar pen itself but one of the same colour with width 3: a
    // (10, 20, 30) pen of width 1 leads to the list's (10, 20, 30) pen of width 3.
    EXPECT_EQ(startMilestone.getCenterBarInfo().getBarPen(), solidPen(wxColour(10, 20, 30), 3));
    EXPECT_EQ(startMilestone.getLeftEndpointInfo().getVectorBrush(), recoloured.m_barBrush);
    // The outline of the ends is the stock black pen whatever the bar pen.
    EXPECT_EQ(startMilestone.getLeftEndpointInfo().getVectorPen(), wxBLACK_PEN);
    // Index 6 is the Hammock, which takes the bar pen unchanged but keeps its own orange fill
    // whatever the bar brush.
    EXPECT_EQ(bars[6]->getCenterBarInfo().getBarPen(), recoloured.m_barPen);
    EXPECT_EQ(bars[6]->getCenterBarInfo().getBarBrush(), solidBrush(wxColour(255, 174, 0)));
}

TEST_F(DefaultBarsTest, UninitialisedColoursGiveNoStyles)
{
    // Has to exist before the call to receive its message; exactly one entry is expected for the
    // refused build.
    LogCapture log;
    EXPECT_TRUE(buildDefaultBars(ColorSettings()).empty());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DefaultBarsTest, ApplicationListIsBuiltOnce)
{
    // Uninitialised colours build nothing; the first use then builds from the toolkit's shared colours.
    populateDefaultBars(ColorSettings());
    // Copied, so that the later comparison is with the list as it was before the second
    // populateDefaultBars().
    DefaultBarList const first = defaultBars();
    ASSERT_EQ(first.size(), 7u);
    // A set drops duplicates, so seven entries mean that the seven names are distinct.
    std::set<wxString> names;
    for (auto const& style : first)
        names.insert(style->getName());
    EXPECT_EQ(names.size(), 7u);

    populateDefaultBars(m_colors);
    EXPECT_EQ(defaultBars(), first);
    // The list was not built from m_colors, yet the brush address matches, because both sides got
    // the brush for equal values from the same global list.
    EXPECT_EQ(first.front()->getCenterBarInfo().getBarBrush(), m_colors.m_barBrush);
}

} // namespace
