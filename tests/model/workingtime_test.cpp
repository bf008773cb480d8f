/*
 * Checks how calendars decide whether work can be placed in time: whether a calendar has working
 * time from a given moment, whether a constraint date leaves room for a duration, and whether a
 * duration can be counted from a start. Calendars are built from weekly or daily non-work rules,
 * then table rows pair them with dates and day counts. The two problem functions answer with text,
 * empty when nothing is wrong, and expectProblem compares it with a fragment instead of the full
 * wording.
 */
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/workingtime.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Days;

// Adds one weekly rule for each day in the list. An empty list gives a calendar without rules,
// which the tests expect to work all seven days.
std::shared_ptr<schedule::Calendar> weekly(char const* name, std::vector<gr::greg_weekday> const& off)
{
    auto calendar = std::make_shared<schedule::Calendar>(name);
    for (gr::greg_weekday const day : off)
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(day));
    return calendar;
}

std::vector<gr::greg_weekday> const kWeekend{gr::Saturday, gr::Sunday};
std::vector<gr::greg_weekday> const kEveryDay{gr::Sunday,   gr::Monday, gr::Tuesday, gr::Wednesday,
                                              gr::Thursday, gr::Friday, gr::Saturday};

// The reason holds the part expected, or is empty when none is.
void expectProblem(std::string const& problem, char const* part, char const* what)
{
    // Null has to mean "no problem" here: an empty part would be found in any string, so such a
    // row could not fail.
    if (part == nullptr)
        EXPECT_EQ(problem, "") << what;
    else
        EXPECT_NE(problem.find(part), std::string::npos) << what << ": " << problem;
}

// The answer depends on the moment asked from as well as on the rules. The endless daily rule
// starts on 1 January 2024, so asking from June 2023 still finds working days before it, while
// asking from 22 January 2024 finds none.
TEST(WorkingTime, ACalendarWithoutAnyWorkingDayHasNoWorkingTime)
{
    pt::ptime const from(gr::date(2024, 1, 22));
    auto const endless = std::make_shared<schedule::Calendar>("Endless");
    // Every day from 2024 on, without end.
    endless->addNonWork(std::make_shared<schedule::Daily>(gr::date(2024, 1, 1), schedule::pos_infin_date, 1, 0));
    struct Case {
        char const* what;
        std::shared_ptr<schedule::Calendar> calendar;
        pt::ptime from;
        bool working;
    } const cases[] = {
        {"five days", weekly("5 Day", kWeekend), from, true},
        {"no rule", weekly("7 Day", {}), from, true},
        {"six weekdays off", weekly("Sundays", {gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday,
                                                gr::Saturday}),
         from, true},
        {"every weekday off", weekly("Closed", kEveryDay), from, false},
        {"every weekday off, from no date", weekly("Closed", kEveryDay), pt::ptime(), false},
        {"a daily rule without end", endless, from, false},
        {"a daily rule without end, before it", endless, pt::ptime(gr::date(2023, 6, 1)), true},
    };
    // The row's text is added to a failure, since the line number is the same for all rows.
    for (Case const& c : cases)
        EXPECT_EQ(has_working_time(*c.calendar, c.from), c.working) << c.what;
}

// The same date can be fine or not depending on type and duration. The last day refuses three days
// of work after it but accepts a milestone of 0 days, and as soon as possible passes with that
// date because its date does not constrain anything.
TEST(WorkingTime, AConstraintDateIsOneTheCalendarCanPlaceTheWorkAt)
{
    auto const fiveDay = weekly("5 Day", kWeekend);
    auto const closed = weekly("Closed", kEveryDay);
    // These are the last and first dates Boost's Gregorian calendar can hold, so work running
    // forward from one or backward from the other leaves the range.
    pt::ptime const lastDay(gr::date(9999, 12, 31));
    pt::ptime const firstDay(gr::date(1400, 1, 1));
    struct Case {
        char const* what;
        std::shared_ptr<schedule::Calendar> calendar;
        Constraint constraint;
        int days;
        char const* problem;  // a part of the reason; null when the date is fine
    } const cases[] = {
        {"an ordinary start", fiveDay, {StartNoEarlier, pt::ptime(gr::date(2024, 2, 5))}, 3, nullptr},
        {"an ordinary finish", fiveDay, {FinishNoLater, pt::ptime(gr::date(2024, 2, 5))}, 3, nullptr},
        {"as soon as possible", fiveDay, {AsSoonAsPossible, lastDay}, 3, nullptr},
        {"no date", fiveDay, {StartNoEarlier, pt::ptime()}, 3, nullptr},
        {"a start on the last day", fiveDay, {StartNoEarlier, lastDay}, 3, "1400 to 9999"},
        {"a mandatory start on the last day", fiveDay, {MustStartOn, lastDay}, 3, "Calendar \"5 Day\""},
        {"a finish on the first day", fiveDay, {MustFinishOn, firstDay}, 3, "Calendar \"5 Day\""},
        {"a milestone on the last day", fiveDay, {StartNoEarlier, lastDay}, 0, nullptr},
        {"no working time", closed, {StartNoEarlier, pt::ptime(gr::date(2024, 2, 5))}, 3, "no working time"},
    };
    for (Case const& c : cases)
        expectProblem(constraint_date_problem(*c.calendar, c.constraint, BaseSpan(c.days, Days)), c.problem,
                      c.what);
}

// Spans are working days, so the calendar time is longer: 520000 days at five a week are 104000
// weeks, about 1993 years, which from 2027 ends near 4020 and fits. From 20 December 9999, a
// Monday, only ten weekdays remain, so 30 do not. Without a start date there is nothing to count
// from, and even 99999999 days bring no problem.
TEST(WorkingTime, ADurationIsWorkTheCalendarCanCountFromTheStart)
{
    auto const fiveDay = weekly("5 Day", kWeekend);
    auto const closed = weekly("Closed", kEveryDay);
    pt::ptime const monday(gr::date(2027, 1, 4));
    struct Case {
        char const* what;
        std::shared_ptr<schedule::Calendar> calendar;
        pt::ptime start;
        int days;
        char const* problem; // a part of the reason; null when the work fits
    } const cases[] = {
        {"ten days", fiveDay, monday, 10, nullptr},
        {"none", fiveDay, monday, 0, nullptr},
        {"two thousand years of working days", fiveDay, monday, 520000, nullptr},
        {"more working days than the years hold", fiveDay, monday, 99999999, "Calendar \"5 Day\""},
        {"just past the last year", fiveDay, pt::ptime(gr::date(9999, 12, 20)), 30, "1400 to 9999"},
        {"no date to start from", fiveDay, pt::ptime(), 99999999, nullptr},
        {"no working time", closed, monday, 3, "no working time"},
    };
    for (Case const& c : cases)
        expectProblem(work_span_problem(*c.calendar, c.start, BaseSpan(c.days, Days)), c.problem, c.what);
}

} // namespace
