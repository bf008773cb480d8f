/*
 * Drags the start or finish of an activity in the chart, either stretching it or drawing a
 * relationship to another activity. The constructor records the press, handleEvent then chooses
 * between the two modes on each mouse event, and the destructor cleans up a drag that did not end
 * as a stretch. While stretching, each step is written into the model so the chart shows it live.
 * Before a command is submitted the press snapshot goes back into the model, so the command starts
 * from the original state. m_liveStretch tells whether the model currently holds such a temporary
 * change.
 */
#include "interaction/activitydragactions.h"

#include <algorithm>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <wx/event.h>
#include <wx/window.h>

#include "commands/activitymanipcommand.h"
#include "commands/commandcontext.h"
#include "commands/relationshipcreatecommand.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "interaction/chartactions.h"
#include "interaction/interactionview.h"
#include "layout/networklines.h"
#include "layout/organizations.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

namespace {

// Hint bits of one step.
constexpr long kLeftStepHints = UH_REFRESH_NETWORK_LINES | UH_REFRESH_VISUAL;
constexpr long kRightStepHints = UH_REFRESH_VISUAL;

// Converts the mouse position from device to chart coordinates; without a canvas the device
// position is used unchanged.
dpoint user_point(InteractionView* view, wxMouseEvent const& event)
{
    dpoint const device{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())};
    ChartCanvas* const canvas = view->chartCanvas();
    return canvas != nullptr ? canvas->deviceToUser(device) : device;
}

// The working time between two times in the unit, negative when the second is earlier.
std::int32_t working_units(schedule::Calendar const* calendar, pt::ptime const& from, pt::ptime const& to,
                           schedule::BaseUnit unit)
{
    if (from.is_special() || to.is_special() || from == to)
        return 0;
    // The period is always built from the earlier to the later time and the sign is put back at
    // the end. A finish moved back over three working days therefore gives -3. Without a calendar
    // the period's plain count is used. Equal or special times give 0.
    bool const forward = from < to;
    schedule::RealBasePeriod const period(forward ? from : to, forward ? to : from, unit);
    std::int32_t const count =
        calendar != nullptr ? calendar->virtualWithinPeriod(period).count : period.count;
    return forward ? count : -count;
}

} // namespace

// Serves both ends; the two derived classes differ only in fromStart. It keeps two copies of the
// activity: m_snapshot stays as it was at the press, for undoing, and m_working takes the changes
// of each step.
ActivityEndDrag::ActivityEndDrag(InteractionView* view, Activity const* activity, wxMouseEvent& event,
                                 MouseRegion* region, bool fromStart)
    : MouseAction(view, fromStart ? MAT_ACTIVITY_DRAG_LEFT : MAT_ACTIVITY_DRAG_RIGHT), m_activity(activity),
      m_snapshot(*activity), m_working(*activity), m_fromStart(fromStart)
{
    Activity::Type const type = activity->getType();
    // Flags and hammocks can only be stretched here; relates() returns false for them even far
    // outside the row.
    m_noRelate = type == Activity::StartFlag || type == Activity::FinishFlag || type == Activity::Hammock;
    ChartCanvas* const canvas = view->chartCanvas();
    if (canvas != nullptr)
        canvas->canvasWindow()->SetFocus();

    dpoint const press = user_point(view, event);
    dpoint origin;
    bool hasOrigin = false;
    if (region != nullptr && region->m_type == MR_BARCHARTACTIVITY) {
        origin = static_cast<MR_BarchartActivity*>(region)->m_origin;
        hasOrigin = true;
    } else if (region != nullptr && region->m_type == MR_NETWORKACTIVITY) {
        origin = static_cast<MR_NetworkActivity*>(region)->m_origin;
        hasOrigin = true;
    }
    if (hasOrigin) {
        m_endPoint = origin;
        ScheduleVisualizer* const visualizer = view->visualizer();
        // The region's origin serves as the start end. For a finish drag it is moved right by the
        // drawn length: with the origin at x 100 and dates drawn 60 apart, the end point is at
        // 160.
        if (!fromStart && visualizer != nullptr)
            m_endPoint.x += visualizer->dateX(activity->getCurrentFinish()) -
                            visualizer->dateX(activity->getCurrentStart());
    }
    // Remembers how far the press was from the end itself, so the end does not jump to the pointer
    // when it is grabbed. With a finish at 160 pressed at 163 the offset is -3, and a pointer at
    // 173 later gives 170. A start drag gets one extra unit in x, and both get one in y.
    m_pressOffset = dpoint{m_endPoint.x - press.x + (fromStart ? 1.0 : 0.0), m_endPoint.y - press.y + 1.0};
    m_tracePoint = fromStart ? dpoint{press.x + m_pressOffset.x, press.y + m_pressOffset.y} : press;

    double rowHeight = 0.0;
    ProjectManager* const project = view->commandContext()->projectManager();
    if (view->getLayoutStyle() == BAR_CHART_VIEW && project != nullptr)
        rowHeight = project->barOrganization().rowHeight();
    else if (view->getLayoutStyle() == NETWORK_VIEW && view->activeLayout())
        rowHeight = view->activeLayout()->getNetworkLineHeight();
    double const centre = press.y + m_pressOffset.y;
    // Pointer heights within this band mean stretching and those outside it mean relating. A row
    // height of 20 around a centre of 50 gives 40 to 60.
    m_bandTop = centre - rowHeight / 2;
    m_bandBottom = centre + rowHeight / 2;
}

