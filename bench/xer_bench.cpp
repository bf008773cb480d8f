// XER import and export on a generated 100,000-activity schedule (written by the export engine) and on the
// largest sample Primavera wrote, with the staging of a file timed apart from the import steps, against the
// time SQLite itself takes to load the same rows. Needs a display: xvfb-run -a build/bench/xer_bench
// QUORVAL_XER_BENCH_FILE=path keeps the generated file there and reuses it on later runs (for profiling).
// QUORVAL_XER_BENCH_EXPORT=path imports the generated file once, exports the result there and runs no
// benchmark: the files written before and after a change to the import must be equal.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <sqlite3.h>

#include "bench/guitoolkit.h"
#include "document/projectmanager.h"
#include "exchangeoptions/exchangeui.h"
#include "exchange/xer/export_xer.h"
#include "exchange/xer/import_xer.h"
#include "exchange/xer/sqlite.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/xer/p6agreement.h"

namespace pt = boost::posix_time;

namespace {

constexpr int kActivities = 100000;
pt::ptime const kStart(boost::gregorian::date(2025, 1, 6));

std::string g_generatedPath;
std::string g_samplePath;

// A chain of work packages: each activity follows the one before it, every seventh also one six back.
void generate(ProjectManager& pm)
{
    pm.createBlankStorepoint("Current", true);
    Storepoint& sp = *pm.getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    am.setDefaultCalendar(am.getCalendars().front());
    sp.setProjectStart(kStart);
    sp.setDataDate(kStart);
    am.addNewCode("Area");
    for (int v = 0; v < 10; ++v) {
        am.addNewValue("Area", wxString::Format("Area %d", v));
    }
    std::vector<Activity const*> made;
    made.reserve(kActivities);
    for (int i = 0; i < kActivities; ++i) {
        Activity activity(wxString::Format("A%d", 1000 + 10 * i), schedule::Days);
        activity.setDescription(wxString::Format("Work package %d", i));
        schedule::BaseSpan const duration(1 + i % 10, schedule::Days);
        activity.setOriginalDuration(duration);
        activity.setRemainingDuration(duration);
        made.push_back(am.createActivity(activity));
        am.assignCode(activity.getId(), "Area", wxString::Format("Area %d", i % 10));
        if (i > 0) {
            am.createRelationship(Relationship(made[i - 1], made[i], Relationship::FinishToStart), false);
        }
        if (i >= 6 && i % 7 == 0) {
            am.createRelationship(Relationship(made[i - 6], made[i], Relationship::StartToStart), false);
        }
    }
    am.scheduleActivities(kStart, SchedulingOptions());
}

class NoUi : public ExchangeUi {
public:
    void showError(wxString const&, wxString const&) override {}
    void showMessage(wxString const&, wxString const&) override {}
    bool askYesNo(wxString const&, wxString const&) override { return true; }
    bool chooseSaveFile(wxString const&, wxString const&, wxString&) override { return false; }
    bool chooseOpenFile(wxString const&, wxString const&, wxString&) override { return false; }
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const&, wxString const&, int) override
    {
        return nullptr;
    }
};

std::unique_ptr<ProjectManager> emptyProject()
{
    auto pm = std::make_unique<ProjectManager>();
    pm->createBlankStorepoint("Current", false);
    return pm;
}

// Staging alone: the file read, split and inserted.
void BM_XerStage(benchmark::State& state, std::string const* path)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pm = emptyProject();
        qvlimp::XerImportEngine engine(pm.get());
        engine.setFileName(wxString::FromUTF8(*path));
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine.stage());
        state.PauseTiming();
        pm.reset();
        state.ResumeTiming();
    }
}

// The whole import: staging and the steps that build the schedule.
void BM_XerImport(benchmark::State& state, std::string const* path)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pm = emptyProject();
        state.ResumeTiming();
        {
            qvlimp::XerImportEngine engine(pm.get());
            engine.setFileName(wxString::FromUTF8(*path));
            benchmark::DoNotOptimize(engine.run());
        }
        state.PauseTiming();
        pm.reset();
        state.ResumeTiming();
    }
}

// What SQLite itself takes for the same rows: the tables as staged, one prepared insert per table in one
// transaction, the fields split beforehand.
struct SplitTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

std::vector<SplitTable> splitFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<SplitTable> tables;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) {
            fields.push_back(field);
        }
        if (fields.size() > 1 && fields[0] == "%T") {
            tables.push_back(SplitTable{fields[1], {}, {}});
        } else if (!tables.empty() && fields.size() > 1 && fields[0] == "%F") {
            tables.back().columns.assign(fields.begin() + 1, fields.end());
        } else if (!tables.empty() && !fields.empty() && fields[0] == "%R") {
            tables.back().rows.emplace_back(fields.begin() + 1, fields.end());
        }
    }
    return tables;
}

