// Starts and exits of the real program, run as a user meets them, in child processes of this program with a
// home folder of their own:
// - a hand-edited setting with a comment in it, and the settings file after a start and an exit: the file
//   stays as the user wrote it, and on the next start the auto-saves and the crash handling's emergency
//   copies go to the folder the user named, not to one named by white space beside the working directory;
// - a settings file that is not well-formed XML is refused with the "Settings Error" message and kept;
// - a copy left half-written by a program killed during an auto-save is removed at the next start, and
//   the copies beside it stay;
// - a link, a second name of the user's file or a pipe planted at the crash record's name is replaced by
//   the record, never written through.
// The same program is each child: the role comes in QUORVAL_HOSTILE_START_ROLE, and the fatal-error handling
// starts it again with --crash-report as the report program.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "app/crashreportdlg.h"
#include "app/fatalsignals.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "commands/activitymanipcommand.h"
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

void writeFile(std::string const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// ---- The children: the real application object started as the program starts it.

// The real application object, started as the program starts it; what the program says is written down.
class Application : public ChildApplication {
public:
    using ChildApplication::ChildApplication;
    bool start()
    {
        answerMessages({{}, wxOK});
        return ChildApplication::start();
    }
};

int startAndExitChild(char* program)
{
    Application application(program);
    if (!application.start())
        return 3;
    application.exit();
    return 0;
}

// Opens the project and edits it; 0, or why not.
int openAndEdit()
{
    auto* const document = dynamic_cast<ProjectDocument*>(
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(folder() + "/Plan.qvx"), wxDOC_SILENT));
    if (document == nullptr)
        return 4;
    auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
    Activity const* const first =
        *document->PM()->getActiveLayout()->SP()->activityManager()->activitiesBegin();
    Activity edited = *first;
    edited.setDescription("Edited");
    auto* const edit = new ActivityManipCommand(first, view);
    edit->setNewActivityData(edited);
    if (view == nullptr || !document->GetCommandProcessor()->Submit(edit, true))
        return 5;
    return 0;
}

// Opens the project, edits it, lets the auto-save timer fire, then meets an exception in an event handler,
// which saves an emergency copy and starts the report.
int autoSaveAndCrashChild(char* program)
{
    Application application(program);
    if (!application.start())
        return 3;
    if (int const failed = openAndEdit())
        return failed;
    wxGetApp().m_autoSaveTimer.Notify();
    note("autosave-path", *wxGetApp().setting<std::string>("autosave.path"));
    return throwFromAHandler([] { throw std::runtime_error("thrown by a handler of the test"); });
}

// The report after the crash: exits without sending.
class ExitWithoutSending : public wxModalDialogHook {
public:
    int Enter(wxDialog*) override { return wxID_CANCEL; }
    void Exit(wxDialog*) override {}
};

int reportChild(int argc, char** argv)
{
    ExitWithoutSending answer;
    return runCrashReport(argc, argv, answer);
}

// Puts at the name what a hostile hand may plant in the program's folders: a link to the user's notes, a
// second name of them, or a pipe that nobody reads.
void plant(std::string const& kind, std::string const& name)
{
    ::unlink(name.c_str());
    std::string const notes = folder() + "/notes.txt";
    if (kind == "link")
        (void)::symlink(notes.c_str(), name.c_str());
    else if (kind == "hard link")
        (void)::link(notes.c_str(), name.c_str());
    else if (kind == "pipe")
        (void)::mkfifo(name.c_str(), 0600);
}

// What the name holds now: "regular" and whether the text is the record of a running program.
std::string entryAt(std::string const& name)
{
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0)
        return "nothing";
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1)
        return "not a file of its own";
    return readFile(name).find("\nrunning\n") != std::string::npos ? "regular running" : "regular";
}

// With something planted at the crash record's name: the project opened, edited and auto-saved (which
// keeps the record of the running program), then planted again and a fatal error, whose record takes the
// name.
int plantedRecordChild(char* program)
{
    Application application(program);
    if (!application.start())
        return 3;
    std::string const record = crashRecordPath();
    std::string const kind = std::getenv("QUORVAL_HOSTILE_START_PLANT");
    plant(kind, record);
    if (int const failed = openAndEdit())
        return failed;
    wxGetApp().m_autoSaveTimer.Notify();
    note("after-autosave", entryAt(record));
    plant(kind, record);
    return throwFromAHandler([] { throw std::runtime_error("thrown by a handler of the test"); });
}

