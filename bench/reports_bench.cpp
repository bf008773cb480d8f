// Reports and the printed chart of the generated 100,000-activity project in a real project window:
// - a report whose activity table lists every activity in six columns, against the floor of fetching the
//   same cells through the columns' getCell, and the same report grouped by two activity codes;
// - laying out the page grid of the printed chart, two pages wide, against one walk of the organisation
//   (the organisation's answer to the last row that fits the whole height);
// - the print preview window drawing one page at 100 %: the first, one in the middle of the table's column, one in the
//   middle of the second column and the last.
//
// The window needs a display:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/reports_bench
// Targets, printed after the runs: the table within 3 x its floor, grouped within 4 x; the page grid within
// 2 x one walk; each preview page within 250 ms.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/print.h>

#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "columns/column.h"
#include "columns/columnxml.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "layout/pagelayoutsettings.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "reports/quorvalpreviewframe.h"
#include "reports/quorvalprintout.h"
#include "reports/reporttemplate.h"
#include "style/art.h"
#include "view/menupictures.h"
#include "view/projectview.h"

namespace {

// Must stay equal to the column list main writes into table.tpl. The report's time is divided by
// the time to fetch these cells, so a column in only one of the two lists would skew both ratios.
char const* const kColumns[] = {"id", "description", "original-duration", "early-start", "early-finish",
                                "total-float"};

// Benchmark functions receive only their State, so main puts what they share here and they reach
// it through g_session. They also leave their results here, which printTargets reads once the runs
// are over.
struct Session {
    std::string folder;
    std::string file;
    BenchShell shell;
    wxDocManager* manager = nullptr;
    ProjectView* view = nullptr;
    // Mean seconds per iteration, keyed by the short name given to record, not by the benchmark's
    // registered name.
    std::map<std::string, double> figures;
    // Holds two kinds of number: the counts under "grid" and "rows", and, under each preview name,
    // the number of the page that was drawn.
    std::map<std::string, int> pages;
};

Session* g_session = nullptr;

// Turns a sum of hand-timed stretches into a mean: 3 iterations adding up to 1.5 s are stored as
// 0.5. A run without iterations stores nothing, which also avoids a division by zero. A second run
// under the same name replaces the first.
void record(benchmark::State const& state, std::string const& name, double seconds)
{
    if (state.iterations() > 0)
        g_session->figures[name] = seconds / static_cast<double>(state.iterations());
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Usable only after main has opened the document and set the session's view.
ProjectManager& project() { return g_session->view->project(); }

// Shows the two codes as grouping levels of the active layout, or none.
void groupByCodes(bool grouped)
{
    // The options are edited as a copy, so they reach the layout only through setCodeOptions.
    // Every option is written: passing false hides all codes, and passing true hides any code
    // other than the two named.
    auto const layout = project().getActiveLayout();
    layout->syncCodes();
    std::vector<CodeOptions> options = layout->getCodeOptions();
    for (CodeOptions& option : options)
        option.setShown(grouped && (option.code() == "Phase" || option.code() == "Area"));
    layout->setCodeOptions(options);
}

// Creates the columns and lists the activities before the clock starts, so the sum holds only the
// getCell calls and the reading of their text lengths.
void BM_CellFloor(benchmark::State& state)
{
    auto const layout = project().getActiveLayout();
    std::shared_ptr<Storepoint> const& storepoint = layout->getActiveStorepoint();
    std::vector<std::shared_ptr<Column>> columns;
    for (char const* keyword : kColumns)
        columns.push_back(createColumnFromKeyword(keyword));
    std::vector<Activity const*> activities;
    storepoint->activityManager()->getAllActivities(activities);
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // Adding up the lengths gives every cell's text a use, and DoNotOptimize then keeps the
        // compiler from dropping the work.
        std::size_t length = 0;
        for (Activity const* activity : activities)
            for (auto const& column : columns)
                length += column->getCell(activity, storepoint, layout).text.length();
        benchmark::DoNotOptimize(length);
        seconds += since(start);
    }
    record(state, "cells", seconds);
}

// Grouping is switched on before the template object is made and off again after the last render,
// outside the timed part. The benchmarks that follow therefore find the layout without shown
// codes, whichever variant ran.
void renderReport(benchmark::State& state, bool grouped, std::string const& name)
{
    groupByCodes(grouped);
    ReportTemplate report(wxString(g_session->folder), "table.tpl", &project());
    // Set from the same flag as the layout's codes, so the report's own switch and the levels
    // shown in the layout agree.
    report.m_organize_by_codes = grouped;
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        wxString const html = report.render();
        benchmark::DoNotOptimize(html.length());
        seconds += since(start);
    }
    record(state, name, seconds);
    groupByCodes(false);
}

