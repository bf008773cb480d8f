// The whole-day run must give exactly what the general passes give wherever it applies: the same dates,
// floats, flags, visit counts, progress calls and extents, on varied networks, calendars and options, on a
// first run and on a re-run.
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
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

pt::ptime const kDayRunStart(gr::date(2024, 1, 8));

std::shared_ptr<schedule::Calendar> weekdays(char const* name, std::vector<gr::greg_weekday> const& off)
{
    auto calendar = std::make_shared<schedule::Calendar>(name);
    for (auto const day : off)
        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(day));
    return calendar;
}

std::shared_ptr<schedule::Calendar> withHolidays(char const* name)
{
    auto calendar = weekdays(name, {gr::Saturday, gr::Sunday});
    for (auto const& holiday : {gr::date(2000, 1, 1), gr::date(2000, 2, 14), gr::date(2000, 12, 25)})
        calendar->addNonWork(
            std::make_shared<schedule::Yearly>(holiday, schedule::pos_infin_date, 1, 0, false, 0));
    calendar->addNonWork(
        std::make_shared<schedule::Monthly>(gr::date(2000, 1, 7), schedule::pos_infin_date, 1, 0, false, 1));
    // A closure of a few weeks early in the schedule.
    calendar->addNonWork(
        std::make_shared<schedule::Daily>(gr::date(2024, 2, 5), gr::date(2024, 2, 23), 1, 0));
    return calendar;
}

struct RunSetup {
    char const* what;
    SchedulingMethod method;
    bool useDataDate;
    int dataDateDays;
    DurationMode mode;
    // 0: all on the default five-day calendar; 1: a mix of calendars; 2: the plain seven-day calendar.
    int calendars;
    int startDays;
};

void PrintTo(RunSetup const& setup, std::ostream* out)
{
    *out << setup.what;
}

SchedulingOptions optionsOf(RunSetup const& setup)
{
    SchedulingOptions options;
    options.method = setup.method;
    options.useDataDate = setup.useDataDate;
    options.durationMode = setup.mode;
    return options;
}

// Layers of tasks linked by every type, with lags of both signs and durations of none to many days, on the
// calendars the setup asks for.
std::shared_ptr<ActivityManager> dayRunNetwork(RunSetup const& setup, unsigned seed)
{
    auto manager = std::make_shared<ActivityManager>(Days);
    manager->setProjectStart(kDayRunStart + gr::days(setup.startDays));
    std::vector<std::shared_ptr<schedule::Calendar>> calendars = {
        weekdays("5 Day", {gr::Saturday, gr::Sunday}), std::make_shared<schedule::Calendar>("7 Day"),
        withHolidays("Holidays"), weekdays("4 Day", {gr::Friday, gr::Saturday, gr::Sunday})};
    for (auto const& calendar : calendars)
        manager->addCalendar(calendar);
    manager->setDefaultCalendar(setup.calendars == 2 ? calendars[1] : calendars[0]);
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::vector<Activity*>> layers(10);
    for (int i = 0; i < 150; ++i) {
        Activity activity(wxString::Format("A%d", i), Days);
        activity.setOriginalDuration(BaseSpan(uniform(0, 4) == 0 ? 0 : uniform(1, 30), Days));
        Activity* const made = manager->createActivity(activity);
        if (setup.calendars == 1 && uniform(0, 2) != 0)
            manager->assignCalendar(made, calendars[static_cast<std::size_t>(uniform(1, 3))]);
        layers[static_cast<std::size_t>(i * 10 / 150)].push_back(made);
    }
    schedulenetwork::linkLayers(*manager, layers, random, {0, 3, -6, 12});
    return manager;
}

// Changes an activity through the manager, as an edit does.
void edit(ActivityManager& manager, char const* id, std::function<void(Activity&)> const& change)
{
    Activity values(**manager.getActivityPtr(id));
    change(values);
    ASSERT_TRUE(manager.setActivity(values, "-1"));
}

// What a run leaves: its answer, the progress calls it made and every result.
struct Outcome {
    bool ok = false;
    std::vector<std::tuple<int, int, std::string>> progress;
    std::vector<std::string> results;
};

Outcome run(ActivityManager& manager, pt::ptime const& dataDate, SchedulingOptions const& options)
{
    Outcome outcome;
    outcome.ok =
        manager.scheduleActivities(dataDate, options, [&](int done, int total, std::string const& phase) {
            outcome.progress.emplace_back(done, total, phase);
            return true;
        });
    outcome.results = schedulenetwork::results(manager);
    return outcome;
}

