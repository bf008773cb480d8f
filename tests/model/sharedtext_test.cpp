#include "model/sharedtext.h"

#include <gtest/gtest.h>

namespace {

// The text decoded straight into its buffer reads as the toolkit's own conversion reads it, valid or not.
TEST(SharedText, DecodesUtf8AsTheToolkitDoes)
{
    char const* const cases[] = {
        "",
        "plain",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x85 end",  // two-, three- and four-byte characters
        "\xc3",                                            // cut short
        "a\xc0\xafz",                                      // overlong
        "a\xed\xa0\x80z",                                  // a surrogate
        "a\xf4\x90\x80\x80z",                              // past U+10FFFF
        "caf\xe9",                                         // Latin-1
    };
    for (char const* text : cases) {
        SCOPED_TRACE(text);
        wxString const expected = wxString::FromUTF8(text);
        SharedText const decoded = SharedText::fromUtf8(text);
        EXPECT_EQ(expected, decoded.str());
        EXPECT_TRUE(decoded.equalsUtf8(text));
    }
    EXPECT_TRUE(SharedText::fromUtf8(nullptr).empty());
    EXPECT_TRUE(SharedText().equalsUtf8(nullptr));
}

TEST(SharedText, ComparesWithUtf8WithoutMistakingANearText)
{
    SharedText const text = SharedText::fromUtf8("caf\xc3\xa9");
    EXPECT_TRUE(text.equalsUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(text.equalsUtf8("cafe"));
    EXPECT_FALSE(text.equalsUtf8("caf\xc3\xa9s"));
    EXPECT_FALSE(text.equalsUtf8("caf"));
    EXPECT_FALSE(text.equalsUtf8(""));
    EXPECT_FALSE(text.equalsUtf8(nullptr));
}

// Copies share one buffer; a new value, appended text or a clear leaves the other copies as they were.
TEST(SharedText, ACopySharesUntilOneIsChanged)
{
    SharedText title(wxString("Bridge"));
    SharedText const footer = title;
    EXPECT_TRUE(footer.shares(title));
    EXPECT_EQ(footer.str().wx_str(), title.str().wx_str());

    title += " north";
    EXPECT_EQ(title, "Bridge north");
    EXPECT_EQ(footer, "Bridge");
    EXPECT_FALSE(footer.shares(title));

    SharedText other = footer;
    other = wxString("Road");
    EXPECT_EQ(footer, "Bridge");
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(footer, wxString("Bridge"));
    EXPECT_NE(footer, other);
}

} // namespace
