// Typing into the generated project of 100,000 activities (bench/generatedproject.h).
//
// Copied activities: all activities written as the clipboard's bundle, as Copy writes it (in parts at once on
// a machine with several cores), against a save of the whole project to bytes (the floor: the bundle must
// cost at most one save); the bundle read back, against an open of the project's bytes (at most one open).
//
// The table: an arrow step down in the middle of the schedule with the update and paint it causes, and a
// Shift-click from the first row to the last, each against the 16 ms of one frame.
//
// Needs a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/typing_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "columns/columnmanager.h"
#include "document/activitybundle.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/menupictures.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/mouseregion.h"

namespace {

constexpr double kFrameMs = 16.0;

struct Session {
    std::string folder;
    std::string file;
    std::string bytes;
    std::unique_ptr<ProjectManager> project;
    BenchShell shell;
    wxDocManager* manager = nullptr;
};

Session* g_session = nullptr;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The time this process ran on all its cores, in milliseconds, the kernel's work for it (page faults)
// included: on a machine whose other programs take the cores, this still compares, and a writer that works
// in parts at once is charged for every part.
double processMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::vector<Activity const*> allActivities(ProjectManager& project)
{
    std::vector<Activity const*> all;
    project.getActiveLayout()->SP()->activityManager()->getAllActivities(all);
    return all;
}

// The bundle of every activity against a save of the whole project, each timed on its own in every round;
// beside them, the bundle written by one writer alone, as a copy too small for parts is written. Each writes a
// text of a hundred megabytes into fresh memory, whose first touch costs as much as the writing when the
// system must gather large pages: they take turns at going first, so that none always meets the memory
// another just gave back. A busy machine only ever adds time, so the figure compares the best round of each;
// the median of the rounds' own ratios shows how far it wanders, and the ratio of the processor time each
// took on all cores how much work each is.
void BM_BundleWriteAgainstSave(benchmark::State& state)
{
    ProjectManager& project = *g_session->project;
    std::vector<Activity const*> const all = allActivities(project);
    ActivityManager const& manager = *project.getActiveLayout()->SP()->activityManager();
    std::vector<double> saves, bundles, oneWriter, saveCpu, bundleCpu;
    auto const timeSave = [&] {
        double const ran = processMs();
        auto const start = std::chrono::steady_clock::now();
        std::string bytes;
        project.serializer().serializeToBytes(false, bytes);
        saves.push_back(msSince(start));
        saveCpu.push_back(processMs() - ran);
        benchmark::DoNotOptimize(bytes.data());
    };
    auto const timeBundle = [&] {
        double const ran = processMs();
        auto const start = std::chrono::steady_clock::now();
        // As Copy writes it: from the activities where they stand.
        std::string const text = write_activity_bundle(manager, project.getActiveLayout().get(), all);
        bundles.push_back(msSince(start));
        bundleCpu.push_back(processMs() - ran);
        benchmark::DoNotOptimize(text.data());
    };
    auto const timeOneWriter = [&] {
        auto const start = std::chrono::steady_clock::now();
        std::string const text = write_activity_bundle(manager, project.getActiveLayout().get(), all, 1);
        oneWriter.push_back(msSince(start));
        benchmark::DoNotOptimize(text.data());
    };
    std::function<void()> const turns[] = {timeSave, timeBundle, timeOneWriter};
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t n = 0; n < 3; ++n)
            turns[(first + n) % 3]();
        first = (first + 1) % 3;
    }
    if (saves.empty())
        return;
    std::vector<double> ratios;
    for (std::size_t n = 0; n < saves.size(); ++n)
        ratios.push_back(bundles[n] / saves[n]);
    std::sort(ratios.begin(), ratios.end());
    double const save = *std::min_element(saves.begin(), saves.end());
    double const bundle = *std::min_element(bundles.begin(), bundles.end());
    state.counters["save_ms"] = save;
    state.counters["bundle_ms"] = bundle;
    state.counters["bundle_per_save"] = bundle / save;
    state.counters["cpu_ratio"] = *std::min_element(bundleCpu.begin(), bundleCpu.end()) /
                                  *std::min_element(saveCpu.begin(), saveCpu.end());
    state.counters["median_ratio"] = ratios.size() % 2 != 0
                                         ? ratios[ratios.size() / 2]
                                         : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    state.counters["one_writer_per_save"] = *std::min_element(oneWriter.begin(), oneWriter.end()) / save;
}

// The text of a bundle gathered once (copies of the activities), as a held bundle writes it.
void BM_BundleText(benchmark::State& state)
{
    ProjectManager& project = *g_session->project;
    ActivityBundle const copy = gather_activity_bundle(*project.getActiveLayout()->SP()->activityManager(),
                                                       project.getActiveLayout().get(), allActivities(project));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string const text = copy.generateXml();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_mb"] = double(size) / 1e6;
    state.counters["file_mb"] = double(g_session->bytes.size()) / 1e6;
}

// The bundle read back against an open of the project's bytes.
void BM_BundleReadAgainstOpen(benchmark::State& state)
{
    ProjectManager& project = *g_session->project;
    std::string const text = write_activity_bundle(*project.getActiveLayout()->SP()->activityManager(),
                                                   project.getActiveLayout().get(), allActivities(project));
    double open = 0.0, read = 0.0;
    for (auto _ : state) {
        std::string bytes = g_session->bytes;
        auto start = std::chrono::steady_clock::now();
        {
            ProjectManager opened;
            opened.serializer().deserializeBytes(bytes, [](std::string) {}, {});
            open += msSince(start);
            state.PauseTiming();
        }
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        ActivityBundle pasted;
        pasted.parseXml(text.data(), text.size());
        read += msSince(start);
        if (pasted.activities.size() != static_cast<std::size_t>(benchproject::kActivities)) {
            state.SkipWithError("the bundle did not read back whole");
            break;
        }
    }
    state.counters["open_ms"] = benchmark::Counter(open, benchmark::Counter::kAvgIterations);
    state.counters["read_ms"] = benchmark::Counter(read, benchmark::Counter::kAvgIterations);
    state.counters["read_per_open"] = read / open;
}

