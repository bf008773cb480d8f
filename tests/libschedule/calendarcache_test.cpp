#include "libschedule/src/calendar.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "testdates.h"

using namespace schedule;
using namespace testdates;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

std::shared_ptr<Calendar> cacheWithHolidays()
{
    auto calendar = std::make_shared<Calendar>("Holidays");
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    calendar->addNonWork(std::make_shared<Yearly>(day(2000, 12, 25), pos_infin_date, 1, 0, false, 0));
    calendar->addNonWork(std::make_shared<Monthly>(day(2000, 1, 3), pos_infin_date, 1, 0, false, 1));
    return calendar;
}

} // namespace

TEST(CalendarCaches, TheOriginIsTheFirstQuerysDayAndAnswersDoNotDependOnIt)
{
    ScopedClock clock(at(2026, 12, 13, 9));
    auto const late = cacheWithHolidays();
    EXPECT_FALSE(late->hasCaches());
    late->clearCaches();
    EXPECT_FALSE(late->hasCaches());

    late->dateToNextWorkableStartDate(at(2015, 3, 15, 10), Days);
    EXPECT_EQ(late->cacheOrigin(), at(2015, 3, 16));

    auto const early = cacheWithHolidays();
    // 4 January 2010 is the first Monday of its month, a day off: the origin is the first workable day.
    early->dateToNextWorkableStartDate(at(2010, 1, 4, 8), Days);
    EXPECT_EQ(early->cacheOrigin(), at(2010, 1, 5));

    for (pt::ptime const t :
         {at(2010, 2, 26), at(2012, 12, 21, 15, 30), at(2015, 3, 20), at(2019, 1, 7, 6, 45)}) {
        for (int n : {-40, -1, 0, 1, 17, 300}) {
            EXPECT_EQ(late->virtualSpanToFinishDate(t, BaseSpan(n, Days)),
                      early->virtualSpanToFinishDate(t, BaseSpan(n, Days)))
                << t << " " << n;
            EXPECT_EQ(late->virtualSpanToFinishDate(t, BaseSpan(n, Hours)),
                      early->virtualSpanToFinishDate(t, BaseSpan(n, Hours)))
                << t << " " << n;
        }
        EXPECT_EQ(late->virtualWithinPeriod(RealBasePeriod(t, t + pt::hours(24 * 90), Days)),
                  early->virtualWithinPeriod(RealBasePeriod(t, t + pt::hours(24 * 90), Days)));
    }
    EXPECT_EQ(late->cacheOrigin(), at(2015, 3, 16));
}

TEST(CalendarCaches, WeeksRunFromTheOriginsWeekday)
{
    Calendar calendar("Weeks");
    calendar.dateToNextWorkableStartDate(at(2015, 6, 3), Days);
    ASSERT_EQ(calendar.cacheOrigin(), at(2015, 6, 3));
    EXPECT_EQ(calendar.dateToNextWorkableStartDate(at(2015, 6, 5), Weeks), at(2015, 6, 3));
    EXPECT_EQ(calendar.dateToNextWorkableStartDate(at(2015, 6, 11), Weeks), at(2015, 6, 10));
}

TEST(CalendarCaches, MonthBoundariesStepFromTheOrigin)
{
    Calendar calendar("Months");
    calendar.dateToNextWorkableStartDate(at(2015, 1, 30), Days);
    EXPECT_EQ(calendar.startDateFromReal(BasePoint(1, Months)), at(2015, 2, 28));
    EXPECT_EQ(calendar.startDateFromReal(BasePoint(2, Months)), at(2015, 3, 30));
    EXPECT_EQ(calendar.startDateFromReal(BasePoint(-2, Months)), at(2014, 11, 30));
    // The grid's month ends step from the origin, while a finish steps from the unit's own start (28 February
    // is a month's last day, so one month on is 31 March).
    EXPECT_EQ(calendar.virtualToLastDate(at(2015, 2, 28), BasePoint(0, Months)),
              lastMicrosecond(2015, 3, 29));
    EXPECT_EQ(calendar.virtualToFinishDate(at(2015, 2, 28), BasePoint(0, Months)), at(2015, 3, 31));
}

TEST(CalendarCaches, OrdinalsAndRealIndexesTranslateBothWays)
{
    auto const calendar = cacheWithHolidays();
    calendar->dateToNextWorkableStartDate(at(2015, 6, 1), Days);
    for (int ordinal = -30; ordinal <= 30; ++ordinal) {
        BasePoint const real = calendar->cacheToReal(BasePoint(ordinal, Days));
        EXPECT_FALSE(
            calendar->interrupted(pt::time_period(calendar->startDateFromReal(real),
                                                  calendar->lastDateFromReal(real) + pt::microseconds(1)),
                                  Days));
        EXPECT_EQ(calendar->startDateFromCache(BasePoint(ordinal, Days)), calendar->startDateFromReal(real));
        EXPECT_EQ(calendar->lastDateFromCache(BasePoint(ordinal, Days)),
                  calendar->startDateFromReal(real) + pt::hours(24) - pt::microseconds(1));
    }
    EXPECT_EQ(calendar->cacheOffset(calendar->cacheOrigin() + pt::hours(240), Days).count, 10);
}

TEST(CalendarCaches, WorkMasksReachFromTheAskedPeriodToToday)
{
    ScopedClock clock(at(2026, 12, 13, 9));
    auto const calendar = cacheWithHolidays();
    // Monday 1 June 2015 is the first Monday of its month.
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2015, 6, 1), at(2015, 6, 8), Days)),
              BaseSpan(4, Days));
    EXPECT_EQ(calendar->buildWorkMask(RealBasePeriod(at(2015, 6, 1), at(2015, 6, 8), Days)).workCount(), 4u);
    WorkMask const& mask = calendar->workMaskCache(Days);
    EXPECT_LE(mask.start(), at(2015, 6, 1));
    EXPECT_GE(mask.end(), at(2026, 12, 13));
    // 25 December 2025 is a Thursday; the first Monday of December 2025 is the 1st.
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2025, 12, 1), at(2026, 1, 1), Days)),
              BaseSpan(21, Days));

    calendar->addNonWork(std::make_shared<Daily>(day(2015, 6, 2), pos_infin_date, 1, 1));
    EXPECT_EQ(calendar->workMaskCache(Days).size(), 0u);
    EXPECT_EQ(calendar->workMaskCache(Days).start(), at(2026, 12, 13));
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2015, 6, 1), at(2015, 6, 8), Days)),
              BaseSpan(3, Days));
    EXPECT_EQ(calendar->cacheOrigin(), at(2015, 6, 1));
}

TEST(CalendarCaches, SubDayMasksAgreeWithTheDayRules)
{
    ScopedClock clock(at(2015, 6, 10, 9));
    auto const calendar = cacheWithHolidays();
    // 1 June 2015 is the first Monday of its month, so that whole week has four working days.
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2015, 6, 1), at(2015, 6, 8), Hours)),
              BaseSpan(96, Hours));
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2015, 6, 1), at(2015, 6, 8), Minutes)),
              BaseSpan(96 * 60, Minutes));
    WorkMask const hours =
        calendar->buildWorkMask(RealBasePeriod(at(2015, 6, 5, 22), at(2015, 6, 8, 2), Hours));
    ASSERT_EQ(hours.size(), 52u);
    EXPECT_EQ(hours.workCount(), 4u);
    EXPECT_TRUE(hours.at(1));
    EXPECT_FALSE(hours.at(2));
    EXPECT_TRUE(hours.at(51));
}
