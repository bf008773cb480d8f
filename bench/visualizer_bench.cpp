// Organising and painting the generated project (bench/generatedproject.h): the bar-chart and network
// organisations of 1,000 and of 100,000 activities, and queueing and painting one 1920 x 1080 page of the bar
// chart with its table and of the network diagram with its margin, which should cost about the same for both.
//
//     xvfb-run -a build/bench/visualizer_bench
//
// With QUORVAL_BENCH_PAGES set to a folder, each painted page is also written there as a PNG (bar-1000.png,
// network-100000.png, ...), so that a change to the drawing can be checked pixel for pixel against the pages
// painted before it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <glog/logging.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/projectmanager.h"
#include "interaction/offscreenchart.h"
#include "layout/layout.h"
#include "layout/networklines.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "visualizer/schedulevisualizer.h"

namespace {

using namespace benchproject;

// One generated project per size, with a chart bound to it, made on first use.
struct Sample {
    GeneratedProject generated;
    std::unique_ptr<OffscreenChart> chart;
};

Sample& sample(int activities)
{
    static std::map<int, std::unique_ptr<Sample>> samples;
    auto& slot = samples[activities];
    if (!slot) {
        slot = std::make_unique<Sample>();
        slot->generated = generateProject(activities);
        slot->chart = std::make_unique<OffscreenChart>(*slot->generated.project);
        slot->chart->organize();
    }
    return *slot;
}

void setView(ProjectManager& project, ViewLayout view)
{
    project.getActiveLayout()->currentView = view;
}

void BM_OrganizeBarChart(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!s.generated.project->barOrganization().organize()) {
            state.SkipWithError("organize failed");
            break;
        }
    }
    state.counters["rows"] = double(s.generated.project->barOrganization().shownActivityCount());
}

void BM_OrganizeNetwork(benchmark::State& state)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!s.generated.project->networkOrganization().organize()) {
            state.SkipWithError("organize failed");
            break;
        }
    }
    state.counters["nodes"] = double(s.generated.project->networkOrganization().shownActivityCount());
}

// A page in the middle of the schedule, where it is busy: the middle activity of the display order half way
// down the page, its start a quarter of the way across.
OffscreenChart::Page middlePage(Sample& s, ViewLayout view)
{
    OffscreenChart::Page page;
    page.width = 1920;
    page.height = 1080;
    ProjectManager& project = *s.generated.project;
    Organization& organization =
        view == BAR_CHART_VIEW ? static_cast<Organization&>(project.barOrganization()) : project.networkOrganization();
    std::vector<Activity const*> const shown = organization.getOrganizedActivities();
    if (shown.empty())
        return page;
    Activity const* const middle = shown[shown.size() / 2];
    OrganizedActivity const* const item = organization.organizedActivity(middle);
    double y = 0;
    if (item != nullptr && item->type() == ORGANIZED_BARACTIVITY)
        y = static_cast<OrganizedBarActivity const*>(item)->m_y;
    else if (item != nullptr && item->type() == ORGANIZED_NETWORKACTIVITY)
        y = static_cast<OrganizedNetworkActivity const*>(item)->m_line * s.chart->visualizer().networkLinePitch();
    page.scrollX = std::max(0.0, s.chart->visualizer().dateX(middle->getCurrentStart()) - page.width / 4.0);
    page.scrollY = std::max(0.0, y - page.height / 2.0);
    return page;
}

void paintPage(benchmark::State& state, ViewLayout view)
{
    Sample& s = sample(static_cast<int>(state.range(0)));
    setView(*s.generated.project, view);
    s.chart->organize();
    OffscreenChart::Page const page = middlePage(s, view);
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, page.width, page.height);
    cairo_t* const cr = cairo_create(surface);
    for (auto _ : state)
        s.chart->paint(cr, page);
    if (char const* const folder = std::getenv("QUORVAL_BENCH_PAGES")) {
        std::string const path = std::string(folder) + (view == BAR_CHART_VIEW ? "/bar-" : "/network-") +
                                 std::to_string(state.range(0)) + ".png";
        cairo_surface_flush(surface);
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
            std::fprintf(stderr, "could not write %s\n", path.c_str());
    }
    state.counters["regions"] = double(s.chart->chartRegions().size());
    state.counters["pool_capacity"] = double(s.chart->visualizer().poolCapacity());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    setView(*s.generated.project, BAR_CHART_VIEW);
}

void BM_PaintBarChartPage(benchmark::State& state)
{
    paintPage(state, BAR_CHART_VIEW);
}

void BM_PaintNetworkPage(benchmark::State& state)
{
    paintPage(state, NETWORK_VIEW);
}

} // namespace

// A page should cost about the same whatever the size of the project: 1,000 against 100,000 activities.
BENCHMARK(BM_OrganizeBarChart)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrganizeNetwork)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintBarChartPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintNetworkPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_WARNING))
        return 1;
    benchproject::GuiToolkit const toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    schedule::ScopedClock const clock(kNow);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
