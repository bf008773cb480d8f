/*
 * Tests the reading and writing of activities as XML: the current form, older names, dates and
 * units, repaired data, malformed input and the loading of a complete list. The helpers build a
 * manager with fixed calendars, accounts, fields and codes. The fixture parses a short element and
 * passes it to loadActivity, or has constructActivities write a manager and compares the text.
 * Reads within one test share the fixture's maps and document, so an earlier read can affect a
 * later one. The clock is pinned because some repaired dates fall back to today.
 */
#include "projectfile/activityelement.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/codeselement.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmltext.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/userdefinedlibrary.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;

char const* const kRoot = "10000000-0000-0000-0000-000000000000";
char const* const kChild = "20000000-0000-0000-0000-000000000000";
char const* const kUuidA1 = "a1000000-0000-4000-8000-000000000001";

// Hour and minute default to zero, so activityAt(2015, 3, 6) is midnight at the start of that day.
// Several expected finishes below rely on this.
pt::ptime activityAt(int y, int m, int d, int h = 0, int min = 0)
{
    return pt::ptime(gr::date(y, m, d), pt::hours(h) + pt::minutes(min));
}

std::string printActivities(tinyxml2::XMLNode const* node)
{
    // A null file makes the printer write to memory, and the true argument selects compact output
    // without line breaks or indentation. The expected strings in the tests are therefore one
    // unbroken run of text.
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// Seven fields, one of each kind, with fixed uuids so that files compare byte for byte.
UserDefinedFieldLibrary library()
{
    UserDefinedFieldLibrary fields;
    // The order must match the values of UserDefinedType, because the loop casts the index to that
    // type. Index 5 is the Boolean field and index 6 the Number field, which the tests address by
    // the same digit.
    char const* const names[] = {"Text", "Date", "Duration", "Percent", "Currency", "Boolean", "Number"};
    for (int type = 0; type < 7; ++type) {
        UserDefinedField field(names[type], UserDefinedType(type));
        // The index supplies the last digit of the uuid, so type 3 ends in 03. This works for a
        // single digit only; an index of 10 would make the text one character too long for a uuid.
        field.setId(textToUuid("f0000000-0000-0000-0000-00000000000" + std::to_string(type)));
        fields.insert(field);
    }
    return fields;
}

// Must build the same text as library() does, or the values set through it would belong to no
// field in the manager's library.
boost::uuids::uuid fieldUuid(int type)
{
    return textToUuid("f0000000-0000-0000-0000-00000000000" + std::to_string(type));
}

// A storepoint's manager: the standard calendars (5 Day the default), a root account with one child,
// the field library and a code.
std::shared_ptr<ActivityManager> context()
{
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    // The calendars go in before the default is looked up by name, since the lookup searches what
    // the manager already holds.
    for (auto const& calendar : ActivityManager::standardCalendars())
        manager->addCalendar(calendar);
    manager->setDefaultCalendar(manager->lookupCalendar("5 Day"));
    // Both accounts have fixed uuids, so two managers built by separate calls agree on them. The
    // round trip test depends on that when it writes with one manager and reads into another.
    auto root = std::make_shared<CostAccount>("Project", textToUuid(kRoot), manager);
    root->children().push_back(std::make_shared<CostAccount>("Civil", textToUuid(kChild), manager));
    manager->setRootCostAccount(root);
    manager->setUserDefinedFieldsLibrary(library());
    // Codes are created here without values; the tests assign values such as "Design" later.
    manager->addNewCode("Phase");
    manager->addNewCode("Area");
    return manager;
}

// GoogleTest builds a new fixture for each test, so the maps, manager and document start afresh
// there. Within a test they persist from one readOne call to the next.
class ActivityElementTest : public ::testing::Test {
protected:
    // The returned element belongs to m_doc and is valid until the next parse, which discards the
    // old tree. A failed parse is reported with the text but does not stop the test.
    tinyxml2::XMLElement* parse(std::string const& xml)
    {
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return m_doc.FirstChildElement();
    }

    // One element read as the storepoint reader reads it.
    Activity readOne(std::string const& xml, char const* version = "4.5")
    {
        // The codes are an output of the read, and clearing them keeps those of an earlier element
        // out of the result. The calendar name and the map from ID to uuid are not cleared; the
        // version test needs the latter to survive between reads.
        m_codes.clear();
        return loadActivity(parse(xml), m_codes, m_manager->getUserDefinedFieldsLibrary(),
                            QuorvalVersion(version), m_manager->getBaseUnit(), m_calendarName, m_legacy,
                            m_idToUuid, m_manager.get());
    }

    // A minimal current element with the given attributes added.
    static std::string element(std::string const& more, std::string const& children = "")
    {
        // The extra attributes come after the fixed ones. An attribute already listed here cannot
        // simply be passed again, as a repeated name does not parse; tests that need another value
        // remove this one first or write the element out in full.
        return "<activity id='A1' type='Task' total_cost='0' billed='0' original_duration='1 day' "
               "duration_at_completion='1 day' remaining_duration='1 day' current_start='20150302T080000' "
               "current_finish='20150303T080000' " +
               more + ">" + children + "</activity>";
    }

    static std::string withId(std::string const& id)
    {
        // Searches for the ID with its quotes, four characters in all, so that the replacement
        // hits the attribute value and nothing else. The quotes are put back around the new ID.
        std::string xml = element("");
        return xml.replace(xml.find("'A1'"), 4, "'" + id + "'");
    }

    // Writes below a storepoint element, the same parent that loadActivities expects, so the text
    // can be parsed and loaded again directly. The text is copied out before the local document
    // frees its nodes.
    std::string save(ActivityManager const& manager)
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* storepoint = doc.NewElement("storepoint");
        doc.InsertEndChild(storepoint);
        constructActivities(storepoint, manager);
        return printActivities(storepoint);
    }

    // Declared first, so the clock is already fixed when the manager below is built, and it is
    // released last. The time of 10:30 is deliberately not midnight: the repaired dates are
    // expected at 00:00, which shows that the time of day is dropped.
    schedule::ScopedClock m_clock{activityAt(2020, 6, 15, 10, 30)};
    tinyxml2::XMLDocument m_doc;
    std::shared_ptr<ActivityManager> m_manager = context();
    ActivityCodeMap m_codes;
    std::string m_calendarName;
    // Maps the numeric account ids of older files to uuids. It is empty unless a test fills it.
    LegacyCostAccountIds m_legacy;
    // Remembers the uuid given to each ID, so that repeated reads of older files agree.
    ActivityIdToUuid m_idToUuid;
};

