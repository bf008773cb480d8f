// Saving and opening a whole project: the generated one of 100,000 activities (bench/generatedproject.h),
// made once on a pinned clock so that figures and sizes compare across runs.
//
// Measures the save up to the disk (the whole project to bytes), the open from bytes, tinyxml2's parse of
// the same text for comparison, and once each the save to and open from a file by descriptor, plain and
// compressed.
//
// The project's layouts take their fonts from the toolkit, so this program initialises wx's GUI and needs a
// display. Where there is none:
//     xvfb-run -a build/bench/project_bench --benchmark_min_time=1
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "projectfile/projectcontainer.h"

namespace {

using benchproject::kActivities;
using benchproject::kNow;
using benchproject::kRelationships;

// Everything the benchmarks share, built once before they run: the project and its two files in memory.
struct Sample : benchproject::GeneratedProject {
    std::string plain;
    std::string compressed;
    // The XML text alone (the plain file without its NUL), as the parser sees it.
    std::string xml;
};

Sample* g_sample = nullptr;

Sample const& sample()
{
    return *g_sample;
}

// Whether an open brought back the whole storepoint: every activity and every relationship.
bool complete(ProjectManager const& project)
{
    if (project.storepoints().size() != 1)
        return false;
    ActivityManager const& manager = *project.storepoints().front()->activityManager();
    std::size_t relationships = 0;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        relationships += (*it)->getPredecessors().size();
    return manager.getActivityCount() == std::uint32_t(kActivities) && relationships == kRelationships;
}

ProjectSerializer::Progress quiet()
{
    return [](std::string) {};
}

// ---- Whole project to bytes and back

void BM_SerializeToBytes(benchmark::State& state, bool compressed)
{
    ProjectSerializer& serializer = sample().project->serializer();
    std::string bytes;
    for (auto _ : state) {
        if (!serializer.serializeToBytes(compressed, bytes)) {
            state.SkipWithError("serializeToBytes failed");
            break;
        }
    }
    // Rates count the XML text, so that the plain and the compressed save compare.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_DeserializeBytes(benchmark::State& state, bool compressed)
{
    std::string const& file = compressed ? sample().compressed : sample().plain;
    for (auto _ : state) {
        // The copy and the fresh project are what an open starts from, not part of reading.
        state.PauseTiming();
        std::string buffer = file;
        auto project = std::make_unique<ProjectManager>();
        state.ResumeTiming();
        bool const ok = project->serializer().deserializeBytes(buffer, quiet(), {});
        state.PauseTiming();
        bool const whole = ok && complete(*project);
        project.reset();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("deserializeBytes did not read the whole project");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
    state.counters["file_bytes"] = double(file.size());
}

// What tinyxml2 alone takes for the same text, with the reader's settings: the floor under an open.
void BM_ParseXml(benchmark::State& state)
{
    std::string const& xml = sample().xml;
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// ---- Through the disk, by descriptor

// A temporary file that goes away with the benchmark.
class TempFile {
public:
    TempFile()
    {
        char name[] = "/tmp/quorval-project-bench-XXXXXX";
        m_fd = ::mkstemp(name);
        m_path = name;
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::string m_path;
};

void BM_SaveToFile(benchmark::State& state, bool compressed)
{
    TempFile const file;
    ProjectSerializer& serializer = sample().project->serializer();
    for (auto _ : state) {
        if (file.fd() < 0 || !serializer.serialize(file.fd(), compressed)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
    state.counters["file_bytes"] = double(::lseek(file.fd(), 0, SEEK_END));
}

void BM_OpenFromFile(benchmark::State& state, bool compressed)
{
    TempFile const file;
    std::string const& bytes = compressed ? sample().compressed : sample().plain;
    if (file.fd() < 0 || !projectfile::writeProjectFile(file.fd(), bytes)) {
        state.SkipWithError("could not write the file to open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<ProjectManager>();
        state.ResumeTiming();
        bool const ok = project->serializer().deserialize(file.fd(), quiet(), {});
        state.PauseTiming();
        bool const whole = ok && complete(*project);
        project.reset();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("open failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
    state.counters["file_bytes"] = double(bytes.size());
}

// Closing an opened project: what the user waits for while its activities, codes and indexes are freed.
void BM_CloseProject(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::string buffer = sample().plain;
        auto project = std::make_unique<ProjectManager>();
        bool const ok = project->serializer().deserializeBytes(buffer, quiet(), {});
        state.ResumeTiming();
        project.reset();
        if (!ok) {
            state.SkipWithError("could not open the project to close");
            break;
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_SerializeToBytes, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SerializeToBytes, Compressed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeserializeBytes, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeserializeBytes, Compressed, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseXml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToFile, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToFile, Compressed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenFromFile, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenFromFile, Compressed, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseProject)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Reading and writing log their timings at INFO; only what went wrong is worth printing here.
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_WARNING))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;

    schedule::ScopedClock const clock(kNow);
    Sample generated;
    static_cast<benchproject::GeneratedProject&>(generated) = benchproject::generateProject();
    if (!generated.project->serializer().serializeToBytes(false, generated.plain) ||
        !generated.project->serializer().serializeToBytes(true, generated.compressed)) {
        std::fprintf(stderr, "could not save the generated project\n");
        return 1;
    }
    generated.xml.assign(generated.plain, 0, generated.plain.size() - 1);
    g_sample = &generated;
    benchmark::AddCustomContext("activities", std::to_string(kActivities));
    benchmark::AddCustomContext("relationships", std::to_string(generated.relationships));
    benchmark::AddCustomContext("code_assignments", std::to_string(generated.codeAssignments));
    benchmark::AddCustomContext("resource_assignments", std::to_string(generated.resourceAssignments));
    benchmark::AddCustomContext("plain_file_bytes", std::to_string(generated.plain.size()));
    benchmark::AddCustomContext("compressed_file_bytes", std::to_string(generated.compressed.size()));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sample = nullptr;
    // The project holds fonts of the toolkit: it goes before the toolkit does.
    generated.project.reset();
    return 0;
}
