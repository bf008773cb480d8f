// The editing panes on the generated project of 100,000 activities (bench/generatedproject.h) in a real
// project window: a selection sync that loads the activity editor and the task notes (against the same on a
// project of 1,000 activities and against one frame of 16 ms), a keystroke in Original Duration with
// everything it recomputes (against 2 ms), Tools > Spell Checker over the correctly spelt descriptions with
// the hunspell dictionary (against 10 s, and no command may be recorded), and opening the Code Library
// (against 1 s).
//
// The windows need a display, and the spell check the en_US dictionary:
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/editingpanes_bench
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/spellcheck.h"
#include "bench/benchshell.h"
#include "bench/generatedproject.h"
#include "bench/guitoolkit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "editing/codelibrary.h"
#include "editing/editactivity.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/menupictures.h"
#include "view/projectview.h"

namespace {

// What a project window asks of the application, with the spelling engine loaded.
class EditingBenchShell : public ApplicationShell {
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
    bool spellCheckerReady() const override { return engine != nullptr && engine->isInitialized(); }
    wxSpellCheckEngineInterface* spellCheckEngine() override
    {
        return spellCheckerReady() ? engine : nullptr;
    }
    wxFrame* createChildFrame(wxDocument* document, wxView* view) override
    {
        return new CustomMDIChildFrame(dynamic_cast<ProjectDocument*>(document),
                                       dynamic_cast<ProjectView*>(view), parent, wxID_ANY, "Plan",
                                       wxDefaultPosition, wxSize(1900, 1100), wxDEFAULT_FRAME_STYLE, "frame");
    }
    wxToolBar* createProjectToolbar(wxFrame* frame) override { return frame->CreateToolBar(); }
    wxStatusBar* createProjectStatusBar(wxWindow* owner, wxWindowID id, long style,
                                        wxString const& name) override
    {
        return new wxStatusBar(owner, id, style, name);
    }

