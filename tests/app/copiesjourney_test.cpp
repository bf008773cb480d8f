// The copies the program keeps of unsaved work, after each end of the program a user's system brings, in
// child processes of this program with a home folder of their own that are killed with SIGKILL, crash, or
// find their data folder full, and are started again as the user starts them:
// - two open projects of one name (a recovered project and the project it stands for, or two new projects
//   of one title) are each recorded with their own newest copy, and the next start offers both;
// - the question about old copies leaves alone the copies a running program still needs, the newest copy
//   of every project and the files that are none of the program's own copies;
// - a killed program's copy is kept for the user also when the data folder is full at the next start;
// - a project whose file name holds a line break is offered, and a crash record cut inside its last line by
//   a full disk is told once;
// - a killed program's copy is offered whatever the date of the project's file, and a copy older than the
//   last save is told as lost, never dropped without a word;
// - Yes opens every copy the question counts, nine as well as eight;
// - links planted at the names of the partial files of the next copies are never written through;
// - the next start says how the program ended (asked to end, the session ended, a crash, a stop without
//   warning), tells two projects of one name apart, and the question about old copies counts the ends by
//   what they were;
// - a project closed with No leaves no copies of its own behind, and the copies of the projects still open
//   stay;
// - killed round after round, the recovery declined each time on its question's No on the screen, a save of
//   the project, or its clean close once its file is newer, takes along the declined copies older than its
//   file and the records that named them; a declined copy newer than the file stays with its record.
// The same program is each child: the role comes in QUORVAL_COPIES_ROLE, the steps it takes in
// QUORVAL_COPIES_STEPS, and the fatal-error handling starts it again with --crash-report as the report
// program. The full folder is a small file system of its own mounted on the data folder, which needs root
// (as the test machines run); elsewhere those journeys say that they skipped.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/debug.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "app/crashrecovery.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "commands/activitymanipcommand.h"
#include "controls/messageboxdialog.h"
#include "document/copynames.h"
#include "document/filelocked.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "layout/layout.h"
#include "realinput.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace fs = boost::filesystem;

namespace {

char const* const kTitle = "Garage";
// Insert > Unrelated Activity.
int const kInsertUnrelatedActivity = 1086;

// ---- The children: the real application object started as the program starts it.

// How the user answers the program's questions: the recovery question as QUORVAL_COPIES_RECOVER says (No
// unless "yes"), the old copies' question Yes, "Save Changes?" No.
MessageAnswers usersAnswers()
{
    return {{{"Recover Projects", setting("QUORVAL_COPIES_RECOVER") == "yes" ? wxYES : wxNO},
             {"Old Auto-Save Copies", wxYES}},
            wxNO};
}

// With QUORVAL_COPIES_ON_SCREEN set, the recovery question comes up on the screen as the user meets it and is
// answered with a click on its No; how it was answered is written down in "answers". Every other message is
// answered as before.
void declineRecoveryOnScreen()
{
    MessageBoxHandler const others = setMessageBoxHandler(nullptr);
    setMessageBoxHandler(
        [others](wxString const& text, wxString const& caption, long style, wxWindow* parent) {
            if (caption != "Recover Projects")
                return others(text, caption, style, parent);
            note("messages", childMessageEntry(caption, text));
            MessageBoxDialog box(parent, text, caption, style);
            box.CallAfter([&box] {
                for (int turn = 0; turn < 200 && !box.IsShownOnScreen(); ++turn)
                    realinput::settle(1);
                realinput::focusTopLevel(&box);
                if (wxWindow* const no = box.FindWindow(wxID_NO))
                    realinput::click(no);
                for (int turn = 0; turn < 200 && box.IsModal(); ++turn)
                    realinput::settle(1);
                if (box.IsModal())
                    box.EndModal(wxID_CANCEL);
            });
            int const answer = box.showAndAnswer();
            note("answers", answer == wxNO ? "No\n" : "not No\n");
            return answer;
        });
}

// The New Project dialog gets the title, the lock's dialog Remove Lock (Open Read-Only when
// QUORVAL_COPIES_LOCKED says "read-only"), the file chooser of Save As the path `saveAs` names; a message box
// on the screen waits for its answer there.
class Dialogs : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        if (auto* const project = dynamic_cast<NewProject*>(dialog))
            return answerNewProject(project, kTitle);
        if (dynamic_cast<FileLockedDialog*>(dialog) != nullptr)
            return setting("QUORVAL_COPIES_LOCKED") == "read-only" ? static_cast<int>(wxID_OK)
                                                                   : FileLockedDialog::ID_REMOVE_LOCK;
        if (auto* const chooser = dynamic_cast<wxFileDialog*>(dialog))
            return saveAs.empty() ? wxID_CANCEL : choosePath(chooser, wxString::FromUTF8(saveAs));
        // A message box shown on the screen is answered there.
        if (dynamic_cast<MessageBoxDialog*>(dialog) != nullptr)
            return wxID_NONE;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

    std::string saveAs;
};

// The auto-save folder's files, a line each.
std::string autosaveFolderList()
{
    std::string names;
    boost::system::error_code error;
    for (fs::directory_iterator entry(dataFolder(folder()) + "/autosaves", error);
         !error && entry != fs::directory_iterator(); entry.increment(error))
        names += entry->path().filename().string() + "\n";
    return names;
}

