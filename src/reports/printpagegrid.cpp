/*
 * Turns page, margin, footer and content sizes into a grid of rectangles that says where the
 * regions of a printed page lie. Pages are numbered down the first column, then down the next, and
 * stored by column and row. Layout works in one pass: it finds the footer strip, splits the rest
 * into table, timescale and chart, and lets the first column decide how many rows there are. Later
 * columns copy row offsets and heights from the first, so pages must be handled in rising order.
 */
#include "reports/printpagegrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A rectangle through two corners, both included.
wxRect corners(int x1, int y1, int x2, int y2)
{
    // Sorting lets callers give the ends in either order: 10 and 4 become 4 to 10, 7 units wide.
    // An area squeezed to nothing still comes out positive, so it has to be tested for beforehand.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return wxRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

int right(wxRect const& r)
{
    return r.x + r.width - 1;
}

int bottom(wxRect const& r)
{
    return r.y + r.height - 1;
}

// The scale that fits an image of iw by ih into a box, a margin left along its length; none when the image
// has no size or the box no room, so that no logo is drawn at zero or negative size.
bool fitLogo(wxSize const& image, int lengthRoom, int breadthRoom, double& k)
{
    if (image.x <= 0 || image.y <= 0)
        return false;
    // The smaller ratio keeps the whole picture inside both ways, and small pictures are enlarged
    // too. A room of 201 by 101 and a picture of 100 by 78 give 1.78 and 1, so k is 1.
    k = std::min(static_cast<double>(lengthRoom - PrintPageGrid::logoMargin) / image.x,
                 static_cast<double>(breadthRoom - PrintPageGrid::logoMargin) / image.y);
    return k > 0.0 && std::isfinite(k);
}

} // namespace

int PrintPageGrid::mmToLogical(double mm)
{
    // The added half rounds to the nearest unit for lengths of zero or more: 10 mm is 37.795 and
    // becomes 38.
    return static_cast<int>(mm * 96.0 / 25.4 + 0.5);
}

double PrintPageGrid::logicalToMm(int n)
{
    return n * 25.4 / 96.0;
}

int PrintPageGrid::inchesToLogical(double inches)
{
    return static_cast<int>(96.0 * inches + 0.5);
}

double PrintPageGrid::logicalToInches(int n)
{
    return n / 96.0;
}

wxRect PrintPageGrid::printableRectangle(wxSize pagePixels, wxPoint marginTopLeftMm, wxPoint marginBottomRightMm,
                                         double deviceScale, double userScale)
{
    if (deviceScale <= 0.0)
        deviceScale = 1.0;
    if (userScale <= 0.0)
        userScale = 1.0;
    // Margins are rounded to whole units first and divided by the user scale afterwards, which
    // cancels when the page is drawn at that scale: 10 mm is 38, or 76 at a user scale of 0.5.
    double const l = std::lround(marginTopLeftMm.x * 96.0 / 25.4);
    double const t = std::lround(marginTopLeftMm.y * 96.0 / 25.4);
    double const r = std::lround(marginBottomRightMm.x * 96.0 / 25.4);
    double const b = std::lround(marginBottomRightMm.y * 96.0 / 25.4);
    // 1588 pixels at device scale 2 and user scale 0.5 are 1588 units; two margins of 76 leave
    // 1436. Margins larger than the page leave a negative size, which Layout treats as no room.
    int const width = static_cast<int>(pagePixels.x / (userScale * deviceScale));
    int const height = static_cast<int>(pagePixels.y / (userScale * deviceScale));
    return wxRect(static_cast<int>(l / userScale), static_cast<int>(t / userScale),
                  static_cast<int>(width - r / userScale - l / userScale),
                  static_cast<int>(height - b / userScale - t / userScale));
}

wxString PrintPageGrid::pageString(int page, int rows)
{
    if (page < 0 || rows < 1)
        return wxString();
    // With 3 rows, page 5 lies in column 2, row 2 and reads 2B.
    int const column = (page - 1) / rows + 1;
    int const row = (page - 1) % rows + 1;
    return wxString::Format("%d", row) + wxUniChar(65 + (column - 1));
}

PageRegions const* PrintPageGrid::regions(int page) const
{
    if (!HasPage(page))
        return nullptr;
    // Before the first Layout page 1 passes HasPage although the map is empty, so both lookups are
    // checked. The pointer returned refers into the map and is lost at the next Layout.
    auto const column = m_pages.find((page - 1) / m_rows + 1);
    if (column == m_pages.end())
        return nullptr;
    auto const row = column->second.find((page - 1) % m_rows + 1);
    return row == column->second.end() ? nullptr : &row->second;
}

