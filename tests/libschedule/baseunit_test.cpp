/*
 * Checks calendar arithmetic in units from seconds to years: units and spans as text, the number
 * of units between two times, times moved by a span, and times cut to the start of their unit.
 * Months and years follow the calendar and its month ends, while shorter units are fixed lengths
 * of time. Moving past the last year a date can hold is tested in two forms: plain addition
 * throws, whereas stepWithinDates stops at the end and returns false. Most tests walk a table
 * whose rows give the input and the expected result.
 */
#include "libschedule/src/baseunit.h"

#include <cstdint>
#include <limits>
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
    // Units are numbered from 0 to BaseUnitCount - 1, so the cast yields each one in turn. The
    // counts cover the singular, which -1 shares with 1, and the plural, which 0 shares with 2.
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
    // One blank or several separate the count from the word, so "5  days" is read and "5days"
    // fails. The word need not agree with the count: "7 year" gives seven years.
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
        // No row expects 99 seconds, so a failed read that still wrote to the span would be
        // noticed.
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
    // A word must match as a whole: neither the beginning of a unit's name nor another word that
    // starts like it will do.
    for (char const* text : {"d", "daily", ""}) {
        std::istringstream in(text);
        BaseUnit unit = Hours;
        EXPECT_FALSE(in >> unit) << text;
        EXPECT_EQ(unit, Hours);
    }
    std::ostringstream out;
    // BaseUnit(9) names no unit and prints nothing, which leaves the two bars side by side. A
    // point is written with its unit first, the other way round from a span.
    out << Months << '|' << BaseUnit(9) << '|' << BasePoint(5, Days);
    EXPECT_EQ(out.str(), "Months||days 5");
}

TEST(BaseUnitText, FormattedBaseUnit)
{
    // The second argument asks for lower case and the third is the count that chooses the form: -1
    // gives the singular, 0 the plural.
    EXPECT_EQ(formattedBaseUnit(Days, true, 1), "day");
    EXPECT_EQ(formattedBaseUnit(Days, false, 5), "Days");
    EXPECT_EQ(formattedBaseUnit(Hours, true, -1), "hour");
    EXPECT_EQ(formattedBaseUnit(Weeks, true, 0), "weeks");
    EXPECT_EQ(formattedBaseUnit(BaseUnit(7), true, 1), "[invalid type]");
}

TEST(UnitsBetween, CountsWholeUnitsTruncatedTowardZero)
{
    // Days compare dates and ignore the time of day, so two minutes across midnight are one day
    // but no hour. Shorter units count elapsed time: from 14 June 10:00 back to 1 June 12:00 is 12
    // days and 22 hours, 12 * 24 + 22 = 310, hence -310. Thirteen days hold one whole week in
    // either direction, the other six days being dropped.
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
    // Months count the whole steps that fit. One step from 31 January lands on 28 February, the
    // end of the shorter month, so that stretch is a full month, while 15 January to 14 February
    // is a day short and gives 0.
    for (auto const& c : cases)
        EXPECT_EQ(RealBasePeriod::unitsBetween(c.a, c.b, c.unit), c.expected)
            << c.a << " -> " << c.b << " in " << c.unit;
    // EXPECT_THROW looks only at the type, so the inner handler checks the message and rethrows
    // for the outer check to see.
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
    // The pairs around midnight catch rounding to the wrong day: 86399999999 microseconds is one
    // short of the 86400000000 in a day, and a microsecond before 29 February must still be the
    // 28th. Infinite and invalid times must give the matching special dates.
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
    // Month and year steps keep the time of day and fall back to the month's end where the day
    // does not exist. A start on the last day of a month also ends on a last day, so 28 February
    // 2015 plus 12 months is 29 February 2016. 30 January is not a last day, so two months later
    // it is still the 30th.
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
    // The order matters: a month on gives 28 February, and a day back the 27th. Taking the day off
    // first would give 30 January and then 28 February.
    pt::ptime t = at(2015, 1, 31);
    t += BaseSpan(1, Months);
    t -= BaseSpan(1, Days);
    EXPECT_EQ(t, at(2015, 2, 27));
    EXPECT_EQ(at(2015, 3, 31) - BaseSpan(1, Months), at(2015, 2, 28));
}

