// A whole scheduling run on generated networks: N activities in layers, each outside the first layer linked
// to 1-3 activities of the three layers before it (75 % FS, the rest SS, FF and SF), a fifth of the links
// lagged, durations of 1-20 days, a fixed seed so that figures compare across runs. Reports the run's time
// and the time per relationship, on a seven-day calendar and on a five-day calendar with ten holidays a year.
//
// Beside the engine's run, the floor it is measured against: a bare topological forward and backward pass
// over the same network in flat arrays (durations and lags in whole days, no calendar), which dates every
// activity early and late and finds its floats as the engine does. The first run after an open (a model read
// afresh with the results of the run before the save, the records the open builds, calendars that have
// answered nothing yet) is timed apart from a warm one, with the open's share beside it. The summary prints
// each target as a ratio.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

// The network in flat arrays, as the bare pass reads it: durations and lags in whole days, the successors
// of each activity as one range of a common list.
struct FlatNetwork {
    std::vector<std::int32_t> duration;
    std::vector<std::int32_t> firstEdge;
    std::vector<std::int32_t> to;
    std::vector<std::int32_t> type;
    std::vector<std::int32_t> lag;
};

struct Network {
    std::shared_ptr<ActivityManager> manager;
    std::shared_ptr<schedule::Calendar> calendar;
    std::size_t relationships = 0;
    FlatNetwork flat;
};

pt::ptime const kStart(gr::date(2024, 1, 8));

FlatNetwork flatten(ActivityManager const& manager)
{
    FlatNetwork flat;
    // Each activity's place, found by its address in a sorted list.
    std::vector<std::pair<Activity const*, std::int32_t>> index;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        index.emplace_back(*it, static_cast<std::int32_t>(flat.duration.size()));
        flat.duration.push_back((*it)->getOriginalDuration().count);
    }
    std::sort(index.begin(), index.end());
    auto const placeOf = [&index](Activity const* activity) {
        return std::lower_bound(index.begin(), index.end(), std::make_pair(activity, std::int32_t(0)))
            ->second;
    };
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        flat.firstEdge.push_back(static_cast<std::int32_t>(flat.to.size()));
        for (Relationship const& link : (*it)->getSuccessors()) {
            flat.to.push_back(placeOf(link.getSuccessor()));
            flat.type.push_back(link.getType());
            flat.lag.push_back(link.getLag().count);
        }
    }
    flat.firstEdge.push_back(static_cast<std::int32_t>(flat.to.size()));
    return flat;
}

Network generate(int n, bool fiveDay)
{
    Network network;
    network.manager = std::make_shared<ActivityManager>(schedule::Days);
    ActivityManager& manager = *network.manager;
    manager.setProjectStart(kStart);
    network.calendar = fiveDay ? benchproject::fiveDayWithTenHolidays("5 Day")
                               : std::make_shared<schedule::Calendar>("7 Day");
    manager.addCalendar(network.calendar);
    manager.setDefaultCalendar(network.calendar);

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
    for (int l = 1; l < layers; ++l) {
        for (Activity* successor : layer[l]) {
            int const count = predecessorCounts[uniform(0, 3)];
            // The predecessors this successor has so far: a second link between the same two is left out.
            Activity const* linked[3] = {};
            int linkedCount = 0;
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
                if (std::find(linked, linked + linkedCount, predecessor) != linked + linkedCount)
                    continue;
                linked[linkedCount++] = predecessor;
                if (manager.createRelationship(link, false) == 4)
                    ++network.relationships;
            }
        }
    }
    network.flat = flatten(manager);
    return network;
}

// What the bare pass leaves: every activity's early and late dates in days from the start, its total and
// free float, and how many activities it reached (fewer than all behind a loop).
struct BareResult {
    std::vector<std::int32_t> earlyStart, earlyFinish, lateStart, lateFinish, totalFloat, freeFloat;
    std::size_t reached = 0;
};

