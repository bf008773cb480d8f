// The resource graph's series and the cost-account editor's model work on the generated 100,000-activity
// project (bench/generatedproject.h), each against its floor measured in the same run:
//
// - the four series (days, weeks, months, years) of the resource with the most assignments, against a plain
//   pass over its assignments that reads each activity's current start, finish and calendar and adds the
//   allocation to one bin;
// - what the cost-account editor does from open to OK (a copy of every activity, a copy of the account tree,
//   the change submitted for one moved activity, done and undone), against one copy of all activities;
// - the paint pass of the utilisation graph under the chart of a real project window opened on the same
//   project, with the busiest resource selected, against one frame (16 ms) and against the same window's pass
//   with no resource selected (the sightlines behind the graph and the message).
//
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/resources_bench
//
// The project's layouts take their fonts from the toolkit, so this program needs a display.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>

#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "commands/commandcontext.h"
#include "commands/costaccountmanipcommand.h"
#include "document/messagebox.h"
#include "document/projectserializer.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/resourcedialogsimpl.h"
#include "resources/resourceutilizationdata.h"
#include "resources/resourceutilizationwindow.h"
#include "style/bitmapmanager.h"
#include "view/menupictures.h"

namespace {

benchproject::GeneratedProject* g_project = nullptr;
std::shared_ptr<Resource> g_busiest;

Storepoint& storepoint()
{
    return *g_project->project->getActiveLayout()->SP();
}

ActivityManager& manager()
{
    return *storepoint().activityManager();
}

// What a command asks of the view, answered by nobody: the bench times the model's work alone.
class QuietContext : public CommandContext {
public:
    ProjectManager* projectManager() override { return g_project->project.get(); }
    void modify(bool) override {}
    void updateAllViews(unsigned, wxString const&) override {}
    void updateAllViewsDefault() override {}
    std::vector<Activity const*> selectedActivities() const override { return {}; }
    void clearSelection() override {}
    void selectActivity(Activity const*) override {}
    Activity const* focusedActivity() const override { return nullptr; }
    void setFocusedActivity(Activity const*) override {}
    std::shared_ptr<Column> focusedColumn() const override { return nullptr; }
    void syncActivityEditorCodes(bool) override {}
    void refitPanes() override {}
    void syncUserDefinedFields() override {}
    bool getShowDataDate() const override { return true; }
    void setShowDataDate(bool) override {}
    void switchToUpdateGUI() override {}
    void switchToDesignGUI() override {}
    bool isDockPaneShown(wxString const&) const override { return false; }
    void toggleDockPane(wxString const&) override {}
    int selectedLooseText() const override { return -1; }
    void setSelectedLooseText(int) override {}
    int setSelectedLooseImage(int) override { return -1; }
    void deselectLooseImage() override {}
    void showProgress(wxString const&, int) override {}
    void setProgressLabel(wxString const&) override {}
    void setProgressValue(int) override {}
    void hideProgress() override {}
    void showMessage(wxString const&, wxString const&, MessageParent) override {}
};

void BM_FloorAssignmentPass(benchmark::State& state)
{
    ResourceLibrary::Assignments const assignments = manager().resourceLibrary().assignments(g_busiest);
    for (auto _ : state) {
        std::vector<double> bins(1);
        for (ResourceAssignment const& assignment : assignments) {
            Activity const* const activity = assignment.activity();
            auto const start = activity->getCurrentStart();
            auto const finish = activity->getCurrentFinish();
            auto const calendar = manager().assignedCalendar(activity);
            benchmark::DoNotOptimize(calendar);
            if (!start.is_not_a_date_time() && !finish.is_not_a_date_time())
                bins[0] += assignment.allocation();
        }
        benchmark::DoNotOptimize(bins.data());
    }
    state.counters["assignments"] = double(assignments.size());
}
BENCHMARK(BM_FloorAssignmentPass)->Unit(benchmark::kMillisecond);

void BM_FourSeriesOfBusiestResource(benchmark::State& state)
{
    ResourceLibrary::Assignments const assignments = manager().resourceLibrary().assignments(g_busiest);
    for (auto _ : state) {
        // As the graph pane builds them: each assignment spread over the four series in turn.
        std::vector<std::unique_ptr<ResourceUtilizationData>> series;
        std::vector<ResourceUtilizationData*> filling;
        for (schedule::BaseUnit const unit : {schedule::Days, schedule::Weeks, schedule::Months, schedule::Years}) {
            series.push_back(std::make_unique<ResourceUtilizationData>(unit, &manager()));
            filling.push_back(series.back().get());
        }
        std::vector<ResourceAssignment const*> shown;
        shown.reserve(assignments.size());
        for (ResourceAssignment const& assignment : assignments)
            shown.push_back(&assignment);
        spreadAssignments(shown, filling, &manager());
        for (auto const& one : series)
            benchmark::DoNotOptimize(one->size());
    }
}
BENCHMARK(BM_FourSeriesOfBusiestResource)->Unit(benchmark::kMillisecond);

void BM_FloorCopyActivities(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Activity> copies;
        copies.reserve(manager().activityCount());
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
            copies.push_back(**it);
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_FloorCopyActivities)->Unit(benchmark::kMillisecond);

void BM_CostAccountEditorOpenOk(benchmark::State& state)
{
    QuietContext context;
    std::shared_ptr<ActivityManager> const live = storepoint().activityManager();
    for (auto _ : state) {
        // Open: the working activities and the working tree.
        std::vector<Activity*> working;
        live->getClonedActivities(working);
        std::shared_ptr<CostAccount> const root = live->getRootCostAccount()->clone(live);
        // One activity moves to the root; OK writes back the activities whose account changed.
        working.front()->assignCostAccount(root);
        std::vector<Activity> changed;
        for (Activity const* activity : working) {
            auto const found = live->getActivityPtr(activity->getId());
            if (found && (*found)->getCostAccount() != activity->getCostAccount())
                changed.push_back(*activity);
        }
        CostAccountManipCommand command(&context, root, std::move(changed));
        if (!command.Do() || !command.Undo())
            state.SkipWithError("the cost-account change was refused");
        for (Activity* activity : working)
            delete activity;
    }
}
BENCHMARK(BM_CostAccountEditorOpenOk)->Unit(benchmark::kMillisecond);

// The project window on the generated project, its graph pane shown under the chart.
struct Window {
    std::string folder;
    BenchShell shell;
    wxDocManager* manager = nullptr;
    ProjectView* view = nullptr;
    ResourceUtilizationWindow* pane = nullptr;
};

Window* g_window = nullptr;

// The pane's type pictures, blank: the benchmark times drawing, not the application's pictures.
void preloadPanePictures()
{
    wxInitAllImageHandlers();
    wxImage const image(16, 16);
    wxMemoryOutputStream png;
    image.SaveFile(png, wxBITMAP_TYPE_PNG);
    std::vector<unsigned char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    for (char const* name : {"user_png", "car_yellowed_png", "lorry_png"})
        theBitmapManager.getBitmap(name, bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// Selects the resource's row (none for an empty name) as a click on it does.
bool selectResource(wxString const& name)
{
    wxListView* const list = g_window->pane->list();
    for (long row = 0; row < list->GetItemCount(); ++row) {
        bool const chosen = list->GetItemText(row) == name;
        if (list->IsSelected(row) == chosen)
            continue;
        list->Select(row, chosen);
        wxListEvent event(chosen ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(event);
    }
    benchproject::settleEvents();
    return name.empty() ? g_window->pane->graphWindow()->graph().m_series.empty()
                        : g_window->pane->getSelectedResource() &&
                              g_window->pane->getSelectedResource()->getName() == name &&
                              g_window->pane->graphWindow()->graph().m_series.size() == 4;
}

// The graph window's paint pass at the window's size: the picture it draws (the sightlines behind the graph, the
// graph or its message) onto an offscreen surface, as its paint handler does before the copy to the screen.
// A toolkit repaint cannot be forced synchronously on GTK 3, so the copy itself is left out.
void repaintGraph(benchmark::State& state, wxString const& resource)
{
    if (g_window == nullptr || g_window->pane == nullptr || !selectResource(resource)) {
        state.SkipWithError("the project window or its graph pane did not open");
        return;
    }
    ResourceUtilizationGraphWindow* const graph = g_window->pane->graphWindow();
    wxSize const size = graph->GetClientSize();
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight());
    bool drawn = true;
    for (auto _ : state) {
        cairo_t* const context = cairo_create(surface);
        wxString const message = graph->paint(context, size.GetWidth(), size.GetHeight());
        drawn = drawn && message.empty() == !resource.empty() && cairo_status(context) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(context);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    if (!drawn)
        state.SkipWithError("the graph did not draw what the selection asks");
    state.counters["width"] = size.GetWidth();
    state.counters["height"] = size.GetHeight();
}

void BM_FloorGraphRepaintNothingSelected(benchmark::State& state)
{
    repaintGraph(state, wxString());
}
BENCHMARK(BM_FloorGraphRepaintNothingSelected)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraphRepaintBusiestResource(benchmark::State& state)
{
    repaintGraph(state, g_busiest->getName());
}
BENCHMARK(BM_GraphRepaintBusiestResource)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes the generated project to a file and opens it into a project window with the graph pane shown.
bool openWindow(Window& window)
{
    char name[] = "/tmp/quorval-resources-bench-XXXXXX";
    if (::mkdtemp(name) == nullptr)
        return false;
    window.folder = name;
    std::string const file = window.folder + "/Generated.qvx";
    if (!g_project->project->serializer().serialize(wxString(file), false))
        return false;
    preload_blank_menu_pictures();
    preloadPanePictures();
    installResourceDialogs();
    setMessageBoxHandler([](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
    window.manager = new wxDocManager(0, true);
    new wxDocTemplate(window.manager, "Quorval Project (XML)", "*.qvx", "", "qvx", "Quorval Project Doc",
                      "Quorval Project View", CLASSINFO(ProjectDocument), CLASSINFO(ProjectView));
    window.shell.manager = window.manager;
    window.shell.parent = new wxDocMDIParentFrame(window.manager, nullptr, wxID_ANY, "Quorval", wxDefaultPosition,
                                                  wxSize(1920, 1200));
    window.shell.parent->Show();
    setApplicationShell(&window.shell);
    auto* const document =
        dynamic_cast<ProjectDocument*>(window.manager->CreateDocument(wxString(file), wxDOC_SILENT));
    window.view = document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    if (window.view == nullptr)
        return false;
    window.view->showResourceUtilizationGraph(true);
    window.pane = dynamic_cast<ResourceUtilizationWindow*>(window.view->resourceGraphPane());
    if (window.pane == nullptr)
        return false;
    benchproject::settleEvents();
    return window.view->resourceGraphShown();
}

void closeWindow(Window& window)
{
    if (window.manager != nullptr) {
        for (wxDocument* document : window.manager->GetDocumentsVector())
            window.manager->CloseDocument(document, true);
        benchproject::settleEvents();
    }
    if (window.shell.parent != nullptr)
        window.shell.parent->Destroy();
    benchproject::settleEvents();
    setApplicationShell(nullptr);
    delete window.manager;
    if (!window.folder.empty()) {
        boost::system::error_code error;
        boost::filesystem::remove_all(window.folder, error);
    }
}

// Keeps each benchmark's wall time per iteration for the summary.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printTarget(Collect const& collect, char const* what, char const* target, char const* floor, double limit)
{
    auto const t = collect.times.find(target);
    auto const f = collect.times.find(floor);
    if (t == collect.times.end() || f == collect.times.end() || f->second <= 0) {
        std::printf("  %-48s not measured\n", what);
        return;
    }
    double const ratio = t->second / f->second;
    std::printf("  %-48s %8.2f ms / %8.2f ms = %.2f (target <= %.1f) %s\n", what, t->second, f->second, ratio,
                limit, ratio <= limit ? "met" : "MISSED");
}

// A target in milliseconds, with the time's ratio to its floor beside it.
void printFrameTarget(Collect const& collect, char const* what, char const* target, char const* floor,
                      double limitMs)
{
    auto const t = collect.times.find(target);
    auto const f = collect.times.find(floor);
    if (t == collect.times.end() || f == collect.times.end() || f->second <= 0) {
        std::printf("  %-48s not measured\n", what);
        return;
    }
    std::printf("  %-48s %8.2f ms (target <= %.0f ms: %.2f of it) %s; / floor %.2f ms = %.2f\n", what, t->second,
                limitMs, t->second / limitMs, t->second <= limitMs ? "met" : "MISSED", f->second,
                t->second / f->second);
}

} // namespace

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    schedule::ScopedClock const clock(benchproject::kNow);
    benchproject::GeneratedProject generated = benchproject::generateProject();
    g_project = &generated;
    std::size_t most = 0;
    for (auto const& resource : manager().resourceLibrary().resources()) {
        std::size_t const count = manager().resourceLibrary().assignments(resource).size();
        if (count > most) {
            most = count;
            g_busiest = resource;
        }
    }
    if (!g_busiest || !manager().getRootCostAccount()) {
        std::fprintf(stderr, "The generated project has no resources or no cost accounts\n");
        return 1;
    }
    benchmark::AddCustomContext("activities", std::to_string(manager().activityCount()));
    benchmark::AddCustomContext("busiest resource", g_busiest->getName().utf8_string());
    Window window;
    if (openWindow(window))
        g_window = &window;
    else
        std::fprintf(stderr, "The generated project did not open into a window with its graph pane\n");
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    std::printf("\nTargets, each as a ratio to its floor in this run:\n");
    printTarget(collect, "four series of the busiest resource", "BM_FourSeriesOfBusiestResource",
                "BM_FloorAssignmentPass", 40);
    printTarget(collect, "cost-account editor open and OK", "BM_CostAccountEditorOpenOk", "BM_FloorCopyActivities",
                2);
    printFrameTarget(collect, "graph repaint, busiest resource", "BM_GraphRepaintBusiestResource/real_time",
                     "BM_FloorGraphRepaintNothingSelected/real_time", 16);
    g_window = nullptr;
    closeWindow(window);
    g_busiest.reset();
    generated.project.reset();
    return 0;
}