TEST(SpanArithmetic, Failures)
{
    // A number that names no unit gives range_error, whichever operator is used and whichever side
    // of the valid numbers it lies on; a date that cannot be computed gives out_of_range.
    EXPECT_THROW(at(2015, 1, 1) + BaseSpan(1, BaseUnit(7)), std::range_error);
    EXPECT_THROW(at(2015, 1, 1) - BaseSpan(1, BaseUnit(-1)), std::range_error);
    // A day step passes not_a_date_time through unchanged, but a month step needs a real date to
    // count from and throws.
    EXPECT_THROW(pt::ptime(pt::not_a_date_time) + BaseSpan(1, Months), std::out_of_range);
    EXPECT_THROW(at(9999, 6, 1) + BaseSpan(1, Years), std::out_of_range);
}

TEST(BaseSpanValue, EqualityNeedsTheSameUnit)
{
    EXPECT_EQ(BaseSpan(3, Days), BaseSpan(3, Days));
    // Spans are not converted before they are compared, so even zero counts differ by unit, and 3
    // days are not equal to 72 hours.
    EXPECT_NE(BaseSpan(0, Days), BaseSpan(0, Hours));
    EXPECT_NE(BaseSpan(3, Days), BaseSpan(72, Hours));
    // A span converts to a point without a cast, its count becoming the ordinal.
    BasePoint const point = BaseSpan(4, Weeks);
    EXPECT_EQ(point.ordinal, 4);
    EXPECT_EQ(point.unit, Weeks);
}

// Inside the years a date-time holds a step moves as the arithmetic does; a step that would leave them stops
// at the first or the last instant and says so, whatever the unit and however far it reaches.
TEST(StepWithinDates, MovesInsideTheYearsAndHoldsAtTheirEnds)
{
    pt::ptime const first = firstInstant();
    pt::ptime const last = lastInstant();
    EXPECT_EQ(first, at(1400, 1, 1));
    EXPECT_EQ(last, lastMicrosecond(9999, 12, 31));
    // moved is the expected return value: true when the exact target was reached, even by a step
    // of zero, and false when the time was held at an end or was infinite to begin with. The
    // largest 32-bit count of days is more than five million years, so such steps must be held
    // too.
    struct Case {
        pt::ptime t;
        BaseSpan span;
        pt::ptime expected;
        bool moved;
    } const cases[] = {
        {at(9999, 6, 1), {1, Months}, at(9999, 7, 1), true},
        {at(9999, 12, 30), {1, Days}, at(9999, 12, 31), true},
        {last, {0, Days}, last, true},
        {first, {0, Months}, first, true},
        // Exactly the first instant: a move, not a hold.
        {at(1400, 1, 2), {-1, Days}, first, true},
        // The end of 9999 is no date: held at its last microsecond.
        {at(9999, 12, 31), {1, Days}, last, false},
        {at(9999, 12, 31), {24, Hours}, last, false},
        {at(9999, 12, 31, 23), {3600, Seconds}, last, false},
        {at(9999, 12, 27), {1, Weeks}, last, false},
        {at(9999, 12, 1), {1, Months}, last, false},
        {at(9999, 1, 1), {1, Years}, last, false},
        {at(2024, 1, 1), {std::numeric_limits<std::int32_t>::max(), Days}, last, false},
        {at(2024, 1, 1), {std::numeric_limits<std::int32_t>::max(), Years}, last, false},
        {at(1400, 1, 2), {-7, Days}, first, false},
        {at(1400, 1, 1, 0, 0, 30), {-1, Minutes}, first, false},
        {at(1400, 2, 1), {-2, Months}, first, false},
        {at(1400, 6, 1), {-1, Years}, first, false},
        {at(2024, 1, 1), {std::numeric_limits<std::int32_t>::min(), Days}, first, false},
        {at(2024, 1, 1), {std::numeric_limits<std::int32_t>::min(), Months}, first, false},
        // The end of 9999, where an activity may finish, steps back by days and is held by months.
        {last + pt::microseconds(1), {-1, Days}, at(9999, 12, 31), true},
        {last + pt::microseconds(1), {1, Hours}, last, false},
        {pt::ptime(pt::pos_infin), {1, Months}, pt::ptime(pt::pos_infin), false},
    };
    // stepWithinDates changes the time it is given, so it works on a copy. steppedWithinDates
    // returns the same result as a value but does not tell whether the step was held.
    for (auto const& c : cases) {
        pt::ptime t = c.t;
        EXPECT_EQ(stepWithinDates(t, c.span), c.moved) << c.t << " + " << c.span;
        EXPECT_EQ(t, c.expected) << c.t << " + " << c.span;
        EXPECT_EQ(steppedWithinDates(c.t, c.span), c.expected) << c.t << " + " << c.span;
    }
    // A time that is no date has no nearer end to be held at, so it stays as it is and the step
    // reports false.
    pt::ptime nothing(pt::not_a_date_time);
    EXPECT_FALSE(stepWithinDates(nothing, BaseSpan(1, Days)));
    EXPECT_TRUE(nothing.is_not_a_date_time());
}