// Ends the gesture. A released stretch has already restored the model and submitted its command,
// so nothing is left to do. Otherwise the chart is refreshed to remove the trace, and a drag that
// was stretching also asks for a reorganization, since the dates may have moved back.
ActivityEndDrag::~ActivityEndDrag()
{
    if (m_committed)
        return;
    // Only a live stretch is put back: after relating, the model holds what the relationship command and a
    // reschedule made of the activity, which the press snapshot must not overwrite.
    if (m_liveStretch)
        restore();
    m_view->postHints(m_relating ? UH_REFRESH_VISUAL : UH_REFRESH_VISUAL | UH_REORGANIZE, reason());
}

MA_ActivityDragLeft::MA_ActivityDragLeft(InteractionView* view, Activity const* activity, wxMouseEvent& event,
                                         MouseRegion* region)
    : ActivityEndDrag(view, activity, event, region, true)
{
}

MA_ActivityDragRight::MA_ActivityDragRight(InteractionView* view, Activity const* activity,
                                           wxMouseEvent& event, MouseRegion* region)
    : ActivityEndDrag(view, activity, event, region, false)
{
}

// Looked up on every use instead of being stored. The result is null without an active storepoint,
// and the raw pointer does not keep the manager alive.
ActivityManager* ActivityEndDrag::manager() const
{
    Storepoint* const storepoint = m_view->activeStorepoint();
    return storepoint != nullptr ? storepoint->activityManager().get() : nullptr;
}

// Finds the activity by its id, so the result is null once the model no longer holds it. Callers
// must check for that before writing.
Activity const* ActivityEndDrag::current() const
{
    ActivityManager* const schedule = manager();
    if (schedule == nullptr)
        return nullptr;
    boost::optional<Activity const*> const found = schedule->getActivityPtr(m_snapshot.getId());
    return found ? *found : nullptr;
}

// Puts the press snapshot back into the model. The flag is cleared first, so a vanished activity
// is not tried again. It also overwrites m_working, so a caller that still needs the stretched
// values must copy them beforehand.
void ActivityEndDrag::restore()
{
    m_liveStretch = false;
    ActivityManager* const schedule = manager();
    Activity const* const activity = current();
    if (schedule == nullptr || activity == nullptr)
        return;
    schedule->setActivity(m_snapshot, "-1");
    m_working = *activity;
}

// Puts the working copy into the model as a temporary change and reads the result back, so the
// next step starts from what the model holds. The activity pointer is fetched before the write and
// read after it, which relies on setActivity keeping the object in place.
void ActivityEndDrag::write()
{
    ActivityManager* const schedule = manager();
    Activity const* const activity = current();
    if (schedule == nullptr || activity == nullptr)
        return;
    schedule->setActivity(m_working, "-1");
    m_working = *activity;
    m_liveStretch = true;
}

