// Calendar conversions as the scheduler uses them: a five-day calendar with yearly and monthly holidays,
// queried across ten years; and working hours over 150,000 days of such a calendar with a lunch hour, a rule
// shorter than a day (target: 50 ms). "Cold" rebuilds the calendar every iteration so each query fills the
// caches; "warm" asks a calendar whose caches already hold the range.
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using namespace schedule;

std::shared_ptr<Calendar> makeCalendar()
{
    auto calendar = std::make_shared<Calendar>("Standard");
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<InternalWeekly>(gr::Sunday));
    for (auto const& holiday : {gr::date(2000, 1, 1), gr::date(2000, 7, 4), gr::date(2000, 12, 25),
                                gr::date(2000, 12, 26), gr::date(2000, 11, 11)})
        calendar->addNonWork(std::make_shared<Yearly>(holiday, pos_infin_date, 1, 0, false, 0));
    // Thanksgiving, Memorial-day style floating holidays and a monthly maintenance day.
    calendar->addNonWork(std::make_shared<Yearly>(gr::date(2000, 11, 23), pos_infin_date, 1, 0, false, 4));
    calendar->addNonWork(std::make_shared<Yearly>(gr::date(2000, 5, 29), pos_infin_date, 1, 0, false, 5));
    calendar->addNonWork(std::make_shared<Monthly>(gr::date(2000, 1, 7), pos_infin_date, 1, 0, false, 1));
    for (int d = 0; d < 10; ++d)
        calendar->addNonWork(
            std::make_shared<Daily>(gr::date(2021, 8, 2) + gr::days(d), pos_infin_date, 1, 1));
    return calendar;
}

// Query times spread over ten years, at midnights for days and at working hours for hours.
std::vector<pt::ptime> queryTimes(BaseUnit unit)
{
    std::vector<pt::ptime> times;
    pt::ptime const start(gr::date(2018, 1, 1));
    for (int i = 0; i < 4096; ++i) {
        pt::ptime t = start + pt::hours(24 * ((i * 7919) % 3650));
        if (unit == Hours)
            t += pt::hours(i % 24);
        times.push_back(t);
    }
    return times;
}

enum Query { NextStart, SpanToFinish, WithinPeriod };

void runQueries(Calendar const& calendar, std::vector<pt::ptime> const& times, BaseUnit unit, Query query)
{
    int const span = unit == Days ? 15 : 120;
    for (std::size_t i = 0; i < times.size(); ++i) {
        switch (query) {
        case NextStart:
            benchmark::DoNotOptimize(calendar.dateToNextWorkableStartDate(times[i], unit));
            break;
        case SpanToFinish:
            benchmark::DoNotOptimize(calendar.virtualSpanToFinishDate(times[i], BaseSpan(span, unit)));
            break;
        case WithinPeriod:
            benchmark::DoNotOptimize(
                calendar.virtualWithinPeriod(RealBasePeriod(times[i], times[i] + pt::hours(24 * 21), unit)));
            break;
        }
    }
}

void BM_Calendar(benchmark::State& state, BaseUnit unit, Query query, bool warm)
{
    ScopedClock clock(pt::ptime(gr::date(2023, 6, 1), pt::hours(9)));
    auto const times = queryTimes(unit);
    std::shared_ptr<Calendar> calendar = makeCalendar();
    if (warm)
        runQueries(*calendar, times, unit, query);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            calendar = makeCalendar();
            state.ResumeTiming();
        }
        runQueries(*calendar, times, unit, query);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(times.size()));
}

// Non-work from noon to one o'clock of every day: a rule in hours, shorter than a day.
class LunchHour : public NonWork {
public:
    LunchHour() : NonWork(Hours, pt::ptime(pt::neg_infin), pt::ptime(pt::pos_infin), 1, 0) {}
    std::shared_ptr<NonWork> clone() const override { return std::make_shared<LunchHour>(); }
    bool intersects(pt::time_period const& period) const override
    {
        pt::ptime const first = period.begin();
        pt::ptime const last = period.last();
        if (first.is_special() || last.is_special() || last < first)
            return false;
        // In microseconds from an epoch midnight: the first lunch hour that ends after the period begins
        // meets it when it starts by its end.
        static pt::ptime const epoch(gr::date(1400, 1, 1));
        std::int64_t const day = 86400000000LL, hour = 3600000000LL;
        std::int64_t const begin = (first - epoch).ticks();
        std::int64_t midnight = begin / day * day;
        if (begin >= midnight + 13 * hour)
            midnight += day;
        return midnight + 12 * hour <= (last - epoch).ticks();
    }
};

