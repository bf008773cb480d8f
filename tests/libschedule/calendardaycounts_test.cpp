// Counts in whole days from midnights, as the scheduling passes ask them, against a day-by-day reference
// drawn from the rules themselves: across year ends, a leap day, a shutdown over the new year, calendars
// whose rules take parts of days (which leave day counts alone), and dates far enough apart that the
// calendar's look-up tables widen in both directions between questions.
#include "libschedule/src/calendar.h"

#include <ostream>
#include <vector>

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

// Which days work by asking the whole-day rules of each day, and the counts that follow from that alone.
class DayByDay {
public:
    DayByDay(Calendar const& wholeDayRules, gr::date first, gr::date last) : m_first(first)
    {
        for (gr::date d = first; d <= last; d += gr::days(1))
            m_works.push_back(!wholeDayRules.interrupted(pt::time_period(pt::ptime(d), pt::hours(24)), Days));
    }

    // The working day n working days from the first one at or after the midnight t.
    pt::ptime start(pt::ptime const& t, int n) const
    {
        long i = index(t);
        while (!m_works.at(static_cast<std::size_t>(i)))
            ++i;
        for (; n > 0; --n) {
            do
                ++i;
            while (!m_works.at(static_cast<std::size_t>(i)));
        }
        for (; n < 0; ++n) {
            do
                --i;
            while (!m_works.at(static_cast<std::size_t>(i)));
        }
        return pt::ptime(m_first + gr::days(i));
    }
    pt::ptime finish(pt::ptime const& t, int n) const { return n == 0 ? t : start(t, n - 1) + pt::hours(24); }
    int between(pt::ptime const& from, pt::ptime const& to) const
    {
        long const a = std::min(index(from), index(to));
        long const b = std::max(index(from), index(to));
        int n = 0;
        for (long i = a; i < b; ++i)
            n += m_works.at(static_cast<std::size_t>(i)) ? 1 : 0;
        return index(from) <= index(to) ? n : -n;
    }

private:
    long index(pt::ptime const& t) const { return (t.date() - m_first).days(); }

    gr::date m_first;
    std::vector<bool> m_works;
};

std::shared_ptr<Calendar> weekdays(std::string const& name)
{
    auto calendar = std::make_shared<Calendar>(name);
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    return calendar;
}

std::shared_ptr<Calendar> withHolidays(std::string const& name)
{
    auto calendar = weekdays(name);
    for (gr::date const& holiday : {day(2000, 1, 1), day(2000, 2, 29), day(2000, 12, 25), day(2000, 12, 31)})
        calendar->addNonWork(std::make_shared<Yearly>(holiday, pos_infin_date, 1, 0, false, 0));
    // The fourth Thursday of November.
    calendar->addNonWork(std::make_shared<Yearly>(day(2000, 11, 23), pos_infin_date, 1, 0, false, 4));
    return calendar;
}

struct CalendarCase {
    char const* what;
    std::shared_ptr<Calendar> (*make)();
    // The same days as whole-day rules only: what the day counts must follow.
    std::shared_ptr<Calendar> (*wholeDays)();
};

CalendarCase const kCalendars[] = {
    {"every day working", [] { return std::make_shared<Calendar>("Every day"); },
     [] { return std::make_shared<Calendar>("Every day"); }},
    {"weekends and holidays", [] { return withHolidays("Holidays"); }, [] { return withHolidays("Holidays"); }},
    {"a shutdown over the new year",
     [] {
         auto calendar = withHolidays("Shutdown");
         calendar->addNonWork(std::make_shared<Daily>(day(2015, 12, 21), day(2016, 1, 8), 1, 0));
         return calendar;
     },
     [] {
         auto calendar = withHolidays("Shutdown");
         calendar->addNonWork(std::make_shared<Daily>(day(2015, 12, 21), day(2016, 1, 8), 1, 0));
         return calendar;
     }},
    {"working hours with a lunch break",
     [] {
         auto calendar = withHolidays("Hours");
         calendar->addNonWork(std::make_shared<DailyPart>(pt::hours(0), pt::hours(8)));
         calendar->addNonWork(std::make_shared<DailyPart>(pt::hours(12), pt::hours(13)));
         calendar->addNonWork(std::make_shared<DailyPart>(pt::hours(17), pt::hours(24)));
         return calendar;
     },
     [] { return withHolidays("Hours"); }},
};

void PrintTo(CalendarCase const& c, std::ostream* out)
{
    *out << c.what;
}

