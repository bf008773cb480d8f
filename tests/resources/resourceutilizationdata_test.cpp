#include "resources/resourceutilizationdata.h"

#include <deque>
#include <memory>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;
using testing::ElementsAre;
using testing::ElementsAreArray;

// 1 June 2015 is a Monday.
pt::ptime june(int day, int hour = 0)
{
    return pt::ptime(gr::date(2015, 6, day), pt::hours(hour));
}

TEST(SnapStartTest, EachUnitCutsToTheStartOfItsPeriod)
{
    pt::ptime const t(gr::date(2015, 6, 10), pt::time_duration(15, 42, 17) + pt::microseconds(250));
    struct Case {
        schedule::BaseUnit unit;
        pt::ptime expected;
    } const cases[] = {
        {schedule::Seconds, pt::ptime(gr::date(2015, 6, 10), pt::time_duration(15, 42, 17))},
        {schedule::Minutes, pt::ptime(gr::date(2015, 6, 10), pt::time_duration(15, 42, 0))},
        {schedule::Hours, june(10, 15)},
        {schedule::Days, june(10)},
        {schedule::Weeks, june(8)},
        {schedule::Months, june(1)},
        {schedule::Years, pt::ptime(gr::date(2015, 1, 1))},
        {static_cast<schedule::BaseUnit>(42), t},
    };
    for (auto const& c : cases)
        EXPECT_EQ(snapStart(c.unit, t), c.expected) << c.unit;
    // A Sunday belongs to the week that began the Monday before; a Monday midnight starts its own.
    EXPECT_EQ(snapStart(schedule::Weeks, june(14, 23)), june(8));
    EXPECT_EQ(snapStart(schedule::Weeks, june(8)), june(8));
    for (auto const special :
         {pt::ptime(pt::not_a_date_time), pt::ptime(pt::pos_infin), pt::ptime(pt::neg_infin)})
        for (int unit = schedule::Seconds; unit <= schedule::Years; ++unit)
            EXPECT_EQ(snapStart(static_cast<schedule::BaseUnit>(unit), special), special);
}

class ResourceUtilizationDataTest : public ::testing::Test {
protected:
    ResourceUtilizationDataTest()
    {
        auto const standard = ActivityManager::standardCalendars();
        for (auto const& calendar : standard)
            m_manager.addCalendar(calendar);
        m_manager.setDefaultCalendar(standard[0]);
    }

    // A day-based task from its start to its finish (exclusive) with the given working duration.
    Activity const* task(wxString const& id, pt::ptime const& start, pt::ptime const& finish, int days)
    {
        Activity activity(id);
        activity.setCurrentStart(start);
        activity.setCurrentFinish(finish);
        activity.setOriginalDuration(BaseSpan(days, Days));
        activity.setDurationAtCompletion(BaseSpan(days, Days));
        activity.setRemainingDuration(BaseSpan(days, Days));
        return m_manager.createActivity(activity);
    }

    ResourceAssignment assign(Activity const* activity, double allocation,
                              ResourceAssignment::AccrueAt accrual = ResourceAssignment::Prorated,
                              ResourceAssignment::FixedType fixed = ResourceAssignment::Total)
    {
        return ResourceAssignment(activity, m_crew, fixed, allocation, accrual);
    }

    static std::vector<double> bins(ResourceUtilizationData const& data)
    {
        std::vector<double> result;
        for (std::size_t i = 0; i < data.size(); ++i)
            result.push_back(data[i]);
        return result;
    }
    static std::vector<double> limits(ResourceUtilizationData const& data)
    {
        std::vector<double> result;
        for (std::size_t i = 0; i < data.size(); ++i)
            result.push_back(data.maximumAt(i));
        return result;
    }

    ActivityManager m_manager{Days};
    std::shared_ptr<Resource> m_crew =
        std::make_shared<Resource>("Crew", Resource::Labor, "hour", 4.0, schedule::Hours, 8.0, 10000, 0);
};

// Ten working days from a Monday, 20 in total: 2 on each working day, 10 and 10 in the two weeks, and week
// limits of seven days' maximum.
TEST_F(ResourceUtilizationDataTest, ProratedTotalSpreadsEvenlyOverWorkingDays)
{
    Activity const* a = task("A", june(1), june(13), 10);
    ResourceUtilizationData days(schedule::Days, &m_manager);
    ResourceUtilizationData weeks(schedule::Weeks, &m_manager);
    days.insert(assign(a, 20));
    weeks.insert(assign(a, 20));

    EXPECT_EQ(days.start(), june(1));
    EXPECT_THAT(bins(days), ElementsAre(2, 2, 2, 2, 2, 0, 0, 2, 2, 2, 2, 2, 0, 0));
    EXPECT_THAT(limits(days), ElementsAreArray(std::vector<double>(14, 4.0)));
    EXPECT_EQ(days.maximumAllocation(), 2);

    EXPECT_EQ(weeks.start(), june(1));
    EXPECT_THAT(bins(weeks), ElementsAre(10, 10));
    EXPECT_THAT(limits(weeks), ElementsAre(28, 28));
    EXPECT_EQ(weeks.highestLimit(), 28);
    EXPECT_EQ(weeks.lowestLimit(), 28);
    EXPECT_EQ(weeks.maximumAllocation(), 10);
}

