/*
 * Checks how pens, brushes and fonts become attributes on one XML element and how the readers turn
 * such attributes back into toolkit objects. The round-trip tests take an object from a shared
 * list, serialize it, look at the attribute text, then deserialize and compare addresses, so a
 * pass means the reader arrived at the very same list entry. Other tests write damaged, partial or
 * missing attributes by hand and expect a stated fallback. Each test gets its own document and
 * element, while the toolkit's pen, brush and font lists are global and outlive a single test.
 */
#include "style/attributetexts.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/brush.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include "style/fonts.h"

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture for each test, so attributes cannot leak between tests. Inside
// one test they do stay: the loops below mostly reuse m_element, and a row must overwrite or
// delete whatever the row before it left behind.
class AttributeTextsTest : public ::testing::Test {
protected:
    // NewElement runs in the initializer list, so m_document has to be constructed already.
    // InsertEndChild then links the element in as the document's root.
    AttributeTextsTest() : m_element(m_document.NewElement("bars")) { m_document.InsertEndChild(m_element); }

    // The element's attributes in document order.
    Attributes attributes() const
    {
        Attributes result;
        for (auto const* a = m_element->FirstAttribute(); a != nullptr; a = a->Next())
            result.emplace_back(a->Name(), a->Value());
        return result;
    }

    // SetAttribute replaces the value of an attribute that exists, keeping its position, and
    // appends one that doesn't. Attributes not named in values are left as they were, so this
    // merges into the element instead of resetting it.
    void set(Attributes const& values)
    {
        for (auto const& value : values)
            m_element->SetAttribute(value.first.c_str(), value.second.c_str());
    }

    // Must stay declared before m_element, because members are initialized in declaration order
    // and the element is created from this document.
    tinyxml2::XMLDocument m_document;
    // Owned by m_document, which frees it; the fixture never deletes it.
    tinyxml2::XMLElement* m_element;
};

// Returns the list's shared entry for this colour, width and style. Asking again with equal values
// gives the same pointer, which is why the tests can compare pens by address. The list owns the
// pen.
wxPen const* listPen(wxColour const& colour, int width, wxPenStyle style)
{
    return wxThePenList->FindOrCreatePen(colour, width, style);
}

// The brush counterpart of listPen: equal colour and style give the same list-owned pointer.
wxBrush const* listBrush(wxColour const& colour, wxBrushStyle style)
{
    return wxTheBrushList->FindOrCreateBrush(colour, style);
}

// The font expected when a stored point size can't be used: 8 points, plain, with the Arial face.
// This differs from the request expected for missing attributes, which passes an empty face name.
wxFont const* defaultFont()
{
    return findListFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                        ARIAL_FACE_NAME);
}

TEST_F(AttributeTextsTest, PenGroupIsWrittenInOrderAndReadsBackAsTheSamePen)
{
    wxPen const* pen = listPen(wxColour(255, 0, 0), 2, wxPENSTYLE_DOT);
    // Puts a stale width on the element first. The writer must replace the 9 with 2 in place, so
    // the width stays at the front and the style and colour are appended after it.
    m_element->SetAttribute("outline_width", "9");

    ASSERT_TRUE(serializePen(m_element, pen, "outline_"));
    EXPECT_EQ(
        attributes(),
        (Attributes{{"outline_width", "2"}, {"outline_style", "dot"}, {"outline_color", "rgb(255, 0, 0)"}}));
    // Address equality covers width, style and colour together, since a difference in one of them
    // would select another list entry.
    EXPECT_EQ(deserializePen(m_element, "outline_"), pen);

    // With the width gone but style and colour still present, the second write appends the width
    // at the end. The attribute order therefore depends on what the element already held, not only
    // on the writer.
    m_element->DeleteAttribute("outline_width");
    ASSERT_TRUE(serializePen(m_element, pen, "outline_"));
    EXPECT_EQ(
        attributes(),
        (Attributes{{"outline_style", "dot"}, {"outline_color", "rgb(255, 0, 0)"}, {"outline_width", "2"}}));
}

