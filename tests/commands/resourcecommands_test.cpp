/*
 * Checks the commands that change resources, their assignments to activities and the cost account
 * tree. Most tests hand a command to the round trip, which leaves it undone, so a test that looks
 * at the changed state calls redo first. Resources are compared by pointer as well as by name,
 * because assignments hang on the object and a name can pass to another one. Changes that cannot
 * be done in full must leave the project state as it was.
 */
#include <gtest/gtest.h>

#include "commands/costaccountmanipcommand.h"
#include "commands/resourceassigncommand.h"
#include "commands/resourceassignmentmanipcommand.h"
#include "commands/resourceassignmentsmanipcommand.h"
#include "commands/resourcesmanipcommand.h"
#include "commands/resourceunassigncommand.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class ResourceCommandTest : public CommandTest {
protected:
    // Finds a resource by its present name and gives an empty pointer when no resource has it,
    // which the rename test relies on.
    std::shared_ptr<Resource> resource(wxString const& name) const
    {
        return manager().resourceLibrary()[name];
    }

    // Covers the plain case of a total allocation from the start; a test that needs other units or
    // another curve builds the assignment in full.
    ResourceAssignment assignment(wxString const& id, wxString const& name, double allocation = 16.0) const
    {
        return ResourceAssignment(activity(id), resource(name), ResourceAssignment::Total, allocation,
                                  ResourceAssignment::Start);
    }
};

TEST_F(ResourceCommandTest, ARemovedResourceReturnsAsTheSameObjectWithItsAssignments)
{
    // Kept from before the change, so that the check after the undo can tell the same object from
    // an equal copy.
    std::shared_ptr<Resource> const crane = resource("Crane");
    auto renamed = std::make_shared<Resource>(*resource("Welder"));
    renamed->setName("Fitter");
    auto const added = std::make_shared<Resource>("Pump", Resource::NonLabor, "h", 1.0, schedule::Hours, 8.0,
                                                  currency_t(1000), currency_t(0));
    // The lists are the resources to add, those to remove, and pairs of a present resource and its
    // new data. The new data is a separate copy, so the library stays untouched until the command
    // is done.
    expectExactRoundTrip(
        new ResourcesManipCommand(&m_context, {added}, {crane}, {{resource("Welder"), renamed}}));
    EXPECT_EQ(resource("Crane"), crane);
    ASSERT_TRUE(redo());
    EXPECT_EQ(resource("Fitter")->getName(), "Fitter");
    EXPECT_FALSE(resource("Welder"));
    EXPECT_FALSE(submit(new ResourcesManipCommand(&m_context, {}, {}, {})));
}

TEST_F(ResourceCommandTest, NamesFreedAndTakenAgainInOneChangeLandWhole)
{
    // Copies the resource that has the name now, so it has to be called while the names are in
    // their original places. That is why each redo below is undone before the next command is
    // built.
    auto copyNamed = [this](wxString const& from, wxString const& name) {
        auto copy = std::make_shared<Resource>(*resource(from));
        copy->setName(name);
        return copy;
    };
    std::shared_ptr<Resource> const crane = resource("Crane");
    std::shared_ptr<Resource> const welder = resource("Welder");
    std::size_t const craneAssignments = manager().resourceLibrary().assignments(crane).size();
    // Two resources exchange their names: each keeps its own object and assignments.
    expectExactRoundTrip(new ResourcesManipCommand(
        &m_context, {}, {}, {{crane, copyNamed("Crane", "Welder")}, {welder, copyNamed("Welder", "Crane")}}));
    ASSERT_TRUE(redo());
    // The name now leads to the other object: crane was given new data, not replaced by the copy
    // that carried it.
    EXPECT_EQ(resource("Welder"), crane);
    EXPECT_EQ(resource("Crane"), welder);
    EXPECT_EQ(manager().resourceLibrary().assignments(crane).size(), craneAssignments);
    ASSERT_TRUE(undo());

    // A rename, and a new resource under the name it gave up.
    auto const newcomer = std::make_shared<Resource>("Crane", Resource::NonLabor, "h", 1.0, schedule::Hours,
                                                     8.0, currency_t(1000), currency_t(0));
    // The rename has to free the name Crane before the newcomer can take it. The three resources
    // after the redo are the new Crane, Big crane and the untouched Welder.
    expectExactRoundTrip(
        new ResourcesManipCommand(&m_context, {newcomer}, {}, {{crane, copyNamed("Crane", "Big crane")}}));
    ASSERT_TRUE(redo());
    EXPECT_EQ(resource("Crane"), newcomer);
    EXPECT_EQ(resource("Big crane"), crane);
    EXPECT_EQ(manager().resourceLibrary().resourceCount(), 3u);
    ASSERT_TRUE(undo());

    // A change that would leave two resources of one name fails and changes nothing.
    ProjectState const before = state();
    LogCapture logs;
    auto const clash = std::make_shared<Resource>("Welder", Resource::Labor, "h", 1.0, schedule::Hours, 8.0,
                                                  currency_t(1000), currency_t(0));
    // Renaming Crane to Derrick would work alone, but the added Welder meets the one already
    // there, so the rename must not survive either.
    EXPECT_FALSE(submit(new ResourcesManipCommand(&m_context, {clash}, {},
                                                  {{crane, copyNamed("Crane", "Derrick")}})));
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_EQ(resource("Crane"), crane);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "The resource changes do not fit the resource library; nothing was changed"));
}

