/*
 * Pins down, in both directions, how dates, spans, units, numbers, money, percentages, ids and
 * flags become text. Tests mostly compare a value with its exact text, read that text back, and
 * then feed in malformed texts. Those must throw boost::bad_lexical_cast, except for well-formed
 * dates that do not exist, which throw std::out_of_range. The date, span and real number tests run
 * under a global locale with foreign punctuation, restored when the test ends. Money and
 * percentages are also tried with thousands of random values from fixed seeds, so a failure can be
 * repeated.
 */
#include "projectfile/xmltext.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>

#include "model/common.h"
#include "model/utils.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;

pt::ptime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return pt::ptime(gr::date(y, mo, d),
                     pt::hours(h) + pt::minutes(mi) + pt::seconds(s) + pt::microseconds(us));
}

// Comparing bytes tells -0.0 from 0.0, which == calls equal, and shows an error in the last binary
// digit.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A locale that groups thousands and writes a decimal comma: the file texts must not notice it.
struct GroupingPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so a stream using this locale would
    // print 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Swaps the global locale for the lifetime of the object. The destructor puts the previous one
// back even when a failed ASSERT leaves the test early, so other tests do not inherit it.
class GlobalLocale {
public:
    explicit GlobalLocale(std::locale const& locale) : m_previous(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

// Whole seconds are written without a fraction; anything finer gets all six digits, so one
// microsecond becomes .000001 and half a second .500000. The special values have words of their
// own.
TEST(XmlTextDateTimeTest, WritesIsoBasicAndReadsItBack)
{
    struct {
        pt::ptime time;
        char const* text;
    } const cases[] = {
        {at(2015, 3, 2, 8), "20150302T080000"},
        {at(2009, 12, 31, 23, 59, 59), "20091231T235959"},
        {at(1400, 1, 1), "14000101T000000"},
        {at(9999, 12, 31, 7, 5, 9), "99991231T070509"},
        {at(2015, 3, 2, 8, 0, 0, 1), "20150302T080000.000001"},
        {at(2015, 3, 2, 8, 0, 0, 500000), "20150302T080000.500000"},
        {pt::ptime(pt::not_a_date_time), "not-a-date-time"},
        {pt::ptime(pt::pos_infin), "+infinity"},
        {pt::ptime(pt::neg_infin), "-infinity"},
    };
    // The locale takes ownership of the facet made with new and deletes it with its last copy, so
    // nothing here has to free it.
    GlobalLocale grouping(std::locale(std::locale::classic(), new GroupingPunct));
    for (auto const& c : cases) {
        EXPECT_EQ(dateTimeToText(c.time), c.text);
        pt::ptime const back = textToDateTime(c.text);
        // The second condition lets not-a-date-time match itself without relying on what == says
        // about it.
        EXPECT_TRUE(back == c.time || (back.is_not_a_date_time() && c.time.is_not_a_date_time())) << c.text;
    }
    // A day without time is that day at 00:00; a shorter fraction counts from the left.
    EXPECT_EQ(textToDateTime("20150302"), at(2015, 3, 2));
    EXPECT_EQ(textToDateTime("20150302T080000.5"), at(2015, 3, 2, 8, 0, 0, 500000));
}

TEST(XmlTextDateTimeTest, MalformedTextsThrow)
{
    // Each text breaks the expected form in one way, such as separators, missing seconds, a point
    // without digits, seven fraction digits where six are the limit, or a blank in front.
    char const* const shapes[] = {"",
                                  "2015-03-02T08:00:00",
                                  "20150302T0800",
                                  "20150302T080000.",
                                  "20150302T080000.1234567",
                                  " 20150302T080000",
                                  "20150302T080000Z",
                                  "2015030x",
                                  "20150302 080000",
                                  "not-a-date"};
    for (char const* text : shapes)
        EXPECT_THROW(textToDateTime(text), boost::bad_lexical_cast) << text;

    // Digits that name no date or time: the date library's range error, never a shifted date.
    char const* const impossible[] = {"20151302T000000", "20150230T000000", "20150302T240000",
                                      "20150302T086000", "20150302T080060", "13990101T000000",
                                      "00000000"};
    // In turn: month 13, 30 February, hour 24, minute 60, second 60, a year before 1400, where the
    // date library's calendar starts, and all zeros. A caller that catches only bad_lexical_cast
    // would miss these.
    for (char const* text : impossible)
        EXPECT_THROW(textToDateTime(text), std::out_of_range) << text;
}

// Writing picks the singular for 1 and -1 and the plural otherwise, 0 included. Reading is looser:
// it ignores letter case and accepts a word whose number does not fit the count, as in "1 weeks".
TEST(XmlTextSpanTest, CountBlankAndUnitWord)
{
    struct {
        BaseSpan span;
        char const* text;
    } const cases[] = {
        {{5, schedule::Days}, "5 days"},
        {{1, schedule::Days}, "1 day"},
        {{-1, schedule::Hours}, "-1 hour"},
        {{0, schedule::Hours}, "0 hours"},
        {{1234567, schedule::Minutes}, "1234567 minutes"},
        {{2, schedule::Years}, "2 years"},
    };
    GlobalLocale grouping(std::locale(std::locale::classic(), new GroupingPunct));
    for (auto const& c : cases) {
        EXPECT_EQ(spanToText(c.span), c.text);
        EXPECT_EQ(textToSpan(c.text), c.span) << c.text;
    }
    EXPECT_EQ(textToSpan("3 Days"), BaseSpan(3, schedule::Days));
    EXPECT_EQ(textToSpan("2 HOUR"), BaseSpan(2, schedule::Hours));
    EXPECT_EQ(textToSpan("1 weeks"), BaseSpan(1, schedule::Weeks));

    // The unit is required and nothing may follow it, not even a blank. 99999999999 does not fit a
    // 32-bit int and is refused, while large counts that do fit are limited instead of thrown out.
    for (char const* text :
         {"", "3", "days", "3 dayz", "3 days extra", "3 days ", "99999999999 days", "1.5 days"})
        EXPECT_THROW(textToSpan(text), boost::bad_lexical_cast) << text;
}

TEST(XmlTextBaseUnitTest, WordsInAnyCase)
{
    char const* const words[] = {"Seconds", "Minutes", "Hours", "Days", "Weeks", "Months", "Years"};
    // The words are indexed by the enumerator's value, so their order must be that of BaseUnit. A
    // unit added there needs its word here too, or the loop reads past the end of the array.
    for (int unit = 0; unit < schedule::BaseUnitCount; ++unit) {
        EXPECT_EQ(baseUnitToText(schedule::BaseUnit(unit)), words[unit]);
        EXPECT_EQ(textToBaseUnit(words[unit]), schedule::BaseUnit(unit));
    }
    EXPECT_EQ(textToBaseUnit("day"), schedule::Days);
    EXPECT_EQ(textToBaseUnit("MONTHS"), schedule::Months);
    // Letter case is ASCII's in every locale: a Turkish one would keep the capital I.
    EXPECT_EQ(textToBaseUnit("MINUTES"), schedule::Minutes);
    EXPECT_EQ(legacyStringToBase("MINUTES"), schedule::Minutes);
    for (char const* text : {"", "Fortnights", "Days Days"})
        EXPECT_THROW(textToBaseUnit(text), boost::bad_lexical_cast) << text;
}

// Seventeen significant digits are enough to identify any double, at the price of texts like
// 0.10000000000000001 for 0.1. Trailing zeros are not written, so 1500.0 is just "1500".
TEST(XmlTextRealTest, SeventeenDigitsReadBackExactly)
{
    GlobalLocale grouping(std::locale(std::locale::classic(), new GroupingPunct));
    EXPECT_EQ(realToText(0.1), "0.10000000000000001");
    EXPECT_EQ(realToText(1500.0), "1500");
    EXPECT_EQ(realToText(1e22), "1e+22");
    EXPECT_EQ(realToText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(realToText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_TRUE(std::isnan(textToReal(realToText(std::nan("")))));
    EXPECT_EQ(textToReal("+2.5"), 2.5);

    // Chosen for the edges of the format: a negative zero, the largest value, the smallest normal
    // one and the smallest subnormal one, besides fractions that binary cannot hold exactly.
    double const values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             2.01,
                             1e-17,
                             123456789.123456789,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::min()};
    for (double const value : values)
        EXPECT_TRUE(sameBits(textToReal(realToText(value)), value)) << realToText(value);

    // A number too large for a double, like 1e999, is an error and does not turn into infinity.
    // Hexadecimal and surrounding blanks are refused as well.
    for (char const* text : {"", "1,5", "abc", "1.5.", "0x10", "+-1", " 1", "1 ", "1e999"})
        EXPECT_THROW(textToReal(text), boost::bad_lexical_cast) << text;
}

// Amounts are whole thousandths, but their text has the digits of the nearest double: 2010 is
// written as 2.0099999999999998. Reading must therefore round, since cutting off after three
// decimals would give 2009 and lose a thousandth.
TEST(XmlTextMoneyTest, ThousandthsWrittenWithSeventeenDigitsAndReadRounded)
{
    struct {
        std::int64_t thousandths;
        char const* text;
    } const written[] = {
        {1500, "1.5"}, {2010, "2.0099999999999998"}, {-2500, "-2.5"}, {0, "0"},
        {1, "0.001"},  {256, "0.25600000000000001"},
    };
    for (auto const& c : written)
        EXPECT_EQ(moneyToText(currency_t(c.thousandths)), c.text);

    // Rounded to the nearest thousandth, half away from zero: never truncated.
    struct {
        char const* text;
        std::int64_t thousandths;
    } const read[] = {
        {"2.0099999999999998", 2010},
        {"2.01", 2010},
        {"2.0099", 2010},
        {"2.0094999", 2009},
        {"0.0005", 1},
        {"-0.0005", -1},
        {"0.0004999", 0},
        {"-2.0099999999999998", -2010},
        {"1e3", 1000000},
        {"1.5E-3", 2},
        {"+7", 7000},
        {".5", 500},
        {"1e-400", 0},
        {"0e999999", 0},
        {"-0", 0},
    };
    // 2.0094999 is 2009.4999 thousandths and goes down to 2009, while 1.5E-3 is 1.5 thousandths
    // and goes up to 2. Exponents far outside a double's range are fine as long as the amount
    // itself is small: 1e-400 and 0e999999 both read as 0.
    for (auto const& c : read)
        EXPECT_EQ(textToMoney(c.text).value(), c.thousandths) << c.text;

    // 9223372036854775.808 is one thousandth more than a signed 64-bit count can hold, so it is
    // refused rather than wrapped. Words for infinity and not-a-number, which real numbers may
    // have, are no amounts.
    for (char const* text : {"", "abc", "1,5", "nan", "inf", "1e400", "9223372036854775.808", "1.5.", "$1"})
        EXPECT_THROW(textToMoney(text), boost::bad_lexical_cast) << text;
}

TEST(XmlTextMoneyTest, SaveReadSaveIsStable)
{
    std::int64_t const max = std::numeric_limits<std::int64_t>::max();
    std::int64_t const min = std::numeric_limits<std::int64_t>::min();
    // 2^53 + 1 is the first positive whole number that a double cannot represent, so it and the
    // two limits show whether a conversion loses digits on the way through floating point.
    std::vector<std::int64_t> amounts = {0,
                                         1,
                                         -1,
                                         256,
                                         2010,
                                         -2010,
                                         999,
                                         1000,
                                         1001,
                                         123456789,
                                         (std::int64_t(1) << 50) + 7,
                                         (std::int64_t(1) << 53) + 1,
                                         max,
                                         min};
    std::mt19937_64 random(20240501);
    for (int i = 0; i < 20000; ++i) {
        // Amounts of every size, not only large ones.
        int const bits = int(random() % 63);
        // The shift keeps the top bits + 1 bits, and the subtraction centres the range on zero.
        // With bits = 3 the shift is 60, leaving 0 to 15, and the amount lies between -8 and 7. At
        // the largest value, 62, the shifted number still fits a signed 64-bit integer.
        std::int64_t const amount = std::int64_t(random() >> (64 - bits - 1)) - (std::int64_t(1) << bits);
        amounts.push_back(amount);
    }
    for (std::int64_t const amount : amounts) {
        std::string const text = moneyToText(currency_t(amount));
        ASSERT_EQ(textToMoney(text).value(), amount) << text;
        // The text has to be stable too, so that saving an unchanged amount again yields the same
        // characters.
        ASSERT_EQ(moneyToText(textToMoney(text)), text);
    }
    // Beyond a double's reach, every digit is written.
    EXPECT_EQ(moneyToText(currency_t(max)), "9223372036854775.807");
    EXPECT_EQ(moneyToText(currency_t(min)), "-9223372036854775.808");
}

// The text is the fraction times a hundred, and reading divides again. Both steps could round, so
// the test demands the same bits back and not just a close value.
TEST(XmlTextPercentTest, FractionTimesHundredReadBackExactly)
{
    EXPECT_EQ(percentToText(percent_t(0.5)), "50");
    EXPECT_EQ(percentToText(percent_t(1.0)), "100");
    EXPECT_EQ(percentToText(percent_t(0.0)), "0");
    EXPECT_EQ(percentToText(percent_t(0.125)), "12.5");
    EXPECT_EQ(percentToText(percent_t(1e20)), "1e+22");
    EXPECT_EQ(percentToText(percent_t(0.256)), "25.600000000000001");
    EXPECT_EQ(percentToText(percent_t(1e-7)), "9.9999999999999995e-06");
    EXPECT_EQ(textToPercent("50").value(), 0.5);
    EXPECT_EQ(textToPercent("26").value(), 0.26);
    EXPECT_EQ(textToPercent("2.5e1").value(), 0.25);
    EXPECT_TRUE(std::isnan(textToPercent(percentToText(percent_t(std::nan("")))).value()));
    EXPECT_EQ(textToPercent("-inf").value(), -std::numeric_limits<double>::infinity());

    // Hard cases for the factor of a hundred: 0.07 and 0.29 do not give exactly 7 and 29 when
    // multiplied as doubles, and a hundred times the largest double is beyond the type altogether,
    // yet its text must read back.
    std::vector<double> fractions = {0.256,
                                     2.01,
                                     1e-17,
                                     1.0000000000000002e-17,
                                     -0.125,
                                     1.0 / 3.0,
                                     0.1 + 0.2,
                                     -0.0,
                                     0.07,
                                     0.29,
                                     std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::min()};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 50000; ++i) {
        fractions.push_back(unit(random));
        // Any finite double at all, from its bits.
        std::uint64_t bits = random();
        double any = 0.0;
        std::memcpy(&any, &bits, sizeof any);
        // Random bits can also form infinities and NaNs. They are left out because a NaN need not
        // come back with the same bits; both kinds are checked separately above.
        if (std::isfinite(any))
            fractions.push_back(any);
    }
    for (double const fraction : fractions) {
        std::string const text = percentToText(percent_t(fraction));
        ASSERT_TRUE(sameBits(textToPercent(text).value(), fraction)) << text;
        ASSERT_EQ(percentToText(textToPercent(text)), text);
    }

    for (char const* text : {"", "50%", "abc", "1,5", "1e999", "5 0"})
        EXPECT_THROW(textToPercent(text), boost::bad_lexical_cast) << text;
}

// Thirty-two hex digits and four hyphens make the 36 characters. Upper case is accepted when
// reading, but writing gives lower case, so an id may change its spelling after one round trip
// without changing its value.
TEST(XmlTextUuidTest, LowerCaseGroupsAndNothingElse)
{
    boost::uuids::uuid const uuid = randomUuid();
    std::string const text = uuidToText(uuid);
    EXPECT_EQ(text.size(), 36u);
    EXPECT_EQ(textToUuid(text), uuid);
    EXPECT_EQ(uuidToText(textToUuid("0123ABCD-4567-89ab-CDEF-0123456789ab")),
              "0123abcd-4567-89ab-cdef-0123456789ab");
    // Braces, missing hyphens, one digit too few, a letter beyond f, one digit too many, and a
    // plus where a hyphen belongs.
    for (char const* bad : {"", "{0123abcd-4567-89ab-cdef-0123456789ab}", "0123abcd456789abcdef0123456789ab",
                            "0123abcd-4567-89ab-cdef-0123456789a", "0123abcd-4567-89ab-cdef-0123456789ag",
                            "0123abcd-4567-89ab-cdef-0123456789abc", "0123abcd+4567-89ab-cdef-0123456789ab"})
        EXPECT_THROW(textToUuid(bad), boost::bad_lexical_cast) << bad;
}

TEST(XmlTextFlagAndIntegerTest, ExactWordsAndDecimalNumbers)
{
    EXPECT_EQ(flagToText(true), "true");
    EXPECT_EQ(flagToText(false), "false");
    EXPECT_TRUE(textToFlag("true"));
    EXPECT_FALSE(textToFlag("false"));
    // Flags are matched letter for letter: neither another case nor a 1 counts as true.
    for (char const* text : {"TRUE", "1", "", "yes"})
        EXPECT_THROW(textToFlag(text), boost::bad_lexical_cast) << text;

    EXPECT_EQ(textToInt("+12"), 12);
    EXPECT_EQ(textToInt("-5"), -5);
    EXPECT_EQ(textToInt("007"), 7);
    // 2147483648 is one more than a 32-bit int holds. Digits followed by anything else are refused
    // whole, so "12pt" does not pass as 12.
    for (char const* text : {"", "+", "12pt", "+-1", "2147483648", " 1", "1.0"})
        EXPECT_THROW(textToInt(text), boost::bad_lexical_cast) << text;

    EXPECT_EQ(textToUnsigned("+7"), 7u);
    EXPECT_EQ(textToUnsigned("4294967295"), 4294967295u);
    // A minus is refused even before zero. The C library's strtoul would take "-1" and wrap it to
    // a huge number, which must not happen here.
    for (char const* text : {"", "-1", "-0", "4294967296", "abc", "1 "})
        EXPECT_THROW(textToUnsigned(text), boost::bad_lexical_cast) << text;
}

} // namespace

// A count that fits an int but goes beyond 2^30 in either direction is pulled back to that limit
// without an error: 2147483647 weeks equals 1073741824 weeks. The limit itself is still read
// unchanged, as the last line shows.
TEST(XmlText, SpanCountsAreLimitedToWhatTheArithmeticCanTake)
{
    EXPECT_EQ(schedule::BaseSpan(1 << 30, schedule::Weeks), textToSpan("2147483647 weeks"));
    EXPECT_EQ(schedule::BaseSpan(-(1 << 30), schedule::Days), textToSpan("-2147483648 days"));
    EXPECT_EQ(schedule::BaseSpan(-(1 << 30), schedule::Seconds), textToSpan("-2147483648 Seconds"));
    EXPECT_EQ(schedule::BaseSpan(1 << 30, schedule::Days), textToSpan("1073741824 days"));
}