void BM_ActivityTable(benchmark::State& state) { renderReport(state, false, "table"); }
void BM_ActivityTableByTwoCodes(benchmark::State& state) { renderReport(state, true, "grouped"); }

// An A4 landscape page at 600 dpi, as a printer's context reports it.
void preparePrinterPage(wxPrintout& printout)
{
    int const ppi = 600;
    // Millimetres to pixels at 25.4 mm per inch, written as 10 / 254 to stay in integers.
    // Multiplying first keeps the precision: 297 * 600 * 10 / 254 gives 7015 and 210 * 600 * 10 /
    // 254 gives 4960, both rounded down.
    wxSize const pixels(297 * ppi * 10 / 254, 210 * ppi * 10 / 254);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(ppi, ppi);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPageSizeMM(297, 210);
    // The paper rectangle equals the page, so there is no unprintable border to allow for.
    printout.SetPaperRectPixels(wxRect(wxPoint(0, 0), pixels));
}

void BM_OrganisationWalk(benchmark::State& state)
{
    // The organisation and its height are fetched once, outside the timing. Passing the full
    // height makes the search run from the top to the end instead of stopping at a screenful.
    Organization const& organization = g_session->view->getOrganization();
    double const height = organization.getVisualViewHeight();
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(organization.getLastVisibleOrganizedItemPos(0, height));
        seconds += since(start);
    }
    record(state, "walk", seconds);
}

void BM_PageGrid(benchmark::State& state)
{
    QuorvalPrintout printout("Generated", g_session->view);
    // No print framework drives this printout, so the page metrics have to be supplied by hand
    // before Layout is called.
    preparePrinterPage(printout);
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        printout.Layout();
        seconds += since(start);
    }
    record(state, "grid", seconds);
    // Read after the last Layout, so the summary describes the grid that was timed.
    g_session->pages["grid"] = printout.pageCount();
    g_session->pages["rows"] = printout.rows();
}

// Owned by its frame.
wxPrintPreview* g_preview = nullptr;

void BM_PreviewPage(benchmark::State& state)
{
    // The cast relies on main having built the preview with a QuorvalPrintout. Without a printout
    // a single row is assumed.
    int const rows = g_preview->GetPrintout() != nullptr
                         ? static_cast<QuorvalPrintout*>(g_preview->GetPrintout())->rows()
                         : 1;
    // Pages are counted down the first column and then down the second. With 10 rows this gives
    // pages 1, 6, 16 and 20. The last entry, 2 * rows, depends on main fitting the chart two pages
    // wide, so the two must change together.
    int const pages[] = {1, rows / 2 + 1, rows + rows / 2 + 1, 2 * rows};
    int const page = pages[state.range(0)];
    // These texts are also the keys of the results, and printTargets looks them up by the same
    // spelling. Their order follows the page array above.
    static char const* const names[] = {"page first", "page middle of the table's column",
                                        "page middle of the second column", "page last"};
    double seconds = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // RenderPage is called directly because it draws even when the page is already the current
        // one, whereas wxPrintPreview's SetCurrentPage returns early for that page.
        if (!g_preview->RenderPage(page))
            state.SkipWithError("the page was not drawn");
        seconds += since(start);
    }
    record(state, names[state.range(0)], seconds);
    g_session->pages[names[state.range(0)]] = page;
}

void printTargets()
{
    auto const& f = g_session->figures;
    // A name without a recorded figure yields -1, a value no real timing can have.
    auto figure = [&](std::string const& name) {
        auto const it = f.find(name);
        return it != f.end() ? it->second : -1.0;
    };
    double const cells = figure("cells");
    std::printf("\nsix cells of every activity through getCell (floor): %.1f ms\n", cells * 1e3);
    // Both figures are in seconds, so the ratio has no unit: 2.4 s against a floor of 0.8 s prints
    // as 3.00.
    std::printf("report with the activity table of every activity: %.2f x the floor (target 3)\n",
                figure("table") / cells);
    std::printf("the same grouped by two codes: %.2f x the floor (target 4)\n", figure("grouped") / cells);
    double const walk = figure("walk");
    std::printf("one walk of the organisation (floor): %.2f ms\n", walk * 1e3);
    std::printf("page grid of %d pages (%d rows, 2 wide): %.2f x the walk (target 2)\n", g_session->pages["grid"],
                g_session->pages["rows"], figure("grid") / walk);
    // The limit is 0.25 because figures are kept in seconds: a page drawn in 0.2 s prints as 200.0
    // ms and 0.80 of the target.
    for (char const* name : {"page first", "page middle of the table's column", "page middle of the second column",
                             "page last"})
        std::printf("preview %s (%d): %.1f ms (target 250 ms: %.2f of it)\n", name, g_session->pages[name],
                    figure(name) * 1e3, figure(name) / 0.25);
}

} // namespace

