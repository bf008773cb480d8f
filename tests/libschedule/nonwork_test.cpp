/*
 * Checks the rules that take days off a calendar, from single recurrences up to marking whole
 * stretches of days. Most tests build a rule from a start, an until date, an interval and a count,
 * and ask intersects() about a period, which is half-open: its end instant does not belong to it.
 * Others change a rule through its setters and count the signals its subscriber receives. The last
 * test takes intersects() as the reference for markNonWorkingDays(), so a fault in the first shows
 * up in both.
 */
#include "libschedule/src/nonwork.h"

#include <typeinfo>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/nonworkrange.h"
#include "libschedule/src/workmask.h"
#include "testdates.h"

using namespace schedule;
using namespace testdates;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// A date and whether the rule under test is expected to take it off.
struct DayCase {
    gr::date day;
    bool nonWork;
};

// Asks the rule about the 24 hours from each date's midnight. The period ends just before the next
// midnight, so an occurrence on a neighbouring day cannot turn a case true.
void expectDays(NonWork const& rule, std::vector<DayCase> const& cases, char const* what)
{
    for (auto const& c : cases) {
        pt::time_period const whole(pt::ptime(c.day), pt::hours(24));
        EXPECT_EQ(rule.intersects(whole), c.nonWork) << what << ": " << c.day;
    }
}

// Passed as the until date of rules that are to run on without an end.
gr::date const noEnd = pos_infin_date;

} // namespace

TEST(NonWorkRules, RecurrencesMarkTheRightDays)
{
    // The until date is exclusive: 9 June is the last day off and 10 June works.
    expectDays(Daily(day(2015, 6, 1), day(2015, 6, 10), 1, 0),
               {{day(2015, 5, 31), false},
                {day(2015, 6, 1), true},
                {day(2015, 6, 9), true},
                {day(2015, 6, 10), false}},
               "daily until 10 June");
    // The count covers the start itself, so two occurrences are 1 and 4 June, and 7 June would be
    // the third.
    expectDays(Daily(day(2015, 6, 1), noEnd, 3, 2),
               {{day(2015, 6, 1), true},
                {day(2015, 6, 2), false},
                {day(2015, 6, 4), true},
                {day(2015, 6, 7), false}},
               "daily every 3 days, twice");
    // A count of one ends the rule after 1 June although its until date is years away.
    expectDays(Daily(day(2015, 6, 1), day(2030, 1, 1), 1, 1),
               {{day(2015, 6, 1), true}, {day(2015, 6, 2), false}}, "daily once");
    // An until date that is not a date means no end. 4 June 2040 is 9135 days after the start,
    // which is 1305 whole intervals of 7.
    expectDays(Daily(day(2015, 6, 1), gr::date(gr::not_a_date_time), 7, 0),
               {{day(2015, 6, 8), true}, {day(2040, 6, 4), true}, {day(2040, 6, 5), false}},
               "daily without an until date");
    // 18 May lies a fortnight before the start and so fits the rhythm, but nothing occurs before
    // the start.
    expectDays(Weekly(day(2015, 6, 1), noEnd, 2, 0),
               {{day(2015, 6, 1), true},
                {day(2015, 6, 8), false},
                {day(2015, 6, 15), true},
                {day(2015, 5, 18), false}},
               "fortnightly Mondays");
    // Snapping shortens a single month's occurrence without carrying over: after 28 February the
    // rule is back on 31 March.
    expectDays(Monthly(day(2015, 1, 31), noEnd, 1, 0, true, 0),
               {{day(2015, 2, 28), true},
                {day(2015, 3, 31), true},
                {day(2015, 4, 30), true},
                {day(2015, 4, 29), false}},
               "monthly on the 31st, snapping");
    // Without snapping, a month that has no 31st is passed over instead of using its last day.
    expectDays(Monthly(day(2015, 1, 31), noEnd, 1, 0, false, 0),
               {{day(2015, 2, 28), false},
                {day(2015, 3, 31), true},
                {day(2015, 4, 30), false},
                {day(2015, 5, 31), true}},
               "monthly on the 31st only");
    // 30 April is the last day of its month. 30 June is one too and is taken, while 30 May and 30
    // July are not.
    expectDays(Monthly(day(2015, 4, 30), noEnd, 1, 0, false, 0),
               {{day(2015, 5, 30), false}, {day(2015, 6, 30), true}, {day(2015, 7, 30), false}},
               "monthly from a month's last day without snapping");
    // 30 January 2015 is the fifth Friday of its month.
    expectDays(Monthly(day(2015, 1, 30), noEnd, 1, 0, false, 5),
               {{day(2015, 1, 30), true},
                {day(2015, 2, 27), true},
                {day(2015, 5, 29), true},
                {day(2015, 5, 22), false}},
               "monthly on the fifth Friday");
    // The weekday comes from the start, a Tuesday, and the date moves with it: the second Tuesday
    // is 8 March in 2016 and 14 March in 2017.
    expectDays(Yearly(day(2015, 3, 10), noEnd, 1, 0, false, 2),
               {{day(2015, 3, 10), true},
                {day(2016, 3, 8), true},
                {day(2016, 3, 10), false},
                {day(2017, 3, 14), true}},
               "yearly on the second Tuesday of March");
    // 2016 has a 28 February, so the occurrence stays there and does not move on to the leap day.
    expectDays(Yearly(day(2015, 2, 28), noEnd, 1, 0, true, 0),
               {{day(2016, 2, 28), true}, {day(2016, 2, 29), false}, {day(2017, 2, 28), true}},
               "yearly on 28 February, snapping");
    // 28 February ends its month in 2015 and 2017 but not in 2016, and the leap year gets no
    // occurrence on either day.
    expectDays(Yearly(day(2015, 2, 28), noEnd, 1, 0, false, 0),
               {{day(2016, 2, 28), false}, {day(2016, 2, 29), false}, {day(2017, 2, 28), true}},
               "yearly on 28 February without snapping");
    // Limited counts hold however far from the start the asked day lies.
    expectDays(Monthly(day(2015, 1, 31), noEnd, 1, 5, true, 0),
               {{day(2015, 5, 31), true}, {day(2015, 6, 30), false}, {day(2016, 1, 31), false}},
               "five month ends");
    // Months passed over do not use up the count: the three are January, March and May, which
    // makes July a fourth.
    expectDays(Monthly(day(2015, 1, 31), noEnd, 1, 3, false, 0),
               {{day(2015, 5, 31), true}, {day(2015, 7, 31), false}}, "three 31sts");
    expectDays(Monthly(day(2015, 1, 5), noEnd, 1, 0, false, 1),
               {{day(2040, 12, 3), true}, {day(2040, 12, 10), false}}, "first Mondays, decades on");
    expectDays(Yearly(day(2015, 3, 10), noEnd, 1, 3, false, 2),
               {{day(2017, 3, 14), true}, {day(2018, 3, 13), false}}, "three second Tuesdays of March");
    // Two-year steps from 2000 reach the even years only.
    expectDays(Yearly(day(2000, 12, 25), noEnd, 2, 0, false, 0),
               {{day(2031, 12, 25), false}, {day(2032, 12, 25), true}}, "every other Christmas");
    expectDays(Yearly(day(2015, 7, 4), day(2017, 7, 4), 1, 0, false, 0),
               {{day(2016, 7, 4), true}, {day(2017, 7, 4), false}}, "yearly until a date");
}

