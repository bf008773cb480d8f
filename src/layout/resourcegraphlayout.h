#pragma once

#include <wx/colour.h>

#include "libschedule/src/baseunit.h"

namespace tinyxml2 {
class XMLElement;
}

// Holds the settings type of the resource utilisation graph.
class ResourceUtilizationGraph {
public:
    // What the graph draws and in which colours. Every layout keeps one by value and the project file stores
    // it as the attributes of the layout's resource_graph_layout element.
    class Layout {
    public:
        Layout();

        // Writes all twelve settings as attributes, replacing any of the same names in place; always true.
        bool serialize(tinyxml2::XMLElement* element) const;
        // False, with an error logged and nothing changed, when one of the eight shown-flag and colour
        // attributes is missing. The four base attributes came later: unless all four are present the base
        // settings stay as they are. A base text that names no unit raises boost::bad_lexical_cast, leaving
        // the settings read before it changed.
        bool deserialize(tinyxml2::XMLElement const* element);

        bool m_showAllocationBars;
        wxColour m_allocationBarsColour;
        bool m_showAllocationBarsOver;
        wxColour m_allocationBarsOverColour;
        bool m_showMaximumAllocation;
        wxColour m_maximumAllocationColour;
        bool m_showAccumulationCurve;
        wxColour m_accumulationCurveColour;
        // When automatic, the graph picks the unit itself and the stored one waits unused for the user to
        // turn the choice off again.
        bool m_allocationBaseAuto;
        schedule::BaseUnit m_allocationBase;
        bool m_accumulationBaseAuto;
        schedule::BaseUnit m_accumulationBase;
    };
};
