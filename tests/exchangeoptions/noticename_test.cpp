/*
 * Checks how names, paths and item lists are shortened for notices. A name is cut by characters, a
 * path name by name and then broken into lines, and a notice applies the name cut to each item it
 * lists. Expected texts are spelled out as UTF-8 bytes, where E2 80 A6 is the ellipsis.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "exchangeoptions/importnotices.h"
#include "exchangeoptions/noticename.h"

namespace {

struct NameCase {
    char const* name;
    std::string given;
    std::string shown;
};

} // namespace

TEST(NoticeName, ANameIsCutToItsFirstFortyCharactersWithAnEllipsis)
{
    std::string const forty(40, 'n');
    // Letters of two and three bytes count as one character each, and are never split.
    std::string const twoByteLetters = std::string(39, 'a') + "\xC3\xA9\xC3\xA9";
    // The ellipsis comes on top of the forty characters: 40 stay as they are, while 41 become 40
    // plus the ellipsis.
    NameCase const cases[] = {
        {"empty", "", ""},
        {"short", "5 Day", "5 Day"},
        {"exactly forty", forty, forty},
        {"forty-one", forty + "N", forty + "\xE2\x80\xA6"},
        {"thousands", std::string(5000, 'N'), std::string(40, 'N') + "\xE2\x80\xA6"},
        {"two-byte letters at the cut", twoByteLetters, std::string(39, 'a') + "\xC3\xA9\xE2\x80\xA6"},
        {"three-byte letters at the cut", std::string(38, 'c') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         std::string(38, 'c') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x80\xA6"},
    };
    for (NameCase const& c : cases) {
        EXPECT_EQ(qvlexch::noticeName(c.given), c.shown) << c.name;
        // The wxString overload must agree with the std::string one.
        EXPECT_EQ(qvlexch::noticeName(wxString::FromUTF8(c.given)).utf8_string(), c.shown) << c.name;
    }
}

TEST(NoticeName, AnImportNoticeCutsTheNamesOfItsItems)
{
    qvlexch::ImportNotices notices;
    notices.add("TASK: activities left out (no wbs_id)", std::string(3000, 'A'));
    notices.add("TASK: activities left out (no wbs_id)", "B1");
    // The number in brackets counts the items added, not the characters or names cut.
    EXPECT_EQ(notices.text(),
              "TASK: activities left out (no wbs_id) (2): " + std::string(40, 'A') + "\xE2\x80\xA6, B1");
}

TEST(NoticeName, APathIsCutByItsNamesAndBrokenAfterItsSlashes)
{
    std::string const long1(70, 'L');
    struct PathCase {
        char const* what;
        std::string given;
        std::string shown;
    };
    // With a limit of 60, the cut path is 1 + 40 + 1 + 1 + 8 = 51 characters and stays on one
    // line. The third path has 53 up to its last slash and 61 with the file name, so the name
    // moves to the next line.
    PathCase const cases[] = {
        {"short", "/home/ann/Plans/Plan.qvx", "/home/ann/Plans/Plan.qvx"},
        {"long names cut", "/" + long1 + "/Plan.qvx", "/" + std::string(40, 'L') + "\xE2\x80\xA6/Plan.qvx"},
        {"broken after a slash", "/" + std::string(25, 'a') + "/" + std::string(25, 'b') + "/Plan.qvx",
         "/" + std::string(25, 'a') + "/" + std::string(25, 'b') + "/\nPlan.qvx"},
        {"a relative path", "Other/Theirs.qvx", "Other/Theirs.qvx"},
    };
    for (PathCase const& c : cases)
        EXPECT_EQ(qvlexch::noticePath(wxString::FromUTF8(c.given), 60).utf8_string(), c.shown) << c.what;
}

// A tallied case lists each item once with how many cases it had, and says so when more items than it shows
// had cases.
TEST(NoticeName, ATalliedNoticeCountsEachItemOnce)
{
    qvlexch::ImportNotices notices;
    for (char const* field : {"Permit No", "Weight", "Permit No", "Permit No"})
        notices.addTallied("Values left out", std::string("'") + field + "'");
    // The first number totals all cases, 3 + 1; an item with a single case carries no count.
    EXPECT_EQ(notices.text(), "Values left out (4): 'Permit No' (3), 'Weight'");

    qvlexch::ImportNotices many;
    // One item more than is shown, which forces the closing dots.
    for (std::size_t field = 1; field <= qvlexch::ImportNotices::kItemsShown + 1; ++field)
        many.addTallied("Values left out", "Number" + std::to_string(field));
    many.addTallied("Values left out", "Number1");
    // Six items and one repeat give 7 cases. The sixth item is hidden but still counted.
    EXPECT_EQ(many.text(), "Values left out (7): Number1 (2), Number2, Number3, Number4, Number5, ...");
}
