/*
 * Runs the commands that renumber activities and that set or insert network lines through submit,
 * undo and redo, and checks the project after each step. Renumbered activities are followed by
 * uuid, because the ids themselves trade places, and both layouts are checked, because each keeps
 * its own lines under activity ids. Refused changes must leave the project or the undo history as
 * it was.
 */
#include <gtest/gtest.h>

#include "commands/changenetworklinecommand.h"
#include "commands/insertnetworklinescommand.h"
#include "commands/renumberactivitiescommand.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class RenumberNetworkTest : public CommandTest {
protected:
    // Resolves the old ids to uuids up front, so the command still knows which activity is meant
    // while ids change hands. Each old id must exist at the time of the call.
    RenumberActivitiesCommand* renumber(std::vector<std::pair<wxString, wxString>> const& changes)
    {
        RenumberActivitiesCommand::IdMap ids;
        for (auto const& change : changes)
            ids[activity(change.first)->getUuid()] = change.second;
        return new RenumberActivitiesCommand(&m_context, ids);
    }

    std::string ids() const
    {
        std::vector<Activity const*> all;
        manager().getAllActivities(all);
        std::string out;
        for (Activity const* a : all)
            out += a->getId().utf8_string() + " ";
        return out;
    }
};

TEST_F(RenumberNetworkTest, SwappingTwoIdsKeepsEachActivitysDataAndLinesInEveryLayout)
{
    boost::uuids::uuid const first = activity("A100")->getUuid();
    ASSERT_TRUE(submit(renumber({{"A100", "A110"}, {"A110", "A100"}})));
    EXPECT_EQ(activity("A110")->getUuid(), first);
    EXPECT_EQ(activity("A110")->getDescription(), "Work A100");
    EXPECT_EQ(manager().getAssignedCodes("A110").at("Phase"), "Design");
    // Position 0 means the text starts with this link. It ran from A100 to A110 before the swap,
    // so both of its ends must have been rewritten.
    EXPECT_EQ(relationshipsOf("A110").find("A110 FS A100 lag 1"), 0u);
    EXPECT_EQ(layout()->networkLines.at("A110"), 1);
    EXPECT_EQ(m_networkLayout->networkLines.at("A110"), 4);
    EXPECT_EQ(m_context.hints.back().flags, 0x180Cu);
    ASSERT_TRUE(undo());
    EXPECT_EQ(activity("A100")->getUuid(), first);
}

TEST_F(RenumberNetworkTest, AThreeCycleRoundTripsAndLeavesNoTemporaryId)
{
    // Each new id is still held by another activity of the cycle, so no order of direct renames
    // avoids a clash. After the redo the first three places read A110 A120 A100, and A100 is the
    // former A120.
    expectExactRoundTrip(renumber({{"A100", "A110"}, {"A110", "A120"}, {"A120", "A100"}}));
    ASSERT_TRUE(redo());
    EXPECT_EQ(ids(), "A110 A120 A100 A130 A140 A150 A160 A170 ");
    EXPECT_EQ(activity("A100")->getDescription(), "Work A120");
}

TEST_F(RenumberNetworkTest, ATargetAnotherActivityCarriesIsRefused)
{
    ProjectState const before = state();
    LogCapture logs;
    // A110 keeps its id in this request, so that id is not free; the next request gives A100 the
    // id it already has.
    EXPECT_FALSE(submit(renumber({{"A100", "A110"}})));
    EXPECT_FALSE(submit(renumber({{"A100", "A100"}})));
    EXPECT_TRUE(sameState(before, state()));
}

TEST_F(RenumberNetworkTest, LinesThatStayPutAreNotRecorded)
{
    LogCapture logs;
    EXPECT_FALSE(submit(new ChangeNetworkLineCommand({{"A100", 1}, {"A110", 2}}, &m_context)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid data in change network line command Do"));
    EXPECT_FALSE(submit(new ChangeNetworkLineCommand(activity("A100"), -2, &m_context)));
    EXPECT_FALSE(submit(new ChangeNetworkLineCommand(activity("A100"), -1, &m_context)));
    EXPECT_FALSE(m_processor.CanUndo());
}

TEST_F(RenumberNetworkTest, AnActivityWithoutALineGetsItFromDoAndLosesItOnUndo)
{
    Activity values("A200");
    manager().createActivity(values);
    // Taken once A200 exists, so the undo has to take away its line but not the activity.
    ProjectState const before = state();
    auto* command = new ChangeNetworkLineCommand(
        std::vector<Activity const*>{activity("A200"), activity("A100")}, 3, &m_context);
    EXPECT_EQ(layout()->networkLines.count("A200"), 0u) << "building the command changes nothing";
    ASSERT_TRUE(submit(command));
    EXPECT_EQ(layout()->networkLines.at("A200"), 3);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(sameState(before, state()));
    EXPECT_EQ(m_context.hints.back().reason, "change network line command undo");
}

TEST_F(RenumberNetworkTest, InsertedLinesRoundTripAndRedoKeepsTheFirstSavedLines)
{
    expectExactRoundTrip(new InsertNetworkLinesCommand(3, 2, true, &m_context));
    ASSERT_TRUE(redo());
    // A second shift on top of the first would show here as a line beyond 7.
    EXPECT_EQ(layout()->networkLines.at("A140"), 7);
    EXPECT_EQ(m_context.calls.back(), "modify") << "the hint goes out before the document is marked";
}

} // namespace
