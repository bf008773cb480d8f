#include "document/autosave.h"
#include "document/copynames.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <wx/filename.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "documentfixture.h"

namespace fs = boost::filesystem;

namespace {

class AutoSaveTest : public DocumentFixture {
protected:
    std::set<std::string> copies() const
    {
        std::set<std::string> names;
        boost::system::error_code error;
        for (fs::directory_iterator it(m_shell.autosavePath, error), end; !error && it != end; ++it)
            names.insert(it->path().filename().string());
        return names;
    }
    std::string keyed(ProjectDocument* document) const
    {
        return fs::path(copynames::autoSaveName(*document).utf8_string()).stem().string();
    }
    // The program has one timer, which remembers what it copied.
    void run() { m_timer.saveOpenProjects(); }

    AutoSaveTimer m_timer{&m_shell};
};

TEST_F(AutoSaveTest, ModifiedProjectsGetNumberedCopies)
{
    RecordingStatusBar bar;
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    viewOf(document)->statusBar = &bar;
    std::string const stem = keyed(document);
    EXPECT_EQ(stem.rfind("Plan-", 0), 0u);

    run();
    EXPECT_TRUE(copies().empty());

    document->Modify(true);
    run();
    // Unchanged since its copy: nothing new to keep.
    run();
    EXPECT_EQ(copies(), (std::set<std::string>{stem + ".autosave1.qvx"}));
    document->Modify(true);
    run();
    EXPECT_EQ(copies(), (std::set<std::string>{stem + ".autosave1.qvx", stem + ".autosave2.qvx"}));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetFilename(), path("Plan.qvx"));
    EXPECT_FALSE(bar.shown);
    EXPECT_EQ(bar.maximum, 100);
    EXPECT_EQ(bar.values.back(), 100);

    // A copy is an ordinary project file.
    ProjectManager copy;
    EXPECT_TRUE(copy.serializer().deserialize(wxString(m_shell.autosavePath + "/" + stem + ".autosave2.qvx"),
                                              [](std::string) {}, ProjectSerializer::IdToUuid()));
    EXPECT_EQ(copy.m_title, "Fixture");
}

TEST_F(AutoSaveTest, OnlyTheNewestCopiesStay)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    std::string const stem = keyed(document);
    fs::create_directories(m_shell.autosavePath);
    auto const touch = [&](std::string const& name) { writeFile("autosaves/" + name, "x"); };
    for (int n = 1; n <= 6; ++n)
        touch(stem + ".autosave" + std::to_string(n) + ".qvx");
    // Names that only look alike belong to nobody.
    touch(stem + ".autosave.qvx");
    touch(stem + ".autosave3.qvx.bak");
    touch(stem + ".autosave99999999999.qvx");
    run();
    std::set<std::string> expected{stem + ".autosave.qvx", stem + ".autosave3.qvx.bak",
                                   stem + ".autosave99999999999.qvx"};
    for (int n = 2; n <= 7; ++n)
        expected.insert(stem + ".autosave" + std::to_string(n) + ".qvx");
    EXPECT_EQ(copies(), expected);

    // Gaps stay; a maximum of 0 keeps nothing of a project that had copies.
    m_shell.maximum = 0;
    document->Modify(true);
    run();
    for (int n = 2; n <= 8; ++n)
        expected.erase(stem + ".autosave" + std::to_string(n) + ".qvx");
    EXPECT_EQ(copies(), expected);
}

TEST_F(AutoSaveTest, ProjectsOfTheSameNameKeepTheirCopiesApart)
{
    fs::create_directories(path("one"));
    fs::create_directories(path("two"));
    ProjectDocument* const first = open(writeProject("one/Plan.qvx"));
    ProjectDocument* const second = open(writeProject("two/Plan.qvx", 7));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(keyed(first), keyed(second));
    first->Modify(true);
    second->Modify(true);
    run();
    EXPECT_EQ(copies(), (std::set<std::string>{keyed(first) + ".autosave1.qvx", keyed(second) + ".autosave1.qvx"}));
}

