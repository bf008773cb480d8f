#include "document/lockfile.h"

#include <fstream>
#include <sstream>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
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

// The PID namespace of this process as the system names it ("pid:[4026531836]").
std::string ownPidNamespace()
{
    char name[64] = {};
    ssize_t const length = ::readlink("/proc/self/ns/pid", name, sizeof name - 1);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

// A lock names its process, so that a start after a crash or a kill can tell that nobody holds the project;
// only a process of this program's PID namespace is judged by its number.
TEST_F(LockFileTest, ALockWhoseProcessIsGoneIsStale)
{
    ProcessIdentity const self = currentProcess();
    ASSERT_GT(self.started, 0u);
    ASSERT_FALSE(self.boot.empty()) << "the system tells no boot id";
    std::string const space = ownPidNamespace();
    ASSERT_FALSE(space.empty()) << "the system tells no PID namespace";
    // A process that has ended: its number is free.
    pid_t ended = 0;
    char const* const arguments[] = {"/bin/true", nullptr};
    ASSERT_EQ(posix_spawn(&ended, "/bin/true", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(ended, &status, 0), ended);

    std::string const host = computerName().utf8_string();
    std::string const machine = self.machine.empty() ? std::string("-") : self.machine;
    // An older lock names no PID namespace: `space` empty.
    auto const line = [](long pid, unsigned long long started, std::string const& boot,
                         std::string const& machine, std::string const& space) {
        return "process: " + std::to_string(pid) + " " + std::to_string(started) + " " + boot + " " +
               machine + (space.empty() ? "" : " " + space) + "\n";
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
        {"a process line with a word too many", line(ended, 1, self.boot, machine, space + " more"), host,
         false},
        {"this very process", line(self.pid, self.started, self.boot, machine, space), host, false},
        {"a process of this boot that has ended", line(ended, 1, self.boot, machine, space), host, true},
        {"its number given again to a process started later",
         line(self.pid, self.started + 1, self.boot, machine, space), host, true},
        {"a process of another PID namespace, whose number says nothing here",
         line(ended, 1, self.boot, machine, "pid:[1]"), host, false},
        {"a process whose PID namespace was not known", line(ended, 1, self.boot, machine, "-"), host, false},
        {"an older lock of this boot, which names no PID namespace", line(ended, 1, self.boot, machine, ""),
         host, false},
        {"an earlier boot of another machine",
         line(self.pid, self.started, "other-boot", "other-machine", space), host, false},
        {"another computer of the same name and no machine id", line(self.pid, 1, "other-boot", "-", space),
         host, false},
    };
    if (!self.machine.empty()) {
        for (std::string const& named : {space, std::string("pid:[1]"), std::string()}) {
            cases.push_back({"an earlier boot of this machine",
                             line(self.pid, 1, "other-boot", self.machine, named), host, true});
        }
        cases.push_back({"an earlier boot under another computer name",
                         line(self.pid, 1, "other-boot", self.machine, space), "elsewhere", false});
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

// A copy of the program in a sandbox of its own (a PID namespace and its own /proc) on a file system that
// shares no system locks between the two: its lock, made while it runs, is never called stale here.
TEST_F(LockFileTest, ALiveProgramInAnotherPidNamespaceKeepsItsLock)
{
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    pid_t const outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        ::close(ready[0]);
        ::close(finish[1]);
        // Without the right to make namespaces the child says so and ends.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0)
            ::_exit(77);
        pid_t const inner = ::fork();
        if (inner == 0) {
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", 0, nullptr) != 0)
                ::_exit(77);
            int const fd = createLockFile(m_project);
            // The other side's file system does not show this program's hold on the file.
            ::flock(fd, LOCK_UN);
            char const made = fd >= 0 ? 'y' : 'n';
            (void)::write(ready[1], &made, 1);
            char go = 0;
            (void)::read(finish[0], &go, 1);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(inner, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(ready[1]);
    ::close(finish[0]);
    char made = 0;
    ssize_t const got = ::read(ready[0], &made, 1);
    auto const lock = lockFileData(m_project);
    ::close(finish[1]);
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(outer, &status, 0), outer);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no PID namespace could be made here";
    ASSERT_EQ(got, 1);
    ASSERT_EQ(made, 'y');
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->heldOpen);
    EXPECT_FALSE(lockIsStale(*lock));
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
              lockProcessLine({999999999, 5, currentBootId(), currentMachineId(), currentPidNamespace()}));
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

// Where the file system shows the other copy's lock under the entry this program made (a sandbox's view of
// the folder), closing the project leaves that lock: only the text this program wrote is its own to delete.
TEST_F(LockFileTest, ALockWhoseTextIsAnotherProgramsIsNotRemovedByThisOne)
{
    int const fd = createLockFile(m_project);
    ASSERT_NE(fd, -1);
    std::string const theirs =
        "owner: bob\ncomputer_name: " + computerName().utf8_string() + "\nopened_on: 20240305T143000\n" +
        lockProcessLine({999999999, 5, currentBootId(), currentMachineId(), currentPidNamespace()});
    writeLock(theirs);
    EXPECT_FALSE(removeLockFile(fd, m_project));
    EXPECT_EQ(readLock(), theirs);
}

// A program started without USER (by a service, a bare session) still names its user in the lock.
// A project whose name leaves no room for ".lock" in a file name is locked beside it under a short name of
// its own: every program finds it by the project's name, and two long names alike up to the cut keep their
// own locks. A name with room keeps "<name>.lock".
TEST_F(LockFileTest, ALongNameIsLockedUnderAShortNameBesideIt)
{
    auto const named = [](std::string const& character, std::size_t bytes, char last) {
        std::string name;
        while (name.size() + character.size() + 5 <= bytes)
            name += character;
        return name + std::string(bytes - 5 - name.size(), 'x') + last + ".qvx";
    };
    struct Case {
        std::string name;
        bool fits;
    };
    Case const cases[] = {
        {named("a", 250, 'z'), true},          {named("a", 251, 'z'), false},
        {named("b", 255, 'z'), false},         {named("\xE8\xA8\x88", 253, 'z'), false},
        {named("\xC3\xA9", 254, 'z'), false},
    };
    std::vector<std::string> made;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        wxString const project = wxString::FromUTF8(m_folder + "/" + c.name);
        std::ofstream(m_folder + "/" + c.name) << "project";
        std::string const lock = lockFilePath(project).utf8_string();
        std::string const lockName = lock.substr(lock.rfind('/') + 1);
        EXPECT_EQ(lock.substr(0, m_folder.size() + 1), m_folder + "/");
        EXPECT_LE(lockName.size(), static_cast<std::size_t>(NAME_MAX));
        EXPECT_EQ(lockName == c.name + ".lock", c.fits) << lockName;
        EXPECT_EQ(wxString::FromUTF8(lockName).utf8_string(), lockName) << "cut inside a character";
        int const fd = createLockFile(project);
        ASSERT_NE(fd, -1) << std::strerror(errno);
        EXPECT_TRUE(boost::filesystem::exists(lock));
        EXPECT_TRUE(lockFileData(project));
        made.push_back(lockName);
        // The same name but its last character has a lock of its own.
        std::string other = c.name;
        other[other.size() - 5] = 'y';
        EXPECT_NE(lockFilePath(wxString::FromUTF8(m_folder + "/" + other)).utf8_string(), lock);
        EXPECT_TRUE(removeLockFile(fd, project));
        EXPECT_FALSE(boost::filesystem::exists(lock));
    }
}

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