TEST_F(ActivityElementTest, WritesTheCurrentForm)
{
    Activity activity("A1", schedule::Hours);
    activity.setUuid(textToUuid(kUuidA1));
    activity.setCreationTime(activityAt(2015, 3, 1, 9));
    activity.setDescription(wxString::FromUTF8("Pour \xc3\xa9"));
    activity.setCurrentStart(activityAt(2015, 3, 2, 8));
    activity.setCurrentFinish(activityAt(2015, 3, 2, 12));
    activity.setOriginalDuration(BaseSpan(4, schedule::Hours));
    activity.setDurationAtCompletion(BaseSpan(4, schedule::Hours));
    // The remaining duration is set to zero, yet the expected text has 4 hours, equal to the
    // duration at completion. The activity has no actual start, so all of its work is still to be
    // done.
    activity.setRemainingDuration(BaseSpan(0, schedule::Days));
    // Currency counts thousandths: 2010 is 2.01, written with 17 significant digits as
    // 2.0099999999999998 so that reading it back gives the same number.
    activity.setCost(currency_t(2010));
    activity.setPhysicalPercentComplete(percent_t(0.5));
    activity.setCostAccount(textToUuid(kChild));
    activity.setNegativePath(true);
    // An AsSoonAsPossible constraint is no constraint, date or not; a dateless one is written without a
    // date, so that reopening does not pin it to the day of the save.
    activity.setConstraint({AsSoonAsPossible, activityAt(2015, 3, 9)});
    tinyxml2::XMLElement* list = parse("<activities/>");
    // Area holds the unassigned marker and must not be written, so just the Phase assignment
    // appears in the expected text.
    constructActivity(list, activity, {{"Area", ActivityCode::s_unassignedString}, {"Phase", "Design"}},
                      m_manager->lookupCalendar("6 Day"));
    // The same activity is written a second time with another constraint and no calendar.
    // Everything else must stay equal, which lets both expected elements share the attribute
    // strings below. A null calendar gives an empty calendar attribute.
    activity.setConstraint({StartNoLater, pt::ptime(pt::not_a_date_time)});
    constructActivity(list, activity, {}, nullptr);
    std::string const attributes =
        "id=\"A1\" type=\"Task\" description=\"Pour \xc3\xa9\" uuid=\"a1000000-0000-4000-8000-000000000001\" "
        "creation_time=\"20150301T090000\" total_cost=\"2.0099999999999998\" billed=\"0\" explicit=\"false\" "
        "current_start=\"20150302T080000\" current_finish=\"20150302T120000\" original_duration=\"4 hours\" "
        "actual_duration=\"0 hours\" duration_at_completion=\"4 hours\" remaining_duration=\"4 hours\" "
        "physical_percent_complete=\"50\" ";
    // No float was set on the activity, so the three spans show their default of one base unit,
    // here 1 hour. The path_float_invalid value comes from setNegativePath.
    std::string const tail = " cost_account=\"20000000-0000-0000-0000-000000000000\" notes=\"\" "
                             "free_float=\"1 hour\" total_float=\"1 hour\" path_float=\"1 hour\" "
                             "path_float_invalid=\"true\" baseunit=\"Hours\"";
    EXPECT_EQ(printActivities(list), "<activities>"
                           "<activity " +
                               attributes + "calendar=\"6 Day\"" + tail +
                               "><code_assignment code=\"Phase\" value=\"Design\"/><user_defined/></activity>"
                               "<activity " +
                               attributes + "calendar=\"\"" + tail +
                               "><constraint type=\"StartNoLater\"/>"
                               "<user_defined/></activity>"
                               "</activities>");
}

