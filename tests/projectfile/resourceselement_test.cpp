/*
 * Checks how a manager's resources and their assignments become a storepoint's resources element
 * and how such text is read back. The fixture wraps constructResources and loadResources: write
 * turns a manager into compact text, while readResource puts resource elements inside a storepoint
 * and passes them to read with a file version. Assignments name activities by id, so a test
 * creates its activities in the manager before it reads. Unreadable input shows up as an exception
 * that passes through read, with the reason in the log.
 */
#include "projectfile/resourceselement.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "projectfile/xmltext.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "tests/support/logcapture.h"

namespace {

// Compact mode leaves out line breaks and indentation, so expected texts can be one string. The
// result is copied because CStr points into the printer's own buffer, which goes when the function
// returns.
std::string printResources(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// An empty list gives a manager without activities, enough for reading resources that have no
// assignments.
std::shared_ptr<ActivityManager> resourceManagerWith(std::initializer_list<char const*> ids)
{
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    for (char const* id : ids)
        manager->createActivity(Activity(id));
    return manager;
}

std::shared_ptr<Resource> resource(char const* name, currency_t rate, currency_t costPerUse = currency_t())
{
    return std::make_shared<Resource>(name, Resource::Labor, "h", 1.0, schedule::Hours, 8.0, rate,
                                      costPerUse);
}

// The id must be one the manager already holds, because the lookup result is dereferenced at once.
Activity const* activity(ActivityManager const& manager, char const* id)
{
    return *manager.getActivityPtr(id);
}

class ResourcesElementTest : public ::testing::Test {
protected:
    std::string write(ActivityManager const& manager)
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* storepoint = doc.NewElement("storepoint");
        doc.InsertEndChild(storepoint);
        constructResources(storepoint, manager);
        return printResources(storepoint);
    }

    // Reads a storepoint element's resources into the manager.
    void read(std::string const& xml, ActivityManager& manager, char const* version = "4.5")
    {
        tinyxml2::XMLDocument doc;
        // Gtest's ASSERT macros compile only in functions that return void, so read cannot hand
        // back a value. A failure here leaves read alone; the calling test carries on with an
        // unchanged manager.
        ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        // An exception from loadResources is not caught here, which the tests for unreadable input
        // rely on.
        EXPECT_TRUE(loadResources(doc.FirstChildElement(), QuorvalVersion(version), manager, m_legacy));
    }

    std::string readResource(std::string const& resourceXml, ActivityManager& manager,
                             char const* version = "4.5")
    {
        std::string const xml = "<storepoint><resources>" + resourceXml + "</resources></storepoint>";
        read(xml, manager, version);
        return xml;
    }

    // Gtest makes a new fixture for each test, so the table starts out new there and then lasts
    // across that test's reads, as for several storepoints of one file.
    LegacyResourceUuids m_legacy;
};

// Comparing the full text fixes the number formats as well as the order. Money counts thousandths,
// so 12500 is written as 12.5; 8.9 units per base comes out as its whole part, 8; and the
// allocation 0.1 gets 17 significant digits, enough to read the same double back.
TEST_F(ResourcesElementTest, WritesEveryAttributeInOrder)
{
    auto manager = resourceManagerWith({"A1"});
    auto crane = std::make_shared<Resource>(wxString::FromUTF8("Crane \xc3\xa9"), Resource::NonLabor, "lifts",
                                            8.0, schedule::Days, 8.9, currency_t(12500), currency_t(0));
    crane->setUuid(textToUuid("0123abcd-4567-89ab-cdef-0123456789ab"));
    manager->resourceLibrary().addResource(crane);
    manager->resourceLibrary().addAssignment(ResourceAssignment(
        activity(*manager, "A1"), crane, ResourceAssignment::Base, 0.1, ResourceAssignment::Prorated));
    EXPECT_EQ(
        write(*manager),
        "<storepoint><resources><resource name=\"Crane \xc3\xa9\" "
        "uuid=\"0123abcd-4567-89ab-cdef-0123456789ab\" "
        "type=\"Non-Labor\" unitslabel=\"lifts\" maximum=\"8\" monetarybase=\"Days\" unitsperbase=\"8\" "
        "monetaryrate=\"12.5\" monetarycostperuse=\"0\">"
        "<assignment activity=\"A1\" fixedfield=\"Base\" allocation=\"0.10000000000000001\" "
        "accrueat=\"Prorated\"/></resource></resources></storepoint>");
    // Without resources the element is still written, just empty.
    EXPECT_EQ(write(ActivityManager(schedule::Days)), "<storepoint><resources/></storepoint>");
}

// Comparing texts catches what changes on reading, but a value missing from both texts would go
// unnoticed, so values are compared with the source as well. One third has no finite decimal form
// and comes back equal only if enough digits were written.
TEST_F(ResourcesElementTest, RoundTripKeepsEveryValueAndTheText)
{
    auto source = resourceManagerWith({"A2", "A10"});
    auto crane = std::make_shared<Resource>("Crane", Resource::Material, "t", 2.5, schedule::Weeks, 3.0,
                                            currency_t(256), currency_t(2010));
    source->resourceLibrary().addResource(crane);
    source->resourceLibrary().addAssignment(ResourceAssignment(
        activity(*source, "A10"), crane, ResourceAssignment::Total, 1.0 / 3, ResourceAssignment::End));
    source->resourceLibrary().addAssignment(ResourceAssignment(
        activity(*source, "A2"), crane, ResourceAssignment::Base, 2.0, ResourceAssignment::Start));
    std::string const first = write(*source);

    auto copy = resourceManagerWith({"A2", "A10"});
    read(first, *copy);
    std::string const second = write(*copy);
    EXPECT_EQ(second, first);

    auto const back = copy->resourceLibrary()["Crane"];
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *crane);
    EXPECT_EQ(back->getRate(), currency_t(256));
    EXPECT_EQ(back->getCostPerUse(), currency_t(2010));
    auto const assignment = copy->resourceLibrary().assignment(activity(*copy, "A10"), back);
    ASSERT_TRUE(assignment);
    EXPECT_EQ(assignment->allocation(), 1.0 / 3);
    EXPECT_EQ(assignment->accrual(), ResourceAssignment::End);
}

