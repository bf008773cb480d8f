/*
 * Builds small masks from lists of 0 and 1 cells and checks what each operation leaves in the
 * cells, the start and the working count. Each mask has a start time and a unit, so two masks are
 * lined up by date and not by cell index. The expected lists therefore show both how far the
 * result is widened and what a cell covered by one side holds.
 */
#include "libschedule/src/workmask.h"

#include <gtest/gtest.h>

#include "testdates.h"

using namespace schedule;
using namespace testdates;
using Cells = std::vector<std::uint32_t>;

namespace {

// Cell i stands for the i-th unit after start. The mask begins empty and grows as the loop writes
// through operator[].
WorkMask maskOf(boost::posix_time::ptime const& start, Cells const& cells, BaseUnit unit = Days)
{
    WorkMask mask(start, unit);
    for (std::size_t i = 0; i < cells.size(); ++i)
        mask[i] = cells[i];
    return mask;
}

} // namespace

TEST(WorkMask, NewMaskIsEmptyAndBoundsAreChecked)
{
    WorkMask mask(at(2015, 6, 1), Days);
    EXPECT_EQ(mask.workCount(), 0u);
    WorkMask const& constMask = mask;
    EXPECT_THROW(
        {
            try {
                constMask.at(0);
            } catch (std::out_of_range const& e) {
                EXPECT_STREQ(e.what(), "outside mask range");
                throw;
            }
        },
        std::out_of_range);
    EXPECT_THROW(mask.at(0), std::out_of_range);

    // Indexing a mask that is not const widens it, so this must follow the bounds checks, which
    // need an empty mask. Cell 4 makes five cells, and 1 June plus five days ends on 6 June.
    EXPECT_EQ(mask[4], 0u);
    EXPECT_EQ(mask.cells(), Cells(5, 0));
    EXPECT_EQ(mask.end(), at(2015, 6, 6));
}

TEST(WorkMask, OrWidensToCoverBothAndLeavesTheGapNonWork)
{
    WorkMask monday = maskOf(at(2015, 6, 1), {1, 1});
    monday |= maskOf(at(2015, 6, 3), {0, 1});
    EXPECT_EQ(monday.start(), at(2015, 6, 1));
    EXPECT_EQ(monday.cells(), (Cells{1, 1, 0, 1}));

    WorkMask later = maskOf(at(2015, 6, 3), {1});
    // The other mask starts two days earlier, so the start moves back and the old cell goes from
    // index 0 to 2. Neither side covers 2 June, which stays 0.
    later |= maskOf(at(2015, 6, 1), {1});
    EXPECT_EQ(later.start(), at(2015, 6, 1));
    EXPECT_EQ(later.cells(), (Cells{1, 0, 1}));
}

TEST(WorkMask, AndOnlyClearsCellsTheOtherCovers)
{
    WorkMask mask = maskOf(at(2015, 6, 1), {1, 1, 1, 1, 1});
    mask &= maskOf(at(2015, 6, 3), {0});
    EXPECT_EQ(mask.cells(), (Cells{1, 1, 0, 1, 1}));
    EXPECT_EQ(mask.workCount(), 4u);

    // By date: 1 June is 1 alone, 2 June is 0 ^ 1 = 1, 3 June is 1 ^ 1 = 0.
    WorkMask const x = maskOf(at(2015, 6, 1), {1, 0, 1}) ^ maskOf(at(2015, 6, 2), {1, 1});
    EXPECT_EQ(x.cells(), (Cells{1, 1, 0}));
    // The cell added by the widening starts as non-work, so AND leaves it so.
    WorkMask const a = maskOf(at(2015, 6, 1), {1, 1}) & maskOf(at(2015, 6, 2), {0, 1});
    EXPECT_EQ(a.cells(), (Cells{1, 0, 0}));
}

TEST(WorkMask, FillGapsAndTheCachedCount)
{
    WorkMask mask = maskOf(at(2015, 6, 1), {0, 1, 0, 0, 1, 0});
    // Asking for the count before fillGaps would expose a cached 2 that survived the change to
    // four working cells.
    EXPECT_EQ(mask.workCount(), 2u);
    mask.fillGaps();
    // Filling runs from the first working cell to the last, so the outer zeros stay.
    EXPECT_EQ(mask.cells(), (Cells{0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(mask.workCount(), 4u);

    WorkMask none = maskOf(at(2015, 6, 1), {0, 0, 0});
    none.fillGaps();
    EXPECT_EQ(none.cells(), (Cells{0, 0, 0}));
}

TEST(WorkMask, ComplementKeepsStartAndUnit)
{
    WorkMask const mask = ~maskOf(at(2015, 6, 1, 5), {1, 0, 1}, Hours);
    EXPECT_EQ(mask.cells(), (Cells{0, 1, 0}));
    EXPECT_EQ(mask.start(), at(2015, 6, 1, 5));
    EXPECT_EQ(mask.unit(), Hours);
}

TEST(WorkMask, CombiningDifferentUnitsThrowsTheOperatorsOwnText)
{
    WorkMask days = maskOf(at(2015, 6, 1), {1});
    WorkMask const hours = maskOf(at(2015, 6, 1), {1}, Hours);
    auto expectText = [](auto&& operation, std::string const& op) {
        try {
            operation();
            ADD_FAILURE() << op << " did not throw";
        } catch (WorkMask::IncompatibleWorkMask const& e) {
            EXPECT_EQ(std::string(e.what()),
                      "WorkMask::" + op + " cannot operate on masks with differing base units");
        }
    };
    expectText([&] { days &= hours; }, "operator &=");
    expectText([&] { days |= hours; }, "operator |=");
    expectText([&] { days ^= hours; }, "operator ^=");
    expectText([&] { (void)(days & hours); }, "operator &");
    expectText([&] { (void)(days | hours); }, "operator |");
    expectText([&] { (void)(days ^ hours); }, "operator ^");
    expectText([&] { days.mergeRange(hours); }, "mergeRange");
    // A refused operation leaves its left operand as it was.
    EXPECT_EQ(days.cells(), Cells{1});
}

TEST(WorkMask, SliceAndPeriodCountTreatCellsOutsideAsNonWork)
{
    WorkMask const mask = maskOf(at(2015, 6, 3), {1, 1, 0, 1});
    // The end is exclusive: only 4 and 5 June are taken.
    WorkMask const inside = mask.slice(at(2015, 6, 4), at(2015, 6, 6));
    EXPECT_EQ(inside.start(), at(2015, 6, 4));
    EXPECT_EQ(inside.cells(), (Cells{1, 0}));

    WorkMask const overhanging = mask.slice(at(2015, 6, 1), at(2015, 6, 9));
    EXPECT_EQ(overhanging.cells(), (Cells{0, 0, 1, 1, 0, 1, 0, 0}));

    // 4, 5 and 6 June hold 1, 0, 1, which makes 2. A period that ends before it begins counts 0.
    EXPECT_EQ(mask.workCount(RealBasePeriod(at(2015, 6, 4), at(2015, 6, 7), Days)), 2u);
    EXPECT_EQ(mask.workCount(RealBasePeriod(at(2015, 5, 1), at(2015, 7, 1), Days)), 3u);
    EXPECT_EQ(mask.workCount(RealBasePeriod(at(2015, 6, 6), at(2015, 6, 3), Days)), 0u);
}
