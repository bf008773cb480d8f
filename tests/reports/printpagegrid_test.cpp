/*
 * Checks how a printout is divided into pages, using only numbers and rectangles. Each grid test
 * takes the portrait A4 input from a4, adjusts the fields it is about, runs Layout and only then
 * reads the page count and regions. Pages are numbered from 1, down a column before moving right,
 * so page rows + 1 heads the second column. Rows are 20 units high through the rowsOf20 callback,
 * which keeps the expected page breaks easy to work out.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "reports/printpagegrid.h"

namespace {

// Rows of 20 units: the bottom of the last whole row inside the height below top.
double rowsOf20(double top, double height)
{
    // Positions are inclusive, hence the - 1: from top 0 with height 990, 49 whole rows fit and
    // the result is 979.
    return std::floor((top + height) / 20.0) * 20.0 - 1.0;
}

// Last unit inside the rectangle; a neighbour that touches without overlapping starts one further.
int right(wxRect const& r)
{
    return r.x + r.width - 1;
}

// Portrait A4 at 96 units per inch with 10 mm margins. fitPages sets the number of page columns,
// while the row count follows from contentHeight and the room on a page.
PageGridInput a4(int fitPages, int contentHeight)
{
    PageGridInput input;
    input.printable = PrintPageGrid::printableRectangle(wxSize(794, 1123), wxPoint(10, 10), wxPoint(10, 10), 1.0, 1.0);
    input.fitPages = fitPages;
    input.contentHeight = contentHeight;
    input.timescaleHeight = 40;
    input.tableWidth = 200;
    input.lastVisibleItemPos = rowsOf20;
    return input;
}

TEST(PrintPageGrid, UnitsAndPrintableArea)
{
    // A logical unit is 1/96 inch and results are rounded: 6 / 25.4 * 96 = 22.68 becomes 23. The
    // 10 mm margins become 38 each, so 794 - 2 * 38 = 718.
    EXPECT_EQ(PrintPageGrid::mmToLogical(6), 23);
    EXPECT_EQ(PrintPageGrid::inchesToLogical(3.5), 336);
    EXPECT_EQ(PrintPageGrid::inchesToLogical(13.0 / 12), 104);
    EXPECT_EQ(PrintPageGrid::printableRectangle(wxSize(794, 1123), wxPoint(10, 10), wxPoint(10, 10), 1.0, 1.0),
              wxRect(38, 38, 718, 1047));
    // At half scale the logical page doubles while the margins keep their millimetres on paper.
    EXPECT_EQ(PrintPageGrid::printableRectangle(wxSize(794, 1123), wxPoint(10, 10), wxPoint(10, 10), 1.0, 0.5),
              wxRect(76, 76, 1436, 2094));
    // A printer of 600 dpi has the same logical page.
    EXPECT_EQ(PrintPageGrid::printableRectangle(wxSize(4963, 7019), wxPoint(10, 10), wxPoint(10, 10), 6.25, 1.0)
                  .GetSize(),
              wxSize(718, 1047));
}

TEST(PrintPageGrid, PageLabels)
{
    struct Case {
        int page;
        int rows;
        char const* label;
    };
    // Page 3 with 2 rows has index 2: column 2 / 2 = 1 gives B, row 2 % 2 + 1 gives 1. Letters
    // count on from A without wrapping, so the 27th column gets the character after Z.
    Case const cases[] = {{1, 1, "1A"}, {2, 2, "2A"}, {3, 2, "1B"}, {4, 2, "2B"}, {27, 1, "1["}, {-1, 2, ""}};
    for (Case const& c : cases)
        EXPECT_EQ(PrintPageGrid::pageString(c.page, c.rows), wxString(c.label)) << c.page;
}

TEST(PrintPageGrid, OnePageThatFits)
{
    PrintPageGrid grid;
    grid.Layout(a4(1, 500));
    EXPECT_EQ(grid.pageCount(), 1);
    EXPECT_TRUE(grid.HasPage(1));
    EXPECT_FALSE(grid.HasPage(2));
    PageRegions const& page = *grid.regions(1);
    EXPECT_TRUE(page.showColumns && page.showColumnsHeader && page.showDiagram && page.fullFooter);
    EXPECT_EQ(page.columns.width, 200);
    EXPECT_EQ(page.columnsHeader.height, 41);
    EXPECT_EQ(page.diagram.x, page.columns.x + 200);
    EXPECT_EQ(page.footer.height, PrintPageGrid::wideFooterDepth - PrintPageGrid::gap + 1);
}

TEST(PrintPageGrid, ColumnsAndRowsAreNumberedDownEachColumn)
{
    PrintPageGrid grid;
    grid.Layout(a4(3, 2000));
    int const rows = grid.rows();
    ASSERT_GT(rows, 1);
    EXPECT_EQ(grid.pageCount(), 3 * rows);
    EXPECT_EQ(grid.getPageString(rows + 1), "1B");
    PageRegions const& first = *grid.regions(1);
    PageRegions const& second = *grid.regions(rows + 1);
    // The second column continues the chart where the first stopped; another offset would repeat
    // or drop a strip of dates.
    EXPECT_EQ(second.columnOffset, first.diagram.width);
    EXPECT_FALSE(second.showColumns);
    EXPECT_EQ(second.diagram.x, second.content.x + 1);
    EXPECT_EQ(grid.totalChartWidth(), first.diagram.width + second.diagram.width + grid.regions(2 * rows + 1)->diagram.width);
    // Each row starts where the previous one ended, whole rows only.
    int covered = 0;
    for (int r = 1; r <= rows; ++r) {
        PageRegions const& page = *grid.regions(r);
        EXPECT_EQ(page.rowOffset, covered) << r;
        EXPECT_EQ(page.rowOffset % 20, 0) << r;
        EXPECT_EQ(grid.regions(rows + r)->rowOffset, page.rowOffset);
        // The + 1 turns the last covered unit into the next page's first: offset 0 and height 979
        // lead to 980.
        covered = page.rowOffset + page.diagram.height + 1;
    }
    EXPECT_GE(covered, 2000);
}

TEST(PrintPageGrid, ResourceGraphTakesTheLastRow)
{
    PageGridInput input = a4(1, 300);
    input.resourceGraphShown = true;
    PrintPageGrid grid;
    grid.Layout(input);
    ASSERT_EQ(grid.pageCount(), 2);
    PageRegions const& graph = *grid.regions(2);
    EXPECT_TRUE(graph.showResourceGraph && graph.showResourceGraphLabel);
    EXPECT_FALSE(graph.showDiagram || graph.showColumns);
    // The label takes over the rectangle of the columns table, which this page does not show.
    EXPECT_EQ(graph.resourceGraphLabel, graph.columns);
    EXPECT_TRUE(grid.regions(1)->showDiagram);
}

TEST(PrintPageGrid, NetworkLayoutHasLineMargins)
{
    PageGridInput input = a4(2, 300);
    input.networkLayout = true;
    PrintPageGrid grid;
    grid.Layout(input);
    for (int page = 1; page <= grid.pageCount(); ++page) {
        PageRegions const& regions = *grid.regions(page);
        EXPECT_EQ(regions.leftNetworkLines.width, 46);
        EXPECT_EQ(regions.rightNetworkLines.width, 49);
        EXPECT_TRUE(regions.showLeftNetworkLines && !regions.showColumns);
        // The left strip replaces the columns table, so the timescale starts where the strip ends,
        // on the second page column too.
        EXPECT_EQ(regions.timescale.x, regions.leftNetworkLines.x + 46);
    }
}

TEST(PrintPageGrid, FooterPagesAndLocations)
{
    struct Case {
        int location;
        int pages;
        // Expected full footers and wide strips by page, for two columns of the same row count.
        char const* full;
    };
    // footerPages 0 puts the full footer on every page, 1 on the first and 3 on none; 2 has its
    // own test below.
    Case const cases[] = {
        {0, 0, "all"}, {1, 1, "first"}, {2, 1, "first"}, {0, 3, "none"}, {1, 3, "none"},
    };
    for (Case const& c : cases) {
        PageGridInput input = a4(2, 1500);
        input.footerLocation = c.location;
        input.footerPages = c.pages;
        PrintPageGrid grid;
        grid.Layout(input);
        int const rows = grid.rows();
        for (int page = 1; page <= grid.pageCount(); ++page) {
            PageRegions const& regions = *grid.regions(page);
            bool const expectedFull = std::string(c.full) == "all" || (std::string(c.full) == "first" && page == 1);
            EXPECT_EQ(regions.fullFooter, expectedFull) << c.location << "/" << c.pages << " page " << page;
            bool const atRight = c.location != 0;
            int const depth = atRight ? regions.footer.width : regions.footer.height;
            // A strip can be wide without holding the full footer, because pages in line with page
            // 1 keep the same depth. With 2 rows, a footer at the right is wide on pages 1 and 2,
            // one at the bottom on pages 1 and 3.
            bool wide = c.pages == 0;
            if (c.pages == 1)
                wide = atRight ? page <= rows : (page - 1) % rows == 0;
            // This comes to 101 for a wide strip and 17 for a narrow one.
            EXPECT_EQ(depth, (wide ? 104 : 20) - 4 + 1) << c.location << "/" << c.pages << " page " << page;
            if (atRight) {
                EXPECT_LT(right(regions.content), regions.footer.x);
            }
        }
    }
}

TEST(PrintPageGrid, LastPageAtTheRightMayMarkSeveralPages)
{
    PageGridInput input = a4(1, 1500);
    input.footerLocation = 1;
    input.footerPages = 2;
    PrintPageGrid grid;
    grid.Layout(input);
    ASSERT_GT(grid.rows(), 1);
    int full = 0;
    for (int page = 1; page <= grid.pageCount(); ++page)
        full += grid.regions(page)->fullFooter ? 1 : 0;
    EXPECT_GT(full, 1);
}

TEST(PrintPageGrid, RowsAreBoundedWhenNothingFits)
{
    PageGridInput tall = a4(1, 100000);
    // Reports that not even one row fits, so breaks at whole rows would never advance; the row
    // count must still stay bounded.
    tall.lastVisibleItemPos = [](double top, double) { return top - 1.0; };
    PrintPageGrid grid;
    grid.Layout(tall);
    EXPECT_GT(grid.rows(), 1);
    EXPECT_LT(grid.rows(), 200);

    PageGridInput cramped = a4(2, 5000);
    // A height of 60 leaves just 20 units beside the timescale's 40, so each page column falls
    // back to one row. The grid is reused, so Layout must replace the earlier result.
    cramped.printable = wxRect(0, 0, 300, 60);
    grid.Layout(cramped);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.pageCount(), 2);
}

TEST(PrintPageGrid, LogosFitTheirBoxes)
{
    for (int location : {0, 1}) {
        PageGridInput input = a4(1, 300);
        input.footerLocation = location;
        input.logo1 = wxSize(400, 100);
        input.logo2 = wxSize(50, 50);
        PrintPageGrid grid;
        grid.Layout(input);
        PageRegions const& page = *grid.regions(1);
        for (wxRect const* image : {&page.logo1Image, &page.logo2Image}) {
            EXPECT_GT(image->width, 0) << location;
            EXPECT_GT(image->height, 0) << location;
        }
        EXPECT_TRUE(page.logo1Box.Contains(page.logo1Image)) << location;
        EXPECT_TRUE(page.logo2Box.Contains(page.logo2Image)) << location;
        EXPECT_TRUE(page.footer.Contains(page.logo1Box)) << location;
        EXPECT_FALSE(page.logo1Box.Intersects(page.logo2Box)) << location;
        EXPECT_GT(page.footerDescription.width, 0) << location;
    }
    // No image, or no room for one, leaves the logo's regions empty rather than negative.
    PageGridInput input = a4(1, 300);
    // A zero size means no image and must give a default rectangle; the small second logo may
    // shrink to nothing but not below.
    input.logo1 = wxSize(0, 0);
    input.logo2 = wxSize(10, 10);
    input.printable = wxRect(0, 0, 380, 400);
    PrintPageGrid grid;
    grid.Layout(input);
    EXPECT_EQ(grid.regions(1)->logo1Image, wxRect());
    EXPECT_GE(grid.regions(1)->logo2Image.width, 0);
    EXPECT_GE(grid.regions(1)->logo2Image.height, 0);
}

TEST(PrintPageGrid, FooterWithoutALocationStandsAtTheRight)
{
    PageGridInput none = a4(1, 300);
    // Location 2 is neither bottom (0) nor right (1). Comparing content as well as footer shows
    // that the chart loses the same room.
    none.footerLocation = 2;
    PageGridInput atRight = none;
    atRight.footerLocation = 1;
    PrintPageGrid a;
    PrintPageGrid b;
    a.Layout(none);
    b.Layout(atRight);
    EXPECT_EQ(a.regions(1)->footer, b.regions(1)->footer);
    EXPECT_EQ(a.regions(1)->content, b.regions(1)->content);
}

} // namespace
