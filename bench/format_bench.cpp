// The Format window and the sort dialog on the generated 100,000-activity project in a real project window:
// OK after a change on every page (timescale, columns, bars, network, sightlines, organization, dates,
// critical), and OK of the sort dialog after one key
// added or removed, each against the floor of one reorganise and repaint of the same view; and opening the
// Format window.
//
// The windows need a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/format_bench
// Targets, printed after the runs: each OK within 1.2 x the floor (one update, not one per page); the window
// opens in 500 ms.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/docmdi.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>

#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/updatehints.h"
#include "format/formatbars.h"
#include "format/formatcolumns.h"
#include "format/formatcritical.h"
#include "format/formatdates.h"
#include "format/formatnetwork.h"
#include "format/formatorganization.h"
#include "format/formatsightlines.h"
#include "format/optionswindow.h"
#include "format/sortdialog.h"
#include "format/timescaletier.h"
#include "format/formattimescales.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/menupictures.h"
#include "view/projectview.h"

namespace {

// State shared by main and the benchmark functions. The manager and view are plain pointers to
// objects owned elsewhere, while the host is owned here and wraps the view, so the host has to go
// before the project's windows do.
struct Session {
    std::string folder;
    std::string file;
    BenchShell shell;
    wxDocManager* manager = nullptr;
    ProjectView* view = nullptr;
    std::unique_ptr<ViewFormatHost> host;
    // Mean seconds per iteration, keyed by the names given to record and looked up again by the
    // same names in printTargets.
    std::map<std::string, double> figures;
};

// Benchmark functions receive nothing but their State, so they reach the open project through this
// pointer. It must be set before the benchmarks run.
Session* g_session = nullptr;

// Refresh merely marks the frame as needing paint. Update paints it at once, so the cost falls
// inside the caller's timed span instead of in a later event loop turn.
void repaint()
{
    g_session->view->m_frame->Refresh();
    g_session->view->m_frame->Update();
}

// Turns a total into a mean. With no iterations nothing is stored, which avoids a division by
// zero, and a later run under the same name replaces the earlier figure.
void record(benchmark::State const& state, std::string const& name, double seconds)
{
    if (state.iterations() > 0)
        g_session->figures[name] = seconds / static_cast<double>(state.iterations());
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Handlers run before this returns, so a caller can rely on their effects in its next statement.
void send(wxWindow* target, wxEvent& event)
{
    event.SetEventObject(target);
    target->ProcessWindowEvent(event);
}

// One reorganise of the rows and a repaint: what a Format window's single update costs at least.
void BM_ReorganiseFloor(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        g_session->view->updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                                        "floor");
        repaint();
        seconds += since(start);
    }
    record(state, "floor", seconds);
}

// Times the constructor alone. Destroying the window and settling events come after the seconds
// are added, though still within the library's own timing.
void BM_OpenFormatWindow(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        auto* window = new OptionsWindow(g_session->host.get(), g_session->view->m_frame, FORMAT_BARS);
        seconds += since(start);
        window->Destroy();
        benchproject::settleEvents();
    }
    record(state, "open", seconds);
}

// Setting a control's value from code does not raise the event a user's click would, so the event
// is built and sent by hand to let the page's handler see the change.
template <class Control> void changeTo(Control* control, wxEventType type, int value)
{
    control->SetValue(value);
    wxCommandEvent event(type, control->GetId());
    event.SetInt(value);
    send(control, event);
}

// As with changeTo, SetSelection is silent and the page hears of the choice through the event sent
// here.
void choose(wxChoice* choice, int index)
{
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(index);
    send(choice, event);
}

// A change on every page, alternating so that every run writes: the top tier shown, the row height, the
// first style's centre height, the network line height, the non-work shading mode, the network labels
// flag, the month format and the critical-tasks flag.
void BM_FormatOk(benchmark::State& state)
{
    double seconds = 0;
    // Starts false, so the first run writes centre height 12, row height 26 and line height 64,
    // the second 10, 24 and 60, and so on in turn. A value equal to the stored one would leave OK
    // with less to do.
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto* window = new OptionsWindow(g_session->host.get(), g_session->view->m_frame, FORMAT_BARS);
        FormatBars* bars = window->m_bars;
        // The order matters: the cell event selects the first style, the button event the centre
        // region, and then the height event applies to that style and region.
        wxGridEvent select(bars->m_grid->GetId(), wxEVT_GRID_SELECT_CELL, bars->m_grid, 0, 0);
        send(bars->m_grid, select);
        // Button ids and the m_regionButtons array both count from zero, while the region constant
        // is one higher, hence the same minus one in both places.
        wxCommandEvent centre(wxEVT_BUTTON, FormatBars::ID_REGION_FIRST + FormatBars::REGION_CENTER_BAR - 1);
        send(bars->m_regionButtons[FormatBars::REGION_CENTER_BAR - 1], centre);
        bars->m_centerHeight->SetValue(flip ? 10 : 12);
        wxSpinEvent height(wxEVT_SPINCTRL, FormatBars::ID_CENTER_HEIGHT);
        send(bars->m_centerHeight, height);
        (flip ? window->m_sightlines->m_shared : window->m_sightlines->m_perActivity)->SetValue(true);
        window->m_organization->m_labels->SetValue(flip);
        TimescaleTier* const top = window->m_timescale->tier(0);
        // The two check boxes flip their own present value instead of following the flag, so they
        // change whatever the project was saved with.
        changeTo(top->m_show, wxEVT_CHECKBOX, !top->m_show->GetValue());
        window->m_columns->m_height->SetValue(flip ? 24 : 26);
        window->m_network->m_lineHeight->SetValue(flip ? 60 : 64);
        choose(window->m_dates->m_month, flip ? 1 : 2);
        window->m_critical->m_tasks->SetValue(!window->m_critical->m_tasks->GetValue());
        flip = !flip;
        state.ResumeTiming();
        // The span matches the floor's: the work of OK plus one repaint. Building the window and
        // filling in its pages happened before the clock started.
        auto const start = std::chrono::steady_clock::now();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(window);
        window->OnOkClick(ok);
        repaint();
        seconds += since(start);
        state.PauseTiming();
        window->Destroy();
        benchproject::settleEvents();
        state.ResumeTiming();
    }
    record(state, "format ok", seconds);
}

