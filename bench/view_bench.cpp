// The project window on the generated project of 100,000 activities (bench/generatedproject.h): opening its
// file into a real project view until the chart and the table have painted their first page, against what
// the same file costs without a window (open, schedule, organise), one scroll step of the chart in the
// middle of the schedule with the repaint it causes in the chart and the table (the table's share counted),
// a whole repaint of both at that place for comparison, a switch to another layout, a reschedule and a
// Schedule Now, each with its repaint; one frame of each mouse gesture (a bar's end stretched, a relate trace, a
// network bar dragged, a rubber band, a drag over the table's rows) against 16 ms and against the whole
// repaint, and a stretch released under automatic scheduling against Schedule Now.
//
// In fresh processes it then opens the file alone (the floor of the targets), opens, schedules and organises
// it (against the open in that same process), and opens it into a window until the first paint (and a
// Schedule Now after it) with the peak memory of all that against the memory of the model the open made. It
// ends with each target as a ratio.
//
// The windows need a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/view_bench
//     ... --fresh-rounds=N          fresh-process rounds (3; 0 skips them)
//     ... --growth                  open, organise and first paint per activity at 10,000, 30,000 and
//                                   100,000 activities, with organise and first paint against the open
//     ... --growth=10000,200000     the same for the sizes listed
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "bench/freshprocess.h"
#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "document/updatehints.h"
#include "layout/codeoptions.h"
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
#include "interaction/mousehandler.h"
#include "interaction/networkactions.h"
#include "visualizer/framerate.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"

namespace {

using benchproject::PeakMemory;
using benchproject::Stopwatch;
using benchproject::Times;

// What a project window asks of the application: its frame in the parent, a tool bar and a status bar.
struct Session {
    std::string folder;
    std::string file;
    BenchShell shell;
    wxDocManager* manager = nullptr;
};

Session* g_session = nullptr;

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
    benchproject::settleEvents();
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
        benchproject::settleEvents();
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
    benchproject::settleEvents();
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    canvas.setScrollUnitsVert(static_cast<unsigned>(canvas.GetRowCount() / 2));
    canvas.syncScrolling(true);
    paintNow(*view);
    return view;
}

// This thread's time on a processor and its time waiting for one, in ms, as the scheduler counts them; zero
// when the system does not say. A step's wall time less both is the time it slept: waiting for the display
// server's replies or anything else it blocked on.
struct ThreadSchedule {
    double runMs = 0;
    double queuedMs = 0;
};