TEST(NonWorkRules, PeriodsOverlapOnAnyMicrosecond)
{
    // The first period runs from Friday 23:00 to Saturday 01:00, so one hour of Saturday is
    // enough.
    InternalWeekly const saturday(gr::Saturday);
    EXPECT_TRUE(saturday.intersects(pt::time_period(at(2015, 6, 5, 23), pt::hours(2))));
    EXPECT_TRUE(saturday.intersects(pt::time_period(at(2015, 6, 1), at(2015, 7, 1))));
    // Sunday 00:00 to Friday 23:59:59.999999 holds no Saturday.
    EXPECT_FALSE(saturday.intersects(pt::time_period(at(2015, 6, 7), at(2015, 6, 13))));
    EXPECT_FALSE(saturday.intersects(pt::time_period(at(2015, 6, 1), pt::hours(1))));

    // Thirteen hours from noon on 9 June reach 01:00 on the 10th. Twelve end exactly at its
    // midnight and do not touch it.
    Daily const once(day(2015, 6, 10), noEnd, 1, 1);
    EXPECT_TRUE(once.intersects(pt::time_period(at(2015, 6, 9, 12), pt::hours(13))));
    EXPECT_FALSE(once.intersects(pt::time_period(at(2015, 6, 9, 12), pt::hours(12))));
    // An occurrence long after the start is found as well.
    EXPECT_TRUE(Daily(day(1900, 1, 1), noEnd, 1, 0).intersects(wholeDay(2090, 1, 1)));
}

