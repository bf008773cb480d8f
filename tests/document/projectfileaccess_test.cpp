#include "document/projectfileaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "document/lockfile.h"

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
        EXPECT_EQ(byLink.lock(path("Other/Link.qvx"), false, reason),
                  ProjectFileAccess::Lock::OpenByAnotherName);
        EXPECT_TRUE(byLink.readOnly());
        ProjectFileAccess byHardLink;
        ASSERT_TRUE(byHardLink.open(path("Other/Hard.qvx"), false, reason));
        EXPECT_EQ(byHardLink.lock(path("Other/Hard.qvx"), false, reason),
                  ProjectFileAccess::Lock::OpenByAnotherName);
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

} // namespace