ThreadSchedule threadSchedule()
{
    ThreadSchedule out;
    if (std::FILE* const file = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long run = 0, queued = 0;
        if (std::fscanf(file, "%llu %llu", &run, &queued) == 2) {
            out.runMs = double(run) / 1e6;
            out.queuedMs = double(queued) / 1e6;
        }
        std::fclose(file);
    }
    return out;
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
    // The first step after a whole paint also works out what the strips of that image share.
    {
        Stopwatch const first;
        scrollLine(canvas, true);
        paintInvalid(*view);
        state.counters["first_step_ms"] = first.elapsed().wall;
    }
    // The slowest step on the wall clock with this thread's CPU time in it, and the most CPU time of any
    // step: a slowest step that took little CPU waited for the machine or the display server.
    // The slowest step's wall time splits into its CPU time, its time queued for a processor (other programs
    // held them all) and the rest, its time asleep (waiting for the display server).
    double step = 0.0, rows = 0.0, slowest = 0.0, slowestCpu = 0.0, slowestQueued = 0.0, mostCpu = 0.0;
    double queuedAll = 0.0;
    bool down = false;
    for (auto _ : state) {
        ThreadSchedule const scheduleStart = threadSchedule();
        auto const start = std::chrono::steady_clock::now();
        double const cpuStart = benchproject::threadCpuMs();
        std::int64_t const frames = tableFrames.frames();
        scrollLine(canvas, down);
        paintInvalid(*view);
        double const took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        double const cpu = benchproject::threadCpuMs() - cpuStart;
        double const queued = threadSchedule().queuedMs - scheduleStart.queuedMs;
        step += took;
        queuedAll += queued;
        if (took > slowest) {
            slowest = took;
            slowestCpu = cpu;
            slowestQueued = queued;
        }
        mostCpu = std::max(mostCpu, cpu);
        if (tableFrames.frames() == frames + 1)
            rows += tableFrames.lastFrameTime() / 1e6;
        down = !down;
    }
    state.counters["slowest_step_ms"] = slowest;
    state.counters["slowest_step_cpu_ms"] = slowestCpu;
    state.counters["slowest_step_queued_ms"] = slowestQueued;
    state.counters["step_queued_ms"] = benchmark::Counter(queuedAll, benchmark::Counter::kAvgIterations);
    state.counters["most_step_cpu_ms"] = mostCpu;
    state.counters["first_row"] = double(canvas.GetVisibleRowsBegin());
    state.counters["strip_paints"] = double(canvas.stripPaints() - strips);
    state.counters["table_paints"] = double(tableFrames.frames() - framesBefore - 1);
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

// The layout the view shows switched to the other one of the project, reorganised and painted; every
// iteration switches back and forth.
void BM_LayoutSwitch(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    ProjectManager& project = *view->projectDocument()->PM();
    if (project.layouts().size() < 2) {
        state.SkipWithError("the project has one layout");
        closeAll();
        return;
    }
    std::size_t next = 1;
    for (auto _ : state) {
        project.setActiveLayout(project.layouts()[next]);
        view->updateAllViews(UH_SWITCH_LAYOUT | UH_REORGANIZE | UH_SYNC_SCROLLBARS | UH_SYNC_SELECTION |
                                 UH_REFRESH_ALL,
                             "layout switch");
        paintInvalid(*view);
        next = 1 - next;
    }
    state.counters["rows"] = double(project.barOrganization().rows().size());
    closeAll();
}

// A reschedule as an edit under automatic scheduling sends it, with the repaint that follows.
void BM_RescheduleRepaint(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    for (auto _ : state) {
        view->updateAllViews(UH_FORCE_RESCHEDULE | UH_SYNC_SCROLLBARS | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                             "reschedule");
        paintInvalid(*view);
    }
    closeAll();
}

// The Schedule menu's Schedule Now, with the repaint that follows.
void BM_ScheduleNow(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    for (auto _ : state) {
        wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
        view->ProcessEvent(now);
        paintInvalid(*view);
    }
    closeAll();
}

// ---- Gestures: one frame of a drag is a motion through the window's own handler and the paint it causes

namespace pt = boost::posix_time;


wxMouseEvent gestureEvent(wxEventType type, wxPoint p)
{
    wxMouseEvent event(type);
    event.m_x = p.x;
    event.m_y = p.y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    return event;
}

void sendGesture(wxWindow& window, wxEventType type, wxPoint p)
{
    wxMouseEvent event = gestureEvent(type, p);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// Escape abandons what the gesture left running, as the main window's key does.
void abandonGesture(ProjectView& view)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(view.m_visualWindow);
    view.m_visualWindow->GetEventHandler()->ProcessEvent(key);
    benchproject::settleEvents();
    paintNow(view);
}

wxPoint devicePoint(ChartSideWindow const& window, dpoint user)
{
    dpoint const d = window.userToDevice(user);
    return wxPoint(static_cast<int>(d.x), static_cast<int>(d.y));
}

wxPoint devicePoint(ProjectViewVisualWindow const& canvas, dpoint user)
{
    dpoint const d = canvas.userToDevice(user);
    return wxPoint(static_cast<int>(d.x), static_cast<int>(d.y));
}

dpoint regionCentre(MouseRegion const* region)
{
    drect const r = static_cast<MR_Rectangle const*>(region)->rect();
    return dpoint{r.x + r.width / 2, r.y + r.height / 2};
}

// The right end of the bar nearest the middle of the window whose end is in view.
bool middleBarEnd(ProjectViewVisualWindow& canvas, wxPoint& end)
{
    wxSize const client = canvas.GetClientSize();
    int best = -1;
    for (MouseRegion* region : canvas.regions().regions()) {
        if (region->m_type != MR_BARCHARTACTIVITY)
            continue;
        wxPoint const p = devicePoint(canvas, regionCentre(static_cast<MR_BarchartActivity*>(region)->m_right));
        if (p.x < 10 || p.x > client.x - 200 || p.y < 10 || p.y > client.y - 10)
            continue;
        int const distance = std::abs(p.y - client.y / 2);
        if (best < 0 || distance < best) {
            best = distance;
            end = p;
        }
    }
    return best >= 0;
}

double dayWidth(ProjectView& view)
{
    ScheduleVisualizer* const v = view.visualizer();
    pt::ptime const day = v->xDate(100);
    return view.m_visualWindow->userToDevice(dpoint{v->dateX(day + boost::gregorian::days(1)), 0}).x -
           view.m_visualWindow->userToDevice(dpoint{v->dateX(day), 0}).x;
}

// Frames of a left drag pressed at the first point, the pointer going back and forth between the other two.
void dragFrames(benchmark::State& state, ProjectView& view, wxWindow& window, wxPoint press, wxPoint a,
                wxPoint b)
{
    sendGesture(window, wxEVT_LEFT_DOWN, press);
    sendGesture(window, wxEVT_MOTION, a);
    paintInvalid(view);
    if (!g_mouseHandler->hasAction()) {
        state.SkipWithError("the press started no gesture");
        return;
    }
    unsigned const strips = view.m_visualWindow->stripPaints();
    bool flip = false;
    for (auto _ : state) {
        sendGesture(window, wxEVT_MOTION, flip ? a : b);
        paintInvalid(view);
        flip = !flip;
    }
    state.counters["strip_paints"] = double(view.m_visualWindow->stripPaints() - strips);
    abandonGesture(view);
}

// A bar's end stretched a day back and forth along its row.
void BM_StretchFrame(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    wxPoint end;
    if (view == nullptr || !middleBarEnd(*view->m_visualWindow, end)) {
        state.SkipWithError("no bar end in view");
        closeAll();
        return;
    }
    int const day = static_cast<int>(dayWidth(*view));
    dragFrames(state, *view, *view->m_visualWindow, end, wxPoint(end.x + day, end.y),
               wxPoint(end.x + 2 * day, end.y));
    closeAll();
}

// A bar's end dragged off its row: the trace line to the pointer, which moves between two other rows.
void BM_RelateTraceFrame(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    wxPoint end;
    if (view == nullptr || !middleBarEnd(*view->m_visualWindow, end)) {
        state.SkipWithError("no bar end in view");
        closeAll();
        return;
    }
    int const row = view->m_visualWindow->rowPixels();
    dragFrames(state, *view, *view->m_visualWindow, end, wxPoint(end.x + 40, end.y + 3 * row),
               wxPoint(end.x + 80, end.y - 4 * row));
    closeAll();
}

// A rubber band from the empty lead-in before the project over most of the window, changing its corner.
void BM_BoxSelectFrame(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    wxSize const client = view->m_visualWindow->GetClientSize();
    dragFrames(state, *view, *view->m_visualWindow, wxPoint(3, 5),
               wxPoint(client.x * 8 / 10, client.y * 8 / 10), wxPoint(client.x * 6 / 10, client.y * 9 / 10));
    state.counters["selected"] = double(view->selectedActivities().size());
    closeAll();
}

// A drag over the table's first column from the top row in view to the bottom one and back to the middle:
// each event walks the rows between the anchor and the pointer's row.
void BM_TableDragSelectFrame(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    ListControlView& table = *view->m_listView;
    std::vector<MR_ColumnCell*> cells;
    wxSize const client = table.GetClientSize();
    for (MouseRegion* region : table.regions().regions()) {
        auto* const cell = region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
        if (cell == nullptr)
            continue;
        wxPoint const p = devicePoint(table, regionCentre(cell));
        if (p.x >= 0 && p.x < client.x && p.y >= 0 && p.y < client.y && (cells.empty() || p.x == devicePoint(table, regionCentre(cells.front())).x))
            cells.push_back(cell);
    }
    if (cells.size() < 3) {
        state.SkipWithError("no table rows in view");
        closeAll();
        return;
    }
    wxPoint const top = devicePoint(table, regionCentre(cells.front()));
    wxPoint const bottom = devicePoint(table, regionCentre(cells.back()));
    wxPoint const middle = devicePoint(table, regionCentre(cells[cells.size() / 2]));
    dragFrames(state, *view, table, top, bottom, middle);
    state.counters["selected"] = double(view->selectedActivities().size());
    g_mouseHandler->clearAction();
    closeAll();
}

// The network diagram: a bar dragged a line and a half down and back. A frame draws again only where the
// bar's floating copy was and is.
void BM_NetworkBarDragFrame(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    wxCommandEvent network(wxEVT_MENU, ProjectView::ID_VIEW_NETWORK);
    view->ProcessEvent(network);
    benchproject::settleEvents();
    paintNow(*view);
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    wxSize const client = canvas.GetClientSize();
    wxPoint grab;
    bool found = false;
    for (MouseRegion* region : canvas.regions().regions()) {
        if (region->m_type != MR_NETWORKACTIVITY)
            continue;
        auto const& parts = static_cast<MR_NetworkActivity*>(region)->m_parts;
        auto const bar = parts.find(MR_NetworkActivity::NIT_BAR);
        if (bar == parts.end() || bar->second == nullptr)
            continue;
        wxPoint const p = devicePoint(canvas, regionCentre(bar->second));
        if (p.x > 10 && p.x < client.x - 10 && p.y > client.y / 4 && p.y < client.y / 2) {
            grab = p;
            found = true;
            break;
        }
    }
    if (!found) {
        state.SkipWithError("no network bar in view");
        closeAll();
        return;
    }
    int const pitch = network_line_pitch(view);
    unsigned const parts = canvas.networkPartPaints();
    dragFrames(state, *view, canvas, grab, wxPoint(grab.x, grab.y + pitch * 3 / 2),
               wxPoint(grab.x, grab.y + pitch / 2));
    // The frames that drew only where the dragged bar was and is, and the share of the window the last drew.
    state.counters["part_paints"] = double(canvas.networkPartPaints() - parts);
    state.counters["part_share"] = canvas.networkPartShare();
    closeAll();
}

// A whole stretch under automatic scheduling: press, a day's drag, release; the command reschedules and the
// windows repaint. Undo, untimed, puts the project back for the next round.
void BM_StretchReleaseAutoScheduling(benchmark::State& state)
{
    ProjectView* const view = openInMiddle();
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    wxCommandEvent automatic(wxEVT_MENU, ProjectView::ID_AUTO_SCHEDULING);
    automatic.SetInt(1);
    view->ProcessEvent(automatic);
    if (!view->realTimeScheduling()) {
        state.SkipWithError("automatic scheduling did not switch on");
        closeAll();
        return;
    }
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    wxCommandProcessor& history = *view->projectDocument()->GetCommandProcessor();
    int const day = static_cast<int>(dayWidth(*view));
    for (auto _ : state) {
        state.PauseTiming();
        wxPoint end;
        bool const found = middleBarEnd(canvas, end);
        state.ResumeTiming();
        if (!found) {
            state.SkipWithError("no bar end in view");
            break;
        }
        sendGesture(canvas, wxEVT_LEFT_DOWN, end);
        sendGesture(canvas, wxEVT_MOTION, wxPoint(end.x + day, end.y));
        sendGesture(canvas, wxEVT_LEFT_UP, wxPoint(end.x + day, end.y));
        benchproject::settleEvents();
        paintInvalid(*view);
        state.PauseTiming();
        if (history.CanUndo())
            history.Undo();
        benchproject::settleEvents();
        paintNow(*view);
        state.ResumeTiming();
    }
    closeAll();
}

// ---- Fresh processes

// In a child: the file opened alone ("open": its time and the memory of the model it made), opened,
// scheduled and organised ("organise"), or opened into a window until the first paint and scheduled with
// Schedule Now after it ("window": the time until the first paint and the peak memory of it all). Prints the
// figures on one line for the parent.
int runChild(std::string const& mode)
{
    Times time;
    // In "organise": the schedule and the organise alone, so that the summary shows which of them the fresh
    // process slows down, and the open before them, the floor they are measured against in the same process.
    Times scheduling, organising, opened;
    double peak = 0, model = 0;
    if (mode == "window") {
        PeakMemory const memory;
        Stopwatch const opening;
        ProjectView* const view = openView();
        if (view == nullptr)
            return 3;
        benchproject::settleEvents();
        paintNow(*view);
        time = opening.elapsed();
        wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
        view->ProcessEvent(now);
        paintInvalid(*view);
        peak = memory.bytes();
    } else {
        int const fd = ::open(g_session->file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 2;
        double const heapBefore = benchproject::heapInUse();
        Stopwatch const opening;
        auto project = std::make_unique<ProjectManager>();
        bool ok = project->serializer().deserialize(fd, [](std::string) {}, {});
        ::close(fd);
        if (mode == "open") {
            time = opening.elapsed();
            model = benchproject::heapInUse() - heapBefore;
        } else {
            opened = opening.elapsed();
            auto const layout = ok ? project->getActiveLayout() : nullptr;
            Stopwatch const schedule;
            ok = ok && layout &&
                 layout->SP()->activityManager()->scheduleActivities(layout->SP()->dataDate(),
                                                                     layout->schedulingOptions());
            scheduling = schedule.elapsed();
            Stopwatch const organise;
            ok = ok && project->barOrganization().organize();
            organising = organise.elapsed();
            time = opening.elapsed();
        }
        if (!ok)
            return 3;
    }
    std::printf("figures %.3f %.3f %.0f %.0f\n", time.wall, time.cpu, peak, model);
    std::printf("phases %.3f %.3f %.3f %.3f %.3f %.3f\n", scheduling.wall, scheduling.cpu, organising.wall,
                organising.cpu, opened.wall, opened.cpu);
    std::fflush(stdout);
    return 0;
}

struct FreshFigures {
    Times time;
    Times scheduling, organising, opened;
    double peakBytes = 0;
    double modelBytes = 0;
};

bool runInChild(std::string const& mode, FreshFigures& out)
{
    std::string output;
    bool const ran =
        benchproject::runThisProgram({"view_bench", "--child=" + mode, "--file=" + g_session->file}, output);
    std::size_t const at = output.find("figures ");
    std::size_t const phases = output.find("phases ");
    if (phases != std::string::npos)
        std::sscanf(output.c_str() + phases, "phases %lf %lf %lf %lf %lf %lf", &out.scheduling.wall,
                    &out.scheduling.cpu, &out.organising.wall, &out.organising.cpu, &out.opened.wall,
                    &out.opened.cpu);
    return ran && at != std::string::npos &&
           std::sscanf(output.c_str() + at, "figures %lf %lf %lf %lf", &out.time.wall, &out.time.cpu,
                       &out.peakBytes, &out.modelBytes) == 4;
}

// Medians over the rounds; the children of one round run one after the other, so that they meet the same
// load on the machine.
struct Fresh {
    Times open, organise, firstPaint;
    Times scheduling, organising;
    // The open inside the organising child, and per round the whole child against that open: the open
    // alone and the organising child are two processes, and on a machine whose fresh pages cost more at
    // one moment than at the next, two opens of the same file in two processes differ by a third.
    Times organiseOpen, organiseOwnRatio;
    double peakBytes = 0, modelBytes = 0;
    bool ok = false;
};

Fresh measureFresh(int rounds)
{
    Fresh fresh;
    std::vector<Times> open, organise, firstPaint, scheduling, organising, organiseOpen, ownRatio;
    std::vector<double> peak, model;
    for (int round = 0; round < rounds; ++round) {
        FreshFigures figures;
        if (!runInChild("open", figures))
            return fresh;
        open.push_back(figures.time);
        model.push_back(figures.modelBytes);
        if (!runInChild("organise", figures))
            return fresh;
        organise.push_back(figures.time);
        scheduling.push_back(figures.scheduling);
        organising.push_back(figures.organising);
        organiseOpen.push_back(figures.opened);
        ownRatio.push_back(benchproject::ratios(figures.time, figures.opened));
        if (!runInChild("window", figures))
            return fresh;
        firstPaint.push_back(figures.time);
        peak.push_back(figures.peakBytes);
    }
    fresh.open = benchproject::median(open);
    fresh.organise = benchproject::median(organise);
    fresh.firstPaint = benchproject::median(firstPaint);
    fresh.scheduling = benchproject::median(scheduling);
    fresh.organising = benchproject::median(organising);
    fresh.organiseOpen = benchproject::median(organiseOpen);
    fresh.organiseOwnRatio = benchproject::median(ownRatio);
    fresh.peakBytes = benchproject::median(peak);
    fresh.modelBytes = benchproject::median(model);
    fresh.ok = rounds > 0;
    return fresh;
}

// ---- The summary: every target as a ratio to its floor

// Shows the runs as the console does and keeps each benchmark's time per iteration and its counters.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (Run const& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            std::string const name = run.run_name.function_name;
            double const iterations = double(run.iterations);
            m_times[name] = {run.real_accumulated_time * 1e3 / iterations,
                             run.cpu_accumulated_time * 1e3 / iterations};
            for (auto const& counter : run.counters)
                m_counters[name + "." + counter.first] = counter.second.value;
        }
    }
    Times ms(std::string const& name) const
    {
        auto const found = m_times.find(name);
        return found == m_times.end() ? Times() : found->second;
    }
    double counter(std::string const& name) const
    {
        auto const found = m_counters.find(name);
        return found == m_counters.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, Times> m_times;
    std::map<std::string, double> m_counters;
};

