/*
 * Runs the test program again as a child that edits a project, installs the crash handlers and
 * then faults in a chosen way, and checks what the dead process left on disk. The parent makes a
 * temporary folder with the project and two older copies, and passes mode and folder to the child
 * through environment variables. The child writes the path of its crash record into that folder
 * just before it faults, and the parent reads the record through that path. Mode strings and file
 * names are therefore a contract between the two halves and must be changed on both sides
 * together.
 */
#include "app/fatalsignals.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include "app/emergencycopies.h"
#include "commands/activitymanipcommand.h"
#include "document/copynames.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"

// POSIX leaves this declaration to the program; runChild walks the array to pass the parent's
// environment on.
extern char** environ;

namespace fs = boost::filesystem;

namespace {

// The child sets this text and the parent searches the saved bytes for it, replacing the first
// match, so it must not occur elsewhere in the test project.
char const* const kEdited = "Edited before the crash";

// ---- The child: opens the user's file, edits it by a command and faults as told.

wxDocManager* g_childDocuments = nullptr;
// The writer is called with a single int, so the document manager and the target folder reach it
// through these globals. Both must be set before the handlers are installed.
std::string g_childCopies;

void childWriter(int record)
{
    writeEmergencyCopies(g_childDocuments, wxString::FromUTF8(g_childCopies), record);
}

// Faults a second time, while the first fault is still being handled. The volatile access keeps
// the compiler from dropping the store.
void faultingWriter(int)
{
    *static_cast<int volatile*>(nullptr) = 1;
}

void hangingWriter(int)
{
    // pause() returns after a handled signal, so the loop goes back to waiting: this writer never
    // returns by itself.
    for (;;)
        ::pause();
}

[[noreturn]] void throwUncaught()
{
    throw std::runtime_error("nobody catches this");
}

// An exception that no one may catch: it ends in std::terminate with the exception in flight.
void throwThroughNoexcept() noexcept
{
    // Reading the pointer through volatile hides the target from the compiler, which then has to
    // emit a real call that may throw.
    void (*volatile thrower)() = throwUncaught;
    thrower();
}

class CrashChild : public ViewFixture {};

TEST_F(CrashChild, EditsAndFaults)
{
    // An ordinary run of the whole suite has no mode set and skips here; runChild sets mode and
    // folder together.
    char const* const mode = std::getenv("QUORVAL_CRASH_MODE");
    if (mode == nullptr)
        GTEST_SKIP() << "runs only as the child of the crash tests";
    std::string const folder = std::getenv("QUORVAL_CRASH_FOLDER");
    // The fixture's own folder would outlive the crash; the child works in the parent's.
    boost::system::error_code ignored;
    fs::remove_all(m_folder, ignored);
    ASSERT_NE(openFile(folder + "/Plan.qvx"), nullptr);
    ASSERT_NE(m_view, nullptr);
    // The parent looks at the same first position after it has loaded the crash copy, so both
    // sides mean the same activity.
    Activity const* const first =
        *m_document->PM()->getActiveLayout()->SP()->activityManager()->activitiesBegin();
    // Submit hands the command to the command processor, which owns and deletes it from then on.
    auto* edit = new ActivityManipCommand(first, m_view);
    Activity edited = *first;
    edited.setDescription(kEdited);
    edit->setNewActivityData(edited);
    ASSERT_TRUE(m_document->GetCommandProcessor()->Submit(edit, true));
    ASSERT_TRUE(m_document->IsModified());

    g_childDocuments = m_manager;
    g_childCopies = folder + "/autosaves";
    FatalSignalConfig config;
    config.recordFolder = folder + "/crashes";
    config.version = "4.5.1.0";
    // Short against the 30 seconds the parent allows a child whose writer hangs.
    config.writeSeconds = 3;
    std::string const how = mode;
    config.writeCopies = how == "writer-fault"  ? faultingWriter
                         : how == "writer-hang" ? hangingWriter
                                                : childWriter;
    if (how == "report") {
        // The report program gets the record's path after its own arguments.
        config.reportProgram = "/bin/sh";
        // With sh -c, the first argument after the command text becomes $0. The record's path is
        // appended there, so echo writes it, plus a newline, to the file "reported".
        config.reportArguments = {"-c", "echo \"$0\" > '" + folder + "/reported'"};
    }
    installFatalSignalHandlers(config);
    // The temporary stream closes at the end of this statement, so the path is in the file before
    // the fault. It has no newline, because the parent uses the content directly as a path.
    std::ofstream(folder + "/record-path") << crashRecordPath();

    // The writer and report modes start with the same null write as segv; they differ just in the
    // configuration above.
    if (how == "segv" || how == "writer-fault" || how == "writer-hang" || how == "report")
        *static_cast<int volatile*>(nullptr) = 1;
    else if (how == "force")
        forceCrashNow();
    else if (how == "terminate")
        std::terminate();
    else if (how == "uncaught")
        throwThroughNoexcept();
    else if (how == "thread")
        std::thread([] { *static_cast<int volatile*>(nullptr) = 1; }).join();
    // Reached when the mode matches no branch, or when a fault lets execution go on.
    FAIL() << "the child did not fault";
}

// ---- The parent: runs the child and looks at what it left.

class FatalSignalTest : public ::testing::TestWithParam<char const*> {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/quorval-crash-test-XXXXXX";
        m_folder = ::mkdtemp(name);
        fs::create_directories(m_folder + "/autosaves");
        ProjectManager project;
        fill_project(project, 4);
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(m_folder + "/Plan.qvx"), false));
        // This document is never opened; it carries the file name so that autoSaveName gives the
        // name the record is expected to show.
        wxDocument named;
        named.SetFilename(wxString::FromUTF8(m_folder + "/Plan.qvx"));
        named.SetDocumentSaved(true);
        m_autoSaveName = copynames::autoSaveName(named).utf8_string();
        wxFileName const parts(wxString::FromUTF8(m_autoSaveName));
        m_stem = parts.GetName().utf8_string();
        // The seeds fix the expected number: with crash copy 1 present the child's copy must be 2,
        // and auto-save 3 must not lead to a 4.
        std::ofstream(copy(3)) << "an older copy";
        std::ofstream(crashCopy(1)) << "an older crash copy";
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed removal cannot fail the
        // test.
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }

    std::string copy(int number) const
    {
        return m_folder + "/autosaves/" + m_stem + ".autosave" + std::to_string(number) + ".qvx";
    }
    // A crash's copies have names of their own, which the auto-save timer never prunes.
    std::string crashCopy(int number) const
    {
        return m_folder + "/autosaves/" + m_stem + ".crash" + std::to_string(number) + ".qvx";
    }

    // Runs the child; its status, or -1 when it had to be killed after the time-out.
    int runChild(std::string const& mode)
    {
        // A crashed child leaves its lock on the user's file, as a crashed program does.
        boost::system::error_code ignored;
        fs::remove(m_folder + "/Plan.qvx.lock", ignored);
        std::string const filter = "--gtest_filter=CrashChild.EditsAndFaults";
        std::string const modeSetting = "QUORVAL_CRASH_MODE=" + mode;
        std::string const folderSetting = "QUORVAL_CRASH_FOLDER=" + m_folder;
        // The array borrows its pointers from environ and from the two strings above, which must
        // live until posix_spawn has returned. A null pointer ends it.
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            environment.push_back(*variable);
        environment.push_back(const_cast<char*>(modeSetting.c_str()));
        environment.push_back(const_cast<char*>(folderSetting.c_str()));
        environment.push_back(nullptr);
        // On Linux this link names the running executable, so the child is the same test binary.
        std::string const self = fs::read_symlink("/proc/self/exe").string();
        char* const arguments[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                                   nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()) != 0)
            return -2;
        return waitForChild(child, 60);
    }

    // Each child overwrites record-path, so this gives the record of the latest run.
    std::string record() const { return readFile(readFile(m_folder + "/record-path")); }

    std::string m_folder;
    std::string m_autoSaveName;
    std::string m_stem;
};

