// The crash path of the real program, run as a user meets it, in child processes of this program with a
// home folder of their own:
// - a program with a modified project open meets an exception in an event handler: it leaves a crash record
//   (the error and a stack), an emergency copy of the project where the record says, which opens as a
//   project with the edit, and it starts again to offer the report, whose texts are checked;
// - the next start offers the copy once and opens it on Yes;
// - a program killed with SIGKILL leaves its lock, which the next start recognises as stale and removes;
// - the copies a crash made stay while the user works on, answers No, or saves a recovered copy; Save As
//   onto the project's own file after a recovery offers to remove its stale lock; a program killed while it
//   auto-saved has its copies offered at the next start; a copy that could not be made, and an auto-save
//   that fails, are told; the next start reads only the records and copies that are the program's own;
// - two copies of the program on one project: a live lock is never stale, a save over the other's work
//   asks first, and a close removes only its own lock; Return in the stale lock's dialog removes the lock.
// The same program is each child: the role comes in QUORVAL_CRASH_ROLE, and the fatal-error handling starts
// it again with --crash-report as the report program.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "app/crashreportdlg.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "commands/activitymanipcommand.h"
#include "document/autosave.h"
#include "document/filelocked.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/projectview.h"

extern char** environ;

namespace fs = boost::filesystem;

namespace {

char const* const kEdited = "Edited before the crash";
char const* const kThrown = "thrown by a handler of the test";

// A label as one line: wrapping turned some of its blanks into line ends.
std::string oneLine(wxString text)
{
    text.Replace("\n", " ");
    return text.utf8_string();
}

std::string projectPath()
{
    return folder() + "/Plan.qvx";
}

// ---- The children: the real application object started as the program starts it.

ProjectDocument* openProject()
{
    return dynamic_cast<ProjectDocument*>(
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(projectPath()), wxDOC_SILENT));
}

// Answers the file-locked dialog with Remove Lock and writes down what it said in the file named (nothing
// when none is).
class LockedDialogAnswer : public wxModalDialogHook {
public:
    explicit LockedDialogAnswer(std::string record = "locked-dialog") : m_record(std::move(record)) {}
    int Enter(wxDialog* dialog) override
    {
        auto* const locked = dynamic_cast<FileLockedDialog*>(dialog);
        if (locked == nullptr)
            return wxID_CANCEL;
        if (!m_record.empty())
            note(m_record,
                      std::string("stale: ") + (locked->isStale() ? "yes" : "no") + "\n" +
                          "intro: " + oneLine(locked->introText()->GetLabelText()) + "\n" +
                          "remove shown: " + (locked->removeLockButton()->IsShown() ? "yes" : "no") + "\n");
        return FileLockedDialog::ID_REMOVE_LOCK;
    }
    void Exit(wxDialog*) override {}

private:
    std::string m_record;
};

// How the user answers the program's questions: the recovery question as QUORVAL_CRASH_RECOVER says (Yes
// unless "no"), the file-changed question No, every other question Yes.
MessageAnswers usersAnswers()
{
    return {{{"Recover Projects", setting("QUORVAL_CRASH_RECOVER") == "no" ? wxNO : wxYES},
             {"File Changed", wxNO},
             {"Save Changes?", wxNO}},
            wxYES};
}

// Waits for a file the parent makes, letting the program run meanwhile; false after a minute.
bool awaitFile(std::string const& name)
{
    for (int turn = 0; turn < 3000 && !boost::filesystem::exists(folder() + "/" + name); ++turn) {
        wxGetApp().Yield(true);
        wxMilliSleep(20);
    }
    return boost::filesystem::exists(folder() + "/" + name);
}

// Opens the project, edits it by a command, and throws from an event handler the event loop runs; with
// QUORVAL_CRASH_AUTOSAVES set, it auto-saves that often first.
int throwingChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    if (!application.start())
        return 3;
    ProjectDocument* const document = openProject();
    if (document == nullptr)
        return 4;
    if (!edit(*document, kEdited))
        return 5;
    autoSave(std::atoi(setting("QUORVAL_CRASH_AUTOSAVES").c_str()));
    return throwFromAHandler([] { throw std::out_of_range(kThrown); });
}

