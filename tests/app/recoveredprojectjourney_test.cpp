// A recovered project and the copies behind it, as a user meets them: the real program, in child processes
// of this program with a home folder of their own, crashes (an exception in an event handler) or is killed
// with a project open, and is started again as the user starts it:
// - the recovered project is named after the project it stands for, marked as recovered, in its tab and
//   window title; it is modified, Save is on and proposes the project's own file (or, for a project never
//   saved, its title in the schedules folder); no copy ever enters the recent list;
// - a recovered project that crashes again has copies named after the same project, the next start removes
//   the locks that the crashed programs left beside copies, and a folder with copies of many crashes is told
//   of, with an offer to remove the copies older than a month;
// - the auto-save writes a copy only when the project changed since its last copy.
// The same program is each child: the role comes in QUORVAL_RECOVERY_ROLE, and the fatal-error handling
// starts it again with --crash-report as the report program.

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <utime.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "commands/activitymanipcommand.h"
#include "document/filelocked.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace fs = boost::filesystem;

namespace {

char const* const kNewTitle = "Fourth project";

// ---- The children: the real application object started as the program starts it.

ProjectDocument* onlyProject()
{
    ProjectDocument* found = nullptr;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector())
        found = dynamic_cast<ProjectDocument*>(document);
    return found;
}

bool menuEnabled(int id)
{
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    wxUpdateUIEvent update(id);
    update.SetEventObject(frame);
    frame->ProcessWindowEvent(update);
    return update.GetSetEnabled() && update.GetEnabled();
}

// How the user answers the program's questions: "Save Changes?" No, the old copies' question as
// QUORVAL_RECOVERY_REMOVE says (Yes unless "no"), every other question Yes.
MessageAnswers usersAnswers()
{
    return {{{"Save Changes?", wxNO},
             {"Old Auto-Save Copies", setting("QUORVAL_RECOVERY_REMOVE") == "no" ? wxNO : wxYES}},
            wxYES};
}

// Answers the program's dialogs as the user does: the New Project dialog with the title, the stale lock's
// with Remove Lock, and the file chooser of Save As by writing down what it proposes, then either taking the
// proposal (QUORVAL_RECOVERY_SAVE=yes) or cancelling.
class Dialogs : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        if (auto* const project = dynamic_cast<NewProject*>(dialog))
            return answerNewProject(project, kNewTitle);
        if (dynamic_cast<FileLockedDialog*>(dialog) != nullptr)
            return FileLockedDialog::ID_REMOVE_LOCK;
        if (auto* const chooser = dynamic_cast<wxFileDialog*>(dialog);
            chooser != nullptr && chooser->HasFdFlag(wxFD_OPEN)) {
            // File > Open of the project's file.
            wxString const path = wxString::FromUTF8(folder() + "/Plan.qvx");
            return choosePath(chooser, path);
        }
        if (auto* const chooser = dynamic_cast<wxFileDialog*>(dialog)) {
            note("proposal",
                 chooser->GetDirectory().utf8_string() + "|" + chooser->GetFilename().utf8_string());
            if (setting("QUORVAL_RECOVERY_SAVE") != "yes")
                return wxID_CANCEL;
            wxString const path = wxFileName(chooser->GetDirectory(), chooser->GetFilename()).GetFullPath();
            return choosePath(chooser, path);
        }
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Opens the project (or makes a new one with File > New when QUORVAL_RECOVERY_PROJECT is "new"), edits it,
// and then either throws from an event handler, or (QUORVAL_RECOVERY_END=killed) auto-saves three times and
// waits to be killed.
int workChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    if (setting("QUORVAL_RECOVERY_PROJECT") == "new")
        choose(wxID_NEW);
    else
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(folder() + "/Plan.qvx"), wxDOC_SILENT);
    ProjectDocument* const project = onlyProject();
    if (project == nullptr || !edit(*project, "Edited before the crash"))
        return 4;
    if (setting("QUORVAL_RECOVERY_END") == "killed") {
        autoSave(3);
        runUntilKilled();
    }
    return throwFromAHandler([] { throw std::runtime_error("thrown by a handler of the test"); });
}

