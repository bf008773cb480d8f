// Random sequences of what a user does with typing in two open projects, each sequence in the real program, a
// child of this one on an X server of the test's own, driven with the keys and clicks of that display:
// a value the pane takes, one it refuses or one the schedule cannot count typed into any pane that takes
// typing (the network's box also opened over a duration in hours and left as it opened, or emptied), in
// either project, among tab switches, Escape (also after a tab round trip), a dialog opened and closed,
// clicks on another activity or pane, Insert by the menu or by Ctrl+U where the keyboard is, Ctrl+S, Save As,
// Ctrl+Z, F2, Ctrl+Q answered Yes or No, and kill -TERM, also while a command shows its own box. After each
// sequence the project files, the copies the end kept and the words of the next start are held to the model
// of what was typed (typingmodel.h): every value the program takes entered once on its own activity, every
// refused one said with its own project in front or named at the next start, nothing dropped without a word,
// no crash.
//
// The sequences come from a seed: QUORVAL_TYPING_SEED (a number; 1729 unless set), QUORVAL_TYPING_SEQUENCES
// (how many; 24 unless set), QUORVAL_TYPING_FIRST (the index of the first; 0), QUORVAL_TYPING_STEPS (the
// most steps of one; 7) and QUORVAL_TYPING_WORKERS (how many programs run side by side, each on a display of
// its own; 3). A failure names the seed, the sequence and its steps; the same settings run it again.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"
#include "model/userdefinedlibrary.h"
#include "owndisplay.h"
#include "realinput.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "typingmodel.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/mouseregion.h"

namespace fs = boost::filesystem;
using namespace typingmodel;

