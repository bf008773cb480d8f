#pragma once

// Helpers that take the GUI toolkit's types.

#include <utility>

#include <wx/colour.h>

class wxDC;
class wxTreeListCtrl;
class wxTreeListItem;
class wxWindow;

// Moves red, green and blue by amount x 255 (a lighter or darker shade), limited to 0 to 255; the result
// is opaque.
wxColour adjust_brightness(wxColour const& colour, double amount);

// The child of item's parent just before item; an invalid item when item is the first child.
wxTreeListItem previousTreeListSibling(wxTreeListCtrl* tree, wxTreeListItem const& item);

// The resolution drawing is laid out for, horizontal then vertical: always 96 dots per inch, so that
// layouts come out the same on every screen and printer.
std::pair<double, double> dpi_for_handle(wxWindow const* window);
std::pair<double, double> dpi_for_handle(wxDC const& dc);
