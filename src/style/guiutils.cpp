#include "style/guiutils.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/treelist.h>
#include <wx/window.h>

namespace {

constexpr double fixedDpi = 96.0;

unsigned char shiftedChannel(unsigned char channel, double amount)
{
    // A darker shade cannot go below black any more than a lighter one can go beyond white.
    double const shifted = std::trunc(channel + amount * 255.0 + 0.5);
    return static_cast<unsigned char>(std::clamp(shifted, 0.0, 255.0));
}

} // namespace

wxColour adjust_brightness(wxColour const& colour, double amount)
{
    return wxColour(shiftedChannel(colour.Red(), amount), shiftedChannel(colour.Green(), amount),
                    shiftedChannel(colour.Blue(), amount), wxALPHA_OPAQUE);
}

wxTreeListItem previousTreeListSibling(wxTreeListCtrl* tree, wxTreeListItem const& item)
{
    if (!tree || !item.IsOk())
        return wxTreeListItem();
    // The hidden root has no parent and so no siblings.
    wxTreeListItem const parent = tree->GetItemParent(item);
    if (!parent.IsOk())
        return wxTreeListItem();
    wxTreeListItem previous;
    for (wxTreeListItem child = tree->GetFirstChild(parent); child.IsOk();
         child = tree->GetNextSibling(child)) {
        if (child == item)
            return previous;
        previous = child;
    }
    return wxTreeListItem();
}

std::pair<double, double> dpi_for_handle(wxWindow const*)
{
    return {fixedDpi, fixedDpi};
}

std::pair<double, double> dpi_for_handle(wxDC const&)
{
    return {fixedDpi, fixedDpi};
}