void printTarget(char const* what, Times value, char const* unit, std::string const& against, Times ratios,
                 double limit)
{
    auto const verdict = [limit](double r) { return r <= 0 ? "-" : r <= limit ? "met" : "NOT met"; };
    std::printf("  %-36s %9.1f %9.1f %-3s %-36s %6.2f %6.2f  <= %-4.2f  wall %-7s cpu %s\n", what, value.wall,
                value.cpu, unit, against.c_str(), ratios.wall, ratios.cpu, limit, verdict(ratios.wall),
                verdict(ratios.cpu));
}

void printSummary(SummaryReporter const& runs, Fresh const& fresh)
{
    std::printf("\nTargets, medians of this run (wall ms, cpu ms; ratios wall, cpu):\n");
    if (!fresh.ok) {
        std::printf("  (no fresh processes: the ratios to opening the file need them)\n");
    } else {
        char against[64];
        std::snprintf(against, sizeof against, "/ open alone %.1f/%.1f (fresh)", fresh.open.wall,
                      fresh.open.cpu);
        printTarget("first paint, fresh process", fresh.firstPaint, "ms", against,
                    benchproject::ratios(fresh.firstPaint, fresh.open), 1.5);
        char ownOpen[64];
        std::snprintf(ownOpen, sizeof ownOpen, "/ its own open %.1f/%.1f", fresh.organiseOpen.wall,
                      fresh.organiseOpen.cpu);
        printTarget("open+schedule+organise, fresh", fresh.organise, "ms", ownOpen, fresh.organiseOwnRatio,
                    1.3);
        std::printf("    of which the schedule %.1f/%.1f ms and the organise %.1f/%.1f ms (wall/cpu); against the "
                    "open alone %.2f/%.2f\n",
                    fresh.scheduling.wall, fresh.scheduling.cpu, fresh.organising.wall, fresh.organising.cpu,
                    benchproject::ratio(fresh.organise.wall, fresh.open.wall),
                    benchproject::ratio(fresh.organise.cpu, fresh.open.cpu));
        for (auto const& [name, label] : std::vector<std::pair<char const*, char const*>>{
                 {"BM_LayoutSwitch", "layout switch with repaint"},
                 {"BM_RescheduleRepaint", "reschedule with repaint"},
                 {"BM_ScheduleNow", "Schedule Now with repaint"}}) {
            Times const time = runs.ms(name);
            if (time.wall > 0)
                printTarget(label, time, "ms", against, benchproject::ratios(time, fresh.open), 0.5);
        }
    }
    Times const sixteen{16, 16};
    double const first = runs.counter("BM_ScrollStep.first_step_ms");
    if (first > 0)
        printTarget("first scroll step after a paint", {first, first}, "ms", "/ 16 ms",
                    {first / 16, first / 16}, 1.0);
    Times const step = runs.ms("BM_ScrollStep");
    if (step.wall > 0) {
        printTarget("scroll step, average", step, "ms", "/ 16 ms", benchproject::ratios(step, sixteen), 1.0);
        double const slowest = runs.counter("BM_ScrollStep.slowest_step_ms");
        double const slowestCpu = runs.counter("BM_ScrollStep.slowest_step_cpu_ms");
        printTarget("scroll step, slowest", {slowest, slowestCpu}, "ms", "/ 16 ms",
                    {slowest / 16, slowestCpu / 16}, 1.0);
        double const queued = runs.counter("BM_ScrollStep.slowest_step_queued_ms");
        std::printf("    the slowest step: %.1f ms on a processor, %.1f ms queued for one, %.1f ms asleep (the "
                    "display server); an average step queued %.1f ms\n",
                    slowestCpu, queued, std::max(0.0, slowest - slowestCpu - queued),
                    runs.counter("BM_ScrollStep.step_queued_ms"));
        double const mostCpu = runs.counter("BM_ScrollStep.most_step_cpu_ms");
        printTarget("scroll step, most CPU", {mostCpu, mostCpu}, "ms", "/ 16 ms", {mostCpu / 16, mostCpu / 16},
                    1.0);
    }
    // A frame of a gesture must fit in 16 ms, and must not cost what drawing both windows whole does.
    Times const whole = runs.ms("BM_WholeRepaint");
    char wholeLabel[64];
    std::snprintf(wholeLabel, sizeof wholeLabel, "/ whole repaint %.1f/%.1f", whole.wall, whole.cpu);
    for (auto const& [name, label] : std::vector<std::pair<char const*, char const*>>{
             {"BM_StretchFrame", "stretch, one frame"},
             {"BM_RelateTraceFrame", "relate trace, one frame"},
             {"BM_NetworkBarDragFrame", "network bar drag, one frame"},
             {"BM_BoxSelectFrame", "box select, one frame"},
             {"BM_TableDragSelectFrame", "table drag-select, one frame"}}) {
        Times const frame = runs.ms(name);
        if (frame.wall <= 0)
            continue;
        printTarget(label, frame, "ms", "/ 16 ms", benchproject::ratios(frame, sixteen), 1.0);
        if (whole.wall > 0)
            printTarget(label, frame, "ms", wholeLabel, benchproject::ratios(frame, whole), 1.0);
    }
    Times const release = runs.ms("BM_StretchReleaseAutoScheduling"), now = runs.ms("BM_ScheduleNow");
    if (release.wall > 0 && now.wall > 0) {
        char against[64];
        std::snprintf(against, sizeof against, "/ Schedule Now %.1f/%.1f", now.wall, now.cpu);
        printTarget("stretch release, auto scheduling", release, "ms", against,
                    benchproject::ratios(release, now), 1.2);
    }
    if (fresh.ok) {
        double const peak = fresh.peakBytes / 1e6, model = fresh.modelBytes / 1e6;
        char against[64];
        std::snprintf(against, sizeof against, "/ opened model %.1f MB", model);
        printTarget("peak memory, open to first paint", {peak, peak}, "MB", against,
                    {benchproject::ratio(peak, model), benchproject::ratio(peak, model)}, 3.0);
    }
}

