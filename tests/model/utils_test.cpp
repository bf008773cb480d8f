/*
 * Tests the model's helper functions: date conversion between Boost and wxWidgets, readers for
 * legacy text, colour conversion, file extensions and alignment values. Most tests walk a table of
 * inputs and expected results and label each failure with its input. The date tests run once per
 * time zone, with a scope object that switches the process-wide TZ variable and puts it back. The
 * legacy readers fall back to a default on unknown text, whereas the alignment readers fail the
 * stream and log an error.
 */
#include "model/utils.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "tests/support/logcapture.h"
#include "tests/support/wxasserts.h"

namespace {

namespace pt = boost::posix_time;
using boost::gregorian::date;

::testing::Environment* const wxAsserts = ::testing::AddGlobalTestEnvironment(new WxAssertsFail);

// Runs a test in one time zone and restores the previous one afterwards.
class ScopedTimeZone {
public:
    // Changes the environment of the whole process, so it must not overlap with other threads that
    // read the environment or local time.
    explicit ScopedTimeZone(char const* zone)
    {
        // The value is copied into a string because the pointer from getenv may become invalid
        // once setenv changes the variable.
        if (char const* previous = std::getenv("TZ")) {
            m_hadZone = true;
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        // The C library caches zone data; tzset makes it read the new TZ value.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ means the system's default zone, which is not the same as an empty value, so
        // the two cases are restored differently.
        if (m_hadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of another scope.
    ScopedTimeZone(ScopedTimeZone const&) = delete;
    ScopedTimeZone& operator=(ScopedTimeZone const&) = delete;

private:
    // Tells a TZ that was set to an empty string from one that was not set; m_previous is empty in
    // both cases.
    bool m_hadZone = false;
    std::string m_previous;
};

class DateTimeConversionTest : public ::testing::TestWithParam<char const*> {};

TEST_P(DateTimeConversionTest, WallClockFieldsCrossUnchanged)
{
    // Declared first so that the zone is active for every conversion below. The destructor
    // restores it even when an ASSERT returns early.
    ScopedTimeZone zone(GetParam());
    // Some of these local times are ambiguous: 01:30 on 1 November 2015 occurs twice in New York,
    // and 23:30 on 17 February 2018 twice in Sao Paulo. Whichever instant is chosen, the wall
    // clock fields must be the same.
    pt::ptime const times[] = {
        pt::ptime(date(2015, 3, 4), pt::hours(13) + pt::minutes(5) + pt::seconds(9)),
        // Days on which New York and Sao Paulo change to and from daylight saving time.
        pt::ptime(date(2015, 3, 8), pt::hours(0)),
        pt::ptime(date(2015, 3, 8), pt::hours(12)),
        pt::ptime(date(2015, 11, 1), pt::hours(1) + pt::minutes(30)),
        pt::ptime(date(2018, 2, 17), pt::hours(23) + pt::minutes(30)),
        pt::ptime(date(2018, 2, 18), pt::hours(0)),
        // Outside the range of the C library's time functions.
        pt::ptime(date(1900, 1, 1), pt::hours(8)),
        pt::ptime(date(2100, 6, 15), pt::hours(17) + pt::minutes(45)),
    };
    for (pt::ptime const& t : times) {
        wxDateTime const dt = wx_from_ptime(t);
        ASSERT_TRUE(dt.IsValid()) << t;
        EXPECT_EQ(dt.GetYear(), t.date().year()) << t;
        // wxDateTime counts months from 0 and Boost from 1, so March is 2 on one side and 3 on the
        // other.
        EXPECT_EQ(dt.GetMonth() + 1, t.date().month()) << t;
        EXPECT_EQ(dt.GetDay(), t.date().day()) << t;
        EXPECT_EQ(dt.GetHour(), t.time_of_day().hours()) << t;
        EXPECT_EQ(dt.GetMinute(), t.time_of_day().minutes()) << t;
        // Comparing the whole value also covers the seconds, which are not checked on their own
        // above.
        EXPECT_EQ(ptime_from_wx(dt), t);
    }
}

TEST_P(DateTimeConversionTest, MidnightThatDoesNotExistKeepsItsDate)
{
    // Sao Paulo skipped from 00:00 to 01:00 on 4 November 2018; elsewhere this is an ordinary midnight.
    ScopedTimeZone zone(GetParam());
    pt::ptime const midnight(date(2018, 11, 4));
    pt::ptime const back = ptime_from_wx(wx_from_ptime(midnight));
    EXPECT_EQ(back.date(), midnight.date());
    // Where midnight is skipped, the result may move forward to 01:00, but it must not slip back
    // to 3 November.
    EXPECT_LE(back.time_of_day(), pt::hours(1));
}

INSTANTIATE_TEST_SUITE_P(Zones, DateTimeConversionTest,
                         ::testing::Values("UTC", "America/New_York", "America/Sao_Paulo"));

TEST(DateTimeConversionSpecialsTest, NoDateAndFractionsOfASecond)
{
    EXPECT_TRUE(ptime_from_wx(wxDefaultDateTime).is_not_a_date_time());
    EXPECT_FALSE(wx_from_ptime(pt::ptime(pt::not_a_date_time)).IsValid());
    // Infinities have no wxDateTime counterpart and throw, unlike not_a_date_time, which maps to
    // an invalid date.
    EXPECT_THROW(wx_from_ptime(pt::ptime(pt::pos_infin)), std::out_of_range);
    EXPECT_THROW(wx_from_ptime(pt::ptime(pt::neg_infin)), std::out_of_range);

    wxDateTime const withMilliseconds(4, wxDateTime::Mar, 2015, 13, 5, 9, 750);
    // The 750 milliseconds are dropped, so the result is exactly 13:05:09.
    EXPECT_EQ(ptime_from_wx(withMilliseconds),
              pt::ptime(date(2015, 3, 4), pt::hours(13) + pt::minutes(5) + pt::seconds(9)));
    pt::ptime const withMicroseconds(date(2015, 3, 4), pt::seconds(9) + pt::microseconds(999999));
    // Fractions are cut off, not rounded: 9.999999 seconds stays at 9 with 0 milliseconds and does
    // not become 10.
    EXPECT_EQ(wx_from_ptime(withMicroseconds).GetMillisecond(), 0);
    EXPECT_EQ(wx_from_ptime(withMicroseconds).GetSecond(), 9);
}

TEST(LegacyReaderTest, UnitNamesInAnyCase)
{
    // A name must match as a whole word in the plural, so "day" counts as unknown. Unknown and
    // empty names yield Seconds.
    struct {
        char const* text;
        schedule::BaseUnit unit;
    } const cases[] = {
        {"Days", schedule::Days},          {"DAYS", schedule::Days},       {"days", schedule::Days},
        {"Seconds", schedule::Seconds},    {"minutes", schedule::Minutes}, {"Hours", schedule::Hours},
        {"weeks", schedule::Weeks},        {"MONTHS", schedule::Months},   {"Years", schedule::Years},
        {"fortnights", schedule::Seconds}, {"day", schedule::Seconds},     {"", schedule::Seconds},
    };
    for (auto const& c : cases)
        EXPECT_EQ(legacyStringToBase(c.text), c.unit) << c.text;
}

TEST(LegacyReaderTest, SpansByUnitLetter)
{
    // The first letter is the unit and its case matters: "m30" is 30 minutes but "M3" is 3 months.
    // An unknown letter or empty text gives 0 days. With a known letter, a count that is missing,
    // malformed or too large becomes 0 and the unit is kept, as "M" shows with 0 months.
    struct {
        char const* text;
        schedule::BaseSpan span;
    } const cases[] = {
        {"d5", {5, schedule::Days}},    {"m30", {30, schedule::Minutes}},
        {"M3", {3, schedule::Months}},  {"s10", {10, schedule::Seconds}},
        {"H-2", {-2, schedule::Hours}}, {"W1", {1, schedule::Weeks}},
        {"Y2", {2, schedule::Years}},   {"x9", {0, schedule::Days}},
        {"D5", {0, schedule::Days}},    {"", {0, schedule::Days}},
        {"M", {0, schedule::Months}},   {"dx", {0, schedule::Days}},
        {"d5x", {0, schedule::Days}},   {"d99999999999", {0, schedule::Days}},
    };
    for (auto const& c : cases) {
        schedule::BaseSpan const span = deserializeLegacyDateTimeSpan(c.text);
        EXPECT_EQ(span.count, c.span.count) << c.text;
        EXPECT_EQ(span.unit, c.span.unit) << c.text;
    }
}

// Compares with a tolerance because thirds and sixths of a turn have no exact binary form.
void expectNear(rgb_t const& actual, rgb_t const& expected, std::string const& what)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-9) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9) << what;
}

TEST(ColourTest, ConvertsBetweenRgbHslAndHsv)
{
    // Hue is a fraction of a full turn, from 0 to 1. For (0.2, 0.4, 0.6) the largest and smallest
    // parts differ by 0.4. Lightness is their mean, 0.4, and HSL saturation is 0.4 / 0.8 = 0.5.
    // HSV value is the maximum, 0.6, and its saturation is 0.4 / 0.6 = 2/3. Grey has no hue, and 0
    // is expected for it.
    struct {
        rgb_t rgb;
        hsl_t hsl;
        hsv_t hsv;
    } const cases[] = {
        {{1, 0, 0}, {0, 1, 0.5}, {0, 1, 1}},
        {{0, 1, 0}, {1.0 / 3, 1, 0.5}, {1.0 / 3, 1, 1}},
        {{0, 0, 1}, {2.0 / 3, 1, 0.5}, {2.0 / 3, 1, 1}},
        {{1, 0, 1}, {5.0 / 6, 1, 0.5}, {5.0 / 6, 1, 1}},
        {{0.5, 0.5, 0.5}, {0, 0, 0.5}, {0, 0, 0.5}},
        {{0.2, 0.4, 0.6}, {210.0 / 360, 0.5, 0.4}, {210.0 / 360, 2.0 / 3, 0.6}},
        {{0.9, 0.8, 0.7}, {30.0 / 360, 0.5, 0.8}, {30.0 / 360, 2.0 / 9, 0.9}},
    };
    for (auto const& c : cases) {
        std::ostringstream what;
        what << c.rgb.red << ", " << c.rgb.green << ", " << c.rgb.blue;
        hsl_t const hsl = rgb_to_hsl(c.rgb);
        EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-9) << what.str();
        EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-9) << what.str();
        EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-9) << what.str();
        hsv_t const hsv = rgb_to_hsv(c.rgb.red, c.rgb.green, c.rgb.blue);
        EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9) << what.str();
        EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9) << what.str();
        EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9) << what.str();

        // The way back starts from the table's values, not from the results above, so an error in
        // one direction cannot cancel one in the other.
        expectNear(hsl_to_rgb(c.hsl), c.rgb, "from hsl " + what.str());
        expectNear(hsv_to_rgb(c.hsv.hue, c.hsv.saturation, c.hsv.value), c.rgb, "from hsv " + what.str());
    }
    // A full turn of hue is red again.
    expectNear(hsv_to_rgb(1.0, 1, 1), {1, 0, 0}, "hsv hue 1");
    expectNear(hsl_to_rgb(1.0, 1, 0.5), {1, 0, 0}, "hsl hue 1");
}

