/*
 * Checks how percent_t and currency_t go to and from text and how their arithmetic rounds, along
 * with money formatting, hashing of wx values and the defaults and accessors of SchedulingOptions.
 * Many tests walk a table of inputs and expected results. Text passes through a fresh stream for
 * each case, and several tables run under both the classic and a German style locale, because the
 * result must be the same in both. Some targets start from a recognisable value, so that a refused
 * input can be shown to leave them alone.
 */
#include "model/common.h"

#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include <boost/unordered_set.hpp>
#include <gtest/gtest.h>
#include <wx/datetime.h>

namespace {

// A locale that writes and reads numbers the German way ("1.234,5"), built in code so that the tests do
// not depend on the locales installed on the machine.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds group sizes as character values, so this is a single size of 3, repeated
    // leftwards; the digit '3' would mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

std::locale commaLocale()
{
    // The facet inherits the id of the standard number punctuation and so takes its place. The
    // locale counts references and deletes the facet with its last copy, so no delete is needed
    // here.
    return std::locale(std::locale::classic(), new CommaDecimal);
}

template <typename T> std::string written(T value, std::locale const& locale = std::locale::classic())
{
    std::ostringstream os;
    os.imbue(locale);
    os << value;
    return os.str();
}

TEST(PercentTest, WritesWholePercentagesWhateverTheStreamSettings)
{
    struct {
        double fraction;
        char const* text;
    } const cases[] = {
        {0.5, "50%"}, {1.0, "100%"}, {0.004, "0%"}, {0.0, "0%"}, {1.5, "150%"}, {12.34, "1234%"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(written(percent_t(c.fraction)), c.text) << c.fraction;
        // A plain number would be grouped here, 1234 as "1.234", so the last row shows that the
        // stream's punctuation is not used.
        EXPECT_EQ(written(percent_t(c.fraction), commaLocale()), c.text) << c.fraction;
    }

    // With these settings a plain 25 would come out as "+2.500e+01". The percentage ignores them,
    // yet must leave them in force for whatever is written next.
    std::ostringstream os;
    os << std::scientific << std::setprecision(3) << std::showpos;
    os << percent_t(0.25);
    EXPECT_EQ(os.str(), "25%");
    EXPECT_TRUE(os.flags() & std::ios_base::scientific);
    EXPECT_EQ(os.precision(), 3);
}

TEST(PercentTest, ReadsNumberWithOptionalPercentSign)
{
    struct {
        char const* text;
        bool ok;
        double fraction;
    } const cases[] = {
        {"75", true, 0.75},   {"75%", true, 0.75}, {"50 %", true, 0.5}, {"  12.5%", true, 0.125},
        {"-20%", true, -0.2}, {"150%", true, 1.5}, {"50%x", false, 0},  {"50 % x", false, 0},
        {"50 x", false, 0},   {"abc", false, 0},   {"%", false, 0},     {"", false, 0},
        {"50%%", false, 0},
    };
    for (auto const& c : cases) {
        // Under the comma locale the dot in "12.5%" is a thousands separator, so this row gives
        // 0.125 only if the number is parsed without the stream's punctuation.
        for (auto const& locale : {std::locale::classic(), commaLocale()}) {
            std::istringstream is(c.text);
            is.imbue(locale);
            percent_t p(0.33);
            is >> p;
            EXPECT_EQ(!is.fail(), c.ok) << c.text;
            EXPECT_DOUBLE_EQ(p.value(), c.ok ? c.fraction : 0.33) << c.text;
            // The stream's own locale is left as it was.
            EXPECT_EQ(std::use_facet<std::numpunct<char>>(is.getloc()).decimal_point(),
                      std::use_facet<std::numpunct<char>>(locale).decimal_point());
        }
    }
}

// A non-negative fraction truncates: 5 days at 0.5 is 2.5 and gives 2, and -5 gives -2. A negative
// one rounds away from zero: 10 at -0.25 is -2.5 and gives -3, while -10 gives 3. The unit is that
// of the span.
TEST(PercentTest, SpanTimesPercentRoundsTowardZeroForNonNegativeFractions)
{
    using schedule::BaseSpan;
    struct {
        BaseSpan span;
        double fraction;
        BaseSpan expected;
    } const cases[] = {
        {{5, schedule::Days}, 0.5, {2, schedule::Days}},
        {{-5, schedule::Days}, 0.5, {-2, schedule::Days}},
        {{0, schedule::Hours}, 0.5, {0, schedule::Hours}},
        {{3, schedule::Weeks}, 1.0, {3, schedule::Weeks}},
        {{10, schedule::Days}, 0.99, {9, schedule::Days}},
        // Negative fractions: floor for a positive count, ceil otherwise.
        {{10, schedule::Days}, -0.25, {-3, schedule::Days}},
        {{-10, schedule::Days}, -0.25, {3, schedule::Days}},
        // Out of the 32-bit range the count is held at the limit instead of overflowing.
        {{1000, schedule::Days}, 1e10, {std::numeric_limits<std::int32_t>::max(), schedule::Days}},
    };
    for (auto const& c : cases) {
        BaseSpan const result = c.span * percent_t(c.fraction);
        EXPECT_EQ(result.count, c.expected.count) << c.span.count << " x " << c.fraction;
        EXPECT_EQ(result.unit, c.expected.unit);
    }
}

TEST(PercentTest, ArithmeticAndComparisonWorkOnTheFraction)
{
    percent_t const half(0.5);
    percent_t const quarter(0.25);
    EXPECT_EQ(half + quarter, percent_t(0.75));
    EXPECT_EQ(half - quarter, quarter);
    EXPECT_EQ(half * half, quarter);
    EXPECT_EQ(quarter / half, half);
    EXPECT_TRUE(quarter < half);
    EXPECT_TRUE(half > quarter);
    EXPECT_TRUE(half != quarter);
    // Setters compare against plain fractions.
    EXPECT_TRUE(percent_t(1.5) > 1.0);
    EXPECT_TRUE(percent_t(-0.1) < 0.0);
}

// The third decimal appears only if the last digit of the thousandths is not zero: 12500 gives
// "12.50" but 1005 gives "1.005". For -5 the whole part is 0 and has no sign, so the minus must
// come from the amount itself. The smallest 64-bit value has no positive counterpart, so it cannot
// just be negated before writing.
TEST(CurrencyTest, WritesUnitsWithTwoDecimalsOrThreeWhenNeeded)
{
    struct {
        std::int64_t thousandths;
        char const* text;
    } const cases[] = {
        {-1500, "-1.50"},
        {0, "0.00"},
        {12500, "12.50"},
        {7, "0.007"},
        {1005, "1.005"},
        {-5, "-0.005"},
        {123456789000, "123456789.00"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775.807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775.808"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(written(currency_t(c.thousandths)), c.text);
        EXPECT_EQ(written(currency_t(c.thousandths), commaLocale()), c.text);
    }
}

// Decimals count by position and not as a number of their own: "1.5" is 1500 and "1.05" is 1050.
// In "-0.5" the whole part is zero, so the sign has to be kept apart from it to give -500.
TEST(CurrencyTest, ReadsDecimalAmountsIntoThousandths)
{
    struct {
        char const* text;
        std::int64_t thousandths;
    } const cases[] = {
        {"1.5", 1500},
        {"1.50", 1500},
        {"1.05", 1050},
        {"1.25", 1250},
        {"12", 12000},
        {"12.", 12000},
        {".75", 750},
        {"-0.5", -500},
        {"-0.50", -500},
        {"-3.25", -3250},
        {"+2.5", 2500},
        {"  7.5", 7500},
        {"0.007", 7},
        // Digits beyond thousandths are truncated toward zero.
        {"1.2349", 1234},
        {"-1.2349", -1234},
        {"-0.0009", 0},
        {"9223372036854775.807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775.808", std::numeric_limits<std::int64_t>::min()},
    };
    for (auto const& c : cases) {
        std::istringstream is(c.text);
        currency_t amount(42);
        is >> amount;
        EXPECT_FALSE(is.fail()) << c.text;
        EXPECT_EQ(amount.value(), c.thousandths) << c.text;
    }
}

TEST(CurrencyTest, RefusesMalformedAndOversizedAmounts)
{
    // Either rejected outright (target untouched) or, after a whole part, flagged through the stream.
    char const* const untouched[] = {
        "abc",
        "",
        "-",
        "-.5",
        "+",
        "9223372036854775808",
        "-9223372036854775809",
        // The whole part fits in 64 bits but not once scaled to thousandths.
        "9223372036854776",
        "9223372036854775.808",
    };
    // 9223372036854776 times 1000 is above the 64-bit maximum, and "9223372036854775.808" is over
    // it by a single thousandth. The range must be checked before the store, as the target still
    // has to hold 42.
    for (char const* text : untouched) {
        std::istringstream is(text);
        currency_t amount(42);
        is >> amount;
        EXPECT_TRUE(is.fail()) << text;
        EXPECT_EQ(amount.value(), 42) << text;
    }
    // A valid 12 comes first and something else follows, even a lone blank. Only the stream's
    // failure is promised here, not what the amount holds, so callers must look at the stream.
    for (char const* text : {"12abc", "12,50", "12 "}) {
        std::istringstream is(text);
        currency_t amount(42);
        is >> amount;
        EXPECT_TRUE(is.fail()) << text;
    }
}

TEST(CurrencyTest, WrittenTextReadsBackToTheSameAmount)
{
    for (std::int64_t thousandths :
         {std::int64_t(0), std::int64_t(1), std::int64_t(-1), std::int64_t(1005), std::int64_t(-123456),
          std::int64_t(99999999999), std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()}) {
        std::istringstream is(written(currency_t(thousandths)));
        currency_t amount;
        is >> amount;
        EXPECT_FALSE(is.fail()) << thousandths;
        EXPECT_EQ(amount.value(), thousandths);
    }
}

TEST(CurrencyTest, RealFactorsTruncateTowardZero)
{
    EXPECT_EQ((currency_t(1000) * percent_t(0.3333)).value(), 333);
    // -333.3 becomes -333; rounding down would give -334.
    EXPECT_EQ((currency_t(-1000) * percent_t(0.3333)).value(), -333);
    EXPECT_EQ((currency_t(1000) * 2.0005).value(), 2000);
    EXPECT_EQ((currency_t(1000) / 3.0).value(), 333);
    EXPECT_EQ((currency_t(-1000) / 3.0).value(), -333);
    EXPECT_EQ((currency_t(1500) + currency_t(-2000)).value(), -500);
    EXPECT_EQ((currency_t(1500) - currency_t(2000)).value(), -500);
    EXPECT_TRUE(currency_t(1) > currency_t(0));
    EXPECT_TRUE(currency_t(-1) < currency_t(0));
    // Products beyond the range are held at its ends; a NaN counts as nothing.
    EXPECT_EQ((currency_t(std::numeric_limits<std::int64_t>::max()) * 2.0).value(),
              std::numeric_limits<std::int64_t>::max());
    // The quotient is minus infinity here and a NaN in the next line. Both must be caught before
    // the conversion to an integer, which is undefined for them.
    EXPECT_EQ((currency_t(-1000) / 0.0).value(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ((currency_t(0) / 0.0).value(), 0);
}

// Unlike the stream output, this form rounds to cents: 999 thousandths become $1.00 and -7 become
// ($0.01), where the stream writes "0.007" for 7. Negative amounts go in parentheses without a
// minus sign.
TEST(FormatMoneyTest, WritesTheUsCurrencyForm)
{
    struct {
        std::int64_t thousandths;
        char const* text;
    } const cases[] = {
        {-1234500, "($1,234.50)"},
        {1234500, "$1,234.50"},
        {0, "$0.00"},
        {999, "$1.00"},
        {100000, "$100.00"},
        {1000000, "$1,000.00"},
        {1234567890, "$1,234,567.89"},
        {-7, "($0.01)"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(formatMoney(currency_t(c.thousandths), true), c.text) << c.thousandths;
    EXPECT_EQ(formatMoney(currency_t(-1234500), false), "($1,234.50)");
}

TEST(HashTest, WxStringsWorkAsKeysOfHashedContainers)
{
    boost::unordered_set<wxString> names;
    names.insert(wxString::FromUTF8("R\xc3\xa9sum\xc3\xa9"));
    names.insert("Alpha");
    EXPECT_EQ(names.count(wxString::FromUTF8("R\xc3\xa9sum\xc3\xa9")), 1u);
    EXPECT_EQ(names.count(wxString("Al") + "pha"), 1u);
    EXPECT_EQ(names.count("alpha"), 0u);
}

TEST(HashTest, EqualDateTimesHashAlikeAndInvalidOnesAssert)
{
    wxDateTime const a(4, wxDateTime::Mar, 2015, 13, 5, 9, 250);
    wxDateTime const b(4, wxDateTime::Mar, 2015, 13, 5, 9, 250);
    // One millisecond later, so the hash must take in the milliseconds too.
    wxDateTime const later(4, wxDateTime::Mar, 2015, 13, 5, 9, 251);
    EXPECT_EQ(hash_value(a), hash_value(b));
    EXPECT_NE(hash_value(a), hash_value(later));
    boost::unordered_set<wxDateTime> times{a, later};
    EXPECT_EQ(times.size(), 2u);

    // The assert handler is a plain function pointer, so the lambda cannot capture, but it can
    // reach a static. The string outlives the test, hence the clear before use.
    static wxString assertion;
    assertion.clear();
    wxAssertHandler_t previous = wxSetAssertHandler([](wxString const&, int, wxString const&, wxString const&,
                                                       wxString const& message) { assertion = message; });
    hash_value(wxDefaultDateTime);
    // The earlier handler goes back before the check, so later asserts do not end up in this
    // string.
    wxSetAssertHandler(previous);
    EXPECT_EQ(assertion, "invalid wxDateTime");
}

TEST(SchedulingOptionsTest, UseFlagsOnlyCountUnderStatusOnMaster)
{
    SchedulingOptions const fresh;
    EXPECT_EQ(fresh.method, SchedulingMethod::StatusOnCurrent);
    EXPECT_EQ(fresh.outOfSequenceLogic, OutOfSequenceLogic::RetainedLogic);
    EXPECT_TRUE(fresh.useActuals);
    EXPECT_FALSE(fresh.useDataDate);
    EXPECT_TRUE(fresh.useConstraints);
    EXPECT_EQ(fresh.durationMode, DurationMode::Contiguous);

    // Under StatusOnCurrent the accessors answer true whatever the flags hold, so a fresh object
    // has useDataDate false and still gets true from dataDate(). Under StatusOnMaster they return
    // the flags.
    for (auto method : {SchedulingMethod::StatusOnMaster, SchedulingMethod::StatusOnCurrent}) {
        for (bool flag : {false, true}) {
            SchedulingOptions options;
            options.method = method;
            options.useActuals = flag;
            // Set against the other two, so that an accessor reading the wrong flag is noticed.
            options.useDataDate = !flag;
            options.useConstraints = flag;
            bool const onCurrent = method == SchedulingMethod::StatusOnCurrent;
            EXPECT_EQ(options.actuals(), onCurrent || flag);
            EXPECT_EQ(options.dataDate(), onCurrent || !flag);
            EXPECT_EQ(options.constraints(), onCurrent || flag);
        }
    }
}

} // namespace