TEST(NonWorkRules, AWeeklyRuleHitsEveryPeriodThatHoldsItsWeekday)
{
    // Periods of one to eight days starting on each day of a fortnight, in three centuries, against the
    // weekdays the period covers.
    for (int year : {1601, 2015, 2399}) {
        for (int weekday = 0; weekday < 7; ++weekday) {
            // Weekday numbers follow the date library, from 0 for Sunday to 6 for Saturday.
            InternalWeekly const rule{gr::greg_weekday(static_cast<unsigned short>(weekday))};
            for (int start = 0; start < 14; ++start) {
                // Lengths of seven and eight must hit whatever the start. The shorter ones can
                // miss, also where they run across the end of a week.
                for (int length = 1; length <= 8; ++length) {
                    gr::date const first = day(year, 3, 1) + gr::days(start);
                    bool covered = false;
                    for (int d = 0; d < length; ++d)
                        covered = covered || (first + gr::days(d)).day_of_week().as_number() == weekday;
                    EXPECT_EQ(rule.intersects(pt::time_period(pt::ptime(first), pt::hours(24 * length))),
                              covered)
                        << year << " weekday " << weekday << " start " << start << " length " << length;
                }
            }
        }
    }
}

TEST(NonWorkRules, RecurrencesEndAtTheLastDateTheCalendarHolds)
{
    // Steps that leave the years 1400 to 9999 have no occurrence; they must neither throw nor crash.
    Yearly const everyAge(day(2015, 3, 10), noEnd, 178956971, 0, false, 0);
    EXPECT_TRUE(everyAge.intersects(wholeDay(2015, 3, 10)));
    EXPECT_FALSE(everyAge.intersects(wholeDay(2016, 3, 10)));
    // After 15 December 9999 the next step would land in the year 10000, which the date library
    // cannot represent.
    Monthly const late(day(9999, 6, 15), noEnd, 1, 0, false, 0);
    EXPECT_TRUE(late.intersects(wholeDay(9999, 12, 15)));
    EXPECT_FALSE(late.intersects(pt::time_period(at(9999, 12, 20), at(9999, 12, 31))));
    // The occurrence in March 9999 lies before the period and the next would be in the year 10000,
    // so the search has to stop without finding one.
    Yearly const nth(day(9998, 3, 10), noEnd, 1, 0, false, 2);
    EXPECT_FALSE(nth.intersects(pt::time_period(at(9999, 4, 1), at(9999, 12, 31))));
}

TEST(NonWorkRules, ConstructionCorrectsItsArguments)
{
    // An interval of zero would never move past the start, so it becomes one.
    Daily const zeroInterval(day(2015, 6, 1), day(2015, 6, 10), 0, 0);
    EXPECT_EQ(zeroInterval.interval(), 1u);
    // An until date before the start is replaced by the day after the start, which leaves the
    // start day itself off.
    Daily const backwards(day(2015, 6, 10), day(2015, 6, 1), 1, 0);
    EXPECT_EQ(backwards.until(), at(2015, 6, 11));
    // An ordinal of 7 is out of range and becomes 0, the value for a rule that goes by date and
    // not by weekday.
    Monthly const badNth(day(2015, 6, 1), noEnd, 1, 0, false, 7);
    EXPECT_EQ(badNth.nthDayOfWeek(), 0u);
    InternalWeekly const sunday(gr::Sunday);
    EXPECT_TRUE(sunday.start().is_neg_infinity());
    EXPECT_TRUE(sunday.until().is_pos_infinity());
    EXPECT_EQ(sunday.unit(), Days);
}

TEST(NonWorkRules, EqualityNeedsTheSameKindAndFields)
{
    Daily const a(day(2015, 6, 1), day(2015, 6, 10), 1, 0);
    Daily const b(day(2015, 6, 1), day(2015, 6, 10), 1, 0);
    // Has the same dates, interval and count as the daily rules, so only the kind tells them
    // apart. Both orders are compared below because either side's operator could overlook it.
    Weekly const w(day(2015, 6, 1), day(2015, 6, 10), 1, 0);
    Monthly const m(day(2015, 6, 1), noEnd, 1, 0, true, 0);
    Yearly const y(day(2015, 6, 1), noEnd, 1, 0, true, 0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == w);
    EXPECT_FALSE(w == a);
    EXPECT_FALSE(m == y);
    // The clone is compared through the base class and must still count as the same kind.
    EXPECT_TRUE(m == *m.clone());
    EXPECT_FALSE(InternalWeekly(gr::Sunday) == InternalWeekly(gr::Monday));
    EXPECT_FALSE(m == Monthly(day(2015, 6, 1), noEnd, 1, 0, false, 0));
}

