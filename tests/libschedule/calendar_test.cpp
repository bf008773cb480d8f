#include "libschedule/src/calendar.h"

#include <string>
#include <vector>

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

// Monday to Friday. In June 2015 the 1st is a Monday, the 6th and 7th a weekend.
std::shared_ptr<Calendar> fiveDay(std::string const& name = "Standard")
{
    auto calendar = std::make_shared<Calendar>(name);
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    return calendar;
}

class CalendarTest : public ::testing::Test {
protected:
    ScopedClock m_clock{at(2015, 6, 3, 9)};
};

} // namespace

TEST_F(CalendarTest, FiveDayConversions)
{
    auto const calendar = fiveDay();
    enum Op { NextStart, NextFinish, NextLast, SpanStart, SpanFinish, SpanLast, Start };
    struct Case {
        Op op;
        pt::ptime t;
        BaseSpan span;
        pt::ptime expected;
    } const cases[] = {
        {NextStart, at(2015, 6, 6), {0, Days}, at(2015, 6, 8)},
        {NextFinish, at(2015, 6, 6), {0, Days}, at(2015, 6, 9)},
        {NextLast, at(2015, 6, 6), {0, Days}, lastMicrosecond(2015, 6, 8)},
        {NextStart, at(2015, 6, 3, 10), {0, Days}, at(2015, 6, 3)},
        // The day-long window from Friday 10:00 reaches into Saturday, so the first workable start is Monday.
        {NextStart, at(2015, 6, 5, 10), {0, Days}, at(2015, 6, 8)},
        {SpanFinish, at(2015, 6, 5), {1, Days}, at(2015, 6, 6)},
        {SpanFinish, at(2015, 6, 5), {2, Days}, at(2015, 6, 9)},
        {SpanFinish, at(2015, 6, 1), {10, Days}, at(2015, 6, 13)},
        {SpanLast, at(2015, 6, 5), {2, Days}, lastMicrosecond(2015, 6, 8)},
        {SpanStart, at(2015, 6, 4), {2, Days}, at(2015, 6, 8)},
        {SpanFinish, at(2015, 6, 7), {0, Days}, at(2015, 6, 7)},
        {SpanLast, at(2015, 6, 7), {0, Days}, at(2015, 6, 7)},
        {Start, at(2015, 6, 8), {-1, Days}, at(2015, 6, 5)},
        {SpanStart, at(2015, 6, 6), {-3, Days}, at(2015, 6, 3)},
        // A negative count ends at the end of the working unit before the one it counts back to.
        {SpanFinish, at(2015, 6, 8), {-1, Days}, at(2015, 6, 5)},
        {SpanStart, at(2015, 5, 4), {-250, Days}, at(2014, 5, 19)},
        {SpanFinish, at(2015, 6, 5, 20), {5, Hours}, at(2015, 6, 8, 1)},
        {NextStart, at(2015, 6, 6, 10, 30), {0, Hours}, at(2015, 6, 8)},
        {NextStart, at(2015, 6, 5, 22, 30), {0, Hours}, at(2015, 6, 5, 22)},
        {SpanFinish, at(2015, 6, 5, 23, 59), {2, Minutes}, at(2015, 6, 8, 0, 1)},
        // Weeks, months and years are never interrupted by day rules; their grid starts at the first query's
        // day (Monday 8 June here, the first case's answer), so Saturday lies in the week from 1 June.
        {SpanFinish, at(2015, 6, 6), {1, Weeks}, at(2015, 6, 8)},
        {NextStart, at(2015, 7, 7), {0, Months}, at(2015, 6, 8)},
    };
    for (auto const& c : cases) {
        pt::ptime result;
        switch (c.op) {
        case NextStart:
            result = calendar->dateToNextWorkableStartDate(c.t, c.span.unit);
            break;
        case NextFinish:
            result = calendar->dateToNextWorkableFinishDate(c.t, c.span.unit);
            break;
        case NextLast:
            result = calendar->dateToNextWorkableLastDate(c.t, c.span.unit);
            break;
        case SpanStart:
            result = calendar->virtualSpanToStartDate(c.t, c.span);
            break;
        case SpanFinish:
            result = calendar->virtualSpanToFinishDate(c.t, c.span);
            break;
        case SpanLast:
            result = calendar->virtualSpanToLastDate(c.t, c.span);
            break;
        case Start:
            result = calendar->virtualToStartDate(c.t, c.span);
            break;
        }
        EXPECT_EQ(result, c.expected) << "case " << (&c - cases) << " from " << c.t << " with " << c.span;
    }
}