    wxDocMDIParentFrame* parent = nullptr;
    wxDocManager* manager = nullptr;
    SpellCheckEngine* engine = nullptr;
};

struct Session {
    std::string folder;
    // The generated project's file by its number of activities.
    std::map<int, std::string> files;
    EditingBenchShell shell;
    wxDocManager* manager = nullptr;
    // Seconds per iteration of each benchmark, for the ratios printed at the end.
    std::map<std::string, double> seconds;
};

Session* g_session = nullptr;

ProjectView* openView(int activities)
{
    auto* const document = dynamic_cast<ProjectDocument*>(
        g_session->manager->CreateDocument(wxString(g_session->files.at(activities)), wxDOC_SILENT));
    ProjectView* const view =
        document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    benchproject::settleEvents();
    return view;
}

void closeAll()
{
    for (wxDocument* document : g_session->manager->GetDocumentsVector())
        g_session->manager->CloseDocument(document, true);
    benchproject::settleEvents();
}

void record(benchmark::State& state, std::string const& name, std::chrono::steady_clock::duration total)
{
    if (state.iterations() > 0)
        g_session->seconds[name] =
            std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

// Two activities from the middle of the display order, selected in turn as a click leaves the selection and
// synchronised: the editor and the task notes load each.
void BM_SelectActivity(benchmark::State& state)
{
    int const activities = static_cast<int>(state.range(0));
    ProjectView* const view = openView(activities);
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    std::vector<Activity const*> const rows = view->getOrganization().getOrganizedActivities();
    Activity const* const pair[] = {rows[rows.size() / 2], rows[rows.size() / 2 + 1]};
    auto const selection = view->getActivitySelection();
    std::chrono::steady_clock::duration total{};
    std::size_t turn = 0;
    for (auto _ : state) {
        selection->clear();
        selection->insert(pair[turn++ % 2]);
        auto const start = std::chrono::steady_clock::now();
        view->syncActivitySelection();
        total += std::chrono::steady_clock::now() - start;
    }
    record(state, "select/" + std::to_string(activities), total);
    closeAll();
}
BENCHMARK(BM_SelectActivity)->Arg(1000)->Arg(benchproject::kActivities)->Unit(benchmark::kMillisecond);

// One keystroke in Original Duration of an activity in the middle: the trial activity, the finish, the
// remaining duration and the percent it recomputes, the labels and the buttons.
void BM_DurationKeystroke(benchmark::State& state)
{
    ProjectView* const view = openView(benchproject::kActivities);
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    std::vector<Activity const*> const rows = view->getOrganization().getOrganizedActivities();
    auto const selection = view->getActivitySelection();
    selection->clear();
    selection->insert(rows[rows.size() / 2]);
    view->syncActivitySelection();
    wxTextCtrl* const field = view->m_editActivity->m_originalDuration;
    std::chrono::steady_clock::duration total{};
    std::size_t turn = 0;
    for (auto _ : state) {
        wxString const text = turn++ % 2 == 0 ? "17" : "23";
        field->ChangeValue(text);
        field->MarkDirty();
        wxCommandEvent typed(wxEVT_TEXT, field->GetId());
        typed.SetEventObject(field);
        typed.SetString(text);
        auto const start = std::chrono::steady_clock::now();
        field->GetEventHandler()->ProcessEvent(typed);
        total += std::chrono::steady_clock::now() - start;
    }
    record(state, "keystroke", total);
    closeAll();
}
BENCHMARK(BM_DurationKeystroke)->Unit(benchmark::kMillisecond);

// Tools > Spell Checker over descriptions the dictionary knows: no question, no command.
void BM_SpellChecker(benchmark::State& state)
{
    if (!g_session->shell.spellCheckerReady()) {
        state.SkipWithError("no en_US dictionary in /usr/share/hunspell");
        return;
    }
    ProjectView* const view = openView(benchproject::kActivities);
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    wxCommandProcessor& history = *view->projectDocument()->GetCommandProcessor();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        wxCommandEvent item(wxEVT_MENU, 1100);
        view->ProcessEvent(item);
        total += std::chrono::steady_clock::now() - start;
        if (history.GetCommands().GetCount() != 0) {
            state.SkipWithError("the spell check recorded a command");
            break;
        }
    }
    record(state, "spelling", total);
    closeAll();
}
BENCHMARK(BM_SpellChecker)->Unit(benchmark::kMillisecond)->Iterations(1);

// Info > Code Library made (its tree filled with every code and value and the count of their activities) and
// closed.
void BM_OpenCodeLibrary(benchmark::State& state)
{
    ProjectView* const view = openView(benchproject::kActivities);
    if (view == nullptr) {
        state.SkipWithError("the project did not open");
        return;
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        {
            CodeLibrary library(view, view->m_frame, 10000, "Code Library", wxDefaultPosition,
                                wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
            library.Show();
            benchproject::settleEvents();
        }
        total += std::chrono::steady_clock::now() - start;
    }
    record(state, "library", total);
    closeAll();
}
BENCHMARK(BM_OpenCodeLibrary)->Unit(benchmark::kMillisecond);

void printRatios()
{
    std::map<std::string, double> const& s = g_session->seconds;
    auto const ratio = [&](char const* label, std::string const& name, double floor, char const* floorName) {
        auto const found = s.find(name);
        if (found != s.end())
            std::printf("%-58s %7.3f  (%.3f ms against %s)\n", label, found->second / floor,
                        found->second * 1e3, floorName);
    };
    std::printf("\nTargets as ratios (at most 1.0 meets the target):\n");
    ratio("selection sync, 100,000 activities / one frame",
          "select/" + std::to_string(benchproject::kActivities), 0.016, "16 ms");
    if (s.count("select/1000") != 0)
        ratio("selection sync, 100,000 / 1.5 x 1,000 activities",
              "select/" + std::to_string(benchproject::kActivities), 1.5 * s.at("select/1000"),
              "1.5 x the 1,000-activity sync");
    ratio("keystroke in Original Duration / 2 ms", "keystroke", 0.002, "2 ms");
    ratio("Spell Checker over correct descriptions / 10 s", "spelling", 10.0, "10 s");
    ratio("Code Library opening / 1 s", "library", 1.0, "1 s");
}

} // namespace

int main(int argc, char** argv)
{
    benchproject::BenchRun const run(argc, argv);
    if (!run.ok())
        return 1;
    benchproject::ScratchFolder const folder("quorval-editing-bench");
    if (!folder.ok())
        return 1;
    Session session;
    g_session = &session;
    session.folder = folder.path();
    {
        schedule::ScopedClock const clock(benchproject::kNow);
        for (int activities : {1000, benchproject::kActivities}) {
            benchproject::GeneratedProject generated = benchproject::generateProject(activities);
            std::string const file = session.folder + "/plan" + std::to_string(activities) + ".qvx";
            if (!generated.project->serializer().serialize(wxString(file), false))
                return 1;
            session.files[activities] = file;
        }
    }
    auto engine = std::make_unique<SpellCheckEngine>();
    engine->setDictionaryPath("/usr/share/hunspell");
    engine->setLanguage("English (United States)");
    if (engine->InitializeSpellCheckEngine())
        session.shell.engine = engine.get();

    benchproject::ProjectWindows<EditingBenchShell> const windows(session.shell);
    session.manager = windows.manager;

    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    return 0;
}
