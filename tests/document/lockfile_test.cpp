#include "document/lockfile.h"

#include <fstream>
#include <sstream>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "document/useridentity.h"
#include "libschedule/src/clock.h"
#include "tests/support/logcapture.h"

extern char** environ;

namespace pt = boost::posix_time;

namespace {

class LockFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        m_project = wxString(m_folder + "/Plan.qvx");
    }
    void TearDown() override
    {
        boost::system::error_code error;
        boost::filesystem::remove_all(m_folder, error);
    }
    void writeLock(std::string const& text) const { std::ofstream(m_folder + "/Plan.qvx.lock") << text; }
    std::string readLock() const
    {
        std::ifstream in(m_folder + "/Plan.qvx.lock");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
    wxString m_project;
};

TEST_F(LockFileTest, ALockNamesItsOwnerComputerAndTime)
{
    schedule::ScopedClock const clock(pt::ptime(boost::gregorian::date(2024, 3, 5), pt::time_duration(14, 30, 0, 250)));
    int const fd = createLockFile(m_project);
    ASSERT_NE(fd, -1);
    EXPECT_EQ(readLock(), "owner: " + userName().utf8_string() + "\ncomputer_name: " +
                              computerName().utf8_string() + "\nopened_on: 20240305T143000\n" +
                              lockProcessLine(currentProcess()));
    auto const data = lockFileData(m_project);
    ASSERT_TRUE(data);
    EXPECT_EQ(lockDateLabel(*data), "2024-Mar-05 14:30:00");
    EXPECT_TRUE(removeLockFile(fd, m_project));
    {
        // A project without a lock is the usual case of an open: no error is logged for it.
        LogCapture const log;
        EXPECT_FALSE(lockFileData(m_project));
        EXPECT_TRUE(log.messages(google::GLOG_ERROR).empty());
    }
    EXPECT_FALSE(removeLockFile(-1, m_project));
}

TEST_F(LockFileTest, AnExistingEntryIsNeverTakenOver)
{
    writeLock("owner: alice\n");
    bool heldElsewhere = false;
    EXPECT_EQ(createLockFile(m_project, heldElsewhere), -1);
    EXPECT_TRUE(heldElsewhere);
    EXPECT_EQ(readLock(), "owner: alice\n");

    // A link planted as the lock is neither followed nor replaced.
    ::unlink((m_folder + "/Plan.qvx.lock").c_str());
    std::string const victim = m_folder + "/victim";
    ASSERT_EQ(::symlink(victim.c_str(), (m_folder + "/Plan.qvx.lock").c_str()), 0);
    EXPECT_EQ(createLockFile(m_project, heldElsewhere), -1);
    EXPECT_TRUE(heldElsewhere);
    struct stat entry {};
    EXPECT_NE(::stat(victim.c_str(), &entry), 0);
    auto const data = lockFileData(m_project);
    ASSERT_TRUE(data);
    EXPECT_EQ(lockOwnerLabel(*data), "@");

    EXPECT_TRUE(forcedRemoveLockFile(m_project));
    EXPECT_FALSE(forcedRemoveLockFile(m_project));
}

TEST_F(LockFileTest, ReadingTakesWhatItCanFromAnyText)
{
    struct Case {
        std::string text;
        std::string owner;
        std::string computer;
        std::string date;
    };
    for (Case const& c : {
             Case{"", "", "", "not-a-date-time"},
             Case{"owner:alice\r\ncomputer_name: box\r\n", "alice", "box", "not-a-date-time"},
             Case{"\n\n  owner:   bob  \nother: x\nnonsense\n", "bob", "", "not-a-date-time"},
             Case{"owner: new\ncomputer_name: a\nopened_on: 20240305T143000\nowner: old-tail\n", "old-tail", "a",
                  "2024-Mar-05 14:30:00"},
             Case{"owner: eve\nopened_on: 2024-03-05\n", "eve", "", "not-a-date-time"},
             Case{"opened_on: 99999999T999999\n", "", "", "not-a-date-time"},
             Case{std::string(100000, 'x') + "\nowner: late\n", "", "", "not-a-date-time"},
         }) {
        SCOPED_TRACE(c.text.substr(0, 40));
        writeLock(c.text);
        auto const data = lockFileData(m_project);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->owner, c.owner);
        EXPECT_EQ(data->computerName, c.computer);
        EXPECT_EQ(lockDateLabel(*data), c.date);
    }
}

