#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/chartscroll.h"
#include "viewfixture.h"

namespace {

TEST(ChartScrollTest, ScrollUnitsFollowZoomAndRowHeights)
{
    EXPECT_EQ(chart_column_pixels(1.0, 1.0), 15);
    EXPECT_EQ(chart_column_pixels(17.0 / 15.0, 1.0), 17);
    EXPECT_EQ(chart_column_pixels(0.2, 1.0), 3);
    EXPECT_EQ(chart_column_pixels(1.0, 2.0), 30);
    EXPECT_EQ(chart_row_pixels(18.0, 1.0, 1.0), 18);
    EXPECT_EQ(chart_row_pixels(18.0, 0.5, 1.0), 9);
    // Rounded, not truncated.
    EXPECT_EQ(chart_row_pixels(15.0, 1.1, 1.0), 17);
}

TEST(ChartScrollTest, TheChartReachesAThirdBeyondTheLatestDateAndPastTheWindow)
{
    EXPECT_EQ(chart_column_count(1500.0, 300), 133u);
    EXPECT_EQ(chart_column_count(150.0, 1000), 67u);
    // An empty schedule still has a column.
    EXPECT_EQ(chart_column_count(0.0, 0), 1u);
    EXPECT_EQ(chart_column_count(-600.0, 0), 1u);
}

TEST(ChartScrollTest, RowTopsAreTheSumsOfTheRowsAbove)
{
    int const heights[] = {18, 7, 30, 1, 18};
    RowTops tops;
    EXPECT_EQ(tops.rows(), 0u);
    EXPECT_EQ(tops.above(3), 0);
    tops.assign(5, [&heights](std::size_t row) { return heights[row]; });
    EXPECT_EQ(tops.rows(), 5u);
    struct {
        std::size_t row;
        long above;
    } const cases[] = {{0, 0}, {1, 18}, {2, 25}, {3, 55}, {4, 56}, {5, 74}, {6, 74}, {1000, 74}};
    for (auto const& c : cases)
        EXPECT_EQ(tops.above(c.row), c.above) << "row " << c.row;
    // The row a pixel falls in: a pixel on a row's top belongs to it; a row of no height is passed over.
    struct {
        long pixels;
        std::size_t row;
    } const at[] = {{-5, 0}, {0, 0}, {17, 0}, {18, 1}, {24, 1}, {25, 2}, {55, 3}, {56, 4}, {73, 4}, {74, 4}, {900, 4}};
    for (auto const& c : at)
        EXPECT_EQ(tops.rowAt(c.pixels), c.row) << "pixel " << c.pixels;
    tops.assign(3, [](std::size_t row) { return row == 1 ? 0 : 6; });
    EXPECT_EQ(tops.rowAt(6), 2u);
    tops.assign(2, [](std::size_t) { return 4; });
    EXPECT_EQ(tops.above(5), 8);
    tops.clear();
    EXPECT_EQ(tops.rows(), 0u);
}

TEST(ChartScrollTest, RowTopsSummedAsQuestionsReachThemEqualTheWholeSums)
{
    // Rows of heights with runs of tall band headings and zero-height rows, asked in a scattered order: every
    // answer equals the one from sums of every row, and no height is asked for below the deepest question.
    std::mt19937 random(7);
    for (std::size_t const count : {1u, 2u, 9u, 1000u}) {
        std::vector<int> heights(count);
        for (int& height : heights)
            height = random() % 3 == 0 ? 0 : random() % 7 == 0 ? 31 : 18;
        std::vector<long> whole(count + 1, 0);
        for (std::size_t row = 0; row < count; ++row)
            whole[row + 1] = whole[row] + heights[row];
        auto wholeRowAt = [&](long pixels) {
            auto const after = std::upper_bound(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(count), pixels);
            return after == whole.begin() ? std::size_t(0) : static_cast<std::size_t>(after - whole.begin()) - 1;
        };
        RowTops tops;
        std::size_t deepest = 0;
        std::vector<char> asked(count, 0);
        tops.assign(count, [&](std::size_t row) {
            EXPECT_LT(row, count);
            EXPECT_FALSE(asked[row]) << "row " << row << " asked twice";
            asked[row] = 1;
            deepest = std::max(deepest, row + 1);
            return heights[row];
        });
        EXPECT_EQ(tops.rows(), count);
        EXPECT_EQ(tops.above(0), 0);
        EXPECT_EQ(deepest, 0u) << "a question about the first row sums no heights";
        std::size_t const some = std::min<std::size_t>(count, 3);
        EXPECT_EQ(tops.above(some), whole[some]);
        EXPECT_EQ(deepest, some) << "only the rows above are summed";
        for (int n = 0; n < 200; ++n) {
            if (random() % 2 == 0) {
                std::size_t const row = random() % (count + 3);
                EXPECT_EQ(tops.above(row), whole[std::min(row, count)]) << count << " rows, above " << row;
            } else {
                // On a row's top as often as not, where rows of no height meet.
                long const pixels = random() % 2 == 0 ? whole[random() % (count + 1)]
                                                      : static_cast<long>(random() % (whole[count] + 40)) - 10;
                EXPECT_EQ(tops.rowAt(pixels), wholeRowAt(pixels)) << count << " rows, pixel " << pixels;
            }
        }
        EXPECT_EQ(tops.above(count), whole[count]);
        EXPECT_EQ(tops.rowAt(whole[count] + 1), wholeRowAt(whole[count] + 1));
        // Each top asked first of fresh sums, so that the rows summed end at every place once.
        for (std::size_t row = 0; row <= count; ++row) {
            RowTops fresh;
            fresh.assign(count, [&](std::size_t n) { return heights[n]; });
            EXPECT_EQ(fresh.rowAt(whole[row]), wholeRowAt(whole[row])) << count << " rows, top of " << row;
        }
    }
}

struct ScrollCase {
    int row;
    int column;
    bool centre;
    bool scrolls;
    int expectedRow;
    int expectedColumn;
};

TEST(ChartScrollTest, AnActivityIsBroughtInsideTheMargins)
{
    // Rows 10 to 30 and columns 100 to 140 are visible: margins of 3 rows and 6 columns.
    VisibleUnits const visible{10, 100, 30, 140};
    ScrollCase const cases[] = {
        {20, 120, false, false, 0, 0},
        {20, 120, true, true, 10, 100},
        {29, 120, false, true, 12, 100},
        {11, 120, false, true, 8, 100},
        {20, 139, false, true, 10, 105},
        {20, 101, false, true, 10, 95},
        {2, 3, false, true, 0, 0},
        {1, 1, true, true, 0, 0},
    };
    for (ScrollCase const& c : cases) {
        auto const target = scroll_to_show(c.row, c.column, visible, c.centre);
        ASSERT_EQ(static_cast<bool>(target), c.scrolls) << c.row << "," << c.column;
        if (target) {
            EXPECT_EQ(target->row, c.expectedRow) << c.row << "," << c.column;
            EXPECT_EQ(target->column, c.expectedColumn) << c.row << "," << c.column;
        }
    }
}

// An activity's row sought by its place is the one the organisation's search from the top finds: with bands
// of two levels, some rolled up (their rows hidden, the bands inside them too), activities of no band, and
// activities of no row at all.
TEST(ChartScrollTest, AnActivitysRowIsTheOneTheSearchFromTheTopFinds)
{
    ProjectManager project;
    fill_project(project, 60);
    auto const layout = project.getActiveLayout();
    ActivityManager& manager = *layout->SP()->activityManager();
    manager.addNewCode("Phase");
    manager.addNewCode("Area");
    for (char const* value : {"Design", "Build", "Test"})
        manager.addNewValue("Phase", value);
    for (char const* value : {"North", "South"})
        manager.addNewValue("Area", value);
    char const* const phases[] = {"Design", "Build", "Test"};
    char const* const areas[] = {"North", "South"};
    for (int n = 0; n < 60; ++n) {
        wxString const id = wxString::Format("A%d", 1000 + n * 10);
        if (n % 7 != 0)
            manager.setActivityCode(id, "Phase", phases[(n / 4) % 3]);
        if (n % 5 != 0)
            manager.setActivityCode(id, "Area", areas[n % 2]);
    }
    layout->syncCodes();
    ActivityCodeBarOrganization& bars = project.barOrganization();
    Activity const outsider(wxString("Z1"));
    struct Case {
        char const* name;
        std::vector<BandPath> rolledUp;
    } const cases[] = {
        {"no band rolled up", {}},
        {"a phase rolled up", {{{"Phase", "Build"}}}},
        {"an area inside a phase", {{{"Phase", "Design"}, {"Area", "South"}}}},
        {"a phase and an area inside it", {{{"Phase", "Test"}}, {{"Phase", "Test"}, {"Area", "North"}}}},
    };
    std::size_t unrolled = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        layout->unrollAll();
        for (BandPath const& path : c.rolledUp)
            layout->rollUp(path);
        ASSERT_TRUE(bars.organize());
        std::size_t shown = 0;
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
            int const row = bar_chart_row(bars, *it);
            EXPECT_EQ(row, bars.findActivityVerticalLine(*it)) << (*it)->getId().utf8_string();
            shown += row >= 0 ? 1 : 0;
        }
        EXPECT_GT(shown, 0u);
        if (c.rolledUp.empty())
            unrolled = shown;
        else
            EXPECT_LT(shown, unrolled) << "no row was hidden";
        EXPECT_EQ(bar_chart_row(bars, &outsider), -1);
        EXPECT_EQ(bar_chart_row(bars, nullptr), -1);
    }
}

} // namespace
