// A run after an edit must give what a run on a fresh copy gives, whichever way the edit reached the
// activities: a run reads again only the activities marked as changed since the last run read them, so an
// edit that left no mark would leave that run on stale inputs or stale results.
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/schedulescratch.h"
#include "tests/model/schedulenetwork.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;

// Builds a network from a seed, schedules it twice, applies one edit from a table, then schedules
// the edited manager and a copy of it and compares the two sets of results. An edit reaches an
// activity in one of three ways: directly on the stored object, through a changed copy given to
// the manager, or through a manager or calendar call that names no activity. Edits that come in
// steps call back into the test for a run between them, so that a later step starts from marks an
// earlier run has already read.
pt::ptime const kChangeMarkStart(gr::date(2024, 1, 8));

// The same seed gives the same durations and links within one build, so a failure can be repeated
// from the seed in its trace.
std::shared_ptr<ActivityManager> changeMarkNetwork(unsigned seed)
{
    auto manager = std::make_shared<ActivityManager>(Days);
    manager->setProjectStart(kChangeMarkStart);
    auto week = schedulenetwork::fiveDay("5 Day");
    manager->addCalendar(week);
    manager->addCalendar(std::make_shared<schedule::Calendar>("7 Day"));
    manager->addCalendar(schedulenetwork::fiveDay("Other 5 Day"));
    manager->setDefaultCalendar(week);
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::vector<Activity*>> layers(10);
    for (int i = 0; i < 100; ++i) {
        Activity activity(wxString::Format("A%d", i), Days);
        // About one activity in five gets no duration at all; the rest get 1 to 12 days.
        activity.setOriginalDuration(BaseSpan(uniform(0, 4) == 0 ? 0 : uniform(1, 12), Days));
        // Ten activities go to a layer by number, so A37 lands in layer 3. The edits below rely on
        // this when they pick IDs.
        layers[static_cast<std::size_t>(i / 10)].push_back(manager->createActivity(activity));
    }
    schedulenetwork::linkLayers(*manager, layers, random, {1, 3, -3, 6});
    return manager;
}

// The stored activity itself, as code holding the manager's list reaches it.
Activity& stored(ActivityManager& manager, char const* id)
{
    // The lookup result serves just to recognise the object. The reference returned comes from the
    // manager's own list, so a setter called on it bypasses setActivity and has to leave its mark
    // by itself.
    auto const found = manager.getActivityPtr(id);
    EXPECT_TRUE(found);
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        if (*it == *found)
            return **it;
    }
    throw std::logic_error("no such activity");
}

// Changes an activity through a copy handed back to the manager, as an edit (and its undo) does.
void changeMarkEdit(ActivityManager& manager, char const* id, std::function<void(Activity&)> const& change)
{
    // The copy starts with all the stored values, results included, so what is handed back differs
    // just where the change touched it.
    Activity values(stored(manager, id));
    change(values);
    ASSERT_TRUE(manager.setActivity(values, "-1"));
}