namespace {

char const* const kPrefix = "QUORVAL_SEEDED_";

long numberSetting(char const* name, long otherwise)
{
    std::string const text = setting(name);
    return text.empty() ? otherwise : std::strtol(text.c_str(), nullptr, 10);
}

std::uint64_t seed()
{
    std::string const text = setting("QUORVAL_TYPING_SEED");
    return text.empty() ? 1729u : std::strtoull(text.c_str(), nullptr, 10);
}

int stepsAtMost()
{
    return static_cast<int>(std::max(2L, numberSetting("QUORVAL_TYPING_STEPS", 7)));
}

// The workers run side by side, each in a thread of this program; the program's own code (a project made,
// written or read) runs in one of them at a time.
std::mutex& productGuard()
{
    static std::mutex guard;
    return guard;
}

// The projects the sequences start from, written anew before each: T and U as the model describes them.
void writeProject(std::string const& path, int project)
{
    std::lock_guard<std::mutex> const lock(productGuard());
    ProjectManager manager;
    manager.m_title = projectName(project);
    auto const storepoint = manager.createBlankStorepoint("Storepoint 1", true);
    ActivityManager& activities = *storepoint->activityManager();
    UserDefinedFieldLibrary fields;
    fields.insert(UserDefinedField("Weight", UserDefinedType::Number));
    activities.setUserDefinedFieldsLibrary(fields);
    ResourceLibrary& resources = activities.resourceLibrary();
    resources.addResource(std::make_shared<Resource>("Crew", Resource::Labor, "men", 10.0, schedule::Hours, 8.0,
                                                     currency_t(0), currency_t(0)));
    Activity const* previous = nullptr;
    Values const initial;
    for (int a = 0; a < kActivities; ++a) {
        // C1050 counted in hours, as an import brings it.
        schedule::BaseUnit const unit = initial.unit[a] == 'h' ? schedule::Hours : schedule::Days;
        Activity activity(activityId(a), unit);
        activity.setDescription(wxString("Step ") + activityId(a));
        activity.setOriginalDuration(schedule::BaseSpan(initial.duration[a], unit));
        activity.setRemainingDuration(schedule::BaseSpan(initial.duration[a], unit));
        Activity const* const made = activities.createActivity(activity);
        resources.addAssignment(
            ResourceAssignment(made, resources["Crew"], ResourceAssignment::Total, 16.0, ResourceAssignment::Start));
        if (previous != nullptr)
            activities.createRelationship(Relationship(previous, made, Relationship::FinishToStart), false);
        previous = made;
    }
    boost::posix_time::ptime const day(boost::gregorian::date(2027, 3, 1));
    storepoint->setProjectStart(day);
    storepoint->setDataDate(day);
    activities.scheduleActivities(day, SchedulingOptions());
    ASSERT_TRUE(manager.serializer().serialize(wxString::FromUTF8(path), false));
}

// What a project holds of what the panes edit.
Values valuesOf(ActivityManager& activities)
{
    Values values;
    values.activities = static_cast<int>(activities.getActivityCount());
    UserDefinedField const* const weight = activities.getUserDefinedFieldsLibrary().findByName("Weight");
    ResourceLibrary& resources = activities.resourceLibrary();
    for (int a = 0; a < kActivities; ++a) {
        Activity const* const activity = *activities.getActivityPtr(activityId(a));
        auto const held = weight != nullptr ? activity->userDefinedData(weight->id()) : boost::none;
        double const* const number = held ? boost::get<double>(&*held) : nullptr;
        values.weight[a] = number != nullptr ? *number : -1;
        values.crew[a] = -1;
        if (resources["Crew"]) {
            for (ResourceAssignment const& assignment : resources.assignments(resources["Crew"])) {
                if (assignment.activity() == activity)
                    values.crew[a] = assignment.allocation();
            }
        }
        values.duration[a] = activity->getOriginalDuration().count;
        values.unit[a] = activity->getOriginalDuration().unit == schedule::Hours  ? 'h'
                         : activity->getOriginalDuration().unit == schedule::Days ? 'd'
                                                                                  : '?';
        if (a + 1 < kActivities) {
            auto const link = activities.getRelationship(activity, *activities.getActivityPtr(activityId(a + 1)),
                                                         Relationship::FinishToStart);
            values.lag[a] = link ? link->getLag().count : -1;
        }
    }
    return values;
}

// What the project file at the path holds; none when it does not open.
std::optional<Values> valuesIn(std::string const& path)
{
    std::lock_guard<std::mutex> const lock(productGuard());
    ProjectManager project;
    if (!project.serializer().deserialize(wxString::FromUTF8(path), [](std::string) {}, {}))
        return std::nullopt;
    return valuesOf(*project.getActiveLayout()->SP()->activityManager());
}

// ---- The child: the real program, driven as the user drives it.

// Writes down the start's words, and what each copy of T and U it offers holds while the copy is still there
// (a save of its project takes along a copy the user did not take up): "copies" holds "T: <values>" lines.
int noteStartWords(wxString const& text, wxString const& caption, long style)
{
    note("started", childMessageEntry(caption, text));
    std::string const words = text.utf8_string();
    for (int project = 0; project < kProjects; ++project) {
        std::string const key = folder() + "/" + projectName(project) + ".qvx\n    saved as ";
        std::size_t const at = words.find(key);
        if (at == std::string::npos)
            continue;
        std::size_t const from = at + key.size();
        std::optional<Values> const held = valuesIn(words.substr(from, words.find('\n', from) - from));
        note("copies", std::string(projectName(project)) + ": " +
                           (held ? held->text() : std::string("(does not open)")) + "\n");
    }
    return static_cast<int>((style & wxYES_NO) != 0 ? wxNO : wxOK);
}

// The projects T and U in the program, and how the child answers the program's questions.
struct Driven {
    ProjectDocument* projects[kProjects] = {nullptr, nullptr};
    int answerToSave = wxNO;
    // Refusals said since the start of the step.
    int refusals = 0;
    // The program is ready for its end once a command says in its own box that a relationship would make a
    // loop, and waits there for it.
    bool readyAtTheLoop = false;
};

// The caption of the command's own box about a relationship that would make a loop.
char const* const kLoopCaption = "Could not create relationship";

Driven& driven()
{
    static Driven state;
    return state;
}

// Milliseconds since the child first asked.
long sinceStart()
{
    static auto const start = std::chrono::steady_clock::now();
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void journal(std::string const& line)
{
    note("journal", line + "\n");
}

std::string oneLine(wxString text)
{
    text.Replace("\n", " ");
    return text.utf8_string();
}

ProjectView* viewOf(int project)
{
    ProjectDocument* const document = driven().projects[project];
    return document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
}

std::string frontName()
{
    wxDocument const* const shown = wxGetApp().m_docManager->GetCurrentDocument();
    return shown != nullptr ? shown->GetUserReadableName().utf8_string() : std::string("(none)");
}

int frontProject()
{
    wxDocument const* const shown = wxGetApp().m_docManager->GetCurrentDocument();
    return shown == driven().projects[1] ? 1 : 0;
}

// The number of commands of the project's history that are done.
int doneCommands(ProjectDocument* document)
{
    wxCommandProcessor* const history = document->GetCommandProcessor();
    wxCommand const* const current = history->GetCurrentCommand();
    int count = 0;
    for (wxList::compatibility_iterator node = history->GetCommands().GetFirst(); node && current != nullptr;
         node = node->GetNext()) {
        ++count;
        if (node->GetData() == current)
            break;
    }
    return count;
}

std::shared_ptr<Column> idColumn(ProjectView* view)
{
    for (auto const& shown : view->activeLayout()->columns()->getColumns()) {
        if (dynamic_cast<IdColumn const*>(shown->column.get()) != nullptr)
            return shown->column;
    }
    return nullptr;
}

// Where the part of the activity's node lies on the screen, as the network draws it now.
wxPoint nodePart(ProjectView* view, int activity, MR_NetworkActivity::NetworkIntersectionType part)
{
    wxPoint const at = journey::nodePart(view, activityId(activity), part);
    if (at == wxPoint())
        journal("no node of " + std::string(activityId(activity)));
    return at;
}

AssignResources* resourcesPane(ProjectView* view)
{
    wxAuiPaneInfo& info = view->dockManager().GetPane(pane_resources);
    return info.IsOk() ? dynamic_cast<AssignResources*>(info.window) : nullptr;
}

wxTextCtrl* crewTotal(ProjectView* view)
{
    AssignResources* const pane = resourcesPane(view);
    FieldListCtrl* const rows = pane != nullptr ? pane->rows() : nullptr;
    if (rows == nullptr || rows->rowCount() != 1)
        return nullptr;
    return pane->totalControl(*rows->row(rows->rowIndexId(0)))->text();
}

void clickTab(int project)
{
    if (!realinput::clickTab(viewOf(project)->m_frame))
        journal("no tab of " + std::string(projectName(project)));
    realinput::settle();
}

// A click on the activity: its ID in T's table, its node in U's network.
void clickActivity(int project, int activity)
{
    ProjectView* const view = viewOf(project);
    if (project == 0)
        realinput::clickAt(journey::tableCell(view, activityId(activity), idColumn(view)));
    else
        realinput::clickAt(nodePart(view, activity, MR_NetworkActivity::NIT_BAR));
}

// A click into the text, and what it holds typed over.
void typeOver(wxTextCtrl* text, std::string const& typed)
{
    if (text == nullptr) {
        journal("no field to type into");
        return;
    }
    realinput::click(text);
    realinput::focus(text);
    realinput::press('a', wxMOD_CONTROL);
    if (typed.empty())
        realinput::press(WXK_BACK);
    else
        realinput::type(wxString::FromUTF8(typed));
}

void typeInto(Step const& step)
{
    ProjectView* const view = viewOf(step.project);
    wxString const text = wxString::FromUTF8(step.text);
    switch (step.pane) {
    case Pane::Fields:
        realinput::clickGridValue(view->userDefinedFieldsPane()->m_grid, "Weight");
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
        break;
    case Pane::Predecessors:
    case Pane::Successors: {
        wxGrid* const grid =
            (step.pane == Pane::Predecessors ? view->predecessorsPanel() : view->successorsPanel())->m_grid;
        grid->MakeCellVisible(0, PredSuccPanel::COL_LAG);
        realinput::settle();
        realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_LAG));
        realinput::type(text);
        break;
    }
    case Pane::Resources:
        typeOver(crewTotal(view), step.text);
        break;
    case Pane::Editor:
        typeOver(view->m_editActivity->m_originalDuration, step.text);
        break;
    case Pane::DurationBox: {
        realinput::doubleClickAt(nodePart(view, step.activity, MR_NetworkActivity::NIT_DURATION));
        realinput::settle(30);
        if (view->directVisualTextBox() == nullptr)
            journal("no box over the duration");
        // The box opens holding the duration, all of it selected: typing replaces it, Backspace empties it.
        if (step.kind == Kind::Untouched)
            break;
        if (text.empty())
            realinput::press(WXK_BACK);
        else
            realinput::type(text);
        break;
    }
    }
}

