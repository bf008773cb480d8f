/*
 * Checks how a whole storepoint is written by constructStorepoint and read by loadStorepoint.
 * Broad coverage comes from richStorepoint, which is built in the model, written, read and written
 * again; single rules are tried on short texts from current and legacy, with the attributes under
 * test passed in. The fixture's read parses a text and hands its root to loadStorepoint with a
 * file version and the shared read tables, in which repaired projects are noted. Depending on the
 * version and the fault, bad input is repaired with a log entry, gives no storepoint, or throws.
 */
#include "projectfile/storepointelement.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/explanation.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefinedlibrary.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmltext.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;

// The first digit tells the kinds apart when a comparison fails: 5 for storepoints, c for cost
// accounts, f for user-defined fields, and in richStorepoint a for activities and e for the
// resource.
char const* const kUuid = "5e000000-0000-4000-8000-000000000001";
char const* const kParent = "5e000000-0000-4000-8000-000000000002";
char const* const kStorepointRoot = "c0000000-0000-4000-8000-000000000001";
char const* const kCivil = "c0000000-0000-4000-8000-000000000002";
char const* const kField = "f0000000-0000-4000-8000-000000000001";

// Without time arguments the result is midnight, the form that project start and data dates take
// after a read. The date must exist, since gr::date throws for one like February 30.
pt::ptime storepointAt(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return pt::ptime(gr::date(y, m, d), pt::hours(h) + pt::minutes(min) + pt::seconds(s));
}

std::string printStorepoints(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

std::string write(Storepoint const& storepoint)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* element = doc.NewElement("storepoint");
    doc.InsertEndChild(element);
    // An ASSERT cannot be used in a function that returns a value, so a refused storepoint is
    // recorded as a failure and whatever was built is still printed.
    EXPECT_TRUE(constructStorepoint(element, storepoint));
    return printStorepoints(element);
}

Activity const* storepointActivity(Storepoint const& storepoint, char const* id)
{
    auto const found = storepoint.activityManager()->getActivityPtr(id);
    return found ? *found : nullptr;
}