TEST_F(CalendarTest, WorkingUnitsWithinAPeriod)
{
    auto const calendar = fiveDay();
    struct Case {
        pt::ptime begin, end;
        BaseUnit unit;
        int expected;
    } const cases[] = {
        {at(2015, 6, 5), at(2015, 6, 9), Days, 2},         {at(2015, 6, 9), at(2015, 6, 5), Days, -2},
        {at(2015, 6, 1), at(2015, 6, 8), Days, 5},         {at(2015, 6, 1), at(2015, 6, 1), Days, 0},
        {at(2015, 6, 5, 20), at(2015, 6, 8, 2), Hours, 6}, {at(2015, 1, 1), at(2016, 1, 1), Days, 261},
        {at(2015, 6, 1), at(2015, 8, 1), Weeks, 8},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(c.begin, c.end, c.unit)),
                  BaseSpan(c.expected, c.unit))
            << c.begin << " -> " << c.end;
    }
    EXPECT_EQ(calendar->dateToVirtual(at(2015, 6, 5), Days, at(2015, 6, 9)), BaseSpan(2, Days));
    EXPECT_EQ(calendar->dateToVirtual(at(2015, 6, 6), Days, at(2015, 6, 1)), BaseSpan(-5, Days));
    // A reference on a day off counts as the next working day.
    EXPECT_EQ(calendar->dateToVirtual(at(2015, 6, 1), Days, at(2015, 6, 6)), BaseSpan(5, Days));

    WorkMask const mask = calendar->buildWorkMask(RealBasePeriod(at(2015, 6, 8), at(2015, 6, 1), Days));
    EXPECT_EQ(mask.start(), at(2015, 6, 1));
    EXPECT_EQ(mask.cells(), (std::vector<std::uint32_t>{1, 1, 1, 1, 1, 0, 0}));

    pt::time_period const span = calendar->virtualSpanToTimePeriod(at(2015, 6, 4), BasePeriod{1, 3, Days});
    EXPECT_EQ(span.begin(), at(2015, 6, 5));
    EXPECT_EQ(span.end(), at(2015, 6, 9));
}

TEST_F(CalendarTest, WithoutRulesEveryDayWorks)
{
    Calendar const calendar("24/7");
    EXPECT_EQ(calendar.virtualSpanToFinishDate(at(2015, 6, 6), BaseSpan(10, Days)), at(2015, 6, 16));
    EXPECT_EQ(calendar.virtualWithinPeriod(RealBasePeriod(at(2015, 6, 6), at(2015, 6, 16), Days)),
              BaseSpan(10, Days));
    EXPECT_EQ(BlankCalendar->name(), "<blank>");
    EXPECT_TRUE(BlankCalendar->nonWork().empty());
}

TEST_F(CalendarTest, SpecialTimesPassThrough)
{
    auto const calendar = fiveDay();
    pt::ptime const none(pt::not_a_date_time);
    EXPECT_TRUE(calendar->virtualSpanToFinishDate(none, BaseSpan(3, Days)).is_not_a_date_time());
    EXPECT_TRUE(calendar->dateToNextWorkableFinishDate(pt::ptime(pt::pos_infin), Months).is_pos_infinity());
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(none, at(2015, 6, 1), Days)), BaseSpan(0, Days));
    EXPECT_THROW(calendar->virtualSpanToFinishDate(at(2015, 6, 1), BaseSpan(1, BaseUnit(8))),
                 std::range_error);
}

