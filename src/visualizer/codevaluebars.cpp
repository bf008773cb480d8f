// The summary row of a rolled-up activity-code band: per compared storepoint, bars over the time its tasks
// take, thinner bars over the critical and the completed time, and the marks of its milestones and flags,
// each built by merging the work masks of the band's activities.
#include "visualizer/schedulevisualizer.h"

#include <array>
#include <cmath>
#include <exception>

#include <glog/logging.h>

#include "document/projectmanager.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/workmask.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace {

// These values index the array of masks that is built for one storepoint, so MaskCount has to stay
// last: it sets the size of that array. A new kind of mark needs an entry before it, a case that
// fills its mask and a call that draws it.
enum Mask : std::size_t {
    Tasks,
    Completed,
    CriticalTasks,
    StartMilestones,
    CriticalStartMilestones,
    FinishMilestones,
    CriticalFinishMilestones,
    StartFlags,
    CriticalStartFlags,
    FinishFlags,
    CriticalFinishFlags,
    MaskCount
};

// The one mask unit the summary is drawn in: activities of another unit are converted to it, so that the
// merge never mixes units and the bars' x and cells agree.
schedule::WorkMask spanMask(schedule::Calendar const& calendar, pt::ptime const& from, pt::ptime const& to,
                            schedule::BaseUnit unit)
{
    schedule::WorkMask mask = calendar.buildWorkMask(schedule::RealBasePeriod(from, to, unit));
    mask.fillGaps();
    return mask;
}

// Stands for a moment as a mask whose first cell is set, so milestones and flags can be merged
// with the same operator as the spans of tasks. Marks of one kind that fall in the same cell
// therefore end up as one mark.
schedule::WorkMask pointMask(pt::ptime const& at, schedule::BaseUnit unit)
{
    schedule::WorkMask mask(at, unit);
    mask[0] = 1;
    return mask;
}

} // namespace

