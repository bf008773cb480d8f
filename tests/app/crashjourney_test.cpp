// The crash path of the real program, run as a user meets it, in child processes of this program with a
// home folder of their own:
// - a program with a modified project open meets an exception in an event handler: it leaves a crash record
//   (the error and a stack), an emergency copy of the project where the record says, which opens as a
//   project with the edit, and it starts again to offer the report, whose texts are checked;
// - the next start offers the copy once and opens it on Yes;
// - a program killed with SIGKILL leaves its lock, which the next start recognises as stale and removes.
// The same program is each child: the role comes in QUORVAL_CRASH_ROLE, and the fatal-error handling starts
// it again with --crash-report as the report program.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/projectview.h"

extern char** environ;

namespace fs = boost::filesystem;

namespace {

char const* const kEdited = "Edited before the crash";
char const* const kThrown = "thrown by a handler of the test";

void writeFile(std::string const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// A label as one line: wrapping turned some of its blanks into line ends.
std::string oneLine(wxString text)
{
    text.Replace("\n", " ");
    return text.utf8_string();
}

std::string folder()
{
    char const* const value = std::getenv("QUORVAL_CRASH_FOLDER");
    return value != nullptr ? value : std::string();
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

Activity const* firstActivity(ProjectDocument& document)
{
    return *document.PM()->getActiveLayout()->SP()->activityManager()->activitiesBegin();
}

// Opens the project, edits it by a command, and throws from an event handler the event loop runs.
int throwingChild(char* program)
{
    ChildApplication application(program);
    setMessageBoxHandler(
        [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxOK); });
    if (!application.start())
        return 3;
    ProjectDocument* const document = openProject();
    if (document == nullptr)
        return 4;
    auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
    Activity edited = *firstActivity(*document);
    edited.setDescription(kEdited);
    auto* const edit = new ActivityManipCommand(firstActivity(*document), view);
    edit->setNewActivityData(edited);
    if (view == nullptr || !document->GetCommandProcessor()->Submit(edit, true) || !document->IsModified())
        return 5;
    return throwFromAHandler([] { throw std::out_of_range(kThrown); });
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
        writeFile(folder() + "/report-dialog", texts);
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

int reportChild(int argc, char** argv)
{
    writeFile(folder() + "/report-started", std::string(argv[2]) + "\n");
    CrashDialogAnswer answer;
    return runCrashReport(argc, argv, answer);
}

// A normal start: answers the offer of the copies with Yes and writes down what it opened.
int nextStartChild(char* program)
{
    ChildApplication application(program);
    setMessageBoxHandler([](wxString const& text, wxString const& caption, long, wxWindow*) {
        writeFile(folder() + "/messages", caption.utf8_string() + ": " + text.utf8_string() + "\n--\n");
        return static_cast<int>(caption == "Recover Projects" ? wxYES : wxOK);
    });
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
    writeFile(folder() + "/opened", opened);
    application.exit();
    return 0;
}

// Opens the project and waits to be killed.
int killedChild(char* program)
{
    ChildApplication application(program);
    if (!application.start() || openProject() == nullptr)
        return 3;
    writeFile(folder() + "/ready", "ready\n");
    for (;;) {
        wxGetApp().Yield(true);
        wxMilliSleep(20);
    }
}

// Answers the file-locked dialog with Remove Lock and writes down what it said.
class LockedDialogAnswer : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        auto* const locked = dynamic_cast<FileLockedDialog*>(dialog);
        if (locked == nullptr)
            return wxID_CANCEL;
        writeFile(folder() + "/locked-dialog",
                  std::string("stale: ") + (locked->isStale() ? "yes" : "no") + "\n" +
                      "intro: " + oneLine(locked->introText()->GetLabelText()) + "\n" +
                      "remove shown: " + (locked->removeLockButton()->IsShown() ? "yes" : "no") + "\n");
        return FileLockedDialog::ID_REMOVE_LOCK;
    }
    void Exit(wxDialog*) override {}
};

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
    writeFile(folder() + "/locked-start", result);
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
    (void)argc;
    return 2;
}

// ---- The parent: prepares a home folder and a project, runs the children and looks at what they left.

class CrashJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-crashjourney-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        fs::create_directories(dataFolder(m_folder));
        // Nothing leaves the machine: the update check and the reports go to a port where nobody listens.
        std::ofstream(dataFolder(m_folder) + "/settings.dat")
            << "<update><scheme>http</scheme><host>127.0.0.1</host><port>9</port></update>\n"
            << "<report><scheme>http</scheme><host>127.0.0.1</host><port>9</port></report>\n";
        ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Plan.qvx"));
        m_original = readFile(m_folder + "/Plan.qvx");
    }
    void TearDown() override
    {
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }

    // Starts this program in a role; the child's pid.
    pid_t spawn(std::string const& role)
    {
        return spawnSelf(
            {"QUORVAL_CRASH_ROLE=" + role, "QUORVAL_CRASH_FOLDER=" + m_folder, "HOME=" + m_folder},
            "QUORVAL_CRASH_");
    }
    // The child's status; -1 when it had to be killed after the time-out.
    static int wait(pid_t child, int seconds = 90) { return waitForChild(child, seconds); }
    int run(std::string const& role)
    {
        pid_t const child = spawn(role);
        return child < 0 ? -2 : wait(child);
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

    std::string m_folder;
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

    // The next start offers the copy, once, and opens it on Yes with the edit in it.
    ASSERT_EQ(run("next-start"), 0);
    std::string const messages = readFile(m_folder + "/messages");
    EXPECT_EQ(
        messages,
        "Recover Projects: Quorval ended unexpectedly while projects had unsaved changes. Copies of them "
        "were saved:\n\n" +
            m_folder + "/Plan.qvx\n    saved as " + copy +
            "\n\nOpen the copies now? They stay in the auto-save folder (Help > Show Auto-Saves...); use "
            "File > Save As to keep a copy in place of its project.\n--\n");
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

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--crash-report")
        return reportChild(argc, argv);
    if (char const* const role = std::getenv("QUORVAL_CRASH_ROLE"))
        return child(role, argc, argv);
    return runParentTests(argc, argv);
}
