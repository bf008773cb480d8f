// The editing panes and dialogs on the generated project (bench/generatedproject.h) in a real project
// window: selecting an activity with 20 relationships, which refreshes the predecessor and successor panes
// and the user-defined fields pane, on the 100,000-activity project against the same on 1,000 activities;
// opening the multi-relate dialog; opening Renumber All and one keystroke in its Base ID.
//
// The windows need a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/editing_bench
// Targets, printed after the runs: a selection within one frame (16 ms) and within 1.5 x the small project's;
// multi-relate opens in 1 s; Renumber All opens in 2 s and a Base ID keystroke costs 300 ms.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "editing/multirelatedlg.h"
#include "editing/renumberdialog.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/menupictures.h"
#include "view/projectview.h"

namespace {

// One generated project on disk, by size, with the activity given 20 relationships.
struct Generated {
    // Path of the saved .qvx file, which each benchmark opens afresh through the document manager.
    std::string file;
    // An ID, not a pointer: the activities made in main are gone once the project is written, so
    // the benchmarks look this one up again in the reopened project.
    wxString subject;
};

// What main prepares and the benchmarks share. It lives on main's stack and is reached through
// g_session, since a benchmark function receives nothing but its State.
struct Session {
    std::string folder;
    // Keyed by number of activities. The lookups use at(), which throws for a size main did not
    // generate.
    std::map<int, Generated> projects;
    BenchShell shell;
    // Null until main has made the project windows, so no view can be opened before that.
    wxDocManager* manager = nullptr;
    // Mean seconds per run, by figure name.
    std::map<std::string, double> figures;
};

Session* g_session = nullptr;

// The vector is a copy of the manager's list, so closing documents while walking it is sound. The
// true forces each close.
void closeAll()
{
    for (wxDocument* document : g_session->manager->GetDocumentsVector())
        g_session->manager->CloseDocument(document, true);
    benchproject::settleEvents();
}

// Gives the activity in the middle of the storepoint ten predecessors and ten successors in all, refusing
// any that would close a loop.
wxString relateTwenty(ActivityManager& manager)
{
    std::vector<Activity const*> const all(manager.activitiesBegin(), manager.activitiesEnd());
    Activity const* const subject = all[all.size() / 2];
    // The walk goes outwards from the middle, one activity on each side per step. With 1,000
    // activities half is 500 and step ends at 499, so the indexes stay within 1 to 999.
    std::size_t const half = all.size() / 2;
    for (std::size_t step = 1; step < half; ++step) {
        // Counted again at every step, because relationships the project already has count towards
        // the ten and a refused one adds nothing. A side that is full stays as it is while the
        // other goes on.
        bool const predecessorsDone = manager.getActivityPredecessorRelationships(subject).size() >= 10;
        bool const successorsDone = manager.getActivitySuccessorRelationships(subject).size() >= 10;
        if (predecessorsDone && successorsDone)
            break;
        if (!predecessorsDone)
            manager.createRelationship(Relationship(all[half - step], subject, Relationship::FinishToStart), true);
        if (!successorsDone)
            manager.createRelationship(Relationship(subject, all[half + step], Relationship::FinishToStart), true);
    }
    return subject->getId();
}

// Opens the saved project without a file dialog and lets the window's pending events run, so that
// they do not fall into the first measurement. Returns null if the document or its first view is
// missing or of another type.
ProjectView* openView(int size)
{
    auto* const document = dynamic_cast<ProjectDocument*>(
        g_session->manager->CreateDocument(wxString(g_session->projects.at(size).file), wxDOC_SILENT));
    ProjectView* const view = document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    benchproject::settleEvents();
    return view;
}

Activity const* activity(ProjectView& view, wxString const& id)
{
    auto const found = view.activeStorepoint()->activityManager()->getActivityPtr(id);
    return found ? *found : nullptr;
}

// Stores the mean of one run. The library may call a benchmark several times while it looks for an
// iteration count, and each call overwrites the last, so the figure of the final call remains. A
// skipped benchmark that returns early stores nothing.
void record(benchmark::State const& state, std::string const& name, double seconds)
{
    if (state.iterations() > 0)
        g_session->figures[name] = seconds / static_cast<double>(state.iterations());
}

// Selecting the activity with 20 relationships (and, on the next run, its neighbour): the selection's sync
// refreshes both relationship panes and the fields pane.
void BM_SelectActivity(benchmark::State& state)
{
    int const size = static_cast<int>(state.range(0));
    ProjectView* const view = openView(size);
    Activity const* const subject = view != nullptr ? activity(*view, g_session->projects.at(size).subject) : nullptr;
    if (subject == nullptr) {
        state.SkipWithError("the project did not open");
        closeAll();
        return;
    }
    ActivityManager const& manager = *view->activeStorepoint()->activityManager();
    // front() needs at least one successor, which relateTwenty provided before the project was
    // saved.
    Activity const* const other = manager.getActivitySuccessorRelationships(subject).front().getSuccessor();
    bool toSubject = true;
    double seconds = 0;
    for (auto _ : state) {
        // Timed by hand as well, because printTargets needs the mean and takes it from the
        // session's figures.
        auto const start = std::chrono::steady_clock::now();
        view->clearSelection();
        view->selectActivity(toSubject ? subject : other);
        view->setFocusedActivity(toSubject ? subject : other);
        // Comes last, so that the panes are refreshed from the finished selection and focus.
        view->syncActivitySelection();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Taking turns makes each pass change the selection instead of choosing the same activity
        // again.
        toSubject = !toSubject;
    }
    record(state, "select " + std::to_string(size), seconds);
    closeAll();
}

void BM_OpenMultiRelate(benchmark::State& state)
{
    ProjectView* const view = openView(benchproject::kActivities);
    Activity const* const subject =
        view != nullptr ? activity(*view, g_session->projects.at(benchproject::kActivities).subject) : nullptr;
    if (subject == nullptr) {
        state.SkipWithError("the project did not open");
        closeAll();
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // Made with new because wxWidgets windows are disposed of through Destroy(), which may put
        // off the deletion until events are handled. The time covers construction alone.
        auto* const dialog = new MultiRelateDlg(view, subject, true, Relationship::FinishToStart, view->GetFrame());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Destroying the dialog and settling its events stay out of both the library's time and
        // the hand-kept sum.
        state.PauseTiming();
        dialog->Destroy();
        benchproject::settleEvents();
        state.ResumeTiming();
    }
    record(state, "multi-relate", seconds);
    closeAll();
}

// Collects every activity and puts them in Gantt order before making the dialog, so the opening
// benchmark times that ordering too. The dialog keeps to the given view and must go before it
// closes.
std::unique_ptr<RenumberDialog> openRenumberAll(ProjectView& view)
{
    ActivityManager const& manager = *view.activeStorepoint()->activityManager();
    std::vector<Activity const*> all(manager.activitiesBegin(), manager.activitiesEnd());
    return std::make_unique<RenumberDialog>(view.GetFrame(), &view,
                                            view.activeLayout()->getAllActivitiesByGanttOrder(std::move(all)),
                                            std::to_string(view.activeStorepoint()->IDIncrement()));
}

void BM_OpenRenumberAll(benchmark::State& state)
{
    ProjectView* const view = openView(benchproject::kActivities);
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        std::unique_ptr<RenumberDialog> dialog = openRenumberAll(*view);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        dialog.reset();
        benchproject::settleEvents();
        state.ResumeTiming();
    }
    record(state, "renumber open", seconds);
    closeAll();
}

