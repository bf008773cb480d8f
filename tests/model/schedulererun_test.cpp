// A run on a manager that has scheduled before must give what a run on a fresh copy gives, whatever changed
// in the network between the two runs: the run keeps what it built from the network while nothing changed.
#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "tests/model/schedulenetwork.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;

// A Monday, so the five-day calendar works from the project start on.
pt::ptime const kStart(gr::date(2024, 1, 8));

// Layers of activities, each linked to one to three of the layers before it by every type, some with lags.
std::shared_ptr<ActivityManager> network()
{
    auto manager = std::make_shared<ActivityManager>(Days);
    manager->setProjectStart(kStart);
    auto week = schedulenetwork::fiveDay("5 Day");
    manager->addCalendar(week);
    manager->addCalendar(std::make_shared<schedule::Calendar>("7 Day"));
    manager->setDefaultCalendar(week);
    // The fixed seed makes every call build the same network, so both scheduling methods below
    // meet equal input. Durations and links draw from this one generator in turn.
    std::mt19937 random(7);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::vector<Activity*>> layers(12);
    for (int i = 0; i < 120; ++i) {
        Activity activity(wxString::Format("A%d", i), Days);
        activity.setOriginalDuration(BaseSpan(uniform(1, 9), Days));
        // Ten activities go into a layer: A0 to A9 form the first, A40 falls in layers[4] (40 /
        // 10) and A119 in layers[11], the last.
        layers[static_cast<std::size_t>(i / 10)].push_back(manager->createActivity(activity));
    }
    // The first link drawn for an activity cannot repeat a pair, so each one after the first layer
    // has at least one predecessor.
    schedulenetwork::linkLayers(*manager, layers, random, {1, 3, -2, 4});
    return manager;
}

// Every value a run computes, one line per activity, in ID order.
std::vector<std::string> results(ActivityManager const& manager)
{
    // Sorting takes the managers' list order out of the comparison. The order is that of text: A10
    // comes before A2.
    std::vector<std::string> lines = schedulenetwork::results(manager);
    std::sort(lines.begin(), lines.end());
    return lines;
}

Activity const* activity(ActivityManager const& manager, char const* id)
{
    auto const found = manager.getActivityPtr(id);
    return found ? *found : nullptr;
}

Relationship rerunLink(Activity const* predecessor, Activity const* successor, BaseSpan lag = BaseSpan(0, Days))
{
    Relationship made(predecessor, successor, Relationship::FinishToStart);
    made.m_lag = lag;
    return made;
}

// Replaces the first successor link of an activity by one changed as asked.
void changeFirstLink(ActivityManager& manager, char const* id,
                     std::function<void(Relationship&)> const& change)
{
    Activity const* const from = activity(manager, id);
    ASSERT_FALSE(from->getSuccessors().empty());
    // A copy, because the deletion below takes the link out of the list that front refers to.
    Relationship changed = from->getSuccessors().front();
    ASSERT_TRUE(manager.deleteRelationship(changed));
    change(changed);
    ASSERT_EQ(manager.createRelationship(changed, false), 4);
}

// A test's name comes from the letters and digits of what, so two entries must differ in these:
// "link type" becomes linktype. GoogleTest refuses duplicate names.
struct NetworkChange {
    char const* what;
    std::function<void(ActivityManager&)> apply;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type.
void PrintTo(NetworkChange const& change, std::ostream* out)
{
    *out << change.what;
}

class ScheduleRerunTest : public ::testing::TestWithParam<NetworkChange> {};

TEST_P(ScheduleRerunTest, ARunAfterTheChangeEqualsARunOnAFreshCopy)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    for (SchedulingMethod const method :
         {SchedulingMethod::StatusOnMaster, SchedulingMethod::StatusOnCurrent}) {
        SCOPED_TRACE(method == SchedulingMethod::StatusOnMaster ? "master" : "current");
        SchedulingOptions options;
        options.method = method;
        auto const manager = network();
        ASSERT_TRUE(manager->scheduleActivities(kStart, options));
        // This run meets an unchanged network, so the manager has already worked with what the
        // first run kept when the change arrives.
        ASSERT_TRUE(manager->scheduleActivities(kStart, options));
        GetParam().apply(*manager);
        ASSERT_TRUE(manager->scheduleActivities(kStart, options));

        // Copied after the change, this manager has the same network but has made no run of its
        // own, so its results are the measure.
        auto const fresh = std::make_shared<ActivityManager>(Days);
        *fresh = *manager;
        ASSERT_TRUE(fresh->scheduleActivities(kStart, options));
        // The lines hold visit counts beside dates and floats, so both runs must also have gone
        // over each activity equally often.
        EXPECT_EQ(results(*manager), results(*fresh));
    }
}

