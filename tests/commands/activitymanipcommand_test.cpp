/*
 * Runs ActivityManipCommand on the sample activity A140 and checks what an edit changes, which
 * hint it sends to the views, and that undo gives the former project state back. The tests change
 * a copy of A140 and hand it to edit(), which builds the command without running it; submit() then
 * does it, and undo() and redo() step through it. The exact checks compare state() from before the
 * submit with state() after the undo. A parameterised suite takes the same path for a table of
 * edits and expected hint flags.
 */
#include "commands/activitymanipcommand.h"

#include <memory>

#include <gtest/gtest.h>

#include "columns/attributecolumns.h"
#include "columns/identitycolumns.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class ActivityManipCommandTest : public CommandTest {
protected:
    // Only builds the command, so a test can still add a calendar or code values before submit().
    // A140 is looked up here and must exist under that ID at the time of the call.
    ActivityManipCommand* edit(Activity const& edited)
    {
        auto* command = new ActivityManipCommand(activity("A140"), &m_context);
        command->setNewActivityData(edited);
        return command;
    }
};

struct HintCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    char const* name;
    // May be null: the calendar rows leave the copied activity unchanged and rely on newCalendar
    // for the change.
    std::function<void(Activity&)> change;
    // Sort the layout by this column first, when set.
    std::function<std::shared_ptr<Column>()> sortBy;
    bool newCalendar;
    unsigned hint;
};

// WithParamInterface adds just the parameter, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in that base twice.
class ActivityManipHintTest : public ActivityManipCommandTest,
                              public ::testing::WithParamInterface<HintCase> {};

TEST_P(ActivityManipHintTest, HintSaysWhatTheViewsMustRedo)
{
    HintCase const& c = GetParam();
    // The sort column has to be in the layout before the submit, since the same edit expects
    // another hint when it touches a sorted column: a description gives 0x1804 unsorted and 0x580C
    // sorted.
    if (c.sortBy)
        layout()->sortColumns.push_back(SortColumn{c.sortBy(), true});
    Activity edited = copyOf("A140");
    if (c.change)
        c.change(edited);
    auto* command = edit(edited);
    if (c.newCalendar)
        command->setNewCalendar(false, manager().getCalendars()[2]);
    ASSERT_TRUE(submit(command));
    ASSERT_EQ(m_context.hints.size(), 1u);
    EXPECT_EQ(m_context.hints[0].flags, c.hint);
    EXPECT_TRUE(m_context.modified);
    ASSERT_TRUE(undo());
    // Undo must send the same flags as the edit did, because the views have as much to redo in
    // either direction.
    EXPECT_EQ(m_context.hints.back().flags, c.hint);
    EXPECT_EQ(m_context.hints.back().reason, "activity manipulation command undo");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActivityManipHintTest,
    ::testing::Values(
        HintCase{"description", [](Activity& a) { a.setDescription("New text"); }, nullptr, false, 0x1804},
        HintCase{"descriptionSorted", [](Activity& a) { a.setDescription("New text"); },
                 [] { return std::make_shared<DescriptionColumn>(); }, false, 0x580C},
        HintCase{"id", [](Activity& a) { a.setId("B1"); }, nullptr, false, 0x580C},
        HintCase{"start", [](Activity& a) { a.setCurrentStart(at(2024, 7, 4, 8)); }, nullptr, false, 0x1805},
        HintCase{"duration",
                 [](Activity& a) { a.setOriginalDuration(schedule::BaseSpan(9, schedule::Days)); }, nullptr,
                 false, 0x1805},
        HintCase{"alap",
                 [](Activity& a) {
                     a.setConstraint(Constraint{AsLateAsPossible, a.getConstraint().date});
                 },
                 nullptr, false, 0x1805},
        HintCase{"asapDateOnly",
                 [](Activity& a) {
                     // Changes the date under an as-soon-as-possible constraint and expects the
                     // 0x1804 of a plain description edit, where the as-late-as-possible row
                     // expects 0x1805.
                     a.setConstraint(Constraint{AsSoonAsPossible, at(2024, 8, 1)});
                 },
                 nullptr, false, 0x1804},
        HintCase{"calendarOnly", nullptr, nullptr, true, 0x1804},
        HintCase{"calendarSorted", nullptr, [] { return std::make_shared<CalendarColumn>(); }, true, 0x580C}),
    [](::testing::TestParamInfo<HintCase> const& info) { return info.param.name; });

