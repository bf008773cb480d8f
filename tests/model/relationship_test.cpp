/*
 * Checks what a link between two activities says about itself and how it acts on a schedule. The
 * first tests cover type names, the shared code table, equality and hashing; the later ones give
 * activities actual or early dates and ask whether an end of the link still counts and whether the
 * link sets the successor's date. Dates are midnights and lags run over a calendar without
 * weekends, so the expected results can be worked out by hand for June 2015, whose first day is a
 * Monday.
 */
#include "model/relationship.h"

#include <iterator>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Days;

// Midnight at the start of the day. A finish at the end of a day is therefore written as the next
// day: the end of Tuesday 9 June is linkDay(2015, 6, 10).
pt::ptime linkDay(int y, int m, int d)
{
    return pt::ptime(boost::gregorian::date(y, m, d));
}

std::shared_ptr<schedule::Calendar> fiveDay()
{
    auto calendar = std::make_shared<schedule::Calendar>("5 Day");
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(boost::gregorian::Sunday));
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(boost::gregorian::Saturday));
    return calendar;
}

// Sets early dates only, so the activity counts as not started until a test gives it an actual
// start.
Activity scheduled(char const* id, pt::ptime start, pt::ptime finish)
{
    Activity activity(id, Days);
    activity.setEarlyStart(start);
    activity.setEarlyFinish(finish);
    return activity;
}

TEST(RelationshipTest, NamesAndDefaults)
{
    LogCapture logs;
    Relationship const unset;
    EXPECT_EQ(unset.m_type, Relationship::NoType);
    EXPECT_EQ(unset.m_lag, BaseSpan(0, Days));
    EXPECT_EQ(unset.typeToString(), "Unknown");
    EXPECT_EQ(unset.typeToStringCode(), "Unknown");

    Activity const a("A1", Days);
    Activity const b("B2", Days);
    Relationship const ff(&a, &b, Relationship::FinishToFinish);
    EXPECT_EQ(ff.toString(), "A1 to B2 (Finish to Finish)");
    EXPECT_EQ(Relationship::typeToStringCode(Relationship::StartToFinish), "SF");
    // The flags say whether the link joins the start of the predecessor and of the successor, in
    // that order; false stands for the finish.
    EXPECT_EQ(Relationship::getType(false, true), Relationship::FinishToStart);
    EXPECT_EQ(Relationship::getType(true, false), Relationship::StartToFinish);

    // A link built without a type has no end to judge, so the answer is false and the error is
    // logged.
    EXPECT_FALSE(Relationship(&a, &b).isPredecessorActive());
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid relationship type in isPredecessorActive()"));
    Relationship r;
    r.setSuccessor(nullptr);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "null successor"));
}

// Files, columns and messages all take a type's code from this one table.
TEST(RelationshipTest, TypeCodesNameTheEndsTheyJoin)
{
    struct {
        Relationship::Type type;
        char const* code;
        bool predecessorStart;
        bool successorStart;
    } const cases[] = {
        {Relationship::StartToStart, "SS", true, true},
        {Relationship::StartToFinish, "SF", true, false},
        {Relationship::FinishToStart, "FS", false, true},
        {Relationship::FinishToFinish, "FF", false, false},
    };
    // The table is compared row by row below, so its order counts as well as its contents.
    ASSERT_EQ(std::size(kRelationshipTypeCodes), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto const& c = cases[i];
        EXPECT_STREQ(Relationship::typeCode(c.type), c.code);
        EXPECT_EQ(Relationship::typeToStringCode(c.type), c.code);
        EXPECT_EQ(Relationship::getType(c.predecessorStart, c.successorStart), c.type) << c.code;
        EXPECT_STREQ(kRelationshipTypeCodes[i].code, c.code);
        EXPECT_EQ(kRelationshipTypeCodes[i].type, c.type);
    }
    EXPECT_EQ(Relationship::typeCode(Relationship::NoType), nullptr);
    EXPECT_EQ(Relationship::typeCode(Relationship::Type(7)), nullptr);
    EXPECT_EQ(Relationship::typeToStringCode(Relationship::Type(7)), "Unknown");
}

TEST(RelationshipTest, EqualityComparesTheLagButTheHashDoesNot)
{
    Activity const a("A1", Days);
    Activity const b("B1", Days);
    Relationship x(&a, &b, Relationship::FinishToStart);
    Relationship y = x;
    y.m_lag = BaseSpan(2, Days);
    EXPECT_NE(x, y);
    // Equal links must hash alike, but unequal ones may share a hash; leaving the lag out keeps
    // that rule.
    EXPECT_EQ(hash_value(x), hash_value(y));
    y.m_lag = BaseSpan(0, Days);
    EXPECT_EQ(x, y);
    // Zero hours is not equal to zero days: the unit of the lag is compared too.
    y.m_lag = BaseSpan(0, schedule::Hours);
    EXPECT_NE(x, y);
}

