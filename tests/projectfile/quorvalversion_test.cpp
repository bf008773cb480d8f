/*
 * Checks how QuorvalVersion turns text into two numbers, compares them and gives the text back.
 * Ordering is checked between version objects first and then against plain text, the form in which
 * the file reader's ranges are written. A text with two points follows rules of its own: it is
 * logged and emptied on construction, fails every comparison and is ignored on assignment.
 */
#include "projectfile/quorvalversion.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/logcapture.h"

namespace {

TEST(QuorvalVersionTest, PartsAreLeadingNumbers)
{
    // In "3a.7b" the digits before the first other character count on each side of the point,
    // giving 3 and 7; with no leading digit the part is 0. 99999999999 exceeds the largest 32-bit
    // value, 4294967295, and stays there.
    struct {
        char const* text;
        std::uint32_t major;
        std::uint32_t minor;
    } const cases[] = {
        {"4.5", 4, 5},
        {"0.24", 0, 24},
        {"4.05", 4, 5},
        {"4", 4, 0},
        {"3a.7b", 3, 7},
        {"abc", 0, 0},
        {"", 0, 0},
        {".9", 0, 9},
        // Saturates rather than wrapping round to an old version.
        {"99999999999.1", std::numeric_limits<std::uint32_t>::max(), 1},
    };
    for (auto const& c : cases) {
        QuorvalVersion const version{wxString(c.text)};
        EXPECT_EQ(version.getMajor(), c.major) << c.text;
        EXPECT_EQ(version.getMinor(), c.minor) << c.text;
        // The text comes back as given, so "4.05" and "4.5" compare equal and still print
        // differently.
        EXPECT_EQ(version.toString(), c.text);
    }
    EXPECT_EQ(QuorvalVersion::current().toString(), "4.5");
}

TEST(QuorvalVersionTest, OrdersByMajorThenMinorAsNumbers)
{
    QuorvalVersion const v0_5("0.5");
    QuorvalVersion const v0_24("0.24");
    QuorvalVersion const v4_5("4.5");
    QuorvalVersion const v4_10("4.10");
    // 5 is less than 24; as decimal fractions the order would be the other way round.
    EXPECT_LT(v0_5, v0_24);
    EXPECT_GT(v4_10, v4_5);
    EXPECT_LT(v0_24, v4_5);
    EXPECT_EQ(QuorvalVersion("4.05"), v4_5);
    EXPECT_LE(v4_5, QuorvalVersion("4.05"));
    EXPECT_GE(v4_5, QuorvalVersion("4.05"));
    EXPECT_NE(v4_5, v4_10);

    // The version ranges the file reader checks.
    EXPECT_TRUE(QuorvalVersion("0.10") <= "0.24");
    EXPECT_TRUE(QuorvalVersion("0.25") >= "0.25");
    EXPECT_TRUE(QuorvalVersion("4.6") > "4.5");
    EXPECT_FALSE(QuorvalVersion("4.05") > "4.5");
    EXPECT_TRUE(QuorvalVersion("0.52") < "0.53");
    EXPECT_TRUE(QuorvalVersion("0.53") == "0.53");
    EXPECT_TRUE(QuorvalVersion("0.53") != "3.0");
}

TEST(QuorvalVersionTest, TwoPointsAreNoVersion)
{
    LogCapture logs;
    QuorvalVersion const broken("1.2.3");
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid version string entered into a QuorvalVersion"));
    EXPECT_EQ(broken.toString(), "");
    EXPECT_EQ(broken, QuorvalVersion("0.0"));

    // Against such a text every comparison is false, != included.
    QuorvalVersion const v4_5("4.5");
    EXPECT_FALSE(v4_5 == "1.2.3");
    EXPECT_FALSE(v4_5 != "1.2.3");
    EXPECT_FALSE(v4_5 < "1.2.3");
    EXPECT_FALSE(v4_5 > "1.2.3");
    EXPECT_FALSE(v4_5 <= "1.2.3");
    EXPECT_FALSE(v4_5 >= "1.2.3");

    // Assignment keeps the old text, silently.
    QuorvalVersion assigned("4.5");
    std::size_t const lines = logs.size();
    assigned = wxString("1.2.3");
    EXPECT_EQ(assigned.toString(), "4.5");
    EXPECT_EQ(logs.size(), lines);
    assigned = wxString("0.53");
    EXPECT_EQ(assigned.toString(), "0.53");
}

TEST(QuorvalVersionTest, ValidStringIsDigitsWithAtMostOnePoint)
{
    EXPECT_TRUE(QuorvalVersion::validString("4.5"));
    EXPECT_TRUE(QuorvalVersion::validString("4"));
    EXPECT_TRUE(QuorvalVersion::validString(""));
    EXPECT_FALSE(QuorvalVersion::validString("1.2.3"));
    // The constructor reads "3a.7b" as 3 and 7, but validString refuses letters, and a leading
    // space too.
    EXPECT_FALSE(QuorvalVersion::validString("4.5a"));
    EXPECT_FALSE(QuorvalVersion::validString(" 4.5"));
}

} // namespace