TEST_F(AttributeTextsTest, EveryPenStyleWithAWordRoundTrips)
{
    struct {
        wxPenStyle style;
        char const* word;
    } const cases[] = {
        {wxPENSTYLE_SOLID, "solid"},
        {wxPENSTYLE_DOT, "dot"},
        {wxPENSTYLE_LONG_DASH, "longdash"},
        {wxPENSTYLE_SHORT_DASH, "shortdash"},
        {wxPENSTYLE_DOT_DASH, "dotdash"},
        {wxPENSTYLE_USER_DASH, "userdash"},
        {wxPENSTYLE_TRANSPARENT, "transparent"},
        {wxPENSTYLE_BDIAGONAL_HATCH, "bdiagonalhatch"},
        {wxPENSTYLE_CROSSDIAG_HATCH, "crossdiaghatch"},
        {wxPENSTYLE_FDIAGONAL_HATCH, "fdiagonalhatch"},
        {wxPENSTYLE_CROSS_HATCH, "crosshatch"},
        {wxPENSTYLE_HORIZONTAL_HATCH, "horizontalhatch"},
        {wxPENSTYLE_VERTICAL_HATCH, "verticalhatch"},
    };
    for (auto const& c : cases) {
        wxPen const* pen = listPen(wxColour(1, 2, 3), 3, c.style);
        ASSERT_TRUE(serializePen(m_element, pen, "p_"));
        // The word is checked apart from the round trip, because a writer and reader that agreed
        // on a wrong word would still return the same pen.
        EXPECT_STREQ(m_element->Attribute("p_style"), c.word);
        EXPECT_EQ(deserializePen(m_element, "p_"), pen) << c.word;
    }
}

TEST_F(AttributeTextsTest, PenWithoutAStorableStyleOrAlphaReadsBackSolidAndOpaque)
{
    // Each row gives the pen to write, the style word it must produce and the pen that must come
    // back. The first row loses its alpha of 128, as the stored text has only three colour
    // numbers. The two mask styles are written as an empty word; the attribute is still present,
    // so the reader returns a solid pen and not null.
    struct {
        wxPen const* pen;
        char const* word;
        wxPen const* expected;
    } const cases[] = {
        {listPen(wxColour(10, 20, 30, 128), 1, wxPENSTYLE_SOLID), "solid",
         listPen(wxColour(10, 20, 30), 1, wxPENSTYLE_SOLID)},
        {listPen(wxColour(10, 20, 30), 4, wxPENSTYLE_STIPPLE_MASK), "",
         listPen(wxColour(10, 20, 30), 4, wxPENSTYLE_SOLID)},
        {listPen(wxColour(10, 20, 30), 4, wxPENSTYLE_STIPPLE_MASK_OPAQUE), "",
         listPen(wxColour(10, 20, 30), 4, wxPENSTYLE_SOLID)},
        // The file keeps the word but cannot carry the pattern, without which the toolkit cannot draw.
        {listPen(wxColour(10, 20, 30), 4, wxPENSTYLE_STIPPLE), "stipple",
         listPen(wxColour(10, 20, 30), 4, wxPENSTYLE_SOLID)},
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(serializePen(m_element, c.pen, "outline_"));
        EXPECT_STREQ(m_element->Attribute("outline_style"), c.word);
        wxPen const* read = deserializePen(m_element, "outline_");
        EXPECT_EQ(read, c.expected) << c.word;
        // Opacity is asserted by itself, so the check does not rest on how the list compares
        // colours.
        EXPECT_EQ(read->GetColour().Alpha(), wxALPHA_OPAQUE);
    }
}

