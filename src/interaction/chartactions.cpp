/*
 * Turns pointer motion on the chart into changes of the selection, the proposed data date, the
 * scroll position or the zoom. A constructor records the state at the press, and the motions that
 * follow are worked out against it; panning instead moves its reference point along as it scrolls.
 * The handlers gather update hints while they work, post them after the model or canvas has
 * changed, and return true on the release that ends the gesture. The timescale stretch is driven
 * by a motion signal instead and repaints its windows directly, without hints.
 */
#include "interaction/chartactions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include "commands/commandcontext.h"
#include "document/updatehints.h"
#include "interaction/interactionview.h"
#include "liborvek/src/stage.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

pt::ptime add_base_units(pt::ptime const& time, schedule::BaseUnit unit, int n)
{
    // A unit outside the enumeration counts days; a drag to the chart's end stops at the end of the dates.
    return schedule::steppedWithinDates(
        time, schedule::BaseSpan(n, schedule::isValidBaseUnit(unit) ? unit : schedule::Days));
}

// ---- The rubber band

MA_BoxSelect::MA_BoxSelect(InteractionView* view, dpoint const& devicePoint, bool toggle, bool extend)
    : MouseAction(view, MAT_BOX_SELECT), m_toggle(toggle), m_extend(extend)
{
    // Each motion rebuilds the selection from this copy, so an activity that the band leaves again
    // gets back the state it had at the press.
    if (ExplicitActivityView<ActivityManager>* const selection = view->selection())
        m_initialSelection.insert(selection->members().begin(), selection->members().end());
    ChartCanvas* const canvas = view->chartCanvas();
    m_start = canvas != nullptr ? canvas->deviceToUser(devicePoint) : devicePoint;
    m_current = m_start;
    m_band = drect{m_start.x, m_start.y, 0.0, 0.0};
}

bool MA_BoxSelect::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    ChartCanvas* const canvas = m_view->chartCanvas();
    ExplicitActivityView<ActivityManager>* const selection = m_view->selection();
    // Without a selection there is nothing to compare, so the selection hint goes out with each
    // event.
    bool changed = selection == nullptr;
    if (canvas != nullptr && selection != nullptr) {
        m_current = canvas->deviceToUser(
            dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
        // The pointer may move to any side of the press, so the corner is the smaller coordinate:
        // a press at (100, 50) and a pointer at (40, 80) give x 40, y 50, width 60, height 30.
        m_band = drect{std::min(m_start.x, m_current.x), std::min(m_start.y, m_current.y),
                       std::abs(m_current.x - m_start.x), std::abs(m_current.y - m_start.y)};

        std::vector<Activity const*> inside;
        for (MouseRegion* region : canvas->regions().findContainedRegions(m_band, MR_ANY)) {
            if (region->m_type == MR_NETWORKACTIVITY)
                inside.push_back(static_cast<MR_NetworkActivity*>(region)->m_activity);
            else if (region->m_type == MR_BARCHARTACTIVITY)
                inside.push_back(static_cast<MR_BarchartActivity*>(region)->m_activity);
        }

        // With A and B selected at the press and B and C in the band, toggle wants A and C, extend
        // wants A, B and C, and neither wants B and C. Toggle tests the selection at the press,
        // not the set being built, so an activity with two regions in the band is not flipped
        // twice.
        std::unordered_set<Activity const*> wanted;
        if (m_toggle || m_extend)
            wanted = m_initialSelection;
        for (Activity const* activity : inside) {
            if (m_toggle && m_initialSelection.count(activity) != 0)
                wanted.erase(activity);
            else
                wanted.insert(activity);
        }
        // Read before the selection is touched, so that a change of focus alone still counts as a
        // change below.
        Activity const* const focused = m_view->focusedActivity();
        // Most motions of a band move it over no bar's edge: the selection stays, and the panes that show it
        // need not be filled again.
        auto const& members = selection->members();
        // Equal sizes with each wanted activity already a member mean equal sets, so one direction
        // of the test is enough.
        bool const same = wanted.size() == members.size() &&
                          std::all_of(wanted.begin(), wanted.end(),
                                      [&members](Activity const* activity) { return members.count(activity) != 0; });
        if (!same) {
            changed = true;
            // The refill repeats the rules that built the wanted set. The two must stay in step,
            // or the comparison above would fail on each motion and refill the selection every
            // time.
            selection->clear();
            if (m_toggle || m_extend) {
                for (Activity const* activity : m_initialSelection)
                    selection->insert(activity);
            }
            for (Activity const* activity : inside) {
                if (m_toggle && m_initialSelection.count(activity) != 0)
                    selection->remove(activity);
                else
                    selection->insert(activity);
            }
        }
        // A toggling drag that began with activities selected leaves the focus where it was. The
        // exact comparison of doubles below holds because the band's y is a copy of one of the two
        // points' y.
        if (!inside.empty() && !(m_toggle && !m_initialSelection.empty())) {
            // A band that grows downwards (or is flat) focuses the first activity in it, one that grows
            // upwards the last.
            m_view->setFocusedActivity(m_band.y == m_start.y ? inside.front() : inside.back());
        }
        changed = changed || m_view->focusedActivity() != focused;
    }

    bool const released = event.LeftUp() || event.RightUp();
    long hints = UH_REFRESH_COLUMNS | UH_REFRESH_VISUAL;
    if (changed || released)
        hints |= UH_SYNC_SELECTION;
    if (itIsTimeToAutoscroll()) {
        hints |= handleHorizontalAutoscroll(event, UH_REFRESH_TIMESCALE | UH_SYNC_SCROLLBARS);
        hints |= handleVerticalAutoscroll(event, UH_REFRESH_NETWORK_LINES | UH_SYNC_SCROLLBARS);
    }
    // Set before the hints go out, so a preview requested during the update already reports the
    // band as finished.
    if (released)
        m_finished = true;
    m_view->postHints(static_cast<unsigned>(hints), "box select");
    return released;
}

