#include "document/copyfolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "document/lockfile.h"
#include "documentfixture.h"

namespace fs = boost::filesystem;

namespace {

class CopyFolderTest : public DocumentFixture {
protected:
    std::time_t const m_now = 2000000000;
    std::time_t const m_longAgo = m_now - 40 * 24 * 60 * 60;

    // A file of the folder, written at `when`.
    void copy(std::string const& name, std::time_t when)
    {
        writeFile(name, "x");
        struct utimbuf const times{when, when};
        ASSERT_EQ(::utime(path(name).c_str(), &times), 0);
    }
};

// What a folder holds: the crashes its crash copies come from, and the old copies of either kind; other
// files, links, a copy that a running program has open or still needs, and the newest copy of a project
// are no old copies.
TEST_F(CopyFolderTest, TheSurveyCountsCrashesAndFindsOldCopies)
{
    for (int n = 1; n <= 4; ++n)
        copy("Plan-1a2b3c4d.crash" + std::to_string(n) + ".qvx", n < 3 ? m_longAgo : m_now);
    copy("Road-00000001.crash1.qvx", m_longAgo);
    copy("Road-00000001.autosave7.qvx", m_longAgo);
    copy("Road-00000001.autosave8.qvx", m_now);
    copy("notes.txt", m_longAgo);
    copy("Held-00000002.autosave1.qvx", m_longAgo);
    int const held = createLockFile(wxString::FromUTF8(path("Held-00000002.autosave1.qvx")));
    ASSERT_GE(held, 0);
    ASSERT_EQ(::symlink(path("notes.txt").c_str(), path("Link-00000003.crash1.qvx").c_str()), 0);
    copy("server.crash1.log", m_longAgo);
    copy("Lone-00000004.autosave3.qvx", m_longAgo);
    copy("Needed-00000005.autosave1.qvx", m_longAgo - 60);
    copy("Needed-00000005.autosave2.qvx", m_longAgo);

    copyfolder::Survey const found =
        copyfolder::survey(wxString::FromUTF8(m_folder), m_now - 30 * 24 * 60 * 60,
                           {wxString::FromUTF8(path("Needed-00000005.autosave1.qvx"))});
    EXPECT_EQ(found.crashes, 4u);
    std::vector<wxString> const expected{wxString::FromUTF8(path("Plan-1a2b3c4d.crash1.qvx")),
                                         wxString::FromUTF8(path("Plan-1a2b3c4d.crash2.qvx")),
                                         wxString::FromUTF8(path("Road-00000001.autosave7.qvx")),
                                         wxString::FromUTF8(path("Road-00000001.crash1.qvx"))};
    EXPECT_EQ(found.old, expected);
    removeLockFile(held, wxString::FromUTF8(path("Held-00000002.autosave1.qvx")));
}

// The start asks only when the folder holds copies of more than a few crashes and some copies are old; Yes
// removes the old ones and nothing else, No keeps everything.
TEST_F(CopyFolderTest, OldCopiesGoOnlyWhenTheUserAgrees)
{
    struct Case {
        char const* what;
        int crashes;
        bool old;
        int answer;
        bool asked;
        std::size_t removed;
    };
    Case const cases[] = {
        {"a few crashes", 3, true, wxYES, false, 0},
        {"no old copy", 5, false, wxYES, false, 0},
        {"the user says No", 5, true, wxNO, true, 0},
        {"the user says Yes", 5, true, wxYES, true, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_messages.clear();
        m_answers = {c.answer};
        for (int n = 1; n <= c.crashes; ++n)
            copy("Plan-1a2b3c4d.crash" + std::to_string(n) + ".qvx", c.old && n <= 2 ? m_longAgo : m_now);
        std::size_t const removed =
            copyfolder::offerToRemoveOldCopies(wxString::FromUTF8(m_folder), m_now, nullptr);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(shown("Old Auto-Save Copies"), c.asked);
        for (int n = 1; n <= c.crashes; ++n)
            EXPECT_EQ(exists("Plan-1a2b3c4d.crash" + std::to_string(n) + ".qvx"), n > 2 || c.removed == 0)
                << n;
    }
}

// The question about old copies counts the ends its crash copies come from by what each end was, as the
// records tell: a logout or kill -TERM is never counted as a crash.
TEST_F(CopyFolderTest, TheQuestionSaysHowTheProgramEnded)
{
    for (int n = 1; n <= 7; ++n)
        copy("Plan-1a2b3c4d.crash" + std::to_string(n) + ".qvx", n <= 2 ? m_longAgo : m_now);
    copy("Road-00000001.crash1.qvx", m_now);
    copyfolder::Survey const found =
        copyfolder::survey(wxString::FromUTF8(m_folder), m_now - 30 * 24 * 60 * 60);
    ASSERT_EQ(found.crashes, 7u);
    struct Case {
        char const* what;
        copyfolder::CopyEnds ends;
        char const* said;
    };
    Case const cases[] = {
        {"three crashes and four polite ends",
         {{"Plan-1a2b3c4d.crash1.qvx", ProgramEnd::Crash},
          {"Plan-1a2b3c4d.crash2.qvx", ProgramEnd::AskedToEnd},
          {"Plan-1a2b3c4d.crash3.qvx", ProgramEnd::SessionEnded},
          {"Plan-1a2b3c4d.crash4.qvx", ProgramEnd::AskedToEnd},
          {"Plan-1a2b3c4d.crash5.qvx", ProgramEnd::Crash},
          {"Plan-1a2b3c4d.crash6.qvx", ProgramEnd::DisplayLost},
          {"Plan-1a2b3c4d.crash7.qvx", ProgramEnd::Crash},
          {"Road-00000001.crash1.qvx", ProgramEnd::AskedToEnd}},
         "after 7 ends with unsaved changes (3 crashes, asked to end 2 times, 1 end of the session, 1 lost "
         "display), and 2 of its copies are more than a month old."},
        {"ends of which some records are gone",
         {{"Plan-1a2b3c4d.crash6.qvx", ProgramEnd::Stopped},
          {"Plan-1a2b3c4d.crash7.qvx", ProgramEnd::Stopped}},
         "after 7 ends with unsaved changes (2 stops without warning), and 2 of its"},
        {"no records", {}, "after 7 ends with unsaved changes, and 2 of its copies"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        wxString const question = copyfolder::oldCopiesQuestion(found, c.ends, wxString::FromUTF8(m_folder));
        EXPECT_TRUE(question.Contains(wxString::FromUTF8(c.said))) << question;
        EXPECT_FALSE(question.Contains("7 crashes")) << question;
    }
}

} // namespace