// A storepoint with something in every child element, identified by fixed uuids so that two writes can be
// compared byte for byte.
std::shared_ptr<Storepoint> richStorepoint()
{
    // The name mixes a non-ASCII letter with angle brackets, which must be encoded and escaped on
    // writing. Passing true gives the new storepoint the calendars 5 Day, 6 Day and 7 Day; with
    // false, as in WritesAttributesAndChildrenInOrder, it starts without any.
    auto storepoint =
        std::make_shared<Storepoint>(wxString::FromUTF8("Baseline \xc3\xa9 <1>"), nullptr, true);
    storepoint->setUuid(textToUuid(kUuid));
    storepoint->setParentUuid(textToUuid(kParent));
    storepoint->setCreationTime(storepointAt(2015, 2, 27, 16, 45, 12));
    storepoint->setProjectStart(storepointAt(2015, 3, 2));
    storepoint->setDataDate(storepointAt(2015, 3, 9));
    storepoint->setProposedDataDate(storepointAt(2015, 3, 16));
    // Differs from the default of 10, so an increment lost on the way would show.
    storepoint->setIDIncrement(5);

    std::shared_ptr<ActivityManager> const& manager = storepoint->activityManager();
    auto site = std::make_shared<schedule::Calendar>("Site");
    site->addNonWork(
        std::make_shared<schedule::Monthly>(gr::date(2015, 3, 31), schedule::pos_infin_date, 1, 0, true, 0));
    manager->addCalendar(site);
    // 6 Day is neither the first calendar nor the one added here, so a default that was lost and
    // replaced in reading would be noticed.
    manager->setDefaultCalendar(manager->lookupCalendar("6 Day"));

    // Two levels of accounts, so that the tree and not just its root is tried. Activities refer to
    // accounts by uuid, which is why both uuids are given here.
    auto root = std::make_shared<CostAccount>("Project", textToUuid(kStorepointRoot), manager);
    root->children().push_back(std::make_shared<CostAccount>("Civil", textToUuid(kCivil), manager));
    manager->setRootCostAccount(root);

    // Activities, codes and code values each have a library of their own. The three fields differ
    // in name, type and id, so one that landed in the wrong library would break the comparison
    // after the read.
    UserDefinedField field("Crew", UserDefinedType::Text);
    field.setId(textToUuid(kField));
    manager->addUserDefinedField(field);
    UserDefinedField codeField("Owner", UserDefinedType::Number);
    codeField.setId(textToUuid("f0000000-0000-4000-8000-000000000002"));
    manager->addCodesUserDefinedField(codeField);
    UserDefinedField valueField("Colour", UserDefinedType::Boolean);
    valueField.setId(textToUuid("f0000000-0000-4000-8000-000000000003"));
    manager->addCodeValuesUserDefinedField(valueField);

    // The values go in out of alphabetical order, Design before Build, so that sorting them on
    // writing or reading would be noticed.
    manager->addNewCode("Phase");
    manager->addNewValue("Phase", "Design");
    manager->addNewValue("Phase", "Build");

    Activity design("A10");
    design.setUuid(textToUuid("a0000000-0000-4000-8000-000000000010"));
    design.setCreationTime(storepointAt(2015, 2, 1));
    design.setDescription("Design");
    design.setCurrentStart(storepointAt(2015, 3, 2, 8));
    design.setCurrentFinish(storepointAt(2015, 3, 6, 17));
    design.setOriginalDuration(BaseSpan(5, schedule::Days));
    design.setRemainingDuration(BaseSpan(5, schedule::Days));
    design.setDurationAtCompletion(BaseSpan(5, schedule::Days));
    design.setCostAccount(textToUuid(kCivil));
    design.setUserDefinedData(textToUuid(kField), std::string("night shift"));
    // Description, durations and user data stay unset on this activity, so defaults make the round
    // trip too.
    Activity build("A20");
    build.setUuid(textToUuid("a0000000-0000-4000-8000-000000000020"));
    build.setCreationTime(storepointAt(2015, 2, 1));
    build.setCurrentStart(storepointAt(2015, 3, 9, 8));
    build.setCurrentFinish(storepointAt(2015, 3, 13, 17));
    build.setCostAccount(textToUuid(kStorepointRoot));
    // The calls below need the manager's own activities, not the local design and build, so the
    // returned pointers are kept.
    Activity const* a10 = manager->createActivity(design);
    Activity const* a20 = manager->createActivity(build);
    // A20 gets a calendar of its own while A10 stays on the default, which puts both cases into
    // the round trip.
    manager->assignCalendar(a20, site);
    manager->assignCode("A10", "Phase", "Design");
    manager->assignCode("A20", "Phase", "Build");

    Relationship link(a10, a20, Relationship::StartToStart);
    link.m_lag = BaseSpan(2, schedule::Days);
    manager->createRelationship(link, true);

    auto crane = std::make_shared<Resource>("Crane", Resource::NonLabor, "lifts", 2.0, schedule::Days, 8.0,
                                            currency_t(12500), currency_t(0));
    crane->setUuid(textToUuid("e0000000-0000-4000-8000-000000000001"));
    manager->resourceLibrary().addResource(crane);
    manager->resourceLibrary().addAssignment(
        ResourceAssignment(a20, crane, ResourceAssignment::Base, 0.5, ResourceAssignment::Prorated));

    manager->setExplanation(a20, Explanation("waiting for the crane", ExcessiveLagExplanation));
    return storepoint;
}

class StorepointElementTest : public ::testing::Test {
protected:
    // Text that is not XML fails the test here, so a test that expects null from loadStorepoint
    // cannot pass on a typing slip. Exceptions from loadStorepoint reach the caller. Each Parse
    // clears m_doc, so element pointers from an earlier read must not be used after the next one.
    std::shared_ptr<Storepoint> read(std::string const& xml, char const* version = "4.5")
    {
        if (m_doc.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS) {
            ADD_FAILURE() << "not XML: " << xml;
            return nullptr;
        }
        return loadStorepoint(m_doc.FirstChildElement(), QuorvalVersion(version), nullptr, m_tables);
    }

    // A current storepoint element with one calendar and a root account, the given attributes replacing or
    // adding to the usual ones.
    static std::string current(std::string const& attributes, std::string const& calendars = "")
    {
        // Start and data date are not among the usual attributes. A caller that wants a storepoint
        // back has to pass a start, since reading throws without one; a missing data date is
        // repaired from it.
        return "<storepoint name='S' uuid='" + std::string(kUuid) + "' parent_uuid='" + kParent + "' " +
               attributes + "><calendars><calendar name='5 Day'/>" + calendars +
               "</calendars><cost_accounts><cost_account uuid='" + kStorepointRoot +
               "' description='Project'/></cost_accounts></storepoint>";
    }

    // A storepoint of a file before "0.52", with the older names and date texts.
    static std::string legacy(std::string const& attributes)
    {
        // These elements carry no uuid, and the attributes have to bring version and revision as
        // whole numbers, from which a missing creation time is made.
        return "<storepoint " + attributes +
               "><allcalendars><calendar name='5 Day'/></allcalendars><allcostaccounts>"
               "<costaccount id='1' parentid='-1' description='Project'/></allcostaccounts></storepoint>";
    }