TEST_F(CalendarTest, RulesAreUniqueByIdentityAndEquality)
{
    auto const calendar = fiveDay();
    auto const sunday = std::make_shared<InternalWeekly>(gr::Sunday);
    EXPECT_FALSE(calendar->addNonWork(sunday));
    EXPECT_FALSE(calendar->addNonWork(calendar->nonWork().front()));
    EXPECT_FALSE(calendar->addNonWork(nullptr));
    EXPECT_FALSE(calendar->removeNonWork(sunday));

    auto const held = calendar->nonWork().back();
    pt::ptime const before = calendar->virtualSpanToFinishDate(at(2015, 6, 5), BaseSpan(2, Days));
    EXPECT_TRUE(calendar->removeNonWork(held));
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 5), BaseSpan(2, Days)), at(2015, 6, 8));
    EXPECT_TRUE(calendar->addNonWork(sunday));
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 5), BaseSpan(2, Days)), before);
}

TEST_F(CalendarTest, RuleChangesEmptyTheCaches)
{
    auto const calendar = fiveDay();
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(3, Days)), at(2015, 6, 11));
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2015, 6, 8), at(2015, 6, 15), Days)),
              BaseSpan(5, Days));

    auto const holiday = std::make_shared<Daily>(day(2015, 6, 9), pos_infin_date, 1, 1);
    ASSERT_TRUE(calendar->addNonWork(holiday));
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(3, Days)), at(2015, 6, 12));
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2015, 6, 8), at(2015, 6, 15), Days)),
              BaseSpan(4, Days));

    // Editing the held rule reaches the calendar through the rule's signal alone.
    holiday->setStart(at(2015, 6, 12));
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(3, Days)), at(2015, 6, 11));
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(5, Days)), at(2015, 6, 16));

    EXPECT_FALSE(calendar->removeNonWorkRange(wholeDay(2015, 6, 10)));
    EXPECT_TRUE(calendar->removeNonWorkRange(wholeDay(2015, 6, 12)));
    EXPECT_EQ(calendar->nonWork().size(), 2u);
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(5, Days)), at(2015, 6, 13));
    EXPECT_TRUE(calendar->removeNonWorkRange(pt::time_period(at(2015, 6, 6), at(2015, 6, 8))));
    EXPECT_TRUE(calendar->nonWork().empty());
}

TEST_F(CalendarTest, CopiesCloneTheRulesAndDropDuplicates)
{
    auto const original = fiveDay();
    auto const a = std::make_shared<Daily>(day(2015, 6, 9), pos_infin_date, 1, 1);
    auto const b = std::make_shared<Daily>(day(2015, 6, 10), pos_infin_date, 1, 1);
    original->addNonWork(a);
    original->addNonWork(b);
    b->setStart(at(2015, 6, 9));

    Calendar const copy(*original);
    EXPECT_EQ(copy.name(), "Standard");
    EXPECT_EQ(copy.nonWork().size(), 3u);
    EXPECT_NE(copy.nonWork()[2], a);

    a->setStart(at(2015, 6, 11));
    EXPECT_EQ(copy.virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(2, Days)), at(2015, 6, 11));
    EXPECT_EQ(original->virtualSpanToFinishDate(at(2015, 6, 8), BaseSpan(2, Days)), at(2015, 6, 11));

    Calendar assigned("Other");
    assigned.addNonWork(std::make_shared<InternalWeekly>(gr::Monday));
    assigned = *fiveDay("Night");
    EXPECT_EQ(assigned.name(), "Night");
    EXPECT_TRUE(assigned == *fiveDay("Night"));
    EXPECT_FALSE(assigned == *fiveDay("Day"));
    EXPECT_EQ(assigned.dateToNextWorkableStartDate(at(2015, 6, 8), Days), at(2015, 6, 8));
    assigned = assigned;
    EXPECT_EQ(assigned.nonWork().size(), 2u);
}

