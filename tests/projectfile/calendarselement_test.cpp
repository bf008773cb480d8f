/*
 * These tests pin how calendars and their non-work rules are written to XML and read back, in the
 * current form with non_work elements and in an older form with nonwork elements. The version
 * passed to loadCalendars decides which form is read: here 0.53 and 4.5 get the current one, 0.25
 * and 0.52 the older one, and 0.24 is refused. The two readers treat bad values differently, since
 * the current form throws on an unreadable attribute while the older form repairs it and goes on.
 * Tests on the fixture parse text into a shared document, load it into a list and a default
 * pointer, and compare the rules with expected objects in order. The last test runs the same
 * functions against an ActivityManager instead of a bare list.
 */
#include "projectfile/calendarselement.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "projectfile/quorvalversion.h"
#include "tests/support/logcapture.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;
using schedule::Calendar;
using schedule::NonWork;
using CalendarPtr = std::shared_ptr<Calendar>;

gr::date day(int y, int m, int d)
{
    return gr::date(y, m, d);
}

// The two values are not interchangeable. In the current form a missing until reads as
// not-a-date-time, while the older form turns a missing or unreadable until into positive
// infinity.
gr::date const kNoDate(boost::date_time::not_a_date_time);
gr::date const kNoEnd = schedule::pos_infin_date;