// A recovered project open beside the project it stands for shares its copies' name: each keeps its own
// newest copy, which the other's copies never prune.
TEST_F(AutoSaveTest, TwoOpenProjectsOfOneNameEachKeepTheirNewestCopy)
{
    ProjectDocument* const plan = open(writeProject("Plan.qvx"));
    ASSERT_NE(plan, nullptr);
    std::string const stem = keyed(plan);
    fs::create_directories(m_shell.autosavePath);
    ProjectDocument* const recovered = open(writeProject("autosaves/" + stem + ".crash1.qvx"));
    ASSERT_NE(recovered, nullptr);
    recovered->becomeRecovered(plan->GetFilename());
    ASSERT_EQ(keyed(recovered), stem);
    plan->Modify(true);
    run();
    wxString const recoveredCopy = m_timer.copies().newest(recovered);
    ASSERT_FALSE(recoveredCopy.empty());
    EXPECT_NE(m_timer.copies().newest(plan), recoveredCopy);
    for (int n = 0; n < 8; ++n) {
        plan->Modify(true);
        run();
    }
    EXPECT_TRUE(fs::exists(recoveredCopy.utf8_string()));
    EXPECT_EQ(m_timer.copies().newest(recovered), recoveredCopy);
    EXPECT_TRUE(fs::exists(m_timer.copies().newest(plan).utf8_string()));
}

// A project never saved goes by its title and a key of its own: the "unnamed1" of another document, or of
// a later start, never shares its copies.
TEST_F(AutoSaveTest, NeverSavedProjectsGoByTheirTitleAndAKeyOfTheirOwn)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ProjectDocument* const other = open(writeProject("Other.qvx"));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(other, nullptr);
    for (ProjectDocument* const unnamed : {document, other}) {
        unnamed->SetDocumentSaved(false);
        unnamed->SetTitle("unnamed1");
        unnamed->Modify(true);
    }
    run();
    std::string const name = keyed(document);
    EXPECT_EQ(name.rfind("unnamed1-n", 0), 0u) << name;
    EXPECT_NE(name, keyed(other));
    EXPECT_EQ(copies(), (std::set<std::string>{name + ".autosave1.qvx", keyed(other) + ".autosave1.qvx"}));
}

// A copy is written only when the project changed since its last copy, whatever changed it: a command done,
// undone or redone, or another mark of modification; closed and opened again, a project starts afresh.
TEST_F(AutoSaveTest, OnlyAChangedProjectIsCopiedAgain)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    std::string const stem = keyed(document);
    AutoSaveTimer timer(&m_shell);
    struct Step {
        char const* what;
        std::function<void()> change;
        std::size_t copies;
    };
    Step const steps[] = {
        {"modified", [&] { document->Modify(true); }, 1},
        {"nothing", [] {}, 1},
        {"nothing again", [] {}, 1},
        {"modified again", [&] { document->Modify(true); }, 2},
        {"saved, then nothing", [&] { document->Modify(false); }, 2},
        {"modified after the save", [&] { document->Modify(true); }, 3},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        timer.saveOpenProjects();
        EXPECT_EQ(copies().size(), step.copies);
    }
    EXPECT_EQ(copies().count(stem + ".autosave3.qvx"), 1u);
}