TEST_F(ResourceUtilizationDataTest, BaseAllocationGivesEveryWorkingDayTheFullFigure)
{
    Activity const* a = task("A", june(1), june(6), 5);
    ResourceUtilizationData weeks(schedule::Weeks, &m_manager);
    weeks.insert(assign(a, 3, ResourceAssignment::Prorated, ResourceAssignment::Base));
    EXPECT_THAT(bins(weeks), ElementsAre(15));
}

// Start and end accrual put the assignment's whole figure in one unit; a per-day figure counts for every day
// of the duration there, not for one.
TEST_F(ResourceUtilizationDataTest, StartAndEndAccrualLandInOneBin)
{
    Activity const* a = task("A", june(1), june(6), 5);
    struct Case {
        ResourceAssignment::AccrueAt accrual;
        ResourceAssignment::FixedType fixed;
        pt::ptime bin;
        double amount;
    } const cases[] = {
        {ResourceAssignment::Start, ResourceAssignment::Total, june(1), 7},
        {ResourceAssignment::End, ResourceAssignment::Total, june(5), 7},
        {ResourceAssignment::Start, ResourceAssignment::Base, june(1), 35},
        {ResourceAssignment::End, ResourceAssignment::Base, june(5), 35},
    };
    for (auto const& c : cases) {
        ResourceUtilizationData days(schedule::Days, &m_manager);
        days.insert(assign(a, 7, c.accrual, c.fixed));
        EXPECT_EQ(days.start(), c.bin) << c.accrual << c.fixed;
        // The run reaches the start of the next working day (Monday after an end on Friday), empty there.
        std::vector<double> expected(days.size(), 0.0);
        expected[0] = c.amount;
        EXPECT_EQ(bins(days), expected);
        EXPECT_THAT(limits(days), testing::Each(4.0));
    }
}

TEST_F(ResourceUtilizationDataTest, MilestoneOnAWeekendLandsOnTheNextWorkingDay)
{
    Activity milestone("M");
    milestone.setType(Activity::StartMilestone);
    milestone.setCurrentStart(june(6));
    milestone.setCurrentFinish(june(6));
    Activity const* m = m_manager.createActivity(milestone);
    ResourceUtilizationData days(schedule::Days, &m_manager);
    days.insert(assign(m, 5));
    EXPECT_EQ(days.start(), june(6));
    EXPECT_THAT(bins(days), ElementsAre(0, 0, 5));
}

// Bins stay contiguous: a gap between assignments is filled with zeros, and an earlier assignment extends
// the run at the front without moving what the later one placed.
TEST_F(ResourceUtilizationDataTest, GapsAndEarlierAssignmentsKeepTheRunContiguous)
{
    Activity const* late = task("L", june(15), june(16), 1);
    Activity const* early = task("E", june(8), june(9), 1);
    ResourceUtilizationData days(schedule::Days, &m_manager);
    days.insert(assign(late, 3, ResourceAssignment::Start));
    ASSERT_EQ(days.start(), june(15));
    days.insert(assign(early, 2, ResourceAssignment::Start));
    EXPECT_EQ(days.start(), june(8));
    EXPECT_THAT(bins(days), ElementsAre(2, 0, 0, 0, 0, 0, 0, 3));
    EXPECT_EQ(days.binStart(7), june(15));

    // A start exactly on a week boundary belongs to the week that begins there.
    ResourceUtilizationData weeks(schedule::Weeks, &m_manager);
    weeks.insert(assign(late, 3, ResourceAssignment::Start));
    EXPECT_EQ(weeks.start(), june(15));
    EXPECT_THAT(bins(weeks), ElementsAre(3));
}

TEST_F(ResourceUtilizationDataTest, MonthLimitsFollowTheLengthOfEachMonth)
{
    // Wednesday 28 January 2015 for 25 working days: 3 in January, 20 in February, 2 in March.
    Activity const* a = task("A", pt::ptime(gr::date(2015, 1, 28)), pt::ptime(gr::date(2015, 3, 4)), 25);
    ResourceUtilizationData months(schedule::Months, &m_manager);
    months.insert(assign(a, 25));
    EXPECT_EQ(months.start(), pt::ptime(gr::date(2015, 1, 1)));
    EXPECT_THAT(bins(months), ElementsAre(3, 20, 2));
    EXPECT_THAT(limits(months), ElementsAre(124, 112, 124));
    EXPECT_EQ(months.highestLimit(), 124);
    EXPECT_EQ(months.lowestLimit(), 112);
}

