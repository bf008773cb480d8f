// Copied activities as XML: what a copy gathers, the text written, and the reader's refusals of foreign text.

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "document/activitybundle.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace {

// Checks copied activities against a small schedule built afresh for each test: three activities
// of four days on the default calendar. The usual path runs from a list of activity pointers
// through gather_activity_bundle to a bundle, through generateXml to text, and through parseXml to
// a second bundle that is compared with the schedule. write_activity_bundle goes from the list
// straight to text and is held to the same characters. Relationships, assignments and copy lists
// refer to activities by pointer, so tests look these up in the manager. m_manager is a raw
// pointer, usable only while m_project keeps the storepoint.
class ActivityBundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto const storepoint = m_project.createBlankStorepoint("Storepoint 1", true);
        m_manager = storepoint->activityManager().get();
        // The manager must already hold a calendar here, since front() needs a container that is
        // not empty. The default is set before the loop because the activities' dates are worked
        // out with getDefaultCalendar().
        m_manager->setDefaultCalendar(m_manager->getCalendars().front());
        for (char const* id : {"A10", "A20", "A30"}) {
            Activity activity(id);
            activity.setDescription(wxString("Step ") + id);
            activity.setOriginalDuration(schedule::BaseSpan(4, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(4, schedule::Days));
            // The wrapper is given the address of the local activity, so the start is put on it
            // before createActivity() receives it. The local ends with this pass of the loop,
            // which is why tests fetch the manager's activity with find().
            CalendarActivity(&activity, m_manager->getDefaultCalendar())
                .setCurrentStart(boost::posix_time::ptime(boost::gregorian::date(2025, 3, 3)),
                                 DurationLocked);
            m_manager->createActivity(activity);
        }
    }
    // The result of the lookup is dereferenced unchecked, so the id must be one the manager holds.
    Activity const* find(wxString const& id) const { return *m_manager->getActivityPtr(id); }
    std::vector<Activity const*> all() const { return {find("A10"), find("A20"), find("A30")}; }
    // Writes the bundle and reads it back. The relationships read point at activities inside the
    // same bundle, so comparing their addresses after the return works only if the activities keep
    // their place when the bundle is handed over.
    ActivityBundle roundTrip(ActivityBundle const& bundle) const
    {
        std::string const text = bundle.generateXml();
        ActivityBundle read;
        // The size counts the terminating NUL here, while other tests pass size() alone; the
        // reader has to accept both.
        read.parseXml(text.c_str(), text.size() + 1);
        return read;
    }

    ProjectManager m_project;
    ActivityManager* m_manager = nullptr;
};

TEST_F(ActivityBundleTest, OnlyTheDefaultCalendarTravelsForActivitiesOnIt)
{
    ActivityBundle const bundle = gather_activity_bundle(*m_manager, nullptr, all());
    std::string const text = bundle.generateXml();
    // rfind() with position 0 can match only at the start, so this asks whether the text begins
    // with the declaration and the root, with nothing between them.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bundle>", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::string const defaultName = m_manager->getDefaultCalendar()->name();
    EXPECT_NE(text.find("<calendar name=\"" + defaultName + "\" default=\"true\""), std::string::npos);
    ActivityBundle const read = roundTrip(bundle);
    EXPECT_EQ(read.calendars.size(), 1u);
    // This map lists exceptions only: an activity on the default calendar has no entry, although
    // that calendar itself is among the calendars read.
    EXPECT_TRUE(read.activityCalendars.empty());
    ASSERT_TRUE(read.defaultCalendar);
    EXPECT_EQ(read.defaultCalendar->name(), defaultName);
}