// Works in two passes for each compared storepoint: the activities below the band are first merged
// into one set of masks, then the masks are drawn on that storepoint's line. False means that the
// band has no summary to show or that the bar styles could not be obtained; true does not promise
// that a bar was visible.
bool ScheduleVisualizer::drawVisualBarActivityCodeValue(PaintData const& paint, MouseRegionList&,
                                                        OrganizedActivityCodeValue* band, Organization&, bool,
                                                        drect const&)
{
    auto const layout = activeLayout();
    if (band == nullptr || !band->m_rolledUp || !layout)
        return false;
    // Only the outermost rolled-up band shows a summary; the bands inside it take no space.
    if (band->m_parent != nullptr && band->m_parent->m_rolledUp)
        return false;
    // An area that begins left of the chart is clamped to x 0 before it is turned into a date. If
    // a date still comes back special, the visibility test below leaves that side open instead of
    // comparing with it.
    pt::ptime const leftDate = xDate(std::max(0.0, paint.area.x));
    pt::ptime const rightDate = xDate(std::max(0.0, paint.area.x + paint.area.width));
    std::vector<boost::uuids::uuid> const uuids = band->deepActivityChildren();
    if (uuids.empty())
        return false;
    schedule::BaseUnit const unit = baseUnit();
    unsigned line = 0;
    for (ComparedStorepoint const& compared : layout->getComparisons()) {
        // The line counts from one and advances before any storepoint is skipped, so an empty
        // storepoint keeps its place and the later ones do not move up.
        ++line;
        if (!compared.storepoint)
            continue;
        ActivityManager const& manager = *compared.storepoint->activityManager();
        // Fresh masks for each storepoint keep the work of one line from leaking into the next.
        std::array<schedule::WorkMask, MaskCount> masks;
        bool started = false;
        for (boost::uuids::uuid const& uuid : uuids) {
            // The band lists identifiers, not activities, so each one is looked up again in the
            // storepoint at hand; an activity that this storepoint does not have is passed over.
            boost::optional<Activity const*> const found = manager.getActivity(uuid);
            if (!found || *found == nullptr)
                continue;
            Activity const* activity = *found;
            // The first activity found gives all masks their unit and a start date, which must
            // happen before anything is merged into them. It comes ahead of the visibility test,
            // so the flag says that the storepoint has an activity of the band, not that one is in
            // view.
            if (!started) {
                for (auto& mask : masks)
                    mask = schedule::WorkMask(activity->getCurrentStart(), unit);
                started = true;
            }
            // Only activities wholly outside the painted dates are dropped. One that begins before
            // the left edge and ends after it is kept, as is one that touches an edge exactly.
            if ((!leftDate.is_special() && activity->getCurrentFinish() < leftDate) ||
                (!rightDate.is_special() && activity->getCurrentStart() > rightDate))
                continue;
            auto const calendar = manager.assignedCalendar(activity);
            if (!calendar)
                continue;
            bool const critical = layout->isCritical(activity);
            // The guard is around a single activity: if its masks cannot be built, the error is
            // logged and the loop goes on, keeping what was merged before.
            try {
                switch (activity->getType()) {
                case Activity::Task: {
                    pt::ptime const start = activity->getCurrentStart(), finish = activity->getCurrentFinish();
                    schedule::WorkMask const span = spanMask(*calendar, start, finish, unit);
                    // A critical task goes into both masks, so its thin critical bar lies over the
                    // thick task bar. Milestones and flags go into either the critical or the
                    // plain mask instead, as their marks have the same size.
                    masks[Tasks] |= span;
                    if (critical)
                        masks[CriticalTasks] |= span;
                    // Durations are counts in the activity's own unit. The completed span has to
                    // be formed in that unit too, and only the resulting mask is in the drawing
                    // unit.
                    schedule::BaseUnit const own = activity->getBaseUnit();
                    int done = 0;
                    if (activity->hasActualFinish()) {
                        done = activity->getDurationAtCompletion().count;
                    } else {
                        int const work =
                            calendar->virtualWithinPeriod(schedule::RealBasePeriod(start, finish, own)).count;
                        // For an unfinished task the completed part is the work in its current
                        // span, capped at the original duration, less what remains. With 12 units
                        // in the span, an original duration of 10 and 4 remaining, this gives 10 -
                        // 4 = 6.
                        done = std::min(work, activity->getOriginalDuration().count) -
                               activity->getRemainingDuration().count;
                    }
                    // Nothing is merged when the remaining duration equals or exceeds the capped
                    // work, which would make the count zero or negative.
                    if (done > 0)
                        masks[Completed] |= spanMask(*calendar, start, start + schedule::BaseSpan(done, own), unit);
                    break;
                }
                case Activity::StartMilestone:
                    masks[critical ? CriticalStartMilestones : StartMilestones] |=
                        pointMask(activity->getCurrentStart(), unit);
                    break;
                case Activity::FinishMilestone:
                    masks[critical ? CriticalFinishMilestones : FinishMilestones] |=
                        pointMask(activity->getCurrentFinish(), unit);
                    break;
                case Activity::StartFlag:
                    masks[critical ? CriticalStartFlags : StartFlags] |= pointMask(activity->getCurrentStart(), unit);
                    break;
                case Activity::FinishFlag:
                    masks[critical ? CriticalFinishFlags : FinishFlags] |=
                        pointMask(activity->getCurrentFinish(), unit);
                    break;
                // Other activity types add nothing to the summary, though one of them may have
                // supplied the start date of the masks.
                default:
                    break;
                }
            } catch (std::exception const& error) {
                LOG(ERROR) << "Cannot summarise " << activity->getId().utf8_string() << ": " << error.what();
            }
        }
        if (!started)
            continue;
        // An exception in this block ends the whole method with false, so the storepoints that
        // follow get no summary either. Lines drawn before it stay.
        try {
            auto const task = layout->getBar("Bar Activity");
            auto const completed = layout->getBar("Completed Activity");
            auto const startMilestone = layout->getBar("Start Milestone");
            auto const finishMilestone = layout->getBar("Finish Milestone");
            auto const startFlag = layout->getBar("Start Flag");
            auto const finishFlag = layout->getBar("Finish Flag");
            auto const criticalTask = makeCriticalTaskBar(task);
            auto const criticalStart = makeCriticalMilestoneBar(startMilestone);
            auto const criticalFinish = makeCriticalMilestoneBar(finishMilestone);
            auto const criticalStartFlag = makeCriticalFlagBar(startFlag);
            auto const criticalFinishFlag = makeCriticalFlagBar(finishFlag);
            // Both thin bars use height 4 and are centred on the same line as the bar of height
            // 10, so they share the same strip and leave 3 pixels of the task bar above them.
            drawVisualBarActivityCodeValueBarMask(paint, masks[Tasks], task, 10, band, line);
            drawVisualBarActivityCodeValueBarMask(paint, masks[CriticalTasks], criticalTask, 4, band, line);
            drawVisualBarActivityCodeValueBarMask(paint, masks[Completed], completed, 4, band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[StartMilestones], startMilestone->getLeftEndpointInfo(),
                                                    10, band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[CriticalStartMilestones],
                                                    criticalStart->getLeftEndpointInfo(), 10, band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[FinishMilestones],
                                                    finishMilestone->getRightEndpointInfo(), 10, band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[CriticalFinishMilestones],
                                                    criticalFinish->getRightEndpointInfo(), 10, band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[StartFlags], startFlag->getLeftEndpointInfo(), 10,
                                                    band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[CriticalStartFlags],
                                                    criticalStartFlag->getLeftEndpointInfo(), 10, band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[FinishFlags], finishFlag->getRightEndpointInfo(), 10,
                                                    band, line);
            drawVisualBarActivityCodeValuePointMask(paint, masks[CriticalFinishFlags],
                                                    criticalFinishFlag->getRightEndpointInfo(), 10, band, line);
        } catch (std::exception const&) {
            LOG(ERROR) << "Unable to find needed bars";
            return false;
        }
    }
    return true;
}

