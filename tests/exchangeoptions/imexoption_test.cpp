/*
 * Checks that a blank option map holds the numbers 0 to 91 in order under one flag, and that
 * reading an option never adds it.
 */
#include "exchangeoptions/imexoption.h"

#include <gtest/gtest.h>

TEST(ImExOptionTest, BlankMapsHoldEveryNumberInOrderWithOneFlag)
{
    for (bool flag : {true, false}) {
        ImExOptionMap options = blankImExOptions(flag);
        ASSERT_EQ(options.size(), 92u);
        std::int32_t expected = 0;
        for (auto const& entry : options) {
            EXPECT_EQ(entry.first, expected++);
            EXPECT_EQ(entry.second, flag);
        }
        EXPECT_EQ(options.find(static_cast<ImExOption>(92)), options.end());
    }
}

TEST(ImExOptionTest, AMissingNumberReadsOffAndIsNotInserted)
{
    ImExOptionMap options;
    options[IMEX_TASKS] = true;
    options[IMEX_CALENDARS] = false;
    EXPECT_TRUE(isImExOptionSet(options, IMEX_TASKS));
    EXPECT_FALSE(isImExOptionSet(options, IMEX_CALENDARS));
    EXPECT_FALSE(isImExOptionSet(options, IMEX_TASK_RELATIONSHIPS));
    // Still two entries after asking for a third; a lookup through operator[] would have made it
    // three.
    EXPECT_EQ(options.size(), 2u);
}