TEST_F(ResourceUtilizationDataTest, EmptyDataAndActivitiesWithoutDatesAddNothing)
{
    ResourceUtilizationData days(schedule::Days, &m_manager);
    Activity const* undated = m_manager.createActivity(Activity("U"));
    days.insert(assign(undated, 5));
    Activity startOnly("S");
    startOnly.setCurrentStart(june(1));
    days.insert(assign(m_manager.createActivity(startOnly), 5));

    EXPECT_TRUE(days.empty());
    EXPECT_TRUE(days.start().is_not_a_date_time());
    EXPECT_EQ(days.lowestLimit(), -1);
    EXPECT_EQ(days.highestLimit(), 0);
    EXPECT_EQ(days.maximumAllocation(), 0);
}


// The afternoon of one day off, from 13:00: a part-day rule that interrupts hours, not days.
class AfternoonOff : public schedule::NonWork {
public:
    explicit AfternoonOff(gr::date const& day)
        : NonWork(schedule::Hours, pt::ptime(day), pt::ptime(day), 1, 1), m_day(day)
    {
    }
    std::shared_ptr<NonWork> clone() const override { return std::make_shared<AfternoonOff>(*this); }
    bool intersects(pt::time_period const& period) const override
    {
        pt::time_period const off(pt::ptime(m_day, pt::hours(13)), pt::ptime(m_day + gr::days(1)));
        return !period.is_null() && period.intersects(off);
    }

private:
    gr::date m_day;
};

// The series as the allocation rules read, one calendar question per unit and every bin index counted from
// the start afresh, to hold the graph's shared counting to.
struct PlainSeries {
    explicit PlainSeries(schedule::BaseUnit u) : unit(u) {}

    schedule::BaseUnit unit;
    pt::ptime start{pt::not_a_date_time};
    std::deque<double> allocations;
    std::deque<double> limits;
    double maximumAllocation = 0;

    void insert(ResourceAssignment const& assignment, schedule::Calendar const& calendar)
    {
        using schedule::RealBasePeriod;
        Activity const* activity = assignment.activity();
        BaseSpan const one(1, unit);
        pt::ptime accrual = activity->getCurrentStart();
        BaseSpan span = activity->getOriginalDuration();
        if (assignment.accrual() != ResourceAssignment::Prorated)
            span = one;
        if (assignment.accrual() == ResourceAssignment::End)
            accrual = activity->getCurrentFinish() - one;
        if (span.count == 0)
            span.count = 1;
        double const maximum = assignment.resource()->getMaximum();
        if (start.is_not_a_date_time())
            start = snapStart(unit, accrual) + one;
        for (; accrual < start; start = start - one) {
            allocations.push_front(0);
            limits.push_front(maximum * RealBasePeriod::unitsBetween(start - one, start, span.unit));
        }
        pt::ptime const end = calendar.virtualToStartDate(accrual, schedule::BasePoint(span));
        for (pt::ptime last = start + BaseSpan(int(allocations.size()), unit); last < end; last = last + one) {
            allocations.push_back(0);
            limits.push_back(maximum * RealBasePeriod::unitsBetween(last, last + one, span.unit));
        }
        double amount = assignment.totalAllocation();
        if (assignment.accrual() == ResourceAssignment::Prorated)
            amount = assignment.fixedType() == ResourceAssignment::Total ? assignment.allocation() / span.count
                                                                          : assignment.allocation();
        schedule::BaseUnit const own = activity->getBaseUnit();
        int const f = RealBasePeriod::unitsBetween(start, accrual, span.unit);
        int const g = RealBasePeriod::unitsBetween(start, end, span.unit);
        for (int k = 0; k + f < g; ++k) {
            if (calendar.interrupted(pt::time_period(accrual + BaseSpan(k, own), accrual + BaseSpan(k + 1, own)),
                                     own))
                continue;
            int const bin = RealBasePeriod::unitsBetween(start, accrual + BaseSpan(k, span.unit), unit);
            if (bin < 0 || bin >= int(allocations.size()))
                continue;
            allocations[bin] += amount;
            maximumAllocation = std::max(maximumAllocation, allocations[bin]);
        }
    }
};