// Each text serves for both money attributes. The value must be rounded, not cut off:
// 2.0099999999999998 times 1000 lies just below 2010, and dropping the fraction would give 2009.
TEST_F(ResourcesElementTest, MoneyTextsReadToTheExactThousandth)
{
    struct Case {
        char const* text;
        std::int64_t thousandths;
    } const cases[] = {{"0.256", 256},  {"2.01", 2010}, {"2.0099999999999998", 2010},
                       {"12.5", 12500}, {"0.001", 1},   {"-1.5", -1500},
                       {"0", 0}};
    for (Case const& c : cases) {
        // A new manager per case keeps the name R free, since a second resource of that name would
        // be refused.
        auto manager = resourceManagerWith({});
        readResource(std::string("<resource name=\"R\" type=\"Labor\" maximum=\"1\" unitsperbase=\"1\" "
                                 "monetaryrate=\"") +
                         c.text + "\" monetarycostperuse=\"" + c.text + "\"/>",
                     *manager);
        auto const r = manager->resourceLibrary()["R"];
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->getRate(), currency_t(c.thousandths)) << c.text;
        EXPECT_EQ(r->getCostPerUse(), currency_t(c.thousandths)) << c.text;
    }
}

// Resources go in as Zed, Abe and the assignments as B1, A10, A2, the reverse of the expected
// order. A2 has to come before A10, where plain text order would put A10 first.
TEST_F(ResourcesElementTest, OrderDoesNotDependOnInsertion)
{
    auto manager = resourceManagerWith({"A2", "A10", "B1"});
    auto& library = manager->resourceLibrary();
    auto zed = resource("Zed", currency_t(1));
    auto abe = resource("Abe", currency_t(1));
    library.addResource(zed);
    library.addResource(abe);
    for (char const* id : {"B1", "A10", "A2"})
        library.addAssignment(ResourceAssignment(activity(*manager, id), zed, ResourceAssignment::Total, 1,
                                                 ResourceAssignment::Start));
    std::string const xml = write(*manager);
    EXPECT_LT(xml.find("name=\"Abe\""), xml.find("name=\"Zed\""));
    EXPECT_LT(xml.find("activity=\"A2\""), xml.find("activity=\"A10\""));
    EXPECT_LT(xml.find("activity=\"A10\""), xml.find("activity=\"B1\""));
}

