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

#include "projectfilesjourney.h"

using namespace projectfilesjourney;

namespace {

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
