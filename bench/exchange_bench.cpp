// Export and import of the generated 100,000-activity project through Microsoft Project XML and CSV: the
// time to write each file from the model and to read it back into a new project.
//
// The project's layouts take their fonts from the toolkit, so this program initialises wx's GUI and needs a
// display. Where there is none:
//     xvfb-run -a build/bench/exchange_bench
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include "bench/generatedproject.h"
#include "bench/chosenfileui.h"
#include "bench/guitoolkit.h"
#include "exchange/export_csv.h"
#include "exchange/export_mpxml.h"
#include "exchange/import_csv.h"
#include "exchange/import_mpxml.h"
#include "exchangeoptions/exchangeui.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

namespace fs = std::filesystem;

// Times exporting one generated project to Microsoft Project XML and CSV, and importing those
// files into new projects. main puts the project and a scratch folder in globals and installs a
// file chooser and import dialogs that answer by themselves, so the engines run without a user.
// Exports and imports meet only through generated.xml and generated.csv in that folder, which
// makes the order of registration matter. File sizes and the numbers of imported items are
// reported as counters beside the times.
benchproject::GeneratedProject* g_project = nullptr;
std::string g_folder;

// Held here as well as being handed to the exchange code, so that a benchmark can set the file the
// next prompt answers with.
std::shared_ptr<benchproject::ChosenFileUi> g_ui;

// Accepts without showing anything and leaves the choices as they were passed in, so the import
// runs with whatever they already hold.
class AcceptAll : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

class AcceptCsv : public qvlimp::CsvImportDialog {
public:
    bool choose(wxString const&, qvlimp::CsvImportChoices&) override { return true; }
};

std::string path(char const* name)
{
    return (fs::path(g_folder) / name).string();
}

// Makes the project an import fills. It gets a storepoint up front, and count() later looks for
// the result in the storepoint of the active layout.
std::unique_ptr<ProjectManager> importTarget()
{
    auto project = std::make_unique<ProjectManager>();
    project->createBlankStorepoint("Storepoint 1", false);
    return project;
}

// Reports what the import really produced, so an import that drops activities or links shows up as
// a lower count and not just as a faster time. file_size throws if the file is not there.
void count(benchmark::State& state, ProjectManager const& project, std::string const& file)
{
    ActivityManager const& manager = *project.getActiveLayout()->SP()->activityManager();
    std::vector<Relationship> relationships;
    manager.getAllRelationships(relationships);
    state.counters["activities"] = double(manager.getActivityCount());
    state.counters["relationships"] = double(relationships.size());
    state.counters["file_bytes"] = double(fs::file_size(file));
}

// Turns on every option and names every calendar of the project, so the export has the most to
// write. The callers build this inside their timed loops, so its small cost is included.
std::shared_ptr<qvlexp::MsXmlExportOptions> xmlOptions()
{
    auto options = std::make_shared<qvlexp::MsXmlExportOptions>();
    options->options = blankImExOptions(true);
    for (auto const& calendar :
         g_project->project->getActiveLayout()->SP()->activityManager()->getCalendars())
        options->calendars.insert(wxString::FromUTF8(calendar->name()));
    options->baseCalendar = "5 Day Holidays";
    return options;
}

