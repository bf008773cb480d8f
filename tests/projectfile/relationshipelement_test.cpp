/*
 * Checks the relationship elements of a project file in both directions: single elements first,
 * then whole lists written from and loaded into an ActivityManager. The single reader finds its
 * activities through a lookup function and throws when an element is unusable; the list reader
 * turns such a failure into a log line and goes on with the next entry. Since relationships hold
 * pointers to activities, the results of two managers are compared by ID. LogCapture has to exist
 * before the call whose messages are checked.
 */
#include "projectfile/relationshipelement.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "tests/support/logcapture.h"

namespace {

using schedule::BaseSpan;
using Link = std::tuple<std::string, std::string, Relationship::Type, BaseSpan>;

// The printer writes to memory in compact form, without line breaks or indents, so the expected
// texts can be compared exactly. The returned string is a copy, as CStr() points into the printer
// that ends here.
std::string printRelationships(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// Each activity gets its type before it is handed over, and the local one ends with the loop pass;
// tests that need a pointer must therefore ask the manager for it. The IDs are UTF-8, as "Ü4"
// requires.
std::shared_ptr<ActivityManager>
managerWith(std::vector<std::pair<char const*, Activity::Type>> const& activities)
{
    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    for (auto const& [id, type] : activities) {
        Activity activity(wxString::FromUTF8(id), schedule::Days);
        activity.setType(type);
        manager->createActivity(activity);
    }
    return manager;
}

// Replaces the activity pointers by IDs, so that lists from different managers can be equal. The
// order is the manager's own and counts in the comparisons.
std::vector<Link> links(ActivityManager const& manager)
{
    std::vector<Relationship> relationships;
    manager.getAllRelationships(relationships);
    std::vector<Link> out;
    for (auto const& r : relationships)
        out.emplace_back(r.m_predecessor->getId().utf8_string(), r.m_successor->getId().utf8_string(),
                         r.m_type, r.m_lag);
    return out;
}

class RelationshipElementTest : public ::testing::Test {
protected:
    // Parsing again clears m_doc, so an element from an earlier call must not be used afterwards.
    tinyxml2::XMLElement* parse(std::string const& xml)
    {
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return m_doc.FirstChildElement();
    }

    // A clipboard-like lookup among a few activities.
    Relationship readOne(std::string const& xml, char const* version = "4.5")
    {
        // Gives none for an unknown ID, and otherwise a pointer into m_activities. The map does
        // not move its elements, so the relationship may outlive the lookup and tests can compare
        // its ends with the addresses in the map.
        ActivityLookup const lookup = [this](wxString const& id) -> boost::optional<Activity const*> {
            auto const found = m_activities.find(id.utf8_string());
            if (found == m_activities.end())
                return boost::none;
            return &found->second;
        };
        return loadRelationship(parse(xml), QuorvalVersion(version), lookup);
    }

    tinyxml2::XMLDocument m_doc;
    std::map<std::string, Activity> m_activities{{"A1", Activity("A1")}, {"A2", Activity("A2")}};
};

TEST_F(RelationshipElementTest, WritesFourAttributes)
{
    Relationship relationship(&m_activities.at("A1"), &m_activities.at("A2"), Relationship::FinishToStart);
    relationship.m_lag = BaseSpan(2, schedule::Days);
    tinyxml2::XMLElement* list = parse("<relationships/>");
    EXPECT_TRUE(constructRelationship(list, relationship));
    relationship.m_type = Relationship::StartToFinish;
    relationship.m_lag = BaseSpan(-1, schedule::Hours);
    EXPECT_TRUE(constructRelationship(list, relationship));
    // The number comes before the unit: 2 gives "2 days", and -1 gives the singular "-1 hour".
    EXPECT_EQ(printRelationships(list),
              "<relationships>"
              "<relationship predecessor=\"A1\" successor=\"A2\" lag=\"2 days\" type=\"FinishToStart\"/>"
              "<relationship predecessor=\"A1\" successor=\"A2\" lag=\"-1 hour\" type=\"StartToFinish\"/>"
              "</relationships>");

    // A relationship that could not be read back is refused, not written half-way.
    LogCapture logs;
    relationship.m_type = Relationship::NoType;
    EXPECT_FALSE(constructRelationship(list, relationship));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR,
                      "Relationship not saved, it has no activity or no valid type (A1 to A2 (Unknown))"));
    EXPECT_FALSE(constructRelationship(
        list, Relationship(nullptr, &m_activities.at("A2"), Relationship::FinishToStart)));
    // The list still ends after its second element, so neither refusal added anything.
    EXPECT_EQ(list->FirstChildElement()->NextSiblingElement()->NextSiblingElement(), nullptr);
}

