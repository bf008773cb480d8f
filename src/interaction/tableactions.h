#pragma once

// The mouse actions of the activity table and its column header: stretching a column by its right edge,
// moving a column by dragging its header, and selecting a range of rows by dragging over the cells. They
// change the layout and the selection directly, without undoable commands.
//
// Starting them (the header and the table windows, see interaction/mousehandler.h for the protocol):
//   - left press on an MR_ColumnHeader whose hit part is HIT_STRETCH: MA_ColumnHeaderStretch, window
//     MW_LIST_HEADER;
//   - left press on an MR_ColumnHeader whose hit part is HIT_HEADER: MA_ColumnHeaderMove, MW_LIST_HEADER;
//   - left press without control on an MR_ColumnCell: MA_ColumnDragSelect anchored at the selection's focused
//     activity when shift is held and the selection is not empty, else at the cell's activity,
//     MW_LIST_CONTROL.
// For example, in the header's mouse handler:
//     auto action = std::make_shared<MA_ColumnHeaderStretch>(view, event, header);
//     if (g_mouseHandler->setAction(action, MW_LIST_HEADER))
//         CaptureMouse();

#include <cstddef>
#include <memory>

#include "interaction/mousehandler.h"

class Activity;
class ActivityCodeBarOrganization;
class ActivityManager;
class ColumnManager;
class MR_ColumnHeader;
struct ColumnLayout;
template <class Source> class ExplicitActivityView;

// Column widths a stretch keeps to.
constexpr int kMinimumColumnWidth = 10;
constexpr int kMaximumColumnWidth = 500;

class MA_ColumnHeaderStretch : public MouseAction {
public:
    MA_ColumnHeaderStretch(InteractionView* view, wxMouseEvent& event, MR_ColumnHeader* region);

    ActionCursor cursor() const override { return ActionCursor::SizeWE; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;

    // The width a pointer offset gives a column that was that wide at the press: 10 to 500 pixels.
    static int stretchedWidth(double offset, double startWidth);

private:
    double m_pressX;
    std::shared_ptr<ColumnLayout> m_column;
    double m_startWidth;
};

class MA_ColumnHeaderMove : public MouseAction {
public:
    MA_ColumnHeaderMove(InteractionView* view, wxMouseEvent& event, MR_ColumnHeader* region);

    ActionCursor cursor() const override { return ActionCursor::Hand; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;

private:
    std::shared_ptr<ColumnLayout> m_column;
    // The active layout's at the press, kept alive should the layout switch.
    std::shared_ptr<ColumnManager> m_columnManager;
};

// Rows at which the two ends of a range were last found; npos where not known.
struct RowRangeHints {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t first = npos;
    std::size_t second = npos;
};

class MA_ColumnDragSelect : public MouseAction {
public:
    MA_ColumnDragSelect(InteractionView* view, Activity const* anchor);

    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;
    Activity const* anchor() const { return m_anchor; }

private:
    Activity const* m_anchor;
    // Where the anchor's and the pointer's rows were found at the last event: a drag moves a few rows at a
    // time, and searching from there spares a walk over every row before them.
    RowRangeHints m_rows;
};

// Selects the activity rows of the bar chart from the row of first to the row of second, in display order and
// whichever comes first, code bands skipped. When either is not a shown row (filtered out, rolled up into a
// band, none), selects nothing and answers false. With hints, each end is looked for from where it was found
// last (the second, when not known, from the first's row), and the hints are set to where they are now.
bool select_row_range(ExplicitActivityView<ActivityManager>& selection,
                      ActivityCodeBarOrganization const& organization, Activity const* first,
                      Activity const* second, RowRangeHints* hints = nullptr);
