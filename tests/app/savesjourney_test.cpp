// Saves of a project's own file as a user meets them, in child processes of this program (see
// projectfilesjourney.h), where the file is not the plain case:
// - a project in a folder the user may read but not write, or with a second name too long for its backup's
//   name beside it, is written over in place: killed in that write, the next open offers the whole backup
//   the program kept of it in its own folder;
// - a save keeps the file's access control list and extended attributes, and its backup is no more readable
//   than the file;
// - saves killed one after another leave no backups behind once a save goes through, nor the new files of
//   killed saves beside the project;
// - a full disk is said to be full, and leaves neither a backup nor an empty lock;
// - a file mounted over the project's name is written over in place;
// - the box that says that the project's name is now a link lies on the display whatever the link's path.
// The small file system and the mount need root (as the test machines run), the access control list a file
// system that keeps them and the acl package's setfacl; elsewhere those journeys say that they skipped.

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/stattext.h>

#include "controls/messageboxdialog.h"
#include "projectfilesjourney.h"

using namespace projectfilesjourney;

namespace {

// The names in a folder that hold a backup of a project ("Plan.backup.qvx", "Plan-1a2b3c4d.backup2.qvx") or
// a killed save's new file (".qvx-save-..."), sorted.
std::vector<std::string> leftovers(std::string const& folder)
{
    std::vector<std::string> found;
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string const name = entry->path().filename().string();
        if (name.find(".backup") != std::string::npos || name.rfind(".qvx-save-", 0) == 0)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The value of an extended attribute of the file, or "(none)".
std::string attributeOf(std::string const& path, char const* name)
{
    char value[4096];
    ssize_t const size = ::lgetxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

mode_t modeOf(std::string const& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// ---- A backup that cannot lie beside its file

struct KeptBackupCase {
    char const* what;
    // Makes the project to be written over in place; the file, within the test's folder, and the settings of
    // the programs that open it. False when that cannot be made here.
    bool (*prepare)(std::string const& folder, std::string& file, std::vector<std::string>& settings);
};

void PrintTo(KeptBackupCase const& c, std::ostream* out)
{
    *out << c.what;
}

class KeptBackupJourney : public KilledInASaveJourney, public ::testing::WithParamInterface<KeptBackupCase> {
protected:
    void TearDown() override
    {
        ::chmod((m_folder + "/Fixed").c_str(), 0755);
        KilledInASaveJourney::TearDown();
    }
    std::string keptFolder() const { return dataFolder(m_folder) + "/autosaves"; }
};

// A project written over in place whose backup cannot be made beside it (its folder may not be written, or
// its name is too long for the backup's) is killed part-way through that write: the next open finds the file
// damaged and offers the whole backup the program kept in its own folder, by name, as the one beside a file
// is offered. Taken, it is the project to save; the save that goes through leaves no backup anywhere.
TEST_P(KeptBackupJourney, AKillInAWriteInPlaceLeavesAWholeBackupToOpen)
{
    std::string file;
    std::vector<std::string> settings;
    ASSERT_TRUE(GetParam().prepare(m_folder, file, settings));
    bool killed = false;
    Opened const first = trial("Half written", "1/2", std::chrono::microseconds(0), killed, file, settings);
    ASSERT_TRUE(killed) << all("messages");
    EXPECT_TRUE(first.whole) << first.description << ::testing::PrintToString(first.offers);

    forget();
    settings.insert(settings.end(),
                    {"QUORVAL_FILES_ON=" + file, "QUORVAL_FILES_LOCKED=remove", "QUORVAL_FILES_BACKUP=yes"});
    ASSERT_EQ(run("describe,save", settings), 0) << all("messages");
    std::vector<std::string> const offers = messages("Open Error");
    ASSERT_EQ(offers.size(), 1u) << all("messages");
    EXPECT_NE(offers.front().find("auto-save folder"), std::string::npos) << offers.front();
    EXPECT_EQ(all("described"), "Start | " + std::to_string(kActivities) + " | modified\n")
        << all("messages");
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    EXPECT_EQ(firstDescription(m_folder + "/" + file), "Start");
    EXPECT_EQ(leftovers(keptFolder()), std::vector<std::string>{});
    EXPECT_EQ(leftovers(fs::path(m_folder + "/" + file).parent_path().string()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Saves, KeptBackupJourney,
    ::testing::Values(
        KeptBackupCase{"AFolderTheUserMayNotWrite",
                       [](std::string const& folder, std::string& file, std::vector<std::string>& settings) {
                           fs::create_directories(folder + "/Fixed");
                           fs::rename(folder + "/Plan.qvx", folder + "/Fixed/Plan.qvx");
                           file = "Fixed/Plan.qvx";
                           settings = {"QUORVAL_FILES_POWERLESS=Fixed"};
                           return ::chmod((folder + "/Fixed").c_str(), 0555) == 0;
                       }},
        KeptBackupCase{"ASecondNameTooLongForItsBackupsName",
                       [](std::string const& folder, std::string& file, std::vector<std::string>&) {
                           file = longName("c", 250);
                           fs::rename(folder + "/Plan.qvx", folder + "/" + file);
                           fs::create_directories(folder + "/Other");
                           fs::create_hard_link(folder + "/" + file, folder + "/Other/Hard.qvx");
                           return true;
                       }}),
    [](::testing::TestParamInfo<KeptBackupCase> const& info) { return std::string(info.param.what); });

// ---- Saves killed one after another

class LeftoversJourney : public KilledInASaveJourney {};

// A project saved and killed three times part-way through its write, then saved to the end: the project is
// whole at its name each time, and once the save goes through no backup of it and no new file of a killed
// save (one a file system without unnamed files leaves) is left beside it.
TEST_F(LeftoversJourney, NoBackupOrNewFileOfAKilledSaveStaysOnceASaveGoesThrough)
{
    for (char const* part : {"1/4", "1/2", "1/1"}) {
        SCOPED_TRACE(part);
        bool killed = false;
        Opened const found =
            trial(std::string("Killed at ") + part, part, std::chrono::microseconds(0), killed);
        EXPECT_TRUE(killed);
        EXPECT_TRUE(found.whole) << found.description << ::testing::PrintToString(found.offers);
    }
    // The new file a killed program's save left under a name, where it could not make one without.
    pid_t const gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(waitForChild(gone), 0);
    std::string const unfinished = m_folder + "/.qvx-save-" + std::to_string(gone) + "-1-abc";
    fs::copy_file(m_folder + "/Plan.qvx", unfinished);

    forget();
    ASSERT_EQ(run("describe,edit:Saved,save", {"QUORVAL_FILES_ON=Plan.qvx", "QUORVAL_FILES_LOCKED=remove"}),
              0);
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    EXPECT_EQ(firstDescription(m_folder + "/Plan.qvx"), "Saved");
    EXPECT_EQ(leftovers(m_folder), std::vector<std::string>{});
}

// ---- Rights and attributes

class RightsJourney : public ProjectFilesJourney {
protected:
    // A program that takes the steps up to a write it stops in part-way ("killat:"): its pid, once it stopped
    // there.
    pid_t runUntilPaused(std::string const& steps, std::vector<std::string> more)
    {
        more.push_back("QUORVAL_FILES_STEPS=" + steps + ",wait");
        pid_t const child = spawn("files", std::move(more));
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (child > 0 && !fs::exists(m_folder + "/paused") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(fs::exists(m_folder + "/paused")) << all("messages");
        return child;
    }
};

// A project whose file has an access control list (a user shut out, another given write) and an attribute of
// the user's: Ctrl+S keeps both and the file's mode; written over in place (the file has a second name) and
// killed in that write, the backup beside it is no more readable than the file.
TEST_F(RightsJourney, ASaveKeepsTheFilesAccessControlListAndAttributes)
{
    std::string const plan = m_folder + "/Plan.qvx";
    if (std::system("command -v setfacl > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "setfacl is not installed here (Debian's package acl)";
    if (std::system(("setfacl -m u:nobody:---,u:daemon:rw- '" + plan + "' 2> /dev/null").c_str()) != 0)
        GTEST_SKIP() << "the file system of " << m_folder << " keeps no access control lists";
    if (::setxattr(plan.c_str(), "user.checked", "by the planner", 14, 0) != 0)
        GTEST_SKIP() << "the file system of " << m_folder << " keeps no attributes of the user's";
    std::string const acl = attributeOf(plan, "system.posix_acl_access");
    mode_t const mode = modeOf(plan);

    ASSERT_EQ(run("edit,save", {"QUORVAL_FILES_ON=Plan.qvx"}), 0) << all("messages");
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    EXPECT_EQ(firstDescription(plan), kEdited);
    EXPECT_EQ(attributeOf(plan, "system.posix_acl_access"), acl) << "the access control list is lost";
    EXPECT_EQ(attributeOf(plan, "user.checked"), "by the planner");
    EXPECT_EQ(modeOf(plan), mode);

    fs::create_directories(m_folder + "/Other");
    fs::create_hard_link(plan, m_folder + "/Other/Hard.qvx");
    forget();
    pid_t const program = runUntilPaused("killat:1/2,edit:Again,save", {"QUORVAL_FILES_ON=Plan.qvx"});
    ASSERT_GT(program, 0);
    ::kill(program, SIGKILL);
    waitForChild(program);
    std::string const backup = m_folder + "/Plan.backup.qvx";
    ASSERT_TRUE(fs::exists(backup)) << ::testing::PrintToString(leftovers(m_folder));
    bool const sameRights = attributeOf(backup, "system.posix_acl_access") == acl && modeOf(backup) == mode;
    bool const userAlone =
        attributeOf(backup, "system.posix_acl_access") == "(none)" && (modeOf(backup) & 077) == 0;
    EXPECT_TRUE(sameRights || userAlone) << "the backup's mode is " << std::oct << modeOf(backup);
}

// ---- A full disk

class FullDiskJourney : public ProjectFilesJourney {
protected:
    void TearDown() override
    {
        if (m_small)
            ::umount2((m_folder + "/Small").c_str(), MNT_DETACH);
        ProjectFilesJourney::TearDown();
    }
    bool m_small = false;
};

// A project on a small file system that is full: Save and Save As fail before the project's file is touched
// and say that the disk is full; no backup and no new file is left, and the lock beside the project, which
// could not be written either, holds its text or is not there (and the user was told that it is not locked).
TEST_F(FullDiskJourney, AFullDiskIsSaidAndLeavesNothingBehind)
{
    std::string const small = m_folder + "/Small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (" << std::strerror(errno) << ")";
    m_small = true;
    writePlan(small + "/Plan.qvx");
    std::string const before = all("Small/Plan.qvx");
    {
        std::ofstream filler(small + "/filler", std::ios::binary);
        std::string const block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    pid_t const program =
        runAndWait("edit,save,saveas:Small/New.qvx,show", {"QUORVAL_FILES_ON=Small/Plan.qvx"});
    ASSERT_GT(program, 0);
    bool const locked = fs::exists(small + "/Plan.qvx.lock");
    std::string const lock = locked ? all("Small/Plan.qvx.lock") : std::string();
    std::vector<std::string> files;
    for (fs::directory_iterator entry(small), end; entry != end; ++entry)
        files.push_back(entry->path().filename().string());
    std::sort(files.begin(), files.end());
    ::kill(program, SIGKILL);
    waitForChild(program);

    std::vector<std::string> const errors = messages("Save Error");
    ASSERT_EQ(errors.size(), 2u) << all("messages");
    for (std::string const& error : errors)
        EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
    EXPECT_TRUE(all("Small/Plan.qvx") == before) << "the project's file was touched";
    if (locked) {
        EXPECT_FALSE(lock.empty()) << "the lock is empty";
    } else {
        std::vector<std::string> const notLocked = messages("File Not Locked");
        ASSERT_EQ(notLocked.size(), 1u) << all("messages");
        EXPECT_NE(notLocked.front().find("its disk is full"), std::string::npos) << notLocked.front();
    }
    std::vector<std::string> expected{"Plan.qvx", "filler"};
    if (locked)
        expected.insert(expected.begin() + 1, "Plan.qvx.lock");
    EXPECT_EQ(files, expected);
}

// ---- A file mounted over the name

class MountedOverJourney : public ProjectFilesJourney {
protected:
    void TearDown() override
    {
        if (m_bound)
            ::umount2((m_folder + "/Plan.qvx").c_str(), MNT_DETACH);
        ProjectFilesJourney::TearDown();
    }
    bool m_bound = false;
};

// Another project's file is mounted over the project's name (mount --bind): no rename can replace the name,
// and the save writes the file there over in place, as for a file with a second name, keeping a backup of it
// until it is complete. The project then holds the work at its name, and no backup is left.
TEST_F(MountedOverJourney, AFileMountedOverTheNameIsWrittenInPlace)
{
    ASSERT_NO_FATAL_FAILURE(theirProject());
    std::string const plan = m_folder + "/Plan.qvx";
    if (::mount((m_folder + "/Other/Theirs.qvx").c_str(), plan.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a file cannot be mounted over another here (" << std::strerror(errno) << ")";
    m_bound = true;
    ASSERT_EQ(run("edit,save,show", {"QUORVAL_FILES_ON=Plan.qvx"}), 0) << all("messages");
    EXPECT_TRUE(messages("Save Error").empty()) << all("messages");
    EXPECT_EQ(firstDescription(plan), kEdited);
    EXPECT_EQ(shown().at(0).rfind("project Plan.qvx | Plan.qvx - Quorval | read-only no", 0), 0u)
        << all("shown");
    EXPECT_EQ(leftovers(m_folder), std::vector<std::string>{});
    EXPECT_EQ(leftovers(dataFolder(m_folder) + "/autosaves"), std::vector<std::string>{});
}

// ---- The link's words

// How the program's message box of that text lies on the display: "fits" when it takes at most four fifths
// of the display's width, as a box of wrapped lines does, and every line of its text lies within the box;
// else what does not.
std::string boxFits(wxString const& text, wxString const& caption)
{
    MessageBoxDialog const box(nullptr, text, caption, wxOK | wxICON_EXCLAMATION);
    wxRect const area = wxDisplay(0u).GetClientArea();
    std::string problems;
    if (box.GetSize().x > area.width * 4 / 5 || box.GetSize().y > area.height)
        problems += " the box is " + std::to_string(box.GetSize().x) + " wide on a display of " +
                    std::to_string(area.width);
    wxRect const inside(box.GetClientSize());
    for (wxWindow const* child : box.GetChildren()) {
        if (dynamic_cast<wxStaticText const*>(child) != nullptr && !inside.Contains(child->GetRect()))
            problems += " a line ends at " + std::to_string(child->GetRect().GetRight()) + " in a box of " +
                        std::to_string(inside.width);
    }
    return problems.empty() ? std::string("fits") : problems.substr(1);
}

class LinkWordsJourney : public ProjectFilesJourney {};

// The project's name is made a link to a file deep in folders of long names: the program's box that says so
// lies on the display with every line of its text inside it, and still names the file the link leads to.
TEST_F(LinkWordsJourney, TheBoxThatNamesALinksTargetFitsTheDisplay)
{
    // Names of wide letters and of characters wider still, as a long way through a shared drive has them.
    std::string deep = "Other";
    for (int level = 0; level < 3; ++level) {
        deep += "/" + std::string(80, static_cast<char>('M' + level));
        std::string wide;
        for (int n = 0; n < 80; ++n)
            wide += "\xE8\xA8\x88";
        deep += "/" + wide;
    }
    fs::create_directories(m_folder + "/" + deep);
    writePlan(m_folder + "/" + deep + "/Theirs.qvx");
    ASSERT_EQ(run("edit,link:Plan.qvx:" + m_folder + "/" + deep + "/Theirs.qvx,save",
                  {"QUORVAL_FILES_ON=Plan.qvx"}),
              0)
        << all("messages");
    std::vector<std::string> const refusals = messages("Could not save");
    ASSERT_EQ(refusals.size(), 1u) << all("messages");
    EXPECT_NE(refusals.front().find("Theirs.qvx"), std::string::npos) << refusals.front();
    EXPECT_EQ(boxFits(wxString::FromUTF8(refusals.front()), "Could not save"), "fits") << refusals.front();
}

} // namespace