// Starts the program (on the project QUORVAL_COPIES_ON names, as a double-click on it does) and takes the
// steps of QUORVAL_COPIES_STEPS one after another: "open:<file>" opens a project of the home folder, "new"
// makes one with File > New, "edit" edits every open project (each with a text of its own, written down in
// "edits", and in "edits of" after "recovered: " or its file's name and ": "), "insert" chooses Insert >
// Unrelated Activity in the window of the project opened last, "save" chooses File > Save there, "autosave"
// lets the timer run, "close:<file>" writes down the auto-save folder's files in "before close" and chooses
// File > Close in the window of that file's project (not a recovered one; "close:recovered" closes the
// recovered project), whose question is answered No, "saveas:<file>" chooses File > Save As in the window of
// the project opened last and names that file of the home folder, "wait" waits to be killed, "go" waits until
// the parent has made the file "go" and goes on, "crash" meets an exception in an event handler once the
// parent has made the file "go", "end-session" ends the session as the toolkit tells it. Then the program
// exits.
int workChild(char* program)
{
    std::string onProject =
        setting("QUORVAL_COPIES_ON").empty() ? std::string() : folder() + "/" + setting("QUORVAL_COPIES_ON");
    ChildApplication application(program, onProject.empty() ? nullptr : onProject.data());
    answerMessages(usersAnswers());
    if (!setting("QUORVAL_COPIES_ON_SCREEN").empty())
        declineRecoveryOnScreen();
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    std::istringstream steps(setting("QUORVAL_COPIES_STEPS"));
    int edits = 0;
    for (std::string step; std::getline(steps, step, ',');) {
        if (step.rfind("open:", 0) == 0) {
            std::string const path = folder() + "/" + step.substr(5);
            if (wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT) == nullptr)
                return 4;
        } else if (step == "new") {
            choose(wxID_NEW);
        } else if (step == "insert" || step == "save") {
            std::vector<ProjectDocument*> const open = openProjects();
            auto* const view =
                open.empty() ? nullptr : dynamic_cast<ProjectView*>(open.back()->GetFirstView());
            if (view == nullptr)
                return 6;
            wxCommandEvent command(wxEVT_MENU, step == "save" ? wxID_SAVE : kInsertUnrelatedActivity);
            command.SetEventObject(view->m_frame);
            view->m_frame->GetEventHandler()->ProcessEvent(command);
            wxGetApp().ProcessPendingEvents();
        } else if (step == "end-session") {
            wxCloseEvent end(wxEVT_END_SESSION);
            end.SetEventObject(wxTheApp);
            end.SetCanVeto(false);
            wxTheApp->SafelyProcessEvent(end);
            return 7;
        } else if (step == "edit") {
            for (ProjectDocument* const project : openProjects()) {
                std::string const text = setting("QUORVAL_COPIES_TAG") + " " + std::to_string(++edits);
                if (!edit(*project, text))
                    return 5;
                note("edits", text + "\n");
                wxString label = project->isRecovered() ? wxString("recovered")
                                                        : wxFileName(project->GetFilename()).GetName();
                label.Replace("\n", " ");
                note("edits of", label.utf8_string() + ": " + text + "\n");
            }
        } else if (step.rfind("saveas:", 0) == 0) {
            std::vector<ProjectDocument*> const open = openProjects();
            auto* const view =
                open.empty() ? nullptr : dynamic_cast<ProjectView*>(open.back()->GetFirstView());
            if (view == nullptr)
                return 6;
            dialogs.saveAs = folder() + "/" + step.substr(7);
            wxCommandEvent command(wxEVT_MENU, wxID_SAVEAS);
            command.SetEventObject(view->m_frame);
            view->m_frame->GetEventHandler()->ProcessEvent(command);
            wxGetApp().ProcessPendingEvents();
            dialogs.saveAs.clear();
            if (open.back()->IsModified())
                return 8;
        } else if (step.rfind("close:", 0) == 0) {
            bool const recovered = step == "close:recovered";
            wxFileName const file(wxString::FromUTF8(folder() + "/" + step.substr(6)));
            ProjectDocument* closing = nullptr;
            for (ProjectDocument* const project : openProjects()) {
                if (recovered ? project->isRecovered()
                              : !project->isRecovered() && wxFileName(project->GetFilename()).SameAs(file))
                    closing = project;
            }
            auto* const view =
                closing != nullptr ? dynamic_cast<ProjectView*>(closing->GetFirstView()) : nullptr;
            if (view == nullptr)
                return 6;
            note("before close", autosaveFolderList());
            view->m_frame->Activate();
            view->Activate(true);
            wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
            close.SetEventObject(view->m_frame);
            view->m_frame->GetEventHandler()->ProcessEvent(close);
            wxGetApp().ProcessPendingEvents();
            wxGetApp().ProcessIdle();
            std::vector<ProjectDocument*> const open = openProjects();
            if (std::find(open.begin(), open.end(), closing) != open.end())
                return 7;
        } else if (step == "autosave") {
            autoSave(1);
        } else if (step == "wait" || step == "crash" || step == "go") {
            wxGetApp().Yield(true);
            note("ready", "ready\n");
            while (step == "wait" || !fs::exists(folder() + "/go")) {
                wxGetApp().Yield(true);
                wxMilliSleep(20);
            }
            if (step == "go")
                continue;
            return throwFromAHandler([] { throw std::runtime_error("thrown by a handler of the test"); });
        }
    }
    note("open", std::to_string(openProjects().size()) + "\n");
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

// ---- The parent: prepares a home folder and a project, runs the children and looks at what they left.

