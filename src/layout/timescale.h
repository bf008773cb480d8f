#pragma once

// The three bands drawn above the bar chart and the network diagram.

#include <wx/colour.h>

#include "libschedule/src/baseunit.h"

class wxFont;

class Timescale {
public:
    // One band: the unit it counts and how it looks.
    struct Tier {
        // The arguments come in the order the format dialog collects them, not the order of the fields.
        Tier(schedule::BaseUnit unit, wxColour const& backgroundColour, wxFont const* font,
             wxColour const& fontColour, bool shown);

        bool shown;
        schedule::BaseUnit unit;
        wxColour backgroundColour;
        // From the toolkit's font list, which owns it; copies share it.
        wxFont const* font;
        wxColour fontColour;
    };

    // Always exactly three bands, so there is nothing sensible to default to.
    Timescale(Tier const& top, Tier const& middle, Tier const& bottom);

    // Level 1.
    Tier top;
    // Level 2.
    Tier middle;
    // Level 3.
    Tier bottom;
};

// The bands a new layout starts with for a project counted in the given unit: the unit itself at the
// bottom under coarser ones. A value outside the enumeration is treated as seconds.
Timescale defaultTimescale(schedule::BaseUnit unit);
