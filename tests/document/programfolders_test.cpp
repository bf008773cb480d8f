#include "document/programfolders.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace fs = boost::filesystem;

namespace {

class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-programfolders-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
        std::ofstream(m_folder + "/notes.txt") << "notes\n";
    }
    void TearDown() override
    {
        boost::system::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string m_folder;
};

// A folder is there afterwards whatever of its path was there before; where a file stands in its way, it is
// not, and the file is left as it was.
TEST_F(ProgramFoldersTest, TheFolderIsThereAfterwardsUnlessAFileStandsInItsWay)
{
    struct Case {
        char const* path;
        bool made;
    };
    Case const cases[] = {
        {"/.local/share/Quorval Project Manager/autosaves", true},
        {"/.local/share/Quorval Project Manager/autosaves", true},
        {"/.local/share/Quorval Project Manager/./crashes/", true},
        {"/notes.txt", false},
        {"/notes.txt/autosaves", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        std::string const path = m_folder + c.path;
        EXPECT_EQ(makeFolders(wxString::FromUTF8(path)), c.made);
        EXPECT_EQ(fs::is_directory(path), c.made);
    }
    EXPECT_EQ(fs::file_size(m_folder + "/notes.txt"), 6u);
}

// Programs started at the same moment make the same folders at the same moment: each finds its folder there,
// made by itself or by another, and none fails.
TEST_F(ProgramFoldersTest, FoldersMadeAtTheSameMomentAreThereForEachMaker)
{
    int const makers = 6;
    for (int round = 0; round < 100; ++round) {
        std::string const path = m_folder + "/home" + std::to_string(round) + "/.local/share/Quorval/crashes";
        std::atomic<int> waiting{makers};
        std::atomic<int> made{0};
        std::vector<std::thread> threads;
        for (int n = 0; n < makers; ++n) {
            threads.emplace_back([&] {
                // All at once, as far as the system lets them.
                --waiting;
                while (waiting.load() > 0) {
                }
                made += makeFolders(wxString::FromUTF8(path)) ? 1 : 0;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(made.load(), makers) << "round " << round;
        ASSERT_TRUE(fs::is_directory(path));
    }
}

} // namespace
