/*
 * Checks the value types that describe how a bar is drawn: eight text positions, an endpoint on
 * either side and a centre bar, together with a name, a description and a comparison flag. The
 * tests go through default values, the words for each enumeration in both directions, the setters
 * and finally copying. The helpers compare two objects getter by getter, with fonts, pens and
 * brushes compared by address because they are shared list entries. The eight text positions are
 * reached through one table of member function pointers, so a check written once runs on all of
 * them.
 */
#include "style/bardrawinginfo.h"

#include <sstream>
#include <string>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "style/fonts.h"
#include "tests/support/logcapture.h"

namespace {

using TextInfo = BarDrawingInfo::TextInfo;
using EndpointInfo = BarDrawingInfo::EndpointInfo;
using BarInfo = BarDrawingInfo::BarInfo;
using TextType = TextInfo::TextType;
using EndpointType = EndpointInfo::EndpointType;
using VectorShape = EndpointInfo::VectorShape;
using BarType = BarInfo::BarType;
using NonWorkBehavior = BarInfo::NonWorkBehavior;

using TextGetter = TextInfo const& (BarDrawingInfo::*)() const;
using TextSetter = void (BarDrawingInfo::*)(TextInfo const&);

// One text position of a style: its getter and setter as member function pointers, called as
// (style.*slot.get)(), and a name that identifies the position in failure messages.
struct TextSlot {
    char const* name;
    TextGetter get;
    TextSetter set;
};

// Every loop over text positions uses this table. A position added to BarDrawingInfo has to be
// added here too, or the comparisons and the setter test will pass over it.
TextSlot const kTextSlots[] = {
    {"top left", &BarDrawingInfo::getTopLeftTextInfo, &BarDrawingInfo::setTopLeftTextInfo},
    {"top centre", &BarDrawingInfo::getTopCenterTextInfo, &BarDrawingInfo::setTopCenterTextInfo},
    {"top right", &BarDrawingInfo::getTopRightTextInfo, &BarDrawingInfo::setTopRightTextInfo},
    {"middle left", &BarDrawingInfo::getMiddleLeftTextInfo, &BarDrawingInfo::setMiddleLeftTextInfo},
    {"middle right", &BarDrawingInfo::getMiddleRightTextInfo, &BarDrawingInfo::setMiddleRightTextInfo},
    {"bottom left", &BarDrawingInfo::getBottomLeftTextInfo, &BarDrawingInfo::setBottomLeftTextInfo},
    {"bottom centre", &BarDrawingInfo::getBottomCenterTextInfo, &BarDrawingInfo::setBottomCenterTextInfo},
    {"bottom right", &BarDrawingInfo::getBottomRightTextInfo, &BarDrawingInfo::setBottomRightTextInfo},
};

// Asks the toolkit's list directly, so comparing getFont() with this pointer also proves that a
// default text takes its font from that list.
wxFont const* barDefaultFont()
{
    return wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                           false, ARIAL_FACE_NAME);
}

void expectSameText(TextInfo const& a, TextInfo const& b, char const* slot)
{
    EXPECT_EQ(a.getType(), b.getType()) << slot;
    EXPECT_EQ(a.getColor(), b.getColor()) << slot;
    // Alpha gets its own check, so the helper doesn't depend on whether colour equality takes it
    // into account.
    EXPECT_EQ(a.getColor().Alpha(), b.getColor().Alpha()) << slot;
    // Compares addresses, not attributes: two equal looking fonts fail here unless both are the
    // same list entry.
    EXPECT_EQ(a.getFont(), b.getFont()) << slot;
}

// Pens and brushes are compared by address, and two null pointers count as equal, so this also
// works for endpoints that were never given either.
void expectSameEndpoint(EndpointInfo const& a, EndpointInfo const& b)
{
    EXPECT_EQ(a.getType(), b.getType());
    EXPECT_EQ(a.getSize(), b.getSize());
    EXPECT_EQ(a.getVectorShape(), b.getVectorShape());
    EXPECT_EQ(a.getVectorPen(), b.getVectorPen());
    EXPECT_EQ(a.getVectorBrush(), b.getVectorBrush());
}

void expectSameBar(BarInfo const& a, BarInfo const& b)
{
    EXPECT_EQ(a.getType(), b.getType());
    EXPECT_EQ(a.getBarPen(), b.getBarPen());
    EXPECT_EQ(a.getBarBrush(), b.getBarBrush());
    EXPECT_EQ(a.getBarHeight(), b.getBarHeight());
    EXPECT_EQ(a.getNonWorkBehavior(), b.getNonWorkBehavior());
}

