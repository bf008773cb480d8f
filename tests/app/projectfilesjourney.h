#pragma once

// The child program of the project-file journeys and their parent's fixture: the real application started
// on a file as a double-click starts it, taking the steps its parent gives it one after another and writing
// down what the user sees and is asked; the parent's home folder, its children and what they left, and a
// project whose save takes many pieces to write, to be killed in it.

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

namespace projectfilesjourney {

namespace fs = boost::filesystem;

inline char const* const kEdited = "Edited in the read-only project";

// ---- The children: the real application object started as the program starts it.

// Gives up the powers by which root reads and writes any file: the child meets a file's owner and mode as
// any other user does.
inline bool withoutPowerOverFiles()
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
inline MessageAnswers usersAnswers()
{
    return {{{"Save As", setting("QUORVAL_FILES_REPLACE") == "yes" ? wxYES : wxNO},
             {"File Changed", setting("QUORVAL_FILES_CHANGED") == "yes" ? wxYES : wxNO},
             {"Open Error", setting("QUORVAL_FILES_BACKUP") == "yes" ? wxYES : wxNO}},
            wxNO};
}

// Puts a symbolic link to `target` (within the test's folder unless absolute) at the name of the test's
// folder, in place of what was there: "<name>:<target>".
inline bool linkInPlace(std::string const& nameAndTarget)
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
inline bool changeFromOutside(std::string const& step)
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
inline void show()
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
inline void describe()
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
inline void atMoment(projectaccess::Moment moment, std::string const& nameAndTarget)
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
inline void pauseTheWriteAt(std::string const& part)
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
inline int filesChild(char* program)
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

// A name of `bytes` bytes ending in ".qvx", of the character given (of one or more bytes) over and over.
inline std::string longName(std::string const& character, std::size_t bytes)
{
    std::string name;
    while (name.size() + character.size() + 4 <= bytes)
        name += character;
    return name + std::string(bytes - 4 - name.size(), 'x') + ".qvx";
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

    // A program opens Plan.qvx (or `file` of the test's folder, with the settings `more`; a killed program's
    // lock removed, the backup taken when one is offered), says what it found, edits the first activity to
    // `edit` and saves. With `part`, the save stops at that part of its write; else it is killed `delay`
    // after it began. What the open found; `killed` tells whether the save was under way when the kill came.
    Opened trial(std::string const& edit, std::string const& part, std::chrono::microseconds delay,
                 bool& killed, std::string const& file = "Plan.qvx", std::vector<std::string> more = {})
    {
        forget();
        for (char const* mark : {"saving", "saved"})
            fs::remove(m_folder + "/" + mark);
        std::string const steps = "describe,edit:" + edit + "," +
                                  (part.empty() ? std::string("mark:saving,save,mark:saved,wait")
                                                : "killat:" + part + ",save,wait");
        more.insert(more.end(), {"QUORVAL_FILES_ON=" + file, "QUORVAL_FILES_LOCKED=remove",
                                 "QUORVAL_FILES_BACKUP=yes", "QUORVAL_FILES_STEPS=" + steps});
        pid_t const program = spawn("files", std::move(more));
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

} // namespace projectfilesjourney
