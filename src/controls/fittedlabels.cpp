/*
 * Raises the minimum width of clipped static texts at any depth, then refits the window.
 */
#include "controls/fittedlabels.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace {

bool widenClippedLabelsUnder(wxWindow* window)
{
    bool widened = false;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* const label = wxDynamicCast(child, wxStaticText)) {
            wxSize const best = label->GetBestSize();
            // A minimum below the best width counts too, since a later layout could shrink the
            // label.
            if (label->GetSize().x < best.x || label->GetMinSize().x < best.x) {
                label->SetMinSize(wxSize(best.x, label->GetMinSize().y));
                widened = true;
            }
        }
        // Recursing first keeps || from skipping a child's subtree once a label was widened.
        widened = widenClippedLabelsUnder(child) || widened;
    }
    return widened;
}

} // namespace

bool fitClippedLabels(wxWindow* window)
{
    if (window == nullptr || !widenClippedLabelsUnder(window))
        return false;
    if (wxSizer* const sizer = window->GetSizer()) {
        sizer->SetSizeHints(window);
        sizer->Layout();
    }
    return true;
}
