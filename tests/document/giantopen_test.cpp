// Opening a project whose title is giant: the memory the open needs stays within a few times the file's text.
// Each open runs in a child process of its own, so that its peak is measured alone.

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"

namespace {

long statusKb(char const* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long value = -1;
    std::size_t const length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// What a child measured of one open.
struct Opened {
    bool ok = false;
    double peakBytes = 0;
};

// Opens the file in a forked child, which checks what it read against the expected title and reports the
// growth of its peak resident memory over the open.
Opened openInChild(std::string const& path, wxString const& title, wxString const& description)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    pid_t const child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::close(ends[0]);
        if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        long const before = statusKb("VmRSS");
        int ok = 0;
        {
            ProjectManager project;
            if (project.serializer().deserialize(wxString(path), [](std::string const&) {}, {})) {
                long const peak = statusKb("VmHWM");
                LayoutData const& layout = *project.getActiveLayout();
                ok = project.m_title == title && layout.pageLayout.getDescription() == description &&
                             layout.SP()->activityManager()->activityCount() == 1
                         ? 1
                         : 0;
                char report[64];
                int const length = std::snprintf(report, sizeof report, "%d %ld\n", ok, peak - before);
                if (::write(ends[1], report, std::size_t(length)) != length)
                    ::_exit(2);
            }
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    char report[64] = {};
    ssize_t const got = ::read(ends[0], report, sizeof report - 1);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Opened opened;
    int ok = 0;
    long kb = 0;
    if (got > 0 && std::sscanf(report, "%d %ld", &ok, &kb) == 2) {
        opened.ok = ok == 1;
        opened.peakBytes = double(kb) * 1024.0;
    }
    return opened;
}

long fileSize(std::string const& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 ? long(entry.st_size) : -1;
}

class GiantOpenTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(m_path.c_str()); }

    // Saves a project with the given title and one activity.
    void save(wxString const& title)
    {
        m_path = wxFileName::CreateTempFileName("giantopen").ToStdString();
        ProjectManager project;
        project.m_title = title;
        auto const storepoint = project.createBlankStorepoint("S", true);
        project.getActiveLayout()->setNewestAsActive();
        storepoint->activityManager()->createActivity(Activity("A1"));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
    }

    std::string m_path;
};

// 16 Mi characters: 16 MB of text in the file, 64 MB as a wide string.
wxString giantText(wchar_t letter)
{
    return wxString(letter, 16u << 20);
}

TEST_F(GiantOpenTest, AGiantTitleOpensWithinFourTimesTheFileText)
{
    // The page layout of a layout never printed takes the title as its description, so the file holds the
    // title twice.
    wxString const title = giantText(L'Q');
    save(title);
    long const size = fileSize(m_path);
    ASSERT_GT(size, 0);
    Opened const opened = openInChild(m_path, title, title);
    ASSERT_TRUE(opened.ok);
    double const ratio = opened.peakBytes / double(size);
    std::printf("file %.1f MB, peak growth %.1f MB, %.2f x the file\n", double(size) / 1e6, opened.peakBytes / 1e6,
                ratio);
    EXPECT_LE(ratio, 4.0);
}

// A long title before the storepoints: once the tree is parsed the text keeps only the activity and
// relationship lists, which still read whole. Layouts that print the title share its buffer; one with a
// footer of its own, and one whose title changed after the open, save and reopen exactly.
TEST(TitleSharing, FootersShareTheTitleYetSaveWhatTheyHeld)
{
    wxString const title = wxString::FromUTF8("Pont \xc3\xa9 ") + wxString('T', 200000);
    ProjectManager project;
    project.m_title = title;
    auto const storepoint = project.createBlankStorepoint("S", true);
    project.getActiveLayout()->setNewestAsActive();
    auto& manager = *storepoint->activityManager();
    Activity* const a = manager.createActivity(Activity("A1"));
    Activity* const b = manager.createActivity(Activity("A2"));
    manager.createRelationship(Relationship(a, b, Relationship::FinishToStart), true);
    auto own = std::make_shared<LayoutData>("Own footer", &project);
    own->pageLayout.setToDefaults(&project);
    own->pageLayout.setDescription("Issued for tender");
    ASSERT_TRUE(project.addLayout(own));
    own->setNewestAsActive();

    auto const reopen = [](ProjectManager& from, ProjectManager& to) {
        std::string bytes;
        ASSERT_TRUE(from.serializer().serializeToBytes(false, bytes));
        ASSERT_TRUE(to.serializer().deserializeBytes(bytes, [](std::string) {}, {}));
    };
    ProjectManager reopened;
    reopen(project, reopened);
    EXPECT_EQ(reopened.m_title, title);
    auto const& read = *reopened.getActiveLayout()->SP()->activityManager();
    EXPECT_EQ(read.activityCount(), 2u);
    auto const first = read.getActivityPtr("A1");
    ASSERT_TRUE(first);
    EXPECT_EQ(read.getActivitySuccessorRelationships(*first).size(), 1u);
    PageLayoutSettings const& shared = reopened.getLayout("Default Layout")->pageLayout;
    EXPECT_EQ(shared.getDescription(), title);
    EXPECT_EQ(shared.getDescription().wx_str(), reopened.m_title.str().wx_str());
    EXPECT_EQ(reopened.getLayout("Own footer")->pageLayout.getDescription(), "Issued for tender");

    reopened.m_title = wxString("Renamed");
    ProjectManager again;
    reopen(reopened, again);
    EXPECT_EQ(again.m_title, "Renamed");
    EXPECT_EQ(again.getLayout("Default Layout")->pageLayout.getDescription(), title);
    EXPECT_EQ(again.getLayout("Own footer")->pageLayout.getDescription(), "Issued for tender");
}

} // namespace