class CalendarDayCountsTest : public ::testing::TestWithParam<CalendarCase> {
protected:
    ScopedClock m_clock{at(2015, 6, 3, 9)};
};

} // namespace

TEST_P(CalendarDayCountsTest, CountsFromMidnightsMatchTheDayByDayWalk)
{
    CalendarCase const& c = GetParam();
    DayByDay const reference(*c.wholeDays(), day(1979, 1, 1), day(2052, 12, 31));
    std::vector<pt::ptime> times;
    for (gr::date d = day(2015, 12, 17); d <= day(2016, 1, 12); d += gr::days(1))
        times.emplace_back(d);
    for (gr::date d = day(2016, 2, 26); d <= day(2016, 3, 2); d += gr::days(1))
        times.emplace_back(d);
    // Decades from the first question, after it and before it.
    times.push_back(at(2045, 12, 29));
    times.push_back(at(1985, 1, 1));
    times.push_back(at(2016, 1, 4));
    int const counts[] = {-300, -21, -5, -1, 0, 1, 2, 5, 21, 300};

    // One calendar asked in this order, a fresh one asked from the end of the list back: the tables grow
    // from different first questions and in different directions.
    auto const forward = c.make();
    auto const backward = c.make();
    for (std::size_t k = 0; k < times.size(); ++k) {
        pt::ptime const& t = times[k];
        pt::ptime const& u = times[times.size() - 1 - k];
        for (int n : counts) {
            EXPECT_EQ(forward->virtualSpanToStartDate(t, BaseSpan(n, Days)), reference.start(t, n))
                << c.what << " " << t << " " << n;
            EXPECT_EQ(forward->virtualSpanToFinishDate(t, BaseSpan(n, Days)), reference.finish(t, n))
                << c.what << " " << t << " " << n;
            EXPECT_EQ(backward->virtualSpanToStartDate(u, BaseSpan(n, Days)), reference.start(u, n))
                << c.what << " " << u << " " << n;
            EXPECT_EQ(backward->virtualSpanToFinishDate(u, BaseSpan(n, Days)), reference.finish(u, n))
                << c.what << " " << u << " " << n;
        }
        for (pt::ptime const& other : times) {
            EXPECT_EQ(forward->workingUnitsBetween(t, other, Days), BaseSpan(reference.between(t, other), Days))
                << c.what << " " << t << " -> " << other;
            EXPECT_EQ(backward->workingUnitsBetween(u, other, Days),
                      BaseSpan(reference.between(u, other), Days))
                << c.what << " " << u << " -> " << other;
        }
    }
}

TEST_P(CalendarDayCountsTest, ARuleChangeIsSeenByTheNextCount)
{
    CalendarCase const& c = GetParam();
    auto const calendar = c.make();
    auto const holiday = std::make_shared<Daily>(day(2016, 1, 11), day(2016, 1, 11), 1, 1);
    auto const withHoliday = c.wholeDays();
    withHoliday->addNonWork(holiday->clone());
    DayByDay const before(*c.wholeDays(), day(2015, 12, 1), day(2016, 2, 29));
    DayByDay const after(*withHoliday, day(2015, 12, 1), day(2016, 2, 29));
    pt::ptime const friday = at(2016, 1, 8);
    pt::ptime const nextFriday = at(2016, 1, 15);
    // Counts across Monday 11 January, before it becomes a holiday, while it is one, and after.
    for (DayByDay const* reference : {&before, &after, &before}) {
        if (reference == &after) {
            ASSERT_TRUE(calendar->addNonWork(holiday));
        } else if (calendar->nonWork().size() != c.make()->nonWork().size()) {
            ASSERT_TRUE(calendar->removeNonWork(holiday));
        }
        EXPECT_EQ(calendar->virtualSpanToStartDate(friday, BaseSpan(3, Days)), reference->start(friday, 3));
        EXPECT_EQ(calendar->virtualSpanToFinishDate(nextFriday, BaseSpan(-4, Days)),
                  reference->finish(nextFriday, -4));
        EXPECT_EQ(calendar->workingUnitsBetween(friday, nextFriday, Days),
                  BaseSpan(reference->between(friday, nextFriday), Days));
    }
    EXPECT_NE(before.between(friday, nextFriday), after.between(friday, nextFriday));
}

INSTANTIATE_TEST_SUITE_P(Calendars, CalendarDayCountsTest, ::testing::ValuesIn(kCalendars));
