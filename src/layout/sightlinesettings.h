#pragma once

// The vertical reference lines of a layout's bar chart: project start and finish, data date, today, the
// major and minor grids, and how non-work time is shaded.

#include <wx/colour.h>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"

class QuorvalVersion;

namespace tinyxml2 {
class XMLElement;
}

// A plain value: the Sightlines page sets the flags, spreads, units and visibility directly and hands the
// whole object to the layout.
class SightlineSettings {
public:
    // Whether each activity's row also shades its own calendar's non-work time; the time that is non-work
    // on every calendar is shaded across the chart in both modes.
    enum NonWorkVisibility : int { PerActivity = 0, Shared = 1 };

    SightlineSettings();

    void setNonWorkBackgroundColor(wxColour const& colour) { nonWorkBackgroundColour = colour; }
    void setNonWorkBorderColor(wxColour const& colour) { nonWorkBorderColour = colour; }
    void setProjectStartColour(wxColour const& colour) { projectStartColour = colour; }
    void setProjectFinishColour(wxColour const& colour) { projectFinishColour = colour; }
    void setDataDateColour(wxColour const& colour) { dataDateColour = colour; }
    void setTodayColour(wxColour const& colour) { todayColour = colour; }
    void setMajorColour(wxColour const& colour) { majorColour = colour; }
    void setMinorColour(wxColour const& colour) { minorColour = colour; }
    void setProjectStartLineType(wxString const& type) { projectStartLineType = type; }
    void setProjectFinishLineType(wxString const& type) { projectFinishLineType = type; }
    void setDataDateLineType(wxString const& type) { dataDateLineType = type; }
    void setTodayLineType(wxString const& type) { todayLineType = type; }
    void setMajorLineType(wxString const& type) { majorLineType = type; }
    void setMinorLineType(wxString const& type) { minorLineType = type; }

    // The colour of the update period during a progress update: the data-date colour lightened by 100 in
    // each channel, opaque.
    wxColour getUpdateHighlight() const;

    // Appends the `sightlines` element to the layout element; always true.
    bool serializeSightline(tinyxml2::XMLElement* layoutElement) const;
    // Reads a `sightlines` element. A unit word that names no unit raises boost::bad_lexical_cast, with the
    // settings read before it already changed. Always true otherwise.
    bool deserialize(tinyxml2::XMLElement const* element, QuorvalVersion const& version);

    NonWorkVisibility nonWorkVisibility = PerActivity;
    wxColour nonWorkBackgroundColour;
    wxColour nonWorkBorderColour;
    bool projectStartShown = true;
    wxColour projectStartColour;
    // Line types name a line style ("Solid", "Dotted", "Long Dash", "Short Dash", "Dot Dash"); any text is
    // kept.
    wxString projectStartLineType;
    bool projectFinishShown = true;
    wxColour projectFinishColour;
    wxString projectFinishLineType;
    bool dataDateShown = true;
    wxColour dataDateColour;
    wxString dataDateLineType;
    bool todayShown = false;
    wxColour todayColour;
    wxString todayLineType;
    bool majorShown = true;
    bool minorShown = true;
    wxString majorLineType;
    wxString minorLineType;
    // Units from one grid line to the next.
    int majorSpread = 1;
    int minorSpread = 1;
    schedule::BaseUnit majorUnit = schedule::Years;
    schedule::BaseUnit minorUnit = schedule::Months;
    wxColour majorColour;
    wxColour minorColour;
};
