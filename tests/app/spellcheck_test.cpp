/*
 * Builds a tiny dictionary in a temporary folder for each test and points a new SpellCheckEngine
 * at it. One test looks words up in it; the other takes the dictionary away, by path and then by
 * file mode, and expects an engine that stays uninitialized.
 */
#include "app/spellcheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace fs = boost::filesystem;

namespace {

class SpellingLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/quorval-spelling-test-XXXXXX";
        m_folder = ::mkdtemp(name);
        std::ofstream(m_folder + "/en_US.aff")
            << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n";
        // The first line is the word count, 3 for the three words after it. The temporary stream
        // closes at the end of the statement, so the file is complete before an engine reads it.
        std::ofstream(m_folder + "/en_US.dic") << "3\nschedule\nactivity\nfloat\n";
    }
    void TearDown() override
    {
        ::chmod((m_folder + "/en_US.dic").c_str(), 0644);
        // With an error code given, a failed removal does not throw out of TearDown.
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }

    bool load(SpellCheckEngine& engine, std::string const& folder)
    {
        engine.setDictionaryPath(wxString::FromUTF8(folder));
        engine.setLanguage("English (United States)");
        return engine.InitializeSpellCheckEngine();
    }

    std::string m_folder;
};

TEST_F(SpellingLoaderTest, ADictionaryThatCanBeReadLoads)
{
    SpellCheckEngine engine;
    ASSERT_TRUE(load(engine, m_folder));
    EXPECT_TRUE(engine.IsWordInDictionary("schedule"));
    // This misspelling is not in the list, so the check fails for an engine that accepts every
    // word.
    EXPECT_FALSE(engine.IsWordInDictionary("shedule"));
}

// A dictionary that cannot be read gives no engine, rather than one that rejects every word.
TEST_F(SpellingLoaderTest, AMissingOrUnreadableDictionaryIsNoEngine)
{
    SpellCheckEngine missing;
    EXPECT_FALSE(load(missing, m_folder + "/nowhere"));
    EXPECT_FALSE(missing.isInitialized());

    // Mode 0 does not stop root from reading, so the second half would fail there; the missing
    // folder has been checked by now.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    ::chmod((m_folder + "/en_US.dic").c_str(), 0);
    SpellCheckEngine unreadable;
    EXPECT_FALSE(load(unreadable, m_folder));
    EXPECT_FALSE(unreadable.isInitialized());
}

} // namespace