TEST_F(ResourcesElementTest, ReadsOlderForms)
{
    std::string const plain = "<resource name=\"Crew\" type=\"Labor\" maximum=\"1\" unitsperbase=\"8.9\" "
                              "monetaryrate=\"1\" monetarycostperuse=\"0\"/>";
    auto early = resourceManagerWith({});
    // A file at 0.28 still counts as read, since read expects loadResources to return true, but
    // its resource is passed over.
    readResource(plain, *early, "0.28");
    EXPECT_EQ(early->resourceLibrary().resourceCount(), 0u);

    // Without monetarybase and uuid: hours, and one uuid per name across the storepoints of one file.
    auto first = resourceManagerWith({});
    auto second = resourceManagerWith({});
    readResource(plain, *first, "0.50");
    readResource(plain, *second, "0.50");
    auto const a = first->resourceLibrary()["Crew"];
    auto const b = second->resourceLibrary()["Crew"];
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getMonetaryBase(), schedule::Hours);
    EXPECT_EQ(a->getUuid(), b->getUuid());
    // 8.9 loses its fraction instead of being rounded up to 9.
    EXPECT_EQ(a->wholeUnitsPerBase(), 8u);
}

// The manager has no A2, so that assignment is dropped with a warning while the one after it still
// loads, giving two. A3 spells its words in lower case to show that fixedfield and accrueat ignore
// case.
TEST_F(ResourcesElementTest, SkipsAssignmentsOfUnknownActivities)
{
    LogCapture log;
    auto manager = resourceManagerWith({"A1", "A3"});
    readResource("<resource name=\"R\" type=\"Labor\" maximum=\"1\" unitsperbase=\"1\" monetaryrate=\"1\" "
                 "monetarycostperuse=\"0\">"
                 "<assignment activity=\"A1\" fixedfield=\"Total\" allocation=\"1\" accrueat=\"Start\"/>"
                 "<assignment activity=\"A2\" fixedfield=\"Total\" allocation=\"1\" accrueat=\"Start\"/>"
                 "<assignment activity=\"A3\" fixedfield=\"total\" allocation=\"2\" accrueat=\"end\"/>"
                 "</resource>",
                 *manager);
    EXPECT_EQ(manager->resourceLibrary().assignmentCount(), 2u);
    EXPECT_TRUE(log.contains(google::GLOG_WARNING,
                             "Assignment of resource \"R\" to unknown activity \"A2\" not loaded"));
}

// The second R is refused whole. Its type and its activity differ from the first one's, so a
// reader that overwrote the resource, or hung the refused assignment on the first, would show up
// in the type or the count.
TEST_F(ResourcesElementTest, DuplicateNameKeepsTheFirstResourceAndItsAssignments)
{
    LogCapture log;
    auto manager = resourceManagerWith({"A1", "A2"});
    readResource(
        "<resource name=\"R\" type=\"Labor\" maximum=\"1\" unitsperbase=\"1\" monetaryrate=\"1\" "
        "monetarycostperuse=\"0\">"
        "<assignment activity=\"A1\" fixedfield=\"Total\" allocation=\"1\" accrueat=\"Start\"/></resource>"
        "<resource name=\"R\" type=\"Material\" maximum=\"1\" unitsperbase=\"1\" monetaryrate=\"2\" "
        "monetarycostperuse=\"0\">"
        "<assignment activity=\"A2\" fixedfield=\"Total\" allocation=\"1\" accrueat=\"Start\"/></resource>",
        *manager);
    auto const& library = manager->resourceLibrary();
    ASSERT_EQ(library.resourceCount(), 1u);
    EXPECT_EQ(library["R"]->getType(), Resource::Labor);
    EXPECT_EQ(library.assignmentCount(), 1u);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Assignments of refused resource \"R\" not loaded"));
}

