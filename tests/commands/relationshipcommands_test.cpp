/*
 * Tests creating, changing and deleting relationships through the command processor, singly and in
 * bulk. The fixture adds two activities, X and Y, whose types the tests set as needed, while the A
 * activities come from the common fixture. A table checks which ends of milestones and flags may
 * be linked and the exact message for each refusal. The other tests capture the project before a
 * command and compare it after undo, or after a refusal, to show that a command takes back only
 * what it did itself. Setup goes straight to the manager and so leaves no history, which lets the
 * checks on undo speak for the command alone.
 */
#include <gtest/gtest.h>

#include "commands/bulkrelationshipmanipcommand.h"
#include "commands/relationshipcreatecommand.h"
#include "commands/relationshipdeletecommand.h"
#include "commands/relationshipmanipcommand.h"
#include "model/activitymanager.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class RelationshipCommandTest : public CommandTest {
protected:
    RelationshipCommandTest()
    {
        // X and Y get the same dates and no links, so a test can relate them in either direction
        // without meeting an existing relationship.
        for (char const* id : {"X", "Y"}) {
            Activity values(id);
            values.setCurrentStart(at(2024, 7, 2, 8));
            values.setCurrentFinish(at(2024, 7, 3, 17));
            manager().createActivity(values);
        }
    }

    void setType(wxString const& id, Activity::Type type)
    {
        // Edits a copy of the whole activity, so the dates and other fields stay as they were when
        // only the type changes.
        Activity values = copyOf(id);
        values.setType(type);
        ASSERT_TRUE(manager().setActivity(values, "-1"));
    }

    // Only builds a value; nothing enters the schedule until a command or the manager is given it.
    // Both ids must belong to existing activities, and the lag is in days.
    Relationship link(wxString const& from, Relationship::Type type, wxString const& to, int lag = 0)
    {
        Relationship relationship(activity(from), activity(to), type);
        relationship.m_lag = schedule::BaseSpan(lag, schedule::Days);
        return relationship;
    }
};

// One row of the table: X takes the predecessor type, Y the successor type, and the relationship
// runs from X to Y.
struct RuleCase {
    Activity::Type predecessor;
    Activity::Type successor;
    Relationship::Type type;
    // Empty when the relationship passes.
    char const* message;
};

class RelationshipRuleTest : public RelationshipCommandTest,
                             public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RelationshipRuleTest, RulesRefuseTheWrongEndOfMilestonesAndFlags)
{
    RuleCase const& c = GetParam();
    setType("X", c.predecessor);
    setType("Y", c.successor);
    // The message flag is clear: rule refusals are shown all the same.
    bool const created = submit(new RelationshipCreateCommand({link("X", c.type, "Y")}, &m_context, false));
    // Passing rows end here, as the checks further down are for refusals only.
    if (*c.message == '\0') {
        EXPECT_TRUE(created);
        EXPECT_TRUE(m_context.messages.empty());
        return;
    }
    EXPECT_FALSE(created);
    // A refused command must not enter the history, or the user could undo something that never
    // happened.
    EXPECT_FALSE(m_processor.CanUndo());
    ASSERT_EQ(m_context.messages.size(), 1u);
    EXPECT_EQ(m_context.messages[0], c.message);
    EXPECT_EQ(m_context.captions[0], "Cannot Create Relationship");
    EXPECT_EQ(m_context.messageParents[0], CommandContext::MessageParent::None);
}

