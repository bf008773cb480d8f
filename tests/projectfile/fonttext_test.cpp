/*
 * Pins down the attribute text in which fonts and colours are stored. A font is a row of "name:
 * value;" pairs: a field left out keeps its default, an unknown field name is passed over with a
 * warning, and a bad word or number throws. Colours are read far more leniently, with every odd
 * text in the table giving some opaque colour. Most tests convert a value to text and back or read
 * a literal, and the log capture checks the message that goes with a refusal.
 */
#include "projectfile/fonttext.h"

#include <stdexcept>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "tests/support/logcapture.h"

namespace {

// Asks for all the fields, so each expected font is spelled out in full where it is used.
FontDescription font(std::string face, int points, FontFamily family, FontStyle style, FontWeight weight,
                     bool underline)
{
    FontDescription description;
    description.face = std::move(face);
    description.points = points;
    description.family = family;
    description.style = style;
    description.weight = weight;
    description.underline = underline;
    return description;
}

TEST(FontTextTest, WritesTheAttributeText)
{
    EXPECT_EQ(
        fontToString(font("Helvetica", 12, FontFamily::Swiss, FontStyle::Italic, FontWeight::Bold, true)),
        "face: Helvetica; points: 12; family: swiss; style: italic; weight: bold; underline: true;");
    // Fields at their defaults are written too, so the text doesn't depend on what a later reader
    // takes as default.
    EXPECT_EQ(fontToString(FontDescription()),
              "face: ; points: 8; family: default; style: normal; weight: normal; underline: false;");
}

TEST(FontTextTest, RoundTripsWhatTheFileHasWordsFor)
{
    FontDescription const fonts[] = {
        font("Helvetica", 12, FontFamily::Swiss, FontStyle::Italic, FontWeight::Bold, true),
        font("Liberation Serif", 10, FontFamily::Roman, FontStyle::Slant, FontWeight::Light, false),
        font("Zapfino", 36, FontFamily::Script, FontStyle::Normal, FontWeight::Normal, false),
        font("Deco", 7, FontFamily::Decorative, FontStyle::Normal, FontWeight::Normal, true),
        font("DejaVu Sans Mono", 9, FontFamily::Modern, FontStyle::Italic, FontWeight::Normal, false),
        font("Überschrift 标题", 14, FontFamily::Default, FontStyle::Normal, FontWeight::Bold, false),
        // The default face is written as an empty value; it must not swallow the point size after it.
        font("", 11, FontFamily::Swiss, FontStyle::Normal, FontWeight::Normal, false),
        font("", -3, FontFamily::Default, FontStyle::Normal, FontWeight::Normal, false),
    };
    // Compares whole descriptions, so losing any single field in either direction shows up, along
    // with the text that caused it.
    for (auto const& f : fonts)
        EXPECT_EQ(stringToFont(fontToString(f)), f) << fontToString(f);

    // Without a word of their own: the default family and the normal weight.
    FontDescription const read = stringToFont(
        fontToString(font("Mono", 9, FontFamily::Teletype, FontStyle::Normal, FontWeight::SemiBold, false)));
    EXPECT_EQ(read.family, FontFamily::Default);
    EXPECT_EQ(read.weight, FontWeight::Normal);
}

TEST(FontTextTest, ReadsPartialAndLooseTexts)
{
    // Face, family, style and underline are not mentioned and come out as in a default
    // FontDescription.
    EXPECT_EQ(stringToFont("points: 12; weight: bold;"),
              font("", 12, FontFamily::Default, FontStyle::Normal, FontWeight::Bold, false));
    EXPECT_EQ(stringToFont(""), FontDescription());
    // Blanks around the value are dropped and empty pairs between semicolons are ignored.
    EXPECT_EQ(stringToFont("face:  Arial ;;;").face, "Arial");
    // The word "no" does not switch underlining off; "false" does.
    EXPECT_EQ(stringToFont("underline: no;").underline, true);
    EXPECT_EQ(stringToFont("underline: false;").underline, false);
    // Without a closing semicolon a pair is not complete.
    EXPECT_EQ(stringToFont("points: 12").points, 8);
}

TEST(FontTextTest, BadWordsAndNumbersEndTheRead)
{
    LogCapture logs;
    // Words outside the known set throw std::out_of_range, while unreadable numbers throw
    // boost::bad_lexical_cast, so a caller that tells them apart needs both.
    EXPECT_THROW(stringToFont("family: fancy;"), std::out_of_range);
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR,
                      "Unknown font family \"fancy\" while deserializing font attribute: family: fancy;"));
    EXPECT_THROW(stringToFont("style: oblique;"), std::out_of_range);
    EXPECT_THROW(stringToFont("weight: heavy;"), std::out_of_range);
    // The whole value must be a number; the leading 12 is not taken on its own.
    EXPECT_THROW(stringToFont("points: 12pt;"), boost::bad_lexical_cast);
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR,
                      "Unreadable font size \"12pt\" while deserializing font attribute: points: 12pt;"));
    // A size that is present but empty is an error, unlike a size that is left out. The empty face
    // before it is accepted.
    EXPECT_THROW(stringToFont("face: ; points: ;"), boost::bad_lexical_cast);

    // An unknown field name costs only a warning, and the pairs after it are still read.
    EXPECT_EQ(stringToFont("colour: red; points: 9;").points, 9);
    EXPECT_TRUE(
        logs.contains(google::GLOG_WARNING,
                      "Unknown font field while deserializing font attribute: colour: red; points: 9;"));
}

TEST(FontTextTest, AttributeOfAnElement)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* layout = doc.NewElement("layout");
    doc.InsertEndChild(layout);
    FontDescription const row =
        font("Liberation Sans", 10, FontFamily::Swiss, FontStyle::Normal, FontWeight::Bold, false);
    EXPECT_TRUE(serializeAttributeFont(layout, "row_font", row));
    EXPECT_TRUE(serializeAttributeFont(layout, "row_font", row)); // replaces, never adds a second
    EXPECT_EQ(deserializeAttributeFont(layout, "row_font"), row);

    LogCapture logs;
    // A missing attribute throws instead of giving the default font, so a caller for which the
    // attribute is optional has to check for it first.
    EXPECT_THROW(deserializeAttributeFont(layout, "table_font"), std::runtime_error);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Missing attribute \"table_font\" in <layout>"));
}

TEST(ColourTextTest, WritesRgbAndReadsLeniently)
{
    // The alpha of 128 has no place in the written text, so reading it back gives the opaque 255.
    RgbaColour const colour{255, 0, 10, 128};
    EXPECT_EQ(colorToString(colour), "rgb(255, 0, 10)");
    RgbaColour const opaque{255, 0, 10, 255};
    EXPECT_EQ(stringToColor(colorToString(colour)), opaque);

    // Numbers are picked out of whatever surrounds them. 300 keeps its low eight bits, 300 - 256 =
    // 44, a missing component becomes 0, and "12x" counts as 12. Text without usable numbers gives
    // opaque black rather than an error.
    struct {
        char const* text;
        RgbaColour colour;
    } const cases[] = {
        {"255 0 10", {255, 0, 10, 255}},
        {"255,0,10", {255, 0, 10, 255}},
        {"rgb(300, 1, 2)", {44, 1, 2, 255}},
        {"rgb(1, 2)", {1, 2, 0, 255}},
        {"#ff0000", {0, 0, 0, 255}},
        {"", {0, 0, 0, 255}},
        {"rgb(12x, 99999999999999999999999, 7)", {12, 255, 7, 255}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(stringToColor(c.text), c.colour) << c.text;
}

} // namespace
