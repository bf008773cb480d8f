// The program ended as the user's system ends it, and started again as the user starts it, in child
// processes of this program with a home folder of their own:
// - kill -TERM (a logout, a shutdown, a session manager), kill -HUP, Ctrl+C and Ctrl+\ in the terminal that
//   started it (SIGINT, SIGQUIT), the end of the session that the toolkit tells, also while a question waits
//   for its answer, and a display that goes away: the program keeps copies of the unsaved work, lets go of
//   its locks and ends, and the next start offers the copies;
// - typing left in the Activity Editor and the fields pane at kill -TERM is kept in the copy, also when the
//   project was otherwise saved, and typing that cannot be entered (there, in the Successors pane or in the
//   Resources pane, a duration that does not read or that the calendar cannot count) does not hold up the
//   end: what can be entered of it is entered field by field and row by row, and the next start names the
//   rest; the same when the end comes while Quit's walk says a refusal in its box, with one project open or
//   two;
// - a program killed with SIGKILL whose parent has not reaped it yet is gone: its copy is offered and its
//   lock is stale;
// - a project recovered at a start on its file is not opened a second time, and a file open in this program
//   is said to be open here;
// - the recovery question says when each copy was written.
// The same program is each child: the role comes in QUORVAL_END_ROLE.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "commands/activitymanipcommand.h"
#include "controls/datefield.h"
#include "document/filelocked.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/userdefined.h"
#include "model/userdefinedlibrary.h"
#include "owndisplay.h"
#include "realinput.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"


namespace fs = boost::filesystem;

namespace {

char const* const kFirstEdit = "First edit before the end";
char const* const kSecondEdit = "Second edit before the end";
// What the user types into the Activity Editor's Description and the fields pane's Contract no, key by key,
// without Enter.
char const* const kTypedDescription = "Typed before the end";
char const* const kTypedContract = "C-300";
// A Start the Activity Editor refuses: no such month.
char const* const kRefusedStart = "13/45/2025";
// A lag the Successors pane refuses: no whole number.
char const* const kRefusedLag = "2.5";
// Original Durations the Activity Editor refuses: no whole number, and more days than the calendar can count.
char const* const kRefusedDuration = "4.5";
char const* const kUncountableDuration = "99999999";
// What the user types into the other project's Activity Editor, when two are open.
char const* const kOtherDescription = "Typed in the other project";
// The Totals the user types into the Resources pane for Crew (16 hours before) and Crane (8): one that reads,
// one that does not.
char const* const kCrewTotal = "24";
char const* const kCraneTotal = "-1";

// ---- The children: the real application object started as the program starts it.

// How the user answers the program's questions: the recovery question as QUORVAL_END_RECOVER says (Yes
// unless "no"), the stale lock's question Yes, every other question No.
MessageAnswers usersAnswers()
{
    return {{{"Recover Projects", setting("QUORVAL_END_RECOVER") == "no" ? wxNO : wxYES},
             {"File Opened Elsewhere", wxYES}},
            wxNO};
}

// Answers the stale lock's dialog with Remove Lock, writing down whether it called the lock stale, and the
// file chooser of Save As by taking what it proposes.
class Dialogs : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        if (auto* const locked = dynamic_cast<FileLockedDialog*>(dialog)) {
            note("locks", std::string("lock dialog, stale: ") + (locked->isStale() ? "yes" : "no") + "\n");
            return FileLockedDialog::ID_REMOVE_LOCK;
        }
        if (auto* const chooser = dynamic_cast<wxFileDialog*>(dialog)) {
            wxString const path = wxFileName(chooser->GetDirectory(), chooser->GetFilename()).GetFullPath();
            return choosePath(chooser, path);
        }
        // A refusal the user reads when the end comes: the program is ready for it once the box waits.
        if (!m_readyAt.empty() && dialog->GetTitle() == m_readyAt) {
            if (m_answeredFirst > 0) {
                --m_answeredFirst;
                return wxID_OK;
            }
            m_readyAt.clear();
            wxGetApp().CallAfter([] { note("ready", "ready\n"); });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    // Says "ready" once, when a box of that title is up, the `answered` before it answered OK.
    void readyAtRefusal(wxString const& title = "Invalid Value", int answered = 0)
    {
        m_readyAt = title;
        m_answeredFirst = answered;
    }

private:
    wxString m_readyAt;
    int m_answeredFirst = 0;
};

// The end of the session as the toolkit tells it to the application, once the parent asks for it (the file
// "end-session" appears); it may come while a question waits.
class SessionEnd : public wxTimer {
public:
    void Notify() override
    {
        if (!fs::exists(folder() + "/end-session"))
            return;
        Stop();
        wxCloseEvent query(wxEVT_QUERY_END_SESSION);
        query.SetEventObject(wxTheApp);
        query.SetCanVeto(true);
        wxTheApp->SafelyProcessEvent(query);
        note("session", std::string("query vetoed: ") + (query.GetVeto() ? "yes" : "no") + "\n");
        wxCloseEvent end(wxEVT_END_SESSION);
        end.SetEventObject(wxTheApp);
        end.SetCanVeto(false);
        wxTheApp->SafelyProcessEvent(end);
        note("session", "the program went on after the end of the session\n");
    }
};

// Opens the project and edits it twice, auto-saves as often as QUORVAL_END_AUTOSAVES says, and runs until
// its end comes; with QUORVAL_END_QUESTION set, the user has chosen File > Close and the program's question
// whether to save waits on the screen meanwhile.
int workChild(char* program)
{
    ChildApplication application(program);
    // A lock an earlier program left is removed, as the user does.
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    auto* const document = dynamic_cast<ProjectDocument*>(
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(folder() + "/Plan.qvx"), wxDOC_SILENT));
    if (document == nullptr || !edit(*document, kFirstEdit) || !edit(*document, kSecondEdit))
        return 4;
    autoSave(std::atoi(setting("QUORVAL_END_AUTOSAVES").c_str()));
    SessionEnd session;
    session.Start(50);
    wxGetApp().Yield(true);
    if (!setting("QUORVAL_END_QUESTION").empty()) {
        // Ready once the question is up and the program waits for the answer.
        wxGetApp().CallAfter([] { note("ready", "ready\n"); });
        choose(wxID_CLOSE);
        return 5;
    }
    note("ready", "ready\n");
    for (;;) {
        wxGetApp().Yield(true);
        wxMilliSleep(20);
    }
}