class CopiesJourney : public ChildHomeJourney {
protected:
    CopiesJourney() : ChildHomeJourney("copiesjourney", "QUORVAL_COPIES_") {}
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(dataFolder(m_folder).c_str(), MNT_DETACH);
        ChildHomeJourney::TearDown();
    }

    // A program that runs the steps and exits; its exit status.
    int run(std::string const& steps, std::vector<std::string> more = {})
    {
        more.push_back("QUORVAL_COPIES_STEPS=" + steps);
        return ChildHomeJourney::run("work", std::move(more));
    }
    // A program that runs the steps up to "wait" (or "crash") and is left running.
    pid_t runUntilReady(std::string const& steps, std::vector<std::string> more = {})
    {
        fs::remove(m_folder + "/ready");
        more.push_back("QUORVAL_COPIES_STEPS=" + steps);
        pid_t const child = spawn("work", std::move(more));
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (child > 0 && !fs::exists(m_folder + "/ready") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(fs::exists(m_folder + "/ready")) << readFile(m_folder + "/messages");
        return child;
    }
    static void killHard(pid_t child) { endBy(child, SIGKILL); }
    // Ends the program by the signal, as the user's system sends it; the program ends by that signal.
    static void endBy(pid_t child, int signal)
    {
        ASSERT_GT(child, 0);
        ::kill(child, signal);
        int const status = waitForChild(child, 60);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
    void forget()
    {
        for (char const* name : {"messages", "edits", "ready", "open", "go", "answers"})
            fs::remove(m_folder + "/" + name);
    }
    std::vector<std::string> messages(std::string const& caption) const
    {
        return childMessages(m_folder + "/messages", caption);
    }
    std::vector<std::string> edits() const
    {
        std::vector<std::string> lines;
        std::istringstream in(readFile(m_folder + "/edits"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The lines of a file the children wrote that start with `key`, without it.
    std::vector<std::string> linesOf(std::string const& file, std::string const& key = std::string()) const
    {
        std::vector<std::string> lines;
        std::istringstream in(readFile(m_folder + "/" + file));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(key, 0) == 0)
                lines.push_back(line.substr(key.size()));
        }
        return lines;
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
    // The copies a recovery question names, in its order.
    static std::vector<std::string> copiesNamed(std::string const& question)
    {
        std::vector<std::string> copies;
        for (std::size_t at = question.find("saved as "); at != std::string::npos;
             at = question.find("saved as ", at)) {
            at += 9;
            std::size_t const end = question.find(".qvx", at);
            if (end == std::string::npos)
                break;
            copies.push_back(question.substr(at, end + 4 - at));
        }
        return copies;
    }
    static std::size_t activityCount(std::string const& path)
    {
        ProjectManager project;
        if (!project.serializer().deserialize(wxString::FromUTF8(path), [](std::string) {}, {}))
            return 0;
        return project.getActiveLayout()->SP()->activityManager()->activityCount();
    }
    // Starts the program again: the first activity's description of each copy its recovery question offers,
    // which says of no project that no copy of it could be kept.
    std::multiset<std::string> offeredWork()
    {
        std::multiset<std::string> found;
        forget();
        EXPECT_EQ(run(""), 0);
        std::vector<std::string> const offered = messages("Recover Projects");
        EXPECT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
        if (offered.size() != 1)
            return found;
        EXPECT_EQ(offered.front().find("no copy of these could be kept"), std::string::npos)
            << offered.front();
        for (std::string const& copy : copiesNamed(offered.front()))
            found.insert(firstDescription(copy));
        return found;
    }
    // The record of the last end, as the program keeps it in its crash folder; empty when there is none.
    std::string lastRecord() const
    {
        std::string newest;
        boost::system::error_code error;
        for (fs::directory_iterator entry(dataFolder(m_folder) + "/crashes", error);
             !error && entry != fs::directory_iterator(); entry.increment(error)) {
            if (entry->path().extension() == ".crash" && entry->path().string() > newest)
                newest = entry->path().string();
        }
        return newest.empty() ? std::string() : readFile(newest);
    }
    static void age(std::string const& path, int days)
    {
        std::time_t const then = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60;
        struct utimbuf const times{then, then};
        ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
    }

    // The data folder on a small file system of its own, which the test can fill; false where the test may
    // not mount one.
    bool smallDataFolder()
    {
        std::string const data = dataFolder(m_folder);
        std::string const settings = readFile(data + "/settings.dat");
        if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=16m,mode=0700") != 0)
            return false;
        m_mounted = true;
        std::ofstream(data + "/settings.dat") << settings;
        return true;
    }
    // Fills the data folder's file system up to the last byte.
    void fill()
    {
        std::ofstream filler(dataFolder(m_folder) + "/filler", std::ios::binary);
        std::string const chunk(64 * 1024, 'x');
        for (int n = 0; n < 1024 && filler.write(chunk.data(), chunk.size()); ++n)
            filler.flush();
        filler.close();
    }
    void makeRoom() { fs::remove(dataFolder(m_folder) + "/filler"); }

    bool m_mounted = false;
};

// Two open projects of one name, killed after their auto-saves: the record names each with its own copy and
// the next start offers both, each with the work of its own window. A recovered project beside the project
// it stands for, and a recovered new project beside a new project of the same title.
TEST_F(CopiesJourney, TwoOpenProjectsOfOneNameAreEachOfferedWithTheirOwnWork)
{
    struct Case {
        char const* what;
        std::string first;
        std::string again;
    };
    Case const cases[] = {
        {"Plan.qvx (recovered) and Plan.qvx", "open:Plan.qvx", "open:Plan.qvx"},
        {"Garage (recovered) and Garage", "new", "new"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        ASSERT_NO_FATAL_FAILURE(
            killHard(runUntilReady(c.first + ",edit,autosave,wait", {"QUORVAL_COPIES_TAG=first"})));
        // Started again: Yes opens the copy, and the user opens (or makes) the project once more.
        forget();
        ASSERT_NO_FATAL_FAILURE(killHard(runUntilReady(
            c.again + ",edit,autosave,wait", {"QUORVAL_COPIES_RECOVER=yes", "QUORVAL_COPIES_TAG=second"})));
        std::vector<std::string> const worked = edits();
        ASSERT_EQ(worked.size(), 2u) << readFile(m_folder + "/messages");

        EXPECT_EQ(offeredWork(), std::multiset<std::string>(worked.begin(), worked.end()));
        // Nothing more to tell at a later start.
        forget();
        ASSERT_EQ(run(""), 0);
        EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
    }
}

// A program that runs with a project left unsaved for a month: the question about old copies at another
// start leaves its copy alone, and so the newest copy of every project and the files of the folder that are
// none of the program's copies; the program killed, the next start offers its copy.
TEST_F(CopiesJourney, OldCopiesGoButNotTheCopiesARunningProgramNeeds)
{
    pid_t const running = runUntilReady("open:Plan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=month"});
    std::string kept;
    for (std::string const& name : autosaveFiles()) {
        if (name.find(".autosave") != std::string::npos)
            kept = autosaves() + "/" + name;
    }
    ASSERT_FALSE(kept.empty());
    // The project was last saved before the work the copy holds.
    ASSERT_NO_FATAL_FAILURE(age(m_folder + "/Plan.qvx", 41));
    ASSERT_NO_FATAL_FAILURE(age(kept, 40));
    // Copies of five crashes of another project, and a file of somebody else that only looks like a copy.
    for (int n = 1; n <= 5; ++n) {
        std::string const copy = autosaves() + "/Road-0badc0de.crash" + std::to_string(n) + ".qvx";
        std::ofstream(copy) << "<copy/>";
        ASSERT_NO_FATAL_FAILURE(age(copy, 50 - n));
    }
    std::ofstream(autosaves() + "/server.crash1.log") << "a log";
    ASSERT_NO_FATAL_FAILURE(age(autosaves() + "/server.crash1.log", 60));

    forget();
    ASSERT_EQ(run(""), 0);
    ASSERT_EQ(messages("Old Auto-Save Copies").size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_TRUE(fs::exists(kept)) << "the running program's copy was removed";
    EXPECT_TRUE(fs::exists(autosaves() + "/server.crash1.log"));
    EXPECT_TRUE(fs::exists(autosaves() + "/Road-0badc0de.crash5.qvx"));
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(fs::exists(autosaves() + "/Road-0badc0de.crash" + std::to_string(n) + ".qvx")) << n;

    ASSERT_NO_FATAL_FAILURE(killHard(running));
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    std::vector<std::string> const copies = copiesNamed(offered.front());
    ASSERT_EQ(copies.size(), 1u) << offered.front();
    EXPECT_EQ(firstDescription(copies.front()), "month 1");
}

// Killed after an auto-save, and started again with the data folder's file system full: the copy offered is
// kept under a crash copy's name, and the auto-saves of the project, once there is room again, leave it.
TEST_F(CopiesJourney, AKilledProgramsCopyIsKeptWhenTheDataFolderIsFull)
{
    if (!smallDataFolder())
        GTEST_SKIP() << "a small file system cannot be mounted here (" << std::strerror(errno)
                     << "): the test machines run as root";
    ASSERT_NO_FATAL_FAILURE(
        killHard(runUntilReady("open:Plan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=full"})));
    fill();
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    std::vector<std::string> const copies = copiesNamed(offered.front());
    ASSERT_EQ(copies.size(), 1u) << offered.front();
    std::string const copy = copies.front();
    EXPECT_NE(fs::path(copy).filename().string().find(".crash"), std::string::npos) << copy;

    makeRoom();
    forget();
    ASSERT_EQ(
        run("edit,autosave,autosave,edit,autosave,edit,autosave,edit,autosave,edit,autosave,edit,autosave,"
            "edit,autosave",
            {"QUORVAL_COPIES_ON=Plan.qvx", "QUORVAL_COPIES_TAG=later"}),
        0);
    EXPECT_EQ(readFile(m_folder + "/open"), "1\n");
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    EXPECT_EQ(firstDescription(copy), "full 1");
}

// A project whose file name holds a line break, killed after an auto-save: the next start offers its copy
// under its name, once.
TEST_F(CopiesJourney, AProjectWhoseNameHoldsALineBreakIsOffered)
{
    ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Pl\nan.qvx"));
    ASSERT_NO_FATAL_FAILURE(
        killHard(runUntilReady("open:Pl\nan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=broken"})));
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(offered.front().find(m_folder + "/Pl\nan.qvx\n    saved as " + autosaves()), std::string::npos)
        << offered.front();
    std::vector<std::string> const copies = copiesNamed(offered.front());
    ASSERT_EQ(copies.size(), 1u) << offered.front();
    EXPECT_EQ(firstDescription(copies.front()), "broken 1");
    forget();
    ASSERT_EQ(run(""), 0);
    EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
}

// A crash with the data folder's file system full: the handler's record is cut inside its last line. The
// next start tells what it can, and a later start tells nothing more.
TEST_F(CopiesJourney, ACrashRecordCutByAFullDiskIsToldOnce)
{
    if (!smallDataFolder())
        GTEST_SKIP() << "a small file system cannot be mounted here (" << std::strerror(errno)
                     << "): the test machines run as root";
    // The project's path is long, so that its line is the one the full disk cuts.
    std::string deep = m_folder;
    for (int level = 0; level < 12; ++level)
        deep += "/" + std::string(200, static_cast<char>('a' + level));
    fs::create_directories(deep);
    ASSERT_NO_FATAL_FAILURE(writePlan(deep + "/Plan.qvx"));
    std::string const relative = deep.substr(m_folder.size() + 1) + "/Plan.qvx";
    pid_t const crashing = runUntilReady("open:" + relative + ",edit,crash", {"QUORVAL_COPIES_TAG=cut"});
    fill();
    std::ofstream(m_folder + "/go") << "go";
    int const status = waitForChild(crashing, 120);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    makeRoom();
    std::string record;
    for (fs::directory_iterator entry(dataFolder(m_folder) + "/crashes"); entry != fs::directory_iterator();
         ++entry) {
        if (entry->path().extension() == ".crash")
            record = readFile(entry->path().string());
    }
    ASSERT_FALSE(record.empty());
    ASSERT_NE(record.back(), '\n') << "the record is not cut:\n" << record;

    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const told = messages("Recover Projects");
    ASSERT_EQ(told.size(), 1u) << readFile(m_folder + "/messages");
    forget();
    ASSERT_EQ(run(""), 0);
    EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
}

// The project's file dated two hours ahead (written on a machine whose clock is ahead, or touched by a sync
// client), two insertions, an auto-save, kill -9: the next start offers the copy, whatever the dates of the
// files, once.
TEST_F(CopiesJourney, AKilledProgramsCopyIsOfferedWhenTheProjectsFileIsDatedAhead)
{
    struct utimbuf const ahead{std::time(nullptr) + 2 * 60 * 60, std::time(nullptr) + 2 * 60 * 60};
    ASSERT_EQ(::utime((m_folder + "/Plan.qvx").c_str(), &ahead), 0);
    ASSERT_NO_FATAL_FAILURE(
        killHard(runUntilReady("open:Plan.qvx,insert,insert,autosave,wait", {"QUORVAL_COPIES_TAG=ahead"})));
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << "the copy was dropped without a word:\n"
                                  << readFile(m_folder + "/messages");
    std::vector<std::string> const copies = copiesNamed(offered.front());
    ASSERT_EQ(copies.size(), 1u) << offered.front();
    EXPECT_EQ(activityCount(copies.front()), 4u) << offered.front();
    EXPECT_NE(lastRecord().find("\noffered\n"), std::string::npos) << lastRecord();
    forget();
    ASSERT_EQ(run(""), 0);
    EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
}

// Saved after its auto-save, then changed once more and killed before the next auto-save: no copy holds the
// work, and the next start says so instead of dropping the older copy without a word.
TEST_F(CopiesJourney, ACopyOlderThanTheLastSaveIsToldNotDropped)
{
    ASSERT_NO_FATAL_FAILURE(killHard(
        runUntilReady("open:Plan.qvx,edit,autosave,save,insert,wait", {"QUORVAL_COPIES_TAG=saved"})));
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const told = messages("Recover Projects");
    ASSERT_EQ(told.size(), 1u) << "the older copy was dropped without a word:\n"
                               << readFile(m_folder + "/messages");
    EXPECT_NE(told.front().find("no copy of these could be kept:\n\n" + m_folder + "/Plan.qvx\n"),
              std::string::npos)
        << told.front();
    EXPECT_TRUE(copiesNamed(told.front()).empty()) << told.front();
}

// Nine new projects with unsaved work, an auto-save, kill -9: Yes to the next start's question opens all
// nine, though the question lists eight and counts the ninth; a later start has nothing left to offer.
TEST_F(CopiesJourney, YesOpensEveryCopyTheQuestionCounts)
{
    ASSERT_NO_FATAL_FAILURE(killHard(runUntilReady("new,new,new,new,new,new,new,new,new,edit,autosave,wait",
                                                   {"QUORVAL_COPIES_TAG=nine"})));
    ASSERT_EQ(edits().size(), 9u) << readFile(m_folder + "/messages");
    forget();
    ASSERT_EQ(run("", {"QUORVAL_COPIES_RECOVER=yes"}), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(copiesNamed(offered.front()).size(), 8u) << offered.front();
    EXPECT_NE(offered.front().find("... and 1 more"), std::string::npos) << offered.front();
    EXPECT_EQ(readFile(m_folder + "/open"), "9\n") << "not every copy counted was opened";
    forget();
    ASSERT_EQ(run(""), 0);
    EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
}

// Links planted at the names the partial files of the next auto-save copy and the next crash copy had: the
// auto-save and the polite end write their copies without touching what the links name, and the next start
// offers the work, after kill -9 as after kill -TERM.
TEST_F(CopiesJourney, ALinkAtAPartialFilesNameIsNeverWrittenThrough)
{
    // The name the program keeps the copies of Plan.qvx under, as the program names them.
    wxDocument plan;
    plan.SetFilename(wxString::FromUTF8(m_folder + "/Plan.qvx"));
    plan.SetDocumentSaved(true);
    wxString const name = copynames::autoSaveName(plan);
    auto const plantedAndEndedBy = [this, &name](int signal) {
        SCOPED_TRACE(signal == SIGKILL ? "kill -9" : "kill -TERM");
        fs::remove_all(autosaves());
        fs::remove_all(dataFolder(m_folder) + "/crashes");
        fs::create_directories(autosaves());
        std::vector<std::string> victims;
        for (copynames::CopyKind kind : {copynames::CopyKind::Timer, copynames::CopyKind::Crash}) {
            std::string const victim =
                m_folder + "/victim-" + (kind == copynames::CopyKind::Timer ? "timer" : "crash");
            std::ofstream(victim) << "the user's own file";
            victims.push_back(victim);
            std::string const partial =
                autosaves() + "/" + copynames::copyName(name, 1, kind).utf8_string() + ".part";
            fs::create_symlink(victim, partial);
        }
        forget();
        ASSERT_NO_FATAL_FAILURE(
            endBy(runUntilReady("open:Plan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=planted"}), signal));
        for (std::string const& victim : victims)
            EXPECT_EQ(readFile(victim), "the user's own file") << victim << " was written through a link";
        std::string const worked = edits().empty() ? std::string() : edits().back();
        forget();
        ASSERT_EQ(run(""), 0);
        std::vector<std::string> const offered = messages("Recover Projects");
        ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
        EXPECT_EQ(offered.front().find("no copy of these could be kept"), std::string::npos)
            << offered.front();
        std::vector<std::string> const copies = copiesNamed(offered.front());
        ASSERT_EQ(copies.size(), 1u) << offered.front();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copies.front()))) << copies.front();
        EXPECT_EQ(firstDescription(copies.front()), worked);
    };
    plantedAndEndedBy(SIGKILL);
    plantedAndEndedBy(SIGTERM);
}

