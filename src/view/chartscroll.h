#pragma once

// The arithmetic of scrolling the chart canvas, apart from the window: the size of one scroll unit, and
// where the canvas scrolls to bring an activity into view.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <boost/optional.hpp>

class Activity;
class ActivityCodeBarOrganization;

// The chart scrolls by columns of this many user units, whatever the zoom.
constexpr int kChartColumnUnits = 15;

// Pixels of one scroll column: the column's user units at the zoom and resolution factor, rounded.
int chart_column_pixels(double zoom, double resolution);
// Pixels of one scroll row of the given height in user units.
int chart_row_pixels(double lineHeight, double zoom, double resolution);
// Columns of the chart: a third beyond the latest date's x, and at least one past the window.
unsigned chart_column_count(double latestX, int clientWidth);

// The pixels above every row, summed from the rows' heights as far down as a question reaches and kept: the
// offset of the first visible row is then one look-up on every scroll step instead of a walk over every row
// above it, and a window at the top of a long chart never asks for the heights of the rows below it.
class RowTops {
public:
    // count rows, the height of row n in pixels being height(n). The heights are asked for later, in order
    // and each once, as questions reach them; they must not change until the next assign or clear.
    template <class Height>
    void assign(std::size_t count, Height height)
    {
        m_count = count;
        m_height = std::move(height);
        m_tops.assign(1, 0);
    }
    void clear();
    std::size_t rows() const { return m_count; }
    // The pixels above the row; a row past the last counts every row.
    long above(std::size_t row) const;
    // The last row whose top is at or above the pixel row; row 0 when there are none.
    std::size_t rowAt(long pixels) const;

private:
    // Sums the heights down to the top of the row.
    void reach(std::size_t row) const;

    std::size_t m_count = 0;
    std::function<long(std::size_t)> m_height;
    // The tops of the rows summed so far, the first being 0.
    mutable std::vector<long> m_tops;
};

// The first and last visible scroll units of the canvas, inclusive.
struct VisibleUnits {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

struct ScrollPosition {
    int row = 0;
    int column = 0;
};

// Where the canvas scrolls to show the unit (row, column): centred, or just far enough that it leaves a
// margin of 15 % of the visible span on each side. None when it is already well inside and not centred.
boost::optional<ScrollPosition> scroll_to_show(int row, int column, VisibleUnits const& visible, bool centre);

// The bar chart's row that shows the activity, -1 when none does: the row the organisation's own search
// from the top finds. The item showing the activity is sought by its place among the rows, which run down
// the chart, and only where that does not find it are the rows read from the top.
int bar_chart_row(ActivityCodeBarOrganization const& bars, Activity const* activity);
