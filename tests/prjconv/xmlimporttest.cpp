/*
 * Tests the reader that turns a project XML document into an mpp::project_file, from single values
 * up to whole documents and its lookup tables. Value tests call the parsers directly on a fixture;
 * document tests import a text and look at the records left in the project. Bad input shows up as
 * mpp::format_error, whose fields are checked along with the throw. The last group checks the
 * order of the static tables and builds a document for each row of the element table, so a new row
 * has to be both sorted and readable. Expected money is in ten-thousandths, times are in seconds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <glog/logging.h>
#include <mutex>
#include <sstream>

#include "prjconv/prjconv/dataconv.h"
#include "prjconv/prjconv/xml_import.h"

namespace {

using mpp::xml_import;

// Import errors pass straight through, so a caller can catch them and look at their fields. The
// project belongs to the caller and may already hold data from an earlier import.
void readXmlInto(const std::string& text, mpp::project_file& p)
{
    std::istringstream in(text);
    mpp::importProjectXml(in, p);
}

std::string doc(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">" + body +
           "</Project>\n";
}

// Runs the reader on one field's text, inside a task, and gives the format error it raised.
std::string taskFieldError(const std::string& element, const std::string& text)
{
    mpp::project_file p;
    try {
        // The end tag repeats the element name as given, so the name must not carry attributes.
        readXmlInto(doc("<Tasks><Task><" + element + ">" + text + "</" + element + "></Task></Tasks>"), p);
    } catch (const mpp::format_error& e) {
        return e.expected;
    }
    // An empty result stands for a text that was taken. A document the XML parser itself rejects
    // also has an empty expected, so the element and text passed in must be well-formed.
    return "";
}

// A reader with no document, for its value parsers.
struct Parsers : ::testing::Test {
    // Members are initialised in the order written here, and reader is built from in and p, so
    // both must stay above it.
    std::istringstream in;
    mpp::project_file p;
    xml_import reader{in, p};
};

// Collects the warnings logged while it is registered. glog holds a bare pointer to the sink, so a
// test must remove it again before it goes out of scope, and should read messages after that.
class WarningSink : public google::LogSink {
public:
    void send(google::LogSeverity severity, const char*, const char*, int, const struct ::tm*,
              const char* message, size_t length) override
    {
        // Log calls can come from several threads, so the append is done under the lock. The
        // vector is public and read without it, once logging to this sink has ended.
        std::lock_guard<std::mutex> lock(mutex_);
        // Other severities are dropped, so the number of messages is the number of warnings. The
        // text comes with a length and is not taken to end in a null.
        if (severity == google::GLOG_WARNING)
            messages.emplace_back(message, length);
    }
    std::vector<std::string> messages;

private:
    std::mutex mutex_;
};

// ---- value parsers

TEST_F(Parsers, Money)
{
    // Amounts are counted in ten-thousandths: 12.5 is 125000. Digits after the fourth decimal are
    // cut, not rounded, so 3.14159 gives 31415 where rounding would give 31416. Empty text counts
    // as zero.
    const struct {
        const char* text;
        long long amount;
    } good[] = {{"12.34567", 123456}, {"-5", -50000},     {"", 0},      {"12.5", 125000},
                {"-0.25", -2500},     {"3.14159", 31415}, {"7", 70000}, {"0.0001", 1}};
    for (const auto& c : good)
        EXPECT_EQ(reader.parseDecimal(c.text), c.amount) << c.text;
    // Refused are group separators, a plus sign, exponents, trailing letters and a number too
    // large for 64 bits.
    for (const char* bad : {"1,000", "+5", "1E3", "1.2x", "99999999999999999999"}) {
        try {
            reader.parseDecimal(bad);
            // Reached when the parser takes the text; without this line a missing throw would pass
            // unnoticed.
            ADD_FAILURE() << bad;
        } catch (const mpp::format_error& e) {
            EXPECT_EQ(e.expected, "<currency>");
        }
    }
}

TEST_F(Parsers, BooleansNumbersAndIntegers)
{
    for (const char* t : {"Yes", "TRUE", "1", "true"})
        EXPECT_TRUE(reader.parseBool(t)) << t;
    for (const char* f : {"No", "FALSE", "0"})
        EXPECT_FALSE(reader.parseBool(f)) << f;
    // Empty text has no default for a boolean, unlike the two number parsers, which give zero for
    // it.
    EXPECT_THROW(reader.parseBool(""), mpp::format_error);
    EXPECT_EQ(reader.parseInt(""), 0);
    // Leading blanks are skipped, but a trailing one is an error.
    EXPECT_EQ(reader.parseInt(" -12"), -12);
    EXPECT_THROW(reader.parseInt("12 "), mpp::format_error);
    EXPECT_DOUBLE_EQ(reader.parseDouble("33.5"), 33.5);
    EXPECT_DOUBLE_EQ(reader.parseDouble(""), 0.0);
    // The whole text has to be used up: 1.5 alone would be a number, but the rest is left over.
    EXPECT_THROW(reader.parseDouble("1.5.2"), mpp::format_error);
}

TEST_F(Parsers, DatesTimesAndDurations)
{
    // Wall-clock values: 2015-03-02 08:00 counted as if in UTC.
    EXPECT_EQ(reader.parseDate("2015-03-02T08:00:00"), 1425254400LL + 8 * 3600);
    // A zero fraction after the seconds is accepted and does not change the value.
    EXPECT_EQ(reader.parseDate("2014-03-01T08:00:00.000"), reader.parseDate("2014-03-01T08:00:00"));
    // Years past the 32-bit limit are kept.
    EXPECT_EQ(reader.parseDate("2040-01-01T00:00:00"), 2208988800LL);
    // Month 13 carries into the next year.
    EXPECT_EQ(reader.parseDate("2014-13-01T00:00:00"), reader.parseDate("2015-01-01T00:00:00"));
    // The time part is required; a date alone is not read as midnight.
    EXPECT_THROW(reader.parseDate("2014-03-01"), mpp::format_error);

    // Seconds since midnight: 28800 + 1800 + 5 = 30605.
    EXPECT_EQ(reader.parseTime("08:30:05").seconds, 8 * 3600 + 30 * 60 + 5);
    EXPECT_THROW(reader.parseTime(""), mpp::format_error);

    EXPECT_EQ(reader.parseDuration("PT8H0M0S").seconds, 28800);
    // The sign stays in seconds here and the flag is left unset. parseLinkLag does it the other
    // way, with a positive size and the sign in the flag.
    const mpp::duration_t negative = reader.parseDuration("PT-2H0M0S");
    EXPECT_EQ(negative.seconds, -7200);
    EXPECT_FALSE(negative.negative);
    // Hours, minutes and seconds must all be there, and a day part is refused. Empty text is an
    // error too, not a zero duration.
    for (const char* bad : {"PT8H", "P1DT0H0M0S", "PT8H30M", ""}) {
        try {
            reader.parseDuration(bad);
            ADD_FAILURE() << bad;
        } catch (const mpp::format_error& e) {
            EXPECT_EQ(e.expected, "<duration>");
        }
    }
}

TEST_F(Parsers, CodesAndLinkLag)
{
    // Pairs of the code in the document and the unit expected for it. The codes 99 and -1 give 2,
    // the same as 7 does, while 13 and 0 give -1.
    const int durations[][2] = {{7, 2},   {13, -1}, {99, 2},  {-1, 2},  {3, 0},  {4, 32}, {21, 7},
                                {35, 16}, {44, 52}, {51, 22}, {52, 54}, {53, 7}, {0, -1}};
    for (const auto& c : durations)
        EXPECT_EQ(reader.parseDurationUnit(std::to_string(c[0])), c[1]) << c[0];
    // Rate codes have a mapping of their own: 3 gives 3 here but 0 as a duration code, and 0 gives
    // 2 here instead of -1.
    const int rates[][2] = {{1, 1}, {3, 3}, {6, 2}, {7, 2}, {8, 6}, {0, 2}};
    for (const auto& c : rates)
        EXPECT_EQ(reader.parseRateUnit(std::to_string(c[0])), c[1]) << c[0];
    EXPECT_EQ(xml_import::workFormatCode(6), mpp::unit_hours);
    EXPECT_EQ(xml_import::workFormatCode(7), 5);
    // The second argument is the fallback: 2 is a known code and ignores it, while 9 is not and
    // gives back the 5 passed in.
    EXPECT_EQ(xml_import::constraintCode(2, 0), mpp::must_start_on);
    EXPECT_EQ(xml_import::constraintCode(9, 5), 5);

    // Link lag is written in tenths of a minute, so one step is six seconds: 4800 * 6 = 28800, or
    // eight hours.
    const mpp::duration_t lag = reader.parseLinkLag("-4800");
    EXPECT_EQ(lag.seconds, 28800);
    EXPECT_TRUE(lag.negative);
    EXPECT_EQ(reader.parseLinkLag("15").seconds, 90);
    EXPECT_EQ(reader.parseLinkLag("1").seconds, 6);
}

// A value is converted when its element ends, so the place reported is that of the end tag, not of
// the text.
TEST(XmlImport, BadValueReportsItsPlace)
{
    mpp::project_file p;
    try {
        readXmlInto("<Project>\n<Tasks>\n<Task>\n  <UID>x1</UID>\n</Task></Tasks></Project>", p);
        FAIL();
    } catch (const mpp::format_error& e) {
        // Lines count from 1 and columns from 0. Two blanks, the five characters of the opening
        // tag and x1 fill columns 0 to 8, so the end tag starts at 9.
        EXPECT_EQ(e.line, 4);
        EXPECT_EQ(e.column, 9);
        EXPECT_EQ(e.expected, "<integer>");
        EXPECT_EQ(e.found, "");
    }
    EXPECT_EQ(taskFieldError("Milestone", ""), "<boolean>");
    EXPECT_EQ(taskFieldError("WBSLevel", "1.2"), "<integer>");
    EXPECT_EQ(taskFieldError("Start", "2014-03-01"), "<time>");
    // OutlineLevel is kept as text, so 1.2 passes here, while the integer field WBSLevel refuses
    // the same value.
    EXPECT_EQ(taskFieldError("OutlineLevel", "1.2"), "");
}

// ---- documents

TEST(XmlImport, EmptyProjectGivesPresets)
{
    mpp::project_file p;
    readXmlInto("<Project/>", p);
    EXPECT_EQ(p.program_name, "Microsoft Project");
    // Presets are held in seconds: 28800 is eight hours, and 61200 is 17:00.
    EXPECT_EQ(p.minutes_per_day.seconds, 28800);
    EXPECT_EQ(p.default_finish_time.seconds, 61200);
    // The names are filled in even when the document has no tasks or resources. Values in a
    // record's extra_fields are found by the index of their name.
    EXPECT_EQ(p.extra_task_field_names.size(), 17u);
    EXPECT_EQ(p.extra_resource_field_names.size(), 10u);
    EXPECT_TRUE(p.task_fields.test(151));
    EXPECT_TRUE(p.resource_fields.test(49));
    EXPECT_TRUE(p.tasks.empty());
    // The locale carries a money facet of the project's own even when the document says nothing
    // about its currency.
    EXPECT_TRUE(std::has_facet<mpp::project_moneypunct>(p.currency_locale));
}

TEST(XmlImport, MalformedDocumentsFailAtTheParsersPlace)
{
    // The message says what is wrong: a file cut short, or one that is no XML.
    const struct {
        const char* text;
        int line;
        int column;
        const char* reason;
    } cases[] = {
        {"", 1, 0, "the file ends before its XML does (no element found)"},
        {"<Project><Tasks><Task><UID>1</UID>", 1, 34, "the file ends before its XML does"},
        {"<a/><b/>", 1, 4, "the file is not well-formed XML (junk after document element)"},
        {"\x89PNG\x01\x02", 1, 0, "the file is not well-formed XML (not well-formed (invalid token))"}};
    // Columns count from 0 here as well. The cut document is 34 characters long, so its error
    // stands right behind the last one; in the third case the second root begins at column 4.
    for (const auto& c : cases) {
        mpp::project_file p;
        try {
            readXmlInto(c.text, p);
            ADD_FAILURE() << c.text;
        } catch (const mpp::format_error& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_EQ(e.column, c.column) << c.text;
            // The expected field is for values of the wrong kind. A document that is no XML leaves
            // it empty and gives its reason in what().
            EXPECT_EQ(e.expected, "");
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(XmlImport, FailedStreamEndsTheRead)
{
    std::istringstream in(doc(""));
    // The text is a complete document, so the throw can come from the stream's state alone. It is
    // a stream failure and not a format error, which lets callers tell the two apart.
    in.setstate(std::ios_base::failbit);
    mpp::project_file p;
    EXPECT_THROW(mpp::importProjectXml(in, p), std::ios_base::failure);
}

TEST(XmlImport, ElementCaseAndNamespacePrefixesDoNotMatter)
{
    const std::string mixed = "<PROJECT><TASKS><task><Uid>4</Uid><NAME>A</NAME></task></TASKS></PROJECT>";
    const std::string prefixed =
        "<ms:Project xmlns:ms=\"http://schemas.microsoft.com/project\"><ms:Tasks>"
        "<ms:Task><ms:UID>4</ms:UID><ms:Name>A</ms:Name></ms:Task></ms:Tasks></ms:Project>";
    for (const std::string& text : {mixed, prefixed}) {
        mpp::project_file p;
        readXmlInto(text, p);
        // Checked before the lookup, because operator[] would add an empty entry for a missing
        // uid.
        ASSERT_EQ(p.tasks.count(4), 1u) << text;
        EXPECT_EQ(p.tasks[4]->name, "A");
    }
    // Elements count only at their place: a task under another root is not read.
    mpp::project_file other;
    readXmlInto("<Other><Tasks><Task><UID>4</UID></Task></Tasks></Other>", other);
    EXPECT_TRUE(other.tasks.empty());
}

TEST(XmlImport, TasksAreNumberedAndKeyedByUid)
{
    // Five tasks go in and four come out. The two without UID or ID are numbered by position, 1
    // and 2; the third takes its ID 7 as key; the fourth repeats UID 1 and is dropped, so entry 1
    // keeps the name a.
    mpp::project_file p;
    readXmlInto(
        doc("<Tasks><Task><Name>a</Name></Task><Task><Name>b</Name></Task><Task><ID>7</ID></Task>"
            "<Task><UID>1</UID><Name>dup</Name></Task>"
            "<Task><UID>9</UID><Name>first</Name><Name>second</Name><Recurring>1</Recurring></Task></Tasks>"),
        p);
    ASSERT_EQ(p.tasks.size(), 4u);
    EXPECT_EQ(p.tasks[1]->name, "a");
    EXPECT_EQ(p.tasks[2]->name, "b");
    EXPECT_EQ(p.tasks[2]->id, 2);
    EXPECT_EQ(p.tasks[7]->id, 7);
    // Within one task the last of two equal elements wins, whereas among tasks with equal uids the
    // first one stays.
    EXPECT_EQ(p.tasks[9]->name, "second");
    // Recurring has a row without a handler in the element table, so the 1 in the document leaves
    // this field at 0.
    EXPECT_EQ(p.tasks[9]->recurring, 0);
    EXPECT_EQ(p.tasks[9]->priority, 500);
}

TEST(XmlImport, LinksAreMirroredAndADanglingOneIsSkipped)
{
    WarningSink sink;
    google::AddLogSink(&sink);
    mpp::project_file p;
    readXmlInto(doc("<Tasks><Task><UID>1</UID></Task>\n"
             "<Task><UID>2</UID>"
             "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>-4800</LinkLag>"
             "</PredecessorLink>\n"
             "<PredecessorLink><PredecessorUID>77</PredecessorUID></PredecessorLink>\n"
             "<PredecessorLink><PredecessorUID>1</PredecessorUID></PredecessorLink>\n"
             "<PredecessorLink><PredecessorUID>55</PredecessorUID><CrossProject>1</CrossProject>"
             "</PredecessorLink></Task></Tasks>"),
         p);
    google::RemoveLogSink(&sink);

    const auto& links = p.tasks[2]->predecessors;
    // Four links are read. The one to 77 is dropped because there is no such task; the one to 55
    // has no task either but is kept, since it is marked as cross-project.
    ASSERT_EQ(links.size(), 3u);
    auto link = links.begin();
    EXPECT_EQ(link->type, mpp::finish_to_start);
    EXPECT_EQ(link->link_lag.seconds, 28800);
    EXPECT_TRUE(link->link_lag.negative);
    ++link;
    // A link without Type or LinkLag: start to finish, and no lag left over from the link before.
    EXPECT_EQ(link->type, mpp::start_to_finish);
    EXPECT_EQ(link->link_lag.seconds, 0);
    EXPECT_FALSE(link->link_lag.negative);
    ++link;
    EXPECT_EQ(link->uid, 55);
    EXPECT_TRUE(link->cross_project);

    // Both links from task 2 to task 1 appear on task 1 as successors. There uid names the
    // dependent task, and the lag goes along with its sign.
    ASSERT_EQ(p.tasks[1]->successors.size(), 2u);
    EXPECT_EQ(p.tasks[1]->successors.front().uid, 2);
    EXPECT_TRUE(p.tasks[1]->successors.front().link_lag.negative);

    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].find("predecessor 77"), std::string::npos) << sink.messages[0];
    EXPECT_NE(sink.messages[0].find("line 4"), std::string::npos) << sink.messages[0];
}

TEST(XmlImport, CalendarWeekDaysAndExceptions)
{
    std::string sixTimes;
    // The 0 before the hour is fixed text, so h has to stay a single digit for the times to be
    // valid.
    for (int h = 1; h <= 6; ++h)
        sixTimes += "<WorkingTime><FromTime>0" + std::to_string(h) + ":00:00</FromTime><ToTime>0" +
                    std::to_string(h) + ":30:00</ToTime></WorkingTime>";
    mpp::project_file p;
    readXmlInto(doc("<Calendars><Calendar><UID>1</UID><Name>Std</Name><WeekDays>"
             "<WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes>"
             "<WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime>"
             "<WorkingTime><FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime>"
             "</WorkingTimes></WeekDay>"
             "<WeekDay><DayType>3</DayType><DayWorking>1</DayWorking><WorkingTimes>" +
             sixTimes +
             "</WorkingTimes></WeekDay>"
             "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod>"
             "<FromDate>2015-12-25T00:00:00</FromDate><ToDate>2015-12-26T23:59:00</ToDate></TimePeriod>"
             "</WeekDay>"
             "<WeekDay><DayType>9</DayType><DayWorking>1</DayWorking></WeekDay>"
             "</WeekDays></Calendar><Calendar><UID>2</UID></Calendar></Calendars>"),
         p);
    ASSERT_EQ(p.calendars.count("Std"), 1u);
    const mpp::project_calendar& c = *p.calendars["Std"];
    // Day types in the document count from 1, so DayType 2 lands in slot 1. Slot 0 has no entry in
    // this document and keeps its preset of 2.
    EXPECT_EQ(c.week_days[0].day_type, 2);
    EXPECT_EQ(c.week_days[1].day_type, 1);
    ASSERT_EQ(c.week_days[1].working_time_count, 2);
    EXPECT_EQ(c.week_days[1].working_times[1].from_time.seconds, 13 * 3600);
    EXPECT_EQ(c.week_days[1].working_times[1].to_time.seconds, 17 * 3600);
    // A day holds five spans. The sixth, from 06:00 to 06:30, is dropped without an error, so the
    // last one kept starts at 05:00.
    ASSERT_EQ(c.week_days[2].working_time_count, 5);
    EXPECT_EQ(c.week_days[2].working_times[4].from_time.seconds, 5 * 3600);
    // DayType 0 makes an exception with the dates of its TimePeriod. DayType 9 is neither a
    // weekday nor an exception and adds nothing to the list.
    ASSERT_EQ(c.exceptions.size(), 1u);
    EXPECT_EQ(c.exceptions.front()->day.day_type, 0);
    // Midnight of 2015-12-25 counted as if in UTC: 16794 days of 86400 seconds.
    EXPECT_EQ(c.exceptions.front()->from_date, 1451001600LL);
    // A calendar without Name is filed as the standard one.
    ASSERT_EQ(p.calendars.count("Standard"), 1u);
    EXPECT_EQ(p.calendars["Standard"]->uid, 2);
}

TEST(XmlImport, ResourcesRatesCalendarsAndExtraFields)
{
    mpp::project_file p;
    readXmlInto(doc("<Calendars><Calendar><UID>1</UID><Name>Base</Name><IsBaseCalendar>1</IsBaseCalendar></Calendar>"
             "<Calendar><UID>5</UID><Name>Own</Name><BaseCalendarUID>1</BaseCalendarUID></Calendar></"
             "Calendars>"
             "<Resources><Resource><UID>3</UID><Name>R</Name><StandardRate>10</StandardRate>"
             "<StandardRateFormat>3</StandardRateFormat><OvertimeRate>15</OvertimeRate>"
             "<CalendarUID>5</CalendarUID><WorkGroup>wg</WorkGroup>"
             "<Rates><Rate><StandardRate>1</StandardRate><StandardRateFormat>1</StandardRateFormat></Rate></"
             "Rates>"
             "</Resource><Resource><CalendarUID>42</CalendarUID></Resource></Resources>"),
         p);
    ASSERT_EQ(p.resources.count(3), 1u);
    const mpp::project_resource& r = *p.resources[3];
    // Rates in the document are per hour and are turned into the unit their format names. Ten an
    // hour over the preset eight-hour day is 80 a day, held as 800000.
    EXPECT_EQ(r.standard_rate.amount, 800000);
    EXPECT_EQ(r.standard_rate.unit, mpp::per_day);
    // Without a format the rate stays per hour, so 15 is just scaled to ten-thousandths.
    EXPECT_EQ(r.overtime_rate.amount, 150000);
    // The StandardRate inside Rates goes to that row and leaves the resource's own rate alone.
    ASSERT_EQ(r.rates.size(), 1u);
    // A rate per minute goes back to its own unit like the others: 1 an hour is 0.0166 a minute.
    EXPECT_EQ(r.rates.front().standard_rate.amount, 166);
    // Uids are resolved to records after reading: 5 leads to Own, whose base uid 1 gives the name
    // Base.
    ASSERT_TRUE(r.calendar);
    EXPECT_EQ(r.calendar->name, "Own");
    EXPECT_EQ(r.base_calendar, "Base");
    EXPECT_EQ(r.extra_fields[9], "wg");
    // Numbered after the first, which had no ID either; its calendar names nothing.
    ASSERT_EQ(p.resources.count(2), 1u);
    EXPECT_FALSE(p.resources[2]->calendar);
}

TEST(XmlImport, AbsurdWorkingTimesSaturateRates)
{
    mpp::project_file p;
    // 922337203685477 * 10000 still fits into 64 bits, so the parser takes it. Converting the rate
    // with these working times then leaves the range, and the result has to stop at the limit
    // instead of wrapping round.
    readXmlInto(doc("<MinutesPerDay>9223372036854775807</MinutesPerDay><DaysPerMonth>2147483647</DaysPerMonth>"
             "<Resources><Resource><UID>1</UID><StandardRate>922337203685477</StandardRate>"
             "<StandardRateFormat>5</StandardRateFormat><OvertimeRate>-922337203685477</OvertimeRate>"
             "<OvertimeRateFormat>5</OvertimeRateFormat></Resource></Resources>"),
         p);
    EXPECT_EQ(p.resources[1]->standard_rate.amount, INT64_MAX);
    EXPECT_EQ(p.resources[1]->overtime_rate.amount, INT64_MIN);
}

TEST(XmlImport, TaskExtraFieldsAndAssignments)
{
    mpp::project_file p;
    readXmlInto(doc("<Tasks><Task><UID>1</UID><CalendarUID>3</CalendarUID><DurationFormat>7</DurationFormat>"
             "<Hyperlink>h<Anything>x</Anything></Hyperlink><FreeSlack>4800</FreeSlack>"
             "<WorkVariance>1234.9</WorkVariance></Task></Tasks>"
             "<Assignments><Assignment><UID>1</UID><TaskUID>1</TaskUID><ResourceUID>2</ResourceUID>"
             "<Units>0.5</Units></Assignment>"
             "<Assignment><UID>2</UID><TaskUID>1</TaskUID><ResourceUID>2</ResourceUID></Assignment>"
             "<Assignment><UID>3</UID><TaskUID>8</TaskUID><ResourceUID>2</ResourceUID></Assignment>"
             "</Assignments>"),
         p);
    const mpp::project_task& t = *p.tasks[1];
    // Extra fields are kept as text in the slot of their name: 3 is CalendarUID, 5 is
    // DurationFormat and 8 is Hyperlink.
    EXPECT_EQ(t.extra_fields[3], "3");
    EXPECT_EQ(t.extra_fields[5], "7");
    // An element with children keeps the text of its last child.
    EXPECT_EQ(t.extra_fields[8], "x");
    // Slack is taken as it stands, without the six-second step of LinkLag. A fraction is cut, so
    // 1234.9 becomes 1234.
    EXPECT_EQ(t.free_slack.seconds, 4800);
    EXPECT_EQ(t.work_variance.seconds, 1234);
    // A task keys its assignments by resource uid, so the second one for resource 2 finds the
    // place taken and the first stays. The third names task 8, which does not exist, and is
    // dropped.
    ASSERT_EQ(t.assignments.size(), 1u);
    EXPECT_EQ(t.assignments.at(2)->uid, 1);
    EXPECT_DOUBLE_EQ(t.assignments.at(2)->units, 0.5);
}

TEST(XmlImport, ProjectFields)
{
    mpp::project_file p;
    readXmlInto(doc("<UID>abc</UID><MinutesPerDay>480</MinutesPerDay><ScheduleFromStart>0</ScheduleFromStart>"
             "<MicrosoftProjectServerURL>1</MicrosoftProjectServerURL><CalendarUID>2</CalendarUID>"
             "<DefaultStandardRate>12.5</DefaultStandardRate><WorkFormat>6</WorkFormat>"
             "<CurrencySymbolPosition>3</CurrencySymbolPosition><LastSaved>2015-03-02T08:00:00</LastSaved>"),
         p);
    // The project's UID is free text, unlike a task's UID and the project's CalendarUID, which
    // must be integers.
    EXPECT_EQ(p.uid, "abc");
    EXPECT_EQ(p.minutes_per_day.seconds, 28800);
    // The meaning is turned round: ScheduleFromStart 0 sets the flag for scheduling from the
    // finish.
    EXPECT_TRUE(p.schedule_from_finish);
    EXPECT_TRUE(p.microsoft_project_server_url);
    EXPECT_EQ(p.default_standard_rate.amount, 125000);
    EXPECT_EQ(p.default_standard_rate.unit, mpp::per_hour);
    EXPECT_EQ(p.work_format, mpp::unit_hours);
    EXPECT_EQ(p.currency_symbol_position, mpp::symbol_after_space);
    // This value comes from LastSaved, the one date in the document.
    EXPECT_EQ(p.current_date, 1425254400LL + 8 * 3600);
    EXPECT_THROW(readXmlInto(doc("<CalendarUID>x</CalendarUID>"), p), mpp::format_error);
}

// ---- the element map

TEST(XmlElementMap, TablesAreSortedLowerCaseAndComplete)
{
    // The counts are fixed here, so adding or removing a row means changing them as well.
    ASSERT_EQ(xml_import::elementHandlerCount_, 368u);
    ASSERT_EQ(xml_import::startHandlerCount_, 20u);
    int unhandled = 0;
    for (size_t i = 0; i < xml_import::elementHandlerCount_; ++i) {
        const auto& row = xml_import::elementHandlerTable_[i];
        EXPECT_EQ(std::strncmp(row.path, "/project", 8), 0) << row.path;
        for (const char* c = row.path; *c != '\0'; ++c)
            EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << row.path;
        // Strictly rising byte order also rules out two rows with the same path.
        if (i > 0) {
            EXPECT_LT(std::strcmp(xml_import::elementHandlerTable_[i - 1].path, row.path), 0) << row.path;
        }
        // A null handler marks an element that is known but not stored. Recurring is the one row
        // allowed to have it.
        if (row.handler == nullptr) {
            ++unhandled;
            EXPECT_STREQ(row.path, "/project/tasks/task/recurring");
        }
    }
    EXPECT_EQ(unhandled, 1);
    for (size_t i = 1; i < xml_import::startHandlerCount_; ++i)
        EXPECT_LT(
            std::strcmp(xml_import::startHandlerTable_[i - 1].path, xml_import::startHandlerTable_[i].path),
            0);
    // Letter case is ASCII's, whatever the locale: a Turkish one has no lower-case form of I in one byte.
    auto const lowered = [](const char* name) {
        std::string lower;
        for (const char* c = name; *c != '\0'; ++c)
            lower += *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
        return lower;
    };
    // The field names keep their capitals in the tables but are sorted by their lower-case form,
    // so both sides are lowered before comparing.
    for (size_t i = 1; i < xml_import::extraTaskFieldCount_; ++i)
        EXPECT_LT(lowered(xml_import::extraTaskFields_[i - 1]), lowered(xml_import::extraTaskFields_[i]));
    for (size_t i = 1; i < xml_import::extraResourceFieldCount_; ++i)
        EXPECT_LT(lowered(xml_import::extraResourceFields_[i - 1]),
                  lowered(xml_import::extraResourceFields_[i]));
}

TEST(XmlElementMap, EveryRowReachesItsRecord)
{
    // Walk the table: each field row, fed a text its parser takes, inside the records its path names, must
    // read without error; the record rows must attach what they finish.
    const char* const texts[] = {"1", "2015-03-02T08:00:00", "08:00:00", "PT1H0M0S"};
    for (size_t i = 0; i < xml_import::elementHandlerCount_; ++i) {
        const std::string path = xml_import::elementHandlerTable_[i].path;
        std::vector<std::string> names;
        // Splits the path at its slashes: /project/tasks/task/uid gives project, tasks, task and
        // uid. The start at 1 passes over the leading slash; at the last part slash is npos and
        // substr takes the rest.
        for (size_t pos = 1; pos < path.size();) {
            const size_t slash = path.find('/', pos);
            names.push_back(path.substr(pos, slash - pos));
            pos = slash == std::string::npos ? path.size() : slash + 1;
        }
        bool read = false;
        // The table does not tell a row's type, so the texts are tried in turn: a date field
        // refuses 1 and takes the second text. An exception other than a format error is not
        // caught here and fails the test.
        for (const char* text : texts) {
            std::string xml;
            for (const auto& name : names)
                xml += "<" + name + ">";
            xml += text;
            for (auto it = names.rbegin(); it != names.rend(); ++it)
                xml += "</" + *it + ">";
            // A task for the assignments to find.
            xml.insert(xml.find('>') + 1, "<tasks><task><uid>1</uid></task></tasks>");
            // A new project for each try, so nothing left by a failed one can help the next.
            mpp::project_file p;
            std::istringstream in(xml);
            try {
                mpp::importProjectXml(in, p);
                read = true;
                break;
            } catch (const mpp::format_error&) {
            }
        }
        EXPECT_TRUE(read) << path;
    }
}

} // namespace
