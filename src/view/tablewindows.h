#pragma once

// The windows beside the chart canvas that draw like it, through the view's visualizer into an image of
// their own: the activity table of a bar-chart layout, the strip of column headers above it, and the margin
// that numbers the lines of a network diagram. The table and the margin follow the canvas's vertical scroll;
// the table and the header share the table pane's horizontal scroll, so that what they paint and what their
// clicks hit line up. When the canvas scrolls by less than the table's height, the table moves its image and
// draws only the rows that came into view; anything else that asks for a repaint has it drawn whole.

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/weakref.h>

#include "layout/geometry.h"
#include "view/offscreenbuffer.h"
#include "visualizer/mouseregion.h"

class Activity;
class Column;
struct ColumnLayout;
class FrameRateDisplay;
class ProjectView;
class ProjectViewVisualWindow;
class ScheduleVisualizer;
class wxMenu;
class wxScrolledWindow;
struct PaintData;

// What the three windows share: the image, the regions of the last paint and the conversions, which
// differ only in the offset of their drawing.
class ChartSideWindow : public wxPanel {
public:
    ChartSideWindow() = default;
    ChartSideWindow(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent, wxPoint const& pos,
                    wxSize const& size, long style);

    dpoint deviceToUser(dpoint point) const;
    dpoint userToDevice(dpoint point) const;
    // The regions of everything the window shows, gathered again first when strips were drawn since.
    MouseRegionList& regions();
    OffscreenBuffer const& offscreen() const { return m_offscreen; }
    // Paints the client area into the image, as a paint event does, without showing it.
    unsigned renderOffscreen();
    // Brings the image to the current vertical offset by moving it and drawing the rows that came into view;
    // false when it cannot, and the window must be drawn whole.
    bool renderScrolled();
    // The paints that moved the image and drew only a strip of it.
    unsigned stripPaints() const { return m_stripPaints; }
    // Draws the device rows [top, bottom) into the image again and shows them, when the image shows the
    // window at its size and offset; false when it does not, and the window must be drawn whole. What the
    // rows show may change, not where anything lies: the regions stay.
    bool refreshRows(int top, int bottom);
    // Draws again the rows whose selection or focus differs from what the image shows and shows them, when
    // the image shows the window whole at its size and offset; false when the window must be drawn whole.
    // For an update that changes nothing but the selection: the rest of the image still holds.
    bool refreshSelectionRows();

    // Anything but the canvas's vertical scroll may change what the window shows.
    void Refresh(bool eraseBackground = true, wxRect const* rect = nullptr) override;
    // The canvas scrolled vertically: the image still shows the rows, elsewhere.
    void followVerticalScroll();

protected:
    // The device offset of the drawing: the pane's horizontal scroll, the canvas's vertical one.
    virtual dpoint offset() const = 0;
    // Queues this window's content for the pass, its regions into the list.
    virtual void enqueue(PaintData const& paint, MouseRegionList& regions) = 0;
    double zoom() const;
    PaintData preparePainting(cairo_t* context);
    void onPaint(wxPaintEvent& event);
    // The table pane's horizontal scroll in pixels.
    int paneScroll() const;

    ScheduleVisualizer* m_visualizer = nullptr;
    ProjectView* m_view = nullptr;
    MouseRegionList m_regions;
    OffscreenBuffer m_offscreen;
    // The table's paints count in the frame-rate display and may show it; the header's and margin's do not.
    bool m_measured = false;
    // Whether a vertical scroll moves the image; otherwise every paint draws the window whole.
    bool m_movesWithRows = false;

private:
    // Draws the rows of the window from top to bottom (device pixels) into the image again.
    unsigned paintStrip(cairo_t* context, int top, int bottom);
    void gatherRegions();

    // What the image shows: the window as one whole paint draws it at this size, zoom and offset, while
    // current.
    struct Image {
        bool current = false;
        int width = 0;
        int height = 0;
        double zoom = 0.0;
        dpoint offset;
    };
    Image m_image;
    // The selection and focus of the rows the image shows, in the order of the rows, and where those rows
    // lie: known while they are what the image shows. Compared, never followed: the activities may be gone.
    struct SelectionShown {
        bool known = false;
        dpoint offset;
        Column const* column = nullptr;
        struct Row {
            double y = 0, height = 0;
            bool selected = false;
            // The activity of the row that holds the focus, if any.
            Activity const* focus = nullptr;
        };
        std::vector<Row> rows;
    };
    // The selection and focus of the rows within the image at its offset now; false when the window shows
    // no rows of activities.
    bool selectionShownNow(SelectionShown& shown) const;
    SelectionShown m_selectionShown;
    // The strips' regions are not gathered: the window's list is gathered again when next asked for.
    MouseRegionList m_stripRegions;
    bool m_regionsStale = false;
    unsigned m_stripPaints = 0;
};