TEST(NonWorkRules, SettersSignalOnlyRealChanges)
{
    Daily rule(day(2015, 6, 1), day(2015, 6, 10), 1, 0);
    int signals = 0;
    rule.subscribeToChanged([&](NonWork const& changed) {
        EXPECT_EQ(&changed, &rule);
        ++signals;
    });

    // The return value says whether the value is acceptable, not whether anything changed: setting
    // the present interval succeeds without a signal, while zero is refused. An until time only
    // twelve hours after the start is refused as well.
    EXPECT_TRUE(rule.setInterval(1));
    EXPECT_FALSE(rule.setInterval(0));
    EXPECT_FALSE(rule.setUntil(at(2015, 6, 1, 12)));
    EXPECT_EQ(signals, 0);

    // The new start lies past the old until date of 10 June, so until moves along to one day after
    // it. Both changes together give a single signal.
    EXPECT_TRUE(rule.setStart(at(2015, 6, 20)));
    EXPECT_EQ(rule.until(), at(2015, 6, 21));
    EXPECT_TRUE(rule.setUntil(at(2015, 7, 1)));
    EXPECT_TRUE(rule.setInterval(2));
    EXPECT_EQ(signals, 3);

    // A clone does not take the subscribers with it, so changing the copy leaves the count at
    // three.
    auto const copy = rule.clone();
    copy->setStart(at(2015, 6, 22));
    EXPECT_EQ(signals, 3);
}

TEST(NonWorkRules, NthDayOfWeekMovesTheStartWithOneSignal)
{
    // 10 March 2015 is the second Tuesday of its month, which fixes the dates expected below.
    Monthly rule(day(2015, 3, 10), noEnd, 1, 0, false, 0);
    int signals = 0;
    rule.subscribeToChanged([&](NonWork const&) { ++signals; });

    // Asking for the first Tuesday moves the start back a week to 3 March, and the ordinal and the
    // start change under one signal.
    EXPECT_TRUE(rule.setNthDayOfWeek(1));
    EXPECT_EQ(rule.start(), at(2015, 3, 3));
    EXPECT_EQ(signals, 1);
    // The rule must not stay quiet after the move, since the next two changes have to signal too.
    EXPECT_FALSE(rule.quiet());

    EXPECT_TRUE(rule.setNthDayOfWeek(2));
    EXPECT_EQ(rule.start(), at(2015, 3, 10));
    // Zero turns the ordinal off and leaves the start where the last move put it.
    EXPECT_TRUE(rule.setNthDayOfWeek(0));
    EXPECT_EQ(rule.start(), at(2015, 3, 10));
    EXPECT_EQ(signals, 3);

    // Neither repeating a present value nor having the ordinal 6 refused may signal.
    EXPECT_TRUE(rule.setNthDayOfWeek(0));
    EXPECT_FALSE(rule.setNthDayOfWeek(6));
    EXPECT_TRUE(rule.setSnapsToEndOfMonth(false));
    EXPECT_EQ(signals, 3);
}

TEST(NonWorkRules, NonWorkingDaysAndMaskOfAPeriod)
{
    // The rule falls on 1, 3, 5, 7 and 9 June. The period ends at the midnight that begins the
    // 7th, so three days remain.
    Daily const everyOther(day(2015, 6, 1), day(2015, 6, 10), 2, 0);
    auto const days = everyOther.nonWorkingWithin(pt::time_period(at(2015, 5, 20), at(2015, 6, 7)));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], wholeDay(2015, 6, 1));
    EXPECT_EQ(days[2], wholeDay(2015, 6, 5));
    EXPECT_EQ(InternalWeekly(gr::Saturday)
                  .nonWorkingWithin(pt::time_period(at(2015, 6, 1), at(2015, 6, 15)))
                  .size(),
              2u);

    // The mask has one cell per day from the start of the period, with 1 for a day off: the sixth
    // cell is Saturday 6 June.
    WorkMask const mask =
        InternalWeekly(gr::Saturday).workMask(pt::time_period(at(2015, 6, 1), at(2015, 6, 8)));
    EXPECT_EQ(mask.start(), at(2015, 6, 1));
    EXPECT_EQ(mask.cells(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 1, 0}));
}

