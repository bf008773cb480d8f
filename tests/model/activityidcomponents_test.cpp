/*
 * Checks how an activity ID is cut into runs of text and number, and what the runs are used for:
 * printing, renumbering, ordering, hashing and matching. IDs go in as UTF-8 through split, and
 * text prints the components again, so a rebuilt ID has lost its leading zeros. Equality, order
 * and hash have to agree on the same parts, or containers would disagree about A10 and A010.
 */
#include "model/activityidcomponents.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/unordered_set.hpp>
#include <gtest/gtest.h>
#include <wx/string.h>

#include "tests/support/logcapture.h"

namespace {

ActivityIdComponents split(char const* id)
{
    return ActivityIdComponents::split(wxString::FromUTF8(id));
}

std::string text(ActivityIdComponents const& components)
{
    std::ostringstream os;
    os << components;
    return os.str();
}

// The last number is 0 when there is no number run. In A99999999999B7 the oversized run takes B7
// into the text as well, so the result is 0 and not 7.
TEST(ActivityIdComponentsTest, SplitsIntoTextAndNumberRuns)
{
    struct {
        char const* id;
        char const* rebuilt;
        unsigned lastNumber;
    } const cases[] = {
        {"A007", "A7", 7},
        {"1000", "1000", 1000},
        {"PH2-030", "PH2-30", 30},
        {"ABC", "ABC", 0},
        {"A10B20", "A10B20", 20},
        {"A4294967295", "A4294967295", 4294967295u},
        // Leading zeros do not count against the 32-bit limit.
        {"A000000000000000000012", "A12", 12},
        // A run too large for 32 bits turns the rest of the ID into one text.
        {"A4294967296", "A4294967296", 0},
        {"A99999999999B7", "A99999999999B7", 0},
        {"\xc3\x89tape 3", "\xc3\x89tape 3", 3},
    };
    for (auto const& c : cases) {
        ActivityIdComponents const components = split(c.id);
        EXPECT_EQ(text(components), c.rebuilt) << c.id;
        EXPECT_EQ(components.lastNumber(), c.lastNumber) << c.id;
    }
    // The oversized run is text, so it takes part in text matching.
    EXPECT_FALSE(split("A99999999999B7").stringMatch(split("A5B7")));
}

// Uses try and catch because the exception text is checked too; the ID is quoted in the log but
// not in the exception.
TEST(ActivityIdComponentsTest, EmptyIdCannotBeSplit)
{
    LogCapture log;
    try {
        ActivityIdComponents::split(wxString());
        FAIL() << "no exception";
    } catch (std::runtime_error const& e) {
        EXPECT_STREQ(e.what(), "Could not split id");
    }
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Could not split id ''"));
}

// Both calls return new components. Without a number run one is appended, counting from 0, so ABC
// plus 5 is ABC5. The last number need not be at the end: A10B plus 2 is A12B.
TEST(ActivityIdComponentsTest, IncrementAndReplaceTouchOnlyTheLastNumber)
{
    struct {
        char const* id;
        int increment;
        char const* incremented;
        unsigned replacement;
        char const* replaced;
    } const cases[] = {
        {"1000", 10, "1010", 5, "5"},
        {"ABC", 5, "ABC5", 3, "ABC3"},
        {"A10B20", 1, "A10B21", 7, "A10B7"},
        {"A10B", 2, "A12B", 0, "A0B"},
        {"A5", -2, "A3", 42, "A42"},
        // 32-bit unsigned arithmetic wraps.
        {"A4294967295", 1, "A0", 4294967295u, "A4294967295"},
    };
    for (auto const& c : cases) {
        ActivityIdComponents const components = split(c.id);
        EXPECT_EQ(text(components.increment(c.increment)), c.incremented) << c.id;
        EXPECT_EQ(text(components.replaceLastNumber(c.replacement)), c.replaced) << c.id;
        EXPECT_EQ(text(components), text(split(c.id))) << "the original is left alone";
    }
}

// Runs are compared in turn: numbers by value, numbers before text, and an ID before its own
// extension. A9Z precedes A10A because 9 < 10 decides before Z and A are reached.
TEST(ActivityIdComponentsTest, OrdersNaturally)
{
    // Each pair is strictly ascending.
    struct {
        char const* lower;
        char const* higher;
    } const cases[] = {
        {"10", "A"}, {"A", "A1"},     {"A2", "A10"},     {"A10", "A10-1"}, {"A9Z", "A10A"},
        {"B", "a"},  {"A1B2", "A1C"}, {"Z", "\xc3\x89"}, {"", "A"},
    };
    for (auto const& c : cases) {
        // split throws on an empty ID, so the empty case uses default-constructed components.
        ActivityIdComponents const lower = *c.lower ? split(c.lower) : ActivityIdComponents();
        ActivityIdComponents const higher = split(c.higher);
        EXPECT_TRUE(lower < higher) << c.lower << " < " << c.higher;
        EXPECT_FALSE(higher < lower) << c.higher << " < " << c.lower;
        EXPECT_NE(lower, higher);
    }
    EXPECT_FALSE(split("A10") < split("A010"));
}

// Equal components must hash alike, or the set could keep A10 and A010 as two entries instead of
// reducing the four IDs to three.
TEST(ActivityIdComponentsTest, EqualComponentsHashAlike)
{
    EXPECT_EQ(split("A10"), split("A010"));
    EXPECT_EQ(hash_value(split("A10")), hash_value(split("A010")));
    EXPECT_NE(split("A10"), split("A10-"));
    EXPECT_NE(split("10"), split("A10"));

    boost::unordered_set<ActivityIdComponents> patterns{split("A10"), split("A010"), split("A11"),
                                                        split("B10")};
    EXPECT_EQ(patterns.size(), 3u);
    EXPECT_EQ(patterns.count(split("A0010")), 1u);
}

// Numbers are skipped: 10 and 20 match because neither has text, whereas A10B has a second text
// run that A10 lacks. Swapping the sides must not change the answer.
TEST(ActivityIdComponentsTest, StringMatchComparesOnlyTheTextRuns)
{
    struct {
        char const* a;
        char const* b;
        bool match;
    } const cases[] = {
        {"A10-B", "A99-B", true}, {"A10-B", "A10-C", false}, {"A10", "B10", false}, {"10", "20", true},
        {"A10", "A", true},       {"A10B", "A10", false},    {"A1", "a1", false},   {"X1Y2Z", "X7Y8Z", true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(split(c.a).stringMatch(split(c.b)), c.match) << c.a << " ~ " << c.b;
        EXPECT_EQ(split(c.b).stringMatch(split(c.a)), c.match) << c.b << " ~ " << c.a;
    }
}

} // namespace
