// The resource graph's series and the cost-account editor's model work on the generated 100,000-activity
// project (bench/generatedproject.h), each against its floor measured in the same run:
//
// - the four series (days, weeks, months, years) of the resource with the most assignments, against a plain
//   pass over its assignments that reads each activity's current start, finish and calendar and adds the
//   allocation to one bin;
// - what the cost-account editor does from open to OK (a copy of every activity, a copy of the account tree,
//   the change submitted for one moved activity, done and undone), against one copy of all activities.
//
//     xvfb-run -a build/bench/resources_bench
//
// The project's layouts take their fonts from the toolkit, so this program needs a display.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "commands/commandcontext.h"
#include "commands/costaccountmanipcommand.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/resourceutilizationdata.h"

namespace {

benchproject::GeneratedProject* g_project = nullptr;
std::shared_ptr<Resource> g_busiest;

Storepoint& storepoint()
{
    return *g_project->project->getActiveLayout()->SP();
}

ActivityManager& manager()
{
    return *storepoint().activityManager();
}

// What a command asks of the view, answered by nobody: the bench times the model's work alone.
class QuietContext : public CommandContext {
public:
    ProjectManager* projectManager() override { return g_project->project.get(); }
    void modify(bool) override {}
    void updateAllViews(unsigned, wxString const&) override {}
    void updateAllViewsDefault() override {}
    std::vector<Activity const*> selectedActivities() const override { return {}; }
    void clearSelection() override {}
    void selectActivity(Activity const*) override {}
    Activity const* focusedActivity() const override { return nullptr; }
    void setFocusedActivity(Activity const*) override {}
    std::shared_ptr<Column> focusedColumn() const override { return nullptr; }
    void syncActivityEditorCodes(bool) override {}
    void refitPanes() override {}
    void syncUserDefinedFields() override {}
    bool getShowDataDate() const override { return true; }
    void setShowDataDate(bool) override {}
    void switchToUpdateGUI() override {}
    void switchToDesignGUI() override {}
    bool isDockPaneShown(wxString const&) const override { return false; }
    void toggleDockPane(wxString const&) override {}
    int selectedLooseText() const override { return -1; }
    void setSelectedLooseText(int) override {}
    int setSelectedLooseImage(int) override { return -1; }
    void deselectLooseImage() override {}
    void showProgress(wxString const&, int) override {}
    void setProgressLabel(wxString const&) override {}
    void setProgressValue(int) override {}
    void hideProgress() override {}
    void showMessage(wxString const&, wxString const&, MessageParent) override {}
};

void BM_FloorAssignmentPass(benchmark::State& state)
{
    ResourceLibrary::Assignments const assignments = manager().resourceLibrary().assignments(g_busiest);
    for (auto _ : state) {
        std::vector<double> bins(1);
        for (ResourceAssignment const& assignment : assignments) {
            Activity const* const activity = assignment.activity();
            auto const start = activity->getCurrentStart();
            auto const finish = activity->getCurrentFinish();
            auto const calendar = manager().assignedCalendar(activity);
            benchmark::DoNotOptimize(calendar);
            if (!start.is_not_a_date_time() && !finish.is_not_a_date_time())
                bins[0] += assignment.allocation();
        }
        benchmark::DoNotOptimize(bins.data());
    }
    state.counters["assignments"] = double(assignments.size());
}
BENCHMARK(BM_FloorAssignmentPass)->Unit(benchmark::kMillisecond);

void BM_FourSeriesOfBusiestResource(benchmark::State& state)
{
    ResourceLibrary::Assignments const assignments = manager().resourceLibrary().assignments(g_busiest);
    for (auto _ : state) {
        for (schedule::BaseUnit const unit : {schedule::Days, schedule::Weeks, schedule::Months, schedule::Years}) {
            ResourceUtilizationData series(unit, &manager());
            for (ResourceAssignment const& assignment : assignments)
                series.insert(assignment);
            benchmark::DoNotOptimize(series.size());
        }
    }
}
BENCHMARK(BM_FourSeriesOfBusiestResource)->Unit(benchmark::kMillisecond);

void BM_FloorCopyActivities(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Activity> copies;
        copies.reserve(manager().activityCount());
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
            copies.push_back(**it);
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_FloorCopyActivities)->Unit(benchmark::kMillisecond);

void BM_CostAccountEditorOpenOk(benchmark::State& state)
{
    QuietContext context;
    std::shared_ptr<ActivityManager> const live = storepoint().activityManager();
    for (auto _ : state) {
        // Open: the working activities and the working tree.
        std::vector<Activity*> working;
        live->getClonedActivities(working);
        std::shared_ptr<CostAccount> const root = live->getRootCostAccount()->clone(live);
        // One activity moves to the root; OK writes back the activities whose account changed.
        working.front()->assignCostAccount(root);
        std::vector<Activity> changed;
        for (Activity const* activity : working) {
            auto const found = live->getActivityPtr(activity->getId());
            if (found && (*found)->getCostAccount() != activity->getCostAccount())
                changed.push_back(*activity);
        }
        CostAccountManipCommand command(&context, root, std::move(changed));
        if (!command.Do() || !command.Undo())
            state.SkipWithError("the cost-account change was refused");
        for (Activity* activity : working)
            delete activity;
    }
}
BENCHMARK(BM_CostAccountEditorOpenOk)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's wall time per iteration for the summary.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printTarget(Collect const& collect, char const* what, char const* target, char const* floor, double limit)
{
    auto const t = collect.times.find(target);
    auto const f = collect.times.find(floor);
    if (t == collect.times.end() || f == collect.times.end() || f->second <= 0) {
        std::printf("  %-48s not measured\n", what);
        return;
    }
    double const ratio = t->second / f->second;
    std::printf("  %-48s %8.2f ms / %8.2f ms = %.2f (target <= %.1f) %s\n", what, t->second, f->second, ratio,
                limit, ratio <= limit ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_ERROR))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    schedule::ScopedClock const clock(benchproject::kNow);
    benchproject::GeneratedProject generated = benchproject::generateProject();
    g_project = &generated;
    std::size_t most = 0;
    for (auto const& resource : manager().resourceLibrary().resources()) {
        std::size_t const count = manager().resourceLibrary().assignments(resource).size();
        if (count > most) {
            most = count;
            g_busiest = resource;
        }
    }
    if (!g_busiest || !manager().getRootCostAccount()) {
        std::fprintf(stderr, "The generated project has no resources or no cost accounts\n");
        return 1;
    }
    benchmark::AddCustomContext("activities", std::to_string(manager().activityCount()));
    benchmark::AddCustomContext("busiest resource", g_busiest->getName().utf8_string());
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    std::printf("\nTargets, each as a ratio to its floor in this run:\n");
    printTarget(collect, "four series of the busiest resource", "BM_FourSeriesOfBusiestResource",
                "BM_FloorAssignmentPass", 40);
    printTarget(collect, "cost-account editor open and OK", "BM_CostAccountEditorOpenOk", "BM_FloorCopyActivities",
                2);
    benchmark::Shutdown();
    g_busiest.reset();
    generated.project.reset();
    return 0;
}