// A row is refused when the type uses an end the activity lacks. Finish-to-start from a Start
// Milestone uses its finish and fails, while start-to-start and start-to-finish use only its start
// and pass. In the third row both ends are wrong, since start-to-finish takes the start of the
// Finish Milestone X and the finish of the Start Milestone Y; the message names Y, so the Start
// Milestone rule is reported first.
INSTANTIATE_TEST_SUITE_P(
    Table, RelationshipRuleTest,
    ::testing::Values(
        RuleCase{Activity::StartFlag, Activity::Task, Relationship::StartToStart,
                 "Activity X is a flag activity and may not have successors."},
        RuleCase{Activity::StartMilestone, Activity::Task, Relationship::FinishToStart,
                 "Activity X is a Start Milestone and may not have its finish relate to anything."},
        RuleCase{Activity::FinishMilestone, Activity::StartMilestone, Relationship::StartToFinish,
                 "Activity Y is a Start Milestone and may not have its finish relate to anything."},
        RuleCase{Activity::FinishMilestone, Activity::Task, Relationship::StartToStart,
                 "Activity X is a Finish Milestone and may not have its start relate to anything."},
        RuleCase{Activity::Task, Activity::FinishFlag, Relationship::FinishToStart,
                 "Activity Y is a Finish Flag and may not have its start relate to anything."},
        RuleCase{Activity::Task, Activity::StartFlag, Relationship::FinishToFinish,
                 "Activity Y is a Start Flag and may not have its finish relate to anything."},
        RuleCase{Activity::Task, Activity::FinishMilestone, Relationship::StartToStart,
                 "Activity Y is a Finish Milestone and may not have its start relate to anything."},
        RuleCase{Activity::StartMilestone, Activity::Task, Relationship::StartToStart, ""},
        RuleCase{Activity::StartMilestone, Activity::Task, Relationship::StartToFinish, ""},
        RuleCase{Activity::FinishMilestone, Activity::Task, Relationship::FinishToStart, ""},
        RuleCase{Activity::FinishMilestone, Activity::Task, Relationship::FinishToFinish, ""},
        RuleCase{Activity::Hammock, Activity::Task, Relationship::StartToStart, ""}));

TEST_F(RelationshipCommandTest, AHammockPredecessorIsReversedWithoutLagAndUndoRemovesExactlyThat)
{
    ProjectState const before = state();
    ASSERT_TRUE(submit(new RelationshipCreateCommand({link("A150", Relationship::FinishToStart, "X", 2)},
                                                     &m_context, true)));
    // The request ties the finish of A150 to the start of X. Seen from X, that is its start tied
    // to the finish of A150, hence SF with the ends swapped. Undo has to look for this reversed
    // form, not for the one requested.
    EXPECT_EQ(relationshipsOf("X"), "X SF A150");
    EXPECT_EQ(m_context.hints.back().flags, 0x180Du);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
    ASSERT_TRUE(redo());
    EXPECT_EQ(relationshipsOf("X"), "X SF A150");
}

