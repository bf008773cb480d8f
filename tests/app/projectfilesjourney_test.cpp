// Project files as a user meets them, in child processes of this program with a home folder of their own that
// open projects from the command line (as a double-click on the file does) and with File > Open, and save
// them with File > Save and File > Save As:
// - a project this user may read but not write (another owner's file of mode 0444, a file on a read-only file
//   system, and such a file whose lock another program holds, opened with Open Read-Only) opens read-only:
//   its tab and the main window say so, no lock is written, Save says to use Save As, and Save As writes a
//   new file that is the project's from then on;
// - a file that does not open is named, with the reason;
// - Save As with a name typed without the extension writes the project's file with it, and asks before a file
//   of that name is replaced;
// - a project file opens by its content whatever its name, and File > Open can show it;
// - only a regular file is read or written as a project: a pipe or a device is refused at once by name and
//   reason, and a file of another program's says what it is and which import reads it;
// - a file replaced or deleted while open is saved at its path, and a file the user may no longer write is
//   saved as read-only, root's files of mode 0444 too;
// - the lock belongs to the file, whatever name a second program opens it by, and a lock that cannot be
//   made is said.
// The same program is each child: the role comes in QUORVAL_FILES_ROLE, the steps it takes in
// QUORVAL_FILES_STEPS. The read-only file system is a small one mounted in the test's folder and the other
// owner's file is met without root's power over files, both of which need root (as the test machines run);
// elsewhere those journeys say that they skipped.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "document/filelocked.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectfileaccess.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "projectfile/projectcontainer.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace fs = boost::filesystem;