// The program ended as the user's system ends it, one way after another, each time with unsaved work, and
// started again: each start says how the program ended, never a crash for an end that was asked for. The
// question about old copies then counts those ends by what they were.
TEST_F(CopiesJourney, TheNextStartSaysHowTheProgramEnded)
{
    struct End {
        char const* what;
        int signal;
        std::string steps;
        char const* said;
    };
    End const ends[] = {
        {"kill -TERM", SIGTERM, "open:Plan.qvx,edit,wait", "Quorval was asked to end while projects had"},
        {"kill -HUP", SIGHUP, "open:Plan.qvx,edit,wait", "Quorval ended with the session while projects had"},
        {"the end of the session", 0, "open:Plan.qvx,edit,end-session",
         "Quorval ended with the session while projects had"},
        {"a crash", 0, "open:Plan.qvx,edit,crash", "Quorval ended unexpectedly while projects had"},
        {"kill -9", SIGKILL, "open:Plan.qvx,edit,autosave,wait",
         "Quorval was stopped without warning (killed, or the computer lost power) while projects had"},
    };
    for (End const& end : ends) {
        SCOPED_TRACE(end.what);
        forget();
        if (end.signal != 0) {
            ASSERT_NO_FATAL_FAILURE(endBy(runUntilReady(end.steps, {"QUORVAL_COPIES_TAG=end"}), end.signal));
        } else if (end.steps.find("crash") != std::string::npos) {
            pid_t const crashing = runUntilReady(end.steps, {"QUORVAL_COPIES_TAG=end"});
            std::ofstream(m_folder + "/go") << "go";
            ASSERT_TRUE(WIFEXITED(waitForChild(crashing, 120)));
        } else {
            ASSERT_EQ(run(end.steps, {"QUORVAL_COPIES_TAG=end"}), 0);
        }
        forget();
        ASSERT_EQ(run(""), 0);
        std::vector<std::string> const offered = messages("Recover Projects");
        ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
        EXPECT_EQ(offered.front().rfind(end.said, 0), 0u) << offered.front();
        EXPECT_EQ(copiesNamed(offered.front()).size(), 1u) << offered.front();
    }
    // Five ends kept five crash copies of the project; the first three were written long ago.
    std::vector<std::string> kept;
    for (std::string const& name : autosaveFiles()) {
        if (name.find(".crash") != std::string::npos && name.rfind("Plan-", 0) == 0)
            kept.push_back(autosaves() + "/" + name);
    }
    ASSERT_EQ(kept.size(), 5u);
    for (int n = 1; n <= 3; ++n)
        ASSERT_NO_FATAL_FAILURE(age(autosaves() + "/" + fs::path(kept.front()).stem().stem().string() +
                                        ".crash" + std::to_string(n) + ".qvx",
                                    40));
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const asked = messages("Old Auto-Save Copies");
    ASSERT_EQ(asked.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(asked.front().find("after 5 ends with unsaved changes (1 crash, 1 stop without warning, asked "
                                 "to end 1 time, 2 ends of the session)"),
              std::string::npos)
        << asked.front();
    EXPECT_EQ(asked.front().find("5 crashes"), std::string::npos) << asked.front();
}

// Two new projects of one title, one with an activity more, and kill -TERM: the next start's question tells
// the two apart by their activities.
TEST_F(CopiesJourney, TwoOfferedProjectsOfOneNameAreToldApart)
{
    ASSERT_NO_FATAL_FAILURE(
        endBy(runUntilReady("new,insert,new,wait", {"QUORVAL_COPIES_TAG=apart"}), SIGTERM));
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    ASSERT_EQ(copiesNamed(offered.front()).size(), 2u) << offered.front();
    EXPECT_NE(offered.front().find(std::string(kTitle) + ", 2 activities\n    saved as "), std::string::npos)
        << offered.front();
    EXPECT_NE(offered.front().find(std::string(kTitle) + ", 1 activity\n    saved as "), std::string::npos)
        << offered.front();
}

// The user works on two projects, each auto-saved twice, then closes one with File > Close and answers No to
// "Save Changes?": that project's copies leave the auto-save folder at once, while the other's stay, and so
// does what earlier runs left. Killed then, the next start offers the other's work alone. With a recovered
// project open beside the project it stands for (whose copies go by the same name), closing the project with
// No leaves the recovered project's copies and the copy it was opened from.
TEST_F(CopiesJourney, AProjectClosedWithNoLeavesNoCopiesOfItsOwn)
{
    struct Case {
        char const* what;
        // Killed with work of its own before, and recovered at the start of the run that closes.
        bool recovered;
        std::string steps;
        // The label of the other project's edits.
        std::string other;
    };
    Case const cases[] = {
        {"Plan.qvx beside Other.qvx", false,
         "open:Plan.qvx,open:Other.qvx,edit,autosave,edit,autosave,close:Plan.qvx,wait", "Other: "},
        {"Plan.qvx beside Plan.qvx (recovered)", true,
         "open:Plan.qvx,edit,autosave,edit,autosave,close:Plan.qvx,wait", "recovered: "},
    };
    ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Other.qvx"));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        for (char const* name : {"before close", "edits of"})
            fs::remove(m_folder + "/" + name);
        std::vector<std::string> more = {std::string("QUORVAL_COPIES_TAG=") + (c.recovered ? "b" : "a")};
        if (c.recovered) {
            forget();
            ASSERT_NO_FATAL_FAILURE(
                killHard(runUntilReady("open:Plan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=killed"})));
            fs::remove(m_folder + "/edits of");
            more.push_back("QUORVAL_COPIES_RECOVER=yes");
        }
        forget();
        std::set<std::string> const before = autosaveFiles();
        pid_t const running = runUntilReady(c.steps, more);
        ASSERT_GT(running, 0);
        std::vector<std::string> const closedEdits = linesOf("edits of", "Plan: ");
        std::vector<std::string> const otherEdits = linesOf("edits of", c.other);
        ASSERT_EQ(closedEdits.size(), 2u) << readFile(m_folder + "/edits of");
        ASSERT_EQ(otherEdits.size(), 2u) << readFile(m_folder + "/edits of");
        // The timer's copies of this run, two of each project, were there before the close.
        std::size_t madeThisRun = 0;
        for (std::string const& name : linesOf("before close"))
            madeThisRun += before.count(name) == 0 && name.find(".autosave") != std::string::npos ? 1 : 0;
        ASSERT_EQ(madeThisRun, 4u) << readFile(m_folder + "/before close");
        std::set<std::string> const after = autosaveFiles();
        std::multiset<std::string> held;
        for (std::string const& name : after)
            held.insert(firstDescription(autosaves() + "/" + name));
        for (std::string const& edit : closedEdits)
            EXPECT_EQ(held.count(edit), 0u) << "a copy of the closed project stayed: " << edit;
        for (std::string const& edit : otherEdits)
            EXPECT_EQ(held.count(edit), 1u) << "a copy of the open project went: " << edit;
        for (std::string const& name : before)
            EXPECT_EQ(after.count(name), 1u) << "what an earlier run left went: " << name;
        ASSERT_NO_FATAL_FAILURE(killHard(running));

        forget();
        ASSERT_EQ(run(""), 0);
        std::vector<std::string> const offered = messages("Recover Projects");
        ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
        EXPECT_EQ(offered.front().find("no copy of these could be kept"), std::string::npos)
            << offered.front();
        std::vector<std::string> const copies = copiesNamed(offered.front());
        ASSERT_EQ(copies.size(), 1u) << offered.front();
        EXPECT_EQ(firstDescription(copies.front()), otherEdits.back()) << offered.front();
    }
}

