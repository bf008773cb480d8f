#pragma once

// What the mouse actions ask of the project view that hosts them, and of its chart canvas. The actions live
// below the view: the project view implements InteractionView and its chart canvas ChartCanvas, as the view
// implements CommandContext for the commands. Activities handed over are live only for the call.

#include <memory>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "layout/geometry.h"
#include "layout/layout.h"
#include "libschedule/src/baseunit.h"
#include "model/activitysource.h"
#include "model/relationship.h"

class Activity;
class ActivityManager;
class Column;
class CommandContext;
class LayoutData;
class MouseRegionList;
class Organization;
class ScheduleVisualizer;
class Storepoint;
class TimescaleWindow;
class wxCommand;
class wxWindow;

// The chart canvas as the actions see it: its conversions, its scroll position in whole columns and rows of
// each chart kind, and the mouse regions of its last paint.
class ChartCanvas {
public:
    virtual ~ChartCanvas() = default;

    virtual wxWindow* canvasWindow() = 0;
    virtual dpoint deviceToUser(dpoint point) const = 0;
    virtual dpoint userToDevice(dpoint point) const = 0;
    // The stored first visible column and row of the current chart kind.
    virtual unsigned getScrollUnitsHoriz(int layout = CURRENT_VIEW) const = 0;
    virtual unsigned getScrollUnitsVert(int layout = CURRENT_VIEW) const = 0;
    virtual void setScrollUnitsHoriz(unsigned units, int layout = CURRENT_VIEW) = 0;
    virtual void setScrollUnitsVert(unsigned units, int layout = CURRENT_VIEW) = 0;
    // Pixels of one scroll column and of the first row.
    virtual int columnPixels() const = 0;
    virtual int rowPixels() const = 0;
    // Moves the canvas by whole columns and rows, as the scroll bars do.
    virtual void scrollBy(int columns, int rows) = 0;
    virtual void syncScrolling(bool restore) = 0;
    virtual MouseRegionList& regions() = 0;
};

class InteractionView {
public:
    virtual ~InteractionView() = default;

    // ---- The open project, its commands and its updates
    virtual CommandContext* commandContext() = 0;
    // Hands the command to the document's command processor, which owns it from then on.
    virtual bool submitCommand(wxCommand* command) = 0;
    // The document's update of every view with a hint.
    virtual void postHints(unsigned flags, wxString const& reason) = 0;
    // Freezes nest; the outermost thaw applies the hints posted meanwhile, once.
    virtual void updateFreeze() = 0;
    virtual void updateThaw() = 0;
    virtual std::shared_ptr<LayoutData> activeLayout() const = 0;
    virtual Storepoint* activeStorepoint() const = 0;
    virtual ViewLayout getLayoutStyle() const = 0;
    virtual bool inUpdateMode() const = 0;
    virtual ScheduleVisualizer* visualizer() const = 0;
    // The bar-chart organisation in a bar-chart layout, the network organisation otherwise.
    virtual Organization& getOrganization() const = 0;

    // ---- Windows
    virtual ChartCanvas* chartCanvas() = 0;
    virtual TimescaleWindow* timescaleWindow() = 0;
    // The table pane's horizontal scroll position, which the header and the table draw at.
    virtual int tableScrollPosition() const = 0;
    virtual dpoint headerDeviceToUser(dpoint point) const = 0;
    // Parent of the dialogs an action opens.
    virtual wxWindow* frameWindow() = 0;
    // Every window of the view releases the mouse it holds.
    virtual bool clearMouseCapture() = 0;

    // ---- The activity selection
    virtual ExplicitActivityView<ActivityManager>* selection() = 0;
    virtual Activity const* focusedActivity() const = 0;
    virtual void setFocusedActivity(Activity const* activity) = 0;
    virtual void setFocusedColumn(std::shared_ptr<Column> const& column) = 0;

    // ---- Drawing on the network diagram
    // A new activity, related to the reference when asked (after: the reference precedes it) and to a second
    // activity too (after2: the new one precedes it), on the network line, selected; one undoable step.
    virtual void createActivity(bool related, bool insertLine, int line, Activity const* reference, bool after,
                                bool related2, bool after2, Activity const* reference2,
                                boost::posix_time::ptime const& start, schedule::BaseSpan const& duration) = 0;
    // Shows (or hides) the loose-text editor pane, filled from the selected loose text.
    virtual void showLooseTextEditor(bool show) = 0;
    // The loose-text editor ends its edit of the text it followed, with its command when it changed.
    virtual void commitLooseTextEditor() = 0;

    // ---- Services of the view and the panes above it
    // Asks the user which activities to relate the activity to and how, starting at the preset type; false
    // when the user cancels. The relationships run from the activity to each one chosen.
    virtual bool chooseRelations(Activity const* activity, Relationship::Type preset,
                                 Relationship::Type& type, std::vector<Activity const*>& chosen) = 0;
};