// Iteration counts are fixed, so the library does not search for a count by running a benchmark
// repeatedly, which would be slow with work this large.
BENCHMARK(BM_CellFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ActivityTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ActivityTableByTwoCodes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrganisationWalk)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PageGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
// The range supplies the arguments 0 to 3, which index the page and name arrays in BM_PreviewPage.
// Widening it needs more entries in both.
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMillisecond)->DenseRange(0, 3)->Iterations(3);

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    benchproject::ScratchFolder const folder("quorval-reports-bench");
    if (!folder.ok())
        return 1;
    // Declared after the scratch folder and before the windows that use its shell. Locals are
    // destroyed in reverse, so the windows go first and the folder last.
    Session session;
    g_session = &session;
    session.folder = folder.path();
    session.file = session.folder + "/Generated.qvx";
    {
        // The inner block closes the stream, so the template is fully written to disk before a
        // report reads it.
        std::ofstream out(session.folder + "/table.tpl");
        out << "<html><body><h1>{{project_title}}</h1>\n"
               "{{TABLE:x-activity-table=columns[id, description, original-duration, early-start, early-finish, "
               "total-float]}}\n</body></html>\n";
    }
    {
        // The generated project lives only within this block. What gets measured is the project
        // read back from the saved file, and the generated one is released before that is opened.
        schedule::ScopedClock const clock(benchproject::kNow);
        benchproject::GeneratedProject generated = benchproject::generateProject();
        if (!generated.project->serializer().serialize(wxString(session.file), false)) {
            std::fprintf(stderr, "could not write the generated project\n");
            return 1;
        }
    }
    initTangoGraphics();
    benchproject::ProjectWindows<BenchShell> const windows(session.shell);
    session.manager = windows.manager;
    auto* document = dynamic_cast<ProjectDocument*>(
        session.manager->CreateDocument(wxString(session.file), wxDOC_SILENT));
    // Either cast can give null, so a failed load and a view of another type both end in the check
    // below.
    session.view = document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    benchproject::settleEvents();
    if (session.view == nullptr) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    PageLayoutSettings settings;
    settings.setToDefaults(&session.view->project());
    // Has to precede the preview and the benchmarks, since the page numbers in BM_PreviewPage
    // assume this width of two.
    settings.setFitPages(2);
    session.view->activeLayout()->setPageLayoutSettings(settings);

    // The preview window as File > Print Preview opens it, with its own printout of the view.
    wxPrintData printData;
    printData.SetOrientation(wxLANDSCAPE);
    printData.SetPaperId(wxPAPER_A4);
    wxPrintDialogData dialogData(printData);
    // The preview takes ownership of the printout. The null second argument means there is no
    // printout for real printing, so the preview offers no Print button.
    g_preview = new wxPrintPreview(new QuorvalPrintout("Generated", session.view), nullptr, &dialogData);
    if (!g_preview->IsOk()) {
        std::fprintf(stderr, "the print preview could not be made\n");
        return 1;
    }
    auto* const previewFrame = new QuorvalPreviewFrame(session.view, g_preview, session.view->m_frame);
    // Builds the frame's canvas and control bar, so it comes before the frame is shown. Window
    // modality blocks only the parent window.
    previewFrame->InitializeWithModality(wxPreviewFrame_WindowModal);
    // Page bitmaps grow with the zoom, so it is fixed here for the drawing times to be comparable
    // between runs.
    g_preview->SetZoom(100);
    g_preview->RenderPage(1);
    previewFrame->Show(true);
    benchproject::settleEvents();

    benchmark::RunSpecifiedBenchmarks();
    printTargets();
    // The preview is closed and the events are processed while the view and session still exist,
    // because wxWidgets may put off deleting a closed top-level window until later event handling.
    QuorvalPreviewFrame::closeAllOn(session.view);
    benchproject::settleEvents();
    return 0;
}
