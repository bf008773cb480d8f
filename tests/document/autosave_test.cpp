#include "document/autosave.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        return fs::path(AutoSaveTimer::autoSaveName(*document).utf8_string()).stem().string();
    }
    void run()
    {
        AutoSaveTimer timer(&m_shell);
        timer.saveOpenProjects();
    }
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

TEST_F(AutoSaveTest, NeverSavedProjectsGoByTheirTitle)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->SetDocumentSaved(false);
    document->SetTitle("unnamed1");
    document->Modify(true);
    run();
    EXPECT_EQ(copies(), (std::set<std::string>{"unnamed1.autosave1.qvx"}));
}

TEST_F(AutoSaveTest, OtherExtensionsAreNumberedToo)
{
    ProjectDocument* const document = open(writeProject("Plan.qvx"));
    ASSERT_NE(document, nullptr);
    document->SetFilename(wxString(path("Plan.xml")));
    document->Modify(true);
    run();
    run();
    std::string const stem = keyed(document);
    EXPECT_EQ(copies(), (std::set<std::string>{stem + ".autosave1.xml", stem + ".autosave2.xml"}));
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