int child(std::string const& role, char** argv)
{
    if (role == "start-exit")
        return startAndExitChild(argv[0]);
    if (role == "autosave-crash")
        return autoSaveAndCrashChild(argv[0]);
    if (role == "planted-record")
        return plantedRecordChild(argv[0]);
    return 2;
}

// ---- The parent: prepares a home folder, runs the children and looks at what they left.

class HostileStartJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-hostilestart-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        fs::create_directories(dataFolder(m_folder));
        // The children start in a folder of their own, where nothing should appear.
        fs::create_directories(m_folder + "/work");
        ASSERT_NO_FATAL_FAILURE(writePlan(m_folder + "/Plan.qvx"));
    }
    void TearDown() override
    {
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }

    std::string settingsPath() const { return dataFolder(m_folder) + "/settings.dat"; }
    // Nothing leaves the machine: the update check and the reports go to a port where nobody listens.
    static std::string quietServers()
    {
        return "<update><scheme>http</scheme><host>127.0.0.1</host><port>9</port></update>\n"
               "<report><scheme>http</scheme><host>127.0.0.1</host><port>9</port></report>\n";
    }

    pid_t spawn(std::string const& role, std::vector<std::string> settings = {})
    {
        settings.insert(settings.end(), {"QUORVAL_HOSTILE_START_ROLE=" + role,
                                         childFolderSetting(m_folder), "HOME=" + m_folder});
        return spawnSelf(settings, "QUORVAL_HOSTILE_START_", m_folder + "/work");
    }
    // The child's status; -1 when it had to be killed after the time-out.
    static int wait(pid_t child, int seconds = 90) { return waitForChild(child, seconds); }
    // Runs the child to its end; its status, and its number in `pid`.
    int run(std::string const& role, pid_t* pid = nullptr, std::vector<std::string> settings = {})
    {
        pid_t const child = spawn(role, std::move(settings));
        if (pid != nullptr)
            *pid = child;
        return child < 0 ? -2 : wait(child);
    }
    static std::set<std::string> entries(std::string const& path)
    {
        std::set<std::string> names;
        boost::system::error_code error;
        for (fs::directory_iterator entry(path, error); !error && entry != fs::directory_iterator();
             entry.increment(error))
            names.insert(entry->path().filename().string());
        return names;
    }
    static std::string value(std::string const& text, std::string const& key) { return valueOf(text, key); }

    std::string m_folder;
};

TEST_F(HostileStartJourney, AHandEditedSettingKeepsTheCopiesWhereTheUserSaid)
{
    std::string const saves = m_folder + "/saves";
    std::string const written = quietServers() + "<autosave>\n    <path><!-- mine -->" + saves +
                                "</path>\n    <maximum>3</maximum>\n</autosave>\n";
    writeFile(settingsPath(), written);

    // A start and an exit leave the file as the user wrote it: nothing was changed, nothing is written.
    ASSERT_EQ(run("start-exit"), 0);
    EXPECT_EQ(readFile(settingsPath()), written);
    EXPECT_EQ(readFile(m_folder + "/messages"), "");

    // The next start auto-saves, then meets a fatal error: the copies go to the folder the user named.
    int const status = run("autosave-crash");
    ASSERT_NE(status, -1) << "the child did not end in time";
    EXPECT_EQ(readFile(m_folder + "/autosave-path"), saves);
    std::set<std::string> const copies = entries(saves);
    // The auto-save copy and the emergency copy, under a crash copy's name of its own.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies.begin()->find(".autosave1.qvx"), std::string::npos) << *copies.begin();
    EXPECT_NE(copies.rbegin()->find(".crash1.qvx"), std::string::npos) << *copies.rbegin();
    std::string record;
    for (std::string const& name : entries(dataFolder(m_folder) + "/crashes"))
        record = readFile(dataFolder(m_folder) + "/crashes/" + name);
    std::string const copy = value(record, "copy: ");
    ASSERT_FALSE(copy.empty()) << record;
    EXPECT_EQ(fs::path(copy).parent_path().string(), saves);
    EXPECT_TRUE(copies.count(fs::path(copy).filename().string()));
    // No folder was made in the working directory, and the settings are still the user's.
    for (std::string const& name : entries(m_folder + "/work"))
        EXPECT_FALSE(fs::is_directory(m_folder + "/work/" + name)) << "\"" << name << "\" was made";
    EXPECT_EQ(readFile(settingsPath()), written);
}

