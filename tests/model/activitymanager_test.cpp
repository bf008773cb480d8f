/*
 * Runs an ActivityManager through its public calls and checks both the answer and the state left
 * behind. The tests create, link, rename, delete and copy activities, and look for leftovers in
 * the stores that refer to them: links, calendars, codes, findings, explanations and resource
 * assignments. Some of those stores go by ID text and others by activity pointer, which is why
 * renaming and deep copying get tests of their own. The clock is fixed before the manager is
 * built, so default dates are predictable. Refusals show as null, false or a numeric code, often
 * with an error in the log.
 */
#include "model/activitymanager.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitycode.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Days;

pt::ptime managerAt(int y, int m, int d)
{
    return pt::ptime(boost::gregorian::date(y, m, d));
}

std::shared_ptr<Resource> crane()
{
    return std::make_shared<Resource>("Crane", Resource::NonLabor, "hours", 1.0, Days, 8.0,
                                      currency_t(100000), currency_t(0));
}

// Builds a relationship value that is not yet in a manager. The lag, in days, is set afterwards
// because the constructor call takes just the two ends and the type.
Relationship link(Activity const* p, Activity const* s, Relationship::Type type, int lag = 0)
{
    Relationship r(p, s, type);
    r.m_lag = BaseSpan(lag, Days);
    return r;
}

class ActivityManagerTest : public ::testing::Test {
protected:
    // Returns null when the manager refuses the ID, so tests can check refusals through it as
    // well.
    Activity* add(wxString const& id, Activity::Type type = Activity::Task)
    {
        Activity activity(id, Days);
        activity.setType(type);
        return m_manager->createActivity(activity);
    }

    // Members are built in this order, so the manager already sees the fixed time. The clock
    // stands at 9:00, yet the project start is expected at midnight.
    schedule::ScopedClock m_clock{managerAt(2015, 6, 1) + pt::hours(9)};
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(Days);
};

// Three keys must lead to the same object, and a refused activity must not leave a half-made entry
// under one of them.
TEST_F(ActivityManagerTest, ActivitiesAreFoundByIdUuidAndObject)
{
    Activity* a = add("A10");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(add("A10"), nullptr);
    EXPECT_EQ(m_manager->getActivityCount(), 1u);
    EXPECT_EQ(m_manager->getActivityPtr("A10").value(), a);
    EXPECT_EQ(m_manager->getActivity(a->getUuid()).value(), a);
    EXPECT_NE(m_manager->findActivity(a), m_manager->activitiesEnd());
    // Equal ID, different object: findActivity goes by identity and answers with the end of the
    // list.
    Activity const stranger("A10", Days);
    EXPECT_EQ(m_manager->findActivity(&stranger), m_manager->activitiesEnd());

    LogCapture logs;
    EXPECT_FALSE(m_manager->getActivityPtr("B1"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid Activity requested \"B1\" (deleted?)"));
    // The same identity cannot be filed twice under another ID.
    Activity twin = *a;
    // The copy keeps the uuid, so with a free ID the refusal can only come from the uuid.
    twin.setId("A11");
    EXPECT_EQ(m_manager->createActivity(twin), nullptr);
    // The refused twin leaves its ID free and nothing of it in the indexes.
    EXPECT_FALSE(m_manager->hasActivity("A11"));
    EXPECT_EQ(m_manager->getActivity(a->getUuid()).value(), a);
    ASSERT_NE(add("A11"), nullptr);
    EXPECT_EQ(m_manager->getActivityCount(), 2u);
    EXPECT_EQ(m_manager->getProjectStart(), managerAt(2015, 6, 1));
}