TEST_F(AttributeTextsTest, PenReaderTakesDamagedWidthsStylesAndColours)
{
    // The expected width when the stored number is larger than an int can hold, as with 1e300.
    int const most = std::numeric_limits<int>::max();
    // Unknown, empty or wrongly cased style words give a solid pen. Widths are read as a leading
    // decimal number and cut towards zero: 2.9 gives 2, " 3px" gives 3 because reading stops at
    // the p, 1e1 gives 10 and -0.5 gives 0.
    struct {
        char const* style;
        char const* width; // null: attribute missing
        char const* colour;
        wxPenStyle expectedStyle;
        int expectedWidth;
        // Low eight bits means that 300 becomes 300 - 256 = 44 and 256 becomes 0. The rgb( )
        // wrapper is optional, as "9,8,7" shows, but a minus sign or a stray letter after a number
        // spoils the whole colour and gives black.
        wxColour expectedColour;
    } const cases[] = {
        {"DOT", "1", "rgb(1, 2, 3)", wxPENSTYLE_SOLID, 1, wxColour(1, 2, 3)},
        {"bogus", "1", "rgb(1, 2, 3)", wxPENSTYLE_SOLID, 1, wxColour(1, 2, 3)},
        {"", "1", "rgb(1, 2, 3)", wxPENSTYLE_SOLID, 1, wxColour(1, 2, 3)},
        {"dot", "2.9", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 2, wxColour(1, 2, 3)},
        {"dot", " 3px", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 3, wxColour(1, 2, 3)},
        {"dot", "1e1", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 10, wxColour(1, 2, 3)},
        {"dot", "-0.5", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 0, wxColour(1, 2, 3)},
        // Widths are never negative, nor beyond what an int holds.
        {"dot", "-1", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 0, wxColour(1, 2, 3)},
        {"dot", "-1e300", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 0, wxColour(1, 2, 3)},
        {"dot", "1e300", "rgb(1, 2, 3)", wxPENSTYLE_DOT, most, wxColour(1, 2, 3)},
        // A width that is missing or no number is the usual one pixel.
        {"dot", nullptr, "rgb(1, 2, 3)", wxPENSTYLE_DOT, 1, wxColour(1, 2, 3)},
        {"dot", "wide", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 1, wxColour(1, 2, 3)},
        {"dot", "nan", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 1, wxColour(1, 2, 3)},
        {"dot", "", "rgb(1, 2, 3)", wxPENSTYLE_DOT, 1, wxColour(1, 2, 3)},
        // Colours: each number keeps its low eight bits; a colour without three numbers is black.
        {"solid", "1", "rgb(300, 256, 7)", wxPENSTYLE_SOLID, 1, wxColour(44, 0, 7)},
        {"solid", "1", "9,8,7", wxPENSTYLE_SOLID, 1, wxColour(9, 8, 7)},
        {"solid", "1", "rgb(255, ", wxPENSTYLE_SOLID, 1, wxColour(0, 0, 0)},
        {"solid", "1", "rgb(12x, 1, 2)", wxPENSTYLE_SOLID, 1, wxColour(0, 0, 0)},
        {"solid", "1", "rgb(-1, 1, 2)", wxPENSTYLE_SOLID, 1, wxColour(0, 0, 0)},
        {"solid", "1", "red", wxPENSTYLE_SOLID, 1, wxColour(0, 0, 0)},
        {"solid", "1", "", wxPENSTYLE_SOLID, 1, wxColour(0, 0, 0)},
    };
    for (auto const& c : cases) {
        // Style and colour are overwritten by every row, but a row may have no width. Without this
        // deletion such a row would read the previous row's width and hide the default of 1.
        m_element->DeleteAttribute("outline_width");
        set({{"outline_style", c.style}, {"outline_color", c.colour}});
        if (c.width != nullptr)
            set({{"outline_width", c.width}});
        EXPECT_EQ(deserializePen(m_element, "outline_"),
                  listPen(c.expectedColour, c.expectedWidth, c.expectedStyle))
            << c.style << " " << (c.width ? c.width : "(none)") << " " << c.colour;
    }

    // The element still holds style "solid" and width "1" from the last row, so only the colour is
    // missing here, and it must default to black.
    m_element->DeleteAttribute("outline_color");
    EXPECT_EQ(deserializePen(m_element, "outline_"), listPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
}

TEST_F(AttributeTextsTest, BrushGroupIsWrittenInOrderAndEveryBrushStyleWithAWordRoundTrips)
{
    // A brush group has no width, so it consists of the style followed by the colour. The solid
    // style is covered here and is left out of the table below.
    wxBrush const* brush = listBrush(wxColour(174, 250, 0), wxBRUSHSTYLE_SOLID);
    ASSERT_TRUE(serializeBrush(m_element, brush, "body_"));
    EXPECT_EQ(attributes(), (Attributes{{"body_style", "solid"}, {"body_color", "rgb(174, 250, 0)"}}));
    EXPECT_EQ(deserializeBrush(m_element, "body_"), brush);

    struct {
        wxBrushStyle style;
        char const* word;
    } const cases[] = {
        {wxBRUSHSTYLE_TRANSPARENT, "transparent"},        {wxBRUSHSTYLE_BDIAGONAL_HATCH, "bdiagonalhatch"},
        {wxBRUSHSTYLE_CROSSDIAG_HATCH, "crossdiaghatch"}, {wxBRUSHSTYLE_FDIAGONAL_HATCH, "fdiagonalhatch"},
        {wxBRUSHSTYLE_CROSS_HATCH, "crosshatch"},         {wxBRUSHSTYLE_HORIZONTAL_HATCH, "horizontalhatch"},
        {wxBRUSHSTYLE_VERTICAL_HATCH, "verticalhatch"},
    };
    for (auto const& c : cases) {
        wxBrush const* hatched = listBrush(wxColour(5, 6, 7), c.style);
        ASSERT_TRUE(serializeBrush(m_element, hatched, "body_"));
        EXPECT_STREQ(m_element->Attribute("body_style"), c.word);
        EXPECT_EQ(deserializeBrush(m_element, "body_"), hatched) << c.word;
    }
}

TEST_F(AttributeTextsTest, BrushReaderTakesStipplesPenWordsAndDamagedColoursAsSolid)
{
    // A stippled brush is written with an empty style word, unlike a stippled pen, which keeps the
    // word "stipple". Both come back solid in their stored colour.
    ASSERT_TRUE(serializeBrush(m_element, listBrush(wxColour(5, 6, 7), wxBRUSHSTYLE_STIPPLE), "body_"));
    EXPECT_STREQ(m_element->Attribute("body_style"), "");
    EXPECT_EQ(deserializeBrush(m_element, "body_"), listBrush(wxColour(5, 6, 7), wxBRUSHSTYLE_SOLID));

    // "dot" is a word for pens only, "stipple" is not accepted for brushes, and "Solid" has the
    // wrong letter case; all three fall back to solid and keep the colour. In the last row the
    // style is fine but the colour has just two numbers, so it turns black.
    struct {
        char const* style;
        char const* colour;
        wxColour expected;
    } const cases[] = {
        {"dot", "rgb(5, 6, 7)", wxColour(5, 6, 7)},
        {"stipple", "rgb(5, 6, 7)", wxColour(5, 6, 7)},
        {"Solid", "rgb(5, 6, 7)", wxColour(5, 6, 7)},
        {"solid", "rgb(5, 6)", wxColour(0, 0, 0)},
    };
    for (auto const& c : cases) {
        set({{"body_style", c.style}, {"body_color", c.colour}});
        EXPECT_EQ(deserializeBrush(m_element, "body_"), listBrush(c.expected, wxBRUSHSTYLE_SOLID)) << c.style;
    }
}

TEST_F(AttributeTextsTest, MissingStyleMeansNoPenOrBrushAndNothingIsWrittenForNone)
{
    set({{"body_color", "rgb(1, 2, 3)"}, {"outline_color", "rgb(1, 2, 3)"}, {"outline_width", "2"}});
    // The style attribute decides whether a group exists at all. Colour and width without it give
    // null, whereas an empty style, as in the earlier tests, still gives a solid object.
    EXPECT_EQ(deserializeBrush(m_element, "body_"), nullptr);
    EXPECT_EQ(deserializePen(m_element, "outline_"), nullptr);
    EXPECT_EQ(deserializePen(nullptr, "outline_"), nullptr);
    EXPECT_EQ(deserializeBrush(nullptr, "body_"), nullptr);

    // Taken before the refused writes, so that the comparison at the end also catches a writer
    // that returns false after storing part of a group.
    Attributes const before = attributes();
    EXPECT_FALSE(serializePen(m_element, nullptr, "p_"));
    // wxNullPen is a real object that holds no valid pen, so it needs a check of its own besides
    // the one for a null pointer. The same goes for wxNullBrush and wxNullFont.
    EXPECT_FALSE(serializePen(m_element, &wxNullPen, "p_"));
    EXPECT_FALSE(serializeBrush(m_element, nullptr, "b_"));
    EXPECT_FALSE(serializeBrush(m_element, &wxNullBrush, "b_"));
    EXPECT_FALSE(serializeChildFont(m_element, wxNullFont));
    EXPECT_EQ(attributes(), before);
}

TEST_F(AttributeTextsTest, FontGroupIsWrittenInOrder)
{
    wxFont const* font =
        findListFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, true, ARIAL_FACE_NAME);
    EXPECT_TRUE(serializeChildFont(m_element, *font));
    // Font attributes carry no prefix, so an element can hold only one font group. The face name
    // is compared as UTF-8, the encoding of the attribute text.
    EXPECT_EQ(attributes(), (Attributes{{"fontface", ARIAL_FACE_NAME.utf8_string()},
                                        {"fontpoint", "12"},
                                        {"fontfamily", "swiss"},
                                        {"fontstyle", "italic"},
                                        {"fontweight", "bold"},
                                        {"fontunderline", "true"}}));
    EXPECT_EQ(deserializeChildFont(m_element), font);
}

