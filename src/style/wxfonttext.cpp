/*
 * Translates fonts and colours between wxWidgets objects and the plain structures of the project
 * file. One table pairs the font families and is searched from either side, by describeFont in one
 * direction and listFont in the other, while style is mapped case by case and weight passes
 * through as a number. Face names are UTF-8 on the project file's side.
 */
#include "style/wxfonttext.h"

#include "style/attributetexts.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

namespace {

struct FamilyPair {
    FontFamily family;
    wxFontFamily wx;
};

// Each value appears once on either side, so a search finds at most one pair. A family missing
// here would be lost in both directions.
FamilyPair const kFamilies[] = {
    {FontFamily::Default, wxFONTFAMILY_DEFAULT},   {FontFamily::Decorative, wxFONTFAMILY_DECORATIVE},
    {FontFamily::Roman, wxFONTFAMILY_ROMAN},       {FontFamily::Script, wxFONTFAMILY_SCRIPT},
    {FontFamily::Swiss, wxFONTFAMILY_SWISS},       {FontFamily::Modern, wxFONTFAMILY_MODERN},
    {FontFamily::Teletype, wxFONTFAMILY_TELETYPE},
};

} // namespace

FontDescription describeFont(wxFont const& font)
{
    FontDescription description;
    // An invalid font has no properties to ask for, so it gives a description with its initial
    // values.
    if (!font.IsOk())
        return description;
    description.face = font.GetFaceName().utf8_string();
    description.points = font.GetPointSize();
    // When no pair matches, the description keeps the family it was constructed with.
    for (FamilyPair const& pair : kFamilies) {
        if (pair.wx == font.GetFamily())
            description.family = pair.family;
    }
    switch (font.GetStyle()) {
    case wxFONTSTYLE_ITALIC:
        description.style = FontStyle::Italic;
        break;
    case wxFONTSTYLE_SLANT:
        description.style = FontStyle::Slant;
        break;
    default:
        description.style = FontStyle::Normal;
        break;
    }
    // The number is carried over directly, so bold, 700 in the toolkit, stays 700 and no table is
    // needed.
    description.weight = static_cast<FontWeight>(font.GetNumericWeight());
    description.underline = font.GetUnderlined();
    return description;
}

wxFont const* listFont(FontDescription const& description)
{
    // Stays in force when the description's family has no pair in the table.
    wxFontFamily family = wxFONTFAMILY_DEFAULT;
    for (FamilyPair const& pair : kFamilies) {
        if (pair.family == description.family)
            family = pair.wx;
    }
    wxFontStyle const style = description.style == FontStyle::Italic  ? wxFONTSTYLE_ITALIC
                              : description.style == FontStyle::Slant ? wxFONTSTYLE_SLANT
                                                                      : wxFONTSTYLE_NORMAL;
    // The toolkit's weights are the same hundreds, Thin (100) to Extra Heavy (1000).
    return findListFont(description.points, family, style, static_cast<wxFontWeight>(description.weight),
                        description.underline, wxString::FromUTF8(description.face));
}

RgbaColour toRgba(wxColour const& colour)
{
    RgbaColour rgba;
    // An invalid colour has no channels to read and gives the initial RgbaColour. toWxColour
    // builds a valid colour from that, so invalidity does not survive a round trip.
    if (!colour.IsOk())
        return rgba;
    rgba.red = colour.Red();
    rgba.green = colour.Green();
    rgba.blue = colour.Blue();
    rgba.alpha = colour.Alpha();
    return rgba;
}

wxColour toWxColour(RgbaColour const& colour)
{
    return wxColour(colour.red, colour.green, colour.blue, colour.alpha);
}