// The one place that names copies: the timer's and a crash's, for every kind of project name.
TEST(AutoSaveCopyName, CopiesAreNamedByProjectKindAndNumber)
{
    using Kind = copynames::CopyKind;
    struct Case {
        char const* name;
        std::uint32_t number;
        Kind kind;
        char const* copy;
    };
    Case const cases[] = {
        {"Plan-1a2b3c4d.qvx", 1, Kind::Timer, "Plan-1a2b3c4d.autosave1.qvx"},
        {"Plan-1a2b3c4d.qvx", 4294967295u, Kind::Timer, "Plan-1a2b3c4d.autosave4294967295.qvx"},
        {"Plan-1a2b3c4d.qvx", 2, Kind::Crash, "Plan-1a2b3c4d.crash2.qvx"},
        {"Plan.final-00000001.qvx", 3, Kind::Timer, "Plan.final-00000001.autosave3.qvx"},
        {"unnamed1-n00c0ffee.qvx", 1, Kind::Crash, "unnamed1-n00c0ffee.crash1.qvx"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.copy);
        wxString const copy = copynames::copyName(c.name, c.number, c.kind);
        EXPECT_EQ(copy.utf8_string(), c.copy);
        // The folder's scan reads the name back as that project's copy, and only for its kind.
        char folder[] = "/tmp/quorval-copyname-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        std::ofstream(std::string(folder) + "/" + c.copy) << "x";
        auto const mine = copynames::scanFolder(folder, c.kind);
        auto const other =
            copynames::scanFolder(folder, c.kind == Kind::Timer ? Kind::Crash : Kind::Timer);
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine.begin()->first.utf8_string(), c.name);
        EXPECT_EQ(mine.begin()->second, (std::set<std::uint32_t>{c.number}));
        EXPECT_TRUE(other.empty());
        // A copy written of that name takes the first number nothing has, never replacing one, and leaves no
        // partial file.
        std::string const made = copynames::writeCopy(
            folder, c.name, c.kind, [](int partial) { return ::write(partial, "y", 1) == 1; });
        std::string const next = c.number == UINT32_MAX ? std::string()
                                                        : std::string(folder) + "/" +
                                                              copynames::copyName(c.name, c.number + 1, c.kind)
                                                                  .utf8_string();
        EXPECT_EQ(made, next);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  next.empty() ? 1 : 2);
        fs::remove_all(folder);
    }
}

// Whatever lies at the name a copy's partial file once had (a link to a file of the user's, a file a killed
// writer left) is never written through: the copy is a file of its own, the link's target and the left file
// stay as they were, and the partial file the copy was written through is gone.
TEST(AutoSaveCopyName, APartialFileIsAlwaysANewFileOfItsOwn)
{
    char folder[] = "/tmp/quorval-partial-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    std::string const victim = std::string(folder) + "/victim.txt";
    std::ofstream(victim) << "the user's own file";
    wxString const name = "Plan-1a2b3c4d.qvx";
    for (auto kind : {copynames::CopyKind::Timer, copynames::CopyKind::Crash}) {
        std::string const next = std::string(folder) + "/" + copynames::copyName(name, 1, kind).utf8_string();
        fs::create_symlink(victim, next + ".part");
        std::ofstream(std::string(folder) + "/" + copynames::copyName(name, 2, kind).utf8_string() + ".part")
            << "left by a killed writer";
        std::string const made = copynames::writeCopy(
            folder, name, kind, [](int partial) { return ::write(partial, "copy", 4) == 4; });
        EXPECT_EQ(made, next);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made)));
        std::ifstream in(made);
        std::string const written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, "copy");
    }
    std::ifstream in(victim);
    std::string const kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the user's own file");
    // The two copies, the two links, the two left files and the victim: no partial file of the writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 7);
    fs::remove_all(folder);
}

// The timer prunes only its own copies: a crash's copies and a copy the user has open as a project stay.
TEST_F(AutoSaveTest, PruningSparesCrashCopiesAndOpenProjects)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    std::string const stem = keyed(document);
    fs::create_directories(m_shell.autosavePath);
    writeFile("autosaves/" + stem + ".crash1.qvx", "kept by a crash");
    run();
    // The user opens the first copy and works on it.
    ProjectDocument* const copy = open(m_shell.autosavePath + "/" + stem + ".autosave1.qvx");
    ASSERT_NE(copy, nullptr);
    for (int n = 0; n < 8; ++n) {
        document->Modify(true);
        run();
    }
    std::set<std::string> const left = copies();
    EXPECT_EQ(left.count(stem + ".crash1.qvx"), 1u);
    EXPECT_EQ(left.count(stem + ".autosave1.qvx"), 1u);
    EXPECT_EQ(left.count(stem + ".autosave2.qvx"), 0u);
    EXPECT_EQ(left.count(stem + ".autosave9.qvx"), 1u);
}