// The part of the export that is ours: the Microsoft Project record filled from the model, without the file.
void BM_MsXmlRecord(benchmark::State& state)
{
    for (auto _ : state) {
        auto options = xmlOptions();
        // The helper gets a bare pointer to the options. They are declared first and so outlive
        // it.
        qvlexp::PrjconvExportHelper helper(g_project->project.get(), options.get());
        // The record has to be in place before the next two steps, which fill it with defaults and
        // then with the model. The helper takes ownership of it.
        helper.setProjectFile(std::make_unique<mpp::project_file>());
        helper.defaultPrjconvProject(*helper.projectFile());
        if (!helper.exportProjectFile()) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
}

void BM_MsXmlExport(benchmark::State& state)
{
    g_ui->path = wxString::FromUTF8(path("generated.xml"));
    for (auto _ : state) {
        qvlexp::MsXmlExportEngine engine(g_project->project.get(), xmlOptions());
        // prepare() comes first, and run() is not tried if it fails. An error ends the loop, since
        // a time for a failed export would mean nothing.
        if (!engine.prepare() || !engine.run()) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.counters["file_bytes"] = double(fs::file_size(path("generated.xml")));
}

void BM_MsXmlImport(benchmark::State& state)
{
    // Declared outside the loop so the last imported project is still there to be counted.
    std::unique_ptr<ProjectManager> last;
    for (auto _ : state) {
        state.PauseTiming();
        // Also frees the project of the previous iteration. With the timer paused, neither that
        // nor making the new one counts as import time.
        last = importTarget();
        auto options = std::make_shared<qvlimp::MsXmlImportOptions>();
        // This import takes its file from the options, whereas the CSV import below takes it from
        // g_ui.
        options->path = wxString::FromUTF8(path("generated.xml"));
        state.ResumeTiming();
        qvlimp::MsXmlImportEngine engine(last.get(), options);
        if (!engine.run()) {
            state.SkipWithError("import failed");
            break;
        }
    }
    if (last)
        count(state, *last, path("generated.xml"));
}

void BM_CsvExport(benchmark::State& state)
{
    g_ui->path = wxString::FromUTF8(path("generated.csv"));
    for (auto _ : state) {
        auto options = std::make_shared<qvlexp::CsvExportOptions>();
        // Switched on so that the links are written to the file. The relationships counter of the
        // CSV import depends on it.
        options->options[IMEX_TASK_RELATIONSHIPS] = true;
        qvlexp::CsvExportEngine engine(g_project->project.get(), options);
        if (!engine.prepare() || !engine.run()) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.counters["file_bytes"] = double(fs::file_size(path("generated.csv")));
}

void BM_CsvImport(benchmark::State& state)
{
    std::unique_ptr<ProjectManager> last;
    // g_ui is shared, so the path is set here and not left to whichever benchmark ran before.
    g_ui->path = wxString::FromUTF8(path("generated.csv"));
    for (auto _ : state) {
        state.PauseTiming();
        last = importTarget();
        state.ResumeTiming();
        qvlimp::CsvImportEngine engine(last.get(), std::make_shared<qvlimp::CsvImportOptions>());
        if (!engine.prepare() || !engine.run()) {
            state.SkipWithError("import failed");
            break;
        }
    }
    if (last)
        count(state, *last, path("generated.csv"));
}

} // namespace

// Each import reads the file its export wrote just before.
BENCHMARK(BM_MsXmlRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsXmlExport)->Unit(benchmark::kMillisecond);
// A filter that picks an import has to pick its export as well, because main removes the folder at
// the end of a run.
BENCHMARK(BM_MsXmlImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_ERROR))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;

    // Stays in force until main ends, so generating, exporting and importing all run under the
    // same fixed time.
    schedule::ScopedClock const clock(benchproject::kNow);
    benchproject::GeneratedProject generated = benchproject::generateProject();
    g_project = &generated;
    g_folder = (fs::temp_directory_path() / "quorval-exchange-bench").string();
    // Succeeds when the folder already exists, so one left over from an interrupted run does not
    // get in the way.
    fs::create_directories(g_folder);
    g_ui = std::make_shared<benchproject::ChosenFileUi>();
    // The chooser and both dialogs must be installed before the benchmarks run, as the engines
    // turn to them for the file and the choices.
    setExchangeUi(g_ui);
    qvlimp::setPrjconvImportDialog(std::make_shared<AcceptAll>());
    qvlimp::setCsvImportDialog(std::make_shared<AcceptCsv>());
    benchmark::AddCustomContext("activities", std::to_string(benchproject::kActivities));
    benchmark::AddCustomContext("relationships", std::to_string(generated.relationships));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setExchangeUi(nullptr);
    // g_project still points at this object, whose project is now null, so no benchmark may run
    // after this.
    generated.project.reset();
    fs::remove_all(g_folder);
    return 0;
}
