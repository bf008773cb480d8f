// Saves under faults on a real file system: each case runs in a child process, so that a file-size limit,
// another user or a private mount stays with that child.

#include "projectfile/projectcontainer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace projectfile;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Owns a fresh folder for one test and removes it with its content at the end. A child forked by
// inChild has a copy of this object but leaves through _exit, so the destructor does not run there
// and the folder stays for the parent.
struct WriteTempFolder {
    fs::path path;
    WriteTempFolder()
    {
        std::string name = (fs::temp_directory_path() / "qvx-save-XXXXXX").string();
        path = ::mkdtemp(&name[0]);
        // Open to every user, so that a child running as another user can save there.
        fs::permissions(path, fs::perms::all);
    }
    ~WriteTempFolder() { fs::remove_all(path); }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
};

// Follows links, and returns an empty string when the file cannot be opened, so a comparison with
// a nonempty text also shows that the file exists.
std::string writtenFileText(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(fs::path const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The child's answer: 1 the call returned true, 0 false, anything else the child died or could not
// set itself up (the test then skips).
enum Outcome { Saved = 1, Refused = 0, Unavailable = 2 };

// Forks, and runs call in the child once setup has succeeded there. A failed EXPECT in the child
// would not reach the parent's test, so whatever is to be checked must go into the returned bool.
// _exit keeps the child from running the rest of the test and the exit handlers copied from the
// parent.
int inChild(std::function<bool()> const& setup, std::function<bool()> const& call)
{
    pid_t const pid = ::fork();
    if (pid == 0) {
        if (!setup())
            ::_exit(Unavailable);
        ::_exit(call() ? Saved : Refused);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal is reported as 100 plus its number, clear of the three Outcome values: SIGKILL,
    // number 9, gives 109.
    if (WIFSIGNALED(status))
        return 100 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool asNobody()
{
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

bool withFileSizeLimit(rlim_t bytes)
{
    // Reading the limits first keeps the hard limit as it is; just the soft one, which the kernel
    // enforces, is changed.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The old text of 3000 bytes fits under both the 100000-byte limit and the 64k tmpfs, the new one
// of 200000 bytes under neither, so those saves start with room and then run out.
std::string const kLastGood(3000, 'g');
std::string const kLarge(200000, 'n');

} // namespace

// A write past the soft limit raises SIGXFSZ, whose default action ends the process. inChild would
// then give 100 plus that signal, so Refused shows that the call came back with false and the
// process did not die on the way.
TEST(ProjectFileWrite, PastTheFileSizeLimitTheLastGoodFileStays)
{
    WriteTempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    writeText(file, kLastGood);
    auto const limit = [] { return withFileSizeLimit(100000); };

    EXPECT_EQ(inChild(limit,
                      [&] {
                          int const fd = ::open(file.c_str(), O_RDWR);
                          return writeProjectFile(fd, kLarge);
                      }),
              Refused);
    EXPECT_EQ(writtenFileText(file), kLastGood);

    EXPECT_EQ(inChild(limit, [&] { return writeProjectFile(wxString(file.string()), kLarge); }), Refused);
    EXPECT_EQ(writtenFileText(file), kLastGood);
    EXPECT_EQ(folder.entries(), 1u);

    // Within the limit the same process saves.
    EXPECT_EQ(inChild(limit, [&] { return writeProjectFile(wxString(file.string()), "fits"); }), Saved);
    EXPECT_EQ(writtenFileText(file), "fits");
}

// The small disk exists in the child's mount namespace alone, so the parent cannot read the file
// afterwards. The comparison happens in the child, packed into the one bool that inChild carries.
TEST(ProjectFileWrite, AFullDiskLeavesTheLastGoodFile)
{
    WriteTempFolder folder;
    fs::path const mount = folder.path / "small";
    fs::create_directory(mount);
    fs::path const file = mount / "project.qvx";
    // A private mount namespace keeps the small disk to the child; without the right to mount, skip.
    auto const smallDisk = [&] {
        // The change to private must come before the tmpfs mount: where the root mount is shared,
        // the new mount would otherwise spread back to the parent's namespace.
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") == 0;
    };
    int const outcome = inChild(smallDisk, [&] {
        {
            std::ofstream(file, std::ios::binary) << kLastGood;
        }
        int const fd = ::open(file.c_str(), O_RDWR);
        bool const byDescriptor = writeProjectFile(fd, kLarge);
        ::close(fd);
        bool const byPath = writeProjectFile(wxString(file.string()), kLarge);
        std::ifstream in(file, std::ios::binary);
        std::string const left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Saved stands for: both refused and the last good file whole.
        return !byDescriptor && !byPath && left == kLastGood;
    });
    if (outcome == Unavailable)
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    EXPECT_EQ(outcome, Saved);
}

// The folder lets any user create, rename and delete, so a save that swapped in a new file could
// get past the old one's mode. The right to write the file itself has to count. Root is not held
// back by mode bits, hence the child.
TEST(ProjectFileWrite, AFileTheUserMayNotWriteIsRefused)
{
    WriteTempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    writeText(file, kLastGood);
    ::chown(file.c_str(), kNobody, kNobody);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int const outcome = inChild(asNobody, [&] { return writeProjectFile(wxString(file.string()), "new"); });
    if (outcome == Unavailable)
        GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(outcome, Refused);
    EXPECT_EQ(writtenFileText(file), kLastGood);
    EXPECT_EQ(folder.entries(), 1u);
}

// link.qvx leads to second.qvx and that to target.qvx, which does not exist yet. The save must
// follow both steps and create the last name; a new file renamed over link.qvx would fail the
// is_symlink check.
TEST(ProjectFileWrite, ADanglingLinkMakesTheFileItNames)
{
    WriteTempFolder folder;
    fs::path const link = folder.path / "link.qvx";
    fs::path const second = folder.path / "second.qvx";
    fs::create_symlink("second.qvx", link);
    fs::create_symlink("target.qvx", second);
    ASSERT_TRUE(writeProjectFile(wxString(link.string()), "made"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(second));
    EXPECT_EQ(writtenFileText(folder.path / "target.qvx"), "made");
    EXPECT_EQ(folder.entries(), 3u);
}

TEST(ProjectFileWrite, ALinkLoopIsRefused)
{
    WriteTempFolder folder;
    fs::path const a = folder.path / "a.qvx";
    fs::path const b = folder.path / "b.qvx";
    fs::create_symlink(b, a);
    fs::create_symlink(a, b);
    EXPECT_FALSE(writeProjectFile(wxString(a.string()), "loop"));
    EXPECT_TRUE(fs::is_symlink(a));
    EXPECT_TRUE(fs::is_symlink(b));
    EXPECT_EQ(folder.entries(), 2u);
}

// Replacing the file by a rename would give project.qvx a new inode and leave other-name.qvx with
// the old text, so a file with more than one name has to be written in place.
TEST(ProjectFileWrite, HardLinksStayOneFile)
{
    WriteTempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    fs::path const other = folder.path / "other-name.qvx";
    writeText(file, kLastGood);
    fs::create_hard_link(file, other);
    ASSERT_TRUE(writeProjectFile(wxString(file.string()), "both names"));
    EXPECT_EQ(writtenFileText(other), "both names");
    EXPECT_EQ(fs::hard_link_count(file), 2u);
    // The backup is gone once the save is complete.
    EXPECT_EQ(folder.entries(), 2u);
}

// Two savers face a file that someone else owns. The first can hand the new file to the old owner.
// The second cannot, and a file it created would belong to itself, so the unchanged st_uid shows
// that the existing file was kept.
TEST(ProjectFileWrite, TheOwnerStays)
{
    WriteTempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    // Saved by a user who may change the owner back: the replacement takes it over.
    writeText(file, kLastGood);
    if (::chown(file.c_str(), kNobody, kNobody) != 0)
        GTEST_SKIP() << "cannot give a file to another user";
    ASSERT_TRUE(writeProjectFile(wxString(file.string()), "kept"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(writtenFileText(file), "kept");

    // Saved by a user who may write the file but not own it: written in place.
    fs::path const owned = folder.path / "owned.qvx";
    writeText(owned, kLastGood);
    fs::permissions(owned, fs::perms::all &
                               ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    struct stat before {};
    ASSERT_EQ(::stat(owned.c_str(), &before), 0);
    int const outcome =
        inChild(asNobody, [&] { return writeProjectFile(wxString(owned.string()), "in place"); });
    if (outcome == Unavailable)
        GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(outcome, Saved);
    ASSERT_EQ(::stat(owned.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, before.st_uid);
    EXPECT_EQ(writtenFileText(owned), "in place");
    EXPECT_EQ(folder.entries(), 2u);
}

// New files start from 0666 and the umask takes bits away: 077 leaves 0600, and 0 leaves 0666.
TEST(ProjectFileWrite, ANewFileFollowsTheUmask)
{
    WriteTempFolder folder;
    fs::path const file = folder.path / "new.qvx";
    mode_t const previous = ::umask(077);
    // The result is kept and asserted later, because ASSERT_TRUE leaves the test on failure and
    // the umask, which belongs to the whole process, must be restored before that.
    bool const saved = writeProjectFile(wxString(file.string()), "private");
    ::umask(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::path const shared = folder.path / "shared.qvx";
    ::umask(0);
    bool const savedShared = writeProjectFile(wxString(shared.string()), "shared");
    ::umask(previous);
    ASSERT_TRUE(savedShared);
    EXPECT_EQ(fs::status(shared).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
}

// A program killed while it writes a file that is to replace another leaves the other as it was, and
// nothing beside it.
TEST(ProjectFileWrite, AReplacementKilledBeforeItIsInPlaceLeavesNothingBehind)
{
    WriteTempFolder folder;
    fs::path const file = folder.path / "plan.qvx";
    writeText(file, kLastGood);
    // SIGKILL cannot be caught, so nothing in the child can tidy up after it. The outcome 109
    // shows that the child got as far as the signal, since a failed step would return false and
    // give Refused.
    int const outcome =
        inChild([] { return true; },
                [&file] {
                    Replacement replacement;
                    bool ownerKept = true;
                    if (!createReplacement(file.string(), 0666, nullptr, replacement, ownerKept) ||
                        !writeProjectFile(replacement.fd, kLarge))
                        return false;
                    ::raise(SIGKILL);
                    return true;
                });
    EXPECT_EQ(outcome, 100 + SIGKILL);
    EXPECT_EQ(writtenFileText(file), kLastGood);
    EXPECT_EQ(folder.entries(), 1u);
}

// The program's own records: whatever had the name is replaced by a new regular file, never written through.
TEST(ProjectFileWrite, AFileOfTheProgramsOwnReplacesWhateverHadItsName)
{
    struct Case {
        char const* what;
        std::function<void(fs::path const& name, fs::path const& user)> plant;
    };
    // The pipe case would block a writer that opened the name itself, as opening a FIFO for
    // writing waits for a reader.
    Case const cases[] = {
        {"nothing", [](fs::path const&, fs::path const&) {}},
        {"an older record",
         [](fs::path const& name, fs::path const&) { writeText(name, "older, and longer"); }},
        {"a link to the user's file",
         [](fs::path const& name, fs::path const& user) { fs::create_symlink(user, name); }},
        {"a dangling link", [](fs::path const& name,
                               fs::path const& user) { fs::create_symlink(user.string() + "-gone", name); }},
        {"a second name of the user's file",
         [](fs::path const& name, fs::path const& user) { fs::create_hard_link(user, name); }},
        {"a pipe", [](fs::path const& name, fs::path const&) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTempFolder folder;
        fs::path const user = folder.path / "notes.txt";
        fs::path const name = folder.path / "record";
        writeText(user, kLastGood);
        c.plant(name, user);
        ASSERT_TRUE(replaceWithOwnFile(name.string(), "record"));
        EXPECT_EQ(writtenFileText(user), kLastGood);
        EXPECT_FALSE(fs::exists(user.string() + "-gone"));
        struct stat status {};
        // lstat does not follow a link, so a link left in place fails the regular-file check; a
        // link count of 1 rules out that the record is still a second name of notes.txt.
        ASSERT_EQ(::lstat(name.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_nlink, 1u);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(writtenFileText(name), "record");
        EXPECT_EQ(folder.entries(), 2u);
    }

    // A folder of that name is not replaced; nothing is left beside it.
    WriteTempFolder folder;
    fs::create_directory(folder.path / "record");
    EXPECT_FALSE(replaceWithOwnFile((folder.path / "record").string(), "record"));
    EXPECT_TRUE(fs::is_directory(folder.path / "record"));
    EXPECT_EQ(folder.entries(), 1u);
}
