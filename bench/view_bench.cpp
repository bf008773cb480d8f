// The project window on the generated project of 100,000 activities (bench/generatedproject.h): opening its
// file into a real project view until the chart and the table have painted their first page, against what
// the same file costs without a window (open, schedule, organise), one scroll step of the chart in the
// middle of the schedule with the repaint it causes in the chart and the table (the table's share counted),
// and a whole repaint of both at that place for comparison.
//
// The windows need a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/view_bench
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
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
#include "view/customchildframe.h"
#include "view/menupictures.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/framerate.h"

namespace {

// What a project window asks of the application: its frame in the parent, a tool bar and a status bar.
class BenchShell : public ApplicationShell {
public:
    wxWindow* mainWindow() override { return parent; }
    wxDocManager* documentManager() override { return manager; }
    void showDashboard(bool) override {}
    void syncInterface(wxView*) override {}
    ProjectStatusBar* currentStatusBar() override { return nullptr; }
    void setCurrentStatusBar(ProjectStatusBar*) override {}
    boost::optional<std::string> settingText(std::string const&) const override { return boost::none; }
    boost::optional<unsigned int> settingNumber(std::string const&) const override { return boost::none; }
    boost::optional<bool> settingFlag(std::string const&) const override { return boost::none; }
    bool autoSaveEnabled() const override { return false; }
    void setAutoSaveEnabled(bool) override {}
    void forceCrash() override {}
    void showLog() override {}
    bool spellCheckerReady() const override { return false; }
    wxFrame* createChildFrame(wxDocument* document, wxView* view) override
    {
        return new CustomMDIChildFrame(dynamic_cast<ProjectDocument*>(document), dynamic_cast<ProjectView*>(view),
                                       parent, wxID_ANY, "Plan", wxDefaultPosition, wxSize(1900, 1100),
                                       wxDEFAULT_FRAME_STYLE, "frame");
    }
    wxToolBar* createProjectToolbar(wxFrame* frame) override { return frame->CreateToolBar(); }
    wxStatusBar* createProjectStatusBar(wxWindow* owner, wxWindowID id, long style, wxString const& name) override
    {
        return new wxStatusBar(owner, id, style, name);
    }

    wxDocMDIParentFrame* parent = nullptr;
    wxDocManager* manager = nullptr;
};

struct Session {
    std::string folder;
    std::string file;
    BenchShell shell;
    wxDocManager* manager = nullptr;
};

Session* g_session = nullptr;

void settle()
{
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// The chart and the table paint what is invalid now, as the toolkit does when it next draws.
void paintInvalid(ProjectView& view)
{
    view.m_visualWindow->Update();
    view.m_listView->Update();
}

// The chart and the table paint all they show.
void paintNow(ProjectView& view)
{
    view.m_visualWindow->Refresh(false);
    view.m_listView->Refresh(false);
    paintInvalid(view);
}

ProjectView* openView()
{
    auto* const document = dynamic_cast<ProjectDocument*>(
        g_session->manager->CreateDocument(wxString(g_session->file), wxDOC_SILENT));
    return document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
}

void closeAll()
{
    for (wxDocument* document : g_session->manager->GetDocumentsVector())
        g_session->manager->CloseDocument(document, true);
    settle();
}

// What opening the file costs without a window: read, schedule from the data date, organise the bar chart.
void BM_OpenScheduleOrganize(benchmark::State& state)
{
    for (auto _ : state) {
        auto project = std::make_unique<ProjectManager>();
        bool ok = project->serializer().deserialize(wxString(g_session->file), [](std::string) {}, {});
        auto const layout = ok ? project->getActiveLayout() : nullptr;
        ok = ok && layout && layout->SP()->activityManager()->scheduleActivities(layout->SP()->dataDate(),
                                                                                   layout->schedulingOptions());
        ok = ok && project->barOrganization().organize();
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("open, schedule or organise failed");
            break;
        }
    }
}

// The file opened into its window until the chart and the table have painted their first page.
void BM_OpenUntilFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        ProjectView* const view = openView();
        if (view == nullptr) {
            state.SkipWithError("the project did not open");
            break;
        }
        settle();
        paintNow(*view);
        state.PauseTiming();
        bool const painted = view->m_visualWindow->offscreen().width() > 0;
        closeAll();
        state.ResumeTiming();
        if (!painted) {
            state.SkipWithError("the chart did not paint");
            break;
        }
    }
}

// The view opened and scrolled to the middle of the schedule, painted.
ProjectView* openInMiddle()
{
    ProjectView* const view = openView();
    if (view == nullptr)
        return nullptr;
    settle();
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    canvas.setScrollUnitsVert(static_cast<unsigned>(canvas.GetRowCount() / 2));
    canvas.syncScrolling(true);
    paintNow(*view);
    return view;
}

