#pragma once

// Dragging an end of an activity, in the bar chart or at a node of the network diagram. While the pointer
// stays within the activity's row the drag stretches it: the start (left drag) or the finish (right drag)
// follows the pointer's date, live in the model, and the release submits one ActivityManipCommand. When the
// pointer leaves the row, or control is held (shift wins over control; flags and hammocks always stretch),
// the drag relates instead: the activity is put back as it was, the chart draws a trace line from the dragged
// end, and the release on another activity's end relates the two; a release anywhere else asks the
// multi-relate dialog for the activities to relate to.

#include <boost/date_time/posix_time/ptime.hpp>

#include "interaction/mousehandler.h"
#include "layout/geometry.h"
#include "model/activity.h"
#include "model/relationship.h"

class ActivityManager;

class ActivityEndDrag : public MouseAction {
public:
    ~ActivityEndDrag() override;

    ActionCursor cursor() const override;
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;
    void preview(ChartActionPreview& preview) const override;

    void handleLeftIsDownEvent_Relate(MouseRegion* region, long* hints);
    void handleLeftIsDownEvent_Stretch(double x, long* hints);
    void handleLeftUpEvent_Relate(MouseRegion* region, long* hints);
    void handleLeftUpEvent_Stretch(long* hints);

    // Whether a pointer at the test height, with these modifiers, relates rather than stretches.
    static bool relates(double testY, double bandTop, double bandBottom, bool control, bool shift,
                        bool noRelate);
    // The relationship a release on the other activity's start end (or finish end) makes from this side.
    static Relationship::Type releaseType(bool fromStart, bool ontoStart);

    bool relating() const { return m_relating; }
    // The model holds the activity stretched by the drag, not as it was at the press.
    bool stretchedLive() const { return m_liveStretch; }
    double bandTop() const { return m_bandTop; }
    double bandBottom() const { return m_bandBottom; }
    Activity const* activity() const { return m_activity; }

protected:
    // fromStart: the left drag, which moves the start; otherwise the right drag, which moves the finish.
    ActivityEndDrag(InteractionView* view, Activity const* activity, wxMouseEvent& event, MouseRegion* region,
                    bool fromStart);

    dpoint m_pressOffset;
    double m_bandTop = 0.0;
    double m_bandBottom = 0.0;
    dpoint m_endPoint;
    dpoint m_tracePoint;
    bool m_relating = false;
    Activity const* m_activity;
    Activity m_snapshot;
    Activity m_working;
    bool m_relateFinished = false;
    bool m_targetValid = false;
    bool m_committed = false;
    bool m_noRelate;

private:
    ActivityManager* manager() const;
    // The model's activity of the drag, found again by its ID: null once the schedule no longer has it.
    Activity const* current() const;
    // Writes the activity as it was at the press back into the model (its relationship lists are the
    // model's own and stay as they are) and forgets the live stretch.
    void restore();
    void write();
    // The end of another activity that the region shows, and whether it is that activity's start.
    Activity const* targetEnd(MouseRegion* region, bool* start) const;
    wxString reason() const;

    bool m_fromStart;
    // The model holds a stretched copy that an abandoned gesture must take back.
    bool m_liveStretch = false;
};

class MA_ActivityDragLeft : public ActivityEndDrag {
public:
    MA_ActivityDragLeft(InteractionView* view, Activity const* activity, wxMouseEvent& event,
                        MouseRegion* region);
};

class MA_ActivityDragRight : public ActivityEndDrag {
public:
    MA_ActivityDragRight(InteractionView* view, Activity const* activity, wxMouseEvent& event,
                         MouseRegion* region);
};
