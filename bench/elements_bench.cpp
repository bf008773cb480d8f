// Writing and reading the activity and relationship elements of a storepoint of generated size, to keep
// the project file's readers and writers linear before the whole serializer sits on them.
#include <memory>
#include <random>

#include <benchmark/benchmark.h>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <tinyxml2.h>

#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "projectfile/activityelement.h"
#include "projectfile/projectcontainer.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/relationshipelement.h"

namespace {

namespace pt = boost::posix_time;

// Times turning a generated activity network into XML text and back, with parsing, compressing and
// inflating also timed on their own. generate() builds the network and write() makes the text;
// apart from the write benchmark, which times write() itself, the benchmarks prepare that text
// before their loops. The random generator has a fixed seed, so a given size yields the same
// network on each run and timings can be compared.
std::shared_ptr<ActivityManager> generate(int n)
{
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    std::mt19937 random(7);
    std::vector<Activity*> activities;
    for (int i = 0; i < n; ++i) {
        Activity activity(wxString::Format("A%d", i), schedule::Days);
        // The remainder is 0 to 19, so durations run from 1 to 20 days and are never zero: a draw
        // of 47 leaves 7 and gives 8 days.
        activity.setOriginalDuration(schedule::BaseSpan(1 + int(random() % 20), schedule::Days));
        activity.setDescription(wxString::Format("Activity number %d", i));
        activity.setCurrentStart(pt::ptime(boost::gregorian::date(2024, 1, 8)));
        activity.setCurrentFinish(pt::ptime(boost::gregorian::date(2024, 2, 8)));
        // The links below need the manager's own activity, not the local one, which is gone at the
        // end of this pass.
        activities.push_back(manager->createActivity(activity));
    }
    // Starts at 1 because activity 0 has no earlier one to link to, and a remainder by zero is
    // undefined.
    for (int i = 1; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            // The other end is drawn from the earlier activities, 0 to 4 for activity 5, so the
            // links cannot form a loop. Both draws may hit the same activity. For n = 10,000 this
            // makes 19,998 calls.
            Relationship link(activities[random() % i], activities[i], Relationship::FinishToStart);
            manager->createRelationship(link, false);
        }
    }
    return manager;
}

// Puts activities and relationships under one root element, which is what the loaders are later
// given. The printer's buffer is copied into the returned string before the printer is destroyed.
std::string write(ActivityManager const& manager)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* storepoint = document.NewElement("storepoint");
    document.InsertEndChild(storepoint);
    constructActivities(storepoint, manager);
    constructRelationships(storepoint, manager);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

void BM_WriteElements(benchmark::State& state)
{
    schedule::ScopedClock clock(pt::ptime(boost::gregorian::date(2024, 1, 8)));
    auto const manager = generate(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = write(*manager).size();
    state.counters["bytes"] = double(bytes);
}

void BM_ReadElements(benchmark::State& state)
{
    schedule::ScopedClock clock(pt::ptime(boost::gregorian::date(2024, 1, 8)));
    std::string const text = write(*generate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        document.Parse(text.c_str(), text.size());
        // Each iteration loads into an empty manager, so it does not meet activities from the one
        // before. Freeing the manager and the document at the end of the body is part of the
        // measured time.
        auto manager = std::make_shared<ActivityManager>(schedule::Days);
        LegacyCostAccountIds accounts;
        ActivityIdToUuid idToUuid;
        // Activities go in first, because the relationships refer to them.
        loadActivities(document.RootElement(), QuorvalVersion::current(), *manager, accounts, idToUuid);
        loadRelationships(document.RootElement(), QuorvalVersion::current(), *manager);
        benchmark::DoNotOptimize(manager->getActivityCount());
    }
}

// Does the same parse as BM_ReadElements, so the gap between the two is roughly the cost of
// building the model from the elements.
void BM_ParseOnly(benchmark::State& state)
{
    std::string const text = write(*generate(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.RootElement());
    }
}

// The container around the same text: compressing it for a save, inflating it for an open.
void BM_CompressElements(benchmark::State& state)
{
    std::string const text = write(*generate(static_cast<int>(state.range(0))));
    std::string bytes;
    for (auto _ : state)
        projectfile::encodeProjectFile(text.data(), text.size(), true, bytes);
    state.counters["bytes"] = double(bytes.size());
}

void BM_InflateElements(benchmark::State& state)
{
    std::string const text = write(*generate(static_cast<int>(state.range(0))));
    std::string bytes;
    projectfile::encodeProjectFile(text.data(), text.size(), true, bytes);
    std::size_t length = 0;
    // Sets length to the size of the header. The inflate below starts past it, since the
    // compressed data does not begin at the first byte.
    projectfile::headerCandidate(bytes, length);
    std::string xml;
    for (auto _ : state)
        projectfile::inflateProjectXml(bytes.data() + length, bytes.size() - length, xml);
    benchmark::DoNotOptimize(xml.size());
}

} // namespace

// The sizes are ten times apart: linear code takes about ten times as long on the larger one,
// quadratic code about a hundred times.
BENCHMARK(BM_WriteElements)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadElements)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressElements)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateElements)->Arg(100000)->Unit(benchmark::kMillisecond);