// What the user does about a refusal just said: the typing mended where the keyboard is (the refused field),
// or given up there. A refusal the step did not foresee is given up.
void resolve(Step const& step, std::size_t& answered)
{
    wxWindow const* const focus = wxWindow::FindFocus();
    journal(std::string("keyboard in ") +
            (focus != nullptr ? wxString(focus->GetClassInfo()->GetClassName()).utf8_string() : std::string("nothing")));
    Resolution answer;
    if (answered < step.resolutions.size())
        answer = step.resolutions[answered];
    ++answered;
    if (answer.mend) {
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(wxString::FromUTF8(answer.text));
        return;
    }
    ProjectView* const view = viewOf(frontProject());
    if (answer.pane == Pane::Resources && view != nullptr && resourcesPane(view) != nullptr)
        realinput::click(resourcesPane(view)->cancelButton());
    else
        realinput::press(WXK_ESCAPE);
}

// Does what the user does; a refusal it meets is answered as the step says.
void act(Step const& step, std::size_t& answered, std::function<void()> const& action)
{
    int const before = driven().refusals;
    action();
    realinput::settle();
    for (int said = before; said < driven().refusals; ++said)
        resolve(step, answered);
}

// File > Project Info..., closed with Escape once it stands on the screen; typing the command stopped at
// brings no dialog.
void openAndCloseADialog(int project)
{
    int const before = driven().refusals;
    realinput::escapeTheNextDialog([before](std::string const& wrong) {
        if (wrong != "no dialog came" || driven().refusals == before)
            journal(wrong);
    });
    journey::command(viewOf(project), 1031);
    realinput::focusTopLevel(viewOf(project)->m_frame);
}