namespace {

char const* const kEdited = "Edited in the read-only project";

// ---- The children: the real application object started as the program starts it.

// Gives up the powers by which root reads and writes any file: the child meets a file's owner and mode as
// any other user does.
bool withoutPowerOverFiles()
{
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int const power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[power / 32].effective &= ~(1u << (power % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// How the user answers the program's questions: Save As's question about a file it would replace as
// QUORVAL_FILES_REPLACE says, the question about a file changed since it was opened as QUORVAL_FILES_CHANGED
// says and the offer of a backup of a file that does not open as QUORVAL_FILES_BACKUP says (No unless
// "yes"), every other question No.
MessageAnswers usersAnswers()
{
    return {{{"Save As", setting("QUORVAL_FILES_REPLACE") == "yes" ? wxYES : wxNO},
             {"File Changed", setting("QUORVAL_FILES_CHANGED") == "yes" ? wxYES : wxNO},
             {"Open Error", setting("QUORVAL_FILES_BACKUP") == "yes" ? wxYES : wxNO}},
            wxNO};
}

// Puts a symbolic link to `target` (within the test's folder unless absolute) at the name of the test's
// folder, in place of what was there: "<name>:<target>".
bool linkInPlace(std::string const& nameAndTarget)
{
    std::size_t const colon = nameAndTarget.find(':');
    if (colon == std::string::npos)
        return false;
    std::string const path = folder() + "/" + nameAndTarget.substr(0, colon);
    std::string const target = nameAndTarget.substr(colon + 1);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return false;
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

// What another program does to a file of the test's folder while the project is open: "replace:<file>" puts
// a new copy of the plan in its place by a rename (as a sync client or an editor's safe save does),
// "delete:<file>" deletes it, "chmod:<file>:<octal mode>" changes its mode, "chown:<file>" gives it to
// another owner, "link:<file>:<target>" puts a symbolic link in its place. False for no such step.
bool changeFromOutside(std::string const& step)
{
    if (step.rfind("link:", 0) == 0)
        return linkInPlace(step.substr(5));
    std::size_t const colon = step.find(':');
    std::string const what = step.substr(0, colon);
    std::string file = colon == std::string::npos ? std::string() : step.substr(colon + 1);
    std::string mode;
    if (what == "chmod") {
        mode = file.substr(file.find(':') + 1);
        file = file.substr(0, file.find(':'));
    }
    std::string const path = folder() + "/" + file;
    if (what == "replace") {
        writePlan(path + ".new");
        return ::rename((path + ".new").c_str(), path.c_str()) == 0;
    }
    if (what == "delete")
        return ::unlink(path.c_str()) == 0;
    if (what == "chmod")
        return ::chmod(path.c_str(), static_cast<mode_t>(std::stoi(mode, nullptr, 8))) == 0;
    if (what == "chown")
        return ::chown(path.c_str(), 65534, 65534) == 0;
    return false;
}

// Writes down every dialog the program shows and answers it: the locked file's with Open Read-Only (Remove
// Lock when QUORVAL_FILES_LOCKED says "remove"), the file
// choosers with the paths given to them in turn (a chooser with none left is cancelled; for a file that is no
// ".qvx" the user first picks the chooser's last filter), a toolkit message with OK.
class Dialogs : public wxModalDialogHook {
public:
    std::deque<std::string> paths;

    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<FileLockedDialog*>(dialog) != nullptr) {
            note("dialogs", "lock\n");
            return setting("QUORVAL_FILES_LOCKED") == "remove"
                       ? static_cast<int>(FileLockedDialog::ID_REMOVE_LOCK)
                       : static_cast<int>(wxID_OK);
        }
        if (auto* const chooser = dynamic_cast<wxFileDialog*>(dialog)) {
            bool const saving = chooser->HasFdFlag(wxFD_SAVE);
            note("dialogs", std::string(saving ? "save" : "open") +
                                " chooser: " + chooser->GetWildcard().utf8_string() + " | " +
                                chooser->GetFilename().utf8_string() + "\n");
            if (paths.empty())
                return wxID_CANCEL;
            wxString const path = wxString::FromUTF8(paths.front());
            paths.pop_front();
            int const filters = static_cast<int>(chooser->GetWildcard().Freq('|') + 1) / 2;
            if (!saving && !path.EndsWith(".qvx") && filters > 1)
                chooser->SetFilterIndex(filters - 1);
            return choosePath(chooser, path);
        }
        if (auto* const box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            note("dialogs",
                 "box " + box->GetTitle().utf8_string() + ": " + box->GetMessage().utf8_string() + "\n");
            return wxID_OK;
        }
        note("dialogs", "other " + dialog->GetTitle().utf8_string() + "\n");
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// What the user sees of every open project: its tab's title, the main window's, whether it is read-only,
// its file and whether a lock lies beside it; then the recent projects.
void show()
{
    std::string shown;
    for (ProjectDocument* const project : openProjects()) {
        auto* const view = dynamic_cast<ProjectView*>(project->GetFirstView());
        CustomMDIChildFrame* const tab = view != nullptr ? view->m_frame : nullptr;
        if (view != nullptr)
            view->Activate(true);
        wxString const file = project->GetFilename();
        shown += "project " + (tab != nullptr ? tab->GetTitle().utf8_string() : std::string("(no tab)")) +
                 " | " + wxGetApp().m_mainFrame->GetTitle().utf8_string() + " | read-only " +
                 (project->isReadOnly() ? "yes" : "no") + " | file " + file.utf8_string() + " | lock " +
                 (wxFileName::Exists(lockFilePath(file)) ? "yes" : "no") + "\n";
    }
    wxFileHistory* const recent = wxGetApp().m_docManager->GetFileHistory();
    for (size_t n = 0; n < recent->GetCount(); ++n)
        shown += "recent " + recent->GetHistoryFile(n).utf8_string() + "\n";
    note("shown", shown + "--\n");
}

// What the project opened last holds, as the user reads it: its first activity's description and the number
// of its activities, or that none is open; and whether it is modified.
void describe()
{
    std::vector<ProjectDocument*> const projects = openProjects();
    if (projects.empty()) {
        note("described", "(none)\n");
        return;
    }
    ProjectDocument& project = *projects.back();
    note("described",
         firstActivity(project)->getDescription().utf8_string() + " | " +
             std::to_string(project.PM()->getActiveLayout()->SP()->activityManager()->activityCount()) +
             " | " + (project.IsModified() ? "modified" : "saved") + "\n");
}

// Another program puts a symbolic link at a name of the test's folder ("<name>:<target>", as for "link:") at
// that moment of the next open or save, once.
void atMoment(projectaccess::Moment moment, std::string const& nameAndTarget)
{
    projectaccess::setMomentHook(
        [moment, nameAndTarget, done = false](projectaccess::Moment now, wxString const&) mutable {
            if (now != moment || done)
                return;
            done = true;
            note("moments", linkInPlace(nameAndTarget) ? "linked\n" : "not linked\n");
        });
}

// The next write of a project file stops once the part "<n>/<d>" of its bytes is written: the program says
// "paused" to the parent and waits there to be killed.
void pauseTheWriteAt(std::string const& part)
{
    std::size_t const n = std::stoul(part.substr(0, part.find('/')));
    std::size_t const d = std::stoul(part.substr(part.find('/') + 1));
    projectfile::setWriteProgressHook([n, d](std::size_t written, std::size_t total) {
        if (written * d < total * n)
            return;
        note("paused", std::to_string(written) + " of " + std::to_string(total) + "\n");
        for (;;)
            ::pause();
    });
}

// Starts the program (on the file QUORVAL_FILES_ON names, as a double-click on it does) and takes the steps
// of QUORVAL_FILES_STEPS one after another, each file named within the test's folder: "open:<file>" is File >
// Open of the file, "edit" edits the project opened last ("edit:<text>" with that text), "save" is File >
// Save, "saveas:<file>" is File > Save As of that name as typed, "show" writes down what the user sees,
// "wait" lets the program run until it is killed, "describe" writes down what the project opened last holds,
// "at-open-link:<file>:<target>" and "at-save-link:<file>:<target>" put a link at the file's name in the
// moment between the next open and its lock, or between the next save's look at the file and its write,
// "killat:<n>/<d>" stops the next write of a project file part-way through to be killed there, "mark:<file>"
// writes the moment (of the system's steady clock, in microseconds) into the file,
// and the steps of changeFromOutside change the file as another program does. Then the program exits, saving
// nothing. With QUORVAL_FILES_POWERLESS set the program runs without root's power over files; 9 when that
// cannot be.
int filesChild(char* program)
{
    if (!setting("QUORVAL_FILES_POWERLESS").empty()) {
        // A file that must not be writable now, or a folder in which no file may be made.
        std::string const probe = folder() + "/" + setting("QUORVAL_FILES_POWERLESS");
        if (!withoutPowerOverFiles())
            return 9;
        bool const inFolder = fs::is_directory(probe);
        std::string const made = inFolder ? probe + "/probe" : probe;
        int const writable =
            ::open(made.c_str(), O_RDWR | O_CLOEXEC | (inFolder ? O_CREAT | O_EXCL : 0), 0644);
        if (writable >= 0) {
            ::close(writable);
            if (inFolder)
                ::unlink(made.c_str());
            return 9;
        }
    }
    std::string onProject =
        setting("QUORVAL_FILES_ON").empty() ? std::string() : folder() + "/" + setting("QUORVAL_FILES_ON");
    ChildApplication application(program, onProject.empty() ? nullptr : onProject.data());
    // A failed check of the toolkit's would otherwise wait for an answer in a box of its own.
    wxSetAssertHandler([](wxString const& file, int line, wxString const& function, wxString const& condition,
                          wxString const& message) {
        note("asserts", file.utf8_string() + ":" + std::to_string(line) + " " + function.utf8_string() +
                            ": " + condition.utf8_string() + " " + message.utf8_string() + "\n");
    });
    answerMessages(usersAnswers());
    // The auto-save timer runs while the user reads an open's error, as it does on a real screen; with
    // QUORVAL_FILES_END_IN_ERRORS the user is still reading it when the program is ended.
    bool const autoSaveInErrors = setting("QUORVAL_FILES_AUTOSAVE_IN_ERRORS") == "yes";
    bool const endInErrors = setting("QUORVAL_FILES_END_IN_ERRORS") == "yes";
    if (autoSaveInErrors || endInErrors) {
        setMessageBoxHandler([answers = usersAnswers(), autoSaveInErrors, endInErrors](
                                 wxString const& text, wxString const& caption, long style, wxWindow*) {
            note("messages", childMessageEntry(caption, text));
            if (caption == "Open Error" && autoSaveInErrors)
                autoSave(1);
            if (caption == "Open Error" && endInErrors)
                runUntilKilled();
            if ((style & wxYES_NO) == 0)
                return static_cast<int>(wxOK);
            auto const answer = answers.byCaption.find(caption);
            return answer != answers.byCaption.end() ? answer->second : answers.otherwise;
        });
    }
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    std::istringstream steps(setting("QUORVAL_FILES_STEPS"));
    for (std::string step; std::getline(steps, step, ',');) {
        if (step.rfind("open:", 0) == 0) {
            dialogs.paths.push_back(folder() + "/" + step.substr(5));
            choose(wxID_OPEN);
        } else if (step == "edit" || step.rfind("edit:", 0) == 0) {
            std::vector<ProjectDocument*> const projects = openProjects();
            if (projects.empty() || !edit(*projects.back(), step == "edit" ? kEdited : step.substr(5)))
                return 4;
        } else if (step == "save") {
            choose(wxID_SAVE);
        } else if (step.rfind("saveas:", 0) == 0) {
            dialogs.paths.push_back(folder() + "/" + step.substr(7));
            choose(wxID_SAVEAS);
        } else if (step == "show") {
            show();
        } else if (step == "describe") {
            describe();
        } else if (step.rfind("at-open-link:", 0) == 0 || step.rfind("at-save-link:", 0) == 0) {
            atMoment(step.rfind("at-open-", 0) == 0 ? projectaccess::Moment::Opened
                                                    : projectaccess::Moment::SaveChecked,
                     step.substr(step.find(':') + 1));
        } else if (step.rfind("killat:", 0) == 0) {
            pauseTheWriteAt(step.substr(7));
        } else if (step.rfind("mark:", 0) == 0) {
            note(step.substr(5), std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                                    std::chrono::steady_clock::now().time_since_epoch())
                                                    .count()) +
                                     "\n");
        } else if (step == "wait") {
            runUntilKilled();
        } else if (changeFromOutside(step)) {
        } else {
            return 5;
        }
        dialogs.paths.clear();
    }
    application.exit();
    dialogs.Unregister();
    return 0;
}

// ---- The parent: prepares a home folder and the files, runs the children and looks at what they left.

class ProjectFilesJourney : public ChildHomeJourney {
protected:
    ProjectFilesJourney() : ChildHomeJourney("projectfiles", "QUORVAL_FILES_") {}
    void TearDown() override
    {
        EXPECT_EQ(all("asserts"), "") << "the toolkit's own checks failed in a child";
        if (m_mounted)
            ::umount2((m_folder + "/Share").c_str(), MNT_DETACH);
        ChildHomeJourney::TearDown();
    }

    // A program that takes the steps and exits; its exit status, -1 when it did not end in time.
    int run(std::string const& steps, std::vector<std::string> more = {}, int seconds = 120)
    {
        more.push_back("QUORVAL_FILES_STEPS=" + steps);
        int const status = ChildHomeJourney::run("files", std::move(more), seconds);
        if (status == -2)
            return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A program that takes the steps and then runs until it is killed: its pid, once it has taken them.
    pid_t runAndWait(std::string const& steps, std::vector<std::string> more = {})
    {
        more.push_back("QUORVAL_FILES_STEPS=" + steps + ",wait");
        pid_t const child = spawn("files", std::move(more));
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (child > 0 && !fs::exists(m_folder + "/ready") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(fs::exists(m_folder + "/ready")) << all("messages");
        return child;
    }
    void forget()
    {
        for (char const* name :
             {"messages", "dialogs", "shown", "asserts", "ready", "described", "moments", "paused"})
            fs::remove(m_folder + "/" + name);
    }

    std::vector<std::string> messages(std::string const& caption) const
    {
        return childMessages(m_folder + "/messages", caption);
    }
    std::string all(std::string const& name) const { return readFile(m_folder + "/" + name); }
    // What each "show" step wrote down, in order.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> views;
        std::string const text = all("shown");
        for (std::size_t at = 0; at < text.size();) {
            std::size_t const end = text.find("--\n", at);
            views.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 3;
        }
        return views;
    }
    static std::string firstDescription(std::string const& path)
    {
        ProjectManager project;
        if (!project.serializer().deserialize(wxString::FromUTF8(path), [](std::string) {}, {}))
            return "(does not open)";
        return (*project.getActiveLayout()->SP()->activityManager()->activitiesBegin())
            ->getDescription()
            .utf8_string();
    }

    // The folder "Share" on a small file system of its own, which holds Plan.qvx (and a lock of another
    // program's, when asked) and is then made read-only; false where the test may not mount one.
    bool readOnlyShare(bool locked)
    {
        std::string const share = m_folder + "/Share";
        fs::create_directories(share);
        if (::mount("tmpfs", share.c_str(), "tmpfs", 0, "size=4m,mode=0755") != 0)
            return false;
        m_mounted = true;
        writePlan(share + "/Plan.qvx");
        if (locked)
            std::ofstream(share + "/Plan.qvx.lock") << kOtherLock;
        return ::mount("tmpfs", share.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4m,mode=0755") == 0;
    }
    // The folder "Theirs", which the user may write, with Plan.qvx of another owner, mode 0444 (and a lock of
    // another program's, when asked).
    void theirFile(bool locked)
    {
        std::string const theirs = m_folder + "/Theirs";
        fs::create_directories(theirs);
        writePlan(theirs + "/Plan.qvx");
        ASSERT_EQ(::chown((theirs + "/Plan.qvx").c_str(), 65534, 65534), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod((theirs + "/Plan.qvx").c_str(), 0444), 0);
        if (locked)
            std::ofstream(theirs + "/Plan.qvx.lock") << kOtherLock;
    }

    // Another user's project in the folder "Other": Theirs.qvx, of one activity.
    void theirProject()
    {
        fs::create_directories(m_folder + "/Other");
        ProjectManager theirs;
        theirs.m_title = "Theirs";
        theirs.createBlankStorepoint("Storepoint 1", true)
            ->activityManager()
            ->createActivity(Activity("T100"));
        ASSERT_TRUE(theirs.serializer().serialize(wxString::FromUTF8(m_folder + "/Other/Theirs.qvx"), false));
    }

    static constexpr char const* kOtherLock =
        "owner: alice\ncomputer_name: far\nopened_on: 20240305T143000\n";

    bool m_mounted = false;
};

// ---- A project the user may read but not write

struct ReadOnlyCase {
    char const* what;
    bool share;       // on a read-only file system, else another owner's file of mode 0444
    bool commandLine; // started on the file, else File > Open
    bool locked;      // another program holds its lock: the user opens it with Open Read-Only
};

class ReadOnlyProjectJourney : public ProjectFilesJourney,
                               public ::testing::WithParamInterface<ReadOnlyCase> {};

// The project opens read-only, as a project another program holds does: its tab and the main window say so
// and no lock is written; the user edits it, Save says to use Save As, and Save As writes the work into a
// new file of the user's, which the project then is. The file itself stays as it was.
TEST_P(ReadOnlyProjectJourney, AProjectTheUserMayNotWriteOpensReadOnly)
{
    ReadOnlyCase const& c = GetParam();
    std::string const place = c.share ? "Share" : "Theirs";
    std::string const file = place + "/Plan.qvx";
    std::vector<std::string> settings;
    if (c.share) {
        if (!readOnlyShare(c.locked))
            GTEST_SKIP() << "a read-only file system cannot be mounted here (" << std::strerror(errno)
                         << "): the test machines run as root";
    } else {
        ASSERT_NO_FATAL_FAILURE(theirFile(c.locked));
        settings.push_back("QUORVAL_FILES_POWERLESS=" + file);
    }
    if (c.commandLine)
        settings.push_back("QUORVAL_FILES_ON=" + file);
    std::string const before = all(file);
    std::string const steps =
        std::string(c.commandLine ? "" : "open:" + file + ",") + "show,edit,save,saveas:Copy.qvx,show";
    int const status = run(steps, settings);
    if (status == 9)
        GTEST_SKIP() << "this program cannot give up root's power over files here";
    ASSERT_EQ(status, 0) << all("messages") << all("dialogs");

    EXPECT_TRUE(messages("Open Error").empty()) << all("messages");
    EXPECT_EQ(all("dialogs").find("lock\n") != std::string::npos, c.locked) << all("dialogs");
    std::vector<std::string> const views = shown();
    ASSERT_EQ(views.size(), 2u) << all("messages") << all("dialogs");
    std::string const path = m_folder + "/" + file;
    EXPECT_EQ(views[0].substr(0, views[0].find('\n') + 1),
              "project Plan.qvx Read-Only | Plan.qvx Read-Only - Quorval | read-only yes | file " + path +
                  " | lock " + (c.locked ? "yes" : "no") + "\n");
    if (c.locked) {
        EXPECT_EQ(all(file + ".lock"), kOtherLock);
    }
    // Save says where the work can go; Save As puts it there.
    std::vector<std::string> const refused = messages("Read-Only project");
    ASSERT_EQ(refused.size(), 1u) << all("messages");
    EXPECT_NE(refused.front().find("Use Save As"), std::string::npos) << refused.front();
    std::string const copy = m_folder + "/Copy.qvx";
    EXPECT_EQ(views[1].substr(0, views[1].find('\n') + 1),
              "project Copy.qvx | Copy.qvx - Quorval | read-only no | file " + copy + " | lock yes\n");
    EXPECT_EQ(firstDescription(copy), kEdited);
    EXPECT_EQ(all(file), before);
    EXPECT_FALSE(fs::exists(m_folder + "/Copy.qvx.lock"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyProjectJourney,
    ::testing::Values(ReadOnlyCase{"ReadOnlyShareFromTheCommandLine", true, true, false},
                      ReadOnlyCase{"ReadOnlyShareFromFileOpen", true, false, false},
                      ReadOnlyCase{"ReadOnlyShareLockedOpenReadOnly", true, false, true},
                      ReadOnlyCase{"AnotherOwnersFileFromTheCommandLine", false, true, false},
                      ReadOnlyCase{"AnotherOwnersFileFromFileOpen", false, false, false},
                      ReadOnlyCase{"AnotherOwnersFileLockedOpenReadOnly", false, false, true}),
    [](::testing::TestParamInfo<ReadOnlyCase> const& info) { return std::string(info.param.what); });

// A file that does not open is named, with the reason: a missing file on the command line, a folder chosen
// by name.
TEST_F(ProjectFilesJourney, AFileThatDoesNotOpenIsNamedWithTheReason)
{
    ASSERT_EQ(run("show", {"QUORVAL_FILES_ON=Missing.qvx"}), 0);
    std::vector<std::string> const told = messages("Open Error");
    ASSERT_EQ(told.size(), 1u) << all("messages");
    EXPECT_EQ(told.front(),
              "The file \"" + m_folder + "/Missing.qvx\" could not be opened: there is no such file.");
    EXPECT_EQ(shown().at(0).find("project "), std::string::npos) << all("shown");

    forget();
    fs::create_directories(m_folder + "/Folder.qvx");
    ASSERT_EQ(run("show", {"QUORVAL_FILES_ON=Folder.qvx"}), 0);
    std::vector<std::string> const folder = messages("Open Error");
    ASSERT_EQ(folder.size(), 1u) << all("messages");
    EXPECT_EQ(folder.front(),
              "The file \"" + m_folder + "/Folder.qvx\" could not be opened: it is a folder.");
}

// ---- Names without the extension

// Save As with a name typed without ".qvx" writes the project's file with it, which File > Open's projects
// show and the recent list keeps; when a file of that name is there, the user is asked first: No goes back to
// the chooser with that name and replaces nothing, Yes replaces it.
TEST_F(ProjectFilesJourney, ANameTypedWithoutTheExtensionGetsIt)
{
    ASSERT_EQ(run("edit,saveas:Garage2,show", {"QUORVAL_FILES_ON=Plan.qvx"}), 0);
    EXPECT_FALSE(fs::exists(m_folder + "/Garage2"));
    EXPECT_EQ(firstDescription(m_folder + "/Garage2.qvx"), kEdited);
    EXPECT_TRUE(messages("Save As").empty()) << all("messages");
    std::string const view = shown().at(0);
    EXPECT_EQ(view.substr(0, view.find('\n') + 1),
              "project Garage2.qvx | Garage2.qvx - Quorval | read-only no | file " + m_folder +
                  "/Garage2.qvx | lock yes\n");
    EXPECT_NE(view.find("recent " + m_folder + "/Garage2.qvx\n"), std::string::npos) << view;

    struct Case {
        char const* answer;
        bool replaced;
    };
    for (Case const& c : {Case{"no", false}, Case{"yes", true}}) {
        SCOPED_TRACE(c.answer);
        forget();
        writePlan(m_folder + "/Existing.qvx");
        std::string const existing = all("Existing.qvx");
        ASSERT_EQ(run("edit,saveas:Existing,show",
                      {"QUORVAL_FILES_ON=Plan.qvx", std::string("QUORVAL_FILES_REPLACE=") + c.answer}),
                  0);
        std::vector<std::string> const asked = messages("Save As");
        ASSERT_EQ(asked.size(), 1u) << all("messages");
        EXPECT_EQ(asked.front(), "A file named \"Existing.qvx\" already exists in " + m_folder +
                                     ".\n\nReplace it with this project?");
        EXPECT_FALSE(fs::exists(m_folder + "/Existing"));
        std::string const dialogs = all("dialogs");
        std::string const view = shown().at(0);
        if (c.replaced) {
            EXPECT_EQ(firstDescription(m_folder + "/Existing.qvx"), kEdited);
            EXPECT_EQ(view.rfind("project Existing.qvx | ", 0), 0u) << view;
        } else {
            // Back in the chooser, with the name that was asked about.
            EXPECT_NE(dialogs.find("save chooser: Quorval Project (XML) (*.qvx)|*.qvx | Existing.qvx\n"),
                      std::string::npos)
                << dialogs;
            EXPECT_EQ(all("Existing.qvx"), existing);
            EXPECT_NE(view.find(" | file " + m_folder + "/Plan.qvx | "), std::string::npos) << view;
        }
    }
}

// A project file opens by its content whatever its name (one an older Save As wrote without the extension,
// plain or compressed): from File > Open, whose chooser offers all files beside the projects, and from the
// command line; the recent list keeps it. A file that holds no project is said to be none, and what it is.
TEST_F(ProjectFilesJourney, AProjectFileOpensByItsContentWhateverItsName)
{
    writePlan(m_folder + "/Garage3");
    {
        ProjectManager project;
        project.m_title = "Compressed";
        project.createBlankStorepoint("Storepoint 1", true)
            ->activityManager()
            ->createActivity(Activity("C100"));
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(m_folder + "/Garage4"), true));
    }
    std::ofstream(m_folder + "/notes.txt") << "MPX,Microsoft Project for Windows,4.0,ANSI\r\n";

    ASSERT_EQ(run("open:Garage3,show"), 0);
    EXPECT_NE(all("dialogs").find("open chooser: Quorval Project (XML) (*.qvx)|*.qvx|All Files (*)|*"),
              std::string::npos)
        << all("dialogs");
    EXPECT_EQ(all("dialogs").find("box "), std::string::npos) << all("dialogs");
    std::string view = shown().at(0);
    EXPECT_EQ(view.substr(0, view.find('\n') + 1),
              "project Garage3 | Garage3 - Quorval | read-only no | file " + m_folder +
                  "/Garage3 | lock yes\n");
    EXPECT_NE(view.find("recent " + m_folder + "/Garage3\n"), std::string::npos) << view;

    forget();
    ASSERT_EQ(run("show", {"QUORVAL_FILES_ON=Garage4"}), 0);
    view = shown().at(0);
    EXPECT_EQ(view.rfind("project Garage4 | Garage4 - Quorval | read-only no", 0), 0u)
        << view << all("messages");

    forget();
    ASSERT_EQ(run("open:notes.txt,show"), 0);
    std::vector<std::string> const told = messages("Open Error");
    ASSERT_EQ(told.size(), 1u) << all("messages") << all("dialogs");
    EXPECT_EQ(told.front(),
              "The file \"" + m_folder +
                  "/notes.txt\" is an MPX file, not a Quorval project: Tools > Import > MPX reads it.");
    EXPECT_EQ(shown().at(0).find("project "), std::string::npos) << all("shown");
}

// ---- What is no project file

struct NoFileCase {
    char const* what;
    char const* name;   // made in the test's folder
    char const* target; // a link to this; a pipe when empty
    bool fileOpen;      // chosen in File > Open, else given on the command line
    char const* reason;
};

class NoFileJourney : public ProjectFilesJourney, public ::testing::WithParamInterface<NoFileCase> {};

// A pipe or a link to a device, by a project's name or another, is refused at once by name and reason: the
// program neither waits for an end of the pipe nor reads the device, writes no lock, and opens nothing.
TEST_P(NoFileJourney, OnlyARegularFileIsReadAsAProject)
{
    NoFileCase const& c = GetParam();
    std::string const path = m_folder + "/" + c.name;
    if (*c.target == '\0') {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
    } else {
        fs::create_symlink(c.target, path);
    }
    std::vector<std::string> settings;
    if (!c.fileOpen)
        settings.push_back(std::string("QUORVAL_FILES_ON=") + c.name);
    ASSERT_EQ(run(std::string(c.fileOpen ? "open:" + std::string(c.name) + "," : "") + "show", settings, 30),
              0)
        << "the program did not end: " << all("messages");
    EXPECT_EQ(messages("Open Error"),
              std::vector<std::string>{"The file \"" + path + "\" could not be opened: " + c.reason + "."})
        << all("messages");
    EXPECT_EQ(shown().at(0).find("project "), std::string::npos) << all("shown");
    EXPECT_FALSE(fs::exists(path + ".lock"));
    EXPECT_FALSE(fs::exists(fs::path(c.target).string() + ".lock"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoFileJourney,
    ::testing::Values(NoFileCase{"APipeNamedAsAProject", "pipe.qvx", "", false, "it is a pipe, not a file"},
                      NoFileCase{"APipeChosenInFileOpen", "pipe", "", true, "it is a pipe, not a file"},
                      NoFileCase{"ALinkToADevice", "zero.qvx", "/dev/zero", false,
                                 "it is a device, not a file"},
                      NoFileCase{"ALinkToADeviceChosenInFileOpen", "zero.qvx", "/dev/zero", true,
                                 "it is a device, not a file"}),
    [](::testing::TestParamInfo<NoFileCase> const& info) { return std::string(info.param.what); });

// Save As onto a pipe is refused by name and reason; the project stays on its own file.
TEST_F(ProjectFilesJourney, SaveAsOntoAPipeIsRefused)
{
    std::string const pipe = m_folder + "/pipe.qvx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
    ASSERT_EQ(run("edit,saveas:pipe.qvx,show", {"QUORVAL_FILES_ON=Plan.qvx"}, 30), 0)
        << "the program did not end: " << all("messages");
    EXPECT_EQ(
        messages("Could not save"),
        std::vector<std::string>{"The file \"" + pipe + "\" cannot be saved: it is a pipe, not a file."})
        << all("messages");
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    EXPECT_FALSE(fs::exists(pipe + ".lock"));
    EXPECT_NE(shown().at(0).find(" | file " + m_folder + "/Plan.qvx | lock yes"), std::string::npos)
        << all("shown");
}

// A file of a format the program imports, named as a project, is said to be one, with the way to read it;
// a text of no such format is said to be no project. Nothing is left open, and the next start after a
// polite end of the program has no copy of anything to offer.
TEST_F(ProjectFilesJourney, AFileOfAnotherProgramSaysWhatItIs)
{
    std::ofstream(m_folder + "/msxml.qvx") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project "
                                              "xmlns=\"http://schemas.microsoft.com/project\">"
                                              "<Name>Other</Name><Tasks/></Project>\n";
    std::ofstream(m_folder + "/mpx.qvx") << "MPX,Microsoft Project for Windows,4.0,ANSI\r\n30,Other\r\n";
    std::ofstream(m_folder + "/xer.qvx") << "ERMHDR\t19.12\t2024-03-05\tProject\tadmin\n%T\tPROJECT\n";
    std::ofstream(m_folder + "/csv.qvx") << "Activity ID,Activity Name,Original Duration\nA100,Dig,5\n";
    std::ofstream(m_folder + "/text.qvx") << "Shopping: bread, milk\n";
    // The user ends the program politely (the session ends, kill -TERM).
    pid_t const program = runAndWait("open:mpx.qvx,open:xer.qvx,open:csv.qvx,open:text.qvx,show",
                                     {"QUORVAL_FILES_ON=msxml.qvx", "QUORVAL_FILES_AUTOSAVE_IN_ERRORS=yes"});
    ASSERT_GT(program, 0);
    ::kill(program, SIGTERM);
    waitForChild(program);
    std::string const ended = all("messages");
    auto const told = [this](char const* file, std::string const& what) {
        return "The file \"" + m_folder + "/" + file + "\" " + what;
    };
    EXPECT_EQ(
        messages("Open Error"),
        (std::vector<std::string>{
            told("msxml.qvx", "is a Microsoft Project XML file, not a Quorval project: Tools > Import > "
                              "Microsoft Project XML reads it."),
            told("mpx.qvx", "is an MPX file, not a Quorval project: Tools > Import > MPX reads it."),
            told("xer.qvx", "is a Primavera P6 XER file, not a Quorval project: Tools > Import > "
                            "Primavera P6 XER reads it."),
            told("csv.qvx", "is a CSV table, not a Quorval project: Tools > Import > CSV reads it."),
            told("text.qvx", "is not a Quorval project: it holds no project of any kind the program "
                             "reads."),
        }))
        << all("messages");
    EXPECT_EQ(shown().at(0).find("project "), std::string::npos) << all("shown");
    for (char const* file : {"msxml", "mpx", "xer", "csv", "text"})
        EXPECT_FALSE(fs::exists(m_folder + "/" + file + ".qvx.lock")) << file;

    EXPECT_EQ(ended.find("Save Changes?"), std::string::npos) << ended;
    forget();
    ASSERT_EQ(run("show"), 0);
    EXPECT_EQ(all("messages"), "");
}

struct RefusedAtAnEndCase {
    char const* what;
    char const* file;  // made in the test's folder by refusedFile
    bool fileOpen;     // chosen in File > Open, else given on the command line
    bool otherProject; // Plan.qvx is open with unsaved work beside it
    int signal;        // how the system ends the program while the user reads the open's error
};

void PrintTo(RefusedAtAnEndCase const& c, std::ostream* out)
{
    *out << c.what;
}

// A file that does not open as a project: text, another program's, empty, or a project cut short.
void refusedFile(std::string const& path)
{
    std::string const name = fs::path(path).filename().string();
    if (name == "text.qvx") {
        std::ofstream(path) << "Shopping: bread, milk\n";
    } else if (name == "msxml.qvx") {
        std::ofstream(path)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project "
               "xmlns=\"http://schemas.microsoft.com/project\"><Name>Other</Name></Project>\n";
    } else if (name == "empty.qvx") {
        std::ofstream{path};
    } else {
        ProjectManager project;
        project.m_title = "Cut";
        project.createBlankStorepoint("Storepoint 1", true)
            ->activityManager()
            ->createActivity(Activity("C100"));
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), true));
        fs::resize_file(path, fs::file_size(path) / 2);
    }
}

class RefusedAtAnEndJourney : public ProjectFilesJourney,
                              public ::testing::WithParamInterface<RefusedAtAnEndCase> {};

// The system ends the program (a logout, a shutdown, a closed terminal) while the user reads why a file did
// not open: the program keeps no copy of it and names it in no record, so that the next start offers
// nothing of it; the unsaved work of a project open beside it is kept and offered as ever.
TEST_P(RefusedAtAnEndJourney, AFileThatDidNotOpenLeavesNoProjectBehind)
{
    RefusedAtAnEndCase const& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(refusedFile(m_folder + "/" + c.file));
    std::vector<std::string> settings{"QUORVAL_FILES_END_IN_ERRORS=yes"};
    if (c.otherProject)
        settings.push_back("QUORVAL_FILES_ON=Plan.qvx");
    else if (!c.fileOpen)
        settings.push_back(std::string("QUORVAL_FILES_ON=") + c.file);
    std::string steps = c.otherProject ? "edit" : "show";
    if (c.fileOpen)
        steps += std::string(",open:") + c.file;
    pid_t const program = runAndWait(steps, settings);
    ASSERT_GT(program, 0);
    ASSERT_EQ(messages("Open Error").size(), 1u) << all("messages");
    // While the user reads the error, the running program's record names no project of the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string const crashes = dataFolder(m_folder) + "/crashes";
    boost::system::error_code none;
    for (fs::directory_iterator entry(crashes, none), end; entry != end; ++entry)
        EXPECT_EQ(readFile(entry->path().string()).find("unnamed1"), std::string::npos) << entry->path();
    ::kill(program, c.signal);
    int const status = waitForChild(program, 60);
    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;

    std::vector<std::string> copies;
    std::string const autosaves = dataFolder(m_folder) + "/autosaves";
    if (fs::is_directory(autosaves)) {
        for (fs::directory_iterator entry(autosaves), end; entry != end; ++entry)
            copies.push_back(entry->path().filename().string());
    }
    EXPECT_EQ(copies.size(), c.otherProject ? 1u : 0u) << ::testing::PrintToString(copies);
    for (std::string const& copy : copies)
        EXPECT_EQ(copy.rfind("Plan-", 0), 0u) << copy;
    EXPECT_FALSE(fs::exists(m_folder + "/" + c.file + ".lock"));

    forget();
    ASSERT_EQ(run("show"), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), c.otherProject ? 1u : 0u) << all("messages");
    if (c.otherProject) {
        EXPECT_NE(offered.front().find(m_folder + "/Plan.qvx"), std::string::npos) << offered.front();
        EXPECT_EQ(offered.front().find(c.file), std::string::npos) << offered.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedAtAnEndJourney,
    ::testing::Values(RefusedAtAnEndCase{"TextFromTheCommandLineTerm", "text.qvx", false, false, SIGTERM},
                      RefusedAtAnEndCase{"ProjectCutShortFromFileOpenHup", "cut.qvx", true, false, SIGHUP},
                      RefusedAtAnEndCase{"MsProjectXmlBesideUnsavedWorkTerm", "msxml.qvx", true, true,
                                         SIGTERM},
                      RefusedAtAnEndCase{"EmptyBesideUnsavedWorkHup", "empty.qvx", true, true, SIGHUP}),
    [](::testing::TestParamInfo<RefusedAtAnEndCase> const& info) { return std::string(info.param.what); });

// ---- The file changed under the program's feet

struct ChangedCase {
    char const* what;
    char const* change; // the step of another program, after the project was opened and edited
    char const* answer; // to the question whether to save over a changed file
    unsigned asked;     // how often that question comes in two saves
    bool saved;         // whether the work is in the file then
};

class ChangedFileJourney : public ProjectFilesJourney, public ::testing::WithParamInterface<ChangedCase> {};

// A project file replaced by another program's rename, or deleted, while the project is open: Save asks
// about the replaced file and on Yes writes the project at the path, makes a deleted file anew, leaves no
// backup behind, and a second save goes through without a question; No leaves the other program's file.
TEST_P(ChangedFileJourney, AFileReplacedOrDeletedWhileOpenIsSaved)
{
    ChangedCase const& c = GetParam();
    std::string const plan = m_folder + "/Plan.qvx";
    ASSERT_EQ(run(std::string("edit,") + c.change + ",save,show,edit:Second,save,show",
                  {"QUORVAL_FILES_ON=Plan.qvx", std::string("QUORVAL_FILES_CHANGED=") + c.answer}),
              0)
        << all("messages");
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    EXPECT_EQ(messages("File Changed").size(), c.asked) << all("messages");
    EXPECT_EQ(firstDescription(plan), c.saved ? "Second" : "");
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.backup.qvx"));
    std::vector<std::string> const views = shown();
    ASSERT_EQ(views.size(), 2u);
    std::string const name = c.saved ? "Plan.qvx" : "Plan.qvx*";
    EXPECT_EQ(views[1].substr(0, views[1].find('\n') + 1), "project " + name + " | " + name +
                                                               " - Quorval | read-only no | file " + plan +
                                                               " | lock yes\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChangedFileJourney,
    ::testing::Values(ChangedCase{"ReplacedSavedOverWithYes", "replace:Plan.qvx", "yes", 1, true},
                      ChangedCase{"ReplacedKeptWithNo", "replace:Plan.qvx", "no", 2, false},
                      ChangedCase{"DeletedMadeAnew", "delete:Plan.qvx", "no", 0, true}),
    [](::testing::TestParamInfo<ChangedCase> const& info) { return std::string(info.param.what); });

struct WritableCase {
    char const* what;
    char const* change; // a step of another program after the open; none when empty
    bool powerless;     // the program runs without root's power over files
    char const* reason; // what Save says
};

class NotWritableJourney : public ProjectFilesJourney, public ::testing::WithParamInterface<WritableCase> {};

// A project whose mode or owner does not let the user write it, from the open or since, is read-only: Save
// says so and writes nothing, and Save As writes a file of the user's. Root's files of mode 0444 too.
TEST_P(NotWritableJourney, AFileTheUserMayNotWriteIsSavedAsReadOnly)
{
    WritableCase const& c = GetParam();
    std::string const plan = m_folder + "/Plan.qvx";
    std::vector<std::string> settings{"QUORVAL_FILES_ON=Plan.qvx"};
    if (*c.change == '\0') {
        ASSERT_EQ(::chmod(plan.c_str(), 0444), 0);
    }
    if (c.powerless) {
        // A file of another owner's that the program must not be able to write.
        std::ofstream(m_folder + "/Probe") << "probe";
        ASSERT_EQ(::chown((m_folder + "/Probe").c_str(), 65534, 65534), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod((m_folder + "/Probe").c_str(), 0444), 0);
        settings.push_back("QUORVAL_FILES_POWERLESS=Probe");
    }
    std::string const before = all("Plan.qvx");
    std::string steps = std::string(*c.change != '\0' ? std::string(c.change) + "," : "") +
                        "edit,save,show,saveas:Copy.qvx,show";
    int const status = run(steps, settings);
    if (status == 9)
        GTEST_SKIP() << "this program cannot give up root's power over files here";
    ASSERT_EQ(status, 0) << all("messages");
    EXPECT_EQ(all("Plan.qvx"), before);
    std::vector<std::string> const refused = messages("Read-Only project");
    ASSERT_EQ(refused.size(), 1u) << all("messages");
    EXPECT_NE(refused.front().find(c.reason), std::string::npos) << refused.front();
    EXPECT_NE(refused.front().find("Use Save As"), std::string::npos) << refused.front();
    std::vector<std::string> const views = shown();
    ASSERT_EQ(views.size(), 2u) << all("messages");
    EXPECT_EQ(views[0].substr(0, views[0].find('\n') + 1),
              "project Plan.qvx* Read-Only | Plan.qvx* Read-Only - Quorval | read-only yes | file " + plan +
                  " | lock no\n");
    EXPECT_EQ(firstDescription(m_folder + "/Copy.qvx"), kEdited);
}

INSTANTIATE_TEST_SUITE_P(Files, NotWritableJourney,
                         ::testing::Values(WritableCase{"AFileOfMode0444", "", false, "was opened read-only"},
                                           WritableCase{"MadeReadOnlyWhileOpen", "chmod:Plan.qvx:444", false,
                                                        "can no longer be written"},
                                           WritableCase{"GivenToAnotherOwnerWhileOpen", "chown:Plan.qvx",
                                                        true, "can no longer be written"}),
                         [](::testing::TestParamInfo<WritableCase> const& info) {
                             return std::string(info.param.what);
                         });

// ---- Two programs on one project

struct SecondNameCase {
    char const* what;
    char const* second; // the name the second program opens the project by
    bool link;          // a symbolic link to Plan.qvx, else a second hard link
    char const* lock;   // whether the first program's lock shows by the second name: a link's does
};

class SecondNameJourney : public ProjectFilesJourney, public ::testing::WithParamInterface<SecondNameCase> {};

// One program has the project open for editing; a second opens the same file by another name, a symbolic
// link or a hard link in another folder: it opens it read-only (the link finds the file's lock, the hard
// link the file held open for editing), and writes no lock of its own.
TEST_P(SecondNameJourney, TheLockBelongsToTheFile)
{
    SecondNameCase const& c = GetParam();
    fs::create_directories(m_folder + "/Other");
    std::string const second = m_folder + "/" + c.second;
    if (c.link)
        fs::create_symlink(m_folder + "/Plan.qvx", second);
    else
        fs::create_hard_link(m_folder + "/Plan.qvx", second);
    pid_t const first = runAndWait("show", {"QUORVAL_FILES_ON=Plan.qvx"});
    ASSERT_GT(first, 0);
    forget();
    int const status = run("show", {std::string("QUORVAL_FILES_ON=") + c.second});
    ::kill(first, SIGKILL);
    waitForChild(first);
    ASSERT_EQ(status, 0) << all("messages");
    std::string const view = shown().at(0);
    EXPECT_EQ(view.substr(0, view.find('\n') + 1),
              "project " + fs::path(second).filename().string() + " Read-Only | " +
                  fs::path(second).filename().string() + " Read-Only - Quorval | read-only yes | file " +
                  second + " | lock " + c.lock + "\n")
        << all("messages") << all("dialogs");
    EXPECT_FALSE(fs::exists(second + ".lock"));
}

INSTANTIATE_TEST_SUITE_P(Files, SecondNameJourney,
                         ::testing::Values(SecondNameCase{"ASymbolicLink", "Other/Link.qvx", true, "yes"},
                                           SecondNameCase{"AHardLink", "Other/Hard.qvx", false, "no"}),
                         [](::testing::TestParamInfo<SecondNameCase> const& info) {
                             return std::string(info.param.what);
                         });

// A project in a folder where no lock can be made: the program says that it is not locked, and a second
// program that opens it meanwhile opens it read-only.
TEST_F(ProjectFilesJourney, AProjectWhoseLockCannotBeMadeSaysSo)
{
    std::string const locked = m_folder + "/Fixed";
    fs::create_directories(locked);
    writePlan(locked + "/Plan.qvx");
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    std::vector<std::string> const settings{"QUORVAL_FILES_ON=Fixed/Plan.qvx",
                                            "QUORVAL_FILES_POWERLESS=Fixed"};
    pid_t const first = runAndWait("show", settings);
    ASSERT_GT(first, 0);
    std::vector<std::string> const told = messages("File Not Locked");
    std::string const firstView = shown().empty() ? std::string() : shown().at(0);
    forget();
    int const status = run("show", settings);
    ::kill(first, SIGKILL);
    waitForChild(first);
    ::chmod(locked.c_str(), 0755);
    if (status == 9)
        GTEST_SKIP() << "this program cannot give up root's power over files here";
    ASSERT_EQ(status, 0) << all("messages");
    ASSERT_EQ(told.size(), 1u) << firstView;
    EXPECT_NE(told.front().find("\"" + locked + "/Plan.qvx\""), std::string::npos) << told.front();
    EXPECT_NE(firstView.find("read-only no"), std::string::npos) << firstView;
    std::string const view = shown().at(0);
    EXPECT_NE(view.find("read-only yes"), std::string::npos) << view << all("messages");
}

// ---- A link at the project's name

struct LinkCase {
    char const* what;
    char const* steps;  // after the project was opened and edited
    char const* target; // where the link leads, within the test's folder
    bool refused;       // the save is refused, naming the link; else the project's file is put at the name
};

void PrintTo(LinkCase const& c, std::ostream* out)
{
    *out << c.what;
}

class LinkAtTheNameJourney : public ProjectFilesJourney, public ::testing::WithParamInterface<LinkCase> {};

// The project's file is replaced by a symbolic link to another user's file (another folder's here: the tests
// run as root), or deleted and a link comes in its place, before or in the very moment of the save: the save
// never writes through the link. The other file keeps its bytes, and no file is made where a dangling link
// leads; the save either says that the name is now a link and where it leads, or puts the project's own file
// at the name.
TEST_P(LinkAtTheNameJourney, ASaveNeverWritesThroughALinkAtTheProjectsName)
{
    LinkCase const& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(theirProject());
    std::string const before = all("Other/Theirs.qvx");
    ASSERT_EQ(run(std::string("edit,") + c.steps + ",save,show",
                  {"QUORVAL_FILES_ON=Plan.qvx", "QUORVAL_FILES_CHANGED=yes"}),
              0)
        << all("messages");
    EXPECT_TRUE(all("Other/Theirs.qvx") == before) << "the other file was written";
    EXPECT_FALSE(fs::exists(m_folder + "/Other/New.qvx"));
    EXPECT_FALSE(fs::exists(m_folder + "/Other/Theirs.qvx.lock"));
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    std::string const plan = m_folder + "/Plan.qvx";
    std::string const view = shown().at(0);
    if (c.refused) {
        std::vector<std::string> const refusals = messages("Could not save");
        ASSERT_EQ(refusals.size(), 1u) << all("messages");
        EXPECT_NE(refusals.front().find("\"" + plan + "\""), std::string::npos) << refusals.front();
        EXPECT_NE(refusals.front().find("link to \"" + m_folder + "/" + c.target + "\""), std::string::npos)
            << refusals.front();
        // The work stays unsaved in the project.
        EXPECT_TRUE(fs::is_symlink(plan));
        EXPECT_EQ(
            view.rfind("project Plan.qvx* | Plan.qvx* - Quorval | read-only no | file " + plan + " | ", 0),
            0u)
            << view;
    } else {
        EXPECT_FALSE(fs::is_symlink(plan));
        EXPECT_EQ(firstDescription(plan), kEdited);
        EXPECT_EQ(view.substr(0, view.find('\n') + 1),
                  "project Plan.qvx | Plan.qvx - Quorval | read-only no | file " + plan + " | lock yes\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkAtTheNameJourney,
    ::testing::Values(LinkCase{"ReplacedByALinkToAnotherUsersFile", "link:Plan.qvx:Other/Theirs.qvx",
                               "Other/Theirs.qvx", true},
                      LinkCase{"DeletedAndADanglingLinkPutThere",
                               "delete:Plan.qvx,link:Plan.qvx:Other/New.qvx", "Other/New.qvx", true},
                      LinkCase{"DeletedAndALinkPutThereAsItSaves",
                               "delete:Plan.qvx,at-save-link:Plan.qvx:Other/Theirs.qvx", "Other/Theirs.qvx",
                               false}),
    [](::testing::TestParamInfo<LinkCase> const& info) { return std::string(info.param.what); });

// ---- The name changed between the open and the lock

struct SwappedCase {
    char const* what;
    char const* target; // of the link put at the project's name; within the test's folder unless absolute
};

void PrintTo(SwappedCase const& c, std::ostream* out)
{
    *out << c.what;
}

class SwappedAtTheOpenJourney : public ProjectFilesJourney,
                                public ::testing::WithParamInterface<SwappedCase> {};

// The project's name is made a link to another project, or to a device, in the moment between its open and
// its lock: no lock lies beside what the link leads to, and the project, whose file is no longer at its
// name, is open read-only with a word why.
TEST_P(SwappedAtTheOpenJourney, TheLockLiesBesideTheFileOpenedOrNowhere)
{
    SwappedCase const& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(theirProject());
    std::string const target = c.target[0] == '/' ? std::string(c.target) : m_folder + "/" + c.target;
    std::string const targetLock = target + ".lock";
    bool const lockedBefore = fs::exists(targetLock);
    pid_t const program =
        runAndWait(std::string("at-open-link:Plan.qvx:") + c.target + ",open:Plan.qvx,show,describe");
    ASSERT_GT(program, 0);
    bool const lockedThere = fs::exists(targetLock);
    std::vector<std::string> locks;
    for (char const* place : {"", "/Other"}) {
        for (fs::directory_iterator entry(m_folder + place), end; entry != end; ++entry) {
            if (entry->path().extension() == ".lock")
                locks.push_back(entry->path().string());
        }
    }
    ::kill(program, SIGKILL);
    waitForChild(program);
    // A lock the program left beside a device is none of the test's.
    if (lockedThere && !lockedBefore)
        fs::remove(targetLock);
    EXPECT_EQ(all("moments"), "linked\n");
    EXPECT_FALSE(lockedThere && !lockedBefore) << targetLock;
    EXPECT_EQ(locks, std::vector<std::string>{}) << all("messages");
    std::string const view = shown().at(0);
    EXPECT_EQ(view.rfind("project Plan.qvx Read-Only | Plan.qvx Read-Only - Quorval | read-only yes | file " +
                             m_folder + "/Plan.qvx | ",
                         0),
              0u)
        << view << all("messages");
    // What was read is the project that was opened.
    EXPECT_EQ(all("described"), " | 2 | saved\n");
    EXPECT_EQ(messages("File Changed").size(), 1u) << all("messages");
}

INSTANTIATE_TEST_SUITE_P(Files, SwappedAtTheOpenJourney,
                         ::testing::Values(SwappedCase{"ALinkToAnotherProject", "Other/Theirs.qvx"},
                                           SwappedCase{"ALinkToADevice", "/dev/zero"}),
                         [](::testing::TestParamInfo<SwappedCase> const& info) {
                             return std::string(info.param.what);
                         });

// ---- A second program on a project

struct SecondProgramCase {
    char const* what;
    std::string file; // the project, within the test's folder
    bool lockable;    // a lock file can be made beside it
};

void PrintTo(SecondProgramCase const& c, std::ostream* out)
{
    *out << c.what;
}

// A name of `bytes` bytes ending in ".qvx", of the character given (of one or more bytes) over and over.
std::string longName(std::string const& character, std::size_t bytes)
{
    std::string name;
    while (name.size() + character.size() + 4 <= bytes)
        name += character;
    return name + std::string(bytes - 4 - name.size(), 'x') + ".qvx";
}

class SecondProgramJourney : public ProjectFilesJourney,
                             public ::testing::WithParamInterface<SecondProgramCase> {};

// One program opens the project for editing, a second program of the same user opens it by the same name: a
// name too long for "<name>.lock" still gets its lock file, so the first is not told that its project is
// not locked, and the second is shown who has it open and opens it read-only. Where no lock file can be
// made at all, the second is told what it knows: that another program has the file open for editing, not
// that it does so by another name.
TEST_P(SecondProgramJourney, TheSecondProgramIsToldWhatItKnows)
{
    SecondProgramCase const& c = GetParam();
    std::string const path = m_folder + "/" + c.file;
    std::string const place = fs::path(path).parent_path().string();
    fs::create_directories(place);
    writePlan(path);
    std::vector<std::string> settings{"QUORVAL_FILES_ON=" + c.file};
    if (!c.lockable) {
        ASSERT_EQ(::chmod(place.c_str(), 0555), 0);
        settings.push_back("QUORVAL_FILES_POWERLESS=" + fs::path(c.file).parent_path().string());
    }
    pid_t const first = runAndWait("show", settings);
    ASSERT_GT(first, 0);
    std::string const firstMessages = all("messages");
    std::vector<std::string> const notLocked = messages("File Not Locked");
    std::vector<std::string> locks;
    for (fs::directory_iterator entry(place), end; entry != end; ++entry) {
        std::string const name = entry->path().filename().string();
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0)
            locks.push_back(name);
    }
    forget();
    int const status = run("show", settings);
    ::kill(first, SIGKILL);
    waitForChild(first);
    ::chmod(place.c_str(), 0755);
    if (status == 9)
        GTEST_SKIP() << "this program cannot give up root's power over files here";
    ASSERT_EQ(status, 0) << all("messages");

    EXPECT_EQ(notLocked.size(), c.lockable ? 0u : 1u) << firstMessages;
    EXPECT_EQ(locks.size(), c.lockable ? 1u : 0u) << ::testing::PrintToString(locks);
    std::string const view = shown().at(0);
    EXPECT_NE(view.find("read-only yes"), std::string::npos) << view << all("messages");
    EXPECT_EQ(all("dialogs").find("lock\n") != std::string::npos, c.lockable) << all("dialogs");
    EXPECT_EQ(all("messages").find("another name"), std::string::npos) << all("messages");
    if (!c.lockable) {
        std::vector<std::string> const told = messages("File Opened Elsewhere");
        ASSERT_EQ(told.size(), 1u) << all("messages");
        EXPECT_NE(told.front().find("\"" + path + "\" is open for editing in another program"),
                  std::string::npos)
            << told.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SecondProgramJourney,
    ::testing::Values(SecondProgramCase{"AName251BytesLong", longName("a", 251), true},
                      SecondProgramCase{"AName255BytesLong", longName("b", 255), true},
                      SecondProgramCase{"AJapaneseName253BytesLong", longName("\xE8\xA8\x88", 253), true},
                      SecondProgramCase{"AFolderWhereNoLockCanBeMade", "Fixed/Plan.qvx", false}),
    [](::testing::TestParamInfo<SecondProgramCase> const& info) { return std::string(info.param.what); });

// ---- A kill in a save

class KilledInASaveJourney : public ProjectFilesJourney {
protected:
    static constexpr int kActivities = 3000;

    void SetUp() override
    {
        ProjectFilesJourney::SetUp();
        // A project whose file takes many pieces to write: notes of some length on every activity.
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        for (int n = 0; n < kActivities; ++n) {
            Activity activity(wxString::Format("A%05d", n), schedule::Days);
            activity.setDescription(n == 0 ? wxString("Start") : wxString::Format("Activity %d", n));
            activity.setNotes(wxString('n', 400));
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(m_folder + "/Plan.qvx"), false));
    }

    // What a program that opened Plan.qvx found there: the first activity's description, whether the file
    // opened as it is (no backup offered), and the offers of a backup.
    struct Opened {
        std::string description;
        bool whole = false;
        std::vector<std::string> offers;
    };
    Opened opened() const
    {
        Opened found;
        std::string const described = all("described");
        std::string const first = described.substr(0, described.find('\n'));
        found.description = first.substr(0, first.find(" | "));
        found.offers = messages("Open Error");
        found.whole = found.offers.empty() &&
                      first == found.description + " | " + std::to_string(kActivities) + " | saved";
        return found;
    }

    // A program opens Plan.qvx (a killed program's lock removed, the backup taken when one is offered), says
    // what it found, edits the first activity to `edit` and saves. With `part`, the save stops at that part
    // of its write; else it is killed `delay` after it began. What the open found; `killed` tells whether the
    // save was under way when the kill came.
    Opened trial(std::string const& edit, std::string const& part, std::chrono::microseconds delay,
                 bool& killed)
    {
        forget();
        for (char const* mark : {"saving", "saved"})
            fs::remove(m_folder + "/" + mark);
        std::string const steps = "describe,edit:" + edit + "," +
                                  (part.empty() ? std::string("mark:saving,save,mark:saved,wait")
                                                : "killat:" + part + ",save,wait");
        pid_t const program = spawn("files", {"QUORVAL_FILES_ON=Plan.qvx", "QUORVAL_FILES_LOCKED=remove",
                                              "QUORVAL_FILES_BACKUP=yes", "QUORVAL_FILES_STEPS=" + steps});
        killed = false;
        bool ended = false;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (program > 0 && std::chrono::steady_clock::now() < deadline) {
            if (!part.empty() && fs::exists(m_folder + "/paused")) {
                killed = true;
                break;
            }
            if (part.empty() && fs::exists(m_folder + "/saving")) {
                std::this_thread::sleep_for(delay);
                killed = !fs::exists(m_folder + "/saved");
                break;
            }
            int status = 0;
            ended = ::waitpid(program, &status, WNOHANG) == program;
            if (ended || fs::exists(m_folder + "/ready"))
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (program > 0 && !ended) {
            ::kill(program, SIGKILL);
            waitForChild(program);
        }
        return opened();
    }

    // The moment a mark names, in microseconds.
    long long mark(char const* name) const { return std::stoll("0" + all(name)); }
};

// A program is killed at many points of a save of its project (SIGKILL, as the system ends a program that
// hangs): part-way through the write of its bytes at every twentieth of them, and at moments spread over the
// whole save. Each time the next open finds the project whole at its name, the old or the new, and asks
// nothing but to remove the lock the killed program left.
TEST_F(KilledInASaveJourney, AfterEveryKillTheProjectIsWholeAtItsName)
{
    // How long a whole save takes here.
    ASSERT_EQ(run("edit:Measured,mark:saving,save,mark:saved", {"QUORVAL_FILES_ON=Plan.qvx"}), 0)
        << all("messages");
    std::chrono::microseconds const whole(mark("saved") - mark("saving"));
    ASSERT_GT(whole.count(), 0);
    struct Kill {
        std::string part;
        std::chrono::microseconds delay;
    };
    std::vector<Kill> kills;
    for (int n = 0; n <= 20; ++n)
        kills.push_back({std::to_string(n) + "/20", std::chrono::microseconds(0)});
    for (int tenth : {1, 3, 5, 7, 9, 11})
        kills.push_back({"", whole * tenth / 10});

    std::vector<std::string> damaged;
    int killedInTheSave = 0;
    // The old project and the one the save was writing when it was killed.
    std::string old = "Measured";
    std::string saving = old;
    std::string what = "the first save";
    for (std::size_t n = 0; n <= kills.size(); ++n) {
        std::string const edit = "Trial " + std::to_string(n);
        bool killed = false;
        Opened const found =
            n < kills.size() ? trial(edit, kills[n].part, kills[n].delay, killed)
                             : (forget(),
                                run("describe", {"QUORVAL_FILES_ON=Plan.qvx", "QUORVAL_FILES_LOCKED=remove",
                                                 "QUORVAL_FILES_BACKUP=yes"}),
                                opened());
        if (!found.whole || (found.description != old && found.description != saving))
            damaged.push_back("killed at " + what + ": " + found.description +
                              (found.offers.empty() ? std::string() : " | " + found.offers.front()));
        if (n == kills.size())
            break;
        killedInTheSave += killed ? 1 : 0;
        old = found.description;
        saving = edit;
        what = kills[n].part.empty() ? std::to_string(kills[n].delay.count()) + " us" : kills[n].part;
    }
    EXPECT_EQ(damaged, std::vector<std::string>{}) << damaged.size() << " of " << kills.size() << " kills";
    EXPECT_GE(killedInTheSave, 21) << "the kills did not come during the saves";
}

// A project whose file has a second name (a hard link in another folder) is saved over in place, so that
// both names keep one file: a kill part-way through that write leaves the file damaged, and its open offers
// the whole backup beside it by name, which holds the old project. A save that ends leaves both names on the
// new project.
TEST_F(KilledInASaveJourney, AHardLinkedProjectKilledInItsWriteOffersItsWholeBackup)
{
    fs::create_directories(m_folder + "/Other");
    fs::create_hard_link(m_folder + "/Plan.qvx", m_folder + "/Other/Hard.qvx");
    std::string old = "Start";
    for (char const* part : {"1/4", "1/2", "1/1"}) {
        SCOPED_TRACE(part);
        bool killed = false;
        Opened const found = trial(std::string("Half ") + part, part, std::chrono::microseconds(0), killed);
        EXPECT_TRUE(killed);
        EXPECT_TRUE(found.whole) << found.description << ::testing::PrintToString(found.offers);
        EXPECT_EQ(found.description, old);
        forget();
        ASSERT_EQ(run("describe", {"QUORVAL_FILES_ON=Plan.qvx", "QUORVAL_FILES_LOCKED=remove",
                                   "QUORVAL_FILES_BACKUP=yes"}),
                  0);
        Opened const after = opened();
        if (!after.whole) {
            // The offer names the backup, which holds the old project; taken, it is the project to save.
            ASSERT_EQ(after.offers.size(), 1u) << all("messages");
            EXPECT_NE(after.offers.front().find("\"Plan.backup.qvx\""), std::string::npos)
                << after.offers.front();
            EXPECT_EQ(all("described"), old + " | " + std::to_string(kActivities) + " | modified\n");
            ASSERT_TRUE(fs::exists(m_folder + "/Plan.backup.qvx"));
            fs::copy_file(m_folder + "/Plan.backup.qvx", m_folder + "/Plan.qvx",
                          fs::copy_option::overwrite_if_exists);
            fs::remove(m_folder + "/Plan.backup.qvx");
        } else {
            EXPECT_TRUE(after.description == old || after.description == std::string("Half ") + part)
                << after.description;
            old = after.description;
        }
    }
    forget();
    ASSERT_EQ(run("edit:Saved,save", {"QUORVAL_FILES_ON=Plan.qvx", "QUORVAL_FILES_LOCKED=remove"}), 0);
    EXPECT_TRUE(fs::equivalent(m_folder + "/Plan.qvx", m_folder + "/Other/Hard.qvx"));
    EXPECT_EQ(firstDescription(m_folder + "/Other/Hard.qvx"), "Saved");
}

// After a save, a second program that finds no lock file (somebody deleted it) still meets the system's
// lock of the first on the file now at the name, and opens the project read-only.
TEST_F(KilledInASaveJourney, AfterASaveTheFileAtTheNameIsStillHeldForEditing)
{
    pid_t const first = runAndWait("edit:Saved,save,show", {"QUORVAL_FILES_ON=Plan.qvx"});
    ASSERT_GT(first, 0);
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    fs::remove(m_folder + "/Plan.qvx.lock");
    forget();
    int const status = run("show", {"QUORVAL_FILES_ON=Plan.qvx"});
    ::kill(first, SIGKILL);
    waitForChild(first);
    ASSERT_EQ(status, 0) << all("messages");
    EXPECT_NE(shown().at(0).find("read-only yes"), std::string::npos) << all("shown") << all("messages");
    EXPECT_EQ(firstDescription(m_folder + "/Plan.qvx"), "Saved");
}

} // namespace

int main(int argc, char** argv)
{
    if (setting("QUORVAL_FILES_ROLE") == "files")
        return filesChild(argv[0]);
    return runParentTests(argc, argv);
}