TEST_F(RelationshipElementTest, LagFormsByVersion)
{
    // The version picks the form. At 0.53 and 4.5 it is a number, a space and a unit, where "3
    // Days" and "1 hour" show that capitals and the plural do not matter. At 0.25 and 0.52 it is a
    // unit letter with the number straight after, so "H-4" is minus four hours and "M2" two
    // months.
    struct {
        char const* version;
        char const* lag;
        BaseSpan expected;
    } const cases[] = {
        {"0.53", "3 Days", {3, schedule::Days}},    {"4.5", "1 hour", {1, schedule::Hours}},
        {"4.5", "-2 weeks", {-2, schedule::Weeks}}, {"0.52", "d3", {3, schedule::Days}},
        {"0.52", "M2", {2, schedule::Months}},      {"0.25", "H-4", {-4, schedule::Hours}},
    };
    for (auto const& c : cases) {
        Relationship const read = readOne(std::string("<relationship predecessor='A1' successor='A2' lag='") +
                                              c.lag + "' type='StartToStart'/>",
                                          c.version);
        EXPECT_EQ(read.m_lag, c.expected) << c.version << " " << c.lag;
        EXPECT_EQ(read.m_type, Relationship::StartToStart);
        EXPECT_EQ(read.m_predecessor, &m_activities.at("A1"));
        EXPECT_EQ(read.m_successor, &m_activities.at("A2"));
    }
}

TEST_F(RelationshipElementTest, RefusalsAreLoggedAndRaised)
{
    LogCapture logs;
    // An absent or empty ID is looked up as ID_MISSING_01; both ends are checked before giving up.
    try {
        readOne("<relationship successor='' lag='0 days' type='FinishToStart'/>");
        FAIL() << "no exception";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ(error.what(), "null activity during relationship loading");
    }
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "null predecessor during relationship loading (ID_MISSING_01)"));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "null successor during relationship loading (ID_MISSING_01)"));

    // The type name must match exactly: wrong case, a trailing space and an empty value are each
    // refused. The value in the message's brackets lets the log check tell one pass from another.
    for (char const* type : {"finishtostart", "FinishToStart ", ""}) {
        try {
            readOne(std::string("<relationship predecessor='A1' successor='A2' lag='0 days' type='") + type +
                    "'/>");
            FAIL() << "no exception for " << type;
        } catch (std::runtime_error const& error) {
            EXPECT_STREQ(error.what(), "invalid relationship type during relationship loading");
        }
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                                  std::string("invalid relationship type during relationship loading (") +
                                      type + ")"));
    }

    // "dayz" is no unit, so the lag is there but unreadable. boost::bad_lexical_cast derives from
    // std::bad_cast and not from std::runtime_error, so a caller must handle both kinds: the first
    // for unreadable values, the second for missing attributes, unknown activities and bad types.
    EXPECT_THROW(readOne("<relationship predecessor='A1' successor='A2' lag='3 dayz' type='FinishToStart'/>"),
                 boost::bad_lexical_cast);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unreadable attribute lag=\"3 dayz\" in <relationship>"));
    // "d3" is a good lag in version 0.52, but readOne defaults to 4.5, where the older form is
    // refused.
    EXPECT_THROW(readOne("<relationship predecessor='A1' successor='A2' lag='d3' type='FinishToStart'/>"),
                 boost::bad_lexical_cast);
    EXPECT_THROW(readOne("<relationship predecessor='A1' successor='A2' type='FinishToStart'/>"),
                 std::runtime_error);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Missing attribute \"lag\" in <relationship>"));
    EXPECT_THROW(readOne("<relationship predecessor='A1' successor='A2' lag='1 day'/>"), std::runtime_error);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Missing attribute \"type\" in <relationship>"));

    // The older form reads what it cannot parse as no lag, as it always did, but says so.
    EXPECT_EQ(readOne("<relationship predecessor='A1' successor='A2' lag='x5' type='FinishToStart'/>", "0.52")
                  .m_lag,
              BaseSpan(0, schedule::Days));
    EXPECT_TRUE(logs.contains(google::GLOG_WARNING,
                              "Unreadable lag \"x5\" during relationship loading, read as 0 days"));
}

