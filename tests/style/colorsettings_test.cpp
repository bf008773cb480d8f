/*
 * Checks ColorSettings first as constructed and then after initialize(). The fixture runs
 * initialize() on a fresh object for each of its tests, which then ask wxWidgets' global pen,
 * brush and font lists for the expected values. A list hands back its existing object when the
 * values match, so comparing addresses shows that a member came from the list and not from a
 * separate allocation. The attributes are compared too, so a failure tells which value differs.
 */
#include "style/colorsettings.h"

#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

namespace {

TEST(ColorSettingsTest, EveryMemberIsNullUntilInitialized)
{
    // No initialize() here: the null members are what code holding the settings can test to tell
    // that they are not ready.
    ColorSettings const settings;
    EXPECT_EQ(settings.m_barPen, nullptr);
    EXPECT_EQ(settings.m_barBrush, nullptr);
    EXPECT_EQ(settings.m_barRelationshipPen, nullptr);
    EXPECT_EQ(settings.m_networkNodePenA, nullptr);
    EXPECT_EQ(settings.m_networkNodeBrushA, nullptr);
    EXPECT_EQ(settings.m_networkNodePenB, nullptr);
    EXPECT_EQ(settings.m_networkNodeBrushB, nullptr);
    EXPECT_EQ(settings.m_networkRelationshipPen, nullptr);
    EXPECT_EQ(settings.m_balloonTextFont, nullptr);
    EXPECT_EQ(settings.m_balloonBoldFont, nullptr);
    EXPECT_EQ(settings.m_balloonOutlinePen, nullptr);
    EXPECT_EQ(settings.m_balloonFillBrush, nullptr);
}

class InitializedColorSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { m_settings.initialize(); }
    ColorSettings m_settings;
};

// Each member is the global list's own object for its values, so that styles asking the lists for the
// same values share it.
TEST_F(InitializedColorSettingsTest, PensAndBrushesAreTheListObjectsOfTheirValues)
{
    wxColour const black(0, 0, 0);
    wxColour const grey(180, 180, 180);
    // The name is streamed into each message, because the checks run in a loop and the source line
    // alone would not tell which member failed.
    struct {
        char const* name;
        wxPen const* member;
        wxColour colour;
        int width;
        wxPenStyle style;
    } const pens[] = {
        {"bar pen", m_settings.m_barPen, black, 1, wxPENSTYLE_SOLID},
        {"bar relationship pen", m_settings.m_barRelationshipPen, grey, 2, wxPENSTYLE_DOT},
        {"network node pen A", m_settings.m_networkNodePenA, black, 1, wxPENSTYLE_SOLID},
        {"network node pen B", m_settings.m_networkNodePenB, black, 1, wxPENSTYLE_SOLID},
        {"network relationship pen", m_settings.m_networkRelationshipPen, grey, 2, wxPENSTYLE_DOT},
        {"balloon outline pen", m_settings.m_balloonOutlinePen, black, 1, wxPENSTYLE_SOLID},
    };
    for (auto const& p : pens) {
        // Assert rather than expect: the lines below dereference the member. A null one ends the
        // whole test, so later rows are not checked.
        ASSERT_NE(p.member, nullptr) << p.name;
        // The lookup creates a pen when none matches, so it does not fail by itself; a member with
        // another colour, width or style shows up as a different address.
        EXPECT_EQ(p.member, wxThePenList->FindOrCreatePen(p.colour, p.width, p.style)) << p.name;
        EXPECT_EQ(p.member->GetColour(), p.colour) << p.name;
        EXPECT_EQ(p.member->GetWidth(), p.width) << p.name;
        EXPECT_EQ(p.member->GetStyle(), p.style) << p.name;
    }

    // Node brushes A and B are both white, so their two rows expect one and the same list object.
    struct {
        char const* name;
        wxBrush const* member;
        wxColour colour;
    } const brushes[] = {
        {"bar brush", m_settings.m_barBrush, wxColour(174, 250, 0)},
        {"network node brush A", m_settings.m_networkNodeBrushA, wxColour(255, 255, 255)},
        {"network node brush B", m_settings.m_networkNodeBrushB, wxColour(255, 255, 255)},
        {"balloon fill brush", m_settings.m_balloonFillBrush, wxColour(255, 255, 225)},
    };
    for (auto const& b : brushes) {
        ASSERT_NE(b.member, nullptr) << b.name;
        EXPECT_EQ(b.member, wxTheBrushList->FindOrCreateBrush(b.colour, wxBRUSHSTYLE_SOLID)) << b.name;
        EXPECT_EQ(b.member->GetColour(), b.colour) << b.name;
        EXPECT_EQ(b.member->GetStyle(), wxBRUSHSTYLE_SOLID) << b.name;
    }
}

// The two fonts differ only in weight. The lookup must repeat the same size, family, style,
// underline flag and face name, since a difference in one of them would give another list object.
TEST_F(InitializedColorSettingsTest, BalloonFontsAreEightPointsOfTheDefaultFace)
{
    struct {
        char const* name;
        wxFont const* member;
        wxFontWeight weight;
    } const fonts[] = {
        {"balloon text font", m_settings.m_balloonTextFont, wxFONTWEIGHT_NORMAL},
        {"balloon bold font", m_settings.m_balloonBoldFont, wxFONTWEIGHT_BOLD},
    };
    for (auto const& f : fonts) {
        ASSERT_NE(f.member, nullptr) << f.name;
        EXPECT_EQ(f.member, wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                            f.weight, false, ARIAL_FACE_NAME))
            << f.name;
        EXPECT_EQ(f.member->GetPointSize(), 8) << f.name;
        EXPECT_EQ(f.member->GetFaceName(), ARIAL_FACE_NAME) << f.name;
        EXPECT_EQ(f.member->GetStyle(), wxFONTSTYLE_NORMAL) << f.name;
        EXPECT_EQ(f.member->GetWeight(), f.weight) << f.name;
        EXPECT_FALSE(f.member->GetUnderlined()) << f.name;
    }
}

} // namespace