// createActivity takes the unique_ptr by reference, empties it on success and leaves it filled on
// refusal, so the caller can see from the pointer who owns the activity.
TEST_F(ActivityManagerTest, AnActivityHandedOverJoinsItselfAndARefusedOneStaysWithTheCaller)
{
    Activity* a = add("A10");
    auto owned = std::make_unique<Activity>("A20", Days);
    owned->setDescription("Pour");
    // Written straight into the activity, past the manager. A10 has no matching successor entry,
    // so keeping this link would leave it known at one end only.
    owned->predecessors().push_back(Relationship(a, owned.get(), Relationship::FinishToStart));
    Activity* const made = owned.get();
    EXPECT_EQ(m_manager->createActivity(owned), made);
    EXPECT_FALSE(owned);
    EXPECT_EQ(m_manager->getActivityPtr("A20").value(), made);
    EXPECT_EQ(m_manager->getActivity(made->getUuid()).value(), made);
    EXPECT_EQ(made->getDescription(), "Pour");
    // Links come through the manager only, as they do for a copy.
    EXPECT_TRUE(made->getPredecessors().empty());

    // A taken ID or uuid: the activity stays with the caller and leaves no trace.
    auto taken = std::make_unique<Activity>("A10", Days);
    EXPECT_EQ(m_manager->createActivity(taken), nullptr);
    ASSERT_TRUE(taken);
    // The copy shares the uuid of A20, so this tries the second reason for refusal with an ID that
    // is free.
    auto twin = std::make_unique<Activity>(*made);
    twin->setId("A30");
    EXPECT_EQ(m_manager->createActivity(twin), nullptr);
    ASSERT_TRUE(twin);
    EXPECT_FALSE(m_manager->hasActivity("A30"));
    EXPECT_EQ(m_manager->getActivityCount(), 2u);
    std::unique_ptr<Activity> none;
    EXPECT_EQ(m_manager->createActivity(none), nullptr);
}

