/*
 * Checks the column that wraps another column and shows how an activity differs from the same
 * activity in a neighbouring storepoint of the layout's comparisons. Ascending compares a line
 * with the storepoint before it, descending with the one after it. The neighbour is found through
 * the layout, the activity in it by id, and the wrapped column works out the cell. The fixture
 * supplies three storepoints that differ only in name and in the duration of A1. The last test
 * puts the blank column beside it, as both refuse writes, sorts and summaries.
 */
#include "columns/variancecolumns.h"

#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "columns/durationcolumns.h"
#include "columns/progresscolumns.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

using schedule::BaseSpan;
using schedule::Days;

// Builds a storepoint whose one activity has the id A1. The shared id is what lets a line find its
// counterpart in another storepoint.
std::shared_ptr<Storepoint> storepointWith(char const* name, int duration,
                                           Activity::Type type = Activity::Task)
{
    auto const storepoint = std::make_shared<Storepoint>(name, nullptr, false);
    Activity activity("A1");
    activity.setOriginalDuration(BaseSpan(duration, Days));
    activity.setType(type);
    // Not an ASSERT, since those can't be used in a function that returns a value.
    EXPECT_NE(storepoint->activityManager()->createActivity(activity), nullptr);
    return storepoint;
}

// Expects the storepoint to contain an A1, as the result of the lookup is dereferenced unchecked.
Activity const* activityOf(std::shared_ptr<Storepoint> const& storepoint)
{
    return *storepoint->activityManager()->getActivityPtr("A1");
}

// A layout comparing S1, S2 and S3 in that order, where A1 lasts 3, 5 and 9 days.
class VarianceColumnsTest : public ::testing::Test {
protected:
    VarianceColumnsTest()
    {
        m_layout->setComparisons({ComparedStorepoint(m_s1, *wxBLACK, "S1"),
                                  ComparedStorepoint(m_s2, *wxBLACK, "S2"),
                                  ComparedStorepoint(m_s3, *wxBLACK, "S3")},
                                 nullptr);
    }

    // Shows the line of one storepoint as the layout would. The neighbour is not passed in; the
    // column has to find it from m_layout.
    wxString cell(VarianceColumn const& column, std::shared_ptr<Storepoint> const& storepoint) const
    {
        return column.getCell(activityOf(storepoint), storepoint, m_layout).text;
    }

    std::shared_ptr<Storepoint> m_s1 = storepointWith("S1", 3);
    std::shared_ptr<Storepoint> m_s2 = storepointWith("S2", 5);
    std::shared_ptr<Storepoint> m_s3 = storepointWith("S3", 9);
    std::shared_ptr<LayoutData> m_layout = std::make_shared<LayoutData>("Layout", nullptr);
    // Must stay above the two variance columns, whose initialisers use it; members are initialised
    // in the order of declaration.
    std::shared_ptr<Column> m_duration = std::make_shared<OriginalDurationColumn>();
    VarianceColumn m_ascending{m_duration, true};
    VarianceColumn m_descending{m_duration, false};
};

TEST_F(VarianceColumnsTest, EachLineAgainstItsNeighbourInComparisonOrder)
{
    // The variance is the line minus its neighbour. For S2 that is 5 - 3 = 2 ascending and 5 - 9 =
    // -4 descending. S1 has nothing before it and S3 nothing after it, hence the blanks.
    struct {
        std::shared_ptr<Storepoint> line;
        char const* ascending;
        char const* descending;
    } const cases[] = {
        {m_s1, "", "-2"},
        {m_s2, "2", "-4"},
        {m_s3, "4", ""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(cell(m_ascending, c.line), c.ascending) << c.line->name();
        EXPECT_EQ(cell(m_descending, c.line), c.descending) << c.line->name();
    }
    CellData const variance = m_ascending.getCell(activityOf(m_s2), m_s2, m_layout);
    ASSERT_TRUE(variance.value.is_initialized());
    EXPECT_EQ(std::get<BaseSpan>(*variance.value), BaseSpan(2, Days));
    EXPECT_EQ(variance.alignment, HAlign::Right);
}

TEST_F(VarianceColumnsTest, EmptyWhenThereIsNoNeighbourToCompareWith)
{
    // It has an A1 too, so the blank can only come from the storepoint not being among the
    // comparisons.
    auto const stranger = storepointWith("Stranger", 4);
    EXPECT_EQ(cell(m_ascending, stranger), "") << "a line whose storepoint is not compared";
    EXPECT_EQ(cell(m_descending, stranger), "");

    m_layout->setComparisons({ComparedStorepoint(m_s2, *wxBLACK, "S2")}, nullptr);
    EXPECT_EQ(cell(m_ascending, m_s2), "") << "a single compared storepoint";
    EXPECT_EQ(cell(m_descending, m_s2), "");

    m_layout->setComparisons({}, nullptr);
    EXPECT_EQ(cell(m_ascending, m_s2), "") << "no comparisons";
    // Calls the column directly because the helper passes the fixture's layout.
    EXPECT_TRUE(m_ascending.getCell(activityOf(m_s2), m_s2, nullptr).text.empty()) << "no layout";
}

TEST_F(VarianceColumnsTest, ActivityMissingFromTheNeighbourIsEmptyAndLogged)
{
    auto const renamed = std::make_shared<Storepoint>("S0", nullptr, false);
    // S0 gets B1 and no A1, so the neighbour exists but the lookup in it fails.
    ASSERT_NE(renamed->activityManager()->createActivity(Activity("B1")), nullptr);
    m_layout->setComparisons(
        {ComparedStorepoint(renamed, *wxBLACK, "S0"), ComparedStorepoint(m_s2, *wxBLACK, "S2")}, nullptr);
    // Has to exist before the cell is asked for, or the message would be missed.
    LogCapture log;
    EXPECT_EQ(cell(m_ascending, m_s2), "");
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid Activity requested \"A1\" (deleted?)"));
}