// Another running program's newest copy of the same project, which its record names, is never pruned; the
// older copies go as usual.
TEST_F(AutoSaveTest, PruningSparesTheCopyARunningProgramNames)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    std::string const stem = keyed(document);
    fs::create_directories(m_shell.autosavePath);
    writeFile("autosaves/" + stem + ".autosave1.qvx", "another program's newest copy");
    // Named as the other program wrote it, through a path that is not in normal form.
    wxString const named = wxString::FromUTF8(m_shell.autosavePath + "/./" + stem + ".autosave1.qvx");
    m_timer.setStillNamed([&named] { return std::set<wxString>{named}; });
    for (int n = 0; n < 8; ++n) {
        document->Modify(true);
        run();
    }
    std::set<std::string> const left = copies();
    EXPECT_EQ(left.count(stem + ".autosave1.qvx"), 1u);
    EXPECT_EQ(left.count(stem + ".autosave3.qvx"), 0u);
    EXPECT_EQ(left.count(stem + ".autosave9.qvx"), 1u);
    EXPECT_EQ(left.size(), 7u);
}

// The changes of a project are let go: the copies this program wrote of them go with them, but not the
// copies of another open project of the same name (a recovered one) or of another name, not a copy open as
// a project, and not what another run left. The record hears that the project has no copy before the files
// go.
TEST_F(AutoSaveTest, DiscardedChangesTakeTheirCopiesAlong)
{
    ProjectDocument* const plan = open(writeProject("Plan.qvx"));
    ProjectDocument* const other = open(writeProject("Other.qvx"));
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(other, nullptr);
    std::string const stem = keyed(plan);
    fs::create_directories(m_shell.autosavePath);
    ProjectDocument* const recovered = open(writeProject("autosaves/" + stem + ".crash1.qvx"));
    ASSERT_NE(recovered, nullptr);
    recovered->becomeRecovered(plan->GetFilename());
    // The plan's copies are 1, 3 and 5, the recovered project's 2, 4 and 6.
    for (int n = 0; n < 3; ++n) {
        for (ProjectDocument* const document : {plan, recovered, other})
            document->Modify(true);
        run();
    }
    auto const copy = [&stem](int number) { return stem + ".autosave" + std::to_string(number) + ".qvx"; };
    ASSERT_EQ(m_timer.copies().newest(plan), wxString::FromUTF8(m_shell.autosavePath + "/" + copy(5)));
    // The user opened the plan's first copy as a project.
    ASSERT_NE(open(m_shell.autosavePath + "/" + copy(1)), nullptr);
    std::set<std::string> const before = copies();

    std::set<std::string> heard;
    m_timer.setAfterRun([&] {
        EXPECT_TRUE(m_timer.copies().newest(plan).empty()) << "the record would name a copy that goes";
        EXPECT_EQ(m_timer.copies().newest(recovered),
                  wxString::FromUTF8(m_shell.autosavePath + "/" + copy(6)));
        heard = copies();
    });
    plan->Modify(false);
    m_timer.discardCopies(plan);
    EXPECT_EQ(heard, before) << "the copies went before the record heard of it";
    std::set<std::string> expected = before;
    expected.erase(copy(3));
    expected.erase(copy(5));
    EXPECT_EQ(copies(), expected);
    // Nothing more to let go.
    heard.clear();
    m_timer.discardCopies(plan);
    EXPECT_TRUE(heard.empty());
}

