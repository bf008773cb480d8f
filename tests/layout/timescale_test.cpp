/*
 * Checks a time scale of three bands: the units the bands get for a project's unit, the look of
 * the default bands, and how bands are built and copied. A band holds only a pointer to its font,
 * and the fonts come from the shared wxWidgets font list, so the tests compare pointers. A copied
 * time scale therefore shares its fonts, while changes to its own fields stay in the copy.
 */
#include "layout/timescale.h"

#include <gtest/gtest.h>
#include <wx/font.h>

#include "style/fonts.h"

namespace {

using namespace schedule;

struct DefaultCase {
    BaseUnit given;
    BaseUnit top;
    BaseUnit middle;
    BaseUnit bottom;
};

TEST(TimescaleTest, DefaultBandsFollowTheProjectUnit)
{
    // Where no coarser unit is left the bands repeat: Months appears twice for a project in
    // months, Years three times for one in years. The values 7 and -1 name no unit and get the
    // same bands as Seconds.
    DefaultCase const cases[] = {
        {Seconds, Hours, Minutes, Seconds},
        {Minutes, Days, Hours, Minutes},
        {Hours, Weeks, Days, Hours},
        {Days, Years, Months, Days},
        {Weeks, Years, Months, Weeks},
        {Months, Years, Months, Months},
        {Years, Years, Years, Years},
        {static_cast<BaseUnit>(7), Hours, Minutes, Seconds},
        {static_cast<BaseUnit>(-1), Hours, Minutes, Seconds},
    };
    for (DefaultCase const& c : cases) {
        // The number goes into the failure message, so a failing row can be told even when its
        // value has no unit name.
        SCOPED_TRACE(static_cast<int>(c.given));
        Timescale const timescale = defaultTimescale(c.given);
        EXPECT_EQ(timescale.top.unit, c.top);
        EXPECT_EQ(timescale.middle.unit, c.middle);
        EXPECT_EQ(timescale.bottom.unit, c.bottom);
    }
}

TEST(TimescaleTest, DefaultBandsAreShownInGreyWithTheSmallListFont)
{
    Timescale const timescale = defaultTimescale(Days);
    wxFont const* font = wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                         wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
    for (Timescale::Tier const* tier : {&timescale.top, &timescale.middle, &timescale.bottom}) {
        EXPECT_TRUE(tier->shown);
        EXPECT_EQ(tier->backgroundColour, wxColour(236, 236, 236));
        EXPECT_EQ(tier->fontColour, wxColour(115, 115, 115));
        // The list hands out one object per distinct font, so the pointer names the font.
        EXPECT_EQ(tier->font, font);
        ASSERT_NE(tier->font, nullptr);
        EXPECT_EQ(tier->font->GetPointSize(), 8);
        EXPECT_EQ(tier->font->GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_FALSE(tier->font->GetUnderlined());
    }
}

TEST(TimescaleTest, TierArgumentsLandInTheirFieldsAndCopiesShareTheFont)
{
    wxFont const* font = wxTheFontList->FindOrCreateFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC,
                                                         wxFONTWEIGHT_BOLD, true, ARIAL_FACE_NAME);
    // Both colours have the same type, so the compiler would accept them swapped; two different
    // values make a mix-up visible.
    Timescale::Tier const hidden(Weeks, wxColour(1, 2, 3), font, wxColour(4, 5, 6), false);
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(hidden.unit, Weeks);
    EXPECT_EQ(hidden.backgroundColour, wxColour(1, 2, 3));
    EXPECT_EQ(hidden.font, font);
    EXPECT_EQ(hidden.fontColour, wxColour(4, 5, 6));

    // The bands differ in unit and background, so a copy that put one band in another's place
    // would show.
    Timescale const original(hidden, Timescale::Tier(Days, *wxWHITE, font, *wxBLACK, true),
                             Timescale::Tier(Hours, *wxRED, nullptr, *wxBLUE, true));
    Timescale copy(original);
    EXPECT_FALSE(copy.top.shown);
    EXPECT_EQ(copy.top.font, font);
    EXPECT_EQ(copy.middle.unit, Days);
    EXPECT_EQ(copy.bottom.backgroundColour, *wxRED);

    // The layout keeps its timescale object for life and changes it by assignment, which must not reach
    // back into the value it was copied from.
    copy.top.shown = true;
    copy.bottom.unit = Years;
    EXPECT_FALSE(original.top.shown);
    EXPECT_EQ(original.bottom.unit, Hours);
}

} // namespace
