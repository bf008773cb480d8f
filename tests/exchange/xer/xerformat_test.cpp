/*
 * Pins down the exact text that XER writing produces and how XER input is read back: escaping,
 * table layout, ids, dates, calendars, numbers and character encoding. The writing tests push
 * small fixed values through the `xer::` functions and compare whole strings, so a changed tab or
 * blank shows up. The calendar tests parse nested bracket text into a `qvlimp::XerCalendar`, then
 * check its per-day fields and exception list or pass its address on to the functions that ask
 * about a date. Larger tests loop over a local table of inputs and expected results. Each test
 * builds its own objects, but within a test the id registry and the output stream carry state from
 * one check to the next.
 */
#include <sstream>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include "exchange/xer/encoding.h"
#include "exchange/xer/xer.h"
#include "exchange/xer/xercalendar.h"
#include "exchange/xer/xercolumns.h"
#include "exchange/xer/xerimportsupport.h"

namespace pt = boost::posix_time;

namespace {

// The time defaults to midnight, so `at(2024, 3, 4)` is also what a text with no time of day must
// parse to.
pt::ptime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::time_duration(h, min, s));
}

// Serves as a column function that ignores its row. Its fixed value holds a quote but no tab, so
// the table test can see that cell values pass through the escaping.
std::string upperName(xer::Row const&)
{
    return "a\"b";
}

} // namespace