void MA_BoxSelect::preview(ChartActionPreview& preview) const
{
    preview.boxSelection.active = true;
    preview.boxSelection.finished = m_finished;
    preview.boxSelection.band = m_band;
}

// ---- The proposed data date

MA_DataDateDrag::MA_DataDateDrag(InteractionView* view, wxMouseEvent&, MR_DataDate*)
    : MouseAction(view, MAT_DATA_DATE_DRAG)
{
    // Without a storepoint the press date stays not_a_date_time, the default of ptime.
    if (Storepoint* const storepoint = view->activeStorepoint())
        m_pressDate = storepoint->proposedDataDate();
    if (ChartCanvas* const canvas = view->chartCanvas())
        canvas->canvasWindow()->SetFocus();
    view->postHints(UH_REFRESH_VISUAL, "data date drag");
}

bool MA_DataDateDrag::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    Storepoint* const storepoint = m_view->activeStorepoint();
    // The release takes no date from its own position: the date of the last motion stands.
    // Rescheduling is requested only here, not on each motion.
    if (event.LeftUp()) {
        // The proposed data date is saved with the project: a drag that moved it leaves the document changed.
        if (storepoint != nullptr && storepoint->proposedDataDate() != m_pressDate)
            m_view->commandContext()->modify(true);
        m_view->postHints(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS |
                              UH_RESCHEDULE,
                          "date date drag");
        m_finished = true;
        return true;
    }
    ChartCanvas* const canvas = m_view->chartCanvas();
    ScheduleVisualizer* const visualizer = m_view->visualizer();
    if (event.LeftIsDown() && canvas != nullptr && visualizer != nullptr && storepoint != nullptr) {
        dpoint const user = canvas->deviceToUser(
            dpoint{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())});
        pt::ptime const date = visualizer->xDate(user.x);
        // The proposed date lies one base unit after the date under the pointer: with days, a
        // pointer at 3 March proposes 4 March.
        if (!date.is_special())
            storepoint->setProposedDataDate(add_base_units(date, visualizer->baseUnit(), 1));
    }
    long hints = UH_REFRESH_COLUMNS | UH_REFRESH_VISUAL;
    // The date depends on x alone, so only horizontal autoscrolling is needed.
    if (itIsTimeToAutoscroll())
        hints |= handleHorizontalAutoscroll(event, UH_REFRESH_TIMESCALE | UH_SYNC_SCROLLBARS);
    m_view->postHints(static_cast<unsigned>(hints), "data date drag");
    return false;
}

// ---- Panning with the middle button

MA_MiddleClick::MA_MiddleClick(InteractionView* view, wxMouseEvent& event)
    : MouseAction(view, MAT_MIDDLE_CLICK), m_lastX(event.GetX()), m_lastY(event.GetY())
{
}

int MA_MiddleClick::unitsMoved(double pixels, int pixelsPerUnit)
{
    if (pixelsPerUnit <= 0)
        return 0;
    // With 10 pixels per unit, 25.6 rounds to 26 and gives 2 units, and -25.6 gives -2.
    long const whole = std::lround(pixels);
    return static_cast<int>(whole / pixelsPerUnit);
}