TEST_F(CalendarTest, DatesFarFromTheFirstQueryAreAnsweredOrRefusedCleanly)
{
    auto const calendar = fiveDay();
    EXPECT_EQ(calendar->dateToNextWorkableStartDate(at(2015, 6, 6), Days), at(2015, 6, 8));
    // Centuries away from the first answer: beyond the day counts, answered through the tables.
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2615, 6, 7), BaseSpan(1, Days)), at(2615, 6, 8));
    EXPECT_EQ(calendar->dateToNextWorkableStartDate(at(1500, 6, 1), Days), at(1500, 6, 1));
    // Seconds across centuries would overflow the counts.
    EXPECT_THROW(calendar->virtualSpanToFinishDate(at(2615, 6, 8), BaseSpan(1, Seconds)), CalendarRangeError);
    Calendar plain("7 Day");
    plain.dateToNextWorkableStartDate(at(2015, 6, 6), Days);
    EXPECT_THROW(plain.virtualSpanToFinishDate(at(2615, 6, 8), BaseSpan(1, Seconds)), CalendarRangeError);
}

namespace {

// A rule in seconds that never applies: it keeps a calendar off its whole-day arithmetic, so that the
// calendar counts unit by unit and serves as the reference for it.
class NeverInSeconds : public NonWork {
public:
    NeverInSeconds() : NonWork(Seconds, pt::ptime(pt::neg_infin), pt::ptime(pt::pos_infin), 1, 0) {}
    std::shared_ptr<NonWork> clone() const override { return std::make_shared<NeverInSeconds>(); }
    bool intersects(pt::time_period const&) const override { return false; }
};

// A rule in years that never applies: it keeps a calendar counting weeks, months and years through its
// table of working units, as the reference for the calendars whose rules are all shorter than those units.
class NeverInYears : public NonWork {
public:
    NeverInYears() : NonWork(Years, pt::ptime(day(1900, 1, 1)), pt::ptime(day(2100, 1, 1)), 1, 0) {}
    std::shared_ptr<NonWork> clone() const override { return std::make_shared<NeverInYears>(); }
    bool intersects(pt::time_period const&) const override { return false; }
};

} // namespace

TEST_F(CalendarTest, LongUnitsWithoutALongRuleCountAsTheTableDoes)
{
    auto const counted = fiveDay();
    counted->addNonWork(std::make_shared<Daily>(day(2015, 6, 10), day(2015, 6, 10), 1, 1));
    auto const walked = std::make_shared<Calendar>(*counted);
    walked->addNonWork(std::make_shared<NeverInYears>());

    // The first query fixes the origin of the grid; the rest lie before and after it, on and off the grid of
    // each unit, across a month end and a year end.
    pt::ptime const times[] = {at(2015, 6, 3, 9),  at(2015, 6, 6, 12), at(2015, 6, 1),       at(2014, 12, 31, 23),
                               at(2015, 7, 31, 8), at(2016, 2, 29),    at(2013, 3, 15, 7, 5), at(2015, 6, 3)};
    int const counts[] = {-13, -2, -1, 0, 1, 2, 5, 53};
    for (pt::ptime const& t : times) {
        for (BaseUnit unit : {Weeks, Months, Years}) {
            for (int n : counts) {
                EXPECT_EQ(walked->virtualToStartDate(t, BasePoint(n, unit)),
                          counted->virtualToStartDate(t, BasePoint(n, unit)))
                    << unit << " " << t << " " << n;
                EXPECT_EQ(walked->virtualSpanToLastDate(t, BaseSpan(n, unit)),
                          counted->virtualSpanToLastDate(t, BaseSpan(n, unit)))
                    << unit << " " << t << " " << n;
            }
        }
    }
    EXPECT_EQ(counted->cacheOrigin(), walked->cacheOrigin());
    // Weeks count on the grid of the first query: the week after the one holding Saturday 6 June starts on
    // Wednesday 10 June, the holiday, which no longer stops a week.
    EXPECT_EQ(counted->virtualToStartDate(at(2015, 6, 6, 12), BasePoint(1, Weeks)), at(2015, 6, 10));
    EXPECT_THROW(counted->virtualToStartDate(at(2015, 6, 6), BasePoint(1, static_cast<BaseUnit>(42))),
                 std::exception);
}

