/*
 * Turns fonts and colours into attribute texts and back. The font writer and reader share three
 * word tables: wordOf looks up a word and falls back to the first entry, while valueOf goes the
 * other way and throws on a word it does not find. stringToFont takes one pair after another off
 * the text with fieldPattern, and the attribute functions only add the XML access. Colours are
 * split by hand and read leniently, without exceptions for malformed numbers.
 */
#include "projectfile/fonttext.h"

#include <cstring>
#include <locale>
#include <stdexcept>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/regex.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/xmlattribute.h"
#include "projectfile/xmltext.h"

namespace {

template <typename Value> struct Word {
    Value value;
    char const* text;
};

// The default must stay in front, because wordOf falls back to entry 0. Teletype has no row, so it
// is written as "default" and reads back as FontFamily::Default.
Word<FontFamily> const kFamilies[] = {
    {FontFamily::Default, "default"}, {FontFamily::Decorative, "decorative"}, {FontFamily::Roman, "roman"},
    {FontFamily::Script, "script"},   {FontFamily::Swiss, "swiss"},           {FontFamily::Modern, "modern"},
};
Word<FontStyle> const kStyles[] = {
    {FontStyle::Normal, "normal"}, {FontStyle::Italic, "italic"}, {FontStyle::Slant, "slant"}};
Word<FontWeight> const kWeights[] = {
    {FontWeight::Normal, "normal"}, {FontWeight::Light, "light"}, {FontWeight::Bold, "bold"}};

// The word of a value; the first entry, "default" or "normal", stands for every value without one.
template <typename Value, std::size_t N> char const* wordOf(Value value, Word<Value> const (&words)[N])
{
    for (auto const& word : words) {
        if (word.value == value)
            return word.text;
    }
    return words[0].text;
}

// The match is exact and case-sensitive: "Bold" throws where "bold" is found. The whole attribute
// text is passed in only for the log line.
template <typename Value, std::size_t N>
Value valueOf(std::string const& text, Word<Value> const (&words)[N], char const* what,
              std::string const& attribute)
{
    for (auto const& word : words) {
        if (text == word.text)
            return word.value;
    }
    LOG(ERROR) << "Unknown font " << what << " \"" << text
               << "\" while deserializing font attribute: " << attribute;
    throw std::out_of_range(std::string("Unknown font ") + what + " \"" + text + "\"");
}

// Key, colon, value and one or more semicolons, white space around them ignored. The value may be empty:
// the writer gives the default face as "face: ;", and a value that had to be at least one character long
// would swallow the next pair instead.
boost::regex const& fieldPattern()
{
    static boost::regex const pattern = [] {
        boost::regex re;
        // White space is what the C locale calls white space, whatever the user's locale.
        re.imbue(std::locale::classic());
        // Both groups are lazy, so the key ends at the first colon that lets the rest match and
        // the value at the first semicolon after it: "face: A:B;" gives "face" and "A:B".
        re.assign("\\s*(.+?)\\s*:\\s*(.*?)\\s*[;]+", boost::regex::perl);
        return re;
    }();
    return pattern;
}

} // namespace

bool FontDescription::operator==(FontDescription const& other) const
{
    return face == other.face && points == other.points && family == other.family && style == other.style &&
           weight == other.weight && underline == other.underline;
}

bool RgbaColour::operator==(RgbaColour const& other) const
{
    // Alpha counts here although colorToString drops it, so a colour with alpha 128 differs from
    // the one read back from its text.
    return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
}

std::string fontToString(FontDescription const& font)
{
    // The last pair needs its semicolon too, since fieldPattern matches no pair without one.
    return "face: " + font.face + "; points: " + std::to_string(font.points) +
           "; family: " + wordOf(font.family, kFamilies) + "; style: " + wordOf(font.style, kStyles) +
           "; weight: " + wordOf(font.weight, kWeights) +
           "; underline: " + (font.underline ? "true" : "false") + ";";
}

FontDescription stringToFont(std::string const& text)
{
    FontDescription font;
    auto position = text.cbegin();
    boost::smatch match;
    // Each round reads one pair. Text left over without a complete pair ends the loop quietly, and
    // when a key is repeated the later value wins.
    while (position != text.cend() && boost::regex_search(position, text.cend(), match, fieldPattern())) {
        std::string const key = match[1].str();
        std::string const value = match[2].str();
        if (key == "face") {
            font.face = value;
        } else if (key == "points") {
            try {
                font.points = textToInt(value);
            } catch (boost::bad_lexical_cast const&) {
                LOG(ERROR) << "Unreadable font size \"" << value
                           << "\" while deserializing font attribute: " << text;
                throw;
            }
        } else if (key == "family") {
            font.family = valueOf(value, kFamilies, "family", text);
        } else if (key == "style") {
            font.style = valueOf(value, kStyles, "style", text);
        } else if (key == "weight") {
            font.weight = valueOf(value, kWeights, "weight", text);
        } else if (key == "underline") {
            font.underline = value != "false";
        } else {
            // Not an error, so the known fields after it are still read.
            LOG(WARNING) << "Unknown font field while deserializing font attribute: " << text;
        }
        // The match includes its semicolons, so the position moves forward every round and the
        // loop ends.
        position = match[0].second;
    }
    return font;
}

bool serializeAttributeFont(tinyxml2::XMLElement* element, char const* name, FontDescription const& font)
{
    element->SetAttribute(name, fontToString(font).c_str());
    return true;
}

FontDescription deserializeAttributeFont(tinyxml2::XMLElement const* element, char const* name)
{
    return stringToFont(requiredAttribute(element, name));
}

std::string colorToString(RgbaColour const& colour)
{
    // The channels are promoted to int here, so they are written as numbers and not as characters.
    return "rgb(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
           std::to_string(colour.blue) + ")";
}

RgbaColour stringToColor(std::string const& text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char const c : text) {
        // strchr also finds the terminating NUL of its string, so a NUL byte in the text has to be
        // excluded or it would count as a separator. "rgb(255, 0, 10)" leaves the tokens 255, 0
        // and 10.
        if (std::strchr("rgb() ,", c) != nullptr && c != '\0') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // A text that does not end in a separator, such as "1,2,3", still holds its last number here.
    if (!token.empty())
        tokens.push_back(token);

    // The low eight bits of the leading number, kept while reading so that no length of digits overflows.
    auto channel = [&tokens](std::size_t index) {
        unsigned value = 0;
        if (index < tokens.size()) {
            for (char const c : tokens[index]) {
                if (c < '0' || c > '9')
                    break;
                // Reducing at each step gives the same result as reducing at the end: for "3000"
                // the value goes 3, 30, 300 % 256 = 44, then 440 % 256 = 184, which is 3000 % 256.
                value = (value * 10 + unsigned(c - '0')) % 256;
            }
        }
        return static_cast<std::uint8_t>(value);
    };
    RgbaColour colour;
    colour.red = channel(0);
    colour.green = channel(1);
    colour.blue = channel(2);
    return colour;
}
