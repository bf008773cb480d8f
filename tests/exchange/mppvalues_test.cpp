/*
 * Checks the conversions between the schedule model's dates, lengths and money and the plain
 * integers a project file holds. Dates become seconds from the start of 1970 and go both ways,
 * with zero standing for no date. A length becomes working seconds, then a unit is picked that
 * holds it whole, and only then is it turned back into a span. Money differs by a factor of ten
 * between the two sides.
 */
#include "exchange/mppvalues.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "tests/exchange/fixture.h"

namespace {

namespace pt = boost::posix_time;
using exchangetest::at;
using schedule::BaseSpan;

TEST(MppValues, DatesAreWallClockInEveryZone)
{
    exchangetest::forEachZone([] {
        // Midnight, a time inside Berlin's spring-forward gap, and times past 2038 and before 1970.
        struct Case {
            pt::ptime time;
            // Counted as if the wall clock were UTC: 17:00 on 31 December 1969 is seven hours
            // before 1970 begins, so -25200 in every zone.
            std::int64_t seconds;
        } const cases[] = {
            {at(2024, 3, 4), 1709510400},
            {at(2024, 3, 31, 2, 30), 1711852200},
            {at(2040, 1, 1, 8), 2209017600},
            {at(1969, 12, 31, 17), -25200},
            {at(9999, 12, 31, 23, 59), 253402300740},
        };
        for (Case const& c : cases) {
            EXPECT_EQ(qvlexch::fileTime(c.time), c.seconds) << c.time;
            EXPECT_EQ(qvlexch::modelTime(c.seconds), c.time) << c.seconds;
        }
    });
}

TEST(MppValues, NoDateBothWays)
{
    EXPECT_EQ(qvlexch::fileTime(pt::ptime(pt::not_a_date_time)), 0);
    EXPECT_EQ(qvlexch::fileTime(pt::ptime(pt::pos_infin)), 0);
    EXPECT_TRUE(qvlexch::modelTime(0).is_not_a_date_time());
    // Beyond what a model date can hold: no date rather than an exception.
    EXPECT_TRUE(qvlexch::modelTime(253402300800LL).is_not_a_date_time());
    // One second before the year 1400, where Boost's dates begin; the value above is the first
    // second of year 10000.
    EXPECT_TRUE(qvlexch::modelTime(-17987443201LL).is_not_a_date_time());
}

TEST(MppValues, LengthsKeepTheirUnit)
{
    qvlexch::WorkingTime const working;
    struct Case {
        BaseSpan span;
        std::int64_t seconds;
    } const cases[] = {
        {BaseSpan(5, schedule::Days), 144000},  {BaseSpan(12, schedule::Hours), 43200},
        {BaseSpan(-2, schedule::Days), -57600}, {BaseSpan(90, schedule::Minutes), 5400},
        {BaseSpan(1, schedule::Weeks), 144000}, {BaseSpan(7, schedule::Seconds), 7},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(qvlexch::workingSeconds(c.span, working), c.seconds);
        // The seconds alone are ambiguous: 5 days of 8 hours and 1 week both give 144000, so the
        // span's own unit is passed as the preference.
        schedule::BaseUnit const unit = qvlexch::wholeUnit({c.seconds}, working, c.span.unit);
        EXPECT_EQ(qvlexch::workingSpan(c.seconds, unit, working), c.span);
    }
    // Without a preference: whole days stay days, anything finer keeps the finest unit that holds it.
    EXPECT_EQ(qvlexch::wholeUnit({144000, 28800}, working), schedule::Days);
    // 43200 is a day and a half, so both lengths fall to hours, 40 and 12.
    EXPECT_EQ(qvlexch::wholeUnit({144000, 43200}, working), schedule::Hours);
    EXPECT_EQ(qvlexch::wholeUnit({90}, working), schedule::Seconds);
    EXPECT_EQ(qvlexch::wholeUnit({-7200}, working), schedule::Hours);
}

TEST(MppValues, ADayOfNoHoursNeverDivides)
{
    // Zero lengths fall back to defaults, so 57600 seconds still divide into two 8-hour days.
    qvlexch::WorkingTime const working = qvlexch::WorkingTime::of(0, 0, 0);
    EXPECT_EQ(working.secondsPerDay, 8 * 3600);
    EXPECT_EQ(working.daysPerMonth, 20);
    EXPECT_EQ(qvlexch::workingSpan(57600, schedule::Days, working), BaseSpan(2, schedule::Days));
    // A count past a span's range is held at its bound.
    EXPECT_EQ(qvlexch::workingSpan(1LL << 40, schedule::Seconds, working).count, 2147483647);
}

TEST(MppValues, MoneyInTenThousandths)
{
    EXPECT_EQ(qvlexch::fileMoney(currency_t(1234500)), 12345000);
    EXPECT_EQ(qvlexch::modelMoney(12345678).value(), 1234567);
    // The spare digit is cut toward zero, not rounded down: -1.5 becomes -1, not -2.
    EXPECT_EQ(qvlexch::modelMoney(-15).value(), -1);
}

} // namespace
