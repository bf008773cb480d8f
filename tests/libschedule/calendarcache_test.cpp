#include "libschedule/src/calendar.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/clock.h"
#include "libschedule/src/dailypart.h"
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

// The bar chart asks for the work mask of a bar in the activity's unit. In seconds and minutes the mask is
// built for the period asked alone, however far from today it lies, and each cell tells what the calendar's
// rules tell of its unit.
TEST(CalendarCaches, SubDayMasksHoldThePeriodAskedAlone)
{
    ScopedClock clock(at(2026, 12, 17, 9));
    auto const calendar = cacheWithHolidays();
    for (auto const& part :
         partsOutside({{pt::hours(8), pt::hours(12)}, {pt::hours(13), pt::hours(16) + pt::minutes(30)}}))
        calendar->addNonWork(part);
    struct Case {
        pt::ptime from;
        pt::ptime to;
        BaseUnit unit;
        std::uint64_t work;
    } const cases[] = {
        // Monday 2 June 2025 is the first Monday of its month, a day off; a week of four 7.5-hour days.
        {at(2025, 6, 2), at(2025, 6, 9), Minutes, 4 * 450},
        {at(2025, 6, 3, 11, 59, 30), at(2025, 6, 3, 13, 0, 30), Seconds, 30 + 30},
        // The far end first, as the chart may give it; a beginning within a second keeps that second: the
        // last of Thursday's work, Friday's morning and its afternoon up to a second before its end.
        {at(2025, 6, 6, 16, 30), at(2025, 6, 5, 16, 29, 59) + pt::milliseconds(500), Seconds,
         1 + 4 * 3600 + 12599},
        {at(2025, 6, 2), at(2025, 6, 16), Seconds, 9 * 27000},
    };
    for (Case const& c : cases) {
        WorkMask const mask = calendar->buildWorkMask(RealBasePeriod(c.from, c.to, c.unit));
        pt::ptime const lo = std::min(c.from, c.to);
        EXPECT_EQ(mask.start(), lo) << lo;
        EXPECT_EQ(mask.size(),
                  static_cast<std::size_t>(std::abs(RealBasePeriod::unitsBetween(c.from, c.to, c.unit))));
        EXPECT_EQ(mask.workCount(), c.work) << lo;
        // Cell by cell as the rules answer for each unit of the grid.
        pt::ptime const gridStart =
            pt::ptime(lo.date()) + pt::seconds(lo.time_of_day().total_seconds() /
                                               (c.unit == Seconds ? 1 : 60) * (c.unit == Seconds ? 1 : 60));
        std::size_t const step = mask.size() > 100000 ? 997 : 1;
        for (std::size_t i = 0; i < mask.size(); i += step) {
            pt::ptime const cell = gridStart + BaseSpan(static_cast<std::int32_t>(i), c.unit);
            ASSERT_EQ(mask.at(i),
                      !calendar->interrupted(pt::time_period(cell, cell + BaseSpan(1, c.unit)), c.unit))
                << cell;
        }
    }
    // Nothing is kept for the days between those periods and today.
    EXPECT_EQ(calendar->workMaskCache(Seconds).size(), 0u);
    EXPECT_EQ(calendar->workMaskCache(Minutes).size(), 0u);
}
