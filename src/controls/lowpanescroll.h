#pragma once

// A docked pane that the main window may give less height than its controls need (on a low display, with
// many panes shown) scrolls them up and down instead of laying one over another. What the controls need
// depends on the pane's width, since a row of buttons wraps onto more rows in a narrow pane: the scrolled
// height follows the width at every size.

#include <wx/scrolwin.h>
#include <wx/sizer.h>

inline void scrollWhenLow(wxScrolledWindow* pane)
{
    pane->SetScrollRate(0, pane->FromDIP(8));
    pane->Bind(wxEVT_SIZE, [pane](wxSizeEvent& event) {
        event.Skip();
        wxSizer* const sizer = pane->GetSizer();
        int const width = pane->GetClientSize().GetWidth();
        if (sizer == nullptr || width <= 0)
            return;
        sizer->InformFirstDirection(wxHORIZONTAL, width, -1);
        pane->SetVirtualSize(width, sizer->GetMinSize().GetHeight());
    });
}