class WholeDayRunTest : public ::testing::TestWithParam<RunSetup> {
protected:
    void TearDown() override { allowWholeDayRuns(true); }
};

TEST_P(WholeDayRunTest, GivesWhatTheGeneralPassesGive)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    RunSetup const& setup = GetParam();
    SchedulingOptions const options = optionsOf(setup);
    pt::ptime const dataDate = kDayRunStart + gr::days(setup.dataDateDays);
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        auto const fast = dayRunNetwork(setup, seed);
        auto const general = dayRunNetwork(setup, seed);
        std::size_t const taken = wholeDayRunsTaken();
        // A first run on calendars that have answered nothing yet, then a re-run, then one after an edit.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            if (round == 2) {
                for (auto* manager : {fast.get(), general.get()})
                    edit(*manager, "A20", [](Activity& a) {
                        a.setOriginalDuration(BaseSpan(a.getOriginalDuration().count + 7, Days));
                    });
            }
            allowWholeDayRuns(true);
            Outcome const a = run(*fast, dataDate, options);
            allowWholeDayRuns(false);
            Outcome const b = run(*general, dataDate, options);
            EXPECT_EQ(a.ok, b.ok);
            EXPECT_EQ(a.progress, b.progress);
            EXPECT_EQ(a.results, b.results);
        }
        EXPECT_EQ(wholeDayRunsTaken(), taken + 3) << "the whole-day run did not apply";
    }
}

RunSetup const kSetups[] = {
    {"master", SchedulingMethod::StatusOnMaster, false, 0, DurationMode::Contiguous, 0, 0},
    {"current", SchedulingMethod::StatusOnCurrent, false, 0, DurationMode::Contiguous, 0, 0},
    {"master data date later", SchedulingMethod::StatusOnMaster, true, 17, DurationMode::Contiguous, 0, 0},
    {"master data date earlier", SchedulingMethod::StatusOnMaster, true, -9, DurationMode::Contiguous, 1, 0},
    {"current data date later", SchedulingMethod::StatusOnCurrent, false, 23, DurationMode::Contiguous, 1, 0},
    {"interruptible", SchedulingMethod::StatusOnMaster, false, 0, DurationMode::Interruptible, 0, 0},
    {"interruptible data date", SchedulingMethod::StatusOnCurrent, false, 12, DurationMode::Interruptible, 1,
     0},
    {"mixed calendars", SchedulingMethod::StatusOnMaster, false, 0, DurationMode::Contiguous, 1, 0},
    {"seven days", SchedulingMethod::StatusOnMaster, false, 0, DurationMode::Contiguous, 2, 0},
    {"start on a weekend", SchedulingMethod::StatusOnMaster, false, 0, DurationMode::Contiguous, 1, 5},
    {"start in a closure", SchedulingMethod::StatusOnCurrent, false, 30, DurationMode::Contiguous, 1, 29},
    {"current data date on a weekend", SchedulingMethod::StatusOnCurrent, false, 5, DurationMode::Contiguous,
     1, 0},
};

INSTANTIATE_TEST_SUITE_P(Setups, WholeDayRunTest, ::testing::ValuesIn(kSetups),
                         [](::testing::TestParamInfo<RunSetup> const& info) {
                             return schedulenetwork::testName(info.param.what);
                         });

// What may happen to a schedule between its open and its first run.
struct AfterOpen {
    char const* what;
    // Done to the saved schedule before the open reads it, or to both copies after the open.
    std::function<void(ActivityManager&)> beforeOpen;
    std::function<void(ActivityManager&)> afterOpen;
    bool prepared;
};

// The activity with the ID, to change what a run wrote in it.
Activity& heldBy(ActivityManager& manager, char const* id)
{
    auto it = manager.activitiesBegin();
    while ((*it)->getId() != id)
        ++it;
    return **it;
}

// A copy of a scheduled network as an open reads it from its file: the results of the last run, but neither
// the late path dates nor the visit counts, which the file does not keep.
std::shared_ptr<ActivityManager> reopened(ActivityManager const& saved)
{
    auto copy = std::make_shared<ActivityManager>(Days);
    *copy = saved;
    for (auto it = copy->activitiesBegin(); it != copy->activitiesEnd(); ++it) {
        (*it)->forwardVisits() = 0;
        (*it)->backwardVisits() = 0;
        (*it)->setLatePathStart(pt::ptime());
        (*it)->setLatePathFinish(pt::ptime());
    }
    return copy;
}

class PreparedRunTest : public ::testing::TestWithParam<RunSetup> {};