// ---- Growth: open, organise and first paint per activity as the project grows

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

bool writeGenerated(int activities);

int runGrowth(std::vector<int> const& sizes)
{
    std::printf(
        "CPU microseconds per activity, best of three (x: against the first size): opening the file alone\n"
        "(the floor), organising the opened project, and the first paint in this process from the file to the\n"
        "painted window; then organise and first paint as ratios to the open of the same size\n");
    std::printf("%10s %18s %18s %18s %9s %9s %8s\n", "activities", "open", "organise", "first paint",
                "org/open", "fp/open", "rows");
    double base[3] = {0, 0, 0};
    for (int const size : sizes) {
        if (!writeGenerated(size))
            return 1;
        Times const open = bestOf(3, [] {
            Stopwatch const opening;
            auto project = std::make_unique<ProjectManager>();
            if (!project->serializer().deserialize(wxString(g_session->file), [](std::string) {}, {}))
                return Times();
            return opening.elapsed();
        });
        std::size_t rows = 0;
        Times const organise = bestOf(3, [&rows] {
            auto project = std::make_unique<ProjectManager>();
            if (!project->serializer().deserialize(wxString(g_session->file), [](std::string) {}, {}))
                return Times();
            Stopwatch const organising;
            project->barOrganization().organize();
            Times const organised = organising.elapsed();
            rows = project->barOrganization().rows().size();
            return organised;
        });
        Times const paint = bestOf(3, [] {
            Stopwatch const opening;
            ProjectView* const view = openView();
            if (view == nullptr)
                return Times();
            benchproject::settleEvents();
            paintNow(*view);
            Times const painted = opening.elapsed();
            closeAll();
            return painted;
        });
        double const perActivity[3] = {open.cpu * 1000 / size, organise.cpu * 1000 / size,
                                       paint.cpu * 1000 / size};
        if (size == sizes.front())
            std::copy(perActivity, perActivity + 3, base);
        std::printf("%10d", size);
        for (int i = 0; i < 3; ++i)
            std::printf(" %10.2f (x%4.2f)", perActivity[i], base[i] > 0 ? perActivity[i] / base[i] : 0.0);
        std::printf(" %9.2f %9.2f %8zu\n", benchproject::ratio(organise.cpu, open.cpu),
                    benchproject::ratio(paint.cpu, open.cpu), rows);
        std::fflush(stdout);
    }
    return 0;
}