TEST_F(ResourceCommandTest, SingleAssignmentsRoundTripAndRefuseWhatCannotBeDone)
{
    expectExactRoundTrip(new ResourceAssignCommand(&m_context, assignment("A110", "Crane")));
    expectExactRoundTrip(new ResourceUnassignCommand(
        &m_context, ResourceAssignment(activity("A140"), resource("Crane"), ResourceAssignment::Base, 0.5,
                                       ResourceAssignment::End)));
    LogCapture logs;
    // A100 already has a Crane assignment, and an activity can have just one for each resource;
    // A170 has none to take away.
    EXPECT_FALSE(submit(new ResourceAssignCommand(&m_context, assignment("A100", "Crane"))));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Activity already has assignment for this resource"));
    EXPECT_FALSE(submit(new ResourceUnassignCommand(&m_context, assignment("A170", "Crane"))));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Activity does not have assignment for this resource"));
}

TEST_F(ResourceCommandTest, AReplacementThatDoesNotFitLeavesTheOldAssignment)
{
    ProjectState const before = state();
    LogCapture logs;
    // A110 already has Welder: the replacement cannot be added, so the Crane assignment of A100 stays.
    EXPECT_FALSE(submit(new ResourceAssignmentManipCommand(
        &m_context, assignment("A100", "Crane"),
        ResourceAssignment(activity("A110"), resource("Welder"), ResourceAssignment::Total, 2.0,
                           ResourceAssignment::End))));
    EXPECT_TRUE(sameState(before, state()));
    // Old and new share the activity and the resource, so the old assignment of 16 must not count
    // as a duplicate that blocks the new one of 4.
    expectExactRoundTrip(new ResourceAssignmentManipCommand(&m_context, assignment("A100", "Crane"),
                                                            assignment("A100", "Crane", 4.0)));
}

TEST_F(ResourceCommandTest, APartlyFailingAssignmentChangeRollsBack)
{
    ProjectState const before = state();
    LogCapture logs;
    // Adding Welder to A170 is possible, as the round trip below shows, but A160 has no Crane
    // assignment to remove. The addition must therefore be taken back, and the document must not
    // be marked as modified.
    EXPECT_FALSE(submit(new ResourceAssignmentsManipCommand(&m_context, {assignment("A170", "Welder")},
                                                            {assignment("A160", "Crane")}, {})));
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_FALSE(m_context.modified);
    expectExactRoundTrip(new ResourceAssignmentsManipCommand(
        &m_context, {assignment("A170", "Welder")}, {assignment("A100", "Crane")},
        {{ResourceAssignment(activity("A110"), resource("Welder"), ResourceAssignment::Base, 1.0,
                             ResourceAssignment::Prorated),
          assignment("A110", "Welder", 3.0)}}));
}

TEST_F(ResourceCommandTest, ACostAccountChangeRestoresTheTreeAndEveryActivity)
{
    // The new account goes into a clone, so the live tree is unchanged until the command is done.
    // The copy of A110 refers to an account that exists only in that clone, so tree and activity
    // have to be changed, and undone, together.
    std::shared_ptr<CostAccount> const tree =
        manager().getRootCostAccount()->clone(m_storepoint->activityManager());
    auto const site = std::make_shared<CostAccount>("Site", m_storepoint->activityManager());
    tree->children().push_back(site);
    Activity moved = copyOf("A110");
    moved.setCostAccount(site->getUuid());
    expectExactRoundTrip(new CostAccountManipCommand(&m_context, tree, {moved}));
    EXPECT_EQ(m_context.hints.back().reason, "cost account manipulation command undo");
}

} // namespace