// Renders one node and its children as text. The printer has no file and runs in compact mode, so
// the expected strings must contain no line breaks or indentation.
std::string print(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// The rules of both calendars are equal one by one, in order.
void expectSameRules(Calendar const& read, std::vector<std::shared_ptr<NonWork>> const& expected)
{
    // The size check must be fatal, because the loop indexes the read rules by the expected count
    // and would run past the end if fewer were read. An ASSERT leaves only this helper, so the
    // calling test carries on after a failure here.
    ASSERT_EQ(read.nonWork().size(), expected.size()) << read.name();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(read.nonWork()[i]->equals(*expected[i])) << read.name() << " rule " << i;
}

// The exception a damaged rule must raise: boost::bad_lexical_cast, std::out_of_range or
// std::runtime_error. None of the three derives from another, so a case filed under the wrong one
// fails.
enum class Expect { Cast, Range, Runtime };

// GoogleTest builds a new fixture for each test, so the document, list and default start empty.
// Within one test they are shared by every parse and read.
class CalendarsElementTest : public ::testing::Test {
protected:
    // Returns the root element, which m_doc owns. Parsing again clears the document, so an element
    // from an earlier call must not be used after the next parse or read.
    tinyxml2::XMLElement* parse(std::string const& xml)
    {
        // A non-fatal check is used because ASSERT macros need a function returning void. After a
        // parse error the function still returns, possibly with a null pointer.
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return m_doc.FirstChildElement();
    }

    // Reads the calendars of a storepoint element holding the given text.
    bool read(std::string const& inner, char const* version = "4.5")
    {
        // Both outputs are emptied first so that calls within one test stay independent. The
        // default matters most: loadCalendars keeps one that is already held when no calendar is
        // marked, so a leftover would hide the fallback to the first calendar.
        m_calendars.clear();
        m_default.reset();
        return loadCalendars(parse("<storepoint>" + inner + "</storepoint>"), QuorvalVersion(version),
                             m_calendars, m_default);
    }

    // Owns the nodes that parse hands out, so it has to outlive their use in the test body.
    tinyxml2::XMLDocument m_doc;
    CalendarList m_calendars;
    CalendarPtr m_default;
};

// Creates new rule objects on each call, so the round trip compares what was read with separate
// instances instead of the ones that were written. EveryRuleKindRoundTrips picks rules 3 and 7 by
// position, so a new kind belongs at the end, or those indexes must change.
std::vector<std::shared_ptr<NonWork>> everyRuleKind()
{
    // The dated rules take start, until, interval and count, in that order; monthly and yearly
    // ones add the snaps_to_eom flag and nth_dow. The fifth rule, for example, runs from
    // 2009-01-08 until 2012-06-01 with interval 3, count 10, no snapping and nth_dow 2.
    return {
        std::make_shared<schedule::Daily>(day(2009, 1, 5), day(2009, 1, 20), 2, 3),
        std::make_shared<schedule::InternalWeekly>(gr::Wednesday),
        std::make_shared<schedule::Weekly>(day(2009, 1, 7), kNoEnd, 1, 0),
        std::make_shared<schedule::Monthly>(day(2009, 1, 31), kNoEnd, 1, 0, true, 0),
        std::make_shared<schedule::Monthly>(day(2009, 1, 8), day(2012, 6, 1), 3, 10, false, 2),
        std::make_shared<schedule::Yearly>(day(2009, 12, 25), day(2030, 1, 1), 1, 0, false, 0),
        std::make_shared<schedule::Yearly>(day(2009, 11, 26), kNoEnd, 2, 5, true, 4),
        // What a file without start and until reads as.
        std::make_shared<schedule::Daily>(kNoDate, kNoDate, 0, 0),
        // Working hours of 08:00 to 12:00 and 13:00 to 16:30.
        std::make_shared<schedule::DailyPart>(pt::hours(0), pt::hours(8)),
        std::make_shared<schedule::DailyPart>(pt::hours(12), pt::hours(13)),
        std::make_shared<schedule::DailyPart>(pt::hours(16) + pt::minutes(30), pt::hours(24)),
        // Fridays end at noon.
        std::make_shared<schedule::DailyPart>(pt::hours(12), pt::hours(24), gr::Friday),
    };
}

// Fixes the exact text, including attribute order, so renaming or reordering an attribute in the
// writer fails here even if the reader would still accept it.
TEST_F(CalendarsElementTest, WritesTheCurrentForm)
{
    auto standard = std::make_shared<Calendar>("5 Day");
    standard->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    standard->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    auto holidays = std::make_shared<Calendar>("Holidays");
    holidays->addNonWork(std::make_shared<schedule::Daily>(day(2009, 1, 5), day(2009, 1, 20), 2, 3));
    holidays->addNonWork(std::make_shared<schedule::Monthly>(day(2009, 1, 31), kNoEnd, 1, 0, true, 0));
    holidays->addNonWork(
        std::make_shared<schedule::Yearly>(day(2009, 11, 26), day(2030, 1, 1), 1, 0, false, 4));

    tinyxml2::XMLElement* storepoint = parse("<storepoint/>");
    // The third argument is the name of the calendar to mark. Only the calendar whose name equals
    // it gets a default attribute; Holidays gets none, not default="false".
    EXPECT_TRUE(constructCalendars(storepoint, {standard, holidays}, "5 Day"));
    EXPECT_EQ(print(storepoint->FirstChildElement("calendars")),
              "<calendars>"
              "<calendar name=\"5 Day\" default=\"true\">"
              "<non_work type=\"internal_weekly\" weekday=\"Sun\"/>"
              "<non_work type=\"internal_weekly\" weekday=\"Sat\"/>"
              "</calendar>"
              "<calendar name=\"Holidays\">"
              "<non_work type=\"daily\" start=\"20090105T000000\" until=\"20090120T000000\" interval=\"2\" "
              "count=\"3\"/>"
              "<non_work type=\"monthly\" start=\"20090131T000000\" until=\"+infinity\" interval=\"1\" "
              "count=\"0\" snaps_to_eom=\"1\" nth_dow=\"0\"/>"
              "<non_work type=\"yearly\" start=\"20091126T000000\" until=\"20300101T000000\" interval=\"1\" "
              "count=\"0\" snaps_to_eom=\"0\" nth_dow=\"4\"/>"
              "</calendar>"
              "</calendars>");
}

// Sends each rule kind through the writer and the reader, along with an empty name and a name
// holding accents, quotes and markup characters.
TEST_F(CalendarsElementTest, EveryRuleKindRoundTrips)
{
    auto all = std::make_shared<Calendar>("All kinds");
    for (auto const& rule : everyRuleKind())
        all->addNonWork(rule);
    // An empty name is legal and must come back as an empty string. That differs from a calendar
    // with no name attribute at all, which DamagedInputFailsCleanly expects to throw.
    auto unnamed = std::make_shared<Calendar>("");
    auto utf8 = std::make_shared<Calendar>("Fériés <&> \"Bau\"");
    utf8->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));

    tinyxml2::XMLDocument written;
    tinyxml2::XMLElement* storepoint = written.NewElement("storepoint");
    written.InsertEndChild(storepoint);
    // The default is matched against the plain name, before escaping, so the same unescaped text
    // is passed here as to the Calendar constructor.
    constructCalendars(storepoint, {all, unnamed, utf8}, "Fériés <&> \"Bau\"");
    std::string const text = print(&written);

    // Writing is deterministic: the same calendars give the same bytes.
    tinyxml2::XMLDocument again;
    again.InsertEndChild(again.NewElement("storepoint"));
    constructCalendars(again.FirstChildElement(), {all, unnamed, utf8}, "Fériés <&> \"Bau\"");
    EXPECT_EQ(print(&again), text);

    // The printed text already has its storepoint root, so it goes straight to loadCalendars; read
    // would wrap it in a second one.
    ASSERT_TRUE(loadCalendars(parse(text), QuorvalVersion("4.5"), m_calendars, m_default));
    ASSERT_EQ(m_calendars.size(), 3u);
    EXPECT_EQ(m_calendars[0]->name(), "All kinds");
    expectSameRules(*m_calendars[0], everyRuleKind());
    EXPECT_EQ(m_calendars[1]->name(), "");
    EXPECT_EQ(m_calendars[2]->name(), "Fériés <&> \"Bau\"");
    // This compares pointers: the default has to be the very object in the list, not an equal
    // copy.
    EXPECT_EQ(m_default, m_calendars[2]);
    // Rule 3 is the monthly rule without an end and rule 7 the daily rule without dates. Checking
    // them directly proves that an infinite until and an unset one stay distinct after a round
    // trip.
    EXPECT_TRUE(m_calendars[0]->nonWork()[3]->until().is_pos_infinity());
    EXPECT_TRUE(m_calendars[0]->nonWork()[7]->until().is_not_a_date_time());
}

