#pragma once

// The arithmetic of scrolling the chart canvas, apart from the window: the size of one scroll unit, and
// where the canvas scrolls to bring an activity into view.

#include <boost/optional.hpp>

// The chart scrolls by columns of this many user units, whatever the zoom.
constexpr int kChartColumnUnits = 15;

// Pixels of one scroll column: the column's user units at the zoom and resolution factor, rounded.
int chart_column_pixels(double zoom, double resolution);
// Pixels of one scroll row of the given height in user units.
int chart_row_pixels(double lineHeight, double zoom, double resolution);
// Columns of the chart: a third beyond the latest date's x, and at least one past the window.
unsigned chart_column_count(double latestX, int clientWidth);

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