TEST_F(ActivityElementTest, RichActivitiesRoundTripAndSaveToTheSameBytes)
{
    Activity task("A10", schedule::Hours);
    task.setUuid(textToUuid(kUuidA1));
    // 1500 microseconds after midnight: a writer that stopped at whole seconds would lose this
    // part and fail the comparison below.
    task.setCreationTime(pt::ptime(gr::date(2015, 3, 1), pt::microseconds(1500)));
    // The markup characters, the quotes and the character outside ASCII must be escaped or encoded
    // on writing and restored on reading. The line break in the notes tests the same for
    // whitespace inside an attribute.
    task.setDescription(wxString::FromUTF8("Pour <slab> & \"cure\" \xe2\x9c\x93"));
    task.setNotes("line 1\nline 2");
    task.setCurrentStart(activityAt(2015, 3, 2, 8));
    task.setCurrentFinish(activityAt(2015, 3, 4, 17));
    task.setEarlyStart(activityAt(2015, 3, 2, 8));
    task.setEarlyFinish(activityAt(2015, 3, 4, 17));
    task.setLateStart(activityAt(2015, 3, 3, 8));
    task.setLateFinish(activityAt(2015, 3, 5, 17));
    task.setActualStart(activityAt(2015, 3, 2, 9));
    task.setOriginalDuration(BaseSpan(20, schedule::Hours));
    task.setDurationAtCompletion(BaseSpan(22, schedule::Hours));
    task.setRemainingDuration(BaseSpan(7, schedule::Hours));
    // 0.256 has no exact binary form, so scaling it to a percentage and back must not disturb it.
    // The percentage field below uses the same value.
    task.setPhysicalPercentComplete(percent_t(0.256));
    task.setCost(currency_t(2010));
    task.setBilled(currency_t(1234567), true);
    task.setFreeFloat(BaseSpan(2, schedule::Hours));
    task.setTotalFloat(BaseSpan(-3, schedule::Hours));
    task.setPathFloat(BaseSpan(0, schedule::Hours));
    // The flag is set while the path float is zero, which shows that it is stored on its own and
    // not derived from the sign of the span.
    task.setNegativePath(true);
    task.setConstraint({MustStartOn, activityAt(2015, 3, 2, 8)});
    task.setCostAccount(textToUuid(kChild));
    task.setUserDefinedData(fieldUuid(0), std::string("x<&>\"y"));
    task.setUserDefinedData(fieldUuid(1), activityAt(2016, 2, 29, 23, 59));
    // A negative span in weeks on an activity that counts in hours: the field value keeps its own
    // unit and sign.
    task.setUserDefinedData(fieldUuid(2), BaseSpan(-1, schedule::Weeks));
    task.setUserDefinedData(fieldUuid(3), percent_t(0.256));
    task.setUserDefinedData(fieldUuid(4), currency_t(2010));
    task.setUserDefinedData(fieldUuid(5), true);
    task.setUserDefinedData(fieldUuid(6), 0.1);

    Activity milestone("M1");
    milestone.setType(Activity::FinishMilestone);
    milestone.setCurrentStart(activityAt(2015, 3, 6));
    // The milestone gets an actual finish without an actual start, and keeps it after loading. For
    // a task the same combination is repaired by dropping the finish, as the next test shows.
    milestone.setActualFinish(activityAt(2015, 3, 6));
    milestone.setConstraint({FinishNoLater, activityAt(2015, 3, 7)});
    milestone.setCost(currency_t(1));

    Activity hammock("H1", schedule::Weeks);
    hammock.setType(Activity::Hammock);
    hammock.setCurrentStart(activityAt(2015, 3, 2));
    hammock.setCurrentFinish(activityAt(2015, 3, 16));

    m_manager->createActivity(task);
    m_manager->createActivity(milestone);
    m_manager->createActivity(hammock);
    // Calendars and codes are held by the manager, not by the activity, so they are assigned after
    // createActivity and to the stored copy rather than to the local variable.
    m_manager->assignCalendar(*m_manager->getActivityPtr("A10"), m_manager->lookupCalendar("7 Day"));
    m_manager->assignCode("A10", "Phase", "Design");
    m_manager->assignCode("A10", "Area", "North");
    // The "none" value is an explicit choice and has to survive the round trip, unlike the
    // unassigned marker, which is not written.
    m_manager->assignCode("M1", "Phase", ActivityCode::s_noneString);
    std::string const written = save(*m_manager);

    auto read = context();
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(written.c_str()), tinyxml2::XML_SUCCESS);
    // Loads into a second manager with the same calendars, accounts and field uuids, so nothing
    // can be carried over from the first one.
    ASSERT_TRUE(loadActivities(doc.FirstChildElement(), QuorvalVersion("4.5"), *read, m_legacy, m_idToUuid));
    ASSERT_EQ(read->getActivityCount(), 3u);
    // Saving again must give the same bytes. That alone would not notice a value lost in the first
    // save, since it would be missing from both texts; the checks that follow compare with the
    // original objects.
    EXPECT_EQ(save(*read), written);

    Activity const& a = **read->getActivityPtr("A10");
    EXPECT_EQ(a.getUuid(), task.getUuid());
    EXPECT_EQ(a.getCreationTime(), task.getCreationTime());
    EXPECT_EQ(a.getDescription(), task.getDescription());
    EXPECT_EQ(a.getNotes(), task.getNotes());
    EXPECT_EQ(a.getBaseUnit(), schedule::Hours);
    EXPECT_EQ(a.getCurrentStart(), task.getCurrentStart());
    EXPECT_EQ(a.getCurrentLast(), task.getCurrentLast());
    EXPECT_EQ(a.getEarlyLast(), task.getEarlyLast());
    EXPECT_EQ(a.getLateStart(), task.getLateStart());
    EXPECT_EQ(a.getLateLast(), task.getLateLast());
    EXPECT_EQ(a.getActualStart(), task.getActualStart());
    // The task was started but not finished, so the absent date must come back as no date rather
    // than as a default.
    EXPECT_TRUE(a.getActualLast().is_not_a_date_time());
    EXPECT_EQ(a.getOriginalDuration(), task.getOriginalDuration());
    EXPECT_EQ(a.getDurationAtCompletion(), task.getDurationAtCompletion());
    EXPECT_EQ(a.getRemainingDuration(), task.getRemainingDuration());
    EXPECT_EQ(a.getPhysicalPercentComplete(), task.getPhysicalPercentComplete());
    EXPECT_EQ(a.getBudget(), currency_t(2010));
    EXPECT_EQ(a.getBilled(), currency_t(1234567));
    EXPECT_TRUE(a.isBilledExplicit());
    EXPECT_EQ(a.getFreeFloat(), task.getFreeFloat());
    EXPECT_EQ(a.getTotalFloat(), task.getTotalFloat());
    EXPECT_EQ(a.getPathFloat(), task.getPathFloat());
    EXPECT_TRUE(a.isNegativePath());
    EXPECT_EQ(a.getConstraint(), task.getConstraint());
    EXPECT_EQ(a.getCostAccount(), textToUuid(kChild));
    EXPECT_TRUE(a.getUserDefinedData() == task.getUserDefinedData());
    EXPECT_EQ(read->assignedCalendar(&a)->name(), "7 Day");
    EXPECT_EQ(read->getAssignedCodes("A10"),
              (ActivityManager::CodeValueMap{{"Area", "North"}, {"Phase", "Design"}}));
    // The account must list the loaded object itself, hence the comparison of pointers. Just A10
    // was placed in this account; the milestone is found in the root account below.
    auto const accounts = read->getRootCostAccount()->findAccount(textToUuid(kChild))->deepActivities();
    EXPECT_EQ(accounts, std::vector<Activity const*>{&a});

    Activity const& m = **read->getActivityPtr("M1");
    EXPECT_EQ(m.getType(), Activity::FinishMilestone);
    EXPECT_TRUE(m.hasActualFinish());
    EXPECT_EQ(m.getActualFinish(), activityAt(2015, 3, 6));
    EXPECT_EQ(m.getConstraint(), milestone.getConstraint());
    EXPECT_EQ(m.getCostAccount(), textToUuid(kRoot));
    EXPECT_TRUE(read->usesDefaultCalendar(&m));
    EXPECT_EQ(read->getAssignedCodeValue("M1", "Phase"), ActivityCode::s_noneString);
    Activity const& h = **read->getActivityPtr("H1");
    EXPECT_EQ(h.getType(), Activity::Hammock);
    EXPECT_EQ(h.getBaseUnit(), schedule::Weeks);
}