TEST(RelationshipsListTest, RoundTripThroughAManager)
{
    std::vector<std::pair<char const*, Activity::Type>> const activities = {
        {"A1", Activity::Task}, {"A2", Activity::Task}, {"A3", Activity::Task}, {"Ü4", Activity::Task}};
    auto source = managerWith(activities);
    auto at = [&](char const* id) { return *source->getActivityPtr(wxString::FromUTF8(id)); };
    // Between them the links cover four different types, lags above, below and at zero, three
    // units and an ID outside ASCII.
    struct {
        char const* from;
        char const* to;
        Relationship::Type type;
        BaseSpan lag;
    } const made[] = {
        {"A1", "A2", Relationship::FinishToStart, {2, schedule::Days}},
        {"A1", "A3", Relationship::StartToStart, {-3, schedule::Hours}},
        {"A2", "A3", Relationship::FinishToFinish, {1, schedule::Weeks}},
        {"A3", "Ü4", Relationship::StartToFinish, {0, schedule::Days}},
    };
    for (auto const& m : made) {
        Relationship relationship(at(m.from), at(m.to), m.type);
        relationship.m_lag = m.lag;
        ASSERT_EQ(source->createRelationship(relationship, true), 4);
    }

    tinyxml2::XMLDocument doc;
    // An element is owned by the document that made it, even before it is inserted, so doc has to
    // live until the load below has finished.
    tinyxml2::XMLElement* storepoint = doc.NewElement("storepoint");
    doc.InsertEndChild(storepoint);
    EXPECT_TRUE(constructRelationships(storepoint, *source));
    std::string const text = printRelationships(&doc);
    // Writing the same manager into a second document must give the same text, so a project saved
    // twice without a change does not differ here.
    tinyxml2::XMLDocument again;
    again.InsertEndChild(again.NewElement("storepoint"));
    constructRelationships(again.FirstChildElement(), *source);
    EXPECT_EQ(printRelationships(&again), text);

    auto target = managerWith(activities);
    EXPECT_TRUE(loadRelationships(storepoint, QuorvalVersion("4.5"), *target));
    EXPECT_EQ(links(*target), links(*source));
    // Without this, two empty lists would pass as equal.
    EXPECT_EQ(links(*target).size(), 4u);
}