bool MA_MiddleClick::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    bool const released = event.MiddleUp();
    double const a = event.GetX(), b = event.GetY();
    ChartCanvas* const canvas = m_view->chartCanvas();
    // A pointer left of or above the canvas scrolls nothing, but a release there must still end
    // the gesture.
    if (a < 0 || b < 0 || canvas == nullptr)
        return released;
    wxSize const client = canvas->canvasWindow()->GetClientSize();
    long hints = 0;
    if (a < client.GetWidth() && std::abs(a - m_lastX) > 0.001) {
        // Last minus current makes the chart follow the pointer: moving from 200 to 170 over
        // 10-pixel columns scrolls 3 columns forward.
        int const n = unitsMoved(m_lastX - a, canvas->columnPixels());
        if (n != 0) {
            canvas->scrollBy(n, 0);
            hints |= UH_REFRESH_TIMESCALE;
        }
    }
    if (b < client.GetHeight() && std::abs(b - m_lastY) > 0.001) {
        int const n = unitsMoved(m_lastY - b, canvas->rowPixels());
        if (n != 0) {
            canvas->scrollBy(0, n);
            hints |= m_view->getLayoutStyle() == NETWORK_VIEW ? UH_REFRESH_NETWORK_LINES : UH_REFRESH_COLUMNS;
        }
    }
    // The reference point stays put until something scrolls, so small motions add up: with
    // 10-pixel columns, three motions of 4 pixels reach 12 and scroll one column. A scroll on
    // either axis then resets both coordinates.
    if (hints == 0)
        return released;
    m_lastX = a;
    m_lastY = b;
    m_view->postHints(static_cast<unsigned>(hints | UH_REFRESH_VISUAL | UH_SYNC_SCROLLBARS),
                      "middle click scroll");
    return released;
}

// ---- Stretching the timescale

TimescaleMouseStretch::TimescaleMouseStretch(InteractionView* view, TimescaleWindow* timescale, double x)
    : MouseAction(view, MAT_TIMESCALE_STRETCH), m_timescale(timescale), m_pressX(x), m_startUnits(0.0)
{
    if (ScheduleVisualizer* const visualizer = view->visualizer())
        m_startUnits = visualizer->getDeviceUnitsPerBaseUnit(view->getLayoutStyle());
    if (m_timescale != nullptr) {
        // The capture keeps motions coming when the pointer leaves the timescale. wxWidgets
        // expects each capture to be matched by a release, and the destructor releases only once.
        if (!m_timescale->HasCapture())
            m_timescale->CaptureMouse();
        // The callback holds a bare this, so the connection must end no later than this object
        // does.
        m_motionConnection = m_timescale->stage()->subscribeToMotion(
            [this](std::shared_ptr<orvek::Stage> const&, double motionX, double) {
                handleMouseMotion(motionX);
            });
    }
}

TimescaleMouseStretch::~TimescaleMouseStretch()
{
    if (m_timescale != nullptr && m_timescale->HasCapture())
        m_timescale->ReleaseMouse();
    m_motionConnection.disconnect();
}

double TimescaleMouseStretch::stretchedUnits(double pressX, double x, double startUnits)
{
    // The scale grows in proportion to the distance from x 0: pressed at 200 with 10 units, a
    // pointer at 300 gives 15. A press within 0.1 of zero multiplies by x instead, which avoids
    // dividing by almost nothing.
    return (std::abs(pressX) <= 0.1 ? x : x / pressX) * startUnits;
}

void TimescaleMouseStretch::handleMouseMotion(double x)
{
    ScheduleVisualizer* const visualizer = m_view->visualizer();
    if (visualizer == nullptr)
        return;
    // Computed from the units at the press rather than the current ones, so repeated motions do
    // not compound and returning to the press point restores the scale.
    visualizer->setDeviceUnitsPerBaseUnit(stretchedUnits(m_pressX, x, m_startUnits), m_view->getLayoutStyle(),
                                          false);
    if (ChartCanvas* const canvas = m_view->chartCanvas()) {
        canvas->syncScrolling(false);
        canvas->canvasWindow()->Refresh();
    }
    if (m_timescale != nullptr) {
        m_timescale->Refresh();
        // Refresh only marks a window for repainting; Update paints the timescale at once, so it
        // keeps up with a fast drag.
        m_timescale->Update();
    }
}
