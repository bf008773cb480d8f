// Working hours within a day: rules that take the same part of every day off count in hours and minutes and
// leave whole-day counting exactly as a calendar without them has it.
#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "testdates.h"

using namespace schedule;
using namespace testdates;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

pt::time_duration hm(int h, int m = 0)
{
    return pt::hours(h) + pt::minutes(m);
}

std::shared_ptr<Calendar> dailyWeekdays(std::string const& name, DayWorkingTimes const& times)
{
    auto calendar = std::make_shared<Calendar>(name);
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    calendar->addNonWork(std::make_shared<Daily>(day(2015, 6, 10), day(2015, 6, 10), 1, 1));
    for (auto const& part : partsOutside(times))
        calendar->addNonWork(part);
    return calendar;
}

// A part of the day that counts the questions asked of it.
class CountedPart : public DailyPart {
public:
    CountedPart(pt::time_duration const& from, pt::time_duration const& to, long& questions)
        : DailyPart(from, to), m_questions(questions)
    {
    }
    bool intersects(pt::time_period const& period) const override
    {
        ++m_questions;
        return DailyPart::intersects(period);
    }

private:
    long& m_questions;
};

} // namespace

TEST(DailyPartTest, IntersectsOnlyItsPartOfEachDay)
{
    DailyPart const lunch(hm(12), hm(13));
    struct Case {
        pt::ptime from;
        pt::time_duration length;
        bool hit;
    } const cases[] = {
        {at(2015, 6, 1, 11), hm(1), false},       // ends where the part begins
        {at(2015, 6, 1, 12, 30), hm(0, 1), true}, // inside
        {at(2015, 6, 1, 13), hm(1), false},       // begins where the part ends
        {at(2015, 6, 1, 23), hm(13, 30), true},   // over midnight into the next day's part
        {at(2015, 6, 1, 13), hm(22, 59), false},  // up to the next day's part, not into it
        {at(2015, 6, 1, 0), hm(24 * 7), true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(lunch.intersects(pt::time_period(c.from, c.length)), c.hit) << c.from << " " << c.length;
    EXPECT_EQ(lunch.unit(), Hours);
    EXPECT_EQ(DailyPart(hm(16, 30), hm(24)).unit(), Hours);
    // A part of a day is never a whole day off.
    EXPECT_TRUE(lunch.nonWorkingWithin(pt::time_period(at(2015, 6, 1), at(2015, 7, 1))).empty());
}

TEST(DailyPartTest, CoversOnlyPeriodsWithinItsPartOfOneDay)
{
    DailyPart const evening(hm(16, 30), hm(24));
    DailyPart const fridayLunch(hm(12), hm(13), 5);
    struct Case {
        DailyPart const* part;
        pt::ptime from;
        pt::ptime to;
        bool covered;
    } const cases[] = {
        {&evening, at(2025, 6, 2, 16, 30), at(2025, 6, 3), true},
        {&evening, at(2025, 6, 2, 18), at(2025, 6, 2, 18, 0, 1), true},
        {&evening, at(2025, 6, 2, 16, 29, 59), at(2025, 6, 2, 17), false},
        // Into the next day's morning, which the part does not take.
        {&evening, at(2025, 6, 2, 20), at(2025, 6, 3, 0, 0, 1), false},
        {&evening, at(2025, 6, 2, 20), at(2025, 6, 2, 20), false},
        {&fridayLunch, at(2025, 6, 6, 12), at(2025, 6, 6, 13), true},
        {&fridayLunch, at(2025, 6, 5, 12), at(2025, 6, 5, 13), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.part->covers(pt::time_period(c.from, c.to)), c.covered) << c.from << " to " << c.to;
}

// Lengths in seconds on days of 7.5 working hours, as a Microsoft Project file gives them: the counts find
// each day's non-working parts with a few questions per edge of a part, not one per second of it.
TEST(DailyPartTest, SecondsOnDaysOfWorkingHoursAreCountedPartByPart)
{
    long questions = 0;
    auto const calendar = std::make_shared<Calendar>("7.5h");
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    calendar->addNonWork(std::make_shared<CountedPart>(hm(0), hm(8), questions));
    calendar->addNonWork(std::make_shared<CountedPart>(hm(12), hm(13), questions));
    calendar->addNonWork(std::make_shared<CountedPart>(hm(16, 30), hm(24), questions));
    pt::ptime const monday = at(2025, 6, 2);
    // 138 hours 53 minutes 17 seconds: 18 days of 27000 seconds and 13997 seconds of the nineteenth.
    EXPECT_EQ(calendar->virtualSpanToFinishDate(monday, BaseSpan(499997, Seconds)),
              at(2025, 6, 26, 11, 53, 17));
    EXPECT_EQ(calendar->workingUnitsBetween(monday, at(2025, 6, 9), Seconds), BaseSpan(5 * 27000, Seconds));
    EXPECT_EQ(calendar->virtualSpanToStartDate(at(2025, 6, 26, 11, 53, 17), BaseSpan(-499997, Seconds)),
              at(2025, 6, 2, 8));
    // Halving down to single seconds asks tens of thousands of questions a day, over the stretch of days
    // the counts reach at once.
    EXPECT_LT(questions, 1000000);
}

TEST(DailyPartTest, RefusesPartsThatDoNotRunForwardWithinADay)
{
    EXPECT_THROW(DailyPart(hm(13), hm(12)), std::invalid_argument);
    EXPECT_THROW(DailyPart(hm(12), hm(12)), std::invalid_argument);
    EXPECT_THROW(DailyPart(hm(23), hm(25)), std::invalid_argument);
    EXPECT_THROW(DailyPart(hm(8) + pt::seconds(30), hm(9)), std::invalid_argument);
    EXPECT_THROW(DailyPart(hm(8), hm(9), 7), std::invalid_argument);
}

TEST(DailyPartTest, EqualsClonesAndWorkingTimesComeBack)
{
    DailyPart const evening(hm(16, 30), hm(24));
    EXPECT_TRUE(evening == *evening.clone());
    EXPECT_FALSE(evening == DailyPart(hm(17), hm(24)));
    EXPECT_FALSE(evening == InternalWeekly(gr::Monday));
    EXPECT_FALSE(evening == DailyPart(hm(16, 30), hm(24), gr::Friday));

    DayWorkingTimes const day = {{hm(13), hm(16, 30)}, {hm(8), hm(12)}};
    auto const calendar = dailyWeekdays("7.5h", day);
    EXPECT_EQ(calendar->nonWork().size(), 3u + 3u);
    EXPECT_EQ(dailyWorkingTimes(*calendar), (DayWorkingTimes{{hm(8), hm(12)}, {hm(13), hm(16, 30)}}));
    // Touching and overlapping times join; a day to midnight needs no evening part.
    EXPECT_EQ(partsOutside({{hm(6), hm(14)}, {hm(14), hm(24)}}).size(), 1u);
    EXPECT_EQ(dailyWorkingTimes(*dailyWeekdays("whole", {})), DayWorkingTimes{});
}

TEST(DailyPartTest, HoursCountWithinTheDayAndDaysStayAsTheyWere)
{
    auto const plain = dailyWeekdays("plain", {});
    auto const shortDay = dailyWeekdays("7.5h", {{hm(8), hm(12)}, {hm(13), hm(16, 30)}});
    auto const longDay = dailyWeekdays("10h", {{hm(7), hm(17)}});
    pt::ptime const monday = at(2015, 6, 8);
    pt::ptime const nextMonday = at(2015, 6, 15);

    // Four working days (Wednesday is a holiday) of 7.5 and 10 hours.
    EXPECT_EQ(shortDay->workingUnitsBetween(monday, nextMonday, Minutes), BaseSpan(4 * 450, Minutes));
    EXPECT_EQ(longDay->workingUnitsBetween(monday, nextMonday, Hours), BaseSpan(4 * 10, Hours));
    EXPECT_EQ(shortDay->virtualSpanToStartDate(monday, BaseSpan(450, Minutes)), at(2015, 6, 9, 8));
    EXPECT_EQ(shortDay->virtualSpanToStartDate(monday, BaseSpan(240, Minutes)), at(2015, 6, 8, 13));
    EXPECT_EQ(longDay->virtualSpanToStartDate(monday, BaseSpan(10, Hours)), at(2015, 6, 9, 7));
    // Counted in hours, an hour that the day's end takes half of does not work.
    EXPECT_EQ(shortDay->workingUnitsBetween(monday, nextMonday, Hours), BaseSpan(4 * 7, Hours));

    // Counted in days, the working hours play no part.
    for (auto const& calendar : {shortDay, longDay}) {
        for (int n : {0, 1, 2, 5, 30, -7}) {
            EXPECT_EQ(calendar->virtualSpanToStartDate(monday, BaseSpan(n, Days)),
                      plain->virtualSpanToStartDate(monday, BaseSpan(n, Days)))
                << calendar->name() << " " << n;
            EXPECT_EQ(calendar->virtualSpanToFinishDate(monday, BaseSpan(n, Days)),
                      plain->virtualSpanToFinishDate(monday, BaseSpan(n, Days)))
                << calendar->name() << " " << n;
        }
        EXPECT_EQ(calendar->workingUnitsBetween(monday, at(2016, 1, 1), Days),
                  plain->workingUnitsBetween(monday, at(2016, 1, 1), Days));
        EXPECT_EQ(calendar->dateToNextWorkableStartDate(at(2015, 6, 10, 9), Days), at(2015, 6, 11));
    }
}

TEST(DailyPartTest, AWeekdayCanWorkHoursOfItsOwn)
{
    // Ten hours a day, five of them on Fridays.
    auto const calendar = dailyWeekdays("4x10+5", {{hm(7), hm(17)}});
    for (auto const& part : partsOutside({{hm(7), hm(12)}}, gr::Friday))
        calendar->addNonWork(part);
    EXPECT_EQ(dailyWorkingTimes(*calendar, gr::Friday), (DayWorkingTimes{{hm(7), hm(12)}}));
    EXPECT_EQ(dailyWorkingTimes(*calendar, gr::Thursday), (DayWorkingTimes{{hm(7), hm(17)}}));
    DailyPart const friday(hm(12), hm(24), gr::Friday);
    EXPECT_FALSE(friday.intersects(pt::time_period(at(2015, 6, 11, 12), at(2015, 6, 12, 12))));
    EXPECT_TRUE(friday.intersects(pt::time_period(at(2015, 6, 8, 12), at(2015, 6, 12, 12, 1))));
    EXPECT_TRUE(friday.intersects(pt::time_period(at(2015, 6, 12, 23), at(2015, 6, 13, 1))));
    // Monday, Tuesday and Thursday (Wednesday is a holiday) of ten hours, Friday of five.
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 8), at(2015, 6, 15), Hours), BaseSpan(35, Hours));
    EXPECT_EQ(calendar->virtualSpanToStartDate(at(2015, 6, 12, 7), BaseSpan(5, Hours)), at(2015, 6, 15, 7));
}

