// A save killed at any moment: the next open gives the user the last good project or the new one whole. When
// the file itself no longer opens, the backup beside it is offered by name and time.

#include <csignal>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/backup.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "documentfixture.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

using SaveKillTest = DocumentFixture;

std::size_t activityCount(ProjectDocument* document)
{
    return document->PM()->getActiveLayout()->SP()->activityManager()->activityCount();
}

void grow(ProjectDocument* document, int activities)
{
    auto const& manager = document->PM()->getActiveLayout()->SP()->activityManager();
    for (int n = 0; n < activities; ++n)
        manager->createActivity(Activity(wxString::Format("N%d", n)));
    document->Modify(true);
}

off_t sizeOf(std::string const& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 ? entry.st_size : -1;
}

// Whether the save has put bytes past the end of the old content: it is then in the middle of its write.
bool writingPast(std::string const& path, off_t offset)
{
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[64] = {};
    ssize_t const got = ::pread(fd, chunk, sizeof chunk, offset);
    ::close(fd);
    for (ssize_t i = 0; i < got; ++i)
        if (chunk[i] != '\0')
            return true;
    return false;
}

TEST_F(SaveKillTest, AFileCutShortOffersItsBackupByNameAndTime)
{
    std::string const file = writeProject("Plan.qvx", 3);
    std::string const good = readFile("Plan.qvx");
    // What a save killed half-way through its write leaves: the backup whole, the file cut short.
    writeFile("Plan.backup.qvx", good);
    writeFile("Plan.qvx", good.substr(0, good.size() / 2));

    // Declined: nothing opens, and nothing more is said.
    m_answers = {wxNO};
    EXPECT_EQ(open(file), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Open Error");
    EXPECT_NE(m_messages[0].message.find("\"Plan.backup.qvx\""), wxString::npos) << m_messages[0].message;
    auto const backups = backupsOf(boost::filesystem::path(file));
    ASSERT_EQ(backups.size(), 1u);
    wxString const made = wxDateTime(static_cast<time_t>(backups[0].made)).Format("%Y-%m-%d %H:%M:%S");
    EXPECT_NE(m_messages[0].message.find(made), wxString::npos) << m_messages[0].message;
    EXPECT_FALSE(exists("Plan.qvx.lock"));

    // Accepted: the project of the backup, under the file's own name and marked modified, so that a save
    // puts it back; the backup stays until then.
    m_messages.clear();
    m_answers = {wxYES};
    ProjectDocument* const document = open(file);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(document->GetFilename(), wxString(file));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(activityCount(document), 3u);
    EXPECT_TRUE(exists("Plan.backup.qvx"));
    EXPECT_TRUE(document->Save());
    close(document);
    ProjectDocument* const again = open(file);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(activityCount(again), 3u);
    EXPECT_FALSE(again->IsModified());
}

TEST_F(SaveKillTest, OnlyABackupThatOpensIsOfferedNewestFirst)
{
    std::string const file = writeProject("Plan.qvx", 3);
    std::string const good = readFile("Plan.qvx");
    writeFile("Plan.backup.qvx", good);
    // A later backup that was itself cut short (a kill while it was copied) is passed over.
    writeFile("Plan.backup1.qvx", good.substr(0, 200));
    writeFile("Plan.qvx", good.substr(0, good.size() / 3));
    m_answers = {wxNO};
    EXPECT_EQ(open(file), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].message.find("\"Plan.backup.qvx\""), wxString::npos) << m_messages[0].message;

    // No backup that opens: the plain open error.
    m_messages.clear();
    writeFile("Plan.backup.qvx", "damaged");
    EXPECT_EQ(open(file), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].message, "The file \"" + file +
                                         "\" could not be opened: it is damaged or was not saved "
                                         "to the end.");
}

// The real save in a child process, killed while it writes: every time, the next open gives either a whole
// project (old or new) directly, or the offer of the backup, which holds the old one.
TEST_F(SaveKillTest, AKillDuringTheWriteLeavesAProjectToOpen)
{
    int offered = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        for (std::string const name : {"Plan.qvx", "Plan.backup.qvx", "Plan.backup1.qvx"})
            ::unlink(path(name).c_str());
        std::string const file = writeProject("Plan.qvx", 3);
        off_t const oldSize = sizeOf(file);
        ProjectDocument* const document = open(file);
        ASSERT_NE(document, nullptr);
        grow(document, 30000);

        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves through the document's own open file, as File > Save does, and waits.
            bool const saved = document->Save();
            ::_exit(saved ? 0 : 1);
        }
        // Kill as soon as the new content has started past the end of the old one.
        int status = 0;
        for (;;) {
            if (::waitpid(child, &status, WNOHANG) == child)
                break;
            if (writingPast(file, oldSize + 4096)) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
        }
        // The parent's document never saved; it lets go of the file and its lock without asking.
        document->Modify(false);
        close(document);

        m_messages.clear();
        m_answers = {wxYES};
        ProjectDocument* const again = open(file);
        ASSERT_NE(again, nullptr) << (m_messages.empty() ? wxString() : m_messages[0].message);
        std::size_t const count = activityCount(again);
        if (m_messages.empty()) {
            // The file opened: it is one project whole, the old or the new.
            EXPECT_TRUE(count == 3u || count == 30003u) << count;
        } else {
            ++offered;
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_NE(m_messages[0].message.find("\"Plan.backup.qvx\""), wxString::npos);
            EXPECT_EQ(count, 3u);
            EXPECT_TRUE(again->IsModified());
        }
        again->Modify(false);
        close(again);
    }
    // The kill lands inside the write almost every time; at least once the offer was made and held.
    EXPECT_GT(offered, 0);
}

} // namespace
