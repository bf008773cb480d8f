/*
 * Runs the progress commands through the fixture's command processor and checks what they leave in
 * the project, the layout and the shared command context. Most tests capture the project state
 * first, submit commands and edits, step back with undo, and compare the captures, so a field that
 * was not restored is reported by its key. Two helpers play the user: one edits an activity in
 * whichever storepoint is active, the other undoes back through the newest Begin Update. Order
 * matters, since each check reads the history position left by the step before it.
 */
#include <gtest/gtest.h>

#include "commands/activitymanipcommand.h"
#include "commands/beginupdatecommand.h"
#include "commands/endupdatecommand.h"
#include "commands/updateonschedcommand.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/commands/commandfixture.h"

namespace {

class ProgressCommandTest : public CommandTest {
protected:
    // An edit of the active storepoint's activity, as the activity editor makes it.
    void describe(wxString const& id, wxString const& text)
    {
        // Looked up through the layout at each call, because a branched update makes another
        // storepoint active. The result is dereferenced unchecked, so the id must exist there.
        Activity const* const current = *layout()->SP()->activityManager()->getActivityPtr(id);
        Activity edited = *current;
        edited.setDescription(text);
        auto* command = new ActivityManipCommand(current, &m_context);
        command->setNewActivityData(edited);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on after the
        // failure is recorded.
        ASSERT_TRUE(submit(command));
    }

    // Schedule > Cancel Update: undo back through the newest Begin Update.
    void cancelUpdate()
    {
        // The current command is null once everything is undone, so without a Begin Update in the
        // history this undoes it all and stops.
        while (m_processor.GetCurrentCommand()) {
            // Read the name before undoing, since undo moves the current position to the entry
            // before.
            bool const begin =
                m_processor.GetCurrentCommand()->GetName() == BeginUpdateCommand::s_commandName;
            ASSERT_TRUE(undo());
            if (begin)
                return;
        }
    }
};

TEST_F(ProgressCommandTest, CancellingABranchedUpdateDropsItsEditsAndTheBranch)
{
    // Start from false, so that both the switch to true and its restoration can be seen.
    m_context.showDataDate = false;
    ProjectState const before = state();
    // The hour 15 is passed in, yet the proposed data date below comes out as plain 8 July.
    ASSERT_TRUE(
        submit(new BeginUpdateCommand(&m_context, &m_processor, at(2024, 7, 8, 15), true, "Update 1")));
    EXPECT_EQ(layout()->SP()->name(), "Update 1");
    EXPECT_EQ(layout()->SP()->proposedDataDate(), at(2024, 7, 8));
    EXPECT_TRUE(m_context.updateGUI);
    EXPECT_TRUE(m_context.showDataDate);
    describe("A100", "one");
    describe("A110", "two");
    describe("A140", "three");
    cancelUpdate();
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_FALSE(m_context.updateGUI);
    EXPECT_FALSE(m_context.showDataDate);
    EXPECT_EQ(m_processor.GetCurrentCommand(), nullptr);
    // Four commands were submitted; the three edits must leave the list instead of waiting to be
    // redone into a branch that is gone.
    EXPECT_EQ(m_processor.GetCommands().GetCount(), 1u) << "only Begin Update is left to redo";
}

TEST_F(ProgressCommandTest, RedoingBeginUpdateStartsAnewWithoutTheUndoneEdit)
{
    ASSERT_TRUE(submit(new BeginUpdateCommand(&m_context, &m_processor, at(2024, 7, 8), false, "")));
    describe("A100", "during");
    // The first undo takes back the edit and the second Begin Update, so the redo that follows
    // runs Begin Update alone.
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    ASSERT_TRUE(redo());
    EXPECT_TRUE(m_project.isUpdateMode());
    EXPECT_FALSE(m_processor.CanRedo());
}

TEST_F(ProgressCommandTest, UndoingBeginUpdateComparesAgainWhatTheLayoutCompared)
{
    layout()->setTrackNewest(false);
    std::shared_ptr<Storepoint> const shown = layout()->getActiveStorepoint();
    std::shared_ptr<Storepoint> const baseline = m_project.createBlankStorepoint("Baseline", true);
    // The comparisons must start from a layout that shows the first storepoint, whatever creating
    // the baseline did to it.
    layout()->setActiveStorepoint(shown, true);
    layout()->setComparisons({{shown, wxColour(1, 2, 3), "Now"}, {baseline, wxColour(4, 5, 6), "Plan"}}, nullptr);
    // Both passes share one layout, so the branched pass also relies on the first undo having
    // restored the comparisons.
    for (bool branch : {false, true}) {
        SCOPED_TRACE(branch ? "branched" : "in place");
        ASSERT_TRUE(submit(new BeginUpdateCommand(&m_context, &m_processor, at(2024, 7, 8), branch, "Update 1")));
        EXPECT_EQ(layout()->getComparisons().size(), 1u);
        ASSERT_TRUE(undo());
        auto const& compared = layout()->getComparisons();
        ASSERT_EQ(compared.size(), 2u);
        // The active storepoint is matched by uuid and against the layout's current object, not
        // against the old pointer; the baseline must still be the very same object.
        EXPECT_EQ(compared[0].storepoint->uuid(), shown->uuid());
        EXPECT_EQ(compared[0].storepoint.get(), layout()->SP());
        EXPECT_EQ(compared[0].listName, "Now");
        EXPECT_EQ(compared[1].storepoint, baseline);
        EXPECT_EQ(compared[1].colour, wxColour(4, 5, 6));
        EXPECT_EQ(compared[1].listName, "Plan");
        EXPECT_NO_THROW(layout()->getComparisonBar(compared[1], "Bar Activity"));
    }
}

TEST_F(ProgressCommandTest, UndoingEndUpdateKeepsTheSnapshotForALaterCancel)
{
    ProjectState const before = state();
    ASSERT_TRUE(submit(new BeginUpdateCommand(&m_context, &m_processor, at(2024, 7, 8), true, "Update 1")));
    describe("A100", "during");
    ASSERT_TRUE(submit(new EndUpdateCommand(&m_context)));
    EXPECT_FALSE(m_project.isUpdateMode());
    EXPECT_EQ(layout()->SP()->dataDate(), at(2024, 7, 8));
    EXPECT_EQ(m_context.hints.back().flags, 0x1804u);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(m_project.isUpdateMode());
    EXPECT_EQ(layout()->SP()->dataDate(), at(2024, 7, 1));
    EXPECT_TRUE(m_context.updateGUI);
    // End Update is already undone, so this takes back the edit and then Begin Update.
    cancelUpdate();
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(ProgressCommandTest, UpdateOnScheduleRoundTripsActivitiesAndBothDates)
{
    // A proposed date unlike the data date shows whether undo restores each of the two by itself.
    m_storepoint->setProposedDataDate(at(2024, 7, 3));
    expectExactRoundTrip(new UpdateOnSchedCommand(&m_context, at(2024, 7, 10, 12)));
    EXPECT_TRUE(m_context.hints.back().isDefault);
    // The round trip ends with the command undone, so it has to be redone before its results can
    // be read.
    ASSERT_TRUE(redo());
    EXPECT_EQ(m_storepoint->dataDate(), at(2024, 7, 10));
    EXPECT_EQ(m_storepoint->proposedDataDate(), at(2024, 7, 10));
    EXPECT_TRUE(activity("A110")->hasActualStart());
}

} // namespace