namespace {

double summaryTop(OrganizedActivityCodeValue const* band, double lineHeight, unsigned line, unsigned size)
{
    return std::trunc(band->m_y + std::trunc(band->m_headingHeight) + (line - 1) * lineHeight + lineHeight * 0.5 -
                      static_cast<int>(size / 2));
}

} // namespace

// Turns each unbroken run of set cells into one bar. Cells 0 1 1 1 0 1 give two bars, one over
// cells 1 to 3 and one over cell 5.
void ScheduleVisualizer::drawVisualBarActivityCodeValueBarMask(PaintData const& paint, schedule::WorkMask const& mask,
                                                               std::shared_ptr<BarDrawingInfo const> const& style,
                                                               unsigned height, OrganizedActivityCodeValue* band,
                                                               unsigned line)
{
    double const f = project().barOrganization().rowHeight();
    double const y0 = summaryTop(band, f, line, height);
    std::size_t const n = mask.size();
    std::size_t i = 0;
    while (i < n) {
        if (!mask.at(i)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && mask.at(j))
            ++j;
        // Cell j is the first one after the run, so its start date is the end of the run. The
        // extra pixel in the width includes the end column: from x 40 to 70 the bar is 31 wide.
        double const x0 = std::trunc(dateX(mask.start() + schedule::BaseSpan(int(i), mask.unit())));
        double const x1 = std::trunc(dateX(mask.start() + schedule::BaseSpan(int(j), mask.unit())));
        drawVisualActivityCenterBar(paint, x1 - x0 + 1, dpoint{x0, y0}, style->getCenterBarInfo(), 150,
                                    static_cast<int>(height));
        // Cell j is either clear or past the end, so the search can resume one cell further on.
        i = j + 1;
    }
}

// Draws one mark for each set cell, at the date where the cell starts. The left endpoint routine
// serves finish marks as well, because the caller has already chosen which endpoint style to pass.
void ScheduleVisualizer::drawVisualBarActivityCodeValuePointMask(PaintData const& paint,
                                                                 schedule::WorkMask const& mask,
                                                                 BarDrawingInfo::EndpointInfo const& endpoint,
                                                                 unsigned height, OrganizedActivityCodeValue* band,
                                                                 unsigned line)
{
    double const f = project().barOrganization().rowHeight();
    int const y0 = static_cast<int>(summaryTop(band, f, line, height));
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask.at(i))
            continue;
        int const x = static_cast<int>(dateX(mask.start() + schedule::BaseSpan(int(i), mask.unit())));
        drawVisualActivityLeftEndpoint(paint, wxRect(x, y0, 1, static_cast<int>(height) + 1), endpoint, false);
    }
}
