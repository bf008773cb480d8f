// One activity row of the bar chart: a bar per compared storepoint, the active one split into its completed
// and remaining parts, critical and selected colouring, end marks, texts, non-work shading and the regions
// by which a bar and its ends are grabbed.
#include "visualizer/schedulevisualizer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glog/logging.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "document/projectmanager.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/workmask.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

namespace {

using StylePtr = std::shared_ptr<BarDrawingInfo>;
using ConstStylePtr = std::shared_ptr<BarDrawingInfo const>;

// The brush comes from wxWidgets' shared brush list, which owns it and returns the same object for
// the same colour and style. Callers keep the bare pointer and must not delete it.
wxBrush const* brushOf(wxColour const& colour, wxBrushStyle style)
{
    return wxTheBrushList->FindOrCreateBrush(colour, style);
}

// The row's lines: one per compared storepoint, whole units.
struct Lines {
    int top;
    int height;
    int center(int k) const { return top + k * height - height / 2; }
    int topOf(int k) const { return top + (k - 1) * height; }
};

// Splits the row's height evenly between its lines. The count is raised to at least 1, so a layout
// reporting 0 does not cause a division by zero. The division drops the remainder: a height of 50
// over 3 lines gives 16 each and leaves 2 units unused at the bottom.
Lines linesOf(OrganizedBarActivity const& row, unsigned count)
{
    unsigned const n = std::max(1u, count);
    return Lines{static_cast<int>(row.m_y), static_cast<int>(static_cast<unsigned>(row.m_height) / n)};
}

// Null when the row holds nothing for the storepoint. The drawing loops then skip that line but
// still count it, so the lines below keep their places.
ConstStylePtr styleOf(OrganizedActivity const& row, std::shared_ptr<Storepoint> const& storepoint)
{
    auto const found = row.activities().find(storepoint);
    return found == row.activities().end() ? nullptr : found->second.drawingInfo;
}

// Works on a fresh copy, because the style passed in is shared and must keep its own colours.
// `change` is called for brushes that are set, so a part without a brush stays without one. The
// style itself must not be null, since it is dereferenced at once.
StylePtr withBrushes(ConstStylePtr const& style, bool centre, bool ends,
                     std::function<wxBrush const*(wxBrush const*)> const& change)
{
    auto copy = std::make_shared<BarDrawingInfo>(*style);
    // The bar part is copied out, altered and set back; altering the local part alone would leave
    // the style as it was.
    if (centre && copy->getCenterBarInfo().getBarBrush() != nullptr) {
        BarDrawingInfo::BarInfo bar = copy->getCenterBarInfo();
        bar.setBarBrush(change(bar.getBarBrush()));
        copy->setCenterBarInfo(bar);
    }
    if (ends) {
        BarDrawingInfo::EndpointInfo left = copy->getLeftEndpointInfo(), right = copy->getRightEndpointInfo();
        if (left.getVectorBrush() != nullptr)
            left.setVectorBrush(change(left.getVectorBrush()));
        if (right.getVectorBrush() != nullptr)
            right.setVectorBrush(change(right.getVectorBrush()));
        copy->setLeftEndpointInfo(left);
        copy->setRightEndpointInfo(right);
    }
    return copy;
}

} // namespace

// ---- Style variants

std::shared_ptr<BarDrawingInfo> ScheduleVisualizer::makeBarCritical(ConstStylePtr const& style,
                                                                    Activity const* activity) const
{
    auto const layout = activeLayout();
    auto copy = std::make_shared<BarDrawingInfo>(*style);
    if (!layout || activity == nullptr)
        return copy;
    auto critical = [&](wxBrush const* b) { return brushOf(layout->criticalColour, b->GetStyle()); };
    // The centre bar is recoloured for the type Task alone; other types can change at their ends,
    // by the test further down.
    if (activity->getType() == Activity::Task && layout->criticalTasks) {
        BarDrawingInfo::BarInfo bar = copy->getCenterBarInfo();
        if (bar.getBarBrush() != nullptr)
            bar.setBarBrush(critical(bar.getBarBrush()));
        copy->setCenterBarInfo(bar);
    }
    bool const milestone =
        activity->getType() == Activity::StartMilestone || activity->getType() == Activity::FinishMilestone;
    // A milestone's ends need both switches, other types just `criticalEndpoints`. With
    // `criticalEndpoints` on and `criticalMilestones` off, a task's ends turn critical while a
    // start milestone keeps its own colour.
    bool const ends = milestone ? layout->criticalMilestones && layout->criticalEndpoints : layout->criticalEndpoints;
    if (ends) {
        BarDrawingInfo::EndpointInfo left = copy->getLeftEndpointInfo(), right = copy->getRightEndpointInfo();
        if (left.getVectorBrush() != nullptr)
            left.setVectorBrush(critical(left.getVectorBrush()));
        if (right.getVectorBrush() != nullptr)
            right.setVectorBrush(critical(right.getVectorBrush()));
        copy->setLeftEndpointInfo(left);
        copy->setRightEndpointInfo(right);
    }
    return copy;
}