    tinyxml2::XMLDocument m_doc;
    // Shared by the reads of one test; a test that compares the notes puts in new tables before
    // the read.
    StorepointReadTables m_tables;
    LogCapture m_log;
    // A time years after the storepoint dates the tests expect, so a fallback to the current time
    // would not match them.
    schedule::ScopedClock m_clock{storepointAt(2026, 3, 4, 15, 30, 0)};
};

// Fields are compared first, to say which one was lost; the text comparison at the end covers what
// has no check of its own. The field checks are needed too, because something the writer left out
// would be absent from both texts.
TEST_F(StorepointElementTest, WholeStorepointRoundTripsAndSavesToTheSameText)
{
    std::shared_ptr<Storepoint> const source = richStorepoint();
    std::string const text = write(*source);
    std::shared_ptr<Storepoint> const back = read(text);
    ASSERT_TRUE(back);

    EXPECT_EQ(back->name(), source->name());
    EXPECT_EQ(back->uuid(), source->uuid());
    EXPECT_EQ(back->parentUuid(), source->parentUuid());
    EXPECT_EQ(back->creationTime(), storepointAt(2015, 2, 27, 16, 45, 12));
    EXPECT_EQ(back->getProjectStart(), storepointAt(2015, 3, 2));
    EXPECT_EQ(back->dataDate(), storepointAt(2015, 3, 9));
    EXPECT_EQ(back->proposedDataDate(), storepointAt(2015, 3, 16));
    EXPECT_EQ(back->IDIncrement(), 5);
    EXPECT_TRUE(back->allMetadata().empty());

    ActivityManager const& manager = *back->activityManager();
    std::vector<std::string> names;
    for (auto const& calendar : manager.getCalendars())
        names.push_back(calendar->name());
    EXPECT_EQ(names, (std::vector<std::string>{"5 Day", "6 Day", "7 Day", "Site"}));
    EXPECT_EQ(manager.getDefaultCalendar()->name(), "6 Day");
    EXPECT_EQ(manager.lookupCalendar("Site")->nonWork().size(), 1u);

    Activity const* a10 = storepointActivity(*back, "A10");
    Activity const* a20 = storepointActivity(*back, "A20");
    ASSERT_TRUE(a10 && a20);
    EXPECT_EQ(manager.getActivityCount(), 2u);
    EXPECT_EQ(a20->getUuid(), textToUuid("a0000000-0000-4000-8000-000000000020"));
    EXPECT_EQ(a10->getCostAccount(), textToUuid(kCivil));
    EXPECT_EQ(manager.assignedCalendar(a20)->name(), "Site");
    // A10 had no calendar assigned; it has to come back as following the default and not as tied
    // to 6 Day by name.
    EXPECT_TRUE(manager.usesDefaultCalendar(a10));
    EXPECT_EQ(manager.getAssignedCodeValue("A20", "Phase"), "Build");
    EXPECT_EQ(manager.getActivityCodeValues("Phase"), (std::vector<wxString>{"Design", "Build"}));
    EXPECT_TRUE(manager.getUserDefinedFieldsLibrary() ==
                source->activityManager()->getUserDefinedFieldsLibrary());
    EXPECT_TRUE(manager.getCodesUserDefinedFieldsLibrary() ==
                source->activityManager()->getCodesUserDefinedFieldsLibrary());
    EXPECT_TRUE(manager.getCodeValuesUserDefinedFieldsLibrary() ==
                source->activityManager()->getCodeValuesUserDefinedFieldsLibrary());

    auto const link = manager.getRelationship(a10, a20, Relationship::StartToStart);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->getLag(), BaseSpan(2, schedule::Days));
    auto const assignments = manager.resourceLibrary().assignments(a20);
    ASSERT_EQ(assignments.size(), 1u);
    EXPECT_EQ(assignments.front().resource()->getName(), "Crane");
    EXPECT_EQ(assignments.front().allocation(), 0.5);
    ASSERT_TRUE(manager.getRootCostAccount());
    EXPECT_EQ(manager.getRootCostAccount()->getUuid(), textToUuid(kStorepointRoot));
    ASSERT_EQ(manager.getRootCostAccount()->children().size(), 1u);
    EXPECT_EQ(manager.getExplanation(ExcessiveLagExplanation, a20).m_text, "waiting for the crane");

    EXPECT_EQ(write(*back), text);
}