// Starts after a crash, answers the recovery question, then opens the project and works on it while the
// auto-save runs nine times; with a recovered copy open it first tries Save (Ctrl+S), then saves it over the
// project (Save As onto the project's file, answering the stale lock's question).
int workAfterCrashChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    // The crashed program's lock on the project: the user removes it.
    LockedDialogAnswer answer("");
    answer.Register();
    if (!application.start())
        return 3;
    std::string result;
    ProjectDocument* project = nullptr;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector())
        project = dynamic_cast<ProjectDocument*>(document);
    if (project != nullptr) {
        result += "recovered: " + project->GetFilename().utf8_string() + "\n";
        if (!edit(*project, "Saved in the copy"))
            return 4;
        result += std::string("saved in place: ") + (project->Save() ? "yes" : "no") + "\n";
        if (!edit(*project, "Saved over the project"))
            return 5;
        // The toolkit's Save As, once its file dialog has given the path.
        bool const savedAs = project->OnSaveDocument(wxString::FromUTF8(projectPath()));
        result += std::string("saved as: ") + (savedAs ? "yes" : "no") + "\n";
        result += "now: " + project->GetFilename().utf8_string() + "\n";
    } else {
        project = openProject();
        if (project == nullptr)
            return 6;
    }
    if (!edit(*project, "Worked on after the crash"))
        return 7;
    autoSave(9);
    note("worked", result);
    answer.Unregister();
    application.exit();
    return 0;
}

// Opens the project, edits it, auto-saves twice and waits to be killed.
int killedWhileAutoSavingChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    if (!application.start())
        return 3;
    ProjectDocument* const document = openProject();
    if (document == nullptr || !edit(*document, kEdited))
        return 4;
    autoSave(2);
    runUntilKilled();
}

// One of two copies of the program on the project, driven by the files the parent makes: "<name>-save"
// edits and saves, "<name>-close" closes the project and ends the program. The second copy removes the
// first one's lock when it opens.
int twinChild(char* program, std::string const& name)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    LockedDialogAnswer answer(name == "second" ? "twin-dialog" : "");
    answer.Register();
    if (!application.start())
        return 3;
    ProjectDocument* const document = openProject();
    if (document == nullptr || document->isReadOnly())
        return 4;
    note(name + "-ready", "ready\n");
    if (!awaitFile(name + "-save") || !edit(*document, (name + "'s work").c_str()))
        return 5;
    note(name + "-saved",
              std::string("saved: ") + (document->Save() ? "yes" : "no") + "\n");
    if (!awaitFile(name + "-close"))
        return 6;
    document->Modify(false);
    wxGetApp().m_docManager->CloseDocuments(true);
    note(name + "-closed", "closed\n");
    answer.Unregister();
    application.exit();
    return 0;
}

// Opens the project whose lock is stale and answers its dialog with the Return key, as a user at the
// keyboard does; a dialog that does not end on Return is cancelled after a while.
int lockedReturnChild(char* program)
{
    ChildApplication application(program);
    class PressReturn : public wxModalDialogHook {
    public:
        int Enter(wxDialog* dialog) override
        {
            auto* const locked = dynamic_cast<FileLockedDialog*>(dialog);
            if (locked == nullptr)
                return wxID_CANCEL;
            m_fallback.Bind(wxEVT_TIMER, [locked](wxTimerEvent&) {
                note("locked-return", "still open after Return\n");
                locked->EndModal(wxID_CANCEL);
            });
            m_fallback.StartOnce(15000);
            locked->CallAfter([locked] {
                realinput::focusTopLevel(locked);
                realinput::press(WXK_RETURN);
            });
            return wxID_NONE;
        }
        void Exit(wxDialog*) override { m_fallback.Stop(); }

    private:
        wxTimer m_fallback;
    } answer;
    answer.Register();
    if (!application.start())
        return 3;
    ProjectDocument* const document = openProject();
    std::string result = document == nullptr ? "opened: no\n" : "opened: yes\n";
    if (document != nullptr)
        result += std::string("read-only: ") + (document->isReadOnly() ? "yes" : "no") + "\n";
    note("locked-return", result);
    answer.Unregister();
    application.exit();
    return 0;
}