TEST_F(RelationshipCommandTest, TwoHammocksEndAsRequestedWithoutLag)
{
    // Change the type before taking the snapshot, or the comparison after undo would report it as
    // a difference.
    setType("X", Activity::Hammock);
    ProjectState const before = state();
    ASSERT_TRUE(submit(new RelationshipCreateCommand({link("X", Relationship::FinishToStart, "A150", 3)},
                                                     &m_context, false)));
    // With a hammock at both ends, swapping would gain nothing, so the direction and type stay as
    // requested.
    EXPECT_EQ(relationshipsOf("X"), "X FS A150");
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(RelationshipCommandTest, ALoopInTheSameCommandIsRefusedAloneAndUndoRemovesOnlyWhatWasMade)
{
    ProjectState const before = state();
    LogCapture logs;
    auto* command = new RelationshipCreateCommand(
        {link("X", Relationship::FinishToStart, "Y"), link("Y", Relationship::FinishToStart, "X")},
        &m_context, true);
    // The first link is made and the second would close the loop, yet the command as a whole
    // succeeds because something was created.
    ASSERT_TRUE(submit(command));
    ASSERT_EQ(m_context.messages.size(), 1u);
    EXPECT_EQ(
        m_context.messages[0],
        "The specified relationship would create a loop in the schedule which makes scheduling impossible");
    EXPECT_EQ(m_context.captions[0], "Could not create relationship");
    EXPECT_EQ(m_context.messageParents[0], CommandContext::MessageParent::Frame);
    // The command keeps only the link it made, and undo works from that list.
    EXPECT_EQ(command->relationships().size(), 1u);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(RelationshipCommandTest, NothingToCreateLeavesNoHistory)
{
    LogCapture logs;
    // Three ways to end up with nothing: an empty list, a null context, and a relationship that
    // the schedule already has. None may leave a history entry or mark the project as modified.
    EXPECT_FALSE(submit(new RelationshipCreateCommand({}, &m_context, true)));
    EXPECT_FALSE(
        submit(new RelationshipCreateCommand({link("X", Relationship::FinishToStart, "Y")}, nullptr, true)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid data in relationship create command"));
    EXPECT_FALSE(submit(new RelationshipCreateCommand({link("A100", Relationship::FinishToStart, "A110", 1)},
                                                      &m_context, false)));
    EXPECT_FALSE(m_processor.CanUndo());
    EXPECT_FALSE(m_context.modified);
}

TEST_F(RelationshipCommandTest, ChangingARelationshipRoundTrips)
{
    expectExactRoundTrip(new RelationshipManipCommand(link("A100", Relationship::StartToStart, "A140", 2),
                                                      link("A100", Relationship::FinishToFinish, "A140", 1),
                                                      &m_context));
    // The newest hint is the one from undo, because the round trip ends with the command undone.
    EXPECT_EQ(m_context.hints.back().reason, "relationship manipulation command undo");
}

TEST_F(RelationshipCommandTest, AChangeTheScheduleRefusesKeepsTheOldRelationship)
{
    // A second relationship between the same two activities, there for the change below to collide
    // with.
    ASSERT_EQ(manager().createRelationship(link("A100", Relationship::StartToStart, "A110"), true), 4);
    ProjectState const before = state();
    LogCapture logs;
    // Turning the finish-to-start link into start-to-start would duplicate the one just added, so
    // it is refused. The old link must still be there, along with its lag of 1.
    EXPECT_FALSE(submit(new RelationshipManipCommand(link("A100", Relationship::FinishToStart, "A110", 1),
                                                     link("A100", Relationship::StartToStart, "A110", 4),
                                                     &m_context)));
    EXPECT_TRUE(sameState(before, state()));
    // A rule refusal shows the flag sentence without its full stop.
    setType("X", Activity::FinishFlag);
    // Allowed, because a Finish Flag may be linked by its finish as a successor. Reversing it
    // below makes X the predecessor, which a flag may not be.
    ASSERT_EQ(manager().createRelationship(link("Y", Relationship::FinishToFinish, "X"), true), 4);
    EXPECT_FALSE(
        submit(new RelationshipManipCommand(link("Y", Relationship::FinishToFinish, "X"),
                                            link("X", Relationship::FinishToFinish, "Y"), &m_context)));
    // Exactly one message also shows that the refused duplicate above put up none.
    ASSERT_EQ(m_context.messages.size(), 1u);
    EXPECT_EQ(m_context.messages[0], "Activity X is a flag activity and may not have successors");
    EXPECT_EQ(m_context.captions[0], "Cannot create relationship");
    EXPECT_FALSE(m_processor.CanUndo());
}

TEST_F(RelationshipCommandTest, BulkChangesUndoOnlyWhatTookEffect)
{
    // With this link in place, the first change below, from finish-to-start to finish-to-finish,
    // would create a duplicate and cannot take effect, while the change between A160 and A170 can.
    // Undo must not remove this link, which was there before the command.
    ASSERT_EQ(manager().createRelationship(link("A100", Relationship::FinishToFinish, "A110"), true), 4);
    expectExactRoundTrip(
        new BulkRelationshipManipCommand(&m_context,
                                         {{link("A100", Relationship::FinishToStart, "A110", 1),
                                           link("A100", Relationship::FinishToFinish, "A110")},
                                          {link("A160", Relationship::FinishToStart, "A170"),
                                           link("A160", Relationship::StartToStart, "A170", 3)}},
                                         {link("A140", Relationship::FinishToStart, "A160")}));
}

TEST_F(RelationshipCommandTest, DeleteRoundTripsAndDeletingNothingIsNotRecorded)
{
    // Deletes two links of the same predecessor in one command, so undo has to bring back both,
    // each with its own type and lag.
    expectExactRoundTrip(new RelationshipDeleteCommand({link("A100", Relationship::FinishToStart, "A110", 1),
                                                        link("A100", Relationship::StartToStart, "A150")},
                                                       &m_context));
    EXPECT_EQ(m_context.hints.back().reason, "relationship delete command undo");
    // The round trip leaves history of its own, so the empty delete is measured against this count
    // and not against zero.
    std::size_t const entries = m_processor.GetCommands().GetCount();
    EXPECT_FALSE(submit(new RelationshipDeleteCommand({}, &m_context)));
    EXPECT_EQ(m_processor.GetCommands().GetCount(), entries);
}

} // namespace
