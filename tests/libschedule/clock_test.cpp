/*
 * Pins the clock with nested ScopedClock objects and checks that now() and today() follow the
 * innermost one, then the outer one again after the inner is destroyed.
 */
#include "libschedule/src/clock.h"

#include <gtest/gtest.h>

#include "testdates.h"

using namespace testdates;

TEST(Clock, ScopedClockPinsNowAndTodayAndRestoresThePreviousClock)
{
    auto const outer = at(2020, 2, 29, 23, 59, 59);
    schedule::ScopedClock pinned(outer);
    EXPECT_EQ(schedule::now(), outer);
    EXPECT_EQ(schedule::today(), day(2020, 2, 29));
    {
        schedule::ScopedClock inner(at(2001, 1, 1, 12));
        EXPECT_EQ(schedule::today(), day(2001, 1, 1));
    }
    EXPECT_EQ(schedule::now(), outer);
}

TEST(Clock, EmptyClockFallsBackToTheSystemClock)
{
    schedule::ScopedClock system{schedule::ClockFunction()};
    auto const before = boost::posix_time::microsec_clock::local_time();
    auto const now = schedule::now();
    // Holds because the reference reading is taken first.
    EXPECT_GE(now, before);
    EXPECT_LE(now - before, boost::posix_time::seconds(5));
}