// The projects a schedule brings together are written with their code value and data date and read back;
// a file of the older form, whose projects were a code-value field named after their data date, opens with
// the same projects and is written in the current form, without that field.
TEST_F(StorepointElementTest, ScheduleProjectsRoundTripAndTheOlderFieldBecomesThem)
{
    std::shared_ptr<Storepoint> const source = richStorepoint();
    ScheduleProjects const projects = {ScheduleProject{"EAST", "Phase", "Design", storepointAt(2015, 3, 2)},
                                       ScheduleProject{"WEST", "Phase", "Build", storepointAt(2015, 5, 4)}};
    source->activityManager()->setScheduleProjects(projects);
    std::string const text = write(*source);
    EXPECT_NE(text.find("<projects><project name=\"EAST\" code=\"Phase\" value=\"Design\""),
              std::string::npos)
        << text;
    std::shared_ptr<Storepoint> const back = read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->activityManager()->scheduleProjects(), projects);
    EXPECT_EQ(write(*back), text);

    // The older form: the projects' data dates in a code-value field, no projects element.
    std::shared_ptr<Storepoint> const older = richStorepoint();
    ActivityManager& manager = *older->activityManager();
    UserDefinedField field("Project Data Date", UserDefinedType::Date);
    field.setId(textToUuid("f0000000-0000-4000-8000-000000000009"));
    manager.addCodeValuesUserDefinedField(field);
    // This is a copy of the code, so the dates are put into phase and the code is handed back with
    // setActCode; without that call the manager would keep its code without dates.
    ActivityCode phase = manager.getActCode("Phase");
    phase.setUserDefinedValueData("Design", field.id(), UserDefinedValue(storepointAt(2015, 3, 2)));
    phase.setUserDefinedValueData("Build", field.id(), UserDefinedValue(storepointAt(2015, 5, 4)));
    manager.setActCode(phase);
    std::string const olderText = write(*older);
    // The checks below mean something only if this text really is in the older form. With no
    // projects set, the writer leaves the element out.
    ASSERT_EQ(olderText.find("<projects>"), std::string::npos);
    std::shared_ptr<Storepoint> const opened = read(olderText);
    ASSERT_TRUE(opened);
    // The older form has no project names, so each project takes the name of its code value, and
    // its data date comes from that value's field.
    EXPECT_EQ(opened->activityManager()->scheduleProjects(),
              (ScheduleProjects{ScheduleProject{"Design", "Phase", "Design", storepointAt(2015, 3, 2)},
                                ScheduleProject{"Build", "Phase", "Build", storepointAt(2015, 5, 4)}}));
    EXPECT_EQ(
        opened->activityManager()->getCodeValuesUserDefinedFieldsLibrary().findByName("Project Data Date"),
        nullptr);
    std::string const rewritten = write(*opened);
    EXPECT_NE(rewritten.find("<projects>"), std::string::npos);
    EXPECT_EQ(rewritten.find("Project Data Date"), std::string::npos);
}

