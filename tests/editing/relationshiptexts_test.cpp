/*
 * Checks the helpers that read a lag text into a 32-bit count, turn relationship types into names
 * and back, and pick a type from a bit mask.
 */
#include <gtest/gtest.h>

#include "editing/relationshiptexts.h"

TEST(RelationshipTexts, LagTextsReadAsWholeCountsInRange)
{
    struct Case {
        char const* text;
        LagTextResult result;
        std::int32_t count;
    } const cases[] = {
        {"", LagTextResult::Empty, 0},
        {"-2", LagTextResult::Number, -2},
        {"  7", LagTextResult::Number, 7},
        {"+3", LagTextResult::Number, 3},
        {"2.5", LagTextResult::NotANumber, 0},
        {"1e3", LagTextResult::NotANumber, 0},
        {"3 ", LagTextResult::NotANumber, 0},
        {"-", LagTextResult::NotANumber, 0},
        {"abc", LagTextResult::NotANumber, 0},
        {"2147483647", LagTextResult::Number, 2147483647},
        {"2147483648", LagTextResult::OutOfRange, 0},
        {"-2147483649", LagTextResult::OutOfRange, 0},
        {"99999999999999999999", LagTextResult::OutOfRange, 0},
    };
    // Leading blanks and a plus sign are accepted, but a trailing blank is not. 2147483648 is one
    // above the largest 32-bit count and so out of range. The count is compared only for Number
    // and Empty.
    for (Case const& c : cases) {
        std::int32_t count = 0;
        EXPECT_EQ(parse_lag_count(c.text, count), c.result) << c.text;
        if (c.result == LagTextResult::Number || c.result == LagTextResult::Empty) {
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
}

TEST(RelationshipTexts, TypeNamesRoundTripAndPreferenceOrder)
{
    for (int i = 0; i < 4; ++i) {
        auto const type = static_cast<Relationship::Type>(i);
        EXPECT_EQ(relationship_type_from_name(relationship_type_name(type)), type);
    }
    EXPECT_EQ(relationship_type_name(Relationship::StartToFinish), "Start to Finish");
    // Names must match in case too: the small s in "start" is enough for NoType.
    EXPECT_EQ(relationship_type_from_name("Finish to start"), Relationship::NoType);
    struct Case {
        unsigned mask;
        Relationship::Type expected;
    } const cases[] = {{0xF, Relationship::FinishToStart}, {0xB, Relationship::StartToStart},
                       {0xA, Relationship::FinishToFinish}, {0x2, Relationship::StartToFinish},
                       {0x0, Relationship::NoType}};
    // 0xF gives Finish to Start; without bit 2 (0xB) Start to Start follows, without bit 0 as well
    // (0xA) Finish to Finish, and bit 1 alone leaves Start to Finish.
    for (Case const& c : cases)
        EXPECT_EQ(preferred_relationship_type(c.mask), c.expected) << c.mask;
}