// The next start: answers the recovery question Yes and writes down what the recovered project shows, then
// presses Save (Ctrl+S). With QUORVAL_RECOVERY_END "crash" it edits the project and crashes again; with
// "autosave" it auto-saves three times unchanged, edits, auto-saves twice more and waits to be killed; else
// it exits.
int recoverChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    ProjectDocument* const project = onlyProject();
    std::string shown;
    if (project != nullptr) {
        auto* const view = dynamic_cast<ProjectView*>(project->GetFirstView());
        // The user's click on the project's tab.
        if (view != nullptr)
            view->Activate(true);
        CustomMDIChildFrame* const tab = view != nullptr ? view->m_frame : nullptr;
        shown += "tab: " + (tab != nullptr ? tab->GetTitle().utf8_string() : std::string("(none)")) + "\n";
        shown += "window: " + wxGetApp().m_mainFrame->GetTitle().utf8_string() + "\n";
        shown += std::string("modified: ") + (project->IsModified() ? "yes" : "no") + "\n";
        shown += std::string("save: ") + (menuEnabled(wxID_SAVE) ? "on" : "off") + "\n";
        choose(wxID_SAVE);
        shown +=
            "after save: " + (tab != nullptr ? tab->GetTitle().utf8_string() : std::string("(none)")) + "\n";
        shown += std::string("modified after save: ") + (project->IsModified() ? "yes" : "no") + "\n";
    }
    shown += "schedules: " + wxGetApp().m_defaultSchedulesPath.utf8_string() + "\n";
    wxFileHistory* const recent = wxGetApp().m_docManager->GetFileHistory();
    for (size_t n = 0; n < recent->GetCount(); ++n)
        shown += "recent: " + recent->GetHistoryFile(n).utf8_string() + "\n";
    note("recovered", shown);
    std::string const then = setting("QUORVAL_RECOVERY_END");
    if (then == "crash") {
        // Each generation's own edit: the same text again would change nothing.
        if (project == nullptr ||
            !edit(*project, "Edited after recovery " + setting("QUORVAL_RECOVERY_EDIT")))
            return 4;
        return throwFromAHandler([] { throw std::runtime_error("thrown again"); });
    }
    if (then == "autosave") {
        if (project == nullptr)
            return 4;
        autoSave(3);
        if (!edit(*project, "Edited after the recovery"))
            return 5;
        autoSave(2);
        // An exit would answer No and take the copies of the unsaved changes along.
        runUntilKilled();
    }
    dialogs.Unregister();
    application.exit();
    return 0;
}

// The next start after a crash: Yes to the recovery; then the user opens the project's file too (File > Open,
// Remove Lock for the lock the crashed program left) and saves the recovered project with File > Save in its
// own window, taking the file proposed. Writes down the projects open.
int recoverAndOpenChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    ProjectDocument* const recovered = onlyProject();
    if (recovered == nullptr || !recovered->isRecovered())
        return 4;
    choose(wxID_OPEN);
    std::string open;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector())
        open += "open: " + document->GetUserReadableName().utf8_string() + "\n";
    note("recovered", open);
    auto* const view = dynamic_cast<ProjectView*>(recovered->GetFirstView());
    if (view == nullptr)
        return 5;
    wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
    save.SetEventObject(view->m_frame);
    view->m_frame->ProcessWindowEvent(save);
    wxGetApp().ProcessPendingEvents();
    note("recovered", std::string("modified after save: ") + (recovered->IsModified() ? "yes" : "no") + "\n");
    dialogs.Unregister();
    application.exit();
    return 0;
}

// Answers the crash report's dialog without sending.
class CrashDialogAnswer : public wxModalDialogHook {
public:
    int Enter(wxDialog*) override { return wxID_CANCEL; }
    void Exit(wxDialog*) override {}
};

int child(std::string const& role, char* program)
{
    if (role == "work")
        return workChild(program);
    if (role == "recover")
        return recoverChild(program);
    if (role == "recoverAndOpen")
        return recoverAndOpenChild(program);
    return 2;
}

// ---- The parent: prepares a home folder and a project, runs the children and looks at what they left.

class RecoveredProjectJourney : public ChildHomeJourney {
protected:
    RecoveredProjectJourney() : ChildHomeJourney("recoveryjourney", "QUORVAL_RECOVERY_") {}