// Answers File > Save As's chooser with the project's own file.
class SaveAsItsOwnName : public wxModalDialogHook {
public:
    explicit SaveAsItsOwnName(wxString path) : m_path(std::move(path)) { Register(); }
    ~SaveAsItsOwnName() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        auto* const chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (chooser == nullptr)
            return wxID_NONE;
        journal("chooser of " + dialog->GetTitle().utf8_string());
        return choosePath(chooser, m_path);
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_path;
};

// On C1040 of the project in front, the Original Duration typed into the Activity Editor, then the ID of
// C1050 into the Predecessors pane's row for a new one: the relationship would make a loop, which the command
// says in its own box; the program is ready for its end there.
void typeALoopUnderEditorTyping(Step const& step)
{
    ProjectView* const view = viewOf(frontProject());
    typeOver(view->m_editActivity->m_originalDuration, step.text);
    wxGrid* const grid = view->predecessorsPanel()->m_grid;
    int const prompt = grid->GetNumberRows() - 1;
    grid->MakeCellVisible(prompt, PredSuccPanel::COL_ID);
    realinput::settle();
    realinput::clickAt(journey::gridCell(grid, prompt, PredSuccPanel::COL_ID));
    realinput::type("C1050");
    driven().readyAtTheLoop = true;
    realinput::press(WXK_RETURN);
    realinput::settle();
    // The end comes all the same; the journal says what went wrong.
    journal("no box of the command came");
    note("ready", "ready\n");
}

// True when the program ended with the step.
bool perform(Step const& step)
{
    std::size_t answered = 0;
    switch (step.act) {
    case Act::Type:
        if (frontProject() != step.project)
            clickTab(step.project);
        act(step, answered, [&] { clickActivity(step.project, step.activity); });
        if (answered > 0)
            act(step, answered, [&] { clickActivity(step.project, step.activity); });
        typeInto(step);
        break;
    case Act::TabSwitch:
        clickTab(1 - frontProject());
        break;
    case Act::Dialog:
        act(step, answered, [] { openAndCloseADialog(frontProject()); });
        break;
    case Act::Escape:
        if (step.twice) {
            clickTab(1 - frontProject());
            clickTab(1 - frontProject());
        }
        realinput::press(WXK_ESCAPE);
        realinput::settle();
        break;
    case Act::Insert:
        if (step.twice)
            act(step, answered, [] { realinput::press('u', wxMOD_CONTROL); });
        else
            act(step, answered, [] { journey::command(viewOf(frontProject()), 1086); });
        break;
    case Act::SaveAs: {
        SaveAsItsOwnName const chooser(driven().projects[frontProject()]->GetFilename());
        act(step, answered, [] { journey::command(viewOf(frontProject()), wxID_SAVEAS); });
        break;
    }
    case Act::KillUnderCommandsBox:
        act(step, answered, [] { clickActivity(frontProject(), 1); });
        if (answered > 0)
            act(step, answered, [] { clickActivity(frontProject(), 1); });
        typeALoopUnderEditorTyping(step);
        return true;
    case Act::ClickActivity:
        act(step, answered, [&] { clickActivity(frontProject(), step.activity); });
        break;
    case Act::ClickPane:
        act(step, answered, [&] { realinput::click(viewOf(frontProject())->m_editActivity->m_description); });
        break;
    case Act::Save:
        act(step, answered, [] { realinput::press('s', wxMOD_CONTROL); });
        break;
    case Act::Undo:
        act(step, answered, [] { realinput::press('z', wxMOD_CONTROL); });
        break;
    case Act::ScheduleNow:
        act(step, answered, [] { realinput::press(WXK_F2); });
        break;
    case Act::Quit:
        driven().answerToSave = step.save ? wxYES : wxNO;
        act(step, answered, [] { realinput::press('q', wxMOD_CONTROL); });
        return openProjects().empty();
    case Act::Kill:
        return true;
    }
    return false;
}

