#pragma once

// The chart canvas of a project view: the bar chart or the time-scaled network diagram, whichever the
// active layout shows. A paint asks the view's visualizer to queue what is visible, draws the queue into
// an image and copies the image to the window; the mouse regions of that pass stay for hit-testing. It
// scrolls by rows of the organisation and by columns of 15 user units, and keeps its own scroll position
// for each chart kind. A vertical scroll of the bar chart by less than the window's height moves the image
// and draws only the rows that came into view and the foot of the window, where the vertical lines keep
// their labels; anything else that asks for a repaint has the whole window drawn again.

#include <wx/vscroll.h>

#include "layout/geometry.h"
#include "view/chartscroll.h"
#include "layout/layout.h"
#include "view/offscreenbuffer.h"
#include "visualizer/mouseregion.h"
#include "visualizer/relationshiproutes.h"

class NetworkVisualizer;
class ProjectView;
class ScheduleVisualizer;
struct PaintData;

class ProjectViewVisualWindow : public wxHVScrolledWindow {
    wxDECLARE_DYNAMIC_CLASS(ProjectViewVisualWindow);
    wxDECLARE_EVENT_TABLE();

public:
    ProjectViewVisualWindow() = default;
    ProjectViewVisualWindow(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent,
                            wxPoint const& pos, wxSize const& size, long style);
    ~ProjectViewVisualWindow() override;

    // Recomputes the rows and columns from the organisation and the schedule's latest date; with restore,
    // scrolls back to the stored position of the current chart kind first.
    void syncScrolling(bool restore);
    // The stored first visible column or row of a chart kind (-1: the current one); other kinds are ignored.
    void setScrollUnitsHoriz(unsigned units, int layout = CURRENT_VIEW);
    void setScrollUnitsVert(unsigned units, int layout = CURRENT_VIEW);
    unsigned getScrollUnitsHoriz(int layout = CURRENT_VIEW) const;
    unsigned getScrollUnitsVert(int layout = CURRENT_VIEW) const;
    // Pixels left of the stored first column of the current kind, and above the first visible row.
    int getScrollPixelsHoriz() const;
    int getScrollPixelsVert() const;
    // The vertical pixel offset is kept until the next vertical scroll.
    void markScrollPixelsStale();
    // The rows were organised again: their heights are summed anew when next asked.
    void rowsChanged();
    void CalcUnscrolledPosition(int x, int y, int* xx, int* yy) const;
    void CalcScrolledPosition(int x, int y, int* xx, int* yy) const;
    dpoint deviceToUser(dpoint point) const;
    dpoint userToDevice(dpoint point) const;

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
    MouseRegionList& regions();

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

private:
    double zoom() const;
    ViewLayout currentView() const;
    unsigned& firstColumn(int layout);
    unsigned& firstRow(int layout);
    // The pixels left of a column: all columns have one width.
    int columnsWidth(unsigned columns) const;
    // The canvas moved: the windows that follow it repaint.
    void followScroll(bool vertical);
    void enqueueCommon(PaintData const& paint, MouseRegionList& regions);
    // Queues all that the current view shows across the window: the furniture, then the chart or network.
    void enqueueWholeWindow(PaintData const& paint);
    // Draws the rows of the window from top to bottom (device pixels) into the image again.
    void paintStrip(cairo_t* context, int top, int bottom);
    void gatherRegions();
    // The image no longer shows the chart as it is, nor do the routes kept with it.
    void forgetImage();

    OffscreenBuffer m_offscreen;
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
    bool m_regionsStale = false;
    unsigned m_stripPaints = 0;
};
