#pragma once

// The storepoint lists of the storepoint dialogs: the same three columns, the same order by a clicked
// header, the active storepoint's row tinted.

#include <memory>
#include <vector>

#include <wx/colour.h>

class ProjectManager;
class Storepoint;
class wxListCtrl;

using StorepointLess = bool (*)(std::shared_ptr<Storepoint> const&, std::shared_ptr<Storepoint> const&);

// A plain comparison, or the same comparison with its arguments swapped (descending).
struct StorepointOrder {
    StorepointLess less;
    bool descending = false;

    bool operator()(std::shared_ptr<Storepoint> const& a, std::shared_ptr<Storepoint> const& b) const
    {
        return descending ? less(b, a) : less(a, b);
    }
    bool operator==(StorepointOrder const& other) const
    {
        return less == other.less && descending == other.descending;
    }
};

// Oldest first, the order every storepoint list opens with.
StorepointOrder initial_storepoint_order();

// The order after a click on a column header: the column's plain comparison, or its reverse when the order
// already is that plain comparison; any column but Name, Data Date and Creation Date keeps the order.
StorepointOrder clicked_storepoint_order(StorepointOrder const& current, int column);

// The storepoints by creation time, then stable-sorted by the order.
std::vector<std::shared_ptr<Storepoint>> ordered_storepoints(std::vector<std::shared_ptr<Storepoint>> storepoints,
                                                             StorepointOrder const& order);

// The background of the active layout's or active storepoint's row.
wxColour active_row_colour();

// Inserts the three columns Name, Data Date and Creation Date.
void add_storepoint_columns(wxListCtrl& list);

// Refills the list with one row per storepoint (name, data date, creation time formatted by the project, the
// storepoint's address as item data), tints the active one's row and sizes the columns. No row is selected.
void fill_storepoint_list(wxListCtrl& list, std::vector<std::shared_ptr<Storepoint>> const& storepoints,
                          ProjectManager const& project, Storepoint const* active);

// The project's storepoint whose address a row carries; empty when the row is -1 or none matches.
std::shared_ptr<Storepoint> storepoint_of_row(wxListCtrl const& list, long row, ProjectManager const& project);

// The first selected row, -1 when none is.
long selected_row(wxListCtrl const& list);
