#include "model/activity.h"

#include <stdexcept>

#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

#include "tests/support/logcapture.h"

namespace {

TEST(ActivityIdTest, ConstructorKeepsTheIdAndRefusesAnEmptyOne)
{
    Activity const activity("A1000");
    EXPECT_EQ(activity.getId(), "A1000");
    EXPECT_EQ(activity.getIdComponents(), ActivityIdComponents::split("A1000"));
    EXPECT_THROW(Activity{wxString()}, std::runtime_error);
}

TEST(ActivityIdTest, SetIdReplacesTextAndComponents)
{
    Activity activity("A10");
    EXPECT_FALSE(activity.setId(wxString()));
    EXPECT_EQ(activity.getId(), "A10");
    EXPECT_EQ(activity.getIdComponents(), ActivityIdComponents::split("A10"));

    EXPECT_TRUE(activity.setId("B020"));
    EXPECT_EQ(activity.getId(), "B020");
    EXPECT_EQ(activity.getIdComponents(), ActivityIdComponents::split("B20"));
}

TEST(ActivityIdTest, ActivitiesSortByTheirIdComponents)
{
    EXPECT_TRUE(Activity("A2") < Activity("A10"));
    EXPECT_FALSE(Activity("A10") < Activity("A2"));
    EXPECT_TRUE(Activity("10") < Activity("A"));
    EXPECT_FALSE(Activity("A10") < Activity("A010"));
}

TEST(ActivityIdTest, SplitIdCutsPrefixAndNumber)
{
    struct {
        char const* id;
        char const* prefix;
        unsigned number;
    } const cases[] = {
        {"123", "", 123},
        {"X-12-Y", "X-", 12},
        {"A12B", "A", 12},
        {"PH2-030", "PH2-", 30},
        // Only the last nine digits of a long trailing run count.
        {"A1234567890", "A1", 234567890},
        // Otherwise the first run, at most nine digits of it.
        {"A1234567890B", "A", 123456789},
        {"\xc3\x89tape 7", "\xc3\x89tape ", 7},
    };
    for (auto const& c : cases) {
        wxString prefix = "untouched";
        unsigned number = 99;
        EXPECT_TRUE(Activity::splitId(wxString::FromUTF8(c.id), prefix, number)) << c.id;
        EXPECT_EQ(prefix, wxString::FromUTF8(c.prefix)) << c.id;
        EXPECT_EQ(number, c.number) << c.id;
    }
}

TEST(ActivityIdTest, SplitIdRefusesIdsWithoutDigits)
{
    LogCapture log;
    wxString prefix = "untouched";
    unsigned number = 99;
    EXPECT_FALSE(Activity::splitId("ABC", prefix, number));
    EXPECT_EQ(prefix, "untouched");
    EXPECT_EQ(number, 99u);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid activity id \"ABC\" in Activity::splitId"));
}

TEST(ActivityIdTest, IdLessThanOrdersByPrefixThenNumber)
{
    struct {
        char const* a;
        char const* b;
        bool less;
    } const cases[] = {
        {"A9", "A10", true},
        {"A10", "A9", false},
        {"B1", "A99", false},
        {"A99", "B1", true},
        {"A010", "A10", false},
        {"X-12-Y", "X-13", true},
        // Without digits the prefix is empty and the number 0.
        {"ABC", "ABD", false},
        {"ABD", "ABC", false},
        {"ABC", "A1", true},
        {"A1", "ABC", false},
        {"ABC", "0", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Activity::idLessThan(c.a, c.b), c.less) << c.a << " < " << c.b;
    EXPECT_TRUE(Activity::idLessThan("A", 9, "A", 10));
    EXPECT_FALSE(Activity::idLessThan("B", 1, "A", 99));
}

TEST(ActivityUserDefinedTest, ValuesAreKeptPerFieldAndCopied)
{
    boost::uuids::random_generator generator;
    boost::uuids::uuid const flag = generator();
    boost::uuids::uuid const note = generator();

    Activity activity("A1");
    EXPECT_FALSE(activity.userDefinedData(flag));
    activity.setUserDefinedData(flag, true);
    activity.setUserDefinedData(note, std::string("check"));

    Activity const copy(activity);
    ASSERT_TRUE(copy.userDefinedData(flag));
    EXPECT_EQ(boost::get<bool>(*copy.userDefinedData(flag)), true);
    EXPECT_EQ(boost::get<std::string>(*copy.userDefinedData(note)), "check");

    EXPECT_TRUE(activity.eraseUserDefinedData(flag));
    EXPECT_FALSE(activity.eraseUserDefinedData(flag));
    EXPECT_FALSE(activity.userDefinedData(flag));
    EXPECT_TRUE(copy.userDefinedData(flag)) << "the copy is independent";
}

} // namespace