TEST_F(CalendarTest, UnitsShorterThanADayCountByWholeDaysAsTheUnitByUnitWalkDoes)
{
    auto const counted = fiveDay();
    counted->addNonWork(std::make_shared<Daily>(day(2015, 6, 10), day(2015, 6, 10), 1, 1));
    auto const walked = std::make_shared<Calendar>(*counted);
    walked->addNonWork(std::make_shared<NeverInSeconds>());
    EXPECT_TRUE(counted->countsByWholeDays(Seconds));
    EXPECT_FALSE(walked->countsByWholeDays(Seconds));
    EXPECT_FALSE(counted->countsByWholeDays(Weeks));

    // Around a weekend and a holiday (Wednesday 10 June), on and off the unit grid.
    pt::ptime const times[] = {at(2015, 6, 5, 23, 59, 59), at(2015, 6, 6, 12),
                               at(2015, 6, 8, 9, 30, 15),  at(2015, 6, 9, 23, 59, 30) + pt::microseconds(500),
                               at(2015, 6, 10, 8),         at(2015, 6, 4, 22)};
    int const counts[] = {-86401, -3600, -1, 0, 1, 59, 3600, 86399, 86400, 86401};
    for (BaseUnit unit : {Seconds, Minutes, Hours}) {
        for (pt::ptime const& t : times) {
            // The walk keeps a table entry per working unit it passes; in seconds only a short stretch
            // around the weekend is quick enough.
            if (unit == Seconds && t != at(2015, 6, 5, 23, 59, 59) && t != at(2015, 6, 8, 9, 30, 15))
                continue;
            for (int n : counts) {
                if (unit != Minutes && std::abs(n) > 3600)
                    continue;
                EXPECT_EQ(walked->virtualSpanToStartDate(t, BaseSpan(n, unit)),
                          counted->virtualSpanToStartDate(t, BaseSpan(n, unit)))
                    << unit << " " << t << " " << n;
                EXPECT_EQ(walked->virtualSpanToLastDate(t, BaseSpan(n, unit)),
                          counted->virtualSpanToLastDate(t, BaseSpan(n, unit)))
                    << unit << " " << t << " " << n;
            }
            // Its masks keep a cell per unit from today on.
            if (unit == Seconds)
                continue;
            for (pt::ptime const& other : times)
                EXPECT_EQ(walked->workingUnitsBetween(t, other, unit),
                          counted->workingUnitsBetween(t, other, unit))
                    << unit << " " << t << " -> " << other;
        }
    }
    // Seconds between Friday 23:59:59 and Monday 9:30:15.5: one on Friday, 9:30:15 on Monday.
    EXPECT_EQ(counted->workingUnitsBetween(at(2015, 6, 5, 23, 59, 59),
                                           at(2015, 6, 8, 9, 30, 15) + pt::microseconds(500000), Seconds),
              BaseSpan(1 + 9 * 3600 + 30 * 60 + 15, Seconds));
    // Backwards across the holiday.
    EXPECT_EQ(counted->workingUnitsBetween(at(2015, 6, 11), at(2015, 6, 9, 12), Seconds),
              BaseSpan(-12 * 3600, Seconds));
}