TEST_F(ActivityElementTest, ReadsProgressRepairsAndDerivedValues)
{
    // The attribute is in percent and the stored value is a fraction, so 50 reads as 0.5.
    Activity const half = readOne(element("physical_percent_complete='50'"));
    EXPECT_EQ(half.getPhysicalPercentComplete(), percent_t(0.5));
    EXPECT_NEAR(readOne(element("physical_percent_complete='50000'")).getPhysicalPercentComplete().value(),
                500.0 / 3.0, 1e-12);

    // A current start without a finish: both from the actuals, else the early dates, else today.
    struct {
        char const* attributes;
        pt::ptime start;
        pt::ptime finish;
    } const replaced[] = {
        {"current_start='20150302T080000' actual_start='20150301T080000' actual_finish='20150305T080000'",
         activityAt(2015, 3, 1, 8), activityAt(2015, 3, 5, 8)},
        {"current_start='20150302T080000' early_start='20150303T080000' early_finish='20150304T080000'",
         activityAt(2015, 3, 3, 8), activityAt(2015, 3, 4, 8)},
        {"current_start='20150302T080000'", activityAt(2020, 6, 15), activityAt(2020, 6, 16)},
        {"current_start='+infinity' current_finish='20150304T080000'", activityAt(2020, 6, 15), activityAt(2020, 6, 16)},
    };
    for (auto const& c : replaced) {
        // Written out rather than built with element(), which already supplies both current dates.
        Activity const read = readOne(std::string("<activity id='A1' total_cost='0' billed='0' "
                                                  "original_duration='1 day' duration_at_completion='1 day' "
                                                  "remaining_duration='1 day' ") +
                                      c.attributes + "/>");
        EXPECT_EQ(read.getCurrentStart(), c.start) << c.attributes;
        EXPECT_EQ(read.getCurrentFinish(), c.finish) << c.attributes;
    }

    // Created before the reads whose messages it has to catch.
    LogCapture logs;
    // The older startType attribute marks the start as actual while no actual_start is given, so
    // the current start of 2 March 08:00 is taken over and the repair is logged.
    Activity const started = readOne(element("startType='Actual' finishType='Early'"));
    EXPECT_EQ(started.getActualStart(), activityAt(2015, 3, 2, 8));
    EXPECT_TRUE(
        logs.contains(google::GLOG_INFO, "Repairing missing actual start for activity A1 (20150302T080000)"));
    Activity const finishedOnly = readOne(element("actual_finish='20150303T080000'"));
    EXPECT_FALSE(finishedOnly.hasActualFinish());
    EXPECT_TRUE(
        logs.contains(google::GLOG_WARNING, "Repairing actual finish with no actual start for activity A1"));

    // Path float: the span, else the older flag, else one unit.
    EXPECT_EQ(readOne(element("longest_path='TRUE'")).getPathFloat(), BaseSpan(0, schedule::Days));
    EXPECT_EQ(readOne(element("longest_path='no'")).getPathFloat(), BaseSpan(1, schedule::Days));
    EXPECT_EQ(readOne(element("")).getPathFloat(), BaseSpan(1, schedule::Days));
    Activity const negative = readOne(element("path_float='-2 days' path_float_invalid='TRUE'"));
    EXPECT_EQ(negative.getPathFloat(), BaseSpan(-2, schedule::Days));
    EXPECT_TRUE(negative.isNegativePath());
    EXPECT_FALSE(readOne(element("path_float='0 days' path_float_invalid='False'")).isNegativePath());

    // Older names of the current form, an empty code value, an eight-digit constraint date.
    Activity const older =
        readOne("<activity id='A1' totalCost='1.5' billed='0.5' explicit='true' duration='2 days' "
                "durationAtCompletion='3 days' remainingDuration='1 day' currentStart='20150302' "
                "currentFinish='20150304' creationTime='20140101T000000' calendarName='6 Day'>"
                "<constraint type='FinishNoLater' datetime='20150310'/>"
                "<assignedcode activitycode='Phase' valuecode=''/><code_assignment code='Area' "
                "value='N'/></activity>");
    EXPECT_EQ(older.getBudget(), currency_t(1500));
    EXPECT_EQ(older.getBilled(), currency_t(500));
    EXPECT_EQ(older.getOriginalDuration(), BaseSpan(2, schedule::Days));
    EXPECT_EQ(older.getDurationAtCompletion(), BaseSpan(3, schedule::Days));
    EXPECT_EQ(older.getCurrentFinish(), activityAt(2015, 3, 4));
    EXPECT_EQ(older.getCreationTime(), activityAt(2014, 1, 1));
    EXPECT_EQ(older.getConstraint(), (Constraint{FinishNoLater, activityAt(2015, 3, 10)}));
    EXPECT_EQ(m_calendarName, "6 Day");
    EXPECT_EQ(m_codes, (ActivityCodeMap{{"Area", "N"}, {"Phase", ActivityCode::s_unassignedString}}));
    // Removes the 30 characters of duration_at_completion='1 day'. The position found in the plain
    // element also fits the longer one, because extra attributes are added behind it. Without that
    // attribute the reader takes the older actualDuration, 4 days.
    EXPECT_EQ(
        readOne(
            element("actualDuration='4 days'").replace(element("").find("duration_at_completion"), 30, ""))
            .getDurationAtCompletion(),
        BaseSpan(4, schedule::Days));
}