TEST(RelationshipTest, ActiveEndsFollowProgress)
{
    Activity predecessor("P", Days);
    Activity successor("S", Days);
    predecessor.setActualStart(linkDay(2015, 6, 1));
    successor.setActualStart(linkDay(2015, 6, 2));
    Relationship const fs(&predecessor, &successor, Relationship::FinishToStart);
    Relationship const ss(&predecessor, &successor, Relationship::StartToStart);
    Relationship const ff(&predecessor, &successor, Relationship::FinishToFinish);
    // The predecessor has started but not finished, so a link from its finish is still open while
    // one from its start is already met.
    EXPECT_TRUE(fs.isPredecessorActive());
    EXPECT_FALSE(ss.isPredecessorActive());
    // With the successor started as well, retained logic keeps the start link and progress
    // override drops it. The finish link survives the override because the successor's finish is
    // still to come.
    EXPECT_TRUE(ss.isSuccessorActive(OutOfSequenceLogic::RetainedLogic));
    EXPECT_FALSE(ss.isSuccessorActive(OutOfSequenceLogic::ProgressOverride));
    EXPECT_TRUE(ff.isSuccessorActive(OutOfSequenceLogic::ProgressOverride));
    LogCapture logs;
    EXPECT_FALSE(ss.isSuccessorActive(OutOfSequenceLogic(7)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid OutOfSequenceLogic in isSuccessorActive()"));
}

TEST(RelationshipTest, DrivingLinksMeetTheLaggedPredecessorDate)
{
    auto const calendar = fiveDay();
    // P finishes at the end of Friday 5 June 2015.
    Activity const predecessor = scheduled("P", linkDay(2015, 6, 1), linkDay(2015, 6, 6));
    // Examples of the expected dates: with no lag, Friday's finish leads to Monday 8 June; two
    // days of lag use up Monday and Tuesday and give 10 June. Finish to finish with one day ends
    // with Monday, written as 9 June. A successor later than its date has slack on the link, so
    // the link does not drive it.
    struct Case {
        Relationship::Type type;
        BaseSpan lag;
        pt::ptime successorStart;
        pt::ptime successorFinish;
        bool driving;
    } const cases[] = {
        {Relationship::FinishToStart, {0, Days}, linkDay(2015, 6, 8), linkDay(2015, 6, 10), true},
        {Relationship::FinishToStart, {0, Days}, linkDay(2015, 6, 9), linkDay(2015, 6, 11), false},
        {Relationship::FinishToStart, {2, Days}, linkDay(2015, 6, 10), linkDay(2015, 6, 12), true},
        {Relationship::StartToStart, {1, Days}, linkDay(2015, 6, 2), linkDay(2015, 6, 4), true},
        {Relationship::FinishToFinish, {1, Days}, linkDay(2015, 6, 2), linkDay(2015, 6, 9), true},
        {Relationship::FinishToFinish, {0, Days}, linkDay(2015, 6, 2), linkDay(2015, 6, 9), false},
        {Relationship::StartToFinish, {2, Days}, linkDay(2015, 6, 1), linkDay(2015, 6, 3), true},
    };
    for (auto const& c : cases) {
        Activity const successor = scheduled("S", c.successorStart, c.successorFinish);
        Relationship link(&predecessor, &successor, c.type);
        link.m_lag = c.lag;
        EXPECT_EQ(link.isDriving(calendar, calendar), c.driving) << link.typeToStringCode() << " " << c.lag;
    }

    // A started successor is driven when the start its remaining work implies meets the link.
    Activity started = scheduled("S", linkDay(2015, 6, 3), linkDay(2015, 6, 10));
    // Two working days back from the early finish of 10 June is Monday 8 June, which meets
    // Friday's finish. The actual start of 3 June would not.
    started.setOriginalDuration(BaseSpan(5, Days));
    started.setActualStart(linkDay(2015, 6, 3));
    started.setRemainingDuration(BaseSpan(2, Days));
    EXPECT_TRUE(
        Relationship(&predecessor, &started, Relationship::FinishToStart).isDriving(calendar, calendar));

    // Without early dates there is nothing to compare, and the answer is false.
    Activity const unscheduled("U", Days);
    EXPECT_FALSE(
        Relationship(&predecessor, &unscheduled, Relationship::FinishToStart).isDriving(calendar, calendar));
}

} // namespace