TEST_F(ActivityBundleTest, CalendarsAreWrittenInNameOrderWhateverTheOrderTheyWereAdded)
{
    // Added Zulu first: the text must not follow the order of the manager's list or of the pointers.
    for (char const* name : {"Zulu", "Alpha", "Mike"})
        m_manager->addCalendar(std::make_shared<schedule::Calendar>(name));
    // Finds a calendar by name. An ASSERT cannot be used in a lambda that returns a value, so a
    // missing name is recorded with ADD_FAILURE and the first calendar is returned to let the test
    // run on.
    auto const calendar = [this](char const* name) {
        for (auto const& c : m_manager->getCalendars()) {
            if (c->name() == name)
                return c;
        }
        ADD_FAILURE() << "no calendar " << name;
        return m_manager->getCalendars().front();
    };
    m_manager->assignCalendar(find("A10"), calendar("Zulu"));
    m_manager->assignCalendar(find("A20"), calendar("Alpha"));
    m_manager->assignCalendar(find("A30"), calendar("Mike"));
    std::string const text = gather_activity_bundle(*m_manager, nullptr, all()).generateXml();
    std::vector<std::size_t> at;
    // The names are looked up in alphabetical order, so rising positions in the text mean that the
    // calendars were written in name order.
    for (std::string const name : {"Alpha", "Mike", "Zulu"}) {
        at.push_back(text.find("<calendar name=\"" + name + "\""));
        // Needed before the sort check: npos is the largest size_t, so a missing Zulu at the end
        // would still look sorted.
        ASSERT_NE(at.back(), std::string::npos) << name;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
}

TEST_F(ActivityBundleTest, WhatACopyCarriesComesBackFieldByField)
{
    // Codes (one of them unassigned), an own calendar, a relationship inside the copy and one leaving it, a
    // resource with an assignment, a user-defined field, and network lines (one on line 0).
    m_manager->addNewCode("Area");
    m_manager->addNewValue("Area", "North");
    m_manager->assignCode("A10", "Area", "North");
    m_manager->assignCode("A20", "Area", ActivityCode::s_unassignedString);
    auto const night = std::make_shared<schedule::Calendar>("Night shift");
    m_manager->addCalendar(night);
    m_manager->assignCalendar(find("A20"), night);
    Relationship inside(find("A10"), find("A20"), Relationship::FinishToStart);
    inside.m_lag = schedule::BaseSpan(2, schedule::Days);
    ASSERT_EQ(m_manager->createRelationship(inside, true), 4);
    // A30 is not among the activities copied below, so this link has one end outside the copy and
    // must not come back.
    ASSERT_EQ(m_manager->createRelationship(
                  Relationship(find("A20"), find("A30"), Relationship::StartToStart), true),
              4);
    auto const crane = std::make_shared<Resource>("Crane", Resource::Labor, "h", 1.0, schedule::Days, 8.0,
                                                  currency_t(0), currency_t(0));
    m_manager->resourceLibrary().addResource(crane);
    m_manager->resourceLibrary().addAssignment(ResourceAssignment(
        find("A10"), crane, ResourceAssignment::Total, 12.5, ResourceAssignment::Prorated));
    LayoutData& layout = *m_project.getActiveLayout();
    layout.setNetworkLine("A10", 3);
    layout.setNetworkLine("A20", 0);

    // The order matters, since the checks below expect activities[0] to be A10 and activities[1]
    // to be A20.
    std::vector<Activity const*> const copied = {find("A10"), find("A20")};
    ActivityBundle const read = roundTrip(gather_activity_bundle(*m_manager, &layout, copied));

    ASSERT_EQ(read.activities.size(), 2u);
    for (std::size_t n = 0; n < copied.size(); ++n) {
        Activity const& pasted = read.activities[n];
        EXPECT_EQ(pasted.getId(), copied[n]->getId());
        EXPECT_EQ(pasted.getDescription(), copied[n]->getDescription());
        EXPECT_EQ(pasted.getOriginalDuration(), copied[n]->getOriginalDuration());
        EXPECT_EQ(pasted.getCurrentStart(), copied[n]->getCurrentStart());
        EXPECT_EQ(pasted.getCurrentFinish(), copied[n]->getCurrentFinish());
        // The id comes back unchanged but the uuid does not, so a pasted activity is told apart
        // from the one it was copied from.
        EXPECT_NE(pasted.getUuid(), copied[n]->getUuid());
    }
    ASSERT_EQ(read.relationships.size(), 1u);
    Relationship const& link = read.relationships.front();
    // The ends are compared by address: a relationship read must point at the bundle's own
    // activities, not at those of the schedule or at temporary copies.
    EXPECT_EQ(link.getPredecessor(), &read.activities[0]);
    EXPECT_EQ(link.getSuccessor(), &read.activities[1]);
    EXPECT_EQ(link.getType(), Relationship::FinishToStart);
    EXPECT_EQ(link.getLag(), schedule::BaseSpan(2, schedule::Days));
    EXPECT_EQ(read.codes.at("A10").at("Area"), "North");
    // An unassigned code may come back as no entry or as an empty one. The count is tested first
    // because at() throws for a missing key.
    EXPECT_EQ(read.codes.count("A20") == 0 || read.codes.at("A20").empty(), true);
    ASSERT_EQ(read.activityCalendars.count("A20"), 1u);
    EXPECT_EQ(read.activityCalendars.at("A20")->name(), "Night shift");
    // The default calendar travels along with Night shift, which makes two.
    EXPECT_EQ(read.calendars.size(), 2u);
    ASSERT_TRUE(read.resources);
    ASSERT_EQ(read.resources->assignmentCount(), 1u);
    // Assignments are looked up by the address of the activity in the bundle, so the resources
    // read must have been tied to those same objects.
    ResourceAssignment const assignment = read.resources->assignments(&read.activities[0]).at(0);
    EXPECT_EQ(assignment.resource()->getName(), "Crane");
    EXPECT_DOUBLE_EQ(assignment.allocation(), 12.5);
    EXPECT_EQ(read.networkLines.size(), 1u);
    EXPECT_EQ(read.networkLines.at("A10"), 3);
}

TEST_F(ActivityBundleTest, ReadingTheSameTextTwiceGivesFreshUuids)
{
    // One text is read into two bundles, as when one copy is pasted twice. Equal ids with
    // different uuids show that the uuids are made while reading and do not follow from the text.
    std::string const text = gather_activity_bundle(*m_manager, nullptr, all()).generateXml();
    ActivityBundle first;
    first.parseXml(text.data(), text.size());
    ActivityBundle second;
    second.parseXml(text.data(), text.size());
    ASSERT_EQ(first.activities.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(first.activities[n].getId(), second.activities[n].getId());
        EXPECT_NE(first.activities[n].getUuid(), second.activities[n].getUuid());
    }
}

TEST_F(ActivityBundleTest, TextTheListWalkDeclinesIsReadWhole)
{
    std::string const text = gather_activity_bundle(*m_manager, nullptr, all()).generateXml();
    // A comment before the root and spaces between elements: what the tree parser takes reads the same.
    std::string declined = text;
    declined.insert(declined.find("<bundle>"), "<!-- from another program -->");
    std::string spaced = text;
    // Puts a line break and two spaces before an activity element that directly follows another
    // tag. With a match at 100, the three characters go in at 101 to 103 and at becomes 103, just
    // before the moved element at 104, so the search goes on without finding the same place again.
    for (std::size_t at = 0; (at = spaced.find("><activity ", at)) != std::string::npos; at += 3)
        spaced.insert(at + 1, "\n  ");
    for (std::string const& variant : {declined, spaced}) {
        ActivityBundle read;
        read.parseXml(variant.data(), variant.size());
        ASSERT_EQ(read.activities.size(), 3u);
        EXPECT_EQ(read.activities[2].getDescription(), "Step A30");
    }
}

TEST_F(ActivityBundleTest, TheReaderStopsAtTheGivenSizeWithoutANul)
{
    std::string const text = gather_activity_bundle(*m_manager, nullptr, all()).generateXml();
    // A copy of the text alone on the heap, with no NUL after it: the reader must not look past its end.
    std::unique_ptr<char[]> const exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    ActivityBundle read;
    read.parseXml(exact.get(), text.size());
    EXPECT_EQ(read.activities.size(), 3u);
    // A size that cuts the text leaves no bundle.
    EXPECT_THROW(read.parseXml(exact.get(), text.size() / 2), ActivityBundleError);
    EXPECT_TRUE(read.activities.empty());
}

struct Refusal {
    char const* name;
    char const* text;
};

TEST_F(ActivityBundleTest, ForeignTextIsRefusedWithAReason)
{
    std::string const calendar = "<calendars><calendar name=\"Standard\" default=\"true\"/></calendars>";
    std::string const good =
        gather_activity_bundle(*m_manager, nullptr, {find("A10"), find("A20")}).generateXml();
    // Makes one activity element with a chosen id, cut from text the writer produced, so the cases
    // below need not spell out its attributes. An empty calendarName leaves the calendar attribute
    // as it was written.
    auto const activity = [&](std::string const& id, std::string const& calendarName) {
        std::string text =
            good.substr(good.find("<activity "), good.find("</activities>") - good.find("<activity "));
        // Cuts before the second activity. The search starts at 1 because the first element stands
        // at 0; the space in the pattern keeps it from matching the activities tag.
        text = text.substr(0, text.find("<activity ", 1));
        std::string const from = "id=\"A10\"";
        if (text.find(from) != std::string::npos)
            text.replace(text.find(from), from.size(), "id=\"" + id + "\"");
        std::string const cal = "calendar=\"\"";
        if (!calendarName.empty() && text.find(cal) != std::string::npos)
            text.replace(text.find(cal), cal.size(), "calendar=\"" + calendarName + "\"");
        return text;
    };
    std::string const one = activity("A10", "");
    // The cases from "no activities" on are complete bundles but for one fault, so that fault is
    // what the reader must notice. The "unknown type" case, for instance, renames a second copy of
    // the element to A11; with A10 twice it would be refused as a duplicate instead.
    std::vector<std::pair<std::string, std::string>> const cases = {
        {"empty", ""},
        {"not xml", "<bundle><activities>"},
        {"no bundle", "<?xml version=\"1.0\"?><project/>"},
        {"no activities", "<bundle><relationships/>" + calendar + "</bundle>"},
        {"no relationships", "<bundle><activities/>" + calendar + "</bundle>"},
        {"no calendars", "<bundle><activities/><relationships/></bundle>"},
        {"duplicate id",
         "<bundle><activities>" + one + one + "</activities><relationships/>" + calendar + "</bundle>"},
        {"unknown calendar", "<bundle><activities>" + activity("A10", "Moon") +
                                 "</activities><relationships/>" + calendar + "</bundle>"},
        {"absent activity",
         "<bundle><activities>" + one +
             "</activities><relationships><relationship predecessor=\"A10\" successor=\"Z9\" "
             "lag=\"0 Days\" type=\"FinishToStart\"/></relationships>" +
             calendar + "</bundle>"},
        {"unknown type",
         "<bundle><activities>" + one + activity("A11", "") +
             "</activities><relationships><relationship predecessor=\"A10\" successor=\"A11\" "
             "lag=\"0 Days\" type=\"Sideways\"/></relationships>" +
             calendar + "</bundle>"},
    };
    for (auto const& c : cases) {
        ActivityBundle read;
        // ADD_FAILURE is reached only when parseXml() returns without throwing. An exception of
        // another type is not caught here and fails the test as well.
        try {
            read.parseXml(c.second.data(), c.second.size());
            ADD_FAILURE() << c.first << " was read";
        } catch (ActivityBundleError const& error) {
            EXPECT_GT(std::strlen(error.what()), 10u) << c.first;
        }
        // Some faults lie behind valid activities, as with the unknown relationship type, so this
        // shows that nothing read before the fault is kept.
        EXPECT_TRUE(read.activities.empty()) << c.first;
        EXPECT_TRUE(read.relationships.empty()) << c.first;
    }
    // The unchanged text reads.
    ActivityBundle read;
    // Guards the cases above: their activity elements are cut from this text, so if it could not
    // be read itself, they might be refused for a reason other than the intended one.
    read.parseXml(good.data(), good.size());
    EXPECT_EQ(read.activities.size(), 2u);
}

} // namespace

