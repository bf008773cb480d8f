// The list of recent projects: each project once by its one full path, whatever spelling opened it; the menu
// names every entry by that path; each change is in the list's file at once, whole, also while another
// program writes it; an older list is brought to that form when it is read.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/recentprojects.h"

namespace fs = boost::filesystem;

namespace {

class RecentProjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-recent-test-XXXXXX";
        m_folder = fs::canonical(::mkdtemp(name)).string();
        fs::create_directories(m_folder + "/Schedules/sub");
        std::ofstream(m_folder + "/Schedules/Plan.qvx") << "x";
        fs::create_directory_symlink(m_folder + "/Schedules", m_folder + "/Linked");
        m_plan = m_folder + "/Schedules/Plan.qvx";
    }
    void TearDown() override
    {
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }
    // A configuration file of the list's own.
    std::unique_ptr<wxFileConfig> config(std::string const& name = "recent.conf") const
    {
        return std::make_unique<RecentProjectsFile>(wxString(m_folder + "/" + name));
    }

    std::string m_folder;
    std::string m_plan;
};

// The toolkit's log messages while it lives.
class ToolkitMessages {
public:
    ToolkitMessages() : m_buffer(new wxLogBuffer), m_previous(wxLog::SetActiveTarget(m_buffer)) {}
    ~ToolkitMessages() { delete wxLog::SetActiveTarget(m_previous); }
    ToolkitMessages(ToolkitMessages const&) = delete;
    ToolkitMessages& operator=(ToolkitMessages const&) = delete;
    wxString text() const { return m_buffer->GetBuffer(); }

private:
    wxLogBuffer* m_buffer;
    wxLog* m_previous;
};

TEST_F(RecentProjectsTest, EachSpellingOfAProjectsPathListsItOnceByItsFullPath)
{
    std::string const cwd = fs::current_path().string();
    fs::current_path(m_folder + "/Schedules");
    RecentProjects recent;
    for (std::string const& spelling :
         {std::string("Plan.qvx"), m_folder + "/Schedules/./Plan.qvx",
          m_folder + "/Schedules/sub/../Plan.qvx", m_folder + "/Linked/Plan.qvx", m_plan}) {
        SCOPED_TRACE(spelling);
        recent.AddFileToHistory(wxString(spelling));
        ASSERT_EQ(recent.GetCount(), 1u);
        EXPECT_EQ(recent.GetHistoryFile(0), wxString(m_plan));
    }
    fs::current_path(cwd);
    // A project whose file is gone keeps its absolute path.
    recent.AddFileToHistory(wxString(m_folder + "/Schedules/sub/../Gone.qvx"));
    EXPECT_EQ(recent.GetHistoryFile(0), wxString(m_folder + "/Schedules/Gone.qvx"));

    // The menu names every entry by its full path, also those in the folder of the first.
    wxMenu menu;
    recent.UseMenu(&menu);
    recent.AddFilesToMenu();
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_NE(menu.FindItemByPosition(0)->GetItemLabelText().Find(m_folder + "/Schedules/Gone.qvx"),
              wxNOT_FOUND);
    EXPECT_NE(menu.FindItemByPosition(1)->GetItemLabelText().Find(wxString(m_plan)), wxNOT_FOUND);
    recent.RemoveMenu(&menu);
}

TEST_F(RecentProjectsTest, EachChangeIsInTheFileAtOnceAndAnOlderListIsReadInTheOneForm)
{
    auto kept = config();
    {
        RecentProjects recent;
        recent.keepIn(kept.get());
        recent.AddFileToHistory(wxString(m_plan));
        // Read back by another reader of the same file, without this list ever being saved or destroyed.
        auto reader = config();
        wxString first;
        EXPECT_TRUE(reader->Read("file1", &first));
        EXPECT_EQ(first, wxString(m_plan));
        recent.RemoveFileFromHistory(0);
        auto again = config();
        EXPECT_FALSE(again->Read("file1", &first) && !first.empty());
        recent.keepIn(nullptr);
    }

    // A list an older release wrote: the same project under two spellings, and a linked folder.
    {
        auto old = config("old.conf");
        old->Write("file1", wxString(m_folder + "/Linked/Plan.qvx"));
        old->Write("file2", wxString(m_folder + "/Schedules/Other.qvx"));
        old->Write("file3", wxString(m_plan));
        old->Flush();
    }
    auto old = config("old.conf");
    RecentProjects recent;
    recent.keepIn(old.get());
    recent.Load(*old);
    ASSERT_EQ(recent.GetCount(), 2u);
    EXPECT_EQ(recent.GetHistoryFile(0), wxString(m_plan));
    EXPECT_EQ(recent.GetHistoryFile(1), wxString(m_folder + "/Schedules/Other.qvx"));
    auto reread = config("old.conf");
    wxString third;
    EXPECT_FALSE(reread->Read("file3", &third) && !third.empty()) << third;
    recent.keepIn(nullptr);
}

