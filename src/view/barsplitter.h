#pragma once

// The splitter between the activity table (left) and the chart (right) of a bar-chart layout. The sash is the
// table's width; the splitter remembers it in the layout's units before zoom, so that zooming keeps the same
// columns in view, and it never lets the table grow wider than all its columns together.

#include "view/sashsplitter.h"

class ProjectView;

class BarSplitter : public SashSplitter {
    wxDECLARE_DYNAMIC_CLASS(BarSplitter);
    wxDECLARE_EVENT_TABLE();

public:
    BarSplitter() = default;
    BarSplitter(ProjectView* view, wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size,
                long style, wxString const& name);

    // The largest sash position: the whole table at the current zoom, less one pixel.
    int maximumDeviceSpacePosition() const;
    // Clamps the sash to the table and records it in user units.
    void doOnSashPosChanged();
    // Puts the sash where the user dragged the divider below it (the resource graph's), as a drag of its own
    // would: kept to the table's width, recorded, and followed by the views and that other divider.
    void followDrag(int position) { SetSashPositionAndNotify(position); }
    void setSashUserSpacePosition(int position);
    // Puts the sash where the remembered user-space width lands at the current zoom.
    void recalculateSashPosition();
    // The table grew or shrank (a grouping level, a column): a sash that showed the whole table moves to the
    // table's new edge, as far as the window allows; one the user left narrower stays where it is. The view
    // calls it while it updates the table, so it posts no update of its own; true when the sash moved.
    bool followTableWidth();
    int sashUserSpacePosition() const { return m_userSpaceSashPosition; }

    void onSashPosChanged(wxSplitterEvent& event);
    void onSize(wxSizeEvent& event);

    // The arithmetic, apart from the window: W is the table's width at zoom 1, s the resolution factor.
    static int maximumPosition(int tableWidth, double zoom, double resolution);
    static int userSpacePosition(int sashPosition, double zoom, double resolution);
    static int deviceSpacePosition(int userPosition, double zoom, double resolution);

private:
    // The active layout's zoom and table width; 1 and 0 without a layout.
    double zoom() const;
    int tableWidth() const;

    ProjectView* m_view = nullptr;
    int m_userSpaceSashPosition = 0;
    int m_lastWidth = 0;
    // The table's width before zoom when the sash last moved or followed it; -1 before the first time.
    int m_followedTableWidth = -1;
    // Set while the splitter places the sash itself, so that the user's position is kept.
    bool m_placing = false;
    // Set while the sash follows the table inside an update of the view.
    bool m_following = false;
};