// Holds the direct writer to the output of the gathered bundle, character for character. The
// schedule is built so that the order of creation, the order of names and the order of the copy
// list differ, which would show in the text if one route followed another order.
TEST_F(ActivityBundleTest, WrittenInPlaceTheTextIsTheTextOfTheGatheredCopy)
{
    // Codes in more than one code, own calendars (two activities on one), relationships inside and leaving
    // the copy, used and unused resources (one used by no activity at all), network lines (one on line 0), and
    // the copy listed out of the schedule's order with one activity twice.
    m_manager->addNewCode("Zone");
    m_manager->addNewValue("Zone", "East");
    m_manager->addNewCode("Area");
    m_manager->addNewValue("Area", "North");
    m_manager->assignCode("A10", "Zone", "East");
    m_manager->assignCode("A10", "Area", "North");
    m_manager->assignCode("A30", "Area", "North");
    auto const night = std::make_shared<schedule::Calendar>("Night shift");
    m_manager->addCalendar(night);
    m_manager->assignCalendar(find("A20"), night);
    m_manager->assignCalendar(find("A30"), night);
    ASSERT_EQ(m_manager->createRelationship(
                  Relationship(find("A30"), find("A10"), Relationship::FinishToStart), true),
              4);
    ASSERT_EQ(m_manager->createRelationship(
                  Relationship(find("A20"), find("A30"), Relationship::StartToStart), true),
              4);
    // Hoist gets no assignment below, while Crane and Barge are each tied to one activity, so
    // whether a resource is used depends on which activities are copied.
    for (char const* name : {"Crane", "Barge", "Hoist"}) {
        m_manager->resourceLibrary().addResource(std::make_shared<Resource>(
            name, Resource::Labor, "h", 1.0, schedule::Days, 8.0, currency_t(0), currency_t(0)));
    }
    m_manager->resourceLibrary().addAssignment(
        ResourceAssignment(find("A30"), m_manager->resourceLibrary()["Crane"], ResourceAssignment::Total,
                           12.5, ResourceAssignment::Prorated));
    m_manager->resourceLibrary().addAssignment(
        ResourceAssignment(find("A20"), m_manager->resourceLibrary()["Barge"], ResourceAssignment::Total, 3.0,
                           ResourceAssignment::Prorated));
    LayoutData& layout = *m_project.getActiveLayout();
    layout.setNetworkLine("A30", 3);
    layout.setNetworkLine("A10", 2);
    layout.setNetworkLine("A20", 0);

    struct Case {
        char const* name;
        std::vector<Activity const*> copied;
        LayoutData const* layout;
    };
    // The third case lists three entries, as many as the schedule has activities, yet A20 is not
    // among them. A count alone therefore cannot show that the whole schedule is copied, and A20's
    // relationship and assignment must stay out. The last case covers an empty list.
    for (Case const& c :
         {Case{"all, out of order, one twice", {find("A30"), find("A10"), find("A30"), find("A20")}, &layout},
          Case{"without the network's layout", all(), nullptr},
          Case{"as many as the schedule holds, one twice", {find("A30"), find("A10"), find("A30")}, &layout},
          Case{"one on its own calendar", {find("A30")}, &layout}, Case{"none", {}, &layout}}) {
        SCOPED_TRACE(c.name);
        std::string const gathered = gather_activity_bundle(*m_manager, c.layout, c.copied).generateXml();
        // Written by one writer and in parts at once, each part with an activity or two of its own.
        for (std::size_t parts : {1, 3}) {
            SCOPED_TRACE(parts);
            EXPECT_EQ(write_activity_bundle(*m_manager, c.layout, c.copied, parts), gathered);
        }
    }
}