// Letter case is ignored, but a space in place of the hyphen, a trailing space or an empty text is
// refused. In the unreadable rows the type is filler and is not compared.
TEST_F(ResourcesElementTest, TypeWordsInAnyCaseButNothingElse)
{
    struct Case {
        char const* text;
        bool readable;
        Resource::Type type;
    } const cases[] = {{"non-labor", true, Resource::NonLabor}, {"MATERIAL", true, Resource::Material},
                       {"Labor", true, Resource::Labor},        {"non labor", false, Resource::Labor},
                       {"Labor ", false, Resource::Labor},      {"", false, Resource::Labor}};
    for (Case const& c : cases) {
        auto manager = resourceManagerWith({});
        std::string const xml =
            std::string("<resource name=\"R\" type=\"") + c.text +
            "\" maximum=\"1\" unitsperbase=\"1\" monetaryrate=\"1\" monetarycostperuse=\"0\"/>";
        if (c.readable) {
            readResource(xml, *manager);
            ASSERT_TRUE(manager->resourceLibrary()["R"]) << c.text;
            EXPECT_EQ(manager->resourceLibrary()["R"]->getType(), c.type) << c.text;
        } else {
            EXPECT_ANY_THROW(readResource(xml, *manager)) << c.text;
            // The exception has to come before the resource is added, so that a failed read leaves
            // no half-read resource behind.
            EXPECT_EQ(manager->resourceLibrary().resourceCount(), 0u) << c.text;
        }
    }
}

// Each row swaps one fragment of a well-formed resource for another: an empty replacement removes
// an attribute, a longer one can add uuid or monetarybase after the name. For example, 1,5 fails
// because a comma is no decimal separator here, and 1e400 because it exceeds the range of a
// double.
TEST_F(ResourcesElementTest, MalformedInputFailsWithALoggedReason)
{
    std::string const assignment = "<assignment activity=\"A1\" fixedfield=\"Total\" allocation=\"1\" "
                                   "accrueat=\"Start\"/>";
    struct Case {
        char const* from;
        char const* to;
        char const* logged;
    } const cases[] = {
        {"type=\"Labor\" ", "", "Missing attribute \"type\" in <resource>"},
        {"maximum=\"1\"", "maximum=\"x1\"", "Unreadable attribute maximum=\"x1\" in <resource>"},
        {"unitsperbase=\"1\" ", "", "Missing attribute \"unitsperbase\" in <resource>"},
        {"monetaryrate=\"1\"", "monetaryrate=\"1,5\"",
         "Unreadable attribute monetaryrate=\"1,5\" in <resource>"},
        {"monetarycostperuse=\"0\"", "monetarycostperuse=\"1e400\"",
         "Unreadable attribute monetarycostperuse=\"1e400\" in <resource>"},
        {"name=\"R\"", "name=\"R\" uuid=\"not-a-uuid\"",
         "Unreadable attribute uuid=\"not-a-uuid\" in <resource>"},
        {"name=\"R\"", "name=\"R\" monetarybase=\"Fortnights\"",
         "Unreadable attribute monetarybase=\"Fortnights\" in <resource>"},
        {"fixedfield=\"Total\" ", "", "Missing attribute \"fixedfield\" in <assignment>"},
        {"allocation=\"1\"", "allocation=\"\"", "Unreadable attribute allocation=\"\" in <assignment>"},
        {"accrueat=\"Start\"", "accrueat=\"Later\"",
         "Unreadable attribute accrueat=\"Later\" in <assignment>"},
    };
    for (Case const& c : cases) {
        std::string xml =
            "<resource name=\"R\" type=\"Labor\" maximum=\"1\" unitsperbase=\"1\" monetaryrate=\"1\" "
            "monetarycostperuse=\"0\">" +
            assignment + "</resource>";
        std::size_t const at = xml.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        xml.replace(at, std::strlen(c.from), c.to);
        // A capture per row keeps a message from an earlier row from satisfying this one.
        LogCapture log;
        auto manager = resourceManagerWith({"A1"});
        EXPECT_ANY_THROW(readResource(xml, *manager)) << xml;
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.logged)) << xml;
    }
}

} // namespace