TEST(AddExtensionTest, OnlyNamesWithoutExtensionGetOne)
{
    // The extension may be given with or without its dot. Only the last path component counts: the
    // dot in "plans.d" is ignored, while the leading dot of ".hidden" is enough to leave that name
    // alone. The UTF-8 literals are split before "fung" because f is a hex digit and would
    // otherwise extend the \xbc escape.
    struct {
        char const* path;
        char const* extension;
        char const* result;
    } const cases[] = {
        {"report", "csv", "report.csv"},
        {"report", ".csv", "report.csv"},
        {"report.html", "csv", "report.html"},
        {"/home/me/plans.d/report", "qvx", "/home/me/plans.d/report.qvx"},
        {"/home/me/.hidden", "csv", "/home/me/.hidden"},
        {"Pr\xc3\xbc"
         "fung",
         "pdf",
         "Pr\xc3\xbc"
         "fung.pdf"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(addExtensionIfMissing(wxString::FromUTF8(c.path), c.extension),
                  wxString::FromUTF8(c.result))
            << c.path;
    }
}

template <typename Align> std::string utilsWritten(Align align)
{
    std::ostringstream os;
    os << align;
    return os.str();
}

TEST(AlignmentTest, WritesAndMapsToToolkitFlags)
{
    EXPECT_EQ(utilsWritten(VAlign::Top), "top");
    EXPECT_EQ(utilsWritten(VAlign::Center), "center");
    EXPECT_EQ(utilsWritten(VAlign::Bottom), "bottom");
    EXPECT_EQ(utilsWritten(HAlign::Left), "left");
    EXPECT_EQ(utilsWritten(HAlign::Center), "center");
    EXPECT_EQ(utilsWritten(HAlign::Right), "right");
    // Values outside the enum write nothing instead of a made-up word.
    EXPECT_EQ(utilsWritten(static_cast<VAlign>(3)), "");
    EXPECT_EQ(utilsWritten(static_cast<HAlign>(-1)), "");

    // Top and Left are the toolkit's defaults and need no flag bits, so they map to 0, as do the
    // unknown values below.
    EXPECT_EQ(to_wx(VAlign::Top), 0);
    EXPECT_EQ(to_wx(VAlign::Center), wxALIGN_CENTER_VERTICAL);
    EXPECT_EQ(to_wx(VAlign::Bottom), wxALIGN_BOTTOM);
    EXPECT_EQ(to_wx(HAlign::Left), 0);
    EXPECT_EQ(to_wx(HAlign::Center), wxALIGN_CENTER_HORIZONTAL);
    EXPECT_EQ(to_wx(HAlign::Right), wxALIGN_RIGHT);
    EXPECT_EQ(to_wx(static_cast<VAlign>(7)), 0);
    EXPECT_EQ(to_wx(static_cast<HAlign>(7)), 0);
}

TEST(AlignmentTest, ReadsWordsInAnyCase)
{
    // The expected value is the enumerator's number: Left is 0, Center 1 and Right 2.
    struct {
        char const* text;
        int value;
    } const cases[] = {
        {"Center", 1},
        {"CENTER", 1},
        {" left", 0},
        {"Right", 2},
    };
    for (auto const& c : cases) {
        std::istringstream is(c.text);
        HAlign align = HAlign::Left;
        is >> align;
        EXPECT_FALSE(is.fail()) << c.text;
        EXPECT_EQ(static_cast<int>(align), c.value) << c.text;
    }
    std::istringstream is("BOTTOM");
    VAlign align = VAlign::Top;
    is >> align;
    EXPECT_EQ(align, VAlign::Bottom);
}

TEST(AlignmentTest, UnknownWordsFailAndAreLogged)
{
    // Must exist before the first read, since it has to be listening when the error is logged.
    LogCapture log;
    std::istringstream horizontal("Middle");
    HAlign h = HAlign::Right;
    horizontal >> h;
    EXPECT_TRUE(horizontal.fail());
    // A failed read leaves the target untouched. Right was chosen beforehand so that a reset to
    // Left, the zero value, would show.
    EXPECT_EQ(h, HAlign::Right);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "cannot convert 'Middle' to HAlign type"));

    // "left" is a valid word for HAlign, so this also proves that the two readers do not share one
    // vocabulary.
    std::istringstream vertical("left");
    VAlign v = VAlign::Bottom;
    vertical >> v;
    EXPECT_TRUE(vertical.fail());
    EXPECT_EQ(v, VAlign::Bottom);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "cannot convert 'left' to VAlign type"));
}

} // namespace
