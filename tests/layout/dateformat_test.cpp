/*
 * Checks the text that DateFormat and formatDateTime produce for fixed times. Most tests format
 * one shared sample time, so an expected string differs from its neighbours only through the
 * settings or the unit under test. Table-driven cases cover the settings and the units, and
 * separate tests cover the twelve-hour clock, copying, special time values and the TZ variable.
 * Locale and TZ belong to the whole process, so the tests that change them put the earlier value
 * back before they end.
 */
#include "layout/dateformat.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <gtest/gtest.h>

#include "tests/support/wxasserts.h"

namespace {

namespace pt = boost::posix_time;

::testing::Environment* const wxAsserts = ::testing::AddGlobalTestEnvironment(new WxAssertsFail);

// Day and month differ and are both below 13, so a swapped order still gives a plausible date and
// only the exact text tells them apart: 03/04 against 04/03. The afternoon hour separates the
// clocks, 01:05PM against 13:05.
pt::ptime const sample(boost::gregorian::date(2015, 3, 4), pt::hours(13) + pt::minutes(5) + pt::seconds(9));

TEST(DateFormatTest, DefaultsAreMonthDayYearOnTheTwelveHourClock)
{
    // The tables below rely on these defaults: a case that configures nothing expects "03/04/15"
    // and "01:05PM".
    DateFormat const format;
    EXPECT_EQ(format.getDateOrder(), DateOrder::MDY);
    EXPECT_FALSE(format.getMilitary());
    EXPECT_EQ(format.getDateSeparator(), "/");
    EXPECT_EQ(format.getTimeSeparator(), ":");
    EXPECT_FALSE(format.getFourDigitYear());
    EXPECT_EQ(format.getMonthFormat(), MonthFormat::Decimal);
}

// Selects which of the three DateFormat getters a case in the table calls.
enum Operation { Date, Time, DateAndTime };

// Month names come from the user's locale, as the desktop shows them; the cases below spell the English ones.
class EnglishMonthNames {
public:
    // With a null locale, setlocale only reports the current one. The result is copied into a
    // string because the later call may overwrite the buffer it points to, and the member is
    // initialised before the body switches to "C".
    EnglishMonthNames() : m_saved(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
    ~EnglishMonthNames() { std::setlocale(LC_TIME, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST(DateFormatTest, FormatsBySettings)
{
    // Must live until the loop ends, since its destructor restores the previous locale.
    EnglishMonthNames const english;
    struct {
        std::function<void(DateFormat&)> configure;
        Operation operation;
        char const* text;
    } const cases[] = {
        {[](DateFormat&) {}, Date, "03/04/15"},
        {[](DateFormat& f) { f.setDateOrder(DateOrder::DMY); }, Date, "04/03/15"},
        {[](DateFormat& f) { f.setDateOrder(DateOrder::YMD); }, Date, "15/03/04"},
        {[](DateFormat& f) { f.setDateOrder(DateOrder::YDM); }, Date, "15/04/03"},
        {[](DateFormat& f) { f.setDateOrder(DateOrder::DM); }, Date, "04/03"},
        {[](DateFormat& f) { f.setDateOrder(DateOrder::MD); }, Date, "03/04"},
        {[](DateFormat& f) { f.setFourDigitYear(true); }, Date, "03/04/2015"},
        {[](DateFormat& f) { f.setMonthFormat(MonthFormat::Full); }, Date, "March/04/15"},
        {[](DateFormat& f) { f.setMonthFormat(MonthFormat::Abbreviated); }, Date, "Mar/04/15"},
        {[](DateFormat& f) {
             f.setDateOrder(DateOrder::YMD);
             f.setDateSeperator("-");
             f.setFourDigitYear(true);
         },
         Date, "2015-03-04"},
        {[](DateFormat&) {}, Time, "01:05PM"},
        {[](DateFormat& f) { f.setMilitary(true); }, Time, "13:05"},
        {[](DateFormat& f) {
             f.setMilitary(true);
             f.setTimeSeparator(".");
         },
         Time, "13.05"},
        {[](DateFormat&) {}, DateAndTime, "03/04/15,01:05PM"},
        {[](DateFormat& f) {
             f.setDateOrder(DateOrder::DMY);
             f.setDateSeperator(".");
             f.setFourDigitYear(true);
             f.setMilitary(true);
         },
         DateAndTime, "04.03.2015,13:05"},
        // Separators are copied as they are, empty or long.
        {[](DateFormat& f) { f.setDateSeperator(""); }, Date, "030415"},
        {[](DateFormat& f) { f.setTimeSeparator(" :"); }, DateAndTime, "03/04/15,01 :05PM"},
        // A per-cent sign in a separator is shown, never taken as a token.
        {[](DateFormat& f) { f.setDateSeperator("%Y"); }, Date, "03%Y04%Y15"},
        {[](DateFormat& f) { f.setTimeSeparator("%"); }, Time, "01%05PM"},
        // Orders without a year ignore the year setting.
        {[](DateFormat& f) {
             f.setDateOrder(DateOrder::DM);
             f.setFourDigitYear(true);
         },
         Date, "04/03"},
        {[](DateFormat& f) { f.setDateOrder(static_cast<DateOrder>(6)); }, Date, ""},
        {[](DateFormat& f) { f.setMonthFormat(static_cast<MonthFormat>(3)); }, Date, "/04/15"},
    };
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        auto const& c = cases[i];
        // A fresh object for each case, so that no setting carries over into the next one.
        DateFormat format;
        c.configure(format);
        wxString const text = c.operation == Date   ? format.getFormattedDate(sample)
                              : c.operation == Time ? format.getFormattedTime(sample)
                                                    : format.getFormattedDateTime(sample);
        EXPECT_EQ(text, c.text) << "case " << i;
    }
}

TEST(DateFormatTest, MorningAndMidnightOnTheTwelveHourClock)
{
    // Hour 0 is written as 12 with AM, and a single-digit hour keeps its leading zero.
    DateFormat const format;
    EXPECT_EQ(format.getFormattedTime(pt::ptime(sample.date(), pt::hours(0))), "12:00AM");
    EXPECT_EQ(format.getFormattedTime(pt::ptime(sample.date(), pt::hours(9) + pt::minutes(30))), "09:30AM");
}

TEST(DateFormatTest, CopiesAreIndependent)
{
    DateFormat original;
    DateFormat copy(original);
    copy.setDateSeperator("-");
    copy.setMilitary(true);
    // Read after the copy has been changed, so any state shared between the two would show up
    // here.
    EXPECT_EQ(original.getFormattedDateTime(sample), "03/04/15,01:05PM");
    EXPECT_EQ(copy.getFormattedDateTime(sample), "03-04-15,13:05");
}

TEST(DateFormatTest, TimesThatAreNotRealHaveNoText)
{
    DateFormat const format;
    // The special values hold no calendar date or clock time, so each function must give empty
    // text for them.
    for (pt::ptime const t :
         {pt::ptime(pt::not_a_date_time), pt::ptime(pt::pos_infin), pt::ptime(pt::neg_infin)}) {
        EXPECT_EQ(format.getFormattedDate(t), "");
        EXPECT_EQ(format.getFormattedTime(t), "");
        EXPECT_EQ(format.getFormattedDateTime(t), "");
        EXPECT_EQ(formatDateTime(t, schedule::Years, format), "");
    }
}

// Minutes keep the twelve-hour clock even with the military setting, while hours follow it. Years
// show four digits although the format asks for two.
TEST(FormatDateTimeTest, TextDependsOnTheUnit)
{
    DateFormat military;
    military.setMilitary(true);
    struct {
        // Kept as an int so that the table can also hold 7 and -1, which expect "Null"; the cast
        // happens at the call.
        int unit;
        DateFormat format;
        char const* text;
    } const cases[] = {
        // The C locale's clock time.
        {schedule::Seconds, DateFormat(), "13:05:09"},
        {schedule::Minutes, DateFormat(), "01:05PM 03/04/15"},
        {schedule::Minutes, military, "01:05PM 03/04/15"},
        {schedule::Hours, DateFormat(), "03/04/15,01:05PM"},
        {schedule::Hours, military, "03/04/15,13:05"},
        {schedule::Days, DateFormat(), "03/04/15"},
        {schedule::Weeks, DateFormat(), "03/04/15"},
        {schedule::Months, military, "03/04/15"},
        {schedule::Years, DateFormat(), "2015"},
        {7, DateFormat(), "Null"},
        {-1, DateFormat(), "Null"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(formatDateTime(sample, static_cast<schedule::BaseUnit>(c.unit), c.format), c.text)
            << c.unit;
}

} // namespace

TEST(DateFormatTest, WallClockTextIgnoresTheMachinesTimeZone)
{
    // 02:30 on 8 March 2015 does not exist in New York (clocks jump from 02:00 to 03:00); a schedule's
    // wall-clock time is shown as it is all the same.
    char const* previous = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text getenv returned. Afterwards the
    // pointer serves only to tell an unset variable from an empty one.
    std::string const saved = previous ? previous : "";
    for (char const* zone : {"America/New_York", "Asia/Kolkata", "UTC"}) {
        setenv("TZ", zone, 1);
        // Makes the C library read the changed TZ; setenv alone need not have that effect.
        tzset();
        DateFormat format;
        format.setMilitary(true);
        format.setFourDigitYear(true);
        // 150 minutes after midnight is 02:30.
        boost::posix_time::ptime const gap(boost::gregorian::date(2015, 3, 8),
                                           boost::posix_time::minutes(150));
        EXPECT_EQ("03/08/2015,02:30", format.getFormattedDateTime(gap)) << zone;
    }
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Applies the restored zone, so that later tests in this process don't run under the last one
    // in the loop.
    tzset();
}