// A week whose days work different hours keeps every day's hours, the standard day's too: a standard day left
// without parts beside a Friday of its own would work all 24 hours. A week of one kind of day needs parts
// only when that day is not the standard one.
TEST(DailyPartTest, AWeekOfMixedDaysKeepsTheStandardDaysHours)
{
    DayWorkingTimes const standard{{hm(8), hm(12)}, {hm(13), hm(17)}};
    std::array<DayWorkingTimes, 7> week;
    for (int weekday = gr::Monday; weekday <= gr::Friday; ++weekday)
        week[static_cast<std::size_t>(weekday)] = standard;
    EXPECT_TRUE(weekParts(week, standard).empty());

    week[gr::Friday] = {{hm(8), hm(12)}};
    auto calendar = dailyWeekdays("Short Fridays", {});
    for (auto const& part : weekParts(week, standard))
        calendar->addNonWork(part);
    EXPECT_EQ(dailyWorkingTimes(*calendar, gr::Monday), standard);
    EXPECT_EQ(dailyWorkingTimes(*calendar, gr::Friday), (DayWorkingTimes{{hm(8), hm(12)}}));
    // Monday 8, Tuesday 8, Wednesday a holiday, Thursday 8, Friday 4.
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 8), at(2015, 6, 15), Hours), BaseSpan(28, Hours));
}