// A click into the text field and what it holds typed over, key by key, as the user replaces a value; false
// when the field does not take the keyboard.
bool typeOver(wxTextCtrl* field, char const* text)
{
    realinput::click(field);
    if (!realinput::focus(field))
        return false;
    realinput::press('a', wxMOD_CONTROL);
    realinput::type(text);
    return true;
}

// The Total field of the Resources pane's row of that resource; null when the pane lists none such.
wxTextCtrl* resourceTotal(ProjectView* view, wxString const& resource)
{
    auto* const pane = dynamic_cast<AssignResources*>(view->dockManager().GetPane(pane_resources).window);
    FieldListCtrl* const rows = pane != nullptr ? pane->rows() : nullptr;
    for (unsigned index = 0; rows != nullptr && index < rows->rowCount(); ++index) {
        FieldListCtrl::Row const& row = *rows->row(rows->rowIndexId(index));
        auto const* const name =
            dynamic_cast<wxStaticText const*>(row.control(AssignResources::ResourceColumn));
        if (name != nullptr && name->GetLabel() == resource)
            return pane->totalControl(row)->text();
    }
    return nullptr;
}

// Opens the project (edited once by a command when QUORVAL_END_EDITED is set) on a display of its own and
// types into its panes as the user does, key by key, leaving the typing without Enter: with
// QUORVAL_END_TYPING "description and field" a description in the Activity Editor and then a Contract no in
// the User Defined Fields pane, with "refused amount" a text that is no amount in the Estimate, with
// "refused lag" a lag that is no whole number in the Successors pane's row of P110, with "description and
// uncountable duration" a description and an Original Duration the calendar cannot count, with "resource
// totals" a Total that reads for Crew and one that does not for Crane in the Resources pane; with
// "description and refused duration, then quit" a description and an Original Duration that does not read,
// and then Ctrl+Q, whose refusal box stays up; with "refused lag, then save" the lag, then Ctrl+S, whose
// refusal is answered, and Return in the cell, whose refusal box stays up; with "description, then a loop" a description, then in the Predecessors pane the ID of
// P100's successor, whose relationship would make a loop: the command's own box says so and stays up. With
// QUORVAL_END_OTHER set, the project Other is open first
// and a description typed into its Activity Editor. Writes down what the fields hold, and runs until its end
// comes.
int typeChild(char* program)
{
    ChildApplication application(program);
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    SessionEnd session;
    session.Start(50);
    if (!setting("QUORVAL_END_OTHER").empty()) {
        auto* const other = dynamic_cast<ProjectDocument*>(wxGetApp().m_docManager->CreateDocument(
            wxString::FromUTF8(folder() + "/Other.qvx"), wxDOC_SILENT));
        auto* const view = other != nullptr ? dynamic_cast<ProjectView*>(other->GetFirstView()) : nullptr;
        if (view == nullptr || view->m_editActivity == nullptr)
            return 4;
        realinput::focusTopLevel(view->m_frame);
        journey::pick(view, "P100");
        realinput::settle();
        if (!typeOver(view->m_editActivity->m_description, kOtherDescription))
            return 6;
        note("typed",
             "other description: " + view->m_editActivity->m_description->GetValue().utf8_string() + "\n");
    }
    auto* const document = dynamic_cast<ProjectDocument*>(
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(folder() + "/Plan.qvx"), wxDOC_SILENT));
    if (document == nullptr)
        return 4;
    if (!setting("QUORVAL_END_EDITED").empty() && !edit(*document, kFirstEdit))
        return 4;
    auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
    if (view == nullptr || view->m_editActivity == nullptr || view->userDefinedFieldsPane() == nullptr)
        return 5;
    // View > User Defined Fields (and View > Successors, View > Resources).
    if (!view->userDefinedFieldsPane()->IsShownOnScreen()) {
        wxCommandEvent show(wxEVT_MENU, 1075);
        show.SetEventObject(view->m_frame);
        view->m_frame->ProcessWindowEvent(show);
    }
    std::string const typing = setting("QUORVAL_END_TYPING");
    bool const saves = typing == "refused lag, then save";
    bool const loops = typing == "description, then a loop";
    if (typing == "refused lag" || saves)
        journey::showPanes(view, {pane_successors});
    if (loops)
        journey::showPanes(view, {pane_predecessors});
    if (typing == "resource totals")
        journey::showPanes(view, {pane_resources});
    realinput::focusTopLevel(view->m_frame);
    journey::pick(view, "P100");
    realinput::settle();
    wxPropertyGrid* const grid = view->userDefinedFieldsPane()->m_grid;
    auto const openCell = [grid] { return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl()); };
    EditActivity* const editor = view->m_editActivity;
    bool const quits = typing == "description and refused duration, then quit";
    if (typing == "description and field" || typing == "description and refused start" ||
        typing == "description and uncountable duration" || quits || loops) {
        if (!typeOver(editor->m_description, kTypedDescription))
            return 6;
        note("typed", "description: " + editor->m_description->GetValue().utf8_string() + "\n");
        if (typing == "description and field") {
            if (!realinput::clickGridValue(grid, "Contract no"))
                return 7;
            realinput::type(kTypedContract);
        } else if (loops) {
            wxGrid* const predecessors = view->predecessorsPanel()->m_grid;
            if (predecessors->GetNumberRows() != 1)
                return 7;
            realinput::clickAt(journey::gridCell(predecessors, 0, PredSuccPanel::COL_ID));
            realinput::type("P110");
        } else if (typing == "description and refused start") {
            // A Start the editor refuses beside the description.
            wxTextCtrl* const start = editor->m_start->entry();
            if (!typeOver(start, kRefusedStart))
                return 8;
            note("typed", "start: " + start->GetValue().utf8_string() + "\n");
        } else {
            if (!typeOver(editor->m_originalDuration, quits ? kRefusedDuration : kUncountableDuration))
                return 8;
            note("typed", "duration: " + editor->m_originalDuration->GetValue().utf8_string() + "\n");
        }
    } else if (typing == "refused amount") {
        if (!realinput::clickGridValue(grid, "Estimate"))
            return 7;
        realinput::press('a', wxMOD_CONTROL);
        realinput::type("12-3");
    } else if (typing == "refused lag" || saves) {
        wxGrid* const successors = view->successorsPanel()->m_grid;
        if (successors->GetNumberRows() < 2 || successors->GetCellValue(0, PredSuccPanel::COL_ID) != "P110")
            return 7;
        successors->MakeCellVisible(0, PredSuccPanel::COL_LAG);
        realinput::settle();
        realinput::clickAt(journey::gridCell(successors, 0, PredSuccPanel::COL_LAG));
        realinput::type(kRefusedLag);
        wxTextCtrl const* const lag = journey::openCellText(successors);
        note("typed", "lag: " + (lag != nullptr ? lag->GetValue().utf8_string() : "(none)") + "\n");
    } else if (typing == "resource totals") {
        wxTextCtrl* const crew = resourceTotal(view, "Crew");
        wxTextCtrl* const crane = resourceTotal(view, "Crane");
        if (crew == nullptr || crane == nullptr)
            return 7;
        if (!typeOver(crew, kCrewTotal) || !typeOver(crane, kCraneTotal))
            return 8;
        note("typed", "crew: " + crew->GetValue().utf8_string() +
                          "\ncrane: " + crane->GetValue().utf8_string() + "\n");
    } else {
        return 2;
    }
    note("typed", "cell: " + (openCell() != nullptr ? openCell()->GetValue().utf8_string() : "(none)") +
                      "\n" + "entered: " + firstActivity(*document)->getDescription().utf8_string() + "\n");
    if (quits) {
        // Ready once Quit's walk says the refusal in its box and waits for the user there.
        dialogs.readyAtRefusal();
        realinput::press('q', wxMOD_CONTROL);
        return 9;
    }
    if (saves) {
        // Save's walk says the refusal, answered; Return in the cell, which holds the lag again, says it once
        // more, and the program is ready once that box waits.
        dialogs.readyAtRefusal("Invalid Value", 1);
        realinput::press('s', wxMOD_CONTROL);
        realinput::settle();
        realinput::press(WXK_RETURN);
        return 9;
    }
    if (loops) {
        // Ready once the command says in its own box that the relationship would make a loop.
        dialogs.readyAtRefusal("Could not create relationship");
        realinput::press(WXK_RETURN);
        return 9;
    }
    note("ready", "ready\n");
    for (;;) {
        wxGetApp().Yield(true);
        wxMilliSleep(20);
    }
}