wxString ActivityEndDrag::reason() const
{
    return m_fromStart ? "activity drag left" : "activity drag right";
}

ActionCursor ActivityEndDrag::cursor() const
{
    if (!m_relating)
        return ActionCursor::SizeWE;
    return m_fromStart ? ActionCursor::TieStart : ActionCursor::TieFinish;
}

// Shift and noRelate win over everything else; Control forces relating inside the row. With a band
// of 40 to 60, a height of 65 relates, 65 with Shift stretches, 50 with Control relates, and
// exactly 60 still stretches.
bool ActivityEndDrag::relates(double testY, double bandTop, double bandBottom, bool control, bool shift,
                              bool noRelate)
{
    return (testY < bandTop || testY > bandBottom || control) && !shift && !noRelate;
}

// The dragged end comes first in the type and the end dropped on second: a finish dropped on
// another activity's start gives FinishToStart.
Relationship::Type ActivityEndDrag::releaseType(bool fromStart, bool ontoStart)
{
    if (fromStart)
        return ontoStart ? Relationship::StartToStart : Relationship::StartToFinish;
    return ontoStart ? Relationship::FinishToStart : Relationship::FinishToFinish;
}

// Handles one mouse event and returns true only when the left button is released, which ends the
// gesture. Hints collected from a step and from autoscrolling are posted together, so one event
// causes at most one post here.
bool ActivityEndDrag::handleEvent(wxMouseEvent& event, MouseRegion* region)
{
    dpoint const pointer = user_point(m_view, event);
    double testY, x;
    // A start drag tests the height of the corrected trace point, while a finish drag tests the
    // pointer's own height. In both cases x is corrected by the press offset before it is turned
    // into a date.
    if (m_fromStart) {
        m_tracePoint = dpoint{pointer.x + m_pressOffset.x, pointer.y + m_pressOffset.y};
        testY = m_tracePoint.y;
        x = m_tracePoint.x;
    } else {
        m_tracePoint = pointer;
        testY = pointer.y;
        x = pointer.x + m_pressOffset.x;
    }
    bool const relate =
        relates(testY, m_bandTop, m_bandBottom, event.ControlDown(), event.ShiftDown(), m_noRelate);

    long hints = 0;
    if (event.LeftIsDown()) {
        if (relate)
            handleLeftIsDownEvent_Relate(region, &hints);
        else
            handleLeftIsDownEvent_Stretch(x, &hints);
    }
    if (event.LeftUp()) {
        if (relate)
            handleLeftUpEvent_Relate(region, &hints);
        else
            handleLeftUpEvent_Stretch(&hints);
        // m_relating is updated only after the handlers have run, because they compare it with the
        // new mode to notice a switch. On release the destructor reads it to choose its hints.
        m_relating = relate;
        return true;
    }
    m_relating = relate;

    long scrolled = 0;
    if (itIsTimeToAutoscroll()) {
        scrolled = handleHorizontalAutoscroll(event, UH_REFRESH_TIMESCALE | UH_SYNC_SCROLLBARS) |
                   handleVerticalAutoscroll(event, UH_REFRESH_COLUMNS | UH_REFRESH_NETWORK_LINES |
                                                       UH_SYNC_SCROLLBARS);
    }
    if ((scrolled | hints) != 0)
        m_view->postHints(static_cast<unsigned>(scrolled | hints), reason());
    return false;
}