// Answers the crash report's dialog: writes down what it says and exits without sending.
class CrashDialogAnswer : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        auto* const crash = dynamic_cast<CrashReportDlg*>(dialog);
        if (crash == nullptr)
            return wxID_CANCEL;
        std::string texts = "title: " + crash->GetTitle().utf8_string() + "\n";
        for (wxWindow* child : crash->GetChildren()) {
            if (auto* const text = dynamic_cast<wxStaticText*>(child))
                texts += "text: " + oneLine(text->GetLabel()) + "\n";
            else if (auto* const box = dynamic_cast<wxCheckBox*>(child))
                texts += "box: " + box->GetLabel().utf8_string() + "\n";
        }
        note("report-dialog", texts);
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

int reportChild(int argc, char** argv)
{
    note("report-started", std::string(argv[2]) + "\n");
    CrashDialogAnswer answer;
    return runCrashReport(argc, argv, answer);
}

// A normal start: answers the offer of the copies (Yes unless QUORVAL_CRASH_RECOVER is "no") and writes
// down what it opened.
int nextStartChild(char* program)
{
    ChildApplication application(program);
    answerMessages(usersAnswers());
    if (!application.start())
        return 3;
    std::string opened;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector()) {
        auto* const project = dynamic_cast<ProjectDocument*>(document);
        if (project == nullptr)
            continue;
        opened += "open: " + project->GetFilename().utf8_string() + "\n";
        opened += "description: " + firstActivity(*project)->getDescription().utf8_string() + "\n";
    }
    note("opened", opened);
    application.exit();
    return 0;
}

// Opens the project and waits to be killed.
int killedChild(char* program)
{
    ChildApplication application(program);
    if (!application.start() || openProject() == nullptr)
        return 3;
    runUntilKilled();
}

int lockedStartChild(char* program)
{
    ChildApplication application(program);
    LockedDialogAnswer answer;
    answer.Register();
    if (!application.start())
        return 3;
    ProjectDocument* const document = openProject();
    std::string result = document == nullptr ? "opened: no\n" : "opened: yes\n";
    if (document != nullptr) {
        result += std::string("read-only: ") + (document->isReadOnly() ? "yes" : "no") + "\n";
        auto const lock = lockFileData(wxString::FromUTF8(projectPath()));
        result +=
            "lock of this process: " +
            std::string(lock && lock->process && lock->process->pid == static_cast<long>(::getpid()) ? "yes"
                                                                                                     : "no") +
            "\n";
    }
    note("locked-start", result);
    answer.Unregister();
    application.exit();
    return 0;
}

int child(std::string const& role, int argc, char** argv)
{
    if (role == "throw")
        return throwingChild(argv[0]);
    if (role == "next-start")
        return nextStartChild(argv[0]);
    if (role == "killed")
        return killedChild(argv[0]);
    if (role == "locked-start")
        return lockedStartChild(argv[0]);
    if (role == "work-after-crash")
        return workAfterCrashChild(argv[0]);
    if (role == "killed-autosaving")
        return killedWhileAutoSavingChild(argv[0]);
    if (role == "first-twin" || role == "second-twin")
        return twinChild(argv[0], role == "first-twin" ? "first" : "second");
    if (role == "locked-return")
        return lockedReturnChild(argv[0]);
    (void)argc;
    return 2;
}

// ---- The parent: prepares a home folder and a project, runs the children and looks at what they left.