// SQLite copies each bound text (as the staging did before it bound the fields in place); with copy false the
// texts are bound in place, as the staging binds them.
void sqliteLoad(benchmark::State& state, std::string const* path, bool copy)
{
    std::vector<SplitTable> const tables = splitFile(*path);
    for (auto _ : state) {
        sqlite3* db = xer::openStagingDatabase();
        xer::execute(db, "BEGIN TRANSACTION;");
        for (SplitTable const& table : tables) {
            std::string create = "CREATE TABLE " + table.name + " (";
            std::string insert = "INSERT INTO " + table.name + " VALUES (";
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                create += (i ? ", " : "") + table.columns[i];
                insert += i ? ", ?" : "?";
            }
            xer::execute(db, create + ");");
            xer::Statement statement(db, insert + ");");
            for (auto const& row : table.rows) {
                for (std::size_t i = 0; i < row.size() && i < table.columns.size(); ++i) {
                    if (row[i].empty()) {
                        statement.bindNull(static_cast<int>(i + 1));
                    } else if (copy) {
                        statement.bindText(static_cast<int>(i + 1), row[i]);
                    } else {
                        statement.bindUnchangedText(static_cast<int>(i + 1), row[i]);
                    }
                }
                statement.step();
                statement.reset();
            }
        }
        xer::execute(db, "END TRANSACTION;");
        sqlite3_close(db);
    }
}

void BM_SqliteLoad(benchmark::State& state, std::string const* path)
{
    sqliteLoad(state, path, true);
}

void BM_SqliteLoadInPlace(benchmark::State& state, std::string const* path)
{
    sqliteLoad(state, path, false);
}

BENCHMARK_CAPTURE(BM_SqliteLoad, Generated100k, &g_generatedPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SqliteLoadInPlace, Generated100k, &g_generatedPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XerStage, Generated100k, &g_generatedPath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XerImport, Generated100k, &g_generatedPath)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SqliteLoad, LargestSample, &g_samplePath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XerStage, LargestSample, &g_samplePath)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XerImport, LargestSample, &g_samplePath)->Unit(benchmark::kMillisecond);

// The console's lines, and the times kept so that the import can be set against SQLite's own load
// (run with --benchmark_repetitions=5 on a busy machine).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The least processor time of the repetitions: on a busy machine the others measure the neighbours.
        for (Run const& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            auto const known = m_times.find(run.benchmark_name());
            double const time = run.GetAdjustedCPUTime();
            if (known == m_times.end() || time < known->second) {
                m_times[run.benchmark_name()] = time;
            }
        }
    }

    void printRatios() const
    {
        for (char const* file : {"Generated100k", "LargestSample"}) {
            double const import = time("BM_XerImport/", file);
            double const stage = time("BM_XerStage/", file);
            for (char const* load : {"BM_SqliteLoad/", "BM_SqliteLoadInPlace/"}) {
                double const floor = time(load, file);
                if (import > 0 && floor > 0) {
                    std::printf("%s (processor time): import %.0f ms, staging %.0f ms, %s %.0f ms: import "
                                "%.2f x, staging %.2f x\n",
                                file, import, stage, load, floor, import / floor, stage / floor);
                }
            }
        }
    }

private:
    // The time of the first run whose name begins with the benchmark's and names the file.
    double time(std::string const& benchmark, std::string const& file) const
    {
        for (auto const& entry : m_times) {
            if (entry.first.rfind(benchmark + file, 0) == 0) {
                return entry.second;
            }
        }
        return 0;
    }

    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_ERROR))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    setExchangeUi(std::make_shared<NoUi>());
    qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    schedule::ScopedClock const clock(pt::ptime(boost::gregorian::date(2025, 1, 2), pt::hours(9)));

    g_generatedPath = (std::filesystem::temp_directory_path() / "quorval-xer-bench-100k.xer").string();
    char const* const kept = std::getenv("QUORVAL_XER_BENCH_FILE");
    if (kept) {
        g_generatedPath = kept;
    }
    if (!kept || !std::filesystem::exists(g_generatedPath)) {
        ProjectManager pm;
        generate(pm);
        qvlexp::XerExportEngine exporter(&pm, std::make_shared<qvlexp::XerExportOptions>());
        exporter.setFileName(wxString::FromUTF8(g_generatedPath));
        exporter.run();
    }
    if (char const* const exported = std::getenv("QUORVAL_XER_BENCH_EXPORT")) {
        auto pm = emptyProject();
        qvlimp::XerImportEngine importer(pm.get());
        importer.setFileName(wxString::FromUTF8(g_generatedPath));
        bool done = importer.run();
        if (done) {
            // The exporter takes the WBS from the project as it stands when it is made.
            qvlexp::XerExportEngine exporter(pm.get(), std::make_shared<qvlexp::XerExportOptions>());
            exporter.setFileName(wxString::FromUTF8(exported));
            done = exporter.run();
        }
        if (!kept) {
            std::filesystem::remove(g_generatedPath);
        }
        return done ? 0 : 1;
    }
    benchmark::AddCustomContext("generated_activities", std::to_string(kActivities));
    benchmark::AddCustomContext("generated_file_bytes",
                                std::to_string(std::filesystem::file_size(g_generatedPath)));

    std::uintmax_t largest = 0;
    for (std::string const& sample : xerSamples()) {
        ProjectManager pm;
        pm.createBlankStorepoint("Current", false);
        P6Agreement const agreement = p6Agreement(sample, pm);
        std::string const name = std::filesystem::path(sample).filename().string();
        benchmark::AddCustomContext("p6_agreement " + name, agreement.line(name));
        if (std::filesystem::file_size(sample) > largest) {
            largest = std::filesystem::file_size(sample);
            g_samplePath = sample;
        }
    }
    if (g_samplePath.empty()) {
        g_samplePath = g_generatedPath;
    }
    benchmark::AddCustomContext("largest_sample", g_samplePath);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    if (!kept) {
        std::filesystem::remove(g_generatedPath);
    }
    return 0;
}