// Description descending added, then removed again on the next run.
void BM_SortOk(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<SortDialog>(g_session->host.get(), g_session->view->m_frame);
        // The number of sort columns decides the direction: more than one removes the top row,
        // otherwise a key is added. Starting from one column the count goes 1, 2, 1, 2, so each
        // run has a change to apply.
        if (dialog->sortColumns().size() > 1) {
            dialog->m_sortList->Select(0);
            wxCommandEvent remove(wxEVT_BUTTON, SortDialog::ID_REMOVE);
            send(dialog.get(), remove);
        } else {
            dialog->m_available->SetSelection(dialog->m_available->FindString("Description", true));
            wxCommandEvent add(wxEVT_BUTTON, SortDialog::ID_ADD_DESCENDING);
            send(dialog.get(), add);
        }
        state.ResumeTiming();
        auto const start = std::chrono::steady_clock::now();
        // Applied directly, without showing the dialog, and followed by the same repaint as in the
        // floor.
        dialog->applyToLayout();
        repaint();
        seconds += since(start);
        state.PauseTiming();
        dialog.reset();
        benchproject::settleEvents();
        state.ResumeTiming();
    }
    record(state, "sort ok", seconds);
}

void printTargets()
{
    auto const& f = g_session->figures;
    // A benchmark left out by a filter has no figure and reads as -1, so a ratio with one side
    // missing prints as a negative number.
    auto figure = [&](char const* name) {
        auto const it = f.find(name);
        return it != f.end() ? it->second : -1.0;
    };
    double const floor = figure("floor");
    std::printf("\nreorganise and repaint (floor): %.1f ms\n", floor * 1e3);
    std::printf("Format OK, every page changed: %.2f x the floor (target 1.2)\n", figure("format ok") / floor);
    std::printf("Sort OK: %.2f x the floor (target 1.2)\n", figure("sort ok") / floor);
    // Figures are in seconds, so 0.5 is the 500 ms target: an opening of 0.1 s prints as 100.0 ms
    // and 0.20 of it.
    std::printf("Format window opens: %.1f ms (target 500 ms: %.2f of it)\n", figure("open") * 1e3,
                figure("open") / 0.5);
}

} // namespace

BENCHMARK(BM_ReorganiseFloor)->Unit(benchmark::kMillisecond)->Iterations(6);
// Six iterations give three runs with each state of the flip flag, so the mean covers both
// directions equally.
BENCHMARK(BM_FormatOk)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SortOk)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_OpenFormatWindow)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    benchproject::ScratchFolder const folder("quorval-format-bench");
    if (!folder.ok())
        return 1;
    Session session;
    g_session = &session;
    session.folder = folder.path();
    session.file = session.folder + "/Generated.qvx";
    {
        // The block ends the lives of the clock object and the generated project before any window
        // opens. What the benchmarks show is read back from the file.
        schedule::ScopedClock const clock(benchproject::kNow);
        benchproject::GeneratedProject generated = benchproject::generateProject();
        if (!generated.project->serializer().serialize(wxString(session.file), false)) {
            std::fprintf(stderr, "could not write the generated project\n");
            return 1;
        }
    }
    benchproject::ProjectWindows<BenchShell> const windows(session.shell);
    session.manager = windows.manager;
    // A failed open falls through as null: the cast of a null document gives null, the view stays
    // null, and the check below ends the program.
    auto* document = dynamic_cast<ProjectDocument*>(
        session.manager->CreateDocument(wxString(session.file), wxDOC_SILENT));
    session.view = document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    benchproject::settleEvents();
    if (session.view == nullptr) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    session.host = std::make_unique<ViewFormatHost>(*session.view);
    benchmark::RunSpecifiedBenchmarks();
    printTargets();
    // Locals are destroyed in reverse order, so the windows would go before the session and leave
    // the host referring to a view that is gone. Resetting it here keeps the right order.
    session.host.reset();
    return 0;
}
