#include "libschedule/src/civilmonth.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

namespace gr = boost::gregorian;

// Every day the date library holds, leap days and century years among them, gets the year and month the
// library gives it.
TEST(CivilMonthTest, EveryDayOfTheYearsGetsTheDateLibrarysMonth)
{
    gr::date const first(1400, 1, 1);
    gr::date const last(9999, 12, 31);
    int mismatches = 0;
    for (std::int64_t day = first.day_number(); day <= last.day_number() && mismatches < 5; ++day) {
        gr::date::ymd_type const expected = gr::gregorian_calendar::from_day_number(static_cast<std::uint32_t>(day));
        schedule::CivilMonth const got = schedule::civilMonthOfDay(day);
        if (got.year != expected.year || got.month != expected.month) {
            ++mismatches;
            ADD_FAILURE() << gr::to_iso_extended_string(gr::date(expected.year, expected.month, expected.day))
                          << " gives " << got.year << "-" << got.month;
        }
    }
    schedule::CivilMonth const leap = schedule::civilMonthOfDay(gr::date(2000, 2, 29).day_number());
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2);
}