std::vector<std::string> changeMarkResults(ActivityManager const& manager)
{
    // Sorting makes the comparison independent of the order in which the two managers list their
    // activities.
    std::vector<std::string> lines = schedulenetwork::results(manager);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// An edit, given a run to call where it comes in steps (an undo after the run that followed the edit).
struct Edit {
    char const* what;
    // The second argument schedules the manager with the options of the current test pass; edits
    // made in one step ignore it.
    std::function<void(ActivityManager&, std::function<void()> const&)> apply;
};

// GoogleTest finds this overload by argument type and prints the label in messages instead of the
// raw bytes of the struct.
void PrintTo(Edit const& edit, std::ostream* out)
{
    *out << edit.what;
}

class ScheduleChangeMarkTest : public ::testing::TestWithParam<Edit> {};

TEST_P(ScheduleChangeMarkTest, ARunAfterTheEditEqualsARunOnAFreshCopy)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    for (SchedulingMethod const method : {SchedulingMethod::StatusOnMaster, SchedulingMethod::StatusOnCurrent}) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(seed);
            SchedulingOptions options;
            options.method = method;
            auto const manager = changeMarkNetwork(seed);
            // The count carries on from earlier passes and tests, so what matters is the
            // difference. If the two runs below fell back to the general passes, the edit would
            // not be tried against what a whole-day run keeps.
            std::size_t const taken = wholeDayRunsTaken();
            ASSERT_TRUE(manager->scheduleActivities(kChangeMarkStart, options));
            ASSERT_TRUE(manager->scheduleActivities(kChangeMarkStart, options));
            ASSERT_EQ(wholeDayRunsTaken(), taken + 2) << "the runs before the edit must be whole-day runs";
            GetParam().apply(*manager, [&] { manager->scheduleActivities(kChangeMarkStart, options); });
            // The run after the edit, then one more with nothing changed in between.
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                // The answer is compared, not required to be true: an edit may make the run fail,
                // as long as the copy's run fails too.
                bool const scheduled = manager->scheduleActivities(kChangeMarkStart, options);
                // The copy is taken after the run, so it starts from the results just written. A
                // stale value left by that run shows up as a difference once the copy's own run
                // works it out again.
                auto const fresh = std::make_shared<ActivityManager>(Days);
                *fresh = *manager;
                EXPECT_EQ(fresh->scheduleActivities(kChangeMarkStart, options), scheduled);
                EXPECT_EQ(changeMarkResults(*manager), changeMarkResults(*fresh));
            }
        }
    }
}