// The copies the program keeps in its own folders never enter the list, by any spelling of their path, and a
// list an older release wrote loses them when read; a project beside those folders is the user's.
// Programs started at the same moment write the list at the same moment: each write puts a whole list at the
// name, and none fails because another replaced the file just before.
TEST_F(RecentProjectsTest, ProgramsWritingTheListAtOnceEachPutAWholeListThere)
{
    int const programs = 3;
    int const writes = 400;
    wxString const path(m_folder + "/recent.conf");
    auto const moment = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    std::vector<pid_t> children;
    for (int number = 0; number < programs; ++number) {
        pid_t const child = ::fork();
        if (child == 0) {
            // Each a program of its own, reporting its failed writes in its status.
            RecentProjectsFile file(path);
            while (std::chrono::steady_clock::now() < moment) {
            }
            int failed = 0;
            for (int write = 0; write < writes; ++write) {
                file.Write("file1", wxString::Format("/home/%d/Plan%d.qvx", number, write));
                failed += file.Flush() ? 0 : 1;
            }
            ::_exit(std::min(failed, 100));
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    for (pid_t const child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes failed";
    }
    wxString last;
    EXPECT_TRUE(config()->Read("file1", &last));
    EXPECT_TRUE(last.EndsWith(wxString::Format("/Plan%d.qvx", writes - 1))) << last;
}

// A list read and left as it was is not written again, at a flush or at its end.
TEST_F(RecentProjectsTest, AListLeftAsItWasIsNotWrittenAgain)
{
    std::string const path = m_folder + "/recent.conf";
    config()->Write("file1", wxString(m_plan));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        auto const again = config();
        wxString first;
        EXPECT_TRUE(again->Read("file1", &first));
        EXPECT_TRUE(again->Flush());
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(RecentProjectsTest, TheProgramsOwnCopiesAreNeverListed)
{
    fs::create_directories(m_folder + "/data/autosaves");
    fs::create_directories(m_folder + "/data/crashes");
    std::string const copy = m_folder + "/data/autosaves/Plan-1a2b3c4d.crash1.qvx";
    std::ofstream(copy) << "x";
    fs::create_directory_symlink(m_folder + "/data", m_folder + "/linkeddata");
    {
        auto old = config("old.conf");
        old->Write("file1", wxString(copy));
        old->Write("file2", wxString(m_plan));
        old->Flush();
    }
    auto old = config("old.conf");
    RecentProjects recent;
    recent.setCopyFolders(
        {wxString(m_folder + "/linkeddata/autosaves"), wxString(m_folder + "/data/crashes/")});
    recent.keepIn(old.get());
    recent.Load(*old);
    for (std::string const& file : {copy, m_folder + "/linkeddata/autosaves/Plan-1a2b3c4d.autosave2.qvx",
                                    m_folder + "/data/crashes/Quorval-1.crash", m_folder + "/data/Plan.qvx"})
        recent.AddFileToHistory(wxString(file));
    ASSERT_EQ(recent.GetCount(), 2u);
    EXPECT_EQ(recent.GetHistoryFile(0), wxString(m_folder + "/data/Plan.qvx"));
    EXPECT_EQ(recent.GetHistoryFile(1), wxString(m_plan));
    recent.keepIn(nullptr);
}

// Folder names are the user's to choose: a list written before, and one written now, read back each path as
// it was written, whatever the toolkit's configuration would take for an environment variable in it.
TEST_F(RecentProjectsTest, PathsAreReadAsTheyWereWrittenNeverWithVariablesPutIn)
{
    for (char const* folder : {"$HOME", "${HOME}", "$(HOME)", "$(", "a\\$HOME"}) {
        SCOPED_TRACE(folder);
        std::string const path = m_folder + "/" + folder + "/Plan.qvx";
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
        fs::remove(m_folder + "/before.conf");
        {
            auto before = config("before.conf");
            before->Write("file1", wxString(path));
            before->Flush();
        }
        // What the toolkit would say while reading ("Environment variables expansion failed").
        ToolkitMessages const messages;
        auto kept = config("before.conf");
        RecentProjects recent;
        recent.keepIn(kept.get());
        recent.Load(*kept);
        ASSERT_EQ(recent.GetCount(), 1u);
        EXPECT_EQ(recent.GetHistoryFile(0).utf8_string(), path);

        // Written again by the list and read by another.
        recent.AddFileToHistory(wxString(m_plan));
        recent.AddFileToHistory(wxString(path));
        auto reader = config("before.conf");
        RecentProjects again;
        again.Load(*reader);
        ASSERT_EQ(again.GetCount(), 2u);
        EXPECT_EQ(again.GetHistoryFile(0).utf8_string(), path);
        recent.keepIn(nullptr);
        EXPECT_EQ(messages.text().utf8_string(), "");
    }
}

} // namespace
