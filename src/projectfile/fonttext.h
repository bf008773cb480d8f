#pragma once

// Fonts and colours as the attribute texts of the project file, for example
// "face: Helvetica; points: 12; family: swiss; style: italic; weight: bold; underline: true;" and
// "rgb(255, 0, 10)". The descriptions are plain values so that files read and write without a display; the
// user interface turns them into the toolkit's fonts and colours.

#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

enum class FontFamily { Default, Decorative, Roman, Script, Swiss, Modern, Teletype };
enum class FontStyle { Normal, Italic, Slant };
// The weight scale of the toolkit and of CSS.
enum class FontWeight : int {
    Thin = 100,
    ExtraLight = 200,
    Light = 300,
    Normal = 400,
    Medium = 500,
    SemiBold = 600,
    Bold = 700,
    ExtraBold = 800,
    Heavy = 900,
    ExtraHeavy = 1000,
};

struct FontDescription {
    // UTF-8; empty for the toolkit's default face.
    std::string face;
    int points = 8;
    FontFamily family = FontFamily::Default;
    FontStyle style = FontStyle::Normal;
    FontWeight weight = FontWeight::Normal;
    bool underline = false;

    bool operator==(FontDescription const& other) const;
    bool operator!=(FontDescription const& other) const { return !(*this == other); }
};

struct RgbaColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    bool operator==(RgbaColour const& other) const;
    bool operator!=(RgbaColour const& other) const { return !(*this == other); }
};

// The file has words for five families, two slanted styles and two weights besides normal: the teletype
// family is written as "default", and every weight but light and bold as "normal".
std::string fontToString(FontDescription const& font);
// Reads "key: value;" pairs in any order, white space around them ignored and semicolons repeated at will;
// a missing key keeps the default (8 points, default family, normal style and weight, no underline, empty
// face). A point size that is not a decimal integer raises boost::bad_lexical_cast, an unknown family,
// style or weight word std::out_of_range, both logged first; an unknown key is logged as a warning and
// passed over. Underline is true unless its value is exactly "false".
FontDescription stringToFont(std::string const& text);

// Sets the named attribute to the font text; always true.
bool serializeAttributeFont(tinyxml2::XMLElement* element, char const* name, FontDescription const& font);
// The font of the named attribute; a missing attribute is logged and raises std::runtime_error.
FontDescription deserializeAttributeFont(tinyxml2::XMLElement const* element, char const* name);

// "rgb(%d, %d, %d)"; the alpha channel is not stored.
std::string colorToString(RgbaColour const& colour);
// Never fails: the first three numbers between the characters of "rgb() ," are red, green and blue, each
// taken modulo 256 (300 reads as 44); a missing number or one without leading digits is 0. Opaque.
RgbaColour stringToColor(std::string const& text);