TEST_F(CalendarsElementTest, WorkingHoursWithinADayAreWrittenAsDailyParts)
{
    auto hours = std::make_shared<Calendar>("10 Hours");
    // Working hours are stored as their complement. The span 07:00 to 17:00 gives two non-working
    // parts, 00:00 to 07:00 and 17:00 to 24:00, with midnight at the end of the day written as
    // 24:00 so that the part still runs forward.
    for (auto const& part : schedule::partsOutside({{pt::hours(7), pt::hours(17)}}))
        hours->addNonWork(part);
    tinyxml2::XMLElement* storepoint = parse("<storepoint/>");
    // The empty default name matches no calendar here, so no default attribute appears in the
    // output.
    constructCalendars(storepoint, {hours}, "");
    EXPECT_EQ(print(storepoint->FirstChildElement("calendars")),
              "<calendars><calendar name=\"10 Hours\">"
              "<non_work type=\"daily_part\" from=\"00:00\" to=\"07:00\"/>"
              "<non_work type=\"daily_part\" from=\"17:00\" to=\"24:00\"/>"
              "</calendar></calendars>");

    // A part that does not run forward within a day is left out, with the rest of the calendar read.
    LogCapture logs;
    // From here on the storepoint pointer above is dead, because read parses into the same
    // document. The capture is set up beforehand so that it sees the warning this call logs.
    ASSERT_TRUE(read("<calendars><calendar name='X'><non_work type='daily_part' from='17:00' to='07:00'/>"
                     "<non_work type='daily_part' from='12:00' to='12:30'/></calendar></calendars>"));
    ASSERT_EQ(m_calendars.size(), 1u);
    expectSameRules(*m_calendars[0],
                    {std::make_shared<schedule::DailyPart>(pt::hours(12), pt::hours(12) + pt::minutes(30))});
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Daily non-working part from 17:00 to 07:00 in calendar "
                                                    "\"X\" does not run forward within a day, rule skipped"));
}

TEST_F(CalendarsElementTest, DefaultMarks)
{
    // Any value marks, and the last marked calendar wins.
    ASSERT_TRUE(read("<calendars><calendar name='A' default='true'/><calendar name='B' default='false'/>"
                     "<calendar name='C'/></calendars>"));
    ASSERT_EQ(m_calendars.size(), 3u);
    // A and B both carry the attribute, and B wins at index 1 although its value is the text
    // false.
    EXPECT_EQ(m_default, m_calendars[1]);

    // Without a mark the first calendar stands in; without calendars the blank one.
    ASSERT_TRUE(read("<calendars><calendar name='A'/><calendar name='B'/></calendars>"));
    EXPECT_EQ(m_default, m_calendars[0]);
    ASSERT_TRUE(read("<calendars/>"));
    EXPECT_TRUE(m_calendars.empty());
    EXPECT_EQ(m_default, schedule::BlankCalendar);

    // A default the caller already holds is left alone when nothing is marked.
    auto const held = std::make_shared<Calendar>("Held");
    // The default is filled before loading, which read cannot do because it resets it. The root is
    // named sp here, so the reader does not depend on the name of the element it is given.
    CalendarPtr output = held;
    CalendarList calendars;
    ASSERT_TRUE(loadCalendars(parse("<sp><calendars><calendar name='A'/></calendars></sp>"),
                              QuorvalVersion("4.5"), calendars, output));
    EXPECT_EQ(output, held);
}