// A walk of whole months or years that meets the end of the dates counts what lies before it.
TEST(UnitsBetween, MonthsAndYearsCountUpToTheEndsOfTheDates)
{
    // From 1 June 9999 six steps reach 1 December, and a seventh would be 1 January 10000, which
    // no date can hold, so the count is 6. Going back from 31 December 1400, eleven steps reach 31
    // January and a twelfth would fall in 1399, so the count is -11.
    struct Case {
        pt::ptime a;
        pt::ptime b;
        BaseUnit unit;
        int expected;
    } const cases[] = {
        {at(9999, 6, 1), at(9999, 12, 31), Months, 6},   {at(9999, 6, 1), lastInstant(), Months, 6},
        {at(9999, 1, 1), lastInstant(), Years, 0},       {at(9998, 12, 31), at(9999, 12, 31), Years, 1},
        {at(1400, 12, 31), at(1400, 1, 1), Months, -11}, {at(1400, 6, 1), firstInstant(), Years, 0},
        {at(1401, 1, 1), firstInstant(), Years, -1},
    };
    for (auto const& c : cases)
        EXPECT_EQ(RealBasePeriod::unitsBetween(c.a, c.b, c.unit), c.expected) << c.a << " to " << c.b;
}

// The start of the unit that holds a time, and the first Monday for the days of 1400 before it.
TEST(UnitStart, CutsATimeToItsUnitAndKeepsWeeksOnMondaysAtTheFirstDays)
{
    // This Sunday is the last day of a week that begins on Monday, so its week starts six days
    // earlier, on 4 March. A Monday is the start of its own week.
    pt::ptime const sunday = at(2024, 3, 10, 13, 45, 30);
    struct Case {
        pt::ptime t;
        BaseUnit unit;
        pt::ptime expected;
    } const cases[] = {
        {sunday, Seconds, at(2024, 3, 10, 13, 45, 30)},
        {sunday + pt::milliseconds(250), Seconds, at(2024, 3, 10, 13, 45, 30)},
        {sunday, Minutes, at(2024, 3, 10, 13, 45)},
        {sunday, Hours, at(2024, 3, 10, 13)},
        {sunday, Days, at(2024, 3, 10)},
        {sunday, Weeks, at(2024, 3, 4)},
        {at(2024, 3, 4), Weeks, at(2024, 3, 4)},
        {sunday, Months, at(2024, 3, 1)},
        {sunday, Years, at(2024, 1, 1)},
        {lastInstant(), Weeks, at(9999, 12, 27)},
        {lastInstant(), Years, at(9999, 1, 1)},
        {firstInstant(), Years, firstInstant()},
        // 1 January 1400 is a Wednesday: its week began in 1399.
        {at(1400, 1, 1), Weeks, at(1400, 1, 6)},
        {at(1400, 1, 5, 12), Weeks, at(1400, 1, 6)},
        {at(1400, 1, 6, 12), Weeks, at(1400, 1, 6)},
        {pt::ptime(pt::pos_infin), Weeks, pt::ptime(pt::pos_infin)},
    };
    // The start normally lies at or before the time, but for 1 to 5 January 1400 the week's start
    // lies after it, so callers cannot rely on that order.
    for (auto const& c : cases)
        EXPECT_EQ(unitStart(c.unit, c.t), c.expected) << c.t << " " << c.unit;
    EXPECT_EQ(opposite(BaseSpan(7, Days)), BaseSpan(-7, Days));
    // The smallest 32-bit count, -2147483648, has no positive counterpart, since the largest is
    // 2147483647. Plain negation would overflow, so the result is that largest count, one short of
    // the exact opposite.
    EXPECT_EQ(opposite(BaseSpan(std::numeric_limits<std::int32_t>::min(), Hours)),
              BaseSpan(std::numeric_limits<std::int32_t>::max(), Hours));
}