TEST_F(AttributeTextsTest, FontsRoundTripToTheSameListFont)
{
    // The rows vary each property at least once. The empty face leaves the choice to the toolkit,
    // and "Sœur" checks that a name outside ASCII survives the trip through UTF-8.
    struct {
        int points;
        wxFontFamily family;
        wxFontStyle style;
        wxFontWeight weight;
        bool underline;
        wxString face;
    } const cases[] = {
        {8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME},
        {7, wxFONTFAMILY_MODERN, wxFONTSTYLE_SLANT, wxFONTWEIGHT_LIGHT, false, "DejaVu Sans Mono"},
        {10, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true, ""},
        {24, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, false,
         wxString::FromUTF8("Sœur")},
        // The toolkit's font list would make this one 10 points.
        {70, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, ARIAL_FACE_NAME},
    };
    for (auto const& c : cases) {
        wxFont const* font = findListFont(c.points, c.family, c.style, c.weight, c.underline, c.face);
        // Stops here if the starting font already has the wrong size; otherwise both sides could
        // share the same wrong size and the round trip would still pass.
        ASSERT_EQ(font->GetPointSize(), c.points);
        ASSERT_TRUE(serializeChildFont(m_element, *font));
        wxFont const* read = deserializeChildFont(m_element);
        EXPECT_EQ(read, font) << c.points;
        EXPECT_EQ(read->GetPointSize(), c.points);
        // For an empty requested face the only name to expect is the one the toolkit reports for
        // the original font. A named face must come back exactly as requested.
        EXPECT_EQ(read->GetFaceName(), c.face.empty() ? font->GetFaceName() : c.face);
        EXPECT_EQ(read->GetStyle(), c.style);
        EXPECT_EQ(read->GetWeight(), c.weight);
        EXPECT_EQ(read->GetUnderlined(), c.underline);
    }
}

