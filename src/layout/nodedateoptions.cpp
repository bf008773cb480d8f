/*
 * Keeps a layout's options for the dates beside network nodes in two maps keyed by id, one for
 * start dates and one for finish dates. Only shown options are stored, so a missing entry means
 * hidden. Each change also marks the layout as modified.
 */
#include "layout/nodedateoptions.h"

#include "layout/layout.h"

NodeDateOptions const HiddenNodeDate;

wxString NodeDateOptions::alignmentString() const
{
    switch (alignment) {
    case Right:
        return "Right";
    case Bottom:
        return "Bottom";
    case Left:
        return "Left";
    case Top:
    default:
        return "Top";
    }
}

bool NodeDateOptions::operator==(NodeDateOptions const& other) const
{
    // Hidden options are compared in full too: two that differ only in alignment are unequal.
    return shown == other.shown && alignment == other.alignment && font == other.font &&
           foregroundColour == other.foregroundColour;
}

// ---- The layout's dates beside network nodes

namespace {

using NodeDates = std::unordered_map<wxString, NodeDateOptions, boost::hash<wxString>>;

void showNodeDate(NodeDates& dates, wxString const& id, NodeDateOptions const& options)
{
    // Hiding drops the whole entry, so its alignment, font and colour are not there when the date
    // is shown again.
    if (options.shown)
        dates[id] = options;
    else
        dates.erase(id);
}

NodeDateOptions nodeDate(NodeDates const& dates, wxString const& id)
{
    auto const found = dates.find(id);
    return found == dates.end() ? HiddenNodeDate : found->second;
}

} // namespace

void LayoutData::showNetworkStartNodeDate(wxString const& id, NodeDateOptions const& options)
{
    showNodeDate(networkStartNodeDates, id, options);
    m_modified = true;
}

void LayoutData::showNetworkFinishNodeDate(wxString const& id, NodeDateOptions const& options)
{
    showNodeDate(networkFinishNodeDates, id, options);
    m_modified = true;
}

void LayoutData::hideNetworkStartNodeDate(wxString const& id)
{
    networkStartNodeDates.erase(id);
    // Set even when the id had no entry to erase.
    m_modified = true;
}

void LayoutData::hideNetworkFinishNodeDate(wxString const& id)
{
    networkFinishNodeDates.erase(id);
    m_modified = true;
}

NodeDateOptions LayoutData::getNetworkStartNodeDate(wxString const& id) const
{
    return nodeDate(networkStartNodeDates, id);
}

NodeDateOptions LayoutData::getNetworkFinishNodeDate(wxString const& id) const
{
    return nodeDate(networkFinishNodeDates, id);
}