// A project the file does not hold whole is kept as far as the file says which activities are its own (a
// code and a value, or a name in place of the value), taking the storepoint's data date where its own does
// not read; one that does not say is left out. Each is noted for the user, and the next write holds the
// project whole.
TEST_F(StorepointElementTest, ProjectsNotHeldWholeAreKeptAsFarAsTheyCanBeAndNoted)
{
    std::shared_ptr<Storepoint> const source = richStorepoint();
    ScheduleProject const east{"EAST", "Phase", "Design", storepointAt(2015, 3, 2)};
    source->activityManager()->setScheduleProjects(
        {east, ScheduleProject{"WEST", "Phase", "Build", storepointAt(2015, 5, 4)}});
    std::string const text = write(*source);
    std::size_t const west = text.find("<project name=\"WEST\"");
    ASSERT_NE(west, std::string::npos);
    // Reaches to the end of the self-closing tag: the offset of its closing marks plus their 2
    // characters, minus the start. Both numbers refer to text, which stays unchanged, so they hold
    // for each copy made in the loop.
    std::size_t const westLength = text.find("/>", west) + 2 - west;
    pt::ptime const storepointDate = source->dataDate();
    std::string const storepoint = source->name().utf8_string();

    struct Case {
        char const* what;
        std::string element;
        // The second project as read; its name empty when it is left out.
        ScheduleProject kept;
        // The three flags say, in order, that the data date was replaced by the storepoint's, that
        // the value was taken from the name, and that the project was left out.
        RepairedProject noted;
    };
    auto const dated = [&](char const* name) {
        return RepairedProject{storepoint, name, true, false, false};
    };
    // The storepoint's data date is March 9, unlike the dates of both projects, so a date taken
    // from elsewhere would show.
    ScheduleProject const westDated{"WEST", "Phase", "Build", storepointDate};
    // Dates fail in different ways: no such month, a year with five digits, a year before 1400
    // where the date library begins, a special value, or no attribute at all. In the rows that
    // have a code but no value, the name Build is also a value of Phase, which settles the
    // activities; WEST without a code settles nothing, so that project is dropped.
    for (Case const& c :
         {Case{"month 13", "<project name='WEST' code='Phase' value='Build' data_date='2025-13-45'/>",
               westDated, dated("WEST")},
          Case{"five-digit year",
               "<project name='WEST' code='Phase' value='Build' data_date='120250504T000000'/>", westDated,
               dated("WEST")},
          Case{"year 1", "<project name='WEST' code='Phase' value='Build' data_date='00010504T000000'/>",
               westDated, dated("WEST")},
          Case{"no date", "<project name='WEST' code='Phase' value='Build' data_date='not-a-date-time'/>",
               westDated, dated("WEST")},
          Case{"no data date", "<project name='WEST' code='Phase' value='Build'/>", westDated, dated("WEST")},
          Case{"no value", "<project name='Build' code='Phase' data_date='20150504T000000'/>",
               ScheduleProject{"Build", "Phase", "Build", storepointAt(2015, 5, 4)},
               RepairedProject{storepoint, "Build", false, true, false}},
          Case{"neither", "<project name='Build' code='Phase' data_date='2025-13-45'/>",
               ScheduleProject{"Build", "Phase", "Build", storepointDate},
               RepairedProject{storepoint, "Build", true, true, false}},
          Case{"no code", "<project name='WEST' value='Build' data_date='20150504T000000'/>",
               ScheduleProject{}, RepairedProject{storepoint, "WEST", false, false, true}},
          Case{"no name or value", "<project code='Phase' data_date='20150504T000000'/>", ScheduleProject{},
               RepairedProject{storepoint, "", false, false, true}}}) {
        SCOPED_TRACE(c.what);
        std::string broken = text;
        broken.replace(west, westLength, c.element);
        // New tables, so the comparison below sees this row's note alone.
        m_tables = StorepointReadTables();
        std::shared_ptr<Storepoint> const back = read(broken);
        ASSERT_TRUE(back);
        ScheduleProjects expected{east};
        if (!c.kept.name.empty())
            expected.push_back(c.kept);
        EXPECT_EQ(back->activityManager()->scheduleProjects(), expected);
        EXPECT_EQ(m_tables.repairedProjects, std::vector<RepairedProject>{c.noted});
        // Written whole: read again, the same projects and nothing to note.
        m_tables = StorepointReadTables();
        std::shared_ptr<Storepoint> const again = read(write(*back));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->activityManager()->scheduleProjects(), expected);
        EXPECT_TRUE(m_tables.repairedProjects.empty());
    }
}

