#include "resources/naturalsort.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct OrderCase {
    char const* a;
    char const* b;
    bool aFirst;
    bool bFirst;
};

// Each pair is asked both ways, so a case also proves the answer is not "before" in both directions.
TEST(NaturalSortTest, PairsOrderByValueOfDigitsAndBytesOfTheRest)
{
    OrderCase const cases[] = {
        {"Crew 2", "Crew 10", true, false},
        {"2 t", "10 t", true, false},
        {"Zeta", "alpha", true, false},
        {"Item10", "item10", true, false},
        {"10 t", "Crane", true, false},
        {"10 t", " Crane", true, false},
        {"10 t", "-Crane", true, false},
        {"Crane", "Crane 1", true, false},
        {"Crane1a", "Crane1b", true, false},
        {"Crew", "Crew\xc3\xa9", true, false},
        {"Crew z", "Crew \xc3\xa9", true, false},
        // Signs and decimal points are not read as part of a number.
        {"-5", "-10", true, false},
        {"1.5", "1.10", true, false},
        // Runs that tie all the way: the text whose runs end first goes first, then the bytes decide.
        {"Crane", "Crane1", true, false},
        {"Crane1", "Crane1a", true, false},
        {"", "Crane", true, false},
        {"Item 007", "Item 7", true, false},
        {"Crew 2", "Crew 2", false, false},
        {"", "", false, false},
        // Runs far beyond any machine integer still compare by value.
        {"Lot 99999999999999999999", "Lot 100000000000000000000", true, false},
        {"Lot 2147483648", "Lot 2147483647", false, true},
    };
    natural_sort const less;
    for (auto const& c : cases) {
        EXPECT_EQ(less(std::string(c.a), std::string(c.b)), c.aFirst) << c.a << " / " << c.b;
        EXPECT_EQ(less(c.b, c.a), c.bFirst) << c.b << " / " << c.a;
    }
}

TEST(NaturalSortTest, RunsCompareByKind)
{
    EXPECT_LT(natural_sort::compare("007", "8"), 0);
    EXPECT_EQ(natural_sort::compare("007", "7"), 0);
    EXPECT_LT(natural_sort::compare("9", "a"), 0);
    EXPECT_GT(natural_sort::compare("a", "9"), 0);
    EXPECT_LT(natural_sort::compare("Crane", "Crane "), 0);
}

// Texts whose runs are leading parts of each other used to be equivalent without being transitively so;
// now every permutation sorts to the same sequence.
TEST(NaturalSortTest, SortingIsWellDefinedWhateverTheInputOrder)
{
    std::vector<std::string> names = {"x09z", "x9",     "x9a",      "Crane1b", "Crane1", "Crane1a", "Crane",
                                      "",     "Item 7", "Item 007", "Crew 10", "Crew 2", "10 t",    "2 t"};
    std::vector<std::string> const expected = {"",        "2 t",     "10 t",   "Crane",   "Crane1",
                                               "Crane1a", "Crane1b", "Crew 2", "Crew 10", "Item 007",
                                               "Item 7",  "x9",      "x9a",    "x09z"};
    std::sort(names.begin(), names.end());
    do {
        std::vector<std::string> sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(), natural_sort());
        ASSERT_EQ(sorted, expected);
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
            ASSERT_FALSE(natural_sort()(sorted[i + 1], sorted[i])) << sorted[i];
    } while (std::next_permutation(names.begin(), names.begin() + 5));
}

} // namespace