// Returns the other activity only when the pointer is on its start or finish part, and null over
// its middle, over empty space or over the dragged activity itself. The value in start means
// something only when the result is not null.
Activity const* ActivityEndDrag::targetEnd(MouseRegion* region, bool* start) const
{
    if (region == nullptr)
        return nullptr;
    Activity const* other = nullptr;
    if (region->m_type == MR_NETWORKACTIVITY) {
        auto const* node = static_cast<MR_NetworkActivity*>(region);
        if (node->m_hitPart != MR_NetworkActivity::NIT_START &&
            node->m_hitPart != MR_NetworkActivity::NIT_FINISH)
            return nullptr;
        other = node->m_activity;
        *start = node->m_hitPart == MR_NetworkActivity::NIT_START;
    } else if (region->m_type == MR_BARCHARTACTIVITY) {
        auto const* bar = static_cast<MR_BarchartActivity*>(region);
        if (bar->m_hitPart != MR_BarchartActivity::HIT_LEFT &&
            bar->m_hitPart != MR_BarchartActivity::HIT_RIGHT)
            return nullptr;
        other = bar->m_activity;
        *start = bar->m_hitPart == MR_BarchartActivity::HIT_LEFT;
    }
    // The id is compared as well as the pointer, so another object for the same activity is also
    // rejected.
    if (other == nullptr || other == m_activity || other->getId() == m_snapshot.getId())
        return nullptr;
    return other;
}

void ActivityEndDrag::handleLeftIsDownEvent_Relate(MouseRegion* region, long* hints)
{
    // Switching from stretching: the activity jumps back to its dates before the press.
    if (!m_relating && m_liveStretch)
        restore();
    bool start = false;
    // Only feeds the preview; the release looks the target up again.
    m_targetValid = targetEnd(region, &start) != nullptr;
    *hints |= m_fromStart ? kLeftStepHints : kRightStepHints;
}

void ActivityEndDrag::handleLeftIsDownEvent_Stretch(double x, long* hints)
{
    ScheduleVisualizer* const visualizer = m_view->visualizer();
    Storepoint* const storepoint = m_view->activeStorepoint();
    ActivityManager* const schedule = manager();
    Activity const* const activity = current();
    if (visualizer == nullptr || storepoint == nullptr || schedule == nullptr || activity == nullptr)
        return;
    pt::ptime date = visualizer->xDate(x);
    // A position without an ordinary date is ignored, and the activity keeps the result of the
    // step before.
    if (date.is_special())
        return;
    pt::ptime const projectStart = storepoint->getProjectStart();
    Activity::Type const type = m_working.getType();
    try {
        if (m_fromStart) {
            if (date == m_working.getCurrentFinish())
                return;
            // The start cannot pass the finish, except for a start milestone or flag, which has only the one
            // date.
            if (!Activity::isStartType(type) && m_working.getCurrentLast() < date)
                date = m_working.getCurrentLast();
            // Applied after the limit at the finish, so the project start has the last word.
            if (date < projectStart)
                date = projectStart;
            // CalendarActivity works through the pointer on m_working itself, so the new start is
            // already in the copy that write() stores. FinishLocked keeps the finish in place
            // while the start moves.
            CalendarActivity(&m_working, schedule->assignedCalendar(activity))
                .setCurrentStart(date, FinishLocked);
            write();
            *hints |= kLeftStepHints;
            return;
        }
        if (Activity::isFinishType(type) || m_working.getCurrentStart() < date) {
            if (date < projectStart)
                date = projectStart;
        } else {
            // A finish dragged to or before the start stops one base unit after it: with a unit of
            // days and a start on day 10, a pointer on day 8 gives a finish one day after day 10.
            date = add_base_units(m_working.getCurrentStart(), m_working.getBaseUnit(), 1);
        }
        auto const calendar = schedule->assignedCalendar(activity);
        // Both old values must be read before setCurrentFinish changes m_working. For an activity
        // in progress with 5 days remaining, moving the finish back 2 working days leaves 3, and
        // moving it back 7 leaves 0.
        pt::ptime const oldFinish = m_working.getCurrentFinish();
        schedule::BaseSpan const remaining = m_working.getRemainingDuration();
        CalendarActivity bound(&m_working, calendar);
        bound.setCurrentFinish(date, StartLocked);
        if (m_working.hasActualStart() || m_working.hasActualFinish()) {
            // The remaining duration changes by as much working time as the finish moved, counted in the
            // remaining duration's own unit, and never drops below nothing.
            std::int32_t const moved =
                working_units(calendar.get(), oldFinish, m_working.getCurrentFinish(), remaining.unit);
            bound.setRemainingDuration(
                schedule::BaseSpan(std::max(0, remaining.count + moved), remaining.unit));
        }
        write();
        *hints |= kRightStepHints;
    } catch (schedule::CalendarError const& error) {
        LOG(WARNING) << "Activity drag left the activity unchanged: " << error.what();
        // The failed call may have changed part of the working copy, so it is taken from the model
        // again. A stretch written by an earlier step stays in place.
        m_working = *activity;
    }
}