TEST_P(FatalSignalTest, TheEditedProjectIsSavedAsANewCopyAndTheProcessEnds)
{
    std::string const user = readFile(m_folder + "/Plan.qvx");
    int const status = runChild(GetParam());
    ASSERT_NE(status, -1) << "the child did not end in time";
    // The process must still die by a signal after its handlers have run, not exit with a code.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;

    std::string const crash = record();
    // A signal is named by its number; std::terminate by what ended there.
    std::string const mode = GetParam();
    // For segv, force and thread just the "signal: " prefix is checked, not the number.
    std::string const cause = mode == "terminate" ? "error: std::terminate without an exception\n"
                              : mode == "uncaught"
                                  ? "error: unhandled exception std::runtime_error: nobody catches this\n"
                                  : "signal: ";
    EXPECT_NE(crash.find(cause), std::string::npos) << crash;
    EXPECT_NE(crash.find("stack:\n"), std::string::npos) << crash;
    // The stack holds frames, one a line, before the copies.
    std::size_t const frames = crash.find("stack:\n") + 7;
    // A missing "project: " gives npos, which would pass here too; the next expectation catches
    // that case.
    EXPECT_GT(crash.find("project: ", frames), frames + 20) << crash;
    EXPECT_NE(crash.find("project: " + m_autoSaveName + "\n"), std::string::npos) << crash;
    EXPECT_NE(crash.find("document: " + m_folder + "/Plan.qvx\ncopy: " + crashCopy(2) + "\n"),
              std::string::npos)
        << crash;
    EXPECT_NE(crash.find("copies: 1 written, 0 failed\n"), std::string::npos) << crash;
    EXPECT_NE(crash.find("end\n"), std::string::npos) << crash;

    // The user's file and the older copy are as they were; the new copy is the edited model.
    EXPECT_EQ(readFile(m_folder + "/Plan.qvx"), user);
    EXPECT_EQ(readFile(copy(3)), "an older copy");
    EXPECT_EQ(readFile(crashCopy(1)), "an older crash copy");
    EXPECT_FALSE(fs::exists(copy(4)));
    ASSERT_TRUE(fs::exists(crashCopy(2)));
    EXPECT_FALSE(fs::exists(crashCopy(2) + ".part"));
    ProjectManager saved;
    ASSERT_TRUE(saved.serializer().deserialize(wxString::FromUTF8(crashCopy(2)), [](std::string) {}, {}));
    ProjectManager original;
    ASSERT_TRUE(original.serializer().deserialize(wxString::FromUTF8(m_folder + "/Plan.qvx"),
                                                  [](std::string) {}, {}));
    Activity const* const first = *saved.getActiveLayout()->SP()->activityManager()->activitiesBegin();
    EXPECT_EQ(first->getDescription(), kEdited);
    std::string savedBytes;
    std::string originalBytes;
    ASSERT_TRUE(saved.serializer().serializeToBytes(false, savedBytes));
    ASSERT_TRUE(original.serializer().serializeToBytes(false, originalBytes));
    wxString const before =
        (*original.getActiveLayout()->SP()->activityManager()->activitiesBegin())->getDescription();
    // Puts the old description back into the saved bytes. If the result equals the original's
    // bytes, the edit was the one difference between the copy and the user's file.
    std::size_t const at = savedBytes.find(kEdited);
    ASSERT_NE(at, std::string::npos);
    savedBytes.replace(at, std::strlen(kEdited), before.utf8_string());
    EXPECT_EQ(savedBytes, originalBytes);
}

