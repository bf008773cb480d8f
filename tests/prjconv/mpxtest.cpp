/*
 * Exercises the MPX reader and writer, from single values up to whole files. The value tests call
 * the parse and convert methods directly on a reader and a writer that share one project, whose
 * settings decide units, separators and date order. Reader tests feed in short texts and check the
 * project or the error they produce, and writer tests compare golden text. The round trips join
 * both halves: what is written, read and written again must give the same bytes. Durations are
 * held in seconds, dates in seconds from 1970, and money in ten-thousandths of the currency unit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "prjconv/prjconv/dataconv.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/mpx_fields.h"
#include "prjconv/prjconv/mpx_import.h"
#include "tests/prjconv/mpxtext.h"

namespace {

using mpxtext::lines;
using mpxtext::read;
using mpxtext::write;

const int64_t hour = 3600;
// A working day of 8 hours, 28800 seconds. It matches the day length in standardSettings, so "2d"
// is 2 * day8 in the expectations.
const int64_t day8 = 8 * hour;

int64_t date(int y, unsigned m, unsigned d)
{
    // Midnight at the start of the day with no time zone involved, so expected dates stay the same
    // whatever TZ is set to.
    return mpp::mpx::daysFromCivil(y, m, d) * 86400;
}

mpp::duration_t secs(int64_t s)
{
    mpp::duration_t d;
    // The flags for elapsed and negative keep their defaults; a test that needs one sets it
    // afterwards.
    d.seconds = s;
    return d;
}

// The settings a reader starts from, so that values read and written here mean the same.
void standardSettings(mpp::project_file& p)
{
    p.program_name = "Quorval";
    p.version_major = 4;
    p.code_page = "1252";
    p.currency_symbol = "$";
    // Position 1 puts the symbol directly before the amount; 0 puts it directly after, and 2 after
    // it with a blank between, as the money tests show.
    p.currency_symbol_position = 1;
    p.currency_digits = 2;
    p.thousands_separator = ",";
    p.decimal_separator = ".";
    // Unit codes for numbers that carry no unit of their own: 0 is minutes, 1 hours and 2 days.
    // Durations thus count in days, and work in hours.
    p.duration_format = 2;
    p.work_format = 1;
    // Despite their names these two hold seconds, 28800 and 144000. The writer puts them out in
    // hours, as the 8 and 40 of record 11.
    p.minutes_per_day = secs(day8);
    p.minutes_per_week = secs(5 * day8);
    p.task_updates_resource = true;
    p.splits_in_progress_tasks = true;
    p.default_start_time = secs(8 * hour);
    p.date_separator = "/";
    p.time_separator = ":";
    p.am_text = "AM";
    p.pm_text = "PM";
    p.calendar_name = "Standard";
}

// ---- value kinds -----------------------------------------------------------------------------------------

class ValueKinds : public ::testing::Test {
protected:
    ValueKinds() { standardSettings(project); }

    template <typename F> void expectError(F parse, const std::string& expected)
    {
        // Checks the kind of value the error says it expected, not its position. An exception of
        // another type is not caught here and fails the test.
        try {
            parse();
            ADD_FAILURE() << "no error, expected " << expected;
        } catch (const mpp::format_error& e) {
            EXPECT_EQ(expected, e.expected);
        }
    }

    mpp::project_file project;
    std::istringstream in;
    // Declared after in and project, since members are constructed in that order. Reader and
    // writer follow the project as it stands at each call: the constructor body fills in the
    // settings after both are made, and tests change them between calls.
    mpp::mpx_import reader{in, project};
    mpp::mpx_export writer{std::cout, project};
};

TEST_F(ValueKinds, Durations)
{
    // unit is the code for a number without a unit and gives way to one named in the text: "2
    // days" with code 1 is still 2 * 28800 = 57600.
    struct Case {
        const char* text;
        int unit;
        int64_t seconds;
        bool elapsed;
    } cases[] = {
        {"2d", 2, 57600, false},     {"1.5h", 2, 5400, false},   {"30m", 2, 1800, false},
        {"1w", 2, 144000, false},    {"2mo", 2, 1152000, false}, {"3ed", 2, 3 * 86400, true},
        {"3", 1, 10800, false},      {"-2d", 2, -57600, false},  {"1.5e+06", 0, 90000000, false},
        {"2 days", 1, 57600, false}, {"7", 9, 7, false},         {"0.00001m", 0, 0, false},
    };
    // A working week is 5 days and a month 20, so 2mo is 2 * 20 * 28800 = 1152000. Elapsed days
    // have 24 hours. Code 9 is no known unit and leaves 7 as 7 seconds, and 0.00001 minutes comes
    // to 0. A minus sign ends up in the seconds and leaves the negative flag unset.
    for (const Case& c : cases) {
        mpp::duration_t d = reader.parseDurationEx(c.text, c.unit);
        EXPECT_EQ(c.seconds, d.seconds) << c.text;
        EXPECT_EQ(c.elapsed, d.elapsed) << c.text;
        EXPECT_FALSE(d.negative);
    }
    // An unknown unit, a unit without a number, and a number too large for a double.
    expectError([&] { reader.parseDurationEx("5x", 2); }, "<duration>");
    expectError([&] { reader.parseDurationEx("d", 2); }, "<duration>");
    expectError([&] { reader.parseDurationEx("1e400", 2); }, "<duration>");

    // 5400 / 28800 = 0.1875 of a working day.
    EXPECT_EQ("0.1875", writer.convertDurationEx(secs(90 * 60), 2));
    // Written in full, so that it reads back to the second.
    EXPECT_EQ("1500000", writer.convertDurationEx(secs(1500000 * 60), 0));
    EXPECT_EQ(90000000, reader.parseDurationEx("1.5e+06", 0).seconds);
    EXPECT_EQ("16", writer.convertDurationEx(secs(2 * day8), 1));
    // The writer also accepts the sign as a flag beside a positive length, and puts a minus in
    // front for it.
    mpp::duration_t flagged = secs(2 * day8);
    flagged.negative = true;
    EXPECT_EQ("-2", writer.convertDurationEx(flagged, 2));

    // An elapsed duration keeps its mark with the letter of the unit it is counted in, its days and weeks
    // those of the clock whatever the working day; a count in days for a default unit the writer cannot count
    // in says so, and a length the unit does not hold whole goes out in a shorter one that does.
    mpp::duration_t elapsed = secs(86400);
    elapsed.elapsed = true;
    EXPECT_EQ("1ed", writer.convertDurationEx(elapsed, 2));
    EXPECT_EQ("24eh", writer.convertDurationEx(elapsed, 1));
    EXPECT_EQ("1ed", writer.convertDurationEx(elapsed, 4));
    EXPECT_EQ("2d", writer.convertDurationEx(secs(2 * day8), 4));
    mpp::duration_t hours = secs(16 * 3600);
    hours.elapsed = true;
    // 16 hours are two thirds of a clock day, which has no exact decimal form, so hours are used
    // in place of the default days.
    EXPECT_EQ("16eh", writer.convertDurationEx(hours, 2));
    // The last one has the elapsed mark but no unit letter, so it takes the default unit, which is
    // days here.
    for (const char* text : {"1ed", "24eh", "1440em", "1e"}) {
        const mpp::duration_t back = reader.parseDurationEx(text, 2);
        EXPECT_TRUE(back.elapsed) << text;
        EXPECT_EQ(86400, back.seconds) << text;
    }
    EXPECT_EQ(7 * 86400, reader.parseDurationEx("1ew", 2).seconds);
    EXPECT_EQ(30 * 86400, reader.parseDurationEx("1emo", 2).seconds);
}

TEST_F(ValueKinds, DatesAndTimes)
{
    // Two-digit years turn at 30: 29 is 2029 and 30 is 1930.
    EXPECT_EQ(date(2029, 1, 2), reader.parseDate("1/2/29"));
    EXPECT_EQ(date(1930, 1, 2), reader.parseDate("1/2/30"));
    EXPECT_EQ(date(2024, 1, 2), reader.parseDate("1/2/2024"));
    EXPECT_EQ(date(2024, 1, 2), reader.parseDate("1/2/2024  "));
    // Both forms mean no date, which is held as 0; the writer turns 0 into an empty field further
    // down.
    EXPECT_EQ(0, reader.parseDate("NA"));
    EXPECT_EQ(0, reader.parseDate("0"));
    EXPECT_EQ(date(2150, 7, 4), reader.parseDate("7/4/2150")); // past 2038
    // Microsoft Project's own date formats: a day name before, a time of day after, the month by name.
    EXPECT_EQ(date(2024, 1, 2) + 8 * hour, reader.parseDate("1/2/2024 8:00"));
    EXPECT_EQ(date(2003, 7, 1) + 17 * hour + 1800, reader.parseDate("Tue 07/01/03 5:30 PM"));
    EXPECT_EQ(date(2005, 11, 14) + 8 * hour, reader.parseDate("14 November 2005 08:00"));
    EXPECT_EQ(date(2005, 11, 14), reader.parseDate("14 Nov 2005"));
    // A stray word after the time, a misspelt month, a day the month lacks, a month 13, the wrong
    // separator, a missing year and a letter for the month.
    for (const char* bad :
         {"1/2/2024 8:00 tea", "14 Nowember 2005", "2/30/2024", "13/1/2024", "1-2-2024", "1/2", "x/1/2024"})
        expectError([&] { reader.parseDate(bad); }, "<date>");
    // Order 0 is month, day, year; 1 is day, month, year; 2 is year, month, day. The text that
    // read as 2 January above is now 1 February.
    project.date_order = 1;
    EXPECT_EQ(date(2024, 2, 1), reader.parseDate("1/2/2024"));
    EXPECT_EQ("1/2/2024", writer.convertDate(date(2024, 2, 1)));
    project.date_order = 2;
    EXPECT_EQ(date(2024, 1, 2), reader.parseDate("2024/1/2"));
    // The time of day is dropped on writing, so 17:00 on that day gives the same text as midnight.
    EXPECT_EQ("2024/1/2", writer.convertDate(date(2024, 1, 2) + 17 * hour));
    project.date_order = 0;
    EXPECT_EQ("12/31/1969", writer.convertDate(-hour)); // before 1970 breaks down to the right day
    EXPECT_EQ("", writer.convertDate(0));

    EXPECT_EQ(0, reader.parseTime("12:00 AM").seconds);
    EXPECT_EQ(45000, reader.parseTime("12:30 PM").seconds);
    EXPECT_EQ(61200, reader.parseTime("17:00").seconds);
    EXPECT_EQ(28800, reader.parseTime("8:00AM").seconds);
    // 24:00 is the one time allowed in hour 24 and means the end of the day, 86400 and not 0.
    // 24:30 is refused below.
    EXPECT_EQ(86400, reader.parseTime("24:00").seconds);
    for (const char* bad : {"13:00 PM", "24:30", "8:60", "8.00", "8:00 XM", "25:00"})
        expectError([&] { reader.parseTime(bad); }, "<time>");
    EXPECT_EQ("8:00 AM", writer.convertTime(secs(8 * hour)));
    EXPECT_EQ("12:30 PM", writer.convertTime(secs(45000)));
    EXPECT_EQ("12:00 AM", writer.convertTime(secs(0)));
    EXPECT_EQ("24:00", writer.convertTime(secs(86400))); // midnight at the end of the day reads back as such
    // Switches the writer to the 24-hour clock. The hour gets no leading zero while the minutes
    // keep two digits.
    project.time_format = true;
    EXPECT_EQ("8:05", writer.convertTime(secs(8 * hour + 300)));
    EXPECT_EQ("17:00", writer.convertTime(secs(61200)));
}

TEST_F(ValueKinds, NumbersFlagsPercentagesConstraintsPriorities)
{
    EXPECT_EQ(-12, reader.parseInt(" -12"));
    expectError([&] { reader.parseInt("12x"); }, "<integer>");
    expectError([&] { reader.parseInt("99999999999"); }, "<integer>");
    EXPECT_DOUBLE_EQ(7.5, reader.parseDouble("7.5"));
    expectError([&] { reader.parseDouble("7,5"); }, "<number>");
    // The decimal sign comes from the project, for percentages and durations as well: 10,5d is
    // 10.5 * 8 = 84 hours. It is put back below, before the rest of the test uses a point.
    project.decimal_separator = ",";
    EXPECT_DOUBLE_EQ(7.5, reader.parseDouble("7,5"));
    EXPECT_DOUBLE_EQ(0.555, reader.parsePercent("55,5%"));
    EXPECT_EQ(84 * hour, reader.parseDurationEx("10,5d", 2).seconds);
    project.decimal_separator = ".";
    for (const char* yes : {"1", "YES", "true", "Yes"})
        EXPECT_TRUE(reader.parseBool(yes)) << yes;
    for (const char* no : {"0", "no", "FALSE"})
        EXPECT_FALSE(reader.parseBool(no)) << no;
    expectError([&] { reader.parseBool("2"); }, "<boolean>");
    EXPECT_DOUBLE_EQ(0.5, reader.parsePercent("50%"));
    // Without a percent sign the number is taken as it stands, so 50 stays 50. With the sign it is
    // divided by 100.
    EXPECT_DOUBLE_EQ(50, reader.parsePercent("50"));
    EXPECT_DOUBLE_EQ(0.5, reader.parsePercent("0.5"));
    expectError([&] { reader.parsePercent("50 pc"); }, "<percentage>");
    EXPECT_EQ("0.5", writer.convertPercent(0.5));
    // A percentage complete goes out as other programs write it, and reads back as the same fraction; the
    // bare fraction earlier exports wrote reads alike.
    EXPECT_EQ("40%", writer.convertPercentComplete(0.4));
    EXPECT_EQ("100%", writer.convertPercentComplete(1.0));
    EXPECT_EQ("0%", writer.convertPercentComplete(0.0));
    EXPECT_DOUBLE_EQ(0.4, reader.parsePercent(writer.convertPercentComplete(0.4)));
    EXPECT_DOUBLE_EQ(0.4, reader.parsePercent("40 %"));
    EXPECT_DOUBLE_EQ(0.4, reader.parsePercent("0.4"));
    EXPECT_EQ(4, reader.parseConstraint("MUST START ON"));
    EXPECT_EQ(0, reader.parseConstraint("As Soon As Possible"));
    expectError([&] { reader.parseConstraint("soonish"); }, "<constraint>");
    EXPECT_EQ("finish no later than", writer.convertConstraint(3));
    // 12 is no known constraint code and falls back to the first name.
    EXPECT_EQ("As soon as possible", writer.convertConstraint(12));
    EXPECT_EQ(750, reader.parsePriority("High"));
    EXPECT_EQ(900, reader.parsePriority("highest"));
    EXPECT_EQ(300, reader.parsePriority("300"));
    // An unknown priority word gives the medium value of 500 and no error, unlike an unknown
    // constraint.
    EXPECT_EQ(500, reader.parsePriority("abc"));
    EXPECT_EQ(500, reader.parsePriority("medium"));
}

// A German Microsoft Project writes its MPX words in German.
TEST_F(ValueKinds, GermanWords)
{
    EXPECT_TRUE(reader.parseBool("Ja"));
    EXPECT_FALSE(reader.parseBool("Nein"));
    EXPECT_EQ(0, reader.parseDate("NV"));
    // The letter t counts days although the default unit passed in is hours. In ft below, the f
    // marks the duration as elapsed, as e does in English.
    mpp::duration_t const days = reader.parseDurationEx("50t", 1);
    EXPECT_EQ(50 * day8, days.seconds);
    EXPECT_FALSE(days.elapsed);
    mpp::duration_t const elapsed = reader.parseDurationEx("3ft", 2);
    EXPECT_EQ(3 * 86400, elapsed.seconds);
    EXPECT_TRUE(elapsed.elapsed);
    EXPECT_EQ(0, reader.parseConstraint("So früh wie möglich"));
    EXPECT_EQ(6, reader.parseConstraint("Anfang nicht früher als"));
    EXPECT_EQ(3, reader.parseConstraint("Ende nicht später als"));
    std::list<mpp::task_dep> links;
    // The letters name the two ends that are joined, E for the finish and A for the start. 10EA is
    // thus finish to start and 16AE start to finish, and +1t is a lag of one working day.
    reader.parseDependency(links, "10EA+1t,12AA,14EE,16AE");
    ASSERT_EQ(4u, links.size());
    EXPECT_EQ(mpp::finish_to_start, links.front().type);
    EXPECT_EQ(day8, links.front().link_lag.seconds);
    EXPECT_EQ(mpp::start_to_finish, links.back().type);
}

TEST_F(ValueKinds, MoneyAndRates)
{
    // 12345678 ten-thousandths are 1234.5678, and what lies beyond the two digits shown is cut
    // off.
    EXPECT_EQ("$1,234.56", writer.convertMoney(12345678));
    EXPECT_EQ("$0.50", writer.convertMoney(5000));
    EXPECT_EQ("$-1,234.50", writer.convertMoney(-12345000));
    EXPECT_EQ("$1,000,000.00", writer.convertMoney(10000000000LL));
    EXPECT_EQ(-12345000, reader.parseMoney("$-1,234.50"));
    // The fifth decimal is dropped: rounding would give 12345679.
    EXPECT_EQ(12345678, reader.parseMoney("1,234.56789"));
    // A blank after the symbol and a missing leading zero are both accepted.
    EXPECT_EQ(5000, reader.parseMoney("$ .5"));
    expectError([&] { reader.parseMoney("12a"); }, "<currency>");
    expectError([&] { reader.parseMoney("99999999999999999999"); }, "<currency>");

    EXPECT_EQ(100000, reader.parseRate("$10.00/h").amount);
    // A rate without a unit counts per hour.
    EXPECT_EQ(mpp::per_hour, reader.parseRate("$10.00").unit);
    EXPECT_EQ(mpp::per_month, reader.parseRate("$2,000.00/m").unit);
    expectError([&] { reader.parseRate("$10/x"); }, "<rate>");
    // Unit 0 means that no rate is set, so the field stays empty whatever the amount.
    EXPECT_EQ("", writer.convertRate(mpp::pay_rate{100000, 0}));
    EXPECT_EQ("$10.00/d", writer.convertRate(mpp::pay_rate{100000, mpp::per_day}));
    // Per minute is not written as such: 0.10 a minute goes out as 0.10 * 60 = 6.00 an hour.
    EXPECT_EQ("$6.00/h", writer.convertRate(mpp::pay_rate{1000, mpp::per_minute}));

    project.currency_symbol = "EUR";
    project.currency_symbol_position = 2;
    project.thousands_separator = ".";
    project.decimal_separator = ",";
    EXPECT_EQ(125000, reader.parseMoney("12,50 EUR"));
    EXPECT_EQ(12345000, reader.parseMoney("1.234,5 EUR"));
    // With this symbol set to follow the amount, a bare amount is refused. With the dollar sign in
    // front, the amount without a symbol was accepted above.
    expectError([&] { reader.parseMoney("12,50"); }, "<currency>");
    EXPECT_EQ("1.234,50 EUR", writer.convertMoney(12345000));
    project.currency_symbol_position = 0;
    project.currency_digits = 3;
    EXPECT_EQ("1.234,567EUR", writer.convertMoney(12345678)); // cut off, not rounded
    project.currency_digits = 0;
    EXPECT_EQ("1.234EUR", writer.convertMoney(12345678));

    // Symbols with a slash of their own (the sol, the balboa): the rate's unit follows the symbol.
    project.currency_digits = 2;
    // The separators are still the point and the comma set above, so this symbol holds the
    // thousands separator as well as the slash. Amount and unit must come back for all four
    // positions.
    for (int position : {0, 1, 2, 3}) {
        project.currency_symbol = "S/.";
        project.currency_symbol_position = position;
        const std::string text = writer.convertRate(mpp::pay_rate{125000, mpp::per_day});
        const mpp::pay_rate rate = reader.parseRate(text);
        EXPECT_EQ(125000, rate.amount) << text;
        EXPECT_EQ(mpp::per_day, rate.unit) << text;
    }
}

TEST_F(ValueKinds, DependencyLists)
{
    std::list<mpp::task_dep> links;
    reader.parseDependency(links, "12FS+2d,15SS");
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(12, links.front().uid);
    EXPECT_EQ(mpp::finish_to_start, links.front().type);
    EXPECT_EQ(2 * day8, links.front().link_lag.seconds);
    // The lag keeps the unit it was written in beside its length, here 2 for days, and the writer
    // uses it again.
    EXPECT_EQ(2, links.front().lag_format);
    EXPECT_EQ(15, links.back().uid);
    EXPECT_EQ(mpp::start_to_start, links.back().type);
    EXPECT_EQ(0, links.back().link_lag.seconds);

    links.clear();
    // A bare number is a finish-to-start link without a lag.
    reader.parseDependency(links, "12,15");
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(mpp::finish_to_start, links.back().type);
    links.clear();
    // Number 0 refers to no task, so the link is dropped without an error.
    reader.parseDependency(links, "0FS");
    EXPECT_TRUE(links.empty());
    links.clear();
    reader.parseDependency(links, "9FF-0.5,3SF");
    // A lag without a unit counts in days here: -0.5 * 28800 = -14400.
    EXPECT_EQ(-day8 / 2, links.front().link_lag.seconds);
    EXPECT_EQ(mpp::start_to_finish, links.back().type);
    // A blank inside an entry, unknown letters, and a type cut short. The error reports the list
    // as it was given.
    for (const char* bad : {"12 FS", "12XX", "12FX", "12F"}) {
        try {
            std::list<mpp::task_dep> l;
            reader.parseDependency(l, bad);
            ADD_FAILURE() << bad;
        } catch (const mpp::format_error& e) {
            EXPECT_EQ("<dependency list>", e.expected);
            EXPECT_EQ(bad, e.found);
        }
    }
}

TEST(FieldTables, LookupsAndSizes)
{
    // The pointer difference is the number of rows. A change to either table has to be matched
    // here.
    EXPECT_EQ(113, mpp::staticTaskFieldLast_ - mpp::staticTaskFields_);
    EXPECT_EQ(35, mpp::staticResourceFieldLast_ - mpp::staticResourceFields_);
    auto complete = mpp::findFieldByName(mpp::staticTaskFields_, mpp::staticTaskFieldLast_, "% Complete");
    ASSERT_TRUE(complete);
    EXPECT_EQ(44, complete->number);
    EXPECT_TRUE(complete->mapped);
    auto text1 = mpp::findFieldByNumber(mpp::staticResourceFields_, mpp::staticResourceFieldLast_, 5);
    ASSERT_TRUE(text1);
    EXPECT_STREQ("Text1", text1->name);
    // Text1 has no member of its own in a resource. Such columns are kept in extra_fields, as the
    // reader tests below show.
    EXPECT_FALSE(text1->mapped);
    // Names are matched with their case, so a small c finds nothing.
    EXPECT_FALSE(mpp::findFieldByName(mpp::staticTaskFields_, mpp::staticTaskFieldLast_, "% complete"));
}

// ---- reading: fields, records and error positions
// ----------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::string text;
    int line;
    // The number of characters consumed on that line when the error is raised, including the
    // separator after the field. In "70,x1,A" the bad x1 ends at 5 and its comma makes 6.
    int column;
    // Left empty, together with found, where a record is refused for its place or its contents and
    // not for text that failed to parse.
    std::string expected;
    std::string found;
};

TEST(MpxReader, ErrorPositions)
{
    const std::string head = "MPX,Test,4.0,ANSI\n";
    const ErrorCase cases[] = {
        {"not mpx", "MPY,x\n", 1, 3, "MPX", "MPY"},
        {"mpx then end", "MPX", 1, 3, ",", "<end of file>"},
        {"unknown record", head + "0,comment\n\n10,$\n99,x\n", 5, 3, "<record type>", "99"},
        {"second file line", head + "MPX,again\n", 2, 4, "<integer>", "MPX"},
        {"hours before calendar", head + "25,2,8:00 AM,12:00 PM\n", 2, 3, "", ""},
        {"day zero", head + "20,Std\n25,0\n", 3, 5, "<integer>", "<end of line>"},
        {"day missing", head + "20,Std\n25,,8:00\n", 3, 4, "<integer>", ","},
        {"day eight", head + "20,Std\n25,8\n", 3, 5, "", ""},
        {"negative day", head + "20,Std\n25,-1,8:00 AM,9:00 AM\n", 3, 6, "", ""},
        {"bad time", head + "20,Std\n25,2,8:00 AM,13:00 PM\n", 3, 22, "<time>", "13:00 PM"},
        {"unclosed quote", head + "80,\"abc", 2, 7, "\"", "<end of file>"},
        {"empty definition field", head + "40,Name,,ID\n", 2, 9, "<field>", ""},
        {"notes without task", head + "71,note\n", 2, 3, "", ""},
        {"assignment without task", head + "75,1\n", 2, 3, "", ""},
        {"workgroup without assignment", head + "60,Name\n70,A\n76,1\n", 4, 3, "", ""},
        {"assignment to no resource", head + "60,Name\n70,A\n75,3,1\n", 4, 7, "", ""},
        {"assignment with neither id", head + "60,Name\n70,A\n75\n", 4, 3, "", ""},
        {"link to no task", head + "60,Name,Predecessors\n70,A,5\n", 3, 7, "", ""},
        {"bad integer column", head + "60,ID,Name\n70,x1,A\n", 3, 6, "<integer>", "x1"},
    };
    for (const ErrorCase& c : cases) {
        // A new project for each case, so nothing read before one error carries over into the
        // next.
        mpp::project_file p;
        try {
            read(c.text, p);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const mpp::format_error& e) {
            EXPECT_EQ(c.line, e.line) << c.name;
            EXPECT_EQ(c.column, e.column) << c.name;
            EXPECT_EQ(c.expected, e.expected) << c.name;
            EXPECT_EQ(c.found, e.found) << c.name;
        }
    }
}

TEST(MpxReader, FieldsAreCutAndUnquotedBeforeAnError)
{
    mpp::project_file p;
    try {
        // The character after MPX becomes the field separator, so with a semicolon "a,b" is one
        // field. Blanks before a quote are skipped, a doubled quote stands for one, and text
        // between the closing quote and the separator is dropped, which loses the y. Unquoted
        // fields lose the blanks around them and the carriage return.
        read("MPX;Prog;4.0;ANSI\n"
             "81;a,b;;\n"
             "81; \t\"q \"\"x\"\"\" y;  trailing \t\r\n"
             "81;\"two\nlines\";z\r\n"
             "81;\"open",
             p);
        FAIL();
    } catch (const mpp::format_error& e) {
        EXPECT_EQ(6, e.line); // the line feed inside the quoted field was counted
    }
    EXPECT_EQ("Prog", p.program_name);
    EXPECT_EQ(4, p.version_major);
    EXPECT_EQ(0, p.version_minor);
    EXPECT_EQ("1252", p.code_page);
    ASSERT_EQ(3u, p.dde_links.size()); // what was read before the error stays
    auto it = p.dde_links.begin();
    EXPECT_EQ("a,b", (*it)->text1);
    EXPECT_EQ("", (*it)->text2);
    ++it;
    EXPECT_EQ("q \"x\"", (*it)->text1);
    EXPECT_EQ("trailing", (*it)->text2);
    ++it;
    EXPECT_EQ("two\nlines", (*it)->text1);
    EXPECT_EQ("z", (*it)->text2);
}

TEST(MpxReader, CalendarsResourcesTasksAndLinks)
{
    mpp::project_file p;
    // Records lean on the ones before them: 25 and 26 belong to the latest calendar, 51, 55 and 56
    // to the latest resource, 71, 72 and 75 to the latest task, and 76 to the latest assignment.
    // Moving a line changes what it describes.
    read("MPX,Prog,4.0,ANSI\n"
         "20,Night,0,1,1,1,1,1,0\n"
         "25,2\n"
         "25,3,8:00 AM,12:00 PM,1:00 PM,5:00 PM,6:00 PM,7:00 PM,8:00 PM,9:00 PM\n"
         "26,12/24/24,,0\n"
         "26,12/27/24,12/30/24,1,9:00 AM,11:00 AM\n"
         "40,Name,Text1,Mystery\n"
         "50,Ann,t1,m1\n"
         "51,\"line one\x7fline \"\"two\"\"\"\n"
         "55,Ann's\n"
         "56,1,10:00 AM,2:00 PM\n"
         "50,Bob\n"
         "50\n"
         "60,Name,Predecessors,Unique ID Predecessors,Outline Number,Duration,Fixed\n"
         "70,A,,,1,2d,YES\n"
         "71,note\x7fsecond\n"
         "70,B,,\"1FS+1d,3SS\",2,3,no\n"
         "75,2,50%,16,,,,$10.00,,,1/2/24,1/3/24,,\n"
         "76,9,1,0,1/4/24,,3\n"
         "70,C,99,,3,,\n"
         "72,5\n",
         p);
    ASSERT_EQ(1u, p.calendars.size());
    const mpp::project_calendar& night = *p.calendars.at("Night");
    EXPECT_EQ(2, night.week_days[1].working_time_count); // day 2 without times stays as made
    EXPECT_EQ(3, night.week_days[2].working_time_count); // a fourth range is not kept
    EXPECT_EQ(18 * hour, night.week_days[2].working_times[2].from_time.seconds);
    ASSERT_EQ(2u, night.exceptions.size());
    // The record gives no end date, so the exception ends on the day it starts.
    EXPECT_EQ(date(2024, 12, 24), night.exceptions.front()->to_date); // one day
    EXPECT_EQ(date(2024, 12, 30), night.exceptions.back()->to_date);
    EXPECT_EQ(1, night.exceptions.back()->day.working_time_count);

    // The bare 50 record counts as a resource too, with nothing but its number.
    ASSERT_EQ(3u, p.resources.size());
    const mpp::project_resource& ann = *p.resources.at(1);
    // The byte 7f stands for a line feed inside notes, since a real one would end the record.
    EXPECT_EQ("line one\nline \"two\"", ann.notes);
    ASSERT_EQ(2u, ann.extra_fields.size());
    // A known column without a member of its own and a column nobody knows are kept alike, by
    // position, beside the list of their names.
    EXPECT_EQ("t1", ann.extra_fields[0]);
    EXPECT_EQ("m1", ann.extra_fields[1]);
    EXPECT_EQ((std::vector<std::string>{"Text1", "Mystery"}), p.extra_resource_field_names);
    ASSERT_TRUE(ann.calendar);
    EXPECT_FALSE(ann.calendar->is_base_calendar);
    // Days are numbered from 1 in the file and from 0 in the array, so record 56 for day 1 fills
    // index 0.
    EXPECT_EQ(1, ann.calendar->week_days[0].working_time_count);
    EXPECT_EQ(3, p.resources.at(3)->id); // no ID column: numbered in file order
    // The file has neither an ID nor a unique ID column, and the reader marks both as present
    // because it assigned the numbers itself.
    EXPECT_TRUE(p.resource_fields.test(40) && p.resource_fields.test(49));

    ASSERT_EQ(3u, p.tasks.size());
    const mpp::project_task& a = *p.tasks.at(1);
    const mpp::project_task& b = *p.tasks.at(2);
    EXPECT_EQ("note\nsecond", a.notes);
    EXPECT_EQ(mpp::fixed_duration, a.type);
    EXPECT_EQ(2 * day8, a.duration.seconds);
    EXPECT_EQ(2, b.mpx_outline_number);
    EXPECT_EQ(3 * day8, b.duration.seconds);
    // Only the unique-ID column is read; C's "99" in the ID column is dropped.
    ASSERT_EQ(2u, b.predecessors.size());
    EXPECT_EQ(1, b.predecessors.front().uid);
    EXPECT_EQ(day8, b.predecessors.front().link_lag.seconds);
    // The file states links from the predecessor side only. The reader mirrors each one onto the
    // other task, with the same type and lag and with the uid of the task that depends on it.
    ASSERT_EQ(1u, a.successors.size());
    EXPECT_EQ(2, a.successors.front().uid);
    EXPECT_EQ(day8, a.successors.front().link_lag.seconds);
    ASSERT_EQ(1u, p.tasks.at(3)->successors.size());
    EXPECT_EQ(mpp::start_to_start, p.tasks.at(3)->successors.front().type);

    ASSERT_EQ(1u, b.assignments.size());
    // Assignments are keyed by the uid of the resource. The first field of the record, 2, is Bob.
    const mpp::project_assignment& as = *b.assignments.at(2);
    EXPECT_EQ(2, as.task_uid);
    EXPECT_DOUBLE_EQ(0.5, as.units);
    EXPECT_EQ(16 * day8, as.work.seconds); // work in days by default
    EXPECT_EQ(100000, as.cost);
    EXPECT_EQ(date(2024, 1, 3), as.finish);
    EXPECT_EQ(9, as.message_uid);
    EXPECT_TRUE(as.confirmed);
    EXPECT_EQ(3, as.schedule_id);
}

TEST(MpxReader, LinksByIdBecomeUniqueIds)
{
    mpp::project_file p;
    read("MPX,P,4.0\n60,ID,Unique ID,Predecessors\n70,1,10,\n70,2,20,1FF\n", p);
    const mpp::project_task& second = *p.tasks.at(20);
    ASSERT_EQ(1u, second.predecessors.size());
    // The column refers to ID 1, which belongs to the task with unique ID 10. Links are held by
    // unique ID, so the number is translated.
    EXPECT_EQ(10, second.predecessors.front().uid);
    EXPECT_EQ(mpp::finish_to_finish, second.predecessors.front().type);
    EXPECT_EQ(20, p.tasks.at(10)->successors.front().uid);
}

TEST(MpxReader, SemicolonSeparatorAndRecordsBeforeDefinitions)
{
    mpp::project_file p;
    read("MPX;P;4.0\n70;a,b;c\n81;x,y;;z\n", p);
    EXPECT_EQ(1u, p.tasks.size());
    EXPECT_EQ(1, p.tasks.at(1)->uid);
    // Without a definition record no column is named, so the task gets its number while the text
    // in its fields is dropped.
    EXPECT_EQ("", p.tasks.at(1)->name);
    EXPECT_EQ("x,y", p.dde_links.front()->text1);
    EXPECT_EQ("", p.dde_links.front()->text2);
}

// Serves the start of a file, then fails as a disk that went away would.
class FailingBuffer : public std::streambuf {
public:
    // Everything up to the last byte of the array is served, 23 characters, so the failure comes
    // in the middle of a record.
    FailingBuffer() { setg(text_, text_, text_ + sizeof(text_) - 1); }

protected:
    // Called once the buffer is used up. The input functions of istream turn the exception into a
    // bad stream state, while code that reads the buffer directly receives it. The test accepts
    // any exception, but not a normal end.
    int_type underflow() override { throw std::runtime_error("disk gone"); }

private:
    char text_[24] = "MPX,a,b\n70,x,y\n81,par";
};

TEST(MpxReader, AStreamErrorEndsReading)
{
    FailingBuffer buffer;
    std::istream in(&buffer);
    mpp::project_file p;
    EXPECT_ANY_THROW(mpp::importProjectMpx(in, p));
}

// ---- writing ----------------------------------------------------------------------------------------------

TEST(MpxWriter, EmptyProjectGolden)
{
    mpp::project_file p;
    standardSettings(p);
    // The comma as thousands separator is quoted because it also separates fields. In record 30
    // unset dates and texts are empty, while amounts and counts are written as zeros. The totals
    // are in hours or days as the settings say.
    EXPECT_EQ("MPX,Quorval,4.0,1252\n"
              "10,$,1,2,\",\",.\n"
              "11,2,0,1,8,40,,,1,1\n"
              "12,0,0,480,/,:,AM,PM,0,0\n"
              "30,,,,Standard,,,0,,,$0.00,$0.00,$0.00,0,0,0,0%,0,0,0,0%,,,,,0,0,,,\n"
              // No definitions without columns: the reader would give them the ID columns.
              "",
              write(p));
}

// A project that uses every record the writer knows, with texts that need quoting and the code page.
mpp::project_file richProject()
{
    mpp::project_file p;
    standardSettings(p);
    // 250000 ten-thousandths are 25.00, written as $25.00/h in record 11.
    p.default_standard_rate = {250000, mpp::per_hour};
    p.title = "Bridge, \"north\"";
    // Held as UTF-8; in the file, which uses code page 1252, the two characters become the single
    // bytes e9 and 80.
    p.company = "Caf\xc3\xa9 \xe2\x82\xac";
    p.start_date = date(2024, 3, 4);
    p.finish_date = date(2100, 1, 1);
    p.cost = 123456789;
    p.work = secs(40 * hour);
    p.duration = secs(10 * day8);
    p.percent_complete = 0.25;
    p.comments = "first\nsecond";

    auto standard = std::make_shared<mpp::project_calendar>();
    standard->name = "Standard";
    // Index 0 is Sunday, so 1 to 5 are Monday to Friday and go out as days 2 to 6.
    for (int d = 1; d <= 5; ++d) {
        standard->week_days[d].day_type = 1;
        standard->week_days[d].working_time_count = 2;
        standard->week_days[d].working_times[0] = {secs(8 * hour), secs(12 * hour)};
        // Ends at 24 hours and not at 0, so that the file has to say 24:00 for the end of the day.
        standard->week_days[d].working_times[1] = {secs(13 * hour), secs(24 * hour)};
    }
    auto holiday = std::make_shared<mpp::calendar_exclusion>();
    // No working times are set, so record 26 ends in 0; a range of one day leaves its end date
    // empty.
    holiday->from_date = holiday->to_date = date(2024, 12, 25);
    standard->exceptions.push_back(holiday);
    auto halfDays = std::make_shared<mpp::calendar_exclusion>();
    halfDays->from_date = date(2024, 12, 27);
    halfDays->to_date = date(2024, 12, 31);
    halfDays->day.day_type = 1;
    halfDays->day.working_time_count = 1;
    halfDays->day.working_times[0] = {secs(9 * hour), secs(13 * hour)};
    standard->exceptions.push_back(halfDays);
    p.calendars.emplace(standard->name, standard);

    // Bits stand for column numbers. The writer puts these columns out in rising order and adds
    // the extra names after them, which is why Text1, number 5, comes last in record 41.
    for (int n : {1, 2, 40, 41, 42, 44, 48, 49})
        p.resource_fields.set(n);
    p.extra_resource_field_names = {"Text1"};
    auto ann = std::make_shared<mpp::project_resource>();
    ann->id = 1;
    ann->uid = 11;
    ann->name = "Ann";
    ann->initials = "A";
    ann->max_units = 1;
    ann->standard_rate = {500000, mpp::per_day};
    ann->cost_per_use = 25000;
    ann->base_calendar = "Standard";
    ann->notes = "likes \"bridges\"\nand tunnels";
    ann->extra_fields = {"x,y"};
    // A copy, so changes to it leave Standard as it is. Clearing the exceptions empties the copy's
    // own list.
    auto own = std::make_shared<mpp::project_calendar>(*standard);
    own->name = "Ann";
    own->exceptions.clear();
    own->week_days[6].day_type = 1;
    own->week_days[6].working_time_count = 1;
    own->week_days[6].working_times[0] = {secs(10 * hour), secs(14 * hour)};
    ann->calendar = own;
    p.resources.emplace(ann->uid, ann);
    auto bob = std::make_shared<mpp::project_resource>();
    bob->id = 2;
    bob->uid = 12;
    bob->name = "Bob";
    bob->extra_fields = {""};
    p.resources.emplace(bob->uid, bob);

    for (int n : {1, 3, 20, 30, 40, 44, 50, 51, 70, 74, 80, 81, 82, 90, 91, 95, 98, 99, 150})
        p.task_fields.set(n);
    // The entries of extra_fields match these names by position. "Local Notes" is no MPX column,
    // so record 61 gives it the number 0.
    p.extra_task_field_names = {"Text1", "Local Notes"};
    // Adds a task under its uid and returns the shared object, which the code below goes on
    // filling in. IDs run 1, 2, 3 while uids run 100, 90, 80, so a link that confuses the two
    // shows up in the golden text.
    auto task = [&](int id, int uid, const char* name) {
        auto t = std::make_shared<mpp::project_task>();
        t->id = id;
        t->uid = uid;
        t->name = name;
        t->outline_level = "1";
        t->mpx_outline_number = id;
        t->priority = 500;
        t->extra_fields = {"", ""};
        p.tasks.emplace(uid, t);
        return t;
    };
    auto design = task(1, 100, "Design");
    design->duration = secs(5 * day8);
    design->work = secs(40 * hour);
    design->start = date(2024, 3, 4);
    design->finish = date(2024, 3, 8);
    design->cost = 45000000;
    design->notes = "scope \"A\"\nthen B";
    // The literal is split because a hex escape takes in all hex digits that follow, and b and e
    // are such digits.
    design->extra_fields = {"t, quoted", "\xc3\xbc"
                                         "ber"};
    auto build = task(2, 90, "Build");
    // 12 hours, which is 1.5 working days.
    build->duration = secs(3 * day8 / 2);
    build->type = mpp::fixed_duration;
    build->critical = true;
    build->constraint_type = mpp::must_start_on;
    build->priority = 750;
    build->percent_complete = 0.125;
    build->stop = date(2024, 3, 12);
    // The link holds the uid 100, while the file gets the ID: 1FS+2d.
    build->predecessors.push_back({100, mpp::finish_to_start, secs(2 * day8), 2, false, ""});
    auto done = task(3, 80, "Done");
    done->milestone = true;
    done->predecessors.push_back({100, mpp::start_to_start, secs(-day8 / 2), 2, false, ""});
    // A lag of zero is not written, so this link goes out as plain 2FF.
    done->predecessors.push_back({90, mpp::finish_to_finish, secs(0), 2, false, ""});

    auto assignment = std::make_shared<mpp::project_assignment>();
    assignment->task_uid = 100;
    assignment->resource_uid = 11;
    assignment->units = 1;
    assignment->work = secs(40 * hour);
    assignment->cost = 45000000;
    assignment->start = date(2024, 3, 4);
    assignment->finish = date(2024, 3, 8);
    assignment->message_uid = 7;
    assignment->confirmed = true;
    assignment->update_start = date(2024, 3, 1);
    design->assignments.emplace(11, assignment);
    auto second = std::make_shared<mpp::project_assignment>(*assignment);
    second->resource_uid = 12;
    // No message number, so no record 76 follows this assignment, although the other workgroup
    // values were copied along.
    second->message_uid = 0;
    design->assignments.emplace(12, second);

    // Record 80 writes the second text first, giving "80,two,one", while record 81 keeps the order
    // of its two texts.
    p.project_names.push_back(std::make_shared<mpp::project_link>(mpp::project_link{"one", "two"}));
    p.dde_links.push_back(std::make_shared<mpp::project_link>(mpp::project_link{"dde", "link"}));
    return p;
}

TEST(MpxWriter, RichProjectGoldenLines)
{
    const std::vector<std::string> out = lines(write(richProject()));
    const std::vector<std::string> expected = {
        "MPX,Quorval,4.0,1252",
        "10,$,1,2,\",\",.",
        "11,2,0,1,8,40,$25.00/h,,1,1",
        "12,0,0,480,/,:,AM,PM,0,0",
        "20,Standard,0,1,1,1,1,1,0",
        "25,1",
        "25,2,8:00 AM,12:00 PM,1:00 PM,24:00",
        "25,3,8:00 AM,12:00 PM,1:00 PM,24:00",
        "25,4,8:00 AM,12:00 PM,1:00 PM,24:00",
        "25,5,8:00 AM,12:00 PM,1:00 PM,24:00",
        "25,6,8:00 AM,12:00 PM,1:00 PM,24:00",
        "25,7",
        "26,12/25/2024,,0",
        "26,12/27/2024,12/31/2024,1,9:00 AM,1:00 PM",
        "30,\"Bridge, \"\"north\"\"\",Caf\xe9 \x80,,Standard,3/4/2024,1/1/2100,0,,\"first\x7fsecond\","
        "\"$12,345.67\",$0.00,$0.00,40,0,0,0%,10,0,0,25%,,,,,0,0,,,",
        "40,Name,Initials,ID,Max Units,Standard Rate,Cost Per Use,Base Calendar,Unique ID,Text1",
        "41,1,2,40,41,42,44,48,49,5",
        "50,Ann,A,1,1,$50.00/d,$2.50,Standard,11,\"x,y\"",
        "51,\"likes \"\"bridges\"\"\x7f"
        "and tunnels\"",
        "55,Ann,0,1,1,1,1,1,1",
    };
    // Stops the test if the output is too short, since the range below would otherwise run past
    // its end.
    ASSERT_GE(out.size(), expected.size());
    // The comments hold a line feed, which goes out as the notes write theirs: the header stays one line.
    EXPECT_EQ(expected, std::vector<std::string>(out.begin(), out.begin() + expected.size()));

    const std::string text = write(richProject());
    EXPECT_NE(std::string::npos, text.find("\n56,7,10:00 AM,2:00 PM\n50,Bob,,2,0,,$0.00,,12,\n"));
    EXPECT_NE(
        std::string::npos,
        text.find("\n60,Name,Outline Level,Work,Cost,Duration,% Complete,Start,Finish,Predecessors,Fixed,"
                  "Milestone,Critical,ID,Constraint Type,Priority,Unique ID,Outline Number,Stop,Text1,"
                  "Local Notes\n61,1,3,20,30,40,44,50,51,70,80,81,82,90,91,95,98,99,150,4,0\n"));
    // Half a working day before the start of task 1 is 1SS-0.5d. The list is quoted because it
    // holds a comma. The last three fields, the stop date and the two extra columns, are empty.
    EXPECT_NE(std::string::npos, text.find("\n70,Done,1,0,$0.00,0,0%,,,\"1SS-0.5d,2FF\",NO,YES,0,3,"
                                           "As soon as possible,500,80,3,,,\n"));
    EXPECT_NE(std::string::npos,
              text.find("\n70,Build,1,0,$0.00,1.5,12.5%,,,1FS+2d,YES,NO,1,2,must start on,750,"
                        "90,2,3/12/2024,,\n"));
    // The cost is quoted for its thousands comma. Record 75 names the resource twice, by ID in its
    // first field and by uid in its last.
    EXPECT_NE(std::string::npos,
              text.find("\n71,\"scope \"\"A\"\"\x7fthen B\"\n"
                        "75,1,1,40,0,0,0,\"$4,500.00\",$0.00,$0.00,3/4/2024,3/8/2024,0,11\n"
                        "76,7,1,0,3/1/2024,,0\n"
                        "75,2,1,40,0,0,0,\"$4,500.00\",$0.00,$0.00,3/4/2024,3/8/2024,0,12\n"
                        "80,two,one\n81,dde,link\n"));
    EXPECT_NE(std::string::npos, text.find(",\"t, quoted\",\xfc"
                                           "ber\n"));
}

TEST(MpxWriter, RecurringAndAssignmentConditions)
{
    mpp::project_file p;
    standardSettings(p);
    auto t = std::make_shared<mpp::project_task>();
    t->uid = 1;
    // The flag alone gives a bare record 72; recurring_data on the second task adds its value, as
    // 72,17. No task columns are set, so each task is a bare 70.
    t->recurring = 1;
    auto orphan = std::make_shared<mpp::project_assignment>();
    orphan->resource_uid = 44;
    orphan->message_uid = 3;
    t->assignments.emplace(44, orphan);
    p.tasks.emplace(1, t);
    auto u = std::make_shared<mpp::project_task>();
    u->uid = 2;
    u->recurring_data = 17;
    p.tasks.emplace(2, u);
    // The orphan's workgroup record would belong to whichever assignment a reader met last: it goes with
    // its assignment record, which a resource the file does not hold has none of.
    EXPECT_NE(std::string::npos, write(p).find("\n70\n72\n70\n72,17\n"));
}

class BrokenBuffer : public std::streambuf {
protected:
    // There is no put area, so the first character written already lands here. Returning eof
    // merely sets the stream's bad state; the exception the test expects has to come from the
    // exporter checking it.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(MpxWriter, AFailedWriteIsAnError)
{
    BrokenBuffer buffer;
    std::ostream out(&buffer);
    mpp::project_file p;
    standardSettings(p);
    EXPECT_THROW(mpp::exportProjectMpx(out, p), std::runtime_error);
}

// ---- write, read, write
// ------------------------------------------------------------------------------------

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        // Copied, because the pointer from getenv may stop being valid once setenv changes the
        // variable.
        if (hadOld_)
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset variable and an empty one mean different things, so the variable is removed
        // again if it was not there before. tzset makes the C library take up the change, which
        // holds for the whole process.
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

TEST(MpxRoundTrip, WriteReadWriteIsIdenticalInEveryTimeZone)
{
    // One zone without an offset, one far ahead of UTC and one behind it by hours and a half. A
    // date converted through local time would move to a neighbouring day in some of them.
    for (const char* zone : {"UTC", "Pacific/Auckland", "America/St_Johns"}) {
        ScopedTimeZone tz(zone);
        const std::string first = write(richProject());
        mpp::project_file back;
        read(first, back);
        EXPECT_EQ(first, write(back)) << zone;

        EXPECT_EQ("Caf\xc3\xa9 \xe2\x82\xac", back.company) << zone;
        EXPECT_EQ(date(2100, 1, 1), back.finish_date) << zone;
        EXPECT_EQ("first\nsecond", back.comments);
        const mpp::project_task& design = *back.tasks.at(100);
        EXPECT_EQ(date(2024, 3, 4), design.start) << zone;
        EXPECT_EQ("scope \"A\"\nthen B", design.notes);
        EXPECT_EQ("\xc3\xbc"
                  "ber",
                  design.extra_fields[1]);
        // richProject fills in predecessors only, so these two were built by the reader, from the
        // links of Build and Done.
        ASSERT_EQ(2u, design.successors.size());
        const mpp::project_task& done = *back.tasks.at(80);
        ASSERT_EQ(2u, done.predecessors.size());
        EXPECT_EQ(100, done.predecessors.front().uid);
        EXPECT_EQ(-day8 / 2, done.predecessors.front().link_lag.seconds);
        EXPECT_EQ(86400, back.calendars.at("Standard")->week_days[1].working_times[1].to_time.seconds);
        EXPECT_EQ(2u, design.assignments.size());
        EXPECT_EQ(11, back.resources.at(11)->uid);
        EXPECT_EQ("x,y", back.resources.at(11)->extra_fields[0]);
        EXPECT_EQ((std::vector<std::string>{"Text1", "Local Notes"}), back.extra_task_field_names);
        // The locale the reader sets up from record 10 must parse money as well: 1,234.50 is
        // 12345000 ten-thousandths.
        EXPECT_EQ(12345000, mpp::wtocur("$1,234.50", back.currency_locale));
    }
}

TEST(MpxRoundTrip, ElapsedDurationsAndLagsStayElapsed)
{
    // Days, hours, and a code the writer cannot count in. The duration of 12 hours and the lag of
    // 16 are not whole clock days, so a default of days does not suit them.
    for (int units : {2, 1, 4}) {
        SCOPED_TRACE(units);
        mpp::project_file p = richProject();
        p.duration_format = units;
        p.tasks.at(90)->duration.elapsed = true;
        p.tasks.at(90)->predecessors.front().link_lag.elapsed = true;
        mpp::project_file back;
        read(write(p), back);
        const mpp::project_task& task = *back.tasks.at(90);
        EXPECT_TRUE(task.duration.elapsed);
        EXPECT_EQ(p.tasks.at(90)->duration.seconds, task.duration.seconds);
        EXPECT_TRUE(task.predecessors.front().link_lag.elapsed);
        EXPECT_EQ(2 * day8, task.predecessors.front().link_lag.seconds);
        // Durations that are not elapsed stay working time.
        EXPECT_FALSE(back.tasks.at(100)->duration.elapsed);
        EXPECT_EQ(p.tasks.at(100)->duration.seconds, back.tasks.at(100)->duration.seconds);
    }
}

TEST(MpxRoundTrip, LagsKeepTheirLengthWhenDurationsAreInHours)
{
    mpp::project_file p = richProject();
    // Switches task durations to hours. The lag has its own lag_format, still 2, and so stays in
    // days.
    p.duration_format = 1;
    const std::string first = write(p);
    EXPECT_NE(std::string::npos, first.find(",1FS+2d,"));
    EXPECT_NE(std::string::npos, first.find(",12,12.5%,")); // 1.5 days of 8 hours, then 12.5 %
    mpp::project_file back;
    read(first, back);
    EXPECT_EQ(2 * day8, back.tasks.at(90)->predecessors.front().link_lag.seconds);
    EXPECT_EQ(3 * day8 / 2, back.tasks.at(90)->duration.seconds);
}

TEST(MpxRoundTrip, LagsKeepTheirLengthInAProjectOfNoHoursPerDay)
{
    // Days of no hours cannot count a lag: hours can.
    mpp::project_file p = richProject();
    p.minutes_per_day = secs(0);
    const std::string first = write(p);
    // 2 * 28800 / 3600 = 16 hours.
    EXPECT_NE(std::string::npos, first.find(",1FS+16h,"));
    mpp::project_file back;
    read(first, back);
    EXPECT_EQ(2 * day8, back.tasks.at(90)->predecessors.front().link_lag.seconds);
    EXPECT_EQ(first, write(back));
}

} // namespace

namespace {

TEST(MpxReader, NamesAndDottedNumbersThatMicrosoftProjectWrites)
{
    mpp::project_file p;
    read("MPX,P,4.0\n40,Name,Accrue At\n50,A,Prorated\n50,B,start\n50,C,1\n"
         "60,Name,Outline Number,Duration\n70,T,1.2.1,2d\n70,U,7,1d\n",
         p);
    EXPECT_EQ(2, p.resources.at(1)->accrue_at);
    EXPECT_EQ(0, p.resources.at(2)->accrue_at);
    EXPECT_EQ(1, p.resources.at(3)->accrue_at);
    EXPECT_EQ("1.2.1", p.tasks.at(1)->outline_number);
    EXPECT_EQ(2 * day8, p.tasks.at(1)->duration.seconds); // the column after it is still its own
    EXPECT_EQ(7, p.tasks.at(2)->mpx_outline_number);
}

} // namespace

TEST(MpxReader, SeparatorsThatCannotSeparateAreRefused)
{
    // Each case puts one bad value into an otherwise usable record, 10 for currency or 12 for date
    // and time. The error names the record along with the kind of value.
    const std::string head = "MPX,Test,4.0,ANSI\n";
    const struct {
        const char* name;
        std::string text;
        std::string expected;
        std::string found;
    } cases[] = {
        {"digit as thousands separator", head + "10,$,1,2,1,.\n", "<separator> (Currency record)", "1"},
        {"a symbol position that places it nowhere", head + "10,$,4,2,\",\",.\n",
         "<symbol position> (Currency record)", "4"},
        {"two characters as decimal separator", head + "10,$,1,2,\",\",..\n", "<separator> (Currency record)",
         ".."},
        {"the rates' slash", head + "10,$,1,2,/,.\n", "<separator> (Currency record)", "/"},
        {"the same separator twice", head + "10,$,1,2,.,.\n", "<separator> (Currency record)", "."},
        {"digit as date separator", head + "12,0,0,480,0,:,AM,PM,0,0\n", "<separator> (Date and Time record)",
         "0"},
        {"two characters as time separator", head + "12,0,0,480,/,::,AM,PM,0,0\n",
         "<separator> (Date and Time record)", "::"},
    };
    for (const auto& c : cases) {
        mpp::project_file p;
        try {
            read(c.text, p);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const mpp::format_error& e) {
            EXPECT_EQ(c.expected, e.expected) << c.name;
            EXPECT_EQ(c.found, e.found) << c.name;
        }
    }
    // The usual ones, and a comma as decimal separator, read.
    mpp::project_file p;
    read(head + "10,EUR,3,2,.,\",\"\n12,1,1,480,.,:,am,pm,0,0\n", p);
    EXPECT_EQ(",", p.decimal_separator);
    EXPECT_EQ(".", p.date_separator);
}

TEST(MpxRoundTrip, WhatWasWrittenReadsAndWritesTheSameBytes)
{
    // The header's code page and program name, and texts outside ASCII, do not grow on each round trip.
    const std::string inputs[] = {
        "MPX,Prog\xf8,4.0,ANSI\xf8\n30,Caf\xe9\n",
        "MPX,Prog,4.0,\xc3\xb8\n60,Name\n70,\xc3\xa9t\xc3\xa9\n",
        // Found by fuzzing: a resource before any definition.
        "MPX,P*rog,4.0,ANSI\n10,$\xb7" "00 PM\n50,Bob\n,.0,A",
        // Found by fuzzing: task records with fewer fields than the columns a later definition declares.
        "MPX;P;4.0;\x7fNSSt10money_base;,\n60;Name;Durat\x97\x90\x91\xc6"
        "Cost\n70;;\"\"Ab;2\n10;EUR;2;2;.;,\n60;Name;Durat\x9e\x9e\x9e\x9e"
        "d;\"12,5;\"Ab\"\"\n",
        // A column whose name has no number.
        "MPX,Prog,4.0,ANSI\n40,Name,Odd column,ID\n50,Ann,x,1\n",
        // Found by fuzzing: the workgroup record of an assignment to a resource the file does not hold.
        "MPX,Prog,4.0,ANSI\n60,Name\n70,Task\n75,,1,,,,,,,,,,,7\n76,1\n",
    };
    for (const std::string& input : inputs) {
        mpp::project_file first;
        read(input, first);
        // The first writing may differ from the input, as the reader fills in defaults and drops
        // what has no place. What must hold is that writing what was read back changes nothing
        // more.
        const std::string written = write(first);
        mpp::project_file second;
        read(written, second);
        EXPECT_EQ(written, write(second)) << input;
    }
}

TEST(MpxRoundTrip, FuzzCorpusReadsOrIsRefusedAndWritesBackTheSame)
{
    // The fuzz target's seeds and every input it once failed on: each is refused cleanly, or what it reads
    // writes, reads back and writes the same bytes again.
    int replayed = 0;
    // The build supplies the directory. Files come in no fixed order, so the trace gives the name
    // of the one that failed.
    for (const auto& entry : std::filesystem::directory_iterator(QUORVAL_MPX_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        ++replayed;
        mpp::project_file first;
        // Refusing the input is a valid outcome at this first reading. The text our own writer
        // made from it gets no such allowance and must be read without an error.
        try {
            read(bytes.str(), first);
        } catch (const std::exception&) {
            continue;
        }
        const std::string written = write(first);
        mpp::project_file second;
        ASSERT_NO_THROW(read(written, second)) << written;
        EXPECT_EQ(written, write(second));
    }
    // Keeps the test from passing on an empty or nearly empty directory: at least 3 files must
    // have been replayed.
    EXPECT_GT(replayed, 2);
}