TEST_F(HostileStartJourney, ASettingsFileThatIsNotWellFormedIsRefusedWithAMessageAndKept)
{
    std::string const written = quietServers() + "<autosave><seconds>300</minutes></autosave>\n";
    writeFile(settingsPath(), written);
    ASSERT_EQ(run("start-exit"), 0);
    std::string const messages = readFile(m_folder + "/messages");
    EXPECT_EQ(messages,
              "Settings Error: The settings file could not be read, so the built-in settings are used.\n\n" +
                  settingsPath() + ", line 3: mismatched tag\n--\n");
    EXPECT_EQ(readFile(settingsPath()), written);
}

TEST_F(HostileStartJourney, ACopyLeftHalfWrittenByAKilledProgramIsRemovedAtTheNextStart)
{
    writeFile(settingsPath(), quietServers());
    // A program that has ended, as one killed during an auto-save has.
    pid_t ended = 0;
    ASSERT_EQ(run("start-exit", &ended), 0);
    std::string const autosaves = dataFolder(m_folder) + "/autosaves";
    fs::create_directories(autosaves);
    std::string const unfinished = ".qvx-save-" + std::to_string(ended) + "-0-1a2b3c";
    writeFile(autosaves + "/" + unfinished, std::string(65 * 1024, '\0'));
    writeFile(autosaves + "/Plan-0000000a.autosave1.qvx", readFile(m_folder + "/Plan.qvx"));

    ASSERT_EQ(run("start-exit"), 0);
    EXPECT_EQ(entries(autosaves), std::set<std::string>{"Plan-0000000a.autosave1.qvx"});
    EXPECT_EQ(readFile(m_folder + "/messages"), "");
}

// The program writes its records in its crash folder only as files of its own: whatever was planted at a
// record's name is replaced, never written through, and never holds up the crash handling.
TEST_F(HostileStartJourney, WhatIsPlantedAtTheCrashRecordsNameIsReplacedNeverWrittenThrough)
{
    writeFile(settingsPath(), quietServers());
    std::string const notes = m_folder + "/notes.txt";
    std::string const crashes = dataFolder(m_folder) + "/crashes";
    for (char const* kind : {"link", "hard link", "pipe"}) {
        SCOPED_TRACE(kind);
        boost::system::error_code ignored;
        fs::remove_all(crashes, ignored);
        fs::remove_all(dataFolder(m_folder) + "/autosaves", ignored);
        fs::remove(m_folder + "/Plan.qvx.lock", ignored);
        fs::remove(notes, ignored);
        writeFile(notes, "my notes\n");

        int const status =
            run("planted-record", nullptr, {std::string("QUORVAL_HOSTILE_START_PLANT=") + kind});
        ASSERT_NE(status, -1) << "the crash handling did not end in time";
        EXPECT_EQ(readFile(m_folder + "/after-autosave"), "regular running");
        EXPECT_EQ(readFile(notes), "my notes\n");
        std::set<std::string> const records = entries(crashes);
        ASSERT_EQ(records.size(), 1u);
        std::string const record = crashes + "/" + *records.begin();
        struct stat kept {};
        ASSERT_EQ(::lstat(record.c_str(), &kept), 0);
        EXPECT_TRUE(S_ISREG(kept.st_mode));
        EXPECT_EQ(kept.st_nlink, 1u);
        std::string const text = readFile(record);
        EXPECT_NE(text.find("error: unhandled exception"), std::string::npos) << text;
        EXPECT_NE(text.find("\nend\n"), std::string::npos) << text;
        fs::remove(m_folder + "/after-autosave", ignored);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--crash-report")
        return reportChild(argc, argv);
    if (char const* const role = std::getenv("QUORVAL_HOSTILE_START_ROLE"))
        return child(role, argv);
    return runParentTests(argc, argv);
}