void closeAll()
{
    for (wxDocument* document : g_session->manager->GetDocumentsVector())
        g_session->manager->CloseDocument(document, true);
    benchproject::settleEvents();
}

ProjectView* openInMiddle()
{
    auto* const document = dynamic_cast<ProjectDocument*>(
        g_session->manager->CreateDocument(wxString(g_session->file), wxDOC_SILENT));
    auto* const view = document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    if (view == nullptr)
        return nullptr;
    benchproject::settleEvents();
    std::vector<Activity const*> const rows = view->getOrganization().getOrganizedActivities();
    view->getActivitySelection()->setFocused(rows.at(rows.size() / 2));
    view->getActivitySelection()->m_focusedColumn = view->activeLayout()->columns()->getColumns().front()->column;
    view->scrollToActivity(rows.at(rows.size() / 2), true);
    view->m_visualWindow->Refresh(false);
    view->m_listView->Refresh(false);
    view->m_visualWindow->Update();
    view->m_listView->Update();
    return view;
}

void press(ProjectView& view, int key)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.SetEventObject(view.m_listView);
    view.m_listView->ProcessWindowEvent(event);
}

// Down (and Up on the next round) in the middle of the schedule, with the update and the paints it causes.
void BM_ArrowStep(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    bool down = true;
    double total = 0.0;
    // A profiler attached on this line sees the steps alone, not the open before them.
    if (std::getenv("QUORVAL_TYPING_BENCH_MARK") != nullptr)
        std::fprintf(stderr, "stepping\n");
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        press(*view, down ? WXK_DOWN : WXK_UP);
        view->m_visualWindow->Update();
        view->m_listView->Update();
        total += msSince(start);
        down = !down;
    }
    double const step = total / static_cast<double>(state.iterations());
    state.counters["step_ms"] = step;
    state.counters["step_per_frame"] = step / kFrameMs;
    closeAll();
}

// A Shift-click on the last row with the first one selected and focused: every row joins the selection, with
// the update and the paints it causes. The table is scrolled to the bottom once, as a user does before it.
void BM_ShiftClickAllRows(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    std::vector<Activity const*> const rows = view->getOrganization().getOrganizedActivities();
    ActivitySelection& selection = *view->getActivitySelection();
    view->scrollToActivity(rows.back(), false);
    benchproject::settleEvents();
    // The scroll's own repaint of the chart and the table, as the user sees it before clicking: whether the
    // toolkit delivered it while the events settled depends on the display's timing, and a click that met
    // it would pay for the scroll's paint too.
    view->m_visualWindow->Update();
    view->m_listView->Update();
    view->m_listView->renderOffscreen();
    wxPoint last(-1, -1);
    for (MouseRegion* region : view->m_listView->regions().regions()) {
        auto* const cell = region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
        if (cell != nullptr && cell->m_activity == rows.back()) {
            drect const r = cell->rect();
            dpoint const p = view->m_listView->userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
            last = wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
            break;
        }
    }
    if (last.x < 0) {
        state.SkipWithError("the last row is not shown");
        closeAll();
        return;
    }
    double total = 0.0;
    std::size_t selected = 0;
    if (std::getenv("QUORVAL_TYPING_BENCH_MARK") != nullptr)
        std::fprintf(stderr, "clicking\n");
    for (auto _ : state) {
        state.PauseTiming();
        selection.clear();
        selection.insert(rows.front());
        selection.setFocused(rows.front());
        state.ResumeTiming();
        auto const start = std::chrono::steady_clock::now();
        for (wxEventType const type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.m_x = last.x;
            event.m_y = last.y;
            event.m_shiftDown = true;
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(view->m_listView);
            view->m_listView->GetEventHandler()->ProcessEvent(event);
        }
        view->m_visualWindow->Update();
        view->m_listView->Update();
        total += msSince(start);
        selected = view->selectedActivities().size();
    }
    if (selected != rows.size())
        state.SkipWithError("the Shift-click did not select every row");
    double const click = total / static_cast<double>(state.iterations());
    state.counters["click_ms"] = click;
    state.counters["click_per_frame"] = click / kFrameMs;
    closeAll();
}

} // namespace

BENCHMARK(BM_BundleWriteAgainstSave)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_BundleText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BundleReadAgainstOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArrowStep)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ShiftClickAllRows)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    benchproject::ScratchFolder const folder("quorval-typing-bench");
    if (!folder.ok())
        return 1;

    Session session;
    g_session = &session;
    session.folder = folder.path();
    session.file = session.folder + "/Generated.qvx";
    {
        schedule::ScopedClock const clock(benchproject::kNow);
        benchproject::GeneratedProject generated = benchproject::generateProject();
        if (!generated.project->serializer().serialize(wxString(session.file), false) ||
            !generated.project->serializer().serializeToBytes(false, session.bytes)) {
            std::fprintf(stderr, "could not write the generated project\n");
            return 1;
        }
        session.project = std::move(generated.project);
    }
    benchproject::ProjectWindows<BenchShell> const windows(session.shell);
    session.manager = windows.manager;

    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