wxRect PrintPageGrid::LayoutFooter(int page, wxRect const& printable, bool& full) const
{
    // Only the bottom is told apart: every other location, "none" included, stands at the right, so a
    // content area always follows from the strip.
    bool const atBottom = m_footerLocation == 0;
    bool wide = false;
    full = false;
    switch (m_footerPages) {
    case 0:
        wide = true;
        full = true;
        break;
    case 1:
        // Only page 1 carries the full footer, yet its whole row, or its whole column when the
        // strip stands at the right, gets the wide strip: pages of a row share one chart height,
        // those of a column one chart width.
        wide = atBottom ? (page - 1) % m_rows == 0 : page <= m_rows;
        full = page == 1;
        break;
    case 2:
        // The last row is not known while the first column grows, so at the bottom the height
        // still to be placed decides; Layout must call this before subtracting the page's own
        // share. At the right, 2 columns of 3 rows make pages 4 to 6 wide and page 6 full.
        wide = atBottom ? (page % m_rows == 0 && m_remainingHeight <= (bottom(printable) - wideFooterDepth) - gap)
                        : page > (m_fitPages - 1) * m_rows;
        full = wide && page == m_fitPages * m_rows;
        break;
    default:
        break;
    }
    int const depth = wide ? wideFooterDepth : narrowFooterDepth;
    if (atBottom)
        return corners(printable.x + gap, bottom(printable) - depth, right(printable) - gap, bottom(printable) - gap);
    return corners(right(printable) - depth, printable.y + gap, right(printable) - gap, bottom(printable) - gap);
}

void PrintPageGrid::layoutFullFooter(PageRegions& regions, wxSize const& logo1, wxSize const& logo2) const
{
    wxRect const& f = regions.footer;
    // At the right everything is stacked along the strip's height: logo 2 at the top, logo 1
    // beneath it, the fields at the foot and the description between. A picture's width therefore
    // runs along that height.
    if (m_footerLocation != 0) {
        regions.footerFields = corners(f.x, bottom(f) - footerFieldsLength, right(f), bottom(f));
        int const third = (f.height - regions.footerFields.height) / 3;
        auto place = [&](wxSize const& image, int top, wxRect& box, wxRect& picture) {
            wxRect const room = corners(f.x, top, right(f), top + third);
            double k = 0.0;
            // A logo that cannot be placed uses no length and leaves its rectangles empty, so what
            // follows moves up.
            if (!fitLogo(image, room.height, room.width, k))
                return 0;
            int const length = static_cast<int>(image.x * k);
            int const breadth = static_cast<int>(k * image.y);
            int const used = logoMargin + length;
            // The margin is split between both ends: a length of 100 uses 123 and starts 61 - 50 =
            // 11 below top, leaving 12 beneath.
            picture = wxRect(room.width / 2 + room.x - breadth / 2, used / 2 + top - length / 2, breadth, length);
            box = wxRect(room.x, top, room.width, used);
            return used;
        };
        int const used2 = place(logo2, f.y, regions.logo2Box, regions.logo2Image);
        int const used1 = place(logo1, f.y + used2, regions.logo1Box, regions.logo1Image);
        regions.footerDescription = corners(f.x, regions.footerFields.y, right(f), f.y + used2 + used1);
        return;
    }
    regions.footerFields = corners(f.x, f.y, f.x + footerFieldsLength, bottom(f));
    int const rest = f.width - regions.footerFields.width;
    // Along the bottom the logos are packed from the right end inwards, logo 2 outermost. Each is
    // offered a third of the width beside the fields, and what it does not use goes to the
    // description.
    auto place = [&](wxSize const& image, int end, int boxLength, wxRect& box, wxRect& picture) {
        wxRect const room = corners(end - boxLength, f.y, end, bottom(f));
        double k = 0.0;
        if (!fitLogo(image, room.width, room.height, k))
            return 0;
        int const width = static_cast<int>(image.x * k);
        int const height = static_cast<int>(k * image.y);
        int const used = logoMargin + width;
        int const x = end - used;
        picture = wxRect(static_cast<int>(std::lround(used * 0.5 + x - width * 0.5)),
                         static_cast<int>(std::lround(room.height * 0.5 + room.y - height * 0.5)), width, height);
        box = wxRect(x, room.y, used, room.height);
        return used;
    };
    int const end = right(f);
    int const used2 =
        place(logo2, end, static_cast<int>(std::lround(rest / 3.0)), regions.logo2Box, regions.logo2Image);
    int const used1 = place(logo1, end - used2, rest / 3, regions.logo1Box, regions.logo1Image);
    regions.footerDescription = corners(regions.footerFields.x + regions.footerFields.width, f.y,
                                        f.x + f.width - 2 - used2 - used1, bottom(f));
}

