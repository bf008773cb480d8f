#pragma once

// What a paint can change: the rectangles its cairo context is clipped to. Window decoration (dock captions,
// sashes) that lies wholly outside them is skipped, since every pixel of it would be clipped away; asking the
// toolkit's theme to draw it is most of what a repaint of the frame costs when only the chart scrolled.

#include <vector>

#include <wx/gdicmn.h>

typedef struct _cairo cairo_t;
class wxDC;

class PaintClip {
public:
    // A null context, or a clip that cairo cannot list as rectangles (rotated, curved), meets everything.
    explicit PaintClip(cairo_t* context);
    // The clip of a DC drawn through cairo, in its logical coordinates; any other DC meets everything.
    static PaintClip of(wxDC& dc);

    // Whether any pixel of rect may be drawn.
    bool meets(wxRect const& rect) const;

private:
    bool m_everything = true;
    std::vector<wxRect> m_rects;
};