TEST_F(ActivityElementTest, UuidsAndCostAccountsByVersion)
{
    std::string const withUuid = element("uuid='a1000000-0000-4000-8000-000000000001'");
    EXPECT_EQ(readOne(withUuid, "4.5").getUuid(), textToUuid(kUuidA1));
    // Before "4.5" the attribute is ignored: the first activity of an ID gives its uuid to every later one.
    boost::uuids::uuid const first = readOne(withUuid, "3.0").getUuid();
    EXPECT_NE(first, textToUuid(kUuidA1));
    EXPECT_EQ(readOne(withUuid, "3.0").getUuid(), first);
    EXPECT_EQ(m_idToUuid.at("A1"), first);

    // Id 7 leads to an existing account. Id 8 is known but its uuid names no account, 9 is not in
    // the map and -1 stands outside it; those three end in the root account.
    m_legacy = {{7, textToUuid(kChild)}, {8, textToUuid("99999999-0000-0000-0000-000000000000")}};
    struct {
        char const* attribute;
        char const* expected;
    } const accounts[] = {
        {"cost_account='20000000-0000-0000-0000-000000000000'", kChild},
        {"costaccount='7'", kChild},
        {"costaccount='-1'", kRoot},
        {"costaccount='8'", kRoot},
        {"costaccount='9'", kRoot},
    };
    for (auto const& c : accounts)
        EXPECT_EQ(readOne(element(c.attribute)).getCostAccount(), textToUuid(c.expected)) << c.attribute;

    // A uuid that names no account: the manager files the activity in the root account.
    m_manager->createActivity(readOne(element("cost_account='99999999-0000-0000-0000-000000000000'")));
    EXPECT_EQ((*m_manager->getActivityPtr("A1"))->getCostAccount(), textToUuid(kRoot));
}

