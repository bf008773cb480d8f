#pragma once

// What the visualizer asks of the view it draws for: the project, which chart it shows, the selection, the
// running mouse gesture whose preview the chart draws, and the state the project file remembers. The
// project view implements it; the offscreen renderer and the tests have their own.

#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>

#include "layout/geometry.h"
#include "layout/layout.h"

class Activity;
class Column;
class Organization;
class ProjectManager;

// The previews of the running mouse action that the chart draws while queueing.
struct ChartActionPreview {
    // A rubber band of a box selection in this view.
    struct BoxSelection {
        bool active = false;
        bool finished = false;
        drect band;
    } boxSelection;
    // Dragging an activity's end towards another to relate them.
    struct RelatingTrace {
        bool relating = false;
        bool relateFinished = false;
        bool targetValid = false;
        dpoint tracePoint;
        dpoint endPoint;
        double bandTop = 0.0;
        double bandBottom = 0.0;
    } relatingTrace;
    // Drawing a new activity in the network diagram.
    struct NewActivity {
        bool inProgress = false;
        boost::posix_time::ptime start;
        boost::posix_time::ptime finish;
        int line = 1;
    } newActivity;
    // Drawing or resizing a loose image.
    struct ImageResize {
        bool active = false;
        bool resizing = false;
        int sizeDelta = 0;
        // The corner of the dragged handle: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
        int handle = -1;
    } imageResize;
};

// Which part of an activity the in-place text box edits.
enum class InPlaceEdit { None, Description, Duration };

class VisualizerView {
public:
    virtual ~VisualizerView() = default;

    virtual ProjectManager& project() const = 0;
    // The kind of chart shown.
    virtual ViewLayout getLayoutStyle() const = 0;
    virtual bool isSelected(Activity const* activity) const = 0;
    virtual Activity const* focusedActivity() const = 0;
    virtual std::shared_ptr<Column> focusedColumn() const = 0;
    // Between Begin Update and End or Cancel Update.
    virtual bool inUpdateMode() const = 0;
    // While the view prints, selection frames and handles of loose objects are left out.
    virtual bool isPrinting() const = 0;
    // -1 when none is selected.
    virtual int selectedLooseText() const = 0;
    virtual int selectedLooseImage() const = 0;
    virtual ChartActionPreview actionPreview() const = 0;
    // What the in-place text box edits of the activity; None when it is closed or edits another.
    virtual InPlaceEdit inPlaceEdit(Activity const* activity) const = 0;
    // The height the timescale takes above the network-line margin, in the margin's user units.
    virtual double timescaleHeight() const = 0;
    // The stored scroll position in scroll units of a view kind, for the project file.
    virtual int scrollUnitsHoriz(ViewLayout kind) const = 0;
    virtual int scrollUnitsVert(ViewLayout kind) const = 0;
};
