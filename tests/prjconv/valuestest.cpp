/*
 * Pins down the small value types beneath the readers and writers: the error that carries a
 * position and a shortened message, amounts of money turned into text and back through a locale's
 * punctuation facet, and the signed length of a duration. The money tests build a locale first and
 * hand it to both directions, since symbol, place and separators come from the facet alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "prjconv/prjconv/dataconv.h"
#include "prjconv/prjconv/exception.h"
#include "prjconv/prjconv/values.h"

namespace {

// The fixed 2 is the number of decimals; position says where the symbol stands, and an empty
// thousands text turns grouping off.
std::locale moneyLocale(const std::string& symbol, int position, const std::string& thousands = ",",
                        const std::string& decimal = ".")
{
    return std::locale(std::locale::classic(),
                       new mpp::project_moneypunct(symbol, position, 2, thousands, decimal));
}

TEST(FormatError, MessageCarriesPositionAndTexts)
{
    mpp::format_error e(12, 7, "<integer>", "x1");
    EXPECT_STREQ("Format error in line 12, column 7. Expected '<integer>', found 'x1'", e.what());
    EXPECT_EQ(12, e.line);
    EXPECT_EQ(7, e.column);
    EXPECT_EQ("<integer>", e.expected);
    EXPECT_EQ("x1", e.found);
    EXPECT_EQ("Format error in line 1, column 2. Expected 'MPX', found ''",
              mpp::format_error::formatMessage(1, 2, "MPX", ""));
    const std::runtime_error& base = e;
    EXPECT_STREQ(e.what(), base.what());
}

// What a reader met in a file of noise reads in a message: bytes that are no text are not written out but
// named, with where they start; a long text is cut short, and an error without an expected text says what is
// wrong instead.
TEST(FormatError, MessagesNameBytesThatAreNoTextAndWhereTheyStart)
{
    // Positions count bytes from one, not characters: in the third text the two-byte letter fills
    // bytes 5 and 6, so the tab is byte 8. In the fourth, the lead byte at 3 has nothing after it.
    struct Case {
        std::string found;
        const char* shown;
    } const cases[] = {
        {"\x89\xff\x01", "bytes that are not text (from byte 1 of the field)"},
        {"\xad(\xf3", "bytes that are not text (from byte 1 of the field)"},
        {"Stra\xc3\x9f"
         "e\t1",
         "bytes that are not text (from byte 8 of the field)"},
        {"ok\xc3", "bytes that are not text (from byte 3 of the field)"},
        {"Stra\xc3\x9f"
         "e",
         "'Stra\xc3\x9f"
         "e'"},
        {std::string(50, 'a'), "'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'"},
    };
    for (const Case& c : cases) {
        mpp::format_error e(1, 3, "MPX", c.found);
        EXPECT_EQ(std::string("Format error in line 1, column 3. Expected 'MPX', found ") + c.shown,
                  e.what());
        EXPECT_EQ(std::string(e.what()).find("\\x"), std::string::npos);
        // Only the message is shortened or reworded; the field keeps the bytes as they were met.
        EXPECT_EQ(c.found, e.found);
    }
    mpp::format_error malformed(4, 2, "the file ends before its XML does (unclosed token)");
    EXPECT_STREQ("Format error in line 4, column 2: the file ends before its XML does (unclosed token)",
                 malformed.what());
    EXPECT_TRUE(malformed.expected.empty());
    EXPECT_TRUE(malformed.found.empty());
}

// Amounts count ten-thousandths of the currency unit, so 123456789 is 12345.6789 and rounds to
// 12,345.68. Reading needs the symbol too: the same digits without the dollar sign are refused.
// Positions 0 and 2 put the symbol behind the amount, 1 and 3 in front; 2 and 3 add a space.
TEST(Money, TextsFollowTheProjectPunctuation)
{
    const std::locale dollars = moneyLocale("$", 1);
    EXPECT_EQ("$12,345.68", mpp::curtow(123456789, dollars));
    EXPECT_EQ("$-5.00", mpp::curtow(-50000, dollars));
    EXPECT_EQ("$0.00", mpp::curtow(0, dollars));
    EXPECT_EQ(12345000, mpp::wtocur("$1,234.50", dollars));
    EXPECT_THROW(mpp::wtocur("1,234.50", dollars), std::invalid_argument);
    try {
        mpp::wtocur("abc", dollars);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("invalid currency value", e.what());
    }
    EXPECT_EQ("1234.50$", mpp::curtow(12345000, moneyLocale("$", 0, "")));
    EXPECT_EQ("1,234.50 EUR", mpp::curtow(12345000, moneyLocale("EUR", 2)));
    EXPECT_EQ("EUR 1,234.50", mpp::curtow(12345000, moneyLocale("EUR", 3)));
}

TEST(Money, FacetAnswers)
{
    // Position 7 is none of the four used above; the facet then answers with symbol, sign, value
    // and no space, the layout that gives "$-5.00".
    mpp::project_moneypunct* grouped = new mpp::project_moneypunct("$", 7, 2, ",", ".");
    std::locale keep(std::locale::classic(), grouped);
    const auto& facet = std::use_facet<std::moneypunct<char, false>>(keep);
    EXPECT_EQ(',', facet.thousands_sep());
    EXPECT_EQ('.', facet.decimal_point());
    // The grouping text holds group sizes as byte values, so this is the number three and not the
    // digit '3'.
    EXPECT_EQ(std::string(1, '\3'), facet.grouping());
    EXPECT_EQ("-", facet.negative_sign());
    EXPECT_EQ("", facet.positive_sign());
    const auto p = facet.pos_format();
    EXPECT_EQ(std::money_base::symbol, p.field[0]);
    EXPECT_EQ(std::money_base::sign, p.field[1]);
    EXPECT_EQ(std::money_base::value, p.field[2]);
    EXPECT_EQ(std::money_base::none, p.field[3]);

    std::locale plain(std::locale::classic(), new mpp::project_moneypunct("$", 1, 2, "", ""));
    const auto& ungrouped = std::use_facet<std::moneypunct<char, false>>(plain);
    EXPECT_EQ("", ungrouped.grouping());
    EXPECT_EQ('\0', ungrouped.thousands_sep());
    EXPECT_EQ('\0', ungrouped.decimal_point());
}

// A length can be negative by its flag or by its count, so code that compares or adds durations
// has to go through signedSeconds; the bare seconds of these two differ.
TEST(Duration, BothNegativeFormsHaveTheSameLength)
{
    mpp::duration_t flagged;
    flagged.seconds = 3600;
    flagged.negative = true;
    mpp::duration_t signedCount;
    signedCount.seconds = -3600;
    EXPECT_EQ(-3600, flagged.signedSeconds());
    EXPECT_EQ(flagged.signedSeconds(), signedCount.signedSeconds());
}

} // namespace