// Little is set here, which shows the defaults: no parent gives the nil uuid, the increment is 10,
// and containers such as activities and resources are written even when empty, though a projects
// element is not.
TEST_F(StorepointElementTest, WritesAttributesAndChildrenInOrder)
{
    auto storepoint = std::make_shared<Storepoint>("Small", nullptr, false);
    storepoint->setUuid(textToUuid(kUuid));
    // The fraction of a second must be kept: 250 microseconds are written as .000250.
    storepoint->setCreationTime(storepointAt(2015, 2, 27, 16, 45, 12) + pt::microseconds(250));
    storepoint->setProjectStart(storepointAt(2015, 3, 2));
    // This and the infinite date below are written by name instead of being refused. On reading,
    // such values are repaired, as CurrentDataDatesThatDoNotConvertAreRepaired shows.
    storepoint->setDataDate(pt::ptime(pt::not_a_date_time));
    storepoint->setProposedDataDate(pt::ptime(pt::pos_infin));
    auto const& manager = storepoint->activityManager();
    manager->addCalendar(std::make_shared<schedule::Calendar>(""));
    manager->addCalendar(std::make_shared<schedule::Calendar>("Night"));
    manager->setDefaultCalendar(manager->lookupCalendar("Night"));
    manager->setRootCostAccount(std::make_shared<CostAccount>("Project", textToUuid(kStorepointRoot), manager));

    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* element = doc.NewElement("storepoint");
    doc.InsertEndChild(element);
    ASSERT_TRUE(constructStorepoint(element, *storepoint));

    std::vector<std::string> attributes;
    for (auto const* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
        attributes.push_back(std::string(attribute->Name()) + "=" + attribute->Value());
    EXPECT_EQ(attributes,
              (std::vector<std::string>{"name=Small", std::string("uuid=") + kUuid,
                                        "parent_uuid=00000000-0000-0000-0000-000000000000",
                                        "creation_time=20150227T164512.000250", "start=20150302T000000",
                                        "data_date=not-a-date-time", "proposed_data_date=+infinity",
                                        "default_calendar=Night", "id_increment=10"}));

    std::vector<std::string> children;
    for (auto const* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        children.push_back(child->Name());
    EXPECT_EQ(children,
              (std::vector<std::string>{"calendars", "activity_codes", "user_defined", "codes_user_defined",
                                        "code_values_user_defined", "activities", "resources",
                                        "relationships", "cost_accounts", "cpm_checker_explanations"}));
    // The storepoint names its default itself: only the calendar named like the empty default is marked.
    EXPECT_EQ(printStorepoints(element->FirstChildElement("calendars")),
              "<calendars><calendar name=\"\" default=\"true\"/><calendar name=\"Night\"/></calendars>");
}

// Before 0.52 the name HEAD and the word current in angle brackets do not count as names and
// become Unnamed Storepoint, while a name such as Tender is kept.
TEST_F(StorepointElementTest, OlderFilesNamesVersionsAndMadeUpCreationTimes)
{
    struct Case {
        char const* version;
        char const* name;
        char const* expectedName;
    } const cases[] = {
        {"0.50", "HEAD", "Unnamed Storepoint"},
        {"0.51", "<current>", "Unnamed Storepoint"},
        {"0.50", "Tender", "Tender"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.version + std::string(" ") + c.name);
        // A less-than sign may not stand in an attribute value, so that name goes in escaped.
        auto const storepoint =
            read(legacy(std::string("name='") + (c.name[0] == '<' ? "&lt;current>" : c.name) +
                        "' version='3' revision='7' start='Mon, 05 Jan 2009 08:00:00' "
                        "datadate='Mon, 12 Jan 2009 13:00:00' proposeddatadate='Mon, 19 Jan 2009 00:00:00' "
                        "defaultcalendar='5 Day'"),
                 c.version);
        ASSERT_TRUE(storepoint);
        EXPECT_EQ(storepoint->name(), c.expectedName);
        EXPECT_EQ(boost::any_cast<int>(storepoint->metadata("legacy-version")), 3);
        EXPECT_EQ(boost::any_cast<int>(storepoint->metadata("legacy-revision")), 7);
        // The 08:00 here and the 13:00 of the data date are dropped: both dates are kept as whole
        // days.
        EXPECT_EQ(storepoint->getProjectStart(), storepointAt(2009, 1, 5));
        EXPECT_EQ(storepoint->dataDate(), storepointAt(2009, 1, 12));
        // The made-up time is the data date at midnight plus 100 seconds per version and one per
        // revision: 3 * 100 + 7 = 307 seconds, which is 00:05:07.
        EXPECT_EQ(storepoint->creationTime(), storepointAt(2009, 1, 12, 0, 5, 7));
        EXPECT_EQ(storepoint->proposedDataDate(), storepointAt(2009, 1, 19));
        // No uuid in these files: the storepoint keeps the one it was made with.
        EXPECT_NE(storepoint->uuid(), boost::uuids::nil_uuid());
        EXPECT_EQ(storepoint->parentUuid(), boost::uuids::nil_uuid());
    }

    // From "0.52" on names are kept, and a file without a creation time gets 1 to 999 seconds after the
    // data date.
    std::string head = current("start='20090105T000000' data_date='20090112T000000' "
                               "proposed_data_date='20090119T000000'");
    auto const named = read(head.replace(head.find("'S'"), 3, "'HEAD'"), "0.53");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name(), "HEAD");
    EXPECT_FALSE(named->hasMetadata("legacy-version"));
    EXPECT_GE(named->creationTime(), storepointAt(2009, 1, 12, 0, 0, 1));
    // 999 seconds are 16 minutes and 39 seconds. The exact number is not fixed, so the test
    // accepts the range.
    EXPECT_LE(named->creationTime(), storepointAt(2009, 1, 12, 0, 16, 39));

    // Numbers that would put the creation time beyond the years the date library holds would make every
    // later save fail; the data date stands in.
    auto const far = read(legacy("name='S' version='-2147483648' revision='0' "
                                 "start='Mon, 05 Jan 2009 08:00:00' datadate='Mon, 12 Jan 2009 00:00:00' "
                                 "proposeddatadate='Mon, 12 Jan 2009 00:00:00'"),
                          "0.50");
    ASSERT_TRUE(far);
    // At 100 seconds per version, -2147483648 would reach some 6800 years back from 2009, far
    // before 1400, the first year of the date library.
    EXPECT_EQ(far->creationTime(), storepointAt(2009, 1, 12));
    EXPECT_NO_THROW(write(*far));
}

// An unusable data date falls back to the start date, an unusable proposed date to the data date.
// Absent, unreadable and special values are treated alike. Times of day are dropped, so a start at
// 08:00 repairs to midnight and 10:30 on March 9 becomes plain March 9. The rows with datadate and
// proposeddatadate show that current files may still use the older attribute names, and that a
// date without a time is accepted.
TEST_F(StorepointElementTest, CurrentDataDatesThatDoNotConvertAreRepaired)
{
    struct Case {
        char const* dates;
        pt::ptime dataDate;
        pt::ptime proposed;
        // Null in the row where nothing needs repair, so the log is not checked there.
        char const* expectedLog;
    } const cases[] = {
        {"data_date='not-a-date-time' proposed_data_date='20150316T000000'", storepointAt(2015, 3, 2), storepointAt(2015, 3, 16),
         "Bad data date, repairing with start date (20150302T000000)"},
        {"data_date='soon' proposed_data_date='20150316T000000'", storepointAt(2015, 3, 2), storepointAt(2015, 3, 16),
         "Bad data date, repairing with start date (20150302T000000)"},
        {"proposed_data_date='20150316T000000'", storepointAt(2015, 3, 2), storepointAt(2015, 3, 16),
         "Bad data date, repairing with start date (20150302T000000)"},
        {"datadate='20150309T103000' proposed_data_date='+infinity'", storepointAt(2015, 3, 9), storepointAt(2015, 3, 9),
         "Bad proposed data date, repairing with current data date (20150309T000000)"},
        {"data_date='20150309T000000'", storepointAt(2015, 3, 9), storepointAt(2015, 3, 9),
         "Bad proposed data date, repairing with current data date (20150309T000000)"},
        {"data_date='20150309T000000' proposeddatadate='20150323'", storepointAt(2015, 3, 9), storepointAt(2015, 3, 23), nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.dates);
        LogCapture log;
        auto const storepoint = read(current(std::string("start='20150302T080000' ") + c.dates), "4.5");
        ASSERT_TRUE(storepoint);
        EXPECT_EQ(storepoint->dataDate(), c.dataDate);
        EXPECT_EQ(storepoint->proposedDataDate(), c.proposed);
        if (c.expectedLog != nullptr) {
            EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.expectedLog));
        }
    }
}

