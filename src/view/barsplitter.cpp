/*
 * Converts between sash pixels and unzoomed table units and keeps the sash within the table. A
 * sash change enters through onSashPosChanged(), where doOnSashPosChanged() clamps it and records
 * the width before the views are told. recalculateSashPosition() goes the other way, from the
 * recorded width to pixels at the current zoom. Two flags mark moves the splitter makes itself:
 * m_placing protects the recorded width, m_following holds back the view update.
 */
#include "view/barsplitter.h"

#include <cmath>

#include "columns/columnmanager.h"
#include "document/updatehints.h"
#include "layout/layout.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(BarSplitter, wxSplitterWindow);

wxBEGIN_EVENT_TABLE(BarSplitter, SashSplitter)
    EVT_SPLITTER_SASH_POS_CHANGED(wxID_ANY, BarSplitter::onSashPosChanged)
    EVT_SIZE(BarSplitter::onSize)
wxEND_EVENT_TABLE()

namespace {

// The window resolution over the toolkit's 96 dots per inch; this platform always answers 96.
constexpr double kSplitterResolution = 1.0;

} // namespace

BarSplitter::BarSplitter(ProjectView* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                         wxSize const& size, long style, wxString const& name)
    : SashSplitter(parent, id, pos, size, style, name), m_view(view)
{
}

int BarSplitter::maximumPosition(int tableWidth, double zoom, double resolution)
{
    // A table of 301 units at zoom 0.5 gives 150.5 less 1, truncated to 149. Without a layout the
    // width is 0 and the result -1, which the tests for a maximum above 0 screen out.
    return static_cast<int>(resolution * (tableWidth * zoom) - 1);
}

int BarSplitter::userSpacePosition(int sashPosition, double zoom, double resolution)
{
    return static_cast<int>(sashPosition / (zoom * resolution));
}

int BarSplitter::deviceSpacePosition(int userPosition, double zoom, double resolution)
{
    return static_cast<int>(std::floor(resolution * userPosition * zoom));
}

double BarSplitter::zoom() const
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    return layout ? layout->getRealZoomLevel(CURRENT_VIEW) : 1.0;
}

int BarSplitter::tableWidth() const
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    return layout ? layout->columns()->getWidth() : 0;
}

int BarSplitter::maximumDeviceSpacePosition() const
{
    return maximumPosition(tableWidth(), zoom(), kSplitterResolution);
}

void BarSplitter::doOnSashPosChanged()
{
    int const maximum = maximumDeviceSpacePosition();
    if (maximum > 0 && maximum < GetSashPosition())
        SetSashPositionAndNotify(maximum);
    // A position the zoom or the window's width forced is not the user's: back at the old zoom the divider
    // returns to where the user left it.
    if (!m_placing)
        m_userSpaceSashPosition = userSpacePosition(GetSashPosition(), zoom(), kSplitterResolution);
    // Noted even while m_placing is set: followTableWidth() compares the next width with the one
    // this sash was fitted to.
    m_followedTableWidth = tableWidth();
}

void BarSplitter::onSashPosChanged(wxSplitterEvent& event)
{
    doOnSashPosChanged();
    if (m_view != nullptr && !m_following)
        m_view->updateAllViews(UH_SYNC_SCROLLBARS | UH_REFRESH_COLUMNS, "sash position changed");
    event.Skip();
}

void BarSplitter::onSize(wxSizeEvent& event)
{
    int const width = GetSize().GetWidth();
    int const maximum = maximumDeviceSpacePosition();
    // True just when the window's width crosses the table's edge: with a maximum of 499, growing
    // from 480 to 600 moves the sash to 499, while 600 to 700 leaves it alone.
    bool const grewPastTable = maximum < width && m_lastWidth < maximum;
    if (grewPastTable || (maximum > 0 && maximum < GetSashPosition()))
        SetSashPositionAndNotify(maximum);
    m_lastWidth = width;
    event.Skip();
}

void BarSplitter::setSashUserSpacePosition(int position)
{
    m_userSpaceSashPosition = position;
    recalculateSashPosition();
}

void BarSplitter::recalculateSashPosition()
{
    int const wanted = deviceSpacePosition(m_userSpaceSashPosition, zoom(), kSplitterResolution);
    bool const placing = m_placing;
    // With 300 units remembered and a table of 200 at zoom 1 the sash lands at 199; the flag keeps
    // that 199 from replacing the 300.
    m_placing = true;
    SetSashPositionAndNotify(std::min(wanted, maximumDeviceSpacePosition()));
    m_placing = placing;
}

bool BarSplitter::followTableWidth()
{
    int const before = m_followedTableWidth;
    int const width = tableWidth();
    // Updated ahead of the early return, so that a width change met while the window is not split
    // is not acted on later.
    m_followedTableWidth = width;
    if (before < 0 || before == width || !IsSplit())
        return false;
    // Compared in user units, where a sash the zoom has placed at the table's edge still counts as there
    // although truncation left it a pixel short.
    double const z = zoom();
    int const sash = GetSashPosition();
    bool const wholeTableShown =
        userSpacePosition(sash, z, kSplitterResolution) >=
        userSpacePosition(maximumPosition(before, z, kSplitterResolution), z, kSplitterResolution);
    int const maximum = maximumDeviceSpacePosition();
    if (maximum <= 0 || maximum == sash || !(wholeTableShown || maximum < sash))
        return false;
    bool const following = m_following;
    m_following = true;
    SetSashPositionAndNotify(maximum);
    m_following = following;
    // Read back, since the sash may have stopped short of the maximum.
    return GetSashPosition() != sash;
}