// Writes down what the projects hold after a step, and where their histories stand.
void noteState()
{
    for (int project = 0; project < kProjects; ++project) {
        ProjectDocument* const document = driven().projects[project];
        journal(std::string("values ") + projectName(project) + ": " +
                valuesOf(journey::activities(document)).text());
        journal(std::string("done ") + projectName(project) + ": " + std::to_string(doneCommands(document)));
        std::string selected;
        for (Activity const* activity : viewOf(project)->selectedActivities())
            selected += " " + activity->getId().utf8_string();
        journal(std::string("selected ") + projectName(project) + ":" + selected);
    }
}

// One sequence, from the start of the program to its end: the words of the start are written down in
// "started", what the steps did in "journal". The projects T.qvx and U.qvx lie in the child's folder.
int sequenceChild(char* program)
{
    sinceStart();
    ChildApplication application(program);
    setMessageBoxHandler([](wxString const& text, wxString const& caption, long style, wxWindow*) {
        return noteStartWords(text, caption, style);
    });
    if (!application.start())
        return 3;
    setMessageBoxHandler([](wxString const& text, wxString const& caption, long style, wxWindow*) {
        journal("said " + frontName() + ": " + oneLine(caption + ": " + text));
        if (caption == "Save Changes?")
            return driven().answerToSave;
        if (caption == kLoopCaption && driven().readyAtTheLoop) {
            // The box stands until the end comes, as the user reads it: its own loop of events runs.
            note("ready", "ready\n");
            wxGUIEventLoop box;
            wxEventLoopActivator const standing(&box);
            box.Run();
        }
        ++driven().refusals;
        return static_cast<int>((style & wxYES_NO) != 0 ? wxNO : wxOK);
    });
    for (int project = 0; project < kProjects; ++project) {
        std::string const path = folder() + "/" + projectName(project) + ".qvx";
        auto* const document = dynamic_cast<ProjectDocument*>(
            wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
        if (document == nullptr || document->GetFirstView() == nullptr)
            return 4;
        driven().projects[project] = document;
        ProjectView* const view = viewOf(project);
        journey::showPanes(view, {pane_predecessors, pane_successors, pane_resources, pane_user_defined,
                                  pane_activity_editor});
        realinput::focusTopLevel(view->m_frame);
        if (project == 1) {
            // U shows the network, kept with its file so that the project starts as saved.
            journey::command(view, ProjectView::ID_VIEW_NETWORK);
            realinput::settle(30);
            if (!document->Save())
                return 5;
        }
    }
    // The steps run in the program's own event loop, as the user's do; the loop ends with the program (a
    // quit), or the parent ends the program as the system does (kill -TERM) once the last step says so.
    wxGetApp().CallAfter([] {
        // T in front, as each sequence starts.
        clickTab(0);
        realinput::focusTopLevel(viewOf(0)->m_frame);
        std::vector<Step> const steps =
            makeSequence(seed(), std::atoi(setting("QUORVAL_SEEDED_INDEX").c_str()), stepsAtMost());
        for (std::size_t index = 0; index < steps.size(); ++index) {
            Step const& step = steps[index];
            journal("step " + std::to_string(index + 1) + " at " + std::to_string(sinceStart()) + " ms: " + describe(step));
            if (step.act == Act::Kill) {
                note("ready", "ready\n");
                return;
            }
            if (perform(step)) {
                journal("ended");
                return;
            }
            noteState();
        }
    });
    wxGetApp().OnRun();
    wxGetApp().OnExit();
    return 0;
}

// ---- The parent: runs the sequences, each in a child, and holds what they left to the model.

// The messages a child wrote down, "caption: text" each.
std::vector<std::string> entries(std::string const& file)
{
    std::vector<std::string> found;
    std::string const all = readFile(file);
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t const end = all.find("\n--\n", at);
        found.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 4;
    }
    return found;
}