void expectSameStyle(BarDrawingInfo const& a, BarDrawingInfo const& b)
{
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getDescription(), b.getDescription());
    EXPECT_EQ(a.isComparison(), b.isComparison());
    // The slot name is passed on because the same assertions run eight times and would otherwise
    // not tell which position differs.
    for (TextSlot const& slot : kTextSlots)
        expectSameText((a.*slot.get)(), (b.*slot.get)(), slot.name);
    expectSameEndpoint(a.getLeftEndpointInfo(), b.getLeftEndpointInfo());
    expectSameBar(a.getCenterBarInfo(), b.getCenterBarInfo());
    expectSameEndpoint(a.getRightEndpointInfo(), b.getRightEndpointInfo());
}

TEST(BarDrawingInfoTest, NewStylesDrawNothing)
{
    TextInfo const defaultText;
    // Fatal on purpose, since the lines below dereference the font.
    ASSERT_NE(defaultText.getFont(), nullptr);
    EXPECT_EQ(defaultText.getType(), TextType::None);
    EXPECT_EQ(defaultText.getColor(), wxColour(0, 0, 0, 255));
    EXPECT_EQ(defaultText.getFont(), barDefaultFont());
    EXPECT_EQ(defaultText.getFont()->GetPointSize(), 8);
    EXPECT_EQ(defaultText.getFont()->GetFaceName(), ARIAL_FACE_NAME);
    EXPECT_EQ(defaultText.getFont()->GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(defaultText.getFont()->GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_FALSE(defaultText.getFont()->GetUnderlined());

    EndpointInfo const defaultEnd;
    EXPECT_EQ(defaultEnd.getType(), EndpointType::None);
    EXPECT_EQ(defaultEnd.getSize(), wxSize(12, 12));
    EXPECT_EQ(defaultEnd.getVectorShape(), VectorShape::Rectangle);
    EXPECT_EQ(defaultEnd.getVectorPen(), nullptr);
    EXPECT_EQ(defaultEnd.getVectorBrush(), nullptr);

    BarInfo const defaultBar;
    EXPECT_EQ(defaultBar.getType(), BarType::None);
    EXPECT_EQ(defaultBar.getBarPen(), nullptr);
    EXPECT_EQ(defaultBar.getBarBrush(), nullptr);
    EXPECT_EQ(defaultBar.getBarHeight(), 0);
    EXPECT_EQ(defaultBar.getNonWorkBehavior(), NonWorkBehavior::Ignored);

    BarDrawingInfo const unnamed;
    EXPECT_EQ(unnamed.getName(), "Unnamed");
    EXPECT_TRUE(unnamed.getDescription().empty());
    EXPECT_FALSE(unnamed.isComparison());

    BarDrawingInfo const named("Hammock", "A span");
    EXPECT_EQ(named.getName(), "Hammock");
    EXPECT_EQ(named.getDescription(), "A span");
    EXPECT_FALSE(named.isComparison());

    // Runs over both constructors, so the one that takes a name and description must leave
    // everything else at the same defaults as the one without arguments.
    for (BarDrawingInfo const* style : {&unnamed, &named}) {
        for (TextSlot const& slot : kTextSlots)
            expectSameText((style->*slot.get)(), defaultText, slot.name);
        expectSameEndpoint(style->getLeftEndpointInfo(), defaultEnd);
        expectSameBar(style->getCenterBarInfo(), defaultBar);
        expectSameEndpoint(style->getRightEndpointInfo(), defaultEnd);
    }

    // The typed constructors change the type alone.
    EXPECT_EQ(TextInfo(TextType::Id).getType(), TextType::Id);
    EXPECT_EQ(TextInfo(TextType::Id).getFont(), barDefaultFont());
    EXPECT_EQ(EndpointInfo(EndpointType::Vector).getType(), EndpointType::Vector);
    EXPECT_EQ(EndpointInfo(EndpointType::Vector).getSize(), wxSize(12, 12));
    EXPECT_EQ(BarInfo(BarType::Rectangle).getType(), BarType::Rectangle);
    EXPECT_EQ(BarInfo(BarType::Rectangle).getBarHeight(), 0);
}

TEST(BarDrawingInfoTest, EveryTextTypeHasItsWord)
{
    // The position of a word is the numeric value of its enumerator, so the order matters: "None"
    // is 0 and "Storepoint" is 17. Reordering the enumeration or this list breaks the loop below.
    char const* const words[] = {
        "None",
        "Id",
        "Description",
        "Early Start",
        "Late Start",
        "Early Finish",
        "Late Finish",
        "Activity Type",
        "Budgeted Cost",
        "Cost To Date",
        "Calendar",
        "Cost Account",
        "Free Float",
        "Total Float",
        "Original Duration",
        "Remaining Duration",
        "Percent Complete",
        "Storepoint",
    };
    // The bound is the number of words in the list and has to grow with it, as do the out of range
    // checks on 18 at the end.
    for (int value = 0; value < 18; ++value) {
        auto const type = static_cast<TextType>(value);
        EXPECT_EQ(TextInfo::typeToString(type), words[value]);
        EXPECT_EQ(TextInfo::stringToType(words[value]), type) << words[value];
    }
    // The loop works by number alone; this ties the last word to its named enumerator as well.
    EXPECT_EQ(TextInfo::stringToType("Storepoint"), TextType::Storepoint);
    // Text types match exactly: a different letter case or one trailing blank is enough to give
    // None.
    for (char const* unknown : {"storepoint", "early start", "Early Start ", "", "Bogus"})
        EXPECT_EQ(TextInfo::stringToType(unknown), TextType::None) << unknown;
    // Values just past either end must give an empty string instead of indexing outside the known
    // words.
    EXPECT_TRUE(TextInfo::typeToString(static_cast<TextType>(18)).empty());
    EXPECT_TRUE(TextInfo::typeToString(static_cast<TextType>(-1)).empty());
}

TEST(BarDrawingInfoTest, EndpointAndBarEnumerationsHaveTheirWords)
{
    struct {
        EndpointType type;
        char const* word;
    } const endpointTypes[] = {{EndpointType::None, "None"},
                               {EndpointType::Vector, "Vector"},
                               {EndpointType::Bitmap, "Bitmap"},
                               {EndpointType::Text, "Text"}};
    for (auto const& c : endpointTypes) {
        EXPECT_EQ(EndpointInfo::typeToString(c.type), c.word);
        EXPECT_EQ(EndpointInfo::stringToType(c.word), c.type) << c.word;
    }
    struct {
        VectorShape shape;
        char const* word;
    } const shapes[] = {{VectorShape::Rectangle, "Rectangle"},
                        {VectorShape::Circle, "Circle"},
                        {VectorShape::Triangle, "Triangle"},
                        {VectorShape::InvertedTriangle, "Inverted Triangle"}};
    for (auto const& c : shapes) {
        EXPECT_EQ(EndpointInfo::shapeToString(c.shape), c.word);
        EXPECT_EQ(EndpointInfo::stringToShape(c.word), c.shape) << c.word;
    }
    struct {
        BarType type;
        char const* word;
    } const barTypes[] = {{BarType::None, "None"}, {BarType::Rectangle, "Rectangle"}};
    for (auto const& c : barTypes) {
        EXPECT_EQ(BarInfo::typeToString(c.type), c.word);
        EXPECT_EQ(BarInfo::stringToType(c.word), c.type) << c.word;
    }

    // Each value used here is the first one after the last enumerator, except -1, which lies
    // before the first.
    EXPECT_TRUE(EndpointInfo::typeToString(static_cast<EndpointType>(4)).empty());
    EXPECT_TRUE(EndpointInfo::shapeToString(static_cast<VectorShape>(4)).empty());
    EXPECT_TRUE(BarInfo::typeToString(static_cast<BarType>(2)).empty());
    EXPECT_TRUE(BarInfo::typeToString(static_cast<BarType>(-1)).empty());
}

TEST(BarDrawingInfoTest, UnknownWordsFallBackToTheDefaults)
{
    // "Vectors" shows that a correct beginning isn't enough; the whole word has to match,
    // including its letter case.
    for (char const* word : {"vector", "VECTOR", "Vectors", ""})
        EXPECT_EQ(EndpointInfo::stringToType(word), EndpointType::None) << word;

    // Shapes have no None value, so an unknown word gives Rectangle, the shape a new endpoint
    // starts with. Even the word "None" reads as Rectangle.
    struct {
        char const* word;
        VectorShape shape;
    } const shapes[] = {
        {"Rounded Rectangle", VectorShape::Rectangle},
        {"None", VectorShape::Rectangle},
        {"circle", VectorShape::Rectangle},
        {"inverted triangle", VectorShape::Rectangle},
        {"", VectorShape::Rectangle},
    };
    for (auto const& c : shapes)
        EXPECT_EQ(EndpointInfo::stringToShape(c.word), c.shape) << c.word;

    // Only the bar type reads its word in any letter case.
    struct {
        // Ignoring case doesn't loosen the rest of the match: "Rectangles" is too long and "Rect"
        // too short, so both give None.
        char const* word;
        BarType type;
    } const barTypes[] = {
        {"rectangle", BarType::Rectangle},
        {"RECTANGLE", BarType::Rectangle},
        {"rEcTaNgLe", BarType::Rectangle},
        {"none", BarType::None},
        {"Rectangles", BarType::None},
        {"Rect", BarType::None},
        {"", BarType::None},
    };
    for (auto const& c : barTypes)
        EXPECT_EQ(BarInfo::stringToType(c.word), c.type) << c.word;
}

TEST(BarDrawingInfoTest, NonWorkBehaviourIsWrittenAndReadAsLowerCaseWords)
{
    struct {
        NonWorkBehavior behavior;
        char const* word;
    } const words[] = {{NonWorkBehavior::Ignored, "ignored"},
                       {NonWorkBehavior::Neck, "neck"},
                       {NonWorkBehavior::Lighten, "lighten"},
                       {NonWorkBehavior::Darken, "darken"}};
    for (auto const& c : words) {
        std::ostringstream out;
        out << c.behavior;
        EXPECT_EQ(out.str(), c.word);
        // lexical_cast reads through the stream operator and demands that the whole text is used
        // up, so the word must be read without leaving anything behind.
        EXPECT_EQ(boost::lexical_cast<NonWorkBehavior>(std::string(c.word)), c.behavior) << c.word;
    }
    // A value outside the enumeration writes nothing at all.
    std::ostringstream outOfRange;
    outOfRange << static_cast<NonWorkBehavior>(4);
    EXPECT_EQ(outOfRange.str(), "");

    // The reader skips leading blanks, ignores letter case and takes one word. For "  lIgHtEn
    // tail" it stops before the tail, and the stream remains good.
    struct {
        char const* text;
        NonWorkBehavior expected;
    } const readable[] = {{"Neck", NonWorkBehavior::Neck},
                          {"DARKEN", NonWorkBehavior::Darken},
                          {"  lIgHtEn tail", NonWorkBehavior::Lighten}};
    for (auto const& c : readable) {
        std::istringstream in(c.text);
        // None of the expected results is Ignored, so a reader that reported success without
        // storing anything would fail the comparison.
        NonWorkBehavior behavior = NonWorkBehavior::Ignored;
        EXPECT_TRUE(static_cast<bool>(in >> behavior)) << c.text;
        EXPECT_EQ(behavior, c.expected) << c.text;
    }

    // The word is compared as a whole up to the next blank, so "necking" and "neck-" are refused
    // although both begin with "neck". Empty and blank input fail too, as there is no word to
    // read.
    for (char const* text : {"necking", "darkened", "neck-", "", "   ", "nothing"}) {
        std::istringstream in(text);
        // Starts from a value other than the default. A reader that stored Ignored on failure
        // would be noticed, since a failed read must leave the variable untouched.
        NonWorkBehavior behavior = NonWorkBehavior::Lighten;
        in >> behavior;
        EXPECT_TRUE(in.fail()) << text;
        EXPECT_EQ(behavior, NonWorkBehavior::Lighten) << text;
    }
    // The failed stream state reaches callers of lexical_cast as an exception, not as a default
    // value.
    EXPECT_THROW(boost::lexical_cast<NonWorkBehavior>(std::string("necking")), boost::bad_lexical_cast);
}

TEST(BarDrawingInfoTest, EndpointSizeRefusesOnlyASizeNegativeBothWays)
{
    EndpointInfo end;
    {
        // The inner block limits the capture to this one refused call, which must both return
        // false and log an error.
        LogCapture log;
        EXPECT_FALSE(end.setSize(wxSize(-1, -1)));
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid size in EndpointInfo::setSize"));
    }
    EXPECT_EQ(end.getSize(), wxSize(12, 12));
    // One negative side is accepted as long as the other isn't negative, and such a size is stored
    // unchanged. The last size in the list, 13 by 13, is the one that must survive the refusal
    // below.
    for (wxSize const size : {wxSize(-1, 5), wxSize(5, -1), wxSize(0, 0), wxSize(13, 13)}) {
        EXPECT_TRUE(end.setSize(size));
        EXPECT_EQ(end.getSize(), size);
    }
    // Differs from the first refused size to show that the rule covers two negative sides in
    // general, not just the pair -1, -1.
    EXPECT_FALSE(end.setSize(wxSize(-3, -7)));
    EXPECT_EQ(end.getSize(), wxSize(13, 13));
}

TEST(BarDrawingInfoTest, SettersStoreWhatTheyAreGiven)
{
    wxPen const* pen = wxThePenList->FindOrCreatePen(wxColour(1, 2, 3), 3, wxPENSTYLE_SOLID);
    wxBrush const* brush = wxTheBrushList->FindOrCreateBrush(wxColour(4, 5, 6), wxBRUSHSTYLE_SOLID);

    EndpointInfo end;
    end.setType(EndpointType::Vector);
    EXPECT_TRUE(end.setVectorShape(VectorShape::InvertedTriangle));
    EXPECT_TRUE(end.setVectorPen(pen));
    EXPECT_TRUE(end.setVectorBrush(brush));
    EXPECT_EQ(end.getType(), EndpointType::Vector);
    EXPECT_EQ(end.getVectorShape(), VectorShape::InvertedTriangle);
    EXPECT_EQ(end.getVectorPen(), pen);
    EXPECT_EQ(end.getVectorBrush(), brush);

    BarInfo bar;
    bar.setType(BarType::Rectangle);
    EXPECT_TRUE(bar.setBarPen(pen));
    EXPECT_TRUE(bar.setBarBrush(brush));
    // The bar height has no range check: a negative value is accepted and comes back unchanged,
    // unlike an endpoint size that is negative both ways.
    EXPECT_TRUE(bar.setBarHeight(-4));
    bar.setNonWorkBehavior(NonWorkBehavior::Neck);
    EXPECT_EQ(bar.getType(), BarType::Rectangle);
    EXPECT_EQ(bar.getBarPen(), pen);
    EXPECT_EQ(bar.getBarBrush(), brush);
    EXPECT_EQ(bar.getBarHeight(), -4);
    EXPECT_EQ(bar.getNonWorkBehavior(), NonWorkBehavior::Neck);

    BarDrawingInfo style;
    style.setName("Renamed");
    style.setDescription("Described");
    // Hands the style its own name back, which must leave the name intact.
    style.setName(style.getName());
    style.setComparison(true);
    style.setLeftEndpointInfo(end);
    style.setCenterBarInfo(bar);
    EXPECT_EQ(style.getName(), "Renamed");
    EXPECT_EQ(style.getDescription(), "Described");
    EXPECT_TRUE(style.isComparison());
    expectSameEndpoint(style.getLeftEndpointInfo(), end);
    // Checked while only the left endpoint is set; a left setter that also wrote the right side
    // would show up here.
    expectSameEndpoint(style.getRightEndpointInfo(), EndpointInfo());
    expectSameBar(style.getCenterBarInfo(), bar);
    style.setRightEndpointInfo(end);
    expectSameEndpoint(style.getRightEndpointInfo(), end);
}

TEST(BarDrawingInfoTest, EachTextSetterFillsItsOwnSlot)
{
    // Type and colour, including the alpha of 40, all differ from a default text, so a filled slot
    // can't be mistaken for an untouched one.
    TextInfo text(TextType::TotalFloat);
    text.setColor(wxColour(10, 20, 30, 40));
    for (TextSlot const& target : kTextSlots) {
        // A new style for each target means that exactly one slot is filled at a time. Each of the
        // eight setters is then checked against all eight getters, which reveals a setter wired to
        // the wrong position.
        BarDrawingInfo style;
        (style.*target.set)(text);
        for (TextSlot const& slot : kTextSlots) {
            // Both loops walk the same table, so equal addresses mean the same slot. The
            // conditional yields a temporary, either a copy of text or a default, and binding it
            // to a const reference keeps it alive for the rest of the loop body.
            TextInfo const& expected = &slot == &target ? text : TextInfo();
            expectSameText((style.*slot.get)(), expected, slot.name);
        }
    }
}

TEST(BarDrawingInfoTest, TextFontComesFromTheFontList)
{
    // Built directly and not through the font list, so that its address can't be the one setFont
    // ends up with.
    wxFont const given(wxFontInfo(11).FaceName(ARIAL_FACE_NAME).Bold().Italic().Underlined());
    TextInfo text;
    text.setFont(given);
    ASSERT_NE(text.getFont(), nullptr);
    // The text refers to the matching list entry, not to the caller's object, so the caller may
    // destroy its font afterwards.
    EXPECT_NE(text.getFont(), &given);
    EXPECT_EQ(text.getFont()->GetPointSize(), 11);
    EXPECT_EQ(text.getFont()->GetFaceName(), ARIAL_FACE_NAME);
    EXPECT_EQ(text.getFont()->GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(text.getFont()->GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(text.getFont()->GetUnderlined());

    // Another object with the same attributes finds the same shared entry.
    TextInfo other;
    // The font passed here is gone at the end of the statement. The text must not depend on it,
    // and comparing the two pointers shows that equal attributes lead to one entry.
    other.setFont(wxFont(wxFontInfo(11).FaceName(ARIAL_FACE_NAME).Bold().Italic().Underlined()));
    EXPECT_EQ(other.getFont(), text.getFont());

    // Setting the slot's own font keeps it.
    TextInfo plain;
    // The argument refers to the very font the text already uses, so this also covers a setter
    // reading from its own current value.
    plain.setFont(*plain.getFont());
    EXPECT_EQ(plain.getFont(), barDefaultFont());

    wxFont const* before = text.getFont();
    // An invalid font is ignored, and the text keeps the one it had.
    text.setFont(wxNullFont);
    EXPECT_EQ(text.getFont(), before);
}

TEST(BarDrawingInfoTest, CopiesAreIndependentButShareToolkitObjects)
{
    wxPen const* pen = wxThePenList->FindOrCreatePen(wxColour(7, 8, 9), 2, wxPENSTYLE_SOLID);
    wxBrush const* brush = wxTheBrushList->FindOrCreateBrush(wxColour(9, 8, 7), wxBRUSHSTYLE_SOLID);

    BarDrawingInfo source("Bar Activity", "Regular");
    source.setComparison(true);
    TextInfo text(TextType::Description);
    text.setColor(wxColour(200, 100, 50));
    text.setFont(wxFont(wxFontInfo(12).FaceName(ARIAL_FACE_NAME)));
    source.setTopCenterTextInfo(text);
    source.setMiddleRightTextInfo(text);
    EndpointInfo end(EndpointType::Vector);
    end.setSize(wxSize(13, 13));
    end.setVectorShape(VectorShape::Triangle);
    end.setVectorPen(pen);
    end.setVectorBrush(brush);
    source.setLeftEndpointInfo(end);
    BarInfo bar(BarType::Rectangle);
    bar.setBarPen(pen);
    bar.setBarBrush(brush);
    bar.setBarHeight(10);
    bar.setNonWorkBehavior(NonWorkBehavior::Darken);
    source.setCenterBarInfo(bar);

    // Copy construction and assignment are separate operations, so each gets its own comparison
    // with the source.
    BarDrawingInfo copy(source);
    expectSameStyle(copy, source);
    BarDrawingInfo assigned;
    assigned = source;
    expectSameStyle(assigned, source);
    // A copy duplicates the pointers and not the objects: the pen and brush in it are the same
    // list entries that were put into the source.
    EXPECT_EQ(copy.getCenterBarInfo().getBarPen(), pen);
    EXPECT_EQ(copy.getLeftEndpointInfo().getVectorBrush(), brush);

    // Changing the copy leaves the source as it was.
    BarDrawingInfo const snapshot(source);
    // From here on the copy is changed in every kind of part: plain fields, a text slot, an
    // endpoint and the bar. If any of these were shared between the objects, the source would
    // change with it.
    copy.setName("Changed");
    copy.setDescription("Changed too");
    copy.setComparison(false);
    // A local copy of the slot's text. Changing it has no effect on the style until it is handed
    // back through the setter.
    TextInfo changedText = copy.getMiddleRightTextInfo();
    changedText.setColor(wxColour(1, 1, 1));
    changedText.setType(TextType::Id);
    copy.setMiddleRightTextInfo(changedText);
    copy.setLeftEndpointInfo(EndpointInfo());
    copy.setCenterBarInfo(BarInfo());
    expectSameStyle(source, snapshot);
    // The snapshot is itself a copy, so state shared by all copies would change in both and escape
    // the comparison above. Checking against the literal values closes that gap.
    EXPECT_EQ(source.getName(), "Bar Activity");
    EXPECT_EQ(source.getMiddleRightTextInfo().getColor(), wxColour(200, 100, 50));
    EXPECT_EQ(source.getCenterBarInfo().getBarHeight(), 10);
}

} // namespace