// ---- Set-up

// The generated project of this size, saved to the session's file with a second layout that groups by
// other codes, for the layout switch.
bool writeGenerated(int activities)
{
    schedule::ScopedClock const clock(benchproject::kNow);
    benchproject::GeneratedProject generated = benchproject::generateProject(activities);
    ProjectManager& project = *generated.project;
    auto const first = project.getActiveLayout();
    if (first) {
        auto const second = std::make_shared<LayoutData>(*first);
        second->setName("By Discipline");
        std::vector<CodeOptions> levels = first->getCodeOptions();
        std::reverse(levels.begin(), levels.end());
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i].setShown(i < 3);
        second->setCodeOptions(levels);
        project.addLayout(second);
        project.setActiveLayout(first);
    }
    if (!project.serializer().serialize(wxString(g_session->file), false)) {
        std::fprintf(stderr, "could not write the generated project\n");
        return false;
    }
    return true;
}

// This program's own options, taken out of the arguments before the benchmark library sees them.
struct Options {
    std::string child;
    std::string file;
    std::vector<int> growth;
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
        else if (argument == "--growth")
            options.growth = {10000, 30000, 100000};
        else if (char const* v = value("--growth=")) {
            char* end = nullptr;
            for (char const* at = v; *at != '\0'; at = *end == ',' ? end + 1 : end) {
                long const size = std::strtol(at, &end, 10);
                if (end == at)
                    break;
                options.growth.push_back(std::max(1000, int(size)));
            }
        } else if (char const* v = value("--fresh-rounds="))
            options.freshRounds = std::atoi(v);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

} // namespace

