/*
 * Turns zoom, dates and row heights into scroll units and finds the unit that shows an activity.
 * RowTops adds up row heights lazily: both queries extend one cached list of tops through reach(),
 * then answer from it, above() by index and rowAt() by binary search. bar_chart_row() gives an
 * activity's row, and scroll_to_show() turns a row and column into a new scroll position, or none
 * when no scrolling is needed.
 */
#include "view/chartscroll.h"

#include <algorithm>
#include <cmath>

#include "layout/organizations.h"

int chart_column_pixels(double zoom, double resolution)
{
    // Rounded to whole pixels: 15 units at zoom 1.25 are 18.75 pixels and become 19.
    return static_cast<int>(std::lround(resolution * kChartColumnUnits * zoom));
}

int chart_row_pixels(double lineHeight, double zoom, double resolution)
{
    return static_cast<int>(std::lround(resolution * lineHeight * zoom));
}

unsigned chart_column_count(double latestX, int clientWidth)
{
    long const beyond = static_cast<long>(latestX / kChartColumnUnits * 1.3333333333333333);
    long const window = clientWidth / kChartColumnUnits + 1;
    // For a latest x of 1500 the first figure is 133; a window 1000 pixels wide gives 66 + 1 = 67,
    // so the chart gets 133 columns.
    long const count = std::max(beyond, window);
    return count <= 0 ? 1u : static_cast<unsigned>(count);
}

void RowTops::clear()
{
    m_count = 0;
    m_height = nullptr;
    m_tops.clear();
}

void RowTops::reach(std::size_t row) const
{
    if (m_tops.size() > row)
        return;
    // Room at least doubles, up to the cap, because scrolling down row by row would otherwise
    // reallocate at each step. The cap is one more than the rows, the extra entry being the height
    // of them all.
    m_tops.reserve(std::min(m_count + 1, std::max(row + 1, 2 * m_tops.size())));
    for (std::size_t next = m_tops.size(); next <= row; ++next)
        m_tops.push_back(m_tops.back() + m_height(next - 1));
}

long RowTops::above(std::size_t row) const
{
    if (m_count == 0)
        return 0;
    // Heights of 20, 30 and 10 give the tops 0, 20, 50 and 60: above(2) is 50, and above(9) is
    // held to the total of 60.
    std::size_t const last = std::min(row, m_count);
    reach(last);
    return m_tops[last];
}

std::size_t RowTops::rowAt(long pixels) const
{
    if (m_count == 0)
        return 0;
    // Summed down to the first row whose top lies below the pixel row, or to the last row: the tops of the
    // rows further down lie lower still and cannot change the answer.
    while (m_tops.size() < m_count && m_tops.back() <= pixels)
        reach(std::min(m_count - 1, 2 * m_tops.size()));
    // The total height is left out of the search, so a pixel below the chart answers with the last
    // row. With tops 0, 20 and 50, pixel 35 finds 50 as the first greater top and steps back to
    // row 1.
    std::size_t const known = std::min(m_count, m_tops.size());
    auto const after = std::upper_bound(m_tops.begin(), m_tops.begin() + static_cast<std::ptrdiff_t>(known), pixels);
    return after == m_tops.begin() ? 0 : static_cast<std::size_t>(after - m_tops.begin()) - 1;
}

boost::optional<ScrollPosition> scroll_to_show(int row, int column, VisibleUnits const& visible, bool centre)
{
    int const rowsSpan = visible.lastRow - visible.firstRow;
    int const colsSpan = visible.lastColumn - visible.firstColumn;
    int const rowMargin = static_cast<int>(std::floor(rowsSpan * 0.15 + 0.5));
    int const colMargin = static_cast<int>(std::floor(colsSpan * 0.15 + 0.5));
    int const top = visible.firstRow + rowMargin;
    int const bottom = visible.lastRow - rowMargin;
    int const left = visible.firstColumn + colMargin;
    int const right = visible.lastColumn - colMargin;
    if (!centre && top < row && row < bottom && left < column && column < right)
        return boost::none;
    ScrollPosition target;
    if (centre) {
        target.row = row - rowsSpan / 2;
        target.column = column - colsSpan / 2;
    } else {
        // With rows 10 to 30 visible the span is 20 and the margin 3. Row 35 scrolls to 35 - 20 +
        // 3 = 18, which shows 18 to 38 and leaves 3 rows below it; row 12 scrolls to 9.
        target.row = row > bottom ? row - rowsSpan + rowMargin : row < top ? row - rowMargin : visible.firstRow;
        target.column = column > right  ? column - colsSpan + colMargin
                        : column < left ? column - colMargin
                                        : visible.firstColumn;
    }
    // Near the chart's start the margin or the centring would ask for a negative unit. The far end
    // is not limited here.
    target.row = std::max(target.row, 0);
    target.column = std::max(target.column, 0);
    return target;
}

namespace {

// The top of a row of the display list: bands and activity rows; false for any other item.
bool row_top(OrganizedItem const* item, double& top)
{
    if (item->type() == ORGANIZED_BARACTIVITY) {
        top = static_cast<OrganizedBarActivity const*>(item)->m_y;
        return true;
    }
    if (item->type() == ORGANIZED_ACTIVITYCODEVALUE) {
        top = static_cast<OrganizedActivityCodeValue const*>(item)->m_y;
        return true;
    }
    return false;
}

} // namespace

int bar_chart_row(ActivityCodeBarOrganization const& bars, Activity const* activity)
{
    // Every row is kept under the activity it shows: one that has none shows it nowhere.
    OrganizedActivity const* const item = activity != nullptr ? bars.organizedActivity(activity) : nullptr;
    if (item == nullptr)
        return -1;
    std::vector<OrganizedItem*> const& rows = bars.rows();
    double top = 0;
    if (item->getActiveActivity() == activity && row_top(item, top)) {
        std::size_t low = 0, high = rows.size();
        bool ordered = true;
        // Finds the first row whose top is not less than the item's, which relies on tops that
        // never decrease. A probed row without a known top ends the search and leaves the answer
        // to the fallback.
        while (ordered && low < high) {
            std::size_t const middle = low + (high - low) / 2;
            double at = 0;
            ordered = row_top(rows[middle], at);
            if (at < top)
                low = middle + 1;
            else
                high = middle;
        }
        // Rows of no height share their top with the next.
        for (std::size_t row = low; ordered && row < rows.size(); ++row) {
            // With tops 0, 20, 20 and 40 and the item in row 2, the search stops at row 1 and this
            // scan steps on to 2.
            if (rows[row] == item)
                return static_cast<int>(row);
            double at = 0;
            if (!row_top(rows[row], at) || at != top)
                break;
        }
    }
    return bars.findActivityVerticalLine(activity);
}
