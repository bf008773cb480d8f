#pragma once

// A splitter that leaves its sash alone when a paint cannot reach it. The windows it splits repaint through
// it whenever they scroll, and the theme's sash is a costly thing to draw only to be clipped away.

#include <wx/splitter.h>

class SashSplitter : public wxSplitterWindow {
public:
    SashSplitter() = default;
    SashSplitter(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style,
                 wxString const& name)
        : wxSplitterWindow(parent, id, pos, size, style, name)
    {
    }

    // The sash as the toolkit draws it, in client coordinates; empty while unsplit.
    wxRect sashRect() const;

    void DrawSash(wxDC& dc) override;
};
