// The spelling engine over a small dictionary of its own: the personal dictionary's words count as known,
// survive a restart of the engine and are refused when they cannot be one line of the file.

#include <fstream>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "app/spellcheck.h"

namespace fs = boost::filesystem;

namespace {

// Each test gets its own temporary folder with a three-word dictionary. Calling start() twice with
// one personal path imitates a restart: whatever the second engine knows beyond those three words
// has to come from the file.
class PersonalDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = (fs::temp_directory_path() / fs::unique_path("quorval-spelling-%%%%%%")).string();
        fs::create_directories(m_folder);
        std::ofstream(m_folder + "/en_US.aff") << "SET UTF-8\n";
        // The leading 3 is the word count that opens a .dic file. The temporary stream closes at
        // the end of the statement, so the file is complete before start() reads it.
        std::ofstream(m_folder + "/en_US.dic") << "3\nPour\nthe\nslab\n";
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::unique_ptr<SpellCheckEngine> start(std::string const& personal)
    {
        auto engine = std::make_unique<SpellCheckEngine>();
        engine->setDictionaryPath(m_folder);
        engine->setLanguage("English (United States)");
        engine->setPersonalDictionaryPath(personal);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_TRUE(engine->InitializeSpellCheckEngine());
        return engine;
    }
    std::string text(std::string const& path) const
    {
        std::ifstream in(path);
        // Copies the bytes unchanged, line ends included; a file that cannot be opened gives an
        // empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_folder;
};

TEST_F(PersonalDictionaryTest, PersonalWordsAreKnownAndKeptAcrossARestart)
{
    std::string const personal = m_folder + "/personal.dic";
    {
        auto const engine = start(personal);
        EXPECT_TRUE(engine->IsWordInDictionary("slab"));
        EXPECT_FALSE(engine->IsWordInDictionary("Quorval"));
        EXPECT_EQ(engine->AddWordToDictionary("Quorval"), 1);
        EXPECT_EQ(engine->AddWordToDictionary(wxString::FromUTF8("Baustraße")), 1);
        // A repeated word still reports 1, yet the file below lists it once.
        EXPECT_EQ(engine->AddWordToDictionary("Quorval"), 1);
        EXPECT_EQ(engine->AddWordToDictionary("two\nlines"), 0);
        EXPECT_TRUE(engine->IsWordInDictionary("Quorval"));
        // The literal is split because a hex escape would swallow the following "e" as another
        // digit.
        EXPECT_EQ(text(personal), "Quorval\nBaustra\xc3\x9f"
                                  "e\n");
    }
    auto const engine = start(personal);
    EXPECT_EQ(engine->GetWordListAsArray(),
              (std::vector<wxString>{"Quorval", wxString::FromUTF8("Baustraße")}));
    EXPECT_TRUE(engine->IsWordInDictionary("Quorval"));
    EXPECT_TRUE(engine->RemoveWordFromDictionary("Quorval"));
    EXPECT_FALSE(engine->RemoveWordFromDictionary("Quorval"));
    EXPECT_FALSE(engine->IsWordInDictionary("Quorval"));
    EXPECT_EQ(text(personal), "Baustra\xc3\x9f"
                              "e\n");
}

TEST_F(PersonalDictionaryTest, AWordThatCannotBeWrittenIsNotAdded)
{
    // The parent folders do not exist, so the engine starts but the word cannot be saved, and the
    // list and lookup must stay unchanged.
    auto const engine = start(m_folder + "/missing/folder/personal.dic");
    EXPECT_EQ(engine->AddWordToDictionary("Quorval"), 0);
    EXPECT_TRUE(engine->GetWordListAsArray().empty());
    EXPECT_FALSE(engine->IsWordInDictionary("Quorval"));
}

TEST_F(PersonalDictionaryTest, AHandEditedFileLosesOnlyItsBadLines)
{
    std::string const personal = m_folder + "/personal.dic";
    // Five lines: a carriage return to strip, an empty line, a control character, a duplicate, and
    // a last word without a newline. Two words remain.
    std::ofstream(personal) << "Quorval\r\n\n\x01"
                               "bell\nQuorval\nrebar";
    auto const engine = start(personal);
    EXPECT_EQ(engine->GetWordListAsArray(), (std::vector<wxString>{"Quorval", "rebar"}));
}

} // namespace