TEST_F(CalendarTest, DayCountsCenturiesFromTheOriginAgreeWithTheUnitByUnitWalk)
{
    auto const counted = fiveDay();
    counted->addNonWork(std::make_shared<Daily>(day(2015, 6, 10), day(2015, 6, 10), 1, 1));
    counted->addNonWork(std::make_shared<Weekly>(day(2015, 6, 11), gr::date(gr::pos_infin), 2, 0));
    counted->addNonWork(std::make_shared<Monthly>(day(2015, 5, 31), gr::date(gr::pos_infin), 1, 0, true, 0));
    counted->addNonWork(std::make_shared<Yearly>(day(1500, 12, 25), gr::date(gr::pos_infin), 1, 0, false, 0));
    // The first query puts the origin on Monday 8 June 2015.
    EXPECT_EQ(counted->dateToNextWorkableStartDate(at(2015, 6, 6), Days), at(2015, 6, 8));

    // Around 400 years on either side of the origin, where the counts used to stop. The walk answers the
    // same whatever its origin; starting it near the dates keeps its tables short.
    pt::ptime const late = at(2015, 6, 8) + gr::days(400 * 366);
    pt::ptime const early = at(2015, 6, 8) - gr::days(400 * 366);
    for (pt::ptime const& edge : {late, early}) {
        auto const walked = std::make_shared<Calendar>(*counted);
        walked->addNonWork(std::make_shared<NeverInSeconds>());
        ASSERT_FALSE(walked->countsByWholeDays(Days));
        walked->dateToNextWorkableStartDate(edge - gr::days(20), Days);
        std::vector<pt::ptime> times;
        for (int d : {-3, -1, 0, 1, 2})
            times.push_back(edge + gr::days(d));
        times.push_back(edge + pt::hours(13));
        times.push_back(edge - pt::hours(30));
        for (pt::ptime const& t : times) {
            for (int n : {-8, -1, 0, 1, 8}) {
                EXPECT_EQ(counted->virtualSpanToStartDate(t, BaseSpan(n, Days)),
                          walked->virtualSpanToStartDate(t, BaseSpan(n, Days)))
                    << t << " " << n;
                EXPECT_EQ(counted->virtualSpanToFinishDate(t, BaseSpan(n, Days)),
                          walked->virtualSpanToFinishDate(t, BaseSpan(n, Days)))
                    << t << " " << n;
            }
            for (pt::ptime const& other : times)
                EXPECT_EQ(counted->workingUnitsBetween(t, other, Days),
                          walked->workingUnitsBetween(t, other, Days))
                    << t << " -> " << other;
            EXPECT_EQ(counted->workingUnitsBetween(t, at(2015, 6, 8), Days),
                      walked->workingUnitsBetween(t, at(2015, 6, 8), Days))
                << t;
        }
    }
    // Hours count whole working days as the days do.
    EXPECT_EQ(counted->workingUnitsBetween(early, late, Hours).count,
              24 * counted->workingUnitsBetween(early, late, Days).count);

    // The first and last years the dates hold, from the same origin.
    auto const plain = fiveDay();
    EXPECT_EQ(plain->dateToNextWorkableStartDate(at(2015, 6, 6), Days), at(2015, 6, 8));
    EXPECT_EQ(plain->dateToNextWorkableStartDate(at(9999, 12, 18, 10), Days), at(9999, 12, 20));
    EXPECT_EQ(plain->virtualSpanToFinishDate(at(9999, 12, 20), BaseSpan(5, Days)), at(9999, 12, 25));
    EXPECT_EQ(plain->workingUnitsBetween(at(9999, 12, 1), at(9999, 12, 29), Days), BaseSpan(20, Days));
    EXPECT_EQ(plain->workingUnitsBetween(at(1400, 1, 1), at(1400, 1, 15), Days), BaseSpan(10, Days));
    EXPECT_EQ(plain->dateToNextWorkableStartDate(at(1400, 1, 4), Days), at(1400, 1, 6));
}

TEST_F(CalendarTest, SecondsAreCountedYearsAwayFromTodayAndTheOrigin)
{
    auto const calendar = fiveDay();
    // Today is 3 June 2015; the dates lie twelve years before it.
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2003, 6, 7, 10), BaseSpan(1, Seconds)),
              at(2003, 6, 9, 0, 0, 1));
    EXPECT_EQ(calendar->virtualWithinPeriod(RealBasePeriod(at(2003, 6, 2), at(2003, 6, 9), Seconds)),
              BaseSpan(5 * 86400, Seconds));
    // A span of 52 weeks of working seconds, counted as days are.
    EXPECT_EQ(calendar->virtualSpanToStartDate(at(2003, 1, 6), BaseSpan(260 * 86400, Seconds)),
              at(2004, 1, 5));
    EXPECT_EQ(calendar->virtualSpanToStartDate(at(2004, 1, 5), BaseSpan(-260 * 86400, Seconds)),
              at(2003, 1, 6));
}

