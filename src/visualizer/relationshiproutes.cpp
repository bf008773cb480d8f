#include "visualizer/relationshiproutes.h"

void RelationshipRoutes::clear()
{
    m_slots.clear();
    m_routes.clear();
}

void RelationshipRoutes::follow(std::uint64_t version)
{
    if (version != m_version) {
        clear();
        m_version = version;
    }
}

RelationshipRoute const& RelationshipRoutes::keep(std::uint32_t id, RelationshipRoute const& route)
{
    if (id >= m_slots.size())
        m_slots.resize(static_cast<std::size_t>(id) + 1, kNone);
    if (m_slots[id] == kNone) {
        m_slots[id] = static_cast<std::uint32_t>(m_routes.size());
        m_routes.push_back(route);
    } else {
        m_routes[m_slots[id]] = route;
    }
    return m_routes[m_slots[id]];
}
