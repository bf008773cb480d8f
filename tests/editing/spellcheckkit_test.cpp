/*
 * Runs the spell-check engine over short texts with a small fake dictionary and scripted answers
 * in place of a dialog. The engine splits a text into words, asks its user interface about each
 * unknown one and builds the corrected text from the answers, while the script notes the words it
 * was asked about. Words answered with one of the "always" actions are kept in the engine, so they
 * outlast both the text and the user interface. The last test covers the splitting itself and the
 * rule for words that may enter a dictionary.
 */
#include <gtest/gtest.h>

#include "editing/spellcheckkit.h"
#include "fakespelling.h"

namespace {

using Answer = ScriptedSpellingAnswers::Answer;
enum {
    NONE = wxSpellCheckUserInterface::ACTION_INITIAL,
    REPLACE = wxSpellCheckUserInterface::ACTION_REPLACE,
    IGNORE = wxSpellCheckUserInterface::ACTION_IGNORE,
    REPLACE_ALWAYS = wxSpellCheckUserInterface::ACTION_REPLACE_ALWAYS,
    IGNORE_ALWAYS = wxSpellCheckUserInterface::ACTION_IGNORE_ALWAYS,
    CLOSE = wxSpellCheckUserInterface::ACTION_CLOSE,
};

// One text with the answers given in order, the text expected back and the words expected to be
// asked about. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct WalkCase {
    char const* name;
    char const* text;
    std::vector<Answer> script;
    char const* corrected;
    std::vector<wxString> asked;
};

class SpellCheckWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SpellCheckWalkTest, AnswersShapeTheText)
{
    WalkCase const& c = GetParam();
    FakeSpellingEngine engine;
    engine.known = {"Pour", "the", "slab", "and", "walls", "don't", "wait"};
    std::vector<wxString> asked;
    engine.SetSpellCheckUserInterface(new ScriptedSpellingAnswers(c.script, &asked));
    // In the Close case "teh" becomes "the", the question about "slabb" is answered with Close,
    // and the rest is copied as it stands: "wals" is unknown too but is not asked about.
    EXPECT_EQ(engine.CheckSpelling(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.corrected));
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SpellCheckWalkTest,
    ::testing::Values(
        WalkCase{"KnownWordsAskNothing", "Pour the slab, don't wait!", {}, "Pour the slab, don't wait!", {}},
        WalkCase{"Replace", "Pour teh slab.", {{REPLACE, "the"}}, "Pour the slab.", {"teh"}},
        WalkCase{"Ignore", "Pour teh slab.", {{IGNORE, "the"}}, "Pour teh slab.", {"teh"}},
        WalkCase{"NoAnswerLeavesTheWord", "Pour teh slab.", {{NONE, "the"}}, "Pour teh slab.", {"teh"}},
        WalkCase{"ReplaceAlwaysAsksOnce",
                 "teh slab and teh walls",
                 {{REPLACE_ALWAYS, "the"}},
                 "the slab and the walls",
                 {"teh"}},
        WalkCase{"IgnoreAlwaysAsksOnce",
                 "teh slab and teh walls",
                 {{IGNORE_ALWAYS, ""}},
                 "teh slab and teh walls",
                 {"teh"}},
        WalkCase{"CloseEndsTheTextWithTheEarlierAnswers",
                 "Pour teh slabb and wals",
                 {{REPLACE, "the"}, {CLOSE, ""}},
                 "Pour the slabb and wals",
                 {"teh", "slabb"}},
        WalkCase{"WordsWithDigitsAndOtherScriptsAreWords",
                 "Pour A1000 über",
                 {{REPLACE, "uber"}},
                 "Pour A1000 uber",
                 {wxString::FromUTF8("über")}},
        WalkCase{"ReplacementMayBeLongerOrEmpty",
                 "wals slab",
                 {{REPLACE, "the walls"}},
                 "the walls slab",
                 {"wals"}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(SpellCheckEngineTest, AlwaysAnswersStayForLaterTextsAndNoInterfaceChangesNothing)
{
    FakeSpellingEngine engine;
    engine.known = {"slab"};
    // Without a user interface there is nobody to ask, so the unknown word stays.
    EXPECT_EQ(engine.CheckSpelling("teh slab"), "teh slab");

    std::vector<wxString> asked;
    engine.SetSpellCheckUserInterface(
        new ScriptedSpellingAnswers({{REPLACE_ALWAYS, "the"}, {IGNORE_ALWAYS, ""}}, &asked));
    EXPECT_EQ(engine.CheckSpelling("teh slab qz"), "the slab qz");
    // A new user interface (a later run) meets the same lists.
    engine.SetSpellCheckUserInterface(new ScriptedSpellingAnswers({}, &asked));
    // The new script has no answers at all. Both words are settled from the lists kept in the
    // engine, so the asked words remain the two of the first text.
    EXPECT_EQ(engine.CheckSpelling("qz teh"), "qz the");
    EXPECT_EQ(asked, (std::vector<wxString>{"teh", "qz"}));
    EXPECT_EQ(engine.replaceAlways().at("teh"), "the");
    EXPECT_EQ(engine.ignoreAlways().count("qz"), 1u);
    engine.SetSpellCheckUserInterface(nullptr);
    EXPECT_EQ(engine.GetSpellCheckUserInterface(), nullptr);
}

TEST(SpellingWordsTest, WordsAndDictionaryWords)
{
    struct Case {
        char const* text;
        std::vector<wxString> words;
    };
    for (Case const& c : std::vector<Case>{{"", {}},
                                           {"  Pour,the-slab!", {"Pour", "the", "slab"}},
                                           {"'quoted' don't", {"quoted", "don't"}},
                                           {"rock'", {"rock"}},
                                           {"A1000\tL2\nend", {"A1000", "L2", "end"}}}) {
        wxString const text = wxString::FromUTF8(c.text);
        std::vector<wxString> words;
        // A word is a start and a length within the text, not a copy. Apostrophes belong to a word
        // only between letters: don't stays whole, while the quotes around 'quoted' are left out.
        for (SpellingWord const& word : spelling_words(text))
            words.push_back(text.substr(word.start, word.length));
        EXPECT_EQ(words, c.words) << c.text;
    }
    // A dictionary word may contain spaces, even a leading one, and letters beyond ASCII. An empty
    // text, line breaks, tabs and other control characters are refused.
    EXPECT_TRUE(is_dictionary_word("Quorval"));
    EXPECT_TRUE(is_dictionary_word(" two words"));
    EXPECT_TRUE(is_dictionary_word(wxString::FromUTF8("Straße")));
    for (char const* refused : {"", "line\nbreak", "tab\tword", "carriage\rreturn", "bell\a"})
        EXPECT_FALSE(is_dictionary_word(refused)) << refused;
    EXPECT_FALSE(is_dictionary_word(wxString(wchar_t(0x2028))));
}

} // namespace
