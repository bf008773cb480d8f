// The CSV import of a chain of activities, each row's predecessor the row before, at 10,000, 100,000 and
// 700,000 rows: the import as the window runs it (the front end into a new project, its relationships made,
// its network lines grouped), then once more followed by the scheduling run that "Schedule immediately after
// importing" asks for. Each runs on three files of the same chain:
//   - dated: the rows as the CSV export writes them, each a day after the one before;
//   - dated without IDs: the same rows without their IDs, which the import then numbers itself (10, 20,
//     30 ...; the predecessor columns name those numbers);
//   - undated: rows with IDs and durations but no dates, as a list of work is written before it is
//     scheduled, so that every activity starts on the same day and all of them overlap.
// Each import starts in memory the process gives back first, as a program's first import does. The floor is
// reading the same file's rows and splitting them into fields, which no import can skip, measured in the same
// run. The summary gives each size's rows per second, each against its floor, and the time per row at 100,000
// and 700,000 rows against 10,000 rows: an import that grows with the rows keeps these near 1.
//
// The project's layouts take their fonts from the toolkit, so this program needs a display:
//     xvfb-run -a build/bench/csvimport_bench
#include <cstdio>
#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <glog/logging.h>

#include "bench/chosenfileui.h"
#include "bench/guitoolkit.h"
#include "document/projectmanager.h"
#include "exchange/csvtext.h"
#include "exchange/import_csv.h"
#include "exchange/importer.h"
#include "exchangeoptions/exchangeui.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/backgroundrelease.h"
#include "model/costaccount.h"
#include "model/storepoint.h"