TEST(XerFormatTest, ValuesAreEscapedSoThatNoValueBreaksItsRow)
{
    // A quote is doubled, and only a tab puts quotes around the whole value: 5" pipe gains one
    // character, while a value with both gets both treatments. LF and CRLF each become one pair of
    // 0x7f bytes. The literals are split after `\x7f` because a hex escape takes in every hex
    // digit that follows, and the b of "break" and the e of "end" are such digits.
    struct Case {
        std::string value;
        std::string written;
    } const cases[] = {
        {"plain", "plain"},
        {"5\" pipe", "5\"\" pipe"},
        {"a\tb", "\"a\tb\""},
        {"a\"\tb", "\"a\"\"\tb\""},
        {"line\nbreak", "line\x7f\x7f"
                        "break"},
        {"crlf\r\nend", "crlf\x7f\x7f"
                        "end"},
        {"", ""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(xer::Column::escapeData(c.value), c.written) << c.value;
        // A row ends at its line feed, so one left inside a value would cut the row in two. The
        // check reads the expected text, which the line above compares with the real output.
        EXPECT_EQ(c.written.find('\n'), std::string::npos);
    }
}

TEST(XerFormatTest, ATableIsAnEmptyLineItsNameItsFieldsAndItsRows)
{
    // Declared before the row that will hold a pointer to it, so the registry outlives that row.
    xer::IdRegistry ids;
    // A table with no rows still writes its name and field lines, just no %R line.
    xer::Table empty("OBS");
    empty.addColumn(xer::obs::Id);
    std::ostringstream out;
    out << empty;
    EXPECT_EQ(out.str(), "\n%T\tOBS\n%F\tobs_id\n");

    xer::Table table("T");
    table.addColumn(xer::Column("a", &upperName, 0)).addColumn(xer::Column("b", &xer::dummy_column_fn, 0));
    xer::Row row;
    // Column functions receive only the row, so the registry has to be reachable through it.
    row.m_registry = &ids;
    table.addRow(row);
    // Empties the stream, since otherwise the second comparison would also see the first table's
    // text.
    out.str("");
    out << table;
    // The second column yields no text, yet its tab is still written. Dropping that trailing tab
    // would leave the row with fewer fields than the %F line names.
    EXPECT_EQ(out.str(), "\n%T\tT\n%F\ta\tb\n%R\ta\"\"b\t\n");
}

TEST(XerFormatTest, NumbersAreHandedOutOnceFrom1000AcrossAllKinds)
{
    // One counter serves all kinds of key, so the node gets 1001 rather than a 1000 of its own.
    // Asking again for the same object returns its first number and uses up none, which is why the
    // next new key gets 1002.
    xer::IdRegistry ids;
    xer::OBSDummy obs;
    xer::WBSNode node;
    EXPECT_EQ(ids.id(&obs), 1000u);
    EXPECT_EQ(ids.id(&node), 1001u);
    EXPECT_EQ(ids.id(&obs), 1000u);
    // Tuple keys are compared by value: the two calls build separate but equal tuples and get the
    // same number. Objects are passed by address instead.
    EXPECT_EQ(ids.id(std::make_tuple(wxString("Phase"), wxString("One"))), 1002u);
    EXPECT_EQ(ids.id(std::make_tuple(wxString("Phase"), wxString("One"))), 1002u);
}

TEST(XerFormatTest, DateTextsAreTheWallClockFieldsBothWays)
{
    // Seconds are cut off, not rounded: 09:05:59 gives 09:05. The flag decides whether the time is
    // written at all.
    EXPECT_EQ(xer::date_str(at(2015, 3, 6, 9, 5, 59), true), "2015-03-06 09:05");
    EXPECT_EQ(xer::date_str(at(2015, 3, 6, 9, 5), false), "2015-03-06");
    EXPECT_EQ(xer::date_str(pt::ptime(), true), "");
    // The start and end variants keep the date but replace the time with 08:00 and 17:00. The
    // inputs lie beyond those hours, 23:30 and 00:10, to show that the day does not shift.
    EXPECT_EQ(xer::start_date_str(at(2015, 3, 6, 23, 30), true), "2015-03-06 08:00");
    EXPECT_EQ(xer::end_date_str(at(2015, 3, 6, 0, 10), true), "2015-03-06 17:00");

    EXPECT_EQ(xer::date_from_str("2024-03-04 10:00"), at(2024, 3, 4, 10));
    EXPECT_EQ(xer::date_from_str("2024-03-04"), at(2024, 3, 4));
    EXPECT_EQ(xer::date_from_str("2024-03-04 "), at(2024, 3, 4));
    // Near misses of the accepted forms: seconds added, a two-digit year, a leading character, 30
    // February and hour 24. The error must be a `std::runtime_error`. Boost's own errors for a bad
    // month or day derive from `std::out_of_range`, so letting one through would fail here.
    for (char const* bad : {"", "2024-03-04 10:00:00", "24-03-04", "x2024-03-04", "2024-13-01", "2024-02-30",
                            "2024-01-01 24:00", "9999999999"}) {
        EXPECT_THROW(xer::date_from_str(bad), std::runtime_error) << bad;
    }
}

TEST(XerFormatTest, ShortNamesSequenceNumbersAndPercents)
{
    // The text is read as an integer and written again, which drops leading zeros, a plus sign and
    // the sign of zero. Text that is no integer, or is too large like 99999999999, gives "0"
    // instead of an error.
    EXPECT_EQ(xer::wbs_sequence_number("007"), "7");
    EXPECT_EQ(xer::wbs_sequence_number("+5"), "5");
    EXPECT_EQ(xer::wbs_sequence_number("-12"), "-12");
    EXPECT_EQ(xer::wbs_sequence_number("-0"), "0");
    for (char const* zero : {"12a", "", " ", "99999999999"}) {
        EXPECT_EQ(xer::wbs_sequence_number(zero), "0") << zero;
    }
    // Takes a fraction and writes a percentage with two decimals, except at the ends: 0.9999999 is
    // 99.99999 %, which rounds to 100 and is written without decimals, and a tiny fraction becomes
    // a bare 0.
    EXPECT_EQ(xer::task::percent_text(0.375), "37.50");
    EXPECT_EQ(xer::task::percent_text(0.9999999), "100");
    EXPECT_EQ(xer::task::percent_text(0.0000001), "0");
}

TEST(XerFormatTest, ColumnsAreFoundByTableAndExactFieldName)
{
    // Addresses are compared, so the lookup must return the shared column object itself, not an
    // equal copy. In TASKPRED, `proj_id` means the successor's project, so the field name alone
    // does not pick the column.
    EXPECT_EQ(&xer::standard_xer_column("TASKPRED", "proj_id"), &xer::relationship::SuccessorProjectId);
    EXPECT_EQ(&xer::standard_xer_column("TASK", "update_user"), &xer::task::UpdateUser);
    // A pair the lookup does not hold raises an error rather than yielding a default column. Case
    // counts too: "task" is not "TASK".
    EXPECT_THROW(xer::standard_xer_column("CALENDAR", "default_flag"), std::runtime_error);
    EXPECT_THROW(xer::standard_xer_column("ACTVTYPE", "seq_num"), std::runtime_error);
    EXPECT_THROW(xer::standard_xer_column("task", "task_id"), std::runtime_error);
}

TEST(XerCalendarTextTest, ReadsTheWeekAndTheExceptions)
{
    std::string const text =
        "(0||CalendarData()((0||DaysOfWeek()((0||1()())(0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:"
        "00)())))"
        "(0||3()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||4()((0||0(s|08:00|f|12:00)())(0||1("
        "s|13:"
        "00|f|17:00)())))(0||5()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||6()((0||0(s|08:00|f|"
        "12:00)"
        "())(0||1(s|13:00|f|17:00)())))(0||7()())))(0||Exceptions()((0||0(d|45651)())(0||1(d|45652)())))))";
    qvlimp::XerCalendar const calendar = qvlimp::parseXerCalendarData(text);
    // Days are numbered 1 to 7 from Sunday in the text and 0 to 6 here, so index 0 is Sunday. A
    // day counts as working when it lists at least one period.
    std::array<bool, 7> const week{{false, true, true, true, true, true, false}};
    EXPECT_EQ(calendar.m_workDays, week);
    ASSERT_EQ(calendar.m_exceptions.size(), 2u);
    // Day numbers count from 1899-12-30, so 45651 is 25 December 2024. An exception without
    // periods is a day off.
    EXPECT_EQ(calendar.m_exceptions[0].m_date, at(2024, 12, 25));
    EXPECT_EQ(calendar.m_exceptions[1].m_date, at(2024, 12, 26));
    EXPECT_FALSE(calendar.m_exceptions[1].m_working);

    // Primavera's layout with DEL pairs and blanks, a work exception, a wrong index, a day given twice.
    qvlimp::XerCalendar const laidOut = qvlimp::parseXerCalendarData(
        "(0||CalendarData()(\x7f\x7f  (0||DaysOfWeek()(\x7f\x7f (0||6()())(0||6()(\x7f\x7f "
        "(0||0(s|08:00|f|16:00)()))"
        "(0||0()())(0||8()())))\x7f\x7f (0||Exceptions()( (0||0(d|45651)( (0||0(s|08:00|f|12:00)())))"
        "(3||1(d|45652)())(0||2(d|45651)())))))");
    // Day 6 appears first without hours and then with 08:00 to 16:00, and ends up working. Day
    // numbers 0 and 8 fall outside the week and must not make the parse fail.
    EXPECT_TRUE(laidOut.m_workDays[5]);
    // Three entries leave two exceptions. The only entry with hours comes first in the text but
    // lands at index 1, so code reading this list must not rely on the order of the text.
    ASSERT_EQ(laidOut.m_exceptions.size(), 2u);
    EXPECT_FALSE(laidOut.m_exceptions[0].m_working);
    EXPECT_TRUE(laidOut.m_exceptions[1].m_working);

    // When all seven days are listed and none has hours, Monday to Friday are taken as working
    // rather than leaving a calendar with no working day.
    std::array<bool, 7> const weekdays{{false, true, true, true, true, true, false}};
    EXPECT_EQ(
        qvlimp::parseXerCalendarData("(0||DaysOfWeek()((0||1()())(0||2()())(0||3()())(0||4()())(0||5()())"
                                     "(0||6()())(0||7()())))")
            .m_workDays,
        weekdays);
    EXPECT_EQ(qvlimp::parseXerCalendarData("").m_workDays,
              (std::array<bool, 7>{{true, true, true, true, true, true, true}}));
    // Brackets left open raise `std::length_error`. A day number too big for an integer must also
    // throw, but the type of that error is left open.
    EXPECT_THROW(qvlimp::parseXerCalendarData("(0||DaysOfWeek()("), std::length_error);
    EXPECT_ANY_THROW(qvlimp::parseXerCalendarData("(0||DaysOfWeek()((0||99999999999()())))"));
}

// A day whose one period runs from 00:00 to 00:00 works the whole day, as Primavera writes a calendar that
// works around the clock; a period from the evening to 00:00 ends at the day's end.
TEST(XerCalendarTextTest, APeriodToMidnightRunsToTheDaysEnd)
{
    // Monday, day 2, runs from 20:00 to 00:00 and the other days from 00:00 to 00:00, so both
    // kinds of midnight end are covered in one calendar.
    std::string days;
    for (int d = 1; d <= 7; ++d)
        days += "(0||" + std::to_string(d) + "()((0||0(s|" + (d == 2 ? "20:00" : "00:00") + "|f|00:00)())))";
    qvlimp::XerCalendar const calendar =
        qvlimp::parseXerCalendarData("(0||CalendarData()((0||DaysOfWeek()(" + days + "))))");
    // Periods are minutes since midnight. An end of 00:00 is stored as 1440, not 0, since
    // otherwise 20:00 to 00:00 would run backwards from 1200 to 0.
    EXPECT_EQ(calendar.m_periods[0], (std::vector<std::pair<int, int>>{{0, 1440}}));
    EXPECT_EQ(calendar.m_periods[1], (std::vector<std::pair<int, int>>{{1200, 1440}}));
    EXPECT_EQ(calendar.m_workMinutes[0], 1440);
    boost::optional<std::pair<int, int>> const sunday =
        qvlimp::workingMinutes(&calendar, boost::gregorian::date(2025, 9, 7));
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(sunday);
    EXPECT_EQ(*sunday, std::make_pair(0, 1440));
}

// A data date is an instant in Primavera and a day here: the day on which the remaining work can still start.
// An exception whose day number lies beyond the dates a calendar holds (or is 0) is no day: it is passed
// over instead of overflowing the date arithmetic.
TEST(XerCalendarTextTest, ExceptionDaysBeyondTheLastDateArePassedOver)
{
    qvlimp::XerCalendar const calendar = qvlimp::parseXerCalendarData(
        "(0||CalendarData()((0||DaysOfWeek()())(0||Exceptions()((0||0(d|415190344)())(0||1(d|0)())"
        "(0||2(d|2958465)())(0||3(d|45000)())))))");
    // Of the four entries, 415190344 and 0 are dropped. 2958465 is kept as the last date allowed,
    // 9999-12-31, and comes after 45000 although the text names it first.
    ASSERT_EQ(calendar.m_exceptions.size(), 2u);
    EXPECT_EQ(calendar.m_exceptions[0].m_date.date(), boost::gregorian::date(2023, 3, 15));
    EXPECT_EQ(calendar.m_exceptions[1].m_date.date(), boost::gregorian::date(9999, 12, 31));
}

TEST(XerCalendarTextTest, ADataDateAfterTheDaysLastWorkingHourIsTheNextDay)
{
    // Monday to Friday 08:00-12:00 and 13:00-17:00, Saturday 08:00-16:00, 2024-12-25 a holiday.
    qvlimp::XerCalendar const office = qvlimp::parseXerCalendarData(
        "(0||CalendarData()((0||DaysOfWeek()((0||1()())(0||2()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:"
        "00)"
        "())))(0||3()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||4()((0||0(s|08:00|f|12:00)())"
        "(0||1(s|13:00|f|17:00)())))(0||5()((0||0(s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||6()((0||"
        "0("
        "s|08:00|f|12:00)())(0||1(s|13:00|f|17:00)())))(0||7()((0||0(f|16:00|s|08:00)())))))(0||Exceptions()("
        "(0||0(d|45651)())))))");
    // Every day round the clock: a period that ends at midnight.
    qvlimp::XerCalendar const allDay = qvlimp::parseXerCalendarData(
        "(0||CalendarData()((0||DaysOfWeek()((0||1()((0||0(s|00:00|f|00:00)())))(0||2()((0||0(s|00:00|f|00:"
        "00)())))(0||3()((0||0(s|00:00|f|00:00)())))(0||4()((0||0(s|00:00|f|00:00)())))(0||5()((0||0(s|00:00|"
        "f|00:00)())))(0||6()((0||0(s|00:00|f|00:00)())))(0||7()((0||0(s|00:00|f|00:00)())))))))");
    // The calendar may be null, in which case the day is taken to end at 17:00.
    struct Case {
        pt::ptime instant;
        qvlimp::XerCalendar const* calendar;
        boost::gregorian::date day;
    };
    boost::gregorian::date const tuesday(2025, 9, 2);
    // The day's end itself already belongs to the next day: on Tuesday 16:59 stays and 17:00 moves
    // on. The step is a single calendar day and does not look for a working one, so Saturday at
    // 16:00 gives Sunday. Sunday and the holiday have no hours, so 09:00 is already past their
    // end. Round the clock the end is 1440, which 23:59 does not reach.
    Case const cases[] = {
        {at(2025, 9, 2), &office, tuesday},
        {at(2025, 9, 2, 10), &office, tuesday},
        {at(2025, 9, 2, 16, 59), &office, tuesday},
        {at(2025, 9, 2, 17), &office, tuesday + boost::gregorian::days(1)},
        {at(2025, 9, 2, 23, 30), &office, tuesday + boost::gregorian::days(1)},
        {at(2025, 9, 6, 15), &office, boost::gregorian::date(2025, 9, 6)},
        {at(2025, 9, 6, 16), &office, boost::gregorian::date(2025, 9, 7)},
        {at(2025, 9, 7, 9), &office, boost::gregorian::date(2025, 9, 8)},
        {at(2024, 12, 25, 9), &office, boost::gregorian::date(2024, 12, 26)},
        {at(2025, 9, 2, 17), &allDay, tuesday},
        {at(2025, 9, 2, 23, 59), &allDay, tuesday},
        {at(2025, 9, 2, 16, 59), nullptr, tuesday},
        {at(2025, 9, 2, 17), nullptr, tuesday + boost::gregorian::days(1)},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(qvlimp::dataDateDay(c.instant, c.calendar), c.day) << pt::to_simple_string(c.instant);
    }
    // Holds the end of the day's last period in minutes, with Sunday at index 0: Monday's second
    // period gives 1020, not the 720 of its first. Saturday's period names its finish before its
    // start and still ends at 960. A day without hours has 0.
    EXPECT_EQ(office.m_dayEnds[1], 17 * 60);
    EXPECT_EQ(office.m_dayEnds[6], 16 * 60);
    EXPECT_EQ(office.m_dayEnds[0], 0);
    EXPECT_EQ(allDay.m_dayEnds[3], 24 * 60);
}

TEST(XerImportNumbersTest, IdentifiersAndDecimalsAreReadStrictly)
{
    EXPECT_EQ(xer::parseUnsigned("+5"), 5u);
    // A minus sign wraps around modulo 2^32, so -1 is read as the largest 32-bit value, while
    // 4294967296, one above that, gives no value.
    EXPECT_EQ(xer::parseUnsigned("-1"), 4294967295u);
    EXPECT_FALSE(xer::parseUnsigned("4294967296"));
    EXPECT_FALSE(xer::parseUnsigned("12a"));
    EXPECT_FALSE(xer::parseUnsigned(""));
    EXPECT_EQ(xer::parseDecimal("35.9"), 35.9);
    // Only a point separates decimals, and the words for non-finite numbers are refused, so they
    // cannot enter later arithmetic.
    EXPECT_FALSE(xer::parseDecimal("1,5"));
    EXPECT_FALSE(xer::parseDecimal("nan"));
    EXPECT_FALSE(xer::parseDecimal("inf"));
    // Undoes the line-break part of `escapeData`: one pair of 0x7f bytes becomes one line feed. A
    // CRLF therefore comes back as a plain LF.
    EXPECT_EQ(xer::fromXerText("a\x7f\x7f"
                               "b"),
              "a\nb");
}

TEST(XerEncodingTest, UtfEightIsTheFilesWhereverItsSequencesFallOtherwiseTheCodePageOfItsLetters)
{
    // The text is 19 bytes long and its first line is 8, so the cut lengths below place sequences
    // on purpose: after 7 bytes a three-byte sequence fills offsets 7 to 9 and straddles a step,
    // after 8 a sequence starts exactly on one, and after 15 a broken one straddles the next.
    std::string const ascii = "%T\tTASK\n%F\ttask_id\n";
    std::string const cyrillic = "\xcf\xf0\xee\xe5\xea\xf2"; // "Проект" in code page 1251
    struct Case {
        std::string text;
        xer::TextEncoding expected;
    } const cases[] = {
        {"", xer::TextEncoding::Utf8},
        {ascii, xer::TextEncoding::Utf8},
        {ascii.substr(0, 7) + "\xc3\xa9", xer::TextEncoding::Utf8},
        // Sequences across the eight-byte steps of the ASCII scan, whole and broken.
        {ascii.substr(0, 7) + "\xe2\x82\xac" + ascii, xer::TextEncoding::Utf8},
        {ascii.substr(0, 8) + "\xf0\x9f\x98\x80" + ascii.substr(0, 5), xer::TextEncoding::Utf8},
        {ascii.substr(0, 15) + "\xe2\x82", xer::TextEncoding::Windows1252},
        {ascii + "\xe9" + ascii, xer::TextEncoding::Windows1252},
        {ascii.substr(0, 9) + cyrillic + ascii, xer::TextEncoding::Windows1251},
        // Stray bytes among UTF-8 accents leave them UTF-8, however many there are.
        {"\xc3\xa9" + ascii + "\xe9" + ascii, xer::TextEncoding::Utf8WithStrayBytes},
        {"\xc3\xa9" + ascii + "\xe9" + ascii + "\xe8" + ascii, xer::TextEncoding::Utf8WithStrayBytes},
        {"ok \xc3\xa9t\xc3\xa9 " + ascii + "a\xe9 b\xe8 c\xe0 d\xf9 e\xe7" + ascii,
         xer::TextEncoding::Utf8WithStrayBytes},
        // Cyrillic words of code page 1251 stay that code page, even with a pair that would read as UTF-8.
        {ascii.substr(0, 9) + cyrillic + ascii + "\xd0\x9f", xer::TextEncoding::Windows1251},
    };
    for (Case const& c : cases) {
        // Cast to int so that a failure shows the two encodings as plain numbers.
        EXPECT_EQ(static_cast<int>(xer::detectEncoding(c.text.data(), c.text.size())),
                  static_cast<int>(c.expected))
            << c.text;
    }
}

// Texts of the code page the file is read in are its own: Russian and Ukrainian words with their quotes and
// signs in Cyrillic, accented words in Western. Korean names written in EUC-KR and read in either pair
// letters with symbols no word holds, and are told apart; nothing in a file of UTF-8 is.
TEST(XerEncodingTest, TextsOfAnotherCodePageAreToldApartFromTheCodePagesOwn)
{
    std::string const seoul =
        "\xBC\xAD\xBF\xEF \xC1\xF6\xC7\xCF\xC3\xB6 \xB0\xF8\xBB\xE7"; // "서울 지하철 공사"
    std::string const pour = "\xC3\xB6\xB1\xD9 \xC4\xDC\xC5\xA9\xB8\xAE\xC6\xAE \xC5\xB8\xBC\xB3";
    // The same bytes are tried under several encodings, since the verdict depends on the one the
    // file is read in: `seoul` is unlikely in either code page but passes in both UTF-8 modes.
    // Byte 0x98 has no character in code page 1251, and that one byte is enough to mark an
    // otherwise plain text.
    struct Case {
        std::string text;
        xer::TextEncoding encoding;
        bool unlikely;
    } const cases[] = {
        {"\xd3\xf1\xf2\xf0\xee\xe9\xf1\xf2\xe2\xee \xf4\xf3\xed\xe4\xe0\xec\xe5\xed\xf2\xee\xe2",
         xer::TextEncoding::Windows1251, false},
        {"\xab\xcf\xf0\xee\xe5\xea\xf2\xbb \xf3\xf2\xe2\xe5\xf0\xe6\xe4\xb8\xed",
         xer::TextEncoding::Windows1251, false},
        {"\xcc\xee\xed\xf2\xe0\xe6 \xb9"
         "2",
         xer::TextEncoding::Windows1251, false},
        {"\xce\xe1'\xba\xea\xf2 \xe1\xf3\xe4\xb3\xe2\xed\xe8\xf6\xf2\xe2\xe0", xer::TextEncoding::Windows1251,
         false},
        {"Caf\xe9 cr\xe8me", xer::TextEncoding::Windows1252, false},
        {"Stra\xdf"
         "e \xfc"
         "ber \xd6lwerk",
         xer::TextEncoding::Windows1252, false},
        {seoul, xer::TextEncoding::Windows1251, true},
        {pour, xer::TextEncoding::Windows1251, true},
        {seoul, xer::TextEncoding::Windows1252, true},
        {"Tank \x98", xer::TextEncoding::Windows1251, true},
        {seoul, xer::TextEncoding::Utf8, false},
        {seoul, xer::TextEncoding::Utf8WithStrayBytes, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(xer::unlikelyText(c.text.data(), c.text.size(), c.encoding), c.unlikely)
            << c.text << " in encoding " << static_cast<int>(c.encoding);
    }
}