TEST_F(ActivityElementTest, OlderDateAndConstraintForms)
{
    // Durations have the unit as a prefix, so d3 is three days. The finish names the last day
    // worked: its time is dropped and one base unit added, so 7 January 17:00 becomes 8 January
    // 00:00. Monday to Wednesday then gives the three days at completion.
    Activity const legacy =
        readOne("<activity id='A1' totalCost='0' billed='0' duration='d3' remainingDuration='d2' "
                "start='Mon, 05 Jan 2009 08:00:00' finish='Wed, 07 Jan 2009 17:00:00' totalFloat='d1' "
                "startType='Actual' finishType='Early' baseunit='days'/>",
                "0.52");
    EXPECT_EQ(legacy.getCurrentStart(), activityAt(2009, 1, 5, 8));
    EXPECT_EQ(legacy.getCurrentFinish(), activityAt(2009, 1, 8));
    EXPECT_EQ(legacy.getEarlyStart(), activityAt(2009, 1, 5, 8));
    EXPECT_EQ(legacy.getActualStart(), activityAt(2009, 1, 5, 8));
    EXPECT_FALSE(legacy.hasActualFinish());
    EXPECT_EQ(legacy.getOriginalDuration(), BaseSpan(3, schedule::Days));
    EXPECT_EQ(legacy.getDurationAtCompletion(), BaseSpan(3, schedule::Days));
    EXPECT_EQ(legacy.getTotalFloat(), BaseSpan(1, schedule::Days));
    // Current start plus the total float of one day. Counting in whole days drops the time, so
    // 08:00 on the 5th becomes midnight on the 6th.
    EXPECT_EQ(legacy.getLateStart(), activityAt(2009, 1, 6, 0));

    struct {
        char const* version;
        char const* constraint;
        Constraint expected;
    } const constraints[] = {
        {"0.49",
         "type='EarlyConstraint' Mandatory='true' datetime='Tue, 06 Jan 2009 00:00:00'",
         {MustStartOn, activityAt(2009, 1, 6)}},
        {"0.49",
         "type='EarlyConstraint' Mandatory='false' datetime='Tue, 06 Jan 2009 00:00:00'",
         {StartNoEarlier, activityAt(2009, 1, 6)}},
        {"0.49",
         "type='LateConstraint' Mandatory='true' datetime='Tue, 06 Jan 2009 00:00:00'",
         {MustFinishOn, activityAt(2009, 1, 6)}},
        {"0.49", "type='NoConstraint'", {AsSoonAsPossible, pt::ptime(pt::not_a_date_time)}},
        {"0.50",
         "type='StartNoLater' datetime='Tue, 06 Jan 2009 08:30:00'",
         {StartNoLater, activityAt(2009, 1, 6, 8, 30)}},
        {"0.50", "type='StartNoLater' datetime='garbage'", {StartNoLater, pt::ptime(pt::not_a_date_time)}},
    };
    for (auto const& c : constraints) {
        Activity const read = readOne(std::string("<activity id='A1' totalCost='0' billed='0' duration='d1' "
                                                  "remainingDuration='d1' start='Mon, 05 Jan 2009 08:00:00' "
                                                  "finish='Mon, 05 Jan 2009 17:00:00'><constraint ") +
                                          c.constraint + "/></activity>",
                                      c.version);
        EXPECT_EQ(read.getConstraint(), c.expected) << c.constraint;
    }
}

// The oldest files count in seconds, or in a unit word no longer known, which reads as seconds. Their dates
// lie years before today, and a float of half a year is no rarity.
TEST_F(ActivityElementTest, OlderActivitiesInSecondsOpenYearsAwayFromToday)
{
    // The word "ticks" is accepted here, for version 0.52. In the current version an unknown base
    // unit is an error, as the malformed cases check with "Fortnights".
    for (char const* unit : {"seconds", "ticks"}) {
        SCOPED_TRACE(unit);
        Activity const read =
            readOne(std::string("<activity id='A1' totalCost='0' billed='0' duration='s3600' "
                                "remainingDuration='s3600' start='Mon, 05 Jan 2009 08:00:00' "
                                "finish='Wed, 07 Jan 2009 17:00:00' totalFloat='s7200' "
                                "baseunit='") +
                        unit + "'/>",
                    "0.52");
        EXPECT_EQ(schedule::Seconds, read.getBaseUnit());
        // The same finish rule as for days, with a smaller unit: the time of 17:00 is dropped and
        // one second added to midnight of 7 January.
        EXPECT_EQ(activityAt(2009, 1, 7) + pt::seconds(1), read.getCurrentFinish());
        // Monday from 08:00, all of Tuesday and the first second of Wednesday.
        EXPECT_EQ(BaseSpan(16 * 3600 + 86400 + 1, schedule::Seconds), read.getDurationAtCompletion());
        // The float of 7200 seconds moves both dates by two hours: 08:00 to 10:00, and one second
        // past midnight to one second past 02:00.
        EXPECT_EQ(activityAt(2009, 1, 5, 10), read.getLateStart());
        EXPECT_EQ(activityAt(2009, 1, 7, 2) + pt::seconds(1), read.getLateFinish());
    }
    // A float of 200 working days in seconds, from a start twelve years before today.
    Activity const floating =
        readOne("<activity id='A2' totalCost='0' billed='0' duration='s3600' remainingDuration='s3600' "
                "start='Mon, 05 Jan 2009 08:00:00' finish='Tue, 06 Jan 2009 17:00:00' totalFloat='s17280000' "
                "baseunit='seconds'/>",
                "0.52");
    // 200 working days of the five-day week are 40 weeks.
    EXPECT_EQ(activityAt(2009, 10, 12, 8), floating.getLateStart());
}