// Covers what the current form tolerates: left-out attributes, unknown types and loosely written
// values. Version 0.53 still uses the allcalendars element but already holds current rules, so the
// element name alone does not tell the forms apart.
TEST_F(CalendarsElementTest, OptionalAttributesOfTheCurrentForm)
{
    ASSERT_TRUE(
        read("<allcalendars><calendar name='X'>"
             "<non_work type='internal_weekly' weekday='Wed'/>"
             "<non_work type='internal_weekly' weekday='wed'/>"
             "<non_work type='internal_weekly' weekday='Sat'/>"
             "<non_work type='internal_weekly'/>"
             "<non_work type='hourly' start='20090105T000000'/>"
             "<non_work type='monthly' start='20090105T080000' until='20090305T170000' snaps_to_eom='+01'/>"
             "<non_work type='daily' start='20090105' count='1'/>"
             "</calendar></allcalendars>",
             "0.53"));
    ASSERT_EQ(m_calendars.size(), 1u);
    // "wed" and a missing weekday are both Sunday, and the second Sunday rule adds nothing; "hourly" is no
    // rule at all; only the dates of start and until count.
    expectSameRules(*m_calendars[0],
                    {std::make_shared<schedule::InternalWeekly>(gr::Wednesday),
                     std::make_shared<schedule::InternalWeekly>(gr::Sunday),
                     std::make_shared<schedule::InternalWeekly>(gr::Saturday),
                     std::make_shared<schedule::Monthly>(day(2009, 1, 5), day(2009, 3, 5), 0, 0, true, 0),
                     std::make_shared<schedule::Daily>(day(2009, 1, 5), kNoDate, 0, 1)});
}

// 4294967295 is the largest 32-bit unsigned value, and 200000 months are more than 16000 years.
// Stepping a date by either would leave the range of the date library, so the calculation has to
// cope without throwing.
TEST_F(CalendarsElementTest, IntervalsBeyondTheCalendarRangeAreKeptAndHarmless)
{
    // Such rules have only their first occurrence between the years 1400 and 9999; they read as written.
    ASSERT_TRUE(read("<calendars><calendar name='X'>"
                     "<non_work type='yearly' start='20090105T000000' interval='4294967295'/>"
                     "<non_work type='monthly' start='20090106T000000' interval='200000'/>"
                     "</calendar></calendars>"));
    ASSERT_EQ(m_calendars.size(), 1u);
    auto const& rules = m_calendars[0]->nonWork();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->interval(), 4294967295u);
    EXPECT_EQ(rules[1]->interval(), 200000u);
    // From 2009-01-05 to 2012-01-05 there are 3 × 365 = 1095 days, with no leap day between. Each
    // rule removes its first day only, 5 and 6 January 2009, which leaves 1093.
    EXPECT_EQ(m_calendars[0]->virtualWithinPeriod(schedule::RealBasePeriod(
                  pt::ptime(day(2009, 1, 5)), pt::ptime(day(2012, 1, 5)), schedule::Days)),
              schedule::BaseSpan(1093, schedule::Days));
}

// Refusal is reported by the return value and an error in the log, not by an exception. The
// default then stays null instead of falling back to the blank calendar, so callers must check the
// result before using it.
TEST_F(CalendarsElementTest, VersionsBelowTheOldestAreRefused)
{
    LogCapture logs;
    EXPECT_FALSE(read("<allcalendars><calendar name='A'/></allcalendars>", "0.24"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "<calendars> not loaded"));
    EXPECT_TRUE(m_calendars.empty());
    EXPECT_EQ(m_default, nullptr);
}