void BM_RenumberKeystroke(benchmark::State& state)
{
    ProjectView* const view = openView(benchproject::kActivities);
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    // Opened once, outside the loop, so that the keystroke figure holds none of the opening cost.
    std::unique_ptr<RenumberDialog> dialog = openRenumberAll(*view);
    bool flip = false;
    double seconds = 0;
    for (auto _ : state) {
        // SetValue sends a text event, as typing does, where ChangeValue would not; the preview's
        // work therefore falls inside the timed span.
        auto const start = std::chrono::steady_clock::now();
        // One character typed or taken back: the preview renumbers every row.
        dialog->m_baseId->SetValue(flip ? "B1000" : "B10000");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The text has to differ from pass to pass: B10000 first, then B1000, and so on.
        flip = !flip;
    }
    record(state, "renumber keystroke", seconds);
    // Before closeAll, because the dialog was made on the view and its frame, which closing the
    // document takes away.
    dialog.reset();
    closeAll();
}

void printTargets()
{
    auto const& f = g_session->figures;
    // Gives -1 for a figure that was not recorded, so a skipped benchmark shows up as a negative
    // time.
    auto figure = [&](char const* name) {
        auto const it = f.find(name);
        return it != f.end() ? it->second : -1.0;
    };
    // These names must match the ones BM_SelectActivity passes to record, such as "select 1000".
    double const small = figure(("select " + std::to_string(1000)).c_str());
    double const large = figure(("select " + std::to_string(benchproject::kActivities)).c_str());
    // With 0.012 s on the large project and 0.010 s on the small one this prints 12.00 ms, 0.75 of
    // the target and 1.20 x. The targets are printed, not enforced: the exit code does not depend
    // on them.
    std::printf("\nselect, 100,000 activities: %.2f ms (target 16 ms: %.2f of it), %.2f x the 1,000-activity "
                "project (target 1.5)\n",
                large * 1e3, large / 0.016, small > 0 ? large / small : -1.0);
    std::printf("multi-relate opens: %.3f s (target 1 s: %.2f of it)\n", figure("multi-relate"),
                figure("multi-relate") / 1.0);
    std::printf("Renumber All opens: %.3f s (target 2 s: %.2f of it)\n", figure("renumber open"),
                figure("renumber open") / 2.0);
    // A mean of 0.15 s prints as 150.0 ms and 0.50 of the target.
    std::printf("Base ID keystroke: %.1f ms (target 300 ms: %.2f of it)\n", figure("renumber keystroke") * 1e3,
                figure("renumber keystroke") / 0.3);
}

} // namespace