TEST(RelationshipsListTest, SkipsRepairsAndRefusesWithALogLine)
{
    auto manager = managerWith({{"A1", Activity::Task},
                                {"A2", Activity::Task},
                                {"M1", Activity::FinishMilestone},
                                {"F1", Activity::StartFlag}});
    tinyxml2::XMLDocument doc;
    // numitems says 9 but the list has seven elements, three of which load. Neither the wrong
    // count nor the refused entries make loadRelationships return false.
    ASSERT_EQ(doc.Parse("<storepoint><relationships numitems='9'>"
                        "<relationship predecessor='A1' successor='ZZ' lag='0 days' type='FinishToStart'/>"
                        "<relationship predecessor='A1' successor='A2' lag='soon' type='FinishToStart'/>"
                        "<link predecessor='A1' successor='A2' lag='1 day' type='FinishToStart'/>"
                        "<relationship predecessor='A1' successor='A2' lag='1 day' type='FinishToStart'/>"
                        "<relationship predecessor='A2' successor='A1' lag='0 days' type='FinishToStart'/>"
                        "<relationship predecessor='M1' successor='A2' lag='0 days' type='StartToFinish'/>"
                        "<relationship predecessor='F1' successor='A2' lag='0 days' type='FinishToStart'/>"
                        "</relationships></storepoint>"),
              tinyxml2::XML_SUCCESS);
    LogCapture logs;
    EXPECT_TRUE(loadRelationships(doc.FirstChildElement(), QuorvalVersion("4.5"), *manager));

    // The unknown successor and the bad lag are skipped and reported; the element named otherwise is read;
    // its duplicate is refused by the manager; the loop is kept for the scheduling run to find; the
    // milestone's start-to-finish becomes its first allowed fallback; a flag allows no predecessor link.
    EXPECT_EQ(links(*manager),
              (std::vector<Link>{{"A1", "A2", Relationship::FinishToStart, {1, schedule::Days}},
                                 {"A2", "A1", Relationship::FinishToStart, {0, schedule::Days}},
                                 {"M1", "A2", Relationship::FinishToFinish, {0, schedule::Days}}}));
    // The single reader logs which end is missing and the list reader adds the pair and the
    // reason, so this one entry leaves two error lines.
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "null successor during relationship loading (ZZ)"));
    EXPECT_TRUE(logs.contains(
        google::GLOG_ERROR,
        "Relationship from \"A1\" to \"ZZ\" not loaded: null activity during relationship loading"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unreadable attribute lag=\"soon\" in <relationship>"));
    EXPECT_TRUE(logs.contains(google::GLOG_INFO,
                              "Repairing incompatible relationship type. [FinishMilestone M1 to "
                              "Task A2 (Start to Finish) changed to Finish to Finish]"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Relationship not loaded, no type is allowed from StartFlag F1 to Task A2"));
}

TEST(RelationshipsListTest, VersionsAndCounts)
{
    auto manager = managerWith({{"A1", Activity::Task}, {"A2", Activity::Task}});
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<storepoint><relationships numitems='many'>"
                        "<relationship predecessor='A1' successor='A2' lag='d2' type='FinishToStart'/>"
                        "</relationships></storepoint>"),
              tinyxml2::XML_SUCCESS);
    LogCapture logs;
    // At 0.24 the whole list is turned down with false and nothing reaches the manager, so the
    // same manager can serve for the next load.
    EXPECT_FALSE(loadRelationships(doc.FirstChildElement(), QuorvalVersion("0.24"), *manager));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "<relationships> not loaded"));
    EXPECT_TRUE(links(*manager).empty());

    // The unreadable count ends the call with an exception, but the link checked below is in the
    // manager by then. A caller that catches it must not take the manager for unchanged. "d2" is
    // read in the older form as 2 days.
    EXPECT_THROW(loadRelationships(doc.FirstChildElement(), QuorvalVersion("0.52"), *manager),
                 boost::bad_lexical_cast);
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Unreadable attribute numitems=\"many\" in <relationships>"));
    EXPECT_EQ(links(*manager),
              (std::vector<Link>{{"A1", "A2", Relationship::FinishToStart, {2, schedule::Days}}}));

    // A storepoint without a relationships element counts as a success, not as a failed load.
    tinyxml2::XMLDocument bare;
    ASSERT_EQ(bare.Parse("<storepoint/>"), tinyxml2::XML_SUCCESS);
    EXPECT_TRUE(loadRelationships(bare.FirstChildElement(), QuorvalVersion("4.5"), *manager));
}

} // namespace