constexpr int kShortRuleDays = 150000;

// The working hours over 150,000 days from a calendar's origin, on a five-day calendar with holidays and a
// lunch hour, asked of a fresh calendar each time: the first question fills what the calendar counts.
void BM_ShortRuleWorkingHours(benchmark::State& state)
{
    ScopedClock clock(pt::ptime(gr::date(2023, 6, 1), pt::hours(9)));
    pt::ptime const origin(gr::date(2000, 1, 3));
    std::shared_ptr<Calendar> calendar;
    BaseSpan hours;
    for (auto _ : state) {
        state.PauseTiming();
        calendar = makeCalendar();
        calendar->addNonWork(std::make_shared<LunchHour>());
        state.ResumeTiming();
        hours = calendar->workingUnitsBetween(origin, origin + gr::days(kShortRuleDays), Hours);
        benchmark::DoNotOptimize(hours);
    }
    state.counters["working_hours"] = double(hours.count);
    state.counters["target_ms"] = 50;
}

// The same calendar counted the other way: the date that many working hours after the origin.
void BM_ShortRuleSpanToFinish(benchmark::State& state)
{
    ScopedClock clock(pt::ptime(gr::date(2023, 6, 1), pt::hours(9)));
    pt::ptime const origin(gr::date(2000, 1, 3));
    auto const counted = makeCalendar();
    counted->addNonWork(std::make_shared<LunchHour>());
    BaseSpan const hours = counted->workingUnitsBetween(origin, origin + gr::days(kShortRuleDays), Hours);
    pt::ptime finish;
    for (auto _ : state) {
        state.PauseTiming();
        auto const calendar = makeCalendar();
        calendar->addNonWork(std::make_shared<LunchHour>());
        state.ResumeTiming();
        finish = calendar->virtualSpanToFinishDate(origin, hours);
        benchmark::DoNotOptimize(finish);
    }
    if (finish > origin + gr::days(kShortRuleDays))
        state.SkipWithError("the span ends past the days it was counted over");
}

} // namespace

BENCHMARK(BM_ShortRuleWorkingHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortRuleSpanToFinish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Calendar, NextStartDaysCold, Days, NextStart, false);
BENCHMARK_CAPTURE(BM_Calendar, NextStartDaysWarm, Days, NextStart, true);
BENCHMARK_CAPTURE(BM_Calendar, SpanToFinishDaysCold, Days, SpanToFinish, false);
BENCHMARK_CAPTURE(BM_Calendar, SpanToFinishDaysWarm, Days, SpanToFinish, true);
BENCHMARK_CAPTURE(BM_Calendar, WithinPeriodDaysCold, Days, WithinPeriod, false);
BENCHMARK_CAPTURE(BM_Calendar, WithinPeriodDaysWarm, Days, WithinPeriod, true);
BENCHMARK_CAPTURE(BM_Calendar, NextStartHoursCold, Hours, NextStart, false);
BENCHMARK_CAPTURE(BM_Calendar, NextStartHoursWarm, Hours, NextStart, true);
BENCHMARK_CAPTURE(BM_Calendar, SpanToFinishHoursCold, Hours, SpanToFinish, false);
BENCHMARK_CAPTURE(BM_Calendar, SpanToFinishHoursWarm, Hours, SpanToFinish, true);
BENCHMARK_CAPTURE(BM_Calendar, WithinPeriodHoursCold, Hours, WithinPeriod, false);
BENCHMARK_CAPTURE(BM_Calendar, WithinPeriodHoursWarm, Hours, WithinPeriod, true);
