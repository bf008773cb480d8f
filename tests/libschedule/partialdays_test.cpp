// Calendars with rules shorter than a day count the parts of days those rules take: their answers agree with
// a unit-by-unit walk that asks the calendar about each unit.
#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "testdates.h"

using namespace schedule;
using namespace testdates;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// Non-work from `from` to `to` (times of day) on every day, or on one day only; in the given unit.
class PartOfDay : public NonWork {
public:
    PartOfDay(BaseUnit unit, pt::time_duration from, pt::time_duration to, gr::date only = gr::date())
        : NonWork(unit, pt::ptime(pt::neg_infin), pt::ptime(pt::pos_infin), 1, 0), m_from(from), m_to(to),
          m_only(only)
    {
    }
    std::shared_ptr<NonWork> clone() const override { return std::make_shared<PartOfDay>(*this); }
    bool intersects(pt::time_period const& period) const override
    {
        pt::ptime const first = period.begin();
        pt::ptime const last = period.last();
        if (first.is_special() || last.is_special() || last < first)
            return false;
        if (!m_only.is_not_a_date())
            return pt::ptime(m_only, m_from) <= last && first < pt::ptime(m_only, m_to);
        gr::date day = first.date();
        if (first >= pt::ptime(day, m_to))
            day += gr::days(1);
        return pt::ptime(day, m_from) <= last;
    }

private:
    pt::time_duration m_from;
    pt::time_duration m_to;
    gr::date m_only;
};

pt::time_duration unitLength(BaseUnit unit)
{
    if (unit == Hours)
        return pt::hours(1);
    return unit == Minutes ? pt::time_duration(pt::minutes(1)) : pt::time_duration(pt::seconds(1));
}

bool works(Calendar const& calendar, pt::ptime const& t, BaseUnit unit)
{
    return calendar.uninterrupted(pt::time_period(t, unitLength(unit)), unit);
}

// The start of the working unit n units from the first one at or after t, walked one unit at a time.
pt::ptime walkedStart(Calendar const& calendar, pt::ptime t, int n, BaseUnit unit)
{
    while (!works(calendar, t, unit))
        t += unitLength(unit);
    for (; n > 0; --n) {
        do
            t += unitLength(unit);
        while (!works(calendar, t, unit));
    }
    for (; n < 0; ++n) {
        do
            t -= unitLength(unit);
        while (!works(calendar, t, unit));
    }
    return t;
}

int walkedCount(Calendar const& calendar, pt::ptime from, pt::ptime const& to, BaseUnit unit)
{
    int count = 0;
    for (; from < to; from += unitLength(unit))
        count += works(calendar, from, unit) ? 1 : 0;
    return count;
}

std::shared_ptr<Calendar> withShortRules()
{
    auto calendar = std::make_shared<Calendar>("Short");
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    // A holiday on Wednesday 10 June 2015, a lunch hour every day, and an outage on the morning of the 9th
    // that ends at half past ten.
    calendar->addNonWork(std::make_shared<Daily>(day(2015, 6, 10), day(2015, 6, 10), 1, 1));
    calendar->addNonWork(std::make_shared<PartOfDay>(Hours, pt::hours(12), pt::hours(13)));
    calendar->addNonWork(
        std::make_shared<PartOfDay>(Minutes, pt::hours(8), pt::time_duration(10, 30, 0), day(2015, 6, 9)));
    return calendar;
}

} // namespace

TEST(PartialDays, ConversionsAgreeWithAUnitByUnitWalk)
{
    ScopedClock const clock(at(2015, 6, 3, 9));
    auto const calendar = withShortRules();
    EXPECT_FALSE(calendar->countsByWholeDays(Hours));
    // The first question fixes the origin, a week before the dates asked.
    EXPECT_EQ(calendar->dateToNextWorkableStartDate(at(2015, 6, 1), Hours), at(2015, 6, 1));

    pt::ptime const times[] = {at(2015, 6, 5, 11), at(2015, 6, 6, 12), at(2015, 6, 8, 12),
                               at(2015, 6, 9, 7),  at(2015, 6, 9, 10), at(2015, 6, 10, 13)};
    for (BaseUnit unit : {Hours, Minutes}) {
        for (pt::ptime const& t : times) {
            for (int n : {-30, -1, 0, 1, 2, 25, 80}) {
                int const units = unit == Minutes ? n * 37 : n;
                EXPECT_EQ(calendar->virtualSpanToStartDate(t, BaseSpan(units, unit)),
                          walkedStart(*calendar, t, units, unit))
                    << unit << " " << t << " " << units;
            }
            for (pt::ptime const& other : times) {
                if (other <= t)
                    continue;
                EXPECT_EQ(calendar->workingUnitsBetween(t, other, unit).count,
                          walkedCount(*calendar, t, other, unit))
                    << unit << " " << t << " -> " << other;
                EXPECT_EQ(calendar->workingUnitsBetween(other, t, unit).count,
                          -walkedCount(*calendar, t, other, unit));
            }
        }
    }
    // A day holds 23 working hours; the 9th 20 and a half, less the lunch hour: 1230 - 60 - 150 minutes.
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 8), at(2015, 6, 9), Hours), BaseSpan(23, Hours));
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 9), at(2015, 6, 10), Minutes),
              BaseSpan(1230, Minutes));
}

TEST(PartialDays, CountsReachFarFromTheOriginAndStopAtTheYearsTheDatesHold)
{
    ScopedClock const clock(at(2015, 6, 3, 9));
    auto const calendar = withShortRules();
    pt::ptime const origin = at(2015, 6, 1);
    EXPECT_EQ(calendar->dateToNextWorkableStartDate(origin, Hours), origin);
    // Two hundred years on, each of the week's five days holds 23 working hours.
    pt::ptime const far = origin + gr::days(7 * 10000);
    EXPECT_EQ(calendar->workingUnitsBetween(far, far + gr::days(7), Hours), BaseSpan(5 * 23, Hours));
    BaseSpan const hours = calendar->workingUnitsBetween(origin, far, Hours);
    EXPECT_EQ(calendar->virtualSpanToStartDate(origin, hours), walkedStart(*calendar, far, 0, Hours));
    EXPECT_EQ(calendar->virtualSpanToStartDate(far, BaseSpan(-hours.count, Hours)), origin);
    // The last working hours of the year 9999 are counted; hours past them are refused.
    auto const late = withShortRules();
    pt::ptime const lastWeek = at(9999, 12, 20);
    EXPECT_EQ(late->virtualSpanToStartDate(lastWeek, BaseSpan(23 * 10 - 1, Hours)), at(9999, 12, 31, 23));
    EXPECT_THROW(late->virtualSpanToStartDate(lastWeek, BaseSpan(250, Hours)), CalendarRangeError);
}