TEST_F(CalendarsElementTest, DamagedInputFailsCleanly)
{
    // Each case damages one attribute. The interval of -1 needs care, since a plain
    // boost::lexical_cast to an unsigned type accepts a minus sign and wraps to 4294967295. Month
    // 13 and 30 February are well-formed text but impossible dates, hence Range instead of Cast.
    // The dashed date 2009-01-05 fails here although the older form reads it.
    struct {
        char const* rule;
        Expect error;
    } const cases[] = {
        // Every attribute is read before the type, internal_weekly included.
        {"<non_work type='internal_weekly' interval='abc'/>", Expect::Cast},
        {"<non_work type='daily' interval='-1'/>", Expect::Cast},
        {"<non_work type='daily' count='99999999999'/>", Expect::Cast},
        {"<non_work type='monthly' snaps_to_eom='2'/>", Expect::Cast},
        {"<non_work type='monthly' snaps_to_eom='yes'/>", Expect::Cast},
        {"<non_work type='yearly' nth_dow='first'/>", Expect::Cast},
        {"<non_work type='daily' start='2009-01-05'/>", Expect::Cast},
        {"<non_work type='daily' until='No expiration'/>", Expect::Cast},
        {"<non_work type='daily' start='20091305T000000'/>", Expect::Range},
        {"<non_work type='weekly' until='20090230T000000'/>", Expect::Range},
        {"<non_work start='20090105T000000'/>", Expect::Runtime},
        {"<non_work type='daily_part' from='8:3' to='12:00'/>", Expect::Cast},
        {"<non_work type='daily_part' from='08:00' to='25:00'/>", Expect::Cast},
        {"<non_work type='daily_part' from='08:60' to='12:00'/>", Expect::Cast},
        {"<non_work type='daily_part' from='0800' to='12:00'/>", Expect::Cast},
    };
    for (auto const& c : cases) {
        // A sound calendar comes before the damaged one, so the checks after the switch can tell
        // that finished calendars are kept while the one being read when the exception is thrown
        // is not added.
        std::string const xml = std::string("<calendars><calendar name='Good'/><calendar name='Bad'>") +
                                c.rule + "</calendar></calendars>";
        switch (c.error) {
        case Expect::Cast:
            EXPECT_THROW(read(xml), boost::bad_lexical_cast) << c.rule;
            break;
        case Expect::Range:
            EXPECT_THROW(read(xml), std::out_of_range) << c.rule;
            break;
        case Expect::Runtime:
            EXPECT_THROW(read(xml), std::runtime_error) << c.rule;
            break;
        }
        // What was read before the damage stays read.
        ASSERT_EQ(m_calendars.size(), 1u) << c.rule;
        EXPECT_EQ(m_calendars[0]->name(), "Good");
    }

    // The capture spans the three reads below. Besides throwing, the reader must log which
    // attribute and element were at fault, and for an unreadable value its text too.
    LogCapture logs;
    EXPECT_THROW(
        read("<calendars><calendar name='X'><non_work type='internal_weekly' interval='abc'/></calendar>"
             "</calendars>"),
        boost::bad_lexical_cast);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unreadable attribute interval=\"abc\" in <non_work>"));
    EXPECT_THROW(read("<calendars><calendar><non_work type='daily'/></calendar></calendars>"),
                 std::runtime_error);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Missing attribute \"name\" in <calendar>"));
    EXPECT_THROW(read("<calendars><calendar name='X'><non_work/></calendar></calendars>"),
                 std::runtime_error);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Missing attribute \"type\" in <non_work>"));
}

