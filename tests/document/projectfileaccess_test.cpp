#include "document/projectfileaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "document/lockfile.h"
#include "projectfile/projectcontainer.h"
#include "tests/support/readfile.h"

namespace fs = boost::filesystem;

namespace {

class ProjectFileAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-access-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    wxString path(std::string const& name) const { return wxString::FromUTF8(m_folder + "/" + name); }
    void write(std::string const& name, std::string const& text) const
    {
        std::ofstream(m_folder + "/" + name, std::ios::binary) << text;
    }

    std::string m_folder;
};

// What a file that holds no project is said to be, by its first bytes.
TEST_F(ProjectFileAccessTest, AFileThatHoldsNoProjectIsSaidWhatItIs)
{
    struct Case {
        char const* start;
        char const* said;
    };
    Case const cases[] = {
        {"\xEF\xBB\xBF  <?xml version=\"1.0\"?>\r\n<Project xmlns=\"http://schemas.microsoft.com/project\">",
         "is a Microsoft Project XML file, not a Quorval project: Tools > Import > Microsoft Project XML "
         "reads it."},
        {"<?xml version=\"1.0\"?><Project xmlns=\"urn:other\"/>",
         "is not a Quorval project: it holds no project of any kind the program reads."},
        {"MPX,Microsoft Project for Windows,4.0,ANSI\r\n",
         "is an MPX file, not a Quorval project: Tools > Import > "
         "MPX reads it."},
        // Where the decimal separator is the comma, the fields are separated by semicolons: the second record
        // has as many as the first, as a table's rows do.
        {"MPX;Microsoft Project for Windows;4,0;ANSI\r\n30;Plan;;\r\n",
         "is an MPX file, not a Quorval project: Tools > Import > MPX reads it."},
        {"MPX list of the week\nMPX;next\n",
         "is not a Quorval project: it holds no project of any kind the program reads."},
        {"ERMHDR\t8.0\n",
         "is a Primavera P6 XER file, not a Quorval project: Tools > Import > Primavera P6 XER "
         "reads it."},
        {"ID;Name\r\nA1;Dig\r\n", "is a CSV table, not a Quorval project: Tools > Import > CSV reads it."},
        {"ID\tName\nA1\tDig\n", "is a CSV table, not a Quorval project: Tools > Import > CSV reads it."},
        {"Dear all, see you\nat noon\n",
         "is not a Quorval project: it holds no project of any kind the program "
         "reads."},
        {"", "is not a Quorval project: it is empty."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(projectaccess::notAProjectMessage("/p/x.qvx", c.start).utf8_string(),
                  std::string("The file \"/p/x.qvx\" ") + c.said);
    }
}

// Anything but a regular file is refused at once, by what it is, and never locked.
TEST_F(ProjectFileAccessTest, OnlyARegularFileOpens)
{
    ASSERT_EQ(::mkfifo((m_folder + "/pipe.qvx").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", m_folder + "/null.qvx");
    fs::create_directory(m_folder + "/folder.qvx");
    struct Case {
        char const* name;
        char const* reason;
    };
    for (Case const& c :
         {Case{"pipe.qvx", "it is a pipe, not a file"}, Case{"null.qvx", "it is a device, not a file"},
          Case{"folder.qvx", "it is a folder"}, Case{"missing.qvx", "there is no such file"}}) {
        SCOPED_TRACE(c.name);
        ProjectFileAccess access;
        wxString reason;
        EXPECT_FALSE(access.open(path(c.name), false, reason));
        EXPECT_EQ(reason.utf8_string(), c.reason);
        EXPECT_EQ(access.descriptor(), -1);
        if (fs::exists(fs::symlink_status(m_folder + "/" + c.name))) {
            ProjectFileAccess::SaveTarget target;
            EXPECT_FALSE(ProjectFileAccess::openForSave(path(c.name), target, reason));
            EXPECT_EQ(reason.utf8_string(), c.reason);
        }
    }
    EXPECT_FALSE(fs::exists(m_folder + "/pipe.qvx.lock"));
}

// One file, two names: the lock of the first keeps the second read-only, by a link through the lock file
// beside the real path, by a hard link through the file itself. Letting go frees it for the next.
TEST_F(ProjectFileAccessTest, TheLockBelongsToTheFile)
{
    write("Plan.qvx", "project");
    fs::create_directory(m_folder + "/Other");
    fs::create_symlink(m_folder + "/Plan.qvx", m_folder + "/Other/Link.qvx");
    fs::create_hard_link(m_folder + "/Plan.qvx", m_folder + "/Other/Hard.qvx");
    EXPECT_EQ(lockFilePath(path("Other/Link.qvx")), path("Plan.qvx.lock"));

    ProjectFileAccess first;
    wxString reason;
    ASSERT_TRUE(first.open(path("Plan.qvx"), false, reason));
    ASSERT_EQ(first.lock(path("Plan.qvx"), false, reason), ProjectFileAccess::Lock::Locked);
    {
        ProjectFileAccess byLink;
        ASSERT_TRUE(byLink.open(path("Other/Link.qvx"), false, reason));
        EXPECT_EQ(byLink.lock(path("Other/Link.qvx"), false, reason), ProjectFileAccess::Lock::OpenElsewhere);
        EXPECT_TRUE(byLink.readOnly());
        ProjectFileAccess byHardLink;
        ASSERT_TRUE(byHardLink.open(path("Other/Hard.qvx"), false, reason));
        EXPECT_EQ(byHardLink.lock(path("Other/Hard.qvx"), false, reason),
                  ProjectFileAccess::Lock::OpenElsewhere);
        EXPECT_TRUE(byHardLink.readOnly());
    }
    EXPECT_FALSE(fs::exists(m_folder + "/Other/Link.qvx.lock"));
    EXPECT_FALSE(fs::exists(m_folder + "/Other/Hard.qvx.lock"));
    first.release();
    EXPECT_FALSE(fs::exists(m_folder + "/Plan.qvx.lock"));
    ProjectFileAccess next;
    ASSERT_TRUE(next.open(path("Other/Hard.qvx"), false, reason));
    EXPECT_EQ(next.lock(path("Other/Hard.qvx"), false, reason), ProjectFileAccess::Lock::Locked);
}

// What became of the file since it was noted: the same, written over, replaced by a rename, deleted.
TEST_F(ProjectFileAccessTest, WhatBecameOfTheFile)
{
    write("Plan.qvx", "project");
    ProjectFileAccess access;
    wxString reason;
    ASSERT_TRUE(access.open(path("Plan.qvx"), false, reason));
    access.noteState();
    EXPECT_EQ(access.changeAt(path("Plan.qvx")), ProjectFileAccess::Change::Same);
    write("Plan.qvx", "project, longer");
    EXPECT_EQ(access.changeAt(path("Plan.qvx")), ProjectFileAccess::Change::Changed);
    write("New.qvx", "other");
    fs::rename(m_folder + "/New.qvx", m_folder + "/Plan.qvx");
    EXPECT_EQ(access.changeAt(path("Plan.qvx")), ProjectFileAccess::Change::Replaced);
    fs::remove(m_folder + "/Plan.qvx");
    EXPECT_EQ(access.changeAt(path("Plan.qvx")), ProjectFileAccess::Change::Gone);
}

// A file of mode 0444 is read-only for every user, root included.
TEST_F(ProjectFileAccessTest, AFileNobodyMayWriteOpensReadOnly)
{
    write("Plan.qvx", "project");
    ::chmod((m_folder + "/Plan.qvx").c_str(), 0444);
    ProjectFileAccess access;
    wxString reason;
    ASSERT_TRUE(access.open(path("Plan.qvx"), false, reason));
    EXPECT_TRUE(access.readOnly());
    EXPECT_FALSE(projectaccess::mayWrite(path("Plan.qvx")));
    ::chmod((m_folder + "/Plan.qvx").c_str(), 0644);
    EXPECT_TRUE(projectaccess::mayWrite(path("Plan.qvx")));
}

// A name made a link to another file, or to none (a dangling link), leads elsewhere: a save is never written
// through it. A name that leads to the file's place through a link of its own is the same file.
TEST_F(ProjectFileAccessTest, ALinkAtTheNameLeadsElsewhere)
{
    write("Plan.qvx", "project");
    write("Theirs.qvx", "theirs");
    fs::create_directory(m_folder + "/Other");
    fs::create_symlink(m_folder + "/Plan.qvx", m_folder + "/Other/Link.qvx");
    struct Case {
        char const* what;
        char const* name;
        std::function<void()> change;
        ProjectFileAccess::Change found;
    };
    Case const cases[] = {
        {"opened by a link", "Other/Link.qvx", [] {}, ProjectFileAccess::Change::Same},
        {"a link to another file", "Plan.qvx",
         [this] {
             fs::remove(m_folder + "/Plan.qvx");
             fs::create_symlink("Theirs.qvx", m_folder + "/Plan.qvx");
         },
         ProjectFileAccess::Change::Elsewhere},
        {"a dangling link", "Plan.qvx",
         [this] {
             fs::remove(m_folder + "/Plan.qvx");
             fs::create_symlink("Other/New.qvx", m_folder + "/Plan.qvx");
         },
         ProjectFileAccess::Change::Elsewhere},
        {"the link retargeted", "Other/Link.qvx",
         [this] {
             fs::remove(m_folder + "/Other/Link.qvx");
             fs::create_symlink(m_folder + "/Theirs.qvx", m_folder + "/Other/Link.qvx");
         },
         ProjectFileAccess::Change::Elsewhere},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_folder + "/Plan.qvx");
        write("Plan.qvx", "project");
        fs::remove(m_folder + "/Other/Link.qvx");
        fs::create_symlink(m_folder + "/Plan.qvx", m_folder + "/Other/Link.qvx");
        ProjectFileAccess access;
        wxString reason;
        ASSERT_TRUE(access.open(path(c.name), false, reason));
        access.noteState();
        EXPECT_EQ(access.place(), m_folder + "/Plan.qvx");
        c.change();
        EXPECT_EQ(access.changeAt(path(c.name)), c.found);
    }
    EXPECT_EQ(ProjectFileAccess::elsewhereReason(path("Other/Link.qvx")).utf8_string(),
              "it is now a link to \"" + m_folder +
                  "/Theirs.qvx\",\nnot the project's file, and nothing is written through it. Use Save As to "
                  "save the project to a file of your choice");
}

// The name made a link to another file between the open and the lock: no lock is made, beside the link's
// target or anywhere, and the file opened stays open read-only.
TEST_F(ProjectFileAccessTest, ANameChangedBeforeTheLockTakesNoLockElsewhere)
{
    write("Plan.qvx", "project");
    write("Theirs.qvx", "theirs");
    ProjectFileAccess access;
    wxString reason;
    ASSERT_TRUE(access.open(path("Plan.qvx"), false, reason));
    fs::rename(m_folder + "/Plan.qvx", m_folder + "/Moved.qvx");
    fs::create_symlink("Theirs.qvx", m_folder + "/Plan.qvx");
    EXPECT_FALSE(access.lockData());
    EXPECT_EQ(access.lock(path("Plan.qvx"), false, reason), ProjectFileAccess::Lock::Moved);
    EXPECT_TRUE(access.readOnly());
    EXPECT_EQ(access.lockDescriptor(), -1);
    for (char const* lock : {"Plan.qvx.lock", "Theirs.qvx.lock", "Moved.qvx.lock"})
        EXPECT_FALSE(fs::exists(m_folder + "/" + lock)) << lock;
}

// A save of the project's own file, as File > Save makes it: written in full beside the file, then put in
// its place, with the file's mode, owner and group; the lock file stays, and the system's lock is on the new
// file. A file with a second name is written in place, so that both names keep one file.
TEST_F(ProjectFileAccessTest, ASaveOfTheOwnFileReplacesItWholeOrWritesItInPlaceForItsOtherNames)
{
    struct Case {
        char const* what;
        bool hardLink;
        bool otherOwner;
    };
    for (Case const& c : {Case{"one name", false, false}, Case{"another owner's", false, true},
                          Case{"a second name", true, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        write("Plan.qvx", "old project");
        std::string const plan = m_folder + "/Plan.qvx";
        ASSERT_EQ(::chmod(plan.c_str(), 0640), 0);
        if (c.otherOwner && ::chown(plan.c_str(), 65534, 65534) != 0)
            GTEST_SKIP() << "cannot give a file to another user here";
        if (c.hardLink)
            fs::create_hard_link(plan, m_folder + "/Second.qvx");
        struct stat before {};
        ASSERT_EQ(::stat(plan.c_str(), &before), 0);

        ProjectFileAccess access;
        wxString reason;
        ASSERT_TRUE(access.open(path("Plan.qvx"), false, reason));
        ASSERT_EQ(access.lock(path("Plan.qvx"), false, reason), ProjectFileAccess::Lock::Locked);
        ProjectFileAccess::OwnSave save;
        ASSERT_TRUE(access.openOwnSave(save, reason)) << reason;
        EXPECT_EQ(save.inPlace, c.hardLink);
        ASSERT_TRUE(projectfile::writeProjectFile(save.fd, "new project"));
        // Until the new file is in place, the old one is whole at the name.
        EXPECT_EQ(readFile(plan), c.hardLink ? "new project" : "old project");
        ASSERT_TRUE(access.finishOwnSave(save, reason)) << reason;

        EXPECT_EQ(readFile(plan), "new project");
        struct stat after {};
        ASSERT_EQ(::stat(plan.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.hardLink);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (c.hardLink) {
            EXPECT_EQ(readFile(m_folder + "/Second.qvx"), "new project");
        }
        EXPECT_TRUE(fs::exists(plan + ".lock"));
        // Nothing of the save is left beside the file.
        std::size_t entries = 0;
        for (fs::directory_iterator entry(m_folder), end; entry != end; ++entry)
            ++entries;
        EXPECT_EQ(entries, c.hardLink ? 3u : 2u);
        // A second program that finds no lock file meets the system's lock on the file now at the name.
        fs::remove(plan + ".lock");
        ProjectFileAccess second;
        ASSERT_TRUE(second.open(path("Plan.qvx"), false, reason));
        EXPECT_EQ(second.lock(path("Plan.qvx"), false, reason), ProjectFileAccess::Lock::OpenElsewhere);
    }
}

// A link put at the project's name while the save writes is replaced by the project's file, never written
// through: the file it leads to keeps its bytes.
TEST_F(ProjectFileAccessTest, ALinkPutAtTheNameDuringASaveIsReplacedNotFollowed)
{
    write("Plan.qvx", "old project");
    write("Theirs.qvx", "theirs");
    ProjectFileAccess access;
    wxString reason;
    ASSERT_TRUE(access.open(path("Plan.qvx"), false, reason));
    ProjectFileAccess::OwnSave save;
    ASSERT_TRUE(access.openOwnSave(save, reason)) << reason;
    fs::remove(m_folder + "/Plan.qvx");
    fs::create_symlink("Theirs.qvx", m_folder + "/Plan.qvx");
    ASSERT_TRUE(projectfile::writeProjectFile(save.fd, "new project"));
    ASSERT_TRUE(access.finishOwnSave(save, reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(m_folder + "/Plan.qvx"));
    EXPECT_EQ(readFile(m_folder + "/Plan.qvx"), "new project");
    EXPECT_EQ(readFile(m_folder + "/Theirs.qvx"), "theirs");
}

} // namespace
