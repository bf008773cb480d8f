/*
 * Stores the display settings of the resource utilization graph as attributes of an XML element
 * and reads them back. Writing puts down the full set of flags, colours and base units. Reading
 * takes two stages: the flags and colours are required and their absence fails the load, while the
 * four base settings are optional as a group. Both directions share the attribute names below, so
 * a name changed here no longer matches the files already saved.
 */
#include "layout/resourcegraphlayout.h"

#include <string>

#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/fonttext.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmltext.h"
#include "model/utils.h"

namespace {

char const* const kShowAllocationBars = "show_allocation_bars";
char const* const kAllocationBarsColour = "allocation_bars_color";
char const* const kShowAllocationBarsOver = "show_allocation_bars_over";
// Holds a colour although its name lacks the "_color" ending of the others; the matching flag is
// "show_allocation_bars_over".
char const* const kAllocationBarsOverColour = "allocation_bars_over";
char const* const kShowMaximumAllocation = "show_maximum_allocation";
char const* const kMaximumAllocationColour = "maximum_allocation_color";
char const* const kShowAccumulationCurve = "show_accumulation_curve";
char const* const kAccumulationCurveColour = "accumulation_curve_color";
char const* const kAllocationBaseAuto = "allocation_base_auto";
char const* const kAllocationBase = "allocation_base";
char const* const kAccumulationBaseAuto = "accumulation_base_auto";
char const* const kAccumulationBase = "accumulation_base";

// Only red, green and blue are taken from the colour. Its alpha is not passed on, and colourOf
// makes every colour opaque when it is read, so transparency does not survive a save and load.
void setColour(tinyxml2::XMLElement* element, char const* name, wxColour const& colour)
{
    RgbaColour rgba;
    rgba.red = colour.Red();
    rgba.green = colour.Green();
    rgba.blue = colour.Blue();
    element->SetAttribute(name, colorToString(rgba).c_str());
}

wxColour colourOf(char const* text)
{
    RgbaColour const rgba = stringToColor(text);
    return wxColour(rgba.red, rgba.green, rgba.blue, wxALPHA_OPAQUE);
}

// Any spelling of "true" counts, every other text is false.
bool flagOf(char const* text)
{
    // "TRUE" and "True" give true, while "1" and "yes" give false. The text must not be null, so
    // callers check that the attribute exists first.
    return asciiLowered(text) == "true";
}

schedule::BaseUnit unitOf(tinyxml2::XMLElement const* element, char const* name)
{
    return convertAttribute(element, name, element->Attribute(name), textToBaseUnit);
}

} // namespace

// These values also matter after a load: a file without the complete group of base settings leaves
// the four base members as they are, which for a fresh layout means automatic bases and days.
ResourceUtilizationGraph::Layout::Layout()
    : m_showAllocationBars(true), m_allocationBarsColour(123, 162, 181), m_showAllocationBarsOver(true),
      m_allocationBarsOverColour(222, 113, 123), m_showMaximumAllocation(true),
      m_maximumAllocationColour(200, 200, 200), m_showAccumulationCurve(true),
      m_accumulationCurveColour(165, 186, 123), m_allocationBaseAuto(true), m_allocationBase(schedule::Days),
      m_accumulationBaseAuto(true), m_accumulationBase(schedule::Days)
{
}

// The base units are written even when their automatic flag is set, so a unit chosen earlier is
// kept in the file. Writing all four base attributes every time also lets deserialize accept the
// group.
bool ResourceUtilizationGraph::Layout::serialize(tinyxml2::XMLElement* element) const
{
    element->SetAttribute(kShowAllocationBars, flagToText(m_showAllocationBars).c_str());
    setColour(element, kAllocationBarsColour, m_allocationBarsColour);
    element->SetAttribute(kShowAllocationBarsOver, flagToText(m_showAllocationBarsOver).c_str());
    setColour(element, kAllocationBarsOverColour, m_allocationBarsOverColour);
    element->SetAttribute(kShowMaximumAllocation, flagToText(m_showMaximumAllocation).c_str());
    setColour(element, kMaximumAllocationColour, m_maximumAllocationColour);
    element->SetAttribute(kAllocationBaseAuto, flagToText(m_allocationBaseAuto).c_str());
    element->SetAttribute(kAllocationBase, baseUnitToText(m_allocationBase).c_str());
    element->SetAttribute(kShowAccumulationCurve, flagToText(m_showAccumulationCurve).c_str());
    setColour(element, kAccumulationCurveColour, m_accumulationCurveColour);
    element->SetAttribute(kAccumulationBaseAuto, flagToText(m_accumulationBaseAuto).c_str());
    element->SetAttribute(kAccumulationBase, baseUnitToText(m_accumulationBase).c_str());
    return true;
}

bool ResourceUtilizationGraph::Layout::deserialize(tinyxml2::XMLElement const* element)
{
    // All eight are checked before the first member is assigned, so a missing attribute returns
    // false with the layout unchanged. It also guarantees that the conversions below get no null
    // text.
    char const* const required[] = {
        kShowAllocationBars,    kAllocationBarsColour,    kShowAllocationBarsOver, kAllocationBarsOverColour,
        kShowMaximumAllocation, kMaximumAllocationColour, kShowAccumulationCurve,  kAccumulationCurveColour};
    for (char const* name : required) {
        if (element->Attribute(name) == nullptr) {
            LOG(ERROR) << "Missing attributes in resource graph layout loading";
            return false;
        }
    }
    m_showAllocationBars = flagOf(element->Attribute(kShowAllocationBars));
    m_allocationBarsColour = colourOf(element->Attribute(kAllocationBarsColour));
    m_showAllocationBarsOver = flagOf(element->Attribute(kShowAllocationBarsOver));
    m_allocationBarsOverColour = colourOf(element->Attribute(kAllocationBarsOverColour));
    m_showMaximumAllocation = flagOf(element->Attribute(kShowMaximumAllocation));
    m_maximumAllocationColour = colourOf(element->Attribute(kMaximumAllocationColour));
    m_showAccumulationCurve = flagOf(element->Attribute(kShowAccumulationCurve));
    m_accumulationCurveColour = colourOf(element->Attribute(kAccumulationCurveColour));

    // Files from before the base settings were stored carry none of them; a file with only some is
    // treated the same way rather than half read.
    for (char const* name :
         {kAllocationBaseAuto, kAllocationBase, kAccumulationBaseAuto, kAccumulationBase}) {
        // This still counts as success: the flags and colours read above stay, and none of the
        // four base members is touched. With three of the four present, for example, those three
        // are ignored. A layout that is reused keeps its previous base settings here, not the
        // constructor's.
        if (element->Attribute(name) == nullptr)
            return true;
    }
    m_allocationBaseAuto = flagOf(element->Attribute(kAllocationBaseAuto));
    m_allocationBase = unitOf(element, kAllocationBase);
    m_accumulationBaseAuto = flagOf(element->Attribute(kAccumulationBaseAuto));
    m_accumulationBase = unitOf(element, kAccumulationBase);
    return true;
}