TEST_F(ActivityElementTest, MalformedElementsFailCleanly)
{
    m_manager->setUserDefinedFieldsLibrary(library());
    // Each entry has one unreadable value in an otherwise valid element: a decimal comma, month
    // 13, hour 25, a date with dashes, an unknown unit, a shortened uuid. The reader must throw
    // rather than fall back to a default.
    char const* const cases[] = {
        "total_cost='1,5'",
        "current_start='20151302T080000'",
        "current_start='20150302T250000'",
        "current_start='2015-03-02'",
        "baseunit='Fortnights'",
        "uuid='a1000000'",
        "free_float='3 parsecs'",
        "physical_percent_complete='half'",
        "costaccount='x'",
        "creation_time='yesterday'",
    };
    for (char const* attribute : cases) {
        std::string xml = element(attribute);
        // A later attribute of the same name would not parse; the base one goes.
        std::string const name = std::string(attribute).substr(0, std::string(attribute).find('='));
        // The leading space keeps the search from matching the end of a longer attribute name. If
        // the first and last hits differ, the name occurs twice and the first one is the base
        // attribute. The nested find calls step over the opening quote to the closing one, so "
        // total_cost='0'" goes as a whole.
        std::size_t const base = xml.find(" " + name + "='");
        if (base != xml.rfind(" " + name + "='"))
            xml.erase(base, xml.find('\'', xml.find('\'', base) + 1) - base + 1);
        EXPECT_ANY_THROW(readOne(xml)) << xml;
    }
    // Required attributes that are missing.
    for (char const* name :
         {"total_cost", "billed", "original_duration", "duration_at_completion", "remaining_duration"}) {
        std::string xml = element("");
        std::size_t const at = xml.find(std::string(" ") + name + "='");
        xml.erase(at, xml.find('\'', xml.find('\'', at) + 1) - at + 1);
        // A missing attribute gives a runtime_error, while an unreadable one gives
        // bad_lexical_cast, which is not derived from it. The exception type thus tells the two
        // failures apart.
        EXPECT_THROW(readOne(xml), std::runtime_error) << xml;
    }
    // The uuid ending in 5 is the Boolean field, whose data must be 0 or 1.
    EXPECT_THROW(readOne(element("", "<user_defined><field uuid='f0000000-0000-0000-0000-000000000005' "
                                     "data='2'/></user_defined>")),
                 boost::bad_lexical_cast);

    // Through the list reader: the error leaves it, the activities before it stay.
    LogCapture logs;
    tinyxml2::XMLDocument doc;
    // The first ten characters are "<activity ", so the bad attribute lands in front of the id of
    // the second element. The first element is valid and has been stored by the time the error is
    // thrown.
    ASSERT_EQ(doc.Parse(("<storepoint><activities>" + element("") +
                         withId("A2").replace(10, 0, "free_float='x' ") + "</activities></storepoint>")
                            .c_str()),
              tinyxml2::XML_SUCCESS);
    EXPECT_THROW(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("4.5"), *m_manager, m_legacy, m_idToUuid),
        boost::bad_lexical_cast);
    EXPECT_EQ(m_manager->getActivityCount(), 1u);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unreadable attribute free_float=\"x\" in <activity>"));
    // An unreadable item count is an error as well, even though the list is empty.
    doc.Parse("<storepoint><activities numitems='many'/></storepoint>");
    EXPECT_THROW(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("4.5"), *m_manager, m_legacy, m_idToUuid),
        boost::bad_lexical_cast);
}

TEST_F(ActivityElementTest, ListReaderKeepsActivitiesApart)
{
    // An activity and an assignment from before the load, to show at the end that both are gone.
    m_manager->createActivity(Activity("OLD1"));
    m_manager->assignCode("OLD1", "Phase", "Stale");
    // Five elements: an empty ID, no ID at all, A1 twice, and last an element that already uses
    // ID_MISSING_01. The reader has to know that last ID before it names the first two, which
    // therefore become 02 and 03. The result keeps the order of the file.
    std::string const list =
        "<storepoint><activities numitems='5'>"
        "<activity id='' total_cost='0' billed='0' original_duration='1 day' duration_at_completion='1 day' "
        "remaining_duration='1 day'/>"
        "<activity total_cost='0' billed='0' original_duration='1 day' duration_at_completion='1 day' "
        "remaining_duration='1 day' calendar='Moon'/>" +
        element("calendar='6 Day'", "<code_assignment code='Phase' value='One'/>") +
        element("calendar='7 Day' notes='second'", "<code_assignment code='Area' value='Two'/>") +
        withId("ID_MISSING_01") + "</activities></storepoint>";
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(list.c_str()), tinyxml2::XML_SUCCESS);
    LogCapture logs;
    ASSERT_TRUE(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("4.4"), *m_manager, m_legacy, m_idToUuid));

    std::vector<Activity const*> all;
    m_manager->getAllActivities(all);
    std::vector<std::string> ids;
    for (Activity const* activity : all)
        ids.push_back(activity->getId().utf8_string());
    // Missing IDs get IDs that neither each other nor the file use; the repeated A1 is renamed.
    EXPECT_EQ(ids, (std::vector<std::string>{"ID_MISSING_02", "ID_MISSING_03", "A1", "A1_DUPLICATE_1",
                                             "ID_MISSING_01"}));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Duplicate activity ID 'A1' renamed to 'A1_DUPLICATE_1'"));
    EXPECT_TRUE(logs.contains(
        google::GLOG_ERROR, "No calendar named 'Moon' for activity 'ID_MISSING_03', it stays on the default "
                            "calendar"));
    EXPECT_TRUE(m_manager->usesDefaultCalendar(all[1]));

    Activity const* a1 = *m_manager->getActivityPtr("A1");
    Activity const* duplicate = *m_manager->getActivityPtr("A1_DUPLICATE_1");
    EXPECT_EQ(m_manager->assignedCalendar(a1)->name(), "6 Day");
    EXPECT_EQ(m_manager->assignedCalendar(duplicate)->name(), "7 Day");
    // Each of the two has just its own code. If the codes of one element stayed on for the next,
    // the duplicate would also have Phase "One".
    EXPECT_EQ(m_manager->getAssignedCodes("A1"), (ActivityManager::CodeValueMap{{"Phase", "One"}}));
    EXPECT_EQ(m_manager->getAssignedCodes("A1_DUPLICATE_1"),
              (ActivityManager::CodeValueMap{{"Area", "Two"}}));
    EXPECT_EQ(duplicate->getNotes(), "second");
    // Version 4.4 derives uuids from IDs, and both elements came in as A1, so the renamed one must
    // not end up with the uuid remembered for A1.
    EXPECT_NE(a1->getUuid(), duplicate->getUuid());
    // The element replaced what the manager held, assignments included.
    EXPECT_FALSE(m_manager->hasActivity("OLD1"));
    EXPECT_TRUE(m_manager->getAssignedCodes("OLD1").empty());
}