TEST_F(ActivityManipCommandTest, TaskToMilestoneRetypesRelationshipsAndUndoRestoresThem)
{
    ASSERT_EQ(relationshipsOf("A140"), "A100 SS A140 lag 2, A120 SS A140, A140 FS A160");
    Activity edited = copyOf("A140");
    edited.setType(Activity::FinishMilestone);
    ProjectState const before = state();
    ASSERT_TRUE(submit(edit(edited)));
    // The end at A140 moves from start to finish, so SS becomes SF and the lag of 2 stays. A140 FS
    // A160 already leaves from the finish and is unchanged.
    EXPECT_EQ(relationshipsOf("A140"), "A100 SF A140 lag 2, A120 SF A140, A140 FS A160");
    // The mask drops the lowest bit, so 0x580C and 0x580D both pass.
    EXPECT_EQ(m_context.hints.back().flags & 0xFFFEu, 0x580Cu) << "a type change reorganises";
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
    ASSERT_TRUE(redo());
    EXPECT_EQ(relationshipsOf("A140"), "A100 SF A140 lag 2, A120 SF A140, A140 FS A160");
}

TEST_F(ActivityManipCommandTest, TaskToStartFlagRemovesItsSuccessorsUntilUndo)
{
    Activity edited = copyOf("A140");
    edited.setType(Activity::StartFlag);
    ProjectState const before = state();
    ASSERT_TRUE(submit(edit(edited)));
    // A140 FS A160 goes because it is a successor link; the two SS links into A140 stay as they
    // were.
    EXPECT_EQ(relationshipsOf("A140"), "A100 SS A140 lag 2, A120 SS A140");
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(ActivityManipCommandTest, RetypingOntoAnExistingRelationshipNeverDeletesItOnUndo)
{
    // A100 already drives A140 by SS; a second link FF makes the retyping of SS collide with nothing, so
    // add an FS link whose fallback (FF) is taken.
    Relationship ff(activity("A100"), activity("A140"), Relationship::FinishToFinish);
    ASSERT_EQ(manager().createRelationship(ff, true), 4);
    Relationship fs(activity("A100"), activity("A140"), Relationship::FinishToStart);
    ASSERT_EQ(manager().createRelationship(fs, true), 4);
    Activity edited = copyOf("A140");
    edited.setType(Activity::FinishMilestone);
    // Retyping FS would give a second FF between the same two activities. Undo has to tell the FF
    // that was there before from one the command made.
    expectExactRoundTrip(edit(edited));
    EXPECT_NE(relationshipsOf("A140").find("A100 FF A140"), std::string::npos);
}

TEST_F(ActivityManipCommandTest, IdChangeCarriesCodesAndUndoGivesTheOldIdBack)
{
    Activity edited = copyOf("A140");
    edited.setId("A145");
    expectExactRoundTrip(edit(edited));
    // expectExactRoundTrip leaves the command undone, so it is redone before the new ID is looked
    // at.
    ASSERT_TRUE(redo());
    EXPECT_FALSE(hasActivity("A140"));
    EXPECT_EQ(manager().getAssignedCodes("A145").at("Area"), "South");
    EXPECT_EQ(layout()->networkLines.at("A145"), 5) << "the network line follows the new ID";
    EXPECT_EQ(layout()->networkLines.count("A140"), 0u);
    EXPECT_EQ(m_context.hints.back().reason, "activity manipulation command do");
}

TEST_F(ActivityManipCommandTest, CalendarAndCodeValuesRoundTrip)
{
    Activity edited = copyOf("A140");
    edited.setDescription("Both");
    auto* command = edit(edited);
    command->setNewCalendar(true, nullptr);
    // A140 starts with Area South and no Phase, so one command both replaces a value and adds a
    // code, and undo has to reverse both.
    command->setNewAssignedCodeValues({{"Area", "North"}, {"Phase", "Commissioning"}});
    expectExactRoundTrip(command);
    ASSERT_TRUE(redo());
    EXPECT_TRUE(manager().usesDefaultCalendar(activity("A140")));
    EXPECT_EQ(manager().getAssignedCodes("A140").at("Phase"), "Commissioning");
}

TEST_F(ActivityManipCommandTest, RefusedEditsLeaveNoHistory)
{
    ProjectState const before = state();
    // Nothing changes.
    EXPECT_FALSE(submit(edit(copyOf("A140"))));
    // The new ID belongs to another activity.
    Activity clash = copyOf("A140");
    clash.setId("A100");
    LogCapture logs;
    EXPECT_FALSE(submit(edit(clash)));
    EXPECT_FALSE(m_processor.CanUndo());
    // A refused edit must not send a hint either, or the views would refresh for nothing.
    EXPECT_TRUE(m_context.hints.empty());
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(ActivityManipCommandTest, UndoActsOnTheStorepointItWasDoneOnAfterASwitch)
{
    Activity edited = copyOf("A140");
    edited.setDescription("Edited in Current");
    ProjectState const before = state();
    ASSERT_TRUE(submit(edit(edited)));
    ASSERT_TRUE(layout()->setActiveStorepoint(m_baseline, false));
    ASSERT_TRUE(undo());
    // Switches back before comparing, so that the state is read from the storepoint the edit was
    // made in.
    ASSERT_TRUE(layout()->setActiveStorepoint(m_storepoint, false));
    EXPECT_TRUE(sameState(before, state()));
}

} // namespace
