#pragma once

// The chart canvas of a project view: the bar chart or the time-scaled network diagram, whichever the
// active layout shows. A paint asks the view's visualizer to queue what is visible, draws the queue into
// an image and copies the image to the window; the mouse regions of that pass stay for hit-testing. It
// scrolls by rows of the organisation and by columns of 15 user units, and keeps its own scroll position
// for each chart kind. A vertical scroll of the bar chart by less than the window's height moves the image
// and draws only the rows that came into view and the foot of the window, where the vertical lines keep
// their labels; anything else that asks for a repaint has the whole window drawn again.

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/vscroll.h>

#include "interaction/interactionview.h"
#include "interaction/mousehandler.h"
#include "layout/geometry.h"
#include "view/chartscroll.h"
#include "layout/layout.h"
#include "view/offscreenbuffer.h"
#include "visualizer/mouseregion.h"
#include "visualizer/networkcodeboxes.h"
#include "visualizer/relationshiproutes.h"

class Activity;
class MA_NetworkDragBar;
class NetworkVisualizer;
class ProjectView;
class wxCommand;
class wxMenu;
class ScheduleVisualizer;
struct PaintData;

class ProjectViewVisualWindow : public wxHVScrolledWindow, public ChartCanvas {
    wxDECLARE_DYNAMIC_CLASS(ProjectViewVisualWindow);
    wxDECLARE_EVENT_TABLE();

public:
    ProjectViewVisualWindow() = default;
    ProjectViewVisualWindow(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent,
                            wxPoint const& pos, wxSize const& size, long style);
    ~ProjectViewVisualWindow() override;

    // Recomputes the rows and columns from the organisation and the schedule's latest date; with restore,
    // scrolls back to the stored position of the current chart kind first.
    void syncScrolling(bool restore) override;
    // The stored first visible column or row of a chart kind (-1: the current one); other kinds are ignored.
    void setScrollUnitsHoriz(unsigned units, int layout = CURRENT_VIEW) override;
    void setScrollUnitsVert(unsigned units, int layout = CURRENT_VIEW) override;
    unsigned getScrollUnitsHoriz(int layout = CURRENT_VIEW) const override;
    unsigned getScrollUnitsVert(int layout = CURRENT_VIEW) const override;
    // Pixels left of the stored first column of the current kind, and above the first visible row.
    int getScrollPixelsHoriz() const;
    int getScrollPixelsVert() const;
    // The vertical pixel offset is kept until the next vertical scroll.
    void markScrollPixelsStale();
    // The rows were organised again: their heights are summed anew when next asked.
    void rowsChanged();
    void CalcUnscrolledPosition(int x, int y, int* xx, int* yy) const;
    void CalcScrolledPosition(int x, int y, int* xx, int* yy) const;
    dpoint deviceToUser(dpoint point) const override;
    dpoint userToDevice(dpoint point) const override;
    wxWindow* canvasWindow() override { return this; }
    int columnPixels() const override { return OnGetColumnWidth(0); }
    int rowPixels() const override { return OnGetRowHeight(0); }
    // Scrolls by whole columns and rows, never before the first, and stores the position reached.
    void scrollBy(int columns, int rows) override;
    // Scrolls to make the unit (row, column) the first one shown, as far as the scroll bars reach, and stores
    // the position reached; the timescale and the table follow.
    void scrollToUnits(std::size_t row, std::size_t column);
    // A wheel turned over another window of the view (the table and its header show the chart's rows):
    // the chart scrolls by the wheel's steps, and the windows that follow it follow.
    void scrollByWheel(wxMouseEvent const& event);

    // ---- One paint pass, step by step
    PaintData preparePainting(cairo_t* context);
    void enqueueCommon(PaintData const& paint);
    void enqueueNetworkDiagram(PaintData const& paint);
    void enqueueBarchart(PaintData const& paint);
    unsigned paintQueued(cairo_t* context);
    void finishPainting();
    // Paints the client area into the image, as a paint event does, without showing it.
    unsigned renderOffscreen();
    // Brings the image to the current scroll position by moving it and drawing what came into view; false
    // when it cannot, and the window must be drawn whole.
    bool renderScrolled();
    // The paints that moved the image and drew only strips of it.
    unsigned stripPaints() const { return m_stripPaints; }
    OffscreenBuffer const& offscreen() const { return m_offscreen; }
    // The regions of everything the window shows, gathered again first when strips were drawn since.
    MouseRegionList& regions() override;