// One worker: a home folder and a display of its own, on which its sequences run one after the other.
class Worker {
public:
    Worker(int number, std::uint64_t seed) : m_number(number), m_seed(seed) {}

    // Runs the sequences; what went wrong, worded for the test's output.
    std::vector<std::string> run(std::vector<int> const& sequences)
    {
        std::vector<std::string> failures;
        {
            std::lock_guard<std::mutex> const lock(productGuard());
            makeChildHome("typingseed", m_home);
        }
        OwnDisplay const display = startOwnDisplay();
        if (display.name.empty()) {
            failures.push_back("no display of the worker's own");
            removeChildHome(m_home);
            return failures;
        }
        std::optional<Model> previous;
        int previousIndex = -1;
        for (int index : sequences) {
            std::string const failure = runOne(index, display.name, previous, previousIndex);
            if (!failure.empty())
                failures.push_back(failure);
        }
        // The start after the last sequence.
        if (previous) {
            std::string const failure = startOnly(display.name, *previous, previousIndex);
            if (!failure.empty())
                failures.push_back(failure);
        }
        ::kill(display.server, SIGTERM);
        waitForChild(display.server, 30);
        removeChildHome(m_home);
        return failures;
    }

private:
    std::string file(std::string const& name) const { return m_home + "/" + name; }

    std::string header(int index, std::vector<Step> const& steps) const
    {
        std::ostringstream out;
        out << "seed " << m_seed << ", sequence " << index << " (QUORVAL_TYPING_SEED=" << m_seed
            << " QUORVAL_TYPING_FIRST=" << index << " QUORVAL_TYPING_SEQUENCES=1 QUORVAL_TYPING_STEPS="
            << stepsAtMost() << "):\n";
        for (std::size_t k = 0; k < steps.size(); ++k)
            out << "  " << k + 1 << ". " << describe(steps[k]) << "\n";
        return out.str();
    }

    pid_t spawn(int index, std::string const& display, std::string const& role) const
    {
        return spawnChildOnDisplay({std::string(kPrefix) + "ROLE=" + role,
                                    std::string(kPrefix) + "INDEX=" + std::to_string(index),
                                    "QUORVAL_TYPING_SEED=" + std::to_string(m_seed),
                                    "QUORVAL_TYPING_STEPS=" + std::to_string(stepsAtMost()),
                                    childFolderSetting(m_home), "HOME=" + m_home},
                                   kPrefix, display);
    }

    // What the start after a sequence said, held to that sequence's model: the typing it could not enter
    // named, each of its words once, and the copies of the projects the end kept offered, holding what was
    // entered.
    std::string checkStart(Model const& model, std::string const& started) const
    {
        std::ostringstream wrong;
        std::string named;
        std::string offered;
        for (std::string const& entry : entries(started)) {
            if (entry.rfind("Typing Not Entered: ", 0) == 0)
                named += entry;
            else if (entry.rfind("Recover Projects: ", 0) == 0)
                offered += entry;
        }
        for (std::string const& words : model.named) {
            if (named.find(words) == std::string::npos)
                wrong << "the next start did not name " << words << "\n";
        }
        if (model.named.empty() && !named.empty())
            wrong << "the next start named typing: " << named << "\n";
        for (int project = 0; project < kProjects; ++project) {
            std::string const key = file(std::string(projectName(project)) + ".qvx\n    saved as ");
            std::size_t const at = offered.find(key);
            if (!model.copied[project]) {
                if (at != std::string::npos)
                    wrong << "a copy of " << projectName(project) << " was offered, though nothing was unsaved\n";
                continue;
            }
            if (at == std::string::npos) {
                wrong << "no copy of " << projectName(project) << " was offered: " << offered << "\n";
                continue;
            }
            std::string const heldKey = std::string(projectName(project)) + ": ";
            std::string held = "(nothing written)";
            std::istringstream copies(readFile(file("copies")));
            for (std::string line; std::getline(copies, line);) {
                if (line.rfind(heldKey, 0) == 0)
                    held = line.substr(heldKey.size());
            }
            if (held != model.entered[project].text())
                wrong << "the copy of " << projectName(project) << " holds " << held << ", not "
                      << model.entered[project].text() << "\n";
        }
        return wrong.str();
    }

    // Compares the journal of a sequence, step by step, with the model; the first difference. The model
    // goes on to the end of the sequence all the same: the start after it is held to the whole of it.
    std::string checkJournal(std::vector<Step> const& steps, Model& model) const
    {
        std::size_t applied = 0;
        std::string const wrong = firstDifference(steps, model, applied);
        for (; applied < steps.size(); ++applied)
            model.apply(steps[applied]);
        return wrong;
    }

