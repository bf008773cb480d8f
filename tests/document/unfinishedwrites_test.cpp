// What a program killed in the middle of writing a copy leaves beside it, and what the next start removes.

#include "document/unfinishedwrites.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <fstream>
#include <set>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "projectfile/projectcontainer.h"

namespace fs = boost::filesystem;

namespace {

// The number of a process that has ended.
long endedProcess()
{
    pid_t const child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}

TEST(UnfinishedWriteNameTest, OnlyTheNewFilesOfAWriteByPathAreUnfinishedWrites)
{
    struct Case {
        char const* name;
        long pid; // 0: not an unfinished write
    };
    for (Case const& c :
         {Case{".qvx-save-4242-0-1a2b", 4242}, Case{".qvx-save-7-ff-0", 7},
          Case{".qvx-save-4242-0-1a2b.qvx", 0}, Case{".qvx-save-4242-0", 0}, Case{".qvx-save--0-1", 0},
          Case{".qvx-save-0-0-1", 0}, Case{".qvx-save-12x-0-1", 0}, Case{".qvx-save-4242-0-1A2B", 0},
          Case{".qvx-save-1234567890-0-1", 0}, Case{".qvx-backup-4242-0-1a2b", 0},
          Case{"Plan.autosave1.qvx", 0}, Case{"qvx-save-4242-0-1", 0}}) {
        SCOPED_TRACE(c.name);
        long pid = 0;
        EXPECT_EQ(projectfile::unfinishedWriteProcess(c.name, pid), c.pid != 0);
        if (c.pid != 0) {
            EXPECT_EQ(pid, c.pid);
        }
    }
}

TEST(UnfinishedWritesTest, OnlyTheWritesOfEndedProcessesGo)
{
    char name[] = "/tmp/quorval-unfinished-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    std::string const folder = name;
    auto const make = [&folder](std::string const& file) {
        std::ofstream(folder + "/" + file) << std::string(65, 'x');
        return folder + "/" + file;
    };
    long const ended = endedProcess();
    long const running = static_cast<long>(::getppid());
    std::string const killed = make(".qvx-save-" + std::to_string(ended) + "-0-1a2b");
    // A process that runs now, whose number the file names, but which started after the file was written:
    // the file is an earlier process's.
    std::string const old = make(".qvx-save-" + std::to_string(running) + "-3-77");
    utimbuf const longAgo{86400, 86400};
    ASSERT_EQ(::utime(old.c_str(), &longAgo), 0);
    // This very process at its start: nothing of its own is being written yet.
    make(".qvx-save-" + std::to_string(static_cast<long>(::getpid())) + "-0-2");
    // Kept: a write of a program running now, a backup that may hold the last good content, the copies, a
    // folder of that form.
    make(".qvx-save-" + std::to_string(running) + "-1-2");
    make(".qvx-backup-" + std::to_string(ended) + "-0-3");
    make("Plan-0000000a.autosave1.qvx");
    fs::create_directory(folder + "/.qvx-save-" + std::to_string(ended) + "-9-9");

    EXPECT_EQ(removeUnfinishedWrites(wxString::FromUTF8(folder)), 3);
    std::set<std::string> left;
    for (fs::directory_iterator entry(folder); entry != fs::directory_iterator(); ++entry)
        left.insert(entry->path().filename().string());
    std::set<std::string> const expected = {
        ".qvx-save-" + std::to_string(running) + "-1-2", ".qvx-backup-" + std::to_string(ended) + "-0-3",
        "Plan-0000000a.autosave1.qvx", ".qvx-save-" + std::to_string(ended) + "-9-9"};
    EXPECT_EQ(left, expected);
    // A folder that is not there is nothing to clean.
    EXPECT_EQ(removeUnfinishedWrites(wxString::FromUTF8(folder + "/none")), 0);
    fs::remove_all(folder);
}

} // namespace