class CrashJourney : public ChildHomeJourney {
protected:
    CrashJourney() : ChildHomeJourney("crashjourney", "QUORVAL_CRASH_") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ChildHomeJourney::SetUp());
        m_original = readFile(m_folder + "/Plan.qvx");
    }

    // The child's status; -1 when it had to be killed after the time-out.
    static int wait(pid_t child, int seconds = 90) { return waitForChild(child, seconds); }
    std::string autosaves() const { return dataFolder(m_folder) + "/autosaves"; }
    std::string crashes() const { return dataFolder(m_folder) + "/crashes"; }
    // Waits for a file a child makes and writes a line into (it is there empty for a moment before the line
    // is); false after a minute.
    bool awaitChildFile(std::string const& name) const
    {
        std::string const path = m_folder + "/" + name;
        auto written = [&] { return readFile(path).find('\n') != std::string::npos; };
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!written() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return written();
    }
    // The messages the children showed, by their caption.
    std::vector<std::string> messages(std::string const& caption) const
    {
        return childMessages(m_folder + "/messages", caption);
    }
    // The copy the crash record names.
    std::string crashCopy() const
    {
        std::vector<fs::path> const found = records();
        return found.size() == 1 ? value(readFile(found.front().string()), "copy: ") : std::string();
    }
    std::vector<fs::path> records() const
    {
        std::vector<fs::path> found;
        boost::system::error_code error;
        for (fs::directory_iterator entry(dataFolder(m_folder) + "/crashes", error);
             !error && entry != fs::directory_iterator(); entry.increment(error)) {
            if (entry->path().extension() == ".crash")
                found.push_back(entry->path());
        }
        return found;
    }
    static std::vector<std::string> lines(std::string const& text)
    {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
    // The value of the first line that starts with the key.
    static std::string value(std::string const& text, std::string const& key) { return valueOf(text, key); }

    std::string m_original;
};

