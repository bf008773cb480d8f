// The Edit menu of a project window on the generated project (bench/generatedproject.h) of 100,000
// activities: Select All and Invert Selection against organising the bar chart once, Delete of every
// activity with its Undo against the same floor, and Replace All over 10,000 descriptions against Schedule
// Now. The floors run in the same process on the same project.
//
// The windows need a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/editmenu_bench
// Targets, printed after the runs: Select All and Invert Selection within 1 x the organisation, Delete of
// all and its Undo within 2 x, Replace All within 2 x Schedule Now.

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/docmdi.h>
#include <wx/fdrepdlg.h>

#include "bench/benchshell.h"
#include "document/messagebox.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/menupictures.h"

namespace {

// Times menu commands sent to a real project view and prints each mean against a floor measured in
// the same process. main writes a generated project to a scratch folder, opens the windows and
// leaves the file path and document manager in a shared session. The first call to view() opens
// the document and later calls reuse it, so the benchmarks all work on one document and see the
// edits left by those before them. timed() stores its means by name, and printTargets() looks them
// up once the runs are over.
struct Session {
    std::string folder;
    std::string file;
    BenchShell shell;
    // Null until main has made the project windows. view() dereferences it unchecked, so it has to
    // be set before a benchmark runs.
    wxDocManager* manager = nullptr;
    // Filled by the first successful view(). It stays null after a failed open, and the next call
    // then tries again.
    ProjectView* view = nullptr;
    // Mean seconds per iteration. The keys passed to timed() and the ones printTargets() asks for
    // must match to the letter, or a figure counts as not measured.
    std::map<std::string, double> seconds;
};
// Points at a local of main. The benchmark functions receive only the benchmark state, so they
// reach the session through this.
Session* g_session = nullptr;

ProjectView* view()
{
    if (g_session->view == nullptr) {
        // The path is passed in, so no file has to be chosen. A failed open gives null, which
        // dynamic_cast passes on as null, so callers need to test only the view.
        auto* const document = dynamic_cast<ProjectDocument*>(
            g_session->manager->CreateDocument(wxString(g_session->file), wxDOC_SILENT));
        g_session->view = document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
        benchproject::settleEvents();
    }
    return g_session->view;
}

// ProcessEvent runs the handler before it returns, so the command's work falls inside the caller's
// timing. The view is not tested here: call this only after timed() has found it open.
void command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    view()->ProcessEvent(event);
}

template <class Work> void timed(benchmark::State& state, std::string const& name, Work work)
{
    // This check also opens the document on first use, before the clock starts, so the cost of
    // opening is not charged to the first benchmark.
    if (view() == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Three iterations taking 0.6 s together store 0.2. The test avoids a division by zero when
    // the loop did not run, and a later run under the same name replaces the figure.
    if (state.iterations() > 0)
        g_session->seconds[name] = total / static_cast<double>(state.iterations());
}

void BM_OrganizeBarChartFloor(benchmark::State& state)
{
    timed(state, "organise", [] { view()->getOrganization().organize(); });
}

void BM_ScheduleNowFloor(benchmark::State& state)
{
    timed(state, "schedule now", [] { command(ProjectView::ID_SCHEDULE_NOW); });
}

void BM_SelectAll(benchmark::State& state)
{
    timed(state, "select all", [] { command(1046); });
}

void BM_InvertSelection(benchmark::State& state)
{
    timed(state, "invert", [] { command(1047); });
}

void BM_DeleteAllAndUndo(benchmark::State& state)
{
    // Set before the timing so that the delete goes ahead. The answer the windows give otherwise
    // is No, and there would be nothing to undo.
    setMessageBoxHandler([](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxYES); });
    timed(state, "delete and undo", [] {
        // Delete works on the selection, so everything is selected first, inside the timed work.
        // Undo then brings the activities back for the next iteration to delete.
        command(1046);
        command(ProjectView::ID_EDIT_DELETE);
        view()->GetDocument()->GetCommandProcessor()->Undo();
    });
}

