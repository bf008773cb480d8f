#pragma once

// How the network diagram shows an activity's start or finish date beside its node.

#include <wx/colour.h>
#include <wx/string.h>

class wxFont;

struct NodeDateOptions {
    // The side of the node the date stands on.
    enum Alignment : int { Top = 0, Right = 1, Bottom = 2, Left = 3 };

    // "Top", "Right", "Bottom" or "Left"; a value outside the enumeration reads as "Top", where the
    // drawing puts it too.
    wxString alignmentString() const;

    // Fonts are compared by pointer: the toolkit's font list hands out one object per distinct font.
    bool operator==(NodeDateOptions const& other) const;

    bool shown = false;
    Alignment alignment = Top;
    // From the toolkit's font list, which owns it. Options that are shown always have one.
    wxFont const* font = nullptr;
    wxColour foregroundColour{0, 0, 0};
};

// The options of an activity whose date is not shown.
extern NodeDateOptions const HiddenNodeDate;