    // `applied`: how many of the steps the model took.
    std::string firstDifference(std::vector<Step> const& steps, Model& model, std::size_t& applied) const
    {
        std::vector<std::vector<std::string>> byStep;
        std::istringstream in(readFile(file("journal")));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("step ", 0) == 0)
                byStep.emplace_back();
            else if (!byStep.empty())
                byStep.back().push_back(line);
        }
        for (std::size_t k = 0; k < steps.size(); ++k) {
            Expected const expected = model.apply(steps[k]);
            applied = k + 1;
            if (k >= byStep.size())
                return "the program did not reach step " + std::to_string(k + 1);
            std::vector<std::string> said;
            std::optional<Values> values[kProjects];
            int done[kProjects] = {-1, -1};
            for (std::string const& line : byStep[k]) {
                if (line.rfind("said ", 0) == 0 && line.find(": Save Changes?: ") == std::string::npos &&
                    line.find(std::string(": ") + kLoopCaption + ": ") == std::string::npos)
                    said.push_back(line.substr(5));
                for (int project = 0; project < kProjects; ++project) {
                    std::string const valuesKey = std::string("values ") + projectName(project) + ": ";
                    std::string const doneKey = std::string("done ") + projectName(project) + ": ";
                    if (line.rfind(valuesKey, 0) == 0)
                        values[project] = Values::fromText(line.substr(valuesKey.size()));
                    if (line.rfind(doneKey, 0) == 0)
                        done[project] = std::atoi(line.c_str() + doneKey.size());
                }
                if (line.rfind("no ", 0) == 0)
                    return "at step " + std::to_string(k + 1) + ": " + line;
            }
            std::ostringstream wrong;
            if (said.size() != expected.refusalsIn.size()) {
                wrong << "said " << said.size() << " refusals, not " << expected.refusalsIn.size();
                for (std::string const& one : said)
                    wrong << "\n    " << one;
            } else {
                for (std::size_t r = 0; r < said.size(); ++r) {
                    std::string const front = std::string(projectName(expected.refusalsIn[r])) + ".qvx";
                    if (said[r].rfind(front, 0) != 0)
                        wrong << "said with another project in front: " << said[r] << " (not " << front << ")";
                }
            }
            if (!expected.ends) {
                for (int project = 0; project < kProjects; ++project) {
                    if (!values[project] || *values[project] != model.entered[project])
                        wrong << "\n    " << projectName(project) << " holds "
                              << (values[project] ? values[project]->text() : std::string("nothing written"))
                              << ", not " << model.entered[project].text();
                    if (done[project] != static_cast<int>(model.history[project].size()))
                        wrong << "\n    " << projectName(project) << "'s history has " << done[project]
                              << " commands done, not " << model.history[project].size();
                }
            }
            if (!wrong.str().empty())
                return "at step " + std::to_string(k + 1) + ": " + wrong.str();
        }
        return std::string();
    }

    std::string runOne(int index, std::string const& display, std::optional<Model>& previous,
                       int& previousIndex)
    {
        std::vector<Step> const steps = makeSequence(m_seed, index, stepsAtMost());
        std::string const previousJournal = readFile(file("journal"));
        for (char const* name : {"journal", "ready", "started", "copies"})
            fs::remove(file(name));
        for (int project = 0; project < kProjects; ++project)
            writeProject(file(std::string(projectName(project)) + ".qvx"), project);
        pid_t const child = spawn(index, display, "sequence");
        if (child < 0)
            return header(index, steps) + "the program did not start";
        bool const killed = steps.back().act == Act::Kill || steps.back().act == Act::KillUnderCommandsBox;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        int status = 0;
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(child, &status, WNOHANG) == child) {
                exited = true;
                break;
            }
            if (killed && fs::exists(file("ready")))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ostringstream wrong;
        if (!exited) {
            if (killed && fs::exists(file("ready"))) {
                ::kill(child, SIGTERM);
                status = waitForChild(child, 60);
                if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
                    wrong << "the end by kill -TERM ended the program with status " << status << "\n";
            } else {
                ::kill(child, SIGKILL);
                waitForChild(child, 10);
                wrong << "the program did not end\n";
            }
        } else if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            wrong << "the program ended with status " << status
                  << (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "") << "\n";
        }
        // The start of this sequence is the start after the one before.
        std::string startWrong;
        if (previous) {
            std::string const start = checkStart(*previous, file("started"));
            if (!start.empty())
                startWrong = header(previousIndex, makeSequence(m_seed, previousIndex, stepsAtMost())) +
                             "the start after it: " + start + "journal:\n" + previousJournal;
        }
        Model model;
        std::string const journalWrong = checkJournal(steps, model);
        if (!journalWrong.empty())
            wrong << journalWrong << "\n";
        for (int project = 0; project < kProjects; ++project) {
            std::optional<Values> const held = valuesIn(file(std::string(projectName(project)) + ".qvx"));
            if (!held || *held != model.saved[project])
                wrong << "the file " << projectName(project) << ".qvx holds "
                      << (held ? held->text() : std::string("(does not open)")) << ", not "
                      << model.saved[project].text() << "\n";
        }
        previous = model;
        previousIndex = index;
        if (wrong.str().empty())
            return startWrong;
        return startWrong + header(index, steps) + wrong.str() + "journal:\n" + readFile(file("journal"));
    }

    std::string startOnly(std::string const& display, Model const& model, int index)
    {
        fs::remove(file("started"));
        fs::remove(file("copies"));
        pid_t const child = spawn(index, display, "start");
        int const status = child < 0 ? -2 : waitForChild(child, 90);
        std::string wrong;
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            wrong = "the last start ended with status " + std::to_string(status) + "\n";
        wrong += checkStart(model, file("started"));
        return wrong.empty() ? std::string()
                             : header(index, makeSequence(m_seed, index, stepsAtMost())) + "the start after it: " +
                                   wrong + "journal:\n" + readFile(file("journal"));
    }

    int m_number;
    std::uint64_t m_seed;
    std::string m_home;
};

