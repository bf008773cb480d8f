// What the export and import options dialogs cost on the generated 100,000-activity project
// (bench/generatedproject.h), each against its floor measured in the same run:
//
// - opening the export options dialog (MPX: its pages, the calendars and the task pages made and filled from
//   the project) against sorting the project's activities by ID;
// - opening the import options dialog on the project's Microsoft Project XML export (header, counts and the
//   list of its tasks) against reading that file into its record.
//
//     xvfb-run -a build/bench/exchangedialogs_bench
//
// The project's layouts and the dialogs take their fonts from the toolkit, so this program needs a display.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/export_mpxml.h"
#include "exchangeoptions/exchangeui.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/xml_import.h"

namespace {

namespace fs = std::filesystem;

benchproject::GeneratedProject* g_project = nullptr;
std::string g_xml;

ActivityManager& manager()
{
    return *g_project->project->getActiveLayout()->SP()->activityManager();
}

// The export's file dialog answers with the bench's file; messages go to stderr.
class BenchUi : public ExchangeUi {
public:
    void showError(wxString const& caption, wxString const& text) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
    }
    void showMessage(wxString const&, wxString const&) override {}
    bool askYesNo(wxString const&, wxString const&) override { return false; }
    bool chooseSaveFile(wxString const&, wxString const&, wxString& chosen) override
    {
        chosen = wxString::FromUTF8(g_xml);
        return true;
    }
    bool chooseOpenFile(wxString const&, wxString const&, wxString& chosen) override
    {
        chosen = wxString::FromUTF8(g_xml);
        return true;
    }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int) override
    {
        return std::make_unique<Quiet>();
    }

private:
    class Quiet : public ExchangeProgress {
    public:
        void update(int, wxString const&) override {}
    };
};

// The floor: the project's activities in order of their ID text.
void BM_FloorSortActivitiesById(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Activity const*> activities;
        activities.reserve(manager().getActivityCount());
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
            activities.push_back(*it);
        std::sort(activities.begin(), activities.end(),
                  [](Activity const* a, Activity const* b) { return a->getId() < b->getId(); });
        benchmark::DoNotOptimize(activities.data());
    }
}
BENCHMARK(BM_FloorSortActivitiesById)->Unit(benchmark::kMillisecond);

void BM_ExportDialogOpen(benchmark::State& state)
{
    for (auto _ : state) {
        ExportDlg dialog(g_project->project.get(), nullptr, EXPORT_MPX);
        benchmark::DoNotOptimize(&dialog);
    }
}
BENCHMARK(BM_ExportDialogOpen)->Unit(benchmark::kMillisecond);

void readXml(mpp::project_file& file)
{
    std::ifstream in(g_xml, std::ios::binary);
    mpp::importProjectXml(in, file);
}

void BM_FloorParseXml(benchmark::State& state)
{
    for (auto _ : state) {
        mpp::project_file file;
        readXml(file);
        state.counters["tasks"] = double(file.tasks.size());
    }
}
BENCHMARK(BM_FloorParseXml)->Unit(benchmark::kMillisecond);

void BM_ImportDialogOpen(benchmark::State& state)
{
    mpp::project_file file;
    readXml(file);
    for (auto _ : state) {
        ImportDlg dialog(nullptr);
        dialog.m_fileName = wxString::FromUTF8(g_xml);
        dialog.m_projectFile = &file;
        dialog.syncWithProjectFile();
        benchmark::DoNotOptimize(&dialog);
    }
}
BENCHMARK(BM_ImportDialogOpen)->Unit(benchmark::kMillisecond);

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
    fs::path const folder = fs::temp_directory_path() / "quorval-exchangedialogs-bench";
    fs::create_directories(folder);
    g_xml = (folder / "generated.xml").string();
    setExchangeUi(std::make_shared<BenchUi>());
    {
        // The file the import options dialog shows: the project's own export with every option on.
        auto options = std::make_shared<qvlexp::MsXmlExportOptions>();
        options->options = blankImExOptions(true);
        for (auto const& calendar : manager().getCalendars())
            options->calendars.insert(wxString::FromUTF8(calendar->name()));
        options->baseCalendar = options->calendars.empty() ? wxString() : *options->calendars.begin();
        qvlexp::MsXmlExportEngine engine(generated.project.get(), options);
        if (!engine.prepare() || !engine.run()) {
            std::fprintf(stderr, "the project's XML export failed\n");
            return 1;
        }
    }
    benchmark::AddCustomContext("activities", std::to_string(benchproject::kActivities));
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    std::printf("\nTargets (ratio to the floor of the same run):\n");
    printTarget(collect, "export options dialog / sort by ID", "BM_ExportDialogOpen", "BM_FloorSortActivitiesById",
                5.0);
    printTarget(collect, "import options dialog / parse the XML", "BM_ImportDialogOpen", "BM_FloorParseXml", 0.2);
    benchmark::Shutdown();
    setExchangeUi(nullptr);
    generated.project.reset();
    fs::remove_all(folder);
    return 0;
}