TEST(NonWorkRules, KindRangesYieldOnlyTheirKindInOrder)
{
    auto const saturday = std::make_shared<InternalWeekly>(gr::Saturday);
    auto const sunday = std::make_shared<InternalWeekly>(gr::Sunday);
    // The null entry must be skipped, and the plain Weekly must not be taken for an InternalWeekly
    // although both recur by week.
    NonWorkList const rules{std::make_shared<Daily>(day(2015, 6, 1), noEnd, 1, 1), nullptr, saturday,
                            std::make_shared<Weekly>(day(2015, 6, 1), noEnd, 1, 0), sunday};
    std::vector<std::shared_ptr<NonWork>> weekdays;
    for (auto const& rule : make_internal_weekly_range(NonWorkRange(rules.begin(), rules.end())))
        weekdays.push_back(rule);
    EXPECT_EQ(weekdays, (std::vector<std::shared_ptr<NonWork>>{saturday, sunday}));
    EXPECT_EQ(boost::distance(make_daily_range(NonWorkRange(rules.begin(), rules.end()))), 1);
    EXPECT_EQ(boost::distance(make_monthly_range(NonWorkRange(rules.begin(), rules.end()))), 0);
}

TEST(NonWorkRules, NthDowSelector)
{
    // An ordinal in range is kept. Zero and nine, on either side of it, fall back to the first.
    EXPECT_EQ(nth_dow_from(3), 3);
    EXPECT_EQ(nth_dow_from(0), 1);
    EXPECT_EQ(nth_dow_from(9), 1);
    // February 2015 has only four Fridays, so the fifth is answered with the last one.
    EXPECT_EQ(nthWeekdayOfMonth(5, gr::Friday, 2015, gr::Feb), day(2015, 2, 27));
    // The month begins on a Sunday, so the first Sunday is the 1st itself and not a week later.
    EXPECT_EQ(nthWeekdayOfMonth(1, gr::Sunday, 2015, gr::Mar), day(2015, 3, 1));
}

TEST(NonWorkRules, MarkingAStretchOfDaysAgreesWithAskingDayByDay)
{
    // The mix covers rules ended by a date, by a count or not at all, with starts before, inside
    // and after the stretches.
    std::shared_ptr<NonWork> const rules[] = {
        std::make_shared<InternalWeekly>(gr::Sunday),
        std::make_shared<InternalWeekly>(gr::Wednesday),
        // A single day stands whatever its until date says.
        std::make_shared<Daily>(day(2015, 6, 10), day(2015, 6, 1), 1, 1),
        std::make_shared<Daily>(day(2015, 6, 2), day(2015, 7, 1), 3, 0),
        std::make_shared<Daily>(day(2015, 6, 2), noEnd, 4, 5),
        std::make_shared<Daily>(day(2015, 5, 1), noEnd, 2, 0),
        std::make_shared<Weekly>(day(2015, 6, 3), day(2015, 8, 5), 2, 0),
        std::make_shared<Weekly>(day(2015, 5, 20), noEnd, 1, 4),
        std::make_shared<Weekly>(day(2015, 4, 1), noEnd, 3, 0),
        std::make_shared<Monthly>(day(2015, 5, 31), noEnd, 1, 0, true, 0),
        std::make_shared<Yearly>(day(2014, 6, 20), noEnd, 1, 0, false, 0),
    };
    // Stretches before, across and after the rules' starts and ends, including the library's last days.
    gr::date const firsts[] = {day(2015, 5, 25), day(2015, 6, 2), day(2015, 6, 11), day(2015, 8, 1),
                               day(2016, 2, 27), day(9999, 12, 1)};
    for (auto const& rule : rules) {
        for (gr::date const& first : firsts) {
            // Eighty days from 1 December 9999 would run past the library's last date. Thirty end
            // on the 30th, whose 24 hours still finish at a midnight it can hold.
            std::size_t const length = first.year() == 9999 ? 30 : 80;
            std::vector<std::uint8_t> marked(length, 0);
            marked[1] = 1; // an earlier rule's mark stays
            // Entry i stands for the day i days after first, and the call may only add marks.
            rule->markNonWorkingDays(first, marked);
            for (std::size_t i = 0; i < length; ++i) {
                gr::date const d = first + gr::days(static_cast<long>(i));
                bool const expected = i == 1 || rule->intersects(pt::time_period(pt::ptime(d), pt::hours(24)));
                EXPECT_EQ(marked[i] != 0, expected) << typeid(*rule).name() << " from " << first << ": " << d;
            }
        }
    }
}
