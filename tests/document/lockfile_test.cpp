#include "document/lockfile.h"

#include <fstream>
#include <sstream>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/useridentity.h"
#include "libschedule/src/clock.h"
#include "tests/support/logcapture.h"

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
                              computerName().utf8_string() + "\nopened_on: 20240305T143000\n");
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

} // namespace