TEST_F(VarianceColumnsTest, TheWrappedColumnsOwnRuleDecides)
{
    // A flag has no float to compare: the float column says so, not the variance column.
    auto const flagged = storepointWith("S0", 0, Activity::FinishFlag);
    m_layout->setComparisons(
        {ComparedStorepoint(flagged, *wxBLACK, "S0"), ComparedStorepoint(m_s1, *wxBLACK, "S1")}, nullptr);
    VarianceColumn const totalFloat(std::make_shared<TotalFloatColumn>(), true);
    CellData const variance = totalFloat.getCell(activityOf(m_s1), m_s1, m_layout);
    EXPECT_EQ(variance.text, "N/A");
    // The look of the wrapped column's cell must come through along with its text.
    EXPECT_TRUE(variance.dimmed);
}

TEST_F(VarianceColumnsTest, LabelsFlagsAndCopies)
{
    EXPECT_STREQ(m_ascending.defaultLabel(), "Original Duration Variance Ascending");
    EXPECT_STREQ(VarianceColumn(std::make_shared<TotalFloatColumn>(), false).defaultLabel(),
                 "Total Float Variance Descending");
    EXPECT_EQ(m_ascending.flags, 0u);
    EXPECT_TRUE(m_ascending.isAscending());
    EXPECT_FALSE(m_descending.isAscending());

    std::shared_ptr<Column> const copy = m_descending.deserializeCopy();
    auto const* typed = dynamic_cast<VarianceColumn const*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, &m_descending);
    // The copy shares the wrapped column and doesn't duplicate it, so the pointers are equal.
    EXPECT_EQ(typed->wrapped(), m_duration);
    EXPECT_STREQ(typed->defaultLabel(), "Original Duration Variance Descending");
    // Shows that the copy kept its direction: 3 - 5 = -2 against S2, where an ascending column
    // would be blank.
    EXPECT_EQ(copy->getCell(activityOf(m_s1), m_s1, m_layout).text, "-2");
}

// Neither column has a value of its own: no group summary, no variance, no write, no order.
TEST_F(VarianceColumnsTest, VarianceAndBlankColumnsShowAndTakeNothingElse)
{
    auto const blank = std::make_shared<BlankColumn>();
    EXPECT_STREQ(blank->defaultLabel(), "Blank");
    EXPECT_EQ(blank->flags, 0u);
    EXPECT_TRUE(blank->typeApplies(std::make_shared<VarianceColumn>(m_duration, true)));
    EXPECT_FALSE(blank->typeApplies(m_duration));

    Activity const* const a1 = activityOf(m_s2);
    // The commands write into a working copy of the held activity.
    Activity copy(*a1);
    Activity* const writable = &copy;
    std::vector<Activity const*> const members{activityOf(m_s1), a1};
    // The casts give both entries one type, without which the list can't be deduced.
    for (Column const* column :
         {static_cast<Column const*>(blank.get()), static_cast<Column const*>(&m_ascending)}) {
        std::string const label = column->defaultLabel();
        // Cells are checked for the blank column alone; the variance column rightly shows 2 on the
        // line of S2.
        if (column == blank.get()) {
            for (auto const& storepoint : {m_s1, m_s2, m_s3})
                EXPECT_TRUE(column->getCell(activityOf(storepoint), storepoint, m_layout).text.empty())
                    << label;
        }
        EXPECT_TRUE(column->getCombinedCell(members, m_s2, m_layout).text.empty()) << label;
        EXPECT_TRUE(column->getCombinedCell({}, m_s2, m_layout).text.empty()) << label;
        EXPECT_TRUE(column->getVarianceCell(a1, m_s2, activityOf(m_s1), m_s1, m_layout).text.empty())
            << label;
        // A duration is a value the wrapped column's own kind would match, so this shows that the
        // write isn't handed on to it.
        EXPECT_FALSE(column->apply(writable, m_s2, CellValue(BaseSpan(7, Days)))) << label;
        EXPECT_FALSE(column->apply(writable, m_s2, boost::none)) << label;
        // Durations 9, 3 and 5 are in neither rising nor falling order, so a sort by duration in
        // either direction would be noticed.
        std::vector<Activity const*> order{activityOf(m_s3), activityOf(m_s1), activityOf(m_s2)};
        std::vector<Activity const*> const given = order;
        column->sort(order, true, m_s2, m_layout);
        EXPECT_EQ(order, given) << label;
    }
    // Checked after the loop, so it covers the attempts through both columns: still 5 and not 7.
    EXPECT_EQ(writable->getOriginalDuration(), BaseSpan(5, Days));
}

} // namespace