TEST_F(CalendarTest, NoWorkingTimeFailsInsteadOfHanging)
{
    Calendar closed("Closed");
    for (auto weekday :
         {gr::Sunday, gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday, gr::Saturday})
        EXPECT_TRUE(closed.addNonWork(std::make_shared<InternalWeekly>(weekday)));
    for (BaseUnit unit : {Seconds, Hours, Days}) {
        EXPECT_THROW(closed.dateToNextWorkableStartDate(at(2015, 6, 1), unit), NoWorkingTimeError) << unit;
        EXPECT_THROW(closed.virtualSpanToFinishDate(at(2015, 6, 1, 10), BaseSpan(3, unit)),
                     NoWorkingTimeError);
    }
    EXPECT_EQ(closed.virtualWithinPeriod(RealBasePeriod(at(2015, 6, 1), at(2015, 7, 1), Days)),
              BaseSpan(0, Days));

    // A daily rule without end leaves working time only before its start.
    Calendar shutdown("Shutdown");
    shutdown.addNonWork(std::make_shared<Daily>(day(2015, 6, 1), pos_infin_date, 1, 0));
    EXPECT_EQ(shutdown.virtualSpanToFinishDate(at(2015, 5, 29), BaseSpan(3, Days)), at(2015, 6, 1));
    try {
        shutdown.virtualSpanToFinishDate(at(2015, 5, 29), BaseSpan(4, Days));
        ADD_FAILURE() << "expected a failure";
    } catch (NoWorkingTimeError const& e) {
        EXPECT_NE(std::string(e.what()).find("Shutdown"), std::string::npos) << e.what();
    }
}

// A name of any length (a file may hold one of megabytes) is quoted cut in what the calendar says, at the
// start of a character, and marked as cut; a short one is quoted whole.
TEST_F(CalendarTest, ErrorsQuoteALongNameCut)
{
    // The last: a two-byte character across the cut, which goes before it.
    std::string const acrossTheCut = std::string(99, 'n') + "\xC3\xA9" + std::string(700000, 'n');
    struct Case {
        std::string name;
        std::string quoted;
    };
    for (Case const& c : {Case{"Closed", "\"Closed\""},
                          Case{std::string(700000, 'n'), "\"" + std::string(100, 'n') + "\xE2\x80\xA6\""},
                          Case{acrossTheCut, "\"" + std::string(99, 'n') + "\xE2\x80\xA6\""}}) {
        SCOPED_TRACE(c.quoted);
        Calendar closed(c.name);
        for (auto weekday :
             {gr::Sunday, gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday, gr::Saturday})
            closed.addNonWork(std::make_shared<InternalWeekly>(weekday));
        // Answered near today first, seconds centuries away cannot be counted.
        Calendar seconds(c.name);
        seconds.dateToNextWorkableStartDate(at(2015, 6, 6), Days);
        std::vector<std::string> said;
        try {
            closed.dateToNextWorkableStartDate(at(2015, 6, 1), Days);
        } catch (NoWorkingTimeError const& e) {
            said.push_back(e.what());
        }
        try {
            seconds.virtualSpanToFinishDate(at(2615, 6, 8), BaseSpan(1, Seconds));
        } catch (CalendarRangeError const& e) {
            said.push_back(e.what());
        }
        ASSERT_EQ(said.size(), 2u);
        for (std::string const& text : said)
            EXPECT_EQ(text.find("Calendar " + c.quoted + " "), 0u) << text.substr(0, 300);
    }
}