TEST_F(AttributeTextsTest, FontReaderFallsBackToEachDefault)
{
    // The point size is stricter than a pen width: leading blanks and a plus sign are allowed, so
    // "\t+11" gives 11, but the rest must be an integer. "10.5", "10 " and a number too big for an
    // int all give 8. Underline is on only for the exact word "true", and unknown style or weight
    // words become normal.
    struct {
        Attributes attributes;
        int points;
        wxFontStyle style;
        wxFontWeight weight;
        bool underline;
    } const cases[] = {
        {{}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontpoint", "10.5"}}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontpoint", "10 "}}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontpoint", "ten"}}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontpoint", "99999999999"}}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontpoint", " 10"}}, 10, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontpoint", "\t+11"}}, 11, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontunderline", "TRUE"}}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {{{"fontunderline", "true"}}, 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true},
        {{{"fontstyle", "Italic"}, {"fontweight", "semibold"}},
         8,
         wxFONTSTYLE_NORMAL,
         wxFONTWEIGHT_NORMAL,
         false},
        {{{"fontstyle", "slant"}, {"fontweight", "light"}}, 8, wxFONTSTYLE_SLANT, wxFONTWEIGHT_LIGHT, false},
    };
    for (auto const& c : cases) {
        // A new element for each row keeps earlier attributes from filling in for missing ones. It
        // is never linked into the tree, but the document that created it still owns it.
        tinyxml2::XMLElement* element = m_document.NewElement("text");
        for (auto const& a : c.attributes)
            element->SetAttribute(a.first.c_str(), a.second.c_str());
        wxFont const* font = deserializeChildFont(element);
        ASSERT_NE(font, nullptr);
        // Labels a failure with the row's first attribute value, since the rows have no names.
        std::string const first = c.attributes.empty() ? "(none)" : c.attributes[0].second;
        EXPECT_EQ(font->GetPointSize(), c.points) << first;
        EXPECT_EQ(font->GetStyle(), c.style) << first;
        EXPECT_EQ(font->GetWeight(), c.weight) << first;
        EXPECT_EQ(font->GetUnderlined(), c.underline) << first;
        EXPECT_EQ(font, findListFont(c.points, wxFONTFAMILY_DEFAULT, c.style, c.weight, c.underline, ""))
            << first;
    }
    // A null element gives the default font, while the pen and brush readers return null for it.
    EXPECT_EQ(deserializeChildFont(nullptr),
              findListFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ""));
}

