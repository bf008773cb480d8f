// Find Activity on the generated 100,000-activity project (bench/generatedproject.h): a search by
// description with its matches listed in the dialog's result list, against a plain pass that sorts the
// activities by ID and lower-cases every description, measured in the same run. Importing the storepoints
// of that project's file into an open project, against opening the same file.
//
//     xvfb-run -a build/bench/manage_bench
//
// The project's layouts and the list take the toolkit's GUI, so this program needs a display.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "columns/identitycolumns.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "manage/findactivity.h"
#include "manage/importstorepoints.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// Borrowed from a local of main, since a benchmark function is handed nothing but its State. It
// has to be set before the benchmarks run.
benchproject::GeneratedProject* g_project = nullptr;

ActivityManager& manager() { return *g_project->project->getActiveLayout()->SP()->activityManager(); }

// The floor for BM_FindByDescriptionListed. Both vectors are built afresh in each iteration, so
// their allocations count towards the time as well as the sort and the lower-casing.
void BM_FloorSortAndLowerCase(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Activity const*> all;
        manager().getAllActivities(all);
        std::sort(all.begin(), all.end(), activity_id_less);
        std::vector<wxString> lowered;
        lowered.reserve(all.size());
        for (Activity const* activity : all)
            lowered.push_back(activity->getDescription().Lower());
        benchmark::DoNotOptimize(lowered.data());
    }
}
BENCHMARK(BM_FloorSortAndLowerCase)->Unit(benchmark::kMillisecond);

void BM_FindByDescriptionListed(benchmark::State& state)
{
    // Made once, outside the timed loop, and never shown. The frame owns the list, so the Destroy
    // at the end takes both.
    auto* const frame = new wxFrame(nullptr, wxID_ANY, "Find");
    auto* const list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->AppendColumn("ID");
    list->AppendColumn("Description");
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<Activity const*> const matches = find_activities(
            manager(), g_project->project->getActiveLayout()->getAppliedFilters(), FindBy::Description, "12",
            boost::posix_time::ptime());
        list_activities(*list, matches);
        found = matches.size();
    }
    // The match count of the last iteration, printed beside the time so that a search that found
    // nothing is noticed.
    state.counters["found"] = static_cast<double>(found);
    frame->Destroy();
}
BENCHMARK(BM_FindByDescriptionListed)->Unit(benchmark::kMillisecond);

// Path of the temporary file main saves the generated project to; the open and the import both
// read it, so their times compare.
wxString g_file;

void BM_FloorOpenFile(benchmark::State& state)
{
    for (auto _ : state) {
        auto opened = std::make_unique<ProjectManager>();
        if (!opened->serializer().deserialize(g_file, [](std::string const&) {}, {}))
            state.SkipWithError("the project file could not be read");
        benchmark::DoNotOptimize(opened->storepoints().data());
        // Letting the project go is no part of opening it.
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloorOpenFile)->Unit(benchmark::kMillisecond);

void BM_ImportStorepoints(benchmark::State& state)
{
    for (auto _ : state) {
        // The open project is made and both projects are let go outside the measured time.
        state.PauseTiming();
        auto open = std::make_unique<ProjectManager>();
        open->createBlankStorepoint("Open", true);
        auto other = std::make_unique<ProjectManager>();
        state.ResumeTiming();
        // The lookup table is taken from the open project inside the measured time, so its cost
        // counts as part of the import. The read has to come first, as it fills the storepoints
        // that the next call imports.
        if (!read_other_project(*other, g_file, open->generateIdtoUuidLookupTable(), [](std::string const&) {}))
            state.SkipWithError("the project file could not be read");
        import_storepoints(*open, other->storepoints());
        benchmark::DoNotOptimize(open->storepoints().data());
        state.PauseTiming();
        other.reset();
        open.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportStorepoints)->Unit(benchmark::kMillisecond);

// Prints runs as the console reporter does and keeps their times for the ratios main works out
// afterwards.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            // Aggregates such as a mean or median are left out, and so are failed runs, which
            // therefore leave no time behind. With repetitions the last one overwrites those
            // before it.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Wall-clock time per iteration by benchmark name, in the unit the benchmark was registered
    // with, here milliseconds throughout.
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_ERROR))
        return 1;
    // Comes after startBenchmarks, so wx sees arguments already rid of the benchmark flags, and
    // before the project, whose layouts need its fonts.
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    // Pinned before the project is generated and kept until main returns, so the benchmarks run on
    // the same clock.
    schedule::ScopedClock const clock(benchproject::kNow);
    benchproject::GeneratedProject generated = benchproject::generateProject();
    g_project = &generated;
    g_file = wxFileName::CreateTempFileName("manage_bench");
    if (g_file.empty() || !generated.project->serializer().serialize(g_file, true))
        return 1;
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    // The keys must match the registered function names. Indexing gives 0 for a benchmark that was
    // filtered out or failed, and the check on the floor then skips the line instead of dividing
    // by zero.
    double const target = collect.times["BM_FindByDescriptionListed"];
    double const floor = collect.times["BM_FloorSortAndLowerCase"];
    std::printf("\nTarget, as a ratio to its floor in this run:\n");
    // The verdict uses the unrounded ratio: 130 ms over 40 ms is 3.25 and missed, and 3.004 prints
    // as 3.00 but is missed too. A missed target leaves the exit code at 0.
    if (floor > 0)
        std::printf("  %-48s %8.1f ms / %8.1f ms = %.2f (target <= 3.0) %s\n", "Find Activity search, listed",
                    target, floor, target / floor, target / floor <= 3.0 ? "met" : "MISSED");
    // Worked out the same way with a tighter limit: an import of 600 ms against an open of 480 ms
    // gives 1.25, which misses 1.2.
    double const imported = collect.times["BM_ImportStorepoints"];
    double const opened = collect.times["BM_FloorOpenFile"];
    if (opened > 0)
        std::printf("  %-48s %8.1f ms / %8.1f ms = %.2f (target <= 1.2) %s\n", "Import storepoints from the file",
                    imported, opened, imported / opened, imported / opened <= 1.2 ? "met" : "MISSED");
    wxRemoveFile(g_file);
    benchmark::Shutdown();
    // Lets the project go while wx is still up, as its layouts use the toolkit's fonts. From here
    // on manager() must not be called.
    generated.project.reset();
    return 0;
}
