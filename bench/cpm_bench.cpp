// A whole scheduling run on generated networks: N activities in layers, each outside the first layer linked
// to 1-3 activities of the three layers before it (75 % FS, the rest SS, FF and SF), a fifth of the links
// lagged, durations of 1-20 days, a fixed seed so that figures compare across runs. Reports the run's time
// and the time per relationship, on a seven-day calendar and on a five-day calendar with holidays.
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include <benchmark/benchmark.h>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "bench/holidaycalendar.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

struct Network {
    std::shared_ptr<ActivityManager> manager;
    std::size_t relationships = 0;
};

Network generate(int n, bool fiveDay)
{
    Network network;
    network.manager = std::make_shared<ActivityManager>(schedule::Days);
    ActivityManager& manager = *network.manager;
    manager.setProjectStart(pt::ptime(gr::date(2024, 1, 8)));
    auto calendar = fiveDay ? benchproject::fiveDayWithHolidays("5 Day")
                            : std::make_shared<schedule::Calendar>("7 Day");
    manager.addCalendar(calendar);
    manager.setDefaultCalendar(calendar);

    std::mt19937 random(20240108);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int const layers = std::max(2, static_cast<int>(2 * std::sqrt(double(n))));
    std::vector<std::vector<Activity*>> layer(layers);
    for (int i = 0; i < n; ++i) {
        Activity activity(wxString::Format("A%d", i), schedule::Days);
        activity.setOriginalDuration(schedule::BaseSpan(uniform(1, 20), schedule::Days));
        layer[static_cast<std::size_t>(i) * layers / n].push_back(manager.createActivity(activity));
    }
    int const predecessorCounts[] = {1, 2, 2, 3};
    Relationship::Type const otherTypes[] = {Relationship::StartToStart, Relationship::FinishToFinish,
                                             Relationship::StartToFinish};
    std::set<std::pair<Activity const*, Activity const*>> pairs;
    for (int l = 1; l < layers; ++l) {
        for (Activity* successor : layer[l]) {
            int const count = predecessorCounts[uniform(0, 3)];
            for (int k = 0; k < count; ++k) {
                auto const& from = layer[uniform(std::max(0, l - 3), l - 1)];
                if (from.empty())
                    continue;
                Activity* predecessor = from[uniform(0, int(from.size()) - 1)];
                Relationship link(predecessor, successor);
                if (uniform(0, 99) < 75)
                    link.m_type = Relationship::FinishToStart;
                else
                    link.m_type = otherTypes[uniform(0, 2)];
                if (uniform(0, 4) == 0)
                    link.m_lag = schedule::BaseSpan(uniform(1, 5), schedule::Days);
                if (!pairs.insert({predecessor, successor}).second)
                    continue;
                if (manager.createRelationship(link, false) == 4)
                    ++network.relationships;
            }
        }
    }
    return network;
}

void BM_ScheduleRun(benchmark::State& state, bool fiveDay)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    Network const network = generate(static_cast<int>(state.range(0)), fiveDay);
    SchedulingOptions options;
    options.method = SchedulingMethod::StatusOnMaster;
    pt::ptime const dataDate(gr::date(2024, 1, 8));
    // The first run fills the calendar caches, as the first run after opening a project does.
    network.manager->scheduleActivities(dataDate, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(network.manager->scheduleActivities(dataDate, options));
    state.counters["relationships"] = double(network.relationships);
    state.counters["per_relationship"] =
        benchmark::Counter(double(network.relationships) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(BM_ScheduleRun, SevenDay, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScheduleRun, FiveDayHolidays, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
