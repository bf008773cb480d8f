/*
 * Checks that a user-defined type, its printed name and the variant holding its value agree, and
 * that fields and their data are keyed by UUID. The enum's numeric value links the first three: it
 * indexes the table of names and must equal the position of the matching variant alternative. A
 * field supplies the id, and the data container holds one value at a time for an id. No state
 * passes from one test to the next.
 */
#include "model/userdefined.h"

#include <sstream>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/uuid/random_generator.hpp>
#include <gtest/gtest.h>

namespace {

// Indexed by the enum's numeric value, so the order must follow the enumerators: Text is 0 and
// Number is 6.
char const* const typeNames[] = {"Text", "Date", "Duration", "Percent", "Currency", "Boolean", "Number"};

TEST(UserDefinedTypeTest, StreamsItsNames)
{
    for (int value = 0; value < 7; ++value) {
        std::ostringstream os;
        os << static_cast<UserDefinedType>(value);
        EXPECT_EQ(os.str(), typeNames[value]);

        // The leading space makes sure that extraction skips blanks before the name.
        std::istringstream is(std::string(" ") + typeNames[value]);
        UserDefinedType type = UserDefinedType::Number;
        is >> type;
        EXPECT_FALSE(is.fail()) << typeNames[value];
        EXPECT_EQ(static_cast<int>(type), value);
    }

    std::ostringstream os;
    // 7 and -1 lie just outside the table; writing them must produce no text at all.
    os << static_cast<UserDefinedType>(7) << static_cast<UserDefinedType>(-1);
    EXPECT_EQ(os.str(), "");
}

TEST(UserDefinedTypeTest, UnknownNamesLeaveTheStreamBad)
{
    for (char const* text : {"percent", "PERCENT", "Percentage", "Money", "3"}) {
        std::istringstream is(text);
        UserDefinedType type = UserDefinedType::Date;
        is >> type;
        // bad() looks at badbit alone, so an operator that set only failbit would not pass.
        EXPECT_TRUE(is.bad()) << text;
        EXPECT_EQ(type, UserDefinedType::Date) << text;
    }
}

TEST(UserDefinedValueTest, AlternativeIndexIsTheTypeValue)
{
    struct {
        UserDefinedValue value;
        UserDefinedType type;
    } const cases[] = {
        {std::string("text"), UserDefinedType::Text},
        {boost::posix_time::ptime(boost::gregorian::date(2015, 3, 4)), UserDefinedType::Date},
        {schedule::BaseSpan(5, schedule::Days), UserDefinedType::Duration},
        {percent_t(0.5), UserDefinedType::Percent},
        {currency_t(1500), UserDefinedType::Currency},
        {true, UserDefinedType::Boolean},
        {2.5, UserDefinedType::Number},
    };
    // which() is the zero-based position of the held alternative: the value true must report 5,
    // the number of Boolean. Reordering either the variant or the enum alone breaks this.
    for (auto const& c : cases)
        EXPECT_EQ(c.value.which(), static_cast<int>(c.type));
}

TEST(UserDefinedFieldTest, NewFieldsGetTheirOwnRandomUuid)
{
    UserDefinedField const first("Reviewer", UserDefinedType::Text);
    UserDefinedField const second("Reviewer", UserDefinedType::Text);
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first.id().version(), boost::uuids::uuid::version_random_number_based);
    EXPECT_EQ(first.name(), "Reviewer");
    EXPECT_EQ(first.type(), UserDefinedType::Text);

    UserDefinedField copy = first;
    EXPECT_EQ(copy.id(), first.id());
    copy.setId(second.id());
    copy.setType(UserDefinedType::Date);
    EXPECT_EQ(copy.id(), second.id());
    EXPECT_EQ(copy.type(), UserDefinedType::Date);
}

TEST(UserDefinedDataTest, HoldsOneValuePerField)
{
    boost::uuids::random_generator generator;
    boost::uuids::uuid const cost = generator();
    boost::uuids::uuid const due = generator();

    UserDefinedData data;
    EXPECT_FALSE(data.userDefinedData(cost));
    EXPECT_FALSE(data.eraseUserDefinedData(cost));

    data.setUserDefinedData(cost, currency_t(1500));
    // A second value for the same id replaces the first, so 2500 is read back below.
    data.setUserDefinedData(cost, currency_t(2500));
    data.setUserDefinedData(due, boost::posix_time::ptime(boost::gregorian::date(2015, 3, 4)));
    ASSERT_TRUE(data.userDefinedData(cost));
    EXPECT_EQ(boost::get<currency_t>(*data.userDefinedData(cost)), currency_t(2500));

    EXPECT_TRUE(data.eraseUserDefinedData(cost));
    EXPECT_FALSE(data.userDefinedData(cost));
    EXPECT_TRUE(data.userDefinedData(due)) << "other fields keep their values";
}

} // namespace
