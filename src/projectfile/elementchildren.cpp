/*
 * Walks child elements directly through tinyxml2's sibling links and keeps no state of its own, so
 * the one object behind tree() can serve all its callers.
 */
#include "projectfile/elementchildren.h"

#include <tinyxml2.h>

void ElementChildren::forEach(tinyxml2::XMLElement const& list, char const* name, Visit const& visit) const
{
    for (auto const* child = list.FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name))
        visit(*child);
}

bool ElementChildren::any(tinyxml2::XMLElement const& list) const
{
    return list.FirstChildElement() != nullptr;
}

ElementChildren const& ElementChildren::tree()
{
    static ElementChildren const children;
    return children;
}