TEST_F(CalendarTest, CountsNearTheEdgesOfTheYearsEndInsideThemOrAreRefused)
{
    // Dates a few thousand days from either edge, and counts that reach just short of it or just past it:
    // a count answered without asking how far the years reach must still never cross them.
    pt::ptime const lastDay(gr::date(9999, 12, 31));
    pt::ptime const firstDay(gr::date(1400, 1, 1));
    struct Case {
        pt::ptime from;
        BaseSpan span;
        bool refused;
        // Not a date: any start within the years (a count in weeks starts on the calendar's week grid).
        pt::ptime start;
    };
    Case const cases[] = {
        {lastDay - gr::days(35010), BaseSpan(5000, Days), false, lastDay - gr::days(30010)},
        {lastDay - gr::days(35010), BaseSpan(4999, Weeks), false, {}},
        {lastDay - gr::days(4990), BaseSpan(4990, Days), false, lastDay},
        {lastDay - gr::days(4990), BaseSpan(4993, Days), true, {}},
        {lastDay - gr::days(4990), BaseSpan(5000, Days), true, {}},
        {lastDay - gr::days(34990), BaseSpan(5000, Weeks), true, {}},
        {firstDay + gr::days(35010), BaseSpan(-5000, Days), false, firstDay + gr::days(30010)},
        {firstDay + gr::days(4990), BaseSpan(-4990, Days), false, firstDay},
        {firstDay + gr::days(4990), BaseSpan(-4993, Days), true, {}},
        {firstDay + gr::days(4990), BaseSpan(-5000, Hours), false, firstDay + gr::days(4990) - pt::hours(5000)},
        {firstDay + gr::days(100), BaseSpan(-5000, Hours), true, {}},
    };
    for (Case const& c : cases) {
        Calendar plain("7 Day");
        plain.dateToNextWorkableStartDate(at(2015, 6, 3), Days);
        SCOPED_TRACE(pt::to_simple_string(c.from) + " + " + std::to_string(c.span.count));
        if (c.refused) {
            EXPECT_ANY_THROW(plain.virtualSpanToStartDate(c.from, c.span));
        } else if (c.start.is_not_a_date_time()) {
            pt::ptime const start = plain.virtualSpanToStartDate(c.from, c.span);
            EXPECT_TRUE(firstDay <= start && start <= lastDay) << start;
        } else {
            EXPECT_EQ(plain.virtualSpanToStartDate(c.from, c.span), c.start);
        }
    }
}

TEST_F(CalendarTest, MonthsAndYearsOnTheGridOfAnOriginAtAMonthEndHoldTheirTimes)
{
    // Unit r of the grid begins r months (years) after the origin; from the last day of a month that lands on
    // the last day of every month. The unit holding t is the last one beginning at or before it.
    auto holding = [](pt::ptime const& origin, pt::ptime const& t, BaseUnit unit) {
        std::int32_t r = 0;
        while (origin + BaseSpan(r, unit) <= t)
            ++r;
        while (origin + BaseSpan(r, unit) > t)
            --r;
        return r;
    };
    pt::ptime const origins[] = {at(2016, 1, 31), at(2016, 2, 29), at(2015, 3, 30), at(2015, 12, 31), at(2015, 6, 3)};
    pt::ptime const times[] = {at(2016, 1, 31),        at(2016, 2, 28, 23, 59), at(2016, 2, 29),
                               at(2016, 3, 1),         at(2015, 12, 31, 12),    at(2016, 1, 1),
                               at(2017, 2, 28),        at(2017, 3, 1, 0, 1),    at(2020, 2, 29, 8),
                               at(2012, 2, 29),        at(2014, 12, 31, 23),    at(2015, 3, 29, 23, 59),
                               at(2013, 11, 30),       at(2015, 6, 2, 23, 59),  at(2015, 6, 3)};
    for (pt::ptime const& origin : origins) {
        Calendar plain("7 Day");
        plain.dateToNextWorkableStartDate(origin, Days);
        ASSERT_EQ(plain.cacheOrigin(), origin);
        // Every month and year works here too, but it counts them through its table of working units.
        Calendar tabled("7 Day");
        tabled.addNonWork(std::make_shared<NeverInYears>());
        tabled.dateToNextWorkableStartDate(origin, Days);
        ASSERT_EQ(tabled.cacheOrigin(), origin);
        for (pt::ptime const& t : times) {
            for (BaseUnit unit : {Months, Years}) {
                SCOPED_TRACE(pt::to_simple_string(origin) + " " + pt::to_simple_string(t) + " " +
                             formattedBaseUnit(unit, false, 2));
                std::int32_t const r = holding(origin, t, unit);
                for (int n : {-1, 0, 2}) {
                    pt::ptime const expected = origin + BaseSpan(r + n, unit);
                    EXPECT_EQ(plain.virtualToStartDate(t, BasePoint(n, unit)), expected) << n;
                    EXPECT_EQ(tabled.virtualToStartDate(t, BasePoint(n, unit)), expected) << n;
                }
            }
        }
    }
}
