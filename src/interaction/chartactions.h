#pragma once

// The chart's gestures that change the view rather than the schedule's logic: the rubber band that selects
// activities, dragging the proposed data date during a progress update, panning with the middle button, and
// stretching the timescale to zoom the chart.

#include <unordered_set>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/signals2/connection.hpp>

#include "interaction/mousehandler.h"
#include "layout/geometry.h"
#include "libschedule/src/baseunit.h"

class Activity;
class MR_DataDate;
class TimescaleWindow;

// The time n units of the kind after the time (months and years by the calendar, the rest by their length).
boost::posix_time::ptime add_base_units(boost::posix_time::ptime const& time, schedule::BaseUnit unit, int n);

class MA_BoxSelect : public MouseAction {
public:
    // The press point in the canvas's device pixels; toggle (control) flips the activities in the band in or
    // out of the selection at the press, extend (shift) adds them to it, neither replaces it.
    MA_BoxSelect(InteractionView* view, dpoint const& devicePoint, bool toggle, bool extend);

    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;
    void preview(ChartActionPreview& preview) const override;

    drect band() const { return m_band; }
    bool finished() const { return m_finished; }

private:
    dpoint m_start;
    dpoint m_current;
    drect m_band;
    bool m_toggle;
    bool m_extend;
    std::unordered_set<Activity const*> m_initialSelection;
    bool m_finished = false;
};

class MA_DataDateDrag : public MouseAction {
public:
    MA_DataDateDrag(InteractionView* view, wxMouseEvent& event, MR_DataDate* region);

    ActionCursor cursor() const override { return ActionCursor::SizeWE; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;

private:
    bool m_finished = false;
    // The proposed data date at the press, to tell whether the drag changed the project.
    boost::posix_time::ptime m_pressDate;
};

class MA_MiddleClick : public MouseAction {
public:
    MA_MiddleClick(InteractionView* view, wxMouseEvent& event);

    ActionCursor cursor() const override { return ActionCursor::Hand; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;

    // The whole scroll units a pointer move of that many pixels gives, the rest forgotten: the pixels rounded
    // half away from zero, divided by the unit's pixels truncating towards zero.
    static int unitsMoved(double pixels, int pixelsPerUnit);

private:
    double m_lastX;
    double m_lastY;
};

// Fed by the timescale's stage, not by handleEvent: the stage's motion signal drives it while the button is
// down, and the timescale's release clears it.
class TimescaleMouseStretch : public MouseAction {
public:
    TimescaleMouseStretch(InteractionView* view, TimescaleWindow* timescale, double x);
    ~TimescaleMouseStretch() override;

    void handleMouseMotion(double x);
    // The chart's device units per base unit a motion to x gives, dragged from the press x at the start
    // units.
    static double stretchedUnits(double pressX, double x, double startUnits);

private:
    TimescaleWindow* m_timescale;
    double m_pressX;
    double m_startUnits;
    boost::signals2::scoped_connection m_motionConnection;
};