TEST_F(StorepointElementTest, CalendarsAndDefaultComeOnlyFromTheFile)
{
    std::string const dates = "start='20150302T000000' data_date='20150302T000000' ";
    auto const named = read(current(dates + "default_calendar='Night'", "<calendar name='Night'/>"));
    ASSERT_TRUE(named);
    ActivityManager const& manager = *named->activityManager();
    // The text holds 5 Day from current and the added Night, so a count of two shows that the
    // reader adds no calendars of its own.
    ASSERT_EQ(manager.getCalendars().size(), 2u);
    EXPECT_EQ(manager.getCalendars()[0]->name(), "5 Day");
    EXPECT_EQ(manager.getCalendars()[1]->name(), "Night");
    EXPECT_EQ(manager.getDefaultCalendar()->name(), "Night");

    auto const older = read(current(dates + "defaultcalendar='Night'", "<calendar name='Night'/>"));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->activityManager()->getDefaultCalendar()->name(), "Night");

    // A name that no calendar has leaves the default the calendars brought.
    auto const unknown =
        read(current(dates + "default_calendar='Gone'", "<calendar name='Night' default='true'/>"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->activityManager()->getDefaultCalendar(),
              unknown->activityManager()->getCalendars()[0]);
}

// A plus sign is allowed. Steps of 0 or below are readable numbers, so they do not throw as the
// text ten does in MalformedAttributesFailCleanly; the storepoint keeps 10 instead.
TEST_F(StorepointElementTest, IdIncrementIsReadAndStepsBelowOneAreRefused)
{
    std::string const dates = "start='20150302T000000' data_date='20150302T000000' ";
    struct Case {
        char const* increment;
        int expected;
    } const cases[] = {{"25", 25}, {"+1", 1}, {"0", 10}, {"-5", 10}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.increment);
        auto const storepoint = read(current(dates + "id_increment='" + c.increment + "'"));
        ASSERT_TRUE(storepoint);
        EXPECT_EQ(storepoint->IDIncrement(), c.expected);
    }
}

