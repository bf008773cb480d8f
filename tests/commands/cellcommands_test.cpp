/*
 * Tests the two commands that write cell values over a selection: FillCellCommand spreads the
 * focused activity's value to the other selected ones, and CopyCellsToCommand copies one column
 * into another within each activity. Both take the focus, selection and column from the context,
 * so select() has to set these up before a command is built. Accepted commands are checked by
 * undoing them and comparing project states, refused ones by their result and the log.
 */
#include <gtest/gtest.h>

#include "columns/attributecolumns.h"
#include "columns/codecolumns.h"
#include "columns/datecolumns.h"
#include "columns/identitycolumns.h"
#include "columns/resourcecolumns.h"
#include "commands/copycellstocommand.h"
#include "commands/fillcellcommand.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class CellCommandTest : public CommandTest {
protected:
    // Focuses the source and selects it with the others, as the table does.
    void select(wxString const& focused, std::vector<wxString> const& others, std::shared_ptr<Column> column)
    {
        // Without this, activities from an earlier select() in the same test would stay selected
        // and be filled too.
        m_context.clearSelection();
        m_context.selectActivity(activity(focused));
        m_context.setFocusedActivity(activity(focused));
        for (wxString const& id : others)
            m_context.selectActivity(activity(id));
        // May be null, which stands for no focused column.
        m_context.column = std::move(column);
    }
};

TEST_F(CellCommandTest, FillingAnIdentityColumnIsRefusedSilently)
{
    select("A100", {"A110"}, std::make_shared<IdColumn>());
    LogCapture logs;
    auto* command = new FillCellCommand(&m_context);
    EXPECT_EQ(command->GetName(), "Fill Cell (ID)");
    EXPECT_FALSE(submit(command));
    EXPECT_FALSE(m_processor.CanUndo());
    // Refusing this column is an ordinary outcome, so nothing is logged, unlike the missing column
    // in the next test.
    EXPECT_EQ(logs.size(), 0u);
}

TEST_F(CellCommandTest, WithoutAFocusedColumnOrActivityFillCellRefuses)
{
    select("A100", {"A110"}, nullptr);
    LogCapture logs;
    EXPECT_FALSE(submit(new FillCellCommand(&m_context)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid fill cell command"));
    // The second case is the reverse: a column is set but no activity is selected.
    m_context.clearSelection();
    m_context.column = std::make_shared<DescriptionColumn>();
    EXPECT_FALSE(submit(new FillCellCommand(&m_context)));
}

TEST_F(CellCommandTest, FillingTheTypeOverLinkedTasksRetypesTheirLinkAndUndoRestoresIt)
{
    for (char const* id : {"X", "Y"}) {
        Activity values(id);
        manager().createActivity(values);
    }
    Relationship link(activity("X"), activity("Y"), Relationship::StartToStart);
    ASSERT_EQ(manager().createRelationship(link, true), 4);
    select("A130", {"X", "Y"}, std::make_shared<ActivityTypeColumn>());
    ProjectState const before = state();
    ASSERT_TRUE(submit(new FillCellCommand(&m_context)));
    EXPECT_EQ(activity("X")->getType(), Activity::FinishMilestone);
    EXPECT_EQ(activity("Y")->getType(), Activity::FinishMilestone);
    // Both activities become finish milestones, so both ends of the link move from start to finish
    // and SS turns into FF.
    EXPECT_EQ(relationshipsOf("X"), "X FF Y");
    EXPECT_EQ(activity("A130")->getType(), Activity::FinishMilestone) << "the source is left alone";
    EXPECT_EQ(m_context.hints.back().flags, 0x180Du);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_EQ(relationshipsOf("X"), "X SS Y");
}

TEST_F(CellCommandTest, FillingCodesCalendarsAndResourceColumnsUndoesExactly)
{
    // A100 already has a Phase and A140 has none, so undo must put back an old value in one and
    // remove the new one from the other.
    select("A110", {"A100", "A140", "A170"}, std::make_shared<ActivityCodeColumn>("Phase"));
    expectExactRoundTrip(new FillCellCommand(&m_context));
    select("A110", {"A100", "A140", "A170"}, std::make_shared<CalendarColumn>());
    expectExactRoundTrip(new FillCellCommand(&m_context));
    select("A100", {"A140"}, std::make_shared<ResourceAccrueAtColumn>(manager().resourceLibrary()["Crane"]));
    expectExactRoundTrip(new FillCellCommand(&m_context));
}

TEST_F(CellCommandTest, CopyingCurrentStartsIntoConstraintDatesRoundTrips)
{
    select("A100", {"A110", "A140"}, std::make_shared<CurrentStartColumn>());
    auto* command = new CopyCellsToCommand(std::make_shared<ConstraintDateColumn>(), &m_context);
    EXPECT_EQ(command->GetName(), "Copy Current Start to Constraint Date");
    expectExactRoundTrip(command);
    // The round trip ends undone, so the copy is redone before its result is read.
    ASSERT_TRUE(redo());
    // Each activity gets its own start date, not that of the focused A100.
    EXPECT_EQ(activity("A110")->getConstraint().date, activity("A110")->getCurrentStart());
}

TEST_F(CellCommandTest, CopyingBetweenColumnsOfDifferentTypesIsInvalid)
{
    select("A100", {"A110"}, std::make_shared<CurrentStartColumn>());
    LogCapture logs;
    // A date cannot be written into a text column, so the command is refused and, unlike the
    // identity column above, logs an error.
    EXPECT_FALSE(submit(new CopyCellsToCommand(std::make_shared<DescriptionColumn>(), &m_context)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid copy cells to command"));
}

} // namespace