TEST_F(AttributeTextsTest, FamiliesWithoutAWordAreWrittenAndReadAsDefault)
{
    wxFont const* teletype =
        findListFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "");
    // If the toolkit reported another family for this font, the rest of the test would say nothing
    // about families that lack a word.
    ASSERT_EQ(teletype->GetFamily(), wxFONTFAMILY_TELETYPE);
    ASSERT_TRUE(serializeChildFont(m_element, *teletype));
    EXPECT_STREQ(m_element->Attribute("fontfamily"), "default");
    // The writer stores the face the toolkit actually picked, so the font read back has the
    // default family but keeps this concrete face.
    wxString const face = teletype->GetFaceName();
    EXPECT_EQ(deserializeChildFont(m_element),
              findListFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face));

    // Only the family changes in this loop; the 9 points and the face are still on the element
    // from the write above.
    for (char const* word : {"teletype", "Roman", ""}) {
        set({{"fontfamily", word}});
        EXPECT_EQ(deserializeChildFont(m_element),
                  findListFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face))
            << word;
    }
}

TEST_F(AttributeTextsTest, SizesTheToolkitCannotMakeGiveTheDefaultFont)
{
    wxFont const* fallback = defaultFont();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetPointSize(), 8);
    EXPECT_EQ(fallback->GetFaceName(), ARIAL_FACE_NAME);

    // Any wx assertion the toolkit raises on these fails the test through the test main's handler.
    for (char const* points : {"0", "-5", "2097152", "2147483647"}) {
        set({{"fontface", "DejaVu Serif"}, {"fontpoint", points}, {"fontweight", "bold"}});
        // The fallback replaces the whole font: the serif face and the bold weight are dropped
        // along with the unusable size. 2097152 is 2 to the power of 21 and is refused, while the
        // check after the loop shows that one less is still made at its full size.
        EXPECT_EQ(deserializeChildFont(m_element), fallback) << points;
    }
    EXPECT_EQ(findListFont(2097151, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "")
                  ->GetPointSize(),
              2097151);
}

TEST_F(AttributeTextsTest, SeventyPointFontsAreFoundAgainNotMadeAnew)
{
    set({{"fontface", "DejaVu Serif"}, {"fontpoint", "70"}, {"fontstyle", "italic"}});
    wxFont const* first = deserializeChildFont(m_element);
    EXPECT_EQ(first->GetPointSize(), 70);
    EXPECT_EQ(first->GetStyle(), wxFONTSTYLE_ITALIC);
    // A second read must find the entry the first one added, or each load of the same attributes
    // would grow the font list.
    EXPECT_EQ(deserializeChildFont(m_element), first);
    // This lookup must come after the reads. It shows that the 70 point font sits in the toolkit's
    // own list, where an ordinary lookup finds it.
    EXPECT_EQ(wxTheFontList->FindOrCreateFont(70, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_ITALIC,
                                              wxFONTWEIGHT_NORMAL, false, "DejaVu Serif"),
              first);
}

} // namespace