// Two programs of the user on one project: the second opens it Read-Only while the first holds it, and works
// and auto-saves past the number of copies kept, before and after the first is killed. The next start offers
// the first's work: no program removes the copy that the record of a running program, or of a killed one that
// no start has offered yet, names.
TEST_F(CopiesJourney, ASecondProgramOnTheProjectLeavesTheFirstsCopy)
{
    pid_t const first = runUntilReady("open:Plan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=first"});
    std::string work;
    for (int run = 0; run < 7; ++run)
        work += ",edit,autosave";
    pid_t const second = runUntilReady("open:Plan.qvx" + work + ",go" + work,
                                       {"QUORVAL_COPIES_LOCKED=read-only", "QUORVAL_COPIES_TAG=second"});
    ASSERT_NO_FATAL_FAILURE(killHard(first));
    std::ofstream(m_folder + "/go") << "go";
    ASSERT_EQ(waitForChild(second, 120), 0);
    EXPECT_EQ(offeredWork(), std::multiset<std::string>{"first 1"});
}

// Two projects whose file names are longer than a copy's name may be (80 CJK characters, 244 bytes), alike
// in all but their last character: killed after an auto-save, or asked to end, the program kept a copy of
// each without an error, and the next start offers each with its own work.
TEST_F(CopiesJourney, ProjectsWithLongNamesGetTheirOwnCopies)
{
    std::string stem;
    for (int n = 0; n < 79; ++n)
        stem += "\xe5\xb7\xa5";
    std::string const names[] = {stem + "\xe7\x94\xb2.qvx", stem + "\xe4\xb9\x99.qvx"};
    for (std::string const& name : names)
        ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/" + name));
    for (int const signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "kill -9" : "kill -TERM");
        forget();
        ASSERT_NO_FATAL_FAILURE(
            endBy(runUntilReady("open:" + names[0] + ",open:" + names[1] + ",edit,autosave,wait",
                                {"QUORVAL_COPIES_TAG=long"}),
                  signal));
        EXPECT_TRUE(messages("Auto-Save Error").empty()) << readFile(m_folder + "/messages");
        std::vector<std::string> const worked = edits();
        ASSERT_EQ(worked.size(), 2u) << readFile(m_folder + "/messages");
        EXPECT_EQ(offeredWork(), std::multiset<std::string>(worked.begin(), worked.end()));
    }
}

