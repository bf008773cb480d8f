#pragma once

// The bar chart's relationship lines as a paint works them out from the model: where each runs on the chart
// and how it is inked, whatever part of the chart a paint shows. A window that draws the same chart again
// and again (the strips of a scroll) keeps them between its paints, so that a line crossing thousands of rows
// is worked out once, not at every step; the window forgets them whenever what the chart shows may change.

#include <cstdint>
#include <vector>

class OrganizedBarRelationship;
class wxBrush;
class wxPen;

struct RelationshipRoute {
    OrganizedBarRelationship* item = nullptr;
    // The predecessor's and the successor's ends, and the middle of the line each row draws the line on.
    double fromX = 0, toX = 0;
    double fromY = 0, toY = 0;
    // The predecessor's line, top and bottom, which a horizontal run must reach to be drawn.
    double lineTop = 0, lineBottom = 0;
    // Where a line that turns back runs across, between the rows.
    double detourY = 0;
    // The arrowhead's point and base.
    double tip = 0, base = 0;
    wxPen const* pen = nullptr;
    wxPen const* arrowPen = nullptr;
    wxBrush const* arrowFill = nullptr;
    int layer = 0;
    // False when either end has no activity: nothing is drawn.
    bool drawn = false;
    // Straight across to the successor's end and down (or up) to it; otherwise round the predecessor's bar.
    bool direct = false;
    bool driving = false;
    bool retainedLogic = false;
};

class RelationshipRoutes {
public:
    // Forgets every route.
    void clear();
    // Forgets every route unless they were kept for this version of the organisation's lines.
    void follow(std::uint64_t version);
    // The route of the organisation's line with this number, or null when none is kept.
    RelationshipRoute const* find(std::uint32_t id) const
    {
        return id < m_slots.size() && m_slots[id] != kNone ? &m_routes[m_slots[id]] : nullptr;
    }
    RelationshipRoute const& keep(std::uint32_t id, RelationshipRoute const& route);
    std::size_t size() const { return m_routes.size(); }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint64_t m_version = 0;
    std::vector<std::uint32_t> m_slots;
    std::vector<RelationshipRoute> m_routes;
};