// The start after the last sequence: its words written down, nothing else done.
int startChild(char* program)
{
    ChildApplication application(program);
    setMessageBoxHandler([](wxString const& text, wxString const& caption, long style, wxWindow*) {
        return noteStartWords(text, caption, style);
    });
    if (!application.start())
        return 3;
    application.exit();
    return 0;
}

// The same seed gives the same steps, and every sequence ends the program with its last step.
TEST(TypingSequences, TheSameSeedGivesTheSameSteps)
{
    for (int index = 0; index < 50; ++index) {
        std::vector<Step> const first = makeSequence(seed(), index, stepsAtMost());
        std::vector<Step> const again = makeSequence(seed(), index, stepsAtMost());
        ASSERT_EQ(first.size(), again.size());
        for (std::size_t k = 0; k < first.size(); ++k)
            EXPECT_EQ(describe(first[k]), describe(again[k]));
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first.back().act == Act::Kill || first.back().act == Act::KillUnderCommandsBox ||
                    first.back().act == Act::Quit);
    }
}

TEST(SeededTypingJourney, EveryValueTypedIsEnteredOnceSaidInFrontOfItsProjectOrNamedAtTheNextStart)
{
    if (::access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no Xvfb installed (scripts/setup installs it)";
    int const count = static_cast<int>(std::max(0L, numberSetting("QUORVAL_TYPING_SEQUENCES", 24)));
    int const first = static_cast<int>(std::max(0L, numberSetting("QUORVAL_TYPING_FIRST", 0)));
    int const workers = static_cast<int>(std::clamp(numberSetting("QUORVAL_TYPING_WORKERS", 3), 1L, 16L));
    std::vector<std::vector<int>> shares(static_cast<std::size_t>(workers));
    for (int index = first; index < first + count; ++index)
        shares[static_cast<std::size_t>(index % workers)].push_back(index);
    std::mutex guard;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([w, &shares, &guard, &failures] {
            Worker worker(w, seed());
            std::vector<std::string> const found = worker.run(shares[static_cast<std::size_t>(w)]);
            std::lock_guard<std::mutex> const lock(guard);
            failures.insert(failures.end(), found.begin(), found.end());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::cout << "Typing sequences: " << count << " from " << first << " with seed " << seed() << ", "
              << failures.size() << " failed\n";
    for (std::string const& failure : failures)
        ADD_FAILURE() << failure;
}

} // namespace

int main(int argc, char** argv)
{
    std::string const role = setting("QUORVAL_SEEDED_ROLE");
    if (role == "sequence")
        return sequenceChild(argv[0]);
    if (role == "start")
        return startChild(argv[0]);
    return runParentTests(argc, argv);
}