// The masks are bit sets: a task before a start milestone gives 5 and before a finish milestone
// 10, which have no bit in common and together make the 15 of a hammock. With a mask of 0 no type
// fits, and compatibleRelationshipType answers NoType.
TEST_F(ActivityManagerTest, RelationshipTypesAllowedBetweenActivityTypes)
{
    struct Case {
        Activity::Type predecessor;
        Activity::Type successor;
        unsigned mask;
    } const cases[] = {
        {Activity::Task, Activity::StartMilestone, 5},
        {Activity::Task, Activity::FinishMilestone, 10},
        {Activity::Task, Activity::Hammock, 15},
        {Activity::StartMilestone, Activity::StartMilestone, 1},
        {Activity::StartMilestone, Activity::Task, 3},
        {Activity::FinishMilestone, Activity::FinishMilestone, 8},
        {Activity::FinishMilestone, Activity::Task, 12},
        {Activity::StartFlag, Activity::Task, 0},
        {Activity::Hammock, Activity::Task, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(possibleRelationshipTypes(c.predecessor, c.successor), c.mask)
            << c.predecessor << " " << c.successor;
    // A finish milestone has no start to link from, so the predecessor's end changes while the
    // successor's stays: StartToStart becomes FinishToStart.
    EXPECT_EQ(
        compatibleRelationshipType(Activity::FinishMilestone, Activity::Task, Relationship::StartToStart),
        Relationship::FinishToStart);
    // The mirror case: the link moves to the start of the milestone and keeps the finish of the
    // task.
    EXPECT_EQ(
        compatibleRelationshipType(Activity::StartMilestone, Activity::Task, Relationship::FinishToFinish),
        Relationship::StartToFinish);
    EXPECT_EQ(compatibleRelationshipType(Activity::Task, Activity::Task, Relationship::FinishToFinish),
              Relationship::FinishToFinish);
    EXPECT_EQ(compatibleRelationshipType(Activity::Hammock, Activity::Task, Relationship::FinishToStart),
              Relationship::NoType);
    // The cast value 4 is answered with NoType even between two tasks, where FinishToFinish was
    // kept unchanged.
    EXPECT_EQ(compatibleRelationshipType(Activity::Task, Activity::Task, Relationship::Type(4)),
              Relationship::NoType);
}

// The codes seen here are 0 for an activity linked to itself, 1 for an end the manager does not
// hold, 2 for an existing link, 3 for a loop, 4 for success and 5 for an invalid type. Refusals
// such as 1 are true in a condition, so callers must compare with 4.
TEST_F(ActivityManagerTest, CreatingRelationshipsAnswersWithCodes)
{
    Activity* a = add("A");
    Activity* b = add("B");
    Activity* c = add("C");
    Activity const stranger("Z", Days);
    LogCapture logs;
    EXPECT_EQ(m_manager->createRelationship(link(a, a, Relationship::FinishToStart), true), 0);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Attempt to relate an activity to itself (A)"));
    EXPECT_EQ(m_manager->createRelationship(link(a, &stranger, Relationship::FinishToStart), true), 1);
    EXPECT_EQ(m_manager->createRelationship(link(a, b, Relationship::FinishToStart), true), 4);
    // A lag of 2 does not make it a different link: the two ends and the type decide.
    EXPECT_EQ(m_manager->createRelationship(link(a, b, Relationship::FinishToStart, 2), true), 2);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Relationship already exists (A <=FS=> B)"));
    // Another type between the same two activities is a separate link.
    EXPECT_EQ(m_manager->createRelationship(link(a, b, Relationship::StartToStart), true), 4);
    EXPECT_EQ(m_manager->createRelationship(link(b, c, Relationship::FinishToStart), true), 4);
    // A -> B -> C already exists, so C -> A closes the ring.
    EXPECT_EQ(m_manager->createRelationship(link(c, a, Relationship::FinishToStart), true), 3);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "New Relationship would cause a loop in the schedule (C ==FS=> A)"));
    // False as the second argument skips the loop check, and the very same link is stored.
    EXPECT_EQ(m_manager->createRelationship(link(c, a, Relationship::FinishToStart), false), 4);
    // What compatibleRelationshipType answers when no type fits is refused, not stored without a type.
    for (Relationship::Type const untyped : {Relationship::NoType, Relationship::Type(4)}) {
        // The refusal must come before either activity's list is touched: B and C keep the one
        // FinishToStart link they share.
        EXPECT_EQ(m_manager->createRelationship(link(b, c, untyped), false), 5);
        EXPECT_EQ(b->getSuccessors().size(), 1u);
        EXPECT_EQ(c->getPredecessors().size(), 1u);
    }
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Relationship without a valid type refused (B -> C)"));
    EXPECT_EQ(a->getSuccessors().size(), 2u);
    EXPECT_EQ(b->getPredecessors().size(), 2u);
    EXPECT_TRUE(m_manager->hasRelationship(a, b, Relationship::StartToStart));
    EXPECT_FALSE(m_manager->hasRelationship(b, a, Relationship::StartToStart));
    // The link runs from A to B, yet asking the other way round succeeds, whereas hasRelationship
    // above respects the direction.
    EXPECT_TRUE(m_manager->isDirectlyRelated(b, a));
    EXPECT_FALSE(m_manager->isDirectlyRelated(nullptr, a));
}

// Turning a link round must also turn its type. From the finish of H to the start of T becomes
// from the start of T to the finish of H, so FinishToStart is stored as StartToFinish.
TEST_F(ActivityManagerTest, HammocksAreAlwaysTheSuccessorAndOddTypesAreLoggedButKept)
{
    Activity* task = add("T");
    Activity* hammock = add("H", Activity::Hammock);
    Activity* milestone = add("M", Activity::FinishMilestone);
    LogCapture logs;
    EXPECT_EQ(m_manager->createRelationship(link(hammock, task, Relationship::FinishToStart), true), 4);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid relationship type H -> T."));
    ASSERT_EQ(hammock->getPredecessors().size(), 1u);
    EXPECT_EQ(hammock->getPredecessors()[0].m_predecessor, task);
    EXPECT_EQ(hammock->getPredecessors()[0].m_type, Relationship::StartToFinish);
    EXPECT_TRUE(hammock->getSuccessors().empty());

    // A finish milestone linked from its start is reported, yet the answer is 4: the type check
    // warns and does not refuse.
    EXPECT_EQ(m_manager->createRelationship(link(milestone, task, Relationship::StartToStart), true), 4);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid relationship type M -> T."));
}

