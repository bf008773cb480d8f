// Saving, opening and closing a whole project: the generated one of 100,000 activities (bench/generatedproject.h),
// made once on a pinned clock so that figures and sizes compare across runs.
//
// Measures the save to bytes and to a file, the open from bytes and from a file, plain and compressed, and
// the close; then the floors under them in the same run (reading and parsing the file with tinyxml2,
// inflating, deflating, printing the file from a tinyxml2 document, writing its bytes), and, in fresh
// processes, the first open, its peak memory against the memory of the model it opened, and the close. It
// ends with each target as a ratio to its floor.
//
//     xvfb-run -a build/bench/project_bench                   the benchmarks and the summary
//     ... --activities=N                                      another size (twice as many relationships)
//     ... --fresh-rounds=N                                    fresh-process rounds (3; 0 skips them)
//     ... --growth                                            per-activity figures from 10,000 to 200,000
//     ... --growth=10000,200000                               the same for the sizes listed
//     ... --save-to=PATH                                      the generated files, to compare builds
//
// The project's layouts take their fonts from the toolkit, so this program initialises wx's GUI and needs a
// display; where there is none, run it under xvfb-run -a.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <benchmark/benchmark.h>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "bench/freshprocess.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "projectfile/projectcontainer.h"
#include "projectfile/xmlprinter.h"