namespace {

namespace fs = std::filesystem;

std::string g_folder;
long const kSizes[] = {10000, 100000, 700000};

// The files of the chain, the benchmarks' second argument.
enum Shape : long { Dated = 0, DatedWithoutIds = 1, Undated = 2 };
char const* const kShapeNames[] = {"dated", "dated-noid", "undated"};

std::string chainFile(long rows, long shape)
{
    return (fs::path(g_folder) / ("chain-" + std::to_string(rows) + "-" + kShapeNames[shape] + ".csv"))
        .string();
}

// The rows as the CSV export writes a chain of one-day tasks: every column, each row a day after the one
// before, its predecessor the row before; about 80 bytes a row, so 682,337 rows make 50 MB. Undated rows
// leave the date columns empty.
void writeChain(long rows, Shape shape)
{
    std::ofstream out(chainFile(rows, shape), std::ios::binary);
    out << "Activity ID,Description,Original Duration,Remaining Duration,Percent Complete,Start Type,Start Date,"
           "Finish Type,Finish Date,Constraint Type,Constraint Date,Milestone,Cost Account,Budgeted Cost,"
           "Cost to Date,Predecessors\n";
    bool const withIds = shape != DatedWithoutIds;
    boost::gregorian::date day(2024, 1, 8);
    for (long row = 1; row <= rows; ++row, day += boost::gregorian::days(1)) {
        std::string const date =
            shape == Undated ? std::string() : boost::gregorian::to_iso_extended_string(day);
        if (withIds)
            out << "A" << row;
        out << ",Activity " << row << ",1d,1d,0%,Early," << date << ",Early," << date
            << ",,,,Total Project,$0.00,$0.00,";
        if (row > 1 && withIds)
            out << "A" << row - 1 << "FS";
        else if (row > 1)
            out << (row - 1) * 10 << "FS";
        out << "\n";
    }
}

std::shared_ptr<benchproject::ChosenFileUi> g_ui;

class ScheduleAfter : public qvlimp::CsvImportDialog {
public:
    bool choose(wxString const&, qvlimp::CsvImportChoices& choices) override
    {
        choices.scheduleAfterImport = true;
        return true;
    }
};

// A new project as the document makes one for an import.
std::unique_ptr<ProjectManager> importTarget()
{
    auto project = std::make_unique<ProjectManager>();
    auto const storepoint = project->createBlankStorepoint("Storepoint 1", false);
    storepoint->activityManager()->setRootCostAccount(
        std::make_shared<CostAccount>("Total Project", storepoint->activityManager()));
    project->getActiveLayout()->addDefaultBars();
    return project;
}

void BM_FloorReadRows(benchmark::State& state)
{
    std::string const path = chainFile(state.range(0), state.range(1));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        qvlexch::CsvRecordReader reader(in, ',');
        std::string record;
        int line = 0;
        std::size_t fields = 0;
        while (reader.next(record, line))
            fields += qvlimp::CsvImportEngine::CsvParseLine(record, ',').size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void importChain(benchmark::State& state, bool schedule)
{
    g_ui->path = wxString::FromUTF8(chainFile(state.range(0), state.range(1)));
    std::unique_ptr<ProjectManager> project;
    for (auto _ : state) {
        state.PauseTiming();
        // A closed project is freed on a thread of its own: done before the next import, so that it does not
        // share the processor with it.
        project.reset();
        waitForBackgroundRelease();
        // Every import starts as the first of a program does, in memory the process has not touched yet: a
        // small file read again and again would otherwise find its pages ready while a large one never does.
        malloc_trim(0);
        project = importTarget();
        state.ResumeTiming();
        std::uint16_t const result = qvlimp::Importer(project.get())(IMPORT_CSV);
        if ((result & qvlimp::Importer::Succeeded) == 0) {
            state.SkipWithError("import failed");
            break;
        }
        if (schedule) {
            Storepoint& storepoint = *project->getActiveLayout()->SP();
            storepoint.activityManager()->scheduleActivities(storepoint.dataDate(),
                                                             project->getActiveLayout()->schedulingOptions());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (project) {
        ActivityManager const& manager = *project->getActiveLayout()->SP()->activityManager();
        std::vector<Relationship> relationships;
        manager.getAllRelationships(relationships);
        state.counters["activities"] = double(manager.getActivityCount());
        state.counters["relationships"] = double(relationships.size());
    }
    project.reset();
    waitForBackgroundRelease();
}

void BM_CsvImport(benchmark::State& state)
{
    importChain(state, false);
}

void BM_CsvImportScheduled(benchmark::State& state)
{
    importChain(state, true);
}

void inMilliseconds(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond);
}

// Larger files run fewer times: each run of 700,000 rows is long enough on its own.
#define CSV_SIZES(name, shape)                                                                               \
    BENCHMARK(name)->Apply(inMilliseconds)->Args({10000, shape})->Iterations(10);                            \
    BENCHMARK(name)->Apply(inMilliseconds)->Args({100000, shape})->Iterations(3);                            \
    BENCHMARK(name)->Apply(inMilliseconds)->Args({700000, shape})->Iterations(1)

#define CSV_SHAPE(shape)                                                                                     \
    CSV_SIZES(BM_FloorReadRows, shape);                                                                      \
    CSV_SIZES(BM_CsvImport, shape);                                                                          \
    CSV_SIZES(BM_CsvImportScheduled, shape)

CSV_SHAPE(Dated);
CSV_SHAPE(DatedWithoutIds);
CSV_SHAPE(Undated);

// Keeps each run's processor time per iteration, by the benchmark's name and size: the machine's other work
// moves it less than the wall time.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                std::string name = run.benchmark_name();
                name = name.substr(0, name.find("/iterations"));
                seconds[name] = run.cpu_accumulated_time / double(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per row; 0 when not measured.
    double perRow(std::string const& name, long rows, long shape) const
    {
        auto const found = seconds.find(name + "/" + std::to_string(rows) + "/" + std::to_string(shape));
        return found == seconds.end() ? 0.0 : found->second / double(rows);
    }
    std::map<std::string, double> seconds;
};

void printSummary(Collect const& collect, char const* what, std::string const& name, long shape)
{
    std::printf("%s\n", what);
    double const first = collect.perRow(name, kSizes[0], shape);
    double const firstFloor = collect.perRow("BM_FloorReadRows", kSizes[0], shape);
    for (long rows : kSizes) {
        double const perRow = collect.perRow(name, rows, shape);
        double const floor = collect.perRow("BM_FloorReadRows", rows, shape);
        if (perRow <= 0 || floor <= 0) {
            std::printf("  %7ld rows: not measured\n", rows);
            continue;
        }
        std::printf("  %7ld rows: %10.0f rows/s, %6.2f x its floor, time per row %5.2f x that at %ld rows (the "
                    "floor's %5.2f x)\n",
                    rows, 1.0 / perRow, perRow / floor, first > 0 ? perRow / first : 0.0, kSizes[0],
                    firstFloor > 0 ? floor / firstFloor : 0.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_ERROR))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    schedule::ScopedClock const clock(boost::posix_time::ptime(boost::gregorian::date(2024, 1, 8)));
    g_folder = (fs::temp_directory_path() / "quorval-csvimport-bench").string();
    fs::create_directories(g_folder);
    for (long rows : kSizes) {
        for (Shape shape : {Dated, DatedWithoutIds, Undated})
            writeChain(rows, shape);
    }
    g_ui = std::make_shared<benchproject::ChosenFileUi>();
    setExchangeUi(g_ui);
    qvlimp::setCsvImportDialog(std::make_shared<ScheduleAfter>());
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    std::printf("\nRows per second, each size against its floor (reading and splitting the same rows) and against "
                "10,000 rows:\n");
    printSummary(collect, "CSV import of dated rows", "BM_CsvImport", Dated);
    printSummary(collect, "CSV import of dated rows and one scheduling run", "BM_CsvImportScheduled", Dated);
    printSummary(collect, "CSV import of dated rows without IDs", "BM_CsvImport", DatedWithoutIds);
    printSummary(collect, "CSV import of dated rows without IDs and one scheduling run",
                 "BM_CsvImportScheduled", DatedWithoutIds);
    printSummary(collect, "CSV import of undated rows", "BM_CsvImport", Undated);
    printSummary(collect, "CSV import of undated rows and one scheduling run", "BM_CsvImportScheduled",
                 Undated);
    benchmark::Shutdown();
    qvlimp::setCsvImportDialog(nullptr);
    setExchangeUi(nullptr);
    fs::remove_all(g_folder);
    return 0;
}