TEST_F(ActivityManagerTest, LoopSearchEndsOnCyclesAndLongChains)
{
    // A cycle that came in without the check, then a question that has to walk around it.
    Activity* a = add("A");
    Activity* b = add("B");
    Activity* c = add("C");
    Activity* d = add("D");
    m_manager->createRelationship(link(a, b, Relationship::FinishToStart), false);
    m_manager->createRelationship(link(b, c, Relationship::FinishToStart), false);
    m_manager->createRelationship(link(c, a, Relationship::FinishToStart), false);
    // From A the search goes round A, B and C without meeting D. It has to remember where it has
    // been, or it would not end.
    EXPECT_FALSE(m_manager->causesLoop(d, a));
    // C already leads to A, so a link from A to C would close a ring.
    EXPECT_TRUE(m_manager->causesLoop(a, c));

    std::vector<Activity*> chain;
    // A search that called itself for each link would go 199999 levels deep on this chain and
    // could exhaust the stack.
    for (int i = 0; i < 200000; ++i)
        chain.push_back(add(wxString::Format("L%d", i)));
    for (std::size_t i = 1; i < chain.size(); ++i)
        m_manager->createRelationship(link(chain[i - 1], chain[i], Relationship::FinishToStart), false);
    // The front is the only start and the back the only end, so the whole chain is walked before
    // the answer is known.
    EXPECT_TRUE(m_manager->causesLoop(chain.back(), chain.front()));
    EXPECT_EQ(
        m_manager->createRelationship(link(chain.back(), chain.front(), Relationship::FinishToStart), true),
        3);
}

// B is entered in several stores before it is deleted. Some of them hold its raw pointer, so an
// entry left behind would point at an activity that is gone.
TEST_F(ActivityManagerTest, DeletingAnActivityLeavesNothingBehind)
{
    Activity* a = add("A");
    Activity* b = add("B");
    Activity* c = add("C");
    m_manager->createRelationship(link(a, b, Relationship::FinishToStart), true);
    m_manager->createRelationship(link(b, c, Relationship::StartToStart), true);
    auto const calendar = std::make_shared<schedule::Calendar>("Night");
    m_manager->addCalendar(calendar);
    m_manager->assignCalendar(b, calendar);
    m_manager->addNewCode("Phase");
    m_manager->assignCode("B", "Phase", "Design");
    m_manager->checkerFindings(OpenStartExplanation).push_back(b);
    m_manager->explanationTable(OpenStartExplanation)[b] = Explanation("ok", OpenStartExplanation);
    auto const resource = crane();
    m_manager->resourceLibrary().addResource(resource);
    m_manager->resourceLibrary().addAssignment(
        ResourceAssignment(b, resource, ResourceAssignment::Total, 2.0, ResourceAssignment::Prorated));
    int removed = 0;
    // The subscriber reads the ID, so the activity must still be alive when the notice goes out.
    m_manager->subscribeToRemoved([&](Activity const* gone) {
        EXPECT_EQ(gone->getId(), "B");
        ++removed;
    });

    LogCapture logs;
    // A failed deletion must not notify: the subscriber expects B, and its count has to be 1 after
    // the real deletion.
    EXPECT_FALSE(m_manager->deleteActivity("Q"));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "Attempt to delete an activity not in the ActivityManager."));
    EXPECT_TRUE(m_manager->deleteActivity("B"));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(m_manager->hasActivity("B"));
    // B was the successor of A and the predecessor of C, so both sides of its links are checked.
    // From here on b itself must not be read.
    EXPECT_TRUE(a->getSuccessors().empty());
    EXPECT_TRUE(c->getPredecessors().empty());
    EXPECT_EQ(m_manager->calendarUseCount(calendar), 0u);
    EXPECT_TRUE(
        m_manager->getMatchingCodedActivities(std::make_pair(wxString("Phase"), wxString("Design"))).empty());
    EXPECT_TRUE(m_manager->checkerFindings(OpenStartExplanation).empty());
    EXPECT_TRUE(m_manager->explanationTable(OpenStartExplanation).empty());
    EXPECT_EQ(m_manager->resourceLibrary().assignmentCount(), 0u);
}

