// What the OK of two settings dialogs costs on the generated 100,000-activity project
// (bench/generatedproject.h), each against its floor measured in the same run:
//
// - the user-defined-field library: the change it submits, done and undone (a field with values removed and
//   brought back), against one copy of the storepoint's activities;
// - the calendars: the working copies taken, written back unchanged, and the forced scheduling run that
//   follows, against a plain scheduling run.
//
//     xvfb-run -a build/bench/projectsettings_bench
//
// The project's layouts take their fonts from the toolkit, so this program needs a display.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "commands/commandcontext.h"
#include "commands/udflibrarymanipcommand.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "projectsettings/calendarentries.h"

namespace {

benchproject::GeneratedProject* g_project = nullptr;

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

void BM_UserDefinedLibraryOk(benchmark::State& state)
{
    QuietContext context;
    // The field most activities carry a value of goes, and comes back on Undo.
    UserDefinedFieldLibrary edited = manager().getUserDefinedFieldsLibrary();
    edited.erase(edited.begin()->id());
    for (auto _ : state) {
        UdfLibraryManipCommand command(edited, &context);
        if (!command.Do() || !command.Undo())
            state.SkipWithError("the library change was refused");
    }
}
BENCHMARK(BM_UserDefinedLibraryOk)->Unit(benchmark::kMillisecond);

void runSchedule(ActivityManager& schedule)
{
    schedule.scheduleActivities(storepoint().dataDate(),
                                g_project->project->getActiveLayout()->schedulingOptions());
}

void BM_FloorSchedule(benchmark::State& state)
{
    for (auto _ : state)
        runSchedule(manager());
}
BENCHMARK(BM_FloorSchedule)->Unit(benchmark::kMillisecond);

void BM_CalendarsOk(benchmark::State& state)
{
    for (auto _ : state) {
        CalendarEntries entries(manager());
        entries.writeBack(manager());
        runSchedule(manager());
    }
}
BENCHMARK(BM_CalendarsOk)->Unit(benchmark::kMillisecond);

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

void printTarget(Collect const& collect, char const* what, char const* target, char const* floor,
                 double limit)
{
    auto const t = collect.times.find(target);
    auto const f = collect.times.find(floor);
    if (t == collect.times.end() || f == collect.times.end() || f->second <= 0) {
        std::printf("  %-48s not measured\n", what);
        return;
    }
    double const ratio = t->second / f->second;
    std::printf("  %-48s %8.1f ms / %8.1f ms = %.2f (target <= %.1f) %s\n", what, t->second, f->second, ratio,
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
    benchmark::AddCustomContext("activities", std::to_string(manager().activityCount()));
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    std::printf("\nTargets, each as a ratio to its floor in this run:\n");
    printTarget(collect, "user-defined-field library OK (Do + Undo)", "BM_UserDefinedLibraryOk",
                "BM_FloorCopyActivities", 1.5);
    printTarget(collect, "calendars OK with its forced reschedule", "BM_CalendarsOk", "BM_FloorSchedule",
                1.2);
    benchmark::Shutdown();
    generated.project.reset();
    return 0;
}