TEST_F(ActivityBundleTest, ALargeCopyCarriesTheRelationshipsAndAssignmentsAmongItsActivitiesAlone)
{
    // Enough activities that the copied ones crowd each other in the writer's lookup: a chain where every
    // third activity stays behind, so that only the links between two copied neighbours travel.
    constexpr int kChain = 600;
    std::vector<Activity const*> chain;
    for (int n = 0; n < kChain; ++n) {
        // The number is padded to four digits, as in C0007, so that the ids sort as text in the
        // same order as the chain.
        Activity activity(wxString::Format("C%04d", n));
        activity.setOriginalDuration(schedule::BaseSpan(1, schedule::Days));
        activity.setRemainingDuration(schedule::BaseSpan(1, schedule::Days));
        m_manager->createActivity(activity);
        // The pointers are collected while more activities are still being created, so the manager
        // has to keep existing activities at their addresses.
        chain.push_back(find(activity.getId()));
    }
    for (int n = 0; n + 1 < kChain; ++n) {
        ASSERT_EQ(m_manager->createRelationship(
                      Relationship(chain[n], chain[n + 1], Relationship::FinishToStart), false),
                  4);
    }
    m_manager->resourceLibrary().addResource(std::make_shared<Resource>(
        "Crew", Resource::Labor, "h", 1.0, schedule::Days, 8.0, currency_t(0), currency_t(0)));
    for (int n = 0; n < kChain; n += 5) {
        m_manager->resourceLibrary().addAssignment(ResourceAssignment(
            chain[n], m_manager->resourceLibrary()["Crew"], ResourceAssignment::Total, 1.0,
            ResourceAssignment::Prorated));
    }
    std::vector<Activity const*> copied;
    std::size_t links = 0, assignments = 0;
    // Walks the chain backwards, so the copy list runs against the schedule's order, and counts
    // what should travel. Leaving out n % 3 == 1 keeps 400 of the 600 activities.
    for (int n = kChain - 1; n >= 0; --n) {
        if (n % 3 == 1)
            continue;
        copied.push_back(chain[n]);
        // The condition as a whole chooses 1 or 0, since && binds tighter than ?:. Activity n is
        // known to be copied, so only its successor is tested: 2 links to 3, but 0 does not link
        // to 1, which stays behind. This gives 199 links, from 2 to 596, as 599 has no successor.
        links += n + 1 < kChain && (n + 1) % 3 != 1 ? 1 : 0;
        // Of the 120 activities with an assignment, the 40 at 10, 25, 40 and so on stay behind,
        // which leaves 80.
        assignments += n % 5 == 0 ? 1 : 0;
    }

    std::string const text = write_activity_bundle(*m_manager, nullptr, copied);
    EXPECT_EQ(text, gather_activity_bundle(*m_manager, nullptr, copied).generateXml());
    // In parts, the links that cross from one part's activities to another's still travel once.
    EXPECT_EQ(write_activity_bundle(*m_manager, nullptr, copied, 4), text);
    // Here the whole chain is copied, so the links at the borders between parts are all inside the
    // copy, and four parts must give the same text as one.
    EXPECT_EQ(write_activity_bundle(*m_manager, nullptr, chain, 4),
              write_activity_bundle(*m_manager, nullptr, chain, 1));
    ActivityBundle read;
    read.parseXml(text.c_str(), text.size() + 1);
    EXPECT_EQ(read.activities.size(), copied.size());
    // Comparing two texts would not show an error common to both routes; the counts worked out in
    // the loop above check the content independently of them.
    EXPECT_EQ(read.relationships.size(), links);
    EXPECT_EQ(read.resources->assignmentCount(), assignments);
}