// One line down, or up, as the scroll bar gives it to the chart.
void scrollLine(ProjectViewVisualWindow& canvas, bool down)
{
    wxScrollWinEvent step(down ? wxEVT_SCROLLWIN_LINEDOWN : wxEVT_SCROLLWIN_LINEUP, 0, wxVERTICAL);
    step.SetEventObject(&canvas);
    canvas.ProcessWindowEvent(step);
}

// One line down (and back up on the next step) in the middle of the schedule, with the repaint it causes. The
// toolkit paints both windows in one update; the counters split a step into the table's paint into its image
// and the rest (the scroll, the chart's paint and both copies to the screen).
void BM_ScrollStep(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    ListControlView& table = *view->m_listView;
    FrameRateDisplay const& tableFrames = ListControlView::frameRate();
    unsigned const strips = canvas.stripPaints();
    unsigned const tableStrips = table.stripPaints();
    std::int64_t const framesBefore = tableFrames.frames();
    double step = 0.0, rows = 0.0;
    bool down = true;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        std::int64_t const frames = tableFrames.frames();
        scrollLine(canvas, down);
        paintInvalid(*view);
        step += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (tableFrames.frames() == frames + 1)
            rows += tableFrames.lastFrameTime() / 1e6;
        down = !down;
    }
    state.counters["first_row"] = double(canvas.GetVisibleRowsBegin());
    state.counters["strip_paints"] = double(canvas.stripPaints() - strips);
    state.counters["table_paints"] = double(tableFrames.frames() - framesBefore);
    state.counters["table_strip_paints"] = double(table.stripPaints() - tableStrips);
    state.counters["table_ms"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    state.counters["rest_ms"] = benchmark::Counter(step - rows, benchmark::Counter::kAvgIterations);
    closeAll();
}

// The chart's share of a scroll step: the same steps, timed until the chart has brought its image to the new
// position; the window's copy to the screen and the table's paint are left out of the time.
void BM_ChartScrollStep(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    unsigned const strips = canvas.stripPaints();
    // The first step after a whole paint also works out what the strips of that image share.
    auto const started = std::chrono::steady_clock::now();
    scrollLine(canvas, true);
    canvas.renderScrolled();
    state.counters["first_step_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    paintInvalid(*view);
    // A profiler attached on this line sees the steps alone, not the open before them.
    if (std::getenv("QUORVAL_VIEW_BENCH_MARK") != nullptr)
        std::fprintf(stderr, "scrolling\n");
    bool down = false;
    for (auto _ : state) {
        scrollLine(canvas, down);
        canvas.renderScrolled();
        state.PauseTiming();
        paintInvalid(*view);
        state.ResumeTiming();
        down = !down;
    }
    state.counters["strip_paints"] = double(canvas.stripPaints() - strips);
    closeAll();
}

// The chart and the table drawn whole where the scroll steps run, as any change of what they show does.
void BM_WholeRepaint(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    for (auto _ : state)
        paintNow(*view);
    closeAll();
}

} // namespace

BENCHMARK(BM_OpenScheduleOrganize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenUntilFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartScrollStep)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WholeRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_ERROR;
    benchproject::GuiToolkit toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    benchmark::Initialize(&argc, argv);

    Session session;
    g_session = &session;
    char name[] = "/tmp/quorval-view-bench-XXXXXX";
    if (::mkdtemp(name) == nullptr)
        return 1;
    session.folder = name;
    session.file = session.folder + "/Generated.qvx";
    {
        schedule::ScopedClock const clock(benchproject::kNow);
        benchproject::GeneratedProject generated = benchproject::generateProject();
        if (!generated.project->serializer().serialize(wxString(session.file), false)) {
            std::fprintf(stderr, "could not write the generated project\n");
            return 1;
        }
    }
    preload_blank_menu_pictures();
    setMessageBoxHandler([](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
    session.manager = new wxDocManager(0, true);
    new wxDocTemplate(session.manager, "Quorval Project (XML)", "*.qvx", "", "qvx", "Quorval Project Doc",
                      "Quorval Project View", CLASSINFO(ProjectDocument), CLASSINFO(ProjectView));
    session.shell.manager = session.manager;
    session.shell.parent = new wxDocMDIParentFrame(session.manager, nullptr, wxID_ANY, "Quorval",
                                                   wxDefaultPosition, wxSize(1920, 1200));
    session.shell.parent->Show();
    setApplicationShell(&session.shell);

    benchmark::RunSpecifiedBenchmarks();

    closeAll();
    session.shell.parent->Destroy();
    settle();
    setApplicationShell(nullptr);
    delete session.manager;
    boost::system::error_code error;
    boost::filesystem::remove_all(session.folder, error);
    return 0;
}