// A day of work at a short auto-save interval leaves only the copies that may still be needed: none of a
// project saved and closed, none of a recovered project saved under a new name (whose file then holds the
// work), and of a recovered project closed with No only the copy the recovery offered (which its question
// said stays in the folder); the copies of the work still unsaved stay.
TEST_F(CopiesJourney, CopiesStayOnlyWhileTheyMayStillBeNeeded)
{
    ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Other.qvx"));
    std::string work = "open:Plan.qvx";
    for (int run = 0; run < 8; ++run)
        work += ",edit,autosave";
    struct Case {
        char const* what;
        // Killed after the work, and recovered at the start of the run that follows.
        bool recovered;
        std::string steps;
        // How the name of the one copy of Plan.qvx that stays ends; empty when none stays.
        std::string stays;
    };
    Case const cases[] = {
        {"Plan.qvx saved and closed", false, work + ",save,close:Plan.qvx,open:Other.qvx,edit,autosave", ""},
        {"the recovered Plan.qvx closed with No", true, "close:recovered,open:Other.qvx,edit,autosave",
         ".crash1.qvx"},
        {"the recovered Plan.qvx saved as New.qvx", true,
         "edit,autosave,saveas:New.qvx,open:Other.qvx,edit,autosave", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autosaves());
        fs::remove_all(dataFolder(m_folder) + "/crashes");
        std::vector<std::string> more = {"QUORVAL_COPIES_TAG=day"};
        if (c.recovered) {
            forget();
            ASSERT_NO_FATAL_FAILURE(killHard(runUntilReady(work + ",wait", {"QUORVAL_COPIES_TAG=killed"})));
            more.push_back("QUORVAL_COPIES_RECOVER=yes");
        }
        forget();
        pid_t const running = runUntilReady(c.steps + ",wait", more);
        ASSERT_GT(running, 0);
        std::vector<std::string> left;
        std::size_t others = 0;
        for (std::string const& name : autosaveFiles()) {
            if (name.rfind("Other-", 0) == 0)
                ++others;
            else if (name.rfind("Plan-", 0) == 0)
                left.push_back(name);
        }
        if (c.stays.empty()) {
            EXPECT_TRUE(left.empty()) << left.size() << " copies are left, the first " << left.front();
        } else {
            ASSERT_EQ(left.size(), 1u) << left.size() << " copies are left, the first " << left.front();
            EXPECT_EQ(left.front().find(c.stays), left.front().size() - c.stays.size()) << left.front();
        }
        EXPECT_EQ(others, 1u);
        if (std::string(c.what).find("New.qvx") != std::string::npos) {
            EXPECT_EQ(firstDescription(m_folder + "/New.qvx"), "day 1");
        }
        ASSERT_NO_FATAL_FAILURE(killHard(running));
    }
}

