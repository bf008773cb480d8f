// Filling a field list as the dialogs do: rows of a label, a text entry, a choice and a check box, added one
// by one, laid out and painted once. The floor is the same controls made and laid out by plain grid sizers on
// panels of 32 rows each (the toolkit slows down with the square of a window's children, so one panel of
// them all would be no floor), measured in the same run. The summary gives 1,000 rows against 500 (the
// target: at most 2.3) and each size against its floor.
//
//     xvfb-run -a build/bench/controls_bench

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/fieldlistctrl.h"
#include "bench/guitoolkit.h"

namespace {

wxArrayString const& choices()
{
    static wxArrayString const list = [] {
        wxArrayString out;
        for (char const* text : {"Start to Start", "Start to Finish", "Finish to Start", "Finish to Finish"})
            out.Add(text);
        return out;
    }();
    return list;
}

// The four controls of one row, made on the given parent.
std::vector<wxControl*> rowControls(wxWindow* parent, int row)
{
    return {new wxStaticText(parent, wxID_ANY, wxString::Format("A%05d", row)),
            new wxTextCtrl(parent, wxID_ANY, wxString::Format("%d", row)),
            new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices()),
            new wxCheckBox(parent, wxID_ANY, "")};
}

void settle(wxFrame* frame)
{
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void BM_FieldListRows(benchmark::State& state)
{
    int const rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "rows", wxDefaultPosition, wxSize(700, 500));
        auto* list = new FieldListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(680, 480));
        std::vector<FieldListCtrl::ColumnDefinition> columns(4);
        char const* const ids[] = {"id", "type", "lag", "driving"};
        for (int c = 0; c < 4; ++c) {
            columns[c].id = ids[c];
            columns[c].title = ids[c];
            columns[c].minimumWidth = c == 1 ? 80 : -2;
        }
        list->setColumns(columns);
        frame->Show();
        state.ResumeTiming();

        for (int r = 0; r < rows; ++r) {
            FieldListCtrl::Row* row = list->addRow();
            std::vector<wxControl*> const controls = rowControls(row->controlParent(), r);
            for (int c = 0; c < 4; ++c)
                row->insertColumnControl(ids[c], controls[c]);
        }
        list->setSelection(list->rowIndexId(0));
        list->Layout();
        list->Update();

        state.PauseTiming();
        settle(frame);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_FloorPlainControls(benchmark::State& state)
{
    int const rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "floor", wxDefaultPosition, wxSize(700, 500));
        auto* body = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(680, 480));
        auto* stack = new wxBoxSizer(wxVERTICAL);
        body->SetSizer(stack);
        frame->Show();
        state.ResumeTiming();

        wxPanel* panel = nullptr;
        wxFlexGridSizer* grid = nullptr;
        for (int r = 0; r < rows; ++r) {
            if (r % 32 == 0) {
                panel = new wxPanel(body, wxID_ANY);
                grid = new wxFlexGridSizer(4, 4, 4);
                panel->SetSizer(grid);
                stack->Add(panel, 0, wxEXPAND);
            }
            for (wxControl* control : rowControls(panel, r))
                grid->Add(control, 0, wxALL, 3);
        }
        body->Layout();
        body->Update();

        state.PauseTiming();
        settle(frame);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_FieldListRows)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorPlainControls)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps each run's time per iteration by name, for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            if (run.iterations > 0)
                m_ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double ms(std::string const& name) const
    {
        auto const found = m_ms.find(name);
        return found == m_ms.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    benchproject::GuiToolkit toolkit(argc, argv);
    if (!toolkit.ok())
        return 1;
    if (!benchproject::startBenchmarks(argc, argv, google::GLOG_ERROR))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    double const list500 = collector.ms("BM_FieldListRows/500/iterations:5");
    double const list1000 = collector.ms("BM_FieldListRows/1000/iterations:5");
    double const floor500 = collector.ms("BM_FloorPlainControls/500/iterations:5");
    double const floor1000 = collector.ms("BM_FloorPlainControls/1000/iterations:5");
    if (list500 > 0 && list1000 > 0) {
        std::printf("\nfield list, 1,000 rows against 500: %.2f (target at most 2.30)\n", list1000 / list500);
        if (floor500 > 0 && floor1000 > 0) {
            std::printf("floor, 1,000 rows against 500:      %.2f\n", floor1000 / floor500);
            std::printf("field list against its floor:       %.2f at 500 rows, %.2f at 1,000 rows\n",
                        list500 / floor500, list1000 / floor1000);
        }
    }
    return 0;
}
