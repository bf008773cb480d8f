#include "style/attributetexts.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <locale.h>
#include <stdlib.h>
#include <tinyxml2.h>
#include <wx/brush.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include "projectfile/fonttext.h"
#include "projectfile/xmltext.h"
#include "style/fonts.h"

namespace {

int const kNoStyle = -1;

// One word for a pen style and a brush style of the same toolkit value; kNoStyle where the word names
// none of that kind.
struct StyleWord {
    char const* word;
    int pen;
    int brush;
};

StyleWord const kStyleWords[] = {
    {"solid", wxPENSTYLE_SOLID, wxBRUSHSTYLE_SOLID},
    {"dot", wxPENSTYLE_DOT, kNoStyle},
    {"longdash", wxPENSTYLE_LONG_DASH, kNoStyle},
    {"shortdash", wxPENSTYLE_SHORT_DASH, kNoStyle},
    {"dotdash", wxPENSTYLE_DOT_DASH, kNoStyle},
    {"userdash", wxPENSTYLE_USER_DASH, kNoStyle},
    {"transparent", wxPENSTYLE_TRANSPARENT, wxBRUSHSTYLE_TRANSPARENT},
    {"stipple", wxPENSTYLE_STIPPLE, kNoStyle},
    {"bdiagonalhatch", wxPENSTYLE_BDIAGONAL_HATCH, wxBRUSHSTYLE_BDIAGONAL_HATCH},
    {"crossdiaghatch", wxPENSTYLE_CROSSDIAG_HATCH, wxBRUSHSTYLE_CROSSDIAG_HATCH},
    {"fdiagonalhatch", wxPENSTYLE_FDIAGONAL_HATCH, wxBRUSHSTYLE_FDIAGONAL_HATCH},
    {"crosshatch", wxPENSTYLE_CROSS_HATCH, wxBRUSHSTYLE_CROSS_HATCH},
    {"horizontalhatch", wxPENSTYLE_HORIZONTAL_HATCH, wxBRUSHSTYLE_HORIZONTAL_HATCH},
    {"verticalhatch", wxPENSTYLE_VERTICAL_HATCH, wxBRUSHSTYLE_VERTICAL_HATCH},
};

char const* styleWord(int style, int StyleWord::*kind)
{
    for (StyleWord const& entry : kStyleWords) {
        if (entry.*kind == style)
            return entry.word;
    }
    return "";
}

int styleOfWord(char const* word, int StyleWord::*kind, int solid)
{
    for (StyleWord const& entry : kStyleWords) {
        if (std::strcmp(entry.word, word) == 0 && entry.*kind != kNoStyle)
            return entry.*kind;
    }
    return solid;
}

template <typename Value> struct FontWord {
    Value value;
    char const* word;
};

// The first entry of each table is what every value without a word is written as, and what every word
// not in the table reads as.
FontWord<wxFontFamily> const kFamilyWords[] = {
    {wxFONTFAMILY_DEFAULT, "default"}, {wxFONTFAMILY_DECORATIVE, "decorative"},
    {wxFONTFAMILY_ROMAN, "roman"},     {wxFONTFAMILY_SCRIPT, "script"},
    {wxFONTFAMILY_SWISS, "swiss"},     {wxFONTFAMILY_MODERN, "modern"},
};
FontWord<wxFontStyle> const kFontStyleWords[] = {
    {wxFONTSTYLE_NORMAL, "normal"}, {wxFONTSTYLE_ITALIC, "italic"}, {wxFONTSTYLE_SLANT, "slant"}};
FontWord<wxFontWeight> const kWeightWords[] = {
    {wxFONTWEIGHT_NORMAL, "normal"}, {wxFONTWEIGHT_LIGHT, "light"}, {wxFONTWEIGHT_BOLD, "bold"}};

template <typename Value, std::size_t N> char const* fontWord(Value value, FontWord<Value> const (&words)[N])
{
    for (auto const& entry : words) {
        if (entry.value == value)
            return entry.word;
    }
    return words[0].word;
}

template <typename Value, std::size_t N> Value fontValue(char const* word, FontWord<Value> const (&words)[N])
{
    if (word != nullptr) {
        for (auto const& entry : words) {
            if (std::strcmp(entry.word, word) == 0)
                return entry.value;
        }
    }
    return words[0].value;
}

std::string attributeName(wxString const& prefix, char const* suffix)
{
    return prefix.utf8_string() + suffix;
}

char const* attribute(tinyxml2::XMLElement const* element, std::string const& name)
{
    return element == nullptr ? nullptr : element->Attribute(name.c_str());
}

std::string colourText(wxColour const& colour)
{
    RgbaColour rgba;
    rgba.red = colour.Red();
    rgba.green = colour.Green();
    rgba.blue = colour.Blue();
    return colorToString(rgba);
}

// Whether the first three pieces between the characters of "rgb() ," are decimal numbers. The colour
// reader takes anything and makes zeros of what is missing; a damaged colour should not come out as a
// half-read one such as red from "rgb(255, ".
bool isColourText(char const* text)
{
    int numbers = 0;
    bool inPiece = false;
    for (char const* c = text; *c != '\0' && numbers < 3; ++c) {
        if (std::strchr("rgb() ,", *c) != nullptr) {
            if (inPiece)
                ++numbers;
            inPiece = false;
        } else if (*c >= '0' && *c <= '9') {
            inPiece = true;
        } else {
            return false;
        }
    }
    return numbers + (inPiece ? 1 : 0) >= 3;
}

// Black, for a colour that is missing or damaged.
wxColour readColour(char const* text)
{
    if (text == nullptr || !isColourText(text))
        return wxColour(0, 0, 0);
    RgbaColour const rgba = stringToColor(text);
    return wxColour(rgba.red, rgba.green, rgba.blue);
}

locale_t cLocale()
{
    static locale_t const locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// The width as the C library reads a number, fraction dropped. A width is never negative, and a value
// beyond int would be undefined to convert.
int readPenWidth(char const* text)
{
    if (text == nullptr)
        return 1;
    char* end = nullptr;
    double const value = strtod_l(text, &end, cLocale());
    if (end == text || std::isnan(value))
        return 1;
    if (value < 0)
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Leading blanks, then a whole decimal number and nothing else; else 8.
int readPointSize(char const* text)
{
    if (text == nullptr)
        return 8;
    while (*text != '\0' && std::strchr(" \t\n\v\f\r", *text) != nullptr)
        ++text;
    try {
        return textToInt(text);
    } catch (boost::bad_lexical_cast const&) {
        return 8;
    }
}

// The toolkit on this platform hands sizes to its text engine in 1/1024 points as an int.
int const kLargestPointSize = std::numeric_limits<int>::max() / 1024;

wxFont const* defaultFont()
{
    wxFont const* font = wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                         wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
    return font != nullptr && font->IsOk() ? font : wxNORMAL_FONT;
}

// The font list's items, which only its own class may reach.
struct FontListItems : wxGDIObjListBase {
    using wxGDIObjListBase::list;
};

// The font list makes its fonts with the old constructor, which takes 70 points (wxDEFAULT) for "the
// default size". A 70-point font is made here from its exact description; an equal one already in the list
// is taken instead, else the new one is handed to the list, which owns it from then on.
wxFont const* seventyPointFont(wxFontFamily family, wxFontStyle style, wxFontWeight weight, bool underline,
                               wxString const& face)
{
    auto wanted = std::make_unique<wxFont>(
        wxFontInfo(70).Family(family).Style(style).Weight(weight).Underlined(underline).FaceName(face));
    if (!wanted->IsOk())
        return nullptr;
    wxList& fonts = wxTheFontList->*(&FontListItems::list);
    for (auto node = fonts.GetFirst(); node; node = node->GetNext()) {
        wxFont const* font = static_cast<wxFont const*>(node->GetData());
        if (*font == *wanted)
            return font;
    }
    fonts.Append(wanted.get());
    return wanted.release();
}

} // namespace

bool serializePen(tinyxml2::XMLElement* element, wxPen const* pen, wxString const& prefix)
{
    if (pen == nullptr || !pen->IsOk())
        return false;
    element->SetAttribute(attributeName(prefix, "style").c_str(),
                          styleWord(pen->GetStyle(), &StyleWord::pen));
    element->SetAttribute(attributeName(prefix, "color").c_str(), colourText(pen->GetColour()).c_str());
    element->SetAttribute(attributeName(prefix, "width").c_str(), pen->GetWidth());
    return true;
}

wxPen const* deserializePen(tinyxml2::XMLElement const* element, wxString const& prefix)
{
    char const* styleText = attribute(element, attributeName(prefix, "style"));
    if (styleText == nullptr)
        return nullptr;
    int style = styleOfWord(styleText, &StyleWord::pen, wxPENSTYLE_SOLID);
    // A stipple pen needs its pattern bitmap, which the file does not carry; without one every line drawn
    // with the pen fails in the toolkit.
    if (style == wxPENSTYLE_STIPPLE)
        style = wxPENSTYLE_SOLID;
    int const width = readPenWidth(attribute(element, attributeName(prefix, "width")));
    wxColour const colour = readColour(attribute(element, attributeName(prefix, "color")));
    return wxThePenList->FindOrCreatePen(colour, width, static_cast<wxPenStyle>(style));
}

bool serializeBrush(tinyxml2::XMLElement* element, wxBrush const* brush, wxString const& prefix)
{
    if (brush == nullptr || !brush->IsOk())
        return false;
    element->SetAttribute(attributeName(prefix, "style").c_str(),
                          styleWord(brush->GetStyle(), &StyleWord::brush));
    element->SetAttribute(attributeName(prefix, "color").c_str(), colourText(brush->GetColour()).c_str());
    return true;
}

wxBrush const* deserializeBrush(tinyxml2::XMLElement const* element, wxString const& prefix)
{
    char const* styleText = attribute(element, attributeName(prefix, "style"));
    if (styleText == nullptr)
        return nullptr;
    int const style = styleOfWord(styleText, &StyleWord::brush, wxBRUSHSTYLE_SOLID);
    wxColour const colour = readColour(attribute(element, attributeName(prefix, "color")));
    return wxTheBrushList->FindOrCreateBrush(colour, static_cast<wxBrushStyle>(style));
}

bool serializeChildFont(tinyxml2::XMLElement* element, wxFont const& font)
{
    if (!font.IsOk())
        return false;
    element->SetAttribute("fontface", font.GetFaceName().utf8_string().c_str());
    element->SetAttribute("fontpoint", font.GetPointSize());
    element->SetAttribute("fontfamily", fontWord(font.GetFamily(), kFamilyWords));
    element->SetAttribute("fontstyle", fontWord(font.GetStyle(), kFontStyleWords));
    element->SetAttribute("fontweight", fontWord(font.GetWeight(), kWeightWords));
    element->SetAttribute("fontunderline", font.GetUnderlined() ? "true" : "false");
    return true;
}

wxFont const* deserializeChildFont(tinyxml2::XMLElement const* element)
{
    char const* face = attribute(element, "fontface");
    char const* underline = attribute(element, "fontunderline");
    return findListFont(readPointSize(attribute(element, "fontpoint")),
                        fontValue(attribute(element, "fontfamily"), kFamilyWords),
                        fontValue(attribute(element, "fontstyle"), kFontStyleWords),
                        fontValue(attribute(element, "fontweight"), kWeightWords),
                        underline != nullptr && std::strcmp(underline, "true") == 0,
                        face == nullptr ? wxString() : wxString::FromUTF8(face));
}

wxFont const* findListFont(int points, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                           bool underline, wxString const& face)
{
    if (points < 1 || points > kLargestPointSize)
        return defaultFont();
    wxFont const* font =
        points == wxDEFAULT ? seventyPointFont(family, style, weight, underline, face)
                            : wxTheFontList->FindOrCreateFont(points, family, style, weight, underline, face);
    return font != nullptr && font->IsOk() ? font : defaultFont();
}