// Creating a link ignores the lag when it looks for a duplicate, but deleting compares it: a lag
// of 0 does not match the stored 3, and nothing is removed.
TEST_F(ActivityManagerTest, DeletingOneRelationshipNeedsTheExactLag)
{
    Activity* a = add("A");
    Activity* b = add("B");
    m_manager->createRelationship(link(a, b, Relationship::FinishToStart, 3), true);
    EXPECT_FALSE(m_manager->deleteRelationship(link(a, b, Relationship::FinishToStart)));
    EXPECT_EQ(a->getSuccessors().size(), 1u);
    EXPECT_TRUE(m_manager->deleteRelationship(link(a, b, Relationship::FinishToStart, 3)));
    EXPECT_TRUE(a->getSuccessors().empty());
    EXPECT_TRUE(b->getPredecessors().empty());
    EXPECT_FALSE(m_manager->ignoredRelationship(link(a, b, Relationship::FinishToStart, 3)));
}

TEST_F(ActivityManagerTest, ListingRelationshipsAndPaths)
{
    Activity* a = add("A");
    Activity* b = add("B");
    Activity* c = add("C");
    Activity* d = add("D");
    m_manager->createRelationship(link(a, b, Relationship::FinishToStart), true);
    m_manager->createRelationship(link(b, c, Relationship::FinishToStart), true);
    m_manager->createRelationship(link(d, b, Relationship::FinishToStart), true);

    using Set = std::unordered_set<Activity const*>;
    // From B the walk goes back to A and D and on to C.
    EXPECT_EQ(m_manager->getPathActivities(b), (Set{a, b, c, d}));
    // D leads into B but not into A. The walk goes forwards and backwards from its starting point
    // without turning on the way, so D stays out.
    EXPECT_EQ(m_manager->getPathActivities(a), (Set{a, b, c}));
    // A has one link and B three. A -> B is reported for both of them, which makes 4 where the
    // whole schedule has 3.
    EXPECT_EQ(m_manager->getActivityRelationships(std::vector<Activity const*>{a, b}).size(), 4u);
    std::vector<Relationship> all;
    m_manager->getAllRelationships(all);
    EXPECT_EQ(all.size(), 3u);
    std::vector<Relationship> inner;
    // B is given twice, yet B -> C comes back once. A -> B and D -> B are dropped because one end
    // is outside the list.
    m_manager->getActivityInterconnectedRelationships({b, c, b}, inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].m_successor, c);
}