NetworkChange const kChanges[] = {
    {"nothing", [](ActivityManager&) {}},
    {"link type",
     [](ActivityManager& m) {
         // Whatever type the draw gave, the new one differs: finish to start becomes start to
         // start, and the other types become finish to start.
         changeFirstLink(m, "A3", [](Relationship& link) {
             link.m_type = link.m_type == Relationship::FinishToStart ? Relationship::StartToStart
                                                                      : Relationship::FinishToStart;
         });
     }},
    {"link lag",
     [](ActivityManager& m) {
         // Drawn lags stop at 4 days, so 25 is sure to be a change.
         changeFirstLink(m, "A3", [](Relationship& link) { link.m_lag = BaseSpan(25, Days); });
     }},
    {"link added",
     [](ActivityManager& m) {
         // linkLayers reaches back three layers at most, so A0 in the first layer and A119 in the
         // last cannot be linked already.
         ASSERT_EQ(
             m.createRelationship(rerunLink(activity(m, "A0"), activity(m, "A119"), BaseSpan(60, Days)), false),
             4);
     }},
    {"link removed",
     [](ActivityManager& m) {
         Activity const* const a = activity(m, "A3");
         ASSERT_FALSE(a->getSuccessors().empty());
         Relationship const removed = a->getSuccessors().front();
         ASSERT_TRUE(m.deleteRelationship(removed));
     }},
    {"activity removed", [](ActivityManager& m) { ASSERT_TRUE(m.deleteActivity(activity(m, "A5"))); }},
    {"activity added",
     [](ActivityManager& m) {
         Activity added("B1", Days);
         added.setOriginalDuration(BaseSpan(90, Days));
         Activity* const made = m.createActivity(added);
         ASSERT_EQ(m.createRelationship(rerunLink(made, activity(m, "A115")), false), 4);
     }},
    {"calendar assigned",
     [](ActivityManager& m) {
         // The "7 Day" calendar has no non-work, so A40 now works through weekends.
         ASSERT_TRUE(m.assignCalendar(activity(m, "A40"), m.lookupCalendar("7 Day")));
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, ScheduleRerunTest, ::testing::ValuesIn(kChanges),
                         [](::testing::TestParamInfo<NetworkChange> const& info) {
                             return schedulenetwork::testName(info.param.what);
                         });

// A run that a calendar stops still leaves every activity reset, as the start of a run does: early start at
// the project start, no visits, no negative path; what the run before computed otherwise stays.
TEST(ScheduleStopTest, ARunStoppedByACalendarLeavesTheActivitiesReset)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    SchedulingOptions options;
    options.method = SchedulingMethod::StatusOnMaster;
    auto const manager = network();
    ASSERT_TRUE(manager->scheduleActivities(kStart, options));
    // With all seven weekdays as non-work this calendar never works, so the run cannot place A60.
    // That activity has layers on both sides of it, and the reset must reach both.
    auto const closed = std::make_shared<schedule::Calendar>("Closed");
    for (auto day :
         {gr::Sunday, gr::Monday, gr::Tuesday, gr::Wednesday, gr::Thursday, gr::Friday, gr::Saturday})
        closed->addNonWork(std::make_shared<schedule::InternalWeekly>(day));
    manager->addCalendar(closed);
    ASSERT_TRUE(manager->assignCalendar(activity(*manager, "A60"), closed));
    // Taken after the calendar is assigned and just before the failing run, so a difference found
    // later comes from that run.
    std::vector<pt::ptime> lateStarts;
    for (auto it = manager->activitiesBegin(); it != manager->activitiesEnd(); ++it)
        lateStarts.push_back((*it)->getLateStart());

    EXPECT_FALSE(manager->scheduleActivities(kStart, options));
    std::size_t i = 0;
    for (auto it = manager->activitiesBegin(); it != manager->activitiesEnd(); ++it, ++i) {
        Activity const* a = *it;
        SCOPED_TRACE(a->getId().ToStdString());
        EXPECT_EQ(a->getEarlyStart(), kStart);
        EXPECT_EQ(a->getForwardVisits(), 0);
        EXPECT_EQ(a->getBackwardVisits(), 0);
        EXPECT_FALSE(a->isNegativePath());
        EXPECT_EQ(a->getLateStart(), lateStarts[i]);
    }
}

} // namespace
