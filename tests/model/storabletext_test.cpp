/*
 * Checks the removal of characters that a project file cannot hold, at widening scope: one string,
 * the texts of one activity, then the IDs of a whole schedule. The cleaning calls edit their
 * argument in place and report what they changed, so the tests compare both the text and the
 * report. Across a schedule a cleaned ID may equal one already taken, and the tests then expect a
 * new ID with its links kept. The last test covers the shortening of long texts for display.
 */
#include "model/storabletext.h"

#include <string>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/showntext.h"

namespace {

// Built one code point at a time, a text can hold a null or a lone surrogate, which conversion
// from a UTF-8 literal would stop at or refuse.
wxString wide(std::u32string const& text)
{
    wxString out;
    for (char32_t c : text)
        out += wxUniChar(static_cast<wxUint32>(c));
    return out;
}

TEST(StorableTextTest, OnlyWhatAProjectFileCannotKeepIsRemoved)
{
    // A null shown means that the visible form is not compared. The case starting with U+0000
    // gives its length, 4, since the literal would otherwise end at once.
    struct Case {
        std::u32string text;
        std::u32string kept;
        char const* shown;
    };
    for (Case const& c : {
             Case{U"A1000", U"A1000", "A1000"},
             Case{U"A1000\u000B", U"A1000", "A1000<U+000B>"},
             Case{std::u32string(U"\u0000A\u0001\u001F", 4), U"A", "<U+0000>A<U+0001><U+001F>"},
             // Tab, line feed and carriage return stand in a file as references.
             Case{U"a\tb\nc\rd", U"a\tb\nc\rd", "a\tb\nc\rd"},
             // Characters that XML 1.0 takes, however odd.
             Case{U"\u007F\u0085\u00E9\uFFFE\U0001F600", U"\u007F\u0085\u00E9\uFFFE\U0001F600", nullptr},
             Case{U"x\xD800y", U"xy", "x<U+D800>y"},
         }) {
        wxString text = wide(c.text);
        // Kept because the removal edits text in place, while the visible form is made from the
        // uncleaned one.
        wxString const original = text;
        EXPECT_EQ(removeUnstorableCharacters(text), c.text != c.kept);
        EXPECT_EQ(text, wide(c.kept));
        if (c.shown != nullptr) {
            EXPECT_EQ(visibleUnstorable(original), wxString::FromUTF8(c.shown));
        }
        std::string utf8 = wide(c.text).utf8_string();
        // A lone surrogate has no UTF-8 form, so the std::string overload is not tried on that
        // case.
        if (c.text.find(U'\xD800') == std::u32string::npos) {
            EXPECT_EQ(removeUnstorableCharacters(utf8), c.text != c.kept);
            EXPECT_EQ(utf8, wide(c.kept).utf8_string());
        }
    }
}

// The one rule of what a project file can keep, at the edges of each range.
TEST(StorableTextTest, TheCodesXmlCanHold)
{
    // Neighbours stand on both sides of an edge, such as 0x1F and 0x20 or 0xD7FF and 0xD800.
    struct {
        unsigned long code;
        bool storable;
    } const cases[] = {
        {0x00, false},   {0x08, false},  {0x09, true},   {0x0A, true},     {0x0B, false},     {0x0C, false},
        {0x0D, true},    {0x1F, false},  {0x20, true},   {0x7F, true},     {0xD7FF, true},    {0xD800, false},
        {0xDFFF, false}, {0xE000, true}, {0xFFFE, true}, {0x10FFFF, true}, {0x110000, false}, {~0UL, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(isStorableCode(c.code), c.storable) << std::hex << c.code;
        if (c.code <= 0x10FFFF) {
            EXPECT_EQ(isStorableCharacter(wxUniChar(static_cast<wxUint32>(c.code))), c.storable)
                << std::hex << c.code;
        }
    }
}

TEST(StorableTextTest, AnActivityLosesThemFromEveryText)
{
    Activity activity(wxString("A1000\x0B"), schedule::Days);
    activity.setDescription("Pour\x07 slab");
    activity.setNotes("line one\nline two");
    boost::uuids::uuid const field{{1}};
    boost::uuids::uuid const number{{2}};
    // A hex escape takes in the hex digits that follow it, so the next letter must not be one: the
    // s of "spector" ends this escape.
    activity.setUserDefinedData(field, UserDefinedValue(std::string("In\x1bspector")));
    activity.setUserDefinedData(number, UserDefinedValue(12.5));
    // The record lists the texts that lost something, so the notes are absent: their line feed may
    // stay. It holds the ID as it is now and, with the lost character made visible, as it was.
    CleanedActivity const record = cleanActivityTexts(activity);
    EXPECT_EQ(activity.getId(), "A1000");
    EXPECT_EQ(activity.getDescription(), "Pour slab");
    EXPECT_EQ(activity.getNotes(), "line one\nline two");
    EXPECT_EQ(boost::get<std::string>(*activity.userDefinedData(field)), "Inspector");
    EXPECT_EQ(boost::get<double>(*activity.userDefinedData(number)), 12.5);
    EXPECT_EQ(record.id, "A1000");
    EXPECT_EQ(record.previousId, "A1000<U+000B>");
    EXPECT_EQ(record.texts, (std::vector<CleanedText>{CleanedText::Id, CleanedText::Description,
                                                      CleanedText::UserDefinedField}));

    Activity clean(wxString("A2000"), schedule::Days);
    EXPECT_TRUE(cleanActivityTexts(clean).texts.empty());
}

// Two activities whose IDs differ by a control character stay two, each with its own relationships.
TEST(StorableTextTest, ASchedulesCleanedIdsNeverCollide)
{
    ActivityManager manager(schedule::Days);
    Activity const* const a = manager.createActivity(Activity(wxString("A1000"), schedule::Days));
    Activity const* const b = manager.createActivity(Activity(wxString("A1000\x0B"), schedule::Days));
    Activity const* const c = manager.createActivity(Activity(wxString("A1000\x0C"), schedule::Days));
    Activity const* const d = manager.createActivity(Activity(wxString("\x01\x02"), schedule::Days));
    Activity const* const e = manager.createActivity(Activity(wxString("A1010"), schedule::Days));
    manager.createRelationship(Relationship(b, e, Relationship::FinishToStart), false);
    // b cleans to A1000, which a holds, and gets _1; c finds that taken too and gets _2; d has
    // nothing left and becomes ID. a and e do not change, which leaves three records, in order of
    // creation.
    std::vector<CleanedActivity> const cleaned = cleanScheduleTexts(manager);
    ASSERT_EQ(cleaned.size(), 3u);
    EXPECT_EQ(a->getId(), "A1000");
    EXPECT_EQ(b->getId(), "A1000_1");
    EXPECT_EQ(c->getId(), "A1000_2");
    EXPECT_EQ(d->getId(), "ID");
    EXPECT_TRUE(manager.hasActivity("A1000_1"));
    // The link was made before the cleaning and must stay with b under its new ID, not pass to the
    // activity that was A1000 all along.
    EXPECT_TRUE(manager.hasRelationship(*manager.getActivityPtr("A1000_1"), *manager.getActivityPtr("A1010"),
                                        Relationship::FinishToStart));
    EXPECT_FALSE(manager.hasRelationship(*manager.getActivityPtr("A1000"), *manager.getActivityPtr("A1010"),
                                         Relationship::FinishToStart));
    EXPECT_EQ(cleaned[0].id, "A1000_1");
    EXPECT_EQ(cleaned[0].previousId, "A1000<U+000B>");
    EXPECT_EQ(cleaned[0].texts, std::vector<CleanedText>{CleanedText::Id});
    EXPECT_EQ(cleaned[2].id, "ID");
    EXPECT_EQ(cleaned[2].previousId, "<U+0001><U+0002>");
}

TEST(ShownTextTest, ALineHoldsAFewHundredCharacters)
{
    EXPECT_EQ(shownText("short"), "short");
    wxString const exact(' ', kShownTextLength);
    EXPECT_EQ(shownText(exact), exact);
    wxString const huge = wxString('x', 100000);
    wxString const shown = shownText(huge);
    // Cut text is one longer than the limit because the ellipsis comes on top; a text of exactly
    // the limit stays whole.
    EXPECT_EQ(shown.length(), kShownTextLength + 1);
    EXPECT_TRUE(shown.StartsWith(wxString('x', kShownTextLength)));
    EXPECT_EQ(shownText("abcdef", 3), wxString::FromUTF8("abc\xE2\x80\xA6"));
}

} // namespace