TEST_F(ActivityManagerTest, EarliestAndLatestDatesFollowEdits)
{
    // Without activities both dates are the clock's day at midnight.
    EXPECT_EQ(m_manager->getEarliestDate(), managerAt(2015, 6, 1));
    EXPECT_EQ(m_manager->getLatestDate(), managerAt(2015, 6, 1));
    Activity values("A", Days);
    values.setCurrentStart(managerAt(2015, 6, 3));
    values.setCurrentFinish(managerAt(2015, 6, 6));
    m_manager->createActivity(values);
    Activity* b = add("B");
    EXPECT_EQ(m_manager->getLatestDate(), managerAt(2015, 6, 6));

    Activity later = *b;
    later.setCurrentStart(managerAt(2015, 6, 2));
    later.setCurrentFinish(managerAt(2015, 7, 1));
    // With "-1" as the old ID, the activity is looked up under the ID it carries, so this is the
    // form for edits that keep the ID.
    ASSERT_TRUE(m_manager->setActivity(later, "-1"));
    // A starts on 3 June and B now on 2 June, so the 1 June of the empty manager must not linger.
    EXPECT_EQ(m_manager->getEarliestDate(), managerAt(2015, 6, 2));
    EXPECT_EQ(m_manager->getLatestDate(), managerAt(2015, 7, 1));
    m_manager->deleteActivity("B");
    // B held the latest date, so it has to be worked out again from what is left: A finishes on 6
    // June.
    EXPECT_EQ(m_manager->getLatestDate(), managerAt(2015, 6, 6));
}

TEST_F(ActivityManagerTest, ChangingAnIdMovesEverythingKeyedByIt)
{
    Activity* a = add("A1");
    add("B1");
    m_manager->addNewCode("Phase");
    m_manager->assignCode("A1", "Phase", "Design");
    Activity renamed = *a;
    renamed.setId("A2");
    renamed.setDescription("moved");
    // The old ID is needed to find the activity, since A2 is not filed yet. The values go into the
    // existing object, so the pointer a stays valid.
    ASSERT_TRUE(m_manager->setActivity(renamed, "A1"));
    EXPECT_FALSE(m_manager->hasActivity("A1"));
    EXPECT_EQ(m_manager->getActivityPtr("A2").value(), a);
    EXPECT_EQ(a->getDescription(), "moved");
    // Code assignments are asked for by ID text and have to move along with it.
    EXPECT_EQ(m_manager->getAssignedCodeValue("A2", "Phase"), "Design");
    EXPECT_FALSE(m_manager->isCodeAssigned("A1", "Phase"));

    LogCapture logs;
    Activity clash = *a;
    clash.setId("B1");
    // B1 belongs to another activity. The refusal has to leave the entry under A2 as it was.
    EXPECT_FALSE(m_manager->setActivity(clash, "A2"));
    EXPECT_EQ(m_manager->getActivityPtr("A2").value(), a);
    EXPECT_EQ(m_manager->getActivityCount(), 2u);
    EXPECT_FALSE(m_manager->setActivity(Activity("Q1"), "-1"));
    EXPECT_TRUE(
        logs.contains(google::GLOG_ERROR, "setActivity attempted on activity that could not be found: Q1"));
}

TEST_F(ActivityManagerTest, NewIdsSkipNumbersInUse)
{
    auto const pattern = ActivityIdComponents::split("A10");
    // The list holds numbers to avoid besides those in use: in steps of 10 from 10, both 10 and 20
    // are passed over, giving 30.
    EXPECT_EQ(m_manager->getNewId(pattern, 10, 10, {10, 20}), "A30");
    add("A1000");
    add("A1010");
    add("B1020");
    // A1000 and A1010 are in use, but B1020 has another prefix and does not block 1020.
    EXPECT_EQ(m_manager->getNewId(pattern, 1000, 10, {}), "A1020");
    // A step of 0 must still end.
    EXPECT_EQ(m_manager->getNewId(pattern, 1000, 0, {}), "A1001");
    // 7 + 2 * 2^31 wraps round to 7 in 32 bits, so there are just two candidates, both listed as
    // taken, and the search has to give up instead of circling.
    EXPECT_EQ(m_manager->getNewId(pattern, 7, 1u << 31, {7, 7 + (1u << 31)}), "");
}