TEST_F(ActivityElementTest, VersionsAndMissingList)
{
    m_manager->createActivity(Activity("A1"));
    tinyxml2::XMLDocument doc;
    doc.Parse("<storepoint><activities/></storepoint>");
    LogCapture logs;
    // Version 0.24 is refused with false and the manager keeps its activity. Version 0.25 is
    // accepted, and there a storepoint without a list counts as an empty list, so the manager is
    // emptied. Callers must not take a missing list as a reason to keep the old data.
    EXPECT_FALSE(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("0.24"), *m_manager, m_legacy, m_idToUuid));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "<activities> not loaded"));
    EXPECT_EQ(m_manager->getActivityCount(), 1u);
    doc.Parse("<storepoint/>");
    EXPECT_TRUE(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("0.25"), *m_manager, m_legacy, m_idToUuid));
    EXPECT_EQ(m_manager->getActivityCount(), 0u);

    // Two elements of one uuid (a copied element): the second gets a fresh one rather than being lost.
    std::string const twin = element("uuid='a1000000-0000-4000-8000-000000000001'");
    // The second element is a copy of the first with the ID changed, so the uuid is the one thing
    // they share. The first in file order keeps it.
    doc.Parse(("<storepoint><activities>" + twin + std::string(twin).replace(twin.find("'A1'"), 4, "'A2'") +
               "</activities></storepoint>")
                  .c_str());
    ASSERT_TRUE(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("4.5"), *m_manager, m_legacy, m_idToUuid));
    ASSERT_EQ(m_manager->getActivityCount(), 2u);
    EXPECT_EQ((*m_manager->getActivityPtr("A1"))->getUuid(), textToUuid(kUuidA1));
    EXPECT_NE((*m_manager->getActivityPtr("A2"))->getUuid(), textToUuid(kUuidA1));

    // Calendars are assigned from "0.53" on only.
    doc.Parse(
        ("<storepoint><activities>" + element("calendar='6 Day'") + "</activities></storepoint>").c_str());
    ASSERT_TRUE(
        loadActivities(doc.FirstChildElement(), QuorvalVersion("0.53"), *m_manager, m_legacy, m_idToUuid));
    EXPECT_FALSE(m_manager->usesDefaultCalendar(*m_manager->getActivityPtr("A1")));
}

} // namespace

// A milestone or flag starts and finishes at the same moment and has zero durations, so zero
// remaining work must not be read as finished. Each type is written, read back and has to be
// unstarted still.
TEST_F(ActivityElementTest, UnstartedMilestonesAndFlagsStayUnstarted)
{
    for (Activity::Type const type :
         {Activity::StartMilestone, Activity::FinishMilestone, Activity::StartFlag, Activity::FinishFlag}) {
        Activity milestone("M1");
        milestone.setType(type);
        milestone.setCurrentStart(activityAt(2015, 3, 4, 17));
        milestone.setCurrentFinish(activityAt(2015, 3, 4, 17));
        milestone.setOriginalDuration(BaseSpan(0, schedule::Days));
        milestone.setDurationAtCompletion(BaseSpan(0, schedule::Days));
        milestone.setRemainingDuration(BaseSpan(0, schedule::Days));
        // Checks the starting point first: if the activity were not unstarted before writing, the
        // check after reading would say nothing about the XML. A failure here ends the test,
        // including the types still to come.
        ASSERT_TRUE(milestone.isUnstarted());
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* parent = doc.NewElement("activities");
        doc.InsertEndChild(parent);
        constructActivity(parent, milestone, {}, nullptr);
        // Prints the activity element alone, without its parent, because readOne takes the root of
        // the parsed text as the activity. Reading goes through m_doc and leaves the local
        // document intact for the failure message.
        Activity const read = readOne(printActivities(parent->FirstChildElement()));
        EXPECT_EQ(type, read.getType());
        EXPECT_TRUE(read.isUnstarted()) << printActivities(parent->FirstChildElement());
    }
}