// A night shift from 22:00 to 06:00 is held as the two parts of each day it works: counted in hours it runs
// across midnight, while the dates of the week (and counts in days) still see one shift as parts of two days.
TEST(DailyPartTest, ANightShiftRunsAcrossMidnightInHours)
{
    // Monday 22:00 to Saturday 06:00: Monday works from 22:00, Saturday until 06:00, Sunday not at all.
    auto calendar = std::make_shared<Calendar>("Nights");
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    for (auto const& part : partsOutside({{hm(22), hm(24)}}, gr::Monday))
        calendar->addNonWork(part);
    for (int weekday = gr::Tuesday; weekday <= gr::Friday; ++weekday) {
        for (auto const& part : partsOutside({{hm(0), hm(6)}, {hm(22), hm(24)}}, weekday))
            calendar->addNonWork(part);
    }
    for (auto const& part : partsOutside({{hm(0), hm(6)}}, gr::Saturday))
        calendar->addNonWork(part);
    // Five shifts of eight hours in the week of Monday 8 June 2015.
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 8), at(2015, 6, 15), Hours), BaseSpan(40, Hours));
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 8, 22), at(2015, 6, 9, 6), Hours),
              BaseSpan(8, Hours));
    // Twelve hours from Monday night: the first shift, and four hours of Tuesday night's.
    EXPECT_EQ(calendar->virtualSpanToFinishDate(at(2015, 6, 8, 22), BaseSpan(12, Hours)), at(2015, 6, 10, 2));
    // Friday night's shift ends on Saturday morning; the next one starts on Monday night.
    EXPECT_EQ(calendar->virtualSpanToStartDate(at(2015, 6, 12, 22), BaseSpan(8, Hours)), at(2015, 6, 15, 22));
    // In days, Saturday counts as a working day of its own: six working dates for five shifts.
    EXPECT_EQ(calendar->workingUnitsBetween(at(2015, 6, 8), at(2015, 6, 15), Days), BaseSpan(6, Days));
}