// The modes that end in another way, report and the failing writers, have tests of their own
// below.
INSTANTIATE_TEST_SUITE_P(Faults, FatalSignalTest,
                         ::testing::Values("segv", "force", "terminate", "uncaught", "thread"));

// With a report program, the faulting process becomes that program once the record and the copies are
// written, and the program is told where the record is.
TEST_F(FatalSignalTest, TheReportProgramTakesOverWithTheRecord)
{
    // A plain TEST_F may use the parameterised fixture as long as it does not call GetParam.
    int const status = runChild("report");
    ASSERT_NE(status, -1);
    // The process has become the shell, so it exits normally with echo's status instead of dying
    // by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string const path = readFile(m_folder + "/record-path");
    EXPECT_EQ(readFile(m_folder + "/reported"), path + "\n");
    EXPECT_NE(record().find("copy: " + crashCopy(2) + "\n"), std::string::npos);
}

// A writer that faults or hangs cannot keep the process from ending, and nothing is written over.
TEST_F(FatalSignalTest, AWriterThatFailsStillLetsTheProcessEndInTime)
{
    // Both runs share one folder, so a copy left by the first would also show up in the checks of
    // the second.
    for (char const* mode : {"writer-fault", "writer-hang"}) {
        auto const start = std::chrono::steady_clock::now();
        int const status = runChild(mode);
        ASSERT_NE(status, -1) << mode;
        EXPECT_TRUE(WIFSIGNALED(status)) << mode;
        // Half of runChild's 60 seconds, so a slow ending fails here before the child would have
        // to be killed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << mode;
        std::string const crash = record();
        EXPECT_NE(crash.find(std::string(mode) == "writer-fault" ? "copies: the writer failed"
                                                                 : "copies: the writer took too long"),
                  std::string::npos)
            << crash;
        // The record is finished even though the writer was not.
        EXPECT_NE(crash.find("end\n"), std::string::npos) << mode;
        EXPECT_FALSE(fs::exists(crashCopy(2))) << mode;
        EXPECT_EQ(readFile(copy(3)), "an older copy") << mode;
    }
}

} // namespace
