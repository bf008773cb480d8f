// A save killed at any moment: the next open gives the user the last good project or the new one whole. When
// the file itself no longer opens (a file with a second name is written in place), the backup beside it is
// offered by name and time.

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
#include "projectfile/projectcontainer.h"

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

// The real save in a child process, killed part-way through the write of its bytes: a project file of one
// name is whole at every kill, the old project or the new, and opens without a question; one with a second
// name (a hard link), which is written in place so that both names keep one file, is damaged by the kill
// before its end, and its open offers the backup, which holds the old project.
TEST_F(SaveKillTest, AKillDuringTheWriteLeavesAProjectToOpen)
{
    struct Case {
        char const* what;
        bool secondName;
    };
    for (Case const& c : {Case{"one name", false}, Case{"a second name", true}}) {
        for (int quarter = 1; quarter <= 4; ++quarter) {
            SCOPED_TRACE(std::string(c.what) + ", killed at " + std::to_string(quarter) + "/4");
            for (std::string const name : {"Plan.qvx", "Second.qvx", "Plan.backup.qvx", "Plan.backup1.qvx"})
                ::unlink(path(name).c_str());
            std::string const file = writeProject("Plan.qvx", 3);
            if (c.secondName) {
                ASSERT_EQ(::link(file.c_str(), path("Second.qvx").c_str()), 0);
            }
            ProjectDocument* const document = open(file);
            ASSERT_NE(document, nullptr);
            grow(document, 3000);

            pid_t const child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child saves through the document's own file, as File > Save does, and is killed once
                // that part of the bytes is written.
                projectfile::setWriteProgressHook([quarter](std::size_t written, std::size_t total) {
                    if (written * 4 >= total * static_cast<std::size_t>(quarter))
                        ::raise(SIGKILL);
                });
                bool const saved = document->Save();
                ::_exit(saved ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            // The parent's document never saved; it lets go of the file and its lock without asking.
            document->Modify(false);
            close(document);

            m_messages.clear();
            m_answers = {wxYES};
            ProjectDocument* const again = open(file);
            ASSERT_NE(again, nullptr) << (m_messages.empty() ? wxString() : m_messages[0].message);
            std::size_t const count = activityCount(again);
            if (!c.secondName || quarter == 4) {
                // The file opens as it is: one project whole, the old (the new file was not in place yet),
                // or, written in place to its end, the new.
                EXPECT_TRUE(m_messages.empty()) << m_messages[0].message;
                EXPECT_EQ(count, c.secondName ? 3003u : 3u);
                EXPECT_FALSE(again->IsModified());
            } else {
                ASSERT_EQ(m_messages.size(), 1u);
                EXPECT_NE(m_messages[0].message.find("\"Plan.backup.qvx\""), wxString::npos);
                EXPECT_EQ(count, 3u);
                EXPECT_TRUE(again->IsModified());
            }
            again->Modify(false);
            close(again);
        }
    }
}

} // namespace