// The first entry changes nothing and is the baseline; in the others the test's own run follows
// the last step.
Edit const kEdits[] = {
    {"nothing", [](ActivityManager&, auto const&) {}},
    {"duration on the activity",
     [](ActivityManager& m, auto const&) { stored(m, "A12").setOriginalDuration(BaseSpan(40, Days)); }},
    {"duration through a copy",
     [](ActivityManager& m, auto const&) {
         // 40 days lies outside the 1 to 12 drawn for the network, so the duration changes
         // whatever the seed.
         changeMarkEdit(m, "A12", [](Activity& a) { a.setOriginalDuration(BaseSpan(40, Days)); });
     }},
    {"duration undone",
     [](ActivityManager& m, auto const& run) {
         // Taken before the edit, this holds the old results as well as the old duration. Putting
         // it back after a run therefore overwrites newer results with older ones, which the next
         // run must not keep.
         Activity const before(stored(m, "A12"));
         changeMarkEdit(m, "A12", [](Activity& a) { a.setOriginalDuration(BaseSpan(40, Days)); });
         run();
         ASSERT_TRUE(m.setActivity(before, "-1"));
     }},
    {"milestone and back",
     [](ActivityManager& m, auto const& run) {
         // A milestone sends the run in between to the general passes, as an actual start or a
         // constraint does in the entries below. The run after the way back must not rest on what
         // was read before the detour.
         stored(m, "A31").setType(Activity::FinishMilestone);
         run();
         stored(m, "A31").setType(Activity::Task);
     }},
    {"actual start and back",
     [](ActivityManager& m, auto const& run) {
         stored(m, "A4").setActualStart(kChangeMarkStart + gr::days(1));
         run();
         stored(m, "A4").setStartEarly();
     }},
    {"constraint and back",
     [](ActivityManager& m, auto const& run) {
         stored(m, "A44").setConstraint(Constraint{StartNoEarlier, kChangeMarkStart + gr::days(60)});
         run();
         stored(m, "A44").clearConstraint();
     }},
    {"unit and back",
     [](ActivityManager& m, auto const& run) {
         stored(m, "A44").setBaseUnit(schedule::Hours);
         run();
         stored(m, "A44").setBaseUnit(Days);
     }},
    {"calendar assigned and unassigned",
     [](ActivityManager& m, auto const& run) {
         // The second calendar comes from the same helper as the default one, so the last two
         // steps change which calendar is used but not its weekly pattern. The runs in between
         // make each switch start from settled results.
         ASSERT_TRUE(m.assignCalendar(&stored(m, "A50"), m.lookupCalendar("7 Day")));
         run();
         ASSERT_TRUE(m.assignCalendar(&stored(m, "A50"), m.lookupCalendar("Other 5 Day")));
         run();
         ASSERT_TRUE(m.unassignCalendar(&stored(m, "A50")));
     }},
    {"default calendar",
     [](ActivityManager& m, auto const&) { ASSERT_TRUE(m.setDefaultCalendar(m.lookupCalendar("7 Day"))); }},
    {"calendar's own days",
     [](ActivityManager& m, auto const&) {
         // Closes Monday to Friday of the third week on the calendar object itself. No activity is
         // touched, so the change has to be noticed through the calendar.
         m.getDefaultCalendar()->addNonWork(
             std::make_shared<schedule::Daily>(gr::date(2024, 1, 22), gr::date(2024, 1, 26), 1, 0));
     }},
    {"project start", [](ActivityManager& m, auto const&) { m.setProjectStart(kChangeMarkStart + gr::days(3)); }},
    {"relationship added",
     [](ActivityManager& m, auto const&) {
         // Joins the first layer to the last, so the new link bypasses all the layers between. Its
         // ends are the stored activities, not copies.
         Relationship link(&stored(m, "A2"), &stored(m, "A97"), Relationship::FinishToStart);
         link.m_lag = BaseSpan(70, Days);
         ASSERT_EQ(m.createRelationship(link, false), 4);
     }},
    {"relationship removed",
     [](ActivityManager& m, auto const&) {
         // Taking the front of an empty list would be undefined, so the link must exist first. It
         // is then copied, because deleting it changes the list it was read from.
         ASSERT_FALSE(stored(m, "A3").getSuccessors().empty());
         Relationship const removed = stored(m, "A3").getSuccessors().front();
         ASSERT_TRUE(m.deleteRelationship(removed));
     }},
    {"activity removed", [](ActivityManager& m, auto const&) { ASSERT_TRUE(m.deleteActivity(&stored(m, "A5"))); }},
    // Each on an activity of its own, so that every setter must leave its mark.
    {"results overwritten",
     [](ActivityManager& m, auto const&) {
         stored(m, "A60").setEarlyStart(kChangeMarkStart + gr::days(400));
         stored(m, "A61").setLateFinish(kChangeMarkStart + gr::days(2));
         stored(m, "A62").setLatePathStart(kChangeMarkStart + gr::days(300));
         stored(m, "A63").setCurrentStart(kChangeMarkStart - gr::days(5));
         stored(m, "A64").setTotalFloat(BaseSpan(-9, Days));
         stored(m, "A65").setFreeFloat(BaseSpan(123, Days));
         stored(m, "A66").setPathFloat(BaseSpan(55, Days));
         // Flipped instead of set to a fixed value, which might equal what the run left and so
         // change nothing.
         stored(m, "A67").setNegativePath(!stored(m, "A67").isNegativePath());
         // The visit counts are written through a returned reference, so the mark cannot depend on
         // a setter seeing the new value.
         stored(m, "A68").forwardVisits() = 77;
         stored(m, "A69").backwardVisits() = 0;
         stored(m, "A70").setDurationAtCompletion(BaseSpan(0, Days));
     }},
    {"results overwritten through a copy",
     [](ActivityManager& m, auto const&) {
         // Here the overwritten results arrive together in one setActivity call, while the inputs
         // stay as they were. Comparing inputs alone would miss this edit.
         changeMarkEdit(m, "A61", [](Activity& a) {
             a.setLatePathStart(kChangeMarkStart + gr::days(300));
             a.setFreeFloat(BaseSpan(123, Days));
             a.backwardVisits() = 0;
         });
     }},
    {"progress recorded", [](ActivityManager& m, auto const&) { m.updateOnSchedule(kChangeMarkStart + gr::days(20)); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, ScheduleChangeMarkTest, ::testing::ValuesIn(kEdits),
                         [](::testing::TestParamInfo<Edit> const& info) {
                             // The label also becomes the test's name, and GoogleTest needs those
                             // names to be unique within the suite, so a new edit needs a label of
                             // its own.
                             return schedulenetwork::testName(info.param.what);
                         });

} // namespace