// Starts the program as the user does after the end, on the project when QUORVAL_END_ON_PROJECT is set; the
// program's messages and dialogs are written down and answered. Writes down the projects open after the
// start. With QUORVAL_END_SAVE_OVER_OPEN set the user then opens the project's file too (the stale lock
// removed) and saves the recovered project.
int startChild(char* program)
{
    std::string project = folder() + "/Plan.qvx";
    bool const onProject = !setting("QUORVAL_END_ON_PROJECT").empty();
    ChildApplication application(program, onProject ? project.data() : nullptr);
    answerMessages(usersAnswers());
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    std::string result;
    ProjectDocument* recovered = nullptr;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector()) {
        result += "open: " + document->GetUserReadableName().utf8_string() + "\n";
        auto* const projectDocument = dynamic_cast<ProjectDocument*>(document);
        if (projectDocument != nullptr && projectDocument->isRecovered())
            recovered = projectDocument;
    }
    note("started", result);
    if (!setting("QUORVAL_END_SAVE_OVER_OPEN").empty()) {
        if (recovered == nullptr)
            return 4;
        // The user opens the project's file from the recent list, and then saves the recovered project.
        if (wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(project), wxDOC_SILENT) == nullptr)
            return 5;
        auto* const view = dynamic_cast<ProjectView*>(recovered->GetFirstView());
        if (view == nullptr)
            return 6;
        // File > Save in the recovered project's window.
        CustomMDIChildFrame* const frame = view->m_frame;
        wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
        save.SetEventObject(frame);
        frame->ProcessWindowEvent(save);
        wxGetApp().ProcessPendingEvents();
        note("saved",
             std::string("recovered still modified: ") + (recovered->IsModified() ? "yes" : "no") + "\n");
    }
    application.exit();
    dialogs.Unregister();
    return 0;
}