namespace {

using namespace benchproject;

// The size of the generated project (--activities=N); twice as many relationships.
int g_activities = benchproject::kActivities;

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
    return manager.getActivityCount() == std::uint32_t(g_activities) &&
           relationships == 2 * std::size_t(g_activities);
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

// The file's bytes as the file reader hands them over: with room for the NUL the text is read with, which
// a copy of exactly the file's size would get by copying the whole text again inside the open.
std::string fileBuffer(std::string const& file)
{
    std::string buffer;
    buffer.reserve(file.size() + 1);
    buffer = file;
    return buffer;
}

void BM_DeserializeBytes(benchmark::State& state, bool compressed)
{
    std::string const& file = compressed ? sample().compressed : sample().plain;
    for (auto _ : state) {
        // The copy and the fresh project are what an open starts from, not part of reading.
        state.PauseTiming();
        std::string buffer = fileBuffer(file);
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

// What tinyxml2 alone takes for the same text, with the reader's settings.
void BM_ParseXml(benchmark::State& state)
{
    std::string const& xml = sample().xml;
    for (auto _ : state) {
        auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document->Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(document->RootElement());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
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
    TempFile(TempFile const&) = delete;
    TempFile& operator=(TempFile const&) = delete;
    int fd() const { return m_fd; }
    std::string const& path() const { return m_path; }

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

// ---- Floors: what reading, parsing, inflating, deflating, printing and writing the same file take by
// themselves. The targets are ratios to these, measured in the same run on the same machine.

// The XML text of a compressed file: its header line skipped, the rest inflated.
bool inflateFile(std::string const& file, std::string& xml)
{
    std::size_t const lineFeed = file.find('\n');
    return lineFeed != std::string::npos &&
           projectfile::inflateProjectXml(file.data() + lineFeed + 1, file.size() - lineFeed - 1, xml);
}

// Reads the file by descriptor as an open does and parses its XML; the document is freed untimed.
bool readAndParse(int fd, bool compressed, std::unique_ptr<tinyxml2::XMLDocument>& document)
{
    std::string bytes;
    if (!projectfile::readProjectFile(fd, bytes))
        return false;
    std::string xml;
    if (compressed && !inflateFile(bytes, xml))
        return false;
    std::string const& text = compressed ? xml : bytes;
    document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    return document->Parse(text.c_str()) == tinyxml2::XML_SUCCESS;
}

void BM_FloorReadAndParse(benchmark::State& state, bool compressed)
{
    TempFile const file;
    std::string const& bytes = compressed ? sample().compressed : sample().plain;
    if (file.fd() < 0 || !projectfile::writeProjectFile(file.fd(), bytes)) {
        state.SkipWithError("could not write the file to read");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<tinyxml2::XMLDocument> document;
        bool const ok = readAndParse(file.fd(), compressed, document);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("read or parse failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
}

void BM_FloorInflate(benchmark::State& state)
{
    for (auto _ : state) {
        std::string xml;
        if (!inflateFile(sample().compressed, xml)) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
}

// zlib's default level over the text and its NUL, as the compressed file holds it.
void BM_FloorDeflate(benchmark::State& state)
{
    std::string const& plain = sample().plain;
    std::string out(compressBound(static_cast<uLong>(plain.size())), '\0');
    for (auto _ : state) {
        z_stream stream{};
        deflateInit(&stream, Z_DEFAULT_COMPRESSION);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
        stream.avail_in = static_cast<uInt>(plain.size());
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = static_cast<uInt>(out.size());
        int const status = deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        if (status != Z_STREAM_END) {
            state.SkipWithError("deflate failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
}

// Printing the file's bytes from a tinyxml2 document that holds them, with the printer a save uses.
void BM_FloorPrintDom(benchmark::State& state)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(sample().xml.c_str(), sample().xml.size()) != tinyxml2::XML_SUCCESS) {
        state.SkipWithError("parse failed");
        return;
    }
    std::size_t printed = 0;
    for (auto _ : state) {
        XmlPrinter printer;
        document.Print(&printer);
        printed = static_cast<std::size_t>(printer.CStrSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().xml.size()));
    state.counters["printed_bytes"] = double(printed);
}

// The bytes onto the disk as a save by descriptor puts them: space reserved, written, flushed.
void BM_FloorWriteBytes(benchmark::State& state)
{
    TempFile const file;
    for (auto _ : state) {
        if (file.fd() < 0 || !projectfile::writeProjectFile(file.fd(), sample().plain)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample().plain.size()));
}

// ---- A fresh process: the first open after starting the program, its peak memory and its close

// What one child process measured.
struct FreshFigures {
    Times open;
    Times close;
    double peakBytes = 0;
    double modelBytes = 0;
};

// In the child: one read and parse of the file ("floor"), or one open and close of it ("open"); prints
// the figures on one line for the parent.
int runChild(std::string const& mode, std::string const& path, bool compressed)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 2;
    // The peak of this process so far is forgotten, so that what follows is measured alone.
    forgetPeak();
    long const rssBefore = statusKb("VmRSS");
    double const heapBefore = heapInUse();
    FreshFigures figures;
    Stopwatch const opening;
    if (mode == "floor") {
        std::unique_ptr<tinyxml2::XMLDocument> document;
        if (!readAndParse(fd, compressed, document))
            return 3;
        figures.open = opening.elapsed();
        figures.peakBytes = double(statusKb("VmHWM") - rssBefore) * 1024.0;
    } else {
        auto project = std::make_unique<ProjectManager>();
        if (!project->serializer().deserialize(fd, quiet(), {}) || !complete(*project))
            return 3;
        figures.open = opening.elapsed();
        figures.peakBytes = double(statusKb("VmHWM") - rssBefore) * 1024.0;
        figures.modelBytes = heapInUse() - heapBefore;
        Stopwatch const closing;
        project.reset();
        figures.close = closing.elapsed();
    }
    ::close(fd);
    std::printf("figures %.3f %.3f %.3f %.3f %.0f %.0f\n", figures.open.wall, figures.open.cpu, figures.close.wall,
                figures.close.cpu, figures.peakBytes, figures.modelBytes);
    std::fflush(stdout);
    return 0;
}

// Runs this program again as a child in the given mode and reads back its figures.
bool runInChild(std::string const& mode, std::string const& path, bool compressed, FreshFigures& out)
{
    std::string output;
    bool const ran = runThisProgram({"project_bench", "--child=" + mode, "--file=" + path,
                                     compressed ? "--compressed" : "--plain",
                                     "--activities=" + std::to_string(g_activities)},
                                    output);
    std::size_t const at = output.find("figures ");
    return ran && at != std::string::npos &&
           std::sscanf(output.c_str() + at, "figures %lf %lf %lf %lf %lf %lf", &out.open.wall, &out.open.cpu,
                       &out.close.wall, &out.close.cpu, &out.peakBytes, &out.modelBytes) == 6;
}

// Medians over the rounds; the children of one round run one after the other, so that the floor and the
// open of a round meet the same load on the machine.
struct Fresh {
    Times floorPlain, openPlain, floorCompressed, openCompressed, close;
    double peakBytes = 0, modelBytes = 0, floorPeakBytes = 0;
    bool ok = false;
};

Fresh measureFresh(int rounds)
{
    Fresh fresh;
    if (rounds <= 0)
        return fresh;
    TempFile const plain;
    TempFile const compressed;
    if (!projectfile::writeProjectFile(plain.fd(), sample().plain) ||
        !projectfile::writeProjectFile(compressed.fd(), sample().compressed))
        return fresh;
    std::vector<Times> floorPlain, openPlain, floorCompressed, openCompressed, close;
    std::vector<double> peak, model, floorPeak;
    for (int round = 0; round < rounds; ++round) {
        FreshFigures figures;
        if (!runInChild("floor", plain.path(), false, figures))
            return fresh;
        floorPlain.push_back(figures.open);
        floorPeak.push_back(figures.peakBytes);
        if (!runInChild("open", plain.path(), false, figures))
            return fresh;
        openPlain.push_back(figures.open);
        close.push_back(figures.close);
        peak.push_back(figures.peakBytes);
        model.push_back(figures.modelBytes);
        if (!runInChild("floor", compressed.path(), true, figures))
            return fresh;
        floorCompressed.push_back(figures.open);
        if (!runInChild("open", compressed.path(), true, figures))
            return fresh;
        openCompressed.push_back(figures.open);
        close.push_back(figures.close);
    }
    fresh.floorPlain = median(floorPlain);
    fresh.openPlain = median(openPlain);
    fresh.floorCompressed = median(floorCompressed);
    fresh.openCompressed = median(openCompressed);
    fresh.close = median(close);
    fresh.peakBytes = median(peak);
    fresh.modelBytes = median(model);
    fresh.floorPeakBytes = median(floorPeak);
    fresh.ok = true;
    return fresh;
}

// ---- The summary: every target as a ratio to its floor

// Shows the runs as the console does and keeps each benchmark's times per iteration (the median of its
// repetitions) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (Run const& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            std::string const name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            double const iterations = double(run.iterations);
            m_times[name].push_back(
                {run.real_accumulated_time * 1e3 / iterations, run.cpu_accumulated_time * 1e3 / iterations});
        }
    }
    // Milliseconds per iteration; 0 when the benchmark did not run.
    Times ms(std::string const& name) const
    {
        auto const found = m_times.find(name);
        return found == m_times.end() ? Times() : median(found->second);
    }

private:
    std::map<std::string, std::vector<Times>> m_times;
};

// One target: the figure, what it is measured against, and the ratio on the wall clock and on the CPU
// clock. Under load the wall clock counts other programs' time too; the CPU ratio is the closer to what an
// idle machine shows.
void printTarget(char const* what, Times value, char const* unit, std::string const& against, Times ratios,
                 double limit)
{
    auto const verdict = [limit](double r) { return r <= 0 ? "-" : r <= limit ? "met" : "NOT met"; };
    std::printf("  %-31s %9.1f %9.1f %-3s %-44s %6.2f %6.2f  <= %-4.2f  wall %-7s cpu %s\n", what, value.wall,
                value.cpu, unit, against.c_str(), ratios.wall, ratios.cpu, limit, verdict(ratios.wall),
                verdict(ratios.cpu));
}

std::string format(char const* pattern, Times times)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, times.wall, times.cpu);
    return text;
}

void printSummary(SummaryReporter const& runs, Fresh const& fresh)
{
    Times const floorPlain = runs.ms("BM_FloorReadAndParse/Plain");
    Times const floorCompressed = runs.ms("BM_FloorReadAndParse/Compressed");
    Times const deflate = runs.ms("BM_FloorDeflate");
    Times const print = runs.ms("BM_FloorPrintDom");
    Times const savePlain = runs.ms("BM_SaveToFile/Plain");
    Times const saveCompressed = runs.ms("BM_SaveToFile/Compressed");
    Times const openPlain = runs.ms("BM_OpenFromFile/Plain");
    Times const openCompressed = runs.ms("BM_OpenFromFile/Compressed");
    Times const close = runs.ms("BM_CloseProject");
    Times const second{1200, 1200};
    Times const fifty{50, 50};

    std::printf("\nTargets for %d activities, medians of this run (wall ms, cpu ms; ratios wall, cpu):\n",
                g_activities);
    std::printf("  floors: %s, %s, %s, %s, %s, %s\n",
                format("read+parse %.1f/%.1f", floorPlain).c_str(),
                format("read+inflate+parse %.1f/%.1f", floorCompressed).c_str(),
                format("inflate %.1f/%.1f", runs.ms("BM_FloorInflate")).c_str(),
                format("deflate %.1f/%.1f", deflate).c_str(), format("print DOM %.1f/%.1f", print).c_str(),
                format("write bytes %.1f/%.1f", runs.ms("BM_FloorWriteBytes")).c_str());
    if (fresh.ok) {
        printTarget("open plain, fresh process", fresh.openPlain, "ms",
                    format("/ read+parse %.1f/%.1f (fresh)", fresh.floorPlain),
                    ratios(fresh.openPlain, fresh.floorPlain), 2.5);
        printTarget("open compressed, fresh process", fresh.openCompressed, "ms",
                    format("/ read+inflate+parse %.1f/%.1f (fresh)", fresh.floorCompressed),
                    ratios(fresh.openCompressed, fresh.floorCompressed), 2.5);
    }
    printTarget("open plain, warm", openPlain, "ms", format("/ read+parse %.1f/%.1f", floorPlain),
                ratios(openPlain, floorPlain), 2.5);
    printTarget("open compressed, warm", openCompressed, "ms",
                format("/ read+inflate+parse %.1f/%.1f", floorCompressed), ratios(openCompressed, floorCompressed),
                2.5);
    printTarget("save plain", savePlain, "ms", "/ 1200 ms", ratios(savePlain, second), 1.0);
    printTarget("save plain", savePlain, "ms", format("/ print DOM %.1f/%.1f", print), ratios(savePlain, print),
                1.5);
    Times const extra{saveCompressed.wall - savePlain.wall, saveCompressed.cpu - savePlain.cpu};
    printTarget("save compressed", saveCompressed, "ms", format("(- save plain) / deflate %.1f/%.1f", deflate),
                ratios(extra, deflate), 1.2);
    printTarget("close, warm", close, "ms", "/ 50 ms", ratios(close, fifty), 1.0);
    if (fresh.ok) {
        printTarget("close, fresh process", fresh.close, "ms", "/ 50 ms", ratios(fresh.close, fifty), 1.0);
        double const peak = fresh.peakBytes / 1e6;
        double const model = fresh.modelBytes / 1e6;
        char against[64];
        std::snprintf(against, sizeof against, "/ opened model %.1f MB", model);
        printTarget("peak memory of an open", {peak, peak}, "MB", against,
                    {ratio(peak, model), ratio(peak, model)}, 2.0);
        std::printf("  (reading and parsing the file alone peaks at %.1f MB)\n", fresh.floorPeakBytes / 1e6);
    }
}

// ---- Growth: the per-activity cost of save, open and close from 10,000 to 200,000 activities

// The least CPU time of a few runs, with the wall time of that run.
Times bestOf(int times, std::function<Times()> const& run)
{
    Times best;
    for (int i = 0; i < times; ++i) {
        Times const time = run();
        if (i == 0 || time.cpu < best.cpu)
            best = time;
    }
    return best;
}

bool makeSample(Sample& out);

// Minor page faults of this thread so far: a fresh page touched costs a fault, so these count what an
// operation's allocations cost beyond its instructions.
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// From the earliest start to the latest finish of the generated project's activities: calendars answer
// from caches over a bounded span, so a project whose dates spread with its size would slow for that alone.
double dateSpanYears(ProjectManager const& project)
{
    ActivityManager const& manager = *project.storepoints().front()->activityManager();
    boost::posix_time::ptime first(boost::posix_time::pos_infin);
    boost::posix_time::ptime last(boost::posix_time::neg_infin);
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const& activity = **it;
        for (auto const& time : {activity.getEarlyStart(), activity.getLateStart(), activity.getCurrentStart()})
            first = time.is_special() ? first : std::min(first, time);
        for (auto const& time : {activity.getEarlyFinish(), activity.getLateFinish(), activity.getCurrentFinish()})
            last = time.is_special() ? last : std::max(last, time);
    }
    return first < last ? (last - first).hours() / (24 * 365.25) : 0.0;
}

int runGrowth(std::vector<int> const& sizes)
{
    double base[3] = {0, 0, 0};
    std::printf("CPU microseconds per activity (best of three; x: against the first size), and the minor page\n"
                "faults per activity of the best run; the span of the project's dates in years\n");
    std::printf("%10s %18s %18s %18s %8s %8s %6s\n", "activities", "save plain", "open plain", "close",
                "save pf", "open pf", "years");
    for (int const size : sizes) {
        g_activities = size;
        Sample generated;
        if (!makeSample(generated))
            return 1;
        g_sample = &generated;
        std::string bytes;
        long saveFaults = std::numeric_limits<long>::max();
        Times const save = bestOf(3, [&] {
            long const faults = threadPageFaults();
            Stopwatch const watch;
            generated.project->serializer().serializeToBytes(false, bytes);
            Times const saved = watch.elapsed();
            saveFaults = std::min(saveFaults, threadPageFaults() - faults);
            return saved;
        });
        Times close;
        long openFaults = std::numeric_limits<long>::max();
        Times const open = bestOf(3, [&] {
            std::string buffer = fileBuffer(generated.plain);
            auto project = std::make_unique<ProjectManager>();
            long const faults = threadPageFaults();
            Stopwatch const opening;
            bool const ok = project->serializer().deserializeBytes(buffer, quiet(), {}) && complete(*project);
            Times const opened = opening.elapsed();
            openFaults = std::min(openFaults, threadPageFaults() - faults);
            Stopwatch const closing;
            project.reset();
            Times const closed = closing.elapsed();
            if (close.cpu == 0 || closed.cpu < close.cpu)
                close = closed;
            return ok ? opened : Times();
        });
        double const perActivity[3] = {save.cpu * 1000 / size, open.cpu * 1000 / size, close.cpu * 1000 / size};
        if (size == sizes[0])
            std::copy(perActivity, perActivity + 3, base);
        std::printf("%10d", size);
        for (int i = 0; i < 3; ++i)
            std::printf(" %10.2f (x%4.2f)", perActivity[i], base[i] > 0 ? perActivity[i] / base[i] : 0.0);
        std::printf(" %8.2f %8.2f %6.1f\n", double(saveFaults) / size, double(openFaults) / size,
                    dateSpanYears(*generated.project));
        std::fflush(stdout);
        g_sample = nullptr;
        generated.project.reset();
    }
    return 0;
}

// ---- Set-up

// Generates the project and saves it plain and compressed.
bool makeSample(Sample& out)
{
    static_cast<benchproject::GeneratedProject&>(out) = benchproject::generateProject(g_activities);
    if (!out.project->serializer().serializeToBytes(false, out.plain) ||
        !out.project->serializer().serializeToBytes(true, out.compressed)) {
        std::fprintf(stderr, "could not save the generated project\n");
        return false;
    }
    out.xml.assign(out.plain, 0, out.plain.size() - 1);
    return true;
}

std::string crcText(std::string const& bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08lx",
                  crc32(0, reinterpret_cast<Bytef const*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return text;
}

// Writes the generated project's two files, so that saves of different builds can be compared byte for byte.
int saveSample(Sample const& generated, std::string const& path)
{
    std::FILE* plain = std::fopen(path.c_str(), "wb");
    std::FILE* compressed = std::fopen((path + ".compressed").c_str(), "wb");
    bool ok = plain != nullptr && compressed != nullptr &&
              std::fwrite(generated.plain.data(), 1, generated.plain.size(), plain) == generated.plain.size() &&
              std::fwrite(generated.compressed.data(), 1, generated.compressed.size(), compressed) ==
                  generated.compressed.size();
    if (plain != nullptr)
        ok = std::fclose(plain) == 0 && ok;
    if (compressed != nullptr)
        ok = std::fclose(compressed) == 0 && ok;
    std::printf("%s: %zu bytes, crc32 %s; %s.compressed: %zu bytes, crc32 %s\n", path.c_str(),
                generated.plain.size(), crcText(generated.plain).c_str(), path.c_str(), generated.compressed.size(),
                crcText(generated.compressed).c_str());
    return ok ? 0 : 1;
}

// This program's own options, taken out of the arguments before the benchmark library sees them.
struct Options {
    std::string child;
    std::string file;
    bool compressed = false;
    // The sizes of the growth table (--growth, or --growth=10000,200000).
    std::vector<int> growth;
    std::string saveTo;
    int freshRounds = 3;
};

Options takeOptions(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string const argument = argv[i];
        auto const value = [&](char const* prefix) -> char const* {
            std::size_t const length = std::strlen(prefix);
            return argument.compare(0, length, prefix) == 0 ? argv[i] + length : nullptr;
        };
        if (char const* v = value("--child="))
            options.child = v;
        else if (char const* v = value("--file="))
            options.file = v;
        else if (argument == "--compressed" || argument == "--plain")
            options.compressed = argument == "--compressed";
        else if (argument == "--growth")
            options.growth = {10000, 50000, 100000, 200000};
        else if (char const* v = value("--growth=")) {
            char* end = nullptr;
            for (char const* at = v; *at != '\0'; at = *end == ',' ? end + 1 : end) {
                long const size = std::strtol(at, &end, 10);
                if (end == at)
                    break;
                options.growth.push_back(std::max(1000, int(size)));
            }
        }
        else if (char const* v = value("--save-to="))
            options.saveTo = v;
        else if (char const* v = value("--activities="))
            g_activities = std::max(1000, std::atoi(v));
        else if (char const* v = value("--fresh-rounds="))
            options.freshRounds = std::atoi(v);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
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
BENCHMARK_CAPTURE(BM_FloorReadAndParse, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FloorReadAndParse, Compressed, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorPrintDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWriteBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Options const options = takeOptions(argc, argv);
    // Reading and writing log their timings at INFO; only what went wrong is worth printing here.
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_WARNING))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;

    schedule::ScopedClock const clock(benchproject::kNow);
    if (!options.child.empty())
        return runChild(options.child, options.file, options.compressed);
    if (!options.growth.empty())
        return runGrowth(options.growth);

    Sample generated;
    if (!makeSample(generated))
        return 1;
    if (!options.saveTo.empty())
        return saveSample(generated, options.saveTo);
    g_sample = &generated;
    benchmark::AddCustomContext("activities", std::to_string(g_activities));
    benchmark::AddCustomContext("relationships", std::to_string(generated.relationships));
    benchmark::AddCustomContext("code_assignments", std::to_string(generated.codeAssignments));
    benchmark::AddCustomContext("resource_assignments", std::to_string(generated.resourceAssignments));
    benchmark::AddCustomContext("plain_file_bytes", std::to_string(generated.plain.size()));
    benchmark::AddCustomContext("compressed_file_bytes", std::to_string(generated.compressed.size()));
    benchmark::AddCustomContext("plain_file_crc32", crcText(generated.plain));

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each fresh process opens a file of the generated project; a filtered run that skipped the floors
    // still gets them here.
    printSummary(reporter, measureFresh(options.freshRounds));
    benchmark::Shutdown();
    g_sample = nullptr;
    // The project holds fonts of the toolkit: it goes before the toolkit does.
    generated.project.reset();
    return 0;
}