// No fixed count here: the library repeats the selection until it has run long enough by wall
// time. The slower benchmarks below fix theirs, so each opens its project once.
BENCHMARK(BM_SelectActivity)->Arg(1000)->Arg(benchproject::kActivities)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenMultiRelate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenRenumberAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenumberKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    benchproject::ScratchFolder const folder("quorval-editing-bench");
    if (!folder.ok())
        return 1;
    // Declared before the windows, so it is destroyed after them and the shell they use outlives
    // them.
    Session session;
    g_session = &session;
    session.folder = folder.path();
    for (int size : {1000, benchproject::kActivities}) {
        // Both projects are generated at the same fixed moment, and the clock is released at the
        // end of each pass.
        schedule::ScopedClock const clock(benchproject::kNow);
        benchproject::GeneratedProject generated = benchproject::generateProject(size);
        Generated& made = session.projects[size];
        made.file = session.folder + "/Generated" + std::to_string(size) + ".qvx";
        // Must come before the save, or the reopened project would lack the relationships that the
        // selection benchmark needs.
        made.subject = relateTwenty(*generated.project->getActiveLayout()->SP()->activityManager());
        if (!generated.project->serializer().serialize(wxString(made.file), false)) {
            std::fprintf(stderr, "could not write the generated project\n");
            return 1;
        }
    }
    // Made after both files are written; openView needs the manager taken from it on the next
    // line.
    benchproject::ProjectWindows<BenchShell> const windows(session.shell);
    session.manager = windows.manager;

    benchmark::RunSpecifiedBenchmarks();
    printTargets();
    return 0;
}
