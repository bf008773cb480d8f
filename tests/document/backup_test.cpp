/*
 * Checks how backups of a project file are named, written, found and removed, on real files in a
 * temporary folder made anew for each test. backupFile returns a tuple whose first element tells
 * whether a copy was made and whose second is the copy's path; removeBackup takes that same tuple
 * back. The last test also passes a second folder, which takes the copy when none fits beside the
 * file, and which backupsOf and removeBackupsOf then search too.
 */
#include "document/backup.h"

#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the template must be a writable array, not a
        // pointer to a literal.
        char name[] = "/tmp/quorval-backup-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so a failed cleanup cannot end the test
        // with an exception.
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }
    void touch(std::string const& name, std::string const& text = "x") const
    {
        std::ofstream(m_folder / name) << text;
    }

    fs::path m_folder;
};

TEST_F(BackupTest, TheFirstFreeNameBesideTheFile)
{
    struct Case {
        std::string file;
        // Files that exist before the backup is made; their content "older" must survive it.
        std::vector<std::string> taken;
        // Folders that exist under a name a backup could have: they occupy it just as a file does.
        std::vector<std::string> folders;
        std::string backup;
    };
    for (Case const& c : {
             Case{"Plan.qvx", {}, {}, "Plan.backup.qvx"},
             Case{"Plan.qvx", {"Plan.backup.qvx", "Plan.backup2.qvx"}, {}, "Plan.backup1.qvx"},
             Case{"Plan", {}, {}, "Plan.backup"},
             Case{"Plan", {"Plan.backup"}, {}, "Plan.backup1"},
             Case{"Plan.final.qvx", {}, {}, "Plan.final.backup.qvx"},
             Case{"Plan.qvx", {}, {"Plan.backup.qvx"}, "Plan.backup1.qvx"},
         }) {
        SCOPED_TRACE(c.file + " -> " + c.backup);
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        touch(c.file, "project");
        for (auto const& name : c.taken)
            touch(name, "older");
        for (auto const& name : c.folders)
            fs::create_directory(m_folder / name);
        auto const backup = backupFile(m_folder / c.file);
        EXPECT_TRUE(std::get<0>(backup));
        EXPECT_EQ(std::get<1>(backup), m_folder / c.backup);
        std::ifstream in((m_folder / c.backup).string());
        std::string text;
        in >> text;
        EXPECT_EQ(text, "project");
        for (auto const& name : c.taken) {
            std::ifstream older((m_folder / name).string());
            older >> text;
            EXPECT_EQ(text, "older");
        }
        removeBackup(backup);
        EXPECT_FALSE(fs::exists(m_folder / c.backup));
        EXPECT_TRUE(fs::exists(m_folder / c.file));
    }
}

TEST_F(BackupTest, NothingToCopyOrNothingCopied)
{
    auto const none = backupFile(m_folder / "Missing.qvx");
    EXPECT_FALSE(std::get<0>(none));
    EXPECT_TRUE(std::get<1>(none).empty());
    removeBackup(none);

    // A copy that fails leaves no flag to delete anything by.
    touch("Plan.qvx");
    // Permissions do not stop the superuser, so the folder that refuses the copy cannot be made.
    if (::geteuid() == 0)
        GTEST_SKIP() << "run as root: a folder without write permission still takes the copy";
    ::chmod(m_folder.c_str(), 0555);
    auto const failed = backupFile(m_folder / "Plan.qvx");
    ::chmod(m_folder.c_str(), 0755);
    // Write permission is back before the checks, so TearDown can empty the folder whatever they
    // find.
    EXPECT_FALSE(std::get<0>(failed));
    // The path is filled in even though no copy was made, so only the flag tells success.
    EXPECT_EQ(std::get<1>(failed), m_folder / "Plan.backup.qvx");
    removeBackup(failed);
    EXPECT_TRUE(fs::exists(m_folder / "Plan.qvx"));
}

// A file whose backup cannot lie beside it (here its name leaves no room for the backup's) is copied into
// the program's folder under its name and the key of its path; the backups of both places are found, newest
// first, and go together.
TEST_F(BackupTest, WhereNoBackupCanLieBesideTheFileTheKeptFolderHoldsIt)
{
    // The name has 246 + 4 = 250 characters; ".backup" would make it 257, over the usual limit of
    // 255 for a file name.
    std::string const name = std::string(246, 'p') + ".qvx";
    touch(name, "project");
    fs::path const kept = m_folder / "kept";
    auto const backup = backupFile(m_folder / name, kept);
    ASSERT_TRUE(std::get<0>(backup));
    EXPECT_EQ(std::get<1>(backup).parent_path(), kept);
    EXPECT_EQ(std::get<1>(backup).extension(), ".qvx");
    std::ifstream in(std::get<1>(backup).string());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "project");

    // A short name still gets its backup beside the file, although a kept folder is given.
    touch("Plan.qvx", "plan");
    auto const beside = backupFile(m_folder / "Plan.qvx", kept);
    EXPECT_EQ(std::get<1>(beside), m_folder / "Plan.backup.qvx");
    auto const found = backupsOf(m_folder / name, kept);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].beside);
    EXPECT_EQ(backupsOf(m_folder / "Plan.qvx", kept).size(), 1u);

    // Removal goes by project: the long name's one backup goes, Plan's stays.
    EXPECT_EQ(removeBackupsOf(m_folder / name, kept), 1u);
    EXPECT_FALSE(fs::exists(std::get<1>(backup)));
    EXPECT_TRUE(fs::exists(m_folder / "Plan.backup.qvx"));
}

} // namespace