// The four series built together, each assignment's calendar answers shared between them, hold exactly what
// a per-unit count of each series alone gives: a calendar with weekends, holidays and a part-day, day- and
// hour-based activities, every accrual and fixed type, a milestone, a task over a month and year end,
// assignments that extend the run at the front, two tasks with the same dates on different calendars, and a
// task far in the future.
TEST_F(ResourceUtilizationDataTest, SharedCountingOfTheFourSeriesMatchesAPerUnitCount)
{
    auto const calendar = std::make_shared<schedule::Calendar>("Holidays");
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    calendar->addNonWork(std::make_shared<schedule::Daily>(gr::date(2015, 6, 10), gr::date(2015, 6, 10), 1, 1));
    calendar->addNonWork(std::make_shared<schedule::Daily>(gr::date(2016, 1, 1), gr::date(2016, 1, 1), 1, 1));
    calendar->addNonWork(std::make_shared<AfternoonOff>(gr::date(2015, 6, 11)));
    m_manager.addCalendar(calendar);
    m_manager.setDefaultCalendar(calendar);

    auto hours = [&](wxString const& id, pt::ptime const& start, int count) {
        Activity activity(id);
        activity.setBaseUnit(schedule::Hours);
        activity.setCurrentStart(start);
        activity.setCurrentFinish(start + pt::hours(count + 24));
        activity.setOriginalDuration(BaseSpan(count, schedule::Hours));
        return m_manager.createActivity(activity);
    };
    Activity milestone("M");
    milestone.setType(Activity::StartMilestone);
    milestone.setCurrentStart(june(13));
    milestone.setCurrentFinish(june(13));
    Activity const* m = m_manager.createActivity(milestone);
    Activity const* a = task("A", june(3), june(17), 10);
    Activity const* b = task("B", pt::ptime(gr::date(2015, 12, 21)), pt::ptime(gr::date(2016, 1, 9)), 13);
    Activity const* h = hours("H", june(11, 9), 30);
    Activity const* early = task("E", pt::ptime(gr::date(2015, 2, 26)), pt::ptime(gr::date(2015, 3, 5)), 5);
    Activity const* leap = task("L", pt::ptime(gr::date(2016, 2, 26)), pt::ptime(gr::date(2016, 3, 4)), 5);
    // Starts and finishes with A on a calendar without weekends: the same moment counts differently there.
    Activity const* sevenDay = task("S", june(3), june(17), 10);
    m_manager.assignCalendar(sevenDay, m_manager.lookupCalendar("7 Day"));
    ASSERT_NE(m_manager.assignedCalendar(sevenDay), calendar);
    // Over a century after the others, beyond the stretch of days the calendar keeps answers for at once.
    Activity const* far = task("F", pt::ptime(gr::date(2150, 3, 2)), pt::ptime(gr::date(2150, 3, 9)), 5);

    std::vector<ResourceAssignment> assignments;
    for (Activity const* activity : {a, b, h, m, early, leap, sevenDay, far})
        for (auto const accrual : {ResourceAssignment::Prorated, ResourceAssignment::Start, ResourceAssignment::End})
            for (auto const fixed : {ResourceAssignment::Total, ResourceAssignment::Base})
                assignments.push_back(assign(activity, 6.5, accrual, fixed));

    std::vector<schedule::BaseUnit> const units{schedule::Days, schedule::Weeks, schedule::Months, schedule::Years};
    std::vector<std::unique_ptr<ResourceUtilizationData>> shared;
    std::vector<PlainSeries> plain;
    for (auto const unit : units) {
        shared.push_back(std::make_unique<ResourceUtilizationData>(unit, &m_manager));
        plain.emplace_back(unit);
    }
    WorkingDayAnswers days;
    AssignmentSpread spread(&m_manager, &days);
    for (ResourceAssignment const& assignment : assignments) {
        spread.reset(assignment);
        for (std::size_t i = 0; i < units.size(); ++i) {
            shared[i]->insert(spread);
            plain[i].insert(assignment, *m_manager.assignedCalendar(assignment.activity()));
        }
    }
    // As a graph rebuild fills them: the activities read in one pass before the spreading.
    std::vector<std::unique_ptr<ResourceUtilizationData>> rebuilt;
    std::vector<ResourceUtilizationData*> filling;
    for (auto const unit : units) {
        rebuilt.push_back(std::make_unique<ResourceUtilizationData>(unit, &m_manager));
        filling.push_back(rebuilt.back().get());
    }
    std::vector<ResourceAssignment const*> all;
    for (ResourceAssignment const& assignment : assignments)
        all.push_back(&assignment);
    spreadAssignments(all, filling, &m_manager);
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(units[i]);
        for (ResourceUtilizationData const* built : {shared[i].get(), rebuilt[i].get()}) {
            EXPECT_EQ(built->start(), plain[i].start);
            EXPECT_EQ(bins(*built), std::vector<double>(plain[i].allocations.begin(), plain[i].allocations.end()));
            EXPECT_EQ(limits(*built), std::vector<double>(plain[i].limits.begin(), plain[i].limits.end()));
            EXPECT_EQ(built->maximumAllocation(), plain[i].maximumAllocation);
        }
    }
}

} // namespace