// The recovery declined round after round, on the screen: a part of its own, on a display of its own.
class DeclinedCopiesJourney : public CopiesJourney {
protected:
    // The records in the crash folder that programs which ended left, each by its name with its text: the
    // record of the program `running` keeps is not one of them.
    std::map<std::string, std::string> endedRecords(pid_t running) const
    {
        std::map<std::string, std::string> records;
        boost::system::error_code error;
        for (fs::directory_iterator entry(dataFolder(m_folder) + "/crashes", error);
             !error && entry != fs::directory_iterator(); entry.increment(error)) {
            std::string const text = readFile(entry->path().string());
            if (entry->path().extension() == ".crash" &&
                text.find("\nprocess: " + std::to_string(running) + " ") == std::string::npos)
                records[entry->path().filename().string()] = text;
        }
        return records;
    }
    // Each copy of Plan.qvx in the auto-save folder, with the work it holds.
    std::map<std::string, std::string> planCopies() const
    {
        std::map<std::string, std::string> copies;
        for (std::string const& name : autosaveFiles()) {
            if (name.rfind("Plan-", 0) == 0)
                copies[name] = firstDescription(autosaves() + "/" + name);
        }
        return copies;
    }
};

// A user whose program is killed with unsaved work in Plan.qvx, round after round, and who says No each time
// the next start offers the copy: once the project is saved, or closed cleanly when its file is newer than
// the copies (saved by another program since), the declined copies older than the file go, and so do the
// records that named them. A copy declined after the last save (newer than the file) stays, with its record,
// as the question promised: its work is in no file.
TEST_F(DeclinedCopiesJourney, DeclinedCopiesGoOnceTheProjectIsSavedOrClosedWithANewerFile)
{
    struct Case {
        char const* what;
        // The steps of the program killed last, after the rounds of "open:Plan.qvx,edit,autosave".
        std::string lastKilled;
        // Whether another program writes the project's file before the last start.
        bool writtenElsewhere;
        // The steps of the last start, after the recovery declined once more.
        std::string last;
        // Whether the last killed program's copy stays.
        bool lastStays;
    };
    Case const cases[] = {
        {"saved", "open:Plan.qvx,edit,autosave", false, "open:Plan.qvx,edit,save", false},
        {"saved, changed again and killed, then closed cleanly", "open:Plan.qvx,edit,save,edit,autosave",
         false, "open:Plan.qvx,close:Plan.qvx", true},
        {"its file written by another program, then closed cleanly", "open:Plan.qvx,edit,autosave", true,
         "open:Plan.qvx,close:Plan.qvx", false},
    };
    int const rounds = 4;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autosaves());
        fs::remove_all(dataFolder(m_folder) + "/crashes");
        fs::remove(m_folder + "/answers");
        ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Plan.qvx"));
        std::string lastWork;
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            forget();
            std::string const steps = round < rounds ? "open:Plan.qvx,edit,autosave" : c.lastKilled;
            ASSERT_NO_FATAL_FAILURE(killHard(
                runUntilReady(steps + ",wait", {"QUORVAL_COPIES_ON_SCREEN=1",
                                                "QUORVAL_COPIES_TAG=round" + std::to_string(round)})));
            ASSERT_FALSE(edits().empty());
            lastWork = edits().back();
            if (round > 1) {
                ASSERT_EQ(readFile(m_folder + "/answers"), "No\n") << readFile(m_folder + "/messages");
            }
        }
        if (c.writtenElsewhere) {
            ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Plan.qvx"));
        }
        forget();
        pid_t const last =
            runUntilReady(c.last + ",go", {"QUORVAL_COPIES_ON_SCREEN=1", "QUORVAL_COPIES_TAG=last"});
        ASSERT_GT(last, 0);
        EXPECT_EQ(readFile(m_folder + "/answers"), "No\n") << readFile(m_folder + "/messages");

        std::map<std::string, std::string> const copies = planCopies();
        std::map<std::string, std::string> const records = endedRecords(last);
        std::string told;
        for (auto const& [name, work] : copies)
            told += "\n  " + name + " holds \"" + work + "\"";
        told += "\n" + std::to_string(records.size()) + " records of ended programs";
        std::string outdated;
        for (auto const& [name, work] : copies) {
            if (!c.lastStays || work != lastWork)
                outdated += " " + name;
        }
        EXPECT_TRUE(outdated.empty()) << "copies older than the project's file stayed:" << outdated << told;
        if (c.lastStays) {
            EXPECT_FALSE(copies.empty()) << "the copy declined after the last save went";
            // The record of the last kill, which names the copies that stay.
            EXPECT_EQ(records.size(), 1u) << told;
            for (auto const& copy : copies) {
                if (records.size() == 1) {
                    EXPECT_NE(records.begin()->second.find(copy.first), std::string::npos)
                        << records.begin()->second;
                }
            }
        } else {
            EXPECT_TRUE(records.empty()) << told;
        }
        std::ofstream(m_folder + "/go") << "go";
        ASSERT_EQ(waitForChild(last, 60), 0);
    }
}