// What the open builds for the first run changes no value: the open leaves every activity as read, and the
// first run and the next give exactly what they give without it, however the results held at the open stand
// and whatever changes before the first run.
TEST_P(PreparedRunTest, GivesWhatAnUnpreparedRunGives)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    RunSetup const& setup = GetParam();
    SchedulingOptions const options = optionsOf(setup);
    pt::ptime const dataDate = kDayRunStart + gr::days(setup.dataDateDays);
    auto const nothing = [](ActivityManager&) {};
    std::vector<AfterOpen> const cases = {
        {"results as run", nothing, nothing, true},
        {"results out of date",
         [](ActivityManager& m) { heldBy(m, "A40").setEarlyStart(kDayRunStart + gr::days(400)); }, nothing, false},
        {"a result not at midnight",
         [](ActivityManager& m) {
             Activity& a = heldBy(m, "A41");
             a.setLateStart(a.getLateStart() + pt::hours(12));
         },
         nothing, false},
        {"a duration edited after the open", nothing,
         [](ActivityManager& m) {
             edit(m, "A20", [](Activity& a) {
                 a.setOriginalDuration(BaseSpan(a.getOriginalDuration().count + 7, Days));
             });
         },
         true},
        {"a link added after the open", nothing,
         [](ActivityManager& m) {
             Relationship link(*m.getActivityPtr("A1"), *m.getActivityPtr("A149"));
             link.m_type = Relationship::FinishToStart;
             link.m_lag = BaseSpan(40, Days);
             ASSERT_EQ(m.createRelationship(link, false), 4);
         },
         true},
        {"a constraint, outside whole days",
         [](ActivityManager& m) {
             edit(m, "A30", [](Activity& a) {
                 a.setConstraint(Constraint{StartNoEarlier, kDayRunStart + gr::days(40)});
             });
         },
         nothing, false},
    };
    for (AfterOpen const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const saved = dayRunNetwork(setup, 5);
        run(*saved, dataDate, options);
        c.beforeOpen(*saved);
        auto const prepared = reopened(*saved);
        auto const plain = reopened(*saved);
        std::vector<std::string> const read = schedulenetwork::results(*prepared);
        EXPECT_EQ(prepared->prepareFirstRun(), c.prepared);
        EXPECT_EQ(schedulenetwork::results(*prepared), read);
        c.afterOpen(*prepared);
        c.afterOpen(*plain);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            Outcome const a = run(*prepared, dataDate, options);
            Outcome const b = run(*plain, dataDate, options);
            EXPECT_EQ(a.ok, b.ok);
            EXPECT_EQ(a.progress, b.progress);
            EXPECT_EQ(a.results, b.results);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, PreparedRunTest, ::testing::ValuesIn(kSetups),
                         [](::testing::TestParamInfo<RunSetup> const& info) {
                             return schedulenetwork::testName(info.param.what);
                         });

// Whatever the whole-day run cannot take (here a milestone, an actual start, a constraint, a hammock)
// goes to the general passes, whose results it leaves untouched.
TEST(WholeDayRunFallbackTest, ScheduleOutsideWholeDaysTakesTheGeneralPasses)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    RunSetup const setup{"fallback", SchedulingMethod::StatusOnCurrent, false, 0, DurationMode::Contiguous, 1,
                         0};
    std::vector<std::function<void(ActivityManager&)>> const changes = {
        [](ActivityManager& m) { edit(m, "A30", [](Activity& a) { a.setType(Activity::FinishMilestone); }); },
        [](ActivityManager& m) {
            edit(m, "A30", [](Activity& a) { a.setActualStart(kDayRunStart + gr::days(2)); });
        },
        [](ActivityManager& m) {
            edit(m, "A30", [](Activity& a) {
                a.setConstraint(Constraint{StartNoEarlier, kDayRunStart + gr::days(40)});
            });
        },
        [](ActivityManager& m) { edit(m, "A30", [](Activity& a) { a.setType(Activity::Hammock); }); },
    };
    SchedulingOptions options;
    options.method = setup.method;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        auto const fast = dayRunNetwork(setup, 4);
        auto const general = dayRunNetwork(setup, 4);
        changes[i](*fast);
        changes[i](*general);
        std::size_t const taken = wholeDayRunsTaken();
        Outcome const a = run(*fast, kDayRunStart, options);
        allowWholeDayRuns(false);
        Outcome const b = run(*general, kDayRunStart, options);
        allowWholeDayRuns(true);
        EXPECT_EQ(wholeDayRunsTaken(), taken);
        EXPECT_EQ(a.ok, b.ok);
        EXPECT_EQ(a.progress, b.progress);
        EXPECT_EQ(a.results, b.results);
    }
}

} // namespace