// The floor: the topological order by counting each activity's incoming links, the forward pass in that
// order, the backward pass against it. Each link moves its successor's early start (forward) or its
// predecessor's late finish (backward) by its type and lag, as the engine's passes do without a calendar.
void barePass(FlatNetwork const& net, BareResult& out)
{
    std::size_t const n = net.duration.size();
    std::vector<std::int32_t> waiting(n, 0);
    for (std::int32_t const t : net.to)
        ++waiting[static_cast<std::size_t>(t)];
    std::vector<std::int32_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (waiting[i] == 0)
            order.push_back(static_cast<std::int32_t>(i));
    }
    out.earlyStart.assign(n, 0);
    out.earlyFinish.resize(n);
    std::int32_t projectFinish = 0;
    for (std::size_t head = 0; head < order.size(); ++head) {
        auto const i = static_cast<std::size_t>(order[head]);
        std::int32_t const finish = out.earlyStart[i] + net.duration[i];
        out.earlyFinish[i] = finish;
        projectFinish = std::max(projectFinish, finish);
        for (std::int32_t e = net.firstEdge[i]; e < net.firstEdge[i + 1]; ++e) {
            auto const s = static_cast<std::size_t>(net.to[static_cast<std::size_t>(e)]);
            std::int32_t const lag = net.lag[static_cast<std::size_t>(e)];
            std::int32_t candidate = 0;
            switch (net.type[static_cast<std::size_t>(e)]) {
            case Relationship::StartToStart:
                candidate = out.earlyStart[i] + lag;
                break;
            case Relationship::FinishToStart:
                candidate = finish + lag;
                break;
            case Relationship::StartToFinish:
                candidate = out.earlyStart[i] + lag - net.duration[s];
                break;
            default:
                candidate = finish + lag - net.duration[s];
                break;
            }
            out.earlyStart[s] = std::max(out.earlyStart[s], candidate);
            if (--waiting[s] == 0)
                order.push_back(static_cast<std::int32_t>(s));
        }
    }
    out.reached = order.size();
    out.lateStart.resize(n);
    out.lateFinish.assign(n, projectFinish);
    out.totalFloat.resize(n);
    out.freeFloat.resize(n);
    for (std::size_t step = order.size(); step-- > 0;) {
        auto const i = static_cast<std::size_t>(order[step]);
        std::int32_t lateFinish = projectFinish;
        std::int32_t free = projectFinish - out.earlyFinish[i];
        for (std::int32_t e = net.firstEdge[i]; e < net.firstEdge[i + 1]; ++e) {
            auto const s = static_cast<std::size_t>(net.to[static_cast<std::size_t>(e)]);
            std::int32_t const lag = net.lag[static_cast<std::size_t>(e)];
            std::int32_t late = 0;
            std::int32_t gap = 0;
            switch (net.type[static_cast<std::size_t>(e)]) {
            case Relationship::StartToStart:
                late = out.lateStart[s] - lag + net.duration[i];
                gap = out.earlyStart[s] - lag - out.earlyStart[i];
                break;
            case Relationship::FinishToStart:
                late = out.lateStart[s] - lag;
                gap = out.earlyStart[s] - lag - out.earlyFinish[i];
                break;
            case Relationship::StartToFinish:
                late = out.lateFinish[s] - lag + net.duration[i];
                gap = out.earlyFinish[s] - lag - out.earlyStart[i];
                break;
            default:
                late = out.lateFinish[s] - lag;
                gap = out.earlyFinish[s] - lag - out.earlyFinish[i];
                break;
            }
            lateFinish = std::min(lateFinish, late);
            free = std::min(free, gap);
        }
        out.lateFinish[i] = lateFinish;
        out.lateStart[i] = lateFinish - net.duration[i];
        out.totalFloat[i] = out.lateStart[i] - out.earlyStart[i];
        out.freeFloat[i] = free;
    }
}

SchedulingOptions runOptions()
{
    SchedulingOptions options;
    options.method = SchedulingMethod::StatusOnMaster;
    return options;
}

