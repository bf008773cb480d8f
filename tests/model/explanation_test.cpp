/*
 * Checks that each explanation type converts to its text and back, and that comparing two
 * explanations takes in the in-use flag.
 */
#include "model/explanation.h"

#include <gtest/gtest.h>

TEST(ExplanationTest, TypeTextsAreExactAndTotal)
{
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type)
        EXPECT_EQ(Explanation::stringToType(Explanation::typeToString(ExplanationType(type))), type);
    EXPECT_EQ(Explanation::typeToString(ExcessiveLagExplanation), "Excessive Lag");
    // Reading back is case-sensitive: a known text in lower case yields NoExplanation.
    EXPECT_EQ(Explanation::stringToType("excessive lag"), NoExplanation);
    EXPECT_EQ(Explanation::typeToString(ExplanationType(9)), "No Explanation");
}

TEST(ExplanationTest, EqualityIncludesTheInUseFlag)
{
    Explanation a("Approved by the owner", ExcessiveDurationExplanation);
    Explanation b = a;
    EXPECT_EQ(a, b);
    // The copy differs in this flag alone.
    b.m_inUse = true;
    EXPECT_NE(a, b);
    EXPECT_EQ(Explanation().m_type, NoExplanation);
}