// ---- Declined copies of other files and of projects never saved

class DeclinedElsewhereJourney : public CopiesJourney {
protected:
    // The copies in the auto-save folder whose names begin with `prefix`.
    std::set<std::string> copiesOf(std::string const& prefix) const
    {
        std::set<std::string> found;
        for (std::string const& name : autosaveFiles()) {
            if (name.rfind(prefix, 0) == 0)
                found.insert(name);
        }
        return found;
    }
    std::size_t records() const
    {
        std::size_t count = 0;
        boost::system::error_code error;
        for (fs::directory_iterator entry(dataFolder(m_folder) + "/crashes", error);
             !error && entry != fs::directory_iterator(); entry.increment(error))
            count += entry->path().extension() == ".crash" ? 1 : 0;
        return count;
    }
};

// Plan.qvx killed twice with unsaved work, its copies declined each time; then one of its crash copies is
// copied out of the auto-save folder into Documents, opened from there, edited and saved: that file is not
// Plan.qvx, and every declined copy of Plan.qvx stays, with its records, as the recovery question promised.
TEST_F(DeclinedElsewhereJourney, ASavedCopyOfACopyTakesNoneOfTheProjectsDeclinedCopies)
{
    for (int round = 1; round <= 2; ++round) {
        forget();
        ASSERT_NO_FATAL_FAILURE(killHard(runUntilReady(
            "open:Plan.qvx,edit,autosave,wait", {"QUORVAL_COPIES_TAG=round" + std::to_string(round)})));
    }
    forget();
    ASSERT_EQ(run(""), 0);
    ASSERT_EQ(messages("Recover Projects").size(), 1u) << readFile(m_folder + "/messages");
    std::set<std::string> const declined = copiesOf("Plan-");
    std::size_t const declinedRecords = records();
    std::string crashCopy;
    for (std::string const& name : declined) {
        if (name.find(".crash") != std::string::npos)
            crashCopy = name;
    }
    ASSERT_FALSE(crashCopy.empty()) << ::testing::PrintToString(declined);
    fs::create_directories(m_folder + "/Documents");
    fs::copy_file(autosaves() + "/" + crashCopy, m_folder + "/Documents/" + crashCopy);

    forget();
    ASSERT_EQ(run("open:Documents/" + crashCopy + ",edit,save"), 0) << readFile(m_folder + "/messages");
    EXPECT_EQ(firstDescription(m_folder + "/Documents/" + crashCopy), edits().back());
    EXPECT_EQ(copiesOf("Plan-"), declined);
    EXPECT_EQ(records(), declinedRecords);
}

// A new project, never saved, edited and killed round after round, its copy declined at each next start:
// the copies and records of such projects do not grow with the rounds; those of the newest projects stay.
TEST_F(DeclinedElsewhereJourney, DeclinedCopiesOfProjectsNeverSavedDoNotPileUp)
{
    int const rounds = static_cast<int>(kKeptNewProjects) + 4;
    for (int round = 1; round <= rounds; ++round) {
        forget();
        ASSERT_NO_FATAL_FAILURE(killHard(
            runUntilReady("new,edit,autosave,wait", {"QUORVAL_COPIES_TAG=round" + std::to_string(round)})));
    }
    forget();
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    // The newest project's copy was offered, and stays after its No.
    std::vector<std::string> const named = copiesNamed(offered.front());
    ASSERT_EQ(named.size(), 1u) << offered.front();
    EXPECT_TRUE(fs::exists(named.front()));
    // A killed program's copy stays under two names: the auto-save's and the crash copy's.
    std::size_t const kept = kKeptNewProjects;
    EXPECT_LE(autosaveFiles().size(), 2 * kept) << ::testing::PrintToString(autosaveFiles());
    EXPECT_LE(records(), kept);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--crash-report") {
        CrashDialogAnswer answer;
        return runCrashReport(argc, argv, answer);
    }
    if (std::getenv("QUORVAL_COPIES_ROLE") != nullptr) {
        // As the program's own entry does: the toolkit's checks for its own developers do not stop the
        // program to ask (one of them fails in the project windows' idle time after one of two windows
        // closed).
        wxSetAssertHandler(nullptr);
        return workChild(argv[0]);
    }
    return runParentTests(argc, argv);
}