// Turns the live stretch into a command. The comparison and the copy of m_working come before
// restore(), which overwrites it. If the dragged date ends where it began, no command is
// submitted.
void ActivityEndDrag::handleLeftUpEvent_Stretch(long*)
{
    Activity const* const activity = current();
    bool const changed = m_fromStart ? m_working.getCurrentStart() != m_snapshot.getCurrentStart()
                                     : m_working.getCurrentLast() != m_snapshot.getCurrentLast();
    // The command records the activity as it was at the press, so the model gets the snapshot back first.
    Activity const stretched = m_working;
    if (m_liveStretch)
        restore();
    if (changed && activity != nullptr) {
        auto* const command = new ActivityManipCommand(activity, m_view->commandContext());
        command->setNewActivityData(stretched);
        m_view->submitCommand(command);
    }
    // Set even when nothing changed, so the destructor neither restores again nor posts hints.
    m_committed = true;
}

// Creates relationships from the dragged end. Dropped on another activity's start or finish, it
// submits one relationship; dropped on any other part of an activity, it does nothing; dropped
// elsewhere, it asks the user.
void ActivityEndDrag::handleLeftUpEvent_Relate(MouseRegion* region, long*)
{
    if (m_liveStretch)
        restore();
    Activity const* const activity = current();
    if (activity == nullptr)
        return;
    bool onto =
        region != nullptr && (region->m_type == MR_NETWORKACTIVITY || region->m_type == MR_BARCHARTACTIVITY);
    if (onto) {
        bool start = false;
        if (Activity const* const other = targetEnd(region, &start)) {
            std::vector<Relationship> const relationships{
                Relationship(activity, other, releaseType(m_fromStart, start))};
            m_view->submitCommand(
                new RelationshipCreateCommand(relationships, m_view->commandContext(), true));
            m_relateFinished = true;
        }
        return;
    }

    // Dropped on empty space: the user picks the activities in the multi-relate dialog. Nothing the dialog's
    // event loop does may clear this action while it runs.
    Relationship::Type const preset = m_fromStart ? Relationship::StartToStart : Relationship::FinishToStart;
    Relationship::Type type = preset;
    std::vector<Activity const*> chosen;
    bool accepted = false;
    {
        // The block lasts only for this scope, so ordinary clearing works again as soon as the
        // dialog has closed.
        MouseClearBlock const block;
        // The canvas must give up the mouse capture of the drag, or the dialog would not receive
        // the mouse. The check is needed because wxWidgets asserts on releasing a capture the
        // window does not hold.
        if (ChartCanvas* const canvas = m_view->chartCanvas()) {
            if (canvas->canvasWindow()->HasCapture())
                canvas->canvasWindow()->ReleaseMouse();
        }
        accepted = m_view->chooseRelations(activity, preset, type, chosen);
    }
    // All chosen activities go into a single command with the type returned by the dialog.
    // Accepting with none chosen submits nothing, but the gesture still counts as finished.
    if (accepted && !chosen.empty()) {
        std::vector<Relationship> relationships;
        relationships.reserve(chosen.size());
        for (Activity const* other : chosen)
            relationships.emplace_back(activity, other, type);
        m_view->submitCommand(new RelationshipCreateCommand(relationships, m_view->commandContext(), true));
    }
    m_relateFinished = true;
}

// Copies the state the chart needs to draw the trace. The end point stays where it was at the
// press, while the trace point follows the mouse.
void ActivityEndDrag::preview(ChartActionPreview& preview) const
{
    ChartActionPreview::RelatingTrace& trace = preview.relatingTrace;
    trace.relating = m_relating;
    trace.relateFinished = m_relateFinished;
    trace.targetValid = m_targetValid;
    trace.tracePoint = m_tracePoint;
    trace.endPoint = m_endPoint;
    trace.bandTop = m_bandTop;
    trace.bandBottom = m_bandBottom;
}