void BM_ScheduleRun(benchmark::State& state, bool fiveDay)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    Network const network = generate(static_cast<int>(state.range(0)), fiveDay);
    SchedulingOptions const options = runOptions();
    // The first run fills the calendar caches, as the first run after opening a project does.
    network.manager->scheduleActivities(kStart, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(network.manager->scheduleActivities(kStart, options));
    state.counters["relationships"] = double(network.relationships);
    state.counters["per_relationship"] =
        benchmark::Counter(double(network.relationships) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The network as an open leaves it: a model read afresh, its activities holding the results of the run before
// the save but neither the late path dates nor the visit counts, which the file does not keep; the records
// the open builds for the first run; and calendars that have answered nothing yet. The source stays until the
// run is timed, so that its release does not fall inside the run. The open's share (building the records) is
// a counter beside.
struct Opened {
    Network source;
    std::shared_ptr<ActivityManager> manager;
    double prepareMs = 0;
};

Opened openAfterSave(int n, bool fiveDay, SchedulingOptions const& options)
{
    Opened opened;
    opened.source = generate(n, fiveDay);
    opened.source.manager->scheduleActivities(kStart, options);
    opened.manager = std::make_shared<ActivityManager>(schedule::Days);
    *opened.manager = *opened.source.manager;
    for (auto it = opened.manager->activitiesBegin(); it != opened.manager->activitiesEnd(); ++it) {
        (*it)->forwardVisits() = 0;
        (*it)->backwardVisits() = 0;
        (*it)->setLatePathStart(pt::ptime());
        (*it)->setLatePathFinish(pt::ptime());
    }
    auto const begin = std::chrono::steady_clock::now();
    opened.manager->prepareFirstRun();
    opened.prepareMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    for (auto const& calendar : opened.manager->getCalendars())
        calendar->clearCaches();
    return opened;
}

void BM_FirstRun(benchmark::State& state, bool fiveDay)
{
    schedule::ScopedClock clock(pt::ptime(gr::date(2024, 1, 8), pt::hours(9)));
    SchedulingOptions const options = runOptions();
    double prepare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Opened opened = openAfterSave(static_cast<int>(state.range(0)), fiveDay, options);
        prepare += opened.prepareMs;
        state.ResumeTiming();
        benchmark::DoNotOptimize(opened.manager->scheduleActivities(kStart, options));
        state.PauseTiming();
        opened = Opened();
        state.ResumeTiming();
    }
    state.counters["open_prepare_ms"] = prepare / double(state.iterations());
}

void BM_BarePass(benchmark::State& state, bool fiveDay)
{
    Network const network = generate(static_cast<int>(state.range(0)), fiveDay);
    BareResult result;
    for (auto _ : state) {
        barePass(network.flat, result);
        benchmark::DoNotOptimize(result.totalFloat.data());
    }
    if (result.reached != network.flat.duration.size())
        state.SkipWithError("the bare pass met a loop");
    state.counters["relationships"] = double(network.relationships);
}

// Keeps each run's time per iteration, for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (Run const& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            m_cpu[run.benchmark_name()] = run.cpu_accumulated_time * 1e3 / double(run.iterations);
            m_wall[run.benchmark_name()] = run.real_accumulated_time * 1e3 / double(run.iterations);
        }
    }
    // The ratio on the CPU clock decides: under load the wall clock counts other programs' time too.
    void printTarget(char const* what, std::string const& run, std::string const& floor, double limit) const
    {
        auto const cpu = m_cpu.find(run), cpuFloor = m_cpu.find(floor);
        auto const wall = m_wall.find(run), wallFloor = m_wall.find(floor);
        if (cpu == m_cpu.end() || cpuFloor == m_cpu.end() || !(cpuFloor->second > 0) ||
            !(wallFloor->second > 0))
            return;
        double const ratio = cpu->second / cpuFloor->second;
        std::printf("  %-42s %8.2f ms / %8.2f ms  cpu %6.2f  wall %6.2f  <= %.1f  %s\n", what, cpu->second,
                    cpuFloor->second, ratio, wall->second / wallFloor->second, limit,
                    ratio <= limit ? "met" : "NOT met");
    }

private:
    std::map<std::string, double> m_cpu, m_wall;
};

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
BENCHMARK_CAPTURE(BM_BarePass, SevenDay, false)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BarePass, FiveDayHolidays, true)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstRun, SevenDay, false)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstRun, FiveDayHolidays, true)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nTargets for 100,000 activities (CPU time per run, wall-clock ratio beside it):\n");
    reporter.printTarget("warm run / bare pass, 7-day", "BM_ScheduleRun/SevenDay/100000",
                         "BM_BarePass/SevenDay/100000", 2.0);
    reporter.printTarget("warm run / bare pass, 5-day, 10 holidays", "BM_ScheduleRun/FiveDayHolidays/100000",
                         "BM_BarePass/FiveDayHolidays/100000", 3.0);
    reporter.printTarget("first run / warm run, 7-day", "BM_FirstRun/SevenDay/100000/iterations:5",
                         "BM_ScheduleRun/SevenDay/100000", 1.5);
    reporter.printTarget("first run / warm run, 5-day, 10 holidays",
                         "BM_FirstRun/FiveDayHolidays/100000/iterations:5",
                         "BM_ScheduleRun/FiveDayHolidays/100000", 1.5);
    benchmark::Shutdown();
    return 0;
}