// A lock names its process, so that a start after a crash or a kill can tell that nobody holds the project.
TEST_F(LockFileTest, ALockWhoseProcessIsGoneIsStale)
{
    ProcessIdentity const self = currentProcess();
    ASSERT_GT(self.started, 0u);
    ASSERT_FALSE(self.boot.empty()) << "the system tells no boot id";
    // A process that has ended: its number is free.
    pid_t ended = 0;
    char const* const arguments[] = {"/bin/true", nullptr};
    ASSERT_EQ(posix_spawn(&ended, "/bin/true", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(ended, &status, 0), ended);

    std::string const host = computerName().utf8_string();
    std::string const machine = self.machine.empty() ? std::string("-") : self.machine;
    auto const line = [](long pid, unsigned long long started, std::string const& boot, std::string const& machine) {
        return "process: " + std::to_string(pid) + " " + std::to_string(started) + " " + boot + " " + machine + "\n";
    };
    struct Case {
        char const* what;
        std::string process;
        std::string computer;
        bool stale;
    };
    std::vector<Case> cases = {
        {"an older lock names no process", "", host, false},
        {"a damaged process line", "process: 12x 7 a b\n", host, false},
        {"this very process", line(self.pid, self.started, self.boot, machine), host, false},
        {"a process of this boot that has ended", line(ended, 1, self.boot, machine), host, true},
        {"its number given again to a process started later", line(self.pid, self.started + 1, self.boot, machine),
         host, true},
        {"an earlier boot of another machine", line(self.pid, self.started, "other-boot", "other-machine"), host,
         false},
        {"another computer of the same name and no machine id", line(self.pid, 1, "other-boot", "-"), host, false},
    };
    if (!self.machine.empty()) {
        cases.push_back({"an earlier boot of this machine", line(self.pid, 1, "other-boot", self.machine), host, true});
        cases.push_back(
            {"an earlier boot under another computer name", line(self.pid, 1, "other-boot", self.machine), "elsewhere",
             false});
    }
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        writeLock("owner: alice\ncomputer_name: " + c.computer + "\nopened_on: 20240305T143000\n" + c.process);
        auto const data = lockFileData(m_project);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->owner, "alice");
        EXPECT_EQ(lockIsStale(*data), c.stale);
    }
}

// The one rule for "does the process that left this still run": a process of that number runs and started
// within the moments given.
TEST(ProcessStillRuns, AProcessCountsOnlyWhenItStartedWithinTheMoments)
{
    ProcessIdentity const self = currentProcess();
    ASSERT_GT(self.started, 0u);
    pid_t ended = 0;
    char const* const arguments[] = {"/bin/true", nullptr};
    ASSERT_EQ(
        posix_spawn(&ended, "/bin/true", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(ended, &status, 0), ended);
    struct Case {
        char const* what;
        long pid;
        unsigned long long earliest;
        unsigned long long latest;
        bool runs;
    };
    Case const cases[] = {
        {"this process at its very start", self.pid, self.started, self.started, true},
        {"this process, started by a later moment", self.pid, 0, self.started + 100, true},
        {"this process at any time", self.pid, 0, ~0ull, true},
        {"the number given to a process that started later", self.pid, 0, self.started - 1, false},
        {"the number of a process that started earlier", self.pid, self.started + 1, ~0ull, false},
        {"a process that has ended", ended, 0, ~0ull, false},
        {"no process", 0, 0, ~0ull, false},
        {"a negative number", -1, 0, ~0ull, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(processStartedBetween(c.pid, c.earliest, c.latest), c.runs);
    }
    // A file this process writes now was written by a process that runs; one older than the boot was not.
    EXPECT_TRUE(processRunsSince(self.pid, std::time(nullptr)));
    EXPECT_FALSE(processRunsSince(self.pid, 0));
    EXPECT_FALSE(processRunsSince(ended, std::time(nullptr)));
}

// A lock that a program keeps open is alive whatever process it names; a program removes only its own.
TEST_F(LockFileTest, ALockHeldOpenIsNeverStaleAndOnlyItsOwnerRemovesIt)
{
    int const fd = createLockFile(m_project);
    ASSERT_NE(fd, -1);
    // The lock rewritten in place to name a process this program cannot see.
    writeLock("owner: alice\ncomputer_name: " + computerName().utf8_string() +
              "\nopened_on: 20240305T143000\n" +
              lockProcessLine({999999999, 5, currentBootId(), currentMachineId()}));
    auto const held = lockFileData(m_project);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->heldOpen);
    EXPECT_FALSE(lockIsStale(*held));

    // Somebody removes the lock and makes their own: closing ours leaves theirs.
    ASSERT_TRUE(forcedRemoveLockFile(m_project));
    writeLock("owner: bob\n");
    EXPECT_FALSE(removeLockFile(fd, m_project));
    EXPECT_EQ(readLock(), "owner: bob\n");
    auto const theirs = lockFileData(m_project);
    ASSERT_TRUE(theirs);
    EXPECT_FALSE(theirs->heldOpen);

    // Our own lock, given up, is gone.
    ASSERT_TRUE(forcedRemoveLockFile(m_project));
    int const own = createLockFile(m_project);
    ASSERT_NE(own, -1);
    EXPECT_TRUE(removeLockFile(own, m_project));
    EXPECT_FALSE(boost::filesystem::exists(m_folder + "/Plan.qvx.lock"));
}

// A program started without USER (by a service, a bare session) still names its user in the lock.
TEST(UserIdentity, TheUserIsNamedWithoutTheEnvironment)
{
    char const* const kept = std::getenv("USER");
    std::string const saved = kept != nullptr ? kept : "";
    struct passwd const* const entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    for (char const* user : {static_cast<char const*>(nullptr), ""}) {
        if (user == nullptr)
            ::unsetenv("USER");
        else
            ::setenv("USER", user, 1);
        EXPECT_EQ(userName().utf8_string(), entry->pw_name);
    }
    ::setenv("USER", "carol", 1);
    EXPECT_EQ(userName(), "carol");
    if (kept != nullptr)
        ::setenv("USER", saved.c_str(), 1);
    else
        ::unsetenv("USER");
}

} // namespace