    // A crash: the crashing process became the report, which ended normally.
    void crash(std::vector<std::string> more = {})
    {
        int const status = run("work", std::move(more));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string autosaves() const { return dataFolder(m_folder) + "/autosaves"; }
    std::set<std::string> autosaveFiles() const
    {
        std::set<std::string> names;
        boost::system::error_code error;
        for (fs::directory_iterator entry(autosaves(), error); !error && entry != fs::directory_iterator();
             entry.increment(error))
            names.insert(entry->path().filename().string());
        return names;
    }
    std::size_t countWith(std::string const& part) const
    {
        std::size_t count = 0;
        for (std::string const& name : autosaveFiles())
            count += name.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> messages(std::string const& caption) const
    {
        return childMessages(m_folder + "/messages", caption);
    }
    std::string shown(std::string const& key) const
    {
        return valueOf(readFile(m_folder + "/recovered"), key);
    }
    // Whether the child wrote that it is ready to be killed, waiting for it at most a minute and a half.
    bool ready() const
    {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!fs::exists(m_folder + "/ready") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(m_folder + "/ready");
    }
    void clearNotes()
    {
        for (char const* name : {"messages", "recovered", "proposal", "ready"})
            fs::remove(m_folder + "/" + name);
    }

};

// After a crash the recovered project is the user's project, not the copy: named after it and marked as
// recovered, modified, with Save on and proposing the project's own file, or for a project never saved its
// title in the schedules folder; no copy enters the recent list.
TEST_F(RecoveredProjectJourney, ARecoveredProjectIsNamedAndSavedAsTheProjectItStandsFor)
{
    struct Case {
        char const* project;
        std::string named;
        std::string inQuestion;
    };
    Case const cases[] = {
        {"plan", "Plan.qvx (recovered)", m_folder + "/Plan.qvx\n"},
        {"new", std::string(kNewTitle) + " (recovered)", std::string(kNewTitle) + "\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.project);
        clearNotes();
        ASSERT_NO_FATAL_FAILURE(crash({std::string("QUORVAL_RECOVERY_PROJECT=") + c.project}));
        ASSERT_EQ(run("recover"), 0);
        std::vector<std::string> const offered = messages("Recover Projects");
        ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
        EXPECT_NE(offered.front().find(c.inQuestion), std::string::npos) << offered.front();
        EXPECT_EQ(shown("tab: ").rfind(c.named, 0), 0u) << shown("tab: ");
        EXPECT_EQ(shown("window: ").rfind(c.named, 0), 0u) << shown("window: ");
        EXPECT_EQ(shown("modified: "), "yes");
        EXPECT_EQ(shown("save: "), "on");
        // Save asks where, proposing the project's own file; cancelled, nothing changed.
        std::string const proposal = readFile(m_folder + "/proposal");
        std::string const expected = c.project == std::string("new")
                                         ? shown("schedules: ") + "|" + kNewTitle + ".qvx"
                                         : m_folder + "|Plan.qvx";
        EXPECT_EQ(proposal, expected);
        EXPECT_EQ(shown("modified after save: "), "yes");
        std::string const recent = readFile(m_folder + "/recovered");
        EXPECT_EQ(recent.find("recent: " + autosaves()), std::string::npos) << recent;
    }
}

// Save of the recovered project takes the proposal: the work goes into the project's own file over the lock
// the crashed program left, the window names the file again, and the copy, whose work the file now holds,
// goes.
TEST_F(RecoveredProjectJourney, SavingARecoveredProjectWritesTheProjectsOwnFile)
{
    ASSERT_NO_FATAL_FAILURE(crash());
    ASSERT_EQ(run("recover", {"QUORVAL_RECOVERY_SAVE=yes"}), 0);
    EXPECT_EQ(readFile(m_folder + "/proposal"), m_folder + "|Plan.qvx");
    EXPECT_EQ(shown("after save: "), "Plan.qvx");
    EXPECT_EQ(shown("modified after save: "), "no");
    EXPECT_EQ(firstDescription(m_folder + "/Plan.qvx"), "Edited before the crash");
    EXPECT_EQ(countWith(".crash1.qvx"), 0u);
    // The copy's lock went with the save, the project's with the exit.
    EXPECT_EQ(countWith(".lock"), 0u);
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock"));
}

// After a recovery the user opens the project's file too, and is told that its recovered project is open;
// saving the recovered project onto the file is then refused, naming the tab that holds the file, and the
// recovered work stays unsaved in its own tab.
TEST_F(RecoveredProjectJourney, SavingARecoveredProjectOntoItsFileOpenInAnotherTabNamesThatTab)
{
    ASSERT_NO_FATAL_FAILURE(crash());
    ASSERT_EQ(run("recoverAndOpen", {"QUORVAL_RECOVERY_SAVE=yes"}), 0) << readFile(m_folder + "/messages");
    EXPECT_EQ(readFile(m_folder + "/proposal"), m_folder + "|Plan.qvx");
    EXPECT_EQ(readFile(m_folder + "/recovered"),
              "open: Plan.qvx (recovered)\nopen: Plan.qvx\nmodified after save: yes\n");
    std::vector<std::string> const refused = messages("Could not save");
    ASSERT_EQ(refused.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(refused.front(),
              "The file is open in this program (Plan.qvx) and cannot be overwritten. Close it "
              "there first, or use Save As to write to another file.");
    EXPECT_NE(firstDescription(m_folder + "/Plan.qvx"), "Edited before the crash");
    std::vector<std::string> const told = messages("Recovered Project Open");
    ASSERT_EQ(told.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(told.front().rfind("\"Plan.qvx\" is also open in this program as the recovered project "
                                 "\"Plan.qvx (recovered)\"",
                                 0),
              0u)
        << told.front();
}

// A recovered project that crashes again, three times: its copies keep the project's name, the next start
// removes the locks the crashed programs left beside the copies they had open, and once the folder holds
// copies of more than a few crashes the start offers to remove those older than a month.
TEST_F(RecoveredProjectJourney, CopiesOfRecoveredProjectsKeepTheProjectsNameAndOldOnesCanGo)
{
    ASSERT_NO_FATAL_FAILURE(crash());
    for (int generation = 0; generation < 3; ++generation) {
        int const status = run(
            "recover", {"QUORVAL_RECOVERY_END=crash", "QUORVAL_RECOVERY_EDIT=" + std::to_string(generation)});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << generation << " " << status << "\n"
            << readFile(m_folder + "/messages") << readFile(m_folder + "/recovered");
    }
    std::set<std::string> crashCopies;
    std::string project;
    for (std::string const& name : autosaveFiles()) {
        std::size_t const at = name.find(".crash");
        if (at == std::string::npos || name.size() < 5 || name.substr(name.size() - 4) != ".qvx")
            continue;
        crashCopies.insert(name);
        if (project.empty())
            project = name.substr(0, at);
        EXPECT_EQ(name.substr(0, at), project) << name;
    }
    EXPECT_EQ(crashCopies.size(), 4u);
    EXPECT_EQ(project.rfind("Plan-", 0), 0u) << project;
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(crashCopies.count(project + ".crash" + std::to_string(n) + ".qvx"), 1u) << n;
    // The crashed programs had the copies open: their locks are still there.
    EXPECT_GE(countWith(".lock"), 1u);

    // Four crashes; the first three copies were written long ago.
    std::time_t const longAgo = std::time(nullptr) - 40 * 24 * 60 * 60;
    for (int n = 1; n <= 3; ++n) {
        struct utimbuf const times{longAgo, longAgo};
        ASSERT_EQ(
            ::utime((autosaves() + "/" + project + ".crash" + std::to_string(n) + ".qvx").c_str(), &times),
            0);
    }
    clearNotes();
    ASSERT_EQ(run("recover", {"QUORVAL_RECOVERY_REMOVE=no"}), 0);
    std::vector<std::string> asked = messages("Old Auto-Save Copies");
    ASSERT_EQ(asked.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(asked.front().find("4 crashes"), std::string::npos) << asked.front();
    EXPECT_NE(asked.front().find("3 of its copies are more than a month old"), std::string::npos)
        << asked.front();
    // No stale lock is left beside a copy; No keeps every copy.
    EXPECT_EQ(countWith(".lock"), 0u);
    EXPECT_EQ(countWith(".crash"), 4u);

    clearNotes();
    ASSERT_EQ(run("recover"), 0);
    ASSERT_EQ(messages("Old Auto-Save Copies").size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(countWith(".crash"), 1u);
    EXPECT_EQ(countWith(project + ".crash4.qvx"), 1u);
    // Nothing left to offer: the next start does not ask again.
    clearNotes();
    ASSERT_EQ(run("recover"), 0);
    EXPECT_TRUE(messages("Old Auto-Save Copies").empty()) << readFile(m_folder + "/messages");
}

// The auto-save copies a project only when it changed since its last copy: three runs over one edit write
// one copy; after a kill the recovered project is copied once, not again until it is edited.
TEST_F(RecoveredProjectJourney, TheAutoSaveCopiesOnlyWhatChanged)
{
    pid_t const killed = spawn("work", {"QUORVAL_RECOVERY_END=killed"});
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(ready());
    EXPECT_EQ(countWith(".autosave"), 1u);
    kill(killed, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);

    fs::remove(m_folder + "/ready");
    pid_t const recovered = spawn("recover", {"QUORVAL_RECOVERY_END=autosave"});
    ASSERT_GT(recovered, 0);
    ASSERT_TRUE(ready());
    kill(recovered, SIGKILL);
    ASSERT_EQ(waitpid(recovered, &status, 0), recovered);
    ASSERT_EQ(messages("Recover Projects").size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(shown("tab: ").rfind("Plan.qvx (recovered)", 0), 0u) << shown("tab: ");
    // The killed program's copy, the recovered project's first copy, and one after the edit: all named
    // after Plan.
    std::set<std::string> timer;
    for (std::string const& name : autosaveFiles()) {
        if (name.find(".autosave") != std::string::npos)
            timer.insert(name);
    }
    EXPECT_EQ(timer.size(), 3u);
    for (std::string const& name : timer)
        EXPECT_EQ(name.rfind("Plan-", 0), 0u) << name;
    std::string const newest = autosaves() + "/" + *std::max_element(timer.begin(), timer.end());
    EXPECT_EQ(firstDescription(newest), "Edited after the recovery");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--crash-report") {
        CrashDialogAnswer answer;
        return runCrashReport(argc, argv, answer);
    }
    if (char const* const role = std::getenv("QUORVAL_RECOVERY_ROLE"))
        return child(role, argv[0]);
    return runParentTests(argc, argv);
}
