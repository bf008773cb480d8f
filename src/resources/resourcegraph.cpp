/*
 * Paints utilization over time with cairo: bars for each period, a limit line, a running total and
 * value labels. The draw method picks one time unit for the bars and one for the curve, scales
 * each from the data in m_series and hands the results to the drawing steps, which run from
 * background to foreground. The steps walk the bins through a range_generator, which keeps to the
 * dates around the visible stretch. They use the view's visualizer untested, so they rely on the
 * checks at the top of draw. A scale that cannot be used is stored as zeros, and the steps then
 * draw nothing.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/resourcegraphlayout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "resources/resourceutilizationdata.h"
#include "style/fonts.h"
#include "view/projectview.h"
#include "visualizer/renderoperations.h"
#include "visualizer/schedulevisualizer.h"

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::BaseUnit;

namespace {

BaseUnit seriesUnit(BaseUnit unit)
{
    // Series exist from days to years; finer units (or a stored value outside the enumeration) draw days.
    if (unit < schedule::Days || !schedule::isValidBaseUnit(unit))
        return schedule::Days;
    return unit;
}

// A scale that cairo can be given: positive and finite.
bool usableScale(double maximum, double step, double pixelsPerUnit)
{
    // NaN and infinity fail here too, which matters because the grid and label loops advance by
    // step: with a positive maximum, a zero step would never reach the end.
    return std::isfinite(maximum) && maximum > 0 && std::isfinite(step) && step > 0 &&
           std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0;
}

void setColour(cairo_t* cr, wxColour const& colour)
{
    // wxColour channels run from 0 to 255 while cairo expects 0 to 1.
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
}

// Rounds the scale up to a whole step unless it already lies within 0.1 of one.
void fitScale(double value, double count, double& maximum, double& step, double& pixelsPerUnit, double height)
{
    // With a value of 37, a count of 5 and a height of 200, the step is 10 and the remainder 7, so
    // the maximum becomes 40 and each unit takes 5 pixels. A value of 12.05 with step 2 leaves
    // only 0.05 and stays as it is.
    step = ResourceUtilizationGraph::calculateStepSize(value, count);
    maximum = value;
    if (step > 0) {
        double const r = std::fmod(value, step);
        if (std::fabs(r) > 0.1)
            maximum = value + step - r;
    }
    // A value of zero makes this division infinite. The check below catches that, as well as a
    // negative height, and turns the whole scale into zeros.
    pixelsPerUnit = height / maximum;
    if (!usableScale(maximum, step, pixelsPerUnit)) {
        maximum = 0;
        step = 0;
        pixelsPerUnit = 0;
    }
}

} // namespace

// The font comes from wxTheFontList, which owns and shares it, so m_font must not be deleted by
// the graph.
ResourceUtilizationGraph::ResourceUtilizationGraph(ProjectView* view)
    : m_view(view),
      m_font(wxTheFontList->FindOrCreateFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                             false, ARIAL_FACE_NAME, wxFONTENCODING_DEFAULT))
{
}

// Returns null when no data is stored for the unit, so callers test the result before using it.
std::shared_ptr<ResourceUtilizationData> ResourceUtilizationGraph::series(BaseUnit unit) const
{
    auto const found = m_series.find(unit);
    return found == m_series.end() ? nullptr : found->second;
}

// Gives a round step of 1, 2, 5 or 10 times a power of ten, close to value divided by count. The
// result is 0 when the quotient is zero, negative or not finite, which fitScale takes as no scale.
double ResourceUtilizationGraph::calculateStepSize(double value, double count)
{
    double const q = value / count;
    if (!std::isfinite(q) || q <= 0)
        return 0;
    // The power of ten at or below q, so q / p lies from 1 up to 10. For q = 0.24 it is 0.1.
    double const p = std::pow(10.0, std::floor(std::log10(q)));
    int const m = static_cast<int>(q / p + 0.5);
    int factor = m;
    // The rounded multiple goes to a round factor: 1 and 2 stay, 3 to 5 become 5, and 6 to 10
    // become 10. A q of 7.4 gives m = 7 and a step of 10; a q of 0.24 gives m = 2 and a step of
    // 0.2.
    if (m > 5)
        factor = 10;
    else if (m >= 3)
        factor = 5;
    else if (m == 2)
        factor = 2;
    else
        factor = 1;
    return p * factor;
}

// Returns the unit for the bars first and the unit for the curve second. Each is either the one
// set in the layout or the automatic one, and both go through seriesUnit, so the result is never
// finer than days.
std::pair<BaseUnit, BaseUnit> ResourceUtilizationGraph::calculateBaseUnit() const
{
    BaseUnit automatic = schedule::Years;
    bool const anyAutomatic = m_layout.m_allocationBaseAuto || m_layout.m_accumulationBaseAuto;
    if (anyAutomatic && m_view && m_view->visualizer()) {
        BaseUnit from = schedule::Days;
        pt::ptime projectStart;
        if (ProjectManager* project = m_view->projectManager())
            from = project->baseUnit();
        if (auto const layout = m_view->activeLayout())
            if (layout->SP())
                projectStart = layout->SP()->activityManager()->getProjectStart();
        if (!schedule::isValidBaseUnit(from))
            from = schedule::Days;
        // Goes from the project's base unit towards years and stops at the first unit whose
        // period, measured at the project start, is wider than 5 pixels. If days take 2 pixels and
        // weeks 14, days are passed over. When no unit is wide enough, years remain.
        for (int u = from; u <= schedule::Years; ++u) {
            if (m_view->visualizer()->periodWidth(projectStart, BaseSpan(1, static_cast<BaseUnit>(u))) >
                5.0) {
                automatic = static_cast<BaseUnit>(u);
                break;
            }
        }
    }
    BaseUnit const allocation = m_layout.m_allocationBaseAuto ? automatic : m_layout.m_allocationBase;
    BaseUnit const accumulation = m_layout.m_accumulationBaseAuto ? automatic : m_layout.m_accumulationBase;
    return {seriesUnit(allocation), seriesUnit(accumulation)};
}

// Works out the plot area and both scales for one unit. The maximum sets the allocation scale,
// while the accumulation scale comes from the sum of the unit's series. A caller with different
// units for bars and curve therefore needs two calls.
ResourceUtilizationGraph::graph_sizing
ResourceUtilizationGraph::calculateGraphSizing(drect const& rect, double maximum, BaseUnit unit) const
{
    graph_sizing sizing;
    sizing.plotX = rect.x;
    // Keeps 15 pixels free above the plot and 10 below it, so a rectangle 225 high leaves a plot
    // height of 200.
    sizing.plotY = rect.y + 15;
    sizing.plotWidth = rect.width;
    sizing.plotHeight = rect.height - 15 - 10;

    wxCoord textWidth = 0, textHeight = 0;
    {
        // Text can only be measured through a device context, and a memory context needs a bitmap
        // selected, so a single pixel is enough here.
        wxBitmap probe(1, 1);
        wxMemoryDC dc(probe);
        dc.SetFont(*m_font);
        dc.GetTextExtent("9", &textWidth, &textHeight);
    }
    // Finds the largest number of intervals, from 5 down to 1, that are each at least as tall as a
    // digit. With a plot height of 30 and a digit 12 high, 5, 4 and 3 intervals give 6, 8 and 10
    // pixels, so 2 intervals of 15 are used.
    int n = 6;
    do {
        --n;
    } while (n > 1 && std::round(sizing.plotHeight / n) < textHeight);
    // Tall plots get about one interval per 50 pixels instead: a plot height of 400 gives 8 rather
    // than 5.
    int const intervals = std::max(static_cast<int>(std::round(sizing.plotHeight / 50)), n);

    fitScale(maximum, intervals, sizing.allocationMaximum, sizing.allocationStep,
             sizing.allocationPixelsPerUnit, sizing.plotHeight);
    // The curve ends at the sum of all bins, including those outside the visible dates, so its
    // scale stays the same when the view scrolls.
    double total = 0;
    if (auto const data = series(unit))
        for (std::size_t i = 0; i < data->size(); ++i)
            total += (*data)[i];
    fitScale(total, intervals, sizing.accumulationMaximum, sizing.accumulationStep,
             sizing.accumulationPixelsPerUnit, sizing.plotHeight);
    return sizing;
}

// Sets the generator on the first bin to draw. Every early return leaves both dates as
// not_a_date_time, so the generator tests false and a loop over it does nothing.
ResourceUtilizationGraph::range_generator::range_generator(graph_sizing const& sizing,
                                                           std::shared_ptr<ResourceUtilizationData> series,
                                                           ScheduleVisualizer const* visualizer)
    : m_series(std::move(series)), m_date(pt::not_a_date_time), m_end(pt::not_a_date_time)
{
    if (!m_series || m_series->empty() || !visualizer)
        return;
    m_unit = m_series->unit();
    BaseSpan const one(1, m_unit);
    // Starts one unit before the left edge so that the curve already has a point there when it
    // enters the plot. The end is likewise moved one unit past the right edge.
    pt::ptime const left =
        schedule::steppedWithinDates(visualizer->xDate(sizing.plotX), BaseSpan(-1, m_unit));
    pt::ptime const right = visualizer->xDate(sizing.plotX + sizing.plotWidth);
    if (left.is_special() || right.is_special())
        return;
    pt::ptime const first = snapStart(m_unit, left);
    pt::ptime end = schedule::steppedWithinDates(right, one);
    pt::ptime const s = m_series->start();
    // The start of the bin after the last one, and so the exclusive end of the data.
    pt::ptime const e = m_series->binStart(m_series->size());
    if (e < first || end < s)
        return;
    // Date and index must name the same bin. If daily data starts on 1 March and the first wanted
    // day is 9 March, the date is 9 March and the index 8. If the data starts later than the first
    // wanted day, both fall back to the first bin.
    m_date = std::max(first, s);
    m_end = std::min(end, e);
    m_index = std::max(0, schedule::RealBasePeriod::unitsBetween(s, first, m_unit));
}

// Call this only while the generator tests true: the series may be null otherwise, and the index
// is used unchecked.
double ResourceUtilizationGraph::range_generator::allocation() const
{
    return (*m_series)[static_cast<std::size_t>(m_index)];
}

double ResourceUtilizationGraph::range_generator::maximumLimit() const
{
    return m_series->maximumAt(static_cast<std::size_t>(m_index));
}

// The special-date test covers a generator whose constructor returned early. The index test stops
// the walk at the end of the series even if the dates would allow another bin.
ResourceUtilizationGraph::range_generator::operator bool() const
{
    return !m_date.is_special() && m_date < m_end && m_series &&
           static_cast<std::size_t>(m_index) < m_series->size();
}

ResourceUtilizationGraph::range_generator& ResourceUtilizationGraph::range_generator::operator++()
{
    // A bin that would start past the end of 9999 ends the range.
    if (!schedule::stepWithinDates(m_date, BaseSpan(1, m_unit)))
        m_date = m_end;
    // The index moves with the date, so both keep pointing at the same bin.
    ++m_index;
    return *this;
}

// Does nothing without a non-empty day series and a visualizer. Later calls paint over earlier
// ones, so the labels stay readable on top of the bars and the curve.
void ResourceUtilizationGraph::draw(cairo_t* cr, drect const& rect) const
{
    auto const days = series(schedule::Days);
    if (!days || days->empty() || !m_view || !m_view->visualizer())
        return;
    auto const units = calculateBaseUnit();
    auto const allocationSeries = series(units.first);
    auto const accumulationSeries = series(units.second);
    // Only the allocation half of this sizing is used for drawing, and only the accumulation half
    // of the next one, because each was scaled for its own unit.
    graph_sizing allocation =
        calculateGraphSizing(rect, allocationSeries ? allocationSeries->maximumAllocation() : 0, units.first);
    graph_sizing accumulation = calculateGraphSizing(
        rect, accumulationSeries ? accumulationSeries->maximumAllocation() : 0, units.second);
    // calculateGraphSizing leaves the units unset, and the drawing steps look up their series by
    // them, so they have to be filled in before the first step.
    for (graph_sizing* sizing : {&allocation, &accumulation}) {
        sizing->allocationUnit = units.first;
        sizing->accumulationUnit = units.second;
    }
    drawAllocationAxis(cr, allocation);
    drawAccumulationAxis(cr, accumulation);
    drawMaximumLimit(cr, allocation);
    drawAllocationBars(cr, allocation);
    drawAccumulationCurve(cr, accumulation);
    drawAllocationAxisLabels(cr, allocation);
    drawAccumulationAxisLabels(cr, accumulation);
}

namespace {

void drawGrid(cairo_t* cr, ResourceUtilizationGraph::graph_sizing const& sizing, double maximum, double step,
              double pixelsPerUnit)
{
    if (!usableScale(maximum, step, pixelsPerUnit))
        return;
    cairo_save(cr);
    cairo_new_path(cr);
    // Running up to maximum + step includes the line at the maximum itself. With a maximum of 40
    // and a step of 10 the lines are at 0, 10, 20, 30 and 40. A maximum of 12.05 with step 2 also
    // gets a line at 14.
    for (double v = 0; v < maximum + step; v += step) {
        double const y = sizing.plotY + sizing.plotHeight - v * pixelsPerUnit;
        cairo_move_to(cr, sizing.plotX, y);
        cairo_line_to(cr, sizing.plotX + sizing.plotWidth, y);
    }
    cairo_set_source_rgb(cr, 0.929, 0.929, 0.929);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

void ResourceUtilizationGraph::drawAllocationAxis(cairo_t* cr, graph_sizing const& sizing) const
{
    if (m_layout.m_showAllocationBars)
        drawGrid(cr, sizing, sizing.allocationMaximum, sizing.allocationStep, sizing.allocationPixelsPerUnit);
}

void ResourceUtilizationGraph::drawAccumulationAxis(cairo_t* cr, graph_sizing const& sizing) const
{
    // The bars' grid takes precedence, so two grids with different steps never overlap.
    if (m_layout.m_showAccumulationCurve && !m_layout.m_showAllocationBars)
        drawGrid(cr, sizing, sizing.accumulationMaximum, sizing.accumulationStep,
                 sizing.accumulationPixelsPerUnit);
}

// Draws the limit as one stepped line, a level stretch per bin joined to the next. A highest limit
// of practically zero counts as no limit, and nothing is drawn.
void ResourceUtilizationGraph::drawMaximumLimit(cairo_t* cr, graph_sizing const& sizing) const
{
    auto const data = series(sizing.allocationUnit);
    if (!m_layout.m_showAllocationBars || !m_layout.m_showMaximumAllocation || !data ||
        std::fabs(data->highestLimit()) < 1e-5 || !std::isfinite(sizing.allocationPixelsPerUnit) ||
        sizing.allocationPixelsPerUnit <= 0)
        return;
    ScheduleVisualizer const* visualizer = m_view->visualizer();
    cairo_save(cr);
    cairo_new_path(cr);
    bool first = true;
    BaseSpan const one(1, data->unit());
    for (range_generator bin(sizing, data, visualizer); bin; ++bin) {
        double const x1 = visualizer->dateX(bin.date());
        double const x2 = visualizer->dateX(bin.date() + one);
        // A bin no wider than one pixel has no level stretch to draw. The path stays open, so the
        // next bin that is wide enough connects to the last one drawn.
        if (x1 >= x2 - 1)
            continue;
        double const y =
            sizing.plotY + sizing.plotHeight - bin.maximumLimit() * sizing.allocationPixelsPerUnit;
        if (!std::isfinite(y))
            continue;
        if (first)
            cairo_move_to(cr, x1, y);
        first = false;
        cairo_line_to(cr, x1, y);
        cairo_line_to(cr, x2 - 1, y);
    }
    setColour(cr, m_layout.m_maximumAllocationColour);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ResourceUtilizationGraph::drawAllocationBars(cairo_t* cr, graph_sizing const& sizing) const
{
    auto const data = series(sizing.allocationUnit);
    if (!m_layout.m_showAllocationBars || !data ||
        !usableScale(sizing.allocationMaximum, sizing.allocationStep, sizing.allocationPixelsPerUnit))
        return;
    ScheduleVisualizer const* visualizer = m_view->visualizer();
    BaseSpan const one(1, data->unit());
    cairo_save(cr);
    for (range_generator bin(sizing, data, visualizer); bin; ++bin) {
        // Whole pixels plus a half keep the bar edges evenly placed, and the subtracted 1 leaves a
        // gap between neighbours. Positions 10.3 and 30.8 give edges 10.5 and 29.5. Bins left
        // without width are skipped.
        double const left = std::trunc(visualizer->dateX(bin.date())) + 0.5;
        double const right = std::trunc(visualizer->dateX(bin.date() + one)) + 0.5 - 1;
        if (left < right)
            drawAllocationBar(cr, sizing, drect{left, sizing.plotY, right - left, sizing.plotHeight},
                              bin.allocation(), bin.maximumLimit());
    }
    cairo_restore(cr);
}

// Draws one bar upwards from the bottom of rect, which spans the full plot height. The part above
// the limit may get its own colour. Zero, negative and non-finite allocations draw nothing.
void ResourceUtilizationGraph::drawAllocationBar(cairo_t* cr, graph_sizing const& sizing, drect const& rect,
                                                 double allocation, double limit) const
{
    double const ppu = sizing.allocationPixelsPerUnit;
    if (allocation <= 0 || !std::isfinite(allocation) || !std::isfinite(ppu))
        return;
    double const bottom = rect.y + rect.height;
    double const n = std::trunc(ppu * allocation + 0.5);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A white backing one pixel larger at the left, right and top sets the bar off from the grid
    // and the limit line behind it.
    cairo_rectangle(cr, rect.x - 1, bottom - n - 1, rect.width + 2, n + 1);
    cairo_fill(cr);
    double a = allocation;
    // With 5 pixels per unit, an allocation of 12 and a limit of 8, the bar is 60 pixels high: the
    // upper 20 take the over colour, and a is cut to 8 so that the lower 40 take the normal one. A
    // limit of practically zero means none, so the whole bar keeps the normal colour.
    if (m_layout.m_showAllocationBarsOver && a > limit && std::fabs(limit) > 1e-5) {
        double const top = std::trunc(bottom - n);
        double const limitTop = std::trunc(bottom - std::trunc(ppu * limit + 0.5));
        cairo_rectangle(cr, rect.x, top, rect.width, limitTop - top);
        setColour(cr, m_layout.m_allocationBarsOverColour);
        cairo_fill(cr);
        a = limit;
    }
    // Rounded in the same way as limitTop, so the two parts meet without a gap or an overlap.
    double const top = std::trunc(bottom - std::trunc(a * ppu + 0.5));
    cairo_rectangle(cr, rect.x, top, rect.width, std::trunc(bottom) - top);
    setColour(cr, m_layout.m_allocationBarsColour);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Draws the running total, with one point at the end of each bin. Bins of 8, 8 and 4 give heights
// for 8, 16 and 20.
void ResourceUtilizationGraph::drawAccumulationCurve(cairo_t* cr, graph_sizing const& sizing) const
{
    auto const data = series(sizing.accumulationUnit);
    double const ppu = sizing.accumulationPixelsPerUnit;
    if (!m_layout.m_showAccumulationCurve || !data || !std::isfinite(ppu) || ppu <= 0)
        return;
    ScheduleVisualizer const* visualizer = m_view->visualizer();
    range_generator bin(sizing, data, visualizer);
    if (!bin)
        return;
    double const base = sizing.plotY + sizing.plotHeight;
    cairo_save(cr);
    cairo_new_path(cr);
    double sum = 0;
    bool started = false;
    // Only a curve that begins with the first bin of the data rises from the baseline. Otherwise
    // its first point is the end of the first bin walked.
    if (bin.index() <= 0) {
        cairo_move_to(cr, visualizer->dateX(bin.date()), base);
        started = true;
    } else {
        // The curve carries on from what the hidden bins before the visible dates added up to.
        for (int i = 0; i < bin.index(); ++i)
            sum += (*data)[static_cast<std::size_t>(i)];
    }
    BaseSpan const one(1, data->unit());
    for (; bin; ++bin) {
        sum += bin.allocation();
        double const x = visualizer->dateX(bin.date() + one) - 1;
        double const y = base - sum * ppu;
        if (started)
            cairo_line_to(cr, x, y);
        else
            cairo_move_to(cr, x, y);
        started = true;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 5);
    // The path is stroked twice, so it has to be preserved here. The white stroke is 5 wide and
    // the coloured one 3, which leaves a white edge of one pixel on both sides.
    cairo_stroke_preserve(cr);
    setColour(cr, m_layout.m_accumulationCurveColour);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ResourceUtilizationGraph::drawAllocationAxisLabels(cairo_t* cr, graph_sizing const& sizing) const
{
    if (m_layout.m_showAllocationBars)
        drawLabels(cr, sizing, false);
}

void ResourceUtilizationGraph::drawAccumulationAxisLabels(cairo_t* cr, graph_sizing const& sizing) const
{
    if (m_layout.m_showAccumulationCurve)
        drawLabels(cr, sizing, true);
}

// Writes the values of one scale beside the grid positions. When only one of the two scales is
// shown, its labels appear at both edges; when both are shown, allocation is on the left and
// accumulation on the right.
void ResourceUtilizationGraph::drawLabels(cairo_t* cr, graph_sizing const& sizing, bool accumulation) const
{
    double const maximum = accumulation ? sizing.accumulationMaximum : sizing.allocationMaximum;
    double const step = accumulation ? sizing.accumulationStep : sizing.allocationStep;
    double const ppu = accumulation ? sizing.accumulationPixelsPerUnit : sizing.allocationPixelsPerUnit;
    // The lower bound on step also limits the decimals to seven, so the built format string fits
    // its buffer.
    if (step < 1e-7 || !usableScale(maximum, step, ppu))
        return;
    // The step decides the number format. A step of 0.5 gives w = -1 and "%.1f", while a step of
    // 20 gives w = 1 and "%2.0f", so no label shows more decimals than the step needs.
    int const w = static_cast<int>(std::floor(std::log10(step)));
    char format[16];
    if (w < 0)
        std::snprintf(format, sizeof format, "%%.%df", -w);
    else
        std::snprintf(format, sizeof format, "%%%d.0f", w + 1);
    auto const label = [&format](double value) {
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        return wxString::FromUTF8(text);
    };
    // Measures a value beyond the last regular label, so the column is wide enough for the labels
    // to align on the right.
    double const columnWidth = RenderOperation::measureString(label(maximum + step), m_font, cr).first;

    wxColour const normal = m_layout.m_allocationBarsColour;
    wxColour const over = m_layout.m_allocationBarsOverColour;
    wxColour const middle((normal.Red() + over.Red()) / 2, (normal.Green() + over.Green()) / 2,
                          (normal.Blue() + over.Blue()) / 2);
    wxBrush const* background =
        wxTheBrushList->FindOrCreateBrush(wxColour(255, 255, 255, 200), wxBRUSHSTYLE_SOLID);
    auto const limits = series(sizing.allocationUnit);
    double const highest = limits ? limits->highestLimit() : 0;
    double const lowest = limits ? limits->lowestLimit() : 0;
    bool const leftColumn = accumulation ? !m_layout.m_showAllocationBars : true;
    bool const rightColumn = accumulation ? true : !m_layout.m_showAccumulationCurve;

    for (double v = 0; v < maximum + step; v += step) {
        wxString const text = label(v);
        double const y = sizing.plotY + sizing.plotHeight - v * ppu;
        auto const extent = RenderOperation::measureString(text, m_font, cr);
        double const top = y - extent.second / 2;
        wxColour colour = accumulation ? m_layout.m_accumulationCurveColour : normal;
        // Labels take the colour of the zone they lie in. With a lowest limit of 4 and a highest
        // of 8, the values 0 and 2 are normal, 4 and 6 get the middle colour, and 8 and above the
        // over colour.
        if (!accumulation && std::fabs(highest) > 1e-5) {
            if (v >= highest)
                colour = over;
            else if (v >= lowest)
                colour = middle;
        }
        auto const put = [&](double x) {
            // The partly transparent box is drawn before the text, so the label stays legible
            // where it crosses bars or lines.
            RO_Rectangle box(cr, dpoint{x, top}, dsize{extent.first, extent.second}, 1, nullptr, background);
            box.draw(cr);
            RO_Text textOp(cr, x, top, text, 1, colour, m_font);
            textOp.draw(cr);
        };
        if (leftColumn)
            put(sizing.plotX + columnWidth + 5 - extent.first);
        if (rightColumn)
            put(sizing.plotX + sizing.plotWidth - extent.first - 5);
    }
}