class ListControlView : public ChartSideWindow {
    wxDECLARE_DYNAMIC_CLASS(ListControlView);
    wxDECLARE_EVENT_TABLE();

public:
    ListControlView();
    ListControlView(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent, wxPoint const& pos,
                    wxSize const& size, long style);
    ~ListControlView() override;

    // The chart canvas's vertical scroll position, which the table's rows follow.
    int getYScrollPosition() const;
    // What the tables' paints into their images took, as the frame-rate display shows it.
    static FrameRateDisplay const& frameRate();
    void enqueueCommon(PaintData const& paint);
    void enqueueBarchart(PaintData const& paint);
    void onSize(wxSizeEvent& event);
    // The table takes no activity dropped on it.
    bool onDropTarget(int x, int y, Activity* activity);
    bool onDragOver(int x, int y, Activity* activity);

    // ---- Input (tableinput.cpp)
    // Keys (character events): arrows and Tab move the focused cell or the selection, Enter and typed
    // characters edit the focused cell in the activity editor. Bar-chart layouts only.
    void onKeyDown(wxKeyEvent& event);
    // The table's Format Columns.
    void onFormatColumns(wxCommandEvent& event);
    // The context menu for the view's selection; the caller owns it.
    static wxMenu* buildContextMenu(ProjectView& view);

    // ---- Mouse (tablemouse.cpp)
    // Selects rows by click, drag, Shift and Control, focuses the clicked column, rolls code bands up and
    // down, inserts an activity on a click below the rows and pops up the context menu on a right release.
    void onMouseEvent(wxMouseEvent& event);
    // The wheel scrolls the chart canvas, which the table follows.
    void onMouseWheel(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

protected:
    dpoint offset() const override;
    void enqueue(PaintData const& paint, MouseRegionList& regions) override;

private:
    void bindInput();
    void bindMouse();
    // Typing into the focused cell: the activity editor's field for the column takes the keys. While it
    // holds them, Tab and Shift+Tab there store the cell and move to the next or previous editable column.
    void editCell(std::shared_ptr<Column> const& column, wxKeyEvent* key);
    // Moves the focused column one step, round the ends; with editableOnly over the columns the activity
    // editor has a field for.
    void stepFocusedColumn(bool back, bool editableOnly);

    // A left press met the space below the rows; a left release there with no modifier inserts.
    bool m_emptySpacePressed = false;
};

class ListHeaderWindow : public ChartSideWindow {
    wxDECLARE_EVENT_TABLE();

public:
    ListHeaderWindow(ScheduleVisualizer& visualizer, wxWindow* parent, ProjectView* view, wxPoint const& pos,
                     wxSize const& size, long style);

    // ---- Input (tableinput.cpp)
    // Makes the column the only sort key, ascending, or flips its direction when it is the only key already;
    // false, changing nothing, for a column that cannot be sorted.
    bool sortByColumn(ColumnLayout const& column);
    void onFormatColumns(wxCommandEvent& event);
    // The header's menu: "Format Columns..."; the caller owns it.
    static wxMenu* buildContextMenu();

    // ---- Mouse (tablemouse.cpp)
    // A press on a label moves the column, on its right edge stretches it; a double click on a label sorts.
    void onMouseEvent(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMouseLeaveWindow(wxMouseEvent& event);

protected:
    dpoint offset() const override;
    void enqueue(PaintData const& paint, MouseRegionList& regions) override;

private:
    void bindInput();
    void bindMouse();
};

class NetworkLineWindow : public ChartSideWindow {
    wxDECLARE_DYNAMIC_CLASS(NetworkLineWindow);
    wxDECLARE_EVENT_TABLE();

public:
    NetworkLineWindow() = default;
    NetworkLineWindow(ScheduleVisualizer* visualizer, ProjectView* view, wxWindow* parent, wxPoint const& pos,
                      wxSize const& size, long style);

protected:
    dpoint offset() const override;
    void enqueue(PaintData const& paint, MouseRegionList& regions) override;
};
