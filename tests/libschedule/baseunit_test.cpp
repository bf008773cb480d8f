#include "libschedule/src/baseunit.h"

#include <sstream>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/dateof.h"
#include "testdates.h"

using namespace schedule;
using namespace testdates;
namespace pt = boost::posix_time;

TEST(BaseSpanText, EveryUnitAndCountRoundTrips)
{
    for (int u = 0; u < BaseUnitCount; ++u) {
        for (int count : {-1, 0, 1, 2}) {
            BaseSpan const span(count, BaseUnit(u));
            std::string const text = boost::lexical_cast<std::string>(span);
            EXPECT_EQ(boost::lexical_cast<BaseSpan>(text), span) << text;
        }
    }
    EXPECT_EQ(boost::lexical_cast<std::string>(BaseSpan(1, Days)), "1 day");
    EXPECT_EQ(boost::lexical_cast<std::string>(BaseSpan(-1, Days)), "-1 day");
    EXPECT_EQ(boost::lexical_cast<std::string>(BaseSpan(0, Days)), "0 days");
    EXPECT_EQ(boost::lexical_cast<std::string>(BaseSpan(2, Weeks)), "2 weeks");
}

TEST(BaseSpanText, ReadingAcceptsAnyCaseAndSingularButNeedsASeparator)
{
    struct Case {
        char const* text;
        bool ok;
        BaseSpan expected;
    } const cases[] = {
        {"1 DAYS", true, {1, Days}},  {"5 days", true, {5, Days}},
        {"1 Day", true, {1, Days}},   {"-3 hours", true, {-3, Hours}},
        {"5  days", true, {5, Days}}, {"7 year", true, {7, Years}},
        {"5days", false, {}},         {"3 fortnight", false, {}},
        {"days", false, {}},
    };
    for (auto const& c : cases) {
        std::istringstream in(c.text);
        BaseSpan span(99, Seconds);
        in >> span;
        EXPECT_EQ(!in.fail(), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(span, c.expected) << c.text;
        else
            EXPECT_EQ(span, BaseSpan(99, Seconds)) << c.text;
    }
}

TEST(BaseUnitText, WordsAndFailures)
{
    for (char const* text : {"Days", "DAYS", "day", "days"})
        EXPECT_EQ(boost::lexical_cast<BaseUnit>(text), Days) << text;
    for (char const* text : {"d", "daily", ""}) {
        std::istringstream in(text);
        BaseUnit unit = Hours;
        EXPECT_FALSE(in >> unit) << text;
        EXPECT_EQ(unit, Hours);
    }
    std::ostringstream out;
    out << Months << '|' << BaseUnit(9) << '|' << BasePoint(5, Days);
    EXPECT_EQ(out.str(), "Months||days 5");
}

TEST(BaseUnitText, FormattedBaseUnit)
{
    EXPECT_EQ(formattedBaseUnit(Days, true, 1), "day");
    EXPECT_EQ(formattedBaseUnit(Days, false, 5), "Days");
    EXPECT_EQ(formattedBaseUnit(Hours, true, -1), "hour");
    EXPECT_EQ(formattedBaseUnit(Weeks, true, 0), "weeks");
    EXPECT_EQ(formattedBaseUnit(BaseUnit(7), true, 1), "[invalid type]");
}

TEST(UnitsBetween, CountsWholeUnitsTruncatedTowardZero)
{
    struct Case {
        pt::ptime a, b;
        BaseUnit unit;
        int expected;
    } const cases[] = {
        {at(2015, 6, 1, 23, 59), at(2015, 6, 2, 0, 1), Days, 1},
        {at(2015, 6, 1, 23, 59), at(2015, 6, 2, 0, 1), Hours, 0},
        {at(2015, 6, 1, 23, 59), at(2015, 6, 2, 0, 1), Minutes, 2},
        {at(2015, 6, 1), at(2015, 6, 1, 0, 0, 59), Minutes, 0},
        {at(2015, 6, 1), at(2015, 6, 1, 0, 2, 5), Seconds, 125},
        {at(2015, 6, 1), at(2015, 6, 14), Weeks, 1},
        {at(2015, 6, 14), at(2015, 6, 1), Weeks, -1},
        {at(2015, 6, 14, 10), at(2015, 6, 1, 12), Hours, -310},
        {at(2015, 1, 15), at(2015, 2, 15), Months, 1},
        {at(2015, 1, 15), at(2015, 2, 14), Months, 0},
        {at(2015, 1, 31), at(2015, 2, 28), Months, 1},
        {at(2015, 3, 15), at(2015, 1, 15), Months, -2},
        {at(2015, 1, 31), at(2015, 4, 30), Months, 3},
        {at(2015, 4, 30), at(2015, 1, 31), Months, -3},
        {at(2015, 1, 31, 23), at(2015, 1, 31, 1), Months, 0},
        {at(2015, 3, 1), at(2017, 3, 1), Years, 2},
        {at(2015, 2, 28), at(2016, 2, 28), Years, 0}, // the step from a month's last day lands on 29 February
        {at(2016, 2, 29), at(2012, 2, 28), Years, -4},
    };
    for (auto const& c : cases)
        EXPECT_EQ(RealBasePeriod::unitsBetween(c.a, c.b, c.unit), c.expected)
            << c.a << " -> " << c.b << " in " << c.unit;
    EXPECT_THROW(
        {
            try {
                RealBasePeriod::unitsBetween(at(2015, 1, 1), at(2015, 1, 2), BaseUnit(7));
            } catch (std::runtime_error const& e) {
                EXPECT_STREQ(e.what(), "invalid base unit type specified");
                throw;
            }
        },
        std::runtime_error);
    RealBasePeriod const period(at(2015, 6, 1), at(2015, 6, 8), Days);
    EXPECT_EQ(period.count, 7);
}

TEST(DateOf, AgreesWithTheLibrarysDateAtTheEdgesOfDaysAndOfTheRange)
{
    pt::ptime const times[] = {
        pt::ptime(boost::gregorian::date(1400, 1, 1)),
        pt::ptime(boost::gregorian::date(1400, 1, 1), pt::microseconds(86399999999)),
        at(2024, 2, 29),
        at(2024, 2, 29) - pt::microseconds(1),
        at(2025, 1, 6, 17),
        pt::ptime(boost::gregorian::date(9999, 12, 31), pt::microseconds(86399999999)),
        pt::ptime(pt::pos_infin),
        pt::ptime(pt::neg_infin),
        pt::ptime(pt::not_a_date_time),
    };
    for (pt::ptime const& t : times) {
        EXPECT_EQ(dateOf(t), t.date()) << t;
    }
}

TEST(SpanArithmetic, MovesTimesInCalendarTime)
{
    struct Case {
        pt::ptime t;
        BaseSpan span;
        pt::ptime expected;
    } const cases[] = {
        {at(2015, 1, 31, 10), {1, Months}, at(2015, 2, 28, 10)},
        {at(2016, 1, 31), {1, Months}, at(2016, 2, 29)},
        {at(2015, 2, 28), {12, Months}, at(2016, 2, 29)},
        {at(2016, 2, 29), {1, Years}, at(2017, 2, 28)},
        {at(2015, 1, 30), {2, Months}, at(2015, 3, 30)},
        {at(2015, 3, 31), {-1, Months}, at(2015, 2, 28)},
        {at(2015, 3, 28, 23), {1, Days}, at(2015, 3, 29, 23)},
        {at(2015, 6, 1), {-2, Weeks}, at(2015, 5, 18)},
        {at(2015, 6, 1), {90, Minutes}, at(2015, 6, 1, 1, 30)},
        {at(2015, 6, 1), {-1, Seconds}, at(2015, 5, 31, 23, 59, 59)},
        {pt::ptime(pt::not_a_date_time), {5, Days}, pt::ptime(pt::not_a_date_time)},
        {pt::ptime(pt::pos_infin), {-3, Hours}, pt::ptime(pt::pos_infin)},
    };
    for (auto const& c : cases) {
        pt::ptime const result = c.t + c.span;
        if (c.expected.is_not_a_date_time())
            EXPECT_TRUE(result.is_not_a_date_time());
        else
            EXPECT_EQ(result, c.expected) << c.t << " + " << c.span;
    }
    pt::ptime t = at(2015, 1, 31);
    t += BaseSpan(1, Months);
    t -= BaseSpan(1, Days);
    EXPECT_EQ(t, at(2015, 2, 27));
    EXPECT_EQ(at(2015, 3, 31) - BaseSpan(1, Months), at(2015, 2, 28));
}

TEST(SpanArithmetic, Failures)
{
    EXPECT_THROW(at(2015, 1, 1) + BaseSpan(1, BaseUnit(7)), std::range_error);
    EXPECT_THROW(at(2015, 1, 1) - BaseSpan(1, BaseUnit(-1)), std::range_error);
    EXPECT_THROW(pt::ptime(pt::not_a_date_time) + BaseSpan(1, Months), std::out_of_range);
    EXPECT_THROW(at(9999, 6, 1) + BaseSpan(1, Years), std::out_of_range);
}

TEST(BaseSpanValue, EqualityNeedsTheSameUnit)
{
    EXPECT_EQ(BaseSpan(3, Days), BaseSpan(3, Days));
    EXPECT_NE(BaseSpan(0, Days), BaseSpan(0, Hours));
    EXPECT_NE(BaseSpan(3, Days), BaseSpan(72, Hours));
    BasePoint const point = BaseSpan(4, Weeks);
    EXPECT_EQ(point.ordinal, 4);
    EXPECT_EQ(point.unit, Weeks);
}