    // One frame of the canvas's mouse action in progress (projectviewgestureframe.cpp): in the bar chart,
    // the rows that the action's live change and its preview covered at the last frame and cover now are
    // drawn into the image again and shown; in the network diagram, a drag of bars between lines draws again
    // the rows their floating copies covered at the last frame and cover now, or, where it cannot tell, the
    // whole window, keeping what the drag cannot change. False when the frame needs a whole repaint.
    bool refreshGestureFrame();
    // The frames of network bar drags that drew only parts of the window, and the share of the window's
    // pixels the last of them drew.
    unsigned networkPartPaints() const { return m_networkPartPaints; }
    double networkPartShare() const { return m_networkPartShare; }
    // The device rows [top, bottom) of the activity table that the last gesture frame changed the selection
    // or focus of, when that frame drew the canvas by strips for a selection gesture still running; false when
    // the table must be drawn whole. Asking forgets them.
    bool takeTableFrameRows(int& top, int& bottom);

    // Anything but a scroll may change what the chart shows.
    void Refresh(bool eraseBackground = true, wxRect const* rect = nullptr) override;
    // The scroll helper moved the first row or column: the image still shows the chart, elsewhere.
    void ScrollWindow(int dx, int dy, wxRect const* rect = nullptr) override;

    wxCoord OnGetColumnWidth(size_t column) const override;
    wxCoord OnGetRowHeight(size_t row) const override;

    void onPaint(wxPaintEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);