int child(std::string const& role, char* program)
{
    if (role == "work")
        return workChild(program);
    if (role == "start")
        return startChild(program);
    if (role == "type")
        return typeChild(program);
    return 2;
}

// ---- The parent: prepares a home folder and a project, runs the children and looks at what they left.

// This program again with the settings, on the display when one is named; -1 when it did not start.
pid_t spawnChild(std::vector<std::string> settings, std::string const& display = std::string())
{
    return spawnChildOnDisplay(std::move(settings), "QUORVAL_END_", display);
}

class SystemEndJourney : public ChildHomeJourney {
protected:
    SystemEndJourney() : ChildHomeJourney("systemend", "QUORVAL_END_") {}

    // Starts the program that works on the project (in that role) and waits until it is ready for its end.
    pid_t startWork(std::vector<std::string> more = {}, std::string const& display = std::string(),
                    std::string const& role = "work")
    {
        bool const asks = std::find(more.begin(), more.end(), "QUORVAL_END_QUESTION=1") != more.end();
        pid_t const child = spawnChild(childSettings(role, std::move(more)), display);
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (child > 0 && !fs::exists(m_folder + "/ready") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(fs::exists(m_folder + "/ready"));
        // A moment for a question to stand on the screen, when the program asks one.
        if (asks)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return child;
    }
    int start(std::vector<std::string> more = {})
    {
        pid_t const child = spawnChild(childSettings("start", std::move(more)));
        return child < 0 ? -2 : waitForChild(child, 120);
    }
    std::vector<std::string> messages(std::string const& caption) const
    {
        return childMessages(m_folder + "/messages", caption);
    }
    std::string autosaves() const { return dataFolder(m_folder) + "/autosaves"; }
    // The copy the recovery question offers for the project of that file.
    std::string offeredCopy(std::string const& question, std::string const& file = "Plan.qvx") const
    {
        std::size_t const named = question.find(m_folder + "/" + file + "\n    saved as ");
        if (named == std::string::npos)
            return std::string();
        std::size_t const from = question.find("saved as ", named) + 9;
        return question.substr(from, question.find('\n', from) - from);
    }
    // The next start offers a copy of the project with both edits, and nothing is said to be lost; the
    // question starts with `said` when one is given.
    void expectTheWorkOffered(std::string const& said = std::string())
    {
        ASSERT_EQ(start(), 0);
        std::vector<std::string> const told = messages("Recover Projects");
        ASSERT_EQ(told.size(), 1u) << readFile(m_folder + "/messages");
        EXPECT_EQ(told.front().find("no copy of these could be kept"), std::string::npos) << told.front();
        EXPECT_EQ(told.front().rfind(said, 0), 0u) << told.front();
        std::string const copy = offeredCopy(told.front());
        ASSERT_FALSE(copy.empty()) << told.front();
        EXPECT_EQ(firstDescription(copy), kSecondEdit);
        EXPECT_EQ(readFile(m_folder + "/started"), "open: Plan.qvx (recovered)\n");
        // Told once.
        fs::remove(m_folder + "/messages");
        ASSERT_EQ(start({"QUORVAL_END_RECOVER=no"}), 0);
        EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
    }

};

// How the user's system asks the program to end, and whether a question of the program's waits meanwhile.
struct PoliteEnd {
    char const* what;
    // The signal sent, or 0 for the end of the session that the toolkit tells.
    int signal;
    bool questionWaits;
};

void PrintTo(PoliteEnd const& end, std::ostream* out)
{
    *out << end.what;
}

class PoliteEnds : public SystemEndJourney, public ::testing::WithParamInterface<PoliteEnd> {};

// The program keeps the two edits as a copy, lets go of its lock and ends by itself, without waiting for an
// answer; the next start offers the copy.
TEST_P(PoliteEnds, TheUnsavedWorkIsKeptAndOfferedAtTheNextStart)
{
    PoliteEnd const& end = GetParam();
    std::vector<std::string> more;
    if (end.questionWaits)
        more.push_back("QUORVAL_END_QUESTION=1");
    pid_t const child = startWork(more);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(fs::exists(m_folder + "/Plan.qvx.lock"));
    if (end.signal != 0)
        ::kill(child, end.signal);
    else
        std::ofstream(m_folder + "/end-session") << "now\n";
    int const status = waitForChild(child, 60);
    ASSERT_NE(status, -1) << "the program did not end";
    if (end.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == end.signal) << status;
        EXPECT_FALSE(WIFSIGNALED(status) && WCOREDUMP(status)) << "the end left a core dump";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(readFile(m_folder + "/session"), "query vetoed: no\n");
    }
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock")) << "the lock stayed";
    ASSERT_NO_FATAL_FAILURE(expectTheWorkOffered());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PoliteEnds,
    ::testing::Values(PoliteEnd{"kill -TERM", SIGTERM, false}, PoliteEnd{"kill -HUP", SIGHUP, false},
                      PoliteEnd{"Ctrl+C in the terminal", SIGINT, false},
                      PoliteEnd{"Ctrl+\\ in the terminal", SIGQUIT, false},
                      PoliteEnd{"kill -TERM while the program asks whether to save", SIGTERM, true},
                      PoliteEnd{"Ctrl+C while the program asks whether to save", SIGINT, true},
                      PoliteEnd{"the end of the session", 0, false},
                      PoliteEnd{"the end of the session while the program asks", 0, true}),
    [](::testing::TestParamInfo<PoliteEnd> const& info) {
        std::string name = info.param.signal == SIGTERM   ? "Term"
                           : info.param.signal == SIGHUP  ? "Hup"
                           : info.param.signal == SIGINT  ? "Int"
                           : info.param.signal == SIGQUIT ? "Quit"
                                                          : "SessionEnd";
        return name + (info.param.questionWaits ? "WhileAsking" : "");
    });