// The copies a start offered of the project and the user declined go at a save or a clean close when the
// project's file is newer than they are. A copy newer than the file holds work no file has and stays, and so
// do one that a record still names and one open as a project. A file dated after the clock's now tells
// nothing of the copies: every one stays.
TEST_F(AutoSaveTest, DeclinedCopiesOlderThanTheProjectsFileGoAtASaveOrAClose)
{
    struct Case {
        char const* what;
        // How long before now the project's file was written, in seconds (after now when negative).
        int fileAge;
        bool closed;
        // Which of the copies "older", "newer", "named" and "open" stay.
        std::set<std::string> left;
    };
    Case const cases[] = {
        {"saved", 50, false, {"newer", "named", "open"}},
        {"closed", 50, true, {"newer", "named", "open"}},
        {"its file dated ahead of the clock", -3600, false, {"older", "newer", "named", "open"}},
    };
    auto const dateBack = [](std::string const& file, int seconds) {
        std::time_t const then = std::time(nullptr) - seconds;
        struct utimbuf const times{then, then};
        ASSERT_EQ(::utime(file.c_str(), &times), 0) << file;
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_shell.autosavePath);
        ProjectDocument* const plan = open(writeProject("Plan.qvx"));
        ASSERT_NE(plan, nullptr);
        std::string const stem = keyed(plan);
        fs::create_directories(m_shell.autosavePath);
        std::map<std::string, std::string> const copyOf{{"older", stem + ".crash1.qvx"},
                                                        {"newer", stem + ".crash2.qvx"},
                                                        {"named", stem + ".crash3.qvx"},
                                                        {"open", stem + ".crash4.qvx"}};
        std::vector<wxString> declined;
        for (auto const& [kind, name] : copyOf) {
            std::string const copy = writeProject("autosaves/" + name);
            ASSERT_NO_FATAL_FAILURE(dateBack(copy, kind == "newer" ? 10 : 100));
            declined.push_back(wxString::FromUTF8(copy));
        }
        ASSERT_NO_FATAL_FAILURE(dateBack(path("Plan.qvx"), c.fileAge));
        ProjectDocument* const opened = open(m_shell.autosavePath + "/" + copyOf.at("open"));
        ASSERT_NE(opened, nullptr);
        wxString const named = wxString::FromUTF8(m_shell.autosavePath + "/" + copyOf.at("named"));
        m_timer.setStillNamed([&named] { return std::set<wxString>{named}; });
        int released = 0;
        m_timer.setDeclined(
            [&](wxString const& name, wxString const& file) {
                EXPECT_EQ(name, copynames::autoSaveName(*plan));
                EXPECT_EQ(file, plan->GetFilename());
                return declined;
            },
            [&released] { ++released; });
        if (c.closed)
            m_timer.documentClosed(plan);
        else
            m_timer.documentSaved(plan);
        std::set<std::string> left;
        for (auto const& [kind, name] : copyOf) {
            if (exists("autosaves/" + name))
                left.insert(kind);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(released, c.fileAge > 0 ? 1 : 0);
        close(opened);
        close(plan);
    }
}

// A copy that cannot be written is told once, not at every run, and again after copies were written.
TEST_F(AutoSaveTest, AFailureIsToldOnce)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    writeFile("blocker", "x");
    std::string const folder = m_shell.autosavePath;
    m_shell.autosavePath = path("blocker") + "/autosaves";
    AutoSaveTimer timer(&m_shell);
    int runs = 0;
    timer.setAfterRun([&runs] { ++runs; });
    auto const told = [this] {
        return std::count_if(m_messages.begin(), m_messages.end(),
                             [](ShownMessage const& shown) { return shown.caption == "Auto-Save Error"; });
    };
    timer.saveOpenProjects();
    timer.saveOpenProjects();
    EXPECT_EQ(told(), 1);
    m_shell.autosavePath = folder;
    timer.saveOpenProjects();
    EXPECT_EQ(wxFileName(timer.copies().newest(document)).GetFullName().utf8_string(),
              keyed(document) + ".autosave1.qvx");
    m_shell.autosavePath = path("blocker") + "/autosaves";
    document->Modify(true);
    timer.saveOpenProjects();
    EXPECT_EQ(told(), 2);
    EXPECT_EQ(runs, 4);
}

// A copy is a project file of the program's own, whatever the extension of the project's file.
TEST_F(AutoSaveTest, OtherExtensionsAreCopiedAsProjectFiles)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->SetFilename(wxString(path("Plan.xml")));
    document->Modify(true);
    run();
    document->Modify(true);
    run();
    std::string const stem = keyed(document);
    EXPECT_EQ(copies(), (std::set<std::string>{stem + ".autosave1.qvx", stem + ".autosave2.qvx"}));
}

TEST_F(AutoSaveTest, SwitchedOffOrWithoutAFolderNothingIsWritten)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    m_shell.autoSave = false;
    run();
    EXPECT_TRUE(copies().empty());

    m_shell.autoSave = true;
    writeFile("blocker", "x");
    m_shell.autosavePath = path("blocker") + "/autosaves";
    run();
    EXPECT_TRUE(document->IsModified());
}

} // namespace