    // ---- The mouse: routing, the actions it starts, cursors, tooltips and the status bar's date
    //      (projectviewvisualmouse.cpp)
    void onMouse(wxMouseEvent& event);
    void onMouseLeave(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void onIdle(wxIdleEvent& event);
    bool onMouseBarchartActivity(wxMouseEvent& event, MouseRegion* region);
    bool onMouseDataDate(wxMouseEvent& event, MouseRegion* region);
    bool networkMouseActivityCodes(wxMouseEvent& event, MouseRegion* region);
    bool onMouseBoxSelect(wxMouseEvent& event);
    bool handleMiddleClick(wxMouseEvent& event);
    void onMouseDefaultCursors(MouseRegion* region);
    void onMouseUpdateStatusBar(wxMouseEvent& event);
    // The cursor the canvas was last given.
    ActionCursor cursorShown() const { return m_cursorShown; }
    // The tooltip of the regions under the user point, one per line, in ascending depth.
    wxString tooltipAt(dpoint user);
    // While kept, a refresh leaves the relationship lines the chart worked out as they are: the view keeps
    // them around an update that changes nothing but what is selected, where the lines still hold.
    void keepRoutesThroughRefresh(bool keep) { m_keepRoutes = keep; }
    // Whether the update running changes nothing but what is selected.
    bool routesKeptThroughRefresh() const { return m_keepRoutes; }
    // The activities' regions and the pressed activity point into the schedule: after a deletion the regions
    // are gathered again before they are next used, and the press is forgotten.
    void forgetActivities()
    {
        m_regionsStale = true;
        m_anchorActivity = nullptr;
        m_codeBoxes.clear();
        m_selectionShown.known = false;
    }

    // ---- Bar-chart selection and context menu (projectviewbarchartmouse.cpp)
    void barMouseSelectionLogic(wxMouseEvent& event);
    void handleBarchartContextMenu(wxMouseEvent& event, MouseRegion* region);
    // The menu a right-click at the user point over the region shows, built without showing it.
    std::unique_ptr<wxMenu> barchartContextMenu(dpoint user, MouseRegion* region);

    // ---- Network presses, drawing tools, selection and context menu (projectviewnetworkmouse.cpp)
    bool onMouseNetworkActivity(wxMouseEvent& event, MouseRegion* region);
    bool onMouseDrawNetworkImage(wxMouseEvent& event, MouseRegion* region);
    bool onMouseDrawNetworkActivity(wxMouseEvent& event, MouseRegion* region);
    bool onMouseDrawNetworkText(wxMouseEvent& event, MouseRegion* region);
    // Opens the in-place text box over the text area of the node, in device pixels (rounded when asked, else
    // truncated): the description for the area above the bar, the original duration below it.
    void openNodeTextBox(MR_NetworkActivity const& node, MR_NetworkActivity::NetworkIntersectionType part,
                         bool keepText, bool round);
    void networkMouseSelectionLogic(wxMouseEvent& event);
    void handleNetworkContextMenu(wxMouseEvent& event, MouseRegion* region);
    std::unique_ptr<wxMenu> networkContextMenu(dpoint user, MouseRegion* region);
    wxPoint contextPoint() const { return m_contextPoint; }

    // ---- Keys, balloon notes, drops and network-line commands (projectviewvisualkeys.cpp)
    void onKeyDown(wxKeyEvent& event);
    bool handleBalloonNote(wxMouseEvent& event, MouseRegion* region);
    bool onDropTarget(int x, int y, Activity* activity);
    bool onDragOver(int x, int y, Activity* activity);
    void onNetworkAssignAllFlat(wxCommandEvent& event);
    void onNetworkCollapseSelected(wxCommandEvent& event);
    void onNetworkAssignAllNewLines(wxCommandEvent& event);
    void onNetworkGroupByActivityCodes(wxCommandEvent& event);

private:
    // Starts an action of the canvas and captures the mouse, only when the handler takes it.
    bool startAction(std::shared_ptr<MouseAction> const& action);
    MouseWindow windowValue() const;
    void setCanvasCursor(ActionCursor cursor);
    void setTooltip(MouseRegion* region, dpoint user);
    double zoom() const;
    ViewLayout currentView() const;
    unsigned& firstColumn(int layout);
    unsigned& firstRow(int layout);
    // The furthest down the rows scroll: the schedule's last row at the top of the view, never the blank rows
    // below it alone.
    std::size_t lastFirstRow() const;
    // The first row a vertical scroll to `target` may reach from where the view stands now: a view beyond the
    // furthest row (rows went since) is not pulled back by a scroll down.
    std::size_t reachableFirstRow(std::size_t target) const;
    // The pixels left of a column: all columns have one width.
    int columnsWidth(unsigned columns) const;
    // The canvas moved: the windows that follow it repaint.
    void followScroll(bool vertical);
    // Without kept routes, the relationship lines reaching the area are worked out for it alone.
    // Kept routes: none, or those of the lines reaching the paint, one by one, or the whole chart's joined ink.
    enum class KeptRoutes { None, LineByLine, JoinedInk };
    // The lines of the moving activity are worked out for the paint alone. With lines, the relationship lines
    // are looked up for its rows, and only those whose ink can reach the part `within` of its area are queued.
    void enqueueCommon(PaintData const& paint, MouseRegionList& regions, KeptRoutes kept = KeptRoutes::JoinedInk,
                       Activity const* moving = nullptr, PaintData const* lines = nullptr,
                       drect const* within = nullptr);
    // Queues all that the current view shows across the window: the furniture, then the chart or network.
    void enqueueWholeWindow(PaintData const& paint);
    // Draws the rows of the window from top to bottom (device pixels) into the image again.
    void paintStrip(cairo_t* context, int top, int bottom, KeptRoutes kept = KeptRoutes::JoinedInk,
                    Activity const* moving = nullptr);
    // Draws a part of the rows [top, bottom) into the image again: the relationship lines are looked up for
    // all those rows, the same for every part, and only those whose ink can reach the part are drawn.
    void paintStripPart(cairo_t* context, wxRect const& part, int top, int bottom, KeptRoutes kept,
                        Activity const* moving);
    void gatherRegions();
    // The image shows the chart at the window's size, zoom and scroll position.
    bool imageShowsWindow() const;
    // Draws the rows of the part (device pixels, the window's width) of the image again as a whole paint draws
    // them; the whole window is queued, so the regions gathered are the whole window's.
    void paintPart(wxRect const& part);
    // One frame of a drag of bars between network lines.
    bool refreshNetworkDragFrame(std::shared_ptr<MouseAction> const& action, MA_NetworkDragBar const& drag);
    // The device boxes in the window of the ink of the dragged activities' floating copies, one for each copy
    // drawn, as a whole paint draws them now; false when there are too many to measure.
    bool floatingInk(MA_NetworkDragBar const& drag, std::vector<wxRect>& boxes);
    // The device rows [top, bottom) that the action's live change and preview cover now; false when unknown.
    bool gestureFrameRows(MouseAction& action, int& top, int& bottom);
    // The content columns [left, right) that the ink of the dragged activity's relationship lines covers now
    // (left >= right when it has none drawn); false when unknown.
    bool stretchLineColumns(long& left, long& right);
    // The first device row of the window's row that holds the device row y, and the end of the row.
    void rowBounds(int y, int& top, int& bottom) const;
    // A drag over the table's rows or a rubber band of this view is running: it changes the selection alone.
    bool selectionGestureRunning() const;
    // The image no longer shows the chart as it is, nor do the routes kept with it.
    void forgetImage();
    // Notes which bar-chart rows in the window are selected and which activity and column have the focus, as
    // a paint of the whole window or of the changed rows has just drawn them; with compare, first gives the
    // device rows [top, bottom) whose selection or focus differs from the last note (false when unknown).
    bool noteSelectionShown(bool compare, int& top, int& bottom);
    // Draws again the rows whose selection or focus differs from what the image shows, across the window of
    // this height; false when the rows are not known.
    bool paintSelectionChange(int height);

    OffscreenBuffer m_offscreen;
    // What the wheel turned over other windows short of a whole step, kept for its next turn.
    int m_wheelRest = 0;
    unsigned m_barchartColumn = 0;
    unsigned m_barchartRow = 0;
    unsigned m_networkColumn = 0;
    unsigned m_networkRow = 0;
    mutable bool m_barchartPixelsDirty = true;
    mutable unsigned m_barchartPixels = 0;
    mutable bool m_networkPixelsDirty = true;
    mutable unsigned m_networkPixels = 0;
    // The rows' heights summed for the chart kind and zoom they were summed at.
    mutable RowTops m_rowTops;
    mutable ViewLayout m_rowTopsKind = BAR_CHART_VIEW;
    mutable double m_rowTopsZoom = 0.0;
    ScheduleVisualizer* m_visualizer = nullptr;
    ProjectView* m_view = nullptr;
    MouseRegionList m_regions;
    unsigned m_lastDrawn = 0;

    // What the image shows: the chart as one whole paint draws it at this size, zoom and scroll position,
    // while current.
    struct Image {
        bool current = false;
        int width = 0;
        int height = 0;
        double zoom = 0.0;
        ViewLayout kind = BAR_CHART_VIEW;
        int scrollX = 0;
        int scrollY = 0;
    };
    Image m_image;
    // The strips' own regions list, which gathers none: the window's list is gathered again on demand.
    MouseRegionList m_stripRegions;
    // The relationship routes of the chart the image shows, for the strips and regions drawn from it; any
    // paint of the whole window works them out afresh, since whatever asked for it may have moved them.
    RelationshipRoutes m_routes;
    // The network's code-band boxes, kept like the routes.
    NetworkCodeBoxes m_codeBoxes;
    // The next whole paint keeps the code-band boxes: it draws a frame of a drag that cannot change them.
    bool m_keepCodeBoxes = false;
    bool m_keepRoutes = false;
    // The mouse action of the last gesture frame and the device rows it covered then, when known.
    std::weak_ptr<MouseAction> m_frameAction;
    bool m_frameKnown = false;
    int m_frameTop = 0;
    int m_frameBottom = 0;
    // The content rows (unscrolled device pixels) of a dragged activity and its related activities.
    bool m_frameSpanKnown = false;
    long m_frameSpanTop = 0;
    long m_frameSpanBottom = 0;
    // The last frame of the drag traced a relationship: the dragged activity stood at its dates before the
    // press, as it still does while the trace goes on.
    bool m_frameRelating = false;
    // The content rows of the dragged activity's own row, and the numbers of its relationship lines for this
    // version of the organisation's lines.
    long m_frameOwnTop = 0;
    long m_frameOwnBottom = 0;
    std::vector<std::uint32_t> m_frameLines;
    std::uint64_t m_frameLinesVersion = 0;
    // The content columns [left, right) that the dragged activity's lines covered at the last frame, when it
    // stretched the activity and they were known.
    bool m_frameColumnsKnown = false;
    long m_frameLeft = 0;
    long m_frameRight = 0;
    bool m_regionsStale = false;
    unsigned m_stripPaints = 0;
    // The boxes of the floating copies of a network bar drag as the image shows them, when known, and the
    // image they were measured for.
    bool m_floatInkKnown = false;
    std::vector<wxRect> m_floatInk;
    Image m_floatInkImage;
    // While set, a paint of the network shows the image, whose invalid parts a drag frame has just drawn.
    bool m_showingParts = false;
    unsigned m_networkPartPaints = 0;
    double m_networkPartShare = 0.0;
    // The selection and focus of the rows in the window as the image shows them, at this scroll position.
    struct SelectionShown {
        bool known = false;
        long scrollY = 0;
        std::size_t first = 0;
        std::vector<char> selected;
        Activity const* focus = nullptr;
        void const* column = nullptr;
    };
    SelectionShown m_selectionShown;
    // The table's rows of the last selection frame, while known.
    bool m_tableRowsKnown = false;
    int m_tableTop = 0;
    int m_tableBottom = 0;

    // ---- Mouse state
    ActionCursor m_cursorShown = ActionCursor::Arrow;
    // The date the status bar was last given, so that a move within one date does not touch it.
    boost::posix_time::ptime m_lastShownDate;
    // The user point of the last press on an activity (-1, -1 when none) and the network activity pressed.
    dpoint m_lastPress{-1, -1};
    Activity const* m_anchorActivity = nullptr;
    // The user point of the last network context menu.
    wxPoint m_contextPoint{0, 0};
    // Where the in-place text box opened by typing lies, in user units.
    drect m_textBoxRect;
    // The document's current command at the last left press on a network activity: a release that finds it
    // still current submitted nothing.
    wxCommand const* m_pressCommand = nullptr;
    // A press dropped because the typing it was to leave was refused: its drag and release are dropped too,
    // so that no release selects the activity under it.
    bool m_pressRefused = false;
    // Which kind of balloon region the left button was last pressed on: 0, MR_BALLOONNOTE or MR_NOTEBUTTON.
    int m_balloonPress = 0;
};