BENCHMARK(BM_OpenScheduleOrganize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenUntilFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartScrollStep)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WholeRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutSwitch)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_RescheduleRepaint)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ScheduleNow)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_StretchFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RelateTraceFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_NetworkBarDragFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_BoxSelectFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_TableDragSelectFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_StretchReleaseAutoScheduling)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv)
{
    Options const options = takeOptions(argc, argv);
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_ERROR;
    benchproject::GuiToolkit toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    benchmark::Initialize(&argc, argv);

    Session session;
    g_session = &session;
    char name[] = "/tmp/quorval-view-bench-XXXXXX";
    if (options.child.empty() && ::mkdtemp(name) == nullptr)
        return 1;
    session.folder = options.child.empty() ? name : "";
    session.file = options.child.empty() ? session.folder + "/Generated.qvx" : options.file;
    if (options.child.empty() && options.growth.empty() && !writeGenerated(benchproject::kActivities))
        return 1;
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

    int status = 0;
    if (!options.child.empty()) {
        schedule::ScopedClock const clock(benchproject::kNow);
        status = runChild(options.child);
    } else if (!options.growth.empty()) {
        status = runGrowth(options.growth);
    } else {
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        printSummary(reporter, measureFresh(options.freshRounds));
    }

    closeAll();
    session.shell.parent->Destroy();
    benchproject::settleEvents();
    setApplicationShell(nullptr);
    delete session.manager;
    if (!session.folder.empty()) {
        boost::system::error_code error;
        boost::filesystem::remove_all(session.folder, error);
    }
    return status;
}