void PrintPageGrid::Layout(PageGridInput const& input)
{
    m_pages.clear();
    m_fitPages = std::max(0, input.fitPages);
    m_footerLocation = input.footerLocation;
    m_footerPages = input.footerPages;
    int const height = input.contentHeight;
    m_remainingHeight = height;
    // The resource graph takes a row of its own below the chart rows, hence the start at 2.
    m_rows = input.resourceGraphShown ? 2 : 1;
    m_totalChartWidth = 0;
    wxRect const& p = input.printable;
    int const tsH = input.timescaleHeight;
    bool const bar = !input.networkLayout;

    // The end is worked out afresh on each turn because m_rows grows inside the loop: 2 columns
    // that go from 1 row to 3 run to page 6.
    for (int page = 1; page <= m_fitPages * m_rows; ++page) {
        PageRegions regions;
        bool full = false;
        wxRect const f = LayoutFooter(page, p, full);
        regions.footer = f;
        regions.fullFooter = full;
        wxRect const c = m_footerLocation == 0 ? corners(p.x + gap, p.y + gap, right(p) - gap, f.y - gap)
                                               : corners(p.x + gap, p.y + gap, f.x - gap, bottom(p) - gap);
        // Margins, footer and timescale may leave the chart no room at all; the corners would then swap.
        bool const roomy = (m_footerLocation == 0 ? f.y - gap >= p.y + gap : f.x - gap >= p.x + gap) &&
                           c.y + tsH < bottom(c) && right(p) - gap > p.x + gap && bottom(p) - gap > p.y + gap;
        int const tsBottom = c.y + tsH;
        bool const firstColumn = page <= m_rows;
        bool const showTable = bar && firstColumn;
        if (showTable) {
            regions.columns = corners(c.x, tsBottom, c.x + input.tableWidth - 1, bottom(c));
            regions.columnsHeader = corners(c.x, c.y, right(regions.columns), regions.columns.y);
        } else {
            // Without the table a one-unit column stays at the left edge, so the positions derived
            // from it below still hold.
            regions.columns = corners(c.x, tsBottom, c.x, bottom(c));
            regions.columnsHeader = corners(c.x, c.y, c.x, tsBottom);
        }
        if (!bar) {
            regions.leftNetworkLines = corners(c.x, tsBottom, c.x + networkLineMargin - 3, bottom(c));
            regions.rightNetworkLines = corners(right(c) - networkLineMargin, tsBottom, right(c), bottom(c));
        }
        int const tsLeft = bar ? regions.columnsHeader.x + regions.columnsHeader.width
                               : regions.leftNetworkLines.x + regions.leftNetworkLines.width;
        int const chartRight = bar ? right(c) : regions.rightNetworkLines.x - 1;
        regions.timescale = corners(tsLeft, c.y, chartRight, c.y + tsH - 1);
        int const diagramLeft = bar ? regions.columns.x + regions.columns.width : regions.timescale.x;
        regions.diagram = corners(diagramLeft, bottom(regions.timescale) + 1, chartRight, bottom(c));
        if (!roomy)
            regions.diagram.height = 0;

        if (firstColumn) {
            // The height already placed is where this row starts. With 2500 to place and 1000
            // fitting on each page, the starts are 0, 1000 and 2000.
            int const start = height - m_remainingHeight;
            double last = input.lastVisibleItemPos
                              ? input.lastVisibleItemPos(start, regions.diagram.height)
                              : start + regions.diagram.height - 1;
            // An item taller than the page is cut at the page's foot rather than never placed; a page with
            // no room for the chart ends the rows, so the grid never grows without end.
            if (last - start + 1 <= 0)
                last = start + regions.diagram.height - 1;
            if (regions.diagram.height <= 0 || last - start + 1 <= 0) {
                m_remainingHeight = 0;
            } else {
                m_remainingHeight = static_cast<int>(m_remainingHeight - (last - start + 1));
                if (m_remainingHeight > 0) {
                    ++m_rows;
                    regions.diagram.height = static_cast<int>(last - start);
                }
            }
            regions.rowOffset = start;
        } else {
            int const row = (page - 1) % m_rows + 1;
            // The first column is complete by now, and copying its row makes the pages of a row
            // join up side by side.
            PageRegions const& first = m_pages[1][row];
            regions.rowOffset = first.rowOffset;
            regions.diagram.height = first.diagram.height;
        }
        regions.columns.height = regions.diagram.height;

        // While chart rows are being placed m_rows stays ahead of the page number, so this picks
        // out the last row of each column only.
        if (input.resourceGraphShown && page % m_rows == 0) {
            regions.resourceGraph = regions.diagram;
            regions.showResourceGraph = true;
            regions.showDiagram = false;
            regions.showColumns = false;
            regions.showColumnsHeader = false;
            regions.showLeftNetworkLines = false;
            regions.showRightNetworkLines = false;
            if (bar && page <= m_rows) {
                regions.resourceGraphLabel = regions.columns;
                regions.showResourceGraphLabel = true;
            }
        } else {
            regions.showDiagram = true;
            regions.showColumns = showTable;
            regions.showColumnsHeader = showTable;
            regions.showLeftNetworkLines = !bar;
            regions.showRightNetworkLines = !bar;
        }

        // In the first column page never exceeds m_rows, so column is 1 and row equals page;
        // entries already stored keep their keys when m_rows grows.
        int const column = (page - 1) / m_rows + 1;
        int const row = (page - 1) % m_rows + 1;
        // The rows of a column show the same stretch of chart, so only row 1 adds its width:
        // columns 700 and 1030 wide start at 0 and 700 and total 1730.
        if (row == 1) {
            regions.columnOffset = m_totalChartWidth;
            m_totalChartWidth += regions.diagram.width;
        } else {
            regions.columnOffset = m_pages[column][1].columnOffset;
        }
        regions.page = p;
        regions.content = c;
        if (full)
            layoutFullFooter(regions, input.logo1, input.logo2);
        m_pages[column][row] = regions;
    }
}
