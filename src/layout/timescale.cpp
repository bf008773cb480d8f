/*
 * Picks the three bands for a project's base unit and gives each one the same look: light grey
 * ground, darker grey 8-point text, shown. defaultTimescale gets one font from the toolkit's list,
 * and a small lambda builds every tier around that shared pointer, so the choice of unit changes
 * nothing but the three units.
 */
#include "layout/timescale.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "style/fonts.h"

Timescale::Tier::Tier(schedule::BaseUnit unit_, wxColour const& backgroundColour_, wxFont const* font_,
                      wxColour const& fontColour_, bool shown_)
    : shown(shown_), unit(unit_), backgroundColour(backgroundColour_), font(font_), fontColour(fontColour_)
{
}

Timescale::Timescale(Tier const& top_, Tier const& middle_, Tier const& bottom_)
    : top(top_), middle(middle_), bottom(bottom_)
{
}

Timescale defaultTimescale(schedule::BaseUnit unit)
{
    using namespace schedule;
    wxFont const* font = wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                         wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
    auto tier = [font](BaseUnit u) {
        return Timescale::Tier(u, wxColour(236, 236, 236), font, wxColour(115, 115, 115), true);
    };
    switch (unit) {
    case Minutes:
        return Timescale(tier(Days), tier(Hours), tier(Minutes));
    case Hours:
        return Timescale(tier(Weeks), tier(Days), tier(Hours));
    case Days:
        return Timescale(tier(Years), tier(Months), tier(Days));
    case Weeks:
        return Timescale(tier(Years), tier(Months), tier(Weeks));
    case Months:
        // No unit coarser than years is used, so months fill two bands here and years fill all
        // three below.
        return Timescale(tier(Years), tier(Months), tier(Months));
    case Years:
        return Timescale(tier(Years), tier(Years), tier(Years));
    case Seconds:
    default:
        return Timescale(tier(Hours), tier(Minutes), tier(Seconds));
    }
}