// The program runs on a display that goes away (an X server that ends): it keeps the work as copies and
// ends; the next start, on a display again, offers them.
TEST_F(SystemEndJourney, ALostDisplayKeepsTheUnsavedWork)
{
    if (::access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no Xvfb installed (scripts/setup installs it)";
    OwnDisplay const display = startOwnDisplay();
    ASSERT_FALSE(display.name.empty());
    pid_t const child = startWork({}, display.name);
    ASSERT_GT(child, 0);
    ::kill(display.server, SIGTERM);
    EXPECT_NE(waitForChild(display.server, 30), -1);
    int const status = waitForChild(child, 60);
    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock")) << "the lock stayed";
    ASSERT_NO_FATAL_FAILURE(
        expectTheWorkOffered("Quorval lost its display while projects had unsaved changes."));
}

// The project of that title with the fields the user types into: Contract no (a text) and Estimate (an
// amount, 41,000 on P100), P100 of 10 days, and P110 a successor of P100; with `crews`, Crew works 16 hours
// on P100 and Crane 8.
void writePlanWithFields(std::string const& path, char const* title = "Plan", bool crews = false)
{
    ProjectManager project;
    project.m_title = title;
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    ActivityManager& activities = *storepoint->activityManager();
    UserDefinedFieldLibrary fields;
    UserDefinedField const contract("Contract no", UserDefinedType::Text);
    UserDefinedField const estimate("Estimate", UserDefinedType::Currency);
    fields.insert(contract);
    fields.insert(estimate);
    activities.setUserDefinedFieldsLibrary(fields);
    Activity first("P100", schedule::Days);
    first.setOriginalDuration(schedule::BaseSpan(10, schedule::Days));
    first.setRemainingDuration(schedule::BaseSpan(10, schedule::Days));
    first.setUserDefinedData(estimate.id(), UserDefinedValue(currency_t(41000000)));
    activities.createActivity(first);
    activities.createActivity(Activity("P110", schedule::Days));
    activities.createRelationship(
        Relationship(*activities.getActivityPtr("P100"), *activities.getActivityPtr("P110"),
                     Relationship::FinishToStart),
        false);
    if (crews) {
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "P100"));
        ResourceLibrary& resources = activities.resourceLibrary();
        resources.addResource(std::make_shared<Resource>("Crane", Resource::Labor, "cranes", 1.0,
                                                         schedule::Hours, 8.0, currency_t(0), currency_t(0)));
        ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*activities.getActivityPtr("P100"),
                                                               resources["Crane"], ResourceAssignment::Total,
                                                               8.0, ResourceAssignment::Start)));
    }
    ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), false));
}

// What P100 holds in a project file: its description, Contract no and Estimate (in thousandths), and its
// resources with their figures in name order ("Crane 8, Crew 16").
struct Held {
    Held(std::string description = std::string(), std::string contract = std::string(),
         std::int64_t estimate = -1, std::string resources = std::string())
        : description(std::move(description)), contract(std::move(contract)), estimate(estimate),
          resources(std::move(resources))
    {
    }

    std::string description;
    std::string contract;
    std::int64_t estimate;
    std::string resources;

    bool operator==(Held const& other) const
    {
        return description == other.description && contract == other.contract && estimate == other.estimate &&
               resources == other.resources;
    }
};

std::ostream& operator<<(std::ostream& out, Held const& held)
{
    return out << "{\"" << held.description << "\", \"" << held.contract << "\", " << held.estimate << ", \""
               << held.resources << "\"}";
}

Held heldIn(std::string const& path)
{
    Held held;
    ProjectManager project;
    if (path.empty() || !project.serializer().deserialize(wxString::FromUTF8(path), [](std::string) {}, {})) {
        held.description = "(does not open)";
        return held;
    }
    ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
    Activity const* const first = *activities.getActivityPtr("P100");
    held.description = first->getDescription().utf8_string();
    UserDefinedFieldLibrary const& fields = activities.getUserDefinedFieldsLibrary();
    if (auto const value = first->userDefinedData(fields.findByName("Contract no")->id())) {
        if (auto const* const text = boost::get<std::string>(&*value))
            held.contract = *text;
    }
    if (auto const value = first->userDefinedData(fields.findByName("Estimate")->id())) {
        if (auto const* const amount = boost::get<currency_t>(&*value))
            held.estimate = amount->value();
    }
    std::vector<std::string> resources;
    for (ResourceAssignment const& assignment : activities.resourceLibrary().assignments(first)) {
        std::ostringstream figure;
        figure.imbue(std::locale::classic());
        figure << assignment.resource()->getName().utf8_string() << " " << assignment.allocation();
        resources.push_back(figure.str());
    }
    std::sort(resources.begin(), resources.end());
    for (std::string const& resource : resources)
        held.resources += (held.resources.empty() ? "" : ", ") + resource;
    return held;
}

