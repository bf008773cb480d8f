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
// - a project file opens by its content whatever its name, and File > Open can show it.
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
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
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
#include "document/projectmanager.h"
#include "document/projectserializer.h"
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
// QUORVAL_FILES_REPLACE says (No unless "yes"), every other question No.
MessageAnswers usersAnswers()
{
    return {{{"Save As", setting("QUORVAL_FILES_REPLACE") == "yes" ? wxYES : wxNO}}, wxNO};
}

// Writes down every dialog the program shows and answers it: the locked file's with Open Read-Only, the file
// choosers with the paths given to them in turn (a chooser with none left is cancelled; for a file that is no
// ".qvx" the user first picks the chooser's last filter), a toolkit message with OK.
class Dialogs : public wxModalDialogHook {
public:
    std::deque<std::string> paths;

    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<FileLockedDialog*>(dialog) != nullptr) {
            note("dialogs", "lock\n");
            return wxID_OK;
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

// Starts the program (on the file QUORVAL_FILES_ON names, as a double-click on it does) and takes the steps
// of QUORVAL_FILES_STEPS one after another, each file named within the test's folder: "open:<file>" is File >
// Open of the file, "edit" edits the project opened last, "save" is File > Save, "saveas:<file>" is File >
// Save As of that name as typed, "show" writes down what the user sees. Then the program exits, saving
// nothing. With QUORVAL_FILES_POWERLESS set the program runs without root's power over files; 9 when that
// cannot be.
int filesChild(char* program)
{
    if (!setting("QUORVAL_FILES_POWERLESS").empty()) {
        std::string const probe = folder() + "/" + setting("QUORVAL_FILES_POWERLESS");
        if (!withoutPowerOverFiles())
            return 9;
        int const writable = ::open(probe.c_str(), O_RDWR | O_CLOEXEC);
        if (writable >= 0) {
            ::close(writable);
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
    Dialogs dialogs;
    dialogs.Register();
    if (!application.start())
        return 3;
    std::istringstream steps(setting("QUORVAL_FILES_STEPS"));
    for (std::string step; std::getline(steps, step, ',');) {
        if (step.rfind("open:", 0) == 0) {
            dialogs.paths.push_back(folder() + "/" + step.substr(5));
            choose(wxID_OPEN);
        } else if (step == "edit") {
            std::vector<ProjectDocument*> const projects = openProjects();
            if (projects.empty() || !edit(*projects.back(), kEdited))
                return 4;
        } else if (step == "save") {
            choose(wxID_SAVE);
        } else if (step.rfind("saveas:", 0) == 0) {
            dialogs.paths.push_back(folder() + "/" + step.substr(7));
            choose(wxID_SAVEAS);
        } else if (step == "show") {
            show();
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

    // A program that takes the steps and exits; its exit status.
    int run(std::string const& steps, std::vector<std::string> more = {})
    {
        more.push_back("QUORVAL_FILES_STEPS=" + steps);
        int const status = ChildHomeJourney::run("files", std::move(more));
        if (status == -2)
            return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void forget()
    {
        for (char const* name : {"messages", "dialogs", "shown", "asserts"})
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
// command line; the recent list keeps it. A file that holds no project is said to be none.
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
    EXPECT_EQ(told.front(), "The file \"" + m_folder + "/notes.txt\" is not a Quorval project.");
    EXPECT_EQ(shown().at(0).find("project "), std::string::npos) << all("shown");
}

} // namespace

int main(int argc, char** argv)
{
    if (setting("QUORVAL_FILES_ROLE") == "files")
        return filesChild(argv[0]);
    return runParentTests(argc, argv);
}