void BM_ReplaceAll10000(benchmark::State& state)
{
    if (view() == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    // 10,000 shown activities take a description the search finds; the others hold none.
    ActivityManager& manager = *view()->activeStorepoint()->activityManager();
    // A copy of the list, so the loop does not walk a vector that belongs to the organisation
    // while it changes activities through the manager.
    std::vector<Activity const*> const rows = view()->getOrganization().getOrganizedActivities();
    for (std::size_t n = 0; n < rows.size(); ++n) {
        Activity changed = *rows[n];
        // Rows 0 to 9,999 get the text to be found. "cure" contains neither "slab" nor "deck", so
        // the other rows match in neither direction.
        changed.setDescription(n < 10000 ? "pour slab" : "cure");
        manager.setActivity(changed, changed.getId());
    }
    view()->getOrganization().organize();
    CustomMDIChildFrame* const frame = view()->m_frame;
    // The first iteration turns "pour slab" into "pour deck" and the second turns it back. Without
    // the flip the second would search for "slab", find nothing and measure an empty search.
    bool forward = true;
    timed(state, "replace all", [&] {
        // Opening the dialog is part of the timed work. The event below is then sent straight to
        // the frame, in place of a click on Replace All.
        frame->openFindDialog();
        wxFindDialogEvent event(wxEVT_FIND_REPLACE_ALL, wxID_ANY);
        event.SetFindString(forward ? "slab" : "deck");
        event.SetReplaceString(forward ? "deck" : "slab");
        frame->GetEventHandler()->ProcessEvent(event);
        forward = !forward;
    });
}

void printTargets()
{
    auto const& s = g_session->seconds;
    auto figure = [&](char const* name) {
        auto const it = s.find(name);
        // Marks a benchmark that did not run, for example because a filter left it out. It prints
        // as -1000.0 ms.
        return it != s.end() ? it->second : -1.0;
    };
    double const organise = figure("organise");
    double const schedule = figure("schedule now");
    auto line = [](char const* what, double value, char const* against, double floor, double limit) {
        // 0.3 s against a floor of 0.2 s prints as 300.0 ms = 1.50 x. Without a measured floor the
        // ratio is printed as -1.00 instead of dividing by it.
        std::printf("%-24s %9.1f ms = %.2f x %s (target %.1f)\n", what, value * 1e3, floor > 0 ? value / floor : -1.0,
                    against, limit);
    };
    std::printf("\nTargets on %d activities:\n", benchproject::kActivities);
    line("Select All", figure("select all"), "organise", organise, 1.0);
    line("Invert Selection", figure("invert"), "organise", organise, 1.0);
    line("Delete all and Undo", figure("delete and undo"), "organise", organise, 2.0);
    line("Replace All (10,000)", figure("replace all"), "Schedule Now", schedule, 2.0);
}

} // namespace

BENCHMARK(BM_OrganizeBarChartFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScheduleNowFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAllAndUndo)->Unit(benchmark::kMillisecond)->Iterations(2);
// An even number of iterations leaves the descriptions as they were set up, because each pair of
// replacements cancels out.
BENCHMARK(BM_ReplaceAll10000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    // Declared before the session and the windows, so it is destroyed after them.
    benchproject::ScratchFolder const folder("quorval-editmenu-bench");
    if (!folder.ok())
        return 1;
    Session session;
    g_session = &session;
    session.folder = folder.path();
    {
        schedule::ScopedClock const clock(benchproject::kNow);
        // The generated project lives only in this block. The benchmarks work on the project read
        // back from the file, not on this one.
        benchproject::GeneratedProject generated = benchproject::generateProject(benchproject::kActivities);
        session.file = session.folder + "/Generated.qvx";
        if (!generated.project->serializer().serialize(wxString(session.file), false)) {
            std::fprintf(stderr, "could not write the generated project\n");
            return 1;
        }
    }
    // "Finished Searching" and the Delete question are answered No without a box.
    benchproject::ProjectWindows<BenchShell> const windows(session.shell);
    // Has to come before the benchmarks run, as the first view() opens the document through it.
    session.manager = windows.manager;

    benchmark::RunSpecifiedBenchmarks();
    printTargets();
    return 0;
}
