#pragma once

// The boxes of the network's code bands around their own activities, as a paint works them out by walking
// every activity of each band, and the box of each band with its bands below and its heading. They depend on
// the activities' dates, their lines, the scale and the bands, none of which a drag of bars between lines
// changes until it lands.

#include <unordered_map>

#include <wx/gdicmn.h>

class OrganizedActivityCodeValue;

class NetworkCodeBoxes {
public:
    bool empty() const { return m_boxes.empty(); }
    // The box of a band's own activities; none when the band has no activity of its own.
    struct Box {
        bool any = false;
        wxRect rect;
    };
    // The kept box of the band, or null.
    Box const* find(OrganizedActivityCodeValue const* band) const
    {
        auto const found = m_boxes.find(band);
        return found != m_boxes.end() ? &found->second : nullptr;
    }
    void keep(OrganizedActivityCodeValue const* band, Box const& box) { m_boxes[band] = box; }
    // The box a band's paint returns (with its bands below and its heading) and the bounds of all it draws.
    struct Whole {
        wxRect box;
        wxRect bounds;
    };
    // The kept whole of the band, or null.
    Whole const* findWhole(OrganizedActivityCodeValue const* band) const
    {
        auto const found = m_wholes.find(band);
        return found != m_wholes.end() ? &found->second : nullptr;
    }
    void keepWhole(OrganizedActivityCodeValue const* band, Whole const& whole) { m_wholes[band] = whole; }
    void clear()
    {
        m_boxes.clear();
        m_wholes.clear();
    }

private:
    std::unordered_map<OrganizedActivityCodeValue const*, Box> m_boxes;
    std::unordered_map<OrganizedActivityCodeValue const*, Whole> m_wholes;
};