TEST_F(CrashJourney, AnExceptionInAHandlerKeepsTheWorkAndTheNextStartOffersIt)
{
    int const status = run("throw");
    ASSERT_NE(status, -1) << "the child did not end in time";
    // The crashing process became the report, which ended normally.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<fs::path> const found = records();
    ASSERT_EQ(found.size(), 1u);
    std::string const record = readFile(found.front().string());
    EXPECT_EQ(value(record, "error: "), std::string("unhandled exception std::out_of_range: ") + kThrown)
        << record;
    EXPECT_EQ(value(record, "thread: ").find("(main)") != std::string::npos, true) << record;
    // The stack where the exception reached the event loop: frames, one a line.
    std::vector<std::string> const all = lines(record);
    auto const stack = std::find(all.begin(), all.end(), "stack:");
    ASSERT_NE(stack, all.end()) << record;
    int frames = 0;
    for (auto line = stack + 1; line != all.end() && line->rfind("project: ", 0) != 0 &&
                                line->rfind("copies: ", 0) != 0 && *line != "end";
         ++line)
        ++frames;
    EXPECT_GE(frames, 5) << record;
    EXPECT_EQ(value(record, "document: "), m_folder + "/Plan.qvx") << record;
    EXPECT_EQ(value(record, "copies: "), "1 written, 0 failed") << record;
    EXPECT_EQ(all.back(), "end") << record;

    // The copy is where the record says, beside the auto-saves, and opens as the edited project; the user's
    // file is as it was.
    std::string const copy = value(record, "copy: ");
    ASSERT_FALSE(copy.empty()) << record;
    EXPECT_EQ(fs::path(copy).parent_path().string(), dataFolder(m_folder) + "/autosaves");
    ASSERT_TRUE(fs::exists(copy));
    ProjectManager saved;
    ASSERT_TRUE(saved.serializer().deserialize(wxString::FromUTF8(copy), [](std::string) {}, {}));
    EXPECT_EQ((*saved.getActiveLayout()->SP()->activityManager()->activitiesBegin())->getDescription(),
              kEdited);
    EXPECT_EQ(readFile(m_folder + "/Plan.qvx"), m_original);

    // The program started again on the record and offered the report, in words without misspellings that
    // name the real menu item.
    EXPECT_EQ(readFile(m_folder + "/report-started"), found.front().string() + "\n");
    std::string const dialog = readFile(m_folder + "/report-dialog");
    EXPECT_EQ(value(dialog, "title: "), "Fatal Error");
    EXPECT_NE(dialog.find("going to Help > Show Auto-Saves..."), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("when the error occurred as well as"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("Please tell us what you were doing when the error occurred and"),
              std::string::npos)
        << dialog;
    EXPECT_EQ(value(dialog, "box: "),
              "Include copies of the projects that were open when the crash occurred");
    EXPECT_EQ(dialog.find("occured"), std::string::npos) << dialog;

    // The next start offers the copy, once, and opens it on Yes with the edit in it; the recovered project
    // holds work that is in no project file, so leaving the program asks about it.
    ASSERT_EQ(run("next-start"), 0);
    std::string const messages = readFile(m_folder + "/messages");
    EXPECT_EQ(
        messages,
        "Recover Projects: Quorval ended unexpectedly while projects had unsaved changes. Copies of them "
        "were saved:\n\n" +
            m_folder + "/Plan.qvx\n    saved as " + copy + "\n    written " +
            shownTime(fs::last_write_time(copy)) +
            "\n\nOpen the copies now? They stay in the auto-save folder (Help > Show Auto-Saves...) until "
            "their work is saved; use File > Save As to keep a copy in place of its project.\n--\n"
            "Save Changes?: Do you want to save changes to document Plan.qvx (recovered)?\n--\n");
    std::string const opened = readFile(m_folder + "/opened");
    EXPECT_EQ(opened, "open: " + copy + "\ndescription: " + kEdited + "\n");
    fs::remove(m_folder + "/messages");
    fs::remove(m_folder + "/opened");
    ASSERT_EQ(run("next-start"), 0);
    EXPECT_EQ(readFile(m_folder + "/messages"), "");
    EXPECT_EQ(readFile(m_folder + "/opened"), "");
}

TEST_F(CrashJourney, AKilledProgramLeavesALockThatTheNextStartKnowsIsStale)
{
    pid_t const child = spawn("killed");
    ASSERT_GT(child, 0);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(m_folder + "/ready") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(m_folder + "/ready"));
    auto const held = lockFileData(wxString::FromUTF8(m_folder + "/Plan.qvx"));
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->owner.empty());
    ASSERT_TRUE(held->process);
    EXPECT_EQ(held->process->pid, static_cast<long>(child));
    // While the program runs its lock is no stale one.
    EXPECT_FALSE(lockIsStale(*held));
    kill(child, SIGKILL);
    int const status = wait(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The lock stays behind, and is now stale.
    auto const left = lockFileData(wxString::FromUTF8(m_folder + "/Plan.qvx"));
    ASSERT_TRUE(left);
    EXPECT_TRUE(lockIsStale(*left));

    // The next start says so, removes the lock on Remove Lock and opens the project for editing.
    ASSERT_EQ(run("locked-start"), 0);
    std::string const dialog = readFile(m_folder + "/locked-dialog");
    EXPECT_EQ(value(dialog, "stale: "), "yes") << dialog;
    EXPECT_EQ(
        value(dialog, "intro: "),
        "The file you are opening is locked by Quorval on this computer, which is no longer running: it "
        "ended without closing the file, so the lock is stale. Remove Lock frees the file for editing.");
    EXPECT_EQ(value(dialog, "remove shown: "), "yes");
    std::string const opened = readFile(m_folder + "/locked-start");
    EXPECT_EQ(opened, "opened: yes\nread-only: no\nlock of this process: yes\n");
    // The program closed the project on its way out and took its own lock with it.
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock"));
}