// In the older form an unreadable date is neither repaired nor thrown: it gives null and a logged
// reason. Start and data date must be there, the text has to follow the long form with weekday and
// time, and 25:00:00 is refused although it fits the pattern.
TEST_F(StorepointElementTest, UnreadableOlderDatesGiveNoStorepoint)
{
    std::string const good = "start='Mon, 05 Jan 2009 08:00:00' datadate='Mon, 12 Jan 2009 00:00:00' "
                             "proposeddatadate='Mon, 19 Jan 2009 00:00:00' creationtime='Sun, 04 Jan 2009 "
                             "10:00:00'";
    struct Case {
        char const* attribute;
        char const* text;
        char const* expectedLog;
    } const cases[] = {
        {"start", "20090105T000000", "Invalid datetime format for Project Start Date"},
        {"start", nullptr, "Invalid datetime format for Project Start Date"},
        {"datadate", "Mon, 12 Jan 2009", "Invalid datetime format for Data Date"},
        {"datadate", nullptr, "Invalid datetime format for Data Date"},
        {"creationtime", "Sun, 04 Foo 2009 10:00:00", "Invalid datetime format for Creation Time"},
        {"proposeddatadate", "Mon, 19 Jan 2009 25:00:00", "Invalid datetime format for proposed DataDate"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.attribute);
        std::string attributes = good;
        // datadate is also the tail of proposeddatadate, but it stands earlier in good, so the
        // first match is the right one.
        std::size_t const from = attributes.find(std::string(c.attribute) + "='");
        std::size_t const to = attributes.find('\'', attributes.find('\'', from) + 1);
        // Null text removes the attribute, name and quotes included.
        attributes.replace(from, to + 1 - from,
                           c.text ? std::string(c.attribute) + "='" + c.text + "'" : std::string());
        LogCapture log;
        EXPECT_FALSE(read(legacy("name='S' version='1' revision='2' " + attributes), "0.50"));
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.expectedLog));
    }
    // The unaltered text does read, so each refusal above comes from its one changed attribute.
    // Its creation time keeps the 10:00, unlike start and data date, which lose their time of day.
    auto const fine = read(legacy("name='S' version='1' revision='2' " + good), "0.50");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->creationTime(), storepointAt(2009, 1, 4, 10));

    // Files too old for the element readers.
    EXPECT_FALSE(read(legacy("name='S' version='1' revision='2' " + good), "0.20"));
}

// Two kinds of failure are told apart. Text that does not convert, or a required attribute that is
// absent, ends in bad_lexical_cast; this includes 99999999999, too large for an int. Text in the
// form of a date that names no real one, such as month 13, February 30 or hour 24, ends in
// out_of_range. That holds for data_date too: the word soon is repaired in the test further up,
// but 20151302T000000 throws.
TEST_F(StorepointElementTest, MalformedAttributesFailCleanly)
{
    enum Expect { Conversion, Range };
    std::string const dates = "start='20150302T000000' data_date='20150302T000000' ";
    struct Case {
        std::string xml;
        char const* version;
        Expect expect;
    } const cases[] = {
        {"<storepoint name='S' uuid='not-a-uuid' parent_uuid='" + std::string(kParent) + "' " + dates + "/>",
         "4.5", Conversion},
        {"<storepoint name='S' parent_uuid='" + std::string(kParent) + "' " + dates + "/>", "4.5",
         Conversion},
        {"<storepoint name='S' uuid='" + std::string(kUuid) + "' " + dates + "/>", "0.52", Conversion},
        {"<storepoint name='S' uuid='" + std::string(kUuid) + "' parentuuid='" + kParent + "x' " + dates +
             "/>",
         "4.5", Conversion},
        {current("data_date='20150302T000000'"), "4.5", Conversion},
        {current(dates + "id_increment='ten'"), "4.5", Conversion},
        {current(dates + "id_increment='99999999999'"), "4.5", Conversion},
        {current(dates + "creation_time='yesterday'"), "4.5", Conversion},
        {current("start='20151302T000000' data_date='20150302T000000'"), "4.5", Range},
        {current("start='20150302T000000' data_date='20151302T000000'"), "4.5", Range},
        {current(dates + "proposed_data_date='20150230T000000'"), "4.5", Range},
        {current(dates + "creation_time='20150302T240000'"), "4.5", Range},
        {legacy("name='S' version='three' revision='7'"), "0.50", Conversion},
        {legacy("name='S' version='3'"), "0.50", Conversion},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            read(c.xml, c.version);
            // Reached when read returns, with or without a storepoint, since returning at all is
            // wrong here. An exception of another type is caught by neither handler and fails the
            // test through gtest.
            ADD_FAILURE() << "read without an exception";
        } catch (boost::bad_lexical_cast const&) {
            EXPECT_EQ(c.expect, Conversion);
        } catch (std::out_of_range const&) {
            EXPECT_EQ(c.expect, Range);
        }
    }
}

} // namespace
