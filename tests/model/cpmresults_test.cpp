/*
 * Pins the default values of CPMParams and CPMResults and the mapping between CPMResultType and
 * its text. A default result has no date, is not passed and has its checks set to Failed, so an
 * untouched object cannot be taken for a success.
 */
#include "model/cpmresults.h"

#include <gtest/gtest.h>

#include "model/cpmparams.h"

namespace {

TEST(CPMParamsTest, DefaultsAreTheLimitsOfANewProject)
{
    CPMParams const params;
    EXPECT_EQ(params.m_openStarts, 1);
    EXPECT_EQ(params.m_openFinishes, 1);
    EXPECT_EQ(params.m_excessFreeFloat, 45);
    EXPECT_EQ(params.m_excessTotalFloat, 45);
    EXPECT_EQ(params.m_excessDuration, 45);
    EXPECT_EQ(params.m_minimumPercentCritical, 10);
    EXPECT_EQ(params.m_maximumPercentCritical, 25);
    EXPECT_EQ(params.m_constraints, 1);
    EXPECT_EQ(params.m_excessLag, 30);

    CPMParams changed;
    // One differing field must be enough for inequality, so the comparison has to take in
    // m_excessLag.
    changed.m_excessLag = 31;
    EXPECT_NE(changed, params);
}

TEST(CPMResultsTest, DefaultStandsForACheckerThatNeverRan)
{
    CPMResults const results;
    EXPECT_TRUE(results.m_date.is_not_a_date_time());
    EXPECT_FALSE(results.m_passed);
    EXPECT_EQ(results.m_params, CPMParams());
    for (CPMResultType const result :
         {results.m_openStarts, results.m_openFinishes, results.m_excessDuration, results.m_excessLag,
          results.m_excessTotalFloat, results.m_excessFreeFloat, results.m_constraints,
          results.m_percentCritical})
        EXPECT_EQ(result, CPMResultType::Failed);
    EXPECT_EQ(results, CPMResults());
}

TEST(CPMResultsTest, ResultTextsRoundTripAndAnythingElseIsFailed)
{
    struct Case {
        CPMResultType type;
        char const* text;
    } const cases[] = {
        {CPMResultType::Failed, "Failed"},
        {CPMResultType::Passed, "Passed"},
        {CPMResultType::Explained, "Explained"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(CPMResults::typeToString(c.type), c.text);
        EXPECT_EQ(CPMResults::stringToType(c.text), c.type) << c.text;
    }

    // Values outside the enumeration also fall back to "Failed", so a bad number cannot be written
    // out as a pass.
    EXPECT_EQ(CPMResults::typeToString(CPMResultType(3)), "Failed");
    EXPECT_EQ(CPMResults::typeToString(CPMResultType(-1)), "Failed");
    // The match is exact: different case or a leading blank is not accepted as the known text.
    for (char const* text : {"passed", "EXPLAINED", " Passed", ""})
        EXPECT_EQ(CPMResults::stringToType(text), CPMResultType::Failed) << text;
}

} // namespace