// Checks the mapping of old rule types: single becomes a daily rule with count 1, repeatday a
// monthly rule snapping to the month's end, and repeatdayofweek a weekly rule. The separate
// calendars element, the unknown type lunar and the non_work element add nothing at this version.
TEST_F(CalendarsElementTest, OlderFormIsTranslated)
{
    gr::date const in1400(1400, 1, 1);
    gr::date const reform(1582, 1, 1);
    // Finds the first day from 1 January 1582 on that shares its weekday with 1 January 1400. The
    // date library puts those on a Friday (5) and a Wednesday (3), so the offset is (3 - 5 + 7) %
    // 7 = 5 and the result is 6 January 1582. Adding 7 keeps the left side of % from being
    // negative.
    gr::date const firstAfterReform =
        reform + gr::days((in1400.day_of_week().as_number() - reform.day_of_week().as_number() + 7) % 7);
    ASSERT_TRUE(
        read("<calendars><calendar name='Ignored'/></calendars>"
             "<allcalendars>"
             "<calendar name='Old' default='true'>"
             "<nonwork type='single' date='2009-01-05'/>"
             "<nonwork type='single' date='01/06/09'/>"
             "<nonwork type='single' date='Wed, 07 Jan 2009'/>"
             "<nonwork type='single' date='January 8, 2009'/>"
             "<nonwork type='repeatday' date='Mon, 05 Jan 2009' until='No expiration' monthmod='2'/>"
             "<nonwork type='repeatday' date='Sat, 31 Jan 2009' until='Sat, 31 Dec 2011' monthmod='1'/>"
             "<nonwork type='lunar' date='Mon, 05 Jan 2009'/>"
             "<non_work type='daily' start='20090105T000000'/>"
             "<nonwork type='repeatdayofweek' date='Mon, 05 Jan 2009' until='No expiration' weekmod='1'/>"
             "<nonwork type='repeatdayofweek' date='Tue, 06 Jan 2009' until='Sat, 31 Dec 2011' "
             "weekmod='2'/>"
             "</calendar>"
             "<calendar name='Weekends'>"
             "<nonwork type='repeatdayofweek' date='Wed, 01 Jan 1400' until='No expiration' weekmod='1'/>"
             "<nonwork type='repeatdayofweek' date='Wed, 01 Jan 1400' until='No expiration' weekmod='2'/>"
             "<nonwork type='repeatdayofweek' date='Fri, 01 Jan 1300' until='No expiration' weekmod='1'/>"
             "</calendar>"
             "</allcalendars>",
             "0.52"));
    ASSERT_EQ(m_calendars.size(), 2u);
    EXPECT_EQ(m_calendars[0]->name(), "Old");
    EXPECT_EQ(m_default, m_calendars[0]);
    expectSameRules(*m_calendars[0],
                    {std::make_shared<schedule::Daily>(day(2009, 1, 5), kNoEnd, 1, 1),
                     std::make_shared<schedule::Daily>(day(2009, 1, 6), kNoEnd, 1, 1),
                     std::make_shared<schedule::Daily>(day(2009, 1, 7), kNoEnd, 1, 1),
                     std::make_shared<schedule::Daily>(day(2009, 1, 8), kNoEnd, 1, 1),
                     std::make_shared<schedule::Monthly>(day(2009, 1, 5), kNoEnd, 2, 0, true, 0),
                     std::make_shared<schedule::Monthly>(day(2009, 1, 31), day(2011, 12, 31), 1, 0, true, 0),
                     // A dated weekly rule, not the standing weekly day off.
                     std::make_shared<schedule::Weekly>(day(2009, 1, 5), kNoEnd, 1, 0),
                     std::make_shared<schedule::Weekly>(day(2009, 1, 6), day(2011, 12, 31), 2, 0)});
    // All three rules start long ago, yet only those with weekmod 1 become the standing weekly day
    // off. With weekmod 2 it matters which weeks are meant, so a dated rule is needed, and its
    // start moves from 1400 to the matching weekday in 1582.
    expectSameRules(*m_calendars[1], {std::make_shared<schedule::InternalWeekly>(in1400.day_of_week()),
                                      std::make_shared<schedule::Weekly>(firstAfterReform, kNoEnd, 2, 0),
                                      // Too early for the date library: the weekday named in the text counts.
                                      std::make_shared<schedule::InternalWeekly>(gr::Friday)});
}

// The short dates of old files keep the centuries they were written with, whatever today is: 69 to 99 are
// 1969 to 1999, 00 to 68 are 2000 to 2068.
TEST_F(CalendarsElementTest, AnOlderFormsShortDateKeepsItsCentury)
{
    // The two years catch a reader that picks the century from the current date. In 2090, for
    // example, the nearest match for 69 would be 2069, but 1969 is expected under both clocks.
    for (int today : {2026, 2090}) {
        SCOPED_TRACE(today);
        // Replaces the current time for one pass of the loop, so it must be set before read runs.
        schedule::ScopedClock const clock(pt::ptime(day(today, 6, 15)));
        ASSERT_TRUE(read("<allcalendars><calendar name='Old'>"
                         "<nonwork type='single' date='01/08/69'/>"
                         "<nonwork type='single' date='12/31/68'/>"
                         "</calendar></allcalendars>",
                         "0.52"));
        ASSERT_EQ(m_calendars.size(), 1u);
        expectSameRules(*m_calendars[0],
                        {std::make_shared<schedule::Daily>(day(1969, 1, 8), kNoEnd, 1, 1),
                         std::make_shared<schedule::Daily>(day(2068, 12, 31), kNoEnd, 1, 1)});
    }
}