// What the user left typed in the panes when the end came, and what the project held before.
struct TypingLeft {
    char const* what;
    // QUORVAL_END_TYPING of the child.
    char const* typing;
    // Edited by a command before the typing, or otherwise saved.
    bool edited;
    // What the copy the next start offers holds; none offered when that is what the file holds.
    Held kept;
    // The words the next start names the typing it could not enter with; none when all was entered.
    std::vector<std::string> notEntered = {};
    // How the end comes: the signal sent, or 0 for the end of the session that the toolkit tells.
    int signal = SIGTERM;
    // With the project Other open too, a description typed into its Activity Editor: what Other's copy holds.
    Held otherKept = {};
};

void PrintTo(TypingLeft const& left, std::ostream* out)
{
    *out << left.what;
}

class TypingAtTheEnd : public SystemEndJourney, public ::testing::WithParamInterface<TypingLeft> {};

// The user types into the panes key by key, on a display of the program's own, and leaves the typing without
// Enter (or presses Ctrl+Q, whose walk says a refusal in its box); kill -TERM (or -HUP, or the end of the
// session) then ends the program. The typing is entered first, as Quit enters it: the program keeps each
// project as a copy whenever it then differs from its file (also when it was saved before the typing), lets
// go of its locks and ends; the next start offers the copies with the typing. Typing that cannot be entered
// holds up nothing: the program ends all the same, keeping what was entered, and the next start names the
// rest.
TEST_P(TypingAtTheEnd, TheTypingIsEnteredAndKeptInTheCopy)
{
    TypingLeft const& left = GetParam();
    if (::access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "no Xvfb installed (scripts/setup installs it)";
    std::string const typing = left.typing;
    bool const crews = typing == "resource totals";
    bool const other = !left.otherKept.description.empty();
    ASSERT_NO_FATAL_FAILURE(writePlanWithFields(m_folder + "/Plan.qvx", "Plan", crews));
    if (other) {
        ASSERT_NO_FATAL_FAILURE(writePlanWithFields(m_folder + "/Other.qvx", "Other"));
    }
    // The keys go to this program's display alone, whatever else runs beside the test.
    OwnDisplay const display = startOwnDisplay();
    ASSERT_FALSE(display.name.empty());
    struct EndDisplay {
        pid_t server;
        ~EndDisplay()
        {
            ::kill(server, SIGTERM);
            waitForChild(server, 30);
        }
    } const ending{display.server};
    std::vector<std::string> more = {std::string("QUORVAL_END_TYPING=") + left.typing};
    if (left.edited)
        more.push_back("QUORVAL_END_EDITED=1");
    if (other)
        more.push_back("QUORVAL_END_OTHER=1");
    pid_t const child = startWork(more, display.name, "type");
    ASSERT_GT(child, 0);
    std::string const typed = readFile(m_folder + "/typed");
    if (typing == "description and field") {
        ASSERT_EQ(valueOf(typed, "description: "), kTypedDescription) << typed;
        ASSERT_EQ(valueOf(typed, "cell: "), kTypedContract) << typed;
    } else if (typing == "description and refused start") {
        ASSERT_EQ(valueOf(typed, "description: "), kTypedDescription) << typed;
        ASSERT_EQ(valueOf(typed, "start: "), kRefusedStart) << typed;
    } else if (typing == "description and uncountable duration") {
        ASSERT_EQ(valueOf(typed, "description: "), kTypedDescription) << typed;
        ASSERT_EQ(valueOf(typed, "duration: "), kUncountableDuration) << typed;
    } else if (typing == "description and refused duration, then quit") {
        ASSERT_EQ(valueOf(typed, "description: "), kTypedDescription) << typed;
        ASSERT_EQ(valueOf(typed, "duration: "), kRefusedDuration) << typed;
    } else if (typing == "refused lag" || typing == "refused lag, then save") {
        ASSERT_EQ(valueOf(typed, "lag: "), kRefusedLag) << typed;
    } else if (typing == "description, then a loop") {
        ASSERT_EQ(valueOf(typed, "description: "), kTypedDescription) << typed;
    } else if (typing == "resource totals") {
        ASSERT_EQ(valueOf(typed, "crew: "), kCrewTotal) << typed;
        ASSERT_EQ(valueOf(typed, "crane: "), kCraneTotal) << typed;
    } else {
        ASSERT_EQ(valueOf(typed, "cell: "), "12-3") << typed;
    }
    if (other) {
        ASSERT_EQ(valueOf(typed, "other description: "), kOtherDescription) << typed;
    }
    ASSERT_NE(valueOf(typed, "entered: "), kTypedDescription) << "the typing was entered before the end";
    ASSERT_TRUE(fs::exists(m_folder + "/Plan.qvx.lock"));

    if (left.signal != 0)
        ::kill(child, left.signal);
    else
        std::ofstream(m_folder + "/end-session") << "now\n";
    int const status = waitForChild(child, 60);
    ASSERT_NE(status, -1) << "the program did not end";
    if (left.signal != 0)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == left.signal) << status;
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock")) << "the lock stayed";
    EXPECT_FALSE(fs::exists(m_folder + "/Other.qvx.lock")) << "the other project's lock stayed";

    ASSERT_EQ(start({"QUORVAL_END_RECOVER=no"}), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    Held const saved{"", "", 41000000, crews ? "Crane 8, Crew 16" : ""};
    bool const copied = !(left.kept == saved);
    if (!copied && !other) {
        EXPECT_TRUE(offered.empty()) << offered.front();
    } else {
        ASSERT_EQ(offered.size(), 1u) << "no copy was offered\n" << readFile(m_folder + "/messages");
        EXPECT_EQ(offered.front().find("no copy of these could be kept"), std::string::npos) << offered.front();
        if (copied) {
            EXPECT_EQ(heldIn(offeredCopy(offered.front())), left.kept) << offered.front();
        }
        if (other) {
            EXPECT_EQ(heldIn(offeredCopy(offered.front(), "Other.qvx")), left.otherKept) << offered.front();
        }
    }
    // What could not be entered is named, once, with its project, activity, field and text.
    std::vector<std::string> const named = messages("Typing Not Entered");
    if (left.notEntered.empty()) {
        EXPECT_TRUE(named.empty()) << named.front();
    } else {
        ASSERT_EQ(named.size(), 1u) << "nothing named what could not be entered\n"
                                    << readFile(m_folder + "/messages");
        for (std::string const& words : left.notEntered)
            EXPECT_NE(named.front().find(words), std::string::npos) << words << " in " << named.front();
    }
    // The projects' files are as the user last saved them.
    EXPECT_EQ(heldIn(m_folder + "/Plan.qvx"), saved);
    if (other) {
        EXPECT_EQ(heldIn(m_folder + "/Other.qvx"), (Held{"", "", 41000000}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Left, TypingAtTheEnd,
    ::testing::Values(
        TypingLeft{"in the Activity Editor and the fields pane of a saved project", "description and field",
                   false, Held{kTypedDescription, kTypedContract, 41000000}},
        TypingLeft{"in the Activity Editor and the fields pane of an edited project", "description and field",
                   true, Held{kTypedDescription, kTypedContract, 41000000}},
        TypingLeft{"an amount that cannot be entered, in an edited project",
                   "refused amount",
                   true,
                   Held{kFirstEdit, "", 41000000},
                   {"Plan", "P100", "Estimate", "12-3"}},
        TypingLeft{"a description beside a Start the Activity Editor refuses, in a saved project",
                   "description and refused start",
                   false,
                   Held{kTypedDescription, "", 41000000},
                   {"Plan", "P100", "Start", kRefusedStart}},
        TypingLeft{"a lag the Successors pane refuses, in a saved project",
                   "refused lag",
                   false,
                   Held{"", "", 41000000},
                   {"Plan", "P100", "Successors: Lag", kRefusedLag}},
        TypingLeft{"a description beside an Original Duration the calendar cannot count",
                   "description and uncountable duration",
                   false,
                   Held{kTypedDescription, "", 41000000},
                   {"Plan.qvx: activity P100, Original Duration: \"99999999\""}},
        TypingLeft{"a Total that reads and one that does not in the Resources pane",
                   "resource totals",
                   false,
                   Held{"", "", 41000000, "Crane 8, Crew 24"},
                   {"Plan.qvx: activity P100, Resources: Crane, Total: \"-1\""}},
        TypingLeft{"kill -TERM while Quit's box refuses an Original Duration beside a description",
                   "description and refused duration, then quit",
                   false,
                   Held{kTypedDescription, "", 41000000},
                   {"Plan.qvx: activity P100, Original Duration: \"4.5\""}},
        TypingLeft{"kill -HUP while Quit's box refuses, with typing in another project too",
                   "description and refused duration, then quit",
                   false,
                   Held{kTypedDescription, "", 41000000},
                   {"Plan.qvx: activity P100, Original Duration: \"4.5\""},
                   SIGHUP,
                   Held{kOtherDescription, "", 41000000}},
        TypingLeft{"kill -TERM while a lag refused at Ctrl+S is refused again at Return",
                   "refused lag, then save",
                   false,
                   Held{"", "", 41000000},
                   {"Plan.qvx: activity P100, Successors: Lag: \"2.5\""}},
        TypingLeft{"kill -TERM while a command's own box says a relationship would make a loop",
                   "description, then a loop",
                   false,
                   Held{"", "", 41000000},
                   {"Plan", "P100", "Description", kTypedDescription}},
        TypingLeft{"the end of the session while Quit's box refuses",
                   "description and refused duration, then quit",
                   false,
                   Held{kTypedDescription, "", 41000000},
                   {"Plan.qvx: activity P100, Original Duration: \"4.5\""},
                   0}),
    [](::testing::TestParamInfo<TypingLeft> const& info) {
        std::string const typing = info.param.typing;
        std::string const end = info.param.signal == SIGTERM  ? ""
                                : info.param.signal == SIGHUP ? "Hup"
                                                              : "SessionEnd";
        return std::string(info.param.edited ? "Edited" : "Saved") +
               (typing == "refused amount"                         ? "RefusedAmount"
                : typing == "description and refused start"        ? "DescriptionAndRefusedStart"
                : typing == "refused lag"                          ? "RefusedLag"
                : typing == "description and uncountable duration" ? "DescriptionAndUncountableDuration"
                : typing == "resource totals"                      ? "ResourceTotals"
                : typing == "description and refused duration, then quit" ? "RefusedDurationUnderQuitsBox"
                : typing == "refused lag, then save"                      ? "RefusedLagUnderSavesBox"
                : typing == "description, then a loop"                    ? "DescriptionUnderACommandsBox"
                                                                          : "DescriptionAndField") +
               end + (info.param.otherKept.description.empty() ? "" : "WithAnotherProject");
    });

// The state of a process as the system tells it: 'R', 'S', 'Z' ...; 0 when there is no such process.
char processState(pid_t pid)
{
    std::string const stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t const close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// A program killed with SIGKILL that its parent has not reaped yet (a zombie) is gone: a start on the
// project offers its copy, and its lock is called stale.
TEST_F(SystemEndJourney, AKilledProgramNotYetReapedIsGone)
{
    pid_t const child = startWork({"QUORVAL_END_AUTOSAVES=1"});
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    for (int turn = 0; turn < 500 && processState(child) != 'Z'; ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(processState(child), 'Z');
    int const started = start({"QUORVAL_END_ON_PROJECT=1", "QUORVAL_END_RECOVER=no"});
    EXPECT_EQ(processState(child), 'Z') << "the killed program was reaped before the start ran";
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(started, 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(firstDescription(offeredCopy(offered.front())), kSecondEdit) << offered.front();
    EXPECT_EQ(readFile(m_folder + "/locks"), "lock dialog, stale: yes\n");
}

// After a kill, a start on the project whose copy the user recovers opens the recovered project alone, not
// the project's file a second time; when the user opens the file too and saves the recovered project over
// it, the program says that the file is open here.
TEST_F(SystemEndJourney, AProjectJustRecoveredIsNotOpenedAgainAndItsFileIsOpenHere)
{
    pid_t const child = startWork({"QUORVAL_END_AUTOSAVES=1"});
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    ASSERT_NE(waitForChild(child, 60), -1);
    ASSERT_EQ(start({"QUORVAL_END_ON_PROJECT=1", "QUORVAL_END_SAVE_OVER_OPEN=1"}), 0);
    ASSERT_EQ(messages("Recover Projects").size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(readFile(m_folder + "/started"), "open: Plan.qvx (recovered)\n");
    // The user's own File > Open of the file meets the killed program's lock, once.
    EXPECT_EQ(readFile(m_folder + "/locks"), "lock dialog, stale: yes\n");
    std::vector<std::string> const refused = messages("Could not save");
    ASSERT_EQ(refused.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(refused.front().find("somewhere else"), std::string::npos) << refused.front();
    EXPECT_NE(refused.front().find("open in this program"), std::string::npos) << refused.front();
    EXPECT_EQ(readFile(m_folder + "/saved"), "recovered still modified: yes\n");
}

// After a kill the copy offered is the last auto-save's: the question says when it was written and that
// later changes are not in it. After kill -TERM the copy holds all the work, and says when it was written.
TEST_F(SystemEndJourney, TheRecoveryQuestionSaysWhenEachCopyWasWritten)
{
    pid_t const child = startWork({"QUORVAL_END_AUTOSAVES=1"});
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    ASSERT_NE(waitForChild(child, 60), -1);
    std::time_t autoSaved = 0;
    for (fs::directory_iterator entry(autosaves()), end; entry != end; ++entry) {
        if (entry->path().filename().string().find(".autosave") != std::string::npos)
            autoSaved = fs::last_write_time(entry->path());
    }
    ASSERT_NE(autoSaved, 0);
    // A later start shows the time apart from now: it comes once the clock has left the copy's second.
    while (std::time(nullptr) <= autoSaved)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(start({"QUORVAL_END_RECOVER=no"}), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(offered.front().find("saved as " + offeredCopy(offered.front()) + "\n    auto-saved " +
                                   shownTime(autoSaved) + ": changes made after that are not in it\n"),
              std::string::npos)
        << offered.front();

    // The program ends by kill -TERM now; its copy holds everything.
    fs::remove(m_folder + "/messages");
    fs::remove(m_folder + "/ready");
    pid_t const again = startWork();
    ASSERT_GT(again, 0);
    ::kill(again, SIGTERM);
    ASSERT_NE(waitForChild(again, 60), -1);
    ASSERT_EQ(start({"QUORVAL_END_RECOVER=no"}), 0);
    std::vector<std::string> const kept = messages("Recover Projects");
    ASSERT_EQ(kept.size(), 1u) << readFile(m_folder + "/messages");
    std::string const copy = offeredCopy(kept.front());
    ASSERT_FALSE(copy.empty()) << kept.front();
    EXPECT_NE(kept.front().find("saved as " + copy + "\n    written " + shownTime(fs::last_write_time(copy)) +
                                "\n"),
              std::string::npos)
        << kept.front();
}

} // namespace

int main(int argc, char** argv)
{
    if (char const* const role = std::getenv("QUORVAL_END_ROLE"))
        return child(role, argv[0]);
    return runParentTests(argc, argv);
}