// The copy a crash made stays while the user answers No, reopens the project and works on with the
// auto-save running; a recovered copy is never written over (Save asks where), Save As onto the project's
// own file, which still has the crashed program's lock, offers to remove the stale lock and saves, and the
// copy then goes: the project's file holds its work.
TEST_F(CrashJourney, TheCopiesOfACrashStayUntilTheUserDecides)
{
    std::string const settings = readFile(dataFolder(m_folder) + "/settings.dat");
    ASSERT_EQ(run("throw"), 0);
    std::string const copy = crashCopy();
    ASSERT_FALSE(copy.empty());
    ASSERT_TRUE(fs::exists(m_folder + "/Plan.qvx.lock"));
    // No, then nine auto-saves of the reopened project: more than the six it keeps.
    ASSERT_EQ(run("work-after-crash", {"QUORVAL_CRASH_RECOVER=no"}), 0);
    EXPECT_EQ(messages("Recover Projects").size(), 1u);
    EXPECT_EQ(readFile(m_folder + "/worked"), "");
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(firstDescription(copy), kEdited);

    // A second crash, and this time Yes: the copy is opened, Save asks where, then it is saved over the
    // project.
    fs::remove(m_folder + "/messages");
    for (fs::path const& record : records())
        fs::remove(record);
    ASSERT_EQ(run("throw"), 0);
    std::string const second = crashCopy();
    ASSERT_FALSE(second.empty());
    ASSERT_NE(second, copy);
    ASSERT_EQ(run("work-after-crash"), 0);
    // Save of the recovered project asks where (the chooser is cancelled here): the copy is never saved over.
    EXPECT_EQ(readFile(m_folder + "/worked"), "recovered: " + second +
                                                  "\nsaved in place: no\nsaved as: yes\nnow: " + m_folder +
                                                  "/Plan.qvx\n");
    std::vector<std::string> const stale = messages("File Opened Elsewhere");
    ASSERT_EQ(stale.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(stale.front().find("the lock is stale"), std::string::npos) << stale.front();
    EXPECT_TRUE(messages("Could not save").empty()) << readFile(m_folder + "/messages");
    EXPECT_EQ(firstDescription(m_folder + "/Plan.qvx"), "Saved over the project");
    // The copy the user declined is still there as the crash wrote it; the one saved over the project, whose
    // work the project's file now holds, went.
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(firstDescription(copy), kEdited);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock"));
    (void)settings;
}

// A program killed with SIGKILL while it auto-saved: the next start offers the copies that are newer than
// the project, whose lock is stale, and opens them on Yes.
TEST_F(CrashJourney, AfterAKillTheNextStartOffersTheAutoSavedCopies)
{
    pid_t const child = spawn("killed-autosaving");
    ASSERT_GT(child, 0);
    ASSERT_TRUE(awaitChildFile("ready"));
    kill(child, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(wait(child)));
    ASSERT_TRUE(fs::exists(m_folder + "/Plan.qvx.lock"));

    ASSERT_EQ(run("next-start"), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(offered.front().find(m_folder + "/Plan.qvx\n    saved as " + autosaves() + "/Plan-"),
              std::string::npos)
        << offered.front();
    // What is offered is kept as a crash's copy, which no later auto-save prunes, so that it stays until the
    // user decides, also when the user saves it in place.
    std::string const& question = offered.front();
    std::size_t const named = question.find("saved as ") + 9;
    std::string const kept = question.substr(named, question.find('\n', named) - named);
    EXPECT_NE(kept.find(".crash1.qvx"), std::string::npos) << question;
    EXPECT_TRUE(fs::is_regular_file(kept)) << kept;
    std::string const opened = readFile(m_folder + "/opened");
    EXPECT_NE(opened.find("description: " + std::string(kEdited)), std::string::npos) << opened;
    // Offered once.
    fs::remove(m_folder + "/messages");
    ASSERT_EQ(run("next-start"), 0);
    EXPECT_TRUE(messages("Recover Projects").empty());
}

// When no copy can be written (the auto-save folder cannot be made), the auto-save says so once while the
// user works, and after the crash the next start says that no copy could be kept and where the auto-saves
// are.
TEST_F(CrashJourney, ACopyThatCouldNotBeWrittenIsTold)
{
    std::ofstream(m_folder + "/blocker") << "a file where the folder should be";
    std::ofstream(dataFolder(m_folder) + "/settings.dat", std::ios::app)
        << "<autosave><path>" << m_folder << "/blocker/autosaves</path></autosave>\n";
    ASSERT_EQ(run("throw", {"QUORVAL_CRASH_AUTOSAVES=3"}), 0);
    std::vector<std::string> const failed = messages("Auto-Save Error");
    ASSERT_EQ(failed.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(failed.front().find("File > Save"), std::string::npos) << failed.front();
    std::vector<fs::path> const found = records();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(value(readFile(found.front().string()), "copies: "), "0 written, 1 failed");

    fs::remove(m_folder + "/messages");
    ASSERT_EQ(run("next-start"), 0);
    std::vector<std::string> const told = messages("Recover Projects");
    ASSERT_EQ(told.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(told.front().find("no copy of these could be kept:\n\n" + m_folder + "/Plan.qvx\n"),
              std::string::npos)
        << told.front();
    EXPECT_NE(told.front().find(m_folder + "/blocker/autosaves"), std::string::npos) << told.front();
}

// The next start reads only its own records and offers only copies inside the auto-save folder: links,
// a pipe and a huge file are passed over without harm, copies named elsewhere or by a link are told as lost
// by their projects' names, never opened, and a record with thousands of copies gives a question of a few
// lines.
TEST_F(CrashJourney, TheNextStartTrustsNothingItFindsInTheCrashFolder)
{
    fs::create_directories(crashes());
    fs::create_directories(autosaves());
    std::string const genuine = autosaves() + "/Genuine.crash1.qvx";
    fs::copy_file(m_folder + "/Plan.qvx", genuine);
    std::string const elsewhere = m_folder + "/elsewhere.txt";
    std::ofstream(elsewhere) << "document: Plan\ncopy: " << genuine << "\n";
    fs::create_symlink(elsewhere, crashes() + "/Quorval-a-link.crash");
    ASSERT_EQ(::mkfifo((crashes() + "/Quorval-b-pipe.crash").c_str(), 0600), 0);
    {
        std::ofstream huge(crashes() + "/Quorval-c-huge.crash");
        huge << "document: Plan\ncopy: " << genuine << "\n";
    }
    fs::resize_file(crashes() + "/Quorval-c-huge.crash", std::uintmax_t(1) << 30);
    fs::create_symlink(m_folder + "/Plan.qvx", autosaves() + "/Linked.crash1.qvx");
    std::ofstream(crashes() + "/Quorval-d-outside.crash")
        << "document: outside\ncopy: " << m_folder << "/Plan.qvx\n"
        << "document: climbing\ncopy: " << autosaves() << "/../../../Plan.qvx\n"
        << "document: linked\ncopy: " << autosaves() << "/Linked.crash1.qvx\nend\n";
    {
        std::ofstream many(crashes() + "/Quorval-e-many.crash");
        for (int n = 1; n <= 2000; ++n) {
            std::string const name = autosaves() + "/Many" + std::to_string(n) + ".crash1.qvx";
            std::ofstream(name) << "x";
            many << "document: Many" << n << "\ncopy: " << name << "\n";
        }
        many << "end\n";
    }

    pid_t const child = spawn("next-start", {"QUORVAL_CRASH_RECOVER=no"});
    ASSERT_GT(child, 0);
    int const status = wait(child, 60);
    ASSERT_NE(status, -1) << "the start hung";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Nothing was written through the link.
    EXPECT_EQ(readFile(elsewhere), "document: Plan\ncopy: " + genuine + "\n");
    std::vector<std::string> const told = messages("Recover Projects");
    ASSERT_EQ(told.size(), 2u) << readFile(m_folder + "/messages");
    std::string const lost = told.front();
    EXPECT_NE(lost.find("no copy of these could be kept:\n\noutside\nclimbing\nlinked\n\n"),
              std::string::npos)
        << lost;
    for (char const* foreign : {"/Plan.qvx", "Linked.crash1.qvx", "Genuine"})
        EXPECT_EQ(lost.find(foreign), std::string::npos) << foreign;
    std::string const question = told.back();
    EXPECT_NE(question.find("Many1\n    saved as " + autosaves() + "/Many1.crash1.qvx"), std::string::npos);
    EXPECT_NE(question.find("... and 1992 more"), std::string::npos) << question;
    EXPECT_EQ(question.find("Many11\n"), std::string::npos);
    for (char const* foreign : {"outside", "climbing", "linked", "Genuine"})
        EXPECT_EQ(question.find(foreign), std::string::npos) << foreign;
    EXPECT_LT(std::count(question.begin(), question.end(), '\n'), 30) << question;
}

// Two copies of the program on one project. The first holds it; its lock names a process the second
// cannot see (as a program in a process namespace of its own does), yet the second does not call the lock
// stale. The user removes the lock all the same: the first copy saves, and the second copy's save asks
// before it writes over that work; the first copy's close leaves the second's lock alone.
TEST_F(CrashJourney, TwoCopiesOnOneProjectKeepEachOthersWorkAndLocks)
{
    pid_t const first = spawn("first-twin");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(awaitChildFile("first-ready"));
    std::string const lock = m_folder + "/Plan.qvx.lock";
    std::string text = readFile(lock);
    std::size_t const process = text.find("process: ");
    ASSERT_NE(process, std::string::npos) << text;
    // A number that no process of this namespace has, written in place: the first copy keeps its file.
    text.replace(process + 9, text.find(' ', process + 9) - process - 9, "999999999");
    {
        std::ofstream rewrite(lock, std::ios::binary | std::ios::trunc);
        rewrite << text;
    }
    pid_t const second = spawn("second-twin");
    ASSERT_GT(second, 0);
    ASSERT_TRUE(awaitChildFile("second-ready"));
    EXPECT_EQ(value(readFile(m_folder + "/twin-dialog"), "stale: "), "no");

    std::ofstream(m_folder + "/first-save") << "go";
    ASSERT_TRUE(awaitChildFile("first-saved"));
    EXPECT_EQ(readFile(m_folder + "/first-saved"), "saved: yes\n");
    std::ofstream(m_folder + "/second-save") << "go";
    ASSERT_TRUE(awaitChildFile("second-saved"));
    EXPECT_EQ(readFile(m_folder + "/second-saved"), "saved: no\n");
    EXPECT_EQ(messages("File Changed").size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_EQ(firstDescription(m_folder + "/Plan.qvx"), "first's work");

    std::ofstream(m_folder + "/first-close") << "go";
    ASSERT_TRUE(awaitChildFile("first-closed"));
    EXPECT_EQ(wait(first), 0);
    auto const held = lockFileData(wxString::FromUTF8(m_folder + "/Plan.qvx"));
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->process);
    EXPECT_EQ(held->process->pid, static_cast<long>(second));
    std::ofstream(m_folder + "/second-close") << "go";
    EXPECT_EQ(wait(second), 0);
    EXPECT_FALSE(fs::exists(lock));
}

// In the dialog about a stale lock, Return presses its default button, Remove Lock.
TEST_F(CrashJourney, ReturnInTheStaleLockDialogRemovesTheLock)
{
    pid_t const child = spawn("killed");
    ASSERT_GT(child, 0);
    ASSERT_TRUE(awaitChildFile("ready"));
    kill(child, SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(wait(child)));
    ASSERT_EQ(run("locked-return"), 0);
    EXPECT_EQ(readFile(m_folder + "/locked-return"), "opened: yes\nread-only: no\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--crash-report")
        return reportChild(argc, argv);
    if (char const* const role = std::getenv("QUORVAL_CRASH_ROLE"))
        return child(role, argc, argv);
    return runParentTests(argc, argv);
}