// Unlike the current form, bad values here cost neither the rule nor the calendar. An unreadable
// date leaves the start unset, an unreadable until means no end, and a monthmod of x or a weekmod
// of -3 both become 1.
TEST_F(CalendarsElementTest, OlderFormRepairsWhatItCannotRead)
{
    LogCapture logs;
    ASSERT_TRUE(read("<allcalendars><calendar name='Old'>"
                     "<nonwork type='single' date='someday'/>"
                     "<nonwork type='repeatday' date='Mon, 05 Jan 2009' until='never' monthmod='x'/>"
                     "<nonwork type='repeatdayofweek' date='Mon, 12 Jan 2009' weekmod='-3'/>"
                     "</calendar></allcalendars>",
                     "0.25"));
    ASSERT_EQ(m_calendars.size(), 1u);
    expectSameRules(*m_calendars[0],
                    {std::make_shared<schedule::Daily>(kNoDate, kNoEnd, 1, 1),
                     std::make_shared<schedule::Monthly>(day(2009, 1, 5), kNoEnd, 1, 0, true, 0),
                     std::make_shared<schedule::Weekly>(day(2009, 1, 12), kNoEnd, 1, 0)});
    EXPECT_TRUE(
        logs.contains(google::GLOG_WARNING,
                      "Unreadable date \"someday\" of a non-work rule in calendar \"Old\", left unset"));
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING,
                              "Unreadable monthmod \"x\" of a non-work rule in calendar \"Old\", read as 1"));
}

// Follows the manager's default calendar through loading, selection by name and writing, including
// names that are duplicated, unknown or empty.
TEST(CalendarsOfAManagerTest, DefaultCalendarIsAlwaysValid)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<storepoint><calendars><calendar name='A' default='true'/><calendar name='B'/>"
                        "<calendar name='B'/></calendars></storepoint>"),
              tinyxml2::XML_SUCCESS);
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    ASSERT_TRUE(loadCalendars(doc.FirstChildElement(), QuorvalVersion("4.5"), *manager));
    ASSERT_EQ(manager->getCalendars().size(), 3u);
    EXPECT_EQ(manager->getDefaultCalendar(), manager->getCalendars()[0]);

    // Two calendars are called B, and the first of them, at index 1, is chosen.
    setDefaultCalendarByName(*manager, "B");
    EXPECT_EQ(manager->getDefaultCalendar(), manager->getCalendars()[1]);
    LogCapture logs;
    // Names are compared with case. A name that is not found logs a warning and leaves the earlier
    // choice in place instead of clearing it.
    setDefaultCalendarByName(*manager, "b");
    EXPECT_EQ(manager->getDefaultCalendar(), manager->getCalendars()[1]);
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING, "Default calendar \"b\" not found"));

    // The storepoint writer marks no calendar by name; only an unnamed one would match its empty name.
    tinyxml2::XMLElement* out = doc.NewElement("storepoint");
    doc.InsertEndChild(out);
    // The unnamed calendar makes the empty-name match visible. The manager's default is still the
    // first B, yet the mark goes to the unnamed calendar, so the default attribute in this output
    // does not reflect the manager's choice.
    manager->addCalendar(std::make_shared<Calendar>(""));
    constructCalendars(out, *manager);
    EXPECT_EQ(print(out->FirstChildElement("calendars")),
              "<calendars><calendar name=\"A\"/><calendar name=\"B\"/><calendar name=\"B\"/>"
              "<calendar name=\"\" default=\"true\"/></calendars>");

    // A manager without calendars still has a default to hand out, the shared blank calendar, both
    // after loading an empty list and after asking for a name it does not hold.
    auto empty = std::make_shared<ActivityManager>(schedule::Days);
    tinyxml2::XMLDocument none;
    ASSERT_EQ(none.Parse("<storepoint><calendars/></storepoint>"), tinyxml2::XML_SUCCESS);
    ASSERT_TRUE(loadCalendars(none.FirstChildElement(), QuorvalVersion("4.5"), *empty));
    EXPECT_EQ(empty->getDefaultCalendar(), schedule::BlankCalendar);
    auto unnamed = std::make_shared<ActivityManager>(schedule::Days);
    setDefaultCalendarByName(*unnamed, "Standard");
    EXPECT_EQ(unnamed->getDefaultCalendar(), schedule::BlankCalendar);
}

} // namespace
