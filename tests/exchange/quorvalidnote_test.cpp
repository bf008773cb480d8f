#include "exchange/quorvalidnote.h"

#include <gtest/gtest.h>

namespace {

using namespace qvlexch;

TEST(QuorvalIdNote, AddedAfterABlankLineAndTakenBackExactly)
{
    struct Case {
        char const* notes;
        char const* written;
    } const cases[] = {
        {"", "Quorval ID: A100"},
        {"Check site", "Check site\n\nQuorval ID: A100"},
        {"Check site\n", "Check site\n\n\nQuorval ID: A100"},
    };
    for (Case const& c : cases) {
        std::string const written = appendIdLine(c.notes, kQuorvalIdLabel, "A100");
        EXPECT_EQ(written, c.written);
        std::string back = written;
        std::string id;
        ASSERT_TRUE(takeIdLine(back, {kQuorvalIdLabel}, id));
        EXPECT_EQ(id, "A100");
        // Notes that travel again and again do not gather blank lines.
        EXPECT_EQ(back, c.notes);
    }
}

TEST(QuorvalIdNote, TheLastLabelCountsAndANumberLineGoes)
{
    std::string notes = "MPX ID: 3\nfirst\n\nXML ID: 7";
    std::string id;
    ASSERT_TRUE(takeIdLine(notes, {kXmlIdLabel, kMpxIdLabel}, id));
    EXPECT_EQ(id, "7");
    EXPECT_EQ(notes, "MPX ID: 3\nfirst");

    // An ID line inside the notes: the line's text goes, its line end stays.
    notes = "Quorval ID: B2\nmore";
    ASSERT_TRUE(takeIdLine(notes, {kQuorvalIdLabel}, id));
    EXPECT_EQ(id, "B2");
    EXPECT_EQ(notes, "\nmore");

    // A label with nothing after it on its line is no ID.
    notes = "Quorval ID: \nrest";
    EXPECT_FALSE(takeIdLine(notes, {kQuorvalIdLabel}, id));
    EXPECT_EQ(notes, "Quorval ID: \nrest");
}

} // namespace