// Marks a selection by lighter brushes on the bar and both ends and by bold text. Texts are
// measured later with the font found in this style, so their positions allow for the wider bold
// letters.
std::shared_ptr<BarDrawingInfo> ScheduleVisualizer::makeBarSelected(ConstStylePtr const& style)
{
    auto lighten = [](wxBrush const* b) {
        wxColour const c = b->GetColour();
        hsl_t hsl = rgb_to_hsl(c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
        double const L = hsl.lightness;
        // Dark colours gain the most and white stays white: a lightness of 0 becomes 0.15, 0.5
        // becomes 0.5 + 0.15 * 0.875 = 0.631, and 1 stays 1. Between 0 and 1 the sum does not
        // exceed 1 mathematically, so the minimum merely catches rounding.
        hsl.lightness = std::min(1.0, L + 0.15 * (1 - L * L * L));
        rgb_t const rgb = hsl_to_rgb(hsl);
        wxColour const light(static_cast<unsigned char>(rgb.red * 255), static_cast<unsigned char>(rgb.green * 255),
                             static_cast<unsigned char>(rgb.blue * 255));
        return brushOf(light, b->GetStyle());
    };
    StylePtr copy = withBrushes(style, true, true, lighten);
    using Getter = BarDrawingInfo::TextInfo const& (BarDrawingInfo::*)() const;
    using Setter = void (BarDrawingInfo::*)(BarDrawingInfo::TextInfo const&);
    // Pairs of getter and setter let one loop treat the eight text slots alike. A slot added to
    // the style needs a pair here, or its text stays in normal weight when the row is selected.
    std::pair<Getter, Setter> const slots[] = {
        {&BarDrawingInfo::getTopLeftTextInfo, &BarDrawingInfo::setTopLeftTextInfo},
        {&BarDrawingInfo::getTopCenterTextInfo, &BarDrawingInfo::setTopCenterTextInfo},
        {&BarDrawingInfo::getTopRightTextInfo, &BarDrawingInfo::setTopRightTextInfo},
        {&BarDrawingInfo::getMiddleLeftTextInfo, &BarDrawingInfo::setMiddleLeftTextInfo},
        {&BarDrawingInfo::getMiddleRightTextInfo, &BarDrawingInfo::setMiddleRightTextInfo},
        {&BarDrawingInfo::getBottomLeftTextInfo, &BarDrawingInfo::setBottomLeftTextInfo},
        {&BarDrawingInfo::getBottomCenterTextInfo, &BarDrawingInfo::setBottomCenterTextInfo},
        {&BarDrawingInfo::getBottomRightTextInfo, &BarDrawingInfo::setBottomRightTextInfo},
    };
    for (auto const& slot : slots) {
        BarDrawingInfo::TextInfo text = ((*copy).*slot.first)();
        if (text.getFont() != nullptr) {
            // The weight is set on a copy of the font, so the style that was passed in keeps its
            // normal weight. A slot without a font is written back as it was.
            wxFont bold(*text.getFont());
            bold.SetWeight(wxFONTWEIGHT_BOLD);
            text.setFont(bold);
        }
        ((*copy).*slot.second)(text);
    }
    return copy;
}

// Recolours the centre bar and leaves the ends alone, and does so only with `criticalTasks` on;
// otherwise the result is a plain copy. The activity's type is not looked at, so the caller has to
// choose the right variant.
std::shared_ptr<BarDrawingInfo> ScheduleVisualizer::makeCriticalTaskBar(ConstStylePtr const& style) const
{
    auto const layout = activeLayout();
    bool const on = layout && layout->criticalTasks;
    wxColour const colour = layout ? layout->criticalColour : wxColour();
    return withBrushes(style, on, false, [&](wxBrush const* b) { return brushOf(colour, b->GetStyle()); });
}

// Recolours the ends and leaves the centre bar alone. It asks for `criticalMilestones` but, unlike
// `makeBarCritical`, not for `criticalEndpoints`.
std::shared_ptr<BarDrawingInfo> ScheduleVisualizer::makeCriticalMilestoneBar(ConstStylePtr const& style) const
{
    auto const layout = activeLayout();
    bool const on = layout && layout->criticalMilestones;
    wxColour const colour = layout ? layout->criticalColour : wxColour();
    return withBrushes(style, false, on, [&](wxBrush const* b) { return brushOf(colour, b->GetStyle()); });
}

// Recolours both ends without asking for a critical switch, so the caller decides whether the flag
// is critical.
std::shared_ptr<BarDrawingInfo> ScheduleVisualizer::makeCriticalFlagBar(ConstStylePtr const& style) const
{
    auto const layout = activeLayout();
    wxColour const colour = layout ? layout->criticalColour : wxColour();
    return withBrushes(style, false, true, [&](wxBrush const* b) { return brushOf(colour, b->GetStyle()); });
}

// ---- A row

bool ScheduleVisualizer::drawVisualBarActivity(PaintData const& paint, MouseRegionList& regions,
                                               OrganizedBarActivity* original, Organization& organization,
                                               bool highlightSelection, drect const&)
{
    // The drawing helpers called below use the active layout without testing it, so this check has
    // to stay ahead of them.
    auto const layout = activeLayout();
    if (original == nullptr || !layout)
        return false;
    // The recoloured style is set on this local row, and the helpers are handed this row instead
    // of the original. They look the style up again through `styleOf`, so it must be set before
    // the first of them runs.
    OrganizedBarActivity row(*original);
    Activity const* const active = row.getActiveActivity();
    if (active == nullptr || !row.activeStorepoint())
        return false;
    bool selected = false;
    if (auto const style = styleOf(row, row.activeStorepoint())) {
        // Critical colouring comes before selection, so a selected critical bar shows a lightened
        // critical colour. In the opposite order the critical colour would replace the lightened
        // one and the brushes would no longer show the selection.
        ConstStylePtr chosen = style;
        if (layout->criticalTasks && layout->isCritical(active))
            chosen = makeBarCritical(chosen, active);
        selected = highlightSelection && m_view->isSelected(active);
        if (selected)
            chosen = makeBarSelected(chosen);
        row.setDrawingInfo(row.activeStorepoint(), chosen);
    }
    // `ok &= ...` calls the helper whatever the earlier ones returned, so one failed text does not
    // keep the rest of the row from being drawn. With `&&` the first failure would skip the
    // remaining calls.
    bool ok = true;
    MouseRegionList* const list = &regions;
    // A hidden row loses its texts but still gets its ends, bar, mouse regions and shading.
    if (!row.m_hidden) {
        ok &= drawVisualBarActivityTopLeftText(paint, list, &row, organization);
        ok &= drawVisualBarActivityTopCenterText(paint, list, &row, organization);
        ok &= drawVisualBarActivityTopRightText(paint, list, &row, organization);
        ok &= drawVisualBarActivityMiddleLeftText(paint, list, &row, organization);
    }
    ok &= drawVisualBarActivityLeftEndpoint(paint, list, &row, organization);
    ok &= drawVisualBarActivityCenterBar(paint, list, &row, organization, selected);
    ok &= drawVisualBarActivityRightEndpoint(paint, list, &row, organization);
    if (!row.m_hidden) {
        ok &= drawVisualBarActivityMiddleRightText(paint, list, &row, organization);
        ok &= drawVisualBarActivityBottomLeftText(paint, list, &row, organization);
        ok &= drawVisualBarActivityBottomCenterText(paint, list, &row, organization);
        ok &= drawVisualBarActivityBottomRightText(paint, list, &row, organization);
    }
    queueNonWorkShading(paint, row, active);
    return ok;
}

namespace {

// Walks the compared storepoints and draws one end mark on each line that has both an activity and
// a style. The flag is a template argument, so the left and right marks share the same placing
// rules and differ in the date, the endpoint and the `raised` flag.
template <bool Left>
bool drawEndpoints(ScheduleVisualizer& visualizer, PaintData const& paint, OrganizedBarActivity* row)
{
    auto const layout = visualizer.activeLayout();
    Lines const lines = linesOf(*row, layout->getHighComparisonLine());
    int k = 0;
    for (ComparedStorepoint const& compared : layout->getComparisons()) {
        // Counted before the skip below, so a storepoint that lacks this activity leaves its line
        // empty instead of moving later ones up.
        ++k;
        Activity const* activity = row->getActivity(compared.storepoint);
        ConstStylePtr const style = styleOf(*row, compared.storepoint);
        if (activity == nullptr || !style)
            continue;
        BarDrawingInfo::EndpointInfo const& endpoint =
            Left ? style->getLeftEndpointInfo() : style->getRightEndpointInfo();
        // A missing mark gets a box of zero size, still placed at the date and line, and the
        // drawing call is made all the same.
        bool const none = endpoint.getType() == BarDrawingInfo::EndpointInfo::EndpointType::None;
        int const w = none ? 0 : endpoint.getSize().GetWidth();
        int const h = none ? 0 : endpoint.getSize().GetHeight();
        double const x = visualizer.dateX(Left ? activity->getCurrentStart() : activity->getCurrentFinish());
        // The mark is centred on the date and on its line. At x 100 with a width of 9, the
        // whole-number half is 4, so the box starts at 96.
        wxRect const box(static_cast<int>(x - w / 2), lines.center(k) - h / 2, w, h);
        // Set just for the right mark of a start-type activity on the active storepoint's line;
        // left marks and other lines pass false.
        bool const raised = !Left && compared.storepoint == row->activeStorepoint() &&
                            Activity::isStartType(activity->getType());
        if (Left)
            visualizer.drawVisualActivityLeftEndpoint(paint, box, endpoint, false);
        else
            visualizer.drawVisualActivityRightEndpoint(paint, box, endpoint, raised);
    }
    return true;
}

} // namespace

bool ScheduleVisualizer::drawVisualBarActivityLeftEndpoint(PaintData const& paint, MouseRegionList*,
                                                           OrganizedBarActivity* row, Organization&)
{
    return drawEndpoints<true>(*this, paint, row);
}

bool ScheduleVisualizer::drawVisualBarActivityRightEndpoint(PaintData const& paint, MouseRegionList*,
                                                            OrganizedBarActivity* row, Organization&)
{
    return drawEndpoints<false>(*this, paint, row);
}

// Draws one bar a line. Lines of other storepoints get a plain bar from start to finish; the
// active one is built from a completed part and the working stretches of what remains, and it
// alone gets mouse regions.
bool ScheduleVisualizer::drawVisualBarActivityCenterBar(PaintData const& paint, MouseRegionList* regions,
                                                        OrganizedBarActivity* row, Organization&, bool selected)
{
    auto const layout = activeLayout();
    Lines const lines = linesOf(*row, layout->getHighComparisonLine());
    int k = 0;
    for (ComparedStorepoint const& compared : layout->getComparisons()) {
        ++k;
        Activity const* activity = row->getActivity(compared.storepoint);
        ConstStylePtr const style = styleOf(*row, compared.storepoint);
        if (activity == nullptr || !style)
            continue;
        double const x0 = dateX(activity->getCurrentStart());
        double const x1 = dateX(activity->getCurrentFinish());
        int const H = style->getCenterBarInfo().getBarHeight();
        // The extra 1 in the width keeps a bar visible when start and finish fall on the same x.
        // The `continue` also passes over the regions below, so a comparison bar cannot be
        // grabbed.
        if (compared.storepoint != row->activeStorepoint()) {
            drawVisualActivityCenterBar(paint, x1 - x0 + 1, dpoint{x0, double(lines.center(k) - H / 2)},
                                        style->getCenterBarInfo(), 151, -1);
            continue;
        }
        auto const calendar = compared.storepoint->activityManager()->assignedCalendar(activity);
        schedule::BaseUnit const u = activity->getBaseUnit();
        if (calendar) {
            // Completed part, in the completed style; a layout without one shows only what remains.
            schedule::BaseSpan const done = activity->getActualDuration();
            if (done.count > 0) {
                // The style look-up and the calendar may both throw. The error is logged and kept
                // inside this block, so the remaining part and the mouse regions are still
                // handled.
                try {
                    ConstStylePtr completed = layout->getBar("Completed Activity");
                    if (selected)
                        completed = makeBarSelected(completed);
                    // The end of the completed part is found by counting the actual duration along
                    // the calendar from the current start. A finished activity takes the
                    // finish-date form of that count; an unfinished one takes the start-date form,
                    // which also places the start of the remaining part below.
                    pt::ptime const progress = activity->hasActualFinish()
                                                   ? calendar->virtualSpanToFinishDate(activity->getCurrentStart(), done)
                                                   : calendar->virtualSpanToStartDate(activity->getCurrentStart(), done);
                    // The completed style has a bar height of its own, so it is centred on the
                    // line separately and may be thinner or thicker than the remaining part.
                    int const Hc = completed->getCenterBarInfo().getBarHeight();
                    drawVisualActivityCenterBar(paint, dateX(progress) - x0 + 1,
                                                dpoint{x0, double(lines.center(k) - Hc / 2)},
                                                completed->getCenterBarInfo(), 151, -1);
                } catch (std::exception const& error) {
                    LOG(ERROR) << "Cannot draw the completed part: " << error.what();
                }
            }
            // A finished activity has nothing left to draw. One that has not started has its whole
            // duration at completion laid out; one in progress has its remaining duration.
            if (!activity->hasActualFinish()) {
                schedule::BaseSpan const R =
                    activity->hasActualStart() ? activity->getRemainingDuration() : activity->getDurationAtCompletion();
                pt::ptime const finish = activity->getCurrentFinish();
                pt::ptime S;
                schedule::WorkMask mask;
                bool laid = true;
                try {
                    // The remaining work is counted backwards from the finish, hence the negative
                    // span, so the last stretch ends at the finish date even if work has been
                    // interrupted. The mask is asked for one unit beyond the finish, because the
                    // loop below gives up its last cell to close a run.
                    S = calendar->virtualSpanToStartDate(finish, schedule::BaseSpan(-R.count, R.unit));
                    mask = calendar->buildWorkMask(schedule::RealBasePeriod(
                        S, schedule::steppedWithinDates(finish, schedule::BaseSpan(1, u)), u));
                } catch (std::exception const& error) {
                    // A calendar that cannot place the work (no working time, dates beyond its years): the
                    // bar is drawn whole from start to finish, as its dates stand.
                    LOG_FIRST_N(ERROR, 10) << "Cannot lay the remaining work of " << activity->getId().utf8_string()
                                           << " on its calendar: " << error.what();
                    drawVisualActivityCenterBar(paint, x1 - x0 + 1, dpoint{x0, double(lines.center(k) - H / 2)},
                                                style->getCenterBarInfo(), 151, -1);
                    // Keeps the call after the loop from drawing the stretches once the whole bar
                    // has been drawn in their place.
                    laid = false;
                }
                std::vector<std::tuple<double, double>> spans;
                int run = 0;
                std::size_t const n = mask.size();
                // Gathers consecutive working units into stretches. For cells 1 1 0 1 1, the run
                // of two closes at index 2 and covers units 0 to 2; the next closes at index 4 and
                // covers units 3 to 4. The last cell closes a run even when it is working and is
                // not itself drawn.
                for (std::size_t i = 0; i < n; ++i) {
                    bool const last = i + 1 == n;
                    if (mask.at(i) && !last) {
                        ++run;
                        continue;
                    }
                    if (run > 0) {
                        // `i` is one past the run, so the run begins at `i - run`. Both edges are
                        // rounded before the width is taken: 10.4 and 20.6 become 10 and 21, a
                        // width of 11, so the right edge lands on a whole unit too.
                        double const left = std::round(dateX(S + schedule::BaseSpan(int(i) - run, u)));
                        double const right = std::round(dateX(S + schedule::BaseSpan(int(i), u)));
                        spans.emplace_back(left, right - left);
                    }
                    run = 0;
                }
                if (laid)
                    drawVisualActivityCenterBar(paint, spans, lines.center(k) - H / 2, style->getCenterBarInfo(),
                                                151, static_cast<double>(H));
            }
        }
        if (regions != nullptr) {
            // The body covers the whole bar, while each end has a grip of 8 by 8 centred on its
            // date: a start at x 100 is grabbed from 96 to 104. Half of each grip lies outside the
            // bar, so a very short bar can still be caught by its ends.
            auto* body = new MR_Rectangle(x0, lines.center(k) - H / 2, x1 - x0 + 1, H, 150);
            auto* left = new MR_Rectangle(x0 - 4, lines.center(k) - 4, 8, 8, 120);
            auto* right = new MR_Rectangle(x1 - 4, lines.center(k) - 4, 8, 8, 120);
            // The origin is the middle of the whole row, not of the active line. A row at 40.6
            // with height 30 gives 40 + 15 = 55, however many storepoints are compared.
            dpoint const origin{x0, std::trunc(row->m_y) + static_cast<int>(row->m_height) / 2};
            regions->push_back(new MR_BarchartActivity(m_view, activity, origin, left, right, body, 150));
        }
    }
    return true;
}

// ---- Texts

namespace {

using SlotGetter = BarDrawingInfo::TextInfo const& (BarDrawingInfo::*)() const;

// The text ends a full mark width plus 5 before the start date. With the start at 200, a mark of
// 10 and a text of 40, it runs from 145 to 185. The mark is centred on the date and begins at 195,
// so the two do not touch.
double calc_x_lefttext(ScheduleVisualizer& visualizer, BarDrawingInfo const& style, Activity const* activity,
                       int width)
{
    auto const& end = style.getLeftEndpointInfo();
    int const w = end.getType() == BarDrawingInfo::EndpointInfo::EndpointType::None ? 0 : end.getSize().GetWidth();
    return visualizer.dateX(activity->getCurrentStart()) - w - 5 - width;
}

// The text begins 6 after the start date and is not centred on the bar, so its width plays no
// part. The unused parameters keep the signature the text template expects.
double calc_x_centertext(ScheduleVisualizer& visualizer, BarDrawingInfo const&, Activity const* activity, int)
{
    return visualizer.dateX(activity->getCurrentStart()) + 6;
}

// Mirrors the left rule: a finish at 300 with a mark of 10 puts the text at 315. Its width is not
// needed, because it grows away from the bar.
double calc_x_righttext(ScheduleVisualizer& visualizer, BarDrawingInfo const& style, Activity const* activity, int)
{
    auto const& end = style.getRightEndpointInfo();
    int const w = end.getType() == BarDrawingInfo::EndpointInfo::EndpointType::None ? 0 : end.getSize().GetWidth();
    return visualizer.dateX(activity->getCurrentFinish()) + w + 5;
}

// `index` counts lines from 0 in these three rules, whereas `Lines::center` counts from 1.
double calc_y_toptext(int top, int lineHeight, int index, int)
{
    return top + index * lineHeight;
}

// Centres the text on its line. With top 100, line height 20, index 1 and text height 12 it gives
// 124, so the text spans 124 to 136 around 130, the same centre as `center(2)`.
double calc_y_middletext(int top, int lineHeight, int index, int height)
{
    return top + index * lineHeight + lineHeight - lineHeight * 0.5 - height * 0.5;
}

// The text's lower edge meets the line's: with the same numbers it starts at 128 and ends at 140.
// A text taller than its line therefore sticks out at the top.
double calc_y_bottomtext(int top, int lineHeight, int index, int height)
{
    return top + index * lineHeight + lineHeight - height;
}

// Draws one text slot on each line that has a style, an activity, a text type and a font. The slot
// and both placing rules are template arguments, so the eight slot methods below are this loop
// with different rules.
template <SlotGetter Slot, double (*X)(ScheduleVisualizer&, BarDrawingInfo const&, Activity const*, int),
          double (*Y)(int, int, int, int)>
bool draw_visual_bar_activity_text(ScheduleVisualizer& visualizer, PaintData const& paint, VisualizerView* view,
                                   OrganizedBarActivity* row)
{
    auto const layout = visualizer.activeLayout();
    Lines const lines = linesOf(*row, layout->getHighComparisonLine());
    bool drawn = true;
    int j = -1;
    for (ComparedStorepoint const& compared : layout->getComparisons()) {
        // Raised before the skips, so an absent storepoint or an empty slot does not shift the
        // texts of later lines.
        ++j;
        ConstStylePtr const style = styleOf(*row, compared.storepoint);
        Activity const* activity = row->getActivity(compared.storepoint);
        if (!style || activity == nullptr)
            continue;
        BarDrawingInfo::TextInfo const& text = ((*style).*Slot)();
        if (text.getType() == BarDrawingInfo::TextInfo::TextType::None || text.getFont() == nullptr)
            continue;
        wxString const value = get_bar_text(text.getType(), activity, compared.storepoint, view);
        // The text is measured first because the left rule needs its width and the middle and
        // bottom rules its height. The font must be the one it is drawn with, or the text would
        // miss its place.
        auto const extent = RenderOperation::measureString(value, text.getFont(), paint.context);
        int const tw = static_cast<int>(extent.first), th = static_cast<int>(extent.second);
        dpoint const at{X(visualizer, *style, activity, tw), Y(lines.top, lines.height, j, th)};
        drawn &= visualizer.drawVisualActivityText(paint, at, text, value);
    }
    return drawn;
}

} // namespace

// The name gives the pair of rules: Top, Middle or Bottom picks the y rule, and Left, Center or
// Right the x rule. The region list and the organization are not used, so texts add no mouse
// regions.
bool ScheduleVisualizer::drawVisualBarActivityTopLeftText(PaintData const& paint, MouseRegionList*,
                                                          OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getTopLeftTextInfo, calc_x_lefttext, calc_y_toptext>(
        *this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityTopCenterText(PaintData const& paint, MouseRegionList*,
                                                            OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getTopCenterTextInfo, calc_x_centertext,
                                         calc_y_toptext>(*this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityTopRightText(PaintData const& paint, MouseRegionList*,
                                                           OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getTopRightTextInfo, calc_x_righttext, calc_y_toptext>(
        *this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityMiddleLeftText(PaintData const& paint, MouseRegionList*,
                                                             OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getMiddleLeftTextInfo, calc_x_lefttext,
                                         calc_y_middletext>(*this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityMiddleRightText(PaintData const& paint, MouseRegionList*,
                                                              OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getMiddleRightTextInfo, calc_x_righttext,
                                         calc_y_middletext>(*this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityBottomLeftText(PaintData const& paint, MouseRegionList*,
                                                             OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getBottomLeftTextInfo, calc_x_lefttext,
                                         calc_y_bottomtext>(*this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityBottomCenterText(PaintData const& paint, MouseRegionList*,
                                                               OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getBottomCenterTextInfo, calc_x_centertext,
                                         calc_y_bottomtext>(*this, paint, m_view, row);
}

bool ScheduleVisualizer::drawVisualBarActivityBottomRightText(PaintData const& paint, MouseRegionList*,
                                                              OrganizedBarActivity* row, Organization&)
{
    return draw_visual_bar_activity_text<&BarDrawingInfo::getBottomRightTextInfo, calc_x_righttext,
                                         calc_y_bottomtext>(*this, paint, m_view, row);
}

// ---- Per-activity non-work shading

void ScheduleVisualizer::queueNonWorkShading(PaintData const& paint, OrganizedBarActivity const& row,
                                             Activity const* activity)
{
    auto const layout = activeLayout();
    SightlineSettings const& settings = layout->sightlineSettings();
    // Written as a negated comparison so that a scale that is not a number also returns; a scale
    // of exactly 5 does not shade either.
    if (settings.nonWorkVisibility != SightlineSettings::PerActivity || !(currentScale() > 5))
        return;
    auto const calendar = row.activeStorepoint()->activityManager()->assignedCalendar(activity);
    if (!calendar)
        return;
    schedule::BaseUnit const u = activity->getBaseUnit();
    // Both edges are held at 0 or above: an area from -20 with a width of 500 is read from 0 to
    // 480.
    pt::ptime const start = xDate(std::max(0.0, paint.area.x));
    pt::ptime const endDate = xDate(std::max(0.0, paint.area.x + paint.area.width));
    // A position may have no ordinary date. Such a value cannot be stepped or turned into a
    // period, so the row goes unshaded.
    if (start.is_special() || endDate.is_special())
        return;
    // One unit is added so that the period reaches past the right edge and a unit cut by that edge
    // is shaded too.
    pt::ptime const end = schedule::steppedWithinDates(endDate, schedule::BaseSpan(1, u));
    // The pen and brush lists return the same object for the same settings, which is what lets the
    // pointer comparison at the end recognise rows of equal look.
    wxPen const* const border = wxThePenList->FindOrCreatePen(settings.nonWorkBorderColour, 1, wxPENSTYLE_SOLID);
    wxBrush const* const fill = brushOf(settings.nonWorkBackgroundColour, wxBRUSHSTYLE_SOLID);
    // Rows of one calendar shade the same units: the calendar is walked once a pass, not once a row.
    auto shaded =
        std::find_if(m_shadedCalendars.begin(), m_shadedCalendars.end(), [&](ShadedCalendar const& c) {
            return c.calendar == calendar.get() && c.unit == u && c.start == start && c.end == end;
        });
    // A cached entry holds positions in `m_nonWork.units`, not the stretches themselves. The two
    // collections therefore have to be emptied together, or an old entry would point at the wrong
    // stretches.
    if (shaded == m_shadedCalendars.end()) {
        std::size_t const first = m_nonWork.units.size();
        schedule::WorkMask const mask = calendar->buildWorkMask(schedule::RealBasePeriod(start, end, u));
        // A unit shorter than a day is a sliver of a pixel at any scale that shades (a second is an 86400th
        // of a day): each run of non-working units is shaded as one, or a night would queue tens of
        // thousands of rectangles.
        bool const joinRuns = u < schedule::Days;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (mask.at(i))
                continue;
            // `next` ends one past the stretch. For cells 1 0 0 1, joined units give one stretch
            // from 1 to 3, while days give two, 1 to 2 and 2 to 3.
            std::size_t next = i + 1;
            while (joinRuns && next < mask.size() && !mask.at(next))
                ++next;
            double const x0 = dateX(schedule::steppedWithinDates(start, schedule::BaseSpan(int(i), u)));
            double const x1 = dateX(schedule::steppedWithinDates(start, schedule::BaseSpan(int(next), u)));
            m_nonWork.units.push_back({x0, x1});
            // The loop's own increment then lands on `next`, so units already joined are not
            // shaded twice.
            i = next - 1;
        }
        // `insert` returns an iterator to the new entry, which is used right below; the end
        // iterator from the search may no longer be valid once the container has grown. The range
        // is half-open, from `first` up to the size after the additions.
        shaded = m_shadedCalendars.insert(m_shadedCalendars.end(),
                                          {calendar.get(), u, start, end, first, m_nonWork.units.size()});
    }
    // A calendar with no non-working time in the period adds neither a row nor an operation.
    if (shaded->first == shaded->last)
        return;
    // Taken before the row is added, so it is the new row's own position.
    std::size_t const index = m_nonWork.rows.size();
    m_nonWork.rows.push_back({std::trunc(row.m_y), std::trunc(row.m_height), shaded->first, shaded->last});
    // Consecutive rows go to one operation: nothing else draws in their layer, so the order stays.
    auto& shading = std::get<std::vector<RO_NonWorkShading>>(m_pools);
    // `m_lastRow` is compared as one past the operation's rows: an operation over rows 0 and 1
    // holds 2, matches a new row at index 2 and grows to 3. A different pen, brush or layer starts
    // a new operation, since one operation draws with a single pen and brush.
    if (!shading.empty() && shading.back().m_lastRow == index && shading.back().m_pen == border &&
        shading.back().m_brush == fill && shading.back().layer() == ZO_NONWORK)
        ++shading.back().m_lastRow;
    else
        queue<RO_NonWorkShading>(paint.context, m_nonWork, index, ZO_NONWORK, border, fill);
}