// A copy must refer to its own objects throughout. Activity pointers serve as keys and as link
// ends, so they have to be translated to the new objects; one left over would tie the copy to the
// original's lifetime.
TEST_F(ActivityManagerTest, DeepCopiesHoldEqualContentOnNewObjects)
{
    auto const root = std::make_shared<CostAccount>("Total Project", m_manager);
    m_manager->setRootCostAccount(root);
    Activity* a = add("A");
    Activity* b = add("B");
    m_manager->createRelationship(link(a, b, Relationship::FinishToFinish, 2), true);
    auto const standard = ActivityManager::standardCalendars();
    for (auto const& calendar : standard)
        m_manager->addCalendar(calendar);
    m_manager->setDefaultCalendar(standard[0]);
    // B gets an assignment of its own while A stays on the default, so both cases are copied.
    m_manager->assignCalendar(b, standard[2]);
    m_manager->addNewCode("Phase");
    m_manager->assignCode("A", "Phase", "Design");
    m_manager->explanationTable(ExcessiveLagExplanation)[a] =
        Explanation("long cure", ExcessiveLagExplanation);
    auto const resource = crane();
    m_manager->resourceLibrary().addResource(resource);
    m_manager->resourceLibrary().addAssignment(
        ResourceAssignment(a, resource, ResourceAssignment::Base, 1.5, ResourceAssignment::Start));

    auto copy = std::make_shared<ActivityManager>(Days);
    *copy = *m_manager;
    Activity const* copyA = copy->getActivityPtr("A").value();
    Activity const* copyB = copy->getActivityPtr("B").value();
    EXPECT_NE(copyA, a);
    // The uuid is copied, so it identifies the same activity in both managers although the objects
    // differ.
    EXPECT_EQ(copyA->getUuid(), a->getUuid());
    ASSERT_EQ(copyA->getSuccessors().size(), 1u);
    EXPECT_EQ(copyA->getSuccessors()[0].m_successor, copyB);
    EXPECT_EQ(copyA->getSuccessors()[0].m_lag, BaseSpan(2, Days));
    ASSERT_EQ(copy->getCalendars().size(), 3u);
    EXPECT_NE(copy->getCalendars()[0], standard[0]);
    // The default has to be the very object in the copied list; a default copied separately would
    // be a stray twin.
    EXPECT_EQ(copy->getDefaultCalendar(), copy->getCalendars()[0]);
    EXPECT_EQ(copy->assignedCalendar(copyB), copy->getCalendars()[2]);
    EXPECT_EQ(copy->assignedCalendar(copyA), copy->getCalendars()[0]);
    EXPECT_EQ(copy->getAssignedCodeValue("A", "Phase"), "Design");
    EXPECT_NE(copy->getActivityCodes()[0], m_manager->getActivityCodes()[0]);
    ASSERT_TRUE(copy->getRootCostAccount());
    EXPECT_NE(copy->getRootCostAccount(), root);
    EXPECT_TRUE(copy->getRootCostAccount()->contains(copyA));
    // at() throws if the table is still keyed by the old pointer.
    EXPECT_EQ(copy->explanationTable(ExcessiveLagExplanation).at(copyA).m_text, "long cure");
    auto const copiedCrane = copy->resourceLibrary()["Crane"];
    ASSERT_TRUE(copiedCrane);
    EXPECT_NE(copiedCrane, resource);
    auto const copiedAssignment = copy->resourceLibrary().assignment(copyA, copiedCrane);
    ASSERT_TRUE(copiedAssignment);
    EXPECT_DOUBLE_EQ(copiedAssignment->allocation(), 1.5);
    // Asking with the original activity must not find the copied assignment.
    EXPECT_FALSE(copy->resourceLibrary().assignment(a, copiedCrane));

    ActivityManager unshared(Days);
    // Assignment needs a target owned by a shared_ptr, and no one owns this one, so it throws. The
    // count of 0 below shows that no activities were taken over before that.
    EXPECT_THROW(unshared = *m_manager, std::bad_weak_ptr);
    EXPECT_EQ(unshared.getActivityCount(), 0u);
}

} // namespace
